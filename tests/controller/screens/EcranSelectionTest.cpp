// The selection screen: its rows in code order, where it opens, the administrators' choice and the
// users added to a profile, driven with real clicks while the screen waits, modally.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMouseEvent>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "AnnuaireEcrans.h"
#include "controller/screens/EcranSelection.h"
#include "network/users/BaseUtilisateurs.h"
#include "network/users/BureauWindows.h"
#include "network/users/Utilisateur.h"
#include "network/users/netctrls.h"
#include "platform/gui/EnvironnementGui.h"
#include "platform/os/ServiceMessages.h"
#include "platform/os/TextesBoitesEssai.h"
#include "platform/rtl/Installation.h"

namespace kz {
namespace {

namespace BU = BaseUtilisateurs;

TEST(VueSelection, RowsFollowTheCodePositionAndKeepTheirTick) {
  TVueSelection Vue;
  EXPECT_TRUE(Vue.Ajouter({7, 3, false}));
  EXPECT_TRUE(Vue.Ajouter({4, 1, true}));
  EXPECT_TRUE(Vue.Ajouter({9, 2, false}));
  EXPECT_FALSE(Vue.Ajouter({4, 5, false}));  // one row per user
  ASSERT_EQ(Vue.Nombre(), 3u);
  EXPECT_EQ(Vue.Ligne(1), (TLigneSelection{4, 1, true}));
  EXPECT_EQ(Vue.Ligne(2), (TLigneSelection{9, 2, false}));
  EXPECT_EQ(Vue.Ligne(3), (TLigneSelection{7, 3, false}));
  EXPECT_FALSE(Vue.Ligne(0));
  EXPECT_FALSE(Vue.Ligne(4));
  EXPECT_TRUE(Vue.DefinirCoche(2, true));
  EXPECT_FALSE(Vue.DefinirCoche(4, true));
  std::vector<uint32_t> Coches;
  Vue.Parcourir([&](const TLigneSelection& L) {
    if (L.Coche) Coches.push_back(L.IdentUtilisateur);
  });
  EXPECT_EQ(Coches, (std::vector<uint32_t>{4, 9}));
}

TEST(PlacementSelection, BesideTheControlOrCentred) {
  const TRect Ecran{0, 0, 1024, 768};
  const TPoint Depart{5, 6};
  struct TCas {
    TRect Rect;
    TPoint Attendu;
  };
  const TCas Cas[] = {
      // Right of the control, its top less 12.
      {{100, 200, 300, 220}, {300, 188}},
      // No room on the right: to the left of the control.
      {{800, 200, 900, 220}, {600, 188}},
      // No room on either side: centred across.
      {{150, 200, 900, 220}, {412, 188}},
      // Would pass the bottom: centred down.
      {{100, 700, 300, 720}, {300, 234}},
      // A zero left or top leaves that coordinate as it was.
      {{0, 200, 300, 220}, {5, 188}},
      {{100, 0, 300, 20}, {300, 6}},
  };
  for (const TCas& C : Cas) {
    const TPoint P = PlacerEcranSelection(C.Rect, 200, 300, Ecran, Depart);
    EXPECT_EQ(P.X, C.Attendu.X) << C.Rect.Left << "," << C.Rect.Top;
    EXPECT_EQ(P.Y, C.Attendu.Y) << C.Rect.Left << "," << C.Rect.Top;
  }
}

// A directory without file: users ABC, DEF, GHI (potential administrators) and JKL (not), the
// administration profile (made by the end of a load) and "Profs", server profiles Lycée and Collège.
class EcranSelection : public ::testing::Test {
 protected:
  void SetUp() override {
    essai_ecrans::AnnuaireNeuf();
    for (const char* Code : {"GHI", "ABC", "DEF", "JKL"}) {
      Ident[Code] = essai_ecrans::NouvelUtilisateur(Code, std::string(Code) != "JKL");
      ASSERT_NE(Ident[Code], 0u);
    }
    ASSERT_TRUE(BU::SelectionnerGroupeAdministration());
    Administration = GroupeUtilisateursCourant().Ident;
    ASSERT_TRUE(CreerGroupeUtilisateurs("Profs"));
    Profs = GroupeUtilisateursCourant().Ident;
    Lycee = CreerProfil("Lycée", "49200");
    College = CreerProfil("Collège", "49300");
    Forme = Create<TForm>(Application());
    Forme->SetBounds(300, 200, 200, 100);
    Forme->Show();
  }
  void TearDown() override {
    Forme->Free();
    BU::Finaliser();
    BU::Initialiser();
  }
  static uint32_t CreerProfil(const std::string& Nom, const std::string& Port) {
    TypeProfilServeur P;
    InitialiserProfilServeur(P);
    P.Nom = Nom;
    P.PortTcp = Port;
    EXPECT_TRUE(CreerProfilServeur(P));
    return ProfilServeurCourant().Ident;
  }
  // The user profile of the user on the server profile, 0 when none.
  uint32_t Groupe(const char* Code, uint32_t Profil) {
    return SelectionnerGroupeAffecte(Ident[Code], Profil) ? GroupeUtilisateursCourant().Ident : 0;
  }
  // The screen that waits, found among the forms.
  static TEcranSelec* Ecran() {
    for (int32_t I = 0; I < Screen()->FormCount(); ++I)
      if (auto* E = dynamic_cast<TEcranSelec*>(Screen()->Forms(I)); E && E->Visible()) return E;
    return nullptr;
  }
  // A left press and release at the centre of a cell of a list; twice, as a double click, with Double.
  static void CliquerListe(TZelStringList* L, int32_t Col, int32_t Row, bool Double = false) {
    const TRect R = L->RectangleCellule(Col, Row);
    const QPointF P((R.Left + R.Right) / 2, (R.Top + R.Bottom) / 2);
    std::vector<QEvent::Type> Types = {QEvent::MouseButtonPress, QEvent::MouseButtonRelease};
    if (Double) Types.insert(Types.end(), {QEvent::MouseButtonDblClick, QEvent::MouseButtonRelease});
    for (const QEvent::Type Type : Types) {
      QMouseEvent Evenement(Type, P, L->Widget()->mapToGlobal(P), Qt::LeftButton,
                            Type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
      QApplication::sendEvent(L->Widget(), &Evenement);
    }
  }
  // The same on the screen's list.
  static void Cliquer(TEcranSelec* E, int32_t Col, int32_t Row, bool Double = false) {
    CliquerListe(E->ListeSelection()->Liste(), Col, Row, Double);
  }
  // Runs Actions, each in turn, once the screen is up.
  static void Pendant(std::function<void(TEcranSelec*)> Action) {
    Application()->Boucle().Poster([Action = std::move(Action)] {
      TEcranSelec* E = Ecran();
      ASSERT_NE(E, nullptr);
      E->Widget()->activateWindow();
      QApplication::processEvents();
      Action(E);
    });
  }
  // The codes of the screen's rows, in order, with "+" for a ticked one.
  static std::vector<std::string> Lignes(TEcranSelec* E) {
    std::vector<std::string> Codes;
    for (uint32_t R = 1; R <= E->Vue()->Nombre(); ++R) {
      const auto L = E->Vue()->Ligne(R);
      SelectionnerUtilisateur(L->IdentUtilisateur);
      Codes.push_back(UtilisateurCourant().Code.Chaine() + (L->Coche ? "+" : ""));
    }
    return Codes;
  }

  std::map<std::string, uint32_t> Ident;
  uint32_t Administration = 0, Profs = 0, Lycee = 0, College = 0;
  TForm* Forme = nullptr;
};

TEST_F(EcranSelection, AdministratorsAreTickedAddedAndRemovedWhileTheRestOfTheProgramWaits) {
  AffecterGroupeUtilisateurs(Ident["DEF"], Administration, Lycee);
  AffecterGroupeUtilisateurs(Ident["GHI"], Profs, Lycee);  // another profile: not a candidate
  AffecterGroupeUtilisateurs(Ident["ABC"], Administration, College);
  std::vector<std::string> Vues;
  bool AutreActive = true;
  Pendant([&](TEcranSelec* E) {
    Vues = Lignes(E);
    AutreActive = IsWindowEnabled(Forme);
    // Rows in code order, under one title row: tick ABC, untick DEF.
    Cliquer(E, 0, 1);
    Cliquer(E, 2, 2);
    E->BoutonValider()->Click();
  });
  EXPECT_TRUE(ChoisirAdministrateurs(Forme, Lycee, true));
  EXPECT_EQ(Vues, (std::vector<std::string>{"ABC", "DEF+"}));
  EXPECT_FALSE(AutreActive);
  EXPECT_TRUE(IsWindowEnabled(Forme));
  EXPECT_EQ(Groupe("ABC", Lycee), Administration);
  EXPECT_EQ(Groupe("DEF", Lycee), 0u);
  EXPECT_EQ(Groupe("GHI", Lycee), Profs);
  EXPECT_EQ(Groupe("ABC", College), Administration);
  EXPECT_EQ(Ecran(), nullptr);
}

// As the server profiles open it: from the edit callback of a cell double-clicked in another list.
// Its rows still follow the clicks, a double click ticks once, and Valider assigns.
TEST_F(EcranSelection, OpenedFromACellsEditCallbackItsRowsFollowClicksAndADoubleClickTicksOnce) {
  AffecterGroupeUtilisateurs(Ident["DEF"], Administration, Lycee);
  auto* Appelante = Create<TVMSkinListe>(Forme);
  Appelante->SetParent(Forme);
  Appelante->SetBounds(10, 10, 150, 80);
  bool Valide = false;
  Appelante->AjouterColonne(
      "Administrateurs", 100, nullptr, nullptr, nullptr,
      [&](TZelStringList*, int32_t, int32_t, bool& Continuer, TypeToucheDeValidation&) {
        Continuer = false;
        Valide = ChoisirAdministrateurs(Forme, Lycee, true);
      },
      "");
  Appelante->SetFixedCols(0);
  Appelante->SetFixedRows(0);
  Appelante->SetZelOptions(AvecModification);
  Appelante->SetNombreLignes(1, 1, 0);
  Forme->Widget()->activateWindow();
  QApplication::processEvents();
  std::vector<std::string> Apres;
  Pendant([&](TEcranSelec* E) {
    Cliquer(E, 0, 1, true);  // ABC: a double click ticks it
    Cliquer(E, 1, 2);        // DEF: a click on its code unticks it
    Cliquer(E, 2, 2);        // and again on its name ticks it back
    Cliquer(E, 0, 2);        // then unticks it
    Apres = Lignes(E);
    E->BoutonValider()->Click();
  });
  CliquerListe(Appelante->Liste(), 0, 0, true);
  EXPECT_TRUE(Valide);
  EXPECT_EQ(Apres, (std::vector<std::string>{"ABC+", "DEF", "GHI"}));
  EXPECT_EQ(Groupe("ABC", Lycee), Administration);
  EXPECT_EQ(Groupe("DEF", Lycee), 0u);
}

TEST_F(EcranSelection, ClosingWithoutValidatingChangesNothing) {
  AffecterGroupeUtilisateurs(Ident["DEF"], Administration, Lycee);
  Pendant([&](TEcranSelec* E) {
    Cliquer(E, 1, 1);
    Cliquer(E, 1, 2);
    E->BoutonAnnuler()->Click();
  });
  EXPECT_FALSE(ChoisirAdministrateurs(Forme, Lycee, false));
  EXPECT_EQ(Groupe("ABC", Lycee), 0u);
  EXPECT_EQ(Groupe("DEF", Lycee), Administration);
}

TEST_F(EcranSelection, TheScreenOpensBesideItsControl) {
  TPoint Place;
  int32_t Largeur = 0;
  Pendant([&](TEcranSelec* E) {
    Place = {E->Left(), E->Top()};
    Largeur = E->Width();
    E->BoutonAnnuler()->Click();
  });
  ChoisirAdministrateurs(Forme, Lycee, false);
  const TPoint Coin = Forme->ClientToScreen({0, 0});
  EXPECT_EQ(Place.X, Coin.X - Largeur);
  EXPECT_EQ(Place.Y, Coin.Y - 12);
}

TEST_F(EcranSelection, WithoutACandidateAMessageSaysSoAndNothingOpens) {
  std::vector<std::string> Textes;
  const TInstallation<DefinirGestionnaireAfficherMessage> Gestionnaire(
      [&](bool, const std::string& Texte, const std::string& Titre, TypeGenreMessage, TypeBoutonsMessage, TObject*,
          int32_t, int32_t, int32_t, bool) {
        Textes.push_back(Titre + " / " + Texte);
        EXPECT_EQ(Ecran(), nullptr);
        return mrOk;
      });
  for (const char* Code : {"ABC", "DEF", "GHI"}) AffecterGroupeUtilisateurs(Ident[Code], Profs, Lycee);
  EXPECT_FALSE(ChoisirAdministrateurs(Forme, Lycee, true));
  for (const char* Code : {"ABC", "DEF", "GHI", "JKL"}) AffecterGroupeUtilisateurs(Ident[Code], Profs, College);
  EXPECT_FALSE(AjouterUtilisateursProfil(nullptr, Profs, College));  // no list: nothing
  EXPECT_EQ(Textes.size(), 1u);
  EXPECT_FALSE(ChoisirAdministrateurs(Forme, 999, true));  // no such server profile: nothing said
  ASSERT_EQ(Textes.size(), 1u);
  EXPECT_EQ(Textes[0], "Affectation impossible / Aucun utilisateur ne peut être désigné comme administrateur.");
}

class AjoutUtilisateurs : public EcranSelection {
 protected:
  void SetUp() override {
    EcranSelection::SetUp();
    Liste = Create<TVMSkinListe>(Forme);
    Liste->SetParent(Forme);
    Liste->SetBounds(10, 10, 150, 80);
  }
  TVMSkinListe* Liste = nullptr;
};

TEST_F(AjoutUtilisateurs, AClickAssignsTheSelectedUsersAtOnce) {
  AffecterGroupeUtilisateurs(Ident["GHI"], Administration, Lycee);
  std::vector<std::string> Vues;
  Pendant([&](TEcranSelec* E) {
    Vues = Lignes(E);
    Cliquer(E, 1, 1);  // no title row: the second row is DEF
  });
  EXPECT_TRUE(AjouterUtilisateursProfil(Liste, Profs, Lycee));
  EXPECT_EQ(Vues, (std::vector<std::string>{"ABC", "DEF", "JKL"}));
  EXPECT_EQ(Groupe("DEF", Lycee), Profs);
  EXPECT_EQ(Groupe("ABC", Lycee), 0u);
  EXPECT_EQ(Groupe("GHI", Lycee), Administration);
}

TEST_F(AjoutUtilisateurs, TheAdministrationProfileOffersOnlyPotentialAdministrators) {
  std::vector<std::string> Vues;
  std::vector<std::string> Textes;
  const TInstallation<DefinirGestionnaireAfficherMessage> Gestionnaire(CapturerTextesBoites(Textes));
  Pendant([&](TEcranSelec* E) {
    Vues = Lignes(E);
    E->BoutonAnnuler()->Click();
  });
  EXPECT_FALSE(AjouterUtilisateursProfil(Liste, Administration, Lycee));
  EXPECT_EQ(Vues, (std::vector<std::string>{"ABC", "DEF", "GHI"}));
  EXPECT_EQ(Groupe("ABC", Lycee), 0u);
  for (const char* Code : {"ABC", "DEF", "GHI"}) AffecterGroupeUtilisateurs(Ident[Code], Profs, Lycee);
  EXPECT_FALSE(AjouterUtilisateursProfil(Liste, Administration, Lycee));
  AffecterGroupeUtilisateurs(Ident["JKL"], Profs, Lycee);
  EXPECT_FALSE(AjouterUtilisateursProfil(Liste, Profs, Lycee));
  EXPECT_EQ(Textes, (std::vector<std::string>{"Aucun utilisateur ne peut être désigné comme administrateur.",
                                              "Tous les utilisateurs ont déjà un profil sur ce profil serveur."}));
}

}  // namespace
}  // namespace kz
