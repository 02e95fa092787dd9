#include <gtest/gtest.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "SansDroits.h"
#include "platform/os/JournalMessages.h"
#include "platform/os/Registre.h"
#include "platform/os/RegistreVolumineux.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/Horloge.h"
#include "platform/rtl/Installation.h"
#include "platform/rtl/RaisonSysteme.h"

namespace kz {
namespace {

namespace fs = std::filesystem;

std::string Utf8(const char8_t* Texte) { return reinterpret_cast<const char*>(Texte); }

std::string LireFichier(const fs::path& Chemin) {
  std::ifstream Flux(Chemin, std::ios::binary);
  std::ostringstream Contenu;
  Contenu << Flux.rdbuf();
  return Contenu.str();
}

void EcrireFichier(const fs::path& Chemin, const std::string& Texte) {
  std::ofstream(Chemin, std::ios::binary) << Texte;
}

TValeurRegistre Chaine(const std::string& Texte) { return {VR_Chaine, Texte}; }
TValeurRegistre Entier(uint32_t N) {
  return {VR_Entier, std::string{char(N & 0xFF), char((N >> 8) & 0xFF), char((N >> 16) & 0xFF), char(N >> 24)}};
}

class Registre : public ::testing::Test {
 protected:
  void SetUp() override {
    char Modele[] = "/tmp/kz-registre-XXXXXX";
    ASSERT_NE(::mkdtemp(Modele), nullptr);
    FRacine = Modele;
    FMachine = FRacine / "machine";
    FUtilisateur = FRacine / "utilisateur";
    FRegistre = CreerRegistreFichiers(FMachine, FUtilisateur);
  }
  void TearDown() override {
    DefinirCrochetAvantRemplacementRegistre(nullptr);
    fs::remove_all(FRacine);
  }

  fs::path FRacine, FMachine, FUtilisateur;
  std::unique_ptr<IRegistre> FRegistre;
};

TEST_F(Registre, WritesTheDocumentedTextForm) {
  IRegistre& R = *FRegistre;
  ASSERT_EQ(R.CreerCle(RR_Machine, "Software\\Velmora\\Traces"), RG_Succes);
  ASSERT_EQ(R.EcrireValeur(RR_Machine, "Software\\Velmora\\Traces", "Reseau", Entier(3)), RG_Succes);
  const std::string Cle = "Software\\Velmora\\Kalzane\\Contrôleur";
  ASSERT_EQ(R.CreerCle(RR_Machine, Cle), RG_Succes);
  ASSERT_EQ(R.EcrireValeur(RR_Machine, Cle, "Nom", Chaine("Contrôleur KZ [100%] a=b")), RG_Succes);
  ASSERT_EQ(R.EcrireValeur(RR_Machine, Cle, "Données", {VR_Binaire, std::string("\x00\xff\x10", 3)}), RG_Succes);
  ASSERT_EQ(R.EcrireValeur(RR_Machine, Cle, "", Chaine("x\ty€\x81")), RG_Succes);
  ASSERT_EQ(R.EcrireValeur(RR_Machine, "", "Racine", Chaine("r")), RG_Succes);

  EXPECT_EQ(LireFichier(FMachine / "registre.kzr"), Utf8(u8"KZREGISTRE 1\n"
                                                         u8"[]\n"
                                                         u8"Racine=sz:r\n"
                                                         u8"[Software]\n"
                                                         u8"[Software\\Velmora]\n"
                                                         u8"[Software\\Velmora\\Kalzane]\n"
                                                         u8"[Software\\Velmora\\Kalzane\\Contrôleur]\n"
                                                         u8"Nom=sz:Contrôleur KZ %5B100%25%5D a%3Db\n"
                                                         u8"Données=hex:00ff10\n"
                                                         u8"=sz:x%09y€%81\n"
                                                         u8"[Software\\Velmora\\Traces]\n"
                                                         u8"Reseau=dword:00000003\n"));
  EXPECT_FALSE(fs::exists(FUtilisateur / "registre.kzr"));

  struct stat Etat;
  ASSERT_EQ(::stat((FMachine / "registre.kzr").c_str(), &Etat), 0);
  EXPECT_EQ(Etat.st_mode & 0777, 0600u);
  ASSERT_EQ(::stat(FMachine.c_str(), &Etat), 0);
  EXPECT_EQ(Etat.st_mode & 0777, 0700u);

  // Everything reads back byte for byte.
  TValeurRegistre V;
  ASSERT_EQ(R.LireValeur(RR_Machine, Cle, "", V), RG_Succes);
  EXPECT_EQ(V.Type, VR_Chaine);
  EXPECT_EQ(V.Donnees, "x\ty€\x81");
  ASSERT_EQ(R.LireValeur(RR_Machine, Cle, "Données", V), RG_Succes);
  EXPECT_EQ(V.Type, VR_Binaire);
  EXPECT_EQ(V.Donnees, std::string("\x00\xff\x10", 3));
  ASSERT_EQ(R.LireValeur(RR_Machine, "Software\\Velmora\\Traces", "Reseau", V), RG_Succes);
  EXPECT_EQ(V.Type, VR_Entier);
  EXPECT_EQ(V.Donnees, std::string("\x03\x00\x00\x00", 4));
}

TEST_F(Registre, ReadsAHandEditedFile) {
  fs::create_directories(FUtilisateur);
  EcrireFichier(FUtilisateur / "registre.kzr",
                Utf8(u8"KZREGISTRE 1\r\n\r\n[\\Software\\\\Velmora\\]\r\nRéseau=dword:0000ABcd\r\n"
                     u8"Vide=hex:\nTexte=sz:a=b]c\n"));
  TValeurRegistre V;
  ASSERT_EQ(FRegistre->LireValeur(RR_Utilisateur, "SOFTWARE\\velmora", "RÉSEAU", V), RG_Succes);
  EXPECT_EQ(V.Donnees, std::string("\xcd\xab\x00\x00", 4));
  ASSERT_EQ(FRegistre->LireValeur(RR_Utilisateur, "Software\\Velmora", "Vide", V), RG_Succes);
  EXPECT_EQ(V.Type, VR_Binaire);
  EXPECT_EQ(V.Donnees, "");
  ASSERT_EQ(FRegistre->LireValeur(RR_Utilisateur, "Software\\Velmora", "texte", V), RG_Succes);
  EXPECT_EQ(V.Donnees, "a=b]c");
  EXPECT_EQ(FRegistre->OuvrirCle(RR_Utilisateur, "Software"), RG_Succes);
}

// The writer's form is the file's: a root read and given one group of changes comes back byte for byte
// but for them (keys in the order of their upper-cased paths, a parent before its children, values in
// their creation order, a replaced value in its place with its first spelling, a new one last in its
// key, a deleted one gone), whatever the number of its values; a hand-edited file (CR before LF, blank
// lines, keys out of order or given twice, a value given twice, upper-case hex) comes back in that
// form. The read that follows takes the file as written.
TEST_F(Registre, ARootReadAndChangedComesBackByteForByteButForTheChange) {
  const std::string Cle = "Software\\Velmora\\Kalzane\\Controleur\\Connexion";
  const std::vector<TChangementValeur> Groupe = {
      {"ESSAI 000010", Chaine("remplacée")}, {"Essai 000020", {}, true}, {"Nouvelle", Entier(7)}};
  std::string Grand = essai::TexteRegistreVolumineux(10000, Cle), GrandApres = Grand;
  const auto Remplacer = [&GrandApres](const std::string& Avant, const std::string& Apres) {
    const std::size_t P = GrandApres.find(Avant);
    ASSERT_NE(P, std::string::npos) << Avant;
    GrandApres.replace(P, Avant.size(), Apres);
  };
  Remplacer(essai::LigneValeurVolumineuse("Essai 000010", 10), Utf8(u8"Essai 000010=sz:remplacée\n"));
  Remplacer(essai::LigneValeurVolumineuse("Essai 000020", 20), "");
  Remplacer(essai::LigneValeurVolumineuse("Essai 004999", 4999),
            essai::LigneValeurVolumineuse("Essai 004999", 4999) + "Nouvelle=dword:00000007\n");
  const struct {
    const char* Nom;
    std::string Avant, Apres;
  } Cas[] = {
      {"the writer's form",
       Utf8(u8"KZREGISTRE 1\n[]\nRacine=sz:r\n[A]\n[A B]\nZ=sz:z\n[a!]\n[A\\B]\n[Software]\n[Software\\Velmora]\n"
            u8"[Software\\Velmora\\Kalzane]\n[Software\\Velmora\\Kalzane\\Controleur]\n"
            u8"[Software\\Velmora\\Kalzane\\Controleur\\Connexion]\nZ=sz:dernière\nEssai 000010=sz:x\n"
            u8"essai 000020=hex:00ff\nA=dword:00000001\n[Software\\Émile]\nŒuvre=sz:%25%5B%5D%3D\n"),
       Utf8(u8"KZREGISTRE 1\n[]\nRacine=sz:r\n[A]\n[A B]\nZ=sz:z\n[a!]\n[A\\B]\n[Software]\n[Software\\Velmora]\n"
            u8"[Software\\Velmora\\Kalzane]\n[Software\\Velmora\\Kalzane\\Controleur]\n"
            u8"[Software\\Velmora\\Kalzane\\Controleur\\Connexion]\nZ=sz:dernière\nEssai 000010=sz:remplacée\n"
            u8"A=dword:00000001\nNouvelle=dword:00000007\n[Software\\Émile]\nŒuvre=sz:%25%5B%5D%3D\n")},
      {"a hand-edited file",
       Utf8(u8"KZREGISTRE 1\r\n\r\n[Software\\Émile]\r\nŒuvre=sz:%25%5b%5D%3d\r\n"
            u8"[\\Software\\Velmora\\Kalzane\\Controleur\\Connexion\\]\nEssai 000010=sz:x\nA=dword:0000000A\n\n"
            u8"[A]\n[SOFTWARE\\velmora\\kalzane\\controleur\\connexion]\nESSAI 000010=sz:y\nB=hex:AB\n"),
       Utf8(u8"KZREGISTRE 1\n[A]\n[Software]\n[Software\\Velmora]\n[Software\\Velmora\\Kalzane]\n"
            u8"[Software\\Velmora\\Kalzane\\Controleur]\n[Software\\Velmora\\Kalzane\\Controleur\\Connexion]\n"
            u8"Essai 000010=sz:remplacée\nA=dword:0000000a\nB=hex:ab\nNouvelle=dword:00000007\n"
            u8"[Software\\Émile]\nŒuvre=sz:%25%5B%5D%3D\n")},
      {"10,000 values", Grand, GrandApres},
  };
  fs::create_directories(FMachine);
  for (const auto& C : Cas) {
    SCOPED_TRACE(C.Nom);
    EcrireFichier(FMachine / "registre.kzr", C.Avant);
    auto R = CreerRegistreFichiers(FMachine, FUtilisateur);
    ASSERT_TRUE(R->VerifierFichier(RR_Machine));
    ASSERT_EQ(R->EcrireGroupe(RR_Machine, Cle, Groupe), RG_Succes);
    EXPECT_EQ(LireFichier(FMachine / "registre.kzr"), C.Apres);
    TValeurRegistre V;
    ASSERT_EQ(R->LireValeur(RR_Machine, Cle, "essai 000010", V), RG_Succes);
    EXPECT_EQ(V.Donnees, "remplacée");
    EXPECT_EQ(R->LireValeur(RR_Machine, Cle, "Essai 000020", V), RG_ValeurAbsente);
    ASSERT_EQ(CreerRegistreFichiers(FMachine, FUtilisateur)->LireValeur(RR_Machine, Cle, "NOUVELLE", V), RG_Succes);
    EXPECT_EQ(V.Donnees, Entier(7).Donnees);
  }
}

// The process's clock for a test, which a store asks how old a file is: a fake one, which calls every
// file young (it reads 2000) until Vieillir sets it a minute past the system's time, so that every file
// written before, or during that minute, is old enough for a store to keep what it read of it.
class THorlogeRegistre {
 public:
  void Vieillir() { FHorloge.Definir(HorlogeSysteme().Maintenant() + 60 / SecondesParJour); }

