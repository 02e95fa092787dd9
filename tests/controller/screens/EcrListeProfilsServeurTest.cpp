// What the server profiles screen shows of a profile (state, post, base, frozen cells) and what it asks
// the directory: a profile's administrators, and which profile already holds a port, whatever text
// names it. The screen itself on the offscreen platform: its port and name entries typed in place,
// refusals said once and changing nothing, an accepted edit saved and told once; the operator's
// rights; the details of a connected data server; the text shown without any profile.
#include <arpa/inet.h>
#include <gtest/gtest.h>

#include <QApplication>
#include <QMouseEvent>
#include <optional>
#include <string>
#include <vector>

#include "AnnuaireEcrans.h"
#include "SourisListe.h"
#include "controller/screens/EcrListeProfilsServeur.h"
#include "controller/screens/EcranSelection.h"
#include "network/users/AideBaseUtilisateurs.h"
#include "network/users/BaseUtilisateurs.h"
#include "network/users/netctrls.h"
#include "platform/gui/EnvironnementGui.h"
#include "platform/os/ServiceMessages.h"
#include "platform/rtl/Installation.h"
#include "ui/controls/Saisies.h"

namespace kz {
namespace {

using essai_utilisateurs::TAnnuaire;

// The two flags are all the state depends on in the tests below; the other fields keep their
// defaults.
TypeProfilServeur Profil(uint8_t Chargee, uint8_t Publiee) {
  TypeProfilServeur P;
  P.BaseChargee = Chargee;
  P.BasePubliee = Publiee;
  return P;
}

// The state is 0 without a loaded base, 1 when it is loaded and 2 when it is published as well.
// The published flag counts only with the loaded one, so the pair (0, 1) still gives 0.
TEST(ProfilsServeurLignes, StatePictureAndHintFollowTheBase) {
  EXPECT_EQ(EtatProfilServeur(Profil(0, 0)), 0);
  EXPECT_EQ(EtatProfilServeur(Profil(0, 1)), 0) << "a base that is not loaded is not published";
  EXPECT_EQ(EtatProfilServeur(Profil(1, 0)), 1);
  EXPECT_EQ(EtatProfilServeur(Profil(1, 1)), 2);
  EXPECT_STREQ(ImageEtatProfilServeur(0), "PlanningNonCharge");
  EXPECT_STREQ(ImageEtatProfilServeur(1), "PlanningCharge");
  EXPECT_STREQ(ImageEtatProfilServeur(2), "PlanningPublie");
  EXPECT_NE(TexteEtatProfilServeur(0), TexteEtatProfilServeur(1));
  EXPECT_NE(TexteEtatProfilServeur(1), TexteEtatProfilServeur(2));
}

TEST(ProfilsServeurLignes, PostAndBaseTexts) {
  TypeProfilServeur P;
  EXPECT_EQ(TextePosteProfilServeur(P), "") << "no address, no post";
  P.NomMachineServeur = "SRV-COMPTA";
  P.AdresseServeur.sin_family = AF_INET;
  // inet_pton writes the address in network byte order, the order sin_addr holds, and returns 1
  // only when the text is a valid address.
  ASSERT_EQ(::inet_pton(AF_INET, "192.168.10.7", &P.AdresseServeur.sin_addr), 1);
  EXPECT_EQ(TextePosteProfilServeur(P), "SRV-COMPTA (192.168.10.7)");
  // A path can come from a machine of another system, so the name is cut after a backslash as well
  // as after a slash, whatever platform runs the test. Without any separator the whole text is the
  // name.
  P.CheminBase = "C:\\Kalzane\\Bases\\Compta2008.kzb";
  EXPECT_EQ(NomBaseProfilServeur(P), "Compta2008.kzb");
  P.CheminBase = "/srv/kalzane/compta.kzb";
  EXPECT_EQ(NomBaseProfilServeur(P), "compta.kzb");
  P.CheminBase = "compta.kzb";
  EXPECT_EQ(NomBaseProfilServeur(P), "compta.kzb");
}

TEST(ProfilsServeurLignes, FrozenCellsByTheBasesState) {
  // Columns: state, name, base, post, administrators, port; 1 frozen.
  const char* const Attendu[3] = {"001100", "101100", "111101"};
  // One character is built per column and compared as a whole, so adding a column without
  // extending the expected texts fails too. Once the base is published, state 2, only the
  // administrators cell is not frozen.
  for (int32_t Etat = 0; Etat < 3; ++Etat) {
    std::string Vu;
    for (int32_t C = 0; C < CP_Nombre; ++C) Vu += CelluleFigee(Etat, static_cast<TypeColonneProfils>(C)) ? '1' : '0';
    EXPECT_EQ(Vu, Attendu[Etat]) << "state " << Etat;
  }
}

// Base for the tests that need a real directory file. It adds helpers that create server profiles
// and users and return their identifiers.
class ProfilsServeurAnnuaire : public TAnnuaire {
 protected:
  // A directory file loaded afresh: the built-in accounts and the standard user profiles.
  void SetUp() override {
    // The inherited set-up comes first, then the path, because the load takes no argument and
    // reads the file named just before.
    TAnnuaire::SetUp();
    DefinirCheminBaseUtilisateurs(Fichier());
    ASSERT_TRUE(ChargerBaseUtilisateurs());
  }
  // Port is stored as the text given, so a test can name the same port as "ftp", "21" or "050001".
  // The new profile becomes current, and its identifier is read back from there rather than from
  // P.
  uint32_t NouveauProfil(const char* Nom, const char* Port) {
    TypeProfilServeur P;
    BaseUtilisateurs::InitialiserProfilServeur(P);
    P.Nom = Nom;
    P.PortTcp = Port;
    EXPECT_TRUE(BaseUtilisateurs::CreerProfilServeur(P)) << Nom;
    return BaseUtilisateurs::ProfilServeurCourant().Ident;
  }
  // The flag is set on a copy of the current record, so it has no effect on the directory until
  // ModifierUtilisateur stores it.
  uint32_t NouvelUtilisateur(const char* Code, bool Potentiel) {
    EXPECT_TRUE(BaseUtilisateurs::CreerUtilisateur(Code)) << Code;
    TypeUtilisateur U = BaseUtilisateurs::UtilisateurCourant();
    U.AdministrateurPotentiel = Potentiel ? 1 : 0;
    EXPECT_TRUE(BaseUtilisateurs::ModifierUtilisateur(U));
    return U.Ident;
  }
};

// Ports are compared by number: "ftp" resolves to 21, and "050001" is read as decimal 50001 in
// spite of its leading zero. The second argument is a profile to leave out of the search, so a
// profile does not clash with itself; 0 leaves none out.
TEST_F(ProfilsServeurAnnuaire, APortIsTakenWhateverTextNamesIt) {
  const uint32_t Ftp = NouveauProfil("Ancien", "ftp");
  const uint32_t Compta = NouveauProfil("Compta", "50000");
  const uint32_t Paie = NouveauProfil("Paie", "050001");
  EXPECT_EQ(ProfilDuPort(21, 0), Ftp);
  EXPECT_EQ(ProfilDuPort(21, Ftp), 0u) << "its own port";
  EXPECT_EQ(ProfilDuPort(50000, Paie), Compta);
  EXPECT_EQ(ProfilDuPort(50001, Compta), Paie);
  EXPECT_EQ(ProfilDuPort(50002, 0), 0u);
  EXPECT_EQ(ProfilDuPort(-1, 0), 0u) << "no port names no profile";
}

TEST_F(ProfilsServeurAnnuaire, AdministratorsAreTheUsersHoldingTheAdministrationProfileThereButTheSupervisor) {
  const uint32_t Compta = NouveauProfil("Compta", "50000");
  const uint32_t Paie = NouveauProfil("Paie", "50001");
  // Selecting is what gives access to the identifier: it must be read before the next creation,
  // which makes another group current.
  ASSERT_TRUE(BaseUtilisateurs::SelectionnerGroupeAdministration());
  const uint32_t Administration = BaseUtilisateurs::GroupeUtilisateursCourant().Ident;
  ASSERT_TRUE(BaseUtilisateurs::CreerGroupeUtilisateurs("Saisie"));
  const uint32_t Saisie = BaseUtilisateurs::GroupeUtilisateursCourant().Ident;
  const uint32_t Dup = NouvelUtilisateur("DUP", true);
  const uint32_t Mar = NouvelUtilisateur("MAR", true);
  const uint32_t Lec = NouvelUtilisateur("LEC", false);
  BaseUtilisateurs::AffecterGroupeUtilisateurs(Dup, Administration, Compta);
  BaseUtilisateurs::AffecterGroupeUtilisateurs(Mar, Administration, Compta);
  BaseUtilisateurs::AffecterGroupeUtilisateurs(Mar, Administration, Paie);
  // LEC has a group on Compta, but not the administration one, so the user must be missing from
  // the administrators' text.
  BaseUtilisateurs::AffecterGroupeUtilisateurs(Lec, Saisie, Compta);
  // Puts the current user on someone the search has to pass over, so that a position not restored
  // afterwards would show.
  ASSERT_TRUE(BaseUtilisateurs::SelectionnerUtilisateur(Lec));
  EXPECT_EQ(TexteAdministrateursProfil(Compta), "DUP, MAR");
  EXPECT_EQ(TexteAdministrateursProfil(Paie), "MAR");
  EXPECT_EQ(BaseUtilisateurs::UtilisateurCourant().Ident, Lec) << "the current user is kept";
  EXPECT_TRUE(OperateurAdministre(Dup, Compta));
  EXPECT_FALSE(OperateurAdministre(Dup, Paie));
  EXPECT_FALSE(OperateurAdministre(Lec, Compta));
  ASSERT_TRUE(BaseUtilisateurs::SelectionnerUtilisateurParCode(CodeSuperviseur));
  const uint32_t Spr = BaseUtilisateurs::UtilisateurCourant().Ident;
  // The supervisor is accepted on Paie without any assignment having been made, unlike DUP, who
  // needs one for each profile.
  EXPECT_TRUE(OperateurAdministre(Spr, Paie));
  EXPECT_FALSE(OperateurAdministre(9999, Compta)) << "an operator gone administers nothing";
}

// The screen over a loaded directory with three profiles (in name order: Ancien on "ftp", Compta on
// 50000, Paie on 50001), the supervisor as operator; boxes are recorded and answered with Reponse, the
// profiles' change notifications counted.
class EcranProfilsServeur : public ProfilsServeurAnnuaire {
 protected:
  // The three profiles are created before the subscription, so Changements starts empty and holds
  // only what a test causes.
  void SetUp() override {
    ProfilsServeurAnnuaire::SetUp();
    Ancien = NouveauProfil("Ancien", "ftp");
    Compta = NouveauProfil("Compta", "50000");
    Paie = NouveauProfil("Paie", "50001");
    Abonnement = BaseUtilisateurs::AjouterNotificationProfilsServeurs(
        [this](TypeGenreModif, uint32_t Ident, const TypeProfilServeur*) { Changements.push_back(Ident); });
    // Takes the place of the message boxes: each text is recorded and the call returns at once, so
    // no test waits for an answer.
    FGestionnaire.emplace([this](bool, const std::string& Texte, const std::string&, TypeGenreMessage,
                                 TypeBoutonsMessage, TObject*, int32_t, int32_t, int32_t, bool) {
      Boites.push_back(Texte);
      return Reponse;
    });
    Forme = Create<TForm>(Application());
    Forme->SetBounds(0, 0, 900, 630);
  }
  // The form goes first, taking its screens with it, while the subscription and the message
  // handler still exist. The inherited tear-down comes last because the profiles belong to the
  // directory it ends.
  void TearDown() override {
    Forme->Free();
    BaseUtilisateurs::RetirerNotification(Abonnement);
    FGestionnaire.reset();
    ProfilsServeurAnnuaire::TearDown();
  }
  // The screen, made while Operateur is the directory's current user.
  TFrameListeProfilsServeur* Ecran(const char* Operateur = CodeSuperviseur) {
    // The operator is taken from the current user when the screen is created, so this selection
    // has to come before Create.
    EXPECT_TRUE(BaseUtilisateurs::SelectionnerUtilisateurParCode(Operateur));
    auto* E = Create<TFrameListeProfilsServeur>(Forme);
    E->SetParent(Forme);
    E->SetBounds(0, 0, 894, 627);
    Forme->Show();
    // The list takes a click only once it has the focus: the window is active, as a click makes it.
    Forme->Widget()->activateWindow();
    // Lets the activation asked for just above be delivered before a test sends clicks.
    QApplication::processEvents();
    return E;
  }
  // Once the in-place entry is open over the list: types Texte and validates it (nullopt: cancels). A
  // text refused comes back in the entry, which is then cancelled.
  static void Saisir(TFrameListeProfilsServeur* E, std::optional<std::string> Texte) {
    // Must be called before the action that opens the entry: that action returns only once the
    // entry is closed, so the typing has to be waiting in the loop already. Each call takes a new
    // number, and 200 is how many times the posted step may look again.
    Remplir(E, std::move(Texte), ++Generation(), 200);
  }
  // Number of the latest call to Saisir, shared by the tests of the process. A step posted for an
  // earlier call compares its own number with it and does nothing when they differ.
  static int& Generation() {
    static int G = 0;
    return G;
  }
  // Posts itself again until an entry is open, then fills it. E is captured as a bare pointer, so
  // the screen must outlive the posted steps.
  static void Remplir(TFrameListeProfilsServeur* E, std::optional<std::string> Texte, int Ce, int Essais) {
    Application()->Boucle().Poster([E, Texte, Ce, Essais] {
      if (!ChampSaisieOuvert()) {
        // Each pass goes back through the loop, which gives the entry the chance to open in
        // between. The count bounds the wait, so an entry that does not open ends in a failure and
        // not in an endless loop.
        if (Essais > 0) return Remplir(E, Texte, Ce, Essais - 1);
        ADD_FAILURE() << "no entry opened";
        return;
      }
      // The entry is a child of the list while it is open, so it is found among the list's
      // controls; the visibility test passes over one that is hidden.
      TZelStringList* L = E->ListeProfils()->Liste();
      for (int32_t I = 0; I < L->ControlCount(); ++I)
        if (auto* Champ = dynamic_cast<TChampsSaisieSimple*>(L->Controls(I)); Champ && Champ->Visible()) {
          if (Texte) Champ->SetText(*Texte);
          // True validates the text and false cancels it. Cancelling leaves the text as it was,
          // since it is only set when one was given.
          Champ->Terminer(Texte.has_value());
          // Run by the entry opened again after a refusal, if any; a later case's entry is not touched.
          Application()->Boucle().Poster([Ce] {
            // After a refusal the entry opens again with the refused text, and the edit would wait
            // for more input. The number check keeps this step from closing an entry that a later
            // call to Saisir is about to fill.
            if (Generation() == Ce && ChampSaisieOuvert()) TerminerSaisieEnCours(true);
          });
          return;
        }
      ADD_FAILURE() << "no entry over the list";
      // Closes the entry even on failure, so that the edit waiting for it can return.
      TerminerSaisieEnCours(true);
    });
  }
  // The port as stored, not as a number, so a test can tell "50010" from "050010". It makes the
  // profile current as a side effect.
  static std::string Port(uint32_t Ident) {
    EXPECT_TRUE(BaseUtilisateurs::SelectionnerProfilServeur(Ident));
    return BaseUtilisateurs::ProfilServeurCourant().PortTcp.Chaine();
  }

