#pragma once
// TVMCustomBoiteDeDialogue: the base of every skinned dialog and message box. A frameless form with
// rounded corners and a coloured border, a title band on top (caption, picture, close, help and
// configuration buttons; a press on it drags the box), a content frame of a class given at creation in
// a content panel, and a row of skinned buttons at the bottom chosen among eleven (TVMBDBouton). The
// box remembers which button closed it (BoutonClique); ResultatModal turns it into the usual modal
// result. The title's close button and Escape answer Cancel, else No to all, else No, else Close,
// whichever the box shows first in that order.
//
// Layout: the title band at the top of the client area, the content 4 pixels below it, the button row
// (30 high) 4 pixels below the content, BorderWidth 8 around. ClientWidth and ClientHeight are the
// content's (the rounded content panel's border excluded).
#include <array>
#include <cstdint>
#include <string>

#include "platform/gui/ExtCtrls.h"
#include "platform/gui/Forms.h"
#include "ui/controls/VMFrame.h"
#include "ui/skin/VMArrondi.h"
#include "ui/skin/VMPanelArrondi.h"
#include "ui/skin/VMPanelTitre.h"
#include "ui/skin/VMSkinnable.h"

namespace kz {

class TVMbsSkinButton;

enum TVMBDBouton : uint8_t {
  VMBAucun,
  VMBYes,
  VMBYesToAll,
  VMBNo,
  VMBNoToAll,
  VMBCancel,
  VMBOK,
  VMBRetry,
  VMBFermer,
  VMBCreer,
  VMBInterrompre
};
constexpr int NombreVMBDBoutons = 11;
// A set of buttons: bit n for value n.
using TVMBDBoutons = uint16_t;
constexpr TVMBDBoutons BD(TVMBDBouton B) { return static_cast<TVMBDBoutons>(1u << B); }
constexpr bool Contient(TVMBDBoutons Ensemble, TVMBDBouton B) { return (Ensemble & BD(B)) != 0; }

// The modal result a button answers: 6 Yes, 10 Yes to all, 7 No, 9 No to all, 2 Cancel, 1 OK and
// Close, 4 Retry, 0 otherwise.
int32_t ResultatModal(TVMBDBouton Bouton);
// The caption of a button (translated), empty for VMBAucun.
std::string CaptionBouton(TVMBDBouton Bouton);
// The button the title's close button (and Escape) answers for a set of buttons.
TVMBDBouton BoutonFermeture(TVMBDBoutons Boutons);
// The lefts of the row's buttons, placed from the right end of a row of width LargeurRangee, values
// 10 down to 1 (Ecart pixels apart): Left to right the row reads Yes, Yes to all, No, No to all,
// Cancel, OK, Retry, Close, Create, Interrupt. Index: the button's value.
std::array<int32_t, NombreVMBDBoutons> PlacerBoutons(TVMBDBoutons Boutons,
                                                     const std::array<int32_t, NombreVMBDBoutons>& Largeurs,
                                                     int32_t LargeurRangee, int32_t Ecart);
// The row's width: 1 + the buttons' widths (+ Ecart each).
int32_t LargeurRangee(TVMBDBoutons Boutons, const std::array<int32_t, NombreVMBDBoutons>& Largeurs, int32_t Ecart);

class TVMCustomBoiteDeDialogue : public TForm {
  KZ_CLASSE(TVMCustomBoiteDeDialogue, TForm)
 public:
  // An empty box: no button, no caption, no frame, no picture, no skin data.
  explicit TVMCustomBoiteDeDialogue(TComponent* Owner);
  // The box with its buttons, caption, content frame (a TVMFrame class, or null for a 300 x 100 content
  // area), title picture and skin data.
  TVMCustomBoiteDeDialogue(TComponent* Owner, TVMBDBoutons Boutons, const std::string& Caption,
                           const TClass* ClasseFrame, const TGraphic* Image, TVMbsSkinData* SkinData);
  ~TVMCustomBoiteDeDialogue() override;
  void AfterConstruction() override;
  void* GetInterface(const TGUID& IID) override;

  TVMCustomArrondi* Arrondi() const { return FArrondi.get(); }
  TVMCustomSkinnable* VMSkinInformations() const { return FSkin.get(); }
  TVMCustomPanelTitre* PanelTitre() const { return FPanelTitre; }
  TVMCustomPanelArrondi* PanelContenu() const { return FPanelContenu; }
  TPanel* PanelBoutons() const { return FPanelBoutons; }
  TVMFrame* Frame() const { return FFrame; }

