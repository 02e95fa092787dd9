/*
 * Lays a temporary edit field over a cell or a rectangle and runs a nested message loop until the
 * user validates or cancels. The entry routines gather their settings in a TParametresSaisie,
 * create the field inside the window, register it in a slot and hand it to Executer. Key and focus
 * handlers, the exception handler and TerminerSaisieEnCours report by setting bits in GStatut; a
 * nonzero value stops the loop, which then decides the outcome and copies the text back. The
 * SaisirCorrigee routines sit on top and reopen the entry while its text is refused. Status and
 * slots are shared by all entries, so one must finish before another starts.
 */
#include "ui/controls/Saisies.h"

#include <algorithm>

#include "platform/gui/Forms.h"
#include "platform/os/ServiceMessages.h"
#include "platform/rtl/ALaSortie.h"
#include "ui/controls/TexteTraduit.h"
#include "ui/controls/Times.h"
#include "ui/controls/VCLChoixPeriode.h"
#include "ui/controls/VCLEdit.h"
#include "ui/controls/VclListe.h"

namespace kz {

KZ_IMPLEMENTER_CLASSE(TChampsSaisieSimple)
KZ_IMPLEMENTER_CLASSE(TChampsSaisieNumerique)
KZ_IMPLEMENTER_CLASSE(TCompteurSaisie)

namespace {

// Bits of the Saisie... constants, added with |= so that several causes can stand together;
// Executer sets it back to 0 before each entry.
uint8_t GStatut = 0;
// The slots do not own their field: TEmplacement fills them and clears them before it frees the
// field.
TChampsSaisieSimple* GChampTexte = nullptr;
TChampsSaisieNumerique* GChampNumerique = nullptr;
// Built on first use, so it does not depend on the order in which static objects are initialised.
TCrochetSaisieEnCours& Crochet() {
  static TCrochetSaisieEnCours C;
  return C;
}

// The data types of the fields that take whole numbers.
constexpr uint8_t TypeEntier = 6;

bool Chiffre(char C) { return C >= '0' && C <= '9'; }

// What one entry needs, whichever routine runs it.
struct TParametresSaisie {
  // Must not be null when Executer runs: its font is read there. The routines test it first.
  TWinControl* Parent = nullptr;
  TRect Rect;
  uint8_t Option = 0;
  // Executer brings it into 1..255, so 0 becomes 1 and 1000 becomes 255.
  int32_t LongueurMax = 255;
  bool Drapeau = false;
  bool Obligatoire = false;
  bool AvecBordure = false;
  bool MotDePasse = false;
  bool PoliceParent = false;  // the parent's font, else the list's in black
  bool Cacher = false;        // hidden when the loop ends (the rectangle routines)
  // When empty, Executer uses ValidationEntree, so Enter still ends the entry.
  TValidationSaisie Validation;
};

// Runs the loop of one entry over a field already made (and owned by its parent); answers whether a
// value was validated and hands the field's text and final key back.
bool Executer(TChampsSaisieSimple* Champ, TCompteurSaisie* Compteur, const TParametresSaisie& P,
              TypeToucheDeValidation& Touche, std::string& Texte) {
  // Any message handled by the loop may destroy the window and its children, so each is watched by
  // a weak reference and tested before it is used again.
  TReferenceFaible<TWinControl> Parent(P.Parent);
  TReferenceFaible<TChampsSaisieSimple> RefChamp(Champ);
  TReferenceFaible<TCompteurSaisie> RefCompteur(Compteur);
  GStatut = 0;
  Champ->TypeDonnee = P.Option;
  Champ->SetMaxLength(std::clamp(P.LongueurMax, 1, 255));
  Champ->SetText(Texte);
  Champ->SetAutoSelect(P.Drapeau);
  Champ->Obligatoire = P.Obligatoire;
  Champ->Validation = P.Validation ? P.Validation : TValidationSaisie(ValidationEntree);
  Champ->SetBorderStyle(P.AvecBordure ? bsSingle : bsNone);
  if (P.MotDePasse) Champ->SetPasswordChar('*');
  if (P.PoliceParent) {
    Champ->SetParentFont(true);
  } else {
    Champ->SetParentFont(false);
    Champ->Font()->Assign(*P.Parent->Font());
    Champ->Font()->SetColor(clBlack);
  }
  // An exception while the entry runs ends it (not validated) once it has been shown.
  TApplication* App = Application();
  const TExceptionEvent Precedent = App ? App->OnException : TExceptionEvent();
  // The handler keeps its own copy of the previous one, so an exception is still shown in the
  // program's usual way after the status has been marked.
  if (App)
    App->OnException = [Precedent](TObject* Sender, const Exception& E) {
      // Makes the status nonzero, which stops the loop, without setting SaisieValidee.
      GStatut |= SaisieException;
      if (Precedent)
        Precedent(Sender, E);
      else if (TApplication* A = Application())
        A->ShowException(E);
    };
  // Puts the previous handler back on every way out, a thrown exception included, provided the
  // application object is still the same one.
  const TALaSortie Restaurer([&] {
    if (App && Application() == App) App->OnException = Precedent;
  });
  // The field is placed before it is shown, and an empty or inverted rectangle still gives it one
  // pixel each way.
  Champ->SetBounds(P.Rect.Left, P.Rect.Top, std::max(1, P.Rect.Width()), std::max(1, P.Rect.Height()));
  Champ->SetVisible(true);
  if (Compteur) Compteur->SetVisible(true);
  if (Champ->CanFocus()) Champ->SetFocus();
  // The keys typed once the entry has ended (its Return followed at once by the next key) go to what
  // comes after it, not to the field about to go.
  const TBoucleSaisieClavier Clavier(Champ, [] { return GStatut != 0; });
  // The tests come before HandleMessage, so a window destroyed by the last message is noticed
  // before the loop waits for another one.
  while (GStatut == 0) {
    // The entry ends as a cancel when the program goes or its window does.
    if (!App || App->Terminated() || !Parent || !RefChamp) {
      GStatut = SaisieAnnulee;
      break;
    }
    App->HandleMessage();
  }
  // Copied before the field is hidden, because losing the focus runs DoExit, which may change
  // GStatut.
  const uint8_t Statut = GStatut;
  // The field went with its window: leave without reading it, and Texte keeps the value it came
  // with.
  if (!RefChamp) {
    Touche = tvAucune;
    return false;
  }
  Touche = Champ->ToucheFinale;
  // Cancelling wins over validating: TerminerSaisieEnCours(true) sets 1 + 2 = 3, which holds
  // SaisieValidee and still ends as a cancel.
  bool Annule = Statut & SaisieAnnulee;
  // TerminerSaisieEnCours sets its bits without looking at the text, so the obligatory rule is
  // applied here. A status of 1 + 8 + 16 = 25 over an empty obligatory field becomes a cancel.
  if ((Statut & SaisieParSortie) && Champ->Obligatoire && Champ->Vide()) Annule = true;
  const bool Valide = (Statut & SaisieValidee) && !Annule;
  // Texte is written on validation alone; a cancelled entry leaves the caller's value as it was.
  if (Valide) Texte = Champ->Text();
  if (P.Cacher) {
    Champ->Hide();
    if (RefCompteur) RefCompteur->Hide();
  }
  return Valide;
}

// The slot of the field that runs is cleared however the entry ends.
template <class T>
struct TEmplacement {
  T*& Slot;
  TReferenceFaible<T> Ref;
  TEmplacement(T*& S, T* Champ) : Slot(S), Ref(Champ) { Slot = Champ; }
  ~TEmplacement() {
    // The slot is cleared before the field is freed, so code running during its destruction no
    // longer finds it through the slot. A field already destroyed with its window is not freed
    // twice.
    if (Slot == Ref.get() || !Ref) Slot = nullptr;
    if (Ref) Ref->Free();
  }
  // A copy would free the same field a second time.
  TEmplacement(const TEmplacement&) = delete;
  TEmplacement& operator=(const TEmplacement&) = delete;
};

bool SaisirTexte(TParametresSaisie P, TypeToucheDeValidation& Touche, std::string& Texte) {
  if (!P.Parent) return false;
  auto* Champ = Create<TChampsSaisieSimple>(P.Parent);
  // Hidden until Executer has given it its bounds, so it does not appear at a default place first.
  Champ->SetVisible(false);
  Champ->SetParent(P.Parent);
  const TEmplacement<TChampsSaisieSimple> Emplacement(GChampTexte, Champ);
  return Executer(Champ, nullptr, P, Touche, Texte);
}

}  // namespace

// ---------------------------------------------------------------------------------------------------
// Validation routines

bool ValidationEntree(uint16_t Touche, TShiftState, bool, bool, TypeToucheDeValidation& Validation) {
  // Any other key leaves Validation as it was, and the field treats the key in the ordinary way.
  if (Touche != VK_RETURN) return false;
  Validation = tvRetour;
  return true;
}

bool ValidationEntreeTab(uint16_t Touche, TShiftState, bool, bool, TypeToucheDeValidation& Validation) {
  if (Touche == VK_TAB) {
    Validation = tvTabulationAvant;
    return true;
  }
  if (Touche == VK_RETURN) {
    Validation = tvRetour;
    return true;
  }
  return false;
}

// ---------------------------------------------------------------------------------------------------
// The fields

TChampsSaisieSimple::TChampsSaisieSimple(TComponent* Owner) : TCustomEdit(Owner) {
  SetBorderStyle(bsNone);
  SetTabStop(true);
}

uint32_t TChampsSaisieSimple::WMGetDlgCode() const {
  // Enter, Escape and Tab end the entry before the form may use them.
  return TCustomEdit::WMGetDlgCode() | DLGC_WANTALLKEYS | DLGC_WANTTAB;
}

// Only marks the status; the field stays alive until Executer's loop sees the mark and its caller
// frees it.
void TChampsSaisieSimple::Terminer(bool Valider) {
  if (!Valider || (Obligatoire && Vide()))
    GStatut |= SaisieAnnulee;
  else
    GStatut |= SaisieValidee | SaisieParTouche | SaisieParSortie;
}

void TChampsSaisieSimple::KeyDown(uint16_t& Key, TShiftState Shift) {
  if (Key == VK_ESCAPE) {
    GStatut |= SaisieAnnulee;
    Key = 0;
    return;
  }
  // Both flags are false while text is selected. With "12" the caret at 0 gives AuDebut and at 2
  // gives AFin; in an empty field both are true.
  const int32_t Debut = SelStart(), Longueur = SelLength();
  const bool AuDebut = Longueur == 0 && Debut == 0;
  const bool AFin = Longueur == 0 && Debut == static_cast<int32_t>(Text().size());
  TypeToucheDeValidation V = ToucheFinale;
  // The routine writes into the copy V, so a key it accepts but the obligatory rule refuses leaves
  // ToucheFinale unchanged. Such a key then falls through: an Enter leaves the entry open, while a
  // Tab moves the focus below, and DoExit then cancels the empty entry.
  if (Validation && Validation(Key, Shift, AuDebut, AFin, V) && !(Obligatoire && Vide())) {
    ToucheFinale = V;
    GStatut |= SaisieValidee | SaisieParTouche;
    Key = 0;
    return;
  }
  if (Key == VK_TAB) {
    // A Tab the routine does not take moves the focus, as the form would.
    Key = 0;
    if (TCustomForm* F = GetParentForm(this)) F->SelectNext(this, !(Shift & ssShift), true);
    return;
  }
  TCustomEdit::KeyDown(Key, Shift);
}

bool TChampsSaisieSimple::CaractereAdmis(char Caractere) {
  // Only whole-number fields filter what is typed. The minus needs the caret at the start and no
  // other minus: "12" with the caret at 0 accepts it, "-12" does not.
  if (TypeDonnee != TypeEntier) return true;
  if (Chiffre(Caractere)) return true;
  return Caractere == '-' && SelStart() == 0 && Text().find('-') == std::string::npos;
}

void TChampsSaisieSimple::KeyPress(char& Key) {
  if (Key == 27) {
    GStatut |= SaisieAnnulee;
    Key = 0;
    return;
  }
  // Reached for an Enter that the validation routine did not take. It still validates, but
  // ToucheFinale is not set, so the caller sees tvAucune unless a key was stored before.
  if (Key == '\r') {
    if (!(Obligatoire && Vide())) GStatut |= SaisieValidee;
    Key = 0;
    return;
  }
  // The cast matters where char is signed: a byte such as 0xE9 would be -23, below 32, and would
  // skip the filter. Real control characters, such as Backspace (8), must pass.
  if (static_cast<uint8_t>(Key) >= 32 && !CaractereAdmis(Key)) {
    Key = 0;
    return;
  }
  TCustomEdit::KeyPress(Key);
}

void TChampsSaisieSimple::DoExit() {
  // Leaving the field ends an entry that is still running. One already ended by a key has status 1
  // + 8 = 9, without SaisieParSortie, and is left alone; one ended by Terminer or
  // TerminerSaisieEnCours gets the obligatory test again.
  if (GStatut == 0)
    GStatut = Obligatoire && Vide() ? SaisieAnnulee : (SaisieValidee | SaisieParTouche | SaisieParSortie);
  else if ((GStatut & SaisieParSortie) && Obligatoire && Vide())
    GStatut |= SaisieAnnulee;
  TCustomEdit::DoExit();
}

bool TChampsSaisieNumerique::CaractereAdmis(char Caractere) {
  const std::string T = Text();
  if (Caractere == '-') return Negatifs && SelStart() == 0 && T.find('-') == std::string::npos;
  // A separator is accepted when the picture has one and the text does not yet: "999.99" allows
  // one, "999" none.
  const bool Decimal = Masque.find_first_of(".,") != std::string::npos;
  if (Caractere == SeparateurDecimalTimes) return Decimal && T.find(SeparateurDecimalTimes) == std::string::npos;
  return Chiffre(Caractere);
}

// Reads the number from the text, adds the step, limits the result and writes it back. An empty
// field counts as 0, so one step up gives 1.
void TChampsSaisieNumerique::Incrementer(int32_t Pas) {
  const std::string T = Text();
  int64_t N = 0;
  bool Negatif = false;
  size_t I = 0;
  if (!T.empty() && T[0] == '-') {
    Negatif = true;
    I = 1;
  }
  for (; I < T.size() && Chiffre(T[I]); ++I) N = N * 10 + (T[I] - '0');
  if (Negatif) N = -N;
  N += Pas;
  // Without Negatifs a step down from 0 stays at 0.
  if (!Negatifs && N < 0) N = 0;
  // No more digits than the picture has places.
  const auto Places = static_cast<int32_t>(std::count(Masque.begin(), Masque.end(), '9'));
  // The bound is ten to the number of '9' places: "999" gives 1000, so the value stays within
  // -999..999 and a step up from 999 changes nothing. At most 18 places are counted because 10^19
  // does not fit in an int64_t. A picture without '9' sets no bound.
  int64_t Limite = 1;
  for (int32_t K = 0; K < std::min(Places, 18); ++K) Limite *= 10;
  if (Places > 0) N = std::clamp<int64_t>(N, -(Limite - 1), Limite - 1);
  SetText(std::to_string(N));
  // Selected so that digits typed next replace the number.
  SelectAll();
}

TCompteurSaisie::TCompteurSaisie(TComponent* Owner) : TCustomControl(Owner) {
  SetColor(clBtnFace);
  SetTabStop(false);
}

void TCompteurSaisie::Paint() {
  TCanvas& C = *Canvas();
  const TRect Client = ClientRect();
  // The same half height splits the clicks in MouseDown, so the drawing and the active zones must
  // change together.
  const int32_t Milieu = Client.Height() / 2;
  TRect Haut = Rect(0, 0, Client.Right, Milieu), Bas = Rect(0, Milieu, Client.Right, Client.Bottom);
  for (TRect* R : {&Haut, &Bas}) {
    TRect F = *R;
    Frame3D(C, F, clBtnHighlight, clBtnShadow, 1);
    C.Brush()->SetColor(clBtnFace);
    C.FillRect(F);
  }
  // The two arrows.
  C.Brush()->SetColor(clBtnText);
  C.Pen()->SetColor(clBtnText);
  const int32_t Cx = Client.Width() / 2;
  // With a height of 20, Milieu is 10: the upper arrow has its tip at 4 and its base at 6, the
  // lower one its tip at 16 and its base at 14.
  const TPoint Monte[] = {{Cx, Milieu / 2 - 1}, {Cx - 2, Milieu / 2 + 1}, {Cx + 2, Milieu / 2 + 1}};
  const TPoint Descend[] = {
      {Cx, Milieu + Milieu / 2 + 1}, {Cx - 2, Milieu + Milieu / 2 - 1}, {Cx + 2, Milieu + Milieu / 2 - 1}};
  C.Polygon(Monte);
  C.Polygon(Descend);
}

void TCompteurSaisie::MouseDown(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y) {
  // With a height of 20, a click at Y = 9 adds one and a click at Y = 10 takes one away.
  if (Button == mbLeft && Champ) Champ->Incrementer(Y < ClientHeight() / 2 ? 1 : -1);
  TCustomControl::MouseDown(Button, Shift, X, Y);
}

// ---------------------------------------------------------------------------------------------------
// The routines

namespace {
// An entry over a cell of the list: one pixel smaller than the cell, in the list's font in black.
TParametresSaisie ParametresCellule(TZelCustomList* Liste, uint8_t Option, int32_t Colonne, int32_t Ligne,
                                    int32_t LongueurMax, bool Obligatoire, const TValidationSaisie& Validation) {
  TParametresSaisie P;
  P.Parent = Liste;
  const TRect R = Liste->RectangleCellule(Colonne, Ligne);
  // A cell from (10, 20) to (90, 40) gives a field from (10, 20) to (89, 39), which leaves the
  // cell's right and bottom edges visible.
  P.Rect = Rect(R.Left, R.Top, R.Right - 1, R.Bottom - 1);
  P.Option = Option;
  P.LongueurMax = LongueurMax;
  P.Obligatoire = Obligatoire;
  P.Validation = Validation;
  return P;
}
}  // namespace

bool SaisirTexteCellule(TZelCustomList* Liste, uint8_t Option, int32_t Colonne, int32_t Ligne, int32_t LongueurMax,
                        bool Drapeau, bool Obligatoire, const TValidationSaisie& Validation,
                        TypeToucheDeValidation& Touche, std::string& Texte) {
  // No entry may be running here: unlike the rectangle routines, this one does not end it first,
  // and Executer resets the shared status.
  if (!Liste) return false;
  TParametresSaisie P = ParametresCellule(Liste, Option, Colonne, Ligne, LongueurMax, Obligatoire, Validation);
  P.Drapeau = Drapeau;
  return SaisirTexte(P, Touche, Texte);
}

namespace {
// True for an empty text too. This is wider than the field's Vide, which accepts blanks as a
// value.
bool Blanc(const std::string& Texte) { return Texte.find_first_not_of(" \t") == std::string::npos; }
}  // namespace

TIssueSaisieCorrigee SaisirCorrigee(TWinControl* Fenetre, const TOuvertureSaisie& Ouvrir,
                                    TypeToucheDeValidation& Touche, std::string& Texte, bool Obligatoire,
                                    const std::function<bool(const std::string& Texte)>& Accepter, bool* Reouverte) {
  const TReferenceFaible<TWinControl> Present(Fenetre);
  // Taken before the first opening, since Texte then receives what the user typed.
  const bool OuverteVide = Blanc(Texte);
  // Texte carries the refused value into the next opening. For example, Enter on an empty
  // obligatory entry gives tvRetour, so the box is shown and the entry opens again; from then on
  // an empty text brings the box back each time, and Escape is the way out.
  for (bool Corriger = false;; Corriger = true) {
    if (Reouverte) *Reouverte = Corriger;
    if (!Present) return ISC_Disparue;
    Touche = tvAucune;
    // A False answer covers both a cancel and a destroyed window; the weak reference tells them
    // apart.
    if (!Ouvrir(Corriger, Touche, Texte)) return Present ? ISC_Annulee : ISC_Disparue;
    // However the entry was left, its text is judged once, here, and a refused one comes back.
    if (Obligatoire && Blanc(Texte)) {
      // Applies to the first opening alone: it began blank, is still blank, and no validating key
      // ended it.
      if (!Corriger && OuverteVide && Touche == tvAucune) return ISC_Annulee;
      AfficherMessage(true,
                      TexteTraduit("SaisiesValeurObligatoire",
                                   "Une valeur est obligatoire : saisissez-la, ou appuyez sur Échap pour abandonner."),
                      std::string(), GM_Information, BM_OK);
    } else if (Accepter(Texte)) {
      return ISC_Acceptee;
    }
    // The box or Accepter may have let messages run, so the window is tested before the entry is
    // opened over it again.
    if (!Present) return ISC_Disparue;
  }
}

TIssueSaisieCorrigee SaisirTexteCelluleCorrigee(TZelCustomList* Liste, uint8_t Option, int32_t Colonne, int32_t Ligne,
                                                int32_t LongueurMax, bool Drapeau, bool Obligatoire,
                                                const TValidationSaisie& Validation, TypeToucheDeValidation& Touche,
                                                std::string& Texte,
                                                const std::function<bool(const std::string& Texte)>& Accepter,
                                                bool* Reouverte) {
  // The inner entry is told it is not obligatory: otherwise Executer would turn an empty text into
  // a cancel, and SaisirCorrigee could not show its box. The lambda may capture by reference
  // because it is called before this function returns.
  return SaisirCorrigee(
      Liste,
      [&](bool Corriger, TypeToucheDeValidation& T, std::string& Saisi) {
        return SaisirTexteCellule(Liste, Option, Colonne, Ligne, LongueurMax, Corriger || Drapeau, false, Validation, T,
                                  Saisi);
      },
      Touche, Texte, Obligatoire, Accepter, Reouverte);
}

TIssueSaisieCorrigee SaisirNombreRectCorrige(TWinControl* Parent, uint8_t Option, const TRect& Rect,
                                             const std::string& Masque, bool Drapeau, bool Obligatoire,
                                             const TValidationSaisie& Validation, TypeToucheDeValidation& Touche,
                                             std::string& Texte,
                                             const std::function<bool(const std::string& Texte)>& Accepter) {
  // Opened without spinner and without negative numbers. If another entry is already running, the
  // first opening ends that one and answers False, which comes out here as ISC_Annulee.
  return SaisirCorrigee(
      Parent,
      [&](bool Corriger, TypeToucheDeValidation& T, std::string& Saisi) {
        return SaisirNombreRect(Parent, Option, Rect, Masque, false, Corriger || Drapeau, false, false, Validation, T,
                                Saisi);
      },
      Touche, Texte, Obligatoire, Accepter);
}

bool SaisirMotDePasseCellule(TZelCustomList* Liste, uint8_t Option, int32_t Colonne, int32_t Ligne, int32_t LongueurMax,
                             bool Obligatoire, const TValidationSaisie& Validation, TypeToucheDeValidation& Touche,
                             std::string& Texte) {
  if (!Liste) return false;
  TParametresSaisie P = ParametresCellule(Liste, Option, Colonne, Ligne, LongueurMax, Obligatoire, Validation);
  P.MotDePasse = true;
  return SaisirTexte(P, Touche, Texte);
}

bool SaisirTexteRect(TWinControl* Parent, uint8_t Option, const TRect& Rect, int32_t LongueurMax, bool Drapeau,
                     bool Obligatoire, bool AvecBordure, const TValidationSaisie& Validation,
                     TypeToucheDeValidation& Touche, std::string& Texte) {
  // The running entry's loop lies further down the call stack and can finish only once this call
  // has returned, so no new loop is started on top of it.
  if (TerminerSaisieEnCours(false)) return false;
  TParametresSaisie P;
  P.Parent = Parent;
  P.Rect = Rect;
  P.Option = Option;
  P.LongueurMax = LongueurMax;
  P.Drapeau = Drapeau;
  P.Obligatoire = Obligatoire;
  P.AvecBordure = AvecBordure;
  P.PoliceParent = true;
  P.Cacher = true;
  P.Validation = Validation;
  return SaisirTexte(P, Touche, Texte);
}

bool SaisirNombreRect(TWinControl* Parent, uint8_t Option, const TRect& Rect, const std::string& Masque,
                      bool AvecCompteur, bool Drapeau, bool Negatifs, bool Obligatoire,
                      const TValidationSaisie& Validation, TypeToucheDeValidation& Touche, std::string& Texte) {
  if (TerminerSaisieEnCours(false) || !Parent) return false;
  auto* Champ = Create<TChampsSaisieNumerique>(Parent);
  Champ->SetVisible(false);
  Champ->SetParent(Parent);
  Champ->Masque = Masque;
  Champ->Negatifs = Negatifs;
  // Declared before LibererCompteur and so destroyed after it: the spinner, which points at the
  // field, is freed first.
  const TEmplacement<TChampsSaisieNumerique> Emplacement(GChampNumerique, Champ);
  TParametresSaisie P;
  P.Parent = Parent;
  P.Rect = Rect;
  P.Option = Option;
  // Every character of the picture counts as a place: "999.99" allows 6 characters, a minus sign
  // included.
  P.LongueurMax = Masque.empty() ? 255 : static_cast<int32_t>(Masque.size());
  P.Drapeau = Drapeau;
  P.Obligatoire = Obligatoire;
  P.PoliceParent = true;
  P.Cacher = true;
  P.Validation = Validation;
  TCompteurSaisie* Compteur = nullptr;
  std::unique_ptr<TReferenceFaible<TCompteurSaisie>> RefCompteur;
  // For a rectangle 21 high the field gives up (21 - 1) / 2 = 10 pixels of width, and the spinner
  // beside it is 21 / 2 - 1 = 9 wide and 23 high.
  if (AvecCompteur) {
    // The spinner stands right of the field, one pixel higher and two taller.
    P.Rect.Right -= (Rect.Height() - 1) / 2;
    Compteur = Create<TCompteurSaisie>(Parent);
    Compteur->Champ = Champ;
    Compteur->SetVisible(false);
    Compteur->SetParent(Parent);
    const int32_t H = P.Rect.Height();
    Compteur->SetBounds(P.Rect.Right, P.Rect.Top - 1, std::max(1, H / 2 - 1), H + 2);
    RefCompteur = std::make_unique<TReferenceFaible<TCompteurSaisie>>(Compteur);
  }
  // The spinner belongs to Parent and may already have gone with it, hence the weak reference.
  const TALaSortie LibererCompteur([&] {
    if (RefCompteur && *RefCompteur) (*RefCompteur)->Free();
  });
  std::string Valeur = Texte;
  const bool Valide = Executer(Champ, Compteur, P, Touche, Valeur);
  if (Valide) {
    // "12,5" becomes "12.5" when the separator is a point.
    if (const size_t Virgule = Valeur.find(','); Virgule != std::string::npos) Valeur[Virgule] = SeparateurDecimalTimes;
    Texte = Valeur;
  }
  return Valide;
}

uint8_t StatutSaisie() { return GStatut; }

bool TerminerSaisieEnCours(bool Annuler) {
  // Nothing is marked when no entry runs, and the False answer tells the caller it may go on.
  if (!SaisieEnCours()) return false;
  // Only marks the status: the entry's loop returns after the current handler has finished.
  // ToucheFinale is not set here, which lets SaisirCorrigee recognise an entry left without a
  // validating key.
  GStatut |= SaisieValidee;
  if (Annuler)
    GStatut |= SaisieAnnulee;
  else
    GStatut |= SaisieParTouche | SaisieParSortie;
  return true;
}

void RefuserSaisie(TCustomEdit* Champ, const std::string& Message) {
  // Messages handled while the box is open may destroy the field.
  const TReferenceFaible<TCustomEdit> Present(Champ);
  AfficherMessage(true, Message, std::string(), GM_Information, BM_OK, nullptr, 0, 0, 0, true);
  if (!Present) return;
  if (Champ->PasswordChar() != 0)
    Champ->SetText(std::string());
  else
    Champ->SelectAll();
  // A window made active again gives the keyboard back without selecting: the text is selected first.
  if (TCustomForm* Forme = GetParentForm(Champ))
    Forme->SetActiveControl(Champ);
  else if (Champ->CanFocus())
    Champ->SetFocus();
}

bool ChampSaisieOuvert() {
  // A field sits in its slot before it is shown and after Cacher has hidden it, so visibility is
  // tested as well as the pointer.
  return (GChampTexte && GChampTexte->Visible()) || (GChampNumerique && GChampNumerique->Visible());
}

bool SaisieEnCoursParDefaut() { return ChampSaisieOuvert() || FenetreChoixPeriodeVisible() || SaisieVCLEditEnCours; }

bool SaisieEnCours() {
  const TCrochetSaisieEnCours& C = Crochet();
  // An empty hook falls back to the default test, so the answer is also valid before the module's
  // start and after its end.
  return C ? C() : SaisieEnCoursParDefaut();
}

TCrochetSaisieEnCours DefinirCrochetSaisieEnCours(TCrochetSaisieEnCours Nouveau) {
  // The old hook is moved out before the new one is stored; a caller that replaces it for a time
  // can install the returned one again.
  TCrochetSaisieEnCours Ancien = std::move(Crochet());
  Crochet() = std::move(Nouveau);
  return Ancien;
}

void InitialiserModuleSaisies() {
  // Must not run during an entry: the slots are emptied without freeing their fields, and the
  // status is lost.
  GStatut = 0;
  GChampTexte = nullptr;
  GChampNumerique = nullptr;
  Crochet() = SaisieEnCoursParDefaut;
}

// Releases whatever the hook had captured.
void FinaliserModuleSaisies() { Crochet() = nullptr; }

}  // namespace kz
