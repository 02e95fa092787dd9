// The running program's user profiles and assignments screens on an X server of the test's own,
// driven as a user would while the protocol test client is logged in as an administrator over
// 127.0.0.1: a right ticked on a profile is found in the directory file with every other right of the
// set kept; a user is given a profile through the selection screen, then moved to another one by a
// drag; dropped onto the administration profile, which it may not hold, it stays and a box says why. A
// name another profile bears stays in its entry to be corrected, the grid's titles kept meanwhile.
#include "ClientEssai.h"
#include "EssaiBureau.h"
#include "network/transport/CodesOrdres.h"
#include "network/transport/VclCommIp.h"
#include "network/users/BaseUtilisateurs.h"
#include "network/users/BureauWindows.h"
#include "network/users/netctrls.h"

namespace kz {
namespace {

namespace fs = std::filesystem;
namespace BU = BaseUtilisateurs;
using namespace essai;

class ProfilsAffectationsBureau : public TEssaiBureau {
 protected:
  // The directory the program loads: "Compta" administered by DUP ("secret"); the profiles "Profs"
  // (modification, holding right 54, a right of another program, 60, and an unknown one, 200) and
  // "Invités" (consultation); the user AB, who may not administer, without a profile on Compta.
  void PreparerDonnees() {
    ASSERT_NO_FATAL_FAILURE(OuvrirAnnuaire(Env.Annuaire()));
    Compta = AjouterAdministrateurCompta("DUP", "secret");
    ASSERT_TRUE(BU::CreerGroupeUtilisateurs(ShortString<32>("Profs")));
    TypeGroupeUtilisateurs P = BU::GroupeUtilisateursCourant();
    P.Genre = GenreModification;
    P.Droits.reset();
    for (int D : {54, 60, 200}) P.Droits.set(static_cast<std::size_t>(D));
    ASSERT_TRUE(BU::ModifierGroupeUtilisateurs(P));
    Profs = P.Ident;
    ASSERT_TRUE(BU::CreerGroupeUtilisateurs(ShortString<32>("Invités")));
    TypeGroupeUtilisateurs I = BU::GroupeUtilisateursCourant();
    I.Genre = GenreConsultation;
    ASSERT_TRUE(BU::ModifierGroupeUtilisateurs(I));
    Invites = I.Ident;
    ASSERT_TRUE(BU::CreerUtilisateur(TypeCodeUtilisateur("AB")));
    TypeUtilisateur U = BU::UtilisateurCourant();
    U.Nom = "Bernard";
    U.AdministrateurPotentiel = 0;
    ASSERT_TRUE(BU::ModifierUtilisateur(U));
    AB = U.Ident;
    FermerAnnuaire();
    const std::string Skin = LireFichier(fs::path(KZ_DOSSIER_CONSTRUCTION) / "KZSkin2008.skn");
    ASSERT_FALSE(Skin.empty());
    std::ofstream(Env.Donnees / "KZSkin2008.skn", std::ios::binary) << Skin;
  }
  // A click on the window at (Gauche, Haut), waited for until the window shows what it did.
  static void CliquerVoir(TEcranX& Ecran, const TEcranX::TFenetre& Fenetre, int Gauche, int Haut, const char* Quoi,
                          TControleur& C) {
    EXPECT_TRUE(Ecran.AttendreReaction(
        Fenetre, [&] { Ecran.Cliquer(Fenetre.X + Gauche, Fenetre.Y + Haut); }, DelaiMs))
        << Quoi << " " << C.Erreurs();
  }
  uint32_t Compta = 0, Profs = 0, Invites = 0, AB = 0;
};

TEST_F(ProfilsAffectationsBureau, RightsTickedAndUsersAssignedBySelectionAndByDrag) {
  ASSERT_NO_FATAL_FAILURE(PreparerDonnees());
  TControleur C({}, Environnement(), Env.Sortie("bureau.txt"), {}, Programme.string());
  TEcranX Ecran(X.Affichage());
  ASSERT_NO_FATAL_FAILURE(ConnecterSuperviseur(Ecran, C));
  const auto Fenetre = *Ecran.FenetreDeTaille(LargeurFenetre, HauteurFenetre);

  TClientEssai A;
  ASSERT_TRUE(A.Connecter(Env.PortTcp)) << C.Erreurs();
  A.Envoyer(CM_ENVOYER_HOST, HostClient(GP_Client, "POSTE-A"));
  ASSERT_TRUE(A.Attendre(CM_ENVOYER_HOST, DelaiMs)) << C.Erreurs();
  ASSERT_EQ(A.Identifier("DUP", "secret", "", "", CleConnexion("DUP", "secret", "", "")), 0);
  ASSERT_EQ(A.Authentifier(), 0);
  EXPECT_EQ(A.Login(Compta, 3), std::make_pair(uint8_t{0}, uint8_t{0}));

  // The users tab, its profiles display: Profs, its subjects, "Créer des matières" ticked. Each click
  // waits until the window shows what it did.
  const auto Cliquer = [&](int Gauche, int Haut, const char* Quoi) {
    CliquerVoir(Ecran, Fenetre, Gauche, Haut, Quoi, C);
  };
  Ecran.Activer(Fenetre);
  Cliquer(150, 70, "the users tab");
  Cliquer(200, 76, "the profiles display");
  Cliquer(30, 241, "Profs");
  Cliquer(300, 191, "its subjects");
  Cliquer(464, 165, "the right ticked");
  EXPECT_EQ(Ecran.Fenetres().size(), 1u) << C.Erreurs();
  Garder(Ecran.Capturer(Fenetre), "controleur-profils-utilisateurs.png");

  // The assignments display: Compta; a click on Invités opens the selection, whose row AB is clicked.
  Cliquer(226, 76, "the assignments display");
  Cliquer(40, 166, "Compta");
  const QImage AvantSelection = Ecran.Capturer(Fenetre);
  Ecran.Cliquer(Fenetre.X + 400, Fenetre.Y + 216);
  const auto Selection = Ecran.AttendreAutreFenetre(LargeurFenetre, HauteurFenetre, DelaiMs);
  ASSERT_TRUE(Selection) << C.Erreurs();
  Garder(Ecran.Capturer(*Selection), "controleur-selection.png");
  Ecran.Activer(*Selection);
  Ecran.Cliquer(Selection->X + 40, Selection->Y + 43);
  ASSERT_TRUE(Ecran.AttendreFermeture(Selection->Id, DelaiMs)) << C.Erreurs();
  // AB's row shows under Invités.
  EXPECT_TRUE(Attendre([&] { return Ecran.Capturer(Fenetre) != AvantSelection; }, DelaiMs)) << C.Erreurs();
  Ecran.AttendreDessinee(Fenetre, DelaiMs);
  // Rows: Administration, DUP, Invités, AB, Profs. AB is dragged onto Profs.
  Ecran.Activer(Fenetre);
  EXPECT_TRUE(Ecran.AttendreReaction(
      Fenetre, [&] { Ecran.Glisser(Fenetre.X + 300, Fenetre.Y + 241, Fenetre.X + 300, Fenetre.Y + 266); }, DelaiMs))
      << "AB moved " << C.Erreurs();
  EXPECT_EQ(Ecran.Fenetres().size(), 1u) << C.Erreurs();
  Garder(Ecran.Capturer(Fenetre), "controleur-affectations.png");
  // Rows: Administration, DUP, Invités, Profs, AB. AB onto the administration profile: a box says why.
  Ecran.Activer(Fenetre);
  Ecran.Glisser(Fenetre.X + 300, Fenetre.Y + 266, Fenetre.X + 300, Fenetre.Y + 166);
  const auto Boite = Ecran.AttendreAutreFenetre(LargeurFenetre, HauteurFenetre, DelaiMs);
  ASSERT_TRUE(Boite) << "the box refusing the drop" << C.Erreurs();
  Ecran.Activer(*Boite);
  Ecran.Taper(XK_Retour);
  EXPECT_TRUE(Ecran.AttendreFermeture(Boite->Id, DelaiMs));

  ASSERT_TRUE(C.Signaler(SIGTERM));
  EXPECT_EQ(C.Attendre(), 0) << C.Erreurs();
  // A fresh load of the file the program saved: exactly right 6 added to Profs, the others kept; AB
  // holds Profs on Compta.
  ASSERT_NO_FATAL_FAILURE(OuvrirAnnuaire(Env.Annuaire()));
  ASSERT_TRUE(BU::SelectionnerGroupeUtilisateurs(Profs));
  TypeDroits Attendus;
  for (int D : {6, 54, 60, 200}) Attendus.set(static_cast<std::size_t>(D));
  EXPECT_EQ(BU::GroupeUtilisateursCourant().Droits, Attendus);
  ASSERT_TRUE(BU::SelectionnerGroupeAffecte(AB, Compta));
  EXPECT_EQ(BU::GroupeUtilisateursCourant().Ident, Profs);
  FermerAnnuaire();
}

// A new profile's name that another profile bears, typed on the creation row, is said in a box, then
// given back in the entry opened again, selected: "profs2" typed replaces it, and is created. The grid
// keeps its column titles while the name is typed.
TEST_F(ProfilsAffectationsBureau, ATakenProfileNameStaysInItsEntryAndTheGridKeepsItsTitles) {
  ASSERT_NO_FATAL_FAILURE(PreparerDonnees());
  TControleur C({}, Environnement(), Env.Sortie("bureau.txt"), {}, Programme.string());
  TEcranX Ecran(X.Affichage());
  ASSERT_NO_FATAL_FAILURE(ConnecterSuperviseur(Ecran, C));
  const auto Fenetre = *Ecran.FenetreDeTaille(LargeurFenetre, HauteurFenetre);
  const auto Cliquer = [&](int Gauche, int Haut, const char* Quoi) {
    CliquerVoir(Ecran, Fenetre, Gauche, Haut, Quoi, C);
  };
  Ecran.Activer(Fenetre);
  Cliquer(150, 70, "the users tab");
  Cliquer(200, 76, "the profiles display");
  Ecran.AttendreDessinee(Fenetre, DelaiMs);
  // The grid's titles, and its creation row.
  const QRect Titres(10, 128, 220, 24);
  const QRect Ligne(10, 154, 220, 17);
  const QImage Avant = Ecran.Capturer(Fenetre);
  Cliquer(60, 162, "the creation row's entry");
  ASSERT_TRUE(Attendre([&] { return Ecran.Capturer(Fenetre).copy(Ligne) != Avant.copy(Ligne); }, DelaiMs));
  Ecran.Ecrire("profs");  // Profs, whatever the case
  Ecran.AttendreDessinee(Fenetre, DelaiMs);
  const QImage EnSaisie = Ecran.Capturer(Fenetre);
  Garder(EnSaisie, "controleur-profils-saisie.png");
  EXPECT_EQ(EnSaisie.copy(Titres), Avant.copy(Titres)) << "the column titles changed while the name is typed";
  Ecran.Taper(XK_Retour);
  const auto Boite = Ecran.AttendreAutreFenetre(LargeurFenetre, HauteurFenetre, DelaiMs);
  ASSERT_TRUE(Boite) << "the box of the name taken " << C.Erreurs();
  Garder(Ecran.Capturer(*Boite), "controleur-profils-nom-existant.png");
  Ecran.Taper(XK_Retour);
  ASSERT_TRUE(Ecran.AttendreFermeture(Boite->Id, DelaiMs));
  ASSERT_TRUE(Attendre([&] { return Ecran.Capturer(Fenetre).copy(Ligne) != Avant.copy(Ligne); }, DelaiMs))
      << "the entry did not open again";
  Ecran.AttendreDessinee(Fenetre, DelaiMs);
  Garder(Ecran.Capturer(Fenetre), "controleur-profils-nom-a-corriger.png");
  Ecran.Ecrire("profs2");
  Ecran.Taper(XK_Retour);
  EXPECT_TRUE(C.AttendreTexte("profil d'utilisateurs \"profs2\"")) << C.Erreurs();
  EXPECT_EQ(C.Erreurs().find("\"Profs\" n"), std::string::npos) << "Profs was changed " << C.Erreurs();

  ASSERT_TRUE(C.Signaler(SIGTERM));
  EXPECT_EQ(C.Attendre(), 0) << C.Erreurs();
}

}  // namespace
}  // namespace kz
