#pragma once
// TVmServeurControleur: the controller's own server component (the main window's "Serveur"). It
// neither serves streams nor relays (mode 1), tells each connection that becomes ready its number,
// closes a connection that announces its disconnection, executes the serialised orders it receives,
// and applies the directory edits of its clients to the user directory (BaseUtilisateurs.h), which
// saves itself and tells its subscribers, so that the change is broadcast (VclServeur.h) before the
// asker's answer goes out.
//
// Every edit is answered with CM_REPONSE_MODIFICATION_BASE (docs/protocol.md, "Editing the
// directory"): 1 done or 0 refused, and the identifier concerned. An edit is done only once the
// directory's file holds it; one refused because the file could not be written is preceded by a
// server message (CM_ENVOYER_MESSAGE) to the asker that says so, and nothing is broadcast.
//
// Safety rules built here:
// - An edit is applied only for an authenticated connection logged in with full access whose user has
//   administrator rights (TVmServeur::EstAdministrateurConnexion); any other is refused.
// - The supervisor ("SPR") cannot be deleted, renamed, nor made again by another user taking its code,
//   on this path.
// - A refused edit changes nothing, the connection's own record included.
//
// Main thread only.
#include <vector>

#include "network/server/VclServeur.h"

namespace kz {

class TVmServeurControleur : public TVmServeur {
  KZ_CLASSE(TVmServeurControleur, TVmServeur)
 public:
  // The server, then controller mode 1 and component mode 1 (neither serve nor relay).
  explicit TVmServeurControleur(TObject* Proprietaire = nullptr);

  // A direct connection is closed without a disconnection order; a client reached through a relay
  // is removed at once; then the inherited handling.
  void DeconnexionApplicatif(TCommunicationTcp* Sender, uint32_t Connexion, TypeModeDeconnexionApplicatif Mode,
                             TDateTime Parametre) override;
  // Sends the connection CM_ENVOYER_IDENT_CONNEXION (the relay's number for it, its number), then the
  // inherited handling.
  void CommunicationPrete(TCommunicationIp* Sender, uint32_t NumeroRelais, uint32_t Connexion) override;
  // Executed here, always; never relayed.
  bool ExecuterOrdreReseau(TCommunicationTcp* Sender, const TypeInfosEchange& Infos, const std::string& NomOrdre,
                           const uint8_t* Donnees, uint32_t Taille) override;

  bool TraiterCreerUtilisateur(const sockaddr_in& Adresse, const TypeInfosEchange& Infos, const uint8_t* Donnees,
                               uint32_t Taille) override;
  bool TraiterModifierUtilisateur(const sockaddr_in& Adresse, const TypeInfosEchange& Infos, const uint8_t* Donnees,
                                  uint32_t Taille) override;
  bool TraiterSupprimerUtilisateur(const sockaddr_in& Adresse, const TypeInfosEchange& Infos, const uint8_t* Donnees,
                                   uint32_t Taille) override;
  bool TraiterCreerGroupeUtilisateurs(const sockaddr_in& Adresse, const TypeInfosEchange& Infos, const uint8_t* Donnees,
                                      uint32_t Taille) override;
  bool TraiterModifierGroupeUtilisateurs(const sockaddr_in& Adresse, const TypeInfosEchange& Infos,
                                         const uint8_t* Donnees, uint32_t Taille) override;
  bool TraiterSupprimerGroupeUtilisateurs(const sockaddr_in& Adresse, const TypeInfosEchange& Infos,
                                          const uint8_t* Donnees, uint32_t Taille) override;
  bool TraiterCreerProfilServeur(const sockaddr_in& Adresse, const TypeInfosEchange& Infos, const uint8_t* Donnees,
                                 uint32_t Taille) override;
  // A loaded base's path, flags and Option2 change only from the data server that loaded it (its
  // address and port); a data server announcing a loaded base has its address recorded and its
  // connection bound to the profile; a base being published gets the date of now. The record is then
  // written as it came (BaseUtilisateurs::ModifierProfilServeurBase).
  bool TraiterModifierProfilServeur(const sockaddr_in& Adresse, const TypeInfosEchange& Infos, const uint8_t* Donnees,
                                    uint32_t Taille) override;
  bool TraiterSupprimerProfilServeur(const sockaddr_in& Adresse, const TypeInfosEchange& Infos, const uint8_t* Donnees,
                                     uint32_t Taille) override;
  bool TraiterCreerAffectation(const sockaddr_in& Adresse, const TypeInfosEchange& Infos, const uint8_t* Donnees,
                               uint32_t Taille) override;
  bool TraiterModifierAffectation(const sockaddr_in& Adresse, const TypeInfosEchange& Infos, const uint8_t* Donnees,
                                  uint32_t Taille) override;
  bool TraiterSupprimerAffectation(const sockaddr_in& Adresse, const TypeInfosEchange& Infos, const uint8_t* Donnees,
                                   uint32_t Taille) override;

 protected:
  // This machine's IPv4 addresses (the check of a loaded base's data server on the loopback).
  virtual std::vector<sockaddr_in> AdressesLocalesIPv4();

 private:
  // The edit may go: otherwise it is answered as refused (identifier 0) and False. Notes where the
  // directory's count of refusals by a failed save stands.
  bool EditionPermise(const TypeInfosEchange& Infos);
  // The edit's answer; a refusal that the directory's save caused is preceded by a server message to
  // the asker with the reason (TexteModificationAnnuaireAnnulee).
  void RepondreEdition(const TypeInfosEchange& Infos, bool Fait, uint32_t Ident);

  uint64_t FRefusAvant = 0;
};

}  // namespace kz
