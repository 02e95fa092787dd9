#pragma once
// The door through which the application objects take the text of a translation key.
//
// The translation dictionary (localisation/Traduction.h) answers these keys, in the system's code page;
// a test may install a source of its own in its place. A key that the source does not know gives the
// empty text, as the dictionary itself answers for a key it does not hold. Main thread only.
#include <functional>
#include <string>

namespace kz {

std::string ChaineTraduiteApplication(const std::string& Cle);
// The text of the key, or the French text the program holds when the key has none.
std::string ChaineTraduiteApplication(const std::string& Cle, const char* TexteFrancais);

// Answers true with the text of the key in the current language. An empty function puts the
// dictionary back.
using TSourceTraductionApplication = std::function<bool(const std::string& Cle, std::string& Texte)>;
// Answers the source it replaces.
TSourceTraductionApplication DefinirSourceTraductionApplication(TSourceTraductionApplication Source);

}  // namespace kz
