// The application's user-interface services with a display (offscreen): colour schemes, the four skins
// and their named bitmaps in their schemes, the hint manager, the text treatments, the skinned
// controls' hook, and what Finaliser gives back.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <optional>

#include "AideApplication.h"
#include "controller/app/ApplicationControleur.h"
#include "controller/app/ApplicationKZ.h"
#include "controller/app/Noyau.h"
#include "controller/app/Patience.h"
#include "platform/gui/EnvironnementGui.h"
#include "platform/net/AppelInstance.h"
#include "platform/os/ConteneurRessources.h"
#include "platform/os/Repertoires.h"
#include "platform/os/Ressources.h"
#include "platform/rtl/Windows1252.h"
#include "ui/controls/RessourcesImages.h"
#include "ui/controls/VMPNGImage.h"
#include "ui/skin/ApplicationSkin.h"
#include "ui/skin/FichierSkin.h"
#include "ui/skin/VMCadreTraductionEditeur.h"
#include "ui/skin/VMConstantes.h"
#include "ui/skin/VMEcranPatience.h"
#include "ui/skin/VMFichePatience.h"
#include "ui/skin/VMHint.h"
#include "ui/skin/VMMrFicheEditeur.h"
#include "ui/skin/VMSkinMemo.h"
#include "ui/skin/VMbsSkinCtrls.h"

namespace kz {
namespace {

using essai::TestApplication;

// The product level alone, its skin file looked for as the program looks for it.
class TApplicationKZEssai : public TApplicationKZ {
  KZ_CLASSE(TApplicationKZEssai, TApplicationKZ)
 public:
  TApplicationKZEssai() = default;
  int32_t RecherchesSkin = 0;
  // The test's recorder stands for the boxes unless a test asks for the skinned ones.
  bool AvecMessagesSkines = false;
  // The principal scheme when not the product's own (the controller's, for instance).
  std::optional<TJeuxCouleurs> Principal;
  void JeuxCouleursPrincipal(TJeuxCouleurs& Jeux) override {
    if (Principal)
      Jeux = *Principal;
    else
      TApplicationKZ::JeuxCouleursPrincipal(Jeux);
  }

 protected:
  void InstallerMessagesSkines() override {
    if (AvecMessagesSkines) TApplicationKZ::InstallerMessagesSkines();
  }
  bool TrouverFichierSkin(std::string& Chemin) override {
    ++RecherchesSkin;
    return TApplicationKZ::TrouverFichierSkin(Chemin);
  }
  bool ModuleDeLangueCharge() override { return true; }
};
KZ_IMPLEMENTER_CLASSE(TApplicationKZEssai)

class ServicesInterface : public TestApplication {
 protected:
  void SetUp() override {
    TestApplication::SetUp();
    // The build's skin file lies next to the test program: only the folders of the test count.
    DefinirRepertoiresInstallation({Dossier.Sous("installation")});
    DefinirClasseApplication(&TApplicationKZEssai::StaticClass());
    FAncien =
        DefinirGestionnaireAfficherMessage([this](bool, const std::string& Texte, const std::string&, TypeGenreMessage,
                                                  TypeBoutonsMessage, TObject*, int32_t, int32_t, int32_t, bool) {
          Boites.push_back(Texte);
          return mrOk;
        });
  }
  void TearDown() override {
    TInstanceApplicationVelmora::Finaliser();
    DefinirGestionnaireAfficherMessage(FAncien);
    DefinirRepertoiresInstallation({});
    TestApplication::TearDown();
  }
  TApplicationKZEssai* Application() { return static_cast<TApplicationKZEssai*>(ApplicationCourante()); }
  void PoserFichierSkin() {
    std::filesystem::copy_file(KZ_DOSSIER_CONSTRUCTION "/KZSkin2008.skn",
                               std::filesystem::path(Dossier.Sous("donnees")) / NomFichierSkin);
  }

  std::vector<std::string> Boites;

