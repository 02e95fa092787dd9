/*
 * Tests the model behind the security settings screen: how a level, a mode, check boxes and
 * address ranges become one settings text and are read back, how a range is typed in two columns,
 * and which names, colours and enabled states go with them. The text is the meeting point: a test
 * fills a TModeleParametresSecurite, takes TexteParametresEcran() and compares it with a literal
 * or hands it to the settings object through Appliquer. The fixture tests then ask the linked
 * black list what it admits. They rely on SetUp having installed a temporary data folder and
 * called Lier before the first Appliquer; the plain tests need neither.
 */
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "controller/screens/ParametresSecuriteEcran.h"
#include "network/transport/BlackListageClientServeur.h"
#include "network/transport/VclCommUdp.h"
#include "network/users/ParametreSecuriteClientServeur.h"
#include "platform/os/Repertoires.h"
#include "platform/rtl/Installation.h"

namespace kz {
namespace {

// This spelling is the one the settings text carries. The golden line and the table of category
// names compare with it letter for letter, so it can only change together with them and with the
// stored format.
const std::string Forbidden = "ParametreSecuriteClientServeur_AdresseInderdite";
const std::string Aucune = "ParametreSecuriteClientServeur_Aucune";

// A list's ranges as the screen shows them: "first-last " per row.
std::string Liste(const TTablePlagesAdresses& Plages, int32_t Categorie) {
  // Ranks start at 1 and the last one equals NombreDeLaListe, hence the <= in the loop. Each range
  // leaves a trailing space, so expected strings end with one, and a list without rows gives an
  // empty string.
  std::string Texte;
  for (uint32_t Rang = 1; Rang <= Plages.NombreDeLaListe(Categorie); ++Rang) {
    const auto P = Plages.PlageDeLaListe(Categorie, Rang);
    Texte += P->De + "-" + P->A + " ";
  }
  return Texte;
}

// The settings object in a data folder of its own, linked to a black list.
class TParametresEcran : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp writes the generated name over the X characters, so this must be a writable array
    // and not a pointer to a literal.
    char Modele[] = "/tmp/kz-ecran-securite-XXXXXX";
    // A fatal failure leaves SetUp at once and gtest then skips the test body, so no test applies
    // settings without its own folder.
    ASSERT_NE(::mkdtemp(Modele), nullptr);
    Dossier = Modele;
    // Built here and not with the other members because the folder's name is known only now. It
    // has to come before any Appliquer or Charger, which work on the file in that folder.
    FRepertoire.emplace(Dossier);
    BL.DefinirEtape(EtapeConnexion, 0, 0, 25, 0);
    Parametres.Lier(&BL, &Limitation);
  }
  void TearDown() override {
    // The installation object is destroyed while its folder still exists. Left to the optional's
    // own destructor, it would end only with the fixture, after the folder had been removed.
    FRepertoire.reset();
    std::filesystem::remove_all(Dossier);
  }
  // Binary mode keeps the line ending as stored, so the CRLF can be compared. A file that was
  // never written reads as an empty string, which fails the comparison without stopping the test.
  std::string Fichier() const {
    std::ifstream F(Dossier + "/controleur.txt", std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(F), {});
  }

  std::string Dossier;
  std::optional<TInstallation<DefinirRepertoireDonnees>> FRepertoire;
  TClassBlackListageClientServeur BL;
  TClassLimitationDemandeDePresence Limitation;
  // Declared after BL and Limitation, so it is destroyed before them: SetUp gave it their
  // addresses.
  TClassParametreSecuriteClientServeur Parametres;
};

