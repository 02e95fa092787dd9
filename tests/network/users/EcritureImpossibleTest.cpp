// The user directory's save and the security settings file when the disk refuses the write: a folder
// that cannot be written and a disk that is full. What was on the disk must stay whole, nothing half
// written or temporary may be left behind, and the failure is reported.
#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "AideBaseUtilisateurs.h"
#include "framework/Xi.h"
#include "network/transport/BlackListageClientServeur.h"
#include "network/transport/VclCommUdp.h"
#include "network/users/EmpreinteBaseUtilisateurs.h"
#include "network/users/InstantaneAnnuaire.h"
#include "network/users/ParametreSecuriteClientServeur.h"
#include "network/users/Utilisateur.h"
#include "platform/os/FichierAtomique.h"
#include "platform/os/JournalMessages.h"
#include "platform/os/Repertoires.h"
#include "platform/rtl/ALaSortie.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/Horloge.h"
#include "platform/rtl/Installation.h"
#include "platform/rtl/RaisonSysteme.h"

namespace kz {
namespace {

using essai_utilisateurs::EcrireFichier;
using essai_utilisateurs::LireFichier;
using essai_utilisateurs::TAnnuaire;

// A folder in which nothing can be created or renamed: read-only mode bits. Root ignores them, so a
// test run as root acts as another user (nobody) while the folder is read-only: the folder and what
// it holds are lent to that user (so that they can still be read), the effective user of the process
// becomes that user, and both come back at the end. Actif() tells whether the folder refuses a write.
class TDossierLectureSeule {
 public:
  explicit TDossierLectureSeule(std::string Dossier) : FDossier(std::move(Dossier)) {
    if (::geteuid() == 0) Preter();
    ::chmod(FDossier.c_str(), 0555);
  }
  ~TDossierLectureSeule() {
    ::chmod(FDossier.c_str(), 0755);
    if (FPrete) Rendre();
  }
  TDossierLectureSeule(const TDossierLectureSeule&) = delete;
  TDossierLectureSeule& operator=(const TDossierLectureSeule&) = delete;

  bool Actif() const { return !Inscriptible(); }

 private:
  static constexpr uid_t Personne = 65534;
  static constexpr gid_t GroupePersonne = 65534;

  bool Inscriptible() const {
    const std::string Essai = FDossier + "/essai-ecriture";
    const int Fd = ::open(Essai.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0600);
    if (Fd < 0) return false;
    ::close(Fd);
    ::unlink(Essai.c_str());
    return true;
  }
  // The folder and its files to nobody, its parent open to passing through, then the process acts as
  // nobody.
  void Preter() {
    namespace fs = std::filesystem;
    std::vector<std::string> Chemins = {FDossier};
    for (const auto& E : fs::directory_iterator(FDossier)) Chemins.push_back(E.path().string());
    for (const std::string& C : Chemins)
      if (::chown(C.c_str(), Personne, GroupePersonne) != 0) return;
    FParent = fs::path(FDossier).parent_path().string();
    struct stat Etat = {};
    if (::stat(FParent.c_str(), &Etat) != 0) return;
    FModeParent = Etat.st_mode & 07777;
    ::chmod(FParent.c_str(), FModeParent | 0001);
    FPrete = ::setegid(GroupePersonne) == 0 && ::seteuid(Personne) == 0;
  }
  void Rendre() {
    [[maybe_unused]] const int Utilisateur = ::seteuid(0), Groupe = ::setegid(0);
    ::chmod(FParent.c_str(), FModeParent);
    std::vector<std::string> Chemins = {FDossier};
    for (const auto& E : std::filesystem::directory_iterator(FDossier)) Chemins.push_back(E.path().string());
    for (const std::string& C : Chemins) {
      [[maybe_unused]] const int R = ::chown(C.c_str(), 0, 0);
    }
  }

  std::string FDossier;
  std::string FParent;
  mode_t FModeParent = 0;
  bool FPrete = false;
};

// A disk that takes no more than Octets bytes per file: the file size limit of the process, with the
// signal it raises ignored, so that a write past it fails as on a full disk (EFBIG instead of ENOSPC).
class TDisquePlein {
 public:
  explicit TDisquePlein(rlim_t Octets) {
    FSignal = ::signal(SIGXFSZ, SIG_IGN);
    ::getrlimit(RLIMIT_FSIZE, &FLimite);
    rlimit Limite = FLimite;
    Limite.rlim_cur = Octets;
    ::setrlimit(RLIMIT_FSIZE, &Limite);
  }
  ~TDisquePlein() {
    ::setrlimit(RLIMIT_FSIZE, &FLimite);
    ::signal(SIGXFSZ, FSignal);
  }
  TDisquePlein(const TDisquePlein&) = delete;
  TDisquePlein& operator=(const TDisquePlein&) = delete;

