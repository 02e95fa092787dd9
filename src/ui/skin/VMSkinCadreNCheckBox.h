#pragma once
// TFrameNCheckBox: the content of the skinned message boxes. Four texts one under the other (a
// message title and message, a question title and question, each shown only when not empty), a list
// of named check boxes, radio buttons and push buttons, and one check box at the bottom; a scroll bar
// when the texts need more than HauteurMax.
//
// Vertical layout (DisposerVerticalement): each visible text 15 pixels below the previous one, the
// list 7 pixels closer, the bottom check box no higher than HauteurMin - its height - 4; the frame is
// as high as that, kept between HauteurMin and HauteurMax, Largeur wide.
#include <string>
#include <utility>
#include <vector>

#include "platform/gui/ExtCtrls.h"
#include "platform/gui/StdCtrls.h"
#include "ui/controls/VMFrame.h"
#include "ui/skin/VMbsSkinCtrls.h"

namespace kz {

class TVMSkinCheckBox;

class TFrameNCheckBox : public TVMFrame {
  KZ_CLASSE(TFrameNCheckBox, TVMFrame)
 public:
  explicit TFrameNCheckBox(TComponent* Owner);
  bool InitialiserDepuisRessource() override;

  const std::string& TitreMessage() const { return FTitreMessage; }
  const std::string& Message() const { return FMessage; }
  const std::string& TitreQuestion() const { return FTitreQuestion; }
  const std::string& MessageQuestion() const { return FMessageQuestion; }
  const std::string& TexteCheckBoxBas() const { return FTexteCheckBoxBas; }
  void SetTitreMessage(const std::string& Texte);
  void SetMessage(const std::string& Texte);
  void SetTitreQuestion(const std::string& Texte);
  void SetMessageQuestion(const std::string& Texte);
  // The bottom check box's font becomes 9 points.
  void SetTexteCheckBoxBas(const std::string& Texte);
  bool CheckBoxBasCoche() const;
  void SetCheckBoxBasCoche(bool Valeur);

  int32_t Largeur() const { return FLargeur; }
  void SetLargeur(int32_t V);
  int32_t HauteurMin() const { return FHauteurMin; }
  void SetHauteurMin(int32_t V);
  int32_t HauteurMax() const { return FHauteurMax; }
  void SetHauteurMax(int32_t V);

  // The named controls. An empty name takes the text; Position < 0 or beyond the list appends.
  void AjouterCheckBox(const std::string& Nom, const std::string& Texte, TNotifyEvent SurClic, bool Coche,
                       int32_t Retrait, int32_t Position);
  void AjouterRadioButton(const std::string& Nom, const std::string& Texte, TNotifyEvent SurClic, bool Coche,
                          int32_t Retrait, int32_t Position);
  void AjouterBouton(const std::string& Nom, const std::string& Texte, TNotifyEvent SurClic, int32_t Position);
  // The control leaves the list at once and is freed after the current event (it may be the one
  // whose click asks for it).
  void SupprimerControle(const std::string& Nom);
  TControl* Controle(const std::string& Nom) const;
  // Check boxes and radio buttons: ticked; any control: enabled (False when unknown).
  bool Coche(const std::string& Nom) const;
  void SetCoche(const std::string& Nom, bool Valeur);
  bool Actif(const std::string& Nom) const;
  void SetActif(const std::string& Nom, bool Valeur);
  // Radio buttons only (0 otherwise).
  int32_t GroupeIndex(const std::string& Nom) const;
  void SetGroupeIndex(const std::string& Nom, int32_t Valeur);
  TNotifyEvent SurClic(const std::string& Nom) const;
  void SetSurClic(const std::string& Nom, TNotifyEvent Evenement);
  int32_t NombreControlesVisibles() const;
  // The name of the N-th visible control (from 1), empty when there is none.
  std::string NomControleVisible(int32_t N) const;

  TVMbsSkinScrollBar* ScrollBar() const { return FScrollBar; }
  TPanel* PanelMessages() const { return FPanelMessages; }
  TPanel* PanelCheckBox() const { return FPanelCheckBox; }
  TLabel* LabelTitreMessage() const { return FLabelTitreMessage; }
  TLabel* LabelMessage() const { return FLabelMessage; }
  TVMSkinCheckBox* CheckBoxBas() const { return FCheckBoxBas; }

  void WndProc(TMessage& Message) override;

 private:
  void Inserer(const std::string& Nom, const std::string& Texte, TControl* C, int32_t Position);
  // A check box or radio button of the check panel, set up as both are.
  template <class TCase>
  void AjouterCase(const std::string& Nom, const std::string& Texte, TNotifyEvent SurClic, bool Coche, int32_t Retrait,
                   int32_t Position);
  void ApresChangement();
  void DisposerLargeurs();
  void DisposerTextes();
  void DisposerCheckBox();
  void DisposerVerticalement();
  void Rewrap(TControl* C);

  TVMbsSkinScrollBar* FScrollBar = nullptr;
  TPanel* FPanelMessages = nullptr;
  TLabel* FLabelTitreMessage = nullptr;
  TLabel* FLabelMessage = nullptr;
  TLabel* FLabelTitreQuestion = nullptr;
  TLabel* FLabelMessageQuestion = nullptr;
  TPanel* FPanelCheckBox = nullptr;
  TVMSkinCheckBox* FCheckBoxBas = nullptr;
  std::vector<std::pair<std::string, TControl*>> FControles;
  std::vector<TControl*> FALiberer;
  int32_t FLargeur = 418;
  int32_t FHauteurMin = 118;
  int32_t FHauteurMax = 418;
  std::string FTitreMessage, FMessage, FTitreQuestion, FMessageQuestion, FTexteCheckBoxBas;
  bool FConstruit = false;
};

}  // namespace kz
