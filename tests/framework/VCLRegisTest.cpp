#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "framework/Login.h"
#include "framework/MotDePasse.h"
#include "framework/VCLRegis.h"
#include "platform/os/JournalMessages.h"
#include "platform/os/Repertoires.h"
#include "platform/rtl/ALaSortie.h"
#include "platform/rtl/Installation.h"

namespace kz {
namespace {

namespace fs = std::filesystem;

const char* const Cle = "Software\\Velmora\\Essai";
const std::string OuvertureRatee = "OpenKey failed for path \"Software\\Velmora\\Essai\"";

// Points the process's store at two temporary roots for the duration of a test.
class VCLRegis : public ::testing::Test {
 protected:
  void SetUp() override {
    char Modele[] = "/tmp/kz-vclregis-XXXXXX";
    ASSERT_NE(::mkdtemp(Modele), nullptr);
    FDossier = Modele;
    Sauver("KZ_REGISTRE_MACHINE", 0);
    Sauver("KZ_REGISTRE_UTILISATEUR", 1);
    ::setenv("KZ_REGISTRE_MACHINE", (FDossier / "machine").c_str(), 1);
    ::setenv("KZ_REGISTRE_UTILISATEUR", (FDossier / "utilisateur").c_str(), 1);
    DefinirRegistreProcessus(nullptr);
    FRegistre.reset(Create<TRegistre>());
    FRegistre->SetRacine(Cle);
  }
  void TearDown() override {
    FRegistre.reset();
    for (int I = 0; I < 2; ++I) {
      const char* Nom = I == 0 ? "KZ_REGISTRE_MACHINE" : "KZ_REGISTRE_UTILISATEUR";
      if (FAvait[I])
        ::setenv(Nom, FAnciennes[I].c_str(), 1);
      else
        ::unsetenv(Nom);
    }
    DefinirRegistreProcessus(nullptr);
    fs::remove_all(FDossier);
  }

  void Sauver(const char* Nom, int I) {
    const char* Valeur = std::getenv(Nom);
    FAvait[I] = Valeur != nullptr;
    if (Valeur) FAnciennes[I] = Valeur;
  }

  // Puts raw bytes in the user root, as another program could.
  void EcrireBrut(TypeRacineRegistre Racine, const std::string& Nom, TValeurRegistre Valeur) {
    ASSERT_EQ(RegistreProcessus().CreerCle(Racine, Cle), RG_Succes);
    ASSERT_EQ(RegistreProcessus().EcrireValeur(Racine, Cle, Nom, Valeur), RG_Succes);
  }