 private:
  rlimit FLimite{};
  sighandler_t FSignal = SIG_DFL;
};

std::vector<std::string> Fichiers(const std::string& Dossier) {
  std::vector<std::string> Noms;
  for (const auto& E : std::filesystem::directory_iterator(Dossier)) Noms.push_back(E.path().filename().string());
  std::sort(Noms.begin(), Noms.end());
  return Noms;
}

// ---- The user directory.

class SauvegardeImpossible : public TAnnuaire {
 protected:
  // A directory loaded from its file in a folder of its own: the built-in accounts, saved.
  void SetUp() override {
    TAnnuaire::SetUp();
    DossierBase = Dossier + "/base";
    std::filesystem::create_directory(DossierBase);
    DefinirCheminBaseUtilisateurs(DossierBase + "/DudEzuDI2008.Profils");
    ASSERT_TRUE(ChargerBaseUtilisateurs());
    Avant = LireFichier(CheminBaseUtilisateurs());
    ASSERT_GT(Avant.size(), 64u);
  }

  std::string DossierBase;
  std::string Avant;
};

TEST_F(SauvegardeImpossible, AReadOnlyFolderRefusesTheEditAndKeepsTheFileWhole) {
  {
    TDossierLectureSeule LectureSeule(DossierBase);
    ASSERT_TRUE(LectureSeule.Actif());
    EXPECT_FALSE(CreerUtilisateur("NEW"));
    EXPECT_FALSE(SelectionnerUtilisateurParCode("NEW"));
    EXPECT_EQ(LireFichier(CheminBaseUtilisateurs()), Avant);
    EXPECT_EQ(Fichiers(DossierBase), std::vector<std::string>{"DudEzuDI2008.Profils"});
  }
  // Writable again: the next edit goes as usual.
  EXPECT_TRUE(CreerUtilisateur("NEW"));
  EXPECT_GT(LireFichier(CheminBaseUtilisateurs()).size(), Avant.size());
  EXPECT_EQ(Fichiers(DossierBase), std::vector<std::string>{"DudEzuDI2008.Profils"});
}

TEST_F(SauvegardeImpossible, AFullDiskRefusesTheEditKeepsTheFileWholeAndLeavesNoTemporaryFile) {
  {
    TDisquePlein Plein(64);
    EXPECT_FALSE(CreerUtilisateur("NEW"));
    EXPECT_NE(BaseUtilisateurs::RaisonDernierRefus().find("Le fichier des utilisateurs n'a pas pu"), std::string::npos);
  }
  EXPECT_EQ(LireFichier(CheminBaseUtilisateurs()), Avant);
  EXPECT_EQ(Fichiers(DossierBase), std::vector<std::string>{"DudEzuDI2008.Profils"});
  EXPECT_FALSE(SelectionnerUtilisateurParCode("NEW"));
  // The directory in memory is the file's: saved again, it gives the same bytes.
  ASSERT_TRUE(EnregistrerBaseUtilisateurs());
  EXPECT_EQ(LireFichier(CheminBaseUtilisateurs()), Avant);
}

// ---- The directory's edits when the file cannot be written (a disk that fails mid-write).

namespace BU = BaseUtilisateurs;

// The disk fails every replacement of the directory's file after a few bytes while it lives.
class TPanneDisque {
 public:
  TPanneDisque() {
    DefinirPanneEcritureAtomique([](const std::string&) -> std::optional<std::size_t> { return 40; });
  }
  ~TPanneDisque() { DefinirPanneEcritureAtomique(nullptr); }
  TPanneDisque(const TPanneDisque&) = delete;
  TPanneDisque& operator=(const TPanneDisque&) = delete;
};

// What the tables hold, record numbers included, and the counters.
// Per table: the counter, then "record number:identifier" in record order.
std::string EtatTables() {
  std::string E;
  for (auto Table : {TBU_ProfilsServeur, TBU_Utilisateurs, TBU_GroupesUtilisateurs, TBU_Affectations}) {
    uint8_t* T = BU::Table(Table);
    XiEmpiler(T);
    E += "[" + IntToStr(BU::Compteur(Table)) + "]";
    for (uint32_t P = 1; XiPositionner(T, 0, P); ++P)
      E += " " + IntToStr(XiNumeroCourant(T)) + ":" + IntToStr(T[0] | T[1] << 8 | T[2] << 16 | uint32_t{T[3]} << 24);
    XiDepiler(T);
    E += "\n";
  }
  return E;
}

class AnnuaireSurDisqueEnPanne : public SauvegardeImpossible {
 protected:
  // Beside the built-in accounts (SPR 1, INV 2) and the administration profile (1): the profile
  // "Profs" (2), the server profiles "A" (1) and "B" (2), the users ABC (3), DEF (4) and XYZ (6) with
  // the record of a deleted user (5) free below XYZ, ABC in "Profs" on A and B, DEF in "Profs" on A.
  void SetUp() override {
    SauvegardeImpossible::SetUp();
    ASSERT_NO_FATAL_FAILURE(essai_utilisateurs::CreerProfsEtServeursAB());
    for (const char* Code : {"ABC", "DEF", "TMP", "XYZ"}) ASSERT_TRUE(CreerUtilisateur(Code));
    ASSERT_TRUE(SelectionnerUtilisateurParCode("TMP"));
    ASSERT_TRUE(BU::SupprimerUtilisateurCourant(true));
    ASSERT_TRUE(BU::AffecterGroupeUtilisateurs(3, 2, 1));
    ASSERT_TRUE(BU::AffecterGroupeUtilisateurs(3, 2, 2));
    ASSERT_TRUE(BU::AffecterGroupeUtilisateurs(4, 2, 1));
    Avant = LireFichier(CheminBaseUtilisateurs());
    Abonner();
  }

