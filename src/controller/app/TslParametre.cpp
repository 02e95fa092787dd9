#include "controller/app/TslParametre.h"

#include <functional>
#include <vector>

#include "platform/net/Sockets.h"
#include "platform/os/JournalMessages.h"
#include "platform/os/Repertoires.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/Octets.h"

namespace kz {

namespace {

// The settings' subkey for the length of one operation; the key is put back however it ends.
class TSousCleConnexion {
 public:
  explicit TSousCleConnexion(TRegistre& Registre) : FRegistre(Registre), FRacine(Registre.Racine()) {
    FRegistre.SetRacine(FRacine + "\\" + CatalogueParametres::SousCleConnexion);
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

// The values of the settings' subkey.
namespace C = CatalogueParametres;
const char* const NomDerniereSauvegarde = C::DerniereSauvegarde.Nom;
const char* const NomActivationUdp = C::ActivationUdp.Nom;
const char* const NomPortUdpServeur = C::PortUdpServeur.Nom;
const char* const NomPortUdpEcoute = C::PortUdpEcoute.Nom;
const char* const NomPortTcpServeur = C::PortTcpServeur.Nom;
const char* const NomPremierPortTcpEcoute = C::PremierPortTcpEcoute.Nom;
const char* const NomIconifierControleur = C::IconifierControleur.Nom;
const char* const NomDelaiConnexionSilencieuse = C::DelaiConnexionSilencieuse.Nom;
const char* const NomClientsRelayes = C::ClientsRelayesParConnexion.Nom;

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

namespace {

// A 32-bit value's number. REQUIRES: EstEntier(Valeur).
int32_t EntierDe(const TValeurRegistre& Valeur) {
  return LireI32A({reinterpret_cast<const uint8_t*>(Valeur.Donnees.data()), Valeur.Donnees.size()}, 0);
}

bool EstEntier(const TValeurRegistre& Valeur) { return Valeur.Type == VR_Entier && Valeur.Donnees.size() == 4; }

// The checked reads of one LireParametresConnexion: a value of a root is taken only when the
// controller can use it; otherwise it is reported (the store's file, the key, the value) and the
// other root's value, or the default, serves in its place.
class TLectureVerifiee {
 public:
  TLectureVerifiee(TRegistre& Registre, uint8_t Priorite) : FRegistre(Registre) {
    FRacines[0] = Priorite == 0 ? RR_Utilisateur : RR_Machine;
    FRacines[1] = Priorite == 0 ? RR_Machine : RR_Utilisateur;
  }

  // The first usable value of the two roots, in priority order; Utilisable judges it.
  template <class F>
  bool Lire(const char* Nom, TValeurRegistre& Valeur, F Utilisable) {
    for (const TypeRacineRegistre Racine : FRacines) {
      TValeurRegistre Lue;
      const TypeResultatRegistre Resultat = FRegistre.LireValeurTypee(Racine, Nom, Lue);
      // A root that cannot be read is said by the read itself (TRegistre), with the store's reason.
      if (Resultat == RG_Succes) {
        if (Utilisable(Lue)) {
          Valeur = std::move(Lue);
          return true;
        }
        FRejets.push_back({Racine, Nom, Lue});
      }
    }
    return false;
  }

  // Reports every value set aside, with what serves in its place.
  void Signaler(const std::function<std::string(const std::string& Nom)>& ValeurRetenue) const {
    for (const TRejet& R : FRejets)
      Journaliser(NJ_Avertissement, "Paramètres de connexion : la valeur " + Citer(R.Nom) + " de " +
                                        Citer(CheminDepuisSysteme(FichierRegistre(R.Racine))) + " [" +
                                        FRegistre.Racine() + "] est inutilisable (" + TexteValeur(R.Valeur) +
                                        ") ; elle est ignorée, " + ValeurRetenue(R.Nom) + ".");
  }

 private:
  struct TRejet {
    TypeRacineRegistre Racine;
    std::string Nom;
    TValeurRegistre Valeur;
  };

  static std::string TexteValeur(const TValeurRegistre& Valeur) {
    if (Valeur.Type == VR_Chaine) return "texte " + Citer(Valeur.Donnees);
    if (EstEntier(Valeur)) return "entier " + IntToStr(EntierDe(Valeur));
    std::string Texte = "binaire";
    for (std::size_t i = 0; i < Valeur.Donnees.size() && i < 32; ++i)
      Texte += Format(" %.2X", {static_cast<uint8_t>(Valeur.Donnees[i])});
    if (Valeur.Donnees.size() > 32) Texte += " ...";
    return Texte;
  }

  TRegistre& FRegistre;
  TypeRacineRegistre FRacines[2];
  std::vector<TRejet> FRejets;
};

// An older integer port (both have the same range).
bool EstPortEntier(const TValeurRegistre& Valeur) {
  static_assert(C::PortUdpEcoute.Minimum == C::PremierPortTcpEcoute.Minimum &&
                C::PortUdpEcoute.Maximum == C::PremierPortTcpEcoute.Maximum);
  return EstEntier(Valeur) && C::PortUdpEcoute.Accepte(EntierDe(Valeur));
}

// A port text the sockets can use: a number from 1 to 65535 or a service name the system knows. Port 0
// would have the system pick a port no client knows.
std::function<bool(const TValeurRegistre&)> EstPortTexte(const char* Protocole) {
  return [Protocole](const TValeurRegistre& Valeur) {
    uint16_t Port = 0;
    return Valeur.Type == VR_Chaine && Valeur.Donnees.size() <= 255 && Valeur.Donnees.find('\0') == std::string::npos &&
           ResoudrePort(Valeur.Donnees, Protocole, Port) && Port != 0;
  };
}

// Whether a read takes the user root's values first: its save is dated later than the machine's (the
// machine wins a tie, and a date that cannot be read counts as the oldest). Registre's `Racine` is the
// settings' subkey.
bool UtilisateurPrioritaire(TRegistre& Registre) {
  return ConvertirDateSauvegarde(Registre.LireChaineUtilisateur(NomDerniereSauvegarde, C::DerniereSauvegarde.Defaut)) >
         ConvertirDateSauvegarde(Registre.LireChaineMachine(NomDerniereSauvegarde, C::DerniereSauvegarde.Defaut));
}

// LireParametresConnexion, Registre's `Racine` being the settings' subkey; Signaler: the values set
// aside are reported.
void LireParametres(IParametresConnexionServeur& Serveur, TRegistre& Registre, bool Signaler) {
  Serveur.InitialiserPorts();
  // 0: the user's values first; 1: the machine's.
  const uint8_t Priorite = UtilisateurPrioritaire(Registre) ? 0 : 1;

  TLectureVerifiee Lecture(Registre, Priorite);
  TValeurRegistre Valeur;
  if (Lecture.Lire(NomActivationUdp, Valeur, EstEntier)) Serveur.SetActivationUdp(EntierDe(Valeur) != 0);
  int32_t Port = 0;
  if (TryStrToInt(Serveur.PortUdpServeur(), Port) && Lecture.Lire(NomPortUdpEcoute, Valeur, EstPortEntier))
    Serveur.SetPortUdpServeur(IntToStr(EntierDe(Valeur)));
  if (Lecture.Lire(NomPortUdpServeur, Valeur, EstPortTexte("udp"))) Serveur.SetPortUdpServeur(Valeur.Donnees);
  if (TryStrToInt(Serveur.PortTcpServeur(), Port) && Lecture.Lire(NomPremierPortTcpEcoute, Valeur, EstPortEntier))
    Serveur.SetPortTcpServeur(IntToStr(EntierDe(Valeur)));
  if (Lecture.Lire(NomPortTcpServeur, Valeur, EstPortTexte("tcp"))) Serveur.SetPortTcpServeur(Valeur.Donnees);
  int32_t DelaiSecondes = 0;
  if (Lecture.Lire(NomDelaiConnexionSilencieuse, Valeur, [](const TValeurRegistre& V) {
        return EstEntier(V) && C::DelaiConnexionSilencieuse.Accepte(EntierDe(V));
      }))
    DelaiSecondes = EntierDe(Valeur);
  Serveur.SetDelaiConnexionSilencieuse(DelaiSecondes * 1000);
  int32_t ClientsRelayes = C::ClientsRelayesParConnexion.Defaut;
  if (Lecture.Lire(NomClientsRelayes, Valeur, [](const TValeurRegistre& V) {
        return EstEntier(V) && C::ClientsRelayesParConnexion.Accepte(EntierDe(V));
      }))
    ClientsRelayes = EntierDe(Valeur);
  Serveur.SetClientsRelayesMax(ClientsRelayes);
  if (!Signaler) return;
  Lecture.Signaler([&Serveur, DelaiSecondes, ClientsRelayes](const std::string& Nom) {
    if (Nom == NomActivationUdp) return std::string("activation UDP ") + (Serveur.ActivationUdp() ? "1" : "0");
    if (Nom == NomDelaiConnexionSilencieuse)
      return DelaiSecondes ? "délai " + IntToStr(DelaiSecondes) + " s" : std::string("délai par défaut");
    if (Nom == NomClientsRelayes) return IntToStr(ClientsRelayes) + " clients relayés par connexion";
    if (Nom == NomPortUdpServeur || Nom == NomPortUdpEcoute) return "port UDP " + Serveur.PortUdpServeur();
    return "port TCP " + Serveur.PortTcpServeur();
  });
}

std::string TexteParametres(IParametresConnexionServeur& Serveur) {
  return "port UDP " + Serveur.PortUdpServeur() + ", port TCP " + Serveur.PortTcpServeur() + ", UDP " +
         (Serveur.ActivationUdp() ? "actif" : "inactif");
}

// A root as the stop's line names it: with its file, so that the line alone tells which one.
std::string RacineNommee(TypeRacineRegistre Racine) {
  return NomRacineRegistre(Racine) + " " + Citer(CheminDepuisSysteme(FichierRegistre(Racine)));
}

// Why the next start would not read back the settings of Serveur that a save just wrote, the roots
// having taken it as Pris says (Pris[RR_Machine], Pris[RR_Utilisateur]); empty when it would. A root
// that did not take it must be readable (the next start stops on a root it cannot read; one of another
// account that this one may not read is skipped, then as now), and the read of the roots as they now
// are must give the values saved: a root that did not take the save may hold others, and be read
// first when its save is dated later. The date itself is no setting: roots that already held the
// values lose nothing by missing a save. Registre's `Racine` is the settings' subkey.
std::string RaisonSauvegardeNonRetrouvee(IParametresConnexionServeur& Serveur, TRegistre& Registre,
                                         const bool (&Pris)[2]) {
  if (Pris[RR_Machine] && Pris[RR_Utilisateur]) return {};
  const TypeRacineRegistre Prise = Pris[RR_Machine] ? RR_Machine : RR_Utilisateur;
  // Each root that did not take them, with its file and the store's reason.
  std::string Refus;
  for (const TypeRacineRegistre Racine : {RR_Utilisateur, RR_Machine})
    if (!Pris[Racine])
      Refus += (Refus.empty() ? " (" : " ; ") + RacineNommee(Racine) + " : " + RaisonEchecRegistre(Racine);
  const std::string Qui = Pris[RR_Machine] || Pris[RR_Utilisateur] ? "seule " + RacineNommee(Prise) + " les a pris"
                                                                   : "aucune racine du magasin ne les a pris";
  for (const TypeRacineRegistre Autre : {RR_Machine, RR_Utilisateur})
    // Asked of the store itself: the refused write has just said why, a refused read would say it again.
    if (!Pris[Autre] && RegistreProcessus().OuvrirCle(Autre, std::string()) == RG_EchecAcces)
      return Qui + ", et le prochain démarrage s'arrête sur " + NomRacineRegistre(Autre) + " : " +
             RegistreProcessus().RaisonEchec(Autre);
  const std::string Seule = Qui + Refus + ")";
  TParametresConnexionLus Relus;
  LireParametres(Relus, Registre, false);
  if (Relus.Activation == Serveur.ActivationUdp() && Relus.Udp == Serveur.PortUdpServeur() &&
      Relus.Tcp == Serveur.PortTcpServeur())
    return {};
  if (!Pris[RR_Machine] && !Pris[RR_Utilisateur]) return Seule + ", et le magasin donne " + TexteParametres(Relus);
  const TypeRacineRegistre Autre = Prise == RR_Machine ? RR_Utilisateur : RR_Machine;
  return Seule + ", et il lit d'abord " + NomRacineRegistre(Autre) + " (sauvegarde du " +
         (Autre == RR_Machine ? Registre.LireChaineMachine(NomDerniereSauvegarde, std::string())
                              : Registre.LireChaineUtilisateur(NomDerniereSauvegarde, std::string())) +
         "), qui donne " + TexteParametres(Relus);
}

}  // namespace

void LireParametresConnexion(IParametresConnexionServeur& Serveur, TRegistre& Registre) {
  TSousCleConnexion SousCle(Registre);
  LireParametres(Serveur, Registre, true);
}

bool EcrireParametresConnexion(IParametresConnexionServeur& Serveur, TRegistre& Registre) {
  TSousCleConnexion SousCle(Registre);
  // One write per root: a reader never sees a new date over the older ports.
  const std::vector<TChangementValeur> Changements{
      {NomDerniereSauvegarde, ValeurRegistreChaine(FormatDateTime("dd/mm/yyyy hh:nn:ss", Now()))},
      {NomActivationUdp, ValeurRegistreEntier(Serveur.ActivationUdp() ? 1 : 0)},
      {NomPortUdpServeur, ValeurRegistreChaine(Serveur.PortUdpServeur())},
      {NomPortUdpEcoute, {}, true},
      {NomPortTcpServeur, ValeurRegistreChaine(Serveur.PortTcpServeur())},
      {NomPremierPortTcpEcoute, {}, true},
      {NomIconifierControleur, {}, true},
  };
  bool Pris[2] = {};
  Registre.EcrireGroupeUtilisateur(Changements);
  Pris[RR_Utilisateur] = !Registre.Erreur();
  Registre.EcrireGroupeMachine(Changements);
  Pris[RR_Machine] = !Registre.Erreur();
  // Each refusal is said by the store with its reason; what counts is whether they come back.
  const std::string Raison = RaisonSauvegardeNonRetrouvee(Serveur, Registre, Pris);
  if (Raison.empty()) return true;
  Journaliser(NJ_Erreur, "Paramètres de connexion (" + TexteParametres(Serveur) +
                             ") : le prochain démarrage ne les retrouvera pas, " + Raison + ".");
  return false;
}

}  // namespace kz
