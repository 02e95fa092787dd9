#pragma once
// In-place entry: a borderless entry field laid over a cell of a grid list (or a rectangle of any
// window) while a nested run of the event loop waits for the user to validate or cancel. The routine
// answers whether a value was validated, the text, and the key that ended the entry (so that the
// list's editing sequence knows where to go next). At most one entry runs at a time.
//
// An entry ends with Enter (validated; not while an obligatory field is empty), Escape (cancelled),
// a key the validation routine accepts (validated, that key's TypeToucheDeValidation kept), leaving
// the field (validated; cancelled when obligatory and empty), TerminerSaisieEnCours, an exception
// (not validated, the exception shown), or when the field's window is destroyed or the application
// terminates (cancelled). Nothing touches the window after it is gone.
//
// Option is the field's data type: 0 free text; 6 a whole number (digits, a leading minus) for the
// text field; the numeric field takes digits (and the decimal separator when Masque has one) as its
// picture Masque allows ('9' a digit, the other characters count as places). LongueurMax is 1..255.
// Drapeau selects the whole text each time the field takes the focus, so typing replaces it.
//
// Main thread only.
#include <cstdint>
#include <functional>
#include <string>

#include "platform/gui/StdCtrls.h"

namespace kz {

class TZelCustomList;

enum TypeToucheDeValidation : uint8_t {
  tvAucune,
  tvRetour,
  tvTabulationAvant,
  tvTabulationArriere,
  tvFlecheHaut,
  tvFlecheBas,
  tvDebut,
  tvFin,
  tvPageHaut,
  tvPageBas,
  tvFlecheGauche,
  tvFlecheDroite
};

// Asked with every key that goes down in the field: AuDebut when nothing is selected and the caret
// stands before the first character, AFin after the last one. True ends the entry (validated) with
// the key stored in Validation.
using TValidationSaisie = std::function<bool(uint16_t Touche, TShiftState Shift, bool AuDebut, bool AFin,
                                             TypeToucheDeValidation& Validation)>;

// Enter gives tvRetour; any other key goes on.
bool ValidationEntree(uint16_t Touche, TShiftState Shift, bool AuDebut, bool AFin, TypeToucheDeValidation& Validation);
// Tab gives tvTabulationAvant (whatever the shift), Enter tvRetour; any other key goes on.
bool ValidationEntreeTab(uint16_t Touche, TShiftState Shift, bool AuDebut, bool AFin,
                         TypeToucheDeValidation& Validation);

// The end status of the running entry (0 while it runs).
constexpr uint8_t SaisieValidee = 1 << 0;
constexpr uint8_t SaisieAnnulee = 1 << 1;
constexpr uint8_t SaisieException = 1 << 2;
constexpr uint8_t SaisieParTouche = 1 << 3;
constexpr uint8_t SaisieParSortie = 1 << 4;

bool SaisirTexteCellule(TZelCustomList* Liste, uint8_t Option, int32_t Colonne, int32_t Ligne, int32_t LongueurMax,
                        bool Drapeau, bool Obligatoire, const TValidationSaisie& Validation,
                        TypeToucheDeValidation& Touche, std::string& Texte);
// How an entry checked by a rule ended (SaisirCorrigee).
enum TIssueSaisieCorrigee : uint8_t {
  ISC_Acceptee,  // validated, and the rule accepted the text
  ISC_Annulee,   // cancelled, the first time or once opened again
  ISC_Disparue,  // the window went while the rule spoke: nothing of it may be touched
};
// One opening of an entry checked by a rule: the entry over its place, starting from Texte, its whole
// text selected when Reouverte; whether it was validated, and the key that ended it (tvAucune when it
// was left for another control). The entry itself is never obligatory: SaisirCorrigee judges an empty
// text.
using TOuvertureSaisie = std::function<bool(bool Reouverte, TypeToucheDeValidation& Touche, std::string& Texte)>;
// The way every in-place value is refused: Ouvrir, then Accepter with the validated text. However the
// entry was ended but Escape (a validating key, Tab, an arrow, a click elsewhere, TerminerSaisieEnCours
// validating), a text Accepter refuses (it has said why, in a box) is given back in the entry, opened
// again at its place once the box has gone, the whole text selected so that the keys typed next replace
// it. Escape cancels, the value as it was and no box. Obligatoire: an empty text (blanks only) is
// refused before Accepter, with a box saying a value is needed; an entry that opened empty and was left
// for another control without anything typed (a creation row clicked by mistake) is only cancelled.
// Fenetre is the window the entry lies on. Reouverte (when given) tells whether the entry was opened
// again.
TIssueSaisieCorrigee SaisirCorrigee(TWinControl* Fenetre, const TOuvertureSaisie& Ouvrir,
                                    TypeToucheDeValidation& Touche, std::string& Texte, bool Obligatoire,
                                    const std::function<bool(const std::string& Texte)>& Accepter,
                                    bool* Reouverte = nullptr);
// SaisirCorrigee over a cell of a grid list; Drapeau is the first opening's.
TIssueSaisieCorrigee SaisirTexteCelluleCorrigee(TZelCustomList* Liste, uint8_t Option, int32_t Colonne, int32_t Ligne,
                                                int32_t LongueurMax, bool Drapeau, bool Obligatoire,
                                                const TValidationSaisie& Validation, TypeToucheDeValidation& Touche,
                                                std::string& Texte,
                                                const std::function<bool(const std::string& Texte)>& Accepter,
                                                bool* Reouverte = nullptr);
// SaisirCorrigee over a number field laid on a rectangle (SaisirNombreRect); Drapeau is the first
// opening's.
TIssueSaisieCorrigee SaisirNombreRectCorrige(TWinControl* Parent, uint8_t Option, const TRect& Rect,
                                             const std::string& Masque, bool Drapeau, bool Obligatoire,
                                             const TValidationSaisie& Validation, TypeToucheDeValidation& Touche,
                                             std::string& Texte,
                                             const std::function<bool(const std::string& Texte)>& Accepter);
// The same, the characters shown as "*"; the text is never copied out of the field.
bool SaisirMotDePasseCellule(TZelCustomList* Liste, uint8_t Option, int32_t Colonne, int32_t Ligne, int32_t LongueurMax,
                             bool Obligatoire, const TValidationSaisie& Validation, TypeToucheDeValidation& Touche,
                             std::string& Texte);
// Over a rectangle of Parent (its client coordinates), in Parent's font; AvecBordure keeps the field's
// single border. An entry already running is ended (validated) instead, and the answer is False.
bool SaisirTexteRect(TWinControl* Parent, uint8_t Option, const TRect& Rect, int32_t LongueurMax, bool Drapeau,
                     bool Obligatoire, bool AvecBordure, const TValidationSaisie& Validation,
                     TypeToucheDeValidation& Touche, std::string& Texte);
// A number over a rectangle, with a spinner at its right when AvecCompteur; "-" only with Negatifs.
// The validated text has its first "," replaced by the locale's decimal separator.
bool SaisirNombreRect(TWinControl* Parent, uint8_t Option, const TRect& Rect, const std::string& Masque,
                      bool AvecCompteur, bool Drapeau, bool Negatifs, bool Obligatoire,
                      const TValidationSaisie& Validation, TypeToucheDeValidation& Touche, std::string& Texte);

// The way a field of a dialog is refused: the box (an information, OK) says Message, then the field
// is given back, once the box has gone, with the keyboard in it: a password (a field showing a
// password character) emptied, any other text selected, so that the keys typed next replace it. The
// keyboard goes to the field at once when its window is active, else when it is active again. Nothing
// is touched when the field went while the box was shown.
void RefuserSaisie(TCustomEdit* Champ, const std::string& Message);

// The entry field: keys and leaving end the entry as above.
class TChampsSaisieSimple : public TCustomEdit {
  KZ_CLASSE(TChampsSaisieSimple, TCustomEdit)
 public:
  explicit TChampsSaisieSimple(TComponent* Owner);

