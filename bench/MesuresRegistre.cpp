// The settings store with many values: its load, its save, the reads and writes of a start and a stop
// (platform/os/Registre.h), and the built controller started and stopped over such a store.
//
// A store holds dozens of values; these figures give it 10,000 and 100,000, so that a cost that grows
// faster than the store shows, and none may stall a start or a stop. Half the values lie in one key
// (the connection settings' own key, which the stop's save rewrites), half in keys of ten values each
// (tests/platform/os/RegistreVolumineux.h).
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "Banc.h"
#include "PiloteControleur.h"
#include "framework/CatalogueParametres.h"
#include "platform/os/Registre.h"
#include "platform/os/RegistreVolumineux.h"

namespace kz::banc {

namespace {

namespace C = CatalogueParametres;

bool EcrireTexte(const std::string& Chemin, const std::string& Texte) {
  std::ofstream F(Chemin, std::ios::binary | std::ios::trunc);
  F << Texte;
  return static_cast<bool>(F.flush());
}

// The connection settings as the stop saves them (EcrireParametresConnexion): the save's date, which
// changes at every save, the ports and their older text forms deleted.
std::vector<TChangementValeur> GroupeArret(std::size_t Tour) {
  return {{C::DerniereSauvegarde.Nom, ValeurRegistreChaine("16/12/2026 10:00:" + std::to_string(10 + Tour % 50))},
          {C::ActivationUdp.Nom, ValeurRegistreEntier(1)},
          {C::PortUdpServeur.Nom, ValeurRegistreChaine("49300")},
          {C::PortTcpServeur.Nom, ValeurRegistreChaine("49300")},
          {"Port UDP", {}, true},
          {"Port TCP", {}, true}};
}

// Every setting of the catalogue read from each root it may live in, as a start reads them: the
// number of reads made, -1 when the store failed one.
int LireCatalogue(IRegistre& Registre) {
  int Lectures = 0;
  for (const TEntreeCatalogueParametres& E : ListeCatalogueParametres()) {
    for (const TypeRacineRegistre Racine : {RR_Machine, RR_Utilisateur}) {
      TValeurRegistre V;
      if (Registre.LireValeur(Racine, E.Parametre->Cle, E.Parametre->Nom, V) == RG_EchecAcces) return -1;
      ++Lectures;
    }
  }
  return Lectures;
}

// Best of at most five runs of a one-shot measurement within the budget; negative when one failed.
template <class F>
double Meilleur(TBanc& Banc, F&& Corps) {
  double Meilleur = -1;
  const auto Debut = THorloge::now();
  for (int K = 0; K < 5 && (K == 0 || Secondes(Debut) < Banc.Budget()); ++K) {
    const double S = Corps();
    if (S < 0) return -1;
    if (Meilleur < 0 || S < Meilleur) Meilleur = S;
  }
  return Meilleur;
}

// A figure in ms from Meilleur's seconds, or why it failed.
void Donner(TBanc& Banc, const std::string& Nom, double S, const std::string& Refus, const std::string& Details) {
  if (S < 0)
    Banc.Echec(Nom, Refus);
  else
    Banc.Publier(Nom, S * 1000, "ms", Details);
}

void MesurerMagasin(TBanc& Banc, std::size_t N) {
  const std::string Fin = Suffixe(N);
  const std::string Machine = Banc.Dossier() + "/machine" + Fin, Utilisateur = Banc.Dossier() + "/utilisateur" + Fin;
  std::filesystem::create_directories(Machine);
  const std::string Texte = essai::TexteRegistreVolumineux(N, C::CleConnexion);
  const std::string Taille = Valeur(static_cast<double>(Texte.size()) / 1e6) + " MB";
  const std::string Derniere = essai::NomValeurVolumineuse(N / 2 - 1);
  if (!EcrireTexte(Machine + "/registre.kzr", Texte)) {
    for (const char* Nom : {"registre.chargement", "registre.enregistrement", "registre.sequence"})
      Banc.Echec(Nom + Fin, "the store's file could not be written");
    return;
  }

  // The load: a new store's first read, the file read and parsed whole.
  const double Chargement = Meilleur(Banc, [&] {
    auto Registre = CreerRegistreFichiers(Machine, Utilisateur);
    TValeurRegistre V;
    const auto Debut = THorloge::now();
    const bool Lu = Registre->LireValeur(RR_Machine, C::CleConnexion, Derniere, V) == RG_Succes;
    const double S = Secondes(Debut);
    return Lu ? S : -1;
  });
  Donner(
      Banc, "registre.chargement" + Fin, Chargement, "the last value of the large key was not read",
      "a new store's first read: " + std::to_string(N) + " values (" + Taille + ") read and parsed, best of at most 5");

  // The save: the stop's group of the connection settings into the key of N/2 values, by a store that
  // read the root before, as the stop's: the file is locked, read again, changed, written whole,
  // flushed and renamed over the old one.
  std::size_t Tour = 0;
  const double Enregistrement = Meilleur(Banc, [&] {
    auto Registre = CreerRegistreFichiers(Machine, Utilisateur);
    TValeurRegistre V;
    if (Registre->LireValeur(RR_Machine, C::CleConnexion, Derniere, V) != RG_Succes) return -1.0;
    const auto Debut = THorloge::now();
    const bool Ecrit = Registre->EcrireGroupe(RR_Machine, C::CleConnexion, GroupeArret(++Tour)) == RG_Succes;
    const double S = Secondes(Debut);
    return Ecrit ? S : -1;
  });
  Donner(Banc, "registre.enregistrement" + Fin, Enregistrement, "the group was refused",
         "a group like the stop's (6 changes) written into a root of " + std::to_string(N) +
             " values it read before: locked, read, written whole, flushed, renamed; best of at most 5");

  // A start and a stop: the start's question on both roots, every setting of the catalogue read from
  // both roots, the stop's save into both roots, and the catalogue read again, as the next start.
  int Lectures = 0;
  const double Sequence = Meilleur(Banc, [&] {
    auto Registre = CreerRegistreFichiers(Machine, Utilisateur);
    const auto Debut = THorloge::now();
    bool Ok = Registre->VerifierFichier(RR_Machine) && Registre->VerifierFichier(RR_Utilisateur);
    const int Avant = LireCatalogue(*Registre);
    for (const TypeRacineRegistre Racine : {RR_Utilisateur, RR_Machine})
      Ok = Registre->EcrireGroupe(Racine, C::CleConnexion, GroupeArret(++Tour)) == RG_Succes && Ok;
    const int Apres = LireCatalogue(*Registre);
    const double S = Secondes(Debut);
    Lectures = Avant + Apres;
    return Ok && Avant > 0 && Apres > 0 ? S : -1;
  });
  Donner(Banc, "registre.sequence" + Fin, Sequence, "a read or a write was refused",
         "both roots checked, " + std::to_string(Lectures) + " reads of the catalogue's settings and 2 group " +
             "writes over a root of " + std::to_string(N) + " values (its file just written); best of at most 5");
}

// The built controller started and stopped over a machine root of N values.
void MesurerControleur(TBanc& Banc, std::size_t N) {
  const std::string Fin = Suffixe(N);
  const std::string Demarrage = "controleur.registre.demarrage" + Fin, Arret = "controleur.registre.arret" + Fin;
  const std::string Dossier = Banc.Dossier() + "/controleur" + Fin;
  LeverLimiteDescripteurs();
  std::unique_ptr<TControleurBanc> Controleur;
  try {
    Controleur = std::make_unique<TControleurBanc>(Dossier, Banc.Controleur());
  } catch (const std::exception& E) {
    Banc.Echec(Demarrage, std::string("the controller's folder could not be prepared: ") + E.what());
    Banc.Echec(Arret, "not started");
    return;
  }
  // The values go after what the controller's folder holds (its ports): a key may come back in a file.
  {
    const std::string Texte = essai::TexteRegistreVolumineux(N, C::CleConnexion);
    std::ofstream F(Dossier + "/machine/registre.kzr", std::ios::binary | std::ios::app);
    F << Texte.substr(Texte.find('\n') + 1);
  }
  const auto Debut = THorloge::now();
  if (!Controleur->Demarrer(120)) {
    Banc.Echec(Demarrage, Controleur->Erreur());
    Banc.Echec(Arret, "not started");
    return;
  }
  const double S = Secondes(Debut);
  Banc.Publier(Demarrage, S * 1000, "ms",
               "from the program's start to its readiness, " + std::to_string(N) + " values in the machine root");
  const auto DebutArret = THorloge::now();
  if (!Controleur->Arreter(120)) {
    Banc.Echec(Arret, Controleur->Erreur());
    return;
  }
  const double A = Secondes(DebutArret);
  // The stop's save must have reached the file, and the file must load again whole.
  auto Registre = CreerRegistreFichiers(Dossier + "/machine", Dossier + "/utilisateur");
  TValeurRegistre V;
  if (!Registre->VerifierFichier(RR_Machine) ||
      Registre->LireValeur(RR_Machine, C::CleConnexion, C::DerniereSauvegarde.Nom, V) != RG_Succes ||
      Registre->LireValeur(RR_Machine, C::CleConnexion, essai::NomValeurVolumineuse(N / 2 - 1), V) != RG_Succes) {
    Banc.Echec(Arret, "the stop's save is not in the file, or the file does not load whole");
    return;
  }
  Banc.Publier(Arret, A * 1000, "ms", "from SIGTERM to the exit (status 0), the save found in the file");
}

}  // namespace

void MesurerRegistre(TBanc& Banc) {
  MesurerMagasin(Banc, 10000);
  MesurerMagasin(Banc, 100000);
}

void MesurerRegistreControleur(TBanc& Banc) {
  MesurerControleur(Banc, 10000);
  MesurerControleur(Banc, 100000);
}

}  // namespace kz::banc
