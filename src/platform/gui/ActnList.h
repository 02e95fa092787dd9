#pragma once
// Actions: a command a control can take as its own (TControl::SetAction). An action has its handler
// (OnExecute) and the number of its picture (ImageIndex) in the image list of the action list it
// belongs to. A control linked to an action follows it: it is told of every change of the action
// (TControl::ActionChange) and a click runs the action unless the control has a handler of its own.
//
// Links are kept by free notification: an action freed leaves its controls and its list, a control
// freed leaves its action, a list freed leaves its actions. The image list is the caller's, as a
// menu's: it outlives the list that shows it.
//
// Main thread only.
#include <cstdint>
#include <vector>

#include "platform/gui/Composants.h"

namespace kz {

class TActionList;
class TBitmap;
class TControl;
class TCustomImageList;
class TLienAction;

class TAction : public TComponent {
  KZ_CLASSE(TAction, TComponent)
 public:
  explicit TAction(TComponent* Owner);
  ~TAction() override;

  TActionList* ActionList() const { return FActionList; }
  // Moves the action to another list (null: none); the linked controls are told.
  void SetActionList(TActionList* Liste);
  // The picture in the list's image list, -1: none.
  int32_t ImageIndex() const { return FImageIndex; }
  void SetImageIndex(int32_t Index);
  // The picture of ImageIndex in the list's image list; null when the action has none there.
  const TBitmap* Image() const;
  // A number of its own, never given to another action of the program's run.
  uint64_t Numero() const { return FNumero; }

  TNotifyEvent OnExecute;
  // Runs OnExecute with the action as sender; False when it has none.
  virtual bool Execute();
  // Tells every linked control that the action changed (its picture, its list, its handler).
  void Change();

 protected:
  void Notification(TComponent* Composant, TOperation Operation) override;

 private:
  friend class TLienAction;
  TActionList* FActionList = nullptr;
  int32_t FImageIndex = -1;
  uint64_t FNumero;
  std::vector<TLienAction*> FLiens;
};

class TActionList : public TComponent {
  KZ_CLASSE(TActionList, TComponent)
 public:
  explicit TActionList(TComponent* Owner);
  ~TActionList() override;

  // The pictures of the actions (not owned; null: none); every action of the list is told.
  TCustomImageList* Images() const { return FImages; }
  void SetImages(TCustomImageList* Images);
  int32_t ActionCount() const { return static_cast<int32_t>(FActions.size()); }
  TAction* Actions(int32_t Index) const;

 protected:
  void Notification(TComponent* Composant, TOperation Operation) override;

 private:
  friend class TAction;
  TCustomImageList* FImages = nullptr;
  std::vector<TAction*> FActions;
};

// The handler a link gives its control's OnClick: the action's OnExecute, marked with the action's
// number, so that a click tells the action's own handler from one the control was given apart.
struct TGestionnaireAction {
  TNotifyEvent Gestionnaire;
  uint64_t Action = 0;
  void operator()(TObject* Sender) const {
    if (Gestionnaire) Gestionnaire(Sender);
  }
};

// Whether Evenement is Action's own handler, as its link gave it.
bool EstGestionnaireAction(const TNotifyEvent& Evenement, const TAction& Action);

// A control's side of its link (TControl keeps one once it is given an action).
class TLienAction : public TComponent {
  KZ_CLASSE(TLienAction, TComponent)
 public:
  explicit TLienAction(TControl* Client);
  ~TLienAction() override;

  TAction* Action() const { return FAction; }
  // Leaves the action it has (the control's OnClick keeps that action's handler, unmarked), then
  // links Action (null: none).
  void SetAction(TAction* Action);
  TControl* Client() const { return FClient; }

 protected:
  void Notification(TComponent* Composant, TOperation Operation) override;

 private:
  void Quitter();
  TControl* FClient;
  TAction* FAction = nullptr;
};

// Draws the action's picture on a fuchsia (0xFF00FF) background into Glyphe, sized to the image list;
// False, Glyphe untouched, when the action has no picture in its list.
bool CopierImageAction(const TAction& Action, TBitmap& Glyphe);

// The glyph of a button that shows its action's picture. The glyph taken from an action follows it:
// a change of its picture (its number, its list's images, another action linked) replaces it, and it
// goes when the action has no picture now. A glyph the button was given of its own stays.
class TGlypheAction {
 public:
  enum TSuite : uint8_t {
    Garder,   // nothing to do
    Prendre,  // the glyph becomes Image (the action's picture, as CopierImageAction draws it)
    Retirer,  // the glyph taken before goes: the glyph becomes empty
  };
  // At a change of Action (or its link), for a glyph that is empty or not.
  TSuite Suivre(const TAction& Action, bool GlypheVide, TBitmap& Image);
  // The button was given a glyph of its own (or none): it is no longer the action's.
  void GlyphePropre() { FDeLAction = false; }

 private:
  bool FDeLAction = false;
};

}  // namespace kz
