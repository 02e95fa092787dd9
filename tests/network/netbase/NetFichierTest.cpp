// The network file: naming, its data objects, opening, copying, and the order of a read's events.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "EssaisNetBase.h"
#include "framework/RamasseMiettes.h"
#include "network/netbase/NetFichier.h"
#include "network/netbase/TextesNetBases.h"
#include "network/objects/FichierReseau.h"
#include "platform/os/ServiceMessages.h"
#include "platform/rtl/Installation.h"

namespace kz {
namespace {

using namespace essai_netbase;

// gtest builds a new fixture object for each test, so Dossier is constructed afresh every time and
// files written by one test are not found by the next.
class TNetFichiers : public ::testing::Test {
 protected:
  // The globals are reset on both sides of a test: a handler or value installed earlier in the
  // process can't leak in, and one left by a failed assertion can't leak out.
  void SetUp() override { ReinitialiserValeursGlobales(); }
  void TearDown() override {
    ReinitialiserValeursGlobales();
    // The collector runs after the reset and before Dossier is destroyed, since members outlive
    // TearDown.
    TSingletonRamasseMiettes::Executer();
  }
  TDossierEssai Dossier;
};

// The flag chooses whose extension wins. With false the file's own extension replaces the one in
// the name; with true the name's extension is taken over and becomes the file's.
TEST_F(TNetFichiers, NamingTakesTheFilesExtensionOrTheNamesOne) {
  struct TCas {
    std::string Nom;
    bool PrendreExtension;
    std::string Extension, NomFichier;
  };
  // Edge cases: with true, a name without extension falls back on ".ZEL"; the dot in "/b.d"
  // belongs to a folder and is not taken for an extension; in "Base.tar.DAT" only the last part is
  // replaced, giving "Base.tar.ZEL".
  const TCas Cas[] = {
      {"/b/Base.DAT", false, ".ZEL", "/b/Base.ZEL"},
      {"/b/Base.DAT", true, ".DAT", "/b/Base.DAT"},
      {"/b/Base", true, ".ZEL", "/b/Base.ZEL"},
      {"/b.d/Base", false, ".ZEL", "/b.d/Base.ZEL"},
      {"/b/Base.tar.DAT", false, ".ZEL", "/b/Base.tar.ZEL"},
  };
  TBaseEssai Base(std::string(), false);
  for (const TCas& C : Cas) {
    SCOPED_TRACE(C.Nom);
    TPtr<TNetFichier> F(Create<TNetFichier>(&Base, ".ZEL", nullptr));
    EXPECT_EQ(F->DefinirNomFichier(C.Nom, C.PrendreExtension), nullptr);
    EXPECT_EQ(F->GetExtension(), C.Extension);
    EXPECT_EQ(F->GetNomFichier(), C.NomFichier);
  }
  TPtr<TNetFichier> F(Create<TNetFichier>(&Base, ".ZEL", nullptr));
  ASSERT_EQ(F->DefinirNomFichier("/b/Base.DAT", false), nullptr);
  // An empty name is no error and changes nothing, even with the flag set: the name and extension
  // of the previous call stay.
  EXPECT_EQ(F->DefinirNomFichier("", true), nullptr);
  EXPECT_EQ(F->GetNomFichier(), "/b/Base.ZEL");
  // Changing the extension rewrites the name already held, so "/b/Base.ZEL" becomes "/b/Base.IDX"
  // without naming the file again.
  F->SetExtension(".IDX");
  EXPECT_EQ(F->GetNomFichier(), "/b/Base.IDX");
  std::string Transmis;
  F->TransmettreNom([&](const std::string& Nom) { Transmis = Nom; });
  EXPECT_EQ(Transmis, "/b/Base.IDX");
}

TEST_F(TNetFichiers, NamingAReadOnlyFileIsReportedAndReturned) {
  const std::string Chemin = Dossier.Fichier("Base.ZEL");
  // The file must exist on disk before the naming, because the read-only state is looked up there.
  EcrireFichier(Chemin, "x");
  ::chmod(Chemin.c_str(), 0444);
  std::string Vu;
  // The handler stands in for the message box. It writes into Vu by reference, so Vu is declared
  // before it and outlives it.
  const TInstallation<DefinirGestionnaireAfficherMessage> Gestionnaire(
      [&](bool, const std::string& Texte, const std::string& Titre, TypeGenreMessage Genre, TypeBoutonsMessage Boutons,
          TObject*, int32_t, int32_t, int32_t, bool Immediat) {
        Vu = Texte + "|" + Titre + "|" + std::to_string(Genre) + "|" + std::to_string(Boutons) + "|" +
             (Immediat ? "immédiat" : "différé");
        return mrOk;
      });
  TBaseEssai Base(std::string(), false);
  TPtr<TNetFichier> F(Create<TNetFichier>(&Base, ".ZEL", nullptr));
  // The expected text names ".ZEL", the extension of the file object, and not the ".DAT" of the
  // name passed in.
  const std::string Texte = TexteNetbasesA() + ".ZEL" + TexteNetBasesFin();
  // "Base.DAT" with false resolves to "Base.ZEL", the read-only file. The check therefore bears on
  // the resulting name, as no "Base.DAT" was created here.
  EXPECT_EQ(TexteChaine(F->DefinirNomFichier(Dossier.Fichier("Base.DAT"), false)), Texte);
  EXPECT_EQ(Vu, Texte + "|" + TexteNetbasesI() + "|0|8|immédiat");
  EXPECT_EQ(F->GetNomFichier(), Chemin);  // the name stays changed

  // The texts come from the translation source when it knows them.
  DefinirSourceTextesNetBases([](const std::string& Cle, std::string& T) {
    // Returning false means the key is unknown to the source, which leaves the built-in text in
    // use; only "netbasesI" is translated.
    if (Cle != "netbasesI") return false;
    T = "Titre traduit";
    return true;
  });
  EXPECT_EQ(TexteNetbasesI(), "Titre traduit");
  // Removing the source brings the built-in title back at once, so the translated text is not
  // remembered between calls.
  DefinirSourceTextesNetBases(nullptr);
  EXPECT_EQ(TexteNetbasesI(), "Information");
  ::chmod(Chemin.c_str(), 0644);
}

TEST_F(TNetFichiers, AFileKeepsOneDataObjectPerNameWhateverItsCase) {
  TBaseEssai Base(Dossier.Fichier("Base.ZEL"), false);
  // Creating a data object is enough to attach it to the base's file for its extension; no
  // explicit AjouterDonnee call is needed.
  TPtr<TDonneeEssai> Premier(Create<TDonneeEssai>(&Base, "Clients", ".DAT", nullptr));
  TNetFichier* F = Premier->Fichier();
  TPtr<TDonneeEssai> Second(Create<TDonneeEssai>(&Base, "CLIENTS", ".DAT", nullptr));
  EXPECT_EQ(F->NombreDonnees(), 1);
  // Adding the homonym by hand is refused as well: the count was 1 after its creation, and rank 0
  // still holds Premier.
  EXPECT_EQ(F->AjouterDonnee(Second.get()), 0);
  EXPECT_EQ(F->Donnee(0), Premier.get());
  EXPECT_EQ(F->Donnee(1), nullptr);  // a rank equal to the count
  EXPECT_EQ(F->Donnee(-1), nullptr);
  // The one refused leaving does not take the other out.
  Second.reset();
  EXPECT_EQ(F->NombreDonnees(), 1);
  TPtr<TDonneeEssai> Autre(Create<TDonneeEssai>(&Base, "Autre", ".DAT", nullptr));
  EXPECT_EQ(F->NombreDonnees(), 2);
  // Freeing a data object detaches it and closes the gap, so Autre moves from rank 1 to rank 0. A
  // rank is not a lasting handle on an object.
  Premier.reset();
  EXPECT_EQ(F->Donnee(0), Autre.get());
}

TEST_F(TNetFichiers, OpeningCopyingAndSizes) {
  TBaseEssai Base(Dossier.Fichier("Base.ZEL"), false);
  TNetFichier* F = Base.ObtenirFichier(".DAT", &TNetFichier::StaticClass(), nullptr);
  // A missing file is treated differently by each operation: opening returns an error, deleting
  // succeeds, asking for the size throws, and copying quietly does nothing.
  EXPECT_EQ(TexteChaine(F->Ouvrir(0, true)), "Le fichier " + Dossier.Fichier("Base.DAT") + " n'existe pas");
  EXPECT_TRUE(F->Supprimer());
  EXPECT_THROW(F->Taille(), EFOpenError);
  EXPECT_EQ(F->CopierVersExtension(".BAK"), nullptr);  // nothing to copy

  ASSERT_EQ(F->Creer(), nullptr);
  EXPECT_NE(F->GetFichierReseau(), nullptr);
  F->GetFichierReseau()->GetFormatter()->EcrireChaine("abc");
  // Seven bytes: the three characters of "abc" and four more that come with them. The size is the
  // same whether asked on the open file or after closing.
  EXPECT_EQ(F->Taille(), 7);
  F->Fermer();
  EXPECT_EQ(F->Taille(), 7);
  EXPECT_EQ(F->CopierVersExtension(".BAK"), nullptr);
  EXPECT_EQ(LireFichier(Dossier.Fichier("Base.BAK")), LireFichier(Dossier.Fichier("Base.DAT")));
  EXPECT_EQ(F->CopierVersExtension(".DAT"), nullptr);  // onto itself: left alone
  EXPECT_EQ(F->Taille(), 7);

  // Starts at -1, a size no stream reports, so a callback that was never called would show.
  int64_t Vu = -1;
  ASSERT_EQ(F->TransmettreFlux([&](TStream* Flux) { Vu = Flux->GetSize(); }), nullptr);
  EXPECT_EQ(Vu, 7);
  EXPECT_EQ(F->GetFichierReseau(), nullptr);  // opened for the call only

  // Held exclusively elsewhere, the opening fails after its bounded retries.
  TPtr<TFichierReseau> Ailleurs(Create<TFichierReseau>(F->GetNomFichier(), false, false, false, nullptr, 1));
  EXPECT_EQ(TexteChaine(F->Ouvrir(1, true)), "Impossible d'ouvrir le fichier " + F->GetNomFichier());
  // The exclusive holder has to go before the next attempt, which then succeeds with the same
  // mode.
  Ailleurs.reset();
  EXPECT_EQ(F->Ouvrir(1, false), nullptr);
  EXPECT_EQ(F->Ouvrir(1, false), nullptr);  // already open
  F->Fermer();
  EXPECT_TRUE(F->Supprimer());
  EXPECT_FALSE(F->Existe());
}

// The file is opened by the caller before reading, so Lire must leave it open; Verifier closes it
// even though it did not open it.
TEST_F(TNetFichiers, AReadRaisesItsEventsAroundTheObjectsAndKeepsAnOpenFileOpen) {
  TBaseEssai Base(Dossier.Fichier("Base.ZEL"), false);
  TPtr<TDonneeEssai> Alpha(Create<TDonneeEssai>(&Base, "Alpha", ".DAT", nullptr));
  Alpha->Charge = "a";
  TNetFichier* F = Alpha->Fichier();
  // Written before the spy subscribes: this creates the file that Ouvrir needs, and keeps the
  // events of writing out of the recorded list.
  ASSERT_EQ(F->Ecrire(nullptr), nullptr);
  TEspion Espion;
  // One spy listens to both the file and its data object, so their events land in a single list
  // and their relative order can be compared.
  Espion.SAbonner(F, {-1});
  Espion.SAbonner(Alpha.get(), {-1});
  ASSERT_EQ(F->Ouvrir(0, false), nullptr);
  ASSERT_EQ(F->Lire(nullptr, true), nullptr);
  EXPECT_NE(F->GetFichierReseau(), nullptr);
  ASSERT_EQ(F->Lire(nullptr, true), nullptr);  // from the start again
  ASSERT_EQ(F->Verifier(nullptr), nullptr);
  EXPECT_EQ(F->GetFichierReseau(), nullptr);  // verification closes it
  // Twelve events, four for each of the two reads and four for the verification. In each group the
  // file's pair encloses the object's pair.
  const std::vector<TypeEventId> Attendus = {
      EvtNetFichierAvantLecture,     EvtNetDonneeAvantLecture,      EvtNetDonneeApresLecture,
      EvtNetFichierApresLecture,     EvtNetFichierAvantLecture,     EvtNetDonneeAvantLecture,
      EvtNetDonneeApresLecture,      EvtNetFichierApresLecture,     EvtNetFichierAvantVerification,
      EvtNetDonneeAvantVerification, EvtNetDonneeApresVerification, EvtNetFichierApresVerification};
  std::vector<TypeEventId> Recus;
  for (const auto& R : Espion.Recus) Recus.push_back(R.first);
  EXPECT_EQ(Recus, Attendus);
  // Unsubscribed while the file and the data object both still exist.
  Espion.SeDesabonner(F);
  Espion.SeDesabonner(Alpha.get());
}

TEST_F(TNetFichiers, VerificationChainsTheObjectsErrorUnderItsHeadings) {
  TBaseEssai Base(Dossier.Fichier("Base.ZEL"), false);
  TPtr<TDonneeEssai> Alpha(Create<TDonneeEssai>(&Base, "Alpha", ".DAT", nullptr));
  TNetFichier* F = Alpha->Fichier();
  // The file has to exist for the errors to show: a file that can't be opened is reported as
  // verified, as the end of this test checks.
  ASSERT_EQ(F->Ecrire(nullptr), nullptr);
  // Both errors are set at once, so seeing only "entête" in the result proves that the content
  // step was skipped. Clearing the header error then lets "contenu" through.
  Alpha->ErreurEntete = Create<TErreur>(std::string("entête"));
  Alpha->ErreurContenu = Create<TErreur>(std::string("contenu"));
  // The content is not verified once the header failed.
  EXPECT_EQ(TexteChaine(F->Verifier(nullptr)),
            "TNetFichier.Verifier : Erreur de lecture {TDonneeEssai.VerifierFichier : Erreur sur vérification de "
            "la donnée 'Alpha' {entête}}");
  Alpha->ErreurEntete = nullptr;
  EXPECT_EQ(TexteChaine(F->Verifier(nullptr)),
            "TNetFichier.Verifier : Erreur de lecture {TDonneeEssai.VerifierFichier : Erreur sur vérification de "
            "la donnée 'Alpha' {contenu}}");
  // A file that cannot be opened verifies without error.
  ASSERT_TRUE(F->Supprimer());
  EXPECT_EQ(F->Verifier(nullptr), nullptr);
}

TEST_F(TNetFichiers, PartialSendingIsAFlagOfTheFileAndOfItsObjects) {
  TBaseEssai Base(Dossier.Fichier("Base.ZEL"), false);
  TPtr<TDonneeEssai> Alpha(Create<TDonneeEssai>(&Base, "Alpha", ".DAT", nullptr));
  TNetFichier* F = Alpha->Fichier();
  // The interface is queried from a plain TObject pointer, as a caller that doesn't know the
  // concrete class would do it.
  auto* EnvoiFichier = Supports<IEnvoiPartiel>(static_cast<TObject*>(F));
  auto* EnvoiDonnee = Supports<IEnvoiPartiel>(static_cast<TObject*>(Alpha.get()));
  ASSERT_NE(EnvoiFichier, nullptr);
  ASSERT_NE(EnvoiDonnee, nullptr);
  EXPECT_FALSE(EnvoiFichier->GetEnvoiPartiel());
  // Starting on the file raises the flag of its data objects but not the file's own answer, which
  // follows the ENB_EnvoiPartiel state of the base. The two flags are independent: excluding the
  // state leaves the object's flag alone.
  EnvoiFichier->DebuterEnvoiPartiel();
  EXPECT_TRUE(EnvoiDonnee->GetEnvoiPartiel());
  EXPECT_FALSE(EnvoiFichier->GetEnvoiPartiel());
  Base.InclureEtat(ENB_EnvoiPartiel);
  EXPECT_TRUE(EnvoiFichier->GetEnvoiPartiel());
  Base.ExclureEtat(ENB_EnvoiPartiel);
  EXPECT_FALSE(EnvoiFichier->GetEnvoiPartiel());
  EnvoiFichier->TerminerEnvoiPartiel();
  EXPECT_FALSE(EnvoiDonnee->GetEnvoiPartiel());
}

// Counts the starts and ends of a partial send, the ends also past its life.
int GFinsEnvoi = 0;
// Starts are counted in the object, ends in a global, because the last end arrives while the
// object is being freed and has to be read afterwards.
class TEnvoiCompte : public TNetEnvoiPartiel {
  KZ_CLASSE(TEnvoiCompte, TNetEnvoiPartiel)
 public:
  void DebutEnvoiPartiel() override { ++Debuts; }
  void FinEnvoiPartiel() override { ++GFinsEnvoi; }
  int Debuts = 0;
};
KZ_IMPLEMENTER_CLASSE(TEnvoiCompte)

TEST_F(TNetFichiers, ThePartialSendDelegateActsOnChangesOnlyAndEndsWhenFreed) {
  // A global survives from one run of the test to the next within a process, so it is set to zero
  // here.
  GFinsEnvoi = 0;
  // Held by a plain pointer because the test frees it itself; an owning TPtr would free it a
  // second time.
  auto* Envoi = Create<TEnvoiCompte>();
  Envoi->SetEnvoiPartiel(true);
  Envoi->SetEnvoiPartiel(true);
  EXPECT_EQ(Envoi->Debuts, 1);
  Envoi->SetEnvoiPartiel(false);
  Envoi->SetEnvoiPartiel(false);
  EXPECT_EQ(GFinsEnvoi, 1);
  Envoi->SetEnvoiPartiel(true);
  EXPECT_EQ(Envoi->Debuts, 2);
  // Freed with the flag still on, it ends the send: 1 becomes 2. The override is reached, so the
  // end must be raised before the TEnvoiCompte part is destroyed; called from the base class
  // destructor, it would no longer dispatch here.
  Envoi->Free();
  EXPECT_EQ(GFinsEnvoi, 2);
}

}  // namespace
}  // namespace kz
