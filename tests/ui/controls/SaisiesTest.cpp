// In-place entries over a grid list's cell or a rectangle, each driven from calls posted before the
// entry's nested loop starts: the text and the end status for Enter, Tab, Escape and leaving the
// field, the keys typed right after the end, obligatory fields, numbers, a second entry ending the
// first, an entry whose window goes, a text a rule refuses given back; and a field of a dialog refused
// by a box.
#include <QtTest/qtestspontaneevent.h>
#include <gtest/gtest.h>

#include <functional>

#include "platform/gui/EnvironnementGui.h"
#include "platform/gui/ExtCtrls.h"
#include "platform/gui/StdCtrls.h"
#include "platform/os/ServiceMessages.h"
#include "platform/rtl/Installation.h"
#include "ui/controls/ListeEssai.h"
#include "ui/controls/Saisies.h"
#include "ui/controls/Times.h"

namespace kz {
namespace {

class Saisie : public ::testing::Test {
 protected:
  Saisie() : Autre(Create<TEdit>(E.F)) {
    Autre->SetParent(E.F);
    Autre->SetBounds(10, 200, 100, 21);
  }
  // Runs Actions one after the other from the loop of the entry that starts next.
  void Poster(std::vector<std::function<void()>> Actions) {
    for (auto& A : Actions) Application()->Boucle().Poster(std::move(A));
  }
  static std::function<void()> Taper(int Cle, QString Texte = {}, Qt::KeyboardModifiers M = Qt::NoModifier) {
    return [=] { TFormeListe<>::Touche(Cle, Texte, M); };
  }
  static std::function<void()> Ecrire(const std::string& T) {
    return [T] {
      for (char C : T)
        TFormeListe<>::Touche(
            C >= 'a' && C <= 'z' ? Qt::Key_A + (C - 'a') : (C >= '0' && C <= '9' ? Qt::Key_0 + (C - '0') : 0),
            QString(QChar(C)));
    };
  }
  bool Cellule(std::string& Texte, TypeToucheDeValidation& Touche, const TValidationSaisie& Validation = nullptr,
               bool Obligatoire = false) {
    return SaisirTexteCellule(E.L, 0, 2, 2, 20, false, Obligatoire, Validation, Touche, Texte);
  }
  TFormeListe<> E;
  TEdit* Autre;
};

TEST_F(Saisie, TheFieldLiesOverTheCellInTheListsFontAndGoesAtTheEnd) {
  E.L->Font()->SetColor(clRed);
  TCustomEdit* Champ = nullptr;
  Poster({[&] {
            Champ = dynamic_cast<TCustomEdit*>(ControleDuWidget(QApplication::focusWidget()));
            ASSERT_NE(Champ, nullptr);
            EXPECT_EQ(Champ->Parent(), E.L);
            EXPECT_EQ(Champ->BoundsRect(), Rect(130, 50, 193, 73));
            EXPECT_EQ(Champ->Font()->Color(), clBlack);
            EXPECT_EQ(Champ->Text(), "Paris");
            EXPECT_TRUE(ChampSaisieOuvert());
            EXPECT_TRUE(SaisieEnCours());
          },
          Taper(Qt::Key_Return, "\r")});
  std::string Texte = "Paris";
  TypeToucheDeValidation Touche = tvAucune;
  EXPECT_TRUE(Cellule(Texte, Touche));
  EXPECT_FALSE(ChampSaisieOuvert());
  EXPECT_FALSE(SaisieEnCours());
  for (int32_t I = 0; I < E.L->ControlCount(); ++I)
    EXPECT_EQ(dynamic_cast<TChampsSaisieSimple*>(E.L->Controls(I)), nullptr);
}

TEST_F(Saisie, EachWayOfEndingGivesItsTextAndKey) {
  struct TCas {
    const char* Nom;
    std::vector<std::function<void()>> Actions;
    TValidationSaisie Validation;
    bool Resultat;
    std::string Texte;
    TypeToucheDeValidation Touche;
  };
  const TCas Cas[] = {
      {"entree", {Ecrire("abc"), Taper(Qt::Key_Return, "\r")}, nullptr, true, "abc", tvRetour},
      {"tabulation", {Ecrire("x"), Taper(Qt::Key_Tab, "\t")}, ValidationEntreeTab, true, "x", tvTabulationAvant},
      // ValidationEntree does not take Tab: the focus moves on, which ends the entry as leaving it.
      {"tabulation refusee", {Ecrire("y"), Taper(Qt::Key_Tab, "\t")}, nullptr, true, "y", tvAucune},
      {"echappement", {Ecrire("zz"), Taper(Qt::Key_Escape, "\x1b")}, nullptr, false, "avant", tvAucune},
      {"perte du focus", {Ecrire("q"), [this] { Autre->SetFocus(); }}, nullptr, true, "q", tvAucune},
      {"terminee de l'exterieur",
       {Ecrire("t"), [] { EXPECT_TRUE(TerminerSaisieEnCours(false)); }},
       nullptr,
       true,
       "t",
       tvAucune},
      {"annulee de l'exterieur",
       {Ecrire("t"), [] { EXPECT_TRUE(TerminerSaisieEnCours(true)); }},
       nullptr,
       false,
       "avant",
       tvAucune},
      // A routine of the caller's: the down arrow at the end of the text.
      {"fleche du routine",
       {Ecrire("ab"), Taper(Qt::Key_Down)},
       [](uint16_t Cle, TShiftState, bool, bool AFin, TypeToucheDeValidation& V) {
         if (Cle != VK_DOWN || !AFin) return false;
         V = tvFlecheBas;
         return true;
       },
       true,
       "ab",
       tvFlecheBas},
  };
  for (const TCas& C : Cas) {
    Poster(C.Actions);
    std::string Texte = "avant";
    TypeToucheDeValidation Touche = tvAucune;
    // A validated entry types into an empty field; the others must leave the caller's text alone.
    if (C.Resultat) Texte.clear();
    const bool R = Cellule(Texte, Touche, C.Validation);
    EXPECT_EQ(R, C.Resultat) << C.Nom;
    EXPECT_EQ(Texte, C.Resultat ? C.Texte : "avant") << C.Nom;
    EXPECT_EQ(Touche, C.Touche) << C.Nom;
    EXPECT_FALSE(TerminerSaisieEnCours(false)) << C.Nom;
    E.L->SetFocus();
  }
}

// The window system may hand over the key that ends an entry and the keys typed next in one batch,
// all sent to the field before its loop looks again: those typed after the end go, in order, to the
// control that has the keyboard once the entry has gone, never into the field that is going; the
// release of the key that ended the entry ends there.
TEST_F(Saisie, KeysTypedRightAfterTheEndGoToTheControlThatHasTheKeyboardNext) {
  // Keys as the window system sends them, to the field with the keyboard: a press and a release each,
  // 40 ms apart (a release and a press of the same time would be a held key's repeat).
  quint64 Instant = 1000;
  const auto Envoyer = [&Instant](std::vector<std::pair<int, QString>> Touches) {
    return [Touches, &Instant] {
      QWidget* Champ = QApplication::focusWidget();
      ASSERT_NE(Champ, nullptr);
      for (const auto& [Cle, Texte] : Touches)
        for (const QEvent::Type Genre : {QEvent::KeyPress, QEvent::KeyRelease}) {
          QKeyEvent K(Genre, Cle, Qt::NoModifier, Texte);
          K.setTimestamp(Instant += 40);
          QSpontaneKeyEvent::setSpontaneous(&K);
          QApplication::instance()->notify(Champ, &K);  // sendEvent would make it the program's own
        }
    };
  };
  std::string Relachees;
  Autre->OnKeyUp = [&](TObject*, uint16_t& Key, TShiftState) {
    Relachees += Key == VK_RETURN ? '!' : (Key == VK_ESCAPE ? '~' : char(Key));
  };
  struct TCas {
    const char* Nom;
    std::pair<int, QString> Fin;
    bool Valide;
  };
  for (const TCas& C :
       {TCas{"Return", {Qt::Key_Return, "\r"}, true}, TCas{"Escape", {Qt::Key_Escape, "\x1b"}, false}}) {
    SCOPED_TRACE(C.Nom);
    Autre->SetText("");
    Autre->SetFocus();
    Relachees.clear();
    Poster({Envoyer({{Qt::Key_1, "1"}, C.Fin, {Qt::Key_X, "x"}, {Qt::Key_Y, "y"}})});
    std::string Texte;
    TypeToucheDeValidation Touche = tvAucune;
    EXPECT_EQ(Cellule(Texte, Touche), C.Valide);
    EXPECT_EQ(Texte, C.Valide ? "1" : "");
    QApplication::processEvents();
    EXPECT_EQ(Autre->Text(), "xy");
    EXPECT_EQ(Relachees, "XY") << "only the releases of the keys typed after the end";
  }
  // The same batch may open a modal run while the entry that ended waits to unwind (a click on a button
  // right after Escape): the keys typed in that run are its own, given to its form as in any modal
  // run, not held for after the entry.
  Autre->SetText("");
  Autre->SetFocus();
  TEdit* Champ = nullptr;
  TForm* Dialogue = FicheAChamp(Champ);
  auto* Minuterie = Create<TTimer>(Dialogue);
  Minuterie->SetInterval(10);
  Minuterie->SetOnTimer([&](TObject*) {
    Minuterie->SetEnabled(false);
    // Typed while the window system still sends the keys to the window behind the run, disabled.
    QKeyEvent K(QEvent::KeyPress, Qt::Key_Q, Qt::NoModifier, "q");
    K.setTimestamp(Instant += 40);
    QSpontaneKeyEvent::setSpontaneous(&K);
    QApplication::instance()->notify(E.F->Widget(), &K);
    Dialogue->SetModalResult(mrOk);
  });
  Poster({[&] {
    Envoyer({{Qt::Key_1, "1"}, {Qt::Key_Escape, "\x1b"}})();
    Minuterie->SetEnabled(true);
    EXPECT_EQ(Dialogue->ShowModal(), mrOk);
  }});
  std::string Texte;
  TypeToucheDeValidation Touche = tvAucune;
  EXPECT_FALSE(Cellule(Texte, Touche));
  QApplication::processEvents();
  EXPECT_EQ(Champ->Text(), "q");
  EXPECT_EQ(Autre->Text(), "");
  Dialogue->Free();
}

TEST_F(Saisie, AnObligatoryFieldCannotBeValidatedEmpty) {
  // Enter does nothing; leaving the field cancels.
  Poster({Taper(Qt::Key_Return, "\r"), [] { EXPECT_EQ(StatutSaisie(), 0); }, [this] { Autre->SetFocus(); }});
  std::string Texte;
  TypeToucheDeValidation Touche = tvAucune;
  EXPECT_FALSE(Cellule(Texte, Touche, nullptr, true));
  // Ended from outside while empty: cancelled too.
  E.L->SetFocus();
  Poster({[] { EXPECT_TRUE(TerminerSaisieEnCours(false)); }});
  EXPECT_FALSE(Cellule(Texte, Touche, nullptr, true));
  E.L->SetFocus();
  Poster({Ecrire("x"), Taper(Qt::Key_Return, "\r")});
  EXPECT_TRUE(Cellule(Texte, Touche, nullptr, true));
  EXPECT_EQ(Texte, "x");
}

TEST_F(Saisie, APasswordShowsStarsAndNeverLeavesTheFieldUnvalidated) {
  Poster({[] {
            auto* Champ = dynamic_cast<TCustomEdit*>(ControleDuWidget(QApplication::focusWidget()));
            ASSERT_NE(Champ, nullptr);
            EXPECT_EQ(Champ->PasswordChar(), '*');
          },
          Ecrire("secret"), Taper(Qt::Key_Return, "\r")});
  std::string Texte;
  TypeToucheDeValidation Touche = tvAucune;
  EXPECT_TRUE(SaisirMotDePasseCellule(E.L, 0, 1, 1, 20, false, nullptr, Touche, Texte));
  EXPECT_EQ(Texte, "secret");
}

TEST_F(Saisie, AWholeNumberFieldTakesDigitsAndALeadingMinusOnly) {
  Poster({Ecrire("1a2"), Taper(Qt::Key_Minus, "-"), Taper(Qt::Key_Return, "\r")});
  std::string Texte;
  TypeToucheDeValidation Touche = tvAucune;
  EXPECT_TRUE(SaisirTexteCellule(E.L, 6, 1, 1, 10, false, false, nullptr, Touche, Texte));
  EXPECT_EQ(Texte, "12");
  E.L->SetFocus();
  Poster({Taper(Qt::Key_Minus, "-"), Ecrire("12345"), Taper(Qt::Key_Return, "\r")});
  Texte.clear();
  EXPECT_TRUE(SaisirTexteCellule(E.L, 6, 1, 1, 4, false, false, nullptr, Touche, Texte));
  EXPECT_EQ(Texte, "-123");
}

TEST_F(Saisie, ANumberComesBackWithTheLocalesDecimalSeparator) {
  const char Avant = SeparateurDecimalTimes;
  SeparateurDecimalTimes = '.';
  Poster({[] {
            auto* Champ = dynamic_cast<TCustomEdit*>(ControleDuWidget(QApplication::focusWidget()));
            ASSERT_NE(Champ, nullptr);
            // The spinner stands right of the field.
            EXPECT_EQ(Champ->BoundsRect(), Rect(20, 20, 70, 41));
          },
          Taper(Qt::Key_Return, "\r")});
  std::string Texte = "12,5";
  TypeToucheDeValidation Touche = tvAucune;
  EXPECT_TRUE(
      SaisirNombreRect(E.F, 2, Rect(20, 20, 80, 41), "99,9", true, false, false, false, nullptr, Touche, Texte));
  EXPECT_EQ(Texte, "12.5");
  EXPECT_EQ(Touche, tvRetour);
  // "-" only with Negatifs; "." typed as the separator.
  Poster(
      {Taper(Qt::Key_Minus, "-"), Ecrire("4"), Taper(Qt::Key_Period, "."), Ecrire("5"), Taper(Qt::Key_Return, "\r")});
  Texte.clear();
  EXPECT_TRUE(
      SaisirNombreRect(E.F, 2, Rect(20, 20, 80, 41), "99.9", false, false, false, false, nullptr, Touche, Texte));
  EXPECT_EQ(Texte, "4.5");
  SeparateurDecimalTimes = Avant;
}

TEST_F(Saisie, ASecondEntryEndsTheFirstAndAnswersFalse) {
  bool Seconde = true;
  Poster({Ecrire("un"), [&] {
            std::string T = "deux";
            TypeToucheDeValidation K = tvAucune;
            Seconde = SaisirTexteRect(E.F, 0, Rect(10, 150, 100, 171), 20, false, false, true, nullptr, K, T);
          }});
  std::string Texte;
  TypeToucheDeValidation Touche = tvAucune;
  EXPECT_TRUE(Cellule(Texte, Touche));
  EXPECT_EQ(Texte, "un");
  EXPECT_FALSE(Seconde);
}

TEST_F(Saisie, AnEntryWhoseWindowGoesEndsAsACancel) {
  Poster({Ecrire("abc"), [this] {
            E.F->Free();
            E.F = nullptr;
          }});
  std::string Texte = "x";
  TypeToucheDeValidation Touche = tvRetour;
  TZelDrawList* L = E.L;
  EXPECT_FALSE(SaisirTexteCellule(L, 0, 1, 1, 20, false, false, nullptr, Touche, Texte));
  EXPECT_EQ(Texte, "x");
  EXPECT_EQ(Touche, tvAucune);
  EXPECT_FALSE(SaisieEnCours());
}

TEST_F(Saisie, AnExceptionDuringTheEntryEndsItUnvalidatedAndTheHandlerComesBack) {
  const TExceptionEvent Avant = Application()->OnException;
  int Vues = 0;
  Application()->OnException = [&](TObject*, const Exception&) { ++Vues; };
  E.L->OnKeyPress = [](TObject*, char&) {};
  Poster({Ecrire("a"), [] {
            if (TWinControl* C = ControleDuWidget(QApplication::focusWidget()))
              ExecuterSousDistribution(C, [] { throw Exception("panne"); });
          }});
  std::string Texte = "x";
  TypeToucheDeValidation Touche = tvAucune;
  EXPECT_FALSE(Cellule(Texte, Touche));
  EXPECT_EQ(Vues, 1);
  EXPECT_EQ(Texte, "x");
  Application()->OnException = Avant;
}

// An entry checked by a rule (SaisirTexteCelluleCorrigee): a text refused, however the entry was left
// but Escape, is said in a box, then comes back in an entry over the same cell, wholly selected though
// the first opening selected nothing, so that what is typed replaces it; Escape cancels without a box;
// cancelled once opened again, it answers so; a list gone while the rule spoke is not touched. An
// obligatory entry refuses an empty text with a box of its own, but an entry opened empty and left
// for another control with nothing typed is only cancelled.
TEST_F(Saisie, ATextTheRuleRefusesComesBackSelectedHoweverTheEntryWasLeft) {
  struct TCas {
    const char* Nom;
    std::string Depart;
    std::vector<std::function<void()>> Premiere;
    std::vector<std::function<void()>> Seconde;  // in the entry opened again
    TIssueSaisieCorrigee Issue;
    std::vector<std::string> Boites;
    std::string Vu;        // the text given back selected, "(none)" when not opened again
    bool Liberer = false;  // the rule frees the form
  };
  const auto Retour = Taper(Qt::Key_Return, "\r");
  const auto Echap = Taper(Qt::Key_Escape, "\x1b");
  const auto Effacer = Taper(Qt::Key_Backspace, "\b");
  const auto Corriger = std::vector<std::function<void()>>{Ecrire("oui"), Retour};
  const std::vector<std::string> Refus = {"refused"};
  const std::vector<std::string> Vide = {
      "Une valeur est obligatoire : saisissez-la, ou appuyez sur Échap pour abandonner."};
  const TCas Cas[] = {
      {"Return", "", {Ecrire("non"), Retour}, Corriger, ISC_Acceptee, Refus, "non"},
      {"Tab", "", {Ecrire("non"), Taper(Qt::Key_Tab, "\t")}, Corriger, ISC_Acceptee, Refus, "non"},
      {"Shift+Tab",
       "",
       {Ecrire("non"), Taper(Qt::Key_Backtab, {}, Qt::ShiftModifier)},
       Corriger,
       ISC_Acceptee,
       Refus,
       "non"},
      {"Down", "", {Ecrire("non"), Taper(Qt::Key_Down)}, Corriger, ISC_Acceptee, Refus, "non"},
      {"Up", "", {Ecrire("non"), Taper(Qt::Key_Up)}, Corriger, ISC_Acceptee, Refus, "non"},
      {"a click in the list", "", {Ecrire("non"), [this] { E.Cliquer(0, 3); }}, Corriger, ISC_Acceptee, Refus, "non"},
      {"the keyboard to another field",
       "",
       {Ecrire("non"), [this] { Autre->SetFocus(); }},
       Corriger,
       ISC_Acceptee,
       Refus,
       "non"},
      {"ended by a command",
       "",
       {Ecrire("non"), [] { EXPECT_TRUE(TerminerSaisieEnCours(false)); }},
       Corriger,
       ISC_Acceptee,
       Refus,
       "non"},
      {"Escape", "", {Ecrire("non"), Echap}, {}, ISC_Annulee, {}, "(none)"},
      {"cancelled once opened again", "", {Ecrire("non"), Retour}, {Echap}, ISC_Annulee, Refus, "non"},
      {"empty, Return", "", {Retour}, Corriger, ISC_Acceptee, Vide, ""},
      {"blanks, Return", "", {Ecrire("  "), Retour}, Corriger, ISC_Acceptee, Vide, "  "},
      {"emptied, the keyboard to another field",
       "ab",
       {Effacer, Effacer, [this] { Autre->SetFocus(); }},
       Corriger,
       ISC_Acceptee,
       Vide,
       ""},
      {"empty, nothing typed, left", "", {[this] { Autre->SetFocus(); }}, {}, ISC_Annulee, {}, "(none)"},
      // Last: the form goes.
      {"list gone", "", {Ecrire("non"), Retour}, {}, ISC_Disparue, Refus, "(none)", true},
  };
  // What a case posts for the entry opened again does nothing in the next case.
  int Numero = 0;
  for (const TCas& C : Cas) {
    SCOPED_TRACE(C.Nom);
    const int Ce = ++Numero;
    std::string Vu = "(none)";
    std::vector<std::string> Boites;
    // Each box posts what is done in the entry opened again: first a look at its text.
    const TInstallation<DefinirGestionnaireAfficherMessage> Gestionnaire{
        [&](bool, const std::string& Texte, const std::string&, TypeGenreMessage, TypeBoutonsMessage, TObject*, int32_t,
            int32_t, int32_t, bool) {
          Boites.push_back(Texte);
          if (C.Liberer) {
            E.F->Free();
            E.F = nullptr;
            return mrOk;
          }
          std::vector<std::function<void()>> Apres = {[&Numero, &Vu, Ce] {
            auto* Champ = dynamic_cast<TChampsSaisieSimple*>(ControleDuWidget(QApplication::focusWidget()));
            if (Numero != Ce || !Champ) return;
            Vu = Champ->SelStart() == 0 && Champ->SelLength() == static_cast<int32_t>(Champ->Text().size())
                     ? Champ->Text()
                     : "not selected: " + Champ->Text();
          }};
          for (const auto& A : C.Seconde)
            Apres.push_back([&Numero, Ce, A] {
              if (Numero == Ce) A();
            });
          Poster(Apres);
          return mrOk;
        }};
    Poster(C.Premiere);
    std::string Texte = C.Depart;
    TypeToucheDeValidation Touche = tvAucune;
    bool Reouverte = false;
    TZelDrawList* L = E.L;
    const TIssueSaisieCorrigee Issue = SaisirTexteCelluleCorrigee(
        L, 0, 2, 2, 20, false, true, nullptr, Touche, Texte,
        [&](const std::string& Saisi) {
          if (Saisi == "oui") return true;
          AfficherMessage(true, "refused", std::string(), GM_Information, BM_OK);
          return false;
        },
        &Reouverte);
    EXPECT_EQ(Issue, C.Issue);
    EXPECT_EQ(Boites, C.Boites);
    EXPECT_EQ(Reouverte, C.Vu != "(none)");
    EXPECT_EQ(Vu, C.Vu);
    if (C.Issue == ISC_Acceptee) {
      EXPECT_EQ(Texte, "oui");
    }
    EXPECT_FALSE(SaisieEnCours());
    if (!E.F) break;
    E.L->SetFocus();
  }
}

// A field of a dialog refused by a box (RefuserSaisie): once the box has gone, a password is empty,
// any other text selected, and the keyboard is in it; a field freed under the box is left alone.
TEST_F(Saisie, AFieldRefusedComesBackEmptyForAPasswordAndSelectedOtherwiseWithTheKeyboard) {
  std::vector<std::string> Boites;
  std::function<void()> SousLaBoite;
  const TInstallation<DefinirGestionnaireAfficherMessage> Gestionnaire{
      [&](bool, const std::string& Texte, const std::string&, TypeGenreMessage, TypeBoutonsMessage, TObject*, int32_t,
          int32_t, int32_t, bool) {
        Boites.push_back(Texte);
        if (SousLaBoite) std::exchange(SousLaBoite, nullptr)();
        return mrOk;
      }};
  for (const char MotDePasse : {'\0', '*'}) {
    SCOPED_TRACE(MotDePasse ? "password" : "text");
    Autre->SetPasswordChar(MotDePasse);
    Autre->SetText("refuse");
    Autre->SetSelStart(3);
    E.L->SetFocus();
    RefuserSaisie(Autre, "non");
    EXPECT_EQ(Autre->Text(), MotDePasse ? "" : "refuse");
    if (!MotDePasse) {
      EXPECT_EQ(Autre->SelStart(), 0);
      EXPECT_EQ(Autre->SelLength(), 6);
    }
    EXPECT_EQ(ControleDuWidget(QApplication::focusWidget()), Autre);
  }
  EXPECT_EQ(Boites, (std::vector<std::string>{"non", "non"}));
  SousLaBoite = [this] { Autre->Free(); };
  RefuserSaisie(Autre, "parti");
  EXPECT_EQ(Boites.size(), 3u);
}

TEST(ValidationsSaisie, EnterAndTabAsTheRoutinesSayThem) {
  struct TCas {
    uint16_t Cle;
    bool Entree;
    bool EntreeTab;
    TypeToucheDeValidation Touche;
  };
  const TCas Cas[] = {{VK_RETURN, true, true, tvRetour},
                      {VK_TAB, false, true, tvTabulationAvant},
                      {VK_DOWN, false, false, tvAucune},
                      {'A', false, false, tvAucune}};
  for (const TCas& C : Cas) {
    TypeToucheDeValidation V = tvAucune;
    EXPECT_EQ(ValidationEntree(C.Cle, 0, false, false, V), C.Entree) << C.Cle;
    EXPECT_EQ(V, C.Entree ? tvRetour : tvAucune);
    V = tvAucune;
    EXPECT_EQ(ValidationEntreeTab(C.Cle, ssShift, false, false, V), C.EntreeTab) << C.Cle;
    EXPECT_EQ(V, C.Touche);
  }
}

}  // namespace
}  // namespace kz