// Level 4, a forbidden range and the filtering with its workstation box: the exact line of
// "controleur.txt", accepted by the settings object, whose black list then refuses the range.
TEST_F(TParametresEcran, GoldenSettingsFileAndItsEffect) {
  // A new model already has prohibition on, so GererParInterdiction:1 in the golden text comes
  // from the default and is not set here.
  TModeleParametresSecurite M;
  M.Niveau = 4;
  M.Filtrage = true;
  M.Cases[CPS_ServeurClient] = true;
  TSaisiePlage Saisie;
  // Column 1 only holds the first address; column 2 completes the range. SurModification is still
  // unset, so the settings object hears nothing of this until the explicit Notifier() further
  // down.
  ASSERT_EQ(Saisie.Valider(M, CategorieAdresseInterdite, 1, "127.0.0.1"), RSP_PremiereEnAttente);
  ASSERT_EQ(Saisie.Valider(M, CategorieAdresseInterdite, 2, "127.0.0.9"), RSP_Ajoutee);
  // A ticked box is written as an IP entry whose two addresses are empty, hence "IP:::" followed
  // by the box's category and value. The final ";;" is the end of the last entry and then an empty
  // entry, the mark at which reading stops.
  const std::string Golden =
      "version 1.0;NiveauSecurite:4;BOOLEAN:GererParInterdiction:1;BOOLEAN:FiltrageDesApplications:1;"
      "IP:127.0.0.1:127.0.0.9:ParametreSecuriteClientServeur_AdresseInderdite:ParametreSecuriteClientServeur_Aucune;"
      "IP:::ParametreSecuriteClientServeur_AdresseServeur:ParametreSecuriteClientServeur_AdresseClient;;";
  ASSERT_EQ(M.TexteParametresEcran(), Golden);

  // Notifier() passes the current text to this callback. If it were never called, nothing would be
  // applied and the file comparison that follows would fail.
  M.SurModification = [this](const std::string& Texte) { EXPECT_EQ(Parametres.Appliquer(Texte), RPS_Applique); };
  M.Notifier();
  EXPECT_EQ(Fichier(), Golden + "\r\n");
  EXPECT_EQ(Parametres.NiveauSecurite(), 4);
  EXPECT_EQ(Parametres.FiltrageDesApplications(), 1);
  EXPECT_FALSE(BL.AdmettreAdresse("127.0.0.1", ""));
  EXPECT_FALSE(BL.AdmettreAdresse("127.0.0.9", ""));
  EXPECT_TRUE(BL.AdmettreAdresse("127.0.0.10", ""));

  // What the file holds loads back into the same state.
  TClassParametreSecuriteClientServeur Relu;
  ASSERT_TRUE(Relu.Charger());
  TModeleParametresSecurite N;
  N.ChargerParametresEcran(Relu.Parametres());
  EXPECT_EQ(N.TexteParametresEcran(), Golden);
  EXPECT_EQ(N.Niveau, 4);
  EXPECT_TRUE(N.Filtrage);
  EXPECT_TRUE(N.ParInterdiction);
  EXPECT_EQ(Liste(N.Plages, CategorieAdresseInterdite), "127.0.0.1-127.0.0.9 ");
}

// Every state the screen can build is a text the settings object accepts, and reads back the same.
TEST_F(TParametresEcran, TextsRoundTripThroughTheSettingsObject) {
  TModeleParametresSecurite M;
  EXPECT_EQ(M.TexteParametresEcran(),
            "version 1.0;NiveauSecurite:3;BOOLEAN:GererParInterdiction:1;BOOLEAN:FiltrageDesApplications:0;;");
  // Filtrage stays false on purpose of coverage: the ticked boxes must be written and read back
  // even when filtering is off.
  M.Niveau = 1;
  M.ParInterdiction = false;
  for (bool& Case : M.Cases) Case = true;
  const int32_t Categories[] = {CategorieAdresseControlee, CategorieAdressePrivilegiee, CategorieAdresseInterdite,
                                CategorieAdresseServeur,   CategorieAdresseServeurHttp, CategorieAdresseServiceWeb};
  for (int32_t C : Categories)
    ASSERT_TRUE(M.Plages.Ajouter({"10.0." + std::to_string(C) + ".1", "10.0." + std::to_string(C) + ".2", C}));
  const std::string Texte = M.TexteParametresEcran();
  ASSERT_EQ(Parametres.Appliquer(Texte), RPS_Applique) << Texte;
  EXPECT_EQ(Parametres.Parametres(), Texte);
  EXPECT_EQ(Parametres.GererParInterdiction(), 0);
  TModeleParametresSecurite N;
  N.ChargerParametresEcran(Parametres.Parametres());
  EXPECT_EQ(N.TexteParametresEcran(), Texte);
  for (int I = 0; I < CPS_Nombre; ++I) EXPECT_TRUE(N.Cases[I]) << CasesParametresSecurite()[I].Nom;
}

