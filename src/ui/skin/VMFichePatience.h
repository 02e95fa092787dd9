#pragma once
// The wait screen: a small borderless rounded form with a logo, a text, an optional secondary line, a
// gauge (the skin's progress gauge, or the endless gauge) and an optional "&Interrompre" button;
// callers drive it through IPatience. Its rules (options, value moves and refresh, size and layout)
// are pure functions below.
//
// The screen's lifetime follows IPatience's reference count: CreerPatience answers it counted once,
// and it frees itself when the last reference is released. Showing it disables the program's other
// windows; hiding it enables them again. Escape closes it only while the work it shows can be given up
// (Abandonnable): the work is then abandoned; otherwise the screen stays until the work ends. Main
// thread only.
#include <cstdint>
#include <functional>
#include <string>

#include "framework/ProprietePubliee.h"
#include "platform/gui/ExtCtrls.h"
#include "platform/gui/Forms.h"
#include "platform/gui/StdCtrls.h"
#include "platform/gui/Types.h"

namespace kz {

enum TVMPatienceOption : uint8_t {
  VMPOAvecInterruption,        // the "&Interrompre" button is shown
  VMPOInfinie,                 // the endless gauge instead of the progress gauge
  VMPOPourcentageProgression,  // the progress gauge shows a percentage
  VMPOChiffreProgression,      // the progress gauge shows its progress text
  VMPOAfficherRestant,         // the progress text is ValeurMax - Valeur (unless counting down)
  VMPODecroissant,             // progress counts down
  VMPOInfoSecondaire,          // the secondary line is shown
  VMPOActualisationSurTimer,   // the gauge is refreshed at most every 500 ms
};
using TVMPatienceOptions = uint8_t;  // bit n for option n
constexpr TVMPatienceOptions OptionPatience(TVMPatienceOption O) { return static_cast<TVMPatienceOptions>(1u << O); }
constexpr bool AOptionPatience(TVMPatienceOptions Options, TVMPatienceOption O) { return (Options >> O) & 1u; }

// The values of a wait screen and the refresh of its progress gauge.
class TProgressionPatience {
 public:
  static constexpr int64_t DelaiActualisation = 500;  // ms, with VMPOActualisationSurTimer

  TVMPatienceOptions Options = OptionPatience(VMPOInfinie);
  uint32_t Valeur = 0;
  uint32_t ValeurMin = 0;
  uint32_t ValeurMax = 100;

  // Each answers whether the gauge is to be refreshed now (Maintenant: the monotonic ms), and then
  // counts that refresh. Valeur := V, refreshed when due.
  bool SetValeur(uint32_t V, int64_t Maintenant);
  // ValeurMin := V and, unless counting down, Valeur := V; always refreshed.
  bool SetValeurMin(uint32_t V, int64_t Maintenant);
  // ValeurMax := V and, counting down, Valeur := V; always refreshed.
  bool SetValeurMax(uint32_t V, int64_t Maintenant);
  // Counting down, Valeur - min(Valeur, Pas), else Valeur + Pas; then kept within ValeurMin ..
  // ValeurMax; refreshed when due.
  bool Progresser(uint32_t Pas, int64_t Maintenant);
  // Valeur in decimal, or ValeurMax - Valeur with VMPOAfficherRestant without VMPODecroissant.
  std::string TexteProgression() const;

