/*
 * Serves a controller's directory edits: connected administrators create, change and delete users,
 * user profiles, server profiles and assignments. An edit handler checks the size where the record
 * is fixed, asks EditionPermise for the right, decodes the bytes, has BaseUtilisateurs make the
 * change and answers through RepondreEdition. The directory works on a current record, so
 * selection has to come before reading, changing or deleting it. EditionPermise and
 * RepondreEdition share FRefusAvant, which ties a refused save to the edit being answered. The
 * remaining overrides close connections, announce their numbers and report orders as handled.
 */
#include "network/server/VclServeurControleur.h"

#include "framework/Xi.h"
#include "network/users/SerializationUtilisateurs.h"
#include "network/users/TextesBaseUtilisateurs.h"
#include "platform/net/Sockets.h"
#include "platform/rtl/Octets.h"
#include "platform/rtl/Windows1252.h"

namespace kz {

KZ_IMPLEMENTER_CLASSE(TVmServeurControleur)

namespace {

// Only the argument is upper-cased, so the match ignores the case of the received code but relies
// on the constant being in upper case.
bool EstSuperviseurCode(std::string_view Code) { return AnsiUpperCase(Code) == CodeSuperviseur; }

// A memory stream holding the bytes, positioned at its start, for the serialisers' readers.
TPtr<TMemoryStream> FluxDe(const uint8_t* Donnees, uint32_t Taille) {
  TPtr<TMemoryStream> Flux(Create<TMemoryStream>());
  // Nothing is written for an empty order, so the stream stays empty and the reader meets its end
  // at once.
  if (Taille) Flux->WriteBuffer(Donnees, static_cast<int32_t>(Taille));
  // Writing leaves the position after the last byte; without the rewind a reader would find
  // nothing to read.
  Flux->SetPosition(0);
  return Flux;
}

// The directory selects assignments by their keys only: the one with that identifier is looked for on
// the table's index 0 and left current.
bool SelectionnerAffectation(uint32_t Ident) {
  uint8_t* Table = BaseUtilisateurs::Table(TBU_Affectations);
  if (!Table) return false;
  // Positions count from 1, and the scan ends at the first one that cannot be reached. Each
  // successful step makes that row the current assignment, which is what the comparison reads.
  for (uint32_t Position = 1; XiPositionner(Table, 0, Position); ++Position)
    if (BaseUtilisateurs::AffectationUtilisateurCourante().Ident == Ident) return true;
  // After a failed scan the current assignment is not the one asked for, so a caller must test the
  // result before acting on it.
  return false;
}

bool EstBoucleLocale(const sockaddr_in& Adresse) { return (ntohl(Adresse.sin_addr.s_addr) >> 24) == 127; }

}  // namespace

TVmServeurControleur::TVmServeurControleur(TObject* Proprietaire) : TVmServeur(Proprietaire) {
  FModeControleur = 1;
  SetMode(ModeClientServeurAucun);
}

// TraiterModifierProfilServeur compares a profile's recorded address with these when the sender
// connects through loopback.
std::vector<sockaddr_in> TVmServeurControleur::AdressesLocalesIPv4() { return AdressesLocales(); }

void TVmServeurControleur::DeconnexionApplicatif(TCommunicationTcp* Sender, uint32_t Connexion,
                                                 TypeModeDeconnexionApplicatif Mode, TDateTime Parametre) {
  // A direct connection is closed itself; one that is not direct is only marked as disconnected.
  // An unknown number skips both, and the inherited handling still runs, by number and not through
  // the pointer.
  if (const TClientTcp* Client = ClientTcp(Connexion)) {
    if (Client->Valeurs().EstDirect())
      CommunicationTcp()->FermerClientNumero(Connexion, MDA_Aucun, 0);
    else
      CommunicationTcp()->ClientCourantDeconnecte(Connexion, true);
  }
  TVmServeur::DeconnexionApplicatif(Sender, Connexion, Mode, Parametre);
}

void TVmServeurControleur::CommunicationPrete(TCommunicationIp* Sender, uint32_t NumeroRelais, uint32_t Connexion) {
  // The connection is told its own number and its relay's before the inherited handling runs.
  if (CommunicationTcp()) CommunicationTcp()->EnvoyerIdentConnexion(Connexion, NumeroRelais, Connexion);
  TVmServeur::CommunicationPrete(Sender, NumeroRelais, Connexion);
}

bool TVmServeurControleur::ExecuterOrdreReseau(TCommunicationTcp* Sender, const TypeInfosEchange& Infos,
                                               const std::string& NomOrdre, const uint8_t* Donnees, uint32_t Taille) {
  TVmServeur::ExecuterOrdreReseau(Sender, Infos, NomOrdre, Donnees, Taille);
  // The inherited result is dropped: the order counts as handled whatever came of it.
  return true;
}

bool TVmServeurControleur::EditionPermise(const TypeInfosEchange& Infos) {
  // Noted before any directory call of the edit, so that RepondreEdition can tell a save refused
  // during this edit from earlier ones. The handlers must therefore pass here first.
  FRefusAvant = BaseUtilisateurs::NombreRefusEnregistrement();
  if (EstAdministrateurConnexion(Infos.IdentConnexion)) return true;
  // The refusal is already answered here, so a caller that gets false just returns; answering
  // again would send two replies.
  RepondreModification(Infos, false, 0);
  return false;
}

void TVmServeurControleur::RepondreEdition(const TypeInfosEchange& Infos, bool Fait, uint32_t Ident) {
  // Refused because the directory could not be saved: the asker is told why, in a server message it
  // shows, before its refusal.
  if (!Fait && BaseUtilisateurs::NombreRefusEnregistrement() != FRefusAvant)
    EnvoyerMessageConnexion(Infos.IdentConnexion,
                            TexteModificationAnnuaireAnnulee(BaseUtilisateurs::RaisonDernierRefus()));
  // The message depends on the counter having moved: with 4 refusals noted before and 5 now, the
  // reason goes first; with 4 and 4, the edit failed for another cause and only this plain refusal
  // is sent.
  RepondreModification(Infos, Fait, Ident);
}

// ---------------------------------------------------------------------------------------------------
// Users

bool TVmServeurControleur::TraiterCreerUtilisateur(const sockaddr_in&, const TypeInfosEchange& Infos,
                                                   const uint8_t* Donnees, uint32_t Taille) {
  // Four bytes are a length byte and three characters. The size is tested first, so an order of
  // another size is dropped without a reply, even to an administrator.
  if (Taille != 4 || !EditionPermise(Infos)) return true;
  TLecteurOctets L(std::span<const uint8_t>(Donnees, Taille));
  const TypeCodeUtilisateur Code = L.LireShortString<3>();
  // Nobody makes the supervisor again under its code.
  const bool Fait = !EstSuperviseurCode(Code.Vue()) && BaseUtilisateurs::CreerUtilisateur(Code);
  // The identifier is read from the current user only after a successful creation; otherwise the
  // current user is not the one asked for, and 0 is sent.
  RepondreEdition(Infos, Fait, Fait ? BaseUtilisateurs::UtilisateurCourant().Ident : 0);
  return true;
}

bool TVmServeurControleur::TraiterModifierUtilisateur(const sockaddr_in&, const TypeInfosEchange& Infos,
                                                      const uint8_t* Donnees, uint32_t Taille) {
  // The serialised user has no fixed size to test here; a malformed one shows up as an exception
  // while it is read.
  if (!EditionPermise(Infos)) return true;
  TypeUtilisateurCrypte Crypte;
  try {
    TPtr<TSerializationTypeUtilisateurCrypte> S(Create<TSerializationTypeUtilisateurCrypte>());
    S->Lire(FluxDe(Donnees, Taille).get());
    S->Copier(Crypte);
  } catch (const Exception&) {
    // The order could not be read, so no identifier from it can be quoted, and the refusal carries
    // 0.
    RepondreEdition(Infos, false, 0);
    return true;
  }
  if (!BaseUtilisateurs::SelectionnerUtilisateur(Crypte.Ident)) {
    RepondreEdition(Infos, false, 0);
    return true;
  }
  // The change starts from a copy of the stored user, so whatever the conversion does not write
  // keeps its stored value.
  TypeUtilisateur Utilisateur = BaseUtilisateurs::UtilisateurCourant();
  // Read before the conversion, which may overwrite the code. An edit passes when both tests
  // agree: renaming the supervisor gives true against false and is refused, as is giving its code
  // to another user.
  const bool EtaitSuperviseur = EstSuperviseurCode(Utilisateur.Code.Vue());
  ConvertirCrypteEnUtilisateur(Crypte, Utilisateur);
  // The supervisor keeps its code, and no other user takes it.
  const bool Fait = EtaitSuperviseur == EstSuperviseurCode(Utilisateur.Code.Vue()) &&
                    BaseUtilisateurs::ModifierUtilisateur(Utilisateur);
  RepondreEdition(Infos, Fait, BaseUtilisateurs::UtilisateurCourant().Ident);
  return true;
}

bool TVmServeurControleur::TraiterSupprimerUtilisateur(const sockaddr_in&, const TypeInfosEchange& Infos,
                                                       const uint8_t* Donnees, uint32_t Taille) {
  if (Taille != 4 || !EditionPermise(Infos)) return true;
  const uint32_t Ident = LireU32A({Donnees, Taille}, 0);
  // The order of the tests matters: the selection makes the user current, and both the supervisor
  // test and the deletion act on the current user. An unknown identifier stops at the first.
  const bool Fait = BaseUtilisateurs::SelectionnerUtilisateur(Ident) && !BaseUtilisateurs::EstSuperviseur() &&
                    BaseUtilisateurs::SupprimerUtilisateurCourant(true);
  RepondreEdition(Infos, Fait, Ident);
  return true;
}

// ---------------------------------------------------------------------------------------------------
// User profiles

bool TVmServeurControleur::TraiterCreerGroupeUtilisateurs(const sockaddr_in&, const TypeInfosEchange& Infos,
                                                          const uint8_t* Donnees, uint32_t Taille) {
  // 33 bytes are a length byte and 32 characters.
  if (Taille != 33 || !EditionPermise(Infos)) return true;
  TLecteurOctets L(std::span<const uint8_t>(Donnees, Taille));
  const bool Fait = BaseUtilisateurs::CreerGroupeUtilisateurs(L.LireShortString<32>());
  RepondreEdition(Infos, Fait, Fait ? BaseUtilisateurs::GroupeUtilisateursCourant().Ident : 0);
  return true;
}

bool TVmServeurControleur::TraiterModifierGroupeUtilisateurs(const sockaddr_in&, const TypeInfosEchange& Infos,
                                                             const uint8_t* Donnees, uint32_t Taille) {
  if (!EditionPermise(Infos)) return true;
  TypeGroupeUtilisateursCrypte Crypte;
  try {
    TPtr<TSerializationTypeGroupeUtilisateursCrypte> S(Create<TSerializationTypeGroupeUtilisateursCrypte>());
    S->Lire(FluxDe(Donnees, Taille).get());
    S->Copier(Crypte);
  } catch (const Exception&) {
    RepondreEdition(Infos, false, 0);
    return true;
  }
  if (!BaseUtilisateurs::SelectionnerGroupeUtilisateurs(Crypte.Ident)) {
    RepondreEdition(Infos, false, 0);
    return true;
  }
  // As for a user, the received values are laid over a copy of the stored profile; no profile is
  // protected here as the supervisor is.
  TypeGroupeUtilisateurs Groupe = BaseUtilisateurs::GroupeUtilisateursCourant();
  ConvertirCrypteEnGroupe(Crypte, Groupe);
  const bool Fait = BaseUtilisateurs::ModifierGroupeUtilisateurs(Groupe);
  RepondreEdition(Infos, Fait, BaseUtilisateurs::GroupeUtilisateursCourant().Ident);
  return true;
}

bool TVmServeurControleur::TraiterSupprimerGroupeUtilisateurs(const sockaddr_in&, const TypeInfosEchange& Infos,
                                                              const uint8_t* Donnees, uint32_t Taille) {
  if (Taille != 4 || !EditionPermise(Infos)) return true;
  const uint32_t Ident = LireU32A({Donnees, Taille}, 0);
  // The deletion takes no identifier and removes the current profile, so it may run only once the
  // selection succeeded.
  const bool Fait = BaseUtilisateurs::SelectionnerGroupeUtilisateurs(Ident) &&
                    BaseUtilisateurs::SupprimerGroupeUtilisateursCourant(true);
  RepondreEdition(Infos, Fait, Ident);
  return true;
}

// ---------------------------------------------------------------------------------------------------
// Server profiles

bool TVmServeurControleur::TraiterCreerProfilServeur(const sockaddr_in&, const TypeInfosEchange& Infos,
                                                     const uint8_t* Donnees, uint32_t Taille) {
  if (Taille != TailleProfilServeur || !EditionPermise(Infos)) return true;
  const bool Fait = BaseUtilisateurs::CreerProfilServeur(DecoderProfilServeur({Donnees, Taille}));
  RepondreEdition(Infos, Fait, Fait ? BaseUtilisateurs::ProfilServeurCourant().Ident : 0);
  return true;
}

bool TVmServeurControleur::TraiterModifierProfilServeur(const sockaddr_in& Adresse, const TypeInfosEchange& Infos,
                                                        const uint8_t* Donnees, uint32_t Taille) {
  const uint32_t N = Infos.IdentConnexion;
  // The sender must still be a known connection, since its record may be bound to the profile
  // below.
  if (Taille != TailleProfilServeur || !ClientTcp(N) || !EditionPermise(Infos)) return true;
  TypeProfilServeur Recu = DecoderProfilServeur({Donnees, Taille});
  if (!BaseUtilisateurs::SelectionnerProfilServeur(Recu.Ident)) {
    RepondreEdition(Infos, false, 0);
    return true;
  }
  // A copy, not a reference to the current record: the publication test below still needs the
  // values from before the change.
  const TypeProfilServeur Stocke = BaseUtilisateurs::ProfilServeurCourant();
  TCommunicationTcpServeur& Tcp = *CommunicationTcp();
  bool Accepte = false;
  bool LierEmetteur = false;
  // Once a base is loaded, only the data server recorded for it may change its path, its loaded or
  // published state or Option2.
  if (Stocke.BaseChargee == 1) {
    const bool Change = Recu.CheminBase.Vue() != Stocke.CheminBase.Vue() || Recu.BaseChargee != Stocke.BaseChargee ||
                        Recu.BasePubliee != Stocke.BasePubliee || Recu.Option2 != Stocke.Option2;
    // A profile whose four compared values are unchanged is accepted from any administrator, even
    // if its other values differ.
    if (!Change) {
      Accepte = true;
    } else if (EstBoucleLocale(Adresse)) {
      // A data server on this machine: the port it announced, and one of this machine's addresses.
      if (Stocke.AdresseServeur.sin_port == Adresse.sin_port)
        for (const sockaddr_in& Locale : AdressesLocalesIPv4())
          if (Locale.sin_addr.s_addr == Stocke.AdresseServeur.sin_addr.s_addr) Accepte = true;
    } else {
      // Address and port must both match: a second program on the server's machine, sending from
      // another port, is refused.
      Accepte = Stocke.AdresseServeur.sin_addr.s_addr == Adresse.sin_addr.s_addr &&
                Stocke.AdresseServeur.sin_port == Adresse.sin_port;
    }
  } else if (Recu.BaseChargee == 1) {
    // A data server announces that it loaded the base: its address is recorded when the profile holds
    // none or the same, and its connection is bound to the profile.
    Recu.AdresseServeur = Stocke.AdresseServeur;
    // The address carried by the order has just been replaced by the stored one, so what gets
    // recorded rests on where the order came from and not on what it claims.
    Accepte = BaseUtilisateurs::EnregistrerAdresseServeur(Recu, Adresse);
    LierEmetteur = Accepte;
  } else {
    // The base is neither loaded nor announced as loaded, so no data server has a say and the
    // administrator's right is enough.
    Accepte = true;
  }
  // Only the passage from 0 to 1 is a publication: receiving 1 over a stored 1 does not set a new
  // date.
  const bool Publication = Accepte && Recu.BasePubliee == 1 && Stocke.BasePubliee == 0;
  if (Publication) Recu.DatePublication = Now();
  // A failed save turns the acceptance into a refusal, which also prevents the bindings below and
  // shows in the answer.
  if (Accepte) Accepte = BaseUtilisateurs::ModifierProfilServeurBase(Recu);
  // The connections are bound to the profile only once the directory holds the change.
  if (const TClientTcp* Emetteur = ClientTcp(N); Accepte && LierEmetteur && Emetteur) {
    // The record is copied, changed and handed back whole, so the connection's other values are
    // kept.
    TypeConnexionClient C = Emetteur->Valeurs();
    C.IdentProfilServeur = Recu.Ident;
    Tcp.MettreAJourClientCourant(C, false);
  }
  // On a publication that was saved, the connection looked up is the profile's data server, which
  // need not be the sender: an administrator may publish a base that another connection serves.
  if (const TClientTcp* Serveur = Publication && Accepte ? Tcp.ClientParGenre(GP_Serveur, Recu.Ident) : nullptr) {
    TypeConnexionClient C = Serveur->Valeurs();
    C.IdentProfilServeur = Recu.Ident;
    Tcp.MettreAJourClientCourant(C, false);
  }
  RepondreEdition(Infos, Accepte, BaseUtilisateurs::ProfilServeurCourant().Ident);
  return true;
}

bool TVmServeurControleur::TraiterSupprimerProfilServeur(const sockaddr_in&, const TypeInfosEchange& Infos,
                                                         const uint8_t* Donnees, uint32_t Taille) {
  if (Taille != 4 || !EditionPermise(Infos)) return true;
  const uint32_t Ident = LireU32A({Donnees, Taille}, 0);
  // The selection guards the deletion, which acts on whichever server profile is current.
  const bool Fait =
      BaseUtilisateurs::SelectionnerProfilServeur(Ident) && BaseUtilisateurs::SupprimerProfilServeurCourant(true);
  RepondreEdition(Infos, Fait, Ident);
  return true;
}

// ---------------------------------------------------------------------------------------------------
// Assignments

bool TVmServeurControleur::TraiterCreerAffectation(const sockaddr_in&, const TypeInfosEchange& Infos,
                                                   const uint8_t* Donnees, uint32_t Taille) {
  if (Taille != TailleAffectationUtilisateur || !EditionPermise(Infos)) return true;
  const bool Fait = BaseUtilisateurs::CreerAffectation(DecoderAffectationUtilisateur({Donnees, Taille}));
  RepondreEdition(Infos, Fait, Fait ? BaseUtilisateurs::AffectationUtilisateurCourante().Ident : 0);
  return true;
}

bool TVmServeurControleur::TraiterModifierAffectation(const sockaddr_in&, const TypeInfosEchange& Infos,
                                                      const uint8_t* Donnees, uint32_t Taille) {
  if (Taille != TailleAffectationUtilisateur || !EditionPermise(Infos)) return true;
  // Nothing is selected beforehand: the decoded record is all the directory is given to find the
  // assignment to change.
  const bool Fait = BaseUtilisateurs::ModifierAffectation(DecoderAffectationUtilisateur({Donnees, Taille}));
  RepondreEdition(Infos, Fait, BaseUtilisateurs::AffectationUtilisateurCourante().Ident);
  return true;
}

bool TVmServeurControleur::TraiterSupprimerAffectation(const sockaddr_in&, const TypeInfosEchange& Infos,
                                                       const uint8_t* Donnees, uint32_t Taille) {
  if (Taille != 4 || !EditionPermise(Infos)) return true;
  const uint32_t Ident = LireU32A({Donnees, Taille}, 0);
  // The scan leaves the matching assignment current for the deletion; if none matches, nothing is
  // deleted and the refusal quotes the identifier asked for.
  const bool Fait = SelectionnerAffectation(Ident) && BaseUtilisateurs::SupprimerAffectationCourante(true);
  RepondreEdition(Infos, Fait, Ident);
  return true;
}

}  // namespace kz
