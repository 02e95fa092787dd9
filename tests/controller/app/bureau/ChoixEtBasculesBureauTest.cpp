// The running program's administrators choice, toggle cells and typed names on an X server of the
// test's own, driven as a user would: on the server profiles screen, a double click on a profile's
// "Administ." cell opens the selection screen, whose check cells follow clicks and double clicks and
// whose "Valider" gives and takes the administration profile, which reaches the directory's file; on
// the users screen, a double click on an "Adm." or "V" cell repaints it at once; a name typed with a
// character the directory cannot hold is refused where it is typed, with a box naming it, and what can
// be stored is saved unaltered.
#include "EssaiBureau.h"
#include "network/users/BaseUtilisateurs.h"
#include "network/users/BureauWindows.h"

namespace kz {
namespace {

namespace fs = std::filesystem;
namespace BU = BaseUtilisateurs;
using namespace essai;

constexpr uint32_t XK_Cyrillic_DE = 0x6E4;  // Д, U+0414

class ChoixEtBasculesBureau : public TEssaiBureau {
 protected:
  // The directory the program loads: "Compta" administered by DUP ("secret"); AB ("Bernard"), who may
  // administer and holds no profile on Compta; CD, who may not, with no name.
  void PreparerDonnees() {
    ASSERT_NO_FATAL_FAILURE(OuvrirAnnuaire(Env.Annuaire()));
    Compta = AjouterAdministrateurCompta("DUP", "secret");
    for (const char* Code : {"AB", "CD"}) {
      ASSERT_TRUE(BU::CreerUtilisateur(TypeCodeUtilisateur(Code)));
      TypeUtilisateur U = BU::UtilisateurCourant();
      U.Nom = std::string(Code) == "AB" ? "Bernard" : "";
      U.AdministrateurPotentiel = std::string(Code) == "AB" ? 1 : 0;
      ASSERT_TRUE(BU::ModifierUtilisateur(U));
      (std::string(Code) == "AB" ? AB : CD) = U.Ident;
    }
    ASSERT_TRUE(BU::SelectionnerUtilisateurParCode("DUP"));
    DUP = BU::UtilisateurCourant().Ident;
    FermerAnnuaire();
    const std::string Skin = LireFichier(fs::path(KZ_DOSSIER_CONSTRUCTION) / "KZSkin2008.skn");
    ASSERT_FALSE(Skin.empty());
    std::ofstream(Env.Donnees / "KZSkin2008.skn", std::ios::binary) << Skin;
  }
  // Waits until the rectangle of the window no longer shows Avant; what it shows then.
  static QImage AttendreChangement(TEcranX& Ecran, const TEcranX::TFenetre& F, const QRect& Zone, const QImage& Avant) {
    QImage Apres;
    Attendre(
        [&] {
          Apres = Ecran.Capturer(F).copy(Zone);
          return !Apres.isNull() && Apres != Avant;
        },
        DelaiMs);
    return Apres;
  }
  uint32_t Compta = 0, AB = 0, CD = 0, DUP = 0;
};

// Places in the main window and in the selection screen, from their screenshots.
constexpr int XAdministrateurs = 723, YCompta = 169;        // the server profiles screen
constexpr int XAdm = 249, XNom = 150, XV = 437, YCD = 208;  // the users screen

TEST_F(ChoixEtBasculesBureau, TheAdministratorsChoiceFollowsClicksAndItsValiderReachesTheFile) {
  ASSERT_NO_FATAL_FAILURE(PreparerDonnees());
  ASSERT_NO_FATAL_FAILURE(Lancer());
  TControleur& C = *Lance;
  TEcranX& Ecran = *EcranLance;
  const TEcranX::TFenetre Fenetre = FenetreLancee;
  const QRect CelluleAdministrateurs(XAdministrateurs - 28, YCompta - 9, 56, 18);
  const QImage AvantChoix = Ecran.Capturer(Fenetre).copy(CelluleAdministrateurs);

  // The selection: AB (unticked), then DUP (ticked), under the title row.
  Ecran.Activer(Fenetre);
  Ecran.DoubleCliquer(Fenetre.X + XAdministrateurs, Fenetre.Y + YCompta);
  const auto Selection = Ecran.AttendreAutreFenetre(LargeurFenetre, HauteurFenetre, DelaiMs);
  ASSERT_TRUE(Selection) << C.Erreurs();
  ASSERT_TRUE(Ecran.AttendreDessinee(*Selection, DelaiMs));
  Garder(Ecran.Capturer(*Selection), "controleur-selection-administrateurs.png");
  // The rows from the top of the list: the title, AB, DUP; the buttons at the bottom. A ticked row
  // shows the green tick in its first cell, on any background.
  const int YAB = 68, YDUP = 93;
  const auto Cochee = [&](int Y) {
    const QImage I = Ecran.Capturer(*Selection).copy(6, Y - 9, 36, 18);
    int Vert = 0;
    for (int V = 0; V < I.height(); ++V)
      for (int U = 0; U < I.width(); ++U) {
        const QRgb P = I.pixel(U, V);
        if (qGreen(P) > qRed(P) + 50 && qGreen(P) > qBlue(P) + 50) ++Vert;
      }
    return Vert > 10;
  };
  EXPECT_FALSE(Cochee(YAB));
  EXPECT_TRUE(Cochee(YDUP));
  // A click on AB's code ticks it.
  Ecran.Activer(*Selection);
  Ecran.Cliquer(Selection->X + 60, Selection->Y + YAB);
  EXPECT_TRUE(Attendre([&] { return Cochee(YAB); }, DelaiMs)) << "AB's tick is not shown";
  // A double click on DUP's check cell unticks it, once.
  Ecran.DoubleCliquer(Selection->X + 22, Selection->Y + YDUP);
  EXPECT_TRUE(Attendre([&] { return !Cochee(YDUP); }, DelaiMs)) << "DUP's tick stays";
  ASSERT_TRUE(Ecran.AttendreDessinee(*Selection, DelaiMs));
  EXPECT_FALSE(Cochee(YDUP)) << "the double click ticked DUP again";
  EXPECT_TRUE(Cochee(YAB));
  Garder(Ecran.Capturer(*Selection), "controleur-selection-administrateurs-cochee.png");

  // "Valider" (the right half of the buttons): the screen goes and the profile's cell names AB.
  Ecran.Cliquer(Selection->X + Selection->Largeur * 3 / 4, Selection->Y + Selection->Hauteur - 18);
  ASSERT_TRUE(Ecran.AttendreFermeture(Selection->Id, DelaiMs)) << C.Erreurs();
  AttendreChangement(Ecran, Fenetre, CelluleAdministrateurs, AvantChoix);
  Garder(Ecran.Capturer(Fenetre), "controleur-profils-serveur-administrateurs.png");

  ASSERT_TRUE(C.Signaler(SIGTERM));
  EXPECT_EQ(C.Attendre(), 0) << C.Erreurs();
  ASSERT_NO_FATAL_FAILURE(OuvrirAnnuaire(Env.Annuaire()));
  ASSERT_TRUE(BU::SelectionnerGroupeAdministration());
  const uint32_t Administration = BU::GroupeUtilisateursCourant().Ident;
  ASSERT_TRUE(BU::SelectionnerGroupeAffecte(AB, Compta)) << "AB was given no profile on Compta";
  EXPECT_EQ(BU::GroupeUtilisateursCourant().Ident, Administration);
  EXPECT_FALSE(BU::SelectionnerGroupeAffecte(DUP, Compta)) << "DUP still holds a profile on Compta";
  FermerAnnuaire();
}

TEST_F(ChoixEtBasculesBureau, ToggleCellsRepaintAtOnceAndANameOutsideTheCharacterSetIsRefusedWhereItIsTyped) {
  ASSERT_NO_FATAL_FAILURE(PreparerDonnees());
  ASSERT_NO_FATAL_FAILURE(Lancer());
  TControleur& C = *Lance;
  TEcranX& Ecran = *EcranLance;
  const TEcranX::TFenetre Fenetre = FenetreLancee;

  // The users tab: its first display is the users screen (rows AB, CD, DUP, SPR).
  // The click is waited for (the window shows something else, drawn): a capture taken before it is
  // handled would show the previous screen where the cells are looked at.
  Ecran.Activer(Fenetre);
  ASSERT_TRUE(Ecran.AttendreReaction(
      Fenetre, [&] { Ecran.Cliquer(Fenetre.X + 150, Fenetre.Y + 70); }, DelaiMs))
      << "the users tab " << C.Erreurs();
  const auto Cellule = [](int Cx, int Cy) { return QRect(Cx - 12, Cy - 8, 24, 16); };
  const auto Blanche = [](const QImage& I) {
    for (int Py = 0; Py < I.height(); ++Py)
      for (int Px = 0; Px < I.width(); ++Px)
        if (qGray(I.pixel(Px, Py)) < 200) return false;
    return true;
  };
  // "Adm." then "V" of CD, each double-clicked: the cell shows its new state (a tick, a lock) at once.
  for (const int Colonne : {XAdm, XV}) {
    const QImage Avant = Ecran.Capturer(Fenetre).copy(Cellule(Colonne, YCD));
    Ecran.Activer(Fenetre);
    Ecran.DoubleCliquer(Fenetre.X + Colonne, Fenetre.Y + YCD);
    const QImage Apres = AttendreChangement(Ecran, Fenetre, Cellule(Colonne, YCD), Avant);
    EXPECT_NE(Apres, Avant) << "the cell at " << Colonne << " was not repainted";
    EXPECT_FALSE(Blanche(Apres)) << "the cell at " << Colonne << " stays blank";
  }
  Garder(Ecran.Capturer(Fenetre), "controleur-utilisateurs-bascules.png");

  // CD's name: "Jean", then "Д", which the directory cannot hold: a box names it, the entry keeps
  // "Jean", which Enter stores.
  Ecran.AjouterTouche(XK_Cyrillic_DE);
  Ecran.Activer(Fenetre);
  const QRect Nom(XNom - 70, YCD - 8, 140, 16);
  const QImage AvantNom = Ecran.Capturer(Fenetre).copy(Nom);
  Ecran.DoubleCliquer(Fenetre.X + XNom, Fenetre.Y + YCD);
  AttendreChangement(Ecran, Fenetre, Nom, AvantNom);
  Ecran.Saisir("Jean");
  Ecran.Taper(XK_Cyrillic_DE);
  const auto Boite = Ecran.AttendreAutreFenetre(LargeurFenetre, HauteurFenetre, DelaiMs);
  ASSERT_TRUE(Boite) << "no box names the character" << C.Erreurs();
  Garder(Ecran.Capturer(*Boite), "controleur-caracteres-refuses.png");
  Ecran.Taper(XK_Retour);
  ASSERT_TRUE(Ecran.AttendreFermeture(Boite->Id, DelaiMs));
  Ecran.Activer(Fenetre);
  Ecran.Taper(XK_Retour);
  ASSERT_TRUE(Ecran.AttendreDessinee(Fenetre, DelaiMs));

  ASSERT_TRUE(C.Signaler(SIGTERM));
  EXPECT_EQ(C.Attendre(), 0) << C.Erreurs();
  ASSERT_NO_FATAL_FAILURE(OuvrirAnnuaire(Env.Annuaire()));
  ASSERT_TRUE(BU::SelectionnerUtilisateur(CD));
  const TypeUtilisateur U = BU::UtilisateurCourant();
  EXPECT_EQ(U.Nom.Chaine(), "Jean");
  EXPECT_EQ(U.AdministrateurPotentiel, 1);
  FermerAnnuaire();
}

}  // namespace
}  // namespace kz