TEST(ParametresSecuriteEcran, LoadingATextOneEntryAtATime) {
  struct TCas {
    const char* Nom;
    std::string Texte;
    std::string Attendu;  // the text of the state after loading
  };
  // The text of an untouched model without its closing empty entry, so a case can add either ";"
  // alone or its ranges followed by ";;".
  const std::string Tete =
      "version 1.0;NiveauSecurite:3;BOOLEAN:GererParInterdiction:1;BOOLEAN:FiltrageDesApplications:0;";
  // Inputs may end with a single ";", while the text written back ends with ";;". Level 9 comes
  // back as 4, the top of the range, and a level placed after an empty entry is not reached, so it
  // stays at 3. A dropped tag is absent from the rebuilt text, so saving again would not restore
  // it.
  const TCas Cas[] = {
      {"not a settings text: only the boxes are cleared", "version 2.0;NiveauSecurite:4;", Tete + ";"},
      {"empty", "", Tete + ";"},
      {"level", "version 1.0;NiveauSecurite:2;",
       "version 1.0;NiveauSecurite:2;BOOLEAN:GererParInterdiction:1;BOOLEAN:FiltrageDesApplications:0;;"},
      {"level beyond the slider", "version 1.0;NiveauSecurite:9;",
       "version 1.0;NiveauSecurite:4;BOOLEAN:GererParInterdiction:1;BOOLEAN:FiltrageDesApplications:0;;"},
      {"authorisation and filtering", "version 1.0;BOOLEAN:GererParInterdiction:0;BOOLEAN:FiltrageDesApplications:1;",
       "version 1.0;NiveauSecurite:3;BOOLEAN:GererParInterdiction:0;BOOLEAN:FiltrageDesApplications:1;;"},
      {"reading stops at the first empty entry", "version 1.0;;NiveauSecurite:1;", Tete + ";"},
      {"unknown entries are skipped", "version 1.0;Autre:1;BOOLEAN:Autre:1;NiveauSecurite:4;",
       "version 1.0;NiveauSecurite:4;BOOLEAN:GererParInterdiction:1;BOOLEAN:FiltrageDesApplications:0;;"},
      {"a range keeps its second category",
       "version 1.0;IP:10.0.0.1:10.0.0.2:" + Forbidden + ":ParametreSecuriteClientServeur_AdresseClient;",
       Tete + "IP:10.0.0.1:10.0.0.2:" + Forbidden + ":ParametreSecuriteClientServeur_AdresseClient;;"},
      {"the same range twice is kept once",
       "version 1.0;IP:10.0.0.1:10.0.0.2:" + Forbidden + ":" + Aucune + ";IP:10.0.0.1:10.0.0.2:" + Forbidden + ":" +
           Aucune + ";",
       Tete + "IP:10.0.0.1:10.0.0.2:" + Forbidden + ":" + Aucune + ";;"},
      {"a tag no box writes is dropped",
       "version 1.0;IP:::ParametreSecuriteClientServeur_AdresseRelais:ParametreSecuriteClientServeur_AdresseClient;",
       Tete + ";"},
  };
  for (const TCas& C : Cas) {
    TModeleParametresSecurite M;
    // Ticked beforehand so that a load which forgot to clear the boxes would leave an extra IP
    // entry in the text. This holds even for the version 2.0 case, whose level is not taken.
    M.Cases[CPS_NetInterdireClient] = true;
    M.ChargerParametresEcran(C.Texte);
    EXPECT_EQ(M.TexteParametresEcran(), C.Attendu) << C.Nom;
  }

  // Each box reads back from its own tag, and only that box.
  for (int I = 0; I < CPS_Nombre; ++I) {
    const TDefinitionCase& D = CasesParametresSecurite()[I];
    TModeleParametresSecurite M;
    M.ChargerParametresEcran("version 1.0;IP:::" + NomNiveauSecurite(D.Categorie) + ":" + NomNiveauSecurite(D.Valeur) +
                             ";");
    // Looking at all the boxes, not just box I, catches two table rows that share the same
    // category and value: one tag would then tick both.
    for (int J = 0; J < CPS_Nombre; ++J) EXPECT_EQ(M.Cases[J], I == J) << D.Nom << " / " << J;
  }
}