  uint8_t TypeDonnee = 0;
  bool Obligatoire = false;
  TValidationSaisie Validation;
  TypeToucheDeValidation ToucheFinale = tvAucune;

  // Ends the entry: not validated, or validated unless obligatory and empty.
  void Terminer(bool Valider);
  bool Vide() const { return Text().empty(); }

  uint32_t WMGetDlgCode() const override;
  void KeyDown(uint16_t& Key, TShiftState Shift) override;
  void KeyPress(char& Key) override;
  void DoExit() override;

 protected:
  // Whether a typed character may go into the field.
  virtual bool CaractereAdmis(char Caractere);
};

// A number field: the picture's places, "-" only with Negatifs, "." typed as the decimal separator.
class TChampsSaisieNumerique : public TChampsSaisieSimple {
  KZ_CLASSE(TChampsSaisieNumerique, TChampsSaisieSimple)
 public:
  explicit TChampsSaisieNumerique(TComponent* Owner) : TChampsSaisieSimple(Owner) {}
  std::string Masque;
  bool Negatifs = false;
  // Adds Pas to the number (the spinner's arrows), kept within the picture.
  void Incrementer(int32_t Pas);

 protected:
  bool CaractereAdmis(char Caractere) override;
};

// The spinner beside a number field: its upper half adds one, its lower half takes one away. It never
// takes the focus from its field.
class TCompteurSaisie : public TCustomControl {
  KZ_CLASSE(TCompteurSaisie, TCustomControl)
 public:
  explicit TCompteurSaisie(TComponent* Owner);
  TChampsSaisieNumerique* Champ = nullptr;
  void Paint() override;
  void MouseDown(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y) override;
};

// The status of the entry running (0 while it runs, or when none does).
uint8_t StatutSaisie();

// Ends the entry in progress, cancelled with Annuler, validated otherwise; False when none runs.
bool TerminerSaisieEnCours(bool Annuler);

// Whether an entry is in progress: the hook, which the module's start sets to the default (a field
// of this module is shown, the period choice is shown, or the entry fields' flag is set).
using TCrochetSaisieEnCours = std::function<bool()>;
bool SaisieEnCours();
// Installs a hook and answers the one it replaces.
TCrochetSaisieEnCours DefinirCrochetSaisieEnCours(TCrochetSaisieEnCours Crochet);
bool SaisieEnCoursParDefaut();
// Whether a field of this module is open (the list's mouse ends it before anything else).
bool ChampSaisieOuvert();

void InitialiserModuleSaisies();
void FinaliserModuleSaisies();

}  // namespace kz
