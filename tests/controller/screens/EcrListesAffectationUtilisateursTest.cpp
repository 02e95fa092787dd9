// The assignments screen: the server profiles an operator administers, the user profiles with their
// users, a user dragged onto a profile (with real mouse events, the rows from the list's hit test),
// a drop the directory refuses, the deletion and the selection opened by a click on a profile.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMouseEvent>
#include <map>
#include <string>
#include <vector>

#include "AnnuaireEcrans.h"
#include "controller/screens/EcrListesAffectationUtilisateurs.h"
#include "controller/screens/EcranSelection.h"
#include "controller/screens/OutilsEcrans.h"
#include "network/users/BaseUtilisateurs.h"
#include "network/users/BureauWindows.h"
#include "network/users/Utilisateur.h"
#include "network/users/netctrls.h"
#include "platform/gui/EnvironnementGui.h"
#include "platform/os/ServiceMessages.h"
#include "platform/rtl/Installation.h"

namespace kz {
namespace {

namespace BU = BaseUtilisateurs;

// A directory without file: users ABC, DEF (potential administrators) and JKL (not); profiles
// Administration, Invités, Profs; server profiles Lycée and Collège. On Lycée: ABC and JKL hold Profs,
// DEF Invités, the supervisor Profs (never shown).
class EcranAffectations : public ::testing::Test {
 protected:
  void SetUp() override {
    essai_ecrans::AnnuaireNeuf();
    for (const char* Code : {"JKL", "DEF", "ABC"}) {
      Ident[Code] = essai_ecrans::NouvelUtilisateur(Code, std::string(Code) != "JKL");
      ASSERT_NE(Ident[Code], 0u);
    }
    ASSERT_TRUE(SelectionnerUtilisateurParCode("SPR"));
    Ident["SPR"] = UtilisateurCourant().Ident;
    ASSERT_TRUE(BU::SelectionnerGroupeAdministration());
    Groupe["Administration"] = GroupeUtilisateursCourant().Ident;
    for (const char* Nom : {"Profs", "Invités"}) {
      ASSERT_TRUE(CreerGroupeUtilisateurs(Nom));
      Groupe[Nom] = GroupeUtilisateursCourant().Ident;
    }
    for (const char* Nom : {"Lycée", "Collège"}) {
      TypeProfilServeur S;
      InitialiserProfilServeur(S);
      S.Nom = Nom;
      S.PortTcp = std::string(Nom) == "Lycée" ? "49200" : "49300";
      ASSERT_TRUE(CreerProfilServeur(S));
      Serveur[Nom] = ProfilServeurCourant().Ident;
    }
    AffecterGroupeUtilisateurs(Ident["ABC"], Groupe["Profs"], Serveur["Lycée"]);
    AffecterGroupeUtilisateurs(Ident["JKL"], Groupe["Profs"], Serveur["Lycée"]);
    AffecterGroupeUtilisateurs(Ident["DEF"], Groupe["Invités"], Serveur["Lycée"]);
    AffecterGroupeUtilisateurs(Ident["SPR"], Groupe["Profs"], Serveur["Lycée"]);
    Forme = Create<TForm>(Application());
    Forme->SetBounds(0, 0, 860, 580);
  }
  void TearDown() override {
    Forme->Free();
    BU::Finaliser();
    BU::Initialiser();
  }
  // The screen made as the main window makes it, with the operator current.
  TFicheListesAffectationUtilisateurs* Ouvrir(const char* Operateur) {
    EXPECT_TRUE(SelectionnerUtilisateurParCode(Operateur));
    auto* E = dynamic_cast<TFicheListesAffectationUtilisateurs*>(
        TVMCustomFrame::CreerDeClasse(&TFicheListesAffectationUtilisateurs::StaticClass(), Forme));
    E->SetParent(Forme);
    E->SetBounds(0, 0, 840, 560);
    Forme->Show();
    Forme->Widget()->activateWindow();
    QApplication::processEvents();
    return E;
  }
  // The right list as text: "[Profil]" for a profile row, "Code" for a user.
  std::vector<std::string> Droite(TFicheListesAffectationUtilisateurs* E) {
    std::vector<std::string> Lignes;
    for (const TLigneAffectation& L : E->VueAffectations()) {
      if (L.EstProfil()) {
        SelectionnerGroupeUtilisateurs(L.Ident);
        Lignes.push_back("[" + GroupeUtilisateursCourant().Nom.Chaine() + "]");
      } else {
        SelectionnerUtilisateur(L.Ident);
        Lignes.push_back(UtilisateurCourant().Code.Chaine());
      }
    }
    return Lignes;
  }
  uint32_t GroupeDe(const char* Code, const char* NomServeur) {
    return SelectionnerGroupeAffecte(Ident[Code], Serveur[NomServeur]) ? GroupeUtilisateursCourant().Ident : 0;
  }
  // The centre of a data row of the right list, in its inner list's coordinates.
  static TPoint Centre(TFicheListesAffectationUtilisateurs* E, int32_t Ligne) {
    TZelStringList* L = E->ListeProfilsUtilEtUtil()->Liste();
    const TRect R = L->RectangleCellule(1, Ligne + L->FixedRows() - 1);
    return {(R.Left + R.Right) / 2, (R.Top + R.Bottom) / 2};
  }
  static void Souris(TFicheListesAffectationUtilisateurs* E, QEvent::Type Type, TPoint P, Qt::MouseButtons Boutons) {
    TZelStringList* L = E->ListeProfilsUtilEtUtil()->Liste();
    const QPointF Q(P.X, P.Y);
    QMouseEvent Evenement(Type, Q, L->Widget()->mapToGlobal(Q), Qt::LeftButton, Boutons, Qt::NoModifier);
    QApplication::sendEvent(L->Widget(), &Evenement);
  }
  // A press on one row, the pointer moved and released on another.
  // The form is made active first: the offscreen platform gives the activation to the ghost window of
  // the previous drag.
  void Glisser(TFicheListesAffectationUtilisateurs* E, int32_t De, int32_t Vers) {
    Forme->Widget()->activateWindow();
    QApplication::processEvents();
    const TPoint A = Centre(E, De), B = Centre(E, Vers);
    Souris(E, QEvent::MouseButtonPress, A, Qt::LeftButton);
    Souris(E, QEvent::MouseMove, {A.X, (A.Y + B.Y) / 2}, Qt::LeftButton);
    Souris(E, QEvent::MouseMove, B, Qt::LeftButton);
    Souris(E, QEvent::MouseButtonRelease, B, Qt::NoButton);
    QApplication::processEvents();
  }

