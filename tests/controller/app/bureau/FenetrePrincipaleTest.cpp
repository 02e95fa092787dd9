// The desktop's main window and its dialogs on the offscreen platform: the tabs, displays and menu it
// is built with; the login that unlocks it and the lock that frees its screen; the rights of a user
// who is not the supervisor; the login a menu command asks while locked; the auto-lock's menu switch;
// the login dialog's three attempts; the password change's attempts and what it stores; the connection
// screen's ports and its save.
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <QApplication>
#include <QMouseEvent>
#include <algorithm>
#include <chrono>
#include <functional>
#include <optional>
#include <thread>

#include "AideApplication.h"
#include "controller/app/ApplicationControleur.h"
#include "controller/app/ApplicationKZ.h"
#include "controller/app/ControleurActiviteUtilisateur.h"
#include "controller/app/EcrMotDePasse.h"
#include "controller/app/EcrPropo.h"
#include "controller/app/EslParametresControleur.h"
#include "controller/app/EslPrincipal.h"
#include "controller/app/NetUserSkinee.h"
#include "controller/app/TraductionApplication.h"
#include "controller/screens/EcrListeUtilisateurs.h"
#include "framework/CatalogueParametres.h"
#include "framework/Codage.h"
#include "framework/MotDePasse.h"
#include "framework/Xi.h"
#include "network/transport/PortReserve.h"
#include "network/users/BaseUtilisateurs.h"
#include "network/users/netctrls.h"
#include "platform/gui/EnvironnementGui.h"
#include "platform/os/JournalMessages.h"
#include "platform/os/Registre.h"
#include "platform/rtl/ALaSortie.h"
#include "platform/rtl/Descripteur.h"
#include "platform/rtl/Installation.h"
#include "ui/controls/Saisies.h"
#include "ui/skin/Affichages.h"
#include "ui/skin/Onglets.h"

namespace kz {
namespace {

using essai::QuandPret;

// Answers the login dialog: each entry a code and a password, or nullopt to cancel.
void RepondreConnexion(TPasswordDlgSkinee& D,
                       std::vector<std::optional<std::pair<std::string, std::string>>> Reponses) {
  if (Reponses.empty()) return;
  QuandPret([&D] { return D.Visible() && D.Modal(); },
            [&D, Reponses]() mutable {
              const auto R = Reponses.front();
              Reponses.erase(Reponses.begin());
              if (R) {
                D.EditLogin()->SetText(R->first);
                D.EditMotDePasse()->SetText(R->second);
                D.CliquerBouton(VMBOK);
              } else {
                D.CliquerBouton(VMBCancel);
              }
              RepondreConnexion(D, Reponses);
            });
}

// Once the in-place entry is open over a child of Parent: types Texte and validates it, or cancels it
// (nullopt); Place receives where the entry lies. A text refused comes back in the entry, which is then
// cancelled.
void SaisirEnPlace(TWinControl* Parent, std::optional<std::string> Texte, TRect* Place = nullptr) {
  static int Generation = 0;
  const int Ce = ++Generation;
  QuandPret([] { return ChampSaisieOuvert(); },
            [Parent, Texte, Place, Ce] {
              for (int32_t I = 0; I < Parent->ControlCount(); ++I) {
                auto* Champ = dynamic_cast<TChampsSaisieSimple*>(Parent->Controls(I));
                if (!Champ || !Champ->Visible()) continue;
                if (Place) *Place = Champ->BoundsRect();
                if (Texte) Champ->SetText(*Texte);
                Champ->Terminer(Texte.has_value());
                // Run by the entry opened again after a refusal, if any; a later entry is not touched.
                Application()->Boucle().Poster([Ce] {
                  if (Generation == Ce && ChampSaisieOuvert()) TerminerSaisieEnCours(true);
                });
                return;
              }
              ADD_FAILURE() << "no entry over the control";
              TerminerSaisieEnCours(true);
            });
}

class FenetreEssai : public TFormServeurControleur {
  KZ_CLASSE(FenetreEssai, TFormServeurControleur)
 public:
  using TFormServeurControleur::TFormServeurControleur;
  // The login's answer: the code logged in (made the users table's current record), or empty.
  std::function<std::string(uint8_t Mode)> Connexion;
  std::vector<uint8_t> Modes;

