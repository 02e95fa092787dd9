/*
 * Draws and lays out a title band: a wrapped caption label, an optional picture on the left and a
 * row of buttons on the right. Setters that affect the layout store their value and call Disposer,
 * which gathers the shown buttons, has DisposerTitre compute the positions and moves the controls.
 * The band's height can follow its caption, and SurHauteurChange then tells the owner. Hovering is
 * separate: SurvolerBouton tracks the control under the mouse and starts a timer, MontrerBulle
 * shows its hint and a second timer removes it. Notification clears the stored pointers when a
 * component goes.
 */
#include "ui/skin/VMPanelTitre.h"

#include <algorithm>
#include <utility>

#include "platform/gui/DrawText.h"
#include "platform/gui/Forms.h"
#include "platform/gui/PngImage.h"
#include "platform/rtl/ALaSortie.h"
#include "ui/controls/VMPNGImage.h"
#include "ui/skin/ApplicationSkin.h"
#include "ui/skin/VMConstantes.h"
#include "ui/skin/VMUtilitairesAffichage.h"

namespace kz {

KZ_IMPLEMENTER_CLASSE(TVMCustomPanelTitre)
KZ_IMPLEMENTER_CLASSE(TVMPanelTitre)

namespace {

// Compares names without regard to the case of a to z: "Aide" equals "AIDE". Other characters,
// accented letters among them, must match exactly. The sizes are compared first, so std::equal
// cannot read past the end of B.
bool MemeNom(const std::string& A, const std::string& B) {
  return A.size() == B.size() && std::equal(A.begin(), A.end(), B.begin(), [](char X, char Y) {
           auto M = [](char C) { return C >= 'a' && C <= 'z' ? static_cast<char>(C - 32) : C; };
           return M(X) == M(Y);
         });
}

}  // namespace

// Computes positions without touching a control. Buttons are placed from the right edge inwards,
// so the first is the rightmost and GaucheBoutons keeps the caller's order. The label gets the
// width left between picture and buttons, and its height is asked for only then, because wrapping
// depends on that width.
TDispositionTitre DisposerTitre(int32_t Largeur, int32_t Hauteur, int32_t NombreBoutons, bool AvecImage,
                                bool VertAutoSize, TVerticalAlignment Alignement,
                                const std::function<int32_t(int32_t LargeurLibelle)>& HauteurLibelle) {
  TDispositionTitre D;
  int32_t A = Largeur;
  for (int32_t I = 0; I < NombreBoutons; ++I) {
    A -= PasBoutonTitre;
    D.GaucheBoutons.push_back(A);
  }
  const int32_t B = AvecImage ? D.GaucheImage + CoteBoutonTitre : 0;
  // Held at 0 when the buttons and picture take up the whole band, so the measuring function never
  // gets a negative width.
  const int32_t LargeurLibelle = std::max(0, A - B - 8);
  const int32_t L = HauteurLibelle(LargeurLibelle);
  // A label 13 high gives max(21, 22) = 22, and one 26 high gives 34. Without automatic height the
  // caller's height stands.
  D.Hauteur = VertAutoSize ? std::max(L + 8, 22) : Hauteur;
  const int32_t H = D.Hauteur;
  int32_t HautLibelle = 0;
  // With H = 22 and L = 13 the label's top is 4 when centred (9 / 2 rounded down), 5 at the bottom
  // (22 - 13 - 4) and 4 at the top. The limits in the other two cases keep the controls from
  // starting above a very low band.
  switch (Alignement) {
    case taVerticalCenter:
      HautLibelle = (H - L) / 2;
      D.HautBoutons = (H - CoteBoutonTitre) / 2;
      break;
    case taAlignBottom:
      HautLibelle = std::max(0, H - L - 4);
      D.HautBoutons = std::max(0, H - 20);
      break;
    default:
      HautLibelle = std::min(H, 4);
      D.HautBoutons = std::min(H, 2);
      break;
  }
  D.Libelle = Bounds(B + 8, HautLibelle, LargeurLibelle, L);
  return D;
}

// ---------------------------------------------------------------------------------------------------

TVMCustomPanelTitre::TVMCustomPanelTitre(TComponent* Owner)
    : TVMCustomPanelArrondi(Owner),
      FActivation(Create<TVMTransmetteurActivation>(this)),
      FClasseBulle(&TVMHintBulle::StaticClass()),
      FProprietesBulle(Create<TVMHintProprietes>()) {
  TVMCustomPanelTitre::SetBorderWidth(0);
  Font()->SetName("Arial");
  Font()->SetSize(8);
  Font()->SetColor(clWhite);
  Font()->SetStyle(Styles({fsBold}));
  SetParentColor(false);
  SetColor(JeuCouleursDefaut().Couleur6);
  FLibelle = Create<TLabel>(this);
  FLibelle->SetParent(this);
  FLibelle->SetAutoSize(false);
  FLibelle->SetTransparent(true);
  FLibelle->SetWordWrap(true);
  FLibelle->SetAlignment(taLeftJustify);
  // The label covers much of the band and receives the mouse there, so its events are passed to
  // the band's own handlers. These are read at the moment of the event, so they can be assigned or
  // replaced later. OnClick reports the band as sender.
  FLibelle->OnMouseDown = [this](TObject* S, TMouseButton B, TShiftState Sh, int32_t X, int32_t Y) {
    if (OnMouseDown) OnMouseDown(S, B, Sh, X, Y);
  };
  FLibelle->OnClick = [this](TObject*) {
    if (OnClick) OnClick(this);
  };
  FImage.OnChange = [this] { ReconstruireImage(); };
  const TApplication* A = Application();
  FMinuterieAffichage = Create<TTimer>(this);
  FMinuterieAffichage->SetEnabled(false);
  // Without an application the delay is 500 ms. A negative pause becomes 0 before the cast, which
  // would otherwise turn it into a huge unsigned interval.
  FMinuterieAffichage->SetInterval(static_cast<uint32_t>(std::max(0, A ? A->HintPause() : 500)));
  FMinuterieAffichage->SetOnTimer([this](TObject*) { MontrerBulle(); });
  FMinuterieMasquage = Create<TTimer>(this);
  FMinuterieMasquage->SetEnabled(false);
  // Kept between 0 and 2500 ms: an application pause of 4000 gives 2500.
  FMinuterieMasquage->SetInterval(static_cast<uint32_t>(std::clamp(A ? A->HintHidePause() : 2500, 0, 2500)));
  FMinuterieMasquage->SetOnTimer([this](TObject*) {
    FMinuterieMasquage->SetEnabled(false);
    LibererBulle();
  });
  Disposer();
}

TVMCustomPanelTitre::~TVMCustomPanelTitre() = default;

void TVMCustomPanelTitre::BeforeDestruction() {
  CommencerDestruction();
  // The timers stop before the hint is freed, so no tick can bring up another while the band is
  // going away.
  FMinuterieAffichage->SetEnabled(false);
  FMinuterieMasquage->SetEnabled(false);
  LibererBulle();
  TVMCustomPanelArrondi::BeforeDestruction();
}

void* TVMCustomPanelTitre::GetInterface(const TGUID& IID) {
  if (void* I = InterfaceDeleguee<ITransmetteurActivation>(IID, FActivation.get())) return I;
  return TVMCustomPanelArrondi::GetInterface(IID);
}

// Other methods rely on this clearing: ReconstruireImage and SupprimerBoutonTitre free a component
// without resetting their own reference. A new field that points to a component needs its line
// here too.
void TVMCustomPanelTitre::Notification(TComponent* Composant, TOperation Operation) {
  TVMCustomPanelArrondi::Notification(Composant, Operation);
  if (Operation != opRemove) return;
  if (Composant == FBoutonSurvole) FBoutonSurvole = nullptr;
  if (Composant == FBoutonSousSouris) FBoutonSousSouris = nullptr;
  if (Composant == FBulle) FBulle = nullptr;
  if (Composant == FLibelle) FLibelle = nullptr;
  if (Composant == FImageTitre) FImageTitre = nullptr;
  for (TVMFlatBoutonImage** B : {&FBoutonFermer, &FBoutonAide, &FBoutonConfiguration, &FCoursSelection, &FCoursTous})
    if (Composant == *B) *B = nullptr;
  std::erase_if(FBoutonsNommes, [Composant](const auto& E) { return E.second == Composant; });
}

// ---------------------------------------------------------------------------------------------------
// Caption and picture

const std::string& TVMCustomPanelTitre::Caption() const {
  static const std::string Vide;
  return FLibelle ? FLibelle->Caption() : Vide;
}

void TVMCustomPanelTitre::SetCaption(const std::string& Texte) {
  if (!FLibelle) return;
  FLibelle->SetCaption(Texte);
  Disposer();
}

void TVMCustomPanelTitre::TextChanged() {
  // A text given to the panel's own caption goes to the label.
  const std::string Texte = TControl::Caption();
  // Emptying the control's own caption below can lead back here; the empty text ends that second
  // pass.
  if (Texte.empty()) return;
  TControl::SetCaption("");
  SetCaption(Texte);
}

void TVMCustomPanelTitre::FontChanged() {
  TVMCustomPanelArrondi::FontChanged();
  Disposer();
}

void TVMCustomPanelTitre::SetAlignment(TAlignment V) {
  if (FLibelle) FLibelle->SetAlignment(V);
  Disposer();
}

void TVMCustomPanelTitre::SetVerticalAlignment(TVerticalAlignment V) {
  FAlignementVertical = V;
  Disposer();
}

void TVMCustomPanelTitre::SetImage(const TGraphic* Graphique) { FImage.SetGraphic(Graphique); }

void TVMCustomPanelTitre::SetImageTransparentColor(TColor V) {
  FImageTransparentColor = V;
  ReconstruireImage();
}

// Builds a bitmap whose background is the key colour. A PNG is drawn over that colour, other
// graphics are copied as they are, and the image control then leaves the key colour out. It runs
// again when the picture or the key colour changes.
void TVMCustomPanelTitre::ReconstruireImage() {
  const TGraphic* G = FImage.Graphic();
  if (!G || G->Empty()) {
    // Notification clears FImageTitre, so the layout that follows reserves no room and the caption
    // moves left.
    if (FImageTitre) FImageTitre->Free();
    Disposer();
    return;
  }
  TPtr<TBitmap> Dessin(Create<TBitmap>());
  if (G->InheritsFrom(TPNGObject::StaticClass()))
    DessinerSurFondTransparent(G, Dessin.get(), FImageTransparentColor);
  else
    Dessin->Assign(G);
  Dessin->SetTransparentMode(tmFixed);
  Dessin->SetTransparentColor(FImageTransparentColor);
  if (!FImageTitre) {
    FImageTitre = Create<TImage>(this);
    FImageTitre->SetParent(this);
    FImageTitre->SetTransparent(true);
  }
  FImageTitre->Picture()->SetGraphic(Dessin.get());
  FImageTitre->Picture()->Graphic()->SetTransparent(true);
  // Only the left and the size are settled here; Disposer sets the top with that of the buttons.
  FImageTitre->SetBounds(8, FImageTitre->Top(), CoteBoutonTitre, CoteBoutonTitre);
  Disposer();
}

// ---------------------------------------------------------------------------------------------------
// Buttons

TVMFlatBoutonImage* TVMCustomPanelTitre::NouveauBouton(const std::string& Ressource, TNotifyEvent Clic,
                                                       bool AvecBulle) {
  // The picture is loaded before the button gets its parent, so a button whose resource fails
  // never appears on the band. Callers must accept null. The new button takes the band's present
  // enabled state.
  auto* B = Create<TVMFlatBoutonImage>(this);
  try {
    B->ChargerImageRessource(Ressource);
  } catch (const Exception&) {
    B->Free();  // no picture: the button stays off
    return nullptr;
  }
  B->SetParent(this);
  B->SetBounds(0, 0, CoteBoutonTitre, CoteBoutonTitre);
  B->SetEnabled(Enabled());
  B->SetShowHint(AvecBulle);
  B->OnClick = std::move(Clic);
  return B;
}

// The field is emptied before the button is freed, so code run by Free already finds no button
// there.
void TVMCustomPanelTitre::LibererBouton(TVMFlatBoutonImage*& Bouton) {
  if (!Bouton) return;
  TVMFlatBoutonImage* B = Bouton;
  Bouton = nullptr;
  B->Free();
}

// Asking for the present state does nothing, which avoids a second button. The click handler looks
// up OnFermerClick when clicked, so the event may be assigned after the button is made.
void TVMCustomPanelTitre::SetBoutonFermer(bool V) {
  if (V == BoutonFermer()) return;
  if (V)
    FBoutonFermer = NouveauBouton(
        "CroixPourFermetureFenetre",
        [this](TObject*) {
          if (OnFermerClick) OnFermerClick(this);
        },
        false);
  else
    LibererBouton(FBoutonFermer);
  Disposer();
}

void TVMCustomPanelTitre::SetBoutonConfiguration(bool V) {
  if (V == BoutonConfiguration()) return;
  if (V)
    FBoutonConfiguration = NouveauBouton(
        "OutilsPourBandeauTitre",
        [this](TObject*) {
          if (OnConfigurationClick) OnConfigurationClick(this);
        },
        false);
  else
    LibererBouton(FBoutonConfiguration);
  Disposer();
}

void TVMCustomPanelTitre::SetBoutonConfigurationEnabled(bool V) {
  if (FBoutonConfiguration) FBoutonConfiguration->SetEnabled(V);
}

// The hint text lives in FHintBoutonAide, so it can be set before the button exists and outlasts
// its removal. An empty text turns the hint off.
void TVMCustomPanelTitre::SetBoutonAide(bool V) {
  if (V == BoutonAide()) return;
  if (V) {
    FBoutonAide = NouveauBouton(
        "MonsieurFiche", [this](TObject*) { ClicAide(); }, !FHintBoutonAide.empty());
    if (FBoutonAide) FBoutonAide->SetHint(FHintBoutonAide);
  } else {
    LibererBouton(FBoutonAide);
  }
  Disposer();
}

// A help identifier wins over the event: OnAideClick is called only when no identifier is set.
void TVMCustomPanelTitre::ClicAide() {
  if (!FIdentifiantAide.empty())
    AfficherTexte(FIdentifiantAide);
  else if (OnAideClick)
    OnAideClick(this);
}

void TVMCustomPanelTitre::SetIdentifiantAide(const std::string& V) {
  FIdentifiantAide = V;
  SetHintBoutonAide(V.empty() ? std::string() : TitreDepuisRessource(V));
}

void TVMCustomPanelTitre::SetHintBoutonAide(const std::string& V) {
  FHintBoutonAide = V;
  if (!FBoutonAide) return;
  FBoutonAide->SetHint(V);
  FBoutonAide->SetShowHint(!V.empty());
}

// The two buttons share one place and only one of them is visible. They exist together or not at
// all: if either picture is missing, the other button is freed too and FBasculeCours stays false,
// so Disposer counts neither.
void TVMCustomPanelTitre::SetBasculeCours(bool V) {
  if (V == FBasculeCours) return;
  if (V) {
    FCoursSelection = NouveauBouton(
        "AfficherCoursSelection", [this](TObject*) { ClicBascule(); }, true);
    FCoursTous = NouveauBouton(
        "AfficherCoursTous", [this](TObject*) { ClicBascule(); }, true);
    FBasculeCours = FCoursSelection && FCoursTous;
    if (!FBasculeCours) {
      LibererBouton(FCoursSelection);
      LibererBouton(FCoursTous);
    } else {
      FCoursSelection->SetVisible(FAfficherCoursSelection);
      FCoursTous->SetVisible(!FAfficherCoursSelection);
    }
  } else {
    FBasculeCours = false;
    LibererBouton(FCoursSelection);
    LibererBouton(FCoursTous);
  }
  Disposer();
}

void TVMCustomPanelTitre::SetAfficherCoursSelection(bool V) {
  if (V == FAfficherCoursSelection) return;
  FAfficherCoursSelection = V;
  if (FCoursSelection) FCoursSelection->SetVisible(V);
  if (FCoursTous) FCoursTous->SetVisible(!V);
  Disposer();
}

void TVMCustomPanelTitre::ClicBascule() {
  // The state changes before the event, so a handler reads the new choice.
  SetAfficherCoursSelection(!FAfficherCoursSelection);
  if (OnBasculeCoursClick) OnBasculeCoursClick(this);
}

// With two named buttons, positions 0 to 2 insert and -1 or 3 appends. Position 0 lies nearest to
// the fixed buttons on the right. Names are not checked for duplicates, and BoutonNomme answers
// the first match.
TVMFlatBoutonImage* TVMCustomPanelTitre::AjouterBoutonTitre(int32_t Position, const std::string& Nom) {
  auto* B = Create<TVMFlatBoutonImage>(this);
  B->SetParent(this);
  B->SetEnabled(Enabled());
  if (Position < 0 || Position > NombreBoutonsNommes())
    FBoutonsNommes.emplace_back(Nom, B);
  else
    FBoutonsNommes.insert(FBoutonsNommes.begin() + Position, {Nom, B});
  Disposer();
  return B;
}

TVMFlatBoutonImage* TVMCustomPanelTitre::BoutonNomme(const std::string& Nom) const {
  for (const auto& [N, B] : FBoutonsNommes)
    if (MemeNom(N, Nom)) return B;
  return nullptr;
}

void TVMCustomPanelTitre::SupprimerBoutonTitre(const std::string& Nom) {
  if (TVMFlatBoutonImage* B = BoutonNomme(Nom)) {
    B->Free();  // leaves the list (Notification)
    Disposer();
  }
}

// ---------------------------------------------------------------------------------------------------
// Layout and painting

void TVMCustomPanelTitre::Disposer() {
  // FDisposition stops recursion: SetHeight below can call Resize, which calls Disposer again. The
  // exit guard resets it even when an exception leaves the method.
  if (FDisposition || !FLibelle || Destroying()) return;
  FDisposition = true;
  const TALaSortie Fin([this] { FDisposition = false; });
  std::vector<TControl*> Boutons;
  // This order is the order on screen from the right: close, configuration, help, the course
  // toggle, then the named buttons.
  for (TControl* B : {static_cast<TControl*>(FBoutonFermer), static_cast<TControl*>(FBoutonConfiguration),
                      static_cast<TControl*>(FBoutonAide)})
    if (B) Boutons.push_back(B);
  if (FBasculeCours) Boutons.push_back(FAfficherCoursSelection ? FCoursSelection : FCoursTous);
  for (const auto& [Nom, B] : FBoutonsNommes)
    if (B->Visible()) Boutons.push_back(B);
  const TFont& Police = *FLibelle->Font();
  // An empty caption is measured as one space, so the band keeps the height of a line.
  const std::string Texte = FLibelle->Caption().empty() ? " " : FLibelle->Caption();
  // DT_CALCRECT draws nothing; it only grows the rectangle to the height of the text wrapped at
  // that width.
  auto Mesurer = [&](int32_t Largeur) {
    TCanvas C;
    C.Font()->Assign(Police);
    TRect R = Rect(0, 0, Largeur, 0);
    DrawText(C, Texte, R, DT_CALCRECT | DT_WORDBREAK | DT_EXPANDTABS);
    return R.Height();
  };
  const TDispositionTitre D = DisposerTitre(Width(), Height(), static_cast<int32_t>(Boutons.size()),
                                            FImageTitre != nullptr, FVertAutoSize, FAlignementVertical, Mesurer);
  if (D.Hauteur != Height()) {
    const int32_t Ancienne = Height();
    SetHeight(D.Hauteur);
    // Called after the height has changed but before the controls are moved. Layout requests made
    // by the handler return at once, since this pass is still running.
    if (SurHauteurChange) SurHauteurChange(this, Ancienne, D.Hauteur);
  }
  for (size_t I = 0; I < Boutons.size(); ++I)
    Boutons[I]->SetBounds(D.GaucheBoutons[I], D.HautBoutons, CoteBoutonTitre, CoteBoutonTitre);
  if (FImageTitre) FImageTitre->SetBounds(D.GaucheImage, D.HautBoutons, CoteBoutonTitre, CoteBoutonTitre);
  FLibelle->SetBounds(D.Libelle.Left, D.Libelle.Top, D.Libelle.Width(), D.Libelle.Height());
  Invalidate();
}

void TVMCustomPanelTitre::Resize() {
  TVMCustomPanelArrondi::Resize();
  Disposer();
}

void TVMCustomPanelTitre::SetVertAutoSize(bool V) {
  FVertAutoSize = V;
  Disposer();
}

void TVMCustomPanelTitre::SetDegrade(bool V) {
  FDegrade = V;
  Invalidate();
}

void TVMCustomPanelTitre::SetCouleurDebutDegrade(TColor V) {
  FDebutDegrade = V;
  Invalidate();
}

void TVMCustomPanelTitre::SetCouleurFinDegrade(TColor V) {
  FFinDegrade = V;
  Invalidate();
}

void TVMCustomPanelTitre::Paint() {
  // Calls TCustomPanel directly, not the rounded panel's Paint, which would draw the border before
  // the gradient and let the gradient cover it.
  TCustomPanel::Paint();
  if (FDegrade) TVMDessinerObjet::Degrade(*Canvas(), ClientRect(), {FDebutDegrade, FFinDegrade}, true);
  DessinerContour();
}

void TVMCustomPanelTitre::SetEnabled(bool Valeur) {
  TVMCustomPanelArrondi::SetEnabled(Valeur);
  FActivation->TransmettreActivation(Valeur);
}

// ---------------------------------------------------------------------------------------------------
// Hover and hints

TControl* TVMCustomPanelTitre::ControleEn(int32_t X, int32_t Y) const { return ControlAtPos({X, Y}, false); }

// Answers whether the control under the mouse has changed. The position is stored even when it has
// not, because MontrerBulle places the hint there. On a change the old control is left, the timers
// stop and the hint goes before the new control is entered, so one control's hint never stays over
// another.
bool TVMCustomPanelTitre::SurvolerBouton(int32_t X, int32_t Y) {
  FPositionSouris = {X, Y};
  TControl* C = ControleEn(X, Y);
  if (C == FBoutonSurvole) return false;
  if (TControl* Ancien = FBoutonSurvole) {
    FBoutonSurvole = nullptr;
    Ancien->MouseLeave();
    RemoveFreeNotification(Ancien);
  }
  FMinuterieAffichage->SetEnabled(false);
  FMinuterieMasquage->SetEnabled(false);
  LibererBulle();
  FBoutonSurvole = C;
  if (C) {
    FreeNotification(C);
    C->MouseEnter();
    FMinuterieAffichage->SetEnabled(true);
  }
  return true;
}

// Stops its own timer, so it runs once per hover. The control is looked up again, since it may
// have moved or been hidden during the delay. Without a control, or with an empty hint, nothing is
// shown.
void TVMCustomPanelTitre::MontrerBulle() {
  FMinuterieAffichage->SetEnabled(false);
  TControl* C = ControleEn(FPositionSouris.X, FPositionSouris.Y);
  FBoutonSousSouris = C;
  if (!C || !C->Visible() || C->Hint().empty()) return;
  FMinuterieMasquage->SetEnabled(true);
  LibererBulle();
  // A hint written as "short|long" shows only the part before the bar.
  const std::string Texte = GetShortHint(C->Hint());
  // The data is read while the window activates; it goes with this call.
  TVMHintData Donnee(FProprietesBulle.get(), C);
  FBulle = THintWindow::CreerDeClasse(FClasseBulle, C);
  FreeNotification(FBulle);
  if (const TApplication* A = Application()) FBulle->SetColor(A->HintColor());
  TRect R = FBulle->CalcHintRect(250, Texte, &Donnee);
  const TPoint Curseur = ClientToScreen(FPositionSouris);
  // The computed rectangle is moved to the mouse's screen position; its width was limited to 250
  // pixels.
  OffsetRect(R, Curseur.X, Curseur.Y);
  FBulle->ActivateHintData(R, Texte, &Donnee);
}

void TVMCustomPanelTitre::LibererBulle() {
  THintWindow* B = FBulle;
  if (!B) return;
  // Emptied before Free, so a nested call finds nothing left to free.
  FBulle = nullptr;
  RemoveFreeNotification(B);
  B->Free();
}

// ---------------------------------------------------------------------------------------------------

void ReglerBandeTitre(TVMCustomPanelTitre& Bande, TWinControl* Fenetre, TReglageBandeTitre Reglage) {
  // Gives a window's band a known starting state, whatever was set on it before. Reglage is
  // received by value and its handlers are moved out, so the caller's copy stays intact.
  Bande.SetParent(Fenetre);
  // A size of 0 keeps the band's present font size.
  if (Reglage.TaillePolice) Bande.Font()->SetSize(Reglage.TaillePolice);
  Bande.SetBoutonAide(false);
  Bande.SetBoutonFermer(true);
  Bande.SetBoutonConfiguration(false);
  Bande.SetImage(nullptr);
  Bande.SetParentColor(false);
  Bande.Arrondi()->SetParentRayonCourbure(Reglage.ArrondiDuParent);
  Bande.Arrondi()->SetParentCoinsArrondis(Reglage.ArrondiDuParent);
  Bande.SetVertAutoSize(true);
  Bande.SetVerticalAlignment(taVerticalCenter);
  Bande.SetBasculeCours(false);
  Bande.OnFermerClick = std::move(Reglage.SurFermer);
  Bande.OnAideClick = std::move(Reglage.SurAide);
  Bande.OnConfigurationClick = std::move(Reglage.SurConfiguration);
  // Only a press of the left button is passed on, without its position; an unset SurPression is
  // ignored.
  Bande.OnMouseDown = [Pression = std::move(Reglage.SurPression)](TObject*, TMouseButton Bouton, TShiftState, int32_t,
                                                                  int32_t) {
    if (Bouton == mbLeft && Pression) Pression();
  };
  // Assigned last, so the height changes caused by the settings above do not reach the new
  // handler.
  Bande.SurHauteurChange = std::move(Reglage.SurHauteurChange);
}

// The identifier counts only while the band has its help button; otherwise SurAide is called with
// the window as sender. With neither, nothing happens.
void AideBandeTitre(TObject* Fenetre, const TVMCustomPanelTitre* Bande, const std::string& IdentifiantAide,
                    const TNotifyEvent& SurAide) {
  if (Bande && Bande->BoutonAide() && !IdentifiantAide.empty())
    AfficherTexte(IdentifiantAide);
  else if (SurAide)
    SurAide(Fenetre);
}

}  // namespace kz