  TVMBDBoutons Boutons() const { return FBoutons; }
  // Rebuilds the button row.
  void SetBoutons(TVMBDBoutons Boutons);
  TVMbsSkinButton* Bouton(TVMBDBouton B) const { return FBoutonsCrees[B]; }
  bool ActifBouton(TVMBDBouton B) const { return FActifs[B]; }
  void SetActifBouton(TVMBDBouton B, bool Actif);
  void SetSurClicBouton(TVMBDBouton B, TNotifyEvent Evenement) { FSurClic[B] = std::move(Evenement); }
  TVMBDBouton BoutonClique() const { return FBoutonClique; }
  const std::string& IdentifiantAide() const { return FIdentifiantAide; }
  void SetIdentifiantAide(const std::string& V) { FIdentifiantAide = V; }
  bool TitreVisible() const { return FTitreVisible; }

  // The title band's caption and buttons.
  std::string Titre() const;
  void SetTitre(const std::string& Texte);
  bool Aide() const;
  void SetAide(bool V);
  bool Configuration() const;
  void SetConfiguration(bool V);
  bool BoutonFermerTitre() const;
  void SetBoutonFermerTitre(bool V);
  void SetImage(const TGraphic* Graphique);
  virtual void AjouterBoutonTitre(int32_t Position, const std::string& Nom);
  virtual void SupprimerBoutonTitre(const std::string& Nom);

  TNotifyEvent OnBoutonAideTitreClick;
  TNotifyEvent OnBoutonFermerTitreClick;
  TNotifyEvent OnBoutonConfigutationTitreClick;

  // The content area's size (see the header).
  int32_t ContenuLargeur() const;
  int32_t ContenuHauteur() const;
  void SetContenuLargeur(int32_t V);
  void SetContenuHauteur(int32_t V);
  // The box takes the frame's size (300 x 100 without frame).
  void AjusterAuFrame();

  // Shows the box (the base: modally; Immediat does not matter).
  virtual void Afficher(bool Immediat);

  void AdjustClientRect(TRect& R) const override;
  void WMNCPaint(TCanvas& Canevas) override;
  void Invalidate() override;

  // The button's action: BoutonClique, its click event, then closing.
  void CliquerBouton(TVMBDBouton B);

 protected:
  virtual void Construire(TVMBDBoutons Boutons, const std::string& Caption, const TClass* ClasseFrame,
                          const TGraphic* Image, TVMbsSkinData* SkinData);
  virtual TVMCustomPanelTitre* CreerPanelTitre();
  // Places the buttons of the row and sizes the box around its content.
  void DisposerBoutons();
  void Resize() override;
  void KeyDown(uint16_t& Key, TShiftState Shift) override;
  void MouseDown(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y) override;
  void Notification(TComponent* Composant, TOperation Operation) override;
  // The band takes its settings (CreerPanelTitre's and the skinned box's).
  void ReglerPanelTitre(TVMCustomPanelTitre* Bande);
  void Glisser();

 private:
  void ClicFermerTitre();
  void ClicAide();
  int32_t BordContenu() const;
  int32_t HauteurAuDessus() const;
  int32_t HauteurAuDessous() const;

  TVMBDBoutons FBoutonsInitiaux = 0;
  std::string FCaptionInitiale;
  const TClass* FClasseFrame = nullptr;
  const TGraphic* FImageInitiale = nullptr;
  TVMbsSkinData* FSkinDataInitiale = nullptr;

  TPtr<TVMCustomArrondi> FArrondi;
  TPtr<TVMCustomSkinnable> FSkin;
  TVMCustomPanelTitre* FPanelTitre = nullptr;
  TVMCustomPanelArrondi* FPanelContenu = nullptr;
  TVMFrame* FFrame = nullptr;
  TPanel* FPanelBoutons = nullptr;
  TVMBDBoutons FBoutons = 0;
  std::array<int32_t, NombreVMBDBoutons> FLargeurs{};
  std::array<TVMbsSkinButton*, NombreVMBDBoutons> FBoutonsCrees{};
  std::array<bool, NombreVMBDBoutons> FActifs{};
  std::array<TNotifyEvent, NombreVMBDBoutons> FSurClic{};
  TVMBDBouton FBoutonClique = VMBAucun;
  std::string FIdentifiantAide;
  bool FTitreVisible = true;
  bool FAjustement = false;
  HRGN FRegionFenetre = nullptr;  // given to the window, which owns it
};

// A box that publishes its title band and buttons.
class TVMBoiteDeDialogueGenerale : public TVMCustomBoiteDeDialogue {
  KZ_CLASSE(TVMBoiteDeDialogueGenerale, TVMCustomBoiteDeDialogue)
 public:
  using TVMCustomBoiteDeDialogue::TVMCustomBoiteDeDialogue;
};

// The nearest dialog box among the control's parents (itself included), null when none.
TVMCustomBoiteDeDialogue* BoiteDeDialogueParente(TControl* Controle);

}  // namespace kz