 protected:
  bool SaisirDroits(uint8_t Mode, uint32_t) override {
    Modes.push_back(Mode);
    const std::string Code = Connexion ? Connexion(Mode) : std::string();
    if (Code.empty() || !BaseUtilisateurs::SelectionnerUtilisateurParCode(Code)) return false;
    return BaseUtilisateurs::EstSuperviseur() || (Mode == 2 && BaseUtilisateurs::EstAdministrateurPotentiel());
  }
};
KZ_IMPLEMENTER_CLASSE(FenetreEssai)

class Bureau : public ::testing::Test, protected essai::TDossiersProgramme, protected essai::TBoitesCapturees {
 protected:
  void SetUp() override {
    TInstanceApplicationVelmora::Finaliser();
    FinaliserModuleEslPrincipal();
    InitialiserModuleEslPrincipal();
    // A directory of the test's own, made afresh.
    ASSERT_NO_FATAL_FAILURE(essai::NouvelAnnuaire(Dossier));
    ASSERT_TRUE(BaseUtilisateurs::CreerUtilisateur("MOD"));
    TypeUtilisateur U = BaseUtilisateurs::UtilisateurCourant();
    U.AdministrateurPotentiel = 1;
    ASSERT_TRUE(BaseUtilisateurs::ModifierUtilisateur(U));
    ASSERT_TRUE(BaseUtilisateurs::CreerUtilisateur("INT"));
    U = BaseUtilisateurs::UtilisateurCourant();
    U.AdministrateurPotentiel = 0;
    ASSERT_TRUE(BaseUtilisateurs::ModifierUtilisateur(U));
  }
  void TearDown() override {
    if (F) F->Free();
    FermerFichierBaseUtilisateurs();
    DefinirCheminBaseUtilisateurs("");
    FinaliserModuleEslPrincipal();
    TInstanceApplicationVelmora::Finaliser();
  }
  FenetreEssai& Fenetre() {
    F = Create<FenetreEssai>(Application());
    return *F;
  }
  TControleurActiviteUtilisateur* Surveillant() { return ControleurCourant(); }

