/*
 * Checks how the numbered rights of a user profile become the options of a screen and back, and
 * how a set of an older layout is upgraded on the way. Right 54 marks the current layout, and a
 * set without it is migrated. The profile's kind gives a mask that decides which rights the screen
 * may overwrite; the rest stay stored. Sets are written and compared as range texts through
 * Ensemble and Texte. The plain tests work on sets alone, while the fixture's tests go through the
 * directory's current profile, which must therefore be selected before options are read or stored.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "controller/screens/DroitsFonctionnels.h"
#include "network/users/AideBaseUtilisateurs.h"
#include "network/users/BaseUtilisateurs.h"
#include "network/users/Utilisateur.h"
#include "platform/rtl/SysUtils.h"

namespace kz {
namespace {

using essai_utilisateurs::Hex;
using essai_utilisateurs::TAnnuaire;

// A set of rights written as ranges: "1-33 50-54 100".
TypeDroits Ensemble(const std::string& Texte) {
  // An empty text gives the empty set. The text must start each item with a number, since
  // std::stoi throws on anything else, and a range must be written in rising order or it adds
  // nothing.
  TypeDroits D;
  std::size_t P = 0;
  while (P < Texte.size()) {
    std::size_t Fin = 0;
    // stoi stops at the first character that is not a digit, so "1-33" gives 1 here and leaves P
    // on the dash.
    const int Debut = std::stoi(Texte.substr(P), &Fin);
    P += Fin;
    int Dernier = Debut;
    if (P < Texte.size() && Texte[P] == '-') {
      // Reading starts after the dash, otherwise stoi would take "-33" as a negative number. Fin
      // does not count that dash, hence the extra 1 when P moves on.
      Dernier = std::stoi(Texte.substr(P + 1), &Fin);
      P += Fin + 1;
    }
    for (int N = Debut; N <= Dernier; ++N) D.set(static_cast<std::size_t>(N));
    while (P < Texte.size() && Texte[P] == ' ') ++P;
  }
  return D;
}

// The same form back, so that a failure shows which rights differ.
std::string Texte(const TypeDroits& D) {
  std::string T;
  for (std::size_t N = 0; N < D.size(); ++N) {
    // Only the first right of a run gets past this test. For 1, 2, 3 and 54, N = 1 writes "1-3", 2
    // and 3 are skipped because their predecessor is set, and 54 follows alone: "1-3 54".
    if (!D.test(N) || (N > 0 && D.test(N - 1))) continue;
    std::size_t Dernier = N;
    while (Dernier + 1 < D.size() && D.test(Dernier + 1)) ++Dernier;
    if (!T.empty()) T += ' ';
    T += std::to_string(N);
    if (Dernier > N) T += '-' + std::to_string(Dernier);
  }
  return T;
}

// The stored form of a set as hexadecimal text, so that a test can pin the byte layout itself and
// not only the round trip.
std::string Octets(const TypeDroits& D) {
  const auto Tableau = EncoderDroits(D);
  return Hex(std::string(Tableau.begin(), Tableau.end()));
}

// Every option by its field, in the screen's order, and the right it stands for.
const std::vector<std::pair<TypeOptionsDroits, int>> OptionsEtDroits = {
    {{.ActiverUsageExclusif = true}, 1},
    {{.CreationSuppressionCours = true}, 2},
    {{.ReservationDeSalles = true}, 3},
    {{.RechercheDeSalles = true}, 4},
    {{.AccesSallesDesCoursProteges = true}, 5},
    {{.ConsultationProfs = true}, 100},
    {{.ConsultationOccProfs = true}, 102},
    {{.ConsultationCours = true}, 101},
    {{.ServicesMatieres = true}, 50},
    {{.ServicesEnseignants = true}, 51},
    {{.ServicesDiplomes = true}, 52},
    {{.ServicesSalles = true}, 53},
    {{.CreerMatiere = true}, 6},
    {{.SupprimerMatiere = true}, 7},
    {{.ModifierMatiere = true}, 8},
    {{.CreerProf = true}, 9},
    {{.SupprimerProf = true}, 10},
    {{.ModifierProf = true}, 11},
    {{.CreerDiplome = true}, 12},
    {{.SupprimerDiplome = true}, 13},
    {{.ModifierDiplome = true}, 14},
    {{.CreerTD = true}, 15},
    {{.SupprimerTD = true}, 16},
    {{.ModifierTD = true}, 17},
    {{.CreerEleve = true}, 18},
    {{.SupprimerEleve = true}, 19},
    {{.ModifierEleve = true}, 20},
    {{.CreerSalle = true}, 21},
    {{.SupprimerSalle = true}, 22},
    {{.ModifierSalle = true}, 23},
    {{.CreerCours = true}, 24},
    {{.SupprimerCours = true}, 25},
    {{.ModifierCours = true}, 26},
    {{.PlacementAutomatique = true}, 27},
    {{.RepartirSalles = true}, 33},
    {{.ActivationServiceWeb = true}, 28},
    {{.VisualisationReservationSalle = true}, 103},
    {{.ActivationEnvoiMails = true}, 29},
    {{.CreerCursus = true}, 30},
    {{.SupprimerCursus = true}, 31},
    {{.ModifierCursus = true}, 32},
    {{.DroitsEtendus = true}, 54},
};

// Walks the table above by index, so a row's position is checked as the option's number and its
// second member as the right.
TEST(DroitsFonctionnels, ChaqueOptionTientUnDroitEtUnSeulDansLOrdreDeLEcran) {
  // An assertion that stops the test, because the loop below indexes the table up to
  // NombreOptionsDroits.
  ASSERT_EQ(OptionsEtDroits.size(), static_cast<std::size_t>(NombreOptionsDroits));
  for (int I = 0; I < NombreOptionsDroits; ++I) {
    const auto& [Options, Droit] = OptionsEtDroits[static_cast<std::size_t>(I)];
    SCOPED_TRACE("option " + std::to_string(I));
    EXPECT_EQ(DroitDeLOption(I), Droit);
    // Reading by index must find the row's own option and no other, which catches two indexes
    // bound to the same field.
    for (int J = 0; J < NombreOptionsDroits; ++J) EXPECT_EQ(Option(Options, J), I == J) << "option " << J;
    TypeOptionsDroits Definie;
    DefinirOption(Definie, I, true);
    EXPECT_EQ(Definie, Options);
    // Options to rights, and back from a set of the current layout (right 54: no migration).
    EXPECT_EQ(Texte(ConvertirOptionsEnDroits(Options)), std::to_string(Droit));
    // The added right 54 is itself an option, so it comes back ticked beside the one under test.
    // For the last row, which is right 54 already, the two are the same.
    TypeOptionsDroits Attendues = Options;
    Attendues.DroitsEtendus = true;
    EXPECT_EQ(ConvertirDroitsEnOptions(Ensemble(std::to_string(Droit) + " 54")), Attendues);
  }
  // The first index past the end and the one before the start both throw instead of reading some
  // other option.
  EXPECT_THROW(DroitDeLOption(NombreOptionsDroits), ERangeError);
  EXPECT_THROW(Option({}, -1), ERangeError);
}

TEST(DroitsFonctionnels, LesDroitsDesOptionsEnOctets) {
  // Every option set: rights 1-33, 50-54 and 100-103, as the directory stores them.
  TypeOptionsDroits Toutes;
  for (int I = 0; I < NombreOptionsDroits; ++I) DefinirOption(Toutes, I, true);
  EXPECT_EQ(ConvertirOptionsEnDroits(Toutes), DroitsDesOptions());
  // Right N is bit N % 8 of byte N / 8. Rights 1-7 give FE in byte 0 (right 0 is absent), 32-33
  // give 03 in byte 4, 50-54 give 7C in byte 6 and 100-103 give F0 in byte 12.
  EXPECT_EQ(Octets(DroitsDesOptions()),
            "\nFE FF FF FF 03 00 7C 00 00 00 00 00 F0 00 00 00"
            "\n00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00");
  EXPECT_EQ(Texte(ConvertirOptionsEnDroits({})), "");
  // The rights no option stands for give no option.
  EXPECT_EQ(ConvertirDroitsEnOptions(Ensemble("0 34-49 54 55-99 104-255")), TypeOptionsDroits{.DroitsEtendus = true});
}

// An older set gains 6-23, 26, 30-32, 54 and 103 whatever it holds. Right 1 also brings 27 and 33,
// and right 2 brings 24 and 25. Since 54 is among the rights added, migrating a second time
// changes nothing.
TEST(DroitsFonctionnels, UnEnsembleDUneDispositionAnterieureEstMigre) {
  struct TCas {
    const char* Stocke;
    const char* Migre;
  };
  const TCas Cas[] = {
      {"", "6-23 26 30-32 54 103"},
      {"1", "1 6-23 26-27 30-33 54 103"},
      {"2", "2 6-26 30-32 54 103"},
      {"1-2 200", "1-2 6-27 30-33 54 103 200"},
      // Already in the current layout: nothing is added.
      {"54", "54"},
      {"1-2 54", "1-2 54"},
  };
  for (const auto& C : Cas) {
    TypeDroits D = Ensemble(C.Stocke);
    MigrerDroits(D);
    EXPECT_EQ(Texte(D), C.Migre) << "stored: " << C.Stocke;
    // The conversion to options migrates by itself, so it is given the stored set as it is. Right
    // 200 has no option and is lost on the way back, which is why the expected set is cut down to
    // the options' rights.
    EXPECT_EQ(ConvertirOptionsEnDroits(ConvertirDroitsEnOptions(Ensemble(C.Stocke))),
              Ensemble(C.Migre) & DroitsDesOptions())
        << "stored: " << C.Stocke;
  }
}

// The last case uses a kind with no name here, 7, to show that an unknown kind falls on the
// consultation side and not on the wider modification mask.
TEST(DroitsFonctionnels, LeMasqueEtLesCategoriesSuiventLeGenre) {
  struct TCas {
    uint8_t Genre;
    bool Consultation;
    const char* Masque;
    uint8_t Categories;
  };
  // Restricted modification (2) is shown as consultation everywhere: mask, rows and selection.
  const TCas Cas[] = {
      {GenreAdministration, false, "1-33 50-54", 127},
      {GenreModification, false, "1-33 50-54", 127},
      {GenreModificationRestreinte, true, "50-54 100-103", 62},
      {GenreConsultation, true, "50-54 100-103", 62},
      {7, true, "50-54 100-103", 62},
  };
  for (const auto& C : Cas) {
    SCOPED_TRACE("kind " + std::to_string(C.Genre));
    EXPECT_EQ(AfficheCommeConsultation(C.Genre), C.Consultation);
    EXPECT_EQ(Texte(MasqueDroits(C.Genre)), C.Masque);
    EXPECT_EQ(MasqueCategories(C.Genre), C.Categories);
  }
}

// A mask has one bit per category: 62 is bits 1 to 5, five rows, and 127 is bits 0 to 6, seven
// rows. A category's row is its place among the set bits, counted from 1, so category 3 is row 3
// under 62 but row 4 under 127.
TEST(DroitsFonctionnels, LesRangsDesCategories) {
  EXPECT_EQ(NombreRangsCategories(62), 5);
  EXPECT_EQ(NombreRangsCategories(127), 7);
  // Category, its row in the five-row list (0: not shown), its row in the seven-row list.
  const int Rangs[][3] = {{0, 0, 1}, {1, 1, 2}, {2, 2, 3}, {3, 3, 4}, {4, 4, 5}, {5, 5, 6}, {6, 0, 7}, {7, 0, 0}};
  for (const auto& R : Rangs) {
    EXPECT_EQ(RangCategorie(62, R[0]), R[1]) << "category " << R[0];
    EXPECT_EQ(RangCategorie(127, R[0]), R[2]) << "category " << R[0];
    // The way back is checked only for a category that has a row, since row 0 would answer the
    // first category of the list.
    if (R[1]) {
      EXPECT_EQ(CategorieDuRang(62, R[1]), R[0]);
    }
    if (R[2]) {
      EXPECT_EQ(CategorieDuRang(127, R[2]), R[0]);
    }
  }
  // A row the list does not have gives its first category.
  for (int Rang : {0, 6, -1}) EXPECT_EQ(CategorieDuRang(62, Rang), CD_Matieres) << "row " << Rang;
  EXPECT_EQ(CategorieDuRang(127, 8), CD_Generalites);
}

// A chosen category is kept while the kind's mask shows it; otherwise the first category of that
// mask replaces it. An index no list has, such as 9, is treated the same way.
TEST(DroitsFonctionnels, LaCategorieChoisieResteEtSePlieAuxCategoriesDuGenre) {
  struct TCas {
    uint8_t Genre;
    int Choisie;
    int Retenue;
  };
  const TCas Cas[] = {
      {GenreModification, CD_Generalites, CD_Generalites},
      {GenreModification, CD_Cursus, CD_Cursus},
      {GenreModification, 9, CD_Generalites},
      {GenreAdministration, CD_Salles, CD_Salles},
      {GenreConsultation, CD_Salles, CD_Salles},
      {GenreConsultation, CD_Generalites, CD_Matieres},
      {GenreConsultation, CD_Cursus, CD_Matieres},
      {GenreModificationRestreinte, CD_Cours, CD_Cours},
      {GenreModificationRestreinte, CD_Generalites, CD_Matieres},
      {GenreModificationRestreinte, CD_Cursus, CD_Matieres},
  };
  for (const auto& C : Cas)
    EXPECT_EQ(CategorieRetenue(C.Genre, C.Choisie), C.Retenue) << "kind " << int(C.Genre) << ", category " << C.Choisie;
}

// The rights inside the kind's mask are replaced by the ticked options, and those outside are
// kept. In the first case 1-33 and 51-54 are dropped and 3, 50 and 54 written; 101 is ticked too,
// but a modification profile hides it, so it is not stored.
TEST(DroitsFonctionnels, AppliquerLesOptionsGardeCeQueLEcranNeMontrePas) {
  struct TCas {
    const char* Nom;
    uint8_t Genre;
    const char* Stocke;
    const char* Attendu;
  };
  // The options tick rights 3 (reserve rooms), 50 (subjects' services) and 101 (consult courses),
  // and the current layout's mark.
  const TypeOptionsDroits Options{
      .ReservationDeSalles = true, .ConsultationCours = true, .ServicesMatieres = true, .DroitsEtendus = true};
  const TCas Cas[] = {
      // Rights of other programs and rights without option (0, 40, 60, 200, 255) stay; on a
      // modification profile 100-103 are hidden and stay too.
      {"modification", GenreModification, "0 1-33 40 51-54 60 100 102 200 255", "0 3 40 50 54 60 100 102 200 255"},
      // On a consultation profile 1-33 are hidden and stay.
      {"consultation", GenreConsultation, "1-2 24 51 54 100 103 200", "1-2 24 50 54 101 200"},
      {"restricted modification", GenreModificationRestreinte, "4 53-54", "4 50 54 101"},
      // A set of the older layout is migrated first: what the migration grants and the screen does
      // not show is stored migrated.
      {"older, modification", GenreModification, "1 200", "3 50 54 103 200"},
      {"older, consultation", GenreConsultation, "1 200", "1 6-23 26-27 30-33 50 54 101 200"},
  };
  for (const auto& C : Cas)
    EXPECT_EQ(Texte(AppliquerOptionsDroits(Ensemble(C.Stocke), C.Genre, Options)), C.Attendu) << C.Nom;
}

// Only version 1 gains right 5; the versions on either side of it, 0 and 2, leave the set alone.
TEST(DroitsFonctionnels, LesFichiersDeLaVersionUnRecoiventLeDroitCinq) {
  const TConvertirDroits Conversion = ConvertirDroitsAnciens;
  for (uint32_t Version : {0u, 1u, 2u, 6u, 8u}) {
    TypeDroits D = Ensemble("1 200");
    Conversion(Version, D);
    EXPECT_EQ(Texte(D), Version == 1 ? "1 5 200" : "1 200") << "version " << Version;
  }
}

// Reading and storing the options of the directory's current profile.
class OptionsDuProfilCourant : public TAnnuaire {
 protected:
  // A profile of that kind and those rights, current.
  static uint32_t Profil(const std::string& Nom, uint8_t Genre, const std::string& Droits) {
    // Creation makes the new profile current, which the two following calls rely on. After several
    // calls the last profile made is the current one.
    EXPECT_TRUE(CreerGroupeUtilisateurs(Nom));
    TypeGroupeUtilisateurs G = GroupeUtilisateursCourant();
    G.Genre = Genre;
    G.Droits = Ensemble(Droits);
    EXPECT_TRUE(ModifierGroupeUtilisateurs(G));
    return G.Ident;
  }
  // Leaves the profile Ident current, so a read of options that follows concerns this profile.
  static std::string DroitsStockes(uint32_t Ident) {
    EXPECT_TRUE(SelectionnerGroupeUtilisateurs(Ident));
    return Texte(GroupeUtilisateursCourant().Droits);
  }
};

TEST_F(OptionsDuProfilCourant, LaLectureNeMontreQueLesDroitsDuGenre) {
  Profil("Modification", GenreModification, "1-255");
  TypeOptionsDroits Toutes;
  for (int I = 0; I < NombreOptionsDroits; ++I) DefinirOption(Toutes, I, true);
  TypeOptionsDroits SansConsultation = Toutes;
  // These are the options of rights 100-103, which the modification mask leaves out although the
  // profile holds them.
  SansConsultation.ConsultationProfs = SansConsultation.ConsultationOccProfs = SansConsultation.ConsultationCours =
      SansConsultation.VisualisationReservationSalle = false;
  EXPECT_EQ(LireOptionsDroits(), SansConsultation);

  Profil("Consultation", GenreConsultation, "1-255");
  EXPECT_EQ(ConvertirOptionsEnDroits(LireOptionsDroits()), Ensemble("50-54 100-103"));
  // A set of the older layout on a consultation profile: the options the migration grants outside
  // the mask are read too (they have no check box for this kind).
  Profil("Ancien", GenreConsultation, "1-2 100");
  // The mask is applied before the migration here: "1-2 100" is cut to "100", so rights 1 and 2
  // are gone and cannot bring 24, 25, 27 and 33.
  EXPECT_EQ(Texte(ConvertirOptionsEnDroits(LireOptionsDroits())), "6-23 26 30-32 54 100 103");
}

TEST_F(OptionsDuProfilCourant, SansTableDeProfilsToutEstAccordeDansLeMasqueDeModification) {
  // With the tables gone there is no current profile: reading falls back to the full modification
  // mask, and storing has to report failure.
  BaseUtilisateurs::Finaliser();
  EXPECT_EQ(Texte(ConvertirOptionsEnDroits(LireOptionsDroits())), "1-33 50-54");
  EXPECT_FALSE(EnregistrerOptionsDroits({}));
  BaseUtilisateurs::Initialiser();
}

TEST_F(OptionsDuProfilCourant, CocherUnDroitNeChangeQueCeDroitEtDiffuseUneFois) {
  const uint32_t Ident = Profil("Profs", GenreModification, "1-33 50-54 77 101 250");
  Profil("Autre", GenreConsultation, "50");
  // Filled from here on only, after both profiles exist, so that their creation is not counted
  // among the changes.
  std::vector<std::string> Changements;
  const auto Abonnement = BaseUtilisateurs::AjouterNotificationGroupesUtilisateurs(
      [&](TypeGenreModif Genre, uint32_t I, const TypeGroupeUtilisateurs*) {
        Changements.push_back(std::to_string(Genre) + " " + std::to_string(I));
      });
  // Making "Autre" left it current, and the options would be read from and stored into that
  // profile without this selection.
  ASSERT_TRUE(SelectionnerGroupeUtilisateurs(Ident));
  TypeOptionsDroits Options = LireOptionsDroits();
  Options.CreerCours = false;  // right 24
  ASSERT_TRUE(EnregistrerOptionsDroits(Options));
  // Only 24 has left the set. Rights 77, 101 and 250 lie outside the modification mask, so they
  // survive although no ticked option carries them.
  EXPECT_EQ(DroitsStockes(Ident), "1-23 25-33 50-54 77 101 250");
  EXPECT_EQ(Changements, std::vector<std::string>({"1 " + std::to_string(Ident)}));
  // The notification writes to a local vector by reference, so it must be removed before the test
  // returns.
  BaseUtilisateurs::RetirerNotification(Abonnement);
}

// Right 1 brings 27 and 33 by migration, which the first two options show, while 24 would need
// right 2, absent here.
TEST_F(OptionsDuProfilCourant, LePremierEnregistrementDUnEnsembleAncienStockeLaMigration) {
  const uint32_t Ident = Profil("Anciens", GenreModification, "1 5 90");
  TypeOptionsDroits Options = LireOptionsDroits();
  EXPECT_TRUE(Options.PlacementAutomatique);
  EXPECT_TRUE(Options.RepartirSalles);
  EXPECT_FALSE(Options.CreerCours);
  EXPECT_TRUE(Options.DroitsEtendus);
  Options.ActivationServiceWeb = true;  // right 28
  ASSERT_TRUE(EnregistrerOptionsDroits(Options));
  // Right 28 is the one ticked. Rights 90 and 103 are hidden from a modification profile: the
  // first is kept as stored, the second comes from the migration done before the mask is applied.
  EXPECT_EQ(DroitsStockes(Ident), "1 5-23 26-28 30-33 54 90 103");
  // The migrated set reads as it was stored.
  EXPECT_EQ(ConvertirOptionsEnDroits(LireOptionsDroits()), Ensemble("1 5-23 26-28 30-33 54"));
}

}  // namespace
}  // namespace kz
