#include "controller/app/TslParametre.h"

#include "platform/rtl/Format.h"

namespace kz {

namespace {

// The settings' subkey for the length of one operation; the key is put back however it ends.
class TSousCleConnexion {
 public:
  explicit TSousCleConnexion(TRegistre& Registre) : FRegistre(Registre), FRacine(Registre.Racine()) {
    FRegistre.SetRacine(FRacine + "\\Connexion");
  }
  ~TSousCleConnexion() { FRegistre.SetRacine(FRacine); }
  TSousCleConnexion(const TSousCleConnexion&) = delete;
  TSousCleConnexion& operator=(const TSousCleConnexion&) = delete;

 private:
  TRegistre& FRegistre;
  std::string FRacine;
};

// Reads 1 to Max decimal digits at Position.
bool LireNombre(const std::string& Texte, std::size_t& Position, std::size_t Max, int& Valeur) {
  std::size_t Lus = 0;
  Valeur = 0;
  while (Position < Texte.size() && Lus < Max && Texte[Position] >= '0' && Texte[Position] <= '9') {
    Valeur = Valeur * 10 + (Texte[Position] - '0');
    ++Position;
    ++Lus;
  }
  return Lus > 0;
}

bool Lire(const std::string& Texte, std::size_t& Position, char Attendu) {
  if (Position >= Texte.size() || Texte[Position] != Attendu) return false;
  ++Position;
  return true;
}

const char* const NomDerniereSauvegarde = "Derniere Sauvegarde";
const char* const NomActivationUdp = "Activation UDP";
const char* const NomPortUdpServeur = "Port UDP Serveur";
const char* const NomPortUdpEcoute = "Port UDP Ecoute";
const char* const NomPortTcpServeur = "Port TCP Serveur";
const char* const NomPremierPortTcpEcoute = "Premier Port TCP Ecoute";
const char* const NomIconifierControleur = "Iconifier contrôleur";

}  // namespace

TDateTime ConvertirDateSauvegarde(const std::string& Brut) {
  const std::string Texte = Trim(Brut);
  std::size_t P = 0;
  int Jour = 0, Mois = 0, Annee = 0;
  if (!LireNombre(Texte, P, 2, Jour) || !Lire(Texte, P, '/') || !LireNombre(Texte, P, 2, Mois) || !Lire(Texte, P, '/'))
    return 0;
  const std::size_t DebutAnnee = P;
  if (!LireNombre(Texte, P, 4, Annee)) return 0;
  if (P - DebutAnnee <= 2) {
    // Two-digit years: the century that puts the year at most 50 years before the current one.
    int AnneeCourante = 0, M = 0, J = 0;
    DecodeDate(Now(), AnneeCourante, M, J);
    Annee += AnneeCourante / 100 * 100;
    if (Annee < AnneeCourante - 50) Annee += 100;
  }
  TDateTime Resultat = 0;
  if (!TryEncodeDate(Annee, Mois, Jour, Resultat)) return 0;
  if (P == Texte.size()) return Resultat;
  if (Texte[P] != ' ') return 0;
  while (P < Texte.size() && Texte[P] == ' ') ++P;
  int Heure = 0, Minute = 0, Seconde = 0;
  if (!LireNombre(Texte, P, 2, Heure) || !Lire(Texte, P, ':') || !LireNombre(Texte, P, 2, Minute)) return 0;
  if (P < Texte.size() && (!Lire(Texte, P, ':') || !LireNombre(Texte, P, 2, Seconde))) return 0;
  if (P != Texte.size()) return 0;
  TDateTime Heures = 0;
  if (!TryEncodeTime(Heure, Minute, Seconde, 0, Heures)) return 0;
  return Resultat + Heures;
}

void LireParametresConnexion(IParametresConnexionServeur& Serveur, TRegistre& Registre) {
  Serveur.InitialiserPorts();
  TSousCleConnexion SousCle(Registre);
  const TDateTime DateUtilisateur =
      ConvertirDateSauvegarde(Registre.LireChaineUtilisateur(NomDerniereSauvegarde, DateSauvegardeParDefaut));
  const TDateTime DateMachine =
      ConvertirDateSauvegarde(Registre.LireChaineMachine(NomDerniereSauvegarde, DateSauvegardeParDefaut));
  // 0: the user's values first; 1: the machine's.
  const uint8_t Priorite = DateUtilisateur > DateMachine ? 0 : 1;

  Serveur.SetActivationUdp(Registre.LireEntier(NomActivationUdp, Serveur.ActivationUdp() ? 1 : 0, Priorite) != 0);
  int32_t Port = 0;
  if (TryStrToInt(Serveur.PortUdpServeur(), Port))
    Serveur.SetPortUdpServeur(IntToStr(Registre.LireEntier(NomPortUdpEcoute, Port, Priorite)));
  Serveur.SetPortUdpServeur(Registre.LireChaine(NomPortUdpServeur, Serveur.PortUdpServeur(), Priorite));
  if (TryStrToInt(Serveur.PortTcpServeur(), Port))
    Serveur.SetPortTcpServeur(IntToStr(Registre.LireEntier(NomPremierPortTcpEcoute, Port, Priorite)));
  Serveur.SetPortTcpServeur(Registre.LireChaine(NomPortTcpServeur, Serveur.PortTcpServeur(), Priorite));
}

void EcrireParametresConnexion(IParametresConnexionServeur& Serveur, TRegistre& Registre) {
  TSousCleConnexion SousCle(Registre);
  Registre.EcrireChaine(NomDerniereSauvegarde, FormatDateTime("dd/mm/yyyy hh:nn:ss", Now()));
  Registre.EcrireEntier(NomActivationUdp, Serveur.ActivationUdp() ? 1 : 0);
  Registre.EcrireChaine(NomPortUdpServeur, Serveur.PortUdpServeur());
  Registre.SupprimerValeur(NomPortUdpEcoute);
  Registre.EcrireChaine(NomPortTcpServeur, Serveur.PortTcpServeur());
  Registre.SupprimerValeur(NomPremierPortTcpEcoute);
  Registre.SupprimerValeur(NomIconifierControleur);
}

}  // namespace kz