 private:
  bool Actualiser(bool Force, int64_t Maintenant);
  bool FDejaActualise = false;
  int64_t FDerniereActualisation = 0;
};

// What a wait screen shows, measured.
struct TPartiesPatience {
  TSize Texte;  // the main text
  TSize Info;   // the secondary line
  bool InfoVisible = false;
  int32_t HauteurJaugeInfinie = 0;  // 0: not shown
  int32_t HauteurJauge = 0;         // the progress gauge, 0: not shown
  TSize Patienter;                  // "Veuillez patienter"
  TSize Bouton;                     // "&Interrompre"
  bool BoutonVisible = false;
};
// The client size: the logo is a square as high as the client area, the stack of lines at its right.
TSize TaillePatience(const TPartiesPatience& P);
struct TDispositionPatience {
  TRect Logo, Texte, Info, JaugeInfinie, Jauge, Patienter, Bouton;  // empty when not shown
};
TDispositionPatience DisposerPatience(const TPartiesPatience& P, TSize Client);

class TVMPanelArrondi;
class TVMbsSkinButton;
class TVMbsSkinData;
class TVMbsSkinGauge;
class TVMCustomArrondi;
class TVMCustomSkinnable;
class TVMGaugeInfinie;

class IPatience : public virtual IInterface {
 public:
  KZ_IID("{6690DAC9-3298-4B0B-85A8-3BD4688EC613}")
  virtual bool GetInterrompu() = 0;
  virtual void SetTexte(const std::string& Texte) = 0;
  virtual void SetTexteInfoProgression(const std::string& Texte) = 0;
  virtual void SetValeur(uint32_t V) = 0;
  virtual void SetValeurMin(uint32_t V) = 0;
  virtual void SetValeurMax(uint32_t V) = 0;
  virtual void Progresser(uint32_t Pas) = 0;
  virtual void Afficher() = 0;
  virtual void Masquer() = 0;
};

class TVMCustomPatience : public TForm, public IPatience {
  KZ_CLASSE(TVMCustomPatience, TForm)
  KZ_PROPRIETES_PUBLIEES
 public:
  // "Traitement en cours ...", the endless gauge, no skin data.
  explicit TVMCustomPatience(TComponent* Owner);
  TVMCustomPatience(TComponent* Owner, const std::string& Texte, TVMPatienceOptions Options, TVMbsSkinData* SkinData);
  ~TVMCustomPatience() override;
  // Initialiser with what the constructor was given.
  void AfterConstruction() override;
  // Enables the windows its showing disabled.
  void BeforeDestruction() override;

  // IInterface: IPatience and the delegates' interfaces; the count frees the screen at 0.
  HRESULT QueryInterface(const TGUID& Guid, void** Obj) override;
  int32_t _AddRef() override;
  int32_t _Release() override;
  void* GetInterface(const TGUID& Guid) override;

  // IPatience
  bool GetInterrompu() override { return FInterrompu; }
  void SetTexte(const std::string& Texte) override;
  void SetTexteInfoProgression(const std::string& Texte) override;
  void SetValeur(uint32_t V) override;
  void SetValeurMin(uint32_t V) override;
  void SetValeurMax(uint32_t V) override;
  void Progresser(uint32_t Pas) override;
  void Afficher() override;
  void Masquer() override;

  TVMPatienceOptions Options() const { return FProgression.Options; }
  void SetOptions(TVMPatienceOptions Options);
  uint32_t Valeur() const { return FProgression.Valeur; }
  uint32_t ValeurMin() const { return FProgression.ValeurMin; }
  uint32_t ValeurMax() const { return FProgression.ValeurMax; }
  // The progress gauge's text (see TProgressionPatience), as last refreshed.
  const std::string& TexteProgression() const { return FTexteProgression; }

  TLabel* LabelTexte() const { return FLabelTexte; }
  TLabel* LabelInfo() const { return FLabelInfo; }
  TLabel* LabelPatienter() const { return FLabelPatienter; }
  TVMbsSkinGauge* JaugeProgression() const { return FJaugeProgression; }
  TVMGaugeInfinie* JaugeInfinie() const { return FJaugeInfinie; }
  TImage* Logo() const { return FLogo; }
  TVMbsSkinButton* BoutonInterrompre() const { return FBoutonInterrompre; }
  // The rounded panel that fills the screen and carries its border.
  TVMPanelArrondi* Fond() const { return FFond; }
  TVMCustomArrondi* Arrondi() const;
  TVMCustomSkinnable* VMSkinInformations() const { return FSkin.get(); }

  // What the published Color, BorderWidth, BorderIcons and BorderStyle answer: the screen sets its own
  // colour and frameless border, so they read "Inutilisé" and writes through them are ignored.
  std::string ProprieteInutilisee() const { return "Inutilisé"; }
  void SetProprieteInutilisee(const std::string& Valeur) { (void)Valeur; }

  // The client size the shown parts need, and their places.
  void TaillerAuContenu();
  // Escape: when the work can be given up, Abandonne becomes True and the screen is hidden (the other
  // windows enabled again); otherwise nothing.
  void KeyDown(uint16_t& Key, TShiftState Shift) override;
  // Whether the work shown now can be given up (a wait routine sets it while such a work runs), and
  // whether the user gave it up.
  bool Abandonnable() const { return FAbandonnable; }
  void SetAbandonnable(bool Valeur) { FAbandonnable = Valeur; }
  bool Abandonne() const { return FAbandonne; }

