#pragma once
// The decision of a login request (CM_DEMANDER_LOGIN): from the requested mode, the server profile,
// what the connection proved and what the user directory holds, the login state granted and the
// refusal code. The server component (VclServeur.h) gathers the facts, asks the decision, then stores
// and answers it; the table of cases lives in the tests and in docs/protocol.md.
//
// Login states: 0 full access, 1 restricted modification, 2 consultation, 6 refused, 7 program access
// by another code than the internal account's; 3 and above are not logged in. Refusal codes are
// TypeResultatReponseLogin values.
//
// Safety rules built here: a connection that did not authenticate since its latest identification is
// refused (state 6, MotDePasseIncorrect) before anything else is looked at; and a login is granted only
// to the user that identification found, by identifier: a code that now names another user (a deletion
// then a creation, a rename) or nobody is refused as an unknown login (state 6, LoginInconnu), and the
// connection must identify again. A login again for the same user (another server profile) stays open.
//
// Pure function; any thread.
#include <cstdint>
#include <functional>
#include <string_view>

#include "network/transport/ClientsTcp.h"
#include "network/transport/VclCommIp.h"
#include "network/users/InstantaneAnnuaire.h"
#include "network/users/TypesBaseUtilisateurs.h"

namespace kz {

// The mode a program asks for its own access (checked against the access events).
constexpr uint8_t ModeLoginProgramme = 7;
// The mode that asks for consultation.
constexpr uint8_t ModeLoginConsultation = 9;

struct TypeFaitsLogin {
  TypeGenreProcess Genre = GP_Inconnu;
  // The connection authenticated since its latest identification (and both its crypt settings are AES).
  bool Authentifie = false;
  // The identified code is the internal account's ("INV").
  bool CodeInterne = false;
  // The user the connection's latest identification found (TypeConnexionClient::IdentUtilisateurIdentifie).
  uint32_t IdentIdentifie = 0;
  // The user the request names (see LoginParLoginEtendu): its identifier and AdministrateurPotentiel.
  bool UtilisateurTrouve = false;
  uint32_t IdentUtilisateur = 0;
  uint8_t AdministrateurPotentiel = 0;
  // The user profile assigned to (that user, the requested server profile), and its Genre.
  bool ProfilTrouve = false;
  uint8_t GenreProfil = 0;
};

// What the directory's snapshot says of the user Code names (cut to 3) for server profile Profil:
// UtilisateurTrouve, IdentUtilisateur and AdministrateurPotentiel; ProfilTrouve and GenreProfil when
// Profil is not 0.
void LireFaitsAnnuaire(const TInstantaneAnnuaire& Annuaire, std::string_view Code, uint32_t Profil,
                       TypeFaitsLogin& Faits);

// Whether the user is looked up by the connection's extended login (a program other than a
// workstation asking its own access) rather than by its identified code.
bool LoginParLoginEtendu(uint8_t Mode, TypeGenreProcess Genre);

// The access event of a program logged in with the internal account: True grants, False refuses with
// Refus. Empty: granted.
using TVerificationAccesLogin = std::function<bool(TypeResultatReponseLogin& Refus)>;

struct TypeDecisionLogin {
  uint8_t Etat = 6;
  TypeResultatReponseLogin Refus = LoginOk;
  // The black list's step "Identification" is fed with a failure (the internal account asked a
  // user's access).
  bool EchecIdentification = false;
  // The connection's stream-permission flag is cleared.
  bool EffacerPermissionStream = false;
  // The access event was asked.
  bool AccesVerifie = false;
  // Refused because the code names another user than the one the identification found.
  bool AutreUtilisateur = false;

  // The 16-bit value of the answer: low byte the state, high byte the refusal code.
  uint16_t Valeur() const { return static_cast<uint16_t>(Etat | (static_cast<uint16_t>(Refus) << 8)); }
};

TypeDecisionLogin DeciderLogin(uint8_t Mode, uint32_t IdentProfilServeur, const TypeFaitsLogin& Faits,
                               const TVerificationAccesLogin& VerifierAcces);

// Ends the login a connection holds, for its logout or for a new identification on it: state 6, bound
// to no user (so no right and no trust its login gave), the stream-permission flag cleared, and its
// authentication no longer good for a login (the next login needs the authentication that follows the
// next identification). Its code, passwords and crypt settings stay (OublierIdentification lets the
// identification go). True when the connection was logged in.
//
// An identification on a logged-in connection ends that login first, whether it succeeds or not: the
// connection then speaks for the user its next login names, in what it may do and in the log, and
// never for the one it logged in as under another's code.
bool TerminerLogin(TypeConnexionClient& C);

// Lets go of what the connection's identification held, for a failed identification, a refused login
// and a logout: its code, extended login, mask, extended identifier and the user it found, and the
// authentication that followed; its login ends too (TerminerLogin). Its next login needs a new
// identification. The record's passwords are the server's to clear; the crypt settings stay (a logout
// resets them itself).
void OublierIdentification(TypeConnexionClient& C);

// Whether a logged-in connection receives the other users' passwords (the directory it reads, the
// changes of users told to it): only a peer that proved a trusted identity does. A data server, an
// HTTP server or a relay that identified through the internal account (CodeInterne), or a workstation
// or a web service that did not, and only while the user it logged in as is a potential administrator
// (AdministrateurPotentiel: that user's flag as the directory now holds it, 0 when the user is gone).
// Every other connection receives the other users with an empty password, and its own user whole.
// Genre is the kind the connection identified as (a later host record does not change it).
bool RecoitMotsDePasse(TypeGenreProcess Genre, bool CodeInterne, uint8_t AdministrateurPotentiel);

}  // namespace kz
