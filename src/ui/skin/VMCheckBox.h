#pragma once
// The system's own check boxes: TVMCustomCBRB, the base they share with the radio buttons (state,
// colours, the pressed look, keyboard and accelerator, auto-size), and TVMCustomCheckBox, the
// three-state check box drawn as a small square with a filled tick (hatched when grayed).
//
// OnClick is the change notification: it runs when the state changes (by a click, the keyboard or
// SetChecked / SetState), never for a click that changes nothing.
#include <cstdint>
#include <string>

#include "platform/gui/Controls.h"
#include "platform/gui/StdCtrls.h"

namespace kz {

// What an auto-sized check box or radio button measures: Marque the box's side, Espace what lies
// beside the box and the text (14 for a check box, 12 for a radio button), T the height of "W",
// LargeurTexte and HauteurTexte the caption's (0, T for no caption). Width and height it takes; an
// empty caption takes 12 pixels less across for the check box (SansTexteReduit).
TSize TailleCaseACocher(int32_t Marque, int32_t Espace, int32_t LargeurTexte, int32_t HauteurTexte,
                        bool SansTexteReduit);

class TVMCustomCBRB : public TCustomControl {
  KZ_CLASSE(TVMCustomCBRB, TCustomControl)
 public:
  explicit TVMCustomCBRB(TComponent* Owner);
  void AfterConstruction() override;

  bool Checked() const { return FChecked; }
  // Nothing when V is the state already (unless grayed); else the state, a repaint, Changement.
  void SetChecked(bool V);
  void SetCheckedSansEvenement(bool V);
  TCheckBoxState Etat() const { return FEtat; }

  bool AutoSize() const { return FAutoSize; }
  void SetAutoSize(bool V);
  bool WordWrap() const { return FWordWrap; }
  void SetWordWrap(bool V);
  bool Transparent() const { return FTransparent; }
  void SetTransparent(bool V);
  bool AllowGrayed() const { return FAllowGrayed; }
  void SetAllowGrayed(bool V) { FAllowGrayed = V; }
  TColor CouleurCoche() const { return FCouleurCoche; }
  void SetCouleurCoche(TColor V);
  TColor CouleurCadre() const { return FCouleurCadre; }
  void SetCouleurCadre(TColor V);
  TColor CouleurFond() const { return FCouleurFond; }
  void SetCouleurFond(TColor V);
  TColor CouleurInactive() const { return FCouleurInactive; }
  void SetCouleurInactive(TColor V);
  TColor CouleurAppui() const { return FCouleurAppui; }
  void SetCouleurAppui(TColor V);
  // The left button is held on the control.
  bool Appui() const { return FAppui; }

  // Basculer, then nothing more: the change itself tells OnClick.
  void Click() override;
  // Space and Enter released on the focused control click it (AccepteClavier).
  void KeyUp(uint16_t& Key, TShiftState Shift) override;
  // The caption's accelerator focuses and clicks the control (not when disabled).
  bool DialogChar(char Caractere, TShiftState Shift) override;

 protected:
  virtual bool EstFocusVisible() const { return TabStop() && Focused(); }
  // When the focus shows: the dotted frame around the box (HauteurCase high) and its caption (Contenu
  // wide together, the control's width at most), centred on the control's height and on the side the
  // reading starts from; Rallonge widens it on the far side of a left-to-right control.
  void PeindreFocus(TCanvas& C, int32_t HauteurCase, int32_t HauteurTexte, int32_t Contenu, bool DroiteAGauche,
                    int32_t Rallonge);
  // The caption beside the box, between Gauche and Droite, from the top that centres a text
  // HauteurTexte high (1 when it is higher than the control) down to the last row but one:
  // transparent, in the control's font (CouleurDesactive when disabled), wrapped with WordWrap, from
  // the right when DroiteAGauche.
  void PeindreLibelle(TCanvas& C, int32_t HauteurTexte, int32_t Gauche, int32_t Droite, TColor CouleurDesactive,
                      bool DroiteAGauche);
  // The state changed.
  virtual void Changement() {}
  // Checked or unchecked, with or without Changement.
  virtual void CocheChangee() {}
  // A click: the next state.
  virtual void Basculer() {}
  // Space and Enter click the control.
  virtual bool AccepteClavier() const { return false; }
  // The size the caption asks for (AutoSize), from the font's measures.
  virtual void Redimensionner() {}

  void ChangerEtat(TCheckBoxState Etat) { FEtat = Etat; }
  void ChangerCoche(bool V) { FChecked = V; }
  // The font measured on the canvas: the height of "W" and the caption's size, wrapped in
  // LargeurDisponible with WordWrap (at least one line high).
  int32_t HauteurW();
  TSize TailleTexte(int32_t LargeurDisponible);
  // The background under the box: the parent's with Transparent, else Color.
  void PeindreFond(TCanvas& C);

  void MouseDown(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y) override;
  void DoEnter() override;
  void DoExit() override;
  void Resize() override;
  void FontChanged() override;
  void TextChanged() override;
  // Redimensionner when it may (not while constructing or destroying), then a repaint.
  void Retailler();

 private:
  bool FChecked = false;
  TCheckBoxState FEtat = cbUnchecked;
  bool FAutoSize = true;
  bool FWordWrap = false;
  bool FTransparent = false;
  bool FAllowGrayed = false;
  TColor FCouleurCoche;
  TColor FCouleurCadre;
  TColor FCouleurFond = 0xFFFFFF;
  TColor FCouleurInactive;
  TColor FCouleurAppui;
  bool FAppui = false;
  bool FEnConstruction = true;
  bool FEnRetaillage = false;
};

class TVMCustomCheckBox : public TVMCustomCBRB {
  KZ_CLASSE(TVMCustomCheckBox, TVMCustomCBRB)
 public:
  explicit TVMCustomCheckBox(TComponent* Owner);

  static constexpr int32_t HauteurCase = 11;
  static constexpr int32_t LargeurCase = 11;
  static constexpr int32_t HauteurCoche = 7;
  static constexpr int32_t LargeurCoche = 7;

  TCheckBoxState State() const { return Etat(); }
  // Not while destroying: the state, a repaint, Changement (even for the same state).
  void SetState(TCheckBoxState V);

  void Paint() override;

 protected:
  // OnClick.
  void Changement() override;
  // Unchecked → grayed (AllowGrayed) or checked, checked → unchecked, grayed → checked (enabled only).
  void Basculer() override;
  bool AccepteClavier() const override { return true; }
  void Redimensionner() override;

 private:
  bool FEnDessin = false;
};

class TVMCheckBox : public TVMCustomCheckBox {
  KZ_CLASSE(TVMCheckBox, TVMCustomCheckBox)
 public:
  explicit TVMCheckBox(TComponent* Owner) : TVMCustomCheckBox(Owner) {}
};

}  // namespace kz
