// The user profiles screen: the rights ticked land in the profile's set and every other right of the
// set is kept, the cascades and dependencies of the boxes, the boxes by kind, who may edit, the
// disconnection delay and the deletion.
#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <functional>
#include <string>
#include <vector>

#include "AnnuaireEcrans.h"
#include "SourisListe.h"
#include "controller/screens/EcrListeProfilsUtilisateurs.h"
#include "network/users/BaseUtilisateurs.h"
#include "network/users/BureauWindows.h"
#include "network/users/Utilisateur.h"
#include "network/users/netctrls.h"
#include "platform/gui/EnvironnementGui.h"
#include "platform/os/ServiceMessages.h"
#include "platform/os/TextesBoitesEssai.h"
#include "platform/rtl/Installation.h"
#include "ui/skin/GeometrieSkinListe.h"
#include "ui/skin/VMGroupBox.h"

namespace kz {
namespace {

namespace BU = BaseUtilisateurs;

TEST(ProfilsUtilisateurs, EachCategoryHasOneBoxForEveryKind) {
  struct TCas {
    uint8_t Genre;
    int Categorie;
    int Boite;
  };
  const TCas Cas[] = {
      {GenreConsultation, CD_Matieres, 0},
      {GenreConsultation, CD_Cours, 4},
      // What consultation does not show folds to its first category.
      {GenreConsultation, CD_Generalites, 0},
      {GenreConsultation, CD_Cursus, 0},
      // The restricted modification is laid out and folded as consultation, with one mask.
      {GenreModificationRestreinte, CD_Generalites, 0},
      {GenreModificationRestreinte, CD_Salles, 3},
      {GenreModification, CD_Generalites, 5},
      {GenreModification, CD_Cursus, 11},
      {GenreAdministration, CD_Diplomes, 8},
  };
  for (const TCas& C : Cas)
    EXPECT_EQ(BoiteDeCategorie(C.Genre, C.Categorie), C.Boite) << int(C.Genre) << " " << C.Categorie;
}

// The rights boxes hold their lines whole: check boxes one step apart, a label as high as its text and
// as far from what follows, a margin below the last; the category list widens for a longer text.
TEST(ProfilsUtilisateurs, TheRightsBoxesAndTheCategoryListAreAsLargeAsWhatTheyShow) {
  const TLigneBoiteDroits C{false, 17}, L{true, 13};
  struct TCas {
    std::vector<TLigneBoiteDroits> Lignes;
    std::vector<int32_t> Hauts;
    int32_t HauteurClient;
  };
  const TCas Table[] = {
      {{}, {}, 12},
      {{C, C}, {6, 22}, 45},
      {{L, C}, {8, 22}, 45},
      {{TLigneBoiteDroits{true, 20}, C}, {8, 28}, 51},   // a taller text pushes what follows down
      {{C, TLigneBoiteDroits{false, 19}}, {6, 22}, 47},  // the last line whole, whatever its height
      // The courses: three boxes, the rooms' label, three boxes, the closing label.
      {{C, C, C, L, C, C, C, L}, {6, 22, 38, 56, 70, 86, 102, 120}, 139},
  };
  for (const TCas& Cas : Table) {
    const TDispositionBoiteDroits D = DisposerBoiteDroits(Cas.Lignes);
    EXPECT_EQ(D.Hauts, Cas.Hauts) << Cas.Lignes.size() << " lines";
    EXPECT_EQ(D.HauteurClient, Cas.HauteurClient) << Cas.Lignes.size() << " lines";
  }
  EXPECT_EQ(LargeurListeCategories(100), LargeurListeCategoriesMin);
  EXPECT_EQ(LargeurListeCategories(140), 3 + 140 + 6 + EpaisseurPanneauLateral + 4);
}

// A directory without file, the supervisor at the controller: profiles Administration (1), Invités
// (consultation) and Profs (modification, with rights of another program and an unknown one), user
// ABC holding Profs on server profile Lycée.
class EcranProfils : public ::testing::Test {
 protected:
  void SetUp() override {
    essai_ecrans::AnnuaireNeuf();
    ASSERT_TRUE(CreerGroupeUtilisateurs("Profs"));
    TypeGroupeUtilisateurs P = GroupeUtilisateursCourant();
    P.Genre = GenreModification;
    P.Droits.reset();
    for (int D : {DroitEtendu, 1, 27, 33, 60, 200}) P.Droits.set(static_cast<std::size_t>(D));
    ASSERT_TRUE(ModifierGroupeUtilisateurs(P));
    Profs = P.Ident;
    ASSERT_TRUE(CreerGroupeUtilisateurs("Invités"));
    TypeGroupeUtilisateurs I = GroupeUtilisateursCourant();
    I.Genre = GenreConsultation;
    I.Droits.reset();
    I.Droits.set(DroitEtendu);
    ASSERT_TRUE(ModifierGroupeUtilisateurs(I));
    Invites = I.Ident;
    ASSERT_TRUE(CreerUtilisateur("ABC"));
    TypeProfilServeur S;
    InitialiserProfilServeur(S);
    S.Nom = "Lycée";
    S.PortTcp = "49200";
    ASSERT_TRUE(CreerProfilServeur(S));
    AffecterGroupeUtilisateurs(UtilisateurCourant().Ident, Profs, ProfilServeurCourant().Ident);
    ASSERT_TRUE(SelectionnerUtilisateurParCode("SPR"));
    Forme = Create<TForm>(Application());
    Forme->SetBounds(0, 0, 860, 580);
    Ecran = dynamic_cast<TFicheProfilsUtilisateurs*>(
        TVMCustomFrame::CreerDeClasse(&TFicheProfilsUtilisateurs::StaticClass(), Forme));
    Ecran->SetParent(Forme);
    Ecran->SetBounds(0, 0, 840, 560);
    Forme->Show();
    QApplication::processEvents();
  }
  void TearDown() override {
    Forme->Free();
    BU::Finaliser();
    BU::Initialiser();
  }
  // Selects the profile of that data row (name order: Administration, Invités, Profs).
  void Selectionner(int32_t Ligne) { Ecran->ListeProfilsUtilisateurs()->Liste()->SelectionnerLigneSeule(Ligne); }
  TypeDroits Droits(uint32_t Ident) {
    EXPECT_TRUE(SelectionnerGroupeUtilisateurs(Ident));
    return GroupeUtilisateursCourant().Droits;
  }
  TVMSkinCheckBox* Case(const char* Nom) { return Ecran->CaseACocher(Nom); }
  // Who is shown among the twelve boxes.
  int BoiteVisible() {
    for (int B = 0; B < NombreBoitesDroits; ++B)
      if (Ecran->Boite(B)->Visible()) return B;
    return -1;
  }

