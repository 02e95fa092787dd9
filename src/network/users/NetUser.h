#pragma once
// NetUser: the internal accounts' password of the user directory (BaseUtilisateurs.h).
#include <string>

namespace kz {

// Stores the text the built-in accounts receive when they are created (empty: the default
// password), then makes the user-profile and user tables anew, empty.
void DefinirMotDePasseComptesInternes(const std::string& aMotDePasse);

}  // namespace kz
