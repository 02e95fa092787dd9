/*
 * Loads, checks and saves the SMTP settings kept under the user's registry root. Import tries the
 * current key, then an older one with another layout, and falls back to the defaults.
 * DemanderParametresInternet adds the installed dialog when the import is not enough, and saves
 * what was entered under the current key, which is then the first one found. Passwords pass
 * through a piecewise coding shared by both keys.
 */
#include "controller/mail/ParametresInternet.h"

#include "framework/MotDePasse.h"
#include "platform/os/Registre.h"
#include "platform/rtl/Octets.h"

namespace kz {

const TypeParametresInternet ParametresInternetParDefaut{};

namespace {

namespace C = CatalogueParametres;

constexpr std::size_t LongueurMorceau = 12;  // the text of one TMotDePasse code
// Coding and decoding must agree on this pair: each piece of up to 12 characters is stored as one
// code of 16.
constexpr std::size_t LongueurCode = 16;

TDemandeParametresInternet& Demande() {
  static TDemandeParametresInternet D;
  return D;
}

// Reads the values of one key of the user root; every read answers whether the value was there.
class TLecteurCle {
 public:
  explicit TLecteurCle(const char* Cle) : FCle(Cle) {}
  bool Existe() { return RegistreProcessus().OuvrirCle(RR_Utilisateur, FCle) == RG_Succes; }
  bool Lire(const TParametreStocke& P, TValeurRegistre& Valeur) {
    return RegistreProcessus().LireValeur(RR_Utilisateur, FCle, P.Nom, Valeur) == RG_Succes;
  }
  // A value that is missing or of another type leaves Cible as it was, so the caller's default
  // survives. The other readers below keep the same rule.
  void Chaine(const TParametreStocke& P, std::string& Cible) {
    TValeurRegistre Valeur;
    if (Lire(P, Valeur) && Valeur.Type == VR_Chaine) Cible = Valeur.Donnees;
  }
  void Entier(const TParametreStocke& P, int32_t& Cible) {
    TValeurRegistre Valeur;
    // The size is checked because the span below takes four bytes from the data whatever its
    // length.
    if (!Lire(P, Valeur) || Valeur.Type != VR_Entier || Valeur.Donnees.size() != 4) return;
    Cible = LireI32A(std::span(reinterpret_cast<const uint8_t*>(Valeur.Donnees.data()), 4), 0);
  }
  void Booleen(const TParametreStocke& P, bool& Cible) {
    // Starting from the current value keeps it when nothing is stored; otherwise anything but 0 is
    // true.
    int32_t N = Cible ? 1 : 0;
    Entier(P, N);
    Cible = N != 0;
  }
  // A port written as text: kept only when it is a number of 0 to 65535.
  void PortTexte(const TParametreStocke& P, int32_t& Cible) {
    std::string Texte;
    Chaine(P, Texte);
    // Five digits at most keep std::stoi within range, and digits only keep it from throwing.
    // "70000" passes here but is refused by the next test.
    if (Texte.empty() || Texte.size() > 5 || Texte.find_first_not_of("0123456789") != std::string::npos) return;
    if (const int32_t N = std::stoi(Texte); N <= 65535) Cible = N;
  }

