// The users screen on the offscreen platform: its rows, its editors driven with real clicks and keys,
// deletion, and the import of an older base, against a directory held in a file of the test's own.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <stdlib.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>

#include "SourisListe.h"
#include "controller/screens/EcrListeUtilisateurs.h"
#include "controller/screens/ServeurEcrans.h"
#include "framework/Codage.h"
#include "framework/MotDePasse.h"
#include "framework/Xi.h"
#include "network/server/VclServeurControleur.h"
#include "network/users/BaseUtilisateurs.h"
#include "network/users/netctrls.h"
#include "platform/gui/Dialogs.h"
#include "platform/gui/EnvironnementGui.h"
#include "platform/os/FichierAtomique.h"
#include "platform/os/JournalMessages.h"
#include "platform/os/ServiceMessages.h"
#include "platform/rtl/Descripteur.h"
#include "platform/rtl/Horloge.h"
#include "platform/rtl/Installation.h"
#include "ui/controls/Saisies.h"

namespace kz {
namespace {

namespace fs = std::filesystem;

std::string Lire(const fs::path& Chemin) {
  std::ifstream F(Chemin, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(F), std::istreambuf_iterator<char>());
}

std::string Code(const std::string& Texte) { return TCustomCodage::Classe<TMotDePasse>().Encoder(Texte, {}); }

TEST(RegleEcranUtilisateurs, TheCellsTheOperatorMayNotChangeAreShaded) {
  struct TCas {
    const char* Colonne;
    bool LigneSuperviseur, OperateurSuperviseur, Protegee;
  };
  const TCas Cas[] = {
      {"00", true, true, true},   {"01", true, true, true},   {"02", true, true, true},    {"04", true, true, true},
      {"03", true, true, false},  {"03", true, false, true},  {"00", false, false, false}, {"01", false, false, false},
      {"02", false, false, true}, {"02", false, true, false}, {"03", false, false, false}, {"04", false, false, false},
  };
  for (const TCas& C : Cas)
    EXPECT_EQ(CelluleUtilisateurProtegee(TTypeNomColonne(C.Colonne), C.LigneSuperviseur, C.OperateurSuperviseur),
              C.Protegee)
        << C.Colonne << " " << C.LigneSuperviseur << C.OperateurSuperviseur;
}

TEST(RegleEcranUtilisateurs, ThePasswordShowsMaskedAndTheDefaultOneEmpty) {
  EXPECT_EQ(MotDePasseAffiche(Code("SECRET")), "******");
  EXPECT_EQ(MotDePasseAffiche(Code(BaseUtilisateurs::MotDePasseParDefaut())), "");
  TypeUtilisateur U;
  EXPECT_FALSE(UtilisateurCompletDansColonne(U, TTypeNomColonne("00")));
  EXPECT_FALSE(UtilisateurCompletDansColonne(U, TTypeNomColonne("01")));
  EXPECT_TRUE(UtilisateurCompletDansColonne(U, TTypeNomColonne("02")));
  EXPECT_TRUE(UtilisateurCompletDansColonne(U, TTypeNomColonne("04")));
  U.MotDePasse = Code(BaseUtilisateurs::MotDePasseParDefaut());
  EXPECT_FALSE(UtilisateurCompletDansColonne(U, TTypeNomColonne("03")));
  U.MotDePasse = Code("X");
  U.Code = "AB";
  U.Nom = "Nom";
  for (const char* Colonne : {"00", "01", "03"})
    EXPECT_TRUE(UtilisateurCompletDansColonne(U, TTypeNomColonne(Colonne)));
}

// The import's question says that the server profiles and their plannings go with the rest, and,
// while the server serves, that the programs connected to it are cut.
TEST(RegleEcranUtilisateurs, TheImportsQuestionSaysThePlanningsAreReplacedAndTheConnectedProgramsCut) {
  const std::string Remplaces =
      "Les utilisateurs, les profils, les affectations, les profils serveurs et leurs plannings actuels seront "
      "remplacés par ceux de KZ ";
  const std::string Supprime = " : un planning que le fichier ne contient pas sera supprimé.\r\n";
  const std::string Arret =
      "Le contrôleur va être arrêté pendant la récupération : les programmes connectés seront déconnectés.\r\n";
  const struct {
    const TAncienneBaseUtilisateurs* Base;
    bool Actif;
    std::string Attendue;
  } Cas[] = {
      {&AncienneBaseKZ50, false, Remplaces + "5.0" + Supprime + "Confirmez-vous ?"},
      {&AncienneBaseKZ50, true, Remplaces + "5.0" + Supprime + Arret + "Confirmez-vous ?"},
      {&AncienneBaseKZ40, false, Remplaces + "4.0" + Supprime + "Confirmez-vous ?"},
      {&AncienneBaseKZ40, true, Remplaces + "4.0" + Supprime + Arret + "Confirmez-vous ?"},
  };
  for (const auto& C : Cas) EXPECT_EQ(QuestionImport(*C.Base, C.Actif), C.Attendue) << C.Base->NomFichier << C.Actif;
}

class EcranUtilisateurs : public ::testing::Test {
 protected:
  void SetUp() override {
    char Modele[] = "/tmp/kz-ecran-XXXXXX";
    ASSERT_NE(::mkdtemp(Modele), nullptr);
    Dossier = Modele;
    BaseUtilisateurs::Finaliser();
    BaseUtilisateurs::Initialiser();
    DefinirCheminBaseUtilisateurs((Dossier / "DudEzuDI2008.Profils").string());
    ASSERT_TRUE(ChargerBaseUtilisateurs());
    Ajouter("CC", "Claude", "SECRET");
    Ajouter("AA", "Alice", "MOTDEPASSE");
    Ajouter("BB", "", "");
    Operateur("SPR");
    Abonner();
  }
  void Abonner() {
    Abonnement = BaseUtilisateurs::AjouterNotificationUtilisateurs(
        [this](TypeGenreModif Genre, uint32_t, const TypeUtilisateur* U) {
          Changements.push_back({Genre, U ? *U : TypeUtilisateur{}});
        });
  }
  // An older installation's base at Chemin: a new directory (the built-in accounts, and counters of a
  // new directory) with these users. The test's directory is then read back from its file.
  void EcrireAncienneBase(const fs::path& Chemin, std::initializer_list<const char*> CodesUtilisateurs) {
    const std::string Mien = CheminBaseUtilisateurs();
    BaseUtilisateurs::RetirerNotification(Abonnement);
    const auto Ouvrir = [](const std::string& Fichier) {
      FermerFichierBaseUtilisateurs();
      BaseUtilisateurs::Finaliser();
      BaseUtilisateurs::Initialiser();
      DefinirCheminBaseUtilisateurs(Fichier);
      ASSERT_TRUE(ChargerBaseUtilisateurs());
    };
    ASSERT_NO_FATAL_FAILURE(Ouvrir(Chemin.string()));
    for (const char* C : CodesUtilisateurs) Ajouter(C, C, "");
    ASSERT_NO_FATAL_FAILURE(Ouvrir(Mien));
    Operateur("SPR");
    Abonner();
  }
  // Runs the loop until Condition holds (half a minute at most); whether it holds.
  static bool Attendre(const std::function<bool()>& Condition) {
    IBoucleEvenements& Boucle = Application()->Boucle();
    const int64_t Fin = HorlogeSysteme().MillisecondesMonotones() + 30000;
    const auto Reveil = Boucle.DemarrerMinuterie(10, true, [] {});
    Boucle.ExecuterJusqua([&] { return Condition() || HorlogeSysteme().MillisecondesMonotones() > Fin; });
    Boucle.Arreter(Reveil);
    return Condition();
  }
  void TearDown() override {
    if (F) F->Free();
    BaseUtilisateurs::RetirerNotification(Abonnement);
    FermerFichierBaseUtilisateurs();
    DefinirCheminBaseUtilisateurs("");
    BaseUtilisateurs::Finaliser();
    BaseUtilisateurs::Initialiser();
    std::error_code Erreur;
    fs::remove_all(Dossier, Erreur);
  }
  static void Ajouter(const char* CodeUtilisateur, const char* Nom, const char* MotDePasse) {
    ASSERT_TRUE(BaseUtilisateurs::CreerUtilisateur(TypeCodeUtilisateur(CodeUtilisateur), false));
    TypeUtilisateur U = BaseUtilisateurs::UtilisateurCourant();
    U.Nom = Nom;
    if (*MotDePasse) U.MotDePasse = Code(MotDePasse);
    ASSERT_TRUE(BaseUtilisateurs::ModifierUtilisateur(U));
  }
  static void Operateur(const char* CodeUtilisateur) {
    ASSERT_TRUE(BaseUtilisateurs::SelectionnerUtilisateurParCode(CodeUtilisateur));
  }
  // The screen shown, and an older installation's base beside the directory, with the user ZZ.
  fs::path MontrerAvecAncienneBase() {
    Montrer();
    const fs::path Autre = Dossier / "SrvLicKZ2007.Profils";
    EcrireAncienneBase(Autre, {"ZZ"});
    E->Actualiser();
    return Autre;
  }
  // The screen on a shown form, as the main window makes it.
  void Montrer() {
    F = Create<TForm>(Application());
    F->SetBorderStyle(bsNone);
    F->SetBounds(0, 0, 900, 640);
    E = dynamic_cast<TFicheListeUtilisateurs*>(
        TVMCustomFrame::CreerDeClasse(&TFicheListeUtilisateurs::StaticClass(), F));
    ASSERT_NE(E, nullptr);
    E->SetParent(F);
    E->SetBounds(0, 0, 900, 640);
    F->Show();
    F->Widget()->activateWindow();
    QApplication::processEvents();
    L = E->ListeUtilisateurs()->Liste();
  }
  std::vector<std::string> Codes() {
    std::vector<std::string> V;
    for (const uint32_t Ident : E->Vue()) {
      EXPECT_TRUE(BaseUtilisateurs::SelectionnerUtilisateur(Ident));
      V.push_back(BaseUtilisateurs::UtilisateurCourant().Code.Chaine());
    }
    return V;
  }
  TypeUtilisateur Utilisateur(const char* CodeUtilisateur) {
    EXPECT_TRUE(BaseUtilisateurs::SelectionnerUtilisateurParCode(CodeUtilisateur)) << CodeUtilisateur;
    return BaseUtilisateurs::UtilisateurCourant();
  }
  void Souris(QEvent::Type Type, int32_t Col, int32_t Row, Qt::MouseButtons Boutons) {
    const TRect R = L->RectangleCellule(Col, Row);
    const QPointF P((R.Left + R.Right) / 2, (R.Top + R.Bottom) / 2);
    QMouseEvent Evenement(Type, P, L->Widget()->mapToGlobal(P), Qt::LeftButton, Boutons, Qt::NoModifier);
    QApplication::sendEvent(L->Widget(), &Evenement);
  }
  // A click on a cell: the creation row starts a creation.
  void Cliquer(int32_t Col, int32_t Row) {
    Souris(QEvent::MouseButtonPress, Col, Row, Qt::LeftButton);
    Souris(QEvent::MouseButtonRelease, Col, Row, Qt::NoButton);
  }
  // A double click on a user's cell edits it.
  void DoubleCliquer(int32_t Col, int32_t Row) {
    Cliquer(Col, Row);
    Souris(QEvent::MouseButtonDblClick, Col, Row, Qt::LeftButton);
    Souris(QEvent::MouseButtonRelease, Col, Row, Qt::NoButton);
  }
  static void Touche(int Cle, const QString& Texte = {}) {
    QWidget* W = QApplication::focusWidget();
    ASSERT_NE(W, nullptr);
    QKeyEvent Bas(QEvent::KeyPress, Cle, Qt::NoModifier, Texte);
    QApplication::sendEvent(W, &Bas);
    if (QWidget* V = QApplication::focusWidget()) {
      QKeyEvent Haut(QEvent::KeyRelease, Cle, Qt::NoModifier, Texte);
      QApplication::sendEvent(V, &Haut);
    }
  }
  // Once an entry other than the current one opens over the list, Action is done with it.
  void QuandSaisie(std::function<void(TChampsSaisieSimple&)> Action, int Essais = 400) {
    Application()->Boucle().Poster([this, Action = std::move(Action), Essais]() mutable {
      for (int32_t I = 0; I < L->ControlCount(); ++I)
        if (auto* Champ = dynamic_cast<TChampsSaisieSimple*>(L->Controls(I));
            Champ && Champ->Visible() && Champ->BoundsRect().Top != L->RectangleCellule(0, 1).Top)
          return Action(*Champ);
      if (Essais > 0) return QuandSaisie(std::move(Action), Essais - 1);
      ADD_FAILURE() << "no entry over a user's row";
      TerminerSaisieEnCours(true);
    });
  }
  // Runs these from the loop of the entry that starts next.
  static void Poster(std::vector<std::function<void()>> Actions) {
    for (auto& A : Actions) Application()->Boucle().Poster(std::move(A));
  }
  static std::function<void()> Ecrire(const std::string& Texte) {
    return [Texte] {
      for (const char C : Texte) Touche(Qt::Key_A + (C - 'a'), QString(QChar(C)));
    };
  }
  static std::function<void()> Entree() {
    return [] { Touche(Qt::Key_Return, "\r"); };
  }
  static std::function<void()> Echap() {
    return [] { Touche(Qt::Key_Escape, QString(QChar(27))); };
  }
  // The message boxes: what they said, each answered with Reponse; the actions of ApresMessage are
  // posted once a box is answered (they run in the loop of the entry that opens next).
  std::vector<std::string> Messages;
  int32_t Reponse = mrYes;
  std::vector<std::function<void()>> ApresMessage;
  const TInstallation<DefinirGestionnaireAfficherMessage> Boites{
      [this](bool, const std::string& Texte, const std::string&, TypeGenreMessage, TypeBoutonsMessage, TObject*,
             int32_t, int32_t, int32_t, bool) {
        Messages.push_back(Texte);
        Poster(std::exchange(ApresMessage, {}));
        return Reponse;
      }};

