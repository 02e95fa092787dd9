// The grid list's named columns: adding them (and the messages for empty and repeated names), their
// widths, the display order and the complete order (a column dragged by its title moves in both), the
// edit sequence, the column under an x and the left edge of a named column, the title hints.
#include <gtest/gtest.h>

#include "platform/os/ServiceMessages.h"
#include "ui/controls/ListeEssai.h"
#include "ui/controls/VclFanto.h"

namespace kz {
namespace {

// Checks the list's answers after direct calls and after simulated mouse events sent through the
// form that holds it. The fixture catches messages in a vector, adds columns through Ajouter, and
// reads the two orders back with Affichage and Ordre, so a move can be compared in both. Two
// numberings meet throughout: grid columns count from 0, while named columns, display positions
// and edit ranks count from 1. Column number N therefore sits in grid column N - 1 until something
// is moved.
class Colonnes : public ::testing::Test {
 protected:
  Colonnes() {
    // The handler keeps only the text and answers 1 at once, so a test can compare the messages
    // raised, in order. The handler it replaces is kept for the destructor.
    FAvant =
        DefinirGestionnaireAfficherMessage([this](bool, const std::string& Texte, const std::string&, TypeGenreMessage,
                                                  TypeBoutonsMessage, TObject*, int32_t, int32_t, int32_t, bool) {
          Messages.push_back(Texte);
          return 1;
        });
    L = E.L;
  }
  // The installed lambda captures this, so it must be replaced before the fixture goes away; a
  // later message would otherwise write into a destroyed vector.
  ~Colonnes() override { DefinirGestionnaireAfficherMessage(FAvant); }
  // Returns the number given to the new column. The four null arguments are the column's optional
  // callbacks.
  int32_t Ajouter(const std::string& Nom, int32_t Largeur = 64, const std::string& Libelle = "") {
    return L->AjouterColonne(Nom, Largeur, nullptr, nullptr, nullptr, nullptr, Libelle);
  }
  // Names from left to right as shown: index 0 of the result is display position 1.
  std::vector<std::string> Affichage() const {
    std::vector<std::string> V;
    TTypeNomColonne Nom;
    for (int32_t P = 1; P <= L->ColCount(); ++P) {
      L->NomColonneAffichee(P, Nom);
      V.push_back(Nom.Chaine());
    }
    return V;
  }
  // Column numbers in the complete order. A result of {3, 1, 2, 4} means that column 3 comes
  // first.
  std::vector<int32_t> Ordre() const {
    std::vector<int32_t> V;
    for (int32_t P = 1; P <= L->NombreColonnesNommees(); ++P) V.push_back(L->NumeroColonneDansOrdre(P));
    return V;
  }
  TFormeListe<TZelStringList> E;
  TZelStringList* L;
  std::vector<std::string> Messages;
  TGestionnaireAfficherMessage FAvant;
};

TEST_F(Colonnes, AddingNumbersTheColumnsAndTellsOfEmptyAndRepeatedNames) {
  EXPECT_EQ(Ajouter("Nom", 80), 1);
  EXPECT_EQ(Ajouter("Prenom", 70), 2);
  // A repeated or empty name raises a message, yet the column is still added and takes the next
  // number.
  EXPECT_EQ(Ajouter("Nom", 60), 3);
  EXPECT_EQ(Ajouter("", 50), 4);
  EXPECT_EQ(Messages, (std::vector<std::string>{"ATTENTION : la colonne nommée 'Nom' existe déjà ",
                                                "ATTENTION : impossible de gérer une colonne nommée '' "}));
  EXPECT_EQ(L->NombreColonnesNommees(), 4);
  EXPECT_EQ(L->ColCount(), 4);
  EXPECT_EQ(L->RightFixedCols(), 0);
  // The grid's widths follow the columns'; a lookup finds the first of a repeated name.
  EXPECT_EQ(L->ColWidths(0), 80);
  // Grid column 2 is the third column added, the second one called "Nom".
  EXPECT_EQ(L->ColWidths(2), 60);
  EXPECT_EQ(L->NumeroColonneNommee("Nom"), 1);
  // The lookup is case-sensitive, and an unknown name gives -1.
  EXPECT_EQ(L->NumeroColonneNommee("nom"), -1);
  EXPECT_EQ(L->NumeroColonneAffichee(2), 2);
  EXPECT_EQ(L->NumeroColonneAffichee(5), -1);
  EXPECT_TRUE(L->EstColonneAffichee(3));
  EXPECT_FALSE(L->EstColonneAffichee(9));
  TTypeNomColonne Nom;
  L->NomColonne(2, Nom);
  EXPECT_EQ(Nom.Chaine(), "Prenom");
  L->NomColonne(0, Nom);
  EXPECT_EQ(Nom.Chaine(), "");
  // A name is cut at 30 characters.
  Ajouter(std::string(40, 'x'));
  L->NomColonne(5, Nom);
  EXPECT_EQ(Nom.Chaine(), std::string(30, 'x'));
  // Emptied, the numbers start again at 1.
  L->SupprimerColonnes();
  EXPECT_EQ(L->NombreColonnesNommees(), 0);
  EXPECT_EQ(Ajouter("Ville"), 1);
}

TEST_F(Colonnes, WidthsByNumberAndByName) {
  Ajouter("Nom", 80);
  Ajouter("Ville", 70);
  std::vector<int32_t> Changees;
  // The callback receives the column's number, not its grid index: changing the width of grid
  // column 0 reports 1.
  L->SurTailleColonneChangee = [&](TObject*, int32_t Numero) { Changees.push_back(Numero); };
  EXPECT_EQ(L->LargeurColonneNommee("Ville"), 70);
  // No column of that name: grid column 0's width.
  EXPECT_EQ(L->LargeurColonneNommee("Pays"), 80);
  L->SetLargeurColonneNommee("Ville", 90);
  EXPECT_EQ(L->ColWidths(1), 90);
  // Setting the width of an unknown name changes nothing, although reading it falls back on grid
  // column 0.
  L->SetLargeurColonneNommee("Pays", 10);
  EXPECT_EQ(L->LargeurColonneNumero(1), 80);
  // Re-applying the columns tells nobody; the user's change (the grid's width) does.
  EXPECT_TRUE(Changees.empty());
  L->SetColWidths(0, 100);
  EXPECT_EQ(Changees, (std::vector<int32_t>{1}));
  EXPECT_EQ(L->LargeurColonneNumero(1), 100);
  // A number below 1 is refused instead of reading before the columns; beyond them, the grid's.
  EXPECT_THROW(L->LargeurColonneNumero(0), EInvalidListOperation);
  EXPECT_THROW(L->SetLargeurColonneNumero(-1, 5), EInvalidListOperation);
  EXPECT_THROW(L->LargeurColonneNumero(3), EInvalidListOperation);
}

TEST_F(Colonnes, DraggingATitleMovesTheColumnInBothOrders) {
  for (const char* Nom : {"A", "B", "C", "D"}) Ajouter(Nom);
  // With no fixed column, grid column 0 can be both the target of a drag and the column dragged.
  L->SetFixedCols(0);
  L->SetOptions(static_cast<TListOptions>(L->Options() | goColMoving));
  std::vector<std::pair<int32_t, int32_t>> Deplacements;
  L->OnColumnMoved = [&](TObject*, int32_t De, int32_t Vers) { Deplacements.emplace_back(De, Vers); };
  // Column 3 ("C") dragged onto the first one.
  E.Presser(TFormeListe<TZelStringList>::Centre(2, 0));
  E.Deplacer(TFormeListe<TZelStringList>::Centre(0, 0));
  E.Relacher(TFormeListe<TZelStringList>::Centre(0, 0));
  // The event gives grid indexes, from 0: column number 3 left index 2 for index 0.
  EXPECT_EQ(Deplacements, (std::vector<std::pair<int32_t, int32_t>>{{2, 0}}));
  EXPECT_EQ(Affichage(), (std::vector<std::string>{"C", "A", "B", "D"}));
  EXPECT_EQ(Ordre(), (std::vector<int32_t>{3, 1, 2, 4}));
  TTypeNomColonne Nom;
  L->NomColonneAffichee(1, Nom);
  EXPECT_EQ(Nom.Chaine(), "C");
  // Moved further right, it follows the column now shown before it.
  E.Presser(TFormeListe<TZelStringList>::Centre(0, 0));
  E.Deplacer(TFormeListe<TZelStringList>::Centre(2, 0));
  E.Relacher(TFormeListe<TZelStringList>::Centre(2, 0));
  EXPECT_EQ(Affichage(), (std::vector<std::string>{"A", "B", "C", "D"}));
  EXPECT_EQ(Ordre(), (std::vector<int32_t>{1, 2, 3, 4}));
  EXPECT_EQ(Deplacements.size(), 2u);
}

TEST_F(Colonnes, MovingInTheOrderTakesTheNearestShownColumnsPlace) {
  for (const char* Nom : {"A", "B", "C", "D"}) Ajouter(Nom);
  // The arguments are the column's number and its new position, both from 1.
  L->DeplacerDansOrdre(4, 1);
  EXPECT_EQ(Ordre(), (std::vector<int32_t>{4, 1, 2, 3}));
  EXPECT_EQ(Affichage(), (std::vector<std::string>{"D", "A", "B", "C"}));
  EXPECT_EQ(L->PositionDansOrdre(4), 1);
  // The position counts once the column is taken out: {4, 1, 2, 3} without 4 is {1, 2, 3}, and 4
  // put third gives {1, 2, 4, 3}.
  L->DeplacerDansOrdre(4, 3);
  EXPECT_EQ(Ordre(), (std::vector<int32_t>{1, 2, 4, 3}));
  EXPECT_EQ(Affichage(), (std::vector<std::string>{"A", "B", "D", "C"}));
  // Position 0 and unknown columns change nothing.
  L->DeplacerDansOrdre(4, 0);
  L->DeplacerDansOrdre(9, 1);
  EXPECT_EQ(Ordre(), (std::vector<int32_t>{1, 2, 4, 3}));
}

TEST_F(Colonnes, TheEditSequenceTakesItsRankWithinTheColumns) {
  // With no column yet, even rank 1 is refused.
  EXPECT_THROW(L->DefinirOrdreEdition(1, 1), EInvalidListOperation);
  for (const char* Nom : {"A", "B", "C", "D", "E"}) Ajouter(Nom);
  for (int32_t R = 1; R <= 5; ++R) EXPECT_EQ(L->ColonneEnOrdreEdition(R), R);
  // A rank that is too high is brought back to the last one: the sequence becomes 1, 3, 4, 5, 2.
  L->DefinirOrdreEdition(2, 99);
  EXPECT_EQ(L->ColonneEnOrdreEdition(5), 2);
  L->DefinirOrdreEdition(5, 1);
  EXPECT_EQ(L->ColonneEnOrdreEdition(1), 5);
  // Unlike a rank that is too high, a rank below 1 throws. Reading past the end gives 0 instead.
  EXPECT_THROW(L->DefinirOrdreEdition(1, 0), EInvalidListOperation);
  EXPECT_EQ(L->ColonneEnOrdreEdition(6), 0);
}

TEST_F(Colonnes, TheColumnUnderAnXAndTheLeftEdgeOfANamedColumn) {
  Ajouter("A", 50);
  Ajouter("B", 30);
  Ajouter("C", 40);
  struct TCas {
    TBorderStyle Bord;
    int32_t X;
    const char* Nom;
  };
  // bsSingle: the sum starts at 2, each column adds its width and line (51, 31, 41).
  const TCas Cas[] = {{bsSingle, -1, ""},  {bsSingle, 0, "A"},   {bsSingle, 1, "A"},  {bsSingle, 2, "A"},
                      {bsSingle, 3, "A"},  {bsSingle, 53, "A"},  {bsSingle, 54, "B"}, {bsSingle, 84, "B"},
                      {bsSingle, 85, "C"}, {bsSingle, 500, "C"}, {bsNone, 0, "A"},    {bsNone, 51, "A"},
                      {bsNone, 52, "B"}};
  // Each limit belongs to the column on its left. With bsSingle, A ends at 2 + 51 = 53 and B at 53
  // + 31 = 84, so 54 is in B and 85 in C. Past the last column, C is still the answer; a negative
  // x gives no name.
  for (const TCas& C : Cas) {
    L->SetBorderStyle(C.Bord);
    // Starting from "?" proves that the call writes the name even when the answer is empty.
    TTypeNomColonne Nom("?");
    L->NomColonneSousX(C.X, Nom);
    EXPECT_EQ(Nom.Chaine(), C.Nom) << C.X;
  }
  L->SetBorderStyle(bsSingle);
  // A left edge is one past the previous limit: 2 + 1 for A, 53 + 1 for B, 84 + 1 for C.
  EXPECT_EQ(L->PositionXColonneNommee("A"), 3);
  EXPECT_EQ(L->PositionXColonneNommee("B"), 54);
  EXPECT_EQ(L->PositionXColonneNommee("C"), 85);
  L->SetBorderStyle(bsNone);
  // Without a border the sum starts at 0: 51 + 31 + 1 = 83.
  EXPECT_EQ(L->PositionXColonneNommee("C"), 83);
  L->SupprimerColonnes();
  TTypeNomColonne Nom("?");
  L->NomColonneSousX(10, Nom);
  EXPECT_EQ(Nom.Chaine(), "");
}

TEST_F(Colonnes, TitleHintsComeFromTheOwnerThenTheColumnsLabel) {
  // A label made only of spaces counts as no label.
  Ajouter("A", 64, "  ");
  Ajouter("B", 64, "Le nom de famille");
  EXPECT_FALSE(L->ColonneAvecLibelle(1));
  EXPECT_TRUE(L->ColonneAvecLibelle(2));
  EXPECT_FALSE(L->ColonneAvecLibelle(3));
  std::string Texte;
  // Takes a grid column, from 0, whereas ColonneAvecLibelle takes a column number: both 1 here and
  // 2 above mean "B".
  L->TexteHintTitre(1, 0, Texte);
  EXPECT_EQ(Texte, "Le nom de famille");
  // Texte still holds the previous hint, so this also checks that it is emptied.
  L->TexteHintTitre(0, 0, Texte);
  EXPECT_EQ(Texte, "");
  // The owner answers for grid column 0 only; its empty answer for the others lets the column's
  // label through.
  L->OnZelHint = [](TObject*, int32_t Col, int32_t) { return Col == 0 ? std::string("du proprietaire") : ""; };
  L->TexteHintTitre(0, 0, Texte);
  EXPECT_EQ(Texte, "du proprietaire");
  L->TexteHintTitre(1, 0, Texte);
  EXPECT_EQ(Texte, "Le nom de famille");
}

TEST_F(Colonnes, ARightClickOnATitleShowsItsHintAsAGhostUntilTheButtonGoesUp) {
  Ajouter("A", 64, "");
  Ajouter("B", 64, "Le nom de famille");
  L->SetShowZelHint(true);
  const TPoint P = TFormeListe<TZelStringList>::Centre(1, 0);
  E.Presser(P, Qt::NoModifier, Qt::RightButton);
  // ASSERT stops the test here, since the lines below dereference the ghost.
  ASSERT_NE(Fantome(), nullptr);
  EXPECT_TRUE(L->BulleTitreAffichee());
  EXPECT_TRUE(Fantome()->Bulle());
  EXPECT_EQ(Fantome()->Caption(), "Le nom de famille");
  EXPECT_EQ(Fantome()->Color(), static_cast<TColor>(0xE1FFFF));
  E.Relacher(P, Qt::NoModifier, Qt::RightButton);
  EXPECT_EQ(Fantome(), nullptr);
  EXPECT_FALSE(L->BulleTitreAffichee());
  // A title without a hint shows nothing.
  E.Presser(TFormeListe<TZelStringList>::Centre(0, 0), Qt::NoModifier, Qt::RightButton);
  EXPECT_EQ(Fantome(), nullptr);
  E.Relacher(TFormeListe<TZelStringList>::Centre(0, 0), Qt::NoModifier, Qt::RightButton);
}

}  // namespace
}  // namespace kz
