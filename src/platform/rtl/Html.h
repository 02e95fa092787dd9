#pragma once
// The one escaping of text put into HTML, SGML or XML: "&" becomes "&amp;", "<" "&lt;", ">" "&gt;"
// and, with AvecGuillemets, the double quote "&quot;". Every other byte is kept as it is.
#include <string>
#include <string_view>

namespace kz {

std::string EchapperHtml(std::string_view Texte, bool AvecGuillemets = true);

}  // namespace kz