TEST(ParametresSecuriteEcran, CategoryNamesBothWays) {
  // The position in this array is the category number, so inserting a name in the middle would
  // shift the numbers after it.
  const char* const Noms[] = {
      "ParametreSecuriteClientServeur_Erreur",
      "ParametreSecuriteClientServeur_Aucune",
      "ParametreSecuriteClientServeur_AdresseControlee",
      "ParametreSecuriteClientServeur_AdressePrivilegiee",
      "ParametreSecuriteClientServeur_AdresseInderdite",
      "ParametreSecuriteClientServeur_AdresseServeur",
      "ParametreSecuriteClientServeur_AdresseServeurHttp",
      "ParametreSecuriteClientServeur_AdresseRelais",
      "ParametreSecuriteClientServeur_AdresseServiceWeb",
      "ParametreSecuriteClientServeur_AdresseClient",
  };
  for (int32_t N = 0; N <= 9; ++N) {
    EXPECT_EQ(NomNiveauSecurite(N), Noms[N]);
    EXPECT_EQ(NiveauSecuriteParNom(Noms[N]), N);
  }
  // Both neighbours of the valid numbers, 10 and -1, give the name of number 0 instead of reading
  // outside the table.
  EXPECT_EQ(NomNiveauSecurite(10), Noms[0]);
  EXPECT_EQ(NomNiveauSecurite(-1), Noms[0]);
}

TEST(ParametresSecuriteEcran, RangeTableKeepsInsertionOrderPerCategory) {
  TModeleParametresSecurite M;
  std::vector<std::string> Textes;
  // Collects one text per notification. Adding straight to M.Plages does not notify, which is why
  // a single text is expected later, after five additions and one deletion.
  M.SurModification = [&Textes](const std::string& T) { Textes.push_back(T); };
  ASSERT_TRUE(M.Plages.Ajouter({"10.0.0.9", "10.0.0.10", CategorieAdresseInterdite}));
  ASSERT_TRUE(M.Plages.Ajouter({"10.0.0.1", "10.0.0.2", CategorieAdresseControlee}));
  ASSERT_TRUE(M.Plages.Ajouter({"10.0.0.3", "10.0.0.4", CategorieAdresseInterdite}));
  ASSERT_TRUE(M.Plages.Ajouter({"10.0.0.3", "10.0.0.4", CategorieAdressePrivilegiee}));
  // The different second category keeps this range out of the forbidden list below, although it
  // counts in Nombre(): three ranges have the forbidden category, two are listed.
  ASSERT_TRUE(M.Plages.Ajouter({"10.0.0.5", "10.0.0.6", CategorieAdresseInterdite, CategorieAdresseClient}));
  // Same addresses and category as the third addition, so it is refused. The addition under
  // AdressePrivilegiee shows that the addresses alone do not make a duplicate.
  EXPECT_FALSE(M.Plages.Ajouter({"10.0.0.3", "10.0.0.4", CategorieAdresseInterdite}));
  EXPECT_EQ(M.Plages.Nombre(), 5u);
  // A list shows its category's ranges of the screen's level, as they were entered.
  EXPECT_EQ(Liste(M.Plages, CategorieAdresseInterdite), "10.0.0.9-10.0.0.10 10.0.0.3-10.0.0.4 ");
  EXPECT_EQ(Liste(M.Plages, CategorieAdresseControlee), "10.0.0.1-10.0.0.2 ");
  EXPECT_EQ(Liste(M.Plages, CategorieAdresseServeur), "");
  // The list has rows 1 and 2. Row 3 and row 0 give an empty result, so a caller must test it
  // before dereferencing.
  EXPECT_FALSE(M.Plages.PlageDeLaListe(CategorieAdresseInterdite, 3));
  EXPECT_FALSE(M.Plages.PlageDeLaListe(CategorieAdresseInterdite, 0));

  // Prohibition shows category 4, authorisation category 2; both are written either way.
  EXPECT_EQ(M.CategorieControlees(), CategorieAdresseInterdite);
  M.ParInterdiction = false;
  EXPECT_EQ(M.CategorieControlees(), CategorieAdresseControlee);
  const std::string Texte = M.TexteParametresEcran();
  EXPECT_NE(Texte.find("IP:10.0.0.1:10.0.0.2:ParametreSecuriteClientServeur_AdresseControlee"), std::string::npos);
  EXPECT_NE(Texte.find("IP:10.0.0.9:10.0.0.10:" + Forbidden), std::string::npos);

  // Deleting the second row of the forbidden list takes that range and notifies the change.
  ASSERT_TRUE(M.SupprimerPlage(CategorieAdresseInterdite, 2));
  EXPECT_EQ(Liste(M.Plages, CategorieAdresseInterdite), "10.0.0.9-10.0.0.10 ");
  EXPECT_EQ(Liste(M.Plages, CategorieAdressePrivilegiee), "10.0.0.3-10.0.0.4 ");
  ASSERT_EQ(Textes.size(), 1u);
  // The callback receives the text as it stands after the removal, not before it.
  EXPECT_EQ(Textes[0], M.TexteParametresEcran());
  // Only one row is left, so row 2 no longer exists: the call returns false and sends no
  // notification.
  EXPECT_FALSE(M.SupprimerPlage(CategorieAdresseInterdite, 2));
  EXPECT_EQ(Textes.size(), 1u);
}