  // Identifiers of the three profiles, given in SetUp. Their rows in the list are 1, 2 and 3, as
  // row 0 is the title.
  uint32_t Ancien = 0, Compta = 0, Paie = 0;
  TypeAbonnementBaseUtilisateurs Abonnement = 0;
  std::vector<uint32_t> Changements;
  std::vector<std::string> Boites;
  // The answer given to every recorded box. A test changes it before the call that asks a
  // question.
  int32_t Reponse = mrOk;
  // Parent of the screens made by Ecran, which the tests therefore do not free themselves.
  TForm* Forme = nullptr;

 private:
  // Held as an optional so that the handler is installed in SetUp and removed in TearDown, at a
  // chosen moment, and not with the fixture's construction and destruction.
  std::optional<TInstallation<DefinirGestionnaireAfficherMessage>> FGestionnaire;
};

// Every entry is typed on row 3, Paie, which starts on 50001. The expected port stays the same in
// all cases, so an accepted text in one of them would also disturb those after it.
TEST_F(EcranProfilsServeur, TwoProfilesNeverShareAPortWhateverTextNamesIt) {
  TFrameListeProfilsServeur* E = Ecran();
  ASSERT_EQ(E->ListeProfils()->RowCount(), 4) << "a title row and three profiles";
  struct TCas {
    const char* Saisi;
    size_t Boites;  // the port's warning or refusal, then the taken port
    const char* Port;
  };
  // "21" gives two boxes: a warning that the port is reserved, then the refusal because "ftp" is
  // the same port. " 50 000" becomes 50000 once its blanks are gone and gives the refusal alone.
  const TCas Cas[] = {
      {"21", 2, "50001"},                  // reserved (said), and Ancien's "ftp"
      {"050000", 1, "50001"},              // Compta's
      {" 50 000", 1, "50001"},             // Compta's, blanks removed
      {"service-inconnu-kz", 1, "50001"},  // no such service: refused
      {"70000", 1, "50001"},               // invalid
      {"050001", 0, "50001"},              // its own port again: nothing to do
  };
  for (const TCas& C : Cas) {
    Boites.clear();
    Saisir(E, C.Saisi);
    E->EditerPortTcp(3);
    EXPECT_EQ(Boites.size(), C.Boites) << C.Saisi;
    EXPECT_EQ(Port(Paie), C.Port) << C.Saisi;
  }
  EXPECT_TRUE(Changements.empty()) << "no refusal changes the directory";
  // A free port is stored as its number, saved and told once.
  Boites.clear();
  // The leading zero goes when the port is stored, so "050010" is kept as "50010".
  Saisir(E, "050010");
  E->EditerPortTcp(3);
  EXPECT_TRUE(Boites.empty());
  EXPECT_EQ(Port(Paie), "50010");
  EXPECT_EQ(Changements, std::vector<uint32_t>{Paie});
  // A cancelled entry changes nothing.
  Saisir(E, std::nullopt);
  // Row 2 is Compta. The count of changes still stands at 1, from the accepted edit before.
  E->EditerPortTcp(2);
  EXPECT_EQ(Port(Compta), "50000");
  EXPECT_EQ(Changements.size(), 1u);
}

// The list draws the screen's rows: painting moves no table's current record.
TEST_F(EcranProfilsServeur, PaintingTheListLeavesTheDirectorysCurrentRecordsWhereTheyWere) {
  TFrameListeProfilsServeur* E = Ecran();
  // The helper marks the buffer of each table, paints, and names the tables that were moved or
  // read again, so a failure says which one painting touched.
  EXPECT_EQ(essai_ecrans::TablesToucheesEnPeignant(E->Widget()), "");
}

TEST_F(EcranProfilsServeur, ADoubleClickOnAPortCellOpensItsEntry) {
  TFrameListeProfilsServeur* E = Ecran();
  TZelStringList* L = E->ListeProfils()->Liste();
  // Posted before the double click, because the click itself opens the entry that has to be
  // filled.
  Saisir(E, "ftp");
  essai_ecrans::DoubleCliquerCellule(L, CP_PortTcp, 2);  // Compta's port
  QApplication::processEvents();
  EXPECT_FALSE(ChampSaisieOuvert());
  EXPECT_EQ(Port(Compta), "50000") << "ftp is Ancien's";
  // The first box is the reserved port's warning, the second the refusal, so it is the second that
  // must speak of a port already taken.
  ASSERT_EQ(Boites.size(), 2u);
  EXPECT_NE(Boites[1].find("déjà"), std::string::npos) << Boites[1];
}

TEST_F(EcranProfilsServeur, NamesStayUniqueAndPublishedProfilesKeepTheirPort) {
  TFrameListeProfilsServeur* E = Ecran();
  // Blanks around the name and its case are ignored when looking for a double, so this is Compta's
  // name and Paie keeps its own.
  Saisir(E, "  compta ");
  E->EditerNom(3);
  EXPECT_EQ(Boites.size(), 1u) << "another profile's name, whatever its case";
  ASSERT_TRUE(BaseUtilisateurs::SelectionnerProfilServeur(Paie));
  EXPECT_EQ(BaseUtilisateurs::ProfilServeurCourant().Nom.Chaine(), "Paie");
  // The name is stored without its outer blanks. Paie is still on row 3 under its new name, which
  // sorts after Compta.
  Saisir(E, " Salaires ");
  E->EditerNom(3);
  ASSERT_TRUE(BaseUtilisateurs::SelectionnerProfilServeur(Paie));
  EXPECT_EQ(BaseUtilisateurs::ProfilServeurCourant().Nom.Chaine(), "Salaires");
  // Checked before the base is changed below, so that only the accepted name counts.
  EXPECT_EQ(Changements, std::vector<uint32_t>{Paie});
  // A published base keeps its port: said, no entry.
  ASSERT_TRUE(BaseUtilisateurs::SelectionnerProfilServeur(Compta));
  TypeProfilServeur P = BaseUtilisateurs::ProfilServeurCourant();
  P.BaseChargee = 1;
  P.BasePubliee = 1;
  P.CheminBase = "C:\\Bases\\compta.kzb";
  ASSERT_TRUE(BaseUtilisateurs::ModifierProfilServeurBase(P));
  Boites.clear();
  // No Saisir comes first: the edit is expected to stop at its message, with no entry for anything
  // to fill.
  E->EditerPortTcp(2);
  EXPECT_EQ(Boites.size(), 1u);
  EXPECT_FALSE(ChampSaisieOuvert());
  EXPECT_EQ(Port(Compta), "50000");
  EXPECT_EQ(E->TexteHint(CP_Base, 2), "C:\\Bases\\compta.kzb") << "the hint shows the whole path";
}

// The state and base cells always show their hint, the others only when cut; the state and
// administrators titles show theirs under the right button.
TEST_F(EcranProfilsServeur, TheStateAndBaseCellsAlwaysShowTheirHintAndTheirTitlesWhereGiven) {
  // The base is given its path before the screen is made, so the list already has it when it is
  // first filled.
  ASSERT_TRUE(BaseUtilisateurs::SelectionnerProfilServeur(Compta));
  TypeProfilServeur P = BaseUtilisateurs::ProfilServeurCourant();
  P.BaseChargee = 1;
  P.CheminBase = "C:\\B\\c.kzb";
  ASSERT_TRUE(BaseUtilisateurs::ModifierProfilServeurBase(P));
  TFrameListeProfilsServeur* E = Ecran();
  TZelStringList* L = E->ListeProfils()->Liste();
  // Moves the mouse over a cell without any button and answers the hint the list then holds, empty
  // when the cell shows none.
  const auto Survoler = [L](int32_t Col, int32_t Row) {
    essai_ecrans::SourisCellule(L, QEvent::MouseMove, Col, Row, Qt::NoButton, Qt::NoButton);
    return L->Hint();
  };
  // Compta's row (names in order: Ancien, Compta, Paie).
  EXPECT_EQ(Survoler(CP_Etat, 2), E->TexteHint(CP_Etat, 2));
  EXPECT_FALSE(E->TexteHint(CP_Etat, 2).empty());
  EXPECT_EQ(Survoler(CP_Base, 2), "C:\\B\\c.kzb") << "short, shown all the same";
  EXPECT_EQ(Survoler(CP_Nom, 2), "") << "a name that fits";
  EXPECT_TRUE(essai_ecrans::BulleTitreSous(L, CP_Etat));
  EXPECT_TRUE(essai_ecrans::BulleTitreSous(L, CP_Administrateurs));
  EXPECT_FALSE(essai_ecrans::BulleTitreSous(L, CP_Nom));
}

TEST_F(EcranProfilsServeur, AnOperatorWhoDoesNotAdministerAProfileIsRefusedWithHisCode) {
  ASSERT_TRUE(BaseUtilisateurs::SelectionnerGroupeAdministration());
  const uint32_t Administration = BaseUtilisateurs::GroupeUtilisateursCourant().Ident;
  const uint32_t Dup = NouvelUtilisateur("DUP", true);
  // DUP administers Compta alone, so row 2 is allowed and row 3 refused for the same operator.
  BaseUtilisateurs::AffecterGroupeUtilisateurs(Dup, Administration, Compta);
  TFrameListeProfilsServeur* E = Ecran("DUP");
  EXPECT_EQ(E->OperateurCourant(), Dup);
  EXPECT_TRUE(E->ModificationPermise(CP_PortTcp, 2));
  EXPECT_TRUE(Boites.empty());
  EXPECT_FALSE(E->ModificationPermise(CP_Nom, 3));
  ASSERT_EQ(Boites.size(), 1u);
  // The blanks around the code make sure it stands as a word of its own in the message, not as
  // part of another.
  EXPECT_NE(Boites[0].find(" DUP "), std::string::npos) << Boites[0];
  // Row 2 is DUP's own profile, so this refusal comes from the column and not from the operator's
  // rights.
  EXPECT_FALSE(E->ModificationPermise(CP_Etat, 2)) << "the state is never edited";
  EXPECT_EQ(E->TexteHint(CP_Administrateurs, 2), "DUP");
}

TEST_F(EcranProfilsServeur, TheAdministratorsAreChosenOnTheSelectionScreen) {
  const uint32_t Dup = NouvelUtilisateur("DUP", true);
  TFrameListeProfilsServeur* E = Ecran();
  std::vector<std::string> Vus;
  // Posted before EditerAdministrateurs, which waits for the selection screen to close: this step
  // runs while that screen is open, ticks the user and validates.
  Application()->Boucle().Poster([&] {
    TEcranSelec* Selection = nullptr;
    // The screen is not handed to the test, so it is looked for among the application's open forms
    // by its type.
    for (int32_t I = 0; I < Screen()->FormCount(); ++I)
      if (auto* S = dynamic_cast<TEcranSelec*>(Screen()->Forms(I)); S && S->Visible()) Selection = S;
    ASSERT_NE(Selection, nullptr);
    // DUP is the only candidate offered: the built-in accounts are not in the list. Its lines are
    // numbered from 1.
    ASSERT_EQ(Selection->Vue()->Nombre(), 1u);
    EXPECT_EQ(Selection->Vue()->Ligne(1)->IdentUtilisateur, Dup);
    Selection->Vue()->DefinirCoche(1, true);
    Selection->BoutonValider()->Click();
  });
  E->EditerAdministrateurs(2);
  EXPECT_TRUE(OperateurAdministre(Dup, Compta));
  // The choice was made from Compta's row, so it must not give DUP rights on another profile.
  EXPECT_FALSE(OperateurAdministre(Dup, Paie));
  EXPECT_EQ(E->TexteHint(CP_Administrateurs, 2), "DUP");
}

TEST_F(EcranProfilsServeur, ThePostIsDissociatedOnlyOnceAskedAndOnlyWhileTheBaseIsNotLoaded) {
  ASSERT_TRUE(BaseUtilisateurs::SelectionnerProfilServeur(Paie));
  TypeProfilServeur P = BaseUtilisateurs::ProfilServeurCourant();
  P.NomMachineServeur = "SRV-PAIE";
  P.AdresseServeur.sin_family = AF_INET;
  P.AdresseServeur.sin_addr.s_addr = htonl(0xC0A80A07);
  ASSERT_TRUE(BaseUtilisateurs::ModifierProfilServeurBase(P));
  TFrameListeProfilsServeur* E = Ecran();
  // Drops whatever the preparation above notified, so the counts below concern the dissociation
  // only.
  Changements.clear();
  Reponse = mrNo;
  E->EditerPoste(3);
  EXPECT_EQ(Boites.size(), 1u);
  EXPECT_TRUE(Changements.empty());
  // The same call is made again with the other answer, which shows that the question alone
  // decides. The name and the address are cleared together and told as one change.
  Reponse = mrYes;
  E->EditerPoste(3);
  ASSERT_TRUE(BaseUtilisateurs::SelectionnerProfilServeur(Paie));
  EXPECT_TRUE(BaseUtilisateurs::ProfilServeurCourant().NomMachineServeur.Vide());
  EXPECT_EQ(BaseUtilisateurs::ProfilServeurCourant().AdresseServeur.sin_addr.s_addr, 0u);
  EXPECT_EQ(Changements, std::vector<uint32_t>{Paie});
  // Without a post: only the explanation.
  Boites.clear();
  // The post is gone by now, so there is nothing to ask: the answer is still mrYes, yet the
  // directory does not change.
  E->EditerPoste(3);
  EXPECT_EQ(Boites.size(), 1u);
  EXPECT_EQ(Changements.size(), 1u);
}

TEST_F(EcranProfilsServeur, TheDetailsShowTheSelectedProfilesConnectedDataServer) {
  // Replaces the search for a connected data server by one that knows only Compta. The function in
  // place before is kept, to be put back at the end.
  const TChercheServeurDonnees Avant =
      DefinirChercheServeurDonnees([this](uint32_t Profil, TInfosServeurDonnees& Infos) {
        if (Profil != Compta) return false;
        Infos.AdresseDistante = "192.168.10.7:50000";
        Infos.TitreVersion = "Serveur KZ 6.0";
        Infos.HeureConnexion = 46000.5;
        return true;
      });
  TFrameListeProfilsServeur* E = Ecran();
  EXPECT_FALSE(E->ZelPanelInfos()->Visible());
  // Taken while the details are hidden, to be compared with the height once they are shown.
  const int32_t HauteurListe = E->ListeProfils()->Height();
  E->ListeProfils()->SelectionnerLigne(2);
  E->ActualiserInfos();
  EXPECT_TRUE(E->ZelPanelInfos()->Visible());
  EXPECT_EQ(E->LabelServeurSelectionne()->Caption(), "Compta");
  EXPECT_NE(E->LabelAdresseHote()->Caption().find("192.168.10.7:50000"), std::string::npos);
  EXPECT_EQ(E->LabelVersionApplication()->Caption(), "Serveur KZ 6.0");
  // The search does give a connection time, but the base is not published, so the label stays
  // empty.
  EXPECT_EQ(E->LabelHeureConnexion()->Caption(), "") << "not published: no time";
  EXPECT_LT(E->ListeProfils()->Height(), HauteurListe) << "the list leaves room for the details";
  // Clears Compta first, so that Paie is the only profile selected when the details are refreshed.
  E->ListeProfils()->ViderSelection();
  E->ListeProfils()->SelectionnerLigne(3);
  E->ActualiserInfos();
  EXPECT_FALSE(E->ZelPanelInfos()->Visible()) << "no data server connected for Paie";
  // The replacement captures the fixture, so it must not stay in place once the test is over.
  DefinirChercheServeurDonnees(Avant);
}

// Built on the directory fixture and not on the screen's one, whose SetUp would create three
// profiles.
TEST_F(ProfilsServeurAnnuaire, WithoutAnyProfileTheScreenShowsOnlyItsExplanation) {
  TForm* F = Create<TForm>(Application());
  auto* E = Create<TFrameListeProfilsServeur>(F);
  E->SetParent(F);
  EXPECT_FALSE(E->ListeProfils()->Visible());
  EXPECT_TRUE(E->Label1()->Visible());
  // A blank line inside the caption shows that the explanation has more than one paragraph,
  // without tying the test to its wording.
  EXPECT_NE(E->Label1()->Caption().find("\r\n\r\n"), std::string::npos);
  F->Free();
}

}  // namespace
}  // namespace kz