 private:
  TGestionnaireAfficherMessage FAncien;
};

TEST_F(ServicesInterface, TheSchemesAreCopiedAndFoundByName) {
  TApplicationKZEssai* A = Application();
  ASSERT_EQ(A->JeuxCouleurs().size(), JeuxCouleursNommes().size());
  for (size_t I = 0; I < A->JeuxCouleurs().size(); ++I) {
    EXPECT_TRUE(A->JeuxCouleurs()[I].MemesCouleurs(JeuxCouleursNommes()[I])) << I;
    EXPECT_EQ(A->JeuxCouleurs()[I].Nom, JeuxCouleursNommes()[I].Nom);
  }
  const auto& Liste = A->ListeJeuxCouleurs();
  ASSERT_EQ(Liste.size(), 21u);
  for (size_t I = 1; I < Liste.size(); ++I) EXPECT_LT(LowerCase(Liste[I - 1].first), LowerCase(Liste[I].first));
  ASSERT_NE(A->JeuCouleursParNom("oLIVE"), nullptr);
  EXPECT_EQ(A->JeuCouleursParNom("oLIVE")->Couleur1, 0xE5FFFEu);
  EXPECT_EQ(A->JeuCouleursParNom("Inconnu"), nullptr);

  struct TCas {
    const char* Quoi;
    TJeuxCouleurs Jeu;
    TColor Premiere;
  };
  TJeuxCouleurs P, S, T;
  A->JeuxCouleursPrincipal(P);
  A->JeuxCouleursSecondaire(S);
  A->JeuxCouleursTertiaire(T);
  TPtr<TApplicationControleur> Controleur(Create<TApplicationControleur>());
  TJeuxCouleurs PC;
  Controleur->JeuxCouleursPrincipal(PC);
  for (const TCas& C : {TCas{"principal", P, 0xE5FFFE}, TCas{"secondaire", S, 0xF2F2F2}, TCas{"tertiaire", T, 0xF2F2F2},
                        TCas{"principal du contrôleur", PC, 0xFFF7E5}})
    EXPECT_EQ(C.Jeu.Couleur1, C.Premiere) << C.Quoi;
  // The controller's application watches the activity from its construction.
  EXPECT_NE(Controleur->ControleurActivite(), nullptr);
}

TEST_F(ServicesInterface, TheSkinnedBoxesAndWaitScreenReplaceThePlainOnesUntilFinaliser) {
  PoserFichierSkin();
  TApplicationKZEssai* A = Application();
  A->AvecMessagesSkines = true;
  A->Initialiser();
  // A box asked not to be shown reaches the skinned handler, not the one installed before.
  AfficherMessage(false, "cachée", "", GM_Information, BM_OK);
  EXPECT_TRUE(Boites.empty());
  EXPECT_TRUE(GestionnaireExecuterAvecPatience());
  // The other wait hooks reach the skinned routines, on skin 1.
  TGestionnairesPatience& G = GestionnairesPatience();
  for (const auto* Crochet : {&G.Procedure, &G.Procedure2, &G.Methode}) EXPECT_TRUE(*Crochet);
  EXPECT_TRUE(G.ProcedureValeur && G.MethodeArgument && G.Choix && G.CompteProcedure && G.CompteMethode);
  bool Vu = false;
  G.Choix(
      "Analyse",
      [&] {
        auto* P = dynamic_cast<TVMSkinPatience*>(PatienceCourante());
        ASSERT_NE(P, nullptr);
        Vu = P->Visible() && P->BoutonInterrompre()->Visible();
        EXPECT_EQ(P->Color(), A->SkinDataPrincipale()->SkinJeuxCouleurs().Couleur1);
      },
      false, true);
  EXPECT_TRUE(Vu);
  A->Finaliser();
  EXPECT_FALSE(G.Procedure || G.ProcedureValeur || G.Choix || G.CompteMethode) << "the hooks as they were";
  AfficherMessage(false, "cachée", "", GM_Information, BM_OK);
  EXPECT_EQ(Boites, std::vector<std::string>{"cachée"});
  EXPECT_FALSE(GestionnaireExecuterAvecPatience()) << "the plain wait window again";
}

TEST_F(ServicesInterface, InitialiserMakesTheFourSkinsWithTheirBitmapsAndTheHints) {
  PoserFichierSkin();
  TApplicationKZEssai* A = Application();
  A->Initialiser();
  EXPECT_TRUE(Boites.empty());
  EXPECT_EQ(A->RecherchesSkin, 1);
  ASSERT_EQ(A->NombreSkins(), 4);
  for (uint8_t N = 0; N < 4; ++N) {
    TVMbsSkinData* Skin = A->SkinDataParIndex(N);
    ASSERT_NE(Skin, nullptr) << int(N);
    EXPECT_FALSE(Skin->Vide()) << "skin " << int(N) << " loaded from the file";
    // Every bitmap the list names, the doubles of skin 1 included, in the order added.
    ASSERT_EQ(Skin->Bitmaps().Count(), static_cast<int32_t>(BitmapsSkin(N).size())) << int(N);
    for (int32_t I = 0; I < Skin->Bitmaps().Count(); ++I) {
      EXPECT_EQ(Skin->Bitmaps().Nom(I), BitmapsSkin(N)[static_cast<size_t>(I)]);
      // Drawn by the build, not the 2 x 2 stand-in of a missing resource.
      EXPECT_GT(Skin->Bitmaps().Bitmap(I)->Width(), 2) << BitmapsSkin(N)[static_cast<size_t>(I)];
    }
    EXPECT_EQ(Skin->JeuCouleursOrigine().Couleur1, JeuCouleursSkin().Couleur1) << "drawn in Olive";
  }
  EXPECT_EQ(A->SkinDataParIndex(129), A->SkinDataParIndex(1));
  EXPECT_EQ(A->SkinDataParIndex(4), nullptr);
  EXPECT_EQ(A->SkinDataPrincipale(), A->SkinDataParIndex(1));
  EXPECT_NE(A->GraphiqueSkin("TRICURSEUR", 1), nullptr);
  EXPECT_EQ(A->GraphiqueSkin("TriCurseur", 0), nullptr);
  EXPECT_EQ(A->GraphiqueSkin("crayon", 7), nullptr);
  TJeuxCouleurs Jeu;
  A->CopierJeuxCouleursSkin(2, Jeu);
  EXPECT_EQ(Jeu.Couleur1, 0xE5FFFEu);
  A->CopierJeuxCouleursSkin(9, Jeu);
  EXPECT_TRUE(Jeu.Vide());

  // The skinned controls' hook answers through the application.
  EXPECT_EQ(SkinDataPrincipale(), A->SkinDataParIndex(1));
  EXPECT_EQ(SkinDataParIndex(3), A->SkinDataParIndex(3));
  EXPECT_EQ(TitreApplicationSkin(), A->Titre());

  ASSERT_NE(A->GestionnaireBulles(), nullptr);
  EXPECT_EQ(A->GestionnaireBulles()->ClasseParDefaut(), &TVMHintBulle::StaticClass());
  EXPECT_TRUE(static_cast<bool>(kz::Application()->OnShowHint));

  EXPECT_EQ(A->NombreTraitementsImages(), 18);
  EXPECT_NE(A->TraitementImage("TVMPngObject-#CoursFixe"), nullptr);
  EXPECT_NE(A->TraitementImage("TVMPngObject-#CoursVariable12Encadrer"), nullptr);
  EXPECT_EQ(A->TraitementImage("CoursFixe"), nullptr);
  TPtr<TGraphic> Lettre(A->TraitementImage("TVMPngObject-#CoursFixe")->Appliquer());
  EXPECT_EQ(Lettre->Width(), 16);
  for (const char* Nom : {"AbsProfMotifAdministratif", "CoursExportPNCours&Service", "VerrouVertPetit"})
    EXPECT_TRUE(AVarianteDaltonien(&TVMPngObject::StaticClass(), Nom)) << Nom;

  A->Finaliser();
  EXPECT_EQ(A->NombreSkins(), 0);
  EXPECT_EQ(A->GestionnaireBulles(), nullptr);
  EXPECT_EQ(A->NombreTraitementsImages(), 0);
  EXPECT_EQ(ApplicationSkin(), nullptr);
  EXPECT_FALSE(static_cast<bool>(kz::Application()->OnShowHint));
}

TEST_F(ServicesInterface, AMissingSkinFileIsSaidOnceAndTheSkinsKeepTheBuiltInLook) {
  TApplicationKZEssai* A = Application();
  A->Initialiser();
  EXPECT_EQ(A->RecherchesSkin, 1);
  ASSERT_EQ(Boites.size(), 1u);
  EXPECT_NE(Boites[0].find("KZSkin2008.skn"), std::string::npos);
  ASSERT_EQ(A->NombreSkins(), 4);
  for (uint8_t N = 0; N < 4; ++N) {
    EXPECT_TRUE(A->SkinDataParIndex(N)->Vide()) << int(N);
    EXPECT_EQ(A->SkinDataParIndex(N)->Bitmaps().Count(), static_cast<int32_t>(BitmapsSkin(N).size()));
  }
  A->Finaliser();
}

// A skin file in the data folder that is not a file the program reads is no missing file: the log and
// the box name it with what it is, as the start's other files are named, the path is left as it was
// and the skins keep the built-in look. Before, each was taken for a missing file: no log line, and
// the box said the file could not be found.
TEST_F(ServicesInterface, ASkinFileThatIsNotAFileIsNamedWithWhatItIsInTheLogAndTheBox) {
  namespace fs = std::filesystem;
  const fs::path Fichier = fs::path(Dossier.Sous("donnees")) / NomFichierSkin;
  const struct {
    const char* Nom;
    std::function<void()> Faire;
    const char* Genre;
  } Cas[] = {
      {"FIFO", [&] { ASSERT_EQ(::mkfifo(Fichier.c_str(), 0600), 0); }, "un tube nommé (FIFO)"},
      {"folder", [&] { fs::create_directory(Fichier); }, "un dossier"},
      {"dangling link", [&] { fs::create_symlink(Fichier.parent_path() / "nulle-part", Fichier); },
       "un lien symbolique vers un chemin absent"},
      {"link loop", [&] { fs::create_symlink(Fichier, Fichier); },
       "un lien symbolique qui ne mène à aucun fichier (boucle de liens)"},
  };
  for (const auto& C : Cas) {
    SCOPED_TRACE(C.Nom);
    fs::remove_all(Fichier);
    C.Faire();
    const auto Type = fs::symlink_status(Fichier).type();
    Boites.clear();
    Journal.clear();
    TApplicationKZEssai* A = Application();
    A->Initialiser();
    const std::string Texte = "Apparence par défaut : fichier de skin \"" + Fichier.string() + "\" est " + C.Genre +
                              ", pas un fichier ordinaire : il n'est pas lu.";
    EXPECT_EQ(Boites, std::vector<std::string>{Texte});
    EXPECT_EQ(std::count_if(Journal.begin(), Journal.end(),
                            [&](const std::string& L) { return L.find(Texte) != std::string::npos; }),
              1)
        << ::testing::PrintToString(Journal);
    EXPECT_EQ(fs::symlink_status(Fichier).type(), Type);
    EXPECT_FALSE(fs::exists(Fichier.parent_path() / "nulle-part"));
    ASSERT_EQ(A->NombreSkins(), 4);
    for (uint8_t N = 0; N < 4; ++N) EXPECT_TRUE(A->SkinDataParIndex(N)->Vide()) << int(N);
    A->Finaliser();
    TInstanceApplicationVelmora::Finaliser();
  }
}

// A pixel of a bitmap as a TColor (0x00BBGGRR).
TColor Pixel(TBitmap* B, int X, int Y) {
  const uint32_t P = B->ScanLine(Y)[X];
  return ((P & 0xFF) << 16) | (P & 0xFF00) | ((P >> 16) & 0xFF);
}

TEST_F(ServicesInterface, TheControllersSkinsAreRecolouredFromTheColoursThePicturesAreDrawnIn) {
  // The controller's schemes on the product level's skins: skin 0 in "Banquise", skin 1 in grey.
  // The skins are made in the controller's principal scheme, then skin 1 goes grey, as the controller
  // does at start.
  PoserFichierSkin();
  TApplicationKZEssai* A = Application();
  TPtr<TApplicationControleur> Controleur(Create<TApplicationControleur>());
  TJeuxCouleurs Banquise, Souris;
  Controleur->JeuxCouleursPrincipal(Banquise);
  A->Principal = Banquise;
  A->Initialiser();
  A->JeuxCouleursSecondaire(Souris);
  A->SkinDataParIndex(1)->SetSkinJeuxCouleurs(Souris);

  // The shade squares are drawn in Olive's 7th, 6th, 4th, 2nd and 1st colours inside a 7th-colour
  // frame: each skin shows its own scheme's colours at the same places.
  struct TCas {
    const char* Nom;
    int Couleur;
  };
  // (CumulSombre is skin 0's only.)
  for (const TCas& C : {TCas{"CumulFonce", 6}, TCas{"CumulMoyen", 4}, TCas{"CumulClair", 2}, TCas{"CumulLight", 1}}) {
    TBitmap* Gris = A->GraphiqueSkin(C.Nom, 1);
    TBitmap* Bleu = A->GraphiqueSkin(C.Nom, 0);
    ASSERT_NE(Gris, nullptr);
    ASSERT_NE(Bleu, nullptr);
    EXPECT_EQ(Pixel(Gris, 6, 6), Souris.Couleur(C.Couleur)) << C.Nom;
    EXPECT_EQ(Pixel(Gris, 0, 0), Souris.Couleur7) << C.Nom;
    EXPECT_EQ(Pixel(Bleu, 6, 6), Banquise.Couleur(C.Couleur)) << C.Nom;
    EXPECT_EQ(Pixel(Bleu, 0, 0), Banquise.Couleur7) << C.Nom;
  }
  EXPECT_EQ(Pixel(A->GraphiqueSkin("CumulSombre", 0), 6, 6), Banquise.Couleur7);
  // Magenta stays the transparent colour; the white page of a print layout stays white.
  EXPECT_EQ(Pixel(A->GraphiqueSkin("crayon", 1), 0, 0), 0xFF00FFu);
  EXPECT_EQ(Pixel(A->GraphiqueSkin("Impportrait1ZEL", 1), 6, 1), 0xFFFFFFu);
  A->Finaliser();
}

TEST_F(ServicesInterface, TheApplicationsIconIsDrawnAndGivenToEveryWindow) {
  TPtr<TIcon> Icone(ChargerGraphiqueRessource<TIcon>("IconeKZControleur"));
  EXPECT_EQ(Icone->Width(), 48);
  EXPECT_EQ(Icone->Height(), 48);
  kz::Application()->SetIcon(Icone.get());
  EXPECT_TRUE(kz::Application()->HasIcon());
  kz::Application()->SetIcon(nullptr);
  EXPECT_FALSE(kz::Application()->HasIcon());
}

// The form of class T on screen, null when there is none.
template <class T>
T* FicheAffichee() {
  for (int32_t I = 0; I < Screen()->FormCount(); ++I)
    if (auto* F = dynamic_cast<T*>(Screen()->Forms(I)); F && F->Visible()) return F;
  return nullptr;
}

TEST_F(ServicesInterface, AReportShowsInAWaitFormUntilTheUserClosesIt) {
  TApplicationKZEssai* A = Application();
  // Before the user interface is installed (and in service mode) the report goes to the log.
  A->AfficherCompteRendu("Erreur Base de données", "Fichier illisible");
  ASSERT_FALSE(Journal.empty());
  EXPECT_EQ(Journal.back(), "Fichier illisible");

  A->Initialiser();
  // The form is answered once it waits for the user: its button, disabled until then, is enabled.
  bool Vue = false;
  const auto Minuterie = kz::Application()->Boucle().DemarrerMinuterie(20, true, [&] {
    TFichePatience* F = FicheAffichee<TFichePatience>();
    if (!F || !F->BtnInterrompre()->Enabled() || Vue) return;
    Vue = true;
    EXPECT_EQ(F->Caption(), A->Titre());
    EXPECT_EQ(F->PanelTexte()->Caption(), "Erreur Base de données");
    EXPECT_EQ(F->Memo1()->Text(), "Fichier illisible\r\nFin de traitement\r\n");
    EXPECT_FALSE(F->PanelGauge()->Visible());
    EXPECT_TRUE(F->PanelTrace()->Visible());
    EXPECT_EQ(F->BtnInterrompre()->Caption(), "&Fermer");
    F->BtnInterrompre()->Click();
  });
  A->AfficherCompteRendu("Erreur Base de données", "Fichier illisible");
  kz::Application()->Boucle().Arreter(Minuterie);
  EXPECT_TRUE(Vue) << "the report waited for the user";
  EXPECT_EQ(FicheAffichee<TFichePatience>(), nullptr);
  for (int32_t I = 0; I < Screen()->FormCount(); ++I)
    EXPECT_EQ(dynamic_cast<TFichePatience*>(Screen()->Forms(I)), nullptr) << "freed once closed";
  A->Finaliser();
}

// The window class the second start brings forward.
class TFenetreInstance : public TForm {
  KZ_CLASSE(TFenetreInstance, TForm)
 public:
  using TForm::TForm;
};
KZ_IMPLEMENTER_CLASSE(TFenetreInstance)

TEST_F(ServicesInterface, ASecondStartBringsTheRunningInstancesWindowForwardRestoredWhenMinimised) {
  TPtr<TFenetreInstance> Fenetre(Create<TFenetreInstance>(kz::Application()));
  Fenetre->Show();
  Fenetre->Widget()->setWindowState(Qt::WindowMinimized);
  ASSERT_TRUE(IsIconic(Fenetre.get()));
  // The instance that takes the lock listens; a start without a window (the service) would not.
  ASSERT_FALSE(VerifierInstanceUnique("Essai instance", "TFenetreInstance"));
  const auto Reveil = kz::Application()->Boucle().DemarrerMinuterie(10, true, [] {});
  auto Reponse = std::async(std::launch::async,
                            [] { return DemanderLever(NomAppelInstance("Essai instance"), DelaiAppelInstance); });
  kz::Application()->Boucle().ExecuterJusqua(
      [&Reponse] { return Reponse.wait_for(std::chrono::milliseconds(0)) == std::future_status::ready; });
  kz::Application()->Boucle().Arreter(Reveil);
  EXPECT_TRUE(Reponse.get());
  EXPECT_FALSE(IsIconic(Fenetre.get())) << "restored";
  EXPECT_TRUE(Fenetre->Visible());
  const std::string Nom = NomAppelInstance("Essai instance");
  EXPECT_EQ(Nom.rfind("Essai instance-", 0), 0u) << Nom;
  EXPECT_EQ(Nom.substr(Nom.size() - 9), ".instance") << Nom;
  {
    // Another lock folder holds another lock: another socket.
    const essai::TVariableEnvironnement Ailleurs{"KZ_VERROUS", Dossier.Sous("autres-verrous")};
    EXPECT_NE(NomAppelInstance("Essai instance"), Nom);
  }
  LibererInstanceUnique();
  EXPECT_FALSE(DemanderLever(NomAppelInstance("Essai instance"), DelaiAppelInstance)) << "no longer listening";
}

TEST_F(ServicesInterface, ALargeFileLoadsUnderTheStandingWaitScreenWhichShowsItsPercentage) {
  TApplicationKZEssai* A = Application();
  EXPECT_EQ(A->ChargerAvecPatience(TApplicationKZ::TailleChargementAvecPatience, [](const auto&) { return true; }),
            true)
      << "without the user interface, the load alone";
  A->Initialiser();
  TVMSkinPatience* P = A->PatienceChargement();
  ASSERT_NE(P, nullptr);
  EXPECT_EQ(P->LabelTexte()->Caption(), "Chargement du fichier en cours ...");
  EXPECT_EQ(P->Options(), OptionPatience(VMPOPourcentageProgression));
  EXPECT_EQ(P->VMSkinInformations()->GetVMSkinData(), A->SkinDataPrincipale());
  EXPECT_FALSE(P->Visible());

  // A large file: the screen shows while the load runs, with the percentage it reports.
  std::vector<uint32_t> Vues;
  EXPECT_FALSE(A->ChargerAvecPatience(TApplicationKZ::TailleChargementAvecPatience, [&](const auto& Progression) {
    for (int64_t Fait = 0; Fait <= 8; ++Fait) {
      Progression(Fait, 8);
      EXPECT_TRUE(P->Visible());
      if (Vues.empty() || Vues.back() != P->Valeur()) Vues.push_back(P->Valeur());
    }
    return false;  // what the load answers is answered
  }));
  EXPECT_EQ(Vues, (std::vector<uint32_t>{0, 12, 25, 37, 50, 62, 75, 87, 100}));
  EXPECT_FALSE(P->Visible()) << "gone after the load";
  // A smaller one: no screen.
  bool Charge = false;
  EXPECT_TRUE(A->ChargerAvecPatience(TApplicationKZ::TailleChargementAvecPatience - 1, [&](const auto& Progression) {
    Charge = true;
    EXPECT_FALSE(Progression);
    EXPECT_FALSE(P->Visible());
    return true;
  }));
  EXPECT_TRUE(Charge);
  // A load that raises still takes the screen away.
  EXPECT_THROW(A->ChargerAvecPatience(TApplicationKZ::TailleChargementAvecPatience,
                                      [](const auto&) -> bool { throw EFOpenError("occupé"); }),
               EFOpenError);
  EXPECT_FALSE(P->Visible());
  A->Finaliser();
  EXPECT_EQ(A->PatienceChargement(), nullptr);
}

TEST_F(ServicesInterface, AStoredHelpBoxShowsOnTheMainSkinAndAnswersItsButton) {
  // A resource module with one stored help box and its title, as the language module carries them.
  TPtr<TEtatTraductionEditeur> Etat(Create<TEtatTraductionEditeur>());
  Etat->Titre = "Aide - Essai";
  Etat->TexteRiche = "<p>Le contr\xF4leur garde l'annuaire.</p>";
  Etat->Types[VMAide] = {true, BD(VMBFermer)};
  Etat->TypeCourant = VMAide;
  const TOuEchec<std::string> Octets = EncoderConteneurRessources({{"DFM", "AideEssai", Etat->VersFlux()}});
  ASSERT_TRUE(Octets) << Octets.Echec().Message;
  const std::string Fichier = Dossier.Sous("langue") + "/aide.kzr";
  { std::ofstream(Fichier, std::ios::binary) << *Octets; }
  const auto Charge = ChargerModuleDonnees(Fichier);
  ASSERT_TRUE(Charge) << Charge.Echec().Message;
  const THandleModule Module = *Charge;
  const THandleModule Avant = FindResourceHInstance(HInstance());
  DefinirModuleRessources(HInstance(), Module);

  TApplicationKZEssai* A = Application();
  EXPECT_EQ(A->AfficherTexte("AideEssai"), 0);  // no user interface yet: nothing
  A->Initialiser();
  std::string Titre;
  A->TitreDepuisRessource("AideEssai", Titre);
  EXPECT_EQ(Titre, "Aide - Essai") << "the help button's hint";
  int32_t Vues = 0;
  const auto Minuterie = kz::Application()->Boucle().DemarrerMinuterie(20, true, [&] {
    TVMMrFicheEditeur* B = FicheAffichee<TVMMrFicheEditeur>();
    if (!B || !B->Visible() || !B->Bouton(VMBFermer) || B->BoutonClique() != VMBAucun) return;
    ++Vues;
    EXPECT_EQ(B->Titre(), "Aide - Essai");
    EXPECT_EQ(B->VMSkinInformations()->GetVMSkinData(), A->SkinDataPrincipale());
    EXPECT_TRUE(B->Cadre() && B->Cadre()->Editeur()->Texte().find("garde l'annuaire") != std::string::npos);
    B->Bouton(VMBFermer)->Click();
  });
  // Through the application object: the Close button answers 1.
  EXPECT_EQ(A->AfficherTexte("AideEssai"), 1);
  // Through the skinned controls' hook, as a help button asks.
  AfficherTexte("AideEssai");
  kz::Application()->Boucle().Arreter(Minuterie);
  EXPECT_EQ(Vues, 2) << "shown and waited for, each time";
  for (int32_t I = 0; I < Screen()->FormCount(); ++I)
    EXPECT_EQ(dynamic_cast<TVMMrFicheEditeur*>(Screen()->Forms(I)), nullptr) << "freed once closed";
  // An unknown or empty identifier shows nothing and returns at once.
  EXPECT_EQ(A->AfficherTexte("AideQuiNExistePas"), 0);
  EXPECT_EQ(A->AfficherTexte(""), 0);
  A->TitreDepuisRessource("AideQuiNExistePas", Titre);
  EXPECT_EQ(Titre, "");
  EXPECT_EQ(FicheAffichee<TVMMrFicheEditeur>(), nullptr);
  A->Finaliser();
  DefinirModuleRessources(HInstance(), Avant == HInstance() ? 0 : Avant);
  LibererModule(Module);
}

}  // namespace
}  // namespace kz