TEST(ParametresSecuriteEcran, RangeEntry) {
  struct TPas {
    int32_t Colonne;
    const char* Texte;
    TResultatSaisiePlage Resultat;
    // The first address expected to be pending after the step, or an empty string when none is.
    const char* DebutEnCours;
  };
  struct TCas {
    const char* Nom;
    std::vector<TPas> Pas;
    const char* Liste;
    std::size_t Notifications;
  };
  const TCas Cas[] = {
      {"a range",
       {{1, "10.0.0.1", RSP_PremiereEnAttente, "10.0.0.1"}, {2, "10.0.0.20", RSP_Ajoutee, ""}},
       "10.0.0.1-10.0.0.20 ",
       1},
      {"the last address refused: the first stays pending while the entry is corrected",
       {{1, "10.0.0.1", RSP_PremiereEnAttente, "10.0.0.1"},
        {2, "10.0.0.300", RSP_AdresseInvalide, "10.0.0.1"},
        {2, "10.0.0.5", RSP_Ajoutee, ""}},
       "10.0.0.1-10.0.0.5 ",
       1},
      {"first address refused",
       {{1, "10.0.0", RSP_AdresseInvalide, ""},
        {1, " 10.0.0.1", RSP_AdresseInvalide, ""},
        {1, "", RSP_AdresseInvalide, ""}},
       "",
       0},
      {"a duplicate is dropped without a word",
       {{1, "10.0.0.1", RSP_PremiereEnAttente, "10.0.0.1"},
        {2, "10.0.0.2", RSP_Ajoutee, ""},
        {1, "10.0.0.1", RSP_PremiereEnAttente, "10.0.0.1"},
        {2, "10.0.0.2", RSP_Doublon, ""}},
       "10.0.0.1-10.0.0.2 ",
       2},
      {"a range typed last address first is stored in order, and said",
       {{1, "192.168.1.50", RSP_PremiereEnAttente, "192.168.1.50"}, {2, "192.168.1.10", RSP_AjouteeDansLOrdre, ""}},
       "192.168.1.10-192.168.1.50 ",
       1},
      {"the order is the addresses', not the texts' (9 before 10; 010 is 10)",
       {{1, "10.0.0.10", RSP_PremiereEnAttente, "10.0.0.10"},
        {2, "10.0.0.9", RSP_AjouteeDansLOrdre, ""},
        {1, "10.0.0.9", RSP_PremiereEnAttente, "10.0.0.9"},
        {2, "010.0.0.8", RSP_AjouteeDansLOrdre, ""}},
       "10.0.0.9-10.0.0.10 010.0.0.8-10.0.0.9 ",
       2},
      {"reversed onto an existing range: a duplicate, dropped without a word",
       {{1, "10.0.0.1", RSP_PremiereEnAttente, "10.0.0.1"},
        {2, "10.0.0.2", RSP_Ajoutee, ""},
        {1, "10.0.0.2", RSP_PremiereEnAttente, "10.0.0.2"},
        {2, "10.0.0.1", RSP_Doublon, ""}},
       "10.0.0.1-10.0.0.2 ",
       2},
      {"a single address: first and last equal",
       {{1, "10.0.0.3", RSP_PremiereEnAttente, "10.0.0.3"}, {2, "10.0.0.3", RSP_Ajoutee, ""}},
       "10.0.0.3-10.0.0.3 ",
       1},
      {"a first address typed again replaces the pending one",
       {{1, "10.0.0.1", RSP_PremiereEnAttente, "10.0.0.1"},
        {1, "10.0.0.7", RSP_PremiereEnAttente, "10.0.0.7"},
        {2, "10.0.0.8", RSP_Ajoutee, ""}},
       "10.0.0.7-10.0.0.8 ",
       1},
  };
  for (const TCas& C : Cas) {
    TModeleParametresSecurite M;
    std::size_t Notifications = 0;
    M.SurModification = [&Notifications](const std::string&) { ++Notifications; };
    // One entry object serves all the steps of a case, since the pending address must carry over
    // from one step to the next.
    TSaisiePlage Saisie;
    for (const TPas& P : C.Pas) {
      EXPECT_EQ(Saisie.Valider(M, CategorieAdressePrivilegiee, P.Colonne, P.Texte), P.Resultat)
          << C.Nom << ": " << P.Texte;
      EXPECT_EQ(Saisie.DebutEnCours(), P.DebutEnCours) << C.Nom << ": " << P.Texte;
      // Continuer() must be true exactly while a first address is pending, so it also stays true
      // after a refused last address.
      EXPECT_EQ(Saisie.Continuer(), *P.DebutEnCours != '\0') << C.Nom;
    }
    EXPECT_EQ(Liste(M.Plages, CategorieAdressePrivilegiee), C.Liste) << C.Nom;
    EXPECT_EQ(Notifications, C.Notifications) << C.Nom;
  }
}