  fs::path FDossier;
  std::string FAnciennes[2];
  bool FAvait[2] = {false, false};
  TPtr<TRegistre> FRegistre;
};

TEST_F(VCLRegis, StartsEmpty) {
  TPtr<TRegistre> R(Create<TRegistre>());
  EXPECT_EQ(R->Racine(), "");
  EXPECT_FALSE(R->Erreur());
  EXPECT_EQ(R->MessageErreur(), "");
  EXPECT_EQ(R->ClassName(), "TRegistre");
}

struct TCasPriorite {
  bool Machine, Utilisateur;
  uint8_t Priorite;
  const char* Attendu;
  bool Erreur;
  const char* Message;  // null: the message of a failed open
};

// Which root wins, and what Erreur and MessageErreur say afterwards (they tell the second read).
const TCasPriorite CasPriorite[] = {
    {false, false, 0, "défaut", true, nullptr},
    {false, false, 1, "défaut", true, nullptr},
    {true, false, 0, "machine", true, nullptr},
    {true, false, 1, "machine", false, nullptr},
    {false, true, 0, "utilisateur", false, nullptr},
    {false, true, 1, "utilisateur", true, nullptr},
    {true, true, 0, "utilisateur", false, ""},
    {true, true, 1, "machine", false, ""},
    {true, true, 2, "défaut", false, ""},
    {true, true, 255, "défaut", false, ""},
};

TEST_F(VCLRegis, PrecedenceBetweenTheRootsForTexts) {
  int Ligne = 0;
  for (const auto& Cas : CasPriorite) {
    SCOPED_TRACE(Ligne++);
    fs::remove_all(FDossier / "machine");
    fs::remove_all(FDossier / "utilisateur");
    TPtr<TRegistre> R(Create<TRegistre>());
    R->SetRacine(Cle);
    if (Cas.Machine) EcrireBrut(RR_Machine, "Valeur", {VR_Chaine, "machine"});
    if (Cas.Utilisateur) EcrireBrut(RR_Utilisateur, "Valeur", {VR_Chaine, "utilisateur"});
    EXPECT_EQ(R->LireChaine("Valeur", "défaut", Cas.Priorite), Cas.Attendu);
    EXPECT_EQ(R->Erreur(), Cas.Erreur);
    EXPECT_EQ(R->MessageErreur(), Cas.Message ? std::string(Cas.Message) : OuvertureRatee);
  }
}

TEST_F(VCLRegis, PrecedenceBetweenTheRootsForIntegers) {
  int Ligne = 0;
  for (const auto& Cas : CasPriorite) {
    SCOPED_TRACE(Ligne++);
    fs::remove_all(FDossier / "machine");
    fs::remove_all(FDossier / "utilisateur");
    TPtr<TRegistre> R(Create<TRegistre>());
    R->SetRacine(Cle);
    if (Cas.Machine) R->EcrireEntierMachine("Valeur", -2);
    if (Cas.Utilisateur) R->EcrireEntierUtilisateur("Valeur", 70000);
    ASSERT_FALSE(R->Erreur());
    const std::string Attendu = Cas.Attendu;
    const int32_t Valeur = Attendu == "machine" ? -2 : Attendu == "utilisateur" ? 70000 : 7;
    EXPECT_EQ(R->LireEntier("Valeur", 7, Cas.Priorite), Valeur);
    EXPECT_EQ(R->Erreur(), Cas.Erreur);
    EXPECT_EQ(R->MessageErreur(), Cas.Message ? std::string(Cas.Message) : OuvertureRatee);
  }
}

TEST_F(VCLRegis, AMissingValueInAnExistingKeyIsNotFound) {
  FRegistre->EcrireChaineMachine("Autre", "x");
  EXPECT_EQ(FRegistre->LireChaineMachine("Valeur", "d"), "d");
  EXPECT_TRUE(FRegistre->Erreur());
  EXPECT_EQ(FRegistre->MessageErreur(), "Key \"Valeur\" not found in path \"Software\\Velmora\\Essai\"");
  // A success clears Erreur but keeps the message.
  EXPECT_EQ(FRegistre->LireChaineMachine("Autre", "d"), "x");
  EXPECT_FALSE(FRegistre->Erreur());
  EXPECT_EQ(FRegistre->MessageErreur(), "Key \"Valeur\" not found in path \"Software\\Velmora\\Essai\"");
}

// The message names the last failure as it happened, however late it is asked for: after the key was
// changed, after successes, and whichever of a read and a write failed last.
TEST_F(VCLRegis, TheMessageAskedLateStillNamesTheLastFailure) {
  const std::string Sous = std::string(Cle) + "\\Sous";
  FRegistre->EcrireChaineMachine("Autre", "x");
  EXPECT_EQ(FRegistre->LireChaineMachine("Valeur", "d"), "d");
  FRegistre->SetRacine(Sous);
  EXPECT_EQ(FRegistre->LireChaineMachine("Absente", "d"), "d");  // its key is missing
  FRegistre->SetRacine(Cle);
  EXPECT_EQ(FRegistre->LireChaineMachine("Autre", "d"), "x");
  EXPECT_FALSE(FRegistre->Erreur());
  EXPECT_EQ(FRegistre->MessageErreur(), "OpenKey failed for path \"" + Sous + "\"");
  EXPECT_EQ(FRegistre->MessageErreur(), "OpenKey failed for path \"" + Sous + "\"");

  // A read failing, then a write: the write's message. A write failing, then a read: the read's.
  std::ofstream(FDossier / "machine" / "registre.kzr", std::ios::app) << "pas une ligne\n";
  EXPECT_EQ(FRegistre->LireEntierUtilisateur("Valeur", 7), 7);
  FRegistre->EcrireEntierMachine("Valeur", 1);
  EXPECT_EQ(FRegistre->MessageErreur(), "CreateKey failed for path \"Software\\Velmora\\Essai\"");
  FRegistre->SetRacine("Ailleurs");
  EXPECT_EQ(FRegistre->LireEntierUtilisateur("Valeur", 7), 7);
  EXPECT_TRUE(FRegistre->Erreur());
  EXPECT_EQ(FRegistre->MessageErreur(), "OpenKey failed for path \"Ailleurs\"");
}

TEST_F(VCLRegis, ReadsAtMost255BytesOfTextAnd4OfInteger) {
  EcrireBrut(RR_Utilisateur, "255", {VR_Chaine, std::string(255, 'a')});
  EcrireBrut(RR_Utilisateur, "256", {VR_Chaine, std::string(256, 'a')});
  EcrireBrut(RR_Utilisateur, "Zero", {VR_Chaine, std::string("ab\0cd", 5)});
  EcrireBrut(RR_Utilisateur, "Mot", {VR_Entier, std::string("A\0\0\0", 4)});
  EcrireBrut(RR_Utilisateur, "Cinq", {VR_Binaire, "12345"});
  EcrireBrut(RR_Utilisateur, "Deux", {VR_Binaire, "\x01\x02"});

  EXPECT_EQ(FRegistre->LireChaineUtilisateur("255", "d"), std::string(255, 'a'));
  EXPECT_FALSE(FRegistre->Erreur());
  EXPECT_EQ(FRegistre->LireChaineUtilisateur("256", "d"), "d");
  EXPECT_TRUE(FRegistre->Erreur());
  EXPECT_EQ(FRegistre->MessageErreur(), "Key \"256\" not found in path \"Software\\Velmora\\Essai\"");
  // The type is not checked: the bytes are taken as they are, text up to the first zero.
  EXPECT_EQ(FRegistre->LireChaineUtilisateur("Zero", "d"), "ab");
  EXPECT_EQ(FRegistre->LireChaineUtilisateur("Mot", "d"), "A");
  EXPECT_EQ(FRegistre->LireEntierUtilisateur("Deux", 9), 0x0201);
  EXPECT_EQ(FRegistre->LireEntierUtilisateur("Cinq", 9), 9);
  EXPECT_EQ(FRegistre->MessageErreur(), "Key \"Cinq\" not found in path \"Software\\Velmora\\Essai\"");
}

TEST_F(VCLRegis, WritesGoToBothRootsAsShortStrings) {
  FRegistre->EcrireChaine("Nom", "Contrôleur");
  EXPECT_FALSE(FRegistre->Erreur());
  EXPECT_EQ(FRegistre->LireChaineUtilisateur("Nom", ""), "Contrôleur");
  EXPECT_EQ(FRegistre->LireChaineMachine("nom", ""), "Contrôleur");
  FRegistre->EcrireEntier("Port", 49300);
  EXPECT_EQ(FRegistre->LireEntierUtilisateur("Port", 0), 49300);
  EXPECT_EQ(FRegistre->LireEntierMachine("PORT", 0), 49300);

  // Texts, names and the key path are short strings: cut to 255 bytes.
  FRegistre->EcrireChaineUtilisateur(std::string(300, 'n'), std::string(300, 'v'));
  EXPECT_EQ(FRegistre->LireChaineUtilisateur(std::string(255, 'n') + "ignoré", ""), std::string(255, 'v'));
  FRegistre->SetRacine(std::string(300, 'k'));
  EXPECT_EQ(FRegistre->Racine(), std::string(255, 'k'));

  // The settings code appends a subkey for a group of calls.
  FRegistre->SetRacine(std::string(Cle) + "\\Connexion");
  FRegistre->EcrireEntierUtilisateur("Port UDP Serveur", 49300);
  TValeurRegistre V;
  ASSERT_EQ(
      RegistreProcessus().LireValeur(RR_Utilisateur, "software\\velmora\\essai\\connexion", "port udp serveur", V),
      RG_Succes);
  EXPECT_EQ(V.Type, VR_Entier);
  EXPECT_EQ(V.Donnees, std::string("\x94\xc0\x00\x00", 4));
}

TEST_F(VCLRegis, ErreurTellsTheSecondAccessAndTheMessageTheLastFailure) {
  // The machine root's folder cannot be made: a plain file stands in its way.
  std::ofstream(FDossier / "machine") << "x";
  FRegistre->EcrireChaine("Nom", "v");
  EXPECT_TRUE(FRegistre->Erreur());
  EXPECT_EQ(FRegistre->MessageErreur(), "CreateKey failed for path \"Software\\Velmora\\Essai\"");
  EXPECT_EQ(FRegistre->LireChaineUtilisateur("Nom", ""), "v");
}

TEST_F(VCLRegis, AFirstFailureStaysInTheMessageWhenTheSecondAccessSucceeds) {
  FRegistre->SetRacine(std::string(Cle) + "\\Sous");
  FRegistre->EcrireChaineMachine("X", "x");
  FRegistre->SetRacine(Cle);
  FRegistre->SupprimerCle("Sous");  // the user root lacks `Racine`; the machine deletion succeeds
  EXPECT_FALSE(FRegistre->Erreur());
  EXPECT_EQ(FRegistre->MessageErreur(), OuvertureRatee);
  EXPECT_EQ(RegistreProcessus().OuvrirCle(RR_Machine, std::string(Cle) + "\\Sous"), RG_CleAbsente);
}

TEST_F(VCLRegis, DeletesSubkeysOfBothRoots) {
  FRegistre->SetRacine(std::string(Cle) + "\\Sous");
  FRegistre->EcrireChaine("X", "x");
  FRegistre->SetRacine(Cle);
  FRegistre->SupprimerCle("sous");
  EXPECT_FALSE(FRegistre->Erreur());
  EXPECT_EQ(FRegistre->MessageErreur(), "");
  EXPECT_EQ(RegistreProcessus().OuvrirCle(RR_Utilisateur, std::string(Cle) + "\\Sous"), RG_CleAbsente);
  EXPECT_EQ(RegistreProcessus().OuvrirCle(RR_Machine, std::string(Cle) + "\\Sous"), RG_CleAbsente);
  EXPECT_EQ(RegistreProcessus().OuvrirCle(RR_Machine, Cle), RG_Succes);
}

TEST_F(VCLRegis, DeletingWhatIsMissingReportsIt) {
  FRegistre->SupprimerCleUtilisateur("Sous");
  EXPECT_TRUE(FRegistre->Erreur());
  EXPECT_EQ(FRegistre->MessageErreur(), OuvertureRatee);

  FRegistre->EcrireEntierUtilisateur("X", 1);
  FRegistre->SupprimerCleUtilisateur("Sous");
  EXPECT_TRUE(FRegistre->Erreur());
  EXPECT_EQ(FRegistre->MessageErreur(), "RegDeleteKey failed for path \"Software\\Velmora\\Essai\" key \"Sous\"");

  // Neither `Racine` itself nor a key with subkeys can go.
  FRegistre->SupprimerCleUtilisateur("");
  EXPECT_EQ(FRegistre->MessageErreur(), "RegDeleteKey failed for path \"Software\\Velmora\\Essai\" key \"\"");
  FRegistre->SetRacine("Software");
  FRegistre->SupprimerCleUtilisateur("Velmora");
  EXPECT_TRUE(FRegistre->Erreur());
  EXPECT_EQ(FRegistre->MessageErreur(), "RegDeleteKey failed for path \"Software\" key \"Velmora\"");
  EXPECT_EQ(RegistreProcessus().OuvrirCle(RR_Utilisateur, Cle), RG_Succes);

  // Both roots: the user deletion succeeds, the machine one fails, and Erreur tells the latter.
  FRegistre->SetRacine(std::string(Cle) + "\\Sous");
  FRegistre->EcrireChaineUtilisateur("X", "x");
  FRegistre->SetRacine(Cle);
  FRegistre->SupprimerCle("Sous");
  EXPECT_TRUE(FRegistre->Erreur());
  EXPECT_EQ(FRegistre->MessageErreur(), OuvertureRatee);
  EXPECT_EQ(RegistreProcessus().OuvrirCle(RR_Utilisateur, std::string(Cle) + "\\Sous"), RG_CleAbsente);
}

// A store whose value writes fail, to reach the second message of a write.
class TRegistreRefusant : public IRegistre {
 public:
  TypeResultatRegistre OuvrirCle(TypeRacineRegistre, const std::string&) override { return RG_Succes; }
  TypeResultatRegistre LireValeur(TypeRacineRegistre, const std::string&, const std::string&,
                                  TValeurRegistre&) override {
    return RG_ValeurAbsente;
  }
  TypeResultatRegistre CreerCle(TypeRacineRegistre Racine, const std::string& Chemin) override {
    Appels += (Racine == RR_Machine ? "M:" : "U:") + Chemin + ";";
    return RG_Succes;
  }
  TypeResultatRegistre EcrireValeur(TypeRacineRegistre, const std::string&, const std::string&,
                                    const TValeurRegistre&) override {
    return RG_EchecAcces;
  }
  TypeResultatRegistre SupprimerCle(TypeRacineRegistre, const std::string&) override { return RG_Succes; }
  std::string Appels;
};

TEST_F(VCLRegis, AFailedValueWriteHasItsOwnMessage) {
  TRegistreRefusant Faux;
  const TInstallation<DefinirRegistreProcessus> InstallationRegistre(&Faux);
  FRegistre->SetRacine("R");
  FRegistre->EcrireEntier("Port", 1);
  EXPECT_TRUE(FRegistre->Erreur());
  EXPECT_EQ(FRegistre->MessageErreur(), "RegSetValueEx failed for path \"R\" key \"Port\"");
  EXPECT_EQ(Faux.Appels, "U:R;M:R;");
  EXPECT_EQ(FRegistre->LireEntier("Port", 5, 0), 5);
  EXPECT_EQ(FRegistre->MessageErreur(), "Key \"Port\" not found in path \"R\"");
}

using TLignesJournal = std::vector<std::pair<TypeNiveauJournal, std::string>>;

// The scrambling keys are texts of 4 bytes: one stored as an integer or as bytes (which a plain read
// would take as text: 0x44434241 reads "ABCD") or of another length is set aside with a warning that
// names the file, the key and why, never the text, and the built-in key serves.
TEST_F(VCLRegis, AScramblingKeyNotStoredAsFourBytesOfTextIsSetAsideWithAWarning) {
  TLignesJournal Journal;
  const TInstallation<DefinirRecepteurJournal> InstallationJournal(
      [&](TypeNiveauJournal N, const std::string& L) { Journal.emplace_back(N, L); });
  const struct {
    const TParametreStockeTexte& Parametre;
    std::string (*Lire)();
  } Reglages[] = {{CatalogueParametres::CleCodageParDefaut, &TCustomCodage::CleParDefaut},
                  {CatalogueParametres::CleLoginParDefaut, &TLogin::CleParDefaut}};
  const struct {
    TValeurRegistre Valeur;
    const char* Pourquoi;  // null: taken
  } Cas[] = {
      {ValeurRegistreEntier(0x44434241), "un entier, pas un texte"},
      {{VR_Binaire, "ABCD"}, "des octets, pas un texte"},
      {ValeurRegistreChaine("ABC"), "pas 4 octets"},
      {ValeurRegistreChaine("Wx9!"), nullptr},
  };
  const std::string Fichier = CheminDepuisSysteme(FichierRegistre(RR_Machine));
  for (const auto& R : Reglages) {
    for (const auto& C : Cas) {
      SCOPED_TRACE(std::string(R.Parametre.Nom) + " " + (C.Pourquoi ? C.Pourquoi : "taken"));
      ASSERT_EQ(RegistreProcessus().CreerCle(RR_Machine, R.Parametre.Cle), RG_Succes);
      ASSERT_EQ(RegistreProcessus().EcrireValeur(RR_Machine, R.Parametre.Cle, R.Parametre.Nom, C.Valeur), RG_Succes);
      Journal.clear();
      EXPECT_EQ(R.Lire(), C.Pourquoi ? std::string(R.Parametre.Defaut) : C.Valeur.Donnees);
      if (!C.Pourquoi) {
        EXPECT_TRUE(Journal.empty());
        continue;
      }
      EXPECT_EQ(Journal,
                (TLignesJournal{{NJ_Avertissement, "Magasin de paramètres : la valeur \"" +
                                                       std::string(R.Parametre.Nom) + "\" de " + Citer(Fichier) + " [" +
                                                       R.Parametre.Cle + "] est inutilisable (" + C.Pourquoi +
                                                       ") ; elle est ignorée, sa valeur par défaut sert."}}));
    }
  }
}

// A store that skips its machine root as another account's, Raison saying why (empty: not skipped),
// and whose writes the system refuses this account.
class TRegistreIgnorant : public IRegistre {
 public:
  TypeResultatRegistre OuvrirCle(TypeRacineRegistre, const std::string&) override { return RG_CleAbsente; }
  TypeResultatRegistre LireValeur(TypeRacineRegistre, const std::string&, const std::string&,
                                  TValeurRegistre&) override {
    return RG_CleAbsente;
  }
  TypeResultatRegistre CreerCle(TypeRacineRegistre, const std::string&) override { return RG_EchecAcces; }
  TypeResultatRegistre EcrireValeur(TypeRacineRegistre, const std::string&, const std::string&,
                                    const TValeurRegistre&) override {
    return RG_EchecAcces;
  }
  TypeResultatRegistre SupprimerCle(TypeRacineRegistre, const std::string&) override { return RG_EchecAcces; }
  std::string RaisonEchec(TypeRacineRegistre) override { return Raison; }
  bool EcritureInterdite(TypeRacineRegistre) override { return true; }
  std::string RacineIgnoree(TypeRacineRegistre Racine) override { return Racine == RR_Machine ? Raison : ""; }
  std::string Raison;
};

// A root the store skips as another account's is said once at info level, with why, however many
// reads find it so, and again only after a read found it readable; it is no failure of the read (its
// default, no warning), and a write to it is said at info level as one this account may not make.
TEST_F(VCLRegis, ARootSkippedAsAnotherAccountsIsSaidOnceAtInfoLevel) {
  TLignesJournal Journal;
  const TInstallation<DefinirRecepteurJournal> InstallationJournal(
      [&](TypeNiveauJournal N, const std::string& L) { Journal.emplace_back(N, L); });
  TRegistreIgnorant Faux;
  const TInstallation<DefinirRegistreProcessus> InstallationRegistre(&Faux);
  const std::string Raison =
      "\"/m/registre.kzr\" est un chemin inaccessible (refus), le dossier \"/m\" appartenant au compte root";
  const std::pair<TypeNiveauJournal, std::string> Ignoree{
      NJ_Info,
      "Magasin de paramètres : la racine de la machine, que ce compte n'a pas le droit de lire, est ignorée (" +
          Raison +
          ") : les réglages viennent de la racine de l'utilisateur et des valeurs par défaut, et rien "
          "n'y est enregistré."};
  Faux.Raison = Raison;
  for (int Fois = 0; Fois < 3; ++Fois) {
    EXPECT_EQ(FRegistre->LireEntierMachine("Niveau", 3), 3);
    EXPECT_EQ(FRegistre->LireEntierUtilisateur("Niveau", 4), 4);
  }
  SignalerRacineIgnoree(RR_Machine);  // the start's, once the store is checked
  EXPECT_EQ(Journal, (TLignesJournal{Ignoree}));
  FRegistre->EcrireEntierMachine("Niveau", 8);
  EXPECT_EQ(Journal.back(),
            std::make_pair(NJ_Info,
                           "Magasin de paramètres : [Software\\Velmora\\Essai] n'est pas enregistré dans la "
                           "racine de la machine, que ce compte n'a pas le droit d'écrire (" +
                               Raison + ")."));
  Journal.clear();
  Faux.Raison.clear();
  EXPECT_EQ(FRegistre->LireEntierMachine("Niveau", 3), 3);
  Faux.Raison = Raison;
  EXPECT_EQ(FRegistre->LireEntierMachine("Niveau", 3), 3);
  EXPECT_EQ(FRegistre->LireEntierMachine("Niveau", 3), 3);
  EXPECT_EQ(Journal, (TLignesJournal{Ignoree}));
}

// Held settings (as the controller's start holds the keys and the default password): what the first
// read took is answered for the rest of the run, whatever becomes of the store. The store damaged
// meanwhile is said once, with its file and its line, by the next read of another setting, which takes
// its default; each write it refuses is logged at error level with the same reason. Mended, it is read
// again without a word; let go, the settings are read afresh.
TEST_F(VCLRegis, HeldTextSettingsOutliveADamagedStoreWhoseFailuresAreLoggedWithTheirReason) {
  TLignesJournal Journal;
  const TInstallation<DefinirRecepteurJournal> InstallationJournal(
      [&](TypeNiveauJournal N, const std::string& L) { Journal.emplace_back(N, L); });
  const TParametreStockeTexte& P = CatalogueParametres::CleCodageParDefaut;
  ASSERT_EQ(RegistreProcessus().CreerCle(RR_Machine, P.Cle), RG_Succes);
  ASSERT_EQ(RegistreProcessus().EcrireValeur(RR_Machine, P.Cle, P.Nom, ValeurRegistreChaine("Wx9!")), RG_Succes);
  FRegistre->EcrireEntierMachine("Niveau", 7);
  RetenirParametresTexte(true);
  const TALaSortie Relacher([] { RetenirParametresTexte(false); });
  EXPECT_EQ(TCustomCodage::CleParDefaut(), "Wx9!");
  ASSERT_EQ(RegistreProcessus().EcrireValeur(RR_Machine, P.Cle, P.Nom, ValeurRegistreChaine("Yz8?")), RG_Succes);
  EXPECT_EQ(TCustomCodage::CleParDefaut(), "Wx9!");  // a change made outside is not taken either

  const std::string Fichier = FichierRegistre(RR_Machine);
  const std::string Sain = [&] {
    std::ifstream F(Fichier, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(F), {});
  }();
  std::ofstream(Fichier, std::ios::binary | std::ios::app) << "ligne abimee\n";
  const auto Lignes = std::count(Sain.begin(), Sain.end(), '\n') + 1;
  const std::string Raison = "\"" + CheminDepuisSysteme(Fichier) + "\" est endommagé, ligne " + std::to_string(Lignes) +
                             " (une ligne sans « = ») : il n'est pas lu et reste tel quel";
  Journal.clear();
  for (int Fois = 0; Fois < 3; ++Fois) {
    EXPECT_EQ(TCustomCodage::CleParDefaut(), "Wx9!");
    EXPECT_EQ(FRegistre->LireEntierMachine("Niveau", 3), 3);
  }
  FRegistre->EcrireEntierMachine("Niveau", 8);
  EXPECT_TRUE(FRegistre->Erreur());
  EXPECT_EQ(
      Journal,
      (TLignesJournal{
          {NJ_Avertissement, "Magasin de paramètres : lecture de [Software\\Velmora\\Essai] impossible, " + Raison +
                                 ". Les réglages lus maintenant y prennent leur valeur par défaut ; ceux retenus "
                                 "au démarrage restent en vigueur."},
          {NJ_Erreur,
           "Magasin de paramètres : enregistrement de [Software\\Velmora\\Essai] impossible, " + Raison + "."}}));

  { std::ofstream(Fichier, std::ios::binary | std::ios::trunc) << Sain; }
  Journal.clear();
  EXPECT_EQ(FRegistre->LireEntierMachine("Niveau", 3), 7);
  EXPECT_EQ(TCustomCodage::CleParDefaut(), "Wx9!");
  EXPECT_TRUE(Journal.empty());
  RetenirParametresTexte(false);
  EXPECT_EQ(TCustomCodage::CleParDefaut(), "Yz8?");
}

// A group the store refuses because its root's file would pass what a file may hold (64 MiB, each byte
// of a binary value two hex digits) is a write refused like any other: Erreur and its message, a line
// at error level naming the file and why, and the root as it was, the earlier values read back.
TEST_F(VCLRegis, AGroupWhoseFileWouldBeTooLargeIsRefusedAndLoggedWithItsReason) {
  TLignesJournal Journal;
  const TInstallation<DefinirRecepteurJournal> InstallationJournal(
      [&](TypeNiveauJournal N, const std::string& L) { Journal.emplace_back(N, L); });
  FRegistre->EcrireGroupeMachine({{"Niveau", ValeurRegistreEntier(7)}});
  ASSERT_FALSE(FRegistre->Erreur());
  const std::string Fichier = FichierRegistre(RR_Machine);
  const auto Contenu = [&Fichier] {
    std::ifstream F(Fichier, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(F), {});
  };
  const std::string Avant = Contenu();
  std::vector<TChangementValeur> Volumineux = {{"Niveau", ValeurRegistreEntier(8)}};
  for (int K = 0; K < 33; ++K) Volumineux.push_back({"V" + std::to_string(K), {VR_Binaire, std::string(1 << 20, 'v')}});
  Journal.clear();
  FRegistre->EcrireGroupeMachine(Volumineux);
  EXPECT_TRUE(FRegistre->Erreur());
  EXPECT_EQ(FRegistre->MessageErreur(), "RegSetValueEx failed for path \"Software\\Velmora\\Essai\"");
  EXPECT_EQ(Journal, (TLignesJournal{{NJ_Erreur,
                                      "Magasin de paramètres : enregistrement de [Software\\Velmora\\Essai] "
                                      "impossible, \"" +
                                          CheminDepuisSysteme(Fichier) + "\" dépasserait la taille permise."}}));
  EXPECT_TRUE(Contenu() == Avant) << "the file was written over";
  EXPECT_FALSE(fs::exists(Fichier + ".tmp"));
  EXPECT_EQ(FRegistre->LireEntierMachine("Niveau", 3), 7);
  TValeurRegistre V;
  EXPECT_EQ(FRegistre->LireValeurTypee(RR_Machine, "V0", V), RG_ValeurAbsente);
}

}  // namespace
}  // namespace kz