  // Every change told is noted: its table's letter and the identifier.
  void Abonner() {
    auto* N = &Notifications;
    const auto Noter = [N](char Table, uint32_t Ident) { N->push_back(Table + IntToStr(Ident)); };
    BU::AjouterNotificationUtilisateurs([=](TypeGenreModif, uint32_t I, const TypeUtilisateur*) { Noter('U', I); });
    BU::AjouterNotificationGroupesUtilisateurs(
        [=](TypeGenreModif, uint32_t I, const TypeGroupeUtilisateurs*) { Noter('G', I); });
    BU::AjouterNotificationProfilsServeurs(
        [=](TypeGenreModif, uint32_t I, const TypeProfilServeur*) { Noter('S', I); });
    BU::AjouterNotificationAffectationsUtilisateurs(
        [=](TypeGenreModif, uint32_t I, const TypeAffectationUtilisateur*) { Noter('A', I); });
  }

  std::vector<std::string> Notifications;
};

// Creation, modification and deletion of each kind of record, cascades and a Delete-all: each refused
// whole when the save fails, nothing told, the tables (record numbers and counters included) and the
// file as they were; the same edit goes once the disk works, and is told in order.
TEST_F(AnnuaireSurDisqueEnPanne, EveryEditIsRefusedWholeAndGoesOnceTheDiskWorks) {
  struct TCas {
    const char* Nom;
    std::function<bool()> Edition;
    std::vector<std::string> Annonces;  // once the disk works
  };
  const auto Modifier = [] {
    if (!SelectionnerUtilisateurParCode("ABC")) return false;
    TypeUtilisateur U = UtilisateurCourant();
    U.Nom = "Alice";
    return ModifierUtilisateur(U);
  };
  const auto SupprimerUtilisateur = [](const char* Code) {
    return [Code] { return SelectionnerUtilisateurParCode(Code) && BU::SupprimerUtilisateurCourant(true); };
  };
  const std::vector<TCas> Cas = {
      {"user created", [] { return CreerUtilisateur("NEW"); }, {"U7"}},
      {"user modified", Modifier, {"U3"}},
      {"user deleted with its assignments", SupprimerUtilisateur("ABC"), {"U3", "A1", "A2"}},
      {"last user deleted above a free record", SupprimerUtilisateur("XYZ"), {"U6"}},
      {"user profile created", [] { return CreerGroupeUtilisateurs("Autres"); }, {"G3"}},
      {"user profile deleted with its assignments",
       [] { return SelectionnerGroupeUtilisateursParNom("Profs") && BU::SupprimerGroupeUtilisateursCourant(true); },
       {"G2", "A1", "A2", "A3"}},
      {"server profile modified",
       [] {
         if (!SelectionnerProfilServeurParNom("B")) return false;
         TypeProfilServeur P = ProfilServeurCourant();
         P.CheminBase = "/bases/b";
         return ModifierProfilServeur(P);
       },
       {"S2"}},
      {"server profile deleted",
       [] { return SelectionnerProfilServeurParNom("A") && BU::SupprimerProfilServeurCourant(true); },
       {"S1", "A1", "A3"}},
      {"assignment created", [] { return BU::AffecterGroupeUtilisateurs(4, 2, 2); }, {"A4"}},
      {"assignment deleted",
       [] { return BU::SelectionnerGroupeAffecte(4, 1) && BU::SupprimerAffectationCourante(true); },
       {"A3"}},
      {"every user but the supervisor deleted",
       [] {
         SupprimerUtilisateurs(true);
         return !SelectionnerUtilisateurParCode("ABC");
       },
       {"U2", "U3", "A1", "A2", "U4", "A3", "U6"}},
  };
  for (const TCas& C : Cas) {
    const std::string Tables = EtatTables();
    SCOPED_TRACE(C.Nom);
    const uint64_t Refus = BU::NombreRefusEnregistrement();
    {
      TPanneDisque Panne;
      EXPECT_FALSE(C.Edition());
    }
    EXPECT_EQ(BU::NombreRefusEnregistrement(), Refus + 1);
    EXPECT_NE(BU::RaisonDernierRefus().find(SysErrorMessage(ENOSPC)), std::string::npos) << BU::RaisonDernierRefus();
    EXPECT_EQ(Notifications, std::vector<std::string>{});
    EXPECT_EQ(EtatTables(), Tables);
    EXPECT_EQ(LireFichier(CheminBaseUtilisateurs()), Avant);
    EXPECT_EQ(Fichiers(DossierBase), std::vector<std::string>{"DudEzuDI2008.Profils"});
    EXPECT_FALSE(BaseUtilisateursNonEnregistree());
    // The tables are the file's: saved again, they give the same bytes.
    ASSERT_TRUE(EnregistrerBaseUtilisateurs());
    EXPECT_EQ(LireFichier(CheminBaseUtilisateurs()), Avant);

    // The disk works: the same edit goes, and is told once on disk.
    EXPECT_TRUE(C.Edition());
    EXPECT_EQ(Notifications, C.Annonces);
    EXPECT_NE(LireFichier(CheminBaseUtilisateurs()), Avant);
    // Back to the starting directory for the next case.
    Reinitialiser();
    EcrireFichier(DossierBase + "/DudEzuDI2008.Profils", Avant);
    DefinirCheminBaseUtilisateurs(DossierBase + "/DudEzuDI2008.Profils");
    ASSERT_TRUE(ChargerBaseUtilisateurs());
    ASSERT_EQ(LireFichier(CheminBaseUtilisateurs()), Avant);
    Notifications.clear();
    Abonner();
  }
}

// A refused edit publishes no snapshot of the directory, nor does the read that follows (the tables are
// again what the last one holds); the same edit once the disk works is one publication, the one the
// next read gives.
TEST_F(AnnuaireSurDisqueEnPanne, ARefusedEditPublishesNothing) {
  std::shared_ptr<const TInstantaneAnnuaire> Dernier = InstantaneAnnuaire();
  std::vector<std::shared_ptr<const TInstantaneAnnuaire>> Publies;
  SetSurPublicationAnnuaire([&Publies](const std::shared_ptr<const TInstantaneAnnuaire>& I) { Publies.push_back(I); });
  const TALaSortie SansAbonne([] { SetSurPublicationAnnuaire(nullptr); });
  struct TCas {
    const char* Nom;
    std::function<bool()> Edition;
  };
  const std::vector<TCas> Cas = {
      {"user created", [] { return CreerUtilisateur("NEW"); }},
      {"user deleted with its assignments",
       [] { return SelectionnerUtilisateurParCode("ABC") && BU::SupprimerUtilisateurCourant(true); }},
      {"every user but the supervisor deleted",
       [] {
         SupprimerUtilisateurs(true);
         return !SelectionnerUtilisateurParCode("DEF");
       }},
  };
  for (const TCas& C : Cas) {
    SCOPED_TRACE(C.Nom);
    {
      TPanneDisque Panne;
      EXPECT_FALSE(C.Edition());
    }
    EXPECT_TRUE(InstantaneAnnuaire()->MemeContenu(*Dernier));
    EXPECT_EQ(Publies.size(), 0u);

    EXPECT_TRUE(C.Edition());
    ASSERT_EQ(Publies.size(), 1u);
    EXPECT_FALSE(Publies[0]->MemeContenu(*Dernier));
    EXPECT_EQ(InstantaneAnnuaire(), Publies[0]);
    Dernier = Publies[0];
    Publies.clear();
  }
}

// An identifier acknowledged once is never given again: a creation refused by the disk gives its
// identifier back (the file never knew it), and the next one acknowledged takes the next number.
TEST_F(AnnuaireSurDisqueEnPanne, NoAcknowledgedIdentifierIsGivenTwice) {
  std::set<uint32_t> Donnes;
  const auto Creer = [&](const std::string& Code) {
    if (!CreerUtilisateur(Code)) return false;
    EXPECT_TRUE(Donnes.insert(UtilisateurCourant().Ident).second) << UtilisateurCourant().Ident;
    return true;
  };
  ASSERT_TRUE(Creer("N1"));
  EXPECT_EQ(UtilisateurCourant().Ident, 7u);
  for (const char* Code : {"N2", "N3", "N4"}) {
    TPanneDisque Panne;
    EXPECT_FALSE(Creer(Code));
    EXPECT_EQ(BU::Compteur(TBU_Utilisateurs), 7u);
  }
  ASSERT_TRUE(SelectionnerUtilisateurParCode("N1"));
  ASSERT_TRUE(BU::SupprimerUtilisateurCourant(true));
  ASSERT_TRUE(Creer("N2"));
  ASSERT_TRUE(Creer("N3"));
  EXPECT_EQ(Donnes, (std::set<uint32_t>{7, 8, 9}));
  // The file agrees: loaded again, the counter carries on from there.
  Reinitialiser();
  DefinirCheminBaseUtilisateurs(DossierBase + "/DudEzuDI2008.Profils");
  ASSERT_TRUE(ChargerBaseUtilisateurs());
  EXPECT_EQ(BU::Compteur(TBU_Utilisateurs), 9u);
}

// A change of what the file does not keep (a base's loaded and published state) leaves the file's
// bytes as they are: it needs no write, so a failing disk does not refuse it.
TEST_F(AnnuaireSurDisqueEnPanne, AChangeTheFileDoesNotKeepNeedsNoWrite) {
  ASSERT_TRUE(SelectionnerProfilServeurParNom("A"));
  TypeProfilServeur P = ProfilServeurCourant();
  P.BaseChargee = 1;
  P.BasePubliee = 1;
  const uint64_t Refus = BU::NombreRefusEnregistrement();
  {
    TPanneDisque Panne;
    EXPECT_TRUE(BU::ModifierProfilServeurBase(P));
  }
  EXPECT_EQ(BU::NombreRefusEnregistrement(), Refus);
  EXPECT_EQ(Notifications, std::vector<std::string>{"S1"});
  ASSERT_TRUE(SelectionnerProfilServeurParNom("A"));
  EXPECT_EQ(ProfilServeurCourant().BasePubliee, 1);
  EXPECT_EQ(LireFichier(CheminBaseUtilisateurs()), Avant);
}

// A change that no operation undoes (here the save that ends a load) is saved again at the stop; the
// stop says whether that worked.
TEST_F(SauvegardeImpossible, TheStopSavesWhatTheFileLacksAndSaysWhenItCannot) {
  EXPECT_TRUE(TerminerBaseUtilisateurs());  // nothing pending: nothing written
  Reinitialiser();
  // A file of an earlier installation, without its integrity record: to be saved with one.
  const std::string Ancien = Avant.substr(0, Avant.size() - TailleEmpreinte);
  EcrireFichier(DossierBase + "/DudEzuDI2008.Profils", Ancien);
  DefinirCheminBaseUtilisateurs(DossierBase + "/DudEzuDI2008.Profils");
  {
    TPanneDisque Panne;
    ASSERT_TRUE(ChargerBaseUtilisateurs());  // read whole, but the save that seals it fails
    EXPECT_TRUE(BaseUtilisateursNonEnregistree());
    EXPECT_FALSE(TerminerBaseUtilisateurs());
  }
  EXPECT_EQ(LireFichier(CheminBaseUtilisateurs()), Ancien);
  EXPECT_TRUE(TerminerBaseUtilisateurs());
  EXPECT_FALSE(BaseUtilisateursNonEnregistree());
  EXPECT_EQ(LireFichier(CheminBaseUtilisateurs()).size(), Avant.size());
}

// ---- "controleur.txt".

class ParametresImpossibles : public ::testing::Test {
 protected:
  static constexpr const char* Defaut =
      "version 1.0;NiveauSecurite:3;BOOLEAN:GererParInterdiction:1;BOOLEAN:FiltrageDesApplications:0;";
  static constexpr const char* Niveau4 =
      "version 1.0;NiveauSecurite:4;BOOLEAN:GererParInterdiction:0;BOOLEAN:FiltrageDesApplications:1;";

