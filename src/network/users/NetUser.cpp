#include "network/users/NetUser.h"

#include "network/users/BaseUtilisateurs.h"

namespace kz {

// Passes the text unchanged to the directory's routine of the same name.
void DefinirMotDePasseComptesInternes(const std::string& aMotDePasse) {
  BaseUtilisateurs::DefinirMotDePasseComptesInternes(aMotDePasse);
}

}  // namespace kz
