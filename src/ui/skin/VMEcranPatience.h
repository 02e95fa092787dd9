#pragma once
// TFichePatience: the small skinned wait window of long operations on the system service (its
// registration and removal): a message, an optional gauge, an optional trace and an Interrompre /
// Fermer button; while it shows, every other window of the program is disabled. Its layout rule is
// the pure TailleFichePatience. The module also sets the description of a system service.
#include <cstdint>
#include <string>

#include "platform/gui/ExtCtrls.h"
#include "platform/gui/Forms.h"
#include "platform/gui/Types.h"
#include "ui/skin/VMSkinFormArrondie.h"

namespace kz {

// What the form shows.
struct TPartiesFichePatience {
  bool PanneauBouton = false;  // the button's panel (with an interruption or a trace)
  bool PanneauJauge = false;
  bool PanneauTrace = false;
  int32_t LargeurTexte = 0;  // the message in its panel's font
  int32_t BordureConteneur = 10;
};
// The client size: 45 for the button's panel, 44 for the gauge's, 300 for the trace, 51 for the
// message and the borders; as wide as the message needs, at least 590 with a trace, else 250. The
// button's panel counts whenever it shows, whether the button is enabled or not, so a trace shown
// without an interruption keeps its 300 pixels.
TSize TailleFichePatience(const TPartiesFichePatience& P);

class TVMSkinMemo;
class TVMbsSkinButton;
class TVMbsSkinGauge;
class TVMbsSkinScrollBar;

// Caption "Patientez", resizeable, above the other windows, centred on the main form, Arial bold. It
// goes from running (the button "&Interrompre", or "&Fermer" disabled when no interruption is offered)
// to finished (AttendreFin: "&Fermer", waiting for the click); the caller frees it.
class TFichePatience : public TVMSkinFormArrondie {
  KZ_CLASSE(TFichePatience, TVMSkinFormArrondie)
 public:
  explicit TFichePatience(TComponent* Owner);
  ~TFichePatience() override;
  void AfterConstruction() override;
  // Enables the windows its showing disabled.
  void BeforeDestruction() override;

  TPanel* PanelPere() const { return FPanelPere; }
  TPanel* PanelTexte() const { return FPanelTexte; }
  TPanel* PanelTrace() const { return FPanelTrace; }
  TPanel* PanelGauge() const { return FPanelGauge; }
  TPanel* PanelPourcent() const { return FPanelPourcent; }
  TPanel* PanelBouton() const { return FPanelBouton; }
  TVMSkinMemo* Memo1() const { return FMemo; }
  TVMbsSkinScrollBar* VMbsSkinScrollBar1() const { return FBarre; }
  TVMbsSkinGauge* ProgressBar() const { return FJauge; }
  TVMbsSkinButton* BtnInterrompre() const { return FBouton; }

  bool Interrompu() const { return FInterrompu; }
  bool Termine() const { return FTermine; }
  bool AjoutEnTete() const { return FAjoutEnTete; }

  // Texte before the trace with AjoutEnTete, after it otherwise; shown at once.
  void AjouterTrace(const std::string& Texte);
  // Finished: the button enabled as "&Fermer", "Fin de traitement" traced, then the loop runs until
  // the button is clicked (or the window is closed or freed, or the application ends).
  void AttendreFin();
  // The client size from what shows (TailleFichePatience).
  void Disposer();

 protected:
  // Disables every other window of the program, then lays the form out.
  void DoShow() override;
  // Enables them again.
  void DoHide() override;

 private:
  friend TFichePatience* CreerFichePatience(TVMbsSkinData*, const std::string&, const std::string&, bool, bool, bool,
                                            bool);
  void ReactiverFenetres();
  TPanel* FPanelPere = nullptr;
  TPanel* FPanelTexte = nullptr;
  TPanel* FPanelTrace = nullptr;
  TPanel* FPanelGauge = nullptr;
  TPanel* FPanelPourcent = nullptr;
  TPanel* FPanelBouton = nullptr;
  TVMSkinMemo* FMemo = nullptr;
  TVMbsSkinScrollBar* FBarre = nullptr;
  TVMbsSkinGauge* FJauge = nullptr;
  TVMbsSkinButton* FBouton = nullptr;
  bool FInterrompu = false;
  bool FTermine = false;
  bool FAjoutEnTete = false;
  TTaskWindowList FFenetresDesactivees;
  bool FFenetresPrises = false;
};

// A wait form owned by the application: SkinData given, titled Titre, showing Texte; the gauge with
// AvecJauge; the button enabled with AvecInterruption (else captioned "&Fermer" and the form already
// finished); the button's panel with a trace or an interruption; the trace with AvecTrace, new lines
// on top with AjoutEnTete. Not shown yet.
TFichePatience* CreerFichePatience(TVMbsSkinData* SkinData, const std::string& Titre, const std::string& Texte,
                                   bool AvecJauge, bool AvecInterruption, bool AvecTrace, bool AjoutEnTete);

// Sets the description of the system service Service (the name of its unit) in its unit's file; the
// service manager reads it at its next reload. False, without error, when there is no such unit or
// its file could not be changed.
bool ModifierDescriptionService(const std::string& Service, const std::string& Description);

}  // namespace kz
