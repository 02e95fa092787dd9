// The user directory: filling it through the screens' routines, saving and loading its file, and the
// operations that delete many records at once (a cascade of assignments, an import, the module's
// finalisation at the end of the program).
//
// The directory measured: the built-in accounts and the administration profile, one server profile,
// two more user profiles, and N users, each named and given one user profile on the server profile
// (so N assignments), created in a shuffled code order as an administrator would enter them.
#include <sys/stat.h>

#include <random>
#include <string>
#include <vector>

#include "Banc.h"
#include "Donnees.h"
#include "framework/Xi.h"
#include "network/users/BaseUtilisateurs.h"
#include "network/users/BureauWindows.h"
#include "network/users/Utilisateur.h"
#include "network/users/netctrls.h"

namespace kz::banc {

namespace {

namespace BU = BaseUtilisateurs;

std::string Nombre(std::size_t N) { return std::to_string(N); }

// The directory as the program starts it: empty tables, no file.
void Reinitialiser() {
  FermerFichierBaseUtilisateurs();
  DefinirCheminBaseUtilisateurs("");
  BU::Finaliser();
  BU::Initialiser();
}

uint32_t NombreUtilisateurs() { return XiNombre(BU::Table(TBU_Utilisateurs)); }
uint32_t NombreAffectations() { return XiNombre(BU::Table(TBU_Affectations)); }

// The profiles the users are given.
struct TProfils {
  uint32_t Serveur = 0;
  uint32_t Groupes[2] = {0, 0};
};

// Fills the empty directory with N users (see the top of this file) through the screens' routines,
// with no file set, so that nothing is saved on the way. Answers the number of refusals.
std::size_t Remplir(std::size_t N, TProfils& Profils) {
  std::size_t Refus = 0;
  // What the end of a first load adds: the supervisor, the internal account, the administration profile.
  BU::TerminerChargement({true, true, true, true});
  TypeProfilServeur Serveur;
  InitialiserProfilServeur(Serveur);
  Serveur.Nom = "Serveur principal";
  Serveur.PortTcp = "49301";
  if (!CreerProfilServeur(Serveur)) ++Refus;
  Profils.Serveur = ProfilServeurCourant().Ident;
  const char* NomsGroupes[2] = {"Saisie", "Consultation"};
  for (int K = 0; K < 2; ++K) {
    if (!CreerGroupeUtilisateurs(NomsGroupes[K])) ++Refus;
    TypeGroupeUtilisateurs G = GroupeUtilisateursCourant();
    G.Genre = K == 0 ? GenreModification : GenreConsultation;
    if (!ModifierGroupeUtilisateurs(G)) ++Refus;
    Profils.Groupes[K] = G.Ident;
  }
  std::mt19937 Alea(Graine);
  for (const std::string& Code : CodesUtilisateurs(N)) {
    if (!CreerUtilisateur(Code)) {
      ++Refus;
      continue;
    }
    TypeUtilisateur U = UtilisateurCourant();
    U.Nom = NomPersonne(Alea);
    if (Alea() % 4 == 0) U.TexteLibre = "Poste " + std::to_string(Alea() % 500);
    if (!ModifierUtilisateur(U)) ++Refus;
    TypeAffectationUtilisateur A;
    A.IdentProfilServeur = Profils.Serveur;
    A.IdentGroupe = Profils.Groupes[Alea() % 2];
    A.IdentUtilisateur = U.Ident;
    if (!CreerAffectationUtilisateur(A)) ++Refus;
  }
  return Refus;
}

std::string CheminFichier(const TBanc& Banc) {
  return Banc.Dossier() + "/" + NomFichierBaseUtilisateurs + ExtensionFichierBaseUtilisateurs;
}

long TailleFichier(const std::string& Chemin) {
  struct stat Etat {};
  return ::stat(Chemin.c_str(), &Etat) == 0 ? static_cast<long>(Etat.st_size) : -1;
}

constexpr int RepetitionsMax = 5;

void MesurerAnnuaire(TBanc& Banc, std::size_t N) {
  const std::string Fin = Suffixe(N);
  Reinitialiser();

  TProfils Profils;
  auto Debut = THorloge::now();
  const std::size_t Refus = Remplir(N, Profils);
  const double Creation = Secondes(Debut);
  if (Refus != 0 || NombreUtilisateurs() != N + 2) {
    Banc.Echec("annuaire.creation" + Fin, Nombre(Refus) + " refusals");
    Reinitialiser();
    return;
  }
  Banc.Publier("annuaire.creation" + Fin, static_cast<double>(N) / Creation, "users/s",
               Nombre(N) + " users created, named and assigned through the routines of the screens, no file set, in " +
                   Valeur(Creation) + " s");

  // Save: the whole directory into its file, as after every change.
  const std::string Chemin = CheminFichier(Banc);
  DefinirCheminBaseUtilisateurs(Chemin);
  double Meilleur = 1e30;
  int Fois = 0;
  for (double Total = 0; Fois < RepetitionsMax && (Fois == 0 || Total < Banc.Budget()); ++Fois) {
    Debut = THorloge::now();
    const TOuEchec<> Ecrit = EnregistrerBaseUtilisateurs();
    const double S = Secondes(Debut);
    if (!Ecrit) {
      Banc.Echec("annuaire.enregistrement" + Fin, "the save failed: " + Ecrit.Echec().Message);
      Reinitialiser();
      return;
    }
    Total += S;
    Meilleur = std::min(Meilleur, S);
  }
  const long Taille = TailleFichier(Chemin);
  Banc.Publier("annuaire.enregistrement" + Fin, Meilleur * 1000, "ms",
               "file of " + std::to_string(Taille) + " B (" + Nombre(N + 2) + " users, " + Nombre(N) +
                   " assignments) written atomically and synced, best of " + std::to_string(Fois));

  // Load: what the program does at start-up, into empty tables; the load ends with a save.
  Meilleur = 1e30;
  Fois = 0;
  for (double Total = 0; Fois < RepetitionsMax && (Fois == 0 || Total < Banc.Budget()); ++Fois) {
    Reinitialiser();
    DefinirCheminBaseUtilisateurs(Chemin);
    Debut = THorloge::now();
    const TOuEchec<> Charge = ChargerBaseUtilisateurs();
    const double S = Secondes(Debut);
    if (!Charge || NombreUtilisateurs() != N + 2 || NombreAffectations() != N) {
      Banc.Echec("annuaire.chargement" + Fin, Charge ? "records missing after the load" : Charge.Echec().Message);
      Reinitialiser();
      return;
    }
    Total += S;
    Meilleur = std::min(Meilleur, S);
  }
  Banc.Publier("annuaire.chargement" + Fin, Meilleur * 1000, "ms",
               "the start-up load of that file into empty tables (read, insert, end of load, closing save), "
               "best of " +
                   std::to_string(Fois));
  Reinitialiser();
}

// Deleting a server profile that N users are assigned on: N assignments deleted by the cascade, each
// told to the subscribers; the directory is saved.
void MesurerSuppressionProfilServeur(TBanc& Banc, std::size_t N) {
  const std::string Nom = "annuaire.suppression_profil_serveur" + Suffixe(N);
  Reinitialiser();
  TProfils Profils;
  if (Remplir(N, Profils) != 0) {
    Banc.Echec(Nom, "the directory could not be filled");
    Reinitialiser();
    return;
  }
  DefinirCheminBaseUtilisateurs(CheminFichier(Banc));
  if (const TOuEchec<> Ecrit = EnregistrerBaseUtilisateurs(); !Ecrit) {
    Banc.Echec(Nom, Ecrit.Echec().Message);
    Reinitialiser();
    return;
  }
  std::size_t Notifications = 0;
  const auto Abonnement = BU::AjouterNotificationAffectationsUtilisateurs(
      [&](TypeGenreModif, uint32_t, const TypeAffectationUtilisateur*) { ++Notifications; });
  const auto Debut = THorloge::now();
  const bool Supprime = SelectionnerProfilServeur(Profils.Serveur) && SupprimerProfilServeurCourant();
  const double S = Secondes(Debut);
  BU::RetirerNotification(Abonnement);
  if (!Supprime || NombreAffectations() != 0 || Notifications != N) {
    Banc.Echec(Nom, "the cascade did not delete every assignment");
  } else {
    Banc.Publier(Nom, S * 1000, "ms",
                 "one server profile and the " + Nombre(N) + " assignments naming it, each told, directory of " +
                     Nombre(N + 2) + " users saved");
  }
  Reinitialiser();
}

// The import of another directory file over a directory of the same size: every user but the
// supervisor is deleted (each with its assignment), then the file's records are added and saved.
void MesurerImport(TBanc& Banc, std::size_t N) {
  const std::string Nom = "annuaire.import" + Suffixe(N);
  Reinitialiser();
  TProfils Profils;
  const std::string Autre = Banc.Dossier() + "/Autre.Profils";
  if (Remplir(N, Profils) != 0) {
    Banc.Echec(Nom, "the directory could not be filled");
    Reinitialiser();
    return;
  }
  DefinirCheminBaseUtilisateurs(Autre);
  TOuEchec<> Ecrit = EnregistrerBaseUtilisateurs();
  Reinitialiser();
  Remplir(N, Profils);
  DefinirCheminBaseUtilisateurs(CheminFichier(Banc));
  if (Ecrit) Ecrit = EnregistrerBaseUtilisateurs();
  if (!Ecrit) {
    Banc.Echec(Nom, Ecrit.Echec().Message);
    Reinitialiser();
    return;
  }
  const auto Debut = THorloge::now();
  const TOuEchec<> Importe = ImporterBaseUtilisateurs(Autre);
  const double S = Secondes(Debut);
  if (!Importe || NombreUtilisateurs() != N + 2) {
    Banc.Echec(Nom, Importe ? "records missing after the import" : Importe.Echec().Message);
  } else {
    Banc.Publier(Nom, S * 1000, "ms",
                 "a file of " + Nombre(N + 2) + " users imported over a directory of as many (the " + Nombre(N + 1) +
                     " users deleted with their assignments, the file's records added, saved)");
  }
  Reinitialiser();
}

// The module's finalisation, run when the program ends: every record deleted and told, nothing saved.
void MesurerVidage(TBanc& Banc, std::size_t N) {
  const std::string Nom = "annuaire.vidage" + Suffixe(N);
  Reinitialiser();
  TProfils Profils;
  if (Remplir(N, Profils) != 0) {
    Banc.Echec(Nom, "the directory could not be filled");
    Reinitialiser();
    return;
  }
  const auto Debut = THorloge::now();
  BU::Finaliser();
  const double S = Secondes(Debut);
  BU::Initialiser();
  Banc.Publier(Nom, S * 1000, "ms",
               "the directory's finalisation at the end of the program: " + Nombre(N + 2) + " users and " + Nombre(N) +
                   " assignments deleted one by one, each told");
}

}  // namespace

void MesurerAnnuaire10000(TBanc& Banc) { MesurerAnnuaire(Banc, 10000); }
void MesurerAnnuaire100000(TBanc& Banc) { MesurerAnnuaire(Banc, 100000); }

void MesurerSuppressionsAnnuaire(TBanc& Banc) {
  MesurerSuppressionProfilServeur(Banc, 1000);
  MesurerSuppressionProfilServeur(Banc, 10000);
  MesurerImport(Banc, 10000);
  MesurerVidage(Banc, 10000);
  MesurerVidage(Banc, 100000);
}

}  // namespace kz::banc
