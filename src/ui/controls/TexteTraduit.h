#pragma once
// The one door through which the plain controls take a translated text: its dictionary key and the
// French text the program holds. The translation dictionary (localisation/Traduction.h) answers the
// key in the current language; when it does not translate the key (or answers an empty text), the
// French text is shown.
#include <string>

namespace kz {

std::string TexteTraduit(const char* Cle, const char* TexteFrancais);

}  // namespace kz
