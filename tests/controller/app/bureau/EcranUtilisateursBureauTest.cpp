// The users screen in the running desktop controller, driven through the X server as a user would,
// while a workstation is logged in as an administrator over 127.0.0.1: a user typed on the creation
// row is in the directory's file as the screen shows it and reaches the workstation as one creation;
// a damaged older base chosen for the import leaves the directory's file byte for byte and the server
// serving; a code already taken stays in its entry to be corrected; an import logs one line of what it
// did.
#include <algorithm>

#include "EssaiBureau.h"
#include "framework/MotDePasse.h"
#include "network/server/ClientEssai.h"
#include "network/transport/CodesOrdres.h"
#include "network/transport/VclCommIp.h"
#include "network/users/BaseUtilisateurs.h"
#include "network/users/netctrls.h"
#include "platform/os/JournalMessages.h"

namespace kz {
namespace {

namespace fs = std::filesystem;
using namespace essai;

class EcranUtilisateursBureau : public TEssaiBureau {
 protected:
  void TearDown() override {
    FermerAnnuaire();
    TEssaiBureau::TearDown();
  }
  // The import button of the users screen, then Chemin in the open-file dialog, which closes.
  static void ChoisirFichierImport(TEcranX& Ecran, const TEcranX::TFenetre& Fenetre, const fs::path& Chemin,
                                   TControleur& C) {
    Ecran.Cliquer(Fenetre.X + 640, Fenetre.Y + 150);
    const auto Dialogue = Ecran.AttendreAutreFenetre(LargeurFenetre, HauteurFenetre, DelaiMs);
    ASSERT_TRUE(Dialogue) << C.Erreurs();
    ASSERT_TRUE(ChoisirFichier(Ecran, *Dialogue, Chemin)) << C.Erreurs();
  }
  // The users tab, its first display the users screen, shown once the window changed and is drawn;
  // then a click on the creation row, once its entry shows over the row (the row as it was before, in
  // AvantSaisie when given).
  static QRect LigneCreation(const TEcranX::TFenetre& Fenetre) { return QRect(0, 162, Fenetre.Largeur, 17); }
  static void OuvrirSaisieCreation(TEcranX& Ecran, const TEcranX::TFenetre& Fenetre, TControleur& C,
                                   QImage* AvantSaisie = nullptr) {
    const QImage Accueil = Ecran.Capturer(Fenetre);
    Ecran.Cliquer(Fenetre.X + 150, Fenetre.Y + 70);
    ASSERT_TRUE(Attendre([&] { return Ecran.Capturer(Fenetre) != Accueil; }, DelaiMs)) << C.Erreurs();
    ASSERT_TRUE(Ecran.AttendreDessinee(Fenetre, DelaiMs));
    const QImage Avant = Ecran.Capturer(Fenetre).copy(LigneCreation(Fenetre));
    if (AvantSaisie) *AvantSaisie = Avant;
    Ecran.Cliquer(Fenetre.X + 60, Fenetre.Y + 170);
    ASSERT_TRUE(Attendre([&] { return Ecran.Capturer(Fenetre).copy(LigneCreation(Fenetre)) != Avant; }, DelaiMs))
        << "no entry over the creation row";
  }
  // The changes of users the workstation was told of (action, identifier).
  static std::vector<std::pair<uint8_t, uint32_t>> ChangementsUtilisateurs(const TClientEssai& A) {
    std::vector<std::pair<uint8_t, uint32_t>> V;
    for (const TOrdreRecu& O : A.Historique())
      if (O.Code == CM_MODIFICATION_BASE_UTILISATEURS && O.Donnees.size() >= 9 && O.Donnees[1] == 2)
        V.emplace_back(O.Donnees[0], uint32_t{O.Donnees[5]} | uint32_t{O.Donnees[6]} << 8 |
                                         uint32_t{O.Donnees[7]} << 16 | uint32_t{O.Donnees[8]} << 24);
    return V;
  }
};

TEST_F(EcranUtilisateursBureau, AUserCreatedOnTheCreationRowIsSavedAndBroadcastOnceAndADamagedImportChangesNothing) {
  // The build's skin, and a directory with an administrator of a server profile.
  fs::copy_file(fs::path(KZ_DOSSIER_CONSTRUCTION) / "KZSkin2008.skn", Env.Donnees / "KZSkin2008.skn");
  ASSERT_NO_FATAL_FAILURE(OuvrirAnnuaire(Env.Annuaire()));
  const uint32_t Compta = AjouterAdministrateurCompta("DUP", "secret");
  FermerAnnuaire();

  TControleur C({}, Environnement(), Env.Sortie("utilisateurs.txt"), {}, Programme.string());
  TEcranX Ecran(X.Affichage());
  ASSERT_NO_FATAL_FAILURE(ConnecterSuperviseur(Ecran, C));
  const auto Fenetre = Ecran.FenetreDeTaille(LargeurFenetre, HauteurFenetre);
  ASSERT_TRUE(Fenetre);

  TClientEssai A;
  ASSERT_TRUE(A.Connecter(Env.PortTcp)) << C.Erreurs();
  A.Envoyer(CM_ENVOYER_HOST, HostClient(GP_Client, "POSTE-A"));
  ASSERT_TRUE(A.Attendre(CM_ENVOYER_HOST, DelaiMs));
  ASSERT_EQ(A.Identifier("DUP", "secret", "", "", CleConnexion("DUP", "secret", "", "")), 0);
  ASSERT_EQ(A.Authentifier(), 0);
  ASSERT_EQ(A.Login(Compta, 3), std::make_pair(uint8_t{0}, uint8_t{0}));

  // "AB" typed on the creation row of the users screen.
  ASSERT_NO_FATAL_FAILURE(OuvrirSaisieCreation(Ecran, *Fenetre, C));
  Ecran.Ecrire("ab");
  Ecran.Taper(0xFF0D);
  ASSERT_TRUE(A.AttendreQue([&] { return !ChangementsUtilisateurs(A).empty(); }, DelaiMs)) << C.Erreurs();
  // Anything that would follow has had time to come.
  A.AttendreQue([] { return false; }, 700);
  const auto Changements = ChangementsUtilisateurs(A);
  ASSERT_EQ(Changements.size(), 1u) << "one change, broadcast once";
  EXPECT_EQ(Changements[0].first, 0) << "a creation";
  // The entry has moved on to AB's name, on its row; Escape leaves it.
  const QImage Apres = Ecran.Capturer(*Fenetre);
  Garder(Apres, "controleur-utilisateurs.png");
  Ecran.Taper(0xFF1B);
  A.AttendreQue([] { return false; }, 300);
  EXPECT_EQ(ChangementsUtilisateurs(A).size(), 1u) << "a name left untyped changes nothing";

  // A fresh load of a copy of the directory's file finds AB as the screen shows it.
  const fs::path Copie = Env.Dossier.Chemin() / "copie.Profils";
  const std::string Octets = LireFichier(Env.Annuaire());
  { std::ofstream(Copie, std::ios::binary) << Octets; }
  ASSERT_NO_FATAL_FAILURE(OuvrirAnnuaire(Copie));
  ASSERT_TRUE(BaseUtilisateurs::SelectionnerUtilisateurParCode("AB"));
  const TypeUtilisateur AB = BaseUtilisateurs::UtilisateurCourant();
  EXPECT_EQ(AB.Ident, Changements[0].second);
  EXPECT_EQ(AB.AdministrateurPotentiel, 0);
  EXPECT_TRUE(BaseUtilisateurs::EstMotDePasseParDefaut(AB.MotDePasse));
  FermerAnnuaire();

  // The import of a damaged older base: the open-file dialog, the confirmation, then the refusal.
  const fs::path Dossier = fs::path("/tmp") / ("kz-import-" + std::to_string(::getpid()));
  fs::create_directories(Dossier);
  const fs::path Abimee = Dossier / "ancien.dov";
  { std::ofstream(Abimee, std::ios::binary) << Octets.substr(0, Octets.size() / 2); }
  ASSERT_NO_FATAL_FAILURE(ChoisirFichierImport(Ecran, *Fenetre, Abimee, C));
  for (int Boite = 0; Boite < 2; ++Boite) {
    const auto Message = Ecran.AttendreAutreFenetre(LargeurFenetre, HauteurFenetre, DelaiMs);
    ASSERT_TRUE(Message) << "the confirmation, then the refusal " << C.Erreurs();
    Ecran.Taper(0xFF0D);
    ASSERT_TRUE(Ecran.AttendreFermeture(Message->Id, DelaiMs));
  }
  EXPECT_EQ(LireFichier(Env.Annuaire()), Octets) << "the directory's file is byte-identical";
  EXPECT_EQ(ChangementsUtilisateurs(A).size(), 1u);
  EXPECT_TRUE(Accepte(Env.PortTcp)) << "still serving";
  EXPECT_FALSE(A.FinRecue());
  std::error_code Erreur;
  fs::remove_all(Dossier, Erreur);

  ASSERT_TRUE(C.Signaler(SIGTERM));
  EXPECT_EQ(C.Attendre(), 0) << C.Erreurs();
}

// A code already taken, typed on the creation row, is said in a box, then given back in the entry
// opened again over the row, selected: "ac" typed replaces it, and AC is created. An
// import of an older base then logs one line of what it replaced and what it brought in, and no record
// as deleted.
TEST_F(EcranUtilisateursBureau, ATakenCodeStaysInItsEntryAndAnImportLogsOneLineOfWhatItDid) {
  // The older base: DUP administering "Compta", and CD.
  const fs::path Dossier = fs::path("/tmp") / ("kz-import-ok-" + std::to_string(::getpid()));
  fs::create_directories(Dossier);
  const fs::path Ancienne = Dossier / "ancien.dov";
  ASSERT_NO_FATAL_FAILURE(OuvrirAnnuaire(Ancienne));
  AjouterAdministrateurCompta("DUP", "secret");
  ASSERT_TRUE(BaseUtilisateurs::CreerUtilisateur(TypeCodeUtilisateur("CD")));
  FermerAnnuaire();
  // The program's directory: AB.
  fs::copy_file(fs::path(KZ_DOSSIER_CONSTRUCTION) / "KZSkin2008.skn", Env.Donnees / "KZSkin2008.skn");
  ASSERT_NO_FATAL_FAILURE(OuvrirAnnuaire(Env.Annuaire()));
  ASSERT_TRUE(BaseUtilisateurs::CreerUtilisateur(TypeCodeUtilisateur("AB")));
  FermerAnnuaire();

  TControleur C({}, Environnement(), Env.Sortie("utilisateurs.txt"), {}, Programme.string());
  TEcranX Ecran(X.Affichage());
  ASSERT_NO_FATAL_FAILURE(ConnecterSuperviseur(Ecran, C));
  const auto Fenetre = Ecran.FenetreDeTaille(LargeurFenetre, HauteurFenetre);
  ASSERT_TRUE(Fenetre);

  // "ab" on the creation row: AB exists.
  QImage AvantSaisie;
  ASSERT_NO_FATAL_FAILURE(OuvrirSaisieCreation(Ecran, *Fenetre, C, &AvantSaisie));
  Ecran.Ecrire("ab");
  Ecran.Taper(XK_Retour);
  const auto Boite = Ecran.AttendreAutreFenetre(LargeurFenetre, HauteurFenetre, DelaiMs);
  ASSERT_TRUE(Boite) << "the box of the code taken " << C.Erreurs();
  Garder(Ecran.Capturer(*Boite), "controleur-utilisateurs-code-existant.png");
  Ecran.Taper(XK_Retour);
  ASSERT_TRUE(Ecran.AttendreFermeture(Boite->Id, DelaiMs));
  // The entry is over the row again, with the code.
  ASSERT_TRUE(Attendre([&] { return Ecran.Capturer(*Fenetre).copy(LigneCreation(*Fenetre)) != AvantSaisie; }, DelaiMs))
      << "the entry did not open again";
  ASSERT_TRUE(Ecran.AttendreDessinee(*Fenetre, DelaiMs));
  Garder(Ecran.Capturer(*Fenetre), "controleur-utilisateurs-code-a-corriger.png");
  Ecran.Ecrire("ac");
  Ecran.Taper(XK_Retour);
  EXPECT_TRUE(C.AttendreTexte("utilisateur \"AC\"")) << C.Erreurs();
  Ecran.Taper(0xFF1B);  // the entry moved on to AC's name: left

  // The import of the older base: the open-file dialog, the confirmation; no refusal.
  ASSERT_NO_FATAL_FAILURE(ChoisirFichierImport(Ecran, *Fenetre, Ancienne, C));
  const std::string Attendue = "Import de " + Citer(Ancienne.string()) +
                               " : l'annuaire (4 utilisateurs, 1 profil d'utilisateurs, 0 profil serveur et 0 "
                               "affectation) est remplac\xc3\xa9 par celui du fichier (4 utilisateurs, 1 profil "
                               "d'utilisateurs, 1 profil serveur et 1 affectation).";
  // The confirmation, answered with Enter until the import is logged: on a busy machine the file
  // dialog's list of names may still be on the screen for a moment once the dialog closed, and be the
  // first window seen.
  const auto FinImport = std::chrono::steady_clock::now() + std::chrono::milliseconds(DelaiMs);
  int Boites = 0;
  while (C.Erreurs().find(Attendue) == std::string::npos && std::chrono::steady_clock::now() < FinImport) {
    const auto Question = Ecran.AttendreAutreFenetre(LargeurFenetre, HauteurFenetre, 1000);
    if (!Question) continue;
    ++Boites;
    Ecran.Taper(XK_Retour);
    Ecran.AttendreFermeture(Question->Id, DelaiMs);
  }
  EXPECT_GE(Boites, 1) << "the import is confirmed first";
  EXPECT_TRUE(C.AttendreTexte(Attendue)) << C.Erreurs();
  const std::string Journal = C.Erreurs();
  EXPECT_EQ(Journal.find("supprim"), std::string::npos) << "a record logged as deleted:\n" << Journal;
  EXPECT_EQ(Journal.find(Attendue), Journal.rfind(Attendue)) << "one line";
  std::error_code Erreur;
  fs::remove_all(Dossier, Erreur);

  ASSERT_TRUE(C.Signaler(SIGTERM));
  EXPECT_EQ(C.Attendre(), 0) << C.Erreurs();
}

}  // namespace
}  // namespace kz
