/*
 * Builds a modal box from a title band, a content panel that may hold a frame, and a right-aligned
 * row of buttons. The constructor only keeps its arguments; AfterConstruction passes them to
 * Construire, which creates the parts and lays them out. Sizes are reasoned from the content
 * outwards: the content size plus the heights above and below gives the client size. FAjustement
 * is shared by the layout methods and stops them from calling each other without end. Each way of
 * closing records FBoutonClique, then sends the close command.
 */
#include "ui/skin/VMBoiteDeDialogue.h"

#include <utility>

#include "ui/controls/TexteTraduit.h"
#include "ui/skin/ApplicationSkin.h"
#include "ui/skin/VMConstantes.h"
#include "ui/skin/VMFormArrondie.h"
#include "ui/skin/VMUtilitairesAffichage.h"
#include "ui/skin/VMbsSkinCtrls.h"

namespace kz {

KZ_IMPLEMENTER_CLASSE(TVMCustomBoiteDeDialogue)
KZ_IMPLEMENTER_CLASSE(TVMBoiteDeDialogueGenerale)

namespace {

// The scheme the plain boxes are drawn in ("Violette").
const TJeuxCouleurs& JeuBoites() { return JeuxCouleursNommes()[8]; }

constexpr int32_t HauteurRangee = 30;
constexpr int32_t Bordure = 8;

}  // namespace

// Two buttons share mrOk, and those without a modal answer of their own, such as VMBCreer and
// VMBInterrompre, give 0.
int32_t ResultatModal(TVMBDBouton Bouton) {
  switch (Bouton) {
    case VMBYes:
      return mrYes;
    case VMBYesToAll:
      return mrYesToAll;
    case VMBNo:
      return mrNo;
    case VMBNoToAll:
      return mrNoToAll;
    case VMBCancel:
      return mrCancel;
    case VMBOK:
    case VMBFermer:
      return mrOk;
    case VMBRetry:
      return mrRetry;
    default:
      return 0;
  }
}

// The ampersand marks the letter that works as keyboard shortcut. A value outside the table gives
// an empty caption.
std::string CaptionBouton(TVMBDBouton Bouton) {
  switch (Bouton) {
    case VMBYes:
      return TexteTraduit("VclDialogue_RS_MsgDlgYes", "&Oui");
    case VMBYesToAll:
      return TexteTraduit("VMConstDialogue_RS_BoutonOuiPourTous", "Oui pour tous");
    case VMBNo:
      return TexteTraduit("VclDialogue_RS_MsgDlgNo", "&Non");
    case VMBNoToAll:
      return TexteTraduit("VMConstDialogue_RS_BoutonNonPourTous", "Non pour tous");
    case VMBCancel:
      return TexteTraduit("VMConstDialogue_RS_BoutonAnnuler", "&Annuler");
    case VMBOK:
      return TexteTraduit("VMConstDialogue_RS_BoutonValider", "&Valider");
    case VMBRetry:
      return TexteTraduit("VMConstDialogue_RS_BoutonReessayer", "&Réessayer");
    case VMBFermer:
      return TexteTraduit("VMConstDialogue_RS_BoutonFermer", "&Fermer");
    case VMBCreer:
      return TexteTraduit("VMConstDialogue_RS_BoutonCreer", "&Créer");
    case VMBInterrompre:
      return TexteTraduit("VMConstDialogue_RS_BoutonInterrompre", "&Interrompre");
    default:
      return {};
  }
}

// The order of the list is the order of preference. Yes with No answers VMBNo; a lone OK answers
// VMBFermer, so the result need not be one of the buttons present.
TVMBDBouton BoutonFermeture(TVMBDBoutons Boutons) {
  for (TVMBDBouton B : {VMBCancel, VMBNoToAll, VMBNo})
    if (Contient(Boutons, B)) return B;
  return VMBFermer;
}

// Each button counts with one gap, and the sum starts at 1: widths 75 and 80 with a gap of 2 give
// 1 + 77 + 82 = 160.
int32_t LargeurRangee(TVMBDBoutons Boutons, const std::array<int32_t, NombreVMBDBoutons>& Largeurs, int32_t Ecart) {
  int32_t L = 1;
  for (int B = VMBYes; B < NombreVMBDBoutons; ++B)
    if (Contient(Boutons, static_cast<TVMBDBouton>(B))) L += Largeurs[B] + Ecart;
  return L;
}

// Fills the row from its right edge, going down the enumeration, so that lower values end up
// further left. With widths 75 and 80, a gap of 2 and a row of 160, the last button starts at 80
// and the one before at 78 - 75 = 3. Absent buttons keep 0.
std::array<int32_t, NombreVMBDBoutons> PlacerBoutons(TVMBDBoutons Boutons,
                                                     const std::array<int32_t, NombreVMBDBoutons>& Largeurs,
                                                     int32_t Largeur, int32_t Ecart) {
  std::array<int32_t, NombreVMBDBoutons> Gauches{};
  int32_t X = Largeur;
  for (int B = VMBInterrompre; B >= VMBYes; --B) {
    if (!Contient(Boutons, static_cast<TVMBDBouton>(B))) continue;
    Gauches[B] = X - Largeurs[B];
    X = Gauches[B] - Ecart;
  }
  return Gauches;
}

// The search begins with the control itself, so a box given as argument is its own answer.
TVMCustomBoiteDeDialogue* BoiteDeDialogueParente(TControl* Controle) {
  for (TControl* C = Controle; C; C = C->Parent())
    if (auto* B = dynamic_cast<TVMCustomBoiteDeDialogue*>(C)) return B;
  return nullptr;
}

// ---------------------------------------------------------------------------------------------------

TVMCustomBoiteDeDialogue::TVMCustomBoiteDeDialogue(TComponent* Owner)
    : TVMCustomBoiteDeDialogue(Owner, 0, "", nullptr, nullptr, nullptr) {}

// Nothing is built here. The image and the skin data are kept as bare pointers, so both must live
// until AfterConstruction has run.
TVMCustomBoiteDeDialogue::TVMCustomBoiteDeDialogue(TComponent* Owner, TVMBDBoutons Boutons, const std::string& Caption,
                                                   const TClass* ClasseFrame, const TGraphic* Image,
                                                   TVMbsSkinData* SkinData)
    : TForm(Owner),
      FBoutonsInitiaux(Boutons),
      FCaptionInitiale(Caption),
      FClasseFrame(ClasseFrame),
      FImageInitiale(Image),
      FSkinDataInitiale(SkinData) {}

// The skin delegate holds a callback into this box, so it goes first, while the other members
// still exist.
TVMCustomBoiteDeDialogue::~TVMCustomBoiteDeDialogue() { FSkin.reset(); }

void TVMCustomBoiteDeDialogue::AfterConstruction() {
  TForm::AfterConstruction();
  Construire(FBoutonsInitiaux, FCaptionInitiale, FClasseFrame, FImageInitiale, FSkinDataInitiale);
  // Used for the build only; clearing it leaves no pointer here to an image the caller may free.
  FImageInitiale = nullptr;
}

// The delegates answer for the box. Before Construire has made them they are null, and the request
// falls through to TForm.
void* TVMCustomBoiteDeDialogue::GetInterface(const TGUID& IID) {
  if (void* I = InterfaceDeleguee<IArrondi>(IID, FArrondi.get())) return I;
  if (void* I = InterfaceDeleguee<ISkinnable>(IID, FSkin.get())) return I;
  return TForm::GetInterface(IID);
}

void TVMCustomBoiteDeDialogue::Construire(TVMBDBoutons Boutons, const std::string& Caption, const TClass* ClasseFrame,
                                          const TGraphic* Image, TVMbsSkinData* SkinData) {
  // Held until the panels exist: creating and parenting them can trigger Resize, which would
  // otherwise lay out a half-built box.
  FAjustement = true;
  FArrondi.reset(CreerArrondiFenetre(this, JeuBoites().Couleur6));
  FSkin.reset(Create<TVMCustomSkinnable>(this));
  SetBorderWidth(Bordure);
  ReglerFenetreDialogue(*this);
  FTitreVisible = true;
  FIdentifiantAide.clear();
  FPanelTitre = CreerPanelTitre();
  // Has Notification called when the band is freed, which is where the pointer is cleared.
  if (FPanelTitre) FPanelTitre->FreeNotification(this);

  FPanelContenu = Create<TVMCustomPanelArrondi>(this);
  FPanelContenu->SetParent(this);
  FPanelContenu->SetAlign(alClient);
  FPanelContenu->SetParentColor(true);
  // Following is switched off first, so that the square corners set next are not replaced by those
  // of the box. Square corners also make BordContenu 0.
  FPanelContenu->Arrondi()->SetParentRayonCourbure(false);
  FPanelContenu->Arrondi()->SetParentCoinsArrondis(false);
  FPanelContenu->Arrondi()->SetCoinsArrondis(0);

  SetColor(JeuBoites().Couleur3);
  SetTitre(Caption);
  FBoutons = 0;
  FBoutonClique = VMBAucun;
  FLargeurs.fill(0);
  FBoutonsCrees.fill(nullptr);
  FSurClic.fill(nullptr);
  FActifs.fill(true);
  FActifs[VMBAucun] = false;

  FPanelBoutons = Create<TPanel>(this);
  FPanelBoutons->SetParent(this);
  FPanelBoutons->SetBevelOuter(bvNone);
  FPanelBoutons->SetBevelInner(bvNone);
  FPanelBoutons->SetCaption("");
  FPanelBoutons->SetParentColor(true);
  FPanelBoutons->FreeNotification(this);
  // Released only now that both panels exist; the layout just below would return at once
  // otherwise.
  FAjustement = false;
  DisposerBoutons();

  if (SkinData) {
    FSkin->SetVMSkinData(SkinData);
    // Laid out again because the gap between buttons depends on whether there is skin data. The
    // callback below does the same at later changes.
    DisposerBoutons();
  }
  FSkin->SetSurChangementSkin([this](TVMbsSkinData*) { DisposerBoutons(); });
  if (Boutons)
    SetBoutons(Boutons);
  else
    DisposerBoutons();
  if (Image && FPanelTitre) FPanelTitre->SetImage(Image);
  if (ClasseFrame) {
    // A class that is not a TVMFrame leaves FFrame null, and the box then keeps the size it
    // already has.
    FFrame = dynamic_cast<TVMFrame*>(TVMCustomFrame::CreerDeClasse(ClasseFrame, this));
    if (FFrame) {
      FFrame->FreeNotification(this);
      FFrame->SetParent(FPanelContenu);
      // The box takes the frame's own size before the frame is aligned; once aligned, the frame
      // takes the panel's size instead.
      AjusterAuFrame();
      FFrame->SetAlign(alClient);
    }
  } else {
    AjusterAuFrame();
  }
}

TVMCustomPanelTitre* TVMCustomBoiteDeDialogue::CreerPanelTitre() {
  auto* Bande = Create<TVMPanelTitre>(this);
  Bande->Font()->SetStyle(Styles({fsBold}));
  Bande->Font()->SetColor(clWhite);
  ReglerPanelTitre(Bande);
  Bande->SetColor(JeuBoites().Couleur6);
  return Bande;
}

// The callbacks capture this box and read its event handlers at the click, so a handler may be
// assigned after the band is set up. A press on the band drags the whole box, and a change of the
// band's height goes through Resize to keep the content height.
void TVMCustomBoiteDeDialogue::ReglerPanelTitre(TVMCustomPanelTitre* Bande) {
  TReglageBandeTitre Reglage;
  Reglage.ArrondiDuParent = true;
  Reglage.TaillePolice = 9;
  Reglage.SurFermer = [this](TObject*) { ClicFermerTitre(); };
  Reglage.SurAide = [this](TObject*) { ClicAide(); };
  Reglage.SurConfiguration = [this](TObject*) {
    if (OnBoutonConfigutationTitreClick) OnBoutonConfigutationTitreClick(this);
  };
  Reglage.SurPression = [this] { Glisser(); };
  Reglage.SurHauteurChange = [this](TObject*, int32_t, int32_t) { Resize(); };
  ReglerBandeTitre(*Bande, this, std::move(Reglage));
  Bande->SetDegrade(false);
}

// Other methods test these pointers for null before use, so clearing them here lets a part be
// freed on its own.
void TVMCustomBoiteDeDialogue::Notification(TComponent* Composant, TOperation Operation) {
  TForm::Notification(Composant, Operation);
  if (Operation != opRemove) return;
  if (Composant == FPanelTitre) FPanelTitre = nullptr;
  if (Composant == FPanelBoutons) FPanelBoutons = nullptr;
  if (Composant == FFrame) FFrame = nullptr;
  for (TVMbsSkinButton*& B : FBoutonsCrees)
    if (Composant == B) B = nullptr;
}

// Replaces the whole row: the old buttons are freed and the new ones created, while enabled states
// and click handlers, stored by button kind, survive the change.
void TVMCustomBoiteDeDialogue::SetBoutons(TVMBDBoutons Boutons) {
  FBoutons = 0;
  FLargeurs.fill(0);
  for (TVMbsSkinButton*& B : FBoutonsCrees) {
    if (B) B->Free();
    B = nullptr;
  }
  // Copies known buttons only, dropping any other bit of the argument.
  for (int B = VMBYes; B < NombreVMBDBoutons; ++B)
    if (Contient(Boutons, static_cast<TVMBDBouton>(B))) FBoutons |= BD(static_cast<TVMBDBouton>(B));
  // Without its panel the box still remembers the set, but has no buttons to show.
  if (!FPanelBoutons) return;
  const bool Visible = FPanelBoutons->Visible();
  // Hidden while the buttons are added and placed, then given back the visibility it had.
  FPanelBoutons->SetVisible(false);
  for (int V = VMBInterrompre; V >= VMBYes; --V) {
    const auto B = static_cast<TVMBDBouton>(V);
    if (!Contient(FBoutons, B)) continue;
    auto* Bouton = Create<TVMbsSkinButton>(FPanelBoutons);
    Bouton->FreeNotification(this);
    Bouton->SetParent(FPanelBoutons);
    Bouton->SetCharteGraphique(false);
    Bouton->SetCaption(CaptionBouton(B));
    Bouton->OnClick = [this, B](TObject*) { CliquerBouton(B); };
    // Takes a state that SetActifBouton may have recorded before the button existed.
    Bouton->SetEnabled(FActifs[B]);
    Bouton->SetTabOrder(V);
    const int32_t Largeur = LargeurBoutonCharte(Bouton->Caption().size(),
                                                TVMRetaillageObjet::LargeurTexte(*Bouton->Font(), Bouton->Caption()));
    Bouton->SetWidth(Largeur);
    // Kept by kind, because each later layout computes the row from these widths.
    FLargeurs[B] = Largeur;
    FBoutonsCrees[B] = Bouton;
  }
  DisposerBoutons();
  FPanelBoutons->SetVisible(Visible);
}

// The state is recorded even when the button is absent, for a later SetBoutons. VMBAucun is
// refused, so its entry stays false.
void TVMCustomBoiteDeDialogue::SetActifBouton(TVMBDBouton B, bool Actif) {
  if (B == VMBAucun) return;
  FActifs[B] = Actif;
  if (FBoutonsCrees[B]) FBoutonsCrees[B]->SetEnabled(Actif);
}

// Sizes the row, then the box, then places the buttons. It does nothing during another adjustment.
void TVMCustomBoiteDeDialogue::DisposerBoutons() {
  if (FAjustement) return;
  if (!FPanelBoutons) {
    // Without a row, the minimum width it imposed is lifted.
    SetConstraints({});
    AjusterAuFrame();
    return;
  }
  const int32_t Ecart = FSkin && FSkin->HasSkinData() ? 0 : 2;
  int32_t Largeur = 0, Hauteur = 0;
  if (FBoutons) {
    Hauteur = HauteurRangee;
    Largeur = LargeurRangee(FBoutons, FLargeurs, Ecart);
  }
  FPanelBoutons->SetBounds(FPanelBoutons->Left(), FPanelBoutons->Top(), Largeur, Hauteur);
  TSizeConstraints C = Constraints();
  // A row of 160 thus keeps the box from going under 176.
  C.MinWidth = Largeur + 16;
  SetConstraints(C);
  AjusterAuFrame();
  // Placed after AjusterAuFrame, whose Resize stretches the panel to the client width; the buttons
  // are aligned on that final width, not on the one set above.
  const auto Gauches = PlacerBoutons(FBoutons, FLargeurs, FPanelBoutons->Width(), Ecart);
  for (int B = VMBYes; B < NombreVMBDBoutons; ++B)
    if (TVMbsSkinButton* Bouton = FBoutonsCrees[B]) Bouton->SetBounds(Gauches[B], 0, FLargeurs[B], HauteurRangee);
}

// Without a frame the content is 300 by 100. Each setter ends in Resize, so the box is laid out
// after the width and again after the height.
void TVMCustomBoiteDeDialogue::AjusterAuFrame() {
  if (FAjustement) return;
  if (FFrame) {
    SetContenuLargeur(FFrame->Width());
    SetContenuHauteur(FFrame->Height());
  } else {
    SetContenuLargeur(300);
    SetContenuHauteur(100);
  }
}

// Square corners, as Construire leaves them, take no border from the content; otherwise it is
// counted on both sides.
int32_t TVMCustomBoiteDeDialogue::BordContenu() const {
  return FPanelContenu && FPanelContenu->Arrondi()->GetCoinsArrondis() != 0 ? 2 * FPanelContenu->BorderWidth() : 0;
}

// A band 24 high at the top takes 28. A hidden or freed band takes nothing.
int32_t TVMCustomBoiteDeDialogue::HauteurAuDessus() const {
  return FTitreVisible && FPanelTitre ? FPanelTitre->Top() + FPanelTitre->Height() + 4 : 0;
}

// A row 30 high takes 34; an empty set of buttons takes nothing, even though the panel exists.
int32_t TVMCustomBoiteDeDialogue::HauteurAuDessous() const {
  return FPanelBoutons && FBoutons ? FPanelBoutons->Height() + 4 : 0;
}

int32_t TVMCustomBoiteDeDialogue::ContenuLargeur() const { return ClientWidth() - BordContenu(); }

// Must stay the inverse of SetContenuHauteur, as Resize relies on both sums agreeing. With a band
// of 24 and a row of 30, a client height of 162 leaves 162 - 28 - 34 = 100.
int32_t TVMCustomBoiteDeDialogue::ContenuHauteur() const {
  return ClientHeight() - HauteurAuDessus() - HauteurAuDessous() - BordContenu();
}

void TVMCustomBoiteDeDialogue::SetContenuLargeur(int32_t V) {
  // The former value is restored rather than false, since this can run inside another adjustment.
  // The Resize set off by the new width then does no layout, and the explicit one below does it
  // once.
  const bool Avant = FAjustement;
  FAjustement = true;
  SetClientWidth(V + BordContenu());
  FAjustement = Avant;
  Resize();
}

void TVMCustomBoiteDeDialogue::SetContenuHauteur(int32_t V) {
  const bool Avant = FAjustement;
  FAjustement = true;
  SetClientHeight(V + HauteurAuDessus() + HauteurAuDessous() + BordContenu());
  FAjustement = Avant;
  Resize();
}

// Keeps aligned children between the band and the button row, which is how the content panel finds
// its place.
void TVMCustomBoiteDeDialogue::AdjustClientRect(TRect& R) const {
  R.Top += HauteurAuDessus();
  R.Bottom -= HauteurAuDessous();
}

void TVMCustomBoiteDeDialogue::Resize() {
  // SetClientHeight, SetBounds and the band's height callback can all lead back here; the guard
  // keeps those calls from laying out again.
  if (!FAjustement) {
    FAjustement = true;
    if (FTitreVisible && FPanelTitre) {
      // Read before the band is laid out, since Disposer may change its height. If the band grows
      // from 24 to 40 over a content of 100 and a row of 30, the client height goes from 162 to
      // 178 and the content keeps its 100.
      const int32_t Contenu = ContenuHauteur();
      FPanelTitre->SetBounds(0, 0, ClientWidth(), FPanelTitre->Height());
      FPanelTitre->Disposer();
      SetClientHeight(Contenu + HauteurAuDessus() + HauteurAuDessous() + BordContenu());
    }
    if (FPanelBoutons)
      FPanelBoutons->SetBounds(0, Height() - FPanelBoutons->Height() - 12, ClientWidth(), FPanelBoutons->Height());
    // The row is aligned to the right, so a new width moves the buttons; their sizes do not
    // change.
    if (FPanelBoutons && FBoutons) {
      const int32_t Ecart = FSkin && FSkin->HasSkinData() ? 0 : 2;
      const auto Gauches = PlacerBoutons(FBoutons, FLargeurs, FPanelBoutons->Width(), Ecart);
      for (int B = VMBYes; B < NombreVMBDBoutons; ++B)
        if (TVMbsSkinButton* Bouton = FBoutonsCrees[B]) Bouton->SetLeft(Gauches[B]);
    }
    // The band and row heights set the area left to aligned children, so these are placed last.
    Realign();
    FAjustement = false;
  }
  // Outside the guard on purpose: a new size makes the window region stale during an adjustment
  // too. The test is needed because a resize can come before Construire has made the delegate.
  if (FArrondi) FArrondi->SetRegionARecalculer(true);
  TForm::Resize();
}

void TVMCustomBoiteDeDialogue::WMNCPaint(TCanvas& Canevas) {
  TForm::WMNCPaint(Canevas);
  // Drawn after the inherited frame so that the border stays on top, over the whole window rather
  // than its client area.
  if (FArrondi) FArrondi->DessinerContour(true, Canevas, Rect(0, 0, Width(), Height()), FRegionFenetre);
}

void TVMCustomBoiteDeDialogue::Invalidate() {
  // The border lies in the non-client area, which the inherited Invalidate does not repaint.
  if (FArrondi) FArrondi->ActualiserCadre();
  TForm::Invalidate();
}

void TVMCustomBoiteDeDialogue::Glisser() {
  // The capture must be released first, or the system's own move loop would not receive the mouse.
  SetMouseCapture(false);
  Perform(WM_SYSCOMMAND, SC_DRAGMOVE, 0);
}

void TVMCustomBoiteDeDialogue::MouseDown(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y) {
  TForm::MouseDown(Button, Shift, X, Y);
  if (Button == mbLeft) Glisser();
}

void TVMCustomBoiteDeDialogue::KeyDown(uint16_t& Key, TShiftState Shift) {
  TForm::KeyDown(Key, Shift);
  // Tested after the inherited call, which receives Key by reference: a handler that sets it to 0
  // keeps the box open.
  if (Key != VK_ESCAPE) return;
  // Escape answers as the title's close button does.
  FBoutonClique = BoutonFermeture(FBoutons);
  Perform(WM_SYSCOMMAND, SC_CLOSE, 0);
}

void TVMCustomBoiteDeDialogue::CliquerBouton(TVMBDBouton B) {
  // Recorded before the handler runs and before the close command, so both find the answer in
  // place.
  FBoutonClique = B;
  if (Contient(FBoutons, B) && FSurClic[B]) FSurClic[B](this);
  Perform(WM_SYSCOMMAND, SC_CLOSE, 0);
}

void TVMCustomBoiteDeDialogue::ClicFermerTitre() {
  FBoutonClique = BoutonFermeture(FBoutons);
  // Runs before the close command, with the answer already chosen from the buttons present.
  if (OnBoutonFermerTitreClick) OnBoutonFermerTitreClick(this);
  Perform(WM_SYSCOMMAND, SC_CLOSE, 0);
}

void TVMCustomBoiteDeDialogue::ClicAide() {
  AideBandeTitre(this, FPanelTitre, FIdentifiantAide, OnBoutonAideTitreClick);
}

// The argument has no effect: the box is shown modally either way.
void TVMCustomBoiteDeDialogue::Afficher(bool) { ShowModal(); }

std::string TVMCustomBoiteDeDialogue::Titre() const { return FPanelTitre ? FPanelTitre->Caption() : std::string(); }

// The title band shows the title; the window keeps it too, for what the window system shows of it
// (task lists, window switchers).
void TVMCustomBoiteDeDialogue::SetTitre(const std::string& Texte) {
  SetCaption(Texte);
  if (FPanelTitre) FPanelTitre->SetCaption(Texte);
}

// From here on, the title band holds the state itself; once it is gone, the getters answer false
// and the setters do nothing.
bool TVMCustomBoiteDeDialogue::Aide() const { return FPanelTitre && FPanelTitre->BoutonAide(); }
void TVMCustomBoiteDeDialogue::SetAide(bool V) {
  if (FPanelTitre) FPanelTitre->SetBoutonAide(V);
}
bool TVMCustomBoiteDeDialogue::Configuration() const { return FPanelTitre && FPanelTitre->BoutonConfiguration(); }
void TVMCustomBoiteDeDialogue::SetConfiguration(bool V) {
  if (FPanelTitre) FPanelTitre->SetBoutonConfiguration(V);
}
bool TVMCustomBoiteDeDialogue::BoutonFermerTitre() const { return FPanelTitre && FPanelTitre->BoutonFermer(); }
void TVMCustomBoiteDeDialogue::SetBoutonFermerTitre(bool V) {
  if (FPanelTitre) FPanelTitre->SetBoutonFermer(V);
}
void TVMCustomBoiteDeDialogue::SetImage(const TGraphic* Graphique) {
  if (FPanelTitre) FPanelTitre->SetImage(Graphique);
}
void TVMCustomBoiteDeDialogue::AjouterBoutonTitre(int32_t Position, const std::string& Nom) {
  if (FPanelTitre) FPanelTitre->AjouterBoutonTitre(Position, Nom);
}
void TVMCustomBoiteDeDialogue::SupprimerBoutonTitre(const std::string& Nom) {
  if (FPanelTitre) FPanelTitre->SupprimerBoutonTitre(Nom);
}

}  // namespace kz
