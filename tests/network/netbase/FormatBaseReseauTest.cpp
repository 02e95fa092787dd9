// The network database file format: golden bytes of the header and of both records, the choice of the
// formatter class by magic and by file, and the bare layout.
#include <gtest/gtest.h>

#include "EssaisNetBase.h"
#include "framework/RamasseMiettes.h"
#include "network/netbase/NetDatabaseFormatter.h"
#include "network/netbase/NetFichier.h"
#include "network/netbase/NetOldXiFormatter.h"
#include "network/objects/FichierReseau.h"
#include "platform/rtl/Streams.h"

namespace kz {
namespace {

using namespace essai_netbase;

// Pins the bytes of the network base's files and the rules that pick a layout for them. Some tests
// write a base made of small data objects and compare the file with expected bytes; others build a
// file by hand from the expected pieces and read it back. Reading picks the layout from the first
// two bytes of the file, while writing picks it from the kind of file and its extension. The
// current version and the read error flag are global, so the fixture resets the global values
// around each test, and a test that needs a given version sets it before it writes.
class TFormatBaseReseau : public ::testing::Test {
 protected:
  void SetUp() override { ReinitialiserValeursGlobales(); }
  void TearDown() override {
    ReinitialiserValeursGlobales();
    TSingletonRamasseMiettes::Executer();
  }
  TDossierEssai Dossier;
};

// The parts 6, 0, 1, 2 are all different, so a swapped order would show in the golden bytes. The
// two-letter name leaves nearly all of the short string's room unused, which lets the padding be
// checked as well.
TypeVersion VersionEssai() {
  TypeVersion V;
  V.Nom = std::string("KZ");
  V.Parties = {6, 0, 1, 2};
  return V;
}

TEST_F(TFormatBaseReseau, HeaderAndDataRecordsHaveTheirGoldenBytes) {
  // Must come before the writing: the header takes its name and parts from this global.
  VersionBaseCourante() = VersionEssai();
  TBaseEssai Base(Dossier.Fichier("Base.ZEL"));
  TPtr<TDonneeEssai> Alpha(Create<TDonneeEssai>(&Base, "Alpha", ".ZEL", nullptr));
  Alpha->Charge = "un";
  ASSERT_EQ(Base.Ecrire(nullptr), nullptr);

  const std::string Octets = LireFichier(Dossier.Fichier("Base.ZEL"));
  // The header's 276 bytes are 4 up to the name, 256 for the short string (a length byte and room
  // for 255 characters) and 16 for the parts. The record adds 4 + 4 for "DATA", 4 + 5 for "Alpha",
  // 4 + 12 for "TDonneeEssai" and 2 + 4 + 2 for the payload "un", which makes 317 bytes.
  ASSERT_EQ(Octets.size(), 276u + 8 + 9 + 16 + 8);
  // Magic 3339, 1, 0, then the version's name as a short string.
  EXPECT_EQ(Hex(Octets.substr(0, 8)), "0B 0D 01 00 02 4B 5A 00");
  // The short string starts at offset 4 and its letters end at offset 6, so the rest up to offset
  // 259 is padding and must be zero. Offset 7 is covered by the check above, which leaves 252
  // bytes for this one.
  EXPECT_EQ(Octets.substr(8, 252), std::string(252, '\0'));
  // The four parts, most significant first, each 32-bit little-endian.
  EXPECT_EQ(Hex(Octets.substr(260, 16)), "06 00 00 00 00 00 00 00 01 00 00 00 02 00 00 00");
  // "DATA", the object's name, its class name, then its own data (FF FF and the payload).
  EXPECT_EQ(Hex(Octets.substr(276)),
            "04 00 00 00 44 41 54 41 05 00 00 00 41 6C 70 68 61 0C 00 00 00 54 44 6F 6E 6E 65 65 45 73 73 61 "
            "69 FF FF 02 00 00 00 75 6E");
}

TEST_F(TFormatBaseReseau, AJournaledCommandIsAppendedAsACmdRecord) {
  TBaseEssai Base(Dossier.Fichier("Base.ZEL"));
  TApplicationEssai Application;
  Application.Bases = {&Base};
  TPtr<TDonneeEssai> Alpha(Create<TDonneeEssai>(&Base, "Alpha", ".ZEL", nullptr));
  Alpha->Charge = "un";
  ASSERT_EQ(Base.Ecrire(nullptr), nullptr);
  const std::string Avant = LireFichier(Dossier.Fichier("Base.ZEL"));

  // Journaling is switched on after the full writing, so the file already has its header and its
  // data record, and what Modifier adds can be isolated as the bytes past the old size.
  Base.ControleEssai()->SetJournalisee(true);
  ASSERT_EQ(Alpha->Modifier("trois"), nullptr);
  const std::string Apres = LireFichier(Dossier.Fichier("Base.ZEL"));
  // The append must leave the earlier bytes untouched; this also makes the cut at the old size in
  // the next check valid.
  ASSERT_EQ(Apres.substr(0, Avant.size()), Avant);
  // Strings carry a 32-bit length: 1C is 28 for "TCommandeModificationArticle" and 0E is 14 for
  // "TFSModeRequete". The record closes with the target's name and then the new payload, both of
  // length 5, so the command refers to its object by name.
  EXPECT_EQ(Hex(Apres.substr(Avant.size())),
            "03 00 00 00 43 4D 44 1C 00 00 00 54 43 6F 6D 6D 61 6E 64 65 4D 6F 64 69 66 69 63 61 74 69 6F 6E "
            "41 72 74 69 63 6C 65 0E 00 00 00 54 46 53 4D 6F 64 65 52 65 71 75 65 74 65 05 00 00 00 49 64 65 "
            "6E 74 00 00 00 00 00 00 00 00 00 09 00 00 00 5F 43 6F 6D 6D 61 6E 64 65 00 00 00 00 00 00 00 00 "
            "00 00 05 00 00 00 41 6C 70 68 61 05 00 00 00 74 72 6F 69 73");
  // Ties the helper CommandeAttendue to the literal bytes above. Later tests build their files
  // with this helper, so they rest on this comparison.
  EXPECT_EQ(Hex(Apres.substr(Avant.size())), Hex(CommandeAttendue("Alpha", "trois")));
  // The control was opened around the append only.
  EXPECT_EQ(Base.ControleEssai()->NombreOuvertures(), 0);
  EXPECT_EQ(Base.ControleEssai()->GetFichierReseau(), nullptr);
}

// The layout that reads a file, by its first two bytes, and what reading then reports.
TEST_F(TFormatBaseReseau, TheMagicChoosesTheReaderAndUnknownFilesAreRefused) {
  struct TCas {
    const char* Nom;
    std::string Octets;
    // Null when no layout accepts the file.
    const TClass* Classe;
    std::string Erreur;  // of TNetFichier::Lire, "" for none
  };
  const std::string Chemin = Dossier.Fichier("Essai.ZEL");
  // A default version is what the base itself writes once the globals are reset, so reading this
  // header starts no conversion.
  const std::string Entete = EnteteAttendu(TypeVersion());
  // Choosing a layout and reading with it are separate steps: the two bytes 0B 0D are enough to
  // select the database layout, and the failure then comes from the header that is cut short. With
  // a single byte there is no complete magic, so the file is refused at the choice, as it is when
  // the two bytes are swapped.
  const TCas Cas[] = {
      {"base reseau, entete seul", Entete, &TNetDatabaseFormatter::StaticClass(), ""},
      {"base reseau, deux octets", "\x0B\x0D", &TNetDatabaseFormatter::StaticClass(),
       "TNetFichier.Lire : Erreur de lecture {LireEnteteFichier " + Chemin + " : Erreur chargement}"},
      {"forme nue", DonneeAttendue("x"), &TNetOldXiFormatter::StaticClass(), ""},
      {"un octet", "\x0B", nullptr, "TNetFichier.Lire : Format de fichier inconnu"},
      {"fichier vide", "", nullptr, "TNetFichier.Lire : Format de fichier inconnu"},
      {"autre magique", "\x34\x12rest", nullptr, "TNetFichier.Lire : Format de fichier inconnu"},
      {"magique inversee", std::string("\x0D\x0B", 2) + Entete.substr(2), nullptr,
       "TNetFichier.Lire : Format de fichier inconnu"},
  };
  for (const TCas& C : Cas) {
    SCOPED_TRACE(C.Nom);
    EcrireFichier(Chemin, C.Octets);
    TBaseEssai Base(Dossier.Fichier("Essai.ZEL"), false);
    TNetFichier* Fichier = Base.ObtenirFichier(".ZEL", &TNetFichier::StaticClass(), nullptr);
    ASSERT_EQ(Fichier->Ouvrir(0, false), nullptr);
    // Looking at the magic must not consume it. The chosen layout reads the file from its start,
    // header included, so the position has to be the same after the choice as before it.
    const int64_t Position = Fichier->GetFichierReseau()->GetFormatter()->GetPosition();
    EXPECT_EQ(TNetFormatter::ClassePourLecture(Fichier), C.Classe);
    EXPECT_EQ(Fichier->GetFichierReseau()->GetFormatter()->GetPosition(), Position);
    // Lire opens and closes the file by itself, so the manual opening ends here first.
    Fichier->Fermer();
    EXPECT_EQ(TexteChaine(Fichier->Lire(nullptr, true)), C.Erreur.empty() ? "(nil)" : C.Erreur);
    // The file is closed again after a refused or failed reading as well as after a good one.
    EXPECT_EQ(Fichier->GetFichierReseau(), nullptr);
  }
}

TEST_F(TFormatBaseReseau, TheDatabaseLayoutTakesZelFilesOfAnyCaseAndTheBareLayoutEveryPlainFile) {
  struct TCas {
    std::string Extension;
    bool Accepte;
  };
  // The near misses ".ZELX" and ".ZE" show that the whole extension is compared, not a prefix,
  // while case is ignored.
  const TCas Cas[] = {{".ZEL", true}, {".zel", true},  {".Zel", true}, {".ZELX", false},
                      {".ZE", false}, {".DAT", false}, {"", false}};
  TBaseEssai Base(Dossier.Fichier("Base"), false);
  for (const TCas& C : Cas) {
    SCOPED_TRACE(C.Extension);
    // The two files share base and extension and differ in class alone, so a different answer from
    // ClassePourEcriture comes from the control file's class.
    TPtr<TNetControleBase> Controle(Create<TNetControleBase>(&Base, C.Extension, nullptr));
    TPtr<TNetFichier> Simple(Create<TNetFichier>(&Base, C.Extension, nullptr));
    EXPECT_EQ(TNetDatabaseFormatter::FichierAccepte(Controle.get()), C.Accepte);
    // Writing asks the bare layout first: it takes every file without control, and no control file.
    EXPECT_EQ(TNetFormatter::ClassePourEcriture(Simple.get()), &TNetOldXiFormatter::StaticClass());
    EXPECT_EQ(TNetFormatter::ClassePourEcriture(Controle.get()),
              C.Accepte ? &TNetDatabaseFormatter::StaticClass() : nullptr);
    // The database layout is recognised by its magic alone, whatever the extension.
    EXPECT_TRUE(TNetDatabaseFormatter::MagiqueReconnu(3339, C.Extension));
  }
  // The order of registration is the order in which the layouts are asked, so the bare one must
  // stay at index 0. An index past the end gives null, and registering a class a second time is
  // refused with -1.
  EXPECT_EQ(TGestionnaireListeClasses::Nombre(), 2);
  EXPECT_EQ(TGestionnaireListeClasses::Classe(0), &TNetOldXiFormatter::StaticClass());
  EXPECT_EQ(TGestionnaireListeClasses::Classe(1), &TNetDatabaseFormatter::StaticClass());
  EXPECT_EQ(TGestionnaireListeClasses::Classe(2), nullptr);
  EXPECT_EQ(TGestionnaireListeClasses::Enregistrer(TNetOldXiFormatter::StaticClass()), -1);
}

TEST_F(TFormatBaseReseau, AControlFileOfAnotherExtensionFindsNoWriter) {
  TBaseEssai Base(Dossier.Fichier("Base"), false);
  // The bare layout refuses it because it is a control file, and the database layout because its
  // extension is not ".ZEL". Nothing is left to write it, and the caller gets an error instead of
  // an empty file.
  TNetFichier* Controle = Base.ObtenirFichier(".CTL", &TNetControleBase::StaticClass(), nullptr);
  EXPECT_EQ(TexteChaine(Controle->Ecrire(nullptr)), "TNetFichier.Ecrire : Aucune classe d'écriture trouvée");
}

TEST_F(TFormatBaseReseau, TheBareLayoutHoldsTheObjectsDataAndReadsTheFirstObjectOnly) {
  TBaseEssai Base(Dossier.Fichier("Base.ZEL"));
  TPtr<TDonneeEssai> Alpha(Create<TDonneeEssai>(&Base, "Alpha", ".DAT", nullptr));
  TPtr<TDonneeEssai> Beta(Create<TDonneeEssai>(&Base, "Beta", ".DAT", nullptr));
  Alpha->Charge = "un";
  Beta->Charge = "deux";
  // The lookup ignores case: the objects were created under ".DAT".
  TNetFichier* Dat = Base.FichierParExtension(".dat");
  ASSERT_NE(Dat, nullptr);
  ASSERT_EQ(Dat->Ecrire(nullptr), nullptr);
  // Two payloads laid end to end, 8 bytes for "un" and 10 for "deux", without header, names or
  // count.
  EXPECT_EQ(Hex(LireFichier(Dossier.Fichier("Base.DAT"))), Hex(DonneeAttendue("un") + DonneeAttendue("deux")));

  Alpha->Charge.clear();
  Beta->Charge.clear();
  ASSERT_EQ(Dat->Lire(nullptr, true), nullptr);
  EXPECT_EQ(Alpha->Charge, "un");
  // Beta's bytes are in the file, but the reading stops after the first object, so Beta keeps the
  // empty payload set above. A bare file gives back its content in full when it holds one object.
  EXPECT_EQ(Beta->Charge, "");
}

TEST_F(TFormatBaseReseau, AfterTheRecordsAnotherTagEndsTheReadingAndTheCommandsAreRun) {
  TBaseEssai Base(Dossier.Fichier("Base.ZEL"));
  TApplicationEssai Application;
  // Commands look for their target through the application's first base. Without this line the
  // command in the file would find no object to change.
  Application.Bases = {&Base};
  TPtr<TDonneeEssai> Alpha(Create<TDonneeEssai>(&Base, "Alpha", ".ZEL", nullptr));
  TOctets O;
  O.Brut(EnteteAttendu(TypeVersion()));
  O.Chaine("DATA").Chaine("Alpha").Chaine("TDonneeEssai").Brut(DonneeAttendue("un"));
  O.Brut(CommandeAttendue("Alpha", "deux"));
  // A data record after a command is not read; an unknown tag ends the records without error.
  O.Chaine("DATA").Chaine("Alpha").Chaine("TDonneeEssai").Brut(DonneeAttendue("trois"));
  EcrireFichier(Dossier.Fichier("Base.ZEL"), O.Texte());
  ASSERT_EQ(Base.Lire(nullptr), nullptr);
  // The data record loads "un" and the command then replaces it. A result of "trois" would mean
  // that the record behind the command had been read.
  EXPECT_EQ(Alpha->Charge, "deux");
  // Counts the command alone; loading the data record does not add to it.
  EXPECT_EQ(Alpha->Applications, 1);
  EXPECT_FALSE(ErreurLectureBase);
}

TEST_F(TFormatBaseReseau, ACommandOfAnotherClassOrAnUnknownObjectFailsTheReading) {
  TBaseEssai Base(Dossier.Fichier("Base.ZEL"));
  TPtr<TDonneeEssai> Alpha(Create<TDonneeEssai>(&Base, "Alpha", ".ZEL", nullptr));
  const std::string Chemin = Dossier.Fichier("Base.ZEL");
  struct TCas {
    const char* Nom;
    std::string Octets;
    std::string Erreur;
  };
  const std::string Entete = EnteteAttendu(TypeVersion());
  // Three ways to fail after a good header. A failed command is reported with the file's path, a
  // failed data record with the object's name. In the truncated case Alpha is a known object, so
  // the error comes from its data, which stops after one FF byte.
  const TCas Cas[] = {
      {"ordre d'une autre classe",
       Entete + TOctets().Chaine("CMD").Chaine("TOrdreDeclencherException").Chaine("TFSModeRequete").Texte(),
       "TNetFichier.Lire : Erreur de lecture {" + Chemin + " : Erreur de lecture}"},
      {"donnee inconnue",
       Entete + TOctets().Chaine("DATA").Chaine("Gamma").Chaine("TDonneeEssai").Brut(DonneeAttendue("x")).Texte(),
       "TNetFichier.Lire : Erreur de lecture {LireDonnee Gamma : Erreur chargement}"},
      {"donnee tronquee", Entete + TOctets().Chaine("DATA").Chaine("Alpha").Chaine("TDonneeEssai").Octet(0xFF).Texte(),
       "TNetFichier.Lire : Erreur de lecture {LireDonnee Alpha : Erreur chargement}"},
  };
  for (const TCas& C : Cas) {
    SCOPED_TRACE(C.Nom);
    EcrireFichier(Chemin, C.Octets);
    EXPECT_EQ(TexteChaine(Base.Lire(nullptr)), C.Erreur);
    EXPECT_TRUE(ErreurLectureBase);
  }
}

TEST_F(TFormatBaseReseau, ACommandJournaledIntoANewOrEmptyFileLeavesAReadableFile) {
  for (const bool Vide : {false, true}) {
    SCOPED_TRACE(Vide ? "fichier vide" : "fichier absent");
    // A folder for each pass, so that the file of the first pass is not there for the second.
    TDossierEssai Ici;
    const std::string Chemin = Ici.Fichier("Base.ZEL");
    if (Vide) EcrireFichier(Chemin, "");
    {
      TBaseEssai Base(Chemin);
      TApplicationEssai Application;
      Application.Bases = {&Base};
      TPtr<TDonneeEssai> Alpha(Create<TDonneeEssai>(&Base, "Alpha", ".ZEL", nullptr));
      Base.ControleEssai()->SetJournalisee(true);
      // No full writing came before, so the journal itself has to put a header in front of its
      // first command. A file that started with "CMD" would match no magic when read.
      ASSERT_EQ(Alpha->Modifier("x"), nullptr);
      EXPECT_EQ(Hex(LireFichier(Chemin)), Hex(EnteteAttendu(TypeVersion()) + CommandeAttendue("Alpha", "x")));
    }
    TBaseEssai Relue(Chemin);
    TApplicationEssai Application;
    Application.Bases = {&Relue};
    TPtr<TDonneeEssai> Alpha(Create<TDonneeEssai>(&Relue, "Alpha", ".ZEL", nullptr));
    ASSERT_EQ(Relue.Lire(nullptr), nullptr);
    // The file has no data record, so the value can come from the replayed command alone.
    EXPECT_EQ(Alpha->Charge, "x");
  }
}

TEST_F(TFormatBaseReseau, AFileTravelsAsANestedStreamInsideAFormatter) {
  TBaseEssai Base(Dossier.Fichier("Base.ZEL"));
  TPtr<TDonneeEssai> Alpha(Create<TDonneeEssai>(&Base, "Alpha", ".ZEL", nullptr));
  Alpha->Charge = "porté";
  TNetFichier* Zel = Base.FichierParExtension(".ZEL");
  TPtr<TBinaryFormatter> Message(Create<TBinaryFormatter>());
  ASSERT_EQ(Zel->Ecrire(Message.get()), nullptr);
  EXPECT_FALSE(Zel->Existe());  // nothing went to disk
  // The nested stream has the same layout as the file, with no extra length in front. The last 9
  // is a 4-byte length and five characters, so the accented letter takes one byte; the total is
  // 320.
  EXPECT_EQ(Message->GetTaille(), 276 + 8 + 9 + 16 + 2 + 9);

  Alpha->Charge.clear();
  // Read without setting the position back first, unlike the formatters that other tests fill and
  // read directly.
  ASSERT_EQ(Zel->Lire(Message.get(), true), nullptr);
  EXPECT_EQ(Alpha->Charge, "porté");
  // An empty nested stream changes nothing.
  TPtr<TBinaryFormatter> Vide(Create<TBinaryFormatter>());
  // A value that is in neither stream, so any assignment by the two calls below would show.
  Alpha->Charge = "inchangé";
  EXPECT_EQ(Zel->Lire(Vide.get(), true), nullptr);
  EXPECT_EQ(Zel->Verifier(Vide.get()), nullptr);
  EXPECT_EQ(Alpha->Charge, "inchangé");
}

}  // namespace
}  // namespace kz