  std::map<std::string, uint32_t> Ident, Groupe, Serveur;
  TForm* Forme = nullptr;
};

TEST_F(EcranAffectations, TheServerProfilesAndTheirProfilesWithTheirUsersInOrder) {
  TFicheListesAffectationUtilisateurs* E = Ouvrir("SPR");
  ASSERT_EQ(E->VueProfilsServeur(), (std::vector<uint32_t>{Serveur["Collège"], Serveur["Lycée"]}));
  EXPECT_TRUE(Droite(E).empty());
  EXPECT_EQ(E->TitreListeProfils()->Caption(), " Sélectionnez une configuration");
  E->ListeProfilsServeur()->Liste()->SelectionnerLigneSeule(2);
  EXPECT_EQ(EtatAffectations().ProfilServeurSelectionne, Serveur["Lycée"]);
  EXPECT_EQ(E->TitreListeProfils()->Caption(), " Configuration Lycée");
  // The supervisor is never shown under a profile.
  EXPECT_EQ(Droite(E), (std::vector<std::string>{"[Administration]", "[Invités]", "DEF", "[Profs]", "ABC", "JKL"}));
}

// Both lists draw the screen's rows: painting moves no table's current record.
TEST_F(EcranAffectations, PaintingTheListsLeavesTheDirectorysCurrentRecordsWhereTheyWere) {
  TFicheListesAffectationUtilisateurs* E = Ouvrir("SPR");
  E->ListeProfilsServeur()->Liste()->SelectionnerLigneSeule(2);
  ASSERT_FALSE(E->VueAffectations().empty());
  EXPECT_EQ(essai_ecrans::TablesToucheesEnPeignant(E->Widget()), "");
}

// A profile's row runs its name across both columns: the grid line between them does not cross it.
TEST_F(EcranAffectations, TheGridLineDoesNotCrossAProfilesName) {
  TFicheListesAffectationUtilisateurs* E = Ouvrir("SPR");
  E->ListeProfilsServeur()->Liste()->SelectionnerLigneSeule(2);
  TZelStringList* L = E->ListeProfilsUtilEtUtil()->Liste();
  const QImage I = L->Widget()->grab().toImage();
  const QRgb Ligne = CouleurQt(L->CouleurLignesCorps()).rgb();
  const int32_t X = L->ColWidths(0);  // the line after the first column
  const auto Traits = [&](int32_t Rang) {
    const TRect R = L->RectangleCellule(0, Rang + L->FixedRows() - 1);
    int N = 0;
    for (int32_t Y = R.Top; Y < R.Bottom; ++Y) N += (I.pixel(X, Y) & 0xFFFFFF) == (Ligne & 0xFFFFFF);
    return N;
  };
  EXPECT_EQ(Traits(1), 0) << "[Administration]";
  EXPECT_EQ(Traits(4), 0) << "[Profs]";
  EXPECT_GT(Traits(3), 10) << "a user's row keeps its line (DEF)";
}

// With nothing to choose on the left, the right list gives way to why: no planning administered, or
// none at all yet; the list comes back with the first planning.
TEST_F(EcranAffectations, AnOperatorWhoAdministersNothingSeesNothingAndIsToldWhy) {
  TFicheListesAffectationUtilisateurs* E = Ouvrir("ABC");
  EXPECT_TRUE(E->VueProfilsServeur().empty());
  EXPECT_TRUE(Droite(E).empty());
  EXPECT_TRUE(E->LibelleAucunPlanning()->Visible());
  EXPECT_FALSE(E->ListeProfilsUtilEtUtil()->Visible());
  EXPECT_EQ(E->LibelleAucunPlanning()->Caption(),
            "Vous n'administrez aucun planning : seuls les plannings que vous administrez paraissent ici.");
  AffecterGroupeUtilisateurs(Ident["ABC"], Groupe["Administration"], Serveur["Collège"]);
  E->Actualiser();
  EXPECT_EQ(E->VueProfilsServeur(), (std::vector<uint32_t>{Serveur["Collège"]}));
  EXPECT_FALSE(E->LibelleAucunPlanning()->Visible());
  EXPECT_TRUE(E->ListeProfilsUtilEtUtil()->Visible());
}

TEST_F(EcranAffectations, WithoutAnyPlanningTheScreenSaysNoneWasMadeYetAndWhereTheyComeFrom) {
  for (const char* Nom : {"Lycée", "Collège"}) {
    ASSERT_TRUE(SelectionnerProfilServeur(Serveur[Nom]));
    ASSERT_TRUE(SupprimerProfilServeurCourant());
  }
  TFicheListesAffectationUtilisateurs* E = Ouvrir("SPR");
  EXPECT_TRUE(E->VueProfilsServeur().empty());
  EXPECT_TRUE(E->LibelleAucunPlanning()->Visible());
  EXPECT_FALSE(E->ListeProfilsUtilEtUtil()->Visible());
  EXPECT_EQ(
      E->LibelleAucunPlanning()->Caption(),
      "Aucun planning n'a encore été créé.\r\n\r\nLes utilisateurs s'affectent aux profils planning par planning : "
      "chaque planning paraît à gauche dès que son serveur s'est connecté au contrôleur.");
  // Inside the right panel, under its title.
  const TRect R = E->LibelleAucunPlanning()->BoundsRect();
  EXPECT_GE(R.Top, HauteurTitreEcran);
  EXPECT_LE(R.Right, E->LibelleAucunPlanning()->Parent()->ClientWidth());
}

TEST_F(EcranAffectations, AUserDraggedOntoAProfileTakesItAndOtherDropsChangeNothing) {
  std::vector<std::string> Messages;
  const TInstallation<DefinirGestionnaireAfficherMessage> Gestionnaire(
      [&](bool, const std::string& Texte, const std::string& Titre, TypeGenreMessage, TypeBoutonsMessage, TObject*,
          int32_t, int32_t, int32_t, bool) {
        Messages.push_back(Titre + " / " + Texte);
        return mrOk;
      });
  TFicheListesAffectationUtilisateurs* E = Ouvrir("SPR");
  E->ListeProfilsServeur()->Liste()->SelectionnerLigneSeule(2);
  // ABC (row 5) onto Invités (row 2).
  Glisser(E, 5, 2);
  EXPECT_EQ(GroupeDe("ABC", "Lycée"), Groupe["Invités"]);
  EXPECT_EQ(Droite(E), (std::vector<std::string>{"[Administration]", "[Invités]", "ABC", "DEF", "[Profs]", "JKL"}));
  // A user onto a user, a profile onto a profile: nothing.
  Glisser(E, 6, 3);
  Glisser(E, 2, 5);
  EXPECT_EQ(GroupeDe("JKL", "Lycée"), Groupe["Profs"]);
  EXPECT_EQ(GroupeDe("ABC", "Lycée"), Groupe["Invités"]);
  EXPECT_TRUE(Messages.empty());
  // JKL may not administer: dropped onto the administration profile it stays, and the box says why.
  Glisser(E, 6, 1);
  EXPECT_EQ(GroupeDe("JKL", "Lycée"), Groupe["Profs"]);
  ASSERT_EQ(Messages.size(), 1u);
  EXPECT_EQ(Messages[0],
            "Affectation impossible / Cet utilisateur ne peut pas administrer : il ne peut pas recevoir le profil "
            "d'administration. (JKL)");
  // DEF may.
  EXPECT_TRUE(E->Deposer(4, 1));
  EXPECT_EQ(GroupeDe("DEF", "Lycée"), Groupe["Administration"]);
}

TEST_F(EcranAffectations, DeletingAUserRowRemovesItsAssignmentAndAProfileRowNothing) {
  TFicheListesAffectationUtilisateurs* E = Ouvrir("SPR");
  E->ListeProfilsServeur()->Liste()->SelectionnerLigneSeule(2);
  TVMSkinListe* L = E->ListeProfilsUtilEtUtil();
  L->Liste()->SelectionnerLigneSeule(4);  // Profs
  E->Suppression();
  L->Liste()->SelectionnerLigneSeule(3);  // DEF
  E->Suppression();
  EXPECT_EQ(GroupeDe("DEF", "Lycée"), 0u);
  EXPECT_EQ(Droite(E), (std::vector<std::string>{"[Administration]", "[Invités]", "[Profs]", "ABC", "JKL"}));
}

TEST_F(EcranAffectations, AClickOnAProfileOpensTheSelectionOfTheUsersWithoutOneThere) {
  TFicheListesAffectationUtilisateurs* E = Ouvrir("SPR");
  E->ListeProfilsServeur()->Liste()->SelectionnerLigneSeule(1);  // Collège: nobody yet
  std::vector<uint32_t> Proposes;
  Application()->Boucle().Poster([&] {
    for (int32_t I = 0; I < Screen()->FormCount(); ++I)
      if (auto* S = dynamic_cast<TEcranSelec*>(Screen()->Forms(I)); S && S->Visible()) {
        S->Vue()->Parcourir([&](const TLigneSelection& L) { Proposes.push_back(L.IdentUtilisateur); });
        S->Vue()->Ligne(1);
        S->ListeSelection()->Liste()->SelectionnerLigneSeule(1);
        S->BoutonValider()->Click();
      }
  });
  const TPoint P = Centre(E, 3);  // Profs
  Souris(E, QEvent::MouseButtonPress, P, Qt::LeftButton);
  Souris(E, QEvent::MouseButtonRelease, P, Qt::NoButton);
  EXPECT_EQ(Proposes, (std::vector<uint32_t>{Ident["ABC"], Ident["DEF"], Ident["JKL"]}));
  EXPECT_EQ(GroupeDe("ABC", "Collège"), Groupe["Profs"]);
  EXPECT_EQ(Droite(E), (std::vector<std::string>{"[Administration]", "[Invités]", "[Profs]", "ABC"}));
}

}  // namespace
}  // namespace kz