 protected:
  virtual void Initialiser(const std::string& Texte, TVMPatienceOptions Options, TVMbsSkinData* SkinData);
  void Resize() override;
  void Actualiser(bool Force);

 private:
  TPartiesPatience Parties() const;
  std::string FTexteInitial;
  TVMPatienceOptions FOptionsInitiales;
  TVMbsSkinData* FSkinDataInitiale;
  TPtr<TVMCustomSkinnable> FSkin;
  TVMPanelArrondi* FFond = nullptr;
  TLabel* FLabelTexte = nullptr;
  TLabel* FLabelInfo = nullptr;
  TLabel* FLabelPatienter = nullptr;
  TVMbsSkinGauge* FJaugeProgression = nullptr;
  TVMGaugeInfinie* FJaugeInfinie = nullptr;
  TImage* FLogo = nullptr;
  TVMbsSkinButton* FBoutonInterrompre = nullptr;
  TProgressionPatience FProgression;
  std::string FTexteProgression;
  bool FInterrompu = false;
  bool FAbandonnable = false;
  bool FAbandonne = false;
  int32_t FReferences = 0;
  TTaskWindowList FFenetresDesactivees;
  bool FFenetresPrises = false;
};

// The skinned screen: Couleur1 of the skin's scheme inside, Couleur6 for its border.
class TVMSkinPatience : public TVMCustomPatience {
  KZ_CLASSE(TVMSkinPatience, TVMCustomPatience)
 public:
  using TVMCustomPatience::TVMCustomPatience;

 protected:
  void Initialiser(const std::string& Texte, TVMPatienceOptions Options, TVMbsSkinData* SkinData) override;
};

// A skinned wait screen (owned by the application), counted once: the caller releases it.
IPatience* CreerPatience(const std::string& Texte, TVMPatienceOptions Options, TVMbsSkinData* SkinData);

// The wait routines. Each shows a skinned screen (SkinData) with Texte and its options, runs the
// caller's code once the window system shows the screen and it is painted (at most
// DelaiAffichagePatienceSkin milliseconds after it is shown, since nothing paints while the code keeps
// the program busy), then hides it, whether the code ends or raises; the screen goes with its last
// IPatience reference. While a command the code runs through the system's runner (LanceurCommandes.h)
// works, the event loop keeps turning, so the gauge moves. The screen is modal meanwhile (every other
// window disabled). While a work that can be asked to end runs (ExecuterHorsDuFil with Interrompre),
// Escape gives it up: the screen goes at once, the work is asked to end, and every later wait of the
// same routine is given up as well, so the code ends without waiting again.
inline constexpr int32_t DelaiAffichagePatienceSkin = 1000;

// The screen that the routines with a value and with choices hold while their code runs, for that code
// to drive (the text, the secondary line, the interruption); null otherwise, and after each routine.
IPatience* PatienceCourante();
// The module's finalisation: PatienceCourante is cleared.
void FinaliserModuleVMFichePatience();

// The endless gauge around Methode: the wait service's routine (ExecuterAvecPatience), and the one of
// the hooks that take a procedure or a method without argument.
void ExecuterAvecPatienceSkin(const std::string& Texte, const std::function<void()>& Methode, TVMbsSkinData* SkinData);
// The endless gauge around Procedure (Valeur); PatienceCourante is the screen meanwhile.
void AttendreAvecPatienceValeur(const std::string& Texte, const std::function<void(TObject*)>& Procedure,
                                TObject* Valeur, TVMbsSkinData* SkinData);
// The endless gauge around Methode (A).
void AttendreAvecPatienceMethodeArgument(const std::string& Texte, const std::function<void(TObject*)>& Methode,
                                         TObject* A, TVMbsSkinData* SkinData);
// Around Procedure: the endless gauge, or the progress gauge when JaugeFinie; the "&Interrompre"
// button when AvecInterruption. PatienceCourante is the screen meanwhile: the code sets its values and
// reads whether the user interrupted it.
void AttendreAvecPatienceChoix(const std::string& Texte, const std::function<void()>& Procedure, bool JaugeFinie,
                               bool AvecInterruption, TVMbsSkinData* SkinData);
// Code called Nombre times under the progress gauge, counting down with its figure: the gauge starts at
// Nombre (SetValeurMax), and after every tenth call it shows the number of calls still to do.
void AttendreAvecPatienceCompte(const std::string& Texte, const std::function<void()>& Code, uint32_t Nombre,
                                TVMbsSkinData* SkinData);

}  // namespace kz