 private:
  const char* FCle;
};

// Each pair of upper-case hexadecimal digits is one byte; false for anything else.
bool DecoderHexadecimal(const std::string& Texte, std::string& Octets) {
  // An empty text is accepted and gives no bytes; a text of odd length is refused.
  if (Texte.size() % 2 != 0) return false;
  Octets.clear();
  for (std::size_t I = 0; I < Texte.size(); I += 2) {
    int Valeur = 0;
    // The first digit is the high half: "4A" gives 4, then 4 * 16 + 10 = 74.
    for (char C : {Texte[I], Texte[I + 1]}) {
      if (C >= '0' && C <= '9')
        Valeur = Valeur * 16 + (C - '0');
      else if (C >= 'A' && C <= 'F')
        Valeur = Valeur * 16 + (C - 'A' + 10);
      else
        return false;
    }
    Octets += static_cast<char>(Valeur);
  }
  return true;
}

// May answer false after filling part of P, so the caller must reset the record before using
// another source.
bool LireCleControleur(TypeParametresInternet& P) {
  TLecteurCle Cle(C::CleSmtp);
  if (!Cle.Existe()) return false;
  // Set as soon as the key exists, even if values are missing; ParametresIncomplets judges the
  // fields themselves.
  P.Valide = true;
  Cle.Chaine(C::SmtpNomServeur, P.NomServeur);
  Cle.Entier(C::SmtpPortIpServeur, P.PortIpServeur);
  Cle.Chaine(C::SmtpNomExpediteur, P.NomExpediteur);
  Cle.Chaine(C::SmtpAdresseExpediteur, P.AdresseExpediteur);
  Cle.Chaine(C::SmtpAdresseReponse, P.AdresseReponse);
  Cle.Booleen(C::SmtpAvecAuthentification, P.AvecAuthentification);
  Cle.Chaine(C::SmtpIdentifiant, P.Identifiant);
  Cle.Booleen(C::SmtpUtiliserProxy, P.UtiliserProxy);
  Cle.Chaine(C::SmtpNomProxy, P.NomProxy);
  Cle.Entier(C::SmtpPortIpProxy, P.PortIpProxy);
  TValeurRegistre MotDePasse;
  // Without a password value of the expected type the whole key is refused, and the import goes on
  // to the older one.
  if (!Cle.Lire(C::SmtpMotDePasse, MotDePasse) || MotDePasse.Type != C::SmtpMotDePasse.Type) return false;
  P.MotDePasse = DecoderMotDePasseSmtp(MotDePasse.Donnees);
  return true;
}

// Here the ports are stored as text and the password code as hexadecimal digits. A missing
// password is accepted as empty; only malformed digits refuse the source.
bool LireAncienneCle(TypeParametresInternet& P) {
  TLecteurCle Cle(C::CleInternet);
  if (!Cle.Existe()) return false;
  P.Valide = true;
  Cle.Chaine(C::InternetSmtp, P.NomServeur);
  Cle.PortTexte(C::InternetPortSmtp, P.PortIpServeur);
  Cle.Chaine(C::InternetName, P.NomExpediteur);
  Cle.Chaine(C::InternetEmail, P.AdresseExpediteur);
  Cle.Chaine(C::InternetReplyTo, P.AdresseReponse);
  Cle.Booleen(C::InternetAuthentification, P.AvecAuthentification);
  Cle.Chaine(C::InternetCompte, P.Identifiant);
  Cle.Booleen(C::InternetUtiliserProxy, P.UtiliserProxy);
  Cle.Chaine(C::InternetServeurProxy, P.NomProxy);
  Cle.PortTexte(C::InternetPortProxy, P.PortIpProxy);
  std::string Hexadecimal, Code;
  Cle.Chaine(C::InternetMotDePasse, Hexadecimal);
  if (!DecoderHexadecimal(Hexadecimal, Code)) return false;
  P.MotDePasse = DecoderMotDePasseSmtp(Code);
  return true;
}

}  // namespace

bool ParametresIncomplets(const TypeParametresInternet& P) {
  // The account fields count only with authentication on, and the proxy fields only with the proxy
  // on. The reply address is never required.
  const bool Complets = P.Valide && !P.NomServeur.empty() && P.PortIpServeur != 0 && !P.NomExpediteur.empty() &&
                        !P.AdresseExpediteur.empty() &&
                        (!P.AvecAuthentification || (!P.Identifiant.empty() && !P.MotDePasse.empty())) &&
                        (!P.UtiliserProxy || (!P.NomProxy.empty() && P.PortIpProxy != 0));
  return !Complets;
}

std::string CoderMotDePasseSmtp(const std::string& MotDePasse) {
  const TCustomCodage::TMetaclasse& Classe = TCustomCodage::Classe<TMotDePasse>();
  std::string Code;
  std::size_t Debut = 0;
  // The test comes last so that an empty password still produces one code. A password of 30
  // characters is cut into 12, 12 and 6 and gives three codes.
  do {
    Code += Classe.Encoder(MotDePasse.substr(Debut, LongueurMorceau), std::string());
    Debut += LongueurMorceau;
  } while (Debut < MotDePasse.size());
  return Code;
}

std::string DecoderMotDePasseSmtp(const std::string& Code) {
  const TCustomCodage::TMetaclasse& Classe = TCustomCodage::Classe<TMotDePasse>();
  std::string MotDePasse;
  // A piece shorter than 12 characters ends the password, and any code after it is ignored. A
  // password of exactly 24 has no short piece and ends with the data.
  for (std::size_t Debut = 0; Debut < Code.size(); Debut += LongueurCode) {
    const std::string Morceau = Classe.Decoder(Code.substr(Debut, LongueurCode));
    MotDePasse += Morceau;
    if (Morceau.size() < LongueurMorceau) break;  // the last piece
  }
  return MotDePasse;
}

void ImporterParametresInternet(TypeParametresInternet& Parametres) {
  // The order is the precedence: the first reader that answers true wins, and the older key is
  // then not read.
  for (bool (*Lecteur)(TypeParametresInternet&) : {LireCleControleur, LireAncienneCle}) {
    // Reset before each reader, so that values left by a refused source do not mix with those of
    // the next.
    Parametres = ParametresInternetParDefaut;
    try {
      if (Lecteur(Parametres)) return;
    } catch (...) {
      // A reader that fails is a source not found.
    }
  }
  // The last reader may also have filled some fields before it failed.
  Parametres = ParametresInternetParDefaut;
}

// Writes the values that LireCleControleur reads, including the password even when it is empty,
// since that reader refuses a key without it.
bool EnregistrerParametresInternet(const TypeParametresInternet& P) {
  const auto Valeur = [](const TParametreStocke& Parametre, TValeurRegistre V) {
    return TChangementValeur{Parametre.Nom, std::move(V)};
  };
  const auto Chaine = ValeurRegistreChaine;
  const auto Entier = ValeurRegistreEntier;
  // The whole record in one write: a reader never finds half of it.
  return RegistreProcessus().EcrireGroupe(
             RR_Utilisateur, C::CleSmtp,
             {
                 Valeur(C::SmtpNomServeur, Chaine(P.NomServeur)),
                 Valeur(C::SmtpPortIpServeur, Entier(P.PortIpServeur)),
                 Valeur(C::SmtpNomExpediteur, Chaine(P.NomExpediteur)),
                 Valeur(C::SmtpAdresseExpediteur, Chaine(P.AdresseExpediteur)),
                 Valeur(C::SmtpAdresseReponse, Chaine(P.AdresseReponse)),
                 Valeur(C::SmtpAvecAuthentification, Entier(P.AvecAuthentification ? 1 : 0)),
                 Valeur(C::SmtpIdentifiant, Chaine(P.Identifiant)),
                 Valeur(C::SmtpMotDePasse, {C::SmtpMotDePasse.Type, CoderMotDePasseSmtp(P.MotDePasse)}),
                 Valeur(C::SmtpUtiliserProxy, Entier(P.UtiliserProxy ? 1 : 0)),
                 Valeur(C::SmtpNomProxy, Chaine(P.NomProxy)),
                 Valeur(C::SmtpPortIpProxy, Entier(P.PortIpProxy)),
             }) == RG_Succes;
}

TDemandeParametresInternet DefinirDemandeParametresInternet(TDemandeParametresInternet Nouvelle) {
  TDemandeParametresInternet Ancienne = std::move(Demande());
  // Needed even when Nouvelle is empty, as the move above leaves the stored function unspecified.
  Demande() = std::move(Nouvelle);
  return Ancienne;
}

void DemanderParametresInternet(TypeParametresInternet& Parametres) {
  ImporterParametresInternet(Parametres);
  // With no dialog installed the settings may stay incomplete, so the caller has to test them
  // again, as Envoyer does.
  if (!ParametresIncomplets(Parametres) || !Demande()) return;
  // The dialog works on a copy: if it is cancelled, Parametres keeps the imported values and
  // nothing is saved.
  TypeParametresInternet Saisis = Parametres;
  if (!Demande()(Saisis)) return;
  Parametres = Saisis;
  // The answer is ignored: when saving fails, the entered settings still serve for this call.
  EnregistrerParametresInternet(Parametres);
}

}  // namespace kz
