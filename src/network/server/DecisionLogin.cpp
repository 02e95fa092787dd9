/*
 * Turns the facts of a login request into a granted state or a refusal. LireFaitsAnnuaire fills
 * the directory part of TypeFaitsLogin, DeciderLogin takes the completed facts through an ordered
 * chain in which the first matching refusal wins, and TerminerLogin and OublierIdentification undo
 * what a connection record holds. Nothing is kept between calls: results leave through the
 * returned decision or the record passed in.
 */
#include "network/server/DecisionLogin.h"

namespace kz {

namespace {

bool EstProgramme(TypeGenreProcess Genre) {
  return Genre == GP_Serveur || Genre == GP_ServeurHttp || Genre == GP_Relais || Genre == GP_ServiceWeb;
}

}  // namespace

// Faits is filled but not reset, so the caller passes a fresh record: each early return leaves the
// remaining fields at their defaults, which DeciderLogin reads as no user or no profile found.
void LireFaitsAnnuaire(const TInstantaneAnnuaire& Annuaire, std::string_view Code, uint32_t Profil,
                       TypeFaitsLogin& Faits) {
  const TInstantaneAnnuaire::TUtilisateur* U = Code.empty() ? nullptr : Annuaire.UtilisateurParCode(Code);
  if (!U) return;
  Faits.UtilisateurTrouve = true;
  Faits.IdentUtilisateur = U->Ident;
  Faits.AdministrateurPotentiel = U->AdministrateurPotentiel;
  if (Profil == 0) return;
  if (const std::optional<uint8_t> Genre = Annuaire.GenreGroupeAffecte(*U, Profil)) {
    Faits.ProfilTrouve = true;
    Faits.GenreProfil = *Genre;
  }
}

bool LoginParLoginEtendu(uint8_t Mode, TypeGenreProcess Genre) {
  return Mode == ModeLoginProgramme && Genre != GP_Client;
}

// S is first the requested mode, then a working level, and at the end the state answered. With a
// server profile, mode 9 on a consultation profile goes 3, 5, then 2; mode 3 on a restricted
// profile goes 4, then 1.
TypeDecisionLogin DeciderLogin(uint8_t Mode, uint32_t IdentProfilServeur, const TypeFaitsLogin& Faits,
                               const TVerificationAccesLogin& VerifierAcces) {
  TypeDecisionLogin D;
  uint8_t S = Mode == ModeLoginConsultation ? 3 : Mode;
  TypeResultatReponseLogin R = LoginOk;
  if (!Faits.Authentifie) {
    S = 6;
    R = MotDePasseIncorrect;
  } else if (S <= 2) {
    // Modes 0 to 2 are the values of granted states, so they are not accepted as requests.
    S = 6;
    R = UtilisateurDejaLogue;
  } else if (Faits.CodeInterne && S != ModeLoginProgramme) {
    S = 6;
    R = MotDePasseIncorrect;
    D.EchecIdentification = true;
  } else if (!Faits.UtilisateurTrouve || Faits.IdentUtilisateur != Faits.IdentIdentifie) {
    // Nobody, or another user than the one the identification proved, bears the code now.
    S = 6;
    R = LoginInconnu;
    D.AutreUtilisateur = Faits.UtilisateurTrouve;
  } else if (S == ModeLoginProgramme) {
    if (EstProgramme(Faits.Genre) && Faits.AdministrateurPotentiel == 0) {
      S = 6;
      R = GroupeInconnu;
    } else if (Faits.CodeInterne) {
      // A program logged in with the internal account: its access event decides. Another code keeps 7.
      D.AccesVerifie = true;
      TypeResultatReponseLogin Refus = LoginOk;
      // An empty VerifierAcces is not called and grants. R takes Refus either way, so a code set
      // by the event goes out even with a grant.
      const bool Accorde = !VerifierAcces || VerifierAcces(Refus);
      R = Refus;
      if (Accorde) {
        S = 0;
        D.EffacerPermissionStream = true;
      } else {
        S = 6;
      }
    }
  } else {
    const uint8_t G = Faits.GenreProfil;
    // Without a server profile there is no restriction to apply, and the state is 0 whatever mode
    // reached this branch.
    if (IdentProfilServeur == 0) {
      S = 0;
    } else if (!Faits.ProfilTrouve) {
      S = 6;
      R = GroupeInconnu;
    } else {
      if (G == GenreModificationRestreinte)
        S = 4;
      else if (G == GenreConsultation && Mode == ModeLoginConsultation)
        S = 5;
      if (S == 3) {
        if (G == GenreConsultation) {
          S = 6;
          R = MotDePasseIncorrect;
        }
        // A web service gets full access whatever the profile said; the refusal code stays.
        if (Faits.Genre == GP_ServiceWeb)
          S = 0;
        else if (S == 3)
          S = 0;
      }
    }
    D.EffacerPermissionStream = true;
    // Level 4 comes from the profile above or straight from a requested mode 4; only a restricted
    // profile turns it into state 1.
    if (S == 4) {
      if (Faits.ProfilTrouve && G == GenreModificationRestreinte) {
        S = 1;
      } else {
        S = 6;
        R = ConnexionRefusee;
      }
    } else if (S == 5) {
      S = 2;
    }
  }
  D.Etat = S;
  D.Refus = R;
  return D;
}

bool TerminerLogin(TypeConnexionClient& C) {
  // Read before the reset below, which ends the login being reported.
  const bool Logue = C.EstLogue();
  C.EtatLogin = EtatLoginInitial;
  C.IdentUtilisateur = 0;
  C.PermissionStream = false;
  C.IdentificationAuthentifiee = false;
  return Logue;
}

void OublierIdentification(TypeConnexionClient& C) {
  TerminerLogin(C);
  C.CodeUtilisateur = TypeCodeUtilisateur();
  C.LoginEtendu = ShortString<30>();
  C.MasqueIdentification = {};
  C.IdentEtendu = 0;
  C.IdentUtilisateurIdentifie = 0;
}

// The flag must be exactly 1 here, whereas DeciderLogin turns a program away only when it is 0.
bool RecoitMotsDePasse(TypeGenreProcess Genre, bool CodeInterne, uint8_t AdministrateurPotentiel) {
  switch (Genre) {
    case GP_Serveur:
    case GP_ServeurHttp:
    case GP_Relais:
      return CodeInterne && AdministrateurPotentiel == 1;
    case GP_Client:
    case GP_ServiceWeb:
      return !CodeInterne && AdministrateurPotentiel == 1;
    default:
      return false;
  }
}

}  // namespace kz
