#pragma once
// The door through which the application objects take the text of a translation key.
//
// The translation dictionary answers these keys once it is installed as the source; until then (and
// for a key the source does not know) the text is empty, which is what the dictionary itself answers
// for a key it does not hold. Main thread only.
#include <functional>
#include <string>

namespace kz {

std::string ChaineTraduiteApplication(const std::string& Cle);

// Answers true with the text of the key in the current language. An empty function removes it.
using TSourceTraductionApplication = std::function<bool(const std::string& Cle, std::string& Texte)>;
// Answers the source it replaces.
TSourceTraductionApplication DefinirSourceTraductionApplication(TSourceTraductionApplication Source);

}  // namespace kz