 private:
  THorlogeFactice FHorloge;
  const TInstallation<DefinirHorlogeCourante> FInstallation{&FHorloge};
};

// The openings of a file from now on, as the kernel reports them (inotify): a store that reads its file
// opens it, one that keeps what it read only looks at its times.
class TOuvertures {
 public:
  explicit TOuvertures(const fs::path& Fichier) : FFd(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {
    EXPECT_GE(FFd, 0);
    EXPECT_GE(::inotify_add_watch(FFd, Fichier.c_str(), IN_OPEN), 0) << Fichier;
  }
  ~TOuvertures() { ::close(FFd); }
  TOuvertures(const TOuvertures&) = delete;
  TOuvertures& operator=(const TOuvertures&) = delete;

  // The openings since the last call (the kernel queues them as the file is opened, two in a row that
  // nobody read as one: call it after each).
  int Nombre() {
    int N = 0;
    alignas(inotify_event) char Tampon[4096];
    for (;;) {
      const ssize_t Lus = ::read(FFd, Tampon, sizeof Tampon);
      if (Lus <= 0) break;
      for (ssize_t P = 0; P < Lus;) {
        const auto* Evenement = reinterpret_cast<const inotify_event*>(Tampon + P);
        if (Evenement->mask & IN_OPEN) ++N;
        P += static_cast<ssize_t>(sizeof(inotify_event) + Evenement->len);
      }
    }
    return N;
  }

 private:
  int FFd;
};

// Waits until the kernel's clock of file times has moved past the file's last change, so that a change
// made now gives the file other times (bounded: a clock that never moves fails the test).
void AttendreTopHorlogeFichiers(const fs::path& Fichier) {
  struct stat Etat {};
  ASSERT_EQ(::stat(Fichier.c_str(), &Etat), 0);
  const fs::path Sonde = Fichier.string() + ".sonde";
  const auto Limite = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  for (;;) {
    std::ofstream(Sonde) << "x";
    struct stat S {};
    ASSERT_EQ(::stat(Sonde.c_str(), &S), 0);
    if (S.st_ctim.tv_sec > Etat.st_ctim.tv_sec ||
        (S.st_ctim.tv_sec == Etat.st_ctim.tv_sec && S.st_ctim.tv_nsec > Etat.st_ctim.tv_nsec))
      break;
    ASSERT_LT(std::chrono::steady_clock::now(), Limite) << "the file times never moved past " << Fichier << "'s";
  }
  fs::remove(Sonde);
}

// The value N of key A of the machine root, or the failure's number in angle brackets.
std::string LireN(IRegistre& R) {
  TValeurRegistre V;
  const TypeResultatRegistre Resultat = R.LireValeur(RR_Machine, "A", "N", V);
  return Resultat == RG_Succes ? V.Donnees : "<" + std::to_string(Resultat) + ">";
}

// A store keeps what it read of a root and reads its file again only when the file changed; whoever
// changed it (another store, another process, a hand edit in place) and however young the file is.
TEST_F(Registre, AStoreSeesEveryChangeOfItsFileWhoeverMadeIt) {
  THorlogeRegistre Horloge;
  auto Autre = CreerRegistreFichiers(FMachine, FUtilisateur);
  const auto EditerSurPlace = [&](const std::string& Valeur) {
    // Same size, same file: only its times and its bytes change.
    std::fstream F(FMachine / "registre.kzr", std::ios::in | std::ios::out | std::ios::binary);
    std::string Texte((std::istreambuf_iterator<char>(F)), std::istreambuf_iterator<char>());
    const std::size_t Position = Texte.find("N=sz:");
    ASSERT_NE(Position, std::string::npos);
    F.seekp(static_cast<std::streamoff>(Position + 5));
    F << Valeur;
  };
  for (const bool Attendre : {false, true}) {
    SCOPED_TRACE(Attendre ? "a file older than the clock's tick" : "a young file");
    ASSERT_EQ(FRegistre->CreerCle(RR_Machine, "A"), RG_Succes);
    ASSERT_EQ(FRegistre->EcrireValeur(RR_Machine, "A", "N", Chaine("un")), RG_Succes);
    if (Attendre) Horloge.Vieillir();
    EXPECT_EQ(LireN(*FRegistre), "un");
    EXPECT_EQ(LireN(*FRegistre), "un");
    ASSERT_EQ(Autre->EcrireValeur(RR_Machine, "A", "N", Chaine("de")), RG_Succes);
    EXPECT_EQ(LireN(*FRegistre), "de");
    EXPECT_EQ(LireN(*FRegistre), "de");
    // An edit in place made later than the file's last change, as one made by hand would be.
    if (Attendre) AttendreTopHorlogeFichiers(FMachine / "registre.kzr");
    EditerSurPlace("tr");
    EXPECT_EQ(LireN(*FRegistre), "tr");
    fs::remove(FMachine / "registre.kzr");
    EXPECT_EQ(LireN(*FRegistre), "<" + std::to_string(RG_CleAbsente) + ">");
  }
}

// Whether a store keeps what it read of a file is the process's clock's to say: a file changed again
// within one tick of the kernel's clock may keep its times and size, so only a file the clock calls two
// seconds old is kept from memory (looked at, not opened); a young one is opened and read at every read.
TEST_F(Registre, TheProcesssClockSaysWhetherAFileIsOldEnoughToBeKeptFromMemory) {
  THorlogeRegistre Horloge;
  ASSERT_EQ(FRegistre->CreerCle(RR_Machine, "A"), RG_Succes);
  ASSERT_EQ(FRegistre->EcrireValeur(RR_Machine, "A", "N", Chaine("un")), RG_Succes);
  TOuvertures Ouvertures(FMachine / "registre.kzr");
  for (const bool Vieux : {false, true}) {
    SCOPED_TRACE(Vieux ? "a file the clock calls old" : "a file the clock calls young");
    if (Vieux) Horloge.Vieillir();
    // An old file is read once more, the first time the clock calls it old, then kept.
    std::vector<int> Lectures;
    for (int Lecture = 0; Lecture < 3; ++Lecture) {
      EXPECT_EQ(LireN(*FRegistre), "un");
      Lectures.push_back(Ouvertures.Nombre());
    }
    const std::vector<int> Attendu = Vieux ? std::vector<int>{1, 0, 0} : std::vector<int>{1, 1, 1};
    EXPECT_EQ(Lectures, Attendu);
  }
}

// The start's question reads the root as the reads do: those after it find the file already read, as
// long as it is old enough to be kept (a young one is read again, as by any read).
TEST_F(Registre, TheStartsQuestionLeavesTheRootReadForTheReadsAfterIt) {
  THorlogeRegistre Horloge;
  ASSERT_EQ(FRegistre->CreerCle(RR_Machine, "A"), RG_Succes);
  ASSERT_EQ(FRegistre->EcrireValeur(RR_Machine, "A", "N", Chaine("un")), RG_Succes);
  Horloge.Vieillir();
  auto Demarrage = CreerRegistreFichiers(FMachine, FUtilisateur);
  TOuvertures Ouvertures(FMachine / "registre.kzr");
  ASSERT_TRUE(Demarrage->VerifierFichier(RR_Machine));
  EXPECT_EQ(Ouvertures.Nombre(), 1);
  EXPECT_EQ(LireN(*Demarrage), "un");
  EXPECT_EQ(LireN(*Demarrage), "un");
  EXPECT_EQ(Ouvertures.Nombre(), 0);
}

TEST_F(Registre, InOneInstantTheFileIsLookedAtOnceAndTheProcesssWritesStillCount) {
  THorlogeRegistre Horloge;
  auto Autre = CreerRegistreFichiers(FMachine, FUtilisateur);
  const std::string Absente = "<" + std::to_string(RG_CleAbsente) + ">";
  // A young file (never trusted across instants) and one older than the clock's tick.
  for (const bool Attendre : {false, true}) {
    SCOPED_TRACE(Attendre ? "a file older than the clock's tick" : "a young file");
    ASSERT_EQ(FRegistre->CreerCle(RR_Machine, "A"), RG_Succes);
    ASSERT_EQ(FRegistre->EcrireValeur(RR_Machine, "A", "N", Chaine("un")), RG_Succes);
    if (Attendre) Horloge.Vieillir();
    {
      const TInstantaneRegistre Instant;
      EXPECT_EQ(LireN(*FRegistre), "un");
      // What another process does to the file counts from the next instant...
      fs::remove(FMachine / "registre.kzr");
      EXPECT_EQ(LireN(*FRegistre), "un");
      {
        const TInstantaneRegistre Interieur;
        EXPECT_EQ(LireN(*FRegistre), "un");
      }
      EXPECT_EQ(LireN(*FRegistre), "un");
      // ...but a write of this process, through any store, at once.
      ASSERT_EQ(Autre->CreerCle(RR_Machine, "A"), RG_Succes);
      ASSERT_EQ(Autre->EcrireValeur(RR_Machine, "A", "N", Chaine("de")), RG_Succes);
      EXPECT_EQ(LireN(*FRegistre), "de");
      fs::remove(FMachine / "registre.kzr");
      EXPECT_EQ(LireN(*FRegistre), "de");
    }
    EXPECT_EQ(LireN(*FRegistre), Absente);
    {
      const TInstantaneRegistre Instant;
      EXPECT_EQ(LireN(*FRegistre), Absente);
    }
  }
}

TEST_F(Registre, NamesIgnoreCaseAndKeepTheirFirstSpelling) {
  IRegistre& R = *FRegistre;
  ASSERT_EQ(R.CreerCle(RR_Utilisateur, "Software\\Émile"), RG_Succes);
  EXPECT_EQ(R.CreerCle(RR_Utilisateur, "SOFTWARE\\émile"), RG_Succes);
  ASSERT_EQ(R.EcrireValeur(RR_Utilisateur, "software\\ÉMILE", "Œuvre", Chaine("1")), RG_Succes);
  ASSERT_EQ(R.EcrireValeur(RR_Utilisateur, "Software\\Émile", "œUVRE", Chaine("2")), RG_Succes);
  TValeurRegistre V;
  ASSERT_EQ(R.LireValeur(RR_Utilisateur, "\\Software\\\\Émile\\", "ŒUVRE", V), RG_Succes);
  EXPECT_EQ(V.Donnees, "2");
  EXPECT_EQ(LireFichier(FUtilisateur / "registre.kzr"),
            Utf8(u8"KZREGISTRE 1\n[Software]\n[Software\\Émile]\nŒuvre=sz:2\n"));
}

TEST_F(Registre, MissingKeysValuesAndRootsAreToldApart) {
  IRegistre& R = *FRegistre;
  TValeurRegistre V;
  // A root with no folder yet: the root key exists, nothing else; reading creates nothing.
  EXPECT_EQ(R.OuvrirCle(RR_Machine, ""), RG_Succes);
  EXPECT_EQ(R.OuvrirCle(RR_Machine, "Software"), RG_CleAbsente);
  EXPECT_EQ(R.LireValeur(RR_Machine, "Software", "X", V), RG_CleAbsente);
  EXPECT_EQ(R.LireValeur(RR_Machine, "", "X", V), RG_ValeurAbsente);
  EXPECT_FALSE(fs::exists(FMachine));

  ASSERT_EQ(R.CreerCle(RR_Machine, "A\\B"), RG_Succes);
  EXPECT_EQ(R.OuvrirCle(RR_Machine, "A"), RG_Succes);
  EXPECT_EQ(R.LireValeur(RR_Machine, "A\\B", "X", V), RG_ValeurAbsente);
  EXPECT_EQ(R.EcrireValeur(RR_Machine, "A\\C", "X", Chaine("x")), RG_CleAbsente);
  EXPECT_EQ(R.OuvrirCle(RR_Utilisateur, "A"), RG_CleAbsente);
}

TEST_F(Registre, DeletesOnlyKeysWithoutSubkeys) {
  IRegistre& R = *FRegistre;
  ASSERT_EQ(R.CreerCle(RR_Machine, "A\\B\\C"), RG_Succes);
  // Keys whose paths sort among or after A's subkeys', which are none of them.
  for (const char* Voisine : {"A B", "A!", "A^", "AB", "A\\B!"}) ASSERT_EQ(R.CreerCle(RR_Machine, Voisine), RG_Succes);
  ASSERT_EQ(R.EcrireValeur(RR_Machine, "A\\B\\C", "X", Chaine("x")), RG_Succes);
  EXPECT_EQ(R.SupprimerCle(RR_Machine, "A\\B"), RG_CleNonVide);
  EXPECT_EQ(R.SupprimerCle(RR_Machine, "A\\Z"), RG_CleAbsente);
  EXPECT_EQ(R.SupprimerCle(RR_Machine, ""), RG_Invalide);
  EXPECT_EQ(R.SupprimerCle(RR_Machine, "a\\b\\c"), RG_Succes);
  EXPECT_EQ(R.OuvrirCle(RR_Machine, "A\\B\\C"), RG_CleAbsente);
  EXPECT_EQ(R.SupprimerCle(RR_Machine, "A\\B"), RG_Succes);
  EXPECT_EQ(R.SupprimerCle(RR_Machine, "A"), RG_CleNonVide);
  EXPECT_EQ(R.SupprimerCle(RR_Machine, "A\\B!"), RG_Succes);
  EXPECT_EQ(R.SupprimerCle(RR_Machine, "A"), RG_Succes);
  EXPECT_EQ(LireFichier(FMachine / "registre.kzr"), "KZREGISTRE 1\n[A B]\n[A!]\n[AB]\n[A^]\n");
}

TEST_F(Registre, RefusesWhatIsBeyondTheLimits) {
  IRegistre& R = *FRegistre;
  EXPECT_EQ(R.CreerCle(RR_Machine, "A\\" + std::string(256, 'k')), RG_Invalide);
  EXPECT_EQ(R.CreerCle(RR_Machine, "A\\" + std::string(255, 'k')), RG_Succes);
  EXPECT_EQ(R.EcrireValeur(RR_Machine, "A", std::string(16384, 'n'), Chaine("x")), RG_Invalide);
  EXPECT_EQ(R.EcrireValeur(RR_Machine, "A", "N", {VR_Binaire, std::string((1 << 20) + 1, 'x')}), RG_Invalide);
  EXPECT_EQ(R.EcrireValeur(RR_Machine, "A", "N", {VR_Entier, "abc"}), RG_Invalide);
  EXPECT_EQ(R.EcrireValeur(RR_Machine, "A", "N", {static_cast<TypeValeurRegistre>(7), "abc"}), RG_Invalide);
}

// A file that cannot be parsed fails every access and is never written over; the start's question
// names it with the number of the first line it cannot take (blank lines counted, a CR before the LF
// taken off) and what is wrong with it.
TEST_F(Registre, ADamagedFileFailsEveryAccessAndIsNeverReplaced) {
  // Keys whose paths and their parents', each a line of the file written, pass 64 MiB: one key of 8,200
  // levels (8,200² bytes), or one of 1,024 then one of 8,190 (1,024² + 8,190² bytes).
  const auto Profonde = [](char Premier, int Niveaux) {
    std::string Ligne = "[" + std::string(1, Premier);
    for (int Niveau = 1; Niveau < Niveaux; ++Niveau) Ligne += "\\k";
    return Ligne + "]\n";
  };
  const std::string Debut = "KZREGISTRE 1\n[A]\nX=sz:a\n";
  const struct {
    std::string Texte;
    int Ligne;
    const char* Raison;
  } Abimes[] = {
      {"", 1, "pas l'en-tête « KZREGISTRE 1 »"},
      {"KZREGISTRE 2\n[A]\n", 1, "pas l'en-tête « KZREGISTRE 1 »"},
      {"KZREGISTRE 1\nX=sz:a\n", 2, "une valeur avant toute clé"},
      {"KZREGISTRE 1\n[A\nX=sz:a\n", 2, "une clé sans « ] » final"},
      {"KZREGISTRE 1\n[A%zz]\n", 2, "un nom de clé mal écrit"},
      {"KZREGISTRE 1\n[A]\nX\n", 3, "une ligne sans « = »"},
      {"KZREGISTRE 1\n[A]\nX=sz:a\n\nligne abimee sans egal\n", 5, "une ligne sans « = »"},
      {"KZREGISTRE 1\r\n[A]\r\n\r\nX=sz:a\r\nY\r\n", 5, "une ligne sans « = »"},
      {"KZREGISTRE 1\n[A]\nX%1=sz:a\n", 3, "un nom de valeur mal écrit"},
      {"KZREGISTRE 1\n[A]\nX=text:a\n", 3, "une donnée mal écrite"},
      {"KZREGISTRE 1\n[A]\nX=dword:123\n", 3, "une donnée mal écrite"},
      {"KZREGISTRE 1\n[A]\nX=hex:abc\n", 3, "une donnée mal écrite"},
      {"KZREGISTRE 1\n[A]\nX=sz:%4\n", 3, "une donnée mal écrite"},
      {"KZREGISTRE 1\n[A]\nX=sz:%zz\n", 3, "une donnée mal écrite"},
      {"KZREGISTRE 1\n[A]\nX=sz:\xe9\n", 3, "une donnée mal écrite"},          // not UTF-8
      {"KZREGISTRE 1\n[A]\nX=sz:\xe2\x82\n", 3, "une donnée mal écrite"},      // cut UTF-8
      {"KZREGISTRE 1\n[A]\nX=sz:\xe4\xb8\x80\n", 3, "une donnée mal écrite"},  // no Windows-1252 byte
      {"KZREGISTRE 1\n[A]\nX=sz:a\tb\n", 3, "une donnée mal écrite"},          // raw control character
      {Debut + Profonde('c', 8200), 4, "un nom de clé mal écrit"},
      {Debut + Profonde('c', 1024) + Profonde('d', 8190), 5, "des clés au-delà de la taille permise"},
  };
  fs::create_directories(FMachine);
  const fs::path Fichier = FMachine / "registre.kzr";
  for (const auto& A : Abimes) {
    SCOPED_TRACE(::testing::PrintToString(A.Texte.substr(0, 64)));
    EcrireFichier(Fichier, A.Texte);
    TValeurRegistre V;
    EXPECT_EQ(FRegistre->LireValeur(RR_Machine, "A", "X", V), RG_EchecAcces);
    EXPECT_EQ(FRegistre->OuvrirCle(RR_Machine, ""), RG_EchecAcces);
    EXPECT_EQ(FRegistre->CreerCle(RR_Machine, "B"), RG_EchecAcces);
    EXPECT_EQ(FRegistre->EcrireValeur(RR_Machine, "", "X", Chaine("y")), RG_EchecAcces);
    const TOuEchec<> Verifie = FRegistre->VerifierFichier(RR_Machine);
    ASSERT_FALSE(Verifie);
    EXPECT_EQ(Verifie.Echec().Code, CE_Invalide);
    EXPECT_EQ(Verifie.Echec().Message, "Magasin de paramètres : \"" + Fichier.string() + "\" est endommagé, ligne " +
                                           std::to_string(A.Ligne) + " (" + A.Raison +
                                           ") : il n'est pas lu et reste tel quel.");
    EXPECT_TRUE(LireFichier(Fichier) == A.Texte) << "the file was written over";
    EXPECT_TRUE(FRegistre->VerifierFichier(RR_Utilisateur)) << "the other root is missing, so empty";
  }
}

TEST_F(Registre, ACrashBeforeTheRenameLeavesTheOldFileWhole) {
  IRegistre& R = *FRegistre;
  ASSERT_EQ(R.CreerCle(RR_Utilisateur, "A"), RG_Succes);
  ASSERT_EQ(R.EcrireValeur(RR_Utilisateur, "A", "X", Chaine("ancien")), RG_Succes);
  const std::string Avant = LireFichier(FUtilisateur / "registre.kzr");

  const pid_t Enfant = ::fork();
  ASSERT_GE(Enfant, 0);
  if (Enfant == 0) {
    // The process dies with the new file written and synced, but not yet in place.
    DefinirCrochetAvantRemplacementRegistre([](const std::string&) -> bool { ::_exit(42); });
    R.EcrireValeur(RR_Utilisateur, "A", "X", Chaine(std::string(100000, 'n')));
    ::_exit(0);
  }
  int Statut = 0;
  ASSERT_EQ(::waitpid(Enfant, &Statut, 0), Enfant);
  ASSERT_TRUE(WIFEXITED(Statut));
  ASSERT_EQ(WEXITSTATUS(Statut), 42);

  EXPECT_EQ(LireFichier(FUtilisateur / "registre.kzr"), Avant);
  TValeurRegistre V;
  ASSERT_EQ(R.LireValeur(RR_Utilisateur, "A", "X", V), RG_Succes);
  EXPECT_EQ(V.Donnees, "ancien");
  // The stale temporary file does not stand in the way of the next write.
  EXPECT_TRUE(fs::exists(FUtilisateur / "registre.kzr.tmp"));
  ASSERT_EQ(R.EcrireValeur(RR_Utilisateur, "A", "X", Chaine("nouveau")), RG_Succes);
  ASSERT_EQ(R.LireValeur(RR_Utilisateur, "A", "X", V), RG_Succes);
  EXPECT_EQ(V.Donnees, "nouveau");
  EXPECT_FALSE(fs::exists(FUtilisateur / "registre.kzr.tmp"));
}

TEST_F(Registre, AFailedWriteChangesNothing) {
  IRegistre& R = *FRegistre;
  ASSERT_EQ(R.CreerCle(RR_Utilisateur, "A"), RG_Succes);
  const std::string Avant = LireFichier(FUtilisateur / "registre.kzr");
  std::string Vu;
  DefinirCrochetAvantRemplacementRegistre([&](const std::string& Temporaire) {
    Vu = LireFichier(Temporaire);
    return false;
  });
  EXPECT_EQ(R.EcrireValeur(RR_Utilisateur, "A", "X", Chaine("x")), RG_EchecAcces);
  EXPECT_EQ(Vu, "KZREGISTRE 1\n[A]\nX=sz:x\n");  // the new file was complete before the rename
  EXPECT_EQ(LireFichier(FUtilisateur / "registre.kzr"), Avant);
  EXPECT_FALSE(fs::exists(FUtilisateur / "registre.kzr.tmp"));
  // Nor does the store keep what it could not write: not in a read, not in the next write.
  TValeurRegistre V;
  EXPECT_EQ(R.LireValeur(RR_Utilisateur, "A", "X", V), RG_ValeurAbsente);
  DefinirCrochetAvantRemplacementRegistre(nullptr);
  ASSERT_EQ(R.EcrireValeur(RR_Utilisateur, "A", "Y", Chaine("y")), RG_Succes);
  EXPECT_EQ(LireFichier(FUtilisateur / "registre.kzr"), "KZREGISTRE 1\n[A]\nY=sz:y\n");
}

// A write is done only once its file loads again: one that would pass the 64 MiB a root's file may hold
// is refused and leaves the file and what the store reads as they were. A key of 8,200 levels, whose
// parents would be as many lines, is beyond the limits; 33 byte values of 1 MiB (two hex digits a
// byte, refused before a byte is written), or 63 texts of 1 MiB and one of 512 KiB of "%" (written
// "%25": refused once written), are each within them, and their file is refused with its reason.
TEST_F(Registre, AWriteWhoseFileWouldNotLoadAgainIsRefused) {
  IRegistre& R = *FRegistre;
  ASSERT_EQ(R.EcrireGroupe(RR_Machine, "A", {{"X", Chaine("x")}}), RG_Succes);
  const std::string Avant = LireFichier(FMachine / "registre.kzr");
  const std::string Fichier = (FMachine / "registre.kzr").string();
  std::string Profonde = "k";
  for (int Niveau = 1; Niveau < 8200; ++Niveau) Profonde += "\\k";
  std::vector<TChangementValeur> Volumineux, Echappes;
  for (int K = 0; K < 33; ++K) Volumineux.push_back({"V" + std::to_string(K), {VR_Binaire, std::string(1 << 20, 'v')}});
  for (int K = 0; K < 63; ++K) Echappes.push_back({"V" + std::to_string(K), {VR_Chaine, std::string(1 << 20, 'v')}});
  Echappes.push_back({"V63", {VR_Chaine, std::string(1 << 19, '%')}});
  const struct {
    const char* Nom;
    std::function<TypeResultatRegistre()> Ecrire;
    TypeResultatRegistre Resultat;
    std::string Raison;
  } Ecritures[] = {
      {"a deep key", [&] { return R.CreerCle(RR_Machine, Profonde); }, RG_Invalide, ""},
      {"a deep key with values",
       [&] {
         return R.EcrireGroupe(RR_Machine, Profonde, {{"V", Chaine("v")}});
       },
       RG_Invalide, ""},
      {"large values", [&] { return R.EcrireGroupe(RR_Machine, "A", Volumineux); }, RG_EchecAcces,
       "\"" + Fichier + "\" dépasserait la taille permise"},
      {"texts larger written", [&] { return R.EcrireGroupe(RR_Machine, "A", Echappes); }, RG_EchecAcces,
       "\"" + Fichier + "\" dépasserait la taille permise"},
  };
  for (const auto& E : Ecritures) {
    SCOPED_TRACE(E.Nom);
    EXPECT_EQ(E.Ecrire(), E.Resultat);
    if (!E.Raison.empty()) {
      EXPECT_EQ(R.RaisonEchec(RR_Machine), E.Raison);
    }
    EXPECT_EQ(LireFichier(FMachine / "registre.kzr"), Avant);
    EXPECT_FALSE(fs::exists(FMachine / "registre.kzr.tmp"));
    EXPECT_EQ(R.OuvrirCle(RR_Machine, "k"), RG_CleAbsente);
    TValeurRegistre V;
    EXPECT_EQ(R.LireValeur(RR_Machine, "A", "V0", V), RG_ValeurAbsente);
    ASSERT_EQ(R.LireValeur(RR_Machine, "A", "X", V), RG_Succes);
  }
}

TEST_F(Registre, AGroupIsOneWriteThatAReaderSeesWholeOrNotAtAll) {
  IRegistre& R = *FRegistre;
  ASSERT_EQ(R.CreerCle(RR_Utilisateur, "A\\B"), RG_Succes);
  ASSERT_EQ(R.EcrireValeur(RR_Utilisateur, "A\\B", "Ancien", Chaine("a")), RG_Succes);
  ASSERT_EQ(R.EcrireValeur(RR_Utilisateur, "A\\B", "X", Chaine("x")), RG_Succes);
  const std::string Avant = LireFichier(FUtilisateur / "registre.kzr");
  std::vector<std::string> Remplacements;
  DefinirCrochetAvantRemplacementRegistre([&](const std::string& Temporaire) {
    Remplacements.push_back(LireFichier(Temporaire));
    return true;
  });
  const std::vector<TChangementValeur> Groupe = {
      {"x", Chaine("nouveau")},         // replaces "X", whose spelling stays
      {"Ancien", {}, true},             // deleted
      {"Absent", {}, true},             // not there: no fault
      {"N", ValeurRegistreEntier(-2)},  // added
      {"T", ValeurRegistreChaine("t")},
  };
  // A value beyond the limits refuses the whole group before anything is written.
  std::vector<TChangementValeur> Invalide = Groupe;
  Invalide.push_back({"E", {VR_Entier, "123"}});
  EXPECT_EQ(R.EcrireGroupe(RR_Utilisateur, "A\\B", Invalide), RG_Invalide);
  EXPECT_TRUE(Remplacements.empty());

  // One replacement of the file holds the whole group; the key's parents are made with it.
  EXPECT_EQ(R.EcrireGroupe(RR_Utilisateur, "A\\B", Groupe), RG_Succes);
  const std::string Attendu = "KZREGISTRE 1\n[A]\n[A\\B]\nX=sz:nouveau\nN=dword:fffffffe\nT=sz:t\n";
  EXPECT_EQ(Remplacements, std::vector<std::string>{Attendu});
  EXPECT_EQ(LireFichier(FUtilisateur / "registre.kzr"), Attendu);
  Remplacements.clear();
  EXPECT_EQ(R.EcrireGroupe(RR_Machine, "C\\D", {{"V", Chaine("v")}}), RG_Succes);
  EXPECT_EQ(Remplacements, std::vector<std::string>{"KZREGISTRE 1\n[C]\n[C\\D]\nV=sz:v\n"});
  // The same group again changes nothing: no write.
  Remplacements.clear();
  EXPECT_EQ(R.EcrireGroupe(RR_Utilisateur, "A\\B", Groupe), RG_Succes);
  EXPECT_TRUE(Remplacements.empty());

  // A write that fails leaves the root as it was: none of the group.
  EcrireFichier(FUtilisateur / "registre.kzr", Avant);
  DefinirCrochetAvantRemplacementRegistre([](const std::string&) { return false; });
  EXPECT_EQ(R.EcrireGroupe(RR_Utilisateur, "A\\B", Groupe), RG_EchecAcces);
  EXPECT_EQ(LireFichier(FUtilisateur / "registre.kzr"), Avant);
}

TEST_F(Registre, AFolderThatCannotBeMadeFailsTheWrite) {
  EcrireFichier(FRacine / "fichier", "x");
  auto R = CreerRegistreFichiers((FRacine / "fichier").string(), (FRacine / "fichier" / "sous").string());
  EXPECT_EQ(R->CreerCle(RR_Machine, "A"), RG_EchecAcces);
  EXPECT_EQ(R->CreerCle(RR_Utilisateur, "A"), RG_EchecAcces);
  EXPECT_EQ(R->OuvrirCle(RR_Utilisateur, "A"), RG_CleAbsente);
}

// A write refused is told apart by why: the system refusing this account the root (its folder cannot be
// made, its folder or its lock cannot be written: EcritureInterdite, the root as it was and readable)
// from the root's own faults (a damaged file, a disk that fails, a path through a file). Each write runs
// as a user whom the folders' modes concern (root's rights cover every mode), in a child process.
TEST_F(Registre, AWriteTheSystemRefusesThisAccountIsToldFromTheRootsFaults) {
  fs::permissions(FRacine, fs::perms::owner_all | fs::perms::group_exec | fs::perms::others_exec);
  const fs::perms LectureSeule = fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                                 fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec;
  const std::string Contenu = "KZREGISTRE 1\n[A]\nX=sz:a\n";
  const fs::path Parent = FRacine / "parent";
  const struct {
    const char* Nom;
    fs::path Dossier;
    std::function<void(const fs::path&)> Faire;
    bool Interdite;
    std::string Raison;                 // what RaisonEchec begins with, the path quoted
    TypeResultatRegistre LectureApres;  // the root read after the refusal
  } Cas[] = {
      {"its folder missing where it may not make one", Parent / "kalzane",
       [&](const fs::path&) { fs::permissions(Parent, LectureSeule); }, true,
       "\"" + (Parent / "kalzane").string() + "\" : " + SysErrorMessage(EACCES), RG_CleAbsente},
      {"its folder and file readable, not writable", Parent / "kalzane",
       [&](const fs::path& D) {
         fs::create_directories(D);
         EcrireFichier(D / "registre.kzr", Contenu);
         fs::permissions(D / "registre.kzr",
                         LectureSeule & ~(fs::perms::owner_exec | fs::perms::group_exec | fs::perms::others_exec));
         fs::permissions(D, LectureSeule);
       },
       true, "\"" + (Parent / "kalzane" / "registre.kzr.verrou").string() + "\" : " + SysErrorMessage(EACCES),
       RG_Succes},
      {"a lock it may not write", Parent / "kalzane",
       [&](const fs::path& D) {
         fs::create_directories(D);
         fs::permissions(D, fs::perms::all);
         EcrireFichier(D / "registre.kzr.verrou", "");
         fs::permissions(D / "registre.kzr.verrou",
                         fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
       },
       true, "\"" + (Parent / "kalzane" / "registre.kzr.verrou").string() + "\" : " + SysErrorMessage(EACCES),
       RG_CleAbsente},
      {"a damaged file", Parent / "kalzane",
       [&](const fs::path& D) {
         fs::create_directories(D);
         fs::permissions(D, fs::perms::all);
         EcrireFichier(D / "registre.kzr", Contenu + "ligne abimee\n");
         fs::permissions(D / "registre.kzr", fs::perms::all);
       },
       false, "\"" + (Parent / "kalzane" / "registre.kzr").string() + "\" est endommagé, ligne 4", RG_EchecAcces},
      {"a disk that fails the write", Parent / "kalzane",
       [&](const fs::path& D) {
         fs::create_directories(D);
         fs::permissions(D, fs::perms::all);
       },
       false, "\"" + (Parent / "kalzane" / "registre.kzr").string() + "\" : " + SysErrorMessage(EIO), RG_CleAbsente},
      {"a folder path through a file", Parent / "fichier" / "kalzane",
       [&](const fs::path&) { EcrireFichier(Parent / "fichier", "x"); }, false,
       "\"" + (Parent / "fichier" / "kalzane").string() + "\" : " + SysErrorMessage(ENOTDIR), RG_CleAbsente},
  };
  // The folders made read-only opened again, so that they can be emptied.
  const auto Ouvrir = [&] {
    if (!fs::exists(Parent)) return;
    fs::permissions(Parent, fs::perms::owner_all);
    for (const auto& E : fs::recursive_directory_iterator(Parent))
      if (E.is_directory()) fs::permissions(E.path(), fs::perms::owner_all);
  };
  for (const auto& C : Cas) {
    SCOPED_TRACE(C.Nom);
    Ouvrir();
    fs::remove_all(Parent);
    fs::create_directories(Parent);
    fs::permissions(Parent, fs::perms::all);
    C.Faire(C.Dossier);
    const bool Disque = std::string(C.Nom) == "a disk that fails the write";
    const std::optional<std::string> Reponse = essai::DansUnEnfant(
        [&] {
          if (Disque) DefinirCrochetAvantRemplacementRegistre([](const std::string&) { return false; });
          auto R = CreerRegistreFichiers(C.Dossier.string(), (FRacine / "utilisateur").string());
          const TypeResultatRegistre Ecriture = R->CreerCle(RR_Machine, "B");
          const bool Interdite = R->EcritureInterdite(RR_Machine);
          const std::string Raison = R->RaisonEchec(RR_Machine);
          TValeurRegistre V;
          return std::to_string(Ecriture) + "|" + (Interdite ? "1" : "0") + "|" +
                 std::to_string(R->LireValeur(RR_Machine, "A", "X", V)) + "|" + Raison;
        },
        true);
    ASSERT_TRUE(Reponse) << "the write did not end";
    const std::string Attendu = std::to_string(RG_EchecAcces) + "|" + (C.Interdite ? "1" : "0") + "|" +
                                std::to_string(C.LectureApres) + "|" + C.Raison;
    EXPECT_EQ(Reponse->substr(0, Attendu.size()), Attendu) << *Reponse;
  }
  Ouvrir();
}

TEST_F(Registre, ConcurrentWritersLoseNothing) {
  constexpr int Nombre = 25;
  ASSERT_EQ(FRegistre->CreerCle(RR_Machine, "A"), RG_Succes);
  pid_t Enfants[2];
  for (int P = 0; P < 2; ++P) {
    Enfants[P] = ::fork();
    ASSERT_GE(Enfants[P], 0);
    if (Enfants[P] == 0) {
      auto R = CreerRegistreFichiers(FMachine, FUtilisateur);
      for (int I = 0; I < Nombre; ++I)
        if (R->EcrireValeur(RR_Machine, "A", std::to_string(P) + "-" + std::to_string(I), Chaine("v")) != RG_Succes)
          ::_exit(1);
      ::_exit(0);
    }
  }
  for (pid_t Enfant : Enfants) {
    int Statut = 0;
    ASSERT_EQ(::waitpid(Enfant, &Statut, 0), Enfant);
    EXPECT_TRUE(WIFEXITED(Statut) && WEXITSTATUS(Statut) == 0);
  }
  for (int P = 0; P < 2; ++P)
    for (int I = 0; I < Nombre; ++I) {
      TValeurRegistre V;
      EXPECT_EQ(FRegistre->LireValeur(RR_Machine, "A", std::to_string(P) + "-" + std::to_string(I), V), RG_Succes);
    }
}

class Environnement {
 public:
  Environnement(const char* Nom, const char* Valeur) : FNom(Nom) {
    if (const char* Ancienne = std::getenv(Nom)) FAncienne = Ancienne, FAvait = true;
    if (Valeur)
      ::setenv(Nom, Valeur, 1);
    else
      ::unsetenv(Nom);
  }
  ~Environnement() {
    if (FAvait)
      ::setenv(FNom.c_str(), FAncienne.c_str(), 1);
    else
      ::unsetenv(FNom.c_str());
  }

 private:
  std::string FNom, FAncienne;
  bool FAvait = false;
};

TEST(RegistreDossiers, TheEnvironmentChoosesEachRootsFolder) {
  {
    Environnement M("KZ_REGISTRE_MACHINE", nullptr), U("KZ_REGISTRE_UTILISATEUR", ""), X("XDG_CONFIG_HOME", nullptr),
        H("HOME", "/home/essai");
    EXPECT_EQ(DossierRegistre(RR_Machine), "/var/lib/kalzane");
    EXPECT_EQ(DossierRegistre(RR_Utilisateur), "/home/essai/.config/kalzane");
  }
  {
    Environnement M("KZ_REGISTRE_MACHINE", "/srv/m"), U("KZ_REGISTRE_UTILISATEUR", nullptr),
        X("XDG_CONFIG_HOME", "/xdg");
    EXPECT_EQ(DossierRegistre(RR_Machine), "/srv/m");
    EXPECT_EQ(DossierRegistre(RR_Utilisateur), "/xdg/kalzane");
  }
  {
    Environnement U("KZ_REGISTRE_UTILISATEUR", "/srv/u"), X("XDG_CONFIG_HOME", "/xdg");
    EXPECT_EQ(DossierRegistre(RR_Utilisateur), "/srv/u");
  }
}

TEST_F(Registre, TheProcessStoreFollowsTheEnvironmentAndCanBeReplaced) {
  Environnement M("KZ_REGISTRE_MACHINE", FMachine.c_str()), U("KZ_REGISTRE_UTILISATEUR", FUtilisateur.c_str());
  ASSERT_EQ(RegistreProcessus().CreerCle(RR_Utilisateur, "A"), RG_Succes);
  EXPECT_EQ(FRegistre->OuvrirCle(RR_Utilisateur, "A"), RG_Succes);

  auto Autre = CreerRegistreFichiers((FRacine / "autre").string(), (FRacine / "autre").string());
  {
    const TInstallation<DefinirRegistreProcessus> InstallationRegistre(Autre.get());
    EXPECT_EQ(RegistreProcessus().OuvrirCle(RR_Utilisateur, "A"), RG_CleAbsente);
  }
  EXPECT_EQ(RegistreProcessus().OuvrirCle(RR_Utilisateur, "A"), RG_Succes);
}

// What the start makes of each kind of root file, through the checked opening: only nothing at the path
// (no file, no folder, a folder path through a file) is an empty root; a regular file is read (a
// damaged one is named by line: ADamagedFileFailsEveryAccessAndIsNeverReplaced); anything else is
// named, with the system's reason, and fails every access. Each case runs in a child process
// that must end: a FIFO nobody writes held every read of the store for ever. The unreadable file is
// read by a user that root's rights do not cover.
TEST_F(Registre, OnlyNothingAtThePathIsAnEmptyRootAndNothingThereBlocks) {
  fs::permissions(FRacine, fs::perms::owner_all | fs::perms::group_exec | fs::perms::others_exec);
  const fs::path Fichier = FMachine / "registre.kzr";
  const struct {
    const char* Nom;
    std::function<void()> Faire;
    const char* Refus;  // what the file is, or "" when the start takes it
    TypeResultatRegistre Lecture;
  } Cas[] = {
      {"absent", [] {}, "", RG_CleAbsente},
      {"sans dossier", [&] { fs::remove_all(FMachine); }, "", RG_CleAbsente},
      {"dossier à travers un fichier",
       [&] {
         fs::remove_all(FMachine);
         EcrireFichier(FMachine, "x");
       },
       "", RG_CleAbsente},
      {"ordinaire", [&] { EcrireFichier(Fichier, "KZREGISTRE 1\n[A]\nX=sz:a\n"); }, "", RG_Succes},
      {"tube", [&] { ASSERT_EQ(::mkfifo(Fichier.c_str(), 0600), 0); }, "un tube nommé (FIFO), pas un fichier ordinaire",
       RG_EchecAcces},
      {"dossier", [&] { fs::create_directory(Fichier); }, "un dossier, pas un fichier ordinaire", RG_EchecAcces},
      {"lien cassé", [&] { fs::create_symlink(FMachine / "nulle-part", Fichier); },
       "un lien symbolique vers un chemin absent, pas un fichier ordinaire", RG_EchecAcces},
      {"illisible, à ce compte",
       [&] {
         EcrireFichier(Fichier, "KZREGISTRE 1\n[A]\nX=sz:a\n");
         fs::permissions(Fichier, fs::perms::none);
         // Another account's file is skipped instead (AnotherAccountsRootItMayNotReadIsSkipped...).
         if (const auto Compte = essai::CompteSansDroits(); Compte && ::geteuid() == 0) {
           ASSERT_EQ(::chown(Fichier.c_str(), Compte->Uid, Compte->Gid), 0);
         }
       },
       "un fichier ordinaire illisible (", RG_EchecAcces},
  };
  for (const auto& C : Cas) {
    SCOPED_TRACE(C.Nom);
    fs::remove_all(FMachine);
    fs::create_directories(FMachine);
    fs::permissions(FMachine, fs::perms::owner_all | fs::perms::group_exec | fs::perms::others_exec);
    C.Faire();
    // The start's question and a read, as a user whom the file's mode concerns.
    const std::optional<std::string> Reponse = essai::DansUnEnfant(
        [&] {
          auto R = CreerRegistreFichiers(FMachine.string(), FUtilisateur.string());
          const TOuEchec<> Lisible = R->VerifierFichier(RR_Machine);
          TValeurRegistre V;
          return std::to_string(R->LireValeur(RR_Machine, "A", "X", V)) + "|" +
                 (Lisible ? std::string() : std::to_string(Lisible.Echec().Code) + "|" + Lisible.Echec().Message);
        },
        true);
    ASSERT_TRUE(Reponse) << "the store's read did not end";
    const std::string Lecture = std::to_string(C.Lecture) + "|";
    EXPECT_EQ(Reponse->substr(0, Lecture.size()), Lecture) << *Reponse;
    if (*C.Refus == '\0') {
      EXPECT_EQ(*Reponse, Lecture);
      continue;
    }
    const std::string Debut =
        Lecture + std::to_string(CE_Illisible) + "|Magasin de paramètres : \"" + Fichier.string() + "\" est " + C.Refus;
    EXPECT_EQ(Reponse->substr(0, Debut.size()), Debut) << *Reponse;
    EXPECT_TRUE(Reponse->ends_with(" : il n'est pas lu.")) << *Reponse;
  }
}

// A root that belongs to another account and that this one may not read, however the system refuses
// it (another's 0600 file; another's 0700 folder, or one on the way, that makes the path inaccessible),
// reads as an empty root for either root: the start's question passes, RacineIgnoree says the file and
// whose it is, and a write is refused as one the system refuses this account, the file left as it
// was, even where the folder would let it be replaced. A root this account owns that it may not read
// or that is damaged still fails, and a path it may not look at is not called "not a regular file".
// Before, every such root failed the start: ""…/registre.kzr" est un chemin inaccessible (Permission
// non accordée), pas un fichier ordinaire : il n'est pas lu".
TEST_F(Registre, AnotherAccountsRootItMayNotReadIsSkippedAndItsOwnStillFails) {
  const std::optional<essai::TCompteSansDroits> Compte = essai::CompteSansDroits();
  if (::geteuid() != 0 || !Compte) GTEST_SKIP() << "only root makes files of another account than the one reading";
  fs::permissions(FRacine, fs::perms::owner_all | fs::perms::group_exec | fs::perms::others_exec);
  const std::string Contenu = "KZREGISTRE 1\n[A]\nX=sz:a\n";
  const std::string Refus = " (" + SysErrorMessage(EACCES) + ")";
  const auto Modes = [](const fs::path& Chemin, unsigned Mode, bool AuCompte, const essai::TCompteSansDroits& C) {
    fs::permissions(Chemin, static_cast<fs::perms>(Mode));
    if (AuCompte) {
      ASSERT_EQ(::chown(Chemin.c_str(), C.Uid, C.Gid), 0);
    }
  };
  const fs::path Parent = FRacine / "parent", Dossier = Parent / "kalzane", Fichier = Dossier / "registre.kzr";
  const std::string Nom = "\"" + Fichier.string() + "\" est ";
  const std::string Interdite = std::to_string(RG_EchecAcces) + "|1|";
  const std::string Verrou =
      Interdite + "\"" + (Dossier / "registre.kzr.verrou").string() + "\" : " + SysErrorMessage(EACCES);
  const std::string FichierAutre = Nom + "un fichier ordinaire illisible" + Refus + " et appartient au compte root";
  const struct {
    const char* Nom;
    unsigned ModeParent, ModeDossier, ModeFichier;  // the parent's, the root's folder's, its file's
    bool AuCompte;                                  // the folder and file are the reading account's
    std::string Texte;                              // the file's text
    std::string Ignoree;                            // RacineIgnoree; empty: not skipped
    std::string Verification;                       // the start's question: "" passes, else code|message
    TypeResultatRegistre Lecture;
    std::string Ecriture;  // a write's result, whether the system refused it this account, and why
  } Cas[] = {
      {"another's file 0600, its folder 0755", 0755, 0755, 0600, false, Contenu, FichierAutre, "", RG_CleAbsente,
       Verrou},
      {"another's file 0600, its folder 0777 (which would let it be replaced)", 0755, 0777, 0600, false, Contenu,
       FichierAutre, "", RG_CleAbsente, Interdite + FichierAutre},
      {"another's folder 0700", 0755, 0700, 0600, false, Contenu,
       Nom + "un chemin inaccessible" + Refus + ", le dossier " + Citer(Dossier.string()) +
           " appartenant au compte root",
       "", RG_CleAbsente, Verrou},
      {"another's folder on the way 0700", 0700, 0755, 0644, false, Contenu,
       Nom + "un chemin inaccessible" + Refus + ", le dossier " + Citer(Parent.string()) +
           " appartenant au compte root",
       "", RG_CleAbsente, Interdite + "\"" + Dossier.string() + "\" : " + SysErrorMessage(EACCES)},
      {"another's file readable", 0755, 0755, 0644, false, Contenu, "", "", RG_Succes, Verrou},
      {"another's file readable and damaged", 0755, 0755, 0644, false, Contenu + "abime\n", "",
       std::to_string(CE_Invalide) + "|Magasin de paramètres : " + Nom +
           "endommagé, ligne 4 (une ligne sans « = ») : il n'est pas lu et reste tel quel.",
       RG_EchecAcces, Verrou},
      {"its own file 0000", 0755, 0755, 0000, true, Contenu, "",
       std::to_string(CE_Illisible) + "|Magasin de paramètres : " + Nom + "un fichier ordinaire illisible" + Refus +
           " : il n'est pas lu.",
       RG_EchecAcces,
       std::to_string(RG_EchecAcces) + "|0|" + Nom + "un fichier ordinaire illisible" + Refus + " : il n'est pas lu"},
      {"its own folder 0000", 0755, 0000, 0600, true, Contenu, "",
       std::to_string(CE_Illisible) + "|Magasin de paramètres : " + Nom + "un chemin inaccessible" + Refus +
           " : il n'est pas lu.",
       RG_EchecAcces, Verrou},
  };
  for (const TypeRacineRegistre Racine : {RR_Machine, RR_Utilisateur})
    for (const auto& C : Cas) {
      SCOPED_TRACE(std::string(Racine == RR_Machine ? "machine: " : "user: ") + C.Nom);
      if (fs::exists(Parent)) {
        fs::permissions(Parent, fs::perms::owner_all);
        if (fs::exists(Dossier)) fs::permissions(Dossier, fs::perms::owner_all);
      }
      fs::remove_all(Parent);
      fs::create_directories(Dossier);
      EcrireFichier(Fichier, C.Texte);
      Modes(Fichier, C.ModeFichier, C.AuCompte, *Compte);
      Modes(Dossier, C.ModeDossier, C.AuCompte, *Compte);
      Modes(Parent, C.ModeParent, false, *Compte);
      const std::optional<std::string> Reponse = essai::DansUnEnfant(
          [&] {
            const std::string Autre = (FRacine / "autre").string();
            auto R = CreerRegistreFichiers(Racine == RR_Machine ? Dossier.string() : Autre,
                                           Racine == RR_Machine ? Autre : Dossier.string());
            const TOuEchec<> Lisible = R->VerifierFichier(Racine);
            std::string Texte =
                (Lisible ? std::string() : std::to_string(Lisible.Echec().Code) + "|" + Lisible.Echec().Message) + "\n";
            TValeurRegistre V;
            const TypeResultatRegistre Lue = R->LireValeur(Racine, "A", "X", V);
            Texte += std::to_string(Lue) + "\n" + R->RacineIgnoree(Racine) + "\n";
            const TypeResultatRegistre Ecrite = R->CreerCle(Racine, "B");
            Texte += std::to_string(Ecrite) + "|" + (R->EcritureInterdite(Racine) ? "1" : "0") + "|" +
                     R->RaisonEchec(Racine);
            return Texte;
          },
          true);
      ASSERT_TRUE(Reponse) << "the store's read did not end";
      EXPECT_EQ(*Reponse, C.Verification + "\n" + std::to_string(C.Lecture) + "\n" + C.Ignoree + "\n" + C.Ecriture);
      fs::permissions(Parent, fs::perms::owner_all);
      fs::permissions(Dossier, fs::perms::owner_all);
      EXPECT_EQ(LireFichier(Fichier), C.Texte) << "the file was written over";
    }
}

// A store over the environment's folders looks in the folder the environment names at each read,
// with nothing written in between: going from one folder to another and back, each answers its own
// file, kept in memory or not.
TEST_F(Registre, EachReadLooksInTheFolderTheEnvironmentNamesThen) {
  const fs::path Premier = FRacine / "premier", Second = FRacine / "second", Aucun = FRacine / "aucun";
  for (const auto& [Dossier, Valeur] : {std::pair{Premier, "1"}, std::pair{Second, "2"}}) {
    fs::create_directories(Dossier);
    EcrireFichier(Dossier / "registre.kzr", "KZREGISTRE 1\n[A]\nN=sz:" + std::string(Valeur) + "\n");
  }
  // Both files old enough for a store to keep them.
  THorlogeRegistre Horloge;
  Horloge.Vieillir();
  const std::string Absente = "<" + std::to_string(RG_CleAbsente) + ">";
  const struct {
    fs::path Dossier;
    std::string Attendu;
  } Lectures[] = {{Premier, "1"},   {Premier, "1"}, {Second, "2"},    {Second, "2"},    {Premier, "1"},
                  {Aucun, Absente}, {Second, "2"},  {Aucun, Absente}, {Aucun, Absente}, {Premier, "1"}};
  const auto Environnementale = CreerRegistreFichiers();
  for (const auto& Lecture : Lectures) {
    Environnement M("KZ_REGISTRE_MACHINE", Lecture.Dossier.c_str());
    EXPECT_EQ(LireN(*Environnementale), Lecture.Attendu) << Lecture.Dossier;
    const TInstantaneRegistre Instant;
    EXPECT_EQ(LireN(*Environnementale), Lecture.Attendu) << Lecture.Dossier << " (in an instant)";
  }
  // Still the file of the moment: a change by another store is seen at the next read.
  Environnement M("KZ_REGISTRE_MACHINE", Second.c_str());
  ASSERT_EQ(CreerRegistreFichiers(FMachine, Second)->EcrireValeur(RR_Utilisateur, "A", "N", Chaine("3")), RG_Succes);
  EXPECT_EQ(LireN(*Environnementale), "3");
}

}  // namespace
}  // namespace kz