  struct TChangement {
    TypeGenreModif Genre;
    TypeUtilisateur Utilisateur;
  };
  std::vector<TChangement> Changements;
  TypeAbonnementBaseUtilisateurs Abonnement = 0;
  fs::path Dossier;
  TForm* F = nullptr;
  TFicheListeUtilisateurs* E = nullptr;
  TZelStringList* L = nullptr;
};

TEST_F(EcranUtilisateurs, EveryUserButTheGuestIsListedInCodeOrderUnderTheTitleAndCreationRows) {
  Montrer();
  EXPECT_EQ(Codes(), (std::vector<std::string>{"AA", "BB", "CC", "SPR"}));
  EXPECT_EQ(L->FixedRows(), 2);
  EXPECT_EQ(L->RowCount(), 6);
  EXPECT_EQ(E->LigneUtilisateur(Utilisateur("AA").Ident), 2);
  EXPECT_EQ(E->LigneUtilisateur(Utilisateur("INV").Ident), -1);
  EXPECT_TRUE(E->OperateurSuperviseur());
  EXPECT_TRUE(E->BtnRecupererDOV50()->Visible());
  EXPECT_TRUE(E->BtnRecupererDOV40()->Visible());
  EXPECT_FALSE(E->BtnEnvoyerMessage()->Visible());
  // The list is as wide as its columns, beside the buttons.
  EXPECT_EQ(E->ListeUtilisateurs()->Width(), E->ListeUtilisateurs()->LargeurTotaleColonnes());
  EXPECT_GT(E->BtnRecupererDOV50()->Left(), E->ListeUtilisateurs()->Left() + E->ListeUtilisateurs()->Width());
  // A user made elsewhere shows once the screen is refreshed.
  ASSERT_TRUE(BaseUtilisateurs::CreerUtilisateur(TypeCodeUtilisateur("AB")));
  E->Actualiser();
  EXPECT_EQ(Codes(), (std::vector<std::string>{"AA", "AB", "BB", "CC", "SPR"}));
}

// Painting every row reads the screen's rows only: the users' current record (the operator) is where
// it was, with what its buffer held unsaved, and no position is left saved on the table.
TEST_F(EcranUtilisateurs, PaintingEveryRowLeavesTheDirectorysCurrentUserWhereItWas) {
  Montrer();
  Operateur("CC");
  TypeUtilisateur Tampon = BaseUtilisateurs::UtilisateurCourant();
  Tampon.Nom = "pas encore enregistré";
  BaseUtilisateurs::DefinirUtilisateurCourant(Tampon);
  const QImage Image = L->Widget()->grab().toImage();
  ASSERT_GE(L->RectangleCellule(0, L->RowCount() - 1).Bottom, 0) << "every row is painted";
  ASSERT_LE(L->RectangleCellule(0, L->RowCount() - 1).Bottom, Image.height());
  uint8_t* Table = BaseUtilisateurs::Table(TBU_Utilisateurs);
  EXPECT_EQ(XiNumeroCourant(Table), Tampon.Ident);
  EXPECT_EQ(BaseUtilisateurs::UtilisateurCourant().Nom.Chaine(), "pas encore enregistré");
  EXPECT_FALSE(XiDepiler(Table)) << "a position is left saved on the users table";
}

// A change the directory tells refreshes that user's row alone, from the directory; until told, the
// row shows the user as the screen read it. A new code (the rows' order) rebuilds the rows.
TEST_F(EcranUtilisateurs, AChangeToldByTheDirectoryRefreshesItsRow) {
  Montrer();
  TypeUtilisateur AA = Utilisateur("AA");
  AA.Nom = "Alicia";
  AA.MotDePasseModifiable = 1;
  ASSERT_TRUE(BaseUtilisateurs::ModifierUtilisateur(AA));
  const int32_t Rang = E->Modele().Rang(AA.Ident);
  ASSERT_EQ(Rang, 1);
  EXPECT_EQ(E->Modele().Ligne(Rang)->Nom, "Alice");
  const auto Cellule = [this](int32_t Col, int32_t Row) {
    const TRect R = L->RectangleCellule(Col, Row);
    return L->Widget()->grab().toImage().copy(R.Left, R.Top, R.Width(), R.Height());
  };
  const int32_t Ligne = E->LigneUtilisateur(AA.Ident);
  const QImage NomAvant = Cellule(1, Ligne), AutreAvant = Cellule(1, Ligne + 1);
  E->ActualiserEnregistrement(TBU_Utilisateurs, GM_Modification, AA.Ident);
  EXPECT_EQ(E->Modele().Ligne(Rang)->Nom, "Alicia");
  EXPECT_FALSE(E->Modele().Ligne(Rang)->MotDePasseVerrouille);
  EXPECT_EQ(E->Modele().Nombre(), 4);
  EXPECT_NE(Cellule(1, Ligne), NomAvant) << "the name is painted anew";
  EXPECT_EQ(Cellule(1, Ligne + 1), AutreAvant) << "the next row is unchanged";
  AA.Code = "ZZ";
  ASSERT_TRUE(BaseUtilisateurs::ModifierUtilisateur(AA));
  E->ActualiserEnregistrement(TBU_Utilisateurs, GM_Modification, AA.Ident);
  EXPECT_EQ(Codes(), (std::vector<std::string>{"BB", "CC", "SPR", "ZZ"}));
}

// The titles of the two toggle columns ("Adm.", "V") show their hint under the right button; the
// others have none.
TEST_F(EcranUtilisateurs, TheTitlesOfTheToggleColumnsShowTheirHint) {
  Montrer();
  EXPECT_TRUE(essai_ecrans::BulleTitreSous(L, 2)) << "Adm.";
  EXPECT_TRUE(essai_ecrans::BulleTitreSous(L, 4)) << "V";
  EXPECT_FALSE(essai_ecrans::BulleTitreSous(L, 0)) << "Code";
  EXPECT_FALSE(essai_ecrans::BulleTitreSous(L, 1)) << "Nom";
}

TEST_F(EcranUtilisateurs, ACodeTypedOnTheCreationRowMakesOneUserInOneSavedChange) {
  Montrer();
  Changements.clear();
  Poster({Ecrire("ab"), Entree()});
  // The name's entry that follows is left with Escape.
  QuandSaisie([](TChampsSaisieSimple& Champ) { Champ.Terminer(false); });
  Cliquer(0, 1);
  ASSERT_EQ(Changements.size(), 1u) << "one change, told (and so saved and broadcast) once";
  EXPECT_EQ(Changements[0].Genre, GM_Creation);
  EXPECT_EQ(Changements[0].Utilisateur.Code.Chaine(), "AB");
  EXPECT_EQ(Changements[0].Utilisateur.AdministrateurPotentiel, 0);
  EXPECT_EQ(Codes(), (std::vector<std::string>{"AA", "AB", "BB", "CC", "SPR"}));
  EXPECT_FALSE(SaisieEnCours());
  // A fresh load of the file finds it as the screen shows it.
  const std::string Fichier = CheminBaseUtilisateurs();
  FermerFichierBaseUtilisateurs();
  BaseUtilisateurs::Finaliser();
  BaseUtilisateurs::Initialiser();
  DefinirCheminBaseUtilisateurs(Fichier);
  ASSERT_TRUE(ChargerBaseUtilisateurs());
  const TypeUtilisateur AB = Utilisateur("AB");
  EXPECT_EQ(AB.AdministrateurPotentiel, 0);
  EXPECT_EQ(AB.MotDePasseModifiable, 0);
  EXPECT_TRUE(BaseUtilisateurs::EstMotDePasseParDefaut(AB.MotDePasse));
  E->Actualiser();
  EXPECT_EQ(E->LigneUtilisateur(AB.Ident), 3);
}

// Once its code made a user on the creation row, the entry moves on to its name, on its own row.
TEST_F(EcranUtilisateurs, OnceItsCodeMadeAUserItsNameIsTypedOnItsOwnRow) {
  Montrer();
  Poster({Ecrire("ab"), Entree()});
  TRect Place;
  QuandSaisie([&Place](TChampsSaisieSimple& Champ) {
    Place = Champ.BoundsRect();
    Champ.SetText("Bernard");
    Champ.Terminer(true);
  });
  Cliquer(0, 1);
  EXPECT_FALSE(SaisieEnCours());
  const TypeUtilisateur AB = Utilisateur("AB");
  EXPECT_EQ(AB.Nom.Chaine(), "Bernard");
  const int32_t Ligne = E->LigneUtilisateur(AB.Ident);
  ASSERT_EQ(Ligne, 3);
  const TRect Cellule = L->RectangleCellule(1, Ligne);
  EXPECT_EQ(Place.Top, Cellule.Top) << "over the new user's row";
  EXPECT_GE(Place.Left, Cellule.Left - 2);
  EXPECT_EQ(L->LigneSelectionnee(1), static_cast<uint32_t>(Ligne - L->FixedRows() + 1));
}

// A name holding a control character (pasted, say) is refused by the directory's rule, the same the
// network's edits follow, and said in a box; the user keeps its name.
TEST_F(EcranUtilisateurs, ANameHoldingAControlCharacterIsRefusedAndSaidInABox) {
  Montrer();
  const uint32_t AA = Utilisateur("AA").Ident;
  const std::string Avant = Lire(CheminBaseUtilisateurs());
  Changements.clear();
  QuandSaisie([](TChampsSaisieSimple& Champ) {
    Champ.SetText("Ali\tce");
    Champ.Terminer(true);
  });
  DoubleCliquer(1, E->LigneUtilisateur(AA));
  EXPECT_FALSE(SaisieEnCours());
  ASSERT_EQ(Messages.size(), 1u);
  EXPECT_NE(Messages[0].find("refusée"), std::string::npos) << Messages[0];
  EXPECT_NE(Messages[0].find("caractère de contrôle"), std::string::npos) << Messages[0];
  EXPECT_EQ(Utilisateur("AA").Nom.Chaine(), "Alice");
  EXPECT_TRUE(Changements.empty());
  EXPECT_EQ(Lire(CheminBaseUtilisateurs()), Avant);
}

TEST_F(EcranUtilisateurs, ACodeAlreadyUsedIsRefusedAndARowsOwnCodeAccepted) {
  Montrer();
  Changements.clear();
  // Refused, the code comes back in its entry, which Escape leaves.
  ApresMessage = {[] {
                    auto* Champ = dynamic_cast<TCustomEdit*>(ControleDuWidget(QApplication::focusWidget()));
                    ASSERT_NE(Champ, nullptr);
                    EXPECT_EQ(Champ->Text(), "cc");
                  },
                  Echap()};
  Poster({Ecrire("cc"), Entree()});
  Cliquer(0, 1);
  EXPECT_TRUE(Changements.empty());
  ASSERT_EQ(Messages.size(), 1u);
  EXPECT_NE(Messages[0].find("existe"), std::string::npos) << Messages[0];
  // AA's row: its own code again, then a new one.
  const uint32_t AA = Utilisateur("AA").Ident;
  Poster({Ecrire("aa"), Entree()});
  DoubleCliquer(0, E->LigneUtilisateur(AA));
  EXPECT_EQ(Messages.size(), 1u);
  Poster({Ecrire("ad"), Entree()});
  DoubleCliquer(0, E->LigneUtilisateur(AA));
  ASSERT_TRUE(BaseUtilisateurs::SelectionnerUtilisateur(AA));
  EXPECT_EQ(BaseUtilisateurs::UtilisateurCourant().Code.Chaine(), "AD");
  // The supervisor's code is never edited.
  DoubleCliquer(0, E->LigneUtilisateur(Utilisateur("SPR").Ident));
  EXPECT_EQ(Messages.size(), 2u);
  EXPECT_FALSE(SaisieEnCours());
}

TEST_F(EcranUtilisateurs, AClearedPasswordBecomesTheDefaultAndShowsEmpty) {
  Montrer();
  const uint32_t CC = Utilisateur("CC").Ident;
  Poster({[&] {
            auto* Champ = dynamic_cast<TCustomEdit*>(ControleDuWidget(QApplication::focusWidget()));
            ASSERT_NE(Champ, nullptr);
            EXPECT_EQ(Champ->Text(), "SECRET");
            Champ->SetText("");
          },
          Entree()});
  DoubleCliquer(3, E->LigneUtilisateur(CC));
  EXPECT_TRUE(BaseUtilisateurs::EstMotDePasseParDefaut(Utilisateur("CC").MotDePasse));
  EXPECT_EQ(MotDePasseAffiche(Utilisateur("CC").MotDePasse), "");
  EXPECT_FALSE(SaisieEnCours());
  // A new password is stored upper-cased (the supervisor's, below, is not the default one: the edit
  // stops there).
  TypeUtilisateur Superviseur = Utilisateur("SPR");
  Superviseur.MotDePasse = Code("CHEF");
  ASSERT_TRUE(BaseUtilisateurs::ModifierUtilisateur(Superviseur));
  Poster({Ecrire("neuf"), Entree()});
  DoubleCliquer(3, E->LigneUtilisateur(CC));
  EXPECT_EQ(TCustomCodage::Classe<TMotDePasse>().Decoder(Utilisateur("CC").MotDePasse), "NEUF");
}

TEST_F(EcranUtilisateurs, AnEditContinuesDownToTheNextUserStillIncompleteInItsColumn) {
  Ajouter("DD", "Denis", "");
  Montrer();
  // AA (name, password), BB (neither), CC (both), DD (name only), SPR (name, default password).
  struct TCas {
    int32_t Col;
    const char* Depuis;
    int32_t Decalage;
  };
  const TCas Cas[] = {
      {3, "AA", 1}, {3, "BB", 2}, {1, "AA", 1},
      {1, "BB", 4}, {2, "AA", 5}, {4, "CC", 3},  // the marks never stop it: past the last row
  };
  for (const TCas& C : Cas) {
    TListCoord Decalage{9, 9};
    L->SurContinuerEdition(L, {C.Col, E->LigneUtilisateur(Utilisateur(C.Depuis).Ident)}, tvRetour, Decalage);
    EXPECT_EQ(Decalage, (TListCoord{0, C.Decalage})) << C.Col << " " << C.Depuis;
  }
  // The creation row follows the list's own rule.
  TListCoord Decalage{9, 9};
  L->SurContinuerEdition(L, {0, 1}, tvRetour, Decalage);
  EXPECT_EQ(Decalage, (TListCoord{1, 0}));
}

TEST_F(EcranUtilisateurs, ThePotentialAdministratorMarkIsTheSupervisorsToGrantAndStaysOnAServerProfilesAdministrator) {
  Montrer();
  const uint32_t AA = Utilisateur("AA").Ident;
  DoubleCliquer(2, E->LigneUtilisateur(AA));
  EXPECT_EQ(Utilisateur("AA").AdministrateurPotentiel, 1);
  DoubleCliquer(2, E->LigneUtilisateur(AA));
  EXPECT_EQ(Utilisateur("AA").AdministrateurPotentiel, 0);
  EXPECT_TRUE(Messages.empty());
  // The lock toggles too, except on the supervisor's row.
  DoubleCliquer(4, E->LigneUtilisateur(AA));
  EXPECT_EQ(Utilisateur("AA").MotDePasseModifiable, 1);
  DoubleCliquer(4, E->LigneUtilisateur(Utilisateur("SPR").Ident));
  EXPECT_EQ(Messages.size(), 1u);
  F->Free();
  F = nullptr;
  // Another operator may not grant it.
  Operateur("AA");
  Montrer();
  Messages.clear();
  const uint32_t BB = Utilisateur("BB").Ident;
  Operateur("AA");
  DoubleCliquer(2, E->LigneUtilisateur(BB));
  EXPECT_EQ(Utilisateur("BB").AdministrateurPotentiel, 0);
  EXPECT_EQ(Messages.size(), 1u);
}

TEST_F(EcranUtilisateurs, DeletingAsksFirstAndNeverTakesTheSupervisor) {
  Montrer();
  const uint32_t BB = Utilisateur("BB").Ident;
  ASSERT_TRUE(E->ListeUtilisateurs()->SelectionnerLigne(E->LigneUtilisateur(BB) - 1));
  Reponse = mrNo;
  L->SurSuppression(L);
  EXPECT_TRUE(BaseUtilisateurs::SelectionnerUtilisateur(BB));
  ASSERT_EQ(Messages.size(), 1u);
  EXPECT_NE(Messages[0].find("'BB' ?"), std::string::npos) << Messages[0];
  Reponse = mrYes;
  L->SurSuppression(L);
  EXPECT_FALSE(BaseUtilisateurs::SelectionnerUtilisateur(BB));
  EXPECT_EQ(Codes(), (std::vector<std::string>{"AA", "CC", "SPR"}));
  ASSERT_TRUE(E->ListeUtilisateurs()->SelectionnerLigne(3));
  L->SurSuppression(L);
  EXPECT_TRUE(BaseUtilisateurs::SelectionnerUtilisateurParCode("SPR"));
  EXPECT_EQ(Messages.size(), 3u);
}

// The disk refuses the directory's file: a creation and a deletion made on the screen are each undone,
// told in one box with the reason, and the list shows the directory as the file holds it.
TEST_F(EcranUtilisateurs, AnEditTheDiskRefusesIsUndoneAndSaidInABox) {
  Montrer();
  const std::string Avant = Lire(CheminBaseUtilisateurs());
  const uint32_t BB = Utilisateur("BB").Ident;
  Changements.clear();
  DefinirPanneEcritureAtomique([](const std::string&) -> std::optional<std::size_t> { return 16; });
  Poster({Ecrire("ab"), Entree()});
  Cliquer(0, 1);
  ASSERT_EQ(Messages.size(), 1u);
  EXPECT_NE(Messages[0].find("Le fichier des utilisateurs n'a pas pu"), std::string::npos) << Messages[0];
  EXPECT_FALSE(BaseUtilisateurs::SelectionnerUtilisateurParCode("AB"));
  EXPECT_EQ(Codes(), (std::vector<std::string>{"AA", "BB", "CC", "SPR"}));
  EXPECT_FALSE(SaisieEnCours());

  ASSERT_TRUE(E->ListeUtilisateurs()->SelectionnerLigne(E->LigneUtilisateur(BB) - 1));
  L->SurSuppression(L);  // the question, answered yes, then the refusal
  DefinirPanneEcritureAtomique(nullptr);
  ASSERT_EQ(Messages.size(), 3u);
  EXPECT_NE(Messages[2].find("Le fichier des utilisateurs n'a pas pu"), std::string::npos) << Messages[2];
  EXPECT_TRUE(BaseUtilisateurs::SelectionnerUtilisateur(BB));
  EXPECT_EQ(Codes(), (std::vector<std::string>{"AA", "BB", "CC", "SPR"}));
  EXPECT_TRUE(Changements.empty());
  EXPECT_EQ(Lire(CheminBaseUtilisateurs()), Avant);
}

TEST_F(EcranUtilisateurs, ADamagedOlderBaseChangesNothingAndAWholeOneReplacesTheDirectory) {
  Montrer();
  const fs::path Fichier = CheminBaseUtilisateurs();
  const std::string Avant = Lire(Fichier);
  ASSERT_FALSE(Avant.empty());
  // A damaged copy of the directory: cut in its middle.
  const fs::path Abimee = Dossier / "SrvLicKZ2007.Profils";
  std::ofstream(Abimee, std::ios::binary) << Avant.substr(0, Avant.size() / 2);
  std::string Propose;
  E->ChoisirFichier = [&](std::string& Chemin) {
    Propose = Chemin;
    Chemin = Abimee.string();
    return true;
  };
  Changements.clear();
  E->BtnRecupererDOV50Click();
  EXPECT_EQ(Propose, "SrvLicKZ2007.Profils");
  EXPECT_TRUE(Changements.empty());
  EXPECT_EQ(Lire(Fichier), Avant) << "the directory's file is untouched";
  ASSERT_EQ(Messages.size(), 2u);  // the confirmation, then why nothing changed
  EXPECT_EQ(Codes(), (std::vector<std::string>{"AA", "BB", "CC", "SPR"}));
  // A whole base of another installation: only its users remain, with the supervisor.
  const fs::path Autre = Dossier / "autre.Profils";
  {
    FermerFichierBaseUtilisateurs();
    const std::string Mien = CheminBaseUtilisateurs();
    BaseUtilisateurs::SupprimerUtilisateurs(true);
    DefinirCheminBaseUtilisateurs(Autre.string());
    Ajouter("ZZ", "Zoé", "");
    ASSERT_TRUE(EnregistrerBaseUtilisateurs());
    FermerFichierBaseUtilisateurs();
    DefinirCheminBaseUtilisateurs(Mien);
    ASSERT_TRUE(OuvrirFichierBaseUtilisateurs(true));
    BaseUtilisateurs::SupprimerUtilisateurs(true);
    Ajouter("AA", "Alice", "");
  }
  E->ChoisirFichier = [&](std::string& Chemin) {
    Chemin = Autre.string();
    return true;
  };
  // Declined: nothing happens.
  Reponse = mrNo;
  E->BtnRecupererDOV40Click();
  E->Actualiser();
  EXPECT_EQ(Codes(), (std::vector<std::string>{"AA", "SPR"}));
  // The other base holds its own supervisor, which meets the one this directory keeps: the expected
  // case, said as such, and no record is reported as left out. It has no internal account, which is
  // made again, with the load's warning.
  std::vector<std::pair<TypeNiveauJournal, std::string>> Journal;
  const TInstallation<DefinirRecepteurJournal> Recepteur(
      [&](TypeNiveauJournal Niveau, const std::string& Ligne) { Journal.emplace_back(Niveau, Ligne); });
  Reponse = mrYes;
  E->BtnRecupererDOV40Click();
  EXPECT_EQ(Codes(), (std::vector<std::string>{"SPR", "ZZ"}));
  for (const auto& [Niveau, Ligne] : Journal) {
    if (Ligne.find("le compte interne « INV » en était absent") == std::string::npos) {
      EXPECT_GT(Niveau, NJ_Avertissement) << Ligne;
    }
  }
  EXPECT_EQ(std::count_if(Journal.begin(), Journal.end(),
                          [](const auto& Entree) { return Entree.second.find("superviseur") != std::string::npos; }),
            1)
      << ::testing::PrintToString(Journal);
}

// The controller's server component serving on 127.0.0.1 (UDP and TCP on ports the system picks) as
// the screens' server while it lives, and a program connected to it over TCP.
class TServeurServant {
 public:
  TServeurServant() : Serveur(Create<TVmServeurControleur>()) {
    Serveur->SetNomApplication("KZ");
    Serveur->BlackListe().Reglages().LimiteAdresse = 1000000;
    Serveur->CommunicationTcp()->SetAdresseLiaison("127.0.0.1");
    Serveur->CommunicationUdp()->SetAdresseLiaison("127.0.0.1");
    Serveur->SetPortUdpServeur("0");
    Serveur->SetPortTcpServeur("0");
    // The program connected says nothing: it stays as long as the test.
    Serveur->CommunicationTcp()->SetDelaiConnexionSilencieuse(3600 * 1000);
    Serveur->Activer();
    DefinirServeurEcrans(Serveur.get());
  }
  ~TServeurServant() { DefinirServeurEcrans(nullptr); }
  // Both sides serve.
  bool Sert() const { return Serveur->CommunicationUdp()->Active() && Serveur->EstActifTcp(); }
  uint32_t Connexions() const { return Serveur->CommunicationTcp()->NombreClients(); }
  // A program connects; True once the server holds its connection.
  bool Connecter(const std::function<bool(const std::function<bool()>&)>& Attendre) {
    Programme = TDescripteur(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
    sockaddr_in Adresse{};
    Adresse.sin_family = AF_INET;
    Adresse.sin_port = htons(Serveur->CommunicationTcp()->PortEcoute());
    Adresse.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (!Programme.Valide() ||
        ::connect(Programme.Fd(), reinterpret_cast<const sockaddr*>(&Adresse), sizeof Adresse) != 0)
      return false;
    return Attendre([this] { return Connexions() == 1; });
  }
  // Whether the server closed the program's connection (what it sent before is read and left).
  bool Coupe() const {
    char Octets[256];
    for (;;) {
      const ssize_t Lus = ::recv(Programme.Fd(), Octets, sizeof Octets, MSG_DONTWAIT);
      if (Lus == 0) return true;
      if (Lus < 0) return errno != EAGAIN && errno != EWOULDBLOCK;
    }
  }

  TPtr<TVmServeurControleur> Serveur;
  TDescripteur Programme;
};

// Another program holding a file as the suite's programs hold theirs: open, locked exclusive.
struct TFichierTenu {
  explicit TFichierTenu(const fs::path& Chemin) : Fd(::open(Chemin.c_str(), O_RDWR | O_CLOEXEC)) {
    EXPECT_TRUE(Fd.Valide() && ::flock(Fd.Fd(), LOCK_EX | LOCK_NB) == 0) << Chemin;
  }
  TDescripteur Fd;
};

// The import replaces the directory only once the server has stopped. A stop refused (by the UDP
// side's request, as the main window refuses it to an operator who may not stop the server, or by the
// TCP side's) leaves the directory, its file and the other file as they were, the server serving, the
// connected program connected, and the box says why.
TEST_F(EcranUtilisateurs, AnImportWhoseServerDidNotStopReplacesNothingAndSaysWhy) {
  const fs::path Autre = MontrerAvecAncienneBase();
  ASSERT_FALSE(HasFatalFailure());
  const std::string AvantAutre = Lire(Autre);
  const std::string Avant = Lire(CheminBaseUtilisateurs());
  E->ChoisirFichier = [&](std::string& Chemin) {
    Chemin = Autre.string();
    return true;
  };
  for (const bool RefusUdp : {true, false}) {
    SCOPED_TRACE(RefusUdp ? "the UDP side refuses to stop" : "the TCP side refuses to stop");
    TServeurServant S;
    ASSERT_TRUE(S.Sert());
    ASSERT_TRUE(S.Connecter(Attendre));
    const auto Refus = [](TCommunicationIp*) { return false; };
    if (RefusUdp)
      S.Serveur->SetSurRequeteDesactivationUdp(Refus);
    else
      S.Serveur->SetSurRequeteDesactivationTcp(Refus);
    Messages.clear();
    Changements.clear();
    E->BtnRecupererDOV50Click();
    ASSERT_EQ(Messages.size(), 2u) << "the question, then why nothing changed";
    EXPECT_EQ(Messages[0], QuestionImport(AncienneBaseKZ50, true));
    EXPECT_EQ(Messages[1],
              "Les utilisateurs n'ont pas pu être récupérés ; rien n'a été changé.\r\n"
              "Le contrôleur n'a pas pu être arrêté : l'annuaire n'est pas remplacé tant qu'il sert les programmes "
              "connectés.");
    EXPECT_TRUE(Changements.empty());
    EXPECT_EQ(Codes(), (std::vector<std::string>{"AA", "BB", "CC", "SPR"}));
    EXPECT_EQ(Lire(CheminBaseUtilisateurs()), Avant);
    EXPECT_EQ(Lire(Autre), AvantAutre);
    EXPECT_TRUE(S.Sert()) << "a side stopped is started again";
    EXPECT_EQ(S.Connexions(), 1u);
    EXPECT_FALSE(S.Coupe());
  }
}

// The server stopped, the older base replaces the directory: while it does the server serves nobody,
// the connected program is cut, the server serves again afterwards, and a user made then takes an
// identifier above every one the directory gave (to its users since deleted too), though the older
// base's counter is lower.
TEST_F(EcranUtilisateurs, AnImportStopsTheServerFirstAndGivesNoIdentifierAgain) {
  Montrer();
  const fs::path Autre = Dossier / "SrvLicKZ2007.Profils";
  ASSERT_NO_FATAL_FAILURE(EcrireAncienneBase(Autre, {"ZZ"}));
  Ajouter("DD", "Dominique", "");
  Ajouter("EE", "Eve", "");
  uint32_t Donne = 0;
  for (const char* C : {"AA", "BB", "CC", "DD", "EE", "INV", "SPR"}) Donne = std::max(Donne, Utilisateur(C).Ident);
  for (const char* C : {"DD", "EE"}) {
    ASSERT_TRUE(BaseUtilisateurs::SelectionnerUtilisateurParCode(C));
    ASSERT_TRUE(BaseUtilisateurs::SupprimerUtilisateurCourant(true));
  }
  Operateur("SPR");
  E->Actualiser();
  TServeurServant S;
  ASSERT_TRUE(S.Sert());
  ASSERT_TRUE(S.Connecter(Attendre));
  std::vector<bool> ServaitAuChangement;
  const auto Temoin = BaseUtilisateurs::AjouterNotificationUtilisateurs(
      [&](TypeGenreModif, uint32_t, const TypeUtilisateur*) { ServaitAuChangement.push_back(S.Serveur->EstActif()); });
  E->ChoisirFichier = [&](std::string& Chemin) {
    Chemin = Autre.string();
    return true;
  };
  Messages.clear();
  E->BtnRecupererDOV50Click();
  BaseUtilisateurs::RetirerNotification(Temoin);
  ASSERT_EQ(Messages.size(), 1u) << Messages.back();
  EXPECT_EQ(Messages[0], QuestionImport(AncienneBaseKZ50, true));
  EXPECT_EQ(Codes(), (std::vector<std::string>{"SPR", "ZZ"}));
  ASSERT_FALSE(ServaitAuChangement.empty());
  EXPECT_EQ(std::count(ServaitAuChangement.begin(), ServaitAuChangement.end(), true), 0);
  EXPECT_TRUE(Attendre([&] { return S.Coupe(); })) << "the connected program is cut";
  EXPECT_TRUE(S.Sert()) << "serving again";
  ASSERT_TRUE(BaseUtilisateurs::CreerUtilisateur(TypeCodeUtilisateur("NEW"), false));
  EXPECT_GT(BaseUtilisateurs::UtilisateurCourant().Ident, Donne);
}

// Every way an import ends is logged once, with its reason, at its level: a file that cannot be read
// (absent, held by another program, a named pipe), damaged, of a version this program cannot read, a
// server that did not stop, a directory whose save failed, the choice or the question declined, and a
// success. A failure's line gives the reason its box gives; nothing else logs it again.
TEST_F(EcranUtilisateurs, EveryWayAnImportEndsIsLoggedOnceWithItsReasonAtItsLevel) {
  const fs::path Autre = MontrerAvecAncienneBase();
  ASSERT_FALSE(HasFatalFailure());
  const std::string Entiere = Lire(Autre);
  ASSERT_GT(Entiere.size(), 44u);
  // The same base cut in its middle; of an unknown server-profile version, without its integrity record
  // (a base of an earlier installation has none).
  const fs::path Coupee = Dossier / "coupee.Profils", Version = Dossier / "version.Profils",
                 Absente = Dossier / "absente.Profils", Tube = Dossier / "tube.Profils";
  std::ofstream(Coupee, std::ios::binary) << Entiere.substr(0, Entiere.size() / 2);
  std::string Inconnue = Entiere.substr(0, Entiere.size() - 44);
  Inconnue[0] = 9;
  std::ofstream(Version, std::ios::binary) << Inconnue;
  ASSERT_EQ(::mkfifo(Tube.c_str(), 0600), 0);

  std::vector<std::pair<TypeNiveauJournal, std::string>> Journal;
  const TInstallation<DefinirRecepteurJournal> Recepteur(
      [&](TypeNiveauJournal Niveau, const std::string& Ligne) { Journal.emplace_back(Niveau, Ligne); });
  struct TCas {
    const char* Nom;
    std::optional<fs::path> Fichier;  // nullopt: no file chosen
    TypeNiveauJournal Niveau;
    const char* Raison;  // what the line says after the path, the box's reason included
    std::function<void()> Avant = [] {};
    std::function<void()> Apres = [] {};
  };
  std::optional<TServeurServant> Servant;
  std::optional<TFichierTenu> Tenu;
  const TCas Cas[] = {
      {"no file chosen", std::nullopt, NJ_Info, "aucun fichier n'a été choisi"},
      {"the question declined", Autre, NJ_Info, "annulé à la confirmation", [&] { Reponse = mrNo; }},
      {"absent", Absente, NJ_Avertissement, "n'existe pas"},
      {"held by another program", Autre, NJ_Avertissement, "tenu par un autre programme", [&] { Tenu.emplace(Autre); },
       [&] { Tenu.reset(); }},
      {"a named pipe", Tube, NJ_Avertissement, "tube nommé"},
      {"damaged", Coupee, NJ_Avertissement, "Fichier des utilisateurs endommagé"},
      {"a version this program cannot read", Version, NJ_Avertissement, "version 9 inconnue"},
      {"the server did not stop", Autre, NJ_Avertissement, "Le contrôleur n'a pas pu être arrêté",
       [&] {
         Servant.emplace();
         Servant->Serveur->SetSurRequeteDesactivationTcp([](TCommunicationIp*) { return false; });
       },
       [&] { Servant.reset(); }},
      {"the directory not saved", Autre, NJ_Erreur, "Le fichier des utilisateurs n'a pas pu être enregistré",
       [] {
         // The directory then differs from the file: the import has something to write.
         Ajouter("YY", "Yves", "");
         DefinirPanneEcritureAtomique([](const std::string&) -> std::optional<std::size_t> { return 16; });
       },
       [] { DefinirPanneEcritureAtomique(nullptr); }},
      {"a success", Autre, NJ_Notice, "est remplacé par celui du fichier"},
  };
  for (const TCas& C : Cas) {
    SCOPED_TRACE(C.Nom);
    E->ChoisirFichier = [&C](std::string& Chemin) {
      if (!C.Fichier) return false;
      Chemin = C.Fichier->string();
      return true;
    };
    Reponse = mrYes;
    C.Avant();
    Messages.clear();
    Journal.clear();
    E->BtnRecupererDOV50Click();
    C.Apres();
    const std::string Debut = C.Fichier ? "Import de " + Citer(C.Fichier->string()) : std::string("Import ");
    std::vector<std::pair<TypeNiveauJournal, std::string>> Imports;
    for (const auto& Ligne : Journal)
      if (Ligne.second.find(C.Raison) != std::string::npos) Imports.push_back(Ligne);
    EXPECT_EQ(Imports.size(), 1u) << ::testing::PrintToString(Journal);
    if (Imports.size() != 1) continue;
    // Nothing else says how it ended (a success goes on with what it kept of the file: its supervisor).
    if (C.Niveau != NJ_Notice) {
      EXPECT_EQ(std::count_if(Journal.begin(), Journal.end(),
                              [](const auto& Ligne) { return Ligne.second.rfind("Import ", 0) == 0; }),
                1)
          << ::testing::PrintToString(Journal);
    }
    EXPECT_EQ(Imports[0].first, C.Niveau) << Imports[0].second;
    EXPECT_EQ(Imports[0].second.rfind(Debut, 0), 0u) << Imports[0].second;
    EXPECT_NE(Imports[0].second.find(C.Raison), std::string::npos) << Imports[0].second;
    // A failure's box: its reason is the line's.
    if (C.Niveau <= NJ_Avertissement) {
      ASSERT_FALSE(Messages.empty());
      const std::string& Boite = Messages.back();
      const std::size_t Saut = Boite.find("\r\n");
      ASSERT_NE(Saut, std::string::npos) << Boite;
      const std::string RaisonBoite = Boite.substr(Saut + 2);
      EXPECT_NE(RaisonBoite.find(C.Raison), std::string::npos) << Boite;
      EXPECT_NE(Imports[0].second.find(RaisonBoite), std::string::npos) << Imports[0].second << "\n" << Boite;
    }
  }
  EXPECT_EQ(Codes(), (std::vector<std::string>{"SPR", "ZZ"})) << "the success replaced the directory";
}

TEST_F(EcranUtilisateurs, TheGhostNamesTheUserAndTheMessageButtonFollowsASingleSelection) {
  Montrer();
  EXPECT_EQ(L->SurAccederInfoFantome(L, 0, E->LigneUtilisateur(Utilisateur("AA").Ident)), "Alice");
  EXPECT_EQ(L->SurAccederInfoFantome(L, 0, E->LigneUtilisateur(Utilisateur("BB").Ident)), "BB");
  EXPECT_FALSE(E->BtnEnvoyerMessage()->Enabled());
  Cliquer(0, E->LigneUtilisateur(Utilisateur("CC").Ident));
  QApplication::processEvents();
  EXPECT_EQ(L->NombreLignesSelectionnees(), 1);
}

TEST(DialogueFichier, TheFilterPairsBecomeTheToolkitsNameFilters) {
  EXPECT_EQ(FiltresDialogue("Fichier utilisateurs |*.Dov;*.Profils"), "Fichier utilisateurs (*.Dov *.Profils)");
  EXPECT_EQ(FiltresDialogue("A|*.a|B|*.b;*.c"), "A (*.a);;B (*.b *.c)");
  EXPECT_EQ(FiltresDialogue(""), "");
}

}  // namespace
}  // namespace kz
