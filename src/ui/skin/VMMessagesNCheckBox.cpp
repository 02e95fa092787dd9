/*
 * Forwards a box's check box interface to the frame inside it. Readers fetch the frame and return
 * a neutral value when there is none. Writers pass a small action to Modifier, which applies it to
 * the frame and then refits the box. No text or state is stored here: the frame holds it all, so
 * it must exist before anything is set. The box constructors at the end ask for the matching frame
 * class, on which the whole forwarding depends.
 */
#include "ui/skin/VMMessagesNCheckBox.h"

namespace kz {

KZ_IMPLEMENTER_CLASSE(TVMCustomNCheckBox)
KZ_IMPLEMENTER_CLASSE(TVMSkinBoiteDeDialogueNCheckBox)
KZ_IMPLEMENTER_CLASSE(TVMConfirmationNCheckBox)
KZ_IMPLEMENTER_CLASSE(TVMInformationNCheckBox)
KZ_IMPLEMENTER_CLASSE(TVMMrFicheNCheckBox)

TFrameNCheckBox* TVMCustomNCheckBox::Frame() const {
  // Looked up on each call and never cached. A missing box, a missing frame or a frame of another
  // class all give null.
  return FBoite ? dynamic_cast<TFrameNCheckBox*>(FBoite->Frame()) : nullptr;
}

// Defined in this source file, so its uses must stay here too. The action runs at most once and
// before the call returns, which is why the lambdas below may capture their arguments by
// reference.
template <class F>
void TVMCustomNCheckBox::Modifier(F&& Action) {
  TFrameNCheckBox* C = Frame();
  // Without a frame the change is dropped silently, not kept for later.
  if (!C) return;
  Action(*C);
  // Follows the action because the new content may need a different size. Every write refits the
  // box, so adding three controls fits it three times.
  FBoite->AjusterAuFrame();
}

std::string TVMCustomNCheckBox::GetMessage() {
  const TFrameNCheckBox* C = Frame();
  // An empty answer can mean an empty message or no frame; the caller cannot tell them apart. The
  // other text readers behave alike.
  if (!C) return std::string();
  return C->Message();
}

std::string TVMCustomNCheckBox::GetMessageQuestion() {
  const TFrameNCheckBox* C = Frame();
  if (!C) return std::string();
  return C->MessageQuestion();
}

std::string TVMCustomNCheckBox::GetTexteCheckBoxBas() {
  const TFrameNCheckBox* C = Frame();
  if (!C) return std::string();
  return C->TexteCheckBoxBas();
}

std::string TVMCustomNCheckBox::GetTitreMessage() {
  const TFrameNCheckBox* C = Frame();
  if (!C) return std::string();
  return C->TitreMessage();
}

std::string TVMCustomNCheckBox::GetTitreQuestion() {
  const TFrameNCheckBox* C = Frame();
  if (!C) return std::string();
  return C->TitreQuestion();
}

bool TVMCustomNCheckBox::GetCheckBoxBasCoche() {
  const TFrameNCheckBox* C = Frame();
  // False likewise covers both an unticked box and a missing frame.
  if (!C) return false;
  return C->CheckBoxBasCoche();
}

int32_t TVMCustomNCheckBox::GetHauteurMin() {
  const TFrameNCheckBox* C = Frame();
  // Zero here stands for no frame and not for a real limit; the same goes for the maximum and the
  // width.
  if (!C) return 0;
  return C->HauteurMin();
}

int32_t TVMCustomNCheckBox::GetHauteurMax() {
  const TFrameNCheckBox* C = Frame();
  if (!C) return 0;
  return C->HauteurMax();
}

int32_t TVMCustomNCheckBox::GetLargeur() {
  const TFrameNCheckBox* C = Frame();
  if (!C) return 0;
  return C->Largeur();
}

int32_t TVMCustomNCheckBox::NombreControlesVisibles() {
  const TFrameNCheckBox* C = Frame();
  // With no frame the count is 0, so a loop over the visible controls simply does not run.
  if (!C) return 0;
  return C->NombreControlesVisibles();
}

bool TVMCustomNCheckBox::GetCoche(const std::string& Nom) {
  const TFrameNCheckBox* C = Frame();
  if (!C) return false;
  // The name is passed on unchanged; how an unknown name is answered is up to the frame.
  return C->Coche(Nom);
}

bool TVMCustomNCheckBox::GetActif(const std::string& Nom) {
  const TFrameNCheckBox* C = Frame();
  if (!C) return false;
  return C->Actif(Nom);
}

int32_t TVMCustomNCheckBox::GetGroupeIndex(const std::string& Nom) {
  const TFrameNCheckBox* C = Frame();
  if (!C) return 0;
  return C->GroupeIndex(Nom);
}

TNotifyEvent TVMCustomNCheckBox::GetSurClic(const std::string& Nom) {
  const TFrameNCheckBox* C = Frame();
  // The handler returned without a frame is an empty one, to be tested before it is called.
  if (!C) return TNotifyEvent();
  return C->SurClic(Nom);
}

std::string TVMCustomNCheckBox::NomControleVisible(int32_t N) {
  const TFrameNCheckBox* C = Frame();
  // N is not checked here; its valid range is the frame's matter.
  return C ? C->NomControleVisible(N) : std::string();
}

void TVMCustomNCheckBox::SetMessage(const std::string& Texte) {
  Modifier([&](TFrameNCheckBox& C) { C.SetMessage(Texte); });
}

void TVMCustomNCheckBox::SetMessageQuestion(const std::string& Texte) {
  Modifier([&](TFrameNCheckBox& C) { C.SetMessageQuestion(Texte); });
}

void TVMCustomNCheckBox::SetTexteCheckBoxBas(const std::string& Texte) {
  Modifier([&](TFrameNCheckBox& C) { C.SetTexteCheckBoxBas(Texte); });
}

void TVMCustomNCheckBox::SetTitreMessage(const std::string& Texte) {
  Modifier([&](TFrameNCheckBox& C) { C.SetTitreMessage(Texte); });
}

void TVMCustomNCheckBox::SetTitreQuestion(const std::string& Texte) {
  Modifier([&](TFrameNCheckBox& C) { C.SetTitreQuestion(Texte); });
}

// Even a change of tick goes through Modifier and refits the box, although the text stays the
// same.
void TVMCustomNCheckBox::SetCheckBoxBasCoche(bool Valeur) {
  Modifier([&](TFrameNCheckBox& C) { C.SetCheckBoxBasCoche(Valeur); });
}

void TVMCustomNCheckBox::SetCoche(const std::string& Nom, bool Valeur) {
  Modifier([&](TFrameNCheckBox& C) { C.SetCoche(Nom, Valeur); });
}

void TVMCustomNCheckBox::SetActif(const std::string& Nom, bool Valeur) {
  Modifier([&](TFrameNCheckBox& C) { C.SetActif(Nom, Valeur); });
}

void TVMCustomNCheckBox::SetGroupeIndex(const std::string& Nom, int32_t Valeur) {
  Modifier([&](TFrameNCheckBox& C) { C.SetGroupeIndex(Nom, Valeur); });
}

void TVMCustomNCheckBox::SetSurClic(const std::string& Nom, TNotifyEvent Evenement) {
  // The handler arrives by value and is moved into the frame's setter, which avoids a second copy.
  // Without a frame the move never happens and the handler is dropped on return.
  Modifier([&](TFrameNCheckBox& C) { C.SetSurClic(Nom, std::move(Evenement)); });
}

void TVMCustomNCheckBox::SetHauteurMin(int32_t Valeur) {
  // A new limit takes effect at once, because the refit follows it even when the content has not
  // changed.
  Modifier([&](TFrameNCheckBox& C) { C.SetHauteurMin(Valeur); });
}

void TVMCustomNCheckBox::SetHauteurMax(int32_t Valeur) {
  Modifier([&](TFrameNCheckBox& C) { C.SetHauteurMax(Valeur); });
}

void TVMCustomNCheckBox::SetLargeur(int32_t Valeur) {
  Modifier([&](TFrameNCheckBox& C) { C.SetLargeur(Valeur); });
}

void TVMCustomNCheckBox::AjouterCheckBox(const std::string& Nom, const std::string& Texte, TNotifyEvent SurClic,
                                         bool Coche, int32_t Retrait, int32_t Position) {
  // Moving SurClic is sound because the action runs only once; a repeated run would pass on a
  // moved-from handler.
  Modifier([&](TFrameNCheckBox& C) { C.AjouterCheckBox(Nom, Texte, std::move(SurClic), Coche, Retrait, Position); });
}

void TVMCustomNCheckBox::AjouterRadioButton(const std::string& Nom, const std::string& Texte, TNotifyEvent SurClic,
                                            bool Coche, int32_t Retrait, int32_t Position) {
  Modifier([&](TFrameNCheckBox& C) { C.AjouterRadioButton(Nom, Texte, std::move(SurClic), Coche, Retrait, Position); });
}

// Unlike check boxes and radio buttons, a button has no tick state or indent to pass.
void TVMCustomNCheckBox::AjouterBouton(const std::string& Nom, const std::string& Texte, TNotifyEvent SurClic,
                                       int32_t Position) {
  Modifier([&](TFrameNCheckBox& C) { C.AjouterBouton(Nom, Texte, std::move(SurClic), Position); });
}

void TVMCustomNCheckBox::SupprimerControle(const std::string& Nom) {
  // The refit runs with the control already removed, so the box is fitted to what remains.
  Modifier([&](TFrameNCheckBox& C) { C.SupprimerControle(Nom); });
}

// ---------------------------------------------------------------------------------------------------

TVMSkinBoiteDeDialogueNCheckBox::TVMSkinBoiteDeDialogueNCheckBox(TComponent* Owner, TVMBDBoutons Boutons,
                                                                 const std::string& Caption, TVMbsSkinData* SkinData)
    : TAvecNCheckBox(Owner, Boutons, Caption, &TFrameNCheckBox::StaticClass(), SkinData) {}

// The frame class is fixed here and not offered to the caller: with any class not derived from
// TFrameNCheckBox, Frame() would answer null and every setter would do nothing.
TVMConfirmationNCheckBox::TVMConfirmationNCheckBox(TComponent* Owner, TVMBDBoutons Boutons, TVMbsSkinData* SkinData)
    : TAvecNCheckBox(Owner, Boutons, &TFrameNCheckBox::StaticClass(), SkinData) {}

// Takes no button set, so the choice of buttons stays with the base.
TVMInformationNCheckBox::TVMInformationNCheckBox(TComponent* Owner, TVMbsSkinData* SkinData)
    : TAvecNCheckBox(Owner, &TFrameNCheckBox::StaticClass(), SkinData) {}

// Here the caller supplies the caption, but again no button set.
TVMMrFicheNCheckBox::TVMMrFicheNCheckBox(TComponent* Owner, const std::string& Caption, TVMbsSkinData* SkinData)
    : TAvecNCheckBox(Owner, Caption, &TFrameNCheckBox::StaticClass(), SkinData) {}

}  // namespace kz
