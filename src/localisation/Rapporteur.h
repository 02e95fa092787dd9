#pragma once
// The optional message sink of the localisation modules: the loaders' warnings and the language
// change's progress go to it as Windows-1252 lines. An empty function means no reporter; the
// controller never sets one.
#include <functional>
#include <string>

namespace kz {

using TRapporteur = std::function<void(const std::string& Texte)>;

}  // namespace kz
