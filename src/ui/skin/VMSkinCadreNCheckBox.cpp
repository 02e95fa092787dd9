/*
 * Stacks the texts, the named controls and the bottom check box on one panel, and slides that
 * panel with a scroll bar when it is higher than the frame may be. A change of size sets the
 * widths, then the captions, then the vertical positions, because the wrapped heights follow from
 * the first two; a change of text starts at the captions. FControles holds the named controls in
 * display order, and the accessors by name go through Controle. FConstruit holds the layout back
 * until InitialiserDepuisRessource has made the controls.
 */
#include "ui/skin/VMSkinCadreNCheckBox.h"

#include <algorithm>

#include "ui/skin/VMSkinCheckBox.h"
#include "ui/skin/VMSkinRadioButton.h"
#include "ui/skin/VMbsSkinCtrls.h"

namespace kz {

KZ_IMPLEMENTER_CLASSE(TFrameNCheckBox)

namespace {

// Frees the controls taken out of the list (posted: after the event that asked for it).
constexpr uint32_t WM_LIBERERCONTROLES = WM_USER + 2;

void PoliceTexte(TFont& P, bool Gras) {
  P.SetName("Arial");
  P.SetSize(9);
  P.SetColor(clBlack);
  P.SetStyle(Gras ? Styles({fsBold}) : TFontStyles(0));
}

}  // namespace

TFrameNCheckBox::TFrameNCheckBox(TComponent* Owner) : TVMFrame(Owner) {}

bool TFrameNCheckBox::InitialiserDepuisRessource() {
  SetBounds(Left(), Top(), 418, 279);
  TFont Police;
  Police.SetName("Arial");
  Police.SetHeight(-12);
  Police.SetColor(clBlack);
  SetFont(Police);
  // The message and its check boxes: the boxes are the stops, the frame that holds them is none.
  SetTabStop(false);

  FPanelMessages = Create<TPanel>(this);
  FPanelMessages->SetParent(this);
  FPanelMessages->SetBevelOuter(bvNone);
  FPanelMessages->SetCaption("");
  FPanelMessages->SetParentColor(true);
  auto Libelle = [this](bool Gras) {
    auto* L = Create<TLabel>(this);
    L->SetParent(FPanelMessages);
    L->SetParentFont(false);
    PoliceTexte(*L->Font(), Gras);
    L->SetLeft(15);
    L->SetWordWrap(true);
    L->SetAutoSize(true);
    return L;
  };
  FLabelTitreMessage = Libelle(true);
  FLabelMessage = Libelle(false);
  FLabelTitreQuestion = Libelle(true);
  FLabelMessageQuestion = Libelle(false);
  FPanelCheckBox = Create<TPanel>(this);
  FPanelCheckBox->SetParent(FPanelMessages);
  FPanelCheckBox->SetBevelOuter(bvNone);
  FPanelCheckBox->SetCaption("");
  FPanelCheckBox->SetParentColor(true);
  FPanelCheckBox->SetLeft(30);
  FPanelCheckBox->SetVisible(false);
  FCheckBoxBas = Create<TVMSkinCheckBox>(this);
  FCheckBoxBas->SetParent(FPanelMessages);
  FCheckBoxBas->SetWordWrap(true);
  FCheckBoxBas->SetLeft(7);

  FScrollBar = Create<TVMbsSkinScrollBar>(this);
  FScrollBar->SetParent(this);
  FScrollBar->SetKind(sbVertical);
  FScrollBar->SetBounds(0, 0, 19, 100);
  FScrollBar->SetMinValue(0);
  FScrollBar->SetMaxValue(100);
  FScrollBar->SetSmallChange(1);
  FScrollBar->SetLargeChange(10);
  FScrollBar->SetVisible(false);
  // The panel moves up by the bar's value: at 82 its top is -82, so the frame shows its content
  // from pixel 82 down.
  FScrollBar->OnChange = [this](TObject*) { FPanelMessages->SetTop(-FScrollBar->Value()); };
  // DisposerLargeurs, DisposerTextes and DisposerVerticalement return at once until this is set,
  // so it stands after the last control is made and before the first layout.
  FConstruit = true;
  DisposerLargeurs();
  DisposerTextes();
  DisposerCheckBox();
  DisposerVerticalement();
  return true;
}

// -- Texts

void TFrameNCheckBox::SetTitreMessage(const std::string& Texte) {
  if (Texte == FTitreMessage) return;
  FTitreMessage = Texte;
  DisposerTextes();
  DisposerVerticalement();
}

void TFrameNCheckBox::SetMessage(const std::string& Texte) {
  if (Texte == FMessage) return;
  FMessage = Texte;
  DisposerTextes();
  DisposerVerticalement();
}

void TFrameNCheckBox::SetTitreQuestion(const std::string& Texte) {
  if (Texte == FTitreQuestion) return;
  FTitreQuestion = Texte;
  DisposerTextes();
  DisposerVerticalement();
}

void TFrameNCheckBox::SetMessageQuestion(const std::string& Texte) {
  if (Texte == FMessageQuestion) return;
  FMessageQuestion = Texte;
  DisposerTextes();
  DisposerVerticalement();
}

void TFrameNCheckBox::SetTexteCheckBoxBas(const std::string& Texte) {
  if (Texte == FTexteCheckBoxBas) return;
  FTexteCheckBoxBas = Texte;
  // This uses the check box itself, so the frame must be built before the call; the other text
  // setters only store their text until then.
  FCheckBoxBas->Font()->SetSize(9);
  DisposerTextes();
  DisposerVerticalement();
}

bool TFrameNCheckBox::CheckBoxBasCoche() const { return FCheckBoxBas->Checked(); }
void TFrameNCheckBox::SetCheckBoxBasCoche(bool Valeur) { FCheckBoxBas->SetChecked(Valeur); }

void TFrameNCheckBox::SetLargeur(int32_t V) {
  if (V == FLargeur) return;
  FLargeur = V;
  ApresChangement();
}

void TFrameNCheckBox::SetHauteurMin(int32_t V) {
  if (V == FHauteurMin) return;
  FHauteurMin = V;
  ApresChangement();
}

void TFrameNCheckBox::SetHauteurMax(int32_t V) {
  if (V == FHauteurMax) return;
  FHauteurMax = V;
  ApresChangement();
}

// The order matters: the widths decide how the texts wrap, and the wrapped heights decide the
// positions.
void TFrameNCheckBox::ApresChangement() {
  DisposerLargeurs();
  DisposerTextes();
  DisposerVerticalement();
}

// -- The named controls

void TFrameNCheckBox::Inserer(const std::string& Nom, const std::string& Texte, TControl* C, int32_t Position) {
  // Duplicate names are not refused; a lookup by name then finds the first one in the list.
  const std::pair<std::string, TControl*> Entree{Nom.empty() ? Texte : Nom, C};
  // With three controls, position 1 inserts before the second, while 3 or -1 appends.
  if (Position < 0 || Position >= static_cast<int32_t>(FControles.size()))
    FControles.push_back(Entree);
  else
    FControles.insert(FControles.begin() + Position, Entree);
  DisposerCheckBox();
  // The panel's visibility is set before the vertical layout, which gives a hidden panel no room.
  FPanelCheckBox->SetVisible(!FControles.empty());
  DisposerVerticalement();
}

template <class TCase>
void TFrameNCheckBox::AjouterCase(const std::string& Nom, const std::string& Texte, TNotifyEvent SurClic, bool Coche,
                                  int32_t Retrait, int32_t Position) {
  auto* C = Create<TCase>(this);
  C->SetWordWrap(true);
  // Without the skin font, a skin change leaves the font alone and the control keeps the one it
  // takes from its parent.
  C->VMSkinInformations()->SetUseSkinFont(false);
  C->SetParent(FPanelCheckBox);
  C->SetLeft(Retrait * 8);
  C->SetParentFont(true);
  // The starting state is set without an event, so adding a ticked control does not call SurClic.
  C->SetCheckedSansEvenement(Coche);
  if (SurClic) C->OnClick = std::move(SurClic);
  // The width is fixed with automatic sizing off and the caption comes last, so the text wraps in
  // its final width. An indent of 2 puts the left edge at 16, and in a panel 373 wide leaves a
  // width of 357.
  C->SetAutoSize(false);
  C->SetWidth(FPanelCheckBox->Width() - C->Left());
  C->SetAutoSize(true);
  C->SetCaption(Texte);
  Inserer(Nom, Texte, C, Position);
}

void TFrameNCheckBox::AjouterCheckBox(const std::string& Nom, const std::string& Texte, TNotifyEvent SurClic,
                                      bool Coche, int32_t Retrait, int32_t Position) {
  AjouterCase<TVMSkinCheckBox>(Nom, Texte, std::move(SurClic), Coche, Retrait, Position);
}

void TFrameNCheckBox::AjouterRadioButton(const std::string& Nom, const std::string& Texte, TNotifyEvent SurClic,
                                         bool Coche, int32_t Retrait, int32_t Position) {
  AjouterCase<TVMSkinRadioButton>(Nom, Texte, std::move(SurClic), Coche, Retrait, Position);
}

void TFrameNCheckBox::AjouterBouton(const std::string& Nom, const std::string& Texte, TNotifyEvent SurClic,
                                    int32_t Position) {
  auto* C = Create<TVMbsSkinButton>(this);
  C->SetParent(FPanelCheckBox);
  C->SetGroupeAlignementIndex(0);
  C->SetLeft(0);
  C->SetCaption(Texte);
  C->OnClick = std::move(SurClic);
  Inserer(Nom, Texte, C, Position);
}

// Takes out the first control of that name; an unknown name changes nothing. The control is hidden
// and detached here, but the object lives on in FALiberer until the posted message is handled, so
// a click handler can remove its own control.
void TFrameNCheckBox::SupprimerControle(const std::string& Nom) {
  const auto It = std::find_if(FControles.begin(), FControles.end(), [&](const auto& E) { return E.first == Nom; });
  if (It == FControles.end()) return;
  TControl* C = It->second;
  FControles.erase(It);
  C->SetVisible(false);
  C->SetParent(nullptr);
  FALiberer.push_back(C);
  PostMessage(Handle(), WM_LIBERERCONTROLES, 0, 0);
  DisposerCheckBox();
  FPanelCheckBox->SetVisible(!FControles.empty());
  DisposerVerticalement();
}

void TFrameNCheckBox::WndProc(TMessage& Message) {
  if (Message.Msg == WM_LIBERERCONTROLES) {
    // The list is swapped out first, so a removal asked for while these are freed goes into a
    // fresh list and not into the one being walked. After two removals in a row, the first message
    // frees both controls and the second finds an empty list.
    std::vector<TControl*> Liste;
    Liste.swap(FALiberer);
    for (TControl* C : Liste) C->Free();
    return;
  }
  TVMFrame::WndProc(Message);
}

TControl* TFrameNCheckBox::Controle(const std::string& Nom) const {
  for (const auto& [N, C] : FControles)
    if (N == Nom) return C;
  return nullptr;
}

bool TFrameNCheckBox::Coche(const std::string& Nom) const {
  // An unknown name gives a null pointer, which the cast passes on, so it reads as not ticked,
  // like a control of another type.
  const auto* C = dynamic_cast<TVMCustomCBRB*>(Controle(Nom));
  return C && C->Checked();
}

void TFrameNCheckBox::SetCoche(const std::string& Nom, bool Valeur) {
  if (auto* C = dynamic_cast<TVMCustomCBRB*>(Controle(Nom))) C->SetChecked(Valeur);
}

bool TFrameNCheckBox::Actif(const std::string& Nom) const {
  const TControl* C = Controle(Nom);
  return C && C->Enabled();
}

void TFrameNCheckBox::SetActif(const std::string& Nom, bool Valeur) {
  if (TControl* C = Controle(Nom)) C->SetEnabled(Valeur);
}

int32_t TFrameNCheckBox::GroupeIndex(const std::string& Nom) const {
  const auto* R = dynamic_cast<TVMSkinRadioButton*>(Controle(Nom));
  return R ? R->GroupeIndex() : 0;
}

void TFrameNCheckBox::SetGroupeIndex(const std::string& Nom, int32_t Valeur) {
  if (auto* R = dynamic_cast<TVMSkinRadioButton*>(Controle(Nom))) R->SetGroupeIndex(Valeur);
}

TNotifyEvent TFrameNCheckBox::SurClic(const std::string& Nom) const {
  const auto* C = dynamic_cast<TVMCustomCBRB*>(Controle(Nom));
  return C ? C->OnClick : TNotifyEvent();
}

void TFrameNCheckBox::SetSurClic(const std::string& Nom, TNotifyEvent Evenement) {
  if (auto* C = dynamic_cast<TVMCustomCBRB*>(Controle(Nom))) C->OnClick = std::move(Evenement);
}

int32_t TFrameNCheckBox::NombreControlesVisibles() const {
  return static_cast<int32_t>(
      std::count_if(FControles.begin(), FControles.end(), [](const auto& E) { return E.second->Visible(); }));
}

// Only visible controls advance the count: with A, a hidden B and C, N = 2 gives C. N = 0 or less
// matches none, as the count is already 1 at the first comparison.
std::string TFrameNCheckBox::NomControleVisible(int32_t N) const {
  int32_t Compte = 0;
  for (const auto& [Nom, C] : FControles)
    if (C->Visible() && ++Compte == N) return Nom;
  return {};
}

// -- Layout

void TFrameNCheckBox::Rewrap(TControl* C) {
  const std::string Texte = C->Caption();
  auto* Case = dynamic_cast<TVMCustomCBRB*>(C);
  if (Case) Case->SetAutoSize(false);
  C->SetCaption("");
  C->SetWidth(FPanelCheckBox->Width() - C->Left());
  if (Case) Case->SetAutoSize(true);
  C->SetCaption(Texte);
}

void TFrameNCheckBox::DisposerLargeurs() {
  if (!FConstruit) return;
  // The old constraints fix the width, so they are lifted before the new one is set.
  SetConstraints({});
  SetWidth(FLargeur);
  SetConstraints({FLargeur, FHauteurMin, FLargeur, FHauteurMax});
  FPanelMessages->SetLeft(0);
  // At a width of 418 the panel takes all 418 without the scroll bar, and 397 beside a bar 19
  // wide.
  FPanelMessages->SetWidth(FLargeur - (FScrollBar->Visible() ? FScrollBar->Width() + 2 : 0));
  // The labels start at 15, so taking off 30 leaves the same margin on the right: 418 gives 388.
  const int32_t W = FPanelMessages->Width() - 30;
  for (TLabel* L : {FLabelTitreMessage, FLabelMessage, FLabelTitreQuestion, FLabelMessageQuestion}) {
    // Equal least and greatest widths let the self-sizing label grow in height only.
    L->SetConstraints({W, 0, W, 0});
    L->SetWidth(W);
  }
  FCheckBoxBas->SetAutoSize(false);
  FCheckBoxBas->SetWidth(W);
  FCheckBoxBas->SetAutoSize(true);
  // The list starts 15 pixels further right than the labels, so 15 less makes both end at the same
  // edge.
  FPanelCheckBox->SetWidth(W - 15);
  for (const auto& [Nom, C] : FControles)
    if (dynamic_cast<TVMCustomCBRB*>(C)) Rewrap(C);
  // Wrapping may have changed the heights, so the list is stacked again.
  DisposerCheckBox();
}

void TFrameNCheckBox::DisposerTextes() {
  if (!FConstruit) return;
  const std::pair<TControl*, const std::string*> Textes[] = {{FLabelTitreMessage, &FTitreMessage},
                                                             {FLabelMessage, &FMessage},
                                                             {FLabelTitreQuestion, &FTitreQuestion},
                                                             {FLabelMessageQuestion, &FMessageQuestion},
                                                             {FCheckBoxBas, &FTexteCheckBoxBas}};
  for (const auto& [C, Texte] : Textes) {
    C->SetVisible(!Texte->empty());
    C->SetCaption(*Texte);
  }
}

// Two controls 17 high stand at 0 and 21, and the panel is 42 - 2 = 40 high. Hidden controls keep
// their place in the stack.
void TFrameNCheckBox::DisposerCheckBox() {
  int32_t Y = 0, Hauteur = 0;
  for (const auto& [Nom, C] : FControles) {
    C->SetTop(Y);
    Y += C->Height() + 4;
    Hauteur += C->Height() + 4;
  }
  FPanelCheckBox->SetHeight(FControles.empty() ? 0 : Hauteur - 2);
}

void TFrameNCheckBox::DisposerVerticalement() {
  if (!FConstruit) return;
  // The second pass runs only when the first has shown or hidden the scroll bar. For example, with
  // HauteurMin 118, a title 15 high, a message 30 high, a list of 40 and a bottom check box of 17:
  // the message stands at 30, the list at 75 - 7 = 68, the check box at 113, and the height is
  // 130.
  for (int Passe = 0; Passe < 2; ++Passe) {
    int32_t Y = 0;
    FPanelMessages->SetTop(0);
    for (TLabel* L : {FLabelTitreMessage, FLabelMessage, FLabelTitreQuestion, FLabelMessageQuestion}) {
      if (!L->Visible()) continue;
      L->SetTop(Y);
      Y += L->Height() + 15;
    }
    if (FPanelCheckBox->Visible()) {
      if (Y != 0) Y -= 7;
      FPanelCheckBox->SetTop(Y);
      if (FPanelCheckBox->Height() != 0) Y += FPanelCheckBox->Height() + 5;
    }
    if (FCheckBoxBas->Visible()) {
      FCheckBoxBas->SetTop(std::max(Y, FHauteurMin - FCheckBoxBas->Height() - 4));
      Y = FCheckBoxBas->Top() + FCheckBoxBas->Height();
    }
    const bool Defilement = FScrollBar->Visible();
    // Only the first pass may switch the bar. The second keeps what it finds, so a text that fits
    // in one width and not in the other cannot make the bar flicker on and off.
    if (Passe == 0 && Defilement != (Y > FHauteurMax)) {
      // The scroll bar comes or goes: the texts are wrapped again in the width left.
      FScrollBar->SetVisible(!Defilement);
      // The captions are empty while the widths change; DisposerTextes then restores them from the
      // stored strings.
      for (TControl* C : std::initializer_list<TControl*>{FLabelTitreMessage, FLabelMessage, FLabelTitreQuestion,
                                                          FLabelMessageQuestion, FCheckBoxBas})
        C->SetCaption("");
      DisposerLargeurs();
      DisposerTextes();
      continue;
    }
    FPanelMessages->SetHeight(Y);
    // The height is held by the constraints, so that the box's alignment keeps it.
    const int32_t Hauteur = std::clamp(Y, FHauteurMin, std::max(FHauteurMin, FHauteurMax));
    // With limits of 118 and 418, a content of 90 gives 118 and one of 500 gives 418. If
    // HauteurMax is below HauteurMin, HauteurMin wins, which also keeps the bounds of std::clamp
    // in order.
    SetConstraints({FLargeur, Hauteur, FLargeur, Hauteur});
    SetHeight(Hauteur);
    if (FScrollBar->Visible()) {
      FScrollBar->SetBounds(FLargeur - 18, 0, FScrollBar->Width(), FHauteurMax);
      FScrollBar->SetMinValue(0);
      // The range is the part that does not fit: 500 - 418 = 82. The value goes back to 0 to match
      // the panel, which this layout has put at the top.
      FScrollBar->SetMaxValue(Y - FHauteurMax);
      FScrollBar->SetValue(0);
    }
    return;
  }
}

}  // namespace kz
