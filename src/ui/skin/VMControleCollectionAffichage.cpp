/*
 * Shows a collection's visible objects as a strip of tabs and reacts to hovering and clicks.
 * SetCollection and MettreAJourOnglets build or refresh the list of TGraphicTab, and
 * DisposerOnglets sizes, places and stacks it. A tab the mouse enters registers with the one
 * shared TUTabTimer, whose ticks open the tab's menu of child objects, close it or end the hover.
 * A click on another tab asks RequeteActivationPage, activates the object, lays the strip out
 * again and reports through PageActivee; a menu choice activates its object and goes through
 * MettreAJourOnglets.
 */
#include "ui/skin/VMControleCollectionAffichage.h"

#include <algorithm>
#include <memory>

#include "platform/gui/DrawText.h"
#include "platform/gui/Forms.h"
#include "platform/net/BoucleEvenements.h"
#include "platform/rtl/ALaSortie.h"
#include "platform/rtl/Horloge.h"
#include "ui/skin/DispositionOnglets.h"
#include "ui/skin/UtilitairesCouleur.h"
#include "ui/skin/VMPopupMenu.h"

namespace kz {

KZ_IMPLEMENTER_CLASSE(TUTabTimer)
KZ_IMPLEMENTER_CLASSE(TGraphicTab)
KZ_IMPLEMENTER_CLASSE(TVMControleCollectionAffichage)

namespace {

TUTabTimer* GMinuterie = nullptr;
// While this is set, RequeteActivationPage refuses and menu choices do nothing; a click on the
// current tab is still reported.
bool GDispositionBoutons = false;
constexpr uint32_t IntervalleSurvol = 100;

// The colour with S and L moved by the same amounts (in the conversion's percent units).
TColor DecalerTSL(TColor Couleur, double DS, double DL) {
  double H = 0, S = 0, L = 0;
  TUtilitairesCouleur::CouleurVersTSL(Couleur, H, S, L);
  return TUtilitairesCouleur::TSLVersCouleur(H, std::clamp(S + DS, 0.0, 100.0), std::clamp(L + DL, 0.0, 100.0));
}

// Adds one item to Parent for each visible child of Objet and recurses into children that have
// visible children themselves. Clicks come after the build, so they hold the strip through a weak
// reference and test it first.
void AjouterEnfants(const std::shared_ptr<TReferenceFaible<TVMControleCollectionAffichage>>& Controle,
                    TVMPopupMenu* Menu, TMenuItem* Parent, TObjetAffichage* Objet) {
  TCollectionAffichage* Enfants = Objet->Enfants();
  if (!Enfants) return;
  for (int32_t I = 0; I < Enfants->Nombre(); ++I) {
    TObjetAffichage* Enfant = Enfants->Objet(I);
    if (!Enfant->Visible()) continue;
    auto* Item = Create<TMenuItem>(Menu);
    Item->SetCaption(LibelleMenuObjet(*Enfant));
    if (TBitmap* G = Enfant->Glyphe(); G && !G->Empty()) Item->Bitmap()->Assign(G);
    Item->SetChecked(Controle->get()->CocheSurMenuObjetCourant() && Enfant->EstCourant());
    // A child whose own children are all hidden counts as a leaf and gets a click handler.
    const bool AvecEnfants = Enfant->Enfants() && Enfant->Enfants()->NombreVisibles() > 0;
    if (!AvecEnfants)
      Item->OnClick = [Controle, Enfant](TObject*) {
        TVMControleCollectionAffichage* C = Controle->get();
        if (!C || GDispositionBoutons) return;
        if (Enfant->Activer(true, true)) C->MettreAJourOnglets(true);
      };
    Parent->Add(Item);
    if (AvecEnfants) AjouterEnfants(Controle, Menu, Item, Enfant);
  }
}

}  // namespace

bool DispositionBoutonsEnCours() { return GDispositionBoutons; }
void DefinirDispositionBoutonsEnCours(bool V) { GDispositionBoutons = V; }

std::string LibelleMenuObjet(const TObjetAffichage& Objet) {
  // An object without a label stays recognisable by its key: key "Clients" gives "Clients Oubli de
  // la description !".
  return Objet.Libelle().empty() ? Objet.Cle() + " Oubli de la description !" : Objet.Libelle();
}

void FinaliserModuleVMControleCollectionAffichage() { TUTabTimer::Liberer(); }

// ---------------------------------------------------------------------------------------------------
// The shared hover timer

TUTabTimer::TUTabTimer(TComponent* Owner) : TTimer(Owner) {
  SetEnabled(false);
  SetInterval(IntervalleSurvol);
  SetOnTimer([this](TObject*) { Tic(); });
}

// Created on the first hover and owned by no component, so Liberer has to free it. Callers that
// only end or forget a hover pass false and accept null, which keeps them from creating a timer
// during shutdown.
TUTabTimer* TUTabTimer::Instance(bool Creer) {
  if (!GMinuterie && Creer) GMinuterie = Create<TUTabTimer>(nullptr);
  return GMinuterie;
}

void TUTabTimer::Liberer() {
  TUTabTimer* T = GMinuterie;
  GMinuterie = nullptr;
  if (T) T->Free();
}

void TUTabTimer::MenuFerme(int64_t Maintenant) {
  FEtat.MenuDejaFerme = true;
  FEtat.DerniereFermeture = Maintenant;
}

void TUTabTimer::OublierOnglet(TGraphicTab* Onglet) {
  if (FOngletSurvole != Onglet) return;
  SetEnabled(false);
  FOngletSurvole = nullptr;
  FEtat.Compteur = 0;
}

void TUTabTimer::Tic() {
  TGraphicTab* O = FOngletSurvole;
  TConstatSurvol C;
  C.Onglet = O != nullptr;
  C.Maintenant = HorlogeCourante().MillisecondesMonotones();
  TVMPopupMenu* Menu = O ? O->MenuOuvert() : nullptr;
  if (O) {
    // A tab being destroyed is reported as pressed, so TicSurvol cannot tell the two apart.
    C.Presse = O->Presse() || O->Destroying();
    const TPoint Curseur = GetCursorPos();
    const TPoint P = O->ScreenToClient(Curseur);
    C.MenuVisible = Menu && Menu->Ouvert();
    // The open menu's zone counts as part of the tab, so moving from the tab into its menu is not
    // reported as leaving.
    C.CurseurSurOnglet = O->DansRegion(P, true) || (C.MenuVisible && O->DansZoneMenu(P));
    C.FenetreEstControle = FindVCLWindow(Curseur) == O->Controle();
    C.FenetreEstMenu = MenuSousPoint(Curseur);
  }
  switch (TicSurvol(FEtat, C, static_cast<int32_t>(Interval()), Delai())) {
    case asArreter:
      SetEnabled(false);
      break;
    case asFermerMenu:
      Menu->Fermer();
      break;
    case asOuvrirMenu:
      O->OuvrirMenu();
      break;
    case asQuitter:
      O->Quitter();
      break;
    case asAucune:
      break;
  }
}

// ---------------------------------------------------------------------------------------------------
// The tabs

TGraphicTab::TGraphicTab(TVMControleCollectionAffichage* AControle, TObjetAffichage* AObjet)
    : TGraphicControl(AControle), FControle(AControle), FObjet(AObjet) {
  SetControlStyle(ControlStyle() | csOpaque);
}

void TGraphicTab::BeforeDestruction() {
  // The timer forgets the tab and the menu closes before the base class goes on. OuvrirMenu may
  // still be waiting in Popup at this point, which is why it checks afterwards that the tab
  // survived.
  CommencerDestruction();
  if (TUTabTimer* T = TUTabTimer::Instance(false)) T->OublierOnglet(this);
  if (FMenu) FMenu->Fermer();
  TGraphicControl::BeforeDestruction();
}

bool TGraphicTab::EstCourant() const { return FObjet && FObjet->EstCourant(); }

std::string TGraphicTab::Texte() const {
  if (!FObjet) return {};
  if (FControle->ModeTexte() == 1 && !FObjet->LibelleCourt().empty()) return FObjet->LibelleCourt();
  return FObjet->Libelle();
}

int32_t TGraphicTab::LargeurPourMode(int32_t Mode) const {
  if (!FObjet) return 40;
  const std::string& T = Mode == 1 && !FObjet->LibelleCourt().empty() ? FObjet->LibelleCourt() : FObjet->Libelle();
  TCanvas Mesure;
  // Measured in PoliceCourant whatever the tab's state, so selecting or hovering a tab does not
  // change its width.
  Mesure.Font()->Assign(*FControle->PoliceCourant());
  return LargeurOnglet(Mesure.TextWidth(T), static_cast<int32_t>(FControle->MargeTexte()),
                       static_cast<int32_t>(FControle->RayonCourbure()));
}

// Joins a rectangle to an ellipse twice the tab's height, so that the right edge curves over the
// full height. With W 100, H 20 and R 10 the rectangle ends at x 90 and the ellipse spans x 80 to
// 100 and y 0 to 40. The caller owns the handle and must pass it to DeleteObject.
HRGN TGraphicTab::CreerRegion() const {
  const int32_t R = static_cast<int32_t>(FControle->RayonCourbure()), W = Width(), H = Height();
  HRGN Region = CreateRectRgn(0, 0, std::max(0, W - R), H);
  HRGN Ellipse = CreateEllipticRgn(W - 2 * R, 0, W, 2 * H);
  CombineRgn(Region, Region, Ellipse, RGN_OR);
  DeleteObject(Ellipse);
  return Region;
}

bool TGraphicTab::DansRegion(TPoint P, bool EnCoordonneesClient) const {
  if (!EnCoordonneesClient) P = ScreenToClient(P);
  // Needed besides the region, whose ellipse reaches below the tab. For a tab 100 by 20 with
  // radius 10, (97, 18) is inside and (97, 1) outside, in the cut corner.
  if (P.X < 0 || P.Y < 0 || P.X >= Width() || P.Y >= Height()) return false;
  HRGN R = CreerRegion();
  const bool Dedans = PtInRegion(R, P.X, P.Y);
  DeleteObject(R);
  return Dedans;
}

TColor TGraphicTab::CouleurSurvol() const {
  return FObjet ? FObjet->CouleurSelection() : FControle->CouleurNonSelectionne();
}

TPoint TGraphicTab::PositionTexte() const {
  TCanvas Mesure;
  Mesure.Font()->Assign(*FControle->Font());
  return {static_cast<int32_t>(FControle->MargeTexte()),
          (Height() - Mesure.TextHeight(Texte().empty() ? "Ag" : Texte())) / 2};
}

TPoint TGraphicTab::PositionMenu() const { return ClientToScreen({0, Height()}); }

void TGraphicTab::Paint() {
  TCanvas& C = *Canvas();
  const bool Actif = Enabled() && FControle->Enabled();
  // Disabled wins over current, and current over hovered; the font below is chosen in the same
  // order.
  TColor Fond = FControle->CouleurNonSelectionne();
  if (Actif && EstCourant())
    Fond = FObjet->CouleurSelection();
  else if (Actif && FSurvole)
    Fond = CouleurSurvol();
  HRGN Region = CreerRegion();
  TBrush Brosse;
  Brosse.SetColor(Fond);
  FillRgn(C, Region, Brosse);
  DeleteObject(Region);
  if (!Actif) {
    C.Font()->Assign(*FControle->Font());
    C.Font()->SetStyle(0);
    C.Font()->SetColor(FControle->PolicePassive()->Color());
  } else if (EstCourant()) {
    C.Font()->Assign(*FControle->PoliceCourant());
  } else if (FSurvole) {
    C.Font()->Assign(*FControle->PoliceSurvol());
  } else {
    C.Font()->Assign(*FControle->Font());
  }
  const TPoint P = PositionTexte();
  const int32_t Ancien = C.SetBkMode(TRANSPARENT);
  C.TextOut(P.X, P.Y, Texte());
  C.SetBkMode(Ancien);
}

void TGraphicTab::Entrer() {
  if (!Enabled()) return;
  // Other hovers end first because Quitter clears the shared timer's tab; done later, it would
  // wipe the registration made below. A tab whose menu is open refuses to quit and stays hovered.
  for (TGraphicTab* Autre : FControle->OngletsGraphiques())
    if (Autre != this && Autre->FSurvole) Autre->Quitter();
  FSurvole = true;
  if (FControle->OnPageEnter) FControle->OnPageEnter(FControle, FObjet);
  Invalidate();
  TUTabTimer* T = TUTabTimer::Instance(true);
  T->SetCompteur(0);
  T->SetOngletSurvole(this);
  T->SetEnabled(true);
}

void TGraphicTab::Quitter() {
  TUTabTimer* T = TUTabTimer::Instance(false);
  // With its menu open the tab stays hovered, as the cursor may have left it for the menu;
  // OuvrirMenu calls again after the menu closes if the cursor is off the tab.
  if (!Enabled() || !T || (FMenu && FMenu->Ouvert())) return;
  T->SetEnabled(false);
  T->SetOngletSurvole(nullptr);
  T->SetCompteur(0);
  FSurvole = false;
  if (FControle->OnPageLeave) FControle->OnPageLeave(FControle, FObjet);
  Invalidate();
}

void TGraphicTab::MouseEnter() { Entrer(); }

void TGraphicTab::MouseLeave() { Quitter(); }

void TGraphicTab::MouseDown(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y) {
  if (!DansRegion({X, Y}, true)) return;
  if (Button == mbLeft) FPresse = true;
  TGraphicControl::MouseDown(Button, Shift, X, Y);
}

void TGraphicTab::MouseUp(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y) {
  // A click needs both press and release inside the shape; sliding off before the release cancels
  // it, and releasing another button clears the press too.
  const bool Clic = FPresse && Button == mbLeft && DansRegion({X, Y}, true);
  FPresse = false;
  TGraphicControl::MouseUp(Button, Shift, X, Y);
  if (Clic) Cliquer();
}

void TGraphicTab::Cliquer() {
  if (!Enabled() || !FControle->Enabled() || !FObjet) return;
  if (EstCourant()) {
    if (FControle->OnClicPageCourante) FControle->OnClicPageCourante(FControle, FObjet);
    return;
  }
  if (!FControle->RequeteActivationPage(this)) return;
  // Stops the pending hover, so that no menu opens over the page being activated. Coming after the
  // query, it leaves the hover running when the click is refused.
  if (TUTabTimer* T = TUTabTimer::Instance(false)) T->OublierOnglet(this);
  if (!FObjet->Activer(false, true)) return;
  BringToFront();
  FControle->DisposerOnglets();
  FControle->PageActivee(this, false);
}

TVMPopupMenu* TGraphicTab::CreerMenu() {
  auto* Menu = Create<TVMPopupMenu>(FControle);
  const TColor Claire = FObjet->CouleurClaire(), Fond = FObjet->CouleurFond();
  const TColor C = DecalerTSL(Claire, -0.3, -0.07), F = DecalerTSL(Fond, 0.3, 0.07);
  Menu->SetDegrade(true);
  Menu->SetBarColor(C);
  Menu->SetColor(C);
  Menu->SetEndGradientColor(F);
  Menu->SetBorderColor(Claire);
  Menu->SetCheckedColor(Claire);
  Menu->SetSelectedColor(FObjet->CouleurSurbrillance());
  Menu->SetSelectedBorderColor(FObjet->CouleurSurbrillance());
  Menu->SetSeparatorColor(FObjet->CouleurSurbrillance());
  Menu->SetMenuItemHeight(20);
  Menu->SetBarWidth(26);
  Menu->SetFlatMenu(true);
  Menu->SetPositionnementLikeBarMenu(true);
  AjouterEnfants(std::make_shared<TReferenceFaible<TVMControleCollectionAffichage>>(FControle), Menu, Menu->Items(),
                 FObjet);
  return Menu;
}

void TGraphicTab::OuvrirMenu() {
  // Timer ticks can arrive while Popup waits below, so a tab whose menu is already up is left
  // alone.
  if (FMenu || !FObjet) return;
  TVMPopupMenu* Menu = CreerMenu();
  if (Menu->Items()->Count() == 0) {
    Menu->Free();
    return;
  }
  // Popup returns only once the menu has closed, and the tab may be destroyed in the meantime; Moi
  // tells whether its members may still be touched. If not, the menu stays with its owner, the
  // strip.
  TReferenceFaible<TGraphicTab> Moi(this);
  FMenu = Menu;
  const TPoint P = PositionMenu();
  Menu->Popup(P.X, P.Y);
  if (!Moi.get()) return;
  FMenu = nullptr;
  FControle->LibererMenuPlusTard(Menu);
  // The menu closed.
  if (!DansRegion(GetCursorPos(), false)) Quitter();
  if (TUTabTimer* T = TUTabTimer::Instance(false)) {
    // Done even when the cursor is still on the tab and Quitter was not called: the timer stops,
    // and the closing time is kept for the next TicSurvol.
    T->SetEnabled(false);
    T->SetOngletSurvole(nullptr);
    T->MenuFerme(HorlogeCourante().MillisecondesMonotones());
  }
}

// ---------------------------------------------------------------------------------------------------
// The strip

TVMControleCollectionAffichage::TVMControleCollectionAffichage(TComponent* Owner) : TCustomPanel(Owner) {
  SetBevelOuter(bvNone);
  SetBevelInner(bvNone);
  TVMControleCollectionAffichage::SetBorderWidth(0);
  Font()->SetName("Arial");
  Font()->SetSize(9);
  SetParentFont(false);
  // Copied once Font is set, so all three start as Arial 9; only they are bold, and the ordinary
  // tab font stays plain.
  for (TFont* P : {&FPoliceCourant, &FPolicePassive, &FPoliceSurvol}) {
    P->Assign(*Font());
    P->SetStyle(Styles({fsBold}));
  }
  TVMControleCollectionAffichage::InitialiserCouleursPolices();
  ClasseOnglet = [](TVMControleCollectionAffichage* C, TObjetAffichage* O) { return Create<TGraphicTab>(C, O); };
  TVMControleCollectionAffichage::SetHauteurOnglet(20);
}

TVMControleCollectionAffichage::~TVMControleCollectionAffichage() = default;

void TVMControleCollectionAffichage::BeforeDestruction() {
  CommencerDestruction();
  ViderOnglets();
  TCustomPanel::BeforeDestruction();
}

void TVMControleCollectionAffichage::InitialiserCouleursPolices() {
  Font()->SetColor(clBlack);
  FPoliceCourant.SetColor(clBlack);
  FPolicePassive.SetColor(0x808080);
  FPoliceSurvol.SetColor(clWhite);
}

// Unlike the separate setters, this does not lay out: the values take effect at the next
// DisposerOnglets.
void TVMControleCollectionAffichage::DefinirGeometrie(uint32_t Chevauchement, uint32_t MargeTexte, uint32_t Rayon) {
  FChevauchement = Chevauchement;
  FMargeTexte = MargeTexte;
  FRayonCourbure = Rayon;
}

void TVMControleCollectionAffichage::SetCouleurNonSelectionne(TColor V) {
  FCouleurNonSelectionne = V;
  for (TGraphicTab* O : FOnglets) O->Invalidate();
}

void TVMControleCollectionAffichage::SetAlignement(TLeftRight V) {
  FAlignement = V;
  DisposerOnglets();
}

void TVMControleCollectionAffichage::SetChevauchement(uint32_t V) {
  FChevauchement = V;
  DisposerOnglets();
}

void TVMControleCollectionAffichage::SetHauteurOnglet(uint32_t V) {
  FHauteurOnglet = V;
  // Three pixels more than the tabs, matching the top of 3 that DisposerOnglets gives them: tabs
  // of 20 make a strip of 23.
  TCustomPanel::SetBounds(Left(), Top(), Width(), static_cast<int32_t>(V) + 3);
}

void TVMControleCollectionAffichage::SetRayonCourbure(uint32_t V) {
  FRayonCourbure = V;
  DisposerOnglets();
}

void TVMControleCollectionAffichage::SetMargeTexte(uint32_t V) {
  FMargeTexte = V;
  DisposerOnglets();
}

TGraphicTab* TVMControleCollectionAffichage::OngletDe(const TObjetAffichage* Objet) const {
  for (TGraphicTab* O : FOnglets)
    if (O->ObjetAffiche() == Objet) return O;
  return nullptr;
}

TGraphicTab* TVMControleCollectionAffichage::CreerOnglet(TObjetAffichage* Objet) {
  TGraphicTab* O = ClasseOnglet(this, Objet);
  O->SetParent(this);
  O->SetEnabled(Objet->Actif() && Enabled());
  O->SetHint(Objet->Description());
  return O;
}

void TVMControleCollectionAffichage::ViderOnglets() {
  std::vector<TGraphicTab*> Onglets;
  // The list is emptied before the tabs are freed, so code run by their destruction finds no dying
  // tab in it.
  Onglets.swap(FOnglets);
  for (TGraphicTab* O : Onglets) O->Free();
}

void TVMControleCollectionAffichage::SetCollection(TCollectionAffichage* Collection) {
  if (TUTabTimer* T = TUTabTimer::Instance(false))
    for (TGraphicTab* O : FOnglets) T->OublierOnglet(O);
  ViderOnglets();
  FCollection = Collection;
  if (!Collection) return;
  const TObjetAffichage* Courant = Collection->Courant();
  // Without a visible, active current object, the visible one with the highest index becomes
  // current: of 0, 1 and 2 with 2 hidden, it is 1. A disabled strip makes no such choice.
  if (Enabled() && (!Courant || !Courant->Visible() || !Courant->Actif()))
    for (int32_t I = Collection->Nombre() - 1; I >= 0; --I)
      if (Collection->Objet(I)->Visible()) {
        Collection->SetCourant(Collection->Objet(I));
        break;
      }
  TGraphicTab* OngletCourant = nullptr;
  // FOnglets runs against the collection's order, last object first. MettreAJourOnglets has to
  // keep to this, since OrdonnerOnglets stacks by it.
  for (int32_t I = Collection->Nombre() - 1; I >= 0; --I) {
    TObjetAffichage* O = Collection->Objet(I);
    if (!O->Visible()) continue;
    FOnglets.push_back(CreerOnglet(O));
    if (O == Collection->Courant()) OngletCourant = FOnglets.back();
  }
  DisposerOnglets();
  if (OngletCourant) PageActivee(OngletCourant, true);
}

void TVMControleCollectionAffichage::MettreAJourOnglets(bool SelectionSeule) {
  if (!FCollection) return;
  if (!SelectionSeule) {
    std::vector<TGraphicTab*> Gardes;
    for (int32_t I = FCollection->Nombre() - 1; I >= 0; --I) {
      TObjetAffichage* O = FCollection->Objet(I);
      if (!O->Visible()) continue;
      TGraphicTab* Onglet = OngletDe(O);
      if (Onglet) {
        // Kept tabs leave FOnglets, so that only those to free remain. With tabs for A, B and C, B
        // now hidden and D added, Gardes becomes D, C, A and B alone is left.
        std::erase(FOnglets, Onglet);
        Onglet->SetEnabled(O->Actif() && Enabled());
      } else {
        Onglet = CreerOnglet(O);
      }
      Gardes.push_back(Onglet);
    }
    ViderOnglets();  // those whose object no longer qualifies
    FOnglets = std::move(Gardes);
  }
  TGraphicTab* Courant = OngletDe(FCollection->Courant());
  if (Courant) Courant->BringToFront();
  DisposerOnglets();
  if (Courant) PageActivee(Courant, false);
  // Laid out again because the OnPageActivate handler may have changed labels or settings of the
  // strip.
  DisposerOnglets();
}

void TVMControleCollectionAffichage::OrdonnerOnglets() {
  // Each call puts its tab above the earlier ones, so the collection's first visible object ends
  // above the rest, and the current one then goes on top.
  for (TGraphicTab* O : FOnglets) O->BringToFront();
  if (TGraphicTab* C = FCollection ? OngletDe(FCollection->Courant()) : nullptr) C->BringToFront();
}

void TVMControleCollectionAffichage::DisposerOnglets() {
  // Both widths of each tab are measured, full label at index 0 and short at 1, so that
  // kz::DisposerOnglets can choose the mode. The kz:: is needed because the member of the same
  // name hides that function.
  std::vector<int32_t> Largeurs[2];
  for (int32_t Mode = 0; Mode < 2; ++Mode)
    for (TGraphicTab* O : FOnglets) Largeurs[Mode].push_back(O->LargeurPourMode(Mode));
  const TDispositionOnglets D =
      kz::DisposerOnglets(Largeurs, Width(), static_cast<int32_t>(FChevauchement), FAlignement == taRightJustifyLR);
  const bool ModeChange = D.Mode != FModeTexte;
  // Set before the repaint, because Texte reads it to choose the label.
  FModeTexte = D.Mode;
  for (size_t I = 0; I < FOnglets.size(); ++I)
    FOnglets[I]->SetBounds(D.Gauches[I], 3, Largeurs[D.Mode][I], static_cast<int32_t>(FHauteurOnglet));
  OrdonnerOnglets();
  for (TGraphicTab* O : FOnglets) O->Invalidate();
  if (ModeChange) AfficherBoutonsAffichages();
}

bool TVMControleCollectionAffichage::RequeteActivationPage(TGraphicTab* Onglet) {
  if (GDispositionBoutons) return false;
  bool Accepter = true;
  if (OnQueryPageActivate) OnQueryPageActivate(this, Onglet->ObjetAffiche(), Accepter);
  return Accepter;
}

void TVMControleCollectionAffichage::PageActivee(TGraphicTab* Onglet, bool Parametre) {
  (void)Parametre;
  if (OnPageActivate) OnPageActivate(this, Onglet->ObjetAffiche());
}

void TVMControleCollectionAffichage::SetEnabled(bool Valeur) {
  TCustomPanel::SetEnabled(Valeur);
  for (TGraphicTab* O : FOnglets) O->SetEnabled(Valeur && O->ObjetAffiche()->Actif());
  // Disabling drops the current object, and enabling does not bring it back.
  if (!Valeur && FCollection) FCollection->SetCourant(nullptr);
  DisposerOnglets();
}

void TVMControleCollectionAffichage::Resize() {
  DisposerOnglets();
  TCustomPanel::Resize();
}

void TVMControleCollectionAffichage::LibererMenuPlusTard(TVMPopupMenu* Menu) {
  // The chosen item's click was posted while the menu was open: the menu goes after it.
  auto Garde = std::make_shared<TReferenceFaible<TVMPopupMenu>>(Menu);
  // The strip owns the menu and may free it before the posted call runs, hence the weak reference.
  // Without an application there is no loop to post to, so the menu goes at once.
  if (TApplication* A = Application())
    A->Boucle().Poster([Garde] {
      if (TVMPopupMenu* M = Garde->get()) M->Free();
    });
  else
    Menu->Free();
}

}  // namespace kz