TEST(ParametresSecuriteEcran, EnabledStatesColoursAndTheAuthorisationWarning) {
  struct TCas {
    bool ServeurActif, Filtrage, ParInterdiction;
    TEtatsActifsSecurite Attendu;
  };
  // An active server turns all four flags off, even with filtering on. Without it, filtering
  // decides the second and third flags while the first and fourth stay on. The category follows
  // ParInterdiction.
  const TCas Cas[] = {
      {true, true, true, {false, false, false, false, CategorieAdresseInterdite}},
      {false, false, true, {true, false, false, true, CategorieAdresseInterdite}},
      {false, true, true, {true, true, true, true, CategorieAdresseInterdite}},
      {false, true, false, {true, true, true, true, CategorieAdresseControlee}},
  };
  for (const TCas& C : Cas) {
    TModeleParametresSecurite M;
    M.Filtrage = C.Filtrage;
    M.ParInterdiction = C.ParInterdiction;
    EXPECT_EQ(EtatsActifsSecurite(M, C.ServeurActif), C.Attendu);
  }

  const TCouleurPlage AvecFiltrage[] = {CPL_Noir, CPL_Noir, CPL_Vert, CPL_Bleu, CPL_Rouge,
                                        CPL_Vert, CPL_Vert, CPL_Vert, CPL_Vert, CPL_Noir};
  // Indexed by category like the table above. The two differ only for categories 5 to 8, which
  // turn from green to grey without filtering.
  const TCouleurPlage SansFiltrage[] = {CPL_Noir, CPL_Noir, CPL_Vert, CPL_Bleu, CPL_Rouge,
                                        CPL_Gris, CPL_Gris, CPL_Gris, CPL_Gris, CPL_Noir};
  for (int32_t C = 0; C <= 9; ++C) {
    EXPECT_EQ(CouleurPlage(C, true), AvecFiltrage[C]) << C;
    EXPECT_EQ(CouleurPlage(C, false), SansFiltrage[C]) << C;
  }

  TModeleParametresSecurite M;
  EXPECT_FALSE(M.AutorisationSansPlageControlee());
  M.ParInterdiction = false;
  EXPECT_TRUE(M.AutorisationSansPlageControlee());
  // Forbidden and privileged ranges do not lift the warning; only a controlled one does, even with
  // the same addresses.
  ASSERT_TRUE(M.Plages.Ajouter({"10.0.0.1", "10.0.0.2", CategorieAdresseInterdite}));
  ASSERT_TRUE(M.Plages.Ajouter({"10.0.0.1", "10.0.0.2", CategorieAdressePrivilegiee}));
  EXPECT_TRUE(M.AutorisationSansPlageControlee());
  ASSERT_TRUE(M.Plages.Ajouter({"10.0.0.1", "10.0.0.2", CategorieAdresseControlee}));
  EXPECT_FALSE(M.AutorisationSansPlageControlee());
}

