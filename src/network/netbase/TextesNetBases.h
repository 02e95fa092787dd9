#pragma once
// The network database's texts shown to the user, looked up by their translation keys in the
// translation dictionary (localisation/Traduction.h), or in the source installed in its place; the
// French text the program holds answers when the key is not translated (or its text is empty).
#include <functional>
#include <string>

namespace kz {

std::string TexteNetbasesA();    // "netbasesA": before the extension of a read-only file
std::string TexteNetBasesFin();  // "NetBases)": after that extension
std::string TexteNetbasesI();    // "netbasesI": the title of that message
std::string TexteNetbasesV();    // "netbasesV": the read-only control file, first line
std::string TexteNetbasesVe();   // "netbasesVe": second line
std::string TexteNetbasesp();    // "netbasesp": third line
std::string TexteNetbasesVeu();  // "netbasesVeu": the wait screen's text

// Answers True with the text of the key in the current language, in place of the dictionary. An
// empty function gives the dictionary back.
using TSourceTextesNetBases = std::function<bool(const std::string& Cle, std::string& Texte)>;
void DefinirSourceTextesNetBases(TSourceTextesNetBases Source);

}  // namespace kz
