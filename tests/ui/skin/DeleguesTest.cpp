// The rounded, skinnable and activation delegates in a real control tree on the offscreen platform:
// the rounded region as ASCII pictures, radius and corners passed down through plain containers, skin
// data spread and found, Enabled passed down, a control outliving its skin data.
#include <gtest/gtest.h>

#include "platform/gui/EnvironnementGui.h"
#include "platform/gui/ExtCtrls.h"
#include "platform/gui/Forms.h"
#include "platform/gui/MasqueRegion.h"
#include "ui/skin/ApplicationSkin.h"
#include "ui/skin/ApplicationSkinEssai.h"
#include "ui/skin/VMArrondi.h"
#include "ui/skin/VMSkinnable.h"
#include "ui/skin/VMTransmetteurActivation.h"

namespace kz {
namespace {

TEST(RegionArrondie, RadiusClampedToTheSmallerSideAndCornersSquaredAgain) {
  struct TCas {
    TRect Zone;
    int32_t Rayon;
    TCoinsArrondis Coins;
    const char* Attendu;
  };
  const TCas Cas[] = {
      // 10 x 10 with radius 8 is narrower than twice the radius: the radius becomes 10, a disc.
      {Rect(0, 0, 10, 10), 8, 15,
       "...####...\n"
       ".########.\n"
       ".########.\n"
       "##########\n"
       "##########\n"
       "##########\n"
       "##########\n"
       ".########.\n"
       ".########.\n"
       "...####...\n"},
      // The default corners leave the top-left one square.
      {Rect(0, 0, 12, 8), 3, CoinsArrondisDefaut,
       "##########..\n"
       "###########.\n"
       "############\n"
       "############\n"
       "############\n"
       "############\n"
       ".##########.\n"
       "..########..\n"},
      {Rect(0, 0, 12, 8), 3, Coin(akHautGauche),
       "..##########\n"
       ".###########\n"
       "############\n"
       "############\n"
       "############\n"
       "############\n"
       "############\n"
       "############\n"},
      {Rect(0, 0, 12, 8), 0, 15, ""},
  };
  for (const TCas& C : Cas) {
    HRGN R = CreerRegionArrondie(C.Zone, C.Rayon, C.Coins);
    const std::string Vu = MasqueRegion(R, C.Zone.Width(), C.Zone.Height());
    if (*C.Attendu)
      EXPECT_EQ(Vu, C.Attendu) << Vu;
    else
      EXPECT_EQ(Vu.find('.'), std::string::npos) << Vu;  // radius 0: the whole rectangle
    DeleteObject(R);
  }
}

// A rounded, skinnable panel that passes Enabled down, as the skinned panels do.
class TPanneauEssai : public TCustomPanel {
  KZ_CLASSE(TPanneauEssai, TCustomPanel)
 public:
  explicit TPanneauEssai(TComponent* Owner)
      : TCustomPanel(Owner),
        Arrondi(Create<TVMCustomArrondi>(this)),
        Skin(Create<TVMCustomSkinnable>(this)),
        Activation(Create<TVMTransmetteurActivation>(this)) {
    Skin->SetSurChangementSkin([this](TVMbsSkinData* D) { Recus.push_back(D); });
  }
  void* GetInterface(const TGUID& IID) override {
    if (void* I = InterfaceDeleguee<IArrondi>(IID, Arrondi.get())) return I;
    if (void* I = InterfaceDeleguee<ISkinnable>(IID, Skin.get())) return I;
    if (void* I = InterfaceDeleguee<ITransmetteurActivation>(IID, Activation.get())) return I;
    return TCustomPanel::GetInterface(IID);
  }
  void SetEnabled(bool Valeur) override {
    TCustomPanel::SetEnabled(Valeur);
    Activation->TransmettreActivation(Valeur);
  }
  void SetParent(TWinControl* P) override {
    TCustomPanel::SetParent(P);
    Skin->VerifierSkinData();
  }
  void Paint() override {
    TCustomPanel::Paint();
    Arrondi->DessinerContour(true, *Canvas(), ClientRect(), Region);
  }
  TPtr<TVMCustomArrondi> Arrondi;
  TPtr<TVMCustomSkinnable> Skin;
  TPtr<TVMTransmetteurActivation> Activation;
  std::vector<TVMbsSkinData*> Recus;
  HRGN Region = nullptr;
};
KZ_IMPLEMENTER_CLASSE(TPanneauEssai)

class Arbre : public ::testing::Test {
 protected:
  // F > Haut (rounded) > Milieu (plain panel) > Bas1, Bas2 (rounded); Haut > Bouton (plain).
  Arbre() : F(Create<TForm>(Application())) {
    F->SetBounds(0, 0, 300, 200);
    Haut = Ajouter<TPanneauEssai>(F, 0, 0, 200, 150);
    Milieu = Ajouter<TPanel>(Haut, 10, 10, 150, 100);
    Bas1 = Ajouter<TPanneauEssai>(Milieu, 5, 5, 40, 30);
    Bas2 = Ajouter<TPanneauEssai>(Milieu, 50, 5, 40, 30);
    Bouton = Ajouter<TPanel>(Haut, 170, 10, 20, 20);
  }
  ~Arbre() override { F->Free(); }
  template <class T>
  T* Ajouter(TWinControl* Parent, int32_t X, int32_t Y, int32_t L, int32_t H) {
    auto* C = Create<T>(F);
    C->SetParent(Parent);
    C->SetBounds(X, Y, L, H);
    return C;
  }
  TForm* F;
  TPanneauEssai *Haut, *Bas1, *Bas2;
  TPanel *Milieu, *Bouton;
};

TEST_F(Arbre, TheRadiusAndCornersGoDownToTheFollowersThroughPlainContainers) {
  Bas2->Arrondi->SetRayonCourbure(3);  // set explicitly: stops following
  EXPECT_FALSE(Bas2->Arrondi->GetParentRayonCourbure());
  Haut->Arrondi->SetRayonCourbure(12);
  EXPECT_EQ(Bas1->Arrondi->GetRayonCourbure(), 12);
  EXPECT_TRUE(Bas1->Arrondi->GetParentRayonCourbure());
  EXPECT_EQ(Bas2->Arrondi->GetRayonCourbure(), 3);
  // The same value again changes nothing; the ancestor's own value keeps a follower following.
  Bas1->Arrondi->SetRayonCourbure(12);
  EXPECT_TRUE(Bas1->Arrondi->GetParentRayonCourbure());
  Haut->Arrondi->SetCoinsArrondis(15);
  EXPECT_EQ(Bas1->Arrondi->GetCoinsArrondis(), 15);
  EXPECT_TRUE(Bas1->Arrondi->GetParentCoinsArrondis());
  // Following again takes the ancestor's value.
  Bas2->Arrondi->SetParentRayonCourbure(true);
  EXPECT_EQ(Bas2->Arrondi->GetRayonCourbure(), 12);
  EXPECT_TRUE(Bas2->Arrondi->GetRegionARecalculer());
}

TEST_F(Arbre, PaintingHandsTheRegionToTheWindowAndFramesIt) {
  F->Show();
  Haut->Arrondi->SetRayonCourbure(10);
  Haut->Arrondi->SetBordure(true);
  Haut->Arrondi->GetCouleurBordure()->SetCouleurActive(clRed);
  Capturer(*Haut);  // the first painting hands the region over
  EXPECT_FALSE(Haut->Arrondi->GetRegionARecalculer());
  HRGN Fenetre = CreateRectRgn(0, 0, 0, 0);
  EXPECT_EQ(GetWindowRgn(Haut, Fenetre), COMPLEXREGION);
  EXPECT_FALSE(PtInRegion(Fenetre, 199, 0));  // top-right rounded
  EXPECT_TRUE(PtInRegion(Fenetre, 0, 0));     // top-left square by default
  DeleteObject(Fenetre);
  const QImage Image = Capturer(*Haut);
  EXPECT_EQ(PixelCapture(Image, 100, 0), clRed);  // the 2-pixel border along the region
  EXPECT_EQ(PixelCapture(Image, 100, 1), clRed);
  EXPECT_NE(PixelCapture(Image, 100, 2), clRed);
}

TEST_F(Arbre, SkinDataGoesToEverySkinnableControlWithoutOneAndIsFoundUpTheParents) {
  TPtr<TVMbsSkinData> D(Create<TVMbsSkinData>(nullptr));
  TPtr<TVMbsSkinData> Propre(Create<TVMbsSkinData>(nullptr));
  Bas2->Skin->SetVMSkinData(Propre.get());
  Haut->Skin->SetVMSkinData(D.get());
  EXPECT_EQ(Bas1->Skin->GetVMSkinData(), D.get());
  EXPECT_EQ(Bas2->Skin->GetVMSkinData(), Propre.get());  // keeps its own
  EXPECT_EQ(Bas1->Recus, std::vector<TVMbsSkinData*>{D.get()});
  TVMbsSkinData* Trouvee = nullptr;
  EXPECT_TRUE(TOutilSkinnable::TrouverSkinData(Bouton, Trouvee));
  EXPECT_EQ(Trouvee, D.get());
  EXPECT_FALSE(TOutilSkinnable::TrouverSkinDataParent(Haut, Trouvee));
  EXPECT_EQ(Trouvee, nullptr);
  // A rounded panel placed later in the tree takes the skin data by itself.
  auto* Tard = Ajouter<TPanneauEssai>(Milieu, 100, 50, 20, 20);
  EXPECT_EQ(Tard->Skin->GetVMSkinData(), D.get());
  // Null removes it from all of them.
  Haut->Skin->SetVMSkinData(nullptr);
  EXPECT_EQ(Bas1->Skin->GetVMSkinData(), nullptr);
  EXPECT_EQ(Bas2->Skin->GetVMSkinData(), nullptr);
  EXPECT_EQ(Tard->Skin->GetVMSkinData(), nullptr);
  // A skin data freed first is forgotten by the controls that had it.
  Bas1->Skin->SetVMSkinData(Propre.get());
  Propre.reset();
  EXPECT_EQ(Bas1->Skin->GetVMSkinData(), nullptr);
  Bas1->Skin->ResetSkinData(false);
}

TEST_F(Arbre, DisablingPassesDownAndReEnablingCallsSurActivationOnceAfterTheChildren) {
  std::vector<std::string> Journal;
  Haut->Activation->SetSurActivation([&](TObject* S) {
    Journal.push_back(std::string(S == Haut ? "Haut" : "?") +
                      (Bas1->Enabled() ? " enfants actifs" : " enfants inactifs"));
  });
  Bas1->Activation->SetSurActivation([&](TObject*) { Journal.push_back("Bas1"); });
  Haut->SetEnabled(false);
  for (TControl* C : std::initializer_list<TControl*>{Milieu, Bas1, Bas2, Bouton}) EXPECT_FALSE(C->Enabled());
  EXPECT_TRUE(Journal.empty());
  Haut->SetEnabled(true);
  for (TControl* C : std::initializer_list<TControl*>{Milieu, Bas1, Bas2, Bouton}) EXPECT_TRUE(C->Enabled());
  // Bas1 passes its own state on (its event first, during the walk), then the container's event once.
  EXPECT_EQ(Journal, (std::vector<std::string>{"Bas1", "Haut enfants actifs"}));
  // Excluded controls keep their state.
  TVMTransmetteurActivation::ActiverControles(Haut, false, {Bouton});
  EXPECT_TRUE(Bouton->Enabled());
  EXPECT_FALSE(Milieu->Enabled());
}

// The application's answers to the skinned controls.
TEST(ApplicationSkin, TheHookAnswersWhatTheApplicationInstalledAndNothingWithout) {
  EXPECT_EQ(SkinDataPrincipale(), nullptr);
  EXPECT_EQ(TitreApplicationSkin(), "");
  AfficherTexte("Rien");
  TApplicationEssai App;
  TPtr<TVMbsSkinData> D(Create<TVMbsSkinData>(nullptr));
  App.Principale = D.get();
  IApplicationSkin* Avant = DefinirApplicationSkin(&App);
  EXPECT_EQ(SkinDataParIndex(129), D.get());
  EXPECT_EQ(SkinDataPrincipale(), D.get());
  EXPECT_EQ(TitreApplicationSkin(), "KALZANE 2008 ");
  EXPECT_EQ(TitreDepuisRessource("EcranUtilisateurs"), "Aide de EcranUtilisateurs");
  AfficherTexte("");
  AfficherTexte("EcranUtilisateurs");
  EXPECT_EQ(App.Montres, std::vector<std::string>{"EcranUtilisateurs"});
  EXPECT_EQ(DefinirApplicationSkin(Avant), &App);
}

}  // namespace
}  // namespace kz
