// A value a box refuses, in the running program, driven as an administrator would, on a bare X server
// and under openbox: once the box is closed (Return, Escape, a click on its button), a refused password
// is empty with the keyboard in it, and any other refused text is selected with the keyboard in it, so
// that what the user types next replaces it. One program start runs the whole table: one entry of each
// kind (a password field of a dialog, an entry over a grid's cell, a text field of a dialog) for each
// way the box closes, the start-up login besides.
#include "EssaiBureau.h"
#include "network/users/BaseUtilisateurs.h"

namespace kz {
namespace {

namespace fs = std::filesystem;
using namespace essai;

constexpr uint32_t XK_Echap = 0xFF1B, XK_Fin = 0xFF57;

// How the box that refused a value is closed: Return, Escape, a click on its button, a click on the
// cross of its title, the close a window manager asks.
enum TFermeture { Retour, Echap, Clic, Croix, Fenetre };
const char* NomFermeture(TFermeture F) {
  switch (F) {
    case Retour:
      return "Return";
    case Echap:
      return "Escape";
    case Clic:
      return "a click";
    case Croix:
      return "its title's cross";
    case Fenetre:
      return "its window closed";
  }
  return "?";
}

// The parameter: whether openbox manages the screen.
class SaisiesRefuseesBureau : public TEssaiBureauGestionnaires {
 protected:
  TEcranX& Ecran() { return *EcranLance; }
  // The box that refuses the value, over the known windows, closed that way (its picture kept); when
  // AttendreFin, once it has gone, else at once, as a user types on.
  void FermerRefus(const std::vector<xcb_window_t>& Connues, TFermeture F, const char* Image, bool AttendreFin = true) {
    const auto Boite = Ecran().AttendreNouvelle(Connues, DelaiMs, true, false);
    ASSERT_TRUE(Boite) << "no box refused the value " << Lance->Erreurs();
    BoiteFermee = Boite->Id;
    if (Image && GetParam()) Garder(Ecran().Capturer(*Boite), Image);
    if (Gestionnaire && PauseGestionnaireMs > 0) Gestionnaire->Suspendre(PauseGestionnaireMs);
    switch (F) {
      case Retour:
        Ecran().Taper(XK_Retour);
        break;
      case Echap:
        Ecran().Taper(XK_Echap);
        break;
      case Clic:  // its one button, at the bottom right
        Ecran().Cliquer(Boite->X + Boite->Largeur - 46, Boite->Y + Boite->Hauteur - 19);
        break;
      case Croix:
        Ecran().Cliquer(Boite->X + Boite->Largeur - 21, Boite->Y + 18);
        break;
      case Fenetre:
        Ecran().Fermer(Boite->Id);
        break;
    }
    if (AttendreFin) {
      ASSERT_TRUE(Ecran().AttendreFermeture(Boite->Id, DelaiMs));
    }
  }
  // An in-place entry opened by a click at (Gauche, Haut) of the main window, over R; Refuse typed and
  // Return; the box that refuses it closed that way (its picture kept), as FermerRefus.
  void RefuserEnPlace(int Gauche, int Haut, const QRect& R, const char* Refuse, TFermeture F, const char* Image,
                      bool AttendreFin = true) {
    const QImage Vide = Zone(R);
    Cliquer(Gauche, Haut);
    ASSERT_TRUE(Attendre([&] { return Zone(R) != Vide; }, DelaiMs)) << "no entry opened";
    Valider(Refuse);
    ASSERT_NO_FATAL_FAILURE(FermerRefus({FenetreLancee.Id}, F, Image, AttendreFin));
  }
  // WEB > Messagerie, its fields filled once: the port "25x" refused by Valider, the box closed that way
  // (its picture kept); then Port typed (at once unless AttendreFin) over what the entry shows, and
  // Valider again: the dialog closes and the settings keep Port.
  void CorrigerPortSmtp(TFermeture F, const std::string& Port, const char* Image, bool AttendreFin) {
    const auto D = Commande(135, 10);
    ASSERT_TRUE(D) << Lance->Erreurs();
    if (!SmtpRempli) {
      for (const auto& [Haut, Texte] : {std::pair{74, "Controleur KZ"}, {96, "kz@exemple.fr"}, {184, "127.0.0.1"}}) {
        Ecran().Cliquer(D->X + 350, D->Y + Haut);
        Ecran().Saisir(Texte);
      }
      SmtpRempli = true;
    }
    Ecran().Cliquer(D->X + 300, D->Y + 206);
    Ecran().Taper(XK_Fin);
    Ecran().Ecrire("x");
    Ecran().Cliquer(D->X + 409, D->Y + 469);
    ASSERT_NO_FATAL_FAILURE(FermerRefus({FenetreLancee.Id, D->Id}, F, Image, AttendreFin));
    Ecran().Ecrire(Port.c_str());
    Ecran().Cliquer(D->X + 409, D->Y + 469);
    EXPECT_TRUE(SansNouveauRefus({FenetreLancee.Id, D->Id}, [&] { return Ecran().Fenetres().size() == 1; }))
        << "the port typed was refused " << Lance->Erreurs();
    EXPECT_TRUE(Attendre([&] { return PortSmtpEnregistre() == Port; }, DelaiMs)) << PortSmtpEnregistre();
  }
  // Texte typed (Shift held for capitals), then Return.
  void Valider(const char* Texte) {
    Ecran().Saisir(Texte);
    Ecran().Taper(XK_Retour);
  }
  // Waits until Fait holds or a window other than the known ones and the last box closed (still shown
  // when the user types on at once) shows (a box refusing the value again); false in that case, the box
  // and what lies under it down to the main window closed with Escape, so that the next case starts
  // from the main window.
  bool SansNouveauRefus(const std::vector<xcb_window_t>& Connues, const std::function<bool()>& Fait) {
    const auto Nouvelle = [&] {
      for (const TEcranX::TFenetre& F : Ecran().Fenetres())
        if (F.Id != BoiteFermee && std::find(Connues.begin(), Connues.end(), F.Id) == Connues.end()) return true;
      return false;
    };
    if (!Attendre([&] { return Fait() || Nouvelle(); }, DelaiMs)) return false;
    if (!Nouvelle()) return true;
    for (int I = 0; I < 4 && Ecran().Fenetres().size() > 1; ++I) {
      Ecran().Taper(XK_Echap);
      Attendre([&] { return !Nouvelle(); }, 3000);
    }
    return false;
  }
  bool SmtpRempli = false;       // the SMTP settings' other fields filled
  xcb_window_t BoiteFermee = 0;  // the last box FermerRefus closed
  int PauseGestionnaireMs = 0;   // the window manager stopped that long as FermerRefus closes the box
  // The SMTP port the settings' root holds, as written ("<absent>" for none).
  std::string PortSmtpEnregistre() {
    TValeurRegistre V;
    if (CreerRegistreFichiers(Env.Dossier.Sous("machine"), Env.Dossier.Sous("utilisateur"))
            ->LireValeur(RR_Utilisateur, "Software\\Velmora\\Parametres SMTP", "PortIpServeur", V) != RG_Succes)
      return "<absent>";
    for (const char* Port :
         {"25", "587", "588", "589", "590", "591", "592", "593", "594", "595", "596", "597", "598", "599"})
      if (V.Donnees == ValeurRegistreEntier(std::stoi(Port)).Donnees) return Port;
    return "<another port>";
  }
};

INSTANTIATE_TEST_SUITE_P(, SaisiesRefuseesBureau, ::testing::Bool(), SaisiesRefuseesBureau::NomGestionnaire);

TEST_P(SaisiesRefuseesBureau, ARefusedPasswordComesBackEmptyAndAnyOtherRefusedTextSelected) {
  // The supervisor's password is ADMIN1; AB exists, and the user profile Paie.
  ASSERT_NO_FATAL_FAILURE(OuvrirAnnuaire(Env.Annuaire()));
  ASSERT_NO_FATAL_FAILURE(DonnerMotDePasse("SPR", "ADMIN1"));
  ASSERT_TRUE(BaseUtilisateurs::CreerUtilisateur(TypeCodeUtilisateur("AB")));
  ASSERT_TRUE(BaseUtilisateurs::CreerGroupeUtilisateurs(ShortString<32>("Paie")));
  FermerAnnuaire();
  Lance.emplace(std::vector<std::string>{}, Environnement(), Env.Sortie("bureau.txt"), fs::path(), Programme.string());
  EcranLance.emplace(X.Affichage());
  TControleur& C = *Lance;

  {
    SCOPED_TRACE("the start-up login, a wrong password, the box closed with a click");
    const auto Login = Ecran().AttendreAutreFenetre(LargeurFenetre, HauteurFenetre, DelaiMs);
    ASSERT_TRUE(Login) << C.Erreurs();
    Valider("zz");
    ASSERT_NO_FATAL_FAILURE(FermerRefus({Login->Id}, Clic, "controleur-refus-login.png"));
    const auto Encore = Ecran().AttendreAutreFenetre(LargeurFenetre, HauteurFenetre, DelaiMs);
    ASSERT_TRUE(Encore) << "the login was not asked again " << C.Erreurs();
    Valider("admin1");
    ASSERT_TRUE(AttendreService(Env.PortTcp, C)) << "the right password was refused " << C.Erreurs();
    ASSERT_TRUE(Attendre([&] { return Ecran().FenetreDeTaille(LargeurFenetre, HauteurFenetre).has_value(); }, DelaiMs));
    FenetreLancee = *Ecran().FenetreDeTaille(LargeurFenetre, HauteurFenetre);
    ASSERT_TRUE(Ecran().AttendreDessinee(FenetreLancee, DelaiMs));
  }

  // Fichier > Modifier le mot de passe: "zz" as the current password is refused; the right one typed
  // after the box is taken, then the new password and its confirmation close the dialog.
  for (const TFermeture F : {Retour, Echap, Clic}) {
    SCOPED_TRACE(std::string("the current password of the password change, the box closed with ") + NomFermeture(F));
    const auto Dialogue = Commande(22, 10);
    ASSERT_TRUE(Dialogue) << C.Erreurs();
    Valider("zz");
    ASSERT_NO_FATAL_FAILURE(FermerRefus({FenetreLancee.Id, Dialogue->Id}, F, "controleur-refus-mot-de-passe.png"));
    // The current password, the new one and its confirmation.
    for (int I = 0; I < 3; ++I) Valider("admin1");
    EXPECT_TRUE(SansNouveauRefus({FenetreLancee.Id, Dialogue->Id}, [&] { return Ecran().Fenetres().size() == 1; }))
        << "the right password was refused " << C.Erreurs();
  }

  {
    SCOPED_TRACE("a user's code that exists, the box closed with Return");
    ASSERT_NO_FATAL_FAILURE(Onglet(150, 70));
    ASSERT_NO_FATAL_FAILURE(
        RefuserEnPlace(60, 170, QRect(0, 162, LargeurFenetre, 17), "ab", Retour, "controleur-refus-code.png"));
    Valider("ac");
    EXPECT_TRUE(SansNouveauRefus({FenetreLancee.Id},
                                 [&] { return C.Erreurs().find("utilisateur \"AC\"") != std::string::npos; }))
        << "AC was not created " << C.Erreurs();
    // The entry moves on to AC's name, once drawn: left.
    ASSERT_TRUE(Ecran().AttendreDessinee(FenetreLancee, DelaiMs));
    Ecran().Taper(XK_Echap);
    ASSERT_TRUE(Ecran().AttendreDessinee(FenetreLancee, DelaiMs));
  }

  {
    SCOPED_TRACE("a user profile's name that exists, the box closed with Escape");
    ASSERT_NO_FATAL_FAILURE(Onglet(200, 76));
    ASSERT_NO_FATAL_FAILURE(
        RefuserEnPlace(60, 162, QRect(10, 154, 220, 17), "Paie", Echap, "controleur-refus-profil.png"));
    Valider("Gestion");
    // Refused again, "PaieGestion" would be made.
    EXPECT_TRUE(SansNouveauRefus({FenetreLancee.Id}, [&] {
      return C.Erreurs().find("Gestion\" n") != std::string::npos;
    })) << C.Erreurs();
    EXPECT_NE(C.Erreurs().find("profil d'utilisateurs \"Gestion\" n"), std::string::npos) << C.Erreurs();
  }

  {
    SCOPED_TRACE("a privileged address, the box closed with a click");
    Cliquer(767, 39);  // stopped: the security settings may change
    ASSERT_TRUE(Attendre([&] { return !Accepte(Env.PortTcp); }, DelaiMs)) << C.Erreurs();
    Cliquer(437, 72);
    ASSERT_TRUE(Attendre([&] { return PixelsSombres(Zone(QRect(30, 200, 280, 14)), 0, 0, 280, 14) > 60; }, DelaiMs))
        << C.Erreurs();
    ASSERT_TRUE(Ecran().AttendreDessinee(FenetreLancee, DelaiMs));
    ASSERT_NO_FATAL_FAILURE(
        RefuserEnPlace(400, 344, QRect(303, 336, 100, 17), "999.1.1.1", Clic, "controleur-refus-adresse.png"));
    // The first address taken, the entry moves on to the last one.
    const QRect Derniere(404, 336, 100, 17);
    const QImage Avant = Zone(Derniere);
    Valider("10.0.0.1");
    const fs::path Fichier = Env.Donnees / "controleur.txt";
    if (!SansNouveauRefus({FenetreLancee.Id}, [&] { return Zone(Derniere) != Avant; })) {
      ADD_FAILURE() << "the first address was refused again";
      Ecran().Taper(XK_Echap);
    } else {
      Valider("10.0.0.9");
      EXPECT_TRUE(SansNouveauRefus({FenetreLancee.Id}, [&] {
        return LireFichier(Fichier).find("IP:10.0.0.1:10.0.0.9:ParametreSecuriteClientServeur_AdressePrivilegiee") !=
               std::string::npos;
      })) << LireFichier(Fichier);
    }
  }

  // WEB > Messagerie: a SMTP port "25x" is refused by Valider; the number typed after the box replaces
  // it, and Valider keeps it.
  for (const auto& [F, Port] : {std::pair{Retour, "587"}, {Echap, "588"}, {Clic, "589"}}) {
    SCOPED_TRACE(std::string("the SMTP settings' port, the box closed with ") + NomFermeture(F));
    ASSERT_NO_FATAL_FAILURE(CorrigerPortSmtp(F, Port, "controleur-refus-port-smtp.png", true));
  }

  ASSERT_TRUE(C.Signaler(SIGTERM));
  EXPECT_EQ(C.Attendre(), 0) << C.Erreurs();
}

// The keys a user types at once after closing the box that refused a password, however the box is
// closed and however late the dialog gets the keyboard back, all land in the emptied field, after the
// emptying: the right password typed then is taken whole. For each dialog that empties a password
// after a box (the start-up login, the lock's login, the password change's current password and its
// confirmation), and each way the box closes.
TEST_P(SaisiesRefuseesBureau, KeysTypedAsTheBoxClosesAllLandInTheEmptiedPassword) {
  ASSERT_NO_FATAL_FAILURE(OuvrirAnnuaire(Env.Annuaire()));
  ASSERT_NO_FATAL_FAILURE(DonnerMotDePasse("SPR", "ADMIN1"));
  FermerAnnuaire();
  Lance.emplace(std::vector<std::string>{}, Environnement(), Env.Sortie("bureau.txt"), fs::path(), Programme.string());
  EcranLance.emplace(X.Affichage());
  TControleur& C = *Lance;
  const auto Titre = [&] {
    const auto Principale = Ecran().FenetreDeTaille(LargeurFenetre, HauteurFenetre);
    return Principale ? Principale->Titre : std::string();
  };
  const auto Connecte = [&] { return Ecran().Fenetres().size() == 1 && Titre().find("SPR") != std::string::npos; };
  // The password refused, the box closed that way, then the right one typed at once and Return.
  const auto Corriger = [&](const std::vector<xcb_window_t>& Connues, TFermeture F, const char* Juste) {
    ASSERT_NO_FATAL_FAILURE(FermerRefus(Connues, F, nullptr, false));
    Valider(Juste);
  };

  {
    SCOPED_TRACE("the start-up login, the box closed with Return");
    const auto Login = Ecran().AttendreAutreFenetre(LargeurFenetre, HauteurFenetre, DelaiMs);
    ASSERT_TRUE(Login) << C.Erreurs();
    Valider("zz");
    ASSERT_NO_FATAL_FAILURE(Corriger({Login->Id}, Retour, "admin1"));
    ASSERT_TRUE(AttendreService(Env.PortTcp, C)) << "the password typed after the box was cut " << C.Erreurs();
    ASSERT_TRUE(Attendre([&] { return Ecran().FenetreDeTaille(LargeurFenetre, HauteurFenetre).has_value(); }, DelaiMs));
    FenetreLancee = *Ecran().FenetreDeTaille(LargeurFenetre, HauteurFenetre);
    ASSERT_TRUE(Ecran().AttendreDessinee(FenetreLancee, DelaiMs));
  }

  for (const TFermeture F : {Retour, Echap, Clic, Croix, Fenetre}) {
    {
      SCOPED_TRACE(std::string("the lock's login, the box closed with ") + NomFermeture(F));
      // Locked with the lock; clicked again, it asks for a login, the supervisor's code proposed.
      if (Titre().find("SPR") != std::string::npos) Cliquer(822, 71);
      ASSERT_TRUE(Attendre([&] { return Titre().find("SPR") == std::string::npos; }, DelaiMs)) << Titre();
      ASSERT_TRUE(Ecran().AttendreDessinee(FenetreLancee, DelaiMs));
      Cliquer(822, 71);
      // Not the lock's hint, which the pointer left on it may show.
      const auto Login = Ecran().AttendreNouvelle({FenetreLancee.Id}, DelaiMs, true, false);
      ASSERT_TRUE(Login) << C.Erreurs();
      Valider("zz");
      ASSERT_NO_FATAL_FAILURE(Corriger({FenetreLancee.Id, Login->Id}, F, "admin1"));
      EXPECT_TRUE(SansNouveauRefus({FenetreLancee.Id, Login->Id}, Connecte))
          << "the password typed after the box was cut " << C.Erreurs();
    }
    if (!Connecte()) continue;  // still locked: the next login starts over
    {
      SCOPED_TRACE(std::string("the password change's current password, the box closed with ") + NomFermeture(F));
      const auto Dialogue = Commande(22, 10);
      ASSERT_TRUE(Dialogue) << C.Erreurs();
      Valider("zz");
      ASSERT_NO_FATAL_FAILURE(Corriger({FenetreLancee.Id, Dialogue->Id}, F, "admin1"));
      // The new password and its confirmation.
      for (int I = 0; I < 2; ++I) Valider("admin1");
      EXPECT_TRUE(SansNouveauRefus({FenetreLancee.Id, Dialogue->Id}, [&] { return Ecran().Fenetres().size() == 1; }))
          << "the password typed after the box was cut " << C.Erreurs();
    }
    {
      SCOPED_TRACE(std::string("the password change's confirmation, the box closed with ") + NomFermeture(F));
      const auto Dialogue = Commande(22, 10);
      ASSERT_TRUE(Dialogue) << C.Erreurs();
      for (const char* Texte : {"admin1", "admin1", "zz"}) Valider(Texte);
      ASSERT_NO_FATAL_FAILURE(Corriger({FenetreLancee.Id, Dialogue->Id}, F, "admin1"));
      EXPECT_TRUE(SansNouveauRefus({FenetreLancee.Id, Dialogue->Id}, [&] { return Ecran().Fenetres().size() == 1; }))
          << "the confirmation typed after the box was cut " << C.Erreurs();
    }
  }

  ASSERT_TRUE(C.Signaler(SIGTERM));
  EXPECT_EQ(C.Attendre(), 0) << C.Erreurs();
}

// The keys a user types at once after closing the box that refused a value the entry then shows
// selected, however the box is closed, all replace the refused text: the value typed then is taken
// whole. For each entry that selects a refused value after a box (the SMTP settings' port, a user's
// code, a user profile's name, the connection settings' TCP port, a privileged address), and each way
// the box closes.
TEST_P(SaisiesRefuseesBureau, KeysTypedAsTheBoxClosesAllReplaceTheSelectedRefusedText) {
  ASSERT_NO_FATAL_FAILURE(LancerAvecABEtPaie());
  TControleur& C = *Lance;
  const TFermeture Fermetures[] = {Retour, Echap, Clic, Croix, Fenetre};

  for (std::size_t N = 0; N < std::size(Fermetures); ++N) {
    SCOPED_TRACE(std::string("the SMTP settings' port, the box closed with ") + NomFermeture(Fermetures[N]));
    ASSERT_NO_FATAL_FAILURE(CorrigerPortSmtp(Fermetures[N], std::to_string(590 + N), nullptr, false));
  }
  // The same while a window manager is slow to let a click through (stopped as the box is closed): the
  // keys typed after the click still follow it.
  PauseGestionnaireMs = 300;
  for (std::size_t N = 0; N < std::size(Fermetures); ++N) {
    SCOPED_TRACE(std::string("the SMTP settings' port, a window manager slow, the box closed with ") +
                 NomFermeture(Fermetures[N]));
    ASSERT_NO_FATAL_FAILURE(CorrigerPortSmtp(Fermetures[N], std::to_string(595 + N), nullptr, false));
  }
  PauseGestionnaireMs = 0;

  ASSERT_NO_FATAL_FAILURE(Onglet(150, 70));
  for (std::size_t N = 0; N < std::size(Fermetures); ++N) {
    SCOPED_TRACE(std::string("a user's code, the box closed with ") + NomFermeture(Fermetures[N]));
    ASSERT_NO_FATAL_FAILURE(
        RefuserEnPlace(60, 170, QRect(0, 162, LargeurFenetre, 17), "ab", Fermetures[N], nullptr, false));
    const std::string Code = "C" + std::to_string(N + 1);
    Valider(("c" + std::to_string(N + 1)).c_str());
    EXPECT_TRUE(SansNouveauRefus({FenetreLancee.Id},
                                 [&] { return C.Erreurs().find("utilisateur \"" + Code + "\"") != std::string::npos; }))
        << Code << " was not created " << C.Erreurs();
    // The entry moves on to the new user's name, once drawn: left.
    ASSERT_TRUE(Ecran().AttendreDessinee(FenetreLancee, DelaiMs));
    Ecran().Taper(XK_Echap);
    ASSERT_TRUE(Ecran().AttendreDessinee(FenetreLancee, DelaiMs));
  }

  ASSERT_NO_FATAL_FAILURE(Onglet(200, 76));
  for (std::size_t N = 0; N < std::size(Fermetures); ++N) {
    SCOPED_TRACE(std::string("a user profile's name, the box closed with ") + NomFermeture(Fermetures[N]));
    ASSERT_NO_FATAL_FAILURE(RefuserEnPlace(60, 162, QRect(10, 154, 220, 17), "Paie", Fermetures[N], nullptr, false));
    const std::string Nom = "Gestion" + std::to_string(N + 1);
    Valider(Nom.c_str());
    EXPECT_TRUE(SansNouveauRefus(
        {FenetreLancee.Id},
        [&] { return C.Erreurs().find("profil d'utilisateurs \"" + Nom + "\" n") != std::string::npos; }))
        << Nom << " was not made " << C.Erreurs();
  }

  // The connection settings, the controller stopped: the TCP port "0"; "Port TCP : ..." below the
  // entries shows the port taken.
  Cliquer(767, 39);
  ASSERT_TRUE(Attendre([&] { return !Accepte(Env.PortTcp); }, DelaiMs)) << C.Erreurs();
  ASSERT_NO_FATAL_FAILURE(Onglet(268, 70));
  const QRect Rappel(130, 410, 150, 20);
  std::string Dernier;
  for (std::size_t N = 0; N < std::size(Fermetures); ++N) {
    SCOPED_TRACE(std::string("the connection settings' TCP port, the box closed with ") + NomFermeture(Fermetures[N]));
    const QImage AvantRappel = Zone(Rappel);
    ASSERT_NO_FATAL_FAILURE(RefuserEnPlace(248, 338, QRect(218, 330, 62, 17), "0", Fermetures[N], nullptr, false));
    Dernier = "5013" + std::to_string(N + 1);
    Valider(Dernier.c_str());
    EXPECT_TRUE(SansNouveauRefus({FenetreLancee.Id}, [&] { return Zone(Rappel) != AvantRappel; }))
        << "the port typed after the box was cut " << C.Erreurs();
    ASSERT_TRUE(Ecran().AttendreDessinee(FenetreLancee, DelaiMs));
  }

  // The security settings, the controller stopped: a privileged address "999.1.1.1"; once the first
  // address is taken, the entry moves on to the last one, given too: the file keeps the range.
  ASSERT_NO_FATAL_FAILURE(Onglet(380, 72));
  const QRect Derniere(404, 336, 100, 17);
  const fs::path Fichier = Env.Donnees / "controleur.txt";
  for (std::size_t N = 0; N < std::size(Fermetures); ++N) {
    SCOPED_TRACE(std::string("a privileged address, the box closed with ") + NomFermeture(Fermetures[N]));
    const QImage Avant = Zone(Derniere);
    ASSERT_NO_FATAL_FAILURE(
        RefuserEnPlace(400, 344, QRect(303, 336, 100, 17), "999.1.1.1", Fermetures[N], nullptr, false));
    const std::string Premiere = "10.0.0." + std::to_string(N + 1);
    Valider(Premiere.c_str());
    ASSERT_TRUE(SansNouveauRefus({FenetreLancee.Id}, [&] { return Zone(Derniere) != Avant; }))
        << "the address typed after the box was cut " << C.Erreurs();
    Valider("10.0.0.9");
    EXPECT_TRUE(SansNouveauRefus({FenetreLancee.Id},
                                 [&] {
                                   return LireFichier(Fichier).find(
                                              "IP:" + Premiere +
                                              ":10.0.0.9:ParametreSecuriteClientServeur_AdressePrivilegiee") !=
                                          std::string::npos;
                                 }))
        << LireFichier(Fichier) << "\n"
        << C.Erreurs();
    ASSERT_TRUE(Ecran().AttendreDessinee(FenetreLancee, DelaiMs));
  }

  ASSERT_TRUE(C.Signaler(SIGTERM));
  EXPECT_EQ(C.Attendre(), 0) << C.Erreurs();
  EXPECT_EQ(Env.LireParametre(RR_Utilisateur, "Port TCP Serveur"), Dernier);
}

}  // namespace
}  // namespace kz
