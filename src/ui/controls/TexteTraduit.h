#pragma once
// The one door through which the plain controls take a translated text: its dictionary key and the
// French text the program holds. The French text answers until a translation source is installed
// (the translation dictionary installs one at start-up); a source that does not know the key, or
// answers an empty text, leaves the French text too.
//
// Main thread only.
#include <functional>
#include <string>

namespace kz {

std::string TexteTraduit(const char* Cle, const char* TexteFrancais);

// Answers true with the text of the key in the current language. An empty function removes it.
using TSourceTraduction = std::function<bool(const std::string& Cle, std::string& Texte)>;
void DefinirSourceTraduction(TSourceTraduction Source);

}  // namespace kz
