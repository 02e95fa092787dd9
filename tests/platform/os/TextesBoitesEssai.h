#pragma once
// For tests: a message-box handler that keeps the text of every box asked for, in order, and answers
// Reponse (OK by default) without showing anything. Install it for a scope:
//   std::vector<std::string> Boites;
//   const TInstallation<DefinirGestionnaireAfficherMessage> Gestionnaire(CapturerTextesBoites(Boites));
#include <string>
#include <vector>

#include "platform/os/ServiceMessages.h"

namespace kz {

// Textes must outlive the installed handler.
inline TGestionnaireAfficherMessage CapturerTextesBoites(std::vector<std::string>& Textes, int32_t Reponse = mrOk) {
  return [&Textes, Reponse](bool, const std::string& Texte, const std::string&, TypeGenreMessage, TypeBoutonsMessage,
                            TObject*, int32_t, int32_t, int32_t, bool) {
    Textes.push_back(Texte);
    return Reponse;
  };
}

}  // namespace kz
