// The title bands and the skinned and rounded panels in a real control tree on the offscreen
// platform: the layout as a table and on a real band, the height following the caption, named
// buttons, Enabled passed to the buttons, clicks, the buttons' hints when the form forwards the
// pointer, the skinned looks; reference pictures of a title band.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMouseEvent>

#include "platform/gui/EnvironnementGui.h"
#include "platform/gui/ImagesReference.h"
#include "platform/gui/PngImage.h"
#include "ui/controls/RessourcesImages.h"
#include "ui/controls/VMPNGImage.h"
#include "ui/skin/ApplicationSkinEssai.h"
#include "ui/skin/VMPanelArrondi.h"
#include "ui/skin/VMPanelTitre.h"
#include "ui/skin/VMSkinPanel.h"
#include "ui/skin/VMSkinPanelTitre.h"

namespace kz {
namespace {

TEST(DispositionTitre, ButtonsFromTheRightPictureAndLabel) {
  // The measuring function ignores its argument and answers 14, so the expected positions follow
  // from arithmetic alone and depend on no font.
  auto Ligne = [](int32_t) { return 14; };
  // 300 wide, close and help, no picture: close at 274, help at 248, the label at 8, 240 wide.
  TDispositionTitre D = DisposerTitre(300, 22, 2, false, false, taAlignTop, Ligne);
  // Each button takes 26 pixels from the right edge: 300 - 26 = 274, then 274 - 26 = 248. The
  // label ends where the last button begins, so its width is 248 - 8 = 240.
  EXPECT_EQ(D.GaucheBoutons, (std::vector<int32_t>{274, 248}));
  EXPECT_EQ(D.Libelle, Bounds(8, 4, 240, 14));
  EXPECT_EQ(D.HautBoutons, 2);
  EXPECT_EQ(D.Hauteur, 22);
  // With a picture the label starts after it.
  D = DisposerTitre(300, 22, 1, true, false, taAlignTop, Ligne);
  // The picture takes 18 pixels from 8 to 26 and another 8 separate it from the label, which
  // starts at 34. With one button at 274 the width is 274 - 34, again 240.
  EXPECT_EQ(D.Libelle, Bounds(34, 4, 240, 14));
  // Narrower than the buttons: the label has no width left.
  EXPECT_EQ(DisposerTitre(50, 22, 2, true, false, taAlignTop, Ligne).Libelle.Width(), 0);
  struct TCas {
    TVerticalAlignment Alignement;
    int32_t Hauteur, HautLibelle, HautBoutons;
  };
  // For a label 14 high and buttons 18 high in a band of 40, centring gives (40 - 14) / 2 = 13 and
  // (40 - 18) / 2 = 11. The bottom gives 40 - 14 - 4 = 22 and 40 - 18 - 2 = 20. In a band of 10
  // the same bottom sums are negative and stop at 0; in a band of 3 the label's top is 3 instead
  // of the usual 4.
  for (const TCas& C : {TCas{taVerticalCenter, 40, 13, 11}, TCas{taAlignBottom, 40, 22, 20}, TCas{taAlignTop, 40, 4, 2},
                        TCas{taAlignBottom, 10, 0, 0}, TCas{taAlignTop, 3, 3, 2}}) {
    // No button is asked for, yet HautBoutons is still computed, so the vertical placing can be
    // checked by itself.
    const TDispositionTitre E = DisposerTitre(300, C.Hauteur, 0, false, false, C.Alignement, Ligne);
    EXPECT_EQ(E.Libelle.Top, C.HautLibelle) << C.Alignement << " " << C.Hauteur;
    EXPECT_EQ(E.HautBoutons, C.HautBoutons) << C.Alignement << " " << C.Hauteur;
  }
  // VertAutoSize: the label's height and 8, never below 22.
  EXPECT_EQ(DisposerTitre(300, 50, 0, false, true, taAlignTop, Ligne).Hauteur, 22);
  // The height passed in, 10, does not count once the automatic height is on: 42 + 8 = 50 comes
  // from the measured label only.
  EXPECT_EQ(DisposerTitre(300, 10, 0, false, true, taAlignTop, [](int32_t) { return 42; }).Hauteur, 50);
}

// Gives each test a fresh 300 x 22 band at the top left of a borderless, visible form, the same
// size as in the layout table, so the numbers of both can be compared directly.
class TBandeau : public ::testing::Test {
 protected:
  TBandeau() : F(Create<TForm>(Application())), B(Create<TVMPanelTitre>(F)) {
    F->SetBorderStyle(bsNone);
    F->SetBounds(0, 0, 400, 200);
    B->SetParent(F);
    B->SetBounds(0, 0, 300, 22);
    F->Show();
  }
  // The band was created with the form as owner, so freeing the form frees it too; a test must not
  // free B itself.
  ~TBandeau() override { F->Free(); }
  // F has to stay declared before B: members are initialised in the order of their declaration,
  // and creating B reads F.
  TForm* F;
  TVMPanelTitre* B;
};

TEST_F(TBandeau, AThreeHundredPixelBandWithCloseAndHelp) {
  B->SetBoutonFermer(true);
  B->SetBoutonAide(true);
  B->SetCaption("Utilisateurs");
  ASSERT_TRUE(B->BoutonFermer());
  ASSERT_TRUE(B->BoutonAide());
  // The real band must agree with the table: two buttons at 274 and 248, each 18 x 18 and centred
  // in the 22 pixels, (22 - 18) / 2 = 2.
  EXPECT_EQ(B->BoutonFermerImage()->BoundsRect(), Bounds(274, 2, 18, 18));
  EXPECT_EQ(B->BoutonAideImage()->BoundsRect(), Bounds(248, 2, 18, 18));
  EXPECT_EQ(B->LibelleTitre()->Left(), 8);
  EXPECT_EQ(B->LibelleTitre()->Width(), 240);
  EXPECT_EQ(B->Caption(), "Utilisateurs");
  // Defaults of the band.
  EXPECT_EQ(B->Color(), 0x737373);
  EXPECT_EQ(B->Font()->Name(), "Arial");
  EXPECT_EQ(B->Font()->Style(), Styles({fsBold}));
  EXPECT_EQ(B->Font()->Color(), clWhite);
  EXPECT_TRUE(B->Degrade());
  // A TColor holds red in its low byte, so the default gradient runs from red to green.
  EXPECT_EQ(B->CouleurDebutDegrade(), 0x0000FF);
  EXPECT_EQ(B->CouleurFinDegrade(), 0x008000);
  // A configuration button goes between close and help; the picture at the left.
  B->SetBoutonConfiguration(true);
  // The order from the right is close, configuration, help, whatever the order of the setters.
  // Help, already placed at 248, moves on to 248 - 26 = 222.
  EXPECT_EQ(B->BoutonConfigurationImage()->Left(), 248);
  EXPECT_EQ(B->BoutonAideImage()->Left(), 222);
  TPtr<TBitmap> Image(Create<TBitmap>());
  Image->SetSize(16, 16);
  B->SetImage(Image.get());
  ASSERT_NE(B->ImageTitre(), nullptr);
  // A 16 x 16 picture still gets a place of 18 x 18, and the label moves right to 8 + 18 + 8 = 34.
  EXPECT_EQ(B->ImageTitre()->BoundsRect(), Bounds(8, 2, 18, 18));
  EXPECT_EQ(B->LibelleTitre()->Left(), 34);
  B->SetImage(nullptr);
  EXPECT_EQ(B->ImageTitre(), nullptr);
  // Switching a button off removes it and the accessor answers null, so a button pointer must be
  // fetched again after such a change.
  B->SetBoutonAide(false);
  EXPECT_EQ(B->BoutonAideImage(), nullptr);
  // A text given to the panel's own caption goes to the label.
  B->TControl::SetCaption("Profils");
  EXPECT_EQ(B->Caption(), "Profils");
  EXPECT_EQ(B->TControl::Caption(), "");
}

TEST_F(TBandeau, VertAutoSizeFollowsTheCaptionAndTellsTheChange) {
  std::vector<std::pair<int32_t, int32_t>> Changements;
  // The handler is set before the first change of height on purpose of the count below: it records
  // every report as a pair of old and new height.
  B->SurHauteurChange = [&](TObject* S, int32_t Ancienne, int32_t Nouvelle) {
    EXPECT_EQ(S, B);
    Changements.emplace_back(Ancienne, Nouvelle);
  };
  // This explicit change is not reported, since the list later starts with {40, 22}. Only heights
  // that the automatic sizing sets are expected in it.
  B->SetHeight(40);
  B->SetCaption("Une ligne");
  B->SetVertAutoSize(true);
  EXPECT_EQ(B->Height(), 22);
  EXPECT_EQ(Changements, (std::vector<std::pair<int32_t, int32_t>>{{40, 22}}));
  B->SetBoutonFermer(true);
  // At 120 wide with one button the label has 120 - 26 - 8 = 86 pixels, still enough for the short
  // caption. The height stays 22, and an unchanged height makes no report.
  B->SetWidth(120);
  EXPECT_EQ(Changements.size(), 1u);
  // The longer caption wraps in those 86 pixels, so the setter alone must measure again, resize
  // the band and report the change starting from 22.
  B->SetCaption("Un titre assez long pour passer à la ligne deux fois");
  ASSERT_EQ(Changements.size(), 2u);
  EXPECT_EQ(Changements[1].first, 22);
  EXPECT_EQ(Changements[1].second, B->Height());
  EXPECT_EQ(B->Height(), B->LibelleTitre()->Height() + 8);
  // Three lines of at least 13 pixels is a lower bound, because the exact line height depends on
  // the font in use.
  EXPECT_GE(B->LibelleTitre()->Height(), 3 * 13);
}

TEST_F(TBandeau, NamedButtonsAreAppendedOrInsertedAndRemoved) {
  // The first argument is the position in the list: -1 appends, 0 inserts at the front, and 5,
  // past the end of a list of two, appends as well. The resulting order is Copier, Imprimer,
  // Exporter.
  TVMFlatBoutonImage* A = B->AjouterBoutonTitre(-1, "Imprimer");
  TVMFlatBoutonImage* C = B->AjouterBoutonTitre(0, "Copier");
  TVMFlatBoutonImage* D = B->AjouterBoutonTitre(5, "Exporter");
  ASSERT_EQ(B->NombreBoutonsNommes(), 3);
  // The name is found whatever its case.
  EXPECT_EQ(B->BoutonNomme("copier"), C);
  // In list order from the right edge.
  EXPECT_EQ(C->Left(), 274);
  EXPECT_EQ(A->Left(), 248);
  EXPECT_EQ(D->Left(), 222);
  A->SetVisible(false);
  // Hiding the button directly is followed by an explicit new layout. A hidden button keeps its
  // entry in the list but takes no place, so Exporter moves from 222 to 248.
  B->Disposer();
  EXPECT_EQ(D->Left(), 248);
  // Removing an unknown name changes nothing, and the hidden button is still counted among the
  // three.
  B->SupprimerBoutonTitre("Inconnu");
  EXPECT_EQ(B->NombreBoutonsNommes(), 3);
  for (const char* Nom : {"Imprimer", "Copier", "Exporter"}) B->SupprimerBoutonTitre(Nom);
  EXPECT_EQ(B->NombreBoutonsNommes(), 0);
  EXPECT_EQ(B->ControlCount(), 1);  // the label alone
}

TEST_F(TBandeau, DisablingTheBandDisablesItsButtonsAndReEnablingCallsSurActivation) {
  B->SetBoutonFermer(true);
  B->SetBoutonConfiguration(true);
  int Activations = 0;
  // The counter ends at 1 after one disabling and one enabling, so the event tells of enabling
  // only.
  B->SetSurActivation([&](TObject*) { ++Activations; });
  B->SetEnabled(false);
  EXPECT_FALSE(B->BoutonFermerImage()->Enabled());
  EXPECT_FALSE(B->BoutonConfigurationEnabled());
  B->SetEnabled(true);
  EXPECT_TRUE(B->BoutonFermerImage()->Enabled());
  EXPECT_TRUE(B->BoutonConfigurationEnabled());
  EXPECT_EQ(Activations, 1);
  // The configuration button has its own state as well: it can be disabled while the band stays
  // enabled.
  B->SetBoutonConfigurationEnabled(false);
  EXPECT_FALSE(B->BoutonConfigurationEnabled());
}

TEST_F(TBandeau, ClicksReachTheirEventsAndHelpGoesToTheApplication) {
  std::vector<std::string> Journal;
  // The sender is the band, not the button that was clicked, so a handler can't tell the buttons
  // apart by S.
  B->OnFermerClick = [&](TObject* S) { Journal.push_back(S == B ? "fermer" : "?"); };
  B->OnAideClick = [&](TObject*) { Journal.push_back("aide"); };
  B->OnBasculeCoursClick = [&](TObject*) { Journal.push_back("bascule"); };
  B->SetBoutonFermer(true);
  B->SetBoutonAide(true);
  B->SetBasculeCours(true);
  ASSERT_TRUE(B->BasculeCours());
  EXPECT_TRUE(B->BoutonCoursSelection()->Visible());
  EXPECT_FALSE(B->BoutonCoursTous()->Visible());
  // The press and release go to the band's widget at a point inside the button, so the band itself
  // has to find the control there. The position is read at the time of the click, which matters
  // once the layout has changed.
  auto Cliquer = [&](TControl* C) {
    QWidget* W = B->Widget();
    const QPointF P(C->Left() + 5, C->Top() + 5);
    for (QEvent::Type T : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
      // Qt gives the buttons still held after the event, hence none for the release. sendEvent
      // returns once the event is handled, so the journal can be read straight away.
      QMouseEvent E(T, P, W->mapToGlobal(P), Qt::LeftButton,
                    T == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
      QApplication::sendEvent(W, &E);
    }
  };
  Cliquer(B->BoutonFermerImage());
  Cliquer(B->BoutonAideImage());
  // The two toggle buttons take turns: clicking the visible one flips AfficherCoursSelection,
  // hides it and shows the other. Both clicks raise OnBasculeCoursClick.
  Cliquer(B->BoutonCoursSelection());
  EXPECT_FALSE(B->AfficherCoursSelection());
  EXPECT_TRUE(B->BoutonCoursTous()->Visible());
  Cliquer(B->BoutonCoursTous());
  EXPECT_TRUE(B->AfficherCoursSelection());
  EXPECT_EQ(Journal, (std::vector<std::string>{"fermer", "aide", "bascule", "bascule"}));
  // With a help identifier the application shows the help, and gives the button's hint.
  TApplicationEssai App;
  // App lives on the stack, so the previous application is kept here and put back before the test
  // ends. Only EXPECT checks stand in between: a failing ASSERT would return early and skip the
  // restoring.
  IApplicationSkin* Avant = DefinirApplicationSkin(&App);
  B->SetIdentifiantAide("EcranUtilisateurs");
  EXPECT_EQ(B->HintBoutonAide(), "Aide de EcranUtilisateurs");
  EXPECT_TRUE(B->BoutonAideImage()->ShowHint());
  Cliquer(B->BoutonAideImage());
  EXPECT_EQ(App.Montres, std::vector<std::string>{"EcranUtilisateurs"});
  // The journal still holds its four entries: with an identifier set, the help click goes to the
  // application instead of OnAideClick.
  EXPECT_EQ(Journal.size(), 4u);
  DefinirApplicationSkin(Avant);
  B->SetBasculeCours(false);
  EXPECT_EQ(B->BoutonCoursSelection(), nullptr);
}

TEST_F(TBandeau, TheFormForwardsThePointerAndTheBandShowsTheButtonsHints) {
  B->SetBoutonAide(true);
  B->SetHintBoutonAide("Aide de l'écran");
  TVMFlatBoutonImage* Aide = B->BoutonAideImage();
  // The label is a control too: below it, nothing.
  EXPECT_EQ(B->ControleEn(100, 10), B->LibelleTitre());
  // SurvolerBouton answers whether the hovered button changed: false over empty space with none
  // before, true on entering, false when moving inside the same button, true on leaving.
  EXPECT_FALSE(B->SurvolerBouton(100, 20));  // nothing there, nothing hovered before
  EXPECT_TRUE(B->SurvolerBouton(Aide->Left() + 4, 8));
  EXPECT_EQ(B->BoutonSurvole(), Aide);
  EXPECT_TRUE(Aide->EstSurvole());
  EXPECT_TRUE(B->MinuterieAffichage()->Enabled());
  EXPECT_FALSE(B->SurvolerBouton(Aide->Left() + 6, 9));
  // The timer's handler is called by hand, so the test never waits for the delay. It creates the
  // hint, owned by the hovered button, and starts the timer that will remove it.
  B->MinuterieAffichage()->OnTimer()(B->MinuterieAffichage());
  ASSERT_NE(B->Bulle(), nullptr);
  EXPECT_EQ(&B->Bulle()->ClassType(), &TVMHintBulle::StaticClass());
  EXPECT_EQ(B->Bulle()->Owner(), Aide);
  EXPECT_EQ(B->Bulle()->Caption(), "Aide de l'écran");
  EXPECT_TRUE(B->Bulle()->Visible());
  EXPECT_TRUE(B->MinuterieMasquage()->Enabled());
  B->MinuterieMasquage()->OnTimer()(B->MinuterieMasquage());
  EXPECT_EQ(B->Bulle(), nullptr);
  // Leaving the button: its hover ends, a hint shown again goes.
  B->MinuterieAffichage()->OnTimer()(B->MinuterieAffichage());
  ASSERT_NE(B->Bulle(), nullptr);
  EXPECT_TRUE(B->SurvolerBouton(100, 20));
  EXPECT_EQ(B->Bulle(), nullptr);
  EXPECT_FALSE(Aide->EstSurvole());
  EXPECT_EQ(B->BoutonSurvole(), nullptr);
  // A button without hint shows none; a freed hovered button is forgotten.
  B->SetBoutonFermer(true);
  B->SurvolerBouton(B->BoutonFermerImage()->Left() + 2, 5);
  B->MinuterieAffichage()->OnTimer()(B->MinuterieAffichage());
  EXPECT_EQ(B->Bulle(), nullptr);
  // Removing the close button while it is hovered must also clear BoutonSurvole, which would
  // otherwise point to a freed control.
  B->SetBoutonFermer(false);
  EXPECT_EQ(B->BoutonSurvole(), nullptr);
}

TEST(PanneauxSkin, TheSkinnedTitlesTakeTheSchemeAndTheSkinFonts) {
  // Locals are destroyed in reverse order, so the skin data declared first outlives the panels
  // that refer to it.
  TPtr<TVMbsSkinData> Skin(Create<TVMbsSkinData>(nullptr));
  Skin->SetSkinJeuxCouleurs(JeuCouleursSkin());
  const TJeuxCouleurs& J = JeuCouleursSkin();
  TPtr<TVMSkinPanel> Fond(Create<TVMSkinPanel>(nullptr));
  auto* T = Create<TVMSkinPanelTitre>(Fond.get());
  T->SetParent(Fond.get());
  EXPECT_FALSE(T->Arrondi()->GetParentRayonCourbure());
  int Postes = 0;
  // The comparison is evaluated before the addition, so the counter grows by one only when the
  // sender is the skin data.
  Fond->OnPostInitSkinData = [&](TObject* S) { Postes += S == Skin.get(); };
  // The skin data is given to the outer panel alone; the title inside receives it from there, as
  // the checks on T show.
  Fond->VMSkinInformations()->SetVMSkinData(Skin.get());
  EXPECT_EQ(Postes, 1);
  EXPECT_EQ(Fond->Color(), J.Couleur1);
  EXPECT_EQ(T->VMSkinInformations()->GetVMSkinData(), Skin.get());
  EXPECT_EQ(T->Color(), J.Couleur6);
  EXPECT_EQ(T->CouleurFinDegrade(), J.Couleur4);
  EXPECT_EQ(T->Font()->Style(), Styles({fsBold}));
  EXPECT_EQ(T->Font()->Color(), clWhite);
  T->SetTypeTitre(TT_Secondaire);
  EXPECT_EQ(T->Color(), J.Couleur4);
  // A secondary title has the same colour at both ends of its gradient, so it looks plain, unlike
  // the main title, which goes to Couleur4 from another colour.
  EXPECT_EQ(T->CouleurDebutDegrade(), J.Couleur4);
  EXPECT_EQ(T->CouleurFinDegrade(), J.Couleur4);
  EXPECT_EQ(T->Font()->Color(), clBlack);  // skin font 5: bold black
  auto* D = Create<TVMSkinPanelTitreDlg>(Fond.get());
  D->SetParent(Fond.get());  // takes the parent's skin data
  EXPECT_FALSE(D->Degrade());
  EXPECT_EQ(D->Color(), J.Couleur6);
  D->SetActive(false);
  EXPECT_EQ(D->Color(), J.Couleur4);
  EXPECT_EQ(D->CouleurDebutDegrade(), J.Couleur4);
  EXPECT_EQ(D->Font()->Color(), J.Couleur1);
  D->SetActive(true);
  EXPECT_EQ(D->Font()->Color(), clWhite);
}

TEST(PanneauxSkin, ActivationPassesDownOnlyWhenTheSkinnedPanelManagesIt) {
  TPtr<TVMSkinPanel> P(Create<TVMSkinPanel>(nullptr));
  auto* Enfant = Create<TPanel>(P.get());
  Enfant->SetParent(P.get());
  // Without GestionActivation the child's own Enabled stays true. The panel is enabled again
  // before the option is set, so the next part starts from a known state.
  P->SetEnabled(false);
  EXPECT_TRUE(Enfant->Enabled());
  P->SetEnabled(true);
  P->SetGestionActivation(true);
  int Activations = 0;
  P->SetSurActivation([&](TObject*) { ++Activations; });
  P->SetEnabled(false);
  EXPECT_FALSE(Enfant->Enabled());
  P->SetEnabled(true);
  EXPECT_TRUE(Enfant->Enabled());
  EXPECT_EQ(Activations, 1);
  std::vector<std::string> Journal;
  P->OnPreResize = [&](TObject*) { Journal.push_back("avant"); };
  P->OnPostResize = [&](TObject*) { Journal.push_back("après"); };
  P->SetWidth(P->Width() + 10);
  // One change of width gives exactly one call before and one after, in that order.
  EXPECT_EQ(Journal, (std::vector<std::string>{"avant", "après"}));
}

TEST(PanneauxSkin, TheRoundedPanelShapesItsWindow) {
  TPtr<TForm> F(Create<TForm>(nullptr));
  F->SetBorderStyle(bsNone);
  F->SetBounds(0, 0, 100, 60);
  auto* P = Create<TVMPanelArrondi>(F.get());
  P->SetParent(F.get());
  P->SetBounds(10, 10, 40, 30);
  EXPECT_EQ(P->Font()->Name(), "Arial");
  EXPECT_EQ(P->BevelOuter(), bvNone);
  EXPECT_EQ(P->Arrondi()->GetLargeurBordure(), 1u);
  EXPECT_NE(Supports<IArrondi>(P), nullptr);
  F->Show();
  (void)Capturer(*F);
  // GetWindowRgn copies the shape into a region that must already exist, hence the empty one. The
  // copy belongs to the caller and is deleted at the end.
  HRGN R = CreateRectRgn(0, 0, 0, 0);
  ASSERT_NE(GetWindowRgn(P, R), ERROR);
  // The points are relative to the panel and not to the form: for 40 x 30 the last column is 39
  // and the last row 29.
  EXPECT_TRUE(PtInRegion(R, 0, 0));    // the top-left corner stays square
  EXPECT_FALSE(PtInRegion(R, 39, 0));  // the others are rounded
  EXPECT_FALSE(PtInRegion(R, 0, 29));
  EXPECT_TRUE(PtInRegion(R, 20, 15));
  DeleteObject(R);
}

// A title band as a screen shows it: skinned in Olive, a picture, the settings, help and close buttons,
// the help button hovered.
TEST(PanneauxSkin, ReferencePictureOfATitleBand) {
  TPtr<TVMbsSkinData> Skin(Create<TVMbsSkinData>(nullptr));
  Skin->SetSkinJeuxCouleurs(JeuCouleursSkin());
  TPtr<TForm> F(Create<TForm>(nullptr));
  F->SetBorderStyle(bsNone);
  F->SetBounds(0, 0, 320, 40);
  F->SetColor(clWhite);
  auto* T = Create<TVMSkinPanelTitre>(F.get());
  T->SetParent(F.get());
  T->SetBounds(0, 0, 300, 22);
  T->VMSkinInformations()->SetVMSkinData(Skin.get());
  T->SetCaption("Utilisateurs et groupes");
  T->SetBoutonFermer(true);
  T->SetBoutonAide(true);
  T->SetBoutonConfiguration(true);
  TPtr<TGraphic> Image(ChargerGraphiqueRessource<TVMPngObject>("OutilsPourBandeauTitre"));
  TPtr<TBitmap> Premier(Create<TBitmap>());
  // Drawing at 0, 0 on an 18 x 18 bitmap keeps at most the top-left 18 x 18 of the loaded picture.
  // Pixels it leaves unpainted stay fuchsia, which is then declared the transparent colour.
  Premier->SetSize(18, 18);
  Premier->Canvas()->Brush()->SetColor(clFuchsia);
  Premier->Canvas()->FillRect(Rect(0, 0, 18, 18));
  Premier->Canvas()->Draw(0, 0, Image.get());
  T->SetImageTransparentColor(clFuchsia);
  T->SetImage(Premier.get());
  // The hover is set by a direct call, without a pointer event. The help button must exist by
  // then, so this comes after SetBoutonAide.
  T->BoutonAideImage()->MouseEnter();
  F->Show();
  // Only the band is captured, not the larger form, so the picture is 300 x 22 as the tolerance
  // expects.
  const QImage I = Capturer(*T);
  EXPECT_TRUE(ConformeAReference(I, "tests/ui/skin/references/bandeau-titre.png", TTolerance::TexteLisse(300, 22)));
}

}  // namespace
}  // namespace kz