// Under authorisation with no controlled range the black list admits only privileged addresses,
// which is what the warning is about.
TEST_F(TParametresEcran, AuthorisationWithoutControlledRangeRefusesOrdinaryAddresses) {
  TModeleParametresSecurite M;
  M.ParInterdiction = false;
  ASSERT_TRUE(M.Plages.Ajouter({"10.0.0.1", "10.0.0.1", CategorieAdressePrivilegiee}));
  ASSERT_TRUE(M.AutorisationSansPlageControlee());
  ASSERT_EQ(Parametres.Appliquer(M.TexteParametresEcran()), RPS_Applique);
  EXPECT_FALSE(BL.AdmettreAdresse("10.0.0.5", ""));
  EXPECT_TRUE(BL.AdmettreAdresse("10.0.0.1", ""));
}

// The black list's rules read the tags whose value is the workstations' category, and no other.
TEST_F(TParametresEcran, CheckBoxesTheBlackListReads) {
  for (int I = 0; I < CPS_Nombre; ++I) {
    const TDefinitionCase& D = CasesParametresSecurite()[I];
    TModeleParametresSecurite M;
    M.Filtrage = true;
    ASSERT_TRUE(M.Plages.Ajouter({"10.0.0.1", "10.0.0.9", D.Categorie}));
    ASSERT_EQ(Parametres.Appliquer(M.TexteParametresEcran()), RPS_Applique);
    const bool SansCase = BL.AdresseAutoriseePourGenre("10.0.0.5", D.Valeur);
    M.Cases[I] = true;
    ASSERT_EQ(Parametres.Appliquer(M.TexteParametresEcran()), RPS_Applique);
    const bool AvecCase = BL.AdresseAutoriseePourGenre("10.0.0.5", D.Valeur);
    // The address and kind are the same in both questions and only the box changed, so a different
    // answer can come only from its tag. The comparison accepts a change in either direction.
    EXPECT_EQ(SansCase != AvecCase, TagLuParLaListeNoire(D.Categorie, D.Valeur)) << D.Nom;
  }
}

TEST(ParametresSecuriteEcran, LevelTexts) {
  // Puts each key in brackets instead of translating it, so the expected texts show which keys
  // were looked up and stay independent of any language.
  auto Cle = [](std::string_view K) { return "[" + std::string(K) + "]"; };
  const std::string B = "EcrParametreSecuriteClientServeur";
  EXPECT_EQ(TextesNiveauSecurite(1, Cle),
            (TTextesNiveauSecurite{"[" + B + "Desactive]", "- [" + B + "SRVAucuneProtectionIdentifiantsMotsPasse]",
                                   "- [" + B + "SRVAucuneJournalisationSaturationServeur]",
                                   "- [" + B + "SRVAucuneProtectionContreTentativesSaturationServeur]"}));
  struct TCas {
    int32_t Niveau;
    std::string Titre, Blocage, Journal, Tentatives;
  };
  // Journal completes a key and so ends up inside the brackets, while Tentatives is plain text
  // after them: level 4 gives a key ending in "Serveur10" and a last line ending in "(50)".
  const TCas Cas[] = {
      {2, "NiveauFaible", "1MinuteBlocage5essais", "30", "200"},
      {3, "NiveauMoyen", "1MinuteBlocage3essais", "30", "100"},
      {4, "NiveauEleve", "5MinuteBlocage3essais", "10", "50"},
  };
  for (const TCas& C : Cas)
    EXPECT_EQ(
        TextesNiveauSecurite(C.Niveau, Cle),
        (TTextesNiveauSecurite{"[" + B + C.Titre + "]",
                               "- [" + B + "ProtectionIdentifiantsMotPasseUtilisateurs] ([" + B + C.Blocage + "])",
                               "- [" + B + "JournalisationSaturationServeur" + C.Journal + "]",
                               "- [" + B + "LimitationNombreTentatives] (" + C.Tentatives + ")"}))
        << C.Niveau;
  // A level outside 1 to 4 gives empty texts and is not brought to the nearest level, unlike
  // loading, where 9 becomes 4.
  EXPECT_EQ(TextesNiveauSecurite(0, Cle), TTextesNiveauSecurite{});
  EXPECT_EQ(TextesNiveauSecurite(5, Cle), TTextesNiveauSecurite{});
}

}  // namespace
}  // namespace kz