  void SetUp() override {
    char Modele[] = "/tmp/kz-parametres-XXXXXX";
    ASSERT_NE(::mkdtemp(Modele), nullptr);
    Dossier = Modele;
    FInstallationRepertoire.emplace(Dossier);
    P.Lier(&BL, &Limitation);
    ASSERT_EQ(P.Appliquer(Defaut), RPS_Applique);
  }
  void TearDown() override {
    P.Lier(nullptr, nullptr);
    FInstallationRepertoire.reset();
    std::filesystem::remove_all(Dossier);
  }
  std::string Fichier() const { return Dossier + "/controleur.txt"; }

  std::string Dossier;
  TClassBlackListageClientServeur BL;
  TClassLimitationDemandeDePresence Limitation;
  TClassParametreSecuriteClientServeur P;
  std::optional<TInstallation<DefinirRepertoireDonnees>> FInstallationRepertoire;
};

TEST_F(ParametresImpossibles, AReadOnlyFolderAppliesTheSettingsButSaysTheyWereNotSaved) {
  TDossierLectureSeule LectureSeule(Dossier);
  ASSERT_TRUE(LectureSeule.Actif());
  EXPECT_EQ(P.Appliquer(Niveau4), RPS_NonEnregistre);
  EXPECT_EQ(P.NiveauSecurite(), 4);
  EXPECT_EQ(Limitation.MaximumParSeconde(), 50);
  EXPECT_EQ(LireFichier(Fichier()), std::string(Defaut) + "\r\n");
  EXPECT_EQ(Fichiers(Dossier), std::vector<std::string>{"controleur.txt"});
}

TEST_F(ParametresImpossibles, AFullDiskKeepsTheFormerFileWhole) {
  {
    TDisquePlein Plein(16);
    EXPECT_EQ(P.Appliquer(Niveau4), RPS_NonEnregistre);
  }
  EXPECT_EQ(P.NiveauSecurite(), 4);
  EXPECT_EQ(LireFichier(Fichier()), std::string(Defaut) + "\r\n");
  EXPECT_EQ(Fichiers(Dossier), std::vector<std::string>{"controleur.txt"});
}

TEST_F(ParametresImpossibles, AWriteCutShortMidwayKeepsThePreviousFileWhole) {
  DefinirPanneEcritureAtomique([](const std::string&) -> std::optional<std::size_t> { return 30; });
  const auto Resultat = P.Appliquer(Niveau4);
  DefinirPanneEcritureAtomique(nullptr);
  EXPECT_EQ(Resultat, RPS_NonEnregistre);
  EXPECT_EQ(LireFichier(Fichier()), std::string(Defaut) + "\r\n");
  EXPECT_EQ(Fichiers(Dossier), std::vector<std::string>{"controleur.txt"});
  EXPECT_EQ(P.Appliquer(Niveau4), RPS_Applique);
  EXPECT_EQ(LireFichier(Fichier()), std::string(Niveau4) + "\r\n");
}

// A settings file that cannot be written is said once, at error level, with the system's reason: a
// change from the screens (a folder that refuses it, a full disk, a disk failing part-way) and the
// first start, whose defaults are applied all the same and the file left missing. Before, nothing was
// said: at a first start on a nearly full disk the directory was written, "controleur.txt" was not.
TEST_F(ParametresImpossibles, ASettingsFileThatCannotBeWrittenIsLoggedWithTheSystemsReason) {
  std::vector<std::pair<TypeNiveauJournal, std::string>> Journal;
  const TInstallation<DefinirRecepteurJournal> Recepteur(
      [&](TypeNiveauJournal Niveau, const std::string& Ligne) { Journal.emplace_back(Niveau, Ligne); });
  const std::string Ligne = "Paramètres de sécurité : \"" + Fichier() + "\" n'a pas pu être écrit (";
  const std::string Suite = ") : les paramètres sont appliqués, et l'arrêt essaiera encore de l'écrire.";
  const std::string SuiteDemarrage = ") : les paramètres par défaut, que le fichier absent redonne, sont appliqués.";
  const auto Panne = [](const std::function<void()>& Faire) {
    DefinirPanneEcritureAtomique([](const std::string&) -> std::optional<std::size_t> { return 30; });
    Faire();
    DefinirPanneEcritureAtomique(nullptr);
  };
  const struct {
    const char* Nom;
    int Raison;
    std::function<void(const std::function<void()>&)> Pendant;
    bool PremierDemarrage;
  } Cas[] = {
      {"read-only folder", EACCES,
       [&](const std::function<void()>& Faire) {
         TDossierLectureSeule LectureSeule(Dossier);
         ASSERT_TRUE(LectureSeule.Actif());
         Faire();
       },
       false},
      {"full disk", EFBIG,
       [](const std::function<void()>& Faire) {
         TDisquePlein Plein(16);
         Faire();
       },
       false},
      {"disk failing part-way", ENOSPC, Panne, false},
      {"first start, disk failing part-way", ENOSPC, Panne, true},
  };
  for (const auto& C : Cas) {
    SCOPED_TRACE(C.Nom);
    ASSERT_EQ(P.Appliquer(Defaut), RPS_Applique);
    if (C.PremierDemarrage) std::filesystem::remove(Fichier());
    Journal.clear();
    C.Pendant([&] {
      if (C.PremierDemarrage)
        EXPECT_TRUE(P.Charger());
      else
        EXPECT_EQ(P.Appliquer(Niveau4), RPS_NonEnregistre);
    });
    EXPECT_EQ(P.NiveauSecurite(), C.PremierDemarrage ? 3 : 4);
    const std::vector<std::pair<TypeNiveauJournal, std::string>> Attendu = {
        {NJ_Erreur, Ligne + SysErrorMessage(C.Raison) + (C.PremierDemarrage ? SuiteDemarrage : Suite)}};
    EXPECT_EQ(Journal, Attendu);
    EXPECT_EQ(Fichiers(Dossier),
              C.PremierDemarrage ? std::vector<std::string>{} : std::vector<std::string>{"controleur.txt"});
  }
}

// The stop (Terminer) writes again a change of the settings that the disk refused, and says a change it
// loses: every way a run leaves the file, against a disk that takes the stop's write or refuses it too,
// with the answer, the log lines and what the file then holds. Only a change waits for the stop: a first
// start's defaults, which the missing file gives again, do not; nor a change the file holds already
// (undone since) or that a later write took.
TEST_F(ParametresImpossibles, AChangeTheDiskRefusedIsWrittenAtTheStopOrSaidLost) {
  using TLignes = std::vector<std::pair<TypeNiveauJournal, std::string>>;
  TLignes Journal;
  const TInstallation<DefinirRecepteurJournal> Recepteur(
      [&](TypeNiveauJournal Niveau, const std::string& Ligne) { Journal.emplace_back(Niveau, Ligne); });
  const std::string Niveau2 =
      "version 1.0;NiveauSecurite:2;BOOLEAN:GererParInterdiction:1;BOOLEAN:FiltrageDesApplications:0;";
  // Faire within a folder that refuses every write.
  const auto Refuse = [&](const std::function<void()>& Faire) {
    TDossierLectureSeule LectureSeule(Dossier);
    ASSERT_TRUE(LectureSeule.Actif());
    Faire();
  };
  const auto Ecrit = [&] {
    return TLignes{{NJ_Notice, "Paramètres de sécurité : \"" + Fichier() +
                                   "\" écrit à l'arrêt, le prochain démarrage retrouvera ceux changés pendant le "
                                   "fonctionnement."}};
  };
  const struct {
    const char* Nom;
    std::function<void()> Pendant;  // the run
    bool EnAttente;                 // a change the object knows is not in the file
    bool DisqueALArret;             // the disk takes the stop's write
    bool Termine;
    std::function<TLignes()> Lignes;
    std::string Contenu;  // the file after the stop, "" when missing
  } Cas[] = {
      {"nothing changed", [] {}, false, false, true, [] { return TLignes{}; }, Defaut},
      {"a change written", [&] { EXPECT_EQ(P.Appliquer(Niveau4), RPS_Applique); }, false, false, true,
       [] { return TLignes{}; }, Niveau4},
      {"a change refused, the disk takes it at the stop",
       [&] { Refuse([&] { EXPECT_EQ(P.Appliquer(Niveau4), RPS_NonEnregistre); }); }, true, true, true, Ecrit, Niveau4},
      {"a change refused, the disk refuses it at the stop too",
       [&] { Refuse([&] { EXPECT_EQ(P.Appliquer(Niveau4), RPS_NonEnregistre); }); }, true, false, false,
       [&] {
         return TLignes{{NJ_Erreur,
                         "Arrêt : les paramètres de sécurité changés pendant le fonctionnement sont perdus, "
                         "\"" +
                             Fichier() + "\" n'a pas pu être écrit (" + SysErrorMessage(EACCES) +
                             ") et reste tel qu'il était."}};
       },
       Defaut},
      {"two changes refused, the disk takes the last at the stop",
       [&] {
         Refuse([&] {
           EXPECT_EQ(P.Appliquer(Niveau4), RPS_NonEnregistre);
           EXPECT_EQ(P.Appliquer(Niveau2), RPS_NonEnregistre);
         });
       },
       true, true, true, Ecrit, Niveau2},
      {"a change refused, then undone",
       [&] {
         Refuse([&] {
           EXPECT_EQ(P.Appliquer(Niveau4), RPS_NonEnregistre);
           EXPECT_EQ(P.Appliquer(Defaut), RPS_NonEnregistre);
         });
       },
       true, false, true, [] { return TLignes{}; }, Defaut},
      {"a change refused, then a later one written",
       [&] {
         Refuse([&] { EXPECT_EQ(P.Appliquer(Niveau2), RPS_NonEnregistre); });
         EXPECT_EQ(P.Appliquer(Niveau4), RPS_Applique);
       },
       false, false, true, [] { return TLignes{}; }, Niveau4},
      {"a first start whose defaults the disk refused",
       [&] {
         std::filesystem::remove(Fichier());
         Refuse([&] { EXPECT_TRUE(P.Charger()); });
       },
       false, false, true, [] { return TLignes{}; }, ""},
  };
  for (const auto& C : Cas) {
    SCOPED_TRACE(C.Nom);
    ASSERT_EQ(P.Appliquer(Defaut), RPS_Applique);
    C.Pendant();
    EXPECT_EQ(P.Enregistres(), !C.EnAttente);
    Journal.clear();
    if (C.DisqueALArret)
      EXPECT_EQ(P.Terminer(), C.Termine);
    else
      Refuse([&] { EXPECT_EQ(P.Terminer(), C.Termine); });
    EXPECT_EQ(Journal, C.Lignes());
    EXPECT_EQ(LireFichier(Fichier()), C.Contenu.empty() ? std::string() : C.Contenu + "\r\n");
    EXPECT_EQ(P.Enregistres(), C.Termine);
  }
}

// The connection log takes a report whole or not at all: a report cut short by a full disk is taken
// back off, and a day's file that could not take its head goes, so that the next report writes it.
TEST_F(ParametresImpossibles, AConnectionLogReportCutShortIsTakenBackOff) {
  P.SetNomDossierJournal("journaux");
  P.SetNomJournal("connexions_controleur");
  const std::string Journal = P.CheminJournal(HorlogeCourante().Maintenant());
  {
    TDisquePlein Plein(100);  // not even the page head
    EXPECT_FALSE(P.EnregistrerConnexionsClientServeur());
  }
  EXPECT_FALSE(std::filesystem::exists(Journal));
  ASSERT_TRUE(P.EnregistrerConnexionsClientServeur());
  const std::string Premier = LireFichier(Journal);
  ASSERT_NE(Premier.find("<HTML>"), std::string::npos);
  {
    TDisquePlein Plein(Premier.size() + 40);
    EXPECT_FALSE(P.EnregistrerConnexionsClientServeur());
  }
  EXPECT_EQ(LireFichier(Journal), Premier);
  ASSERT_TRUE(P.EnregistrerConnexionsClientServeur());
  EXPECT_GT(LireFichier(Journal).size(), Premier.size());
}

TEST_F(ParametresImpossibles, AMissingFileInAReadOnlyFolderStillLoadsTheSettingsInForce) {
  std::filesystem::remove(Fichier());
  TDossierLectureSeule LectureSeule(Dossier);
  ASSERT_TRUE(LectureSeule.Actif());
  TClassParametreSecuriteClientServeur Autre;
  EXPECT_TRUE(Autre.Charger());
  EXPECT_EQ(Autre.Parametres(), Defaut);
  EXPECT_FALSE(std::filesystem::exists(Fichier()));
}

}  // namespace
}  // namespace kz
