/*
 * Gives a borderless form a rounded outline, drawn by FArrondi, and a title band of its own placed
 * above the client area. AfterConstruction builds both through InitialiserForme, then Resize
 * places them. HauteurBande is the shared measure: it reserves the band's room in WMNCCalcSize and
 * shifts the edges in WMNCHitTest, whose codes then steer presses and hovering. Changes to the
 * band end in PosterRepeintTitre, which groups repaints into one posted message handled by
 * WndProc.
 */
#include "ui/skin/VMFormArrondie.h"

#include <cmath>
#include <utility>

#include "ui/skin/ApplicationSkin.h"
#include "ui/skin/VMConstantes.h"

namespace kz {

KZ_IMPLEMENTER_CLASSE(TVMCustomFormArrondie)

int32_t CodeZoneFormeArrondie(const TZonesFormeArrondie& Z, TPoint P, int32_t ClientW, int32_t ClientH,
                              bool SurBouton) {
  // P is in client coordinates, so the band lies at negative Y. The later tests win: the band
  // replaces the client code, and on a resizeable form the grip and the edges replace the band.
  int32_t Code = PtInRect(Rect(0, 0, ClientW, ClientH), P) ? HTCLIENT : HTNOWHERE;
  if (Z.AvecBande && PtInRect(Z.Bande, P)) Code = SurBouton ? HTBORDER : HTOBJECT;
  if (!Z.Resizeable) return Code;
  const int32_t T = Z.HauteurBande;
  const bool Visible = T > 0;
  if (PtInRect(Z.ZoneRedimensionnement, P)) return HTBOTTOMRIGHT;
  // T + 4 turns the client Y into one comparable with the window height. With a band of 24 and a
  // height of 200, the bottom edge answers for Y from 165 to 179, and the top edge below for Y
  // from -39 to -25. The grip is tested first, and bottom comes before right where they overlap.
  if (std::abs(P.Y + (Visible ? T + 4 : 0) - Z.Hauteur) <= 7) return HTBOTTOM;
  if (std::abs(P.X - Z.Largeur) <= 7) return HTRIGHT;
  if (std::abs(P.Y + (Visible ? T + 8 : 0)) < 8) return HTTOP;
  if (std::abs(P.X) < 8) return HTLEFT;
  return Code;
}

// The grip sits in the bottom right corner of the client size widened by the border on both sides:
// client 416 x 200, border 4 and a grip of 16 x 16 give (408, 192, 424, 208).
TRect ZonePoignee(int32_t ClientW, int32_t ClientH, int32_t BorderWidth, int32_t Largeur, int32_t Hauteur) {
  const int32_t Droite = ClientW + 2 * BorderWidth, Bas = ClientH + 2 * BorderWidth;
  return Rect(Droite - Largeur, Bas - Hauteur, Droite, Bas);
}

TVMCustomArrondi* CreerArrondiFenetre(TForm* Fenetre, TColor CouleurBordure) {
  auto* Arrondi = Create<TVMCustomArrondi>(Fenetre);
  Arrondi->SetParentRayonCourbure(false);
  Arrondi->SetParentCoinsArrondis(false);
  Arrondi->SetRayonCourbure(8);
  Arrondi->SetBordure(true);
  Arrondi->SetLargeurBordure(2);
  Arrondi->GetCouleurBordure()->SetCouleurActive(CouleurBordure);
  return Arrondi;
}

void ReglerFenetreDialogue(TForm& Fenetre) {
  Fenetre.SetBorderStyle(bsNone);
  Fenetre.SetBorderIcons(0);
  Fenetre.SetBounds(Fenetre.Left(), Fenetre.Top(), 424, 211);
  // With KeyPreview the form receives keys before the focused control, which lets KeyDown close it
  // on Escape wherever the focus is.
  Fenetre.SetKeyPreview(true);
  Fenetre.SetPosition(poScreenCenter);
  Fenetre.SetFormStyle(fsNormal);
}

TVMCustomFormArrondie::TVMCustomFormArrondie(TComponent* Owner) : TForm(Owner) {}

TVMCustomFormArrondie::~TVMCustomFormArrondie() = default;

// Resize needs the outline and the band, so it runs after InitialiserForme. Until then both
// pointers may be null, which is why the methods test them.
void TVMCustomFormArrondie::AfterConstruction() {
  TForm::AfterConstruction();
  InitialiserForme();
  Resize();
}

void* TVMCustomFormArrondie::GetInterface(const TGUID& IID) {
  if (void* I = InterfaceDeleguee<IArrondi>(IID, FArrondi.get())) return I;
  return TForm::GetInterface(IID);
}

void TVMCustomFormArrondie::InitialiserForme() {
  // Created before SetBorderWidth is called below, because that method takes its lower limit from
  // the outline.
  FArrondi.reset(CreerArrondiFenetre(this, JeuCouleursDefaut().Couleur6));
  FRayonInitial = FArrondi->GetRayonCourbure();
  ReglerFenetreDialogue(*this);
  FPanelTitre = CreerPanelTitre();
  // CreerPanelTitre may answer null: the form then works without a band, and HauteurBande is 0.
  if (FPanelTitre) {
    FPanelTitre->FreeNotification(this);
    TReglageBandeTitre Reglage;
    // These callbacks capture the form, so the band must not call them once the form is gone.
    Reglage.SurFermer = [this](TObject*) { ClicFermer(); };
    Reglage.SurAide = [this](TObject*) { ClicAide(); };
    Reglage.SurConfiguration = [this](TObject*) { ClicConfiguration(); };
    Reglage.SurPression = [this] { Perform(WM_SYSCOMMAND, SC_DRAGMOVE, 0); };
    Reglage.SurHauteurChange = [this](TObject*, int32_t A, int32_t B) { HauteurBandeChangee(A, B); };
    ReglerBandeTitre(*FPanelTitre, this, std::move(Reglage));
  }
  SetColor(JeuCouleursDefaut().Couleur1);
  SetBorderWidth(4);
  SetAutoScroll(false);
}

TVMCustomPanelTitre* TVMCustomFormArrondie::CreerPanelTitre() {
  auto* Bande = Create<TVMPanelTitre>(this);
  Bande->Font()->SetSize(9);
  Bande->Font()->SetStyle(Styles({fsBold}));
  Bande->Font()->SetColor(clWhite);
  Bande->SetColor(JeuCouleursDefaut().Couleur6);
  // Both ends of the gradient have the same colour, so the band looks plain.
  Bande->SetCouleurDebutDegrade(JeuCouleursDefaut().Couleur6);
  Bande->SetCouleurFinDegrade(JeuCouleursDefaut().Couleur6);
  return Bande;
}

void TVMCustomFormArrondie::Notification(TComponent* Composant, TOperation Operation) {
  TForm::Notification(Composant, Operation);
  // Forgets a band destroyed by someone else, so that the null tests in the other methods stay
  // valid.
  if (Operation == opRemove && Composant == FPanelTitre) FPanelTitre = nullptr;
}

int32_t TVMCustomFormArrondie::HauteurBande() const {
  // 0 stands for no band throughout: no room reserved, no band zone and no shift of the edges.
  return FPanelTitre && FAvecTitre && FPanelTitre->Visible() ? FPanelTitre->Height() : 0;
}

void TVMCustomFormArrondie::SetAvecTitre(bool V) {
  if (V == FAvecTitre) return;
  // Read before the flag changes, since the band's room comes out of the client area. Putting it
  // back afterwards makes the window itself grow or shrink: by 28 pixels for a band of 24. The
  // panel's visibility must change before ActualiserNonClient, as HauteurBande reads it.
  const int32_t Client = ClientHeight();
  FAvecTitre = V;
  if (FPanelTitre) FPanelTitre->SetVisible(V);
  ActualiserNonClient();
  SetClientHeight(Client);
  Resize();
  Invalidate();
}

bool TVMCustomFormArrondie::Aide() const { return FPanelTitre && FPanelTitre->BoutonAide(); }
bool TVMCustomFormArrondie::Fermer() const { return FPanelTitre && FPanelTitre->BoutonFermer(); }
bool TVMCustomFormArrondie::Configuration() const { return FPanelTitre && FPanelTitre->BoutonConfiguration(); }

void TVMCustomFormArrondie::SetAide(bool V) {
  if (!FPanelTitre) return;
  FPanelTitre->SetBoutonAide(V);
  PosterRepeintTitre();
}

void TVMCustomFormArrondie::SetFermer(bool V) {
  if (!FPanelTitre) return;
  FPanelTitre->SetBoutonFermer(V);
  PosterRepeintTitre();
}

void TVMCustomFormArrondie::SetConfiguration(bool V) {
  if (!FPanelTitre) return;
  FPanelTitre->SetBoutonConfiguration(V);
  PosterRepeintTitre();
}

void TVMCustomFormArrondie::SetImage(const TGraphic* Graphique) {
  if (!FPanelTitre) return;
  FPanelTitre->SetImage(Graphique);
  PosterRepeintTitre();
}

void TVMCustomFormArrondie::SetIdentifiantAide(const std::string& V) {
  FIdentifiantAide = V;
  // The identifier is kept even without a band; an empty one clears the button's hint.
  if (FPanelTitre) FPanelTitre->SetHintBoutonAide(V.empty() ? std::string() : TitreDepuisRessource(V));
}

void TVMCustomFormArrondie::AjouterBoutonTitre(int32_t Position, const std::string& Nom) {
  if (!FPanelTitre) return;
  FPanelTitre->AjouterBoutonTitre(Position, Nom);
  PosterRepeintTitre();
}

void TVMCustomFormArrondie::SupprimerBoutonTitre(const std::string& Nom) {
  if (!FPanelTitre) return;
  FPanelTitre->SupprimerBoutonTitre(Nom);
  PosterRepeintTitre();
}

void TVMCustomFormArrondie::SetBorderWidth(int32_t Valeur) {
  // The border must leave room for the outline and its curve: width 2 and radius 8 give at least 2
  // + 2 = 4, radius 20 gives 2 + 6 = 8. Smaller values are raised without notice.
  if (FArrondi)
    Valeur = std::max(Valeur, static_cast<int32_t>(FArrondi->GetLargeurBordure()) +
                                  static_cast<int32_t>(std::lround(FArrondi->GetRayonCourbure() * 0.3)));
  TForm::SetBorderWidth(Valeur);
}

void TVMCustomFormArrondie::Invalidate() {
  if (FArrondi) FArrondi->ActualiserCadre();
  TForm::Invalidate();
}

void TVMCustomFormArrondie::WMNCCalcSize(TRect& Zone) const {
  TForm::WMNCCalcSize(Zone);
  // The 4 added pixels are the gap between band and client area; CodeZoneFormeArrondie counts the
  // same 4, so change them together.
  if (const int32_t T = HauteurBande()) Zone.Top += T + 4;
}

void TVMCustomFormArrondie::WMNCPaint(TCanvas& Canevas) {
  TForm::WMNCPaint(Canevas);
  // Drawn after the inherited painting so that the outline stays on top, in window coordinates
  // rather than client ones.
  if (FArrondi) FArrondi->DessinerContour(true, Canevas, Rect(0, 0, Width(), Height()), FRegionFenetre);
}

int32_t TVMCustomFormArrondie::WMNCHitTest(TPoint P) {
  TZonesFormeArrondie Z;
  Z.Largeur = Width();
  Z.Hauteur = Height();
  Z.HauteurBande = HauteurBande();
  Z.AvecBande = Z.HauteurBande > 0;
  if (FPanelTitre) Z.Bande = FPanelTitre->BoundsRect();
  Z.Resizeable = FResizeable;
  Z.ZoneRedimensionnement = FZoneRedimensionnement;
  bool SurBouton = false;
  if (Z.AvecBande && PtInRect(Z.Bande, P)) {
    // Subtracting the band's corner gives a point in the band's own coordinates. No control there,
    // or one that is not an image button, leaves SurBouton false, and the spot drags the window.
    TControl* C = FPanelTitre->ControlAtPos({P.X - Z.Bande.Left, P.Y - Z.Bande.Top}, false);
    SurBouton = dynamic_cast<TVMFlatBoutonImage*>(C) && C->Visible();
  }
  return CodeZoneFormeArrondie(Z, P, ClientWidth(), ClientHeight(), SurBouton);
}

void TVMCustomFormArrondie::WMNCLButtonDown(int32_t CodeZone, TPoint P) {
  if (CodeZone == HTOBJECT) {
    Perform(WM_SYSCOMMAND, SC_DRAGMOVE, 0);
    return;
  }
  if (CodeZone == HTBORDER) return;  // the band's buttons take their own presses
  TForm::WMNCLButtonDown(CodeZone, P);
}

void TVMCustomFormArrondie::WMNCMouseMove(int32_t CodeZone, TPoint P) {
  // These two codes come from the band, which gets no ordinary mouse moves here, so the hover is
  // passed on by hand; Update paints at once when SurvolerBouton answers true.
  if ((CodeZone == HTBORDER || CodeZone == HTOBJECT) && FPanelTitre &&
      FPanelTitre->SurvolerBouton(P.X - FPanelTitre->Left(), P.Y - FPanelTitre->Top()))
    FPanelTitre->Update();
}

void TVMCustomFormArrondie::WndProc(TMessage& Message) {
  if (Message.Msg == WM_REPEINDRETITRE) {
    // Cleared first, so that a request made from now on posts a new message. The title may have
    // been turned off since the posting, hence the test below.
    FRepeintPoste = false;
    if (FPanelTitre && FAvecTitre) FPanelTitre->Invalidate();
    return;
  }
  TForm::WndProc(Message);
}

void TVMCustomFormArrondie::PosterRepeintTitre() {
  // One message at most is waiting: setting three band buttons in a row repaints the band once.
  if (FRepeintPoste) return;
  FRepeintPoste = true;
  PostMessage(Handle(), WM_REPEINDRETITRE, 1, 0);
}

void TVMCustomFormArrondie::Resize() {
  if (FArrondi) FArrondi->SetRegionARecalculer(true);
  FZoneRedimensionnement = ZonePoignee(ClientWidth(), ClientHeight(), BorderWidth(), FLargeurPoignee, FHauteurPoignee);
  if (FPanelTitre) {
    if (FAvecTitre) {
      // The band is placed in client coordinates, above the origin. With a border of 4, a band of
      // 24 and a window width of 424, its bounds are 0, -28, 416, 24.
      FPanelTitre->SetBounds(4 - BorderWidth(), -FPanelTitre->Height() - BorderWidth(), Width() - 8,
                             FPanelTitre->Height());
      FPanelTitre->Disposer();
      PosterRepeintTitre();
    } else {
      // Only the width is emptied; the height is kept for the day the title is shown again.
      FPanelTitre->SetBounds(0, 0, 0, FPanelTitre->Height());
    }
  }
  if (FArrondi) FArrondi->ActualiserCadre();
  TForm::Resize();
}

void TVMCustomFormArrondie::TextChanged() {
  TForm::TextChanged();
  if (FPanelTitre) {
    FPanelTitre->SetCaption(Caption());
    PosterRepeintTitre();
  }
}

void TVMCustomFormArrondie::KeyDown(uint16_t& Key, TShiftState Shift) {
  TForm::KeyDown(Key, Shift);
  // Key is tested after the inherited call, so a handler that sets it to 0 there keeps the form
  // open.
  if (Key == VK_ESCAPE) Perform(WM_SYSCOMMAND, SC_CLOSE, 0);
}

void TVMCustomFormArrondie::ClicFermer() {
  // The handler runs before the close request, while the form is still open.
  if (OnBoutonFermerTitreClick) OnBoutonFermerTitreClick(this);
  Perform(WM_SYSCOMMAND, SC_CLOSE, 0);
}

void TVMCustomFormArrondie::ClicAide() {
  AideBandeTitre(this, FPanelTitre, FIdentifiantAide, OnBoutonAideTitreClick);
  PosterRepeintTitre();
}

void TVMCustomFormArrondie::ClicConfiguration() {
  if (OnBoutonConfigutationTitreClick) OnBoutonConfigutationTitreClick(this);
  PosterRepeintTitre();
}

void TVMCustomFormArrondie::HauteurBandeChangee(int32_t Ancienne, int32_t Nouvelle) {
  FHauteurTitreChangee = true;
  if (FArrondi) FArrondi->SetRegionARecalculer(true);
  // The window takes up the difference, so the client area keeps its height: a band going from 24
  // to 32 adds 8 pixels. Resize then moves the band to its new place.
  SetHeight(Height() + Nouvelle - Ancienne);
  Resize();
}

}  // namespace kz
