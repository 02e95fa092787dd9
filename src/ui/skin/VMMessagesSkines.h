#pragma once
// The skinned handlers of the message-box service: the caller's kind and buttons mapped onto the
// skinned boxes. The application installs them over the plain boxes at start-up.
//
// Kinds 0 and 3 show an information box, 1 a confirmation with the buttons, 4 the help box with the
// title, any other the general skinned box with the title and the buttons. A box without control
// holds the text (and the title for kinds 0, 1, 3) in its check-box frame; one with a control shows
// the control, which goes back to its parent afterwards. Every box takes the application's skin data.
// A box is freed once it has closed; a queued information box when the idle step has shown it.
#include <cstdint>
#include <string>

#include "platform/os/ServiceMessages.h"
#include "ui/skin/VMBoiteDeDialogue.h"

namespace kz {

// The caller's button bits as a box's buttons: OK is Valider beside Cancel alone, Close otherwise.
TVMBDBoutons BoutonsDepuisMessage(TypeBoutonsMessage Boutons);

int32_t AfficherMessageSkine(bool Afficher, const std::string& Texte, const std::string& Titre, TypeGenreMessage Genre,
                             TypeBoutonsMessage Boutons, TObject* Controle, int32_t Param1, int32_t Param2,
                             int32_t Param3, bool Immediat);
void AfficherMessageAvecDelaiSkine(const std::string& Texte, const std::string& Titre, int32_t DelaiMs,
                                   TypeGenreMessage Genre, TypeBoutonsMessage Boutons, int32_t Param, bool Immediat);

}  // namespace kz