  FenetreEssai* F = nullptr;
};

TEST_F(Bureau, TheWindowHoldsItsFourTabsSevenDisplaysAndMenuAndStartsLocked) {
  FenetreEssai& W = Fenetre();
  EXPECT_EQ(W.ClientWidth(), 840);
  EXPECT_EQ(W.ClientHeight(), 606);
  struct TCas {
    const char* Onglet;
    std::vector<std::string> Affichages;
  };
  const std::vector<TCas> Attendus = {{"PLANGS", {"LISTE"}},
                                      {"UTLS", {"LST_UTIL", "LST_PRF_UTIL", "AFF_UTL"}},
                                      {"PRM_CNX", {"LISTE"}},
                                      {"PRM_SECR", {"LISTE", "RECAPITULATIF"}}};
  TOnglets* Onglets = W.GroupeDeTravail()->Onglets();
  ASSERT_EQ(Onglets->Nombre(), 4);
  for (int32_t I = 0; I < 4; ++I) {
    auto* O = static_cast<TOnglet*>(Onglets->Objet(I));
    EXPECT_EQ(O->Cle(), Attendus[static_cast<size_t>(I)].Onglet);
    std::vector<std::string> Cles;
    for (int32_t J = 0; J < O->Affichages()->Nombre(); ++J) {
      TAffichage* A = O->Affichages()->Affichage(J);
      Cles.push_back(A->Cle());
      EXPECT_FALSE(W.ClasseEcran(O->Cle(), A->Cle()).empty());
      // The display's strip of five 16-pixel tiles, drawn by the build.
      EXPECT_EQ(A->Image()->Width(), 80) << A->Cle();
    }
    EXPECT_EQ(Cles, Attendus[static_cast<size_t>(I)].Affichages);
    EXPECT_EQ(O->Affichages()->AffichageCourant(), O->Affichages()->Affichage(0)) << "the first display is current";
  }
  EXPECT_EQ(W.ClasseEcran("PRM_CNX", "LISTE"), "TFicheParametresControleur");
  EXPECT_EQ(W.CmdQuitter()->Caption(), "Quitter");
  EXPECT_EQ(W.CmdActiverDesactiverVerrouillageAuto()->Caption(), "Désactiver le verrouillage automatique");
  EXPECT_TRUE(W.Noyau().EstVerrouille());
  EXPECT_EQ(W.Caption(), W.Noyau().Titre());
  EXPECT_EQ(W.DelaiVerrouillage(), CatalogueParametres::DelaiVerrouillageAutomatique.Defaut);
  EXPECT_EQ(W.EcranCourant(), nullptr);
}

// Whether the lock button's first picture (20 x 20 at the strip's left, magenta the transparent colour)
// shows a closed padlock: every dark pixel of its shackle (above the body) stands over the body's
// columns; an open shackle reaches past the body's right side.
bool CadenasFerme(const TBitmap& Bande) {
  TPtr<TBitmap> Image(Create<TBitmap>());
  Image->Assign(&Bande);
  const auto Opaque = [&Image](int32_t X, int32_t Y) { return (Image->ScanLine(Y)[X] & 0xFFFFFF) != 0xFF00FF; };
  const auto Sombre = [&](int32_t X, int32_t Y) { return Opaque(X, Y) && qGray(Image->ScanLine(Y)[X]) < 90; };
  int32_t Droite = 0;  // the body's right side, on its middle row
  for (int32_t X = 0; X < 20; ++X)
    if (Opaque(X, 12)) Droite = X;
  for (int32_t Y = 0; Y < 8; ++Y)
    for (int32_t X = Droite + 1; X < 20; ++X)
      if (Sombre(X, Y)) return false;
  return true;
}

// The lock button shows the window's state (a closed padlock while locked, an open one while unlocked)
// and its hint says what a click does.
TEST_F(Bureau, TheLockButtonShowsWhetherTheWindowIsLockedAndSaysWhatAClickDoes) {
  FenetreEssai& W = Fenetre();
  W.ControleOnglets()->SetOnglets(W.GroupeDeTravail()->Onglets());
  W.Verrouiller();
  ASSERT_NE(W.BoutonVerrou()->Bande(), nullptr);
  EXPECT_EQ(W.BoutonVerrou()->Hint(), "Déverrouiller l'application");
  EXPECT_TRUE(CadenasFerme(*W.BoutonVerrou()->Bande()));
  W.Connexion = [](uint8_t) { return std::string("SPR"); };
  W.BoutonVerrouClick();
  ASSERT_FALSE(W.Noyau().EstVerrouille());
  EXPECT_EQ(W.BoutonVerrou()->Hint(), "Verrouiller l'application");
  EXPECT_FALSE(CadenasFerme(*W.BoutonVerrou()->Bande()));
  W.BoutonVerrouClick();
  ASSERT_TRUE(W.Noyau().EstVerrouille());
  EXPECT_EQ(W.BoutonVerrou()->Hint(), "Déverrouiller l'application");
  EXPECT_TRUE(CadenasFerme(*W.BoutonVerrou()->Bande()));
}

TEST_F(Bureau, ALoginUnlocksAndShowsTheScreenTheLockFreesItAndWrongLoginsKeepItLocked) {
  FenetreEssai& W = Fenetre();
  W.ControleOnglets()->SetOnglets(W.GroupeDeTravail()->Onglets());
  W.Verrouiller();
  // Refused: still locked, nothing shown.
  W.Connexion = [](uint8_t) { return std::string(); };
  W.BoutonVerrouClick();
  EXPECT_TRUE(W.Noyau().EstVerrouille());
  EXPECT_EQ(W.EcranCourant(), nullptr);
  EXPECT_TRUE(W.ImageVerrou()->Visible());
  // The supervisor logs in from the lock button: the current display's screen shows.
  W.Connexion = [](uint8_t) { return std::string("SPR"); };
  W.Modes.clear();
  W.BoutonVerrouClick();
  EXPECT_EQ(W.Modes, std::vector<uint8_t>{2}) << "PLANGS asks for a potential administrator";
  ASSERT_FALSE(W.Noyau().EstVerrouille());
  ASSERT_NE(W.EcranCourant(), nullptr);
  EXPECT_FALSE(W.ImageVerrou()->Visible());
  EXPECT_NE(W.Caption().find(" - SPR "), std::string::npos) << W.Caption();
  EXPECT_EQ(Surveillant()->DelaiSecondes(), 180u) << "the watcher runs while unlocked";
  EXPECT_TRUE(Surveillant()->EnMarche());
  // The connection screen, a screen the program holds.
  EXPECT_TRUE(W.AfficherEcran("PRM_CNX", "LISTE", false));
  EXPECT_NE(dynamic_cast<TFicheParametresControleur*>(W.EcranCourant()), nullptr);
  EXPECT_FALSE(W.AfficherEcran("PRM_CNX", "LISTE", false)) << "already shown";
  // The lock frees the screen and stops the watcher.
  W.BoutonVerrouClick();
  EXPECT_TRUE(W.Noyau().EstVerrouille());
  EXPECT_EQ(W.EcranCourant(), nullptr);
  EXPECT_TRUE(W.ImageVerrou()->Visible());
  EXPECT_FALSE(Surveillant()->EnMarche());
  EXPECT_EQ(W.Caption(), W.Noyau().Titre());
  EXPECT_EQ(W.Caption().find(" - SPR"), std::string::npos);
}

// A change of the directory reaches the screen shown as that record's change: the users screen's row
// of that user shows it.
TEST_F(Bureau, ADirectoryChangeRefreshesTheRowOfTheScreenShown) {
  FenetreEssai& W = Fenetre();
  W.ControleOnglets()->SetOnglets(W.GroupeDeTravail()->Onglets());
  W.Connexion = [](uint8_t) { return std::string("SPR"); };
  ASSERT_TRUE(W.ReafficherEcranCourant(true));
  ASSERT_TRUE(W.AfficherEcran("UTLS", "LST_UTIL", false));
  auto* E = dynamic_cast<TFicheListeUtilisateurs*>(W.EcranCourant());
  ASSERT_NE(E, nullptr);
  ASSERT_TRUE(BaseUtilisateurs::SelectionnerUtilisateurParCode("MOD"));
  TypeUtilisateur U = BaseUtilisateurs::UtilisateurCourant();
  const int32_t Rang = E->Modele().Rang(U.Ident);
  ASSERT_NE(Rang, 0);
  U.Nom = "Modeste";
  ASSERT_TRUE(BaseUtilisateurs::ModifierUtilisateur(U));
  EXPECT_EQ(E->Modele().Ligne(Rang)->Nom, "Modeste");
}

TEST_F(Bureau, AUserWhoIsNotTheSupervisorOpensOnlyPlanningsWithTheRightFlag) {
  FenetreEssai& W = Fenetre();
  W.ControleOnglets()->SetOnglets(W.GroupeDeTravail()->Onglets());
  W.Connexion = [](uint8_t) { return std::string("MOD"); };
  ASSERT_TRUE(W.ReafficherEcranCourant(true));
  ASSERT_FALSE(W.Noyau().EstVerrouille());
  Boites.clear();
  EXPECT_FALSE(W.AfficherEcran("UTLS", "LST_UTIL", false));
  EXPECT_EQ(Boites, std::vector<std::string>{"Vos droits sont insuffisants."});
  EXPECT_EQ(W.GroupeDeTravail()->Onglets()->OngletCourant()->Cle(), "PLANGS");
  // A service command needs the supervisor.
  Boites.clear();
  W.CmdEnregistrerLeServiceClick();
  EXPECT_EQ(Boites, std::vector<std::string>{"Vos droits sont insuffisants."});
  // A user without the flag is not let in at all.
  W.BoutonVerrouClick();
  W.Connexion = [](uint8_t) { return std::string("INT"); };
  EXPECT_FALSE(W.ReafficherEcranCourant(true));
  EXPECT_TRUE(W.Noyau().EstVerrouille());
}

TEST_F(Bureau, ALockedWindowAsksForTheLoginBeforeAMenuCommandAndRunsItOnlyOnceLoggedIn) {
  FenetreEssai& W = Fenetre();
  // The login cancelled: each command asked for it (the supervisor's for the service commands), said
  // nothing else, ran nothing; the window stays locked.
  W.Connexion = [](uint8_t) { return std::string(); };
  using TCommande = void (TFormServeurControleur::*)();
  struct TCas {
    TCommande Commande;
    uint8_t Mode;
  };
  for (const TCas& Cas : {TCas{&TFormServeurControleur::CmdEnregistrerLeServiceClick, 0},
                          TCas{&TFormServeurControleur::CmdDesEnregistrerLeServiceClick, 0},
                          TCas{&TFormServeurControleur::CmdDesEnregistrerLesServicesClick, 0},
                          TCas{&TFormServeurControleur::CmdModifierMotDePasseClick, 2},
                          TCas{&TFormServeurControleur::CmdActiverDesactiverVerrouillageAutoClick, 2}}) {
    Boites.clear();
    W.Modes.clear();
    (W.*Cas.Commande)();
    EXPECT_TRUE(Boites.empty()) << Boites.front();
    EXPECT_EQ(W.Modes, std::vector<uint8_t>{Cas.Mode});
    EXPECT_TRUE(W.Noyau().EstVerrouille());
  }
  EXPECT_TRUE(W.VerrouillageAuto());
  // Logged in from the switch, the window unlocks and the switch runs: the watcher off, then on.
  W.Connexion = [](uint8_t) { return std::string("SPR"); };
  W.Modes.clear();
  W.CmdActiverDesactiverVerrouillageAutoClick();
  EXPECT_EQ(W.Modes, std::vector<uint8_t>{2});
  EXPECT_FALSE(W.Noyau().EstVerrouille());
  EXPECT_FALSE(W.VerrouillageAuto());
  EXPECT_EQ(W.CmdActiverDesactiverVerrouillageAuto()->Caption(), "Activer le verrouillage automatique");
  EXPECT_FALSE(Surveillant()->EnMarche());
  W.CmdActiverDesactiverVerrouillageAutoClick();
  EXPECT_TRUE(Surveillant()->EnMarche());
  EXPECT_EQ(W.Modes.size(), 1u) << "logged in, no login is asked again";
}

TEST_F(Bureau, TheLoginDialogGivesThreeAttemptsAndAnEmptyCodeCountsNone) {
  TPtr<TPasswordDlgSkinee> D(Create<TPasswordDlgSkinee>(Application()));
  using R = std::optional<std::pair<std::string, std::string>>;
  RepondreConnexion(*D, {R{{"", ""}}, R{{"SPR", "faux"}}, R{{"mod", "x"}}, R{{"XYZ", ""}}});
  EXPECT_EQ(SaisirConnexion(*D, "", "", false, true), 0u);
  EXPECT_EQ(Boites.size(), 3u) << "three failures said, the empty code not counted";
  Boites.clear();
  RepondreConnexion(*D, {R{{"spr", ""}}});
  const uint32_t Ident = SaisirConnexion(*D, "Titre", "", false, true);
  EXPECT_NE(Ident, 0u);
  EXPECT_TRUE(BaseUtilisateurs::EstSuperviseur());
  EXPECT_EQ(DernierCodeUtilisateur(), "SPR");
  EXPECT_TRUE(Boites.empty());
  // Mode 0 proposes the supervisor, locked; a cancel refuses.
  RepondreConnexion(*D, {std::nullopt});
  EXPECT_FALSE(VerifierDroitsConnexion(*D, 0, 0, false));
  EXPECT_EQ(D->EditLogin()->Text(), "SPR");
  EXPECT_FALSE(D->EditLogin()->Enabled());
  // Mode 2 refuses a user without the flag, and says why.
  RepondreConnexion(*D, {R{{"INT", ""}}});
  EXPECT_FALSE(VerifierDroitsConnexion(*D, 0, 2, false));
  EXPECT_EQ(Boites.size(), 1u);
}

// A login checked for a data server's profile leaves the profiles' table on the record it was on, also
// when the box that refuses the user raises (a box runs a loop of its own, where anything may happen).
TEST_F(Bureau, ALoginCheckedForAProfileGivesTheProfilesCurrentRecordBackWhenItsBoxRaises) {
  TypeProfilServeur Profil{};
  Profil.Nom = "Collège";
  ASSERT_TRUE(BaseUtilisateurs::CreerProfilServeur(Profil));
  const uint32_t IdentProfil = BaseUtilisateurs::ProfilServeurCourant().Ident;
  ASSERT_TRUE(BaseUtilisateurs::CreerGroupeUtilisateurs("Lecteurs"));
  const uint32_t Lecteurs = BaseUtilisateurs::GroupeUtilisateursCourant().Ident;
  ASSERT_TRUE(BaseUtilisateurs::SelectionnerUtilisateurParCode("MOD"));
  ASSERT_TRUE(BaseUtilisateurs::AffecterGroupeUtilisateurs(BaseUtilisateurs::UtilisateurCourant().Ident, Lecteurs,
                                                           IdentProfil));
  ASSERT_TRUE(BaseUtilisateurs::SelectionnerGroupeAdministration());
  uint8_t* Groupes = BaseUtilisateurs::Table(TBU_GroupesUtilisateurs);
  const uint32_t Avant = XiNumeroCourant(Groupes);

  TPtr<TPasswordDlgSkinee> D(Create<TPasswordDlgSkinee>(Application()));
  RepondreConnexion(*D, {std::pair<std::string, std::string>{"MOD", ""}});
  const TInstallation<DefinirGestionnaireAfficherMessage> Boite(
      [](bool, const std::string& Texte, const std::string&, TypeGenreMessage, TypeBoutonsMessage, TObject*, int32_t,
         int32_t, int32_t, bool) -> int32_t { throw Exception("boîte refusée : " + Texte); });
  std::string Refus;
  try {
    VerifierDroitsConnexion(*D, IdentProfil, 1, false);
  } catch (const Exception& E) {
    Refus = E.Message();
  }
  EXPECT_NE(Refus.find("n'est pas autoris"), std::string::npos) << "the box of a user not allowed: " << Refus;
  EXPECT_EQ(XiNumeroCourant(Groupes), Avant);
  EXPECT_FALSE(XiDepiler(Groupes)) << "a record number left on the table's stack";
}

TEST_F(Bureau, ThePasswordChangeCountsEveryCheckOfTheCurrentPasswordAndStoresTheNewOne) {
  // SPR's password becomes "ANCIEN".
  ASSERT_TRUE(BaseUtilisateurs::SelectionnerUtilisateurParCode("SPR"));
  TypeUtilisateur U = BaseUtilisateurs::UtilisateurCourant();
  U.MotDePasse = TCustomCodage::Classe<TMotDePasse>().Encoder("ANCIEN", {});
  ASSERT_TRUE(BaseUtilisateurs::ModifierUtilisateur(U));
  TPtr<TEcranMotDePasse> E(Create<TEcranMotDePasse>(Application()));
  const auto Entree = [&](TWinControl* Champ, const std::string& Texte) {
    static_cast<TCustomEdit*>(Champ)->SetText(Texte);
    char Cle = '\r';
    static_cast<TCustomEdit*>(Champ)->OnKeyPress(Champ, Cle);
  };
  // Typing the right password without Enter opens nothing: it is checked on Enter only.
  QuandPret([&] { return E->Visible(); },
            [&] {
              EXPECT_EQ(E->PUserName()->Text(), "SPR");
              EXPECT_EQ(E->Etat(), 1);
              E->POldPassword()->SetText("ANCIEN");
              EXPECT_EQ(E->Etat(), 1);
              EXPECT_FALSE(E->PNewPassword()->Enabled());
              Entree(E->POldPassword(), "faux");
              Entree(E->POldPassword(), "faux");
              EXPECT_EQ(E->EssaisRestants(), 1);
              Entree(E->POldPassword(), "ancien");
              // Compared in upper case, as the login does; the two empty new fields agree already
              // (validating them would store the default password).
              EXPECT_EQ(E->Etat(), 3);
              EXPECT_TRUE(E->PNewPassword()->Enabled());
              Entree(E->PNewPassword(), "nouveau");
              Entree(E->PConfirmation(), "nouveau");
            });
  EXPECT_EQ(E->Executer(), 1);
  TypeResultatReponseLogin Login;
  EXPECT_TRUE(BaseUtilisateurs::VerifierLogin("SPR", "NOUVEAU", false, Login));
  // Three wrong checks close the dialog with Cancel.
  QuandPret([&] { return E->Visible(); },
            [&] {
              for (int I = 0; I < 3; ++I) Entree(E->POldPassword(), "faux");
            });
  EXPECT_EQ(E->Executer(), 2);
  EXPECT_EQ(E->EssaisRestants(), 0);
  EXPECT_TRUE(BaseUtilisateurs::VerifierLogin("SPR", "NOUVEAU", false, Login));
}

TEST_F(Bureau, TheAboutBoxShowsTheVersionNumberAndLeavesNoRoomForEmptyLines) {
  TPtr<TAboutBox> Boite(Create<TAboutBox>(Application()));
  std::string Numero;
  FormaterTitreProduit(VersionProduit(), 4, false, Numero, 0, false);
  ASSERT_NE(Numero.find_first_not_of(' '), std::string::npos);
  EXPECT_NE(Boite->Version()->Caption().find(Numero), std::string::npos) << Boite->Version()->Caption();
  // The lines that say something, top to bottom: each right under the one above, the box ending
  // below the last.
  std::vector<TControl*> Lignes;
  TWinControl* Contenu = Boite->PanelContenu();
  for (int32_t I = 0; I < Contenu->ControlCount(); ++I)
    if (auto* L = dynamic_cast<TLabel*>(Contenu->Controls(I)); L && L->Visible() && L->Left() < 40) {
      EXPECT_FALSE(L->Caption().empty()) << L->Name() << " shown without text";
      if (!L->Caption().empty()) Lignes.push_back(L);
    }
  std::sort(Lignes.begin(), Lignes.end(), [](TControl* A, TControl* B) { return A->Top() < B->Top(); });
  ASSERT_GE(Lignes.size(), 5u);
  EXPECT_GE(Lignes.front()->Top(), Boite->ImageLogo()->Top() + Boite->ImageLogo()->Height());
  for (size_t I = 1; I < Lignes.size(); ++I)
    EXPECT_LE(Lignes[I]->Top() - Lignes[I - 1]->Top(), 22) << Lignes[I - 1]->Name() << " -> " << Lignes[I]->Name();
  EXPECT_LE(Contenu->Height() - (Lignes.back()->Top() + Lignes.back()->Height()), 24);
  EXPECT_GE(Contenu->Height(), Lignes.back()->Top() + Lignes.back()->Height());
  // The links beside their captions.
  auto* Web = dynamic_cast<TControl*>(Boite->FindComponent("Label1"));
  ASSERT_TRUE(Web);
  EXPECT_EQ(Boite->LabelWeb()->Top(), Web->Top());
  EXPECT_GT(Boite->LabelWeb()->Left(), Web->Left() + Web->Width());
}

TEST(ParametresConnexion, APortIsANumberOrAKnownNameOutsideTheReservedPorts) {
  struct TCas {
    const char* Texte;
    uint16_t Port;
  };
  for (const TCas& C :
       {TCas{"49300", 49300}, TCas{" 50000 ", 50000}, TCas{"1024", 1024}, TCas{"65535", 65535}, TCas{"1023", 0},
        TCas{"80", 0}, TCas{"ftp", 0}, TCas{"0", 0}, TCas{"70000", 0}, TCas{"inconnu-kz", 0}, TCas{"", 0}})
    EXPECT_EQ(PortConnexionAccepte(C.Texte, "tcp"), C.Port) << C.Texte;
}

TEST_F(Bureau, TheConnectionScreenStoresANumberRefusesFtpAndSavesWhenItGoes) {
  FenetreEssai& W = Fenetre();
  W.Connexion = [](uint8_t) { return std::string("SPR"); };
  W.ControleOnglets()->SetOnglets(W.GroupeDeTravail()->Onglets());
  ASSERT_TRUE(W.ReafficherEcranCourant(true));
  ASSERT_TRUE(W.AfficherEcran("PRM_CNX", "LISTE", false));
  auto* E = dynamic_cast<TFicheParametresControleur*>(W.EcranCourant());
  ASSERT_NE(E, nullptr);
  E->AdressesLocales = [] { return std::vector<std::string>{"192.168.1.5", "10.0.0.2"}; };
  E->Actualiser();
  EXPECT_EQ(E->LabelAdresseIp()->Caption(), "Adresses IP :");
  EXPECT_TRUE(E->PanelSaisiePortTCP()->Enabled()) << "the server is stopped";
  // The port is typed in place over its entry.
  TVMbsSkinEdit* Entree = E->PanelSaisiePortTCP();
  EXPECT_TRUE(Entree->ReadOnly());
  SaisirEnPlace(Entree->Parent(), "ftp");
  E->PanelPortClick(2);
  EXPECT_EQ(Boites.size(), 1u);
  EXPECT_EQ(W.Noyau().Serveur().GetPortTcpServeur(), "49300");
  EXPECT_EQ(Entree->Text(), "49300");
  EXPECT_FALSE(ChampSaisieOuvert());
  // A click opens the entry; leading zeros and blanks: the number is stored.
  SaisirEnPlace(Entree->Parent(), " 050123");
  {
    QWidget* Widget = Entree->Widget();
    QMouseEvent Bas(QEvent::MouseButtonPress, QPointF(5, 5), Widget->mapToGlobal(QPointF(5, 5)), Qt::LeftButton,
                    Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(Widget, &Bas);
    QMouseEvent Haut(QEvent::MouseButtonRelease, QPointF(5, 5), Widget->mapToGlobal(QPointF(5, 5)), Qt::LeftButton,
                     Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(Widget, &Haut);
  }
  EXPECT_EQ(Boites.size(), 1u);
  EXPECT_EQ(W.Noyau().Serveur().GetPortTcpServeur(), "50123");
  EXPECT_EQ(E->LabelValeurPortTcp()->Caption(), "50123");
  // The entry lies over the field it edits.
  TRect Place;
  SaisirEnPlace(E->PanelSaisiePortUDP()->Parent(), std::nullopt, &Place);
  E->PanelPortClick(1);
  EXPECT_EQ(Place, E->PanelSaisiePortUDP()->BoundsRect());
  EXPECT_EQ(W.Noyau().Serveur().GetPortUdpServeur(), "49300") << "a cancelled entry changes nothing";
  // Leaving the screen saves in both roots.
  W.BoutonVerrouClick();
  for (const TypeRacineRegistre Racine : {RR_Machine, RR_Utilisateur}) {
    TValeurRegistre V;
    ASSERT_EQ(RegistreProcessus().LireValeur(Racine, CatalogueParametres::CleConnexion, "Port TCP Serveur", V),
              RG_Succes);
    EXPECT_EQ(V.Donnees, "50123");
  }
  // The default button puts the component's ports back.
  ASSERT_TRUE(W.ReafficherEcranCourant(true));
  ASSERT_TRUE(W.AfficherEcran("PRM_CNX", "LISTE", true));
  E = dynamic_cast<TFicheParametresControleur*>(W.EcranCourant());
  ASSERT_NE(E, nullptr);
  E->BtnDefautClick();
  EXPECT_EQ(W.Noyau().Serveur().GetPortTcpServeur(), "49300");
}

// Every start and stop line of the log is the line of the program's start: the product, the state,
// how the program runs, the ports the server has then and the data folder; whatever started or stopped
// the server: the program's start (its TCP port taken: "démarré hors service"), the window's button,
// a start after a stop, a start once the ports were changed in their screen, the stop and start an
// import makes, another controller on the network, the program's end; and as a service.
TEST_F(Bureau, EveryStartAndStopLineSaysTheStateWithThePortsAsTheStartLineDoes) {
  std::vector<std::string> Journal;
  const TInstallation<DefinirRecepteurJournalMessages, DefinirRecepteurJournal> Recepteur(
      [&Journal](const std::string& Ligne) { Journal.push_back(Ligne); });
  const TALaSortie Parametres([] { DefinirParametresProgramme({}); });
  const essai::TPortReserve Udp1(SOCK_DGRAM), Tcp1(SOCK_STREAM), Udp2(SOCK_DGRAM), Tcp2(SOCK_STREAM);
  const auto Ligne = [this](const char* Etat, const char* Mode, const essai::TPortReserve& Udp,
                            const essai::TPortReserve& Tcp) {
    return std::string("Contrôleur KZ KALZANE 2008 - 0.7.2 (version 6.0.7.2) ") + Etat + " (" + Mode + ") : port UDP " +
           std::to_string(Udp.Port()) + ", port TCP " + std::to_string(Tcp.Port()) + ", données " +
           Citer(Dossier.Sous("donnees")) + ".";
  };
  FenetreEssai& W = Fenetre();
  W.Connexion = [](uint8_t) { return std::string("SPR"); };
  TVmServeurControleur& S = W.Noyau().Serveur();
  S.SetPortUdpServeur(std::to_string(Udp1.Port()));
  S.SetPortTcpServeur(std::to_string(Tcp1.Port()));
  // Another program holds the TCP port at the start.
  std::optional<TDescripteur> Occupant(std::in_place, ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
  sockaddr_in A{};
  A.sin_family = AF_INET;
  A.sin_port = htons(Tcp1.Port());
  ASSERT_EQ(::bind(Occupant->Fd(), reinterpret_cast<const sockaddr*>(&A), sizeof A), 0);
  ASSERT_EQ(::listen(Occupant->Fd(), 1), 0);
  sockaddr_in Autre{};
  Autre.sin_family = AF_INET;
  Autre.sin_addr.s_addr = htonl(0xC0A8010A);  // 192.168.1.10
  struct TPas {
    const char* Nom;
    std::function<void()> Action;
    std::vector<std::string> Lignes;
  };
  const TPas Pas[] = {
      {"the program's start, its TCP port taken",
       [&] {
         W.Show();
         W.Noyau().JournaliserDemarrage();
       },
       {Ligne("démarré hors service", "programme", Udp1, Tcp1)}},
      {"the window's button, the port free",
       [&] {
         Occupant.reset();
         W.BtnActivationClick();
       },
       {Ligne("en service", "programme", Udp1, Tcp1)}},
      {"the window's button stops it", [&] { W.BtnActivationClick(); }, {Ligne("arrêté", "programme", Udp1, Tcp1)}},
      {"a start after a stop", [&] { W.BtnActivationClick(); }, {Ligne("en service", "programme", Udp1, Tcp1)}},
      {"stopped, the ports changed in their screen, started",
       [&] {
         W.BtnActivationClick();
         ASSERT_TRUE(W.AfficherEcran("PRM_CNX", "LISTE", false));
         auto* E = dynamic_cast<TFicheParametresControleur*>(W.EcranCourant());
         ASSERT_NE(E, nullptr);
         SaisirEnPlace(E->PanelSaisiePortUDP()->Parent(), std::to_string(Udp2.Port()));
         E->PanelPortClick(1);
         SaisirEnPlace(E->PanelSaisiePortTCP()->Parent(), std::to_string(Tcp2.Port()));
         E->PanelPortClick(2);
         W.BtnActivationClick();
       },
       {Ligne("arrêté", "programme", Udp1, Tcp1), Ligne("en service", "programme", Udp2, Tcp2)}},
      {"an import's stop and start",
       [&] {
         S.Desactiver(MDA_Aucun, CS_Toutes, false);
         S.Activer();
       },
       {Ligne("arrêté", "programme", Udp2, Tcp2), Ligne("en service", "programme", Udp2, Tcp2)}},
      {"another controller on the network",
       [&] { W.Noyau().ServeurSurDetectionServeurPresent(nullptr, Autre, TypeConnexionClient{}); },
       {Ligne("arrêté", "programme", Udp2, Tcp2)}},
      {"the window's button after it", [&] { W.BtnActivationClick(); }, {Ligne("en service", "programme", Udp2, Tcp2)}},
      {"the program's end",
       [&] { W.Noyau().ArreterServeurFinProgramme(); },
       {Ligne("arrêté", "programme", Udp2, Tcp2)}},
  };
  const auto Lignes = [&Journal] {
    std::vector<std::string> Etats;
    for (const std::string& L : Journal)
      if (L.rfind("Contrôleur", 0) == 0) Etats.push_back(L);
    return Etats;
  };
  for (const TPas& P : Pas) {
    SCOPED_TRACE(P.Nom);
    Journal.clear();
    ASSERT_NO_FATAL_FAILURE(P.Action());
    EXPECT_EQ(Lignes(), P.Lignes) << ::testing::PrintToString(Journal);
  }

  // As a service, with the first ports.
  F->Free();
  F = nullptr;
  TInstanceApplicationVelmora::Finaliser();
  DefinirParametresProgramme({"-svc"});
  DefinirClasseApplication(&TApplicationControleur::StaticClass());
  ASSERT_TRUE(ApplicationCourante()->EstModeService());
  TPtr<TFichePrincipaleControleur> Service(Create<TFichePrincipaleControleur>());
  Service->FormCreate();
  Service->Serveur().SetPortUdpServeur(std::to_string(Udp1.Port()));
  Service->Serveur().SetPortTcpServeur(std::to_string(Tcp1.Port()));
  Journal.clear();
  Service->FormShow();
  Service->JournaliserDemarrage();
  Service->ArreterServeurFinProgramme();
  EXPECT_EQ(Lignes(), (std::vector<std::string>{Ligne("en service", "service", Udp1, Tcp1),
                                                Ligne("arrêté", "service", Udp1, Tcp1)}))
      << ::testing::PrintToString(Journal);
}

// The stop saves the connection settings once, and its save is the last: the window closed from its
// menu and the stop after it close the core twice, and the connection screen, freed with the window,
// leaves the save to the stop, whose answer decides the exit status. A port changed after that first
// save (here by hand) reaches neither root. Before, the screen saved again as the window went, after
// the stop had read the answer of its own save.
TEST_F(Bureau, AtTheStopTheConnectionSettingsAreSavedOnceAndTheScreenShownLeavesItToTheStop) {
  FenetreEssai& W = Fenetre();
  W.Connexion = [](uint8_t) { return std::string("SPR"); };
  W.ControleOnglets()->SetOnglets(W.GroupeDeTravail()->Onglets());
  ASSERT_TRUE(W.ReafficherEcranCourant(true));
  ASSERT_TRUE(W.AfficherEcran("PRM_CNX", "LISTE", false));
  ASSERT_NE(dynamic_cast<TFicheParametresControleur*>(W.EcranCourant()), nullptr);
  const auto Port = [](TypeRacineRegistre Racine) {
    TValeurRegistre V;
    RegistreProcessus().LireValeur(Racine, CatalogueParametres::CleConnexion, "Port TCP Serveur", V);
    return V.Donnees;
  };
  TFichePrincipaleControleur& Noyau = W.Noyau();
  Noyau.Serveur().SetPortTcpServeur("41010");
  Noyau.FormClose();  // the window closed from its menu
  Noyau.Serveur().SetPortTcpServeur("41011");
  Noyau.ArreterServeurFinProgramme();
  EXPECT_TRUE(Noyau.FormCloseQuery());
  Noyau.FormClose();  // the stop's
  EXPECT_TRUE(Noyau.ParametresConnexionEnregistres());
  F->Free();
  F = nullptr;
  for (const TypeRacineRegistre Racine : {RR_Machine, RR_Utilisateur}) EXPECT_EQ(Port(Racine), "41010") << Racine;
}

// The menu loop of the window's bar reaches the main menu through its callback: the menu's own on
// first use, which turns the program's menu animation off while the loop runs; a callback set before
// is kept and told.
TEST_F(Bureau, TheMenuLoopIsToldToTheMainMenuWhichTurnsTheMenuAnimationOff) {
  FenetreEssai& W = Fenetre();
  const bool General = QApplication::isEffectEnabled(Qt::UI_General);
  const bool Avant = AnimationMenus();
  QApplication::setEffectEnabled(Qt::UI_General, true);
  SetAnimationMenus(true);
  ASSERT_TRUE(AnimationMenus());
  EXPECT_FALSE(W.MainMenu()->NotifyEnterLoop);
  W.Perform(WM_ENTERMENULOOP, 0, 0);
  EXPECT_TRUE(W.MainMenu()->NotifyEnterLoop) << "installed on first use";
  EXPECT_FALSE(AnimationMenus());
  W.Perform(WM_EXITMENULOOP, 0, 0);
  EXPECT_TRUE(AnimationMenus());
  QApplication::setEffectEnabled(Qt::UI_General, General);
  SetAnimationMenus(Avant);

  std::vector<bool> Appels;
  W.MainMenu()->NotifyEnterLoop = [&](bool Entree) { Appels.push_back(Entree); };
  W.Perform(WM_ENTERMENULOOP, 0, 0);
  W.Perform(WM_EXITMENULOOP, 0, 0);
  EXPECT_EQ(Appels, (std::vector<bool>{true, false}));
  W.MainMenu()->NotifyEnterLoop = nullptr;
}

}  // namespace
}  // namespace kz