  TForm* Forme = nullptr;
  TFicheProfilsUtilisateurs* Ecran = nullptr;
  uint32_t Profs = 0, Invites = 0;
};

// The lists draw the screen's rows: painting moves no table's current record.
TEST_F(EcranProfils, PaintingTheListsLeavesTheDirectorysCurrentRecordsWhereTheyWere) {
  Selectionner(3);
  EXPECT_EQ(essai_ecrans::TablesToucheesEnPeignant(Ecran->Widget()), "");
}

TEST_F(EcranProfils, TickedRightsAreStoredAndEveryOtherRightOfTheSetIsKept) {
  EXPECT_FALSE(Ecran->PanelDetailsAutorisations()->Visible());
  Selectionner(3);
  EXPECT_EQ(ProfilSelectionne(), Profs);
  EXPECT_TRUE(Ecran->PanelDetailsAutorisations()->Visible());
  EXPECT_EQ(Ecran->PanelTitreAutorisations()->Caption(), " Autorisations du profil \"Profs\" - Type Modification");
  EXPECT_EQ(BoiteVisible(), 5);  // general rights of a modification profile
  EXPECT_TRUE(Case("SBActiverUsageExclusif1")->Checked());
  EXPECT_TRUE(Case("SBPlacementAutomatique1")->Checked());
  Case("SBCreerMatiere1")->SetChecked(true);
  Case("SBActiverServiceWeb1")->SetChecked(true);
  TypeDroits Attendus;
  for (int D : {DroitEtendu, 1, 27, 33, 60, 200, 6, 28}) Attendus.set(static_cast<std::size_t>(D));
  EXPECT_EQ(Droits(Profs), Attendus);
  // Clearing the exclusive use clears automatic placement and room distribution, whose boxes go grey.
  Case("SBActiverUsageExclusif1")->SetChecked(false);
  for (int D : {1, 27, 33}) Attendus.reset(static_cast<std::size_t>(D));
  EXPECT_EQ(Droits(Profs), Attendus);
  EXPECT_FALSE(Case("SBPlacementAutomatique1")->Checked());
  EXPECT_FALSE(Case("SBPlacementAutomatique1")->Enabled());
  EXPECT_FALSE(Case("SBRepartirSalles1")->Enabled());
}

TEST_F(EcranProfils, AConsultationProfileShowsItsOwnBoxesAndTheCategoryIsKeptAcrossProfiles) {
  Selectionner(3);
  Ecran->ListeCategorie()->Liste()->SelectionnerLigneSeule(5);  // Salles
  EXPECT_EQ(Ecran->Categorie(), CD_Salles);
  EXPECT_EQ(BoiteVisible(), 9);
  Selectionner(2);
  EXPECT_EQ(ProfilSelectionne(), Invites);
  EXPECT_EQ(Ecran->Categorie(), CD_Salles);
  EXPECT_EQ(BoiteVisible(), 3);
  EXPECT_EQ(Ecran->ListeCategorie()->RowCount() - Ecran->ListeCategorie()->FixedRows(), 5);
  Ecran->ListeCategorie()->Liste()->SelectionnerLigneSeule(2);  // Enseignants
  EXPECT_EQ(BoiteVisible(), 1);
  // The teachers' occupation and services need the teachers' consultation, and go with it.
  EXPECT_FALSE(Case("SBConsulterOccEnseignant1")->Enabled());
  Case("SBConsulterEnseignant1")->SetChecked(true);
  EXPECT_TRUE(Case("SBConsulterOccEnseignant1")->Enabled());
  Case("SBConsulterOccEnseignant1")->SetChecked(true);
  Case("SBAutorisationProf1")->SetChecked(true);
  EXPECT_TRUE(Droits(Invites).test(102));
  EXPECT_TRUE(Droits(Invites).test(51));
  Case("SBConsulterEnseignant1")->SetChecked(false);
  const TypeDroits D = Droits(Invites);
  EXPECT_FALSE(D.test(100));
  EXPECT_FALSE(D.test(102));
  EXPECT_FALSE(D.test(51));
}

// A double click on a profile's kind asks, changes the kind, and leaves the first category selected
// with its box shown; the kind's column shows each kind's text whole.
TEST_F(EcranProfils, AKindChangedByADoubleClickSelectsTheFirstCategory) {
  const TInstallation<DefinirGestionnaireAfficherMessage> Gestionnaire(
      [](bool, const std::string&, const std::string&, TypeGenreMessage, TypeBoutonsMessage, TObject*, int32_t, int32_t,
         int32_t, bool) { return mrYes; });
  TZelStringList* L = Ecran->ListeProfilsUtilisateurs()->Liste();
  L->Canvas()->Font()->Assign(*L->Font());
  for (const char* Texte : {"Administration", "Modification", "Consultation"})
    EXPECT_LE(L->Canvas()->TextWidth(Texte) + 3, L->LargeurColonneNommee("Type")) << Texte;
  Selectionner(3);  // Profs, modification
  Ecran->ListeCategorie()->Liste()->SelectionnerLigneSeule(5);
  ASSERT_EQ(Ecran->Categorie(), CD_Salles);
  essai_ecrans::DoubleCliquerCellule(L, 1, L->FixedRows() + 2);  // Profs' kind
  QApplication::processEvents();
  ASSERT_TRUE(SelectionnerGroupeUtilisateurs(Profs));
  EXPECT_EQ(GroupeUtilisateursCourant().Genre, GenreConsultation);
  ASSERT_EQ(Ecran->ListeCategorie()->NombreLignesSelectionnees(), 1);
  EXPECT_EQ(Ecran->ListeCategorie()->LigneSelectionnee(1), 1u);
  EXPECT_EQ(Ecran->Categorie(), CD_Matieres);
  EXPECT_EQ(BoiteVisible(), 0);  // the subjects of a consultation profile
}

TEST_F(EcranProfils, TheAdministrationProfileAndAProfileInUseAreNotEditedByOthers) {
  std::vector<std::string> Messages;
  const TInstallation<DefinirGestionnaireAfficherMessage> Gestionnaire(CapturerTextesBoites(Messages));
  Selectionner(1);
  EXPECT_FALSE(Case("SBActiverUsageExclusif1")->Enabled());
  ASSERT_TRUE(BU::SelectionnerGroupeAdministration());
  EXPECT_FALSE(Ecran->RequeteModification());
  // The supervisor may edit a profile in use; another operator may not.
  ASSERT_TRUE(SelectionnerGroupeUtilisateurs(Profs));
  EXPECT_TRUE(Ecran->RequeteModification());
  ASSERT_TRUE(SelectionnerUtilisateurParCode("ABC"));
  TPtr<TFicheProfilsUtilisateurs> Autre(dynamic_cast<TFicheProfilsUtilisateurs*>(
      TVMCustomFrame::CreerDeClasse(&TFicheProfilsUtilisateurs::StaticClass(), Forme)));
  ASSERT_TRUE(SelectionnerGroupeUtilisateurs(Profs));
  EXPECT_FALSE(Autre->RequeteModification());
  ASSERT_TRUE(SelectionnerGroupeUtilisateurs(Invites));
  EXPECT_TRUE(Autre->RequeteModification());
  ASSERT_EQ(Messages.size(), 2u);
  EXPECT_EQ(Messages[0], "Le profil d'administration ne peut pas être modifié.");
}

// Every frame of the rights panel is whole, at the screen's own size and at about the size the main
// window gives it: each shown group box lies inside the panel that holds it, off its bottom edge, and what a
// box holds stands inside its client area, never over the bottom of its frame.
TEST_F(EcranProfils, EveryFrameOfTheRightsPanelIsWhole) {
  std::function<void(TWinControl*)> Verifier = [&](TWinControl* Parent) {
    const bool DansBoite = dynamic_cast<TVMCustomGroupBox*>(Parent) != nullptr;
    for (int32_t I = 0; I < Parent->ControlCount(); ++I) {
      TControl* C = Parent->Controls(I);
      if (!C->Visible()) continue;
      const TRect R = C->BoundsRect();
      const std::string Ou = C->Name() + " in " + Parent->Name();
      if (DansBoite || dynamic_cast<TVMCustomGroupBox*>(C)) {
        EXPECT_GE(R.Top, 0) << Ou;
        EXPECT_LE(R.Bottom, Parent->ClientHeight()) << Ou;
      }
      if (dynamic_cast<TVMCustomGroupBox*>(C)) {
        EXPECT_GE(R.Left, 0) << Ou;
        EXPECT_LE(R.Right, Parent->ClientWidth()) << Ou;
        // On the panel's bottom edge, the frame's bottom line would merge with what lies under it.
        EXPECT_LT(R.Bottom, Parent->ClientHeight()) << Ou;
      }
      if (auto* W = dynamic_cast<TWinControl*>(C)) Verifier(W);
    }
  };
  for (const TSize Taille : {TSize{840, 560}, TSize{812, 497}}) {
    SCOPED_TRACE(std::to_string(Taille.cx) + " x " + std::to_string(Taille.cy));
    Ecran->SetBounds(0, 0, Taille.cx, Taille.cy);
    for (const int32_t Profil : {2, 3}) {  // a consultation profile, a modification profile
      Selectionner(Profil);
      TZelStringList* Categories = Ecran->ListeCategorie()->Liste();
      for (int32_t Rang = 1; Rang <= Categories->RowCount() - Categories->FixedRows(); ++Rang) {
        Categories->SelectionnerLigneSeule(Rang);
        ASSERT_GE(BoiteVisible(), 0);
        Verifier(Ecran->PanelDetailsAutorisations());
        for (TControl* C = Ecran->PanelDetailsAutorisations(); C != Ecran; C = C->Parent())
          EXPECT_LE(C->BoundsRect().Bottom, C->Parent()->ClientHeight()) << C->Name();
      }
    }
  }
}

// The Delete key on a profile the operator may not delete: the box says it is a deletion that is
// refused, and the profile stays.
TEST_F(EcranProfils, ARefusedDeletionIsSaidAsADeletion) {
  std::vector<std::string> Messages;
  const TInstallation<DefinirGestionnaireAfficherMessage> Gestionnaire(CapturerTextesBoites(Messages));
  // ABC, who holds Profs, at the controller: another screen, as a new login makes it.
  TForm* AutreForme = Create<TForm>(Application());
  AutreForme->SetBounds(0, 0, 860, 580);
  ASSERT_TRUE(SelectionnerUtilisateurParCode("ABC"));
  auto* Autre = dynamic_cast<TFicheProfilsUtilisateurs*>(
      TVMCustomFrame::CreerDeClasse(&TFicheProfilsUtilisateurs::StaticClass(), AutreForme));
  Autre->SetParent(AutreForme);
  Autre->SetBounds(0, 0, 840, 560);
  AutreForme->Show();
  QApplication::processEvents();
  struct TCas {
    TFicheProfilsUtilisateurs* E;
    int32_t Ligne;  // name order: Administration, Invités, Profs
    const char* Message;
  };
  const TCas Cas[] = {
      {Ecran, 1, "Le profil d'administration ne peut pas être supprimé."},
      {Autre, 1, "Le profil d'administration ne peut pas être supprimé."},
      {Autre, 3, "Ce profil est affecté à des utilisateurs : seul le superviseur peut le supprimer."},
  };
  for (const TCas& K : Cas) {
    SCOPED_TRACE(K.Message);
    Messages.clear();
    TZelStringList* L = K.E->ListeProfilsUtilisateurs()->Liste();
    L->SelectionnerLigneSeule(K.Ligne);
    L->SetFocus();
    QKeyEvent Bas(QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier);
    QApplication::sendEvent(L->Widget(), &Bas);
    QApplication::processEvents();
    EXPECT_EQ(Messages, std::vector<std::string>{K.Message});
  }
  EXPECT_EQ(Autre->Modele().Nombre(), 3);
  AutreForme->Free();
}

TEST_F(EcranProfils, TheDisconnectionDelayIsTypedInMinutesAndANonNumberKeepsIt) {
  Selectionner(3);
  Ecran->CBDeconnexionAutomatique()->SetChecked(true);
  ASSERT_TRUE(SelectionnerGroupeUtilisateurs(Profs));
  EXPECT_EQ(GroupeUtilisateursCourant().DeconnexionAutomatique, 1);
  EXPECT_TRUE(Ecran->EditDelaiDeconnexion()->Enabled());
  EXPECT_EQ(Ecran->EditDelaiDeconnexion()->Text(), "15");
  Ecran->DefinirDelaiDeconnexion("25");
  ASSERT_TRUE(SelectionnerGroupeUtilisateurs(Profs));
  EXPECT_EQ(GroupeUtilisateursCourant().DelaiDeconnexion, 1500u);
  Ecran->DefinirDelaiDeconnexion("");
  Ecran->DefinirDelaiDeconnexion("abc");
  ASSERT_TRUE(SelectionnerGroupeUtilisateurs(Profs));
  EXPECT_EQ(GroupeUtilisateursCourant().DelaiDeconnexion, 1500u);
  EXPECT_EQ(Ecran->EditDelaiDeconnexion()->Text(), "25");
}

TEST_F(EcranProfils, DeletingAProfileInUseSaysSoAndTakesItsAssignmentsAlong) {
  std::vector<std::string> Messages;
  int32_t Reponse = mrNo;
  const TInstallation<DefinirGestionnaireAfficherMessage> Gestionnaire(
      [&](bool, const std::string& Texte, const std::string&, TypeGenreMessage, TypeBoutonsMessage, TObject*, int32_t,
          int32_t, int32_t, bool) {
        Messages.push_back(Texte);
        return Reponse;
      });
  Selectionner(3);
  Ecran->Suppression();
  EXPECT_TRUE(SelectionnerGroupeUtilisateurs(Profs));
  Reponse = mrYes;
  Ecran->Suppression();
  EXPECT_FALSE(SelectionnerGroupeUtilisateurs(Profs));
  EXPECT_EQ(ProfilSelectionne(), 0u);
  EXPECT_FALSE(BU::ChercherAffectationUtilisateur(UtilisateurCourant().Ident));
  ASSERT_EQ(Messages.size(), 2u);
  EXPECT_EQ(Messages[0],
            "Des utilisateurs sont affectés au profil 'Profs'.\r\nLeurs affectations seront supprimées avec lui. "
            "Voulez-vous le supprimer ?");
  EXPECT_EQ(Ecran->ListeProfilsUtilisateurs()->RowCount() - Ecran->ListeProfilsUtilisateurs()->FixedRows(), 2);
  // A profile nobody holds: the question names it, its mark set apart as in the other boxes.
  Reponse = mrNo;
  Selectionner(2);
  Ecran->Suppression();
  ASSERT_EQ(Messages.size(), 3u);
  EXPECT_EQ(Messages[2], "Voulez-vous supprimer le profil 'Invités' ?");
}

// On the screen: every line of every rights box inside the box's client area with the margin below,
// each label as high as its text; the longest category inside its column with its margins.
TEST_F(EcranProfils, EveryRightsBoxShowsItsLinesWholeAndTheCategoriesFitTheirColumn) {
  for (int B = 0; B < NombreBoitesDroits; ++B) {
    TVMSkinGroupBox* Boite = Ecran->Boite(B);
    for (int32_t I = 0; I < Boite->ControlCount(); ++I) {
      TControl* Ligne = Boite->Controls(I);
      EXPECT_LE(Ligne->Top() + Ligne->Height() + MargeBoiteDroits, Boite->ClientHeight())
          << Boite->Name() << " " << Ligne->Name();
      if (auto* Libelle = dynamic_cast<TLabel*>(Ligne)) {
        TCanvas Mesure;
        Mesure.Font()->Assign(*Libelle->Font());
        EXPECT_GE(Libelle->Height(), Mesure.TextHeight(Libelle->Caption())) << Libelle->Name();
      }
    }
  }
  TVMSkinListe* Categories = Ecran->ListeCategorie();
  TCanvas Mesure;
  Mesure.Font()->Assign(*Categories->Liste()->Font());
  EXPECT_GE(Categories->LargeurColonne(0), 3 + Mesure.TextWidth("Diplômes, parties, étudiants") + 6);
}

}  // namespace
}  // namespace kz
