// The security tab of the running program, driven as a user would: the panel lists the station the
// protocol test client identified from; with the server stopped, level 4, a forbidden range and the
// filtering of the workstations give exactly the expected line of "controleur.txt"; "10.0.0.300" is
// refused by the range entry, which stays open with it to be corrected; a range typed last address
// first is kept in order, and said; after the restart a loopback client inside the forbidden range is
// refused. The "WEB" menu opens the SMTP settings dialog, whose test reaches the local SMTP server of
// the mail tests and whose "Valider" stores the settings; a "Valider" refused by its checks keeps the
// dialog and what was typed; the wait screen of its test stays above it whatever is clicked; with an
// account, its test sends nothing of it to a server without STARTTLS, and says why.
// Screenshots of the panel, the settings screen and the dialog go to docs/images.
#include "../../mail/ServeurSmtpEssai.h"
#include "ClientEssai.h"
#include "EssaiBureau.h"
#include "network/server/VclServeur.h"
#include "network/transport/CodesOrdres.h"
#include "platform/rtl/RaisonSysteme.h"
#include "platform/rtl/Windows1252.h"

namespace kz {
namespace {

namespace fs = std::filesystem;
using namespace essai;

class SecuriteBureau : public TEssaiBureau {
 protected:
  // The build's skin file in the program's data folder: the screens as users see them.
  void CopierSkin() {
    std::ofstream(Env.Donnees / "KZSkin2008.skn", std::ios::binary)
        << LireFichier(fs::path(KZ_DOSSIER_CONSTRUCTION) / "KZSkin2008.skn");
  }
  // A value of the stored SMTP settings, "<absent>" when none.
  std::string Valeur(const char* Nom) {
    auto Registre = CreerRegistreFichiers(Env.Dossier.Sous("machine"), Env.Dossier.Sous("utilisateur"));
    TValeurRegistre V;
    return Registre->LireValeur(RR_Utilisateur, "Software\\Velmora\\Parametres SMTP", Nom, V) == RG_Succes
               ? V.Donnees
               : std::string("<absent>");
  }
  // A window shown over those already known, once drawn, with the keyboard.
  static std::optional<TEcranX::TFenetre> Nouvelle(TEcranX& Ecran, const std::vector<xcb_window_t>& Connues) {
    return Ecran.AttendreNouvelle(Connues, DelaiMs);
  }
  // The sender and the server 127.0.0.1 on Port typed into the SMTP dialog.
  static void ServeurLocal(TEcranX& Ecran, const TEcranX::TFenetre& Dialogue, uint16_t Port);
  // "WEB" > "Messagerie" of the main window: the SMTP dialog.
  static std::optional<TEcranX::TFenetre> OuvrirDialogueSmtp(TEcranX& Ecran, const TEcranX::TFenetre& Fenetre);
  // The program launched, its SMTP dialog open with the sender and the server 127.0.0.1 on Port typed
  // in; none when the program or the dialog did not come (the failure is reported).
  std::optional<TEcranX::TFenetre> LancerDialogueSmtp(int Port) {
    Lancer();
    if (HasFatalFailure()) return std::nullopt;
    const auto Dialogue = OuvrirDialogueSmtp(*EcranLance, FenetreLancee);
    if (!Dialogue) {
      ADD_FAILURE() << "no SMTP dialog " << Lance->Erreurs();
      return std::nullopt;
    }
    ServeurLocal(*EcranLance, *Dialogue, static_cast<uint16_t>(Port));
    return Dialogue;
  }
  // The information box of the dialog (it belongs to the dialog; its wait screen is not one), drawn,
  // with the keyboard; none when it did not come.
  static std::optional<TEcranX::TFenetre> BoiteDuDialogue(TEcranX& Ecran, const TEcranX::TFenetre& Dialogue) {
    std::optional<TEcranX::TFenetre> Boite;
    Attendre(
        [&] {
          for (const TEcranX::TFenetre& F : Ecran.Fenetres())
            if (F.Id != Dialogue.Id && Ecran.Proprietaire(F.Id) == Dialogue.Id &&
                F.Titre.find("Information") != std::string::npos)
              Boite = F;
          return Boite.has_value();
        },
        DelaiMs);
    if (!Boite || !Ecran.AttendreDessinee(*Boite, DelaiMs)) return std::nullopt;
    Ecran.DonnerClavierA(Boite->Id);
    return Boite;
  }
  // Types Texte into the dialog's field at (Gauche, Haut) once the dialog is drawn, after clicking it
  // (Cliquer) or where the focus is, its last characters erased first; the field then shows the text.
  static void Champ(TEcranX& Ecran, const TEcranX::TFenetre& Dialogue, int Gauche, int Haut, const std::string& Texte,
                    bool Cliquer = true) {
    const QRect Ligne(0, Haut - 8, Dialogue.Largeur, 17);
    const QImage Avant = Ecran.Capturer(Dialogue).copy(Ligne);
    if (Cliquer) Ecran.Cliquer(Dialogue.X + Gauche, Dialogue.Y + Haut);
    Ecran.Taper(0xFF57);                              // End
    for (int I = 0; I < 6; ++I) Ecran.Taper(0xFF08);  // Backspace
    Ecran.Saisir(Texte);
    EXPECT_TRUE(Attendre([&] { return Ecran.Capturer(Dialogue).copy(Ligne) != Avant; }, DelaiMs))
        << "the field at " << Haut << " does not show " << Texte;
  }
};

// Places in the main window (its menu bar) and in the SMTP dialog, from their screenshots.
constexpr int XMenuWeb = 135;
constexpr int XChamps = 350, YNom = 74, YAdresse = 96, YServeur = 184, XPort = 292, YPort = 206;
constexpr int XTester = 108, YTester = 430, XValider = 409, YValider = 469;
constexpr int XAuthentification = 44, YAuthentification = 231, YCompte = 252, YMotDePasse = 274;

void SecuriteBureau::ServeurLocal(TEcranX& Ecran, const TEcranX::TFenetre& Dialogue, uint16_t Port) {
  Champ(Ecran, Dialogue, XChamps, YNom, "Controleur KZ");
  Champ(Ecran, Dialogue, XChamps, YAdresse, "kz@exemple.fr");
  Champ(Ecran, Dialogue, XChamps, YServeur, "127.0.0.1");
  Champ(Ecran, Dialogue, XPort, YPort, std::to_string(Port));
}

std::optional<TEcranX::TFenetre> SecuriteBureau::OuvrirDialogueSmtp(TEcranX& Ecran, const TEcranX::TFenetre& Fenetre) {
  Ecran.Cliquer(Fenetre.X + XMenuWeb, Fenetre.Y + 10);
  const auto Menu = Nouvelle(Ecran, {Fenetre.Id});
  if (!Menu) return std::nullopt;
  Ecran.Cliquer(Menu->X + 20, Menu->Y + 10);
  return Nouvelle(Ecran, {Fenetre.Id, Menu->Id});
}

// A socket listening on that port of 127.0.0.1 that never accepts: the system completes the
// connections, and nothing is ever said on them (an SMTP server that does not answer). Invalid when
// the port could not be taken.
TDescripteur EcouterSansAccepter(uint16_t Port) {
  TDescripteur Muet(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
  sockaddr_in A{};
  A.sin_family = AF_INET;
  A.sin_port = htons(Port);
  A.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  const int Oui = 1;
  ::setsockopt(Muet.Fd(), SOL_SOCKET, SO_REUSEADDR, &Oui, sizeof Oui);
  if (::bind(Muet.Fd(), reinterpret_cast<sockaddr*>(&A), sizeof A) != 0 || ::listen(Muet.Fd(), 4) != 0) Muet.Fermer();
  return Muet;
}

TEST_F(SecuriteBureau, ThePanelListsTheIdentifiedStationAndTheSettingsScreenWritesTheFileTheServerObeys) {
  CopierSkin();
  TControleur C({}, Environnement(), Env.Sortie("bureau.txt"), {}, Programme.string());
  TEcranX Ecran(X.Affichage());
  ASSERT_NO_FATAL_FAILURE(ConnecterSuperviseur(Ecran, C));
  const auto Fenetre = *Ecran.FenetreDeTaille(LargeurFenetre, HauteurFenetre);
  const auto Cliquer = [&](int Gauche, int Haut) { Ecran.Cliquer(Fenetre.X + Gauche, Fenetre.Y + Haut); };
  const auto Capture = [&] {
    Ecran.AttendreDessinee(Fenetre, DelaiMs);
    return Ecran.Capturer(Fenetre);
  };
  // What the window shows once Condition holds on it (or the delay is over): what is checked has been
  // painted.
  const auto CaptureQuand = [&](const std::function<bool(const QImage&)>& Condition) {
    QImage Image;
    Attendre(
        [&] {
          Image = Ecran.Capturer(Fenetre);
          return Condition(Image);
        },
        DelaiMs);
    return Image;
  };

  // A station announces itself and identifies: the black list watches it.
  TClientEssai A;
  ASSERT_TRUE(A.Connecter(Env.PortTcp)) << C.Erreurs();
  A.Envoyer(CM_ENVOYER_HOST, HostClient(GP_Client, "POSTE-A"));
  ASSERT_TRUE(A.Attendre(CM_ENVOYER_HOST, DelaiMs));
  A.Identifier("SPR", "", "", "", CleConnexion("SPR", "", "", ""));

  // The security tab shows its settings screen; its second display is the panel, which lists the
  // station with its name and address.
  ASSERT_TRUE(Ecran.AttendreReaction(
      Fenetre, [&] { Cliquer(380, 70); }, DelaiMs))
      << C.Erreurs();
  const QImage EnService = Capture();
  Garder(EnService, "controleur-securite-parametres.png");
  // Serving, nothing on it can change, and nothing looks as if it could: no text is written in black,
  // neither the level's names under the slider, nor the range lists' titles, nor the servers' label.
  EXPECT_EQ(PixelsSombres(EnService, 30, 200, 280, 14), 0) << "the level's names";
  EXPECT_EQ(PixelsSombres(EnService, 40, 364, 210, 14), 0) << "a range list's titles";
  EXPECT_EQ(PixelsSombres(EnService, 560, 320, 220, 14), 0) << "\"Connecter les serveurs uniquement depuis :\"";
  Cliquer(418, 75);
  const QImage Image = CaptureQuand([](const QImage& I) {
    return PixelsSombres(I, 100, 430, 110, 16) > 40 && PixelsSombres(I, 284, 218, 330, 16) > 40;
  });
  Garder(Image, "controleur-securite-panneau.png");
  EXPECT_GT(PixelsSombres(Image, 100, 430, 110, 16), 40) << "the identified station's row is empty";
  EXPECT_GT(PixelsSombres(Image, 284, 218, 330, 16), 40) << "the watched address's row is empty";

  // The server stops (the connected station makes it ask first: Enter answers Yes).
  Cliquer(768, 39);
  const auto Question = Ecran.AttendreAutreFenetre(LargeurFenetre, HauteurFenetre, DelaiMs);
  ASSERT_TRUE(Question) << C.Erreurs();
  Ecran.Taper(0xFF0D);
  ASSERT_TRUE(Ecran.AttendreFermeture(Question->Id, DelaiMs));
  ASSERT_TRUE(Attendre([&] { return !Accepte(Env.PortTcp); }, DelaiMs)) << C.Erreurs();

  // Stopped, the settings can change: level 4, the forbidden range 127.0.0.1 - 127.0.0.9 typed on the
  // controlled list's creation row, the filtering and its workstations' box.
  // The settings screen shows once the level's names are under its slider.
  Cliquer(393, 75);
  CaptureQuand([](const QImage& I) { return PixelsSombres(I, 30, 200, 280, 14) > 60; });
  Cliquer(286, 187);
  // A range typed on a list's creation row, clicked at the right end of its first cell: its first
  // address, Enter, its last, Enter. Each address is typed once its entry shows over its cell (the cell
  // no longer shows what it showed before), so that no key reaches the list before the entry is there.
  const auto SaisirPlage = [&](int Gauche, int Haut, const char* De, const char* Fin) {
    const QRect Cellules[] = {{Gauche - 97, Haut - 8, 100, 17}, {Gauche + 4, Haut - 8, 100, 17}};
    const char* const Adresses[] = {De, Fin};
    for (int I = 0; I < 2; ++I) {
      const QImage Avant = Ecran.Capturer(Fenetre).copy(Cellules[I]);
      if (I == 0)
        Cliquer(Gauche, Haut);
      else
        Ecran.Taper(0xFF0D);
      EXPECT_TRUE(Attendre([&] { return Ecran.Capturer(Fenetre).copy(Cellules[I]) != Avant; }, DelaiMs))
          << "no entry over the cell of " << Adresses[I];
      Ecran.Ecrire(Adresses[I]);
    }
    Ecran.Taper(0xFF0D);
  };
  SaisirPlage(140, 388, "127.0.0.1", "127.0.0.9");
  Cliquer(546, 280);
  Cliquer(581, 520);
  const fs::path Fichier = Env.Donnees / "controleur.txt";
  const std::string Attendu =
      "version 1.0;NiveauSecurite:4;BOOLEAN:GererParInterdiction:1;BOOLEAN:FiltrageDesApplications:1;"
      "IP:127.0.0.1:127.0.0.9:ParametreSecuriteClientServeur_AdresseInderdite:ParametreSecuriteClientServeur_Aucune;"
      "IP:::ParametreSecuriteClientServeur_AdresseServeur:ParametreSecuriteClientServeur_AdresseClient;;\r\n";
  EXPECT_TRUE(Attendre([&] { return LireFichier(Fichier) == Attendu; }, DelaiMs)) << LireFichier(Fichier);
  Garder(Capture(), "controleur-securite-parametres-arrete.png");

  // "10.0.0.300" is refused by the range entry, said in a box; the file stays as it was. Once the box
  // is closed the entry is open again over the last address's cell (blank on the creation row while
  // the box is shown) with what was typed, selected, so the user corrects it: "300" becomes "30", and
  // the range is kept.
  const auto Derniere = [&] { return Ecran.Capturer(Fenetre).copy(QRect(404, 336, 100, 17)); };
  SaisirPlage(400, 344, "10.0.0.1", "10.0.0.300");
  const auto Refus = Ecran.AttendreAutreFenetre(LargeurFenetre, HauteurFenetre, DelaiMs);
  ASSERT_TRUE(Refus) << "the invalid address is said";
  const QImage SousLaBoite = Derniere();
  Ecran.Taper(0xFF0D);
  ASSERT_TRUE(Ecran.AttendreFermeture(Refus->Id, DelaiMs));
  EXPECT_EQ(LireFichier(Fichier), Attendu);
  EXPECT_TRUE(Attendre([&] { return Derniere() != SousLaBoite; }, DelaiMs)) << "the entry and its text are gone";
  Garder(Capture(), "controleur-securite-plage-a-corriger.png");
  // A click in the entry, the caret at the end of its text, and three characters erased.
  Cliquer(454, 344);
  Ecran.Taper(0xFF57);                              // End
  for (int I = 0; I < 3; ++I) Ecran.Taper(0xFF08);  // Backspace
  Ecran.Ecrire("30");
  Ecran.Taper(0xFF0D);
  const std::string AttenduCorrige =
      "version 1.0;NiveauSecurite:4;BOOLEAN:GererParInterdiction:1;BOOLEAN:FiltrageDesApplications:1;"
      "IP:10.0.0.1:10.0.0.30:ParametreSecuriteClientServeur_AdressePrivilegiee:ParametreSecuriteClientServeur_Aucune;"
      "IP:127.0.0.1:127.0.0.9:ParametreSecuriteClientServeur_AdresseInderdite:ParametreSecuriteClientServeur_Aucune;"
      "IP:::ParametreSecuriteClientServeur_AdresseServeur:ParametreSecuriteClientServeur_AdresseClient;;\r\n";
  EXPECT_TRUE(Attendre([&] { return LireFichier(Fichier) == AttenduCorrige; }, DelaiMs)) << LireFichier(Fichier);

  // A range typed last address first (10.0.0.50 then 10.0.0.10): a box says it is kept in order, and
  // the file holds it from the lower to the higher.
  SaisirPlage(400, 344, "10.0.0.50", "10.0.0.10");
  const auto Ordre = Ecran.AttendreAutreFenetre(LargeurFenetre, HauteurFenetre, DelaiMs);
  ASSERT_TRUE(Ordre) << "the reversed range is said";
  Garder(Ecran.Capturer(*Ordre), "controleur-securite-plage-inversee.png");
  Ecran.Taper(0xFF0D);
  ASSERT_TRUE(Ecran.AttendreFermeture(Ordre->Id, DelaiMs));
  const std::string AttenduOrdre =
      "version 1.0;NiveauSecurite:4;BOOLEAN:GererParInterdiction:1;BOOLEAN:FiltrageDesApplications:1;"
      "IP:10.0.0.1:10.0.0.30:ParametreSecuriteClientServeur_AdressePrivilegiee:ParametreSecuriteClientServeur_Aucune;"
      "IP:10.0.0.10:10.0.0.50:ParametreSecuriteClientServeur_AdressePrivilegiee:ParametreSecuriteClientServeur_Aucune;"
      "IP:127.0.0.1:127.0.0.9:ParametreSecuriteClientServeur_AdresseInderdite:ParametreSecuriteClientServeur_Aucune;"
      "IP:::ParametreSecuriteClientServeur_AdresseServeur:ParametreSecuriteClientServeur_AdresseClient;;\r\n";
  EXPECT_TRUE(Attendre([&] { return LireFichier(Fichier) == AttenduOrdre; }, DelaiMs)) << LireFichier(Fichier);

  // Started again (the first press after the box), the controller refuses a loopback client inside
  // the forbidden range: no connection number, the refusal in the log.
  Cliquer(768, 39);
  ASSERT_TRUE(Attendre([&] { return Accepte(Env.PortTcp); }, DelaiMs)) << C.Erreurs();
  // Started with the screen shown and the filtering on, the screen greys where it is: the servers' label
  // with the rest, none of it left black.
  const QImage Redemarre = CaptureQuand([](const QImage& I) { return PixelsSombres(I, 30, 200, 280, 14) == 0; });
  EXPECT_EQ(PixelsSombres(Redemarre, 30, 200, 280, 14), 0) << "the level's names";
  EXPECT_EQ(PixelsSombres(Redemarre, 560, 320, 220, 14), 0) << "\"Connecter les serveurs uniquement depuis :\"";
  EXPECT_EQ(PixelsSombres(Redemarre, 560, 490, 150, 14), 0) << "\"Interdire ces adresses pour :\"";
  TClientEssai B;
  EXPECT_FALSE(B.Connecter(Env.PortTcp)) << "a forbidden address gets no connection";
  // The log is UTF-8 (this file's literals are Windows-1252, hence the bytes).
  EXPECT_TRUE(Attendre(
      [&] {
        return C.Erreurs().find(
                   "refus\xc3\xa9"
                   "e : adresse interdite.") != std::string::npos;
      },
      DelaiMs))
      << C.Erreurs();
}

// A change of the security settings that the disk refuses, made by an ordinary user (run as "nobody"
// when the tests run as root, whose rights cover every mode: its data folder made read-only, the
// machine's folder of the settings store one it may not write). The refusal is logged and the change
// applied; the stop writes it again. A disk that takes it then: the file holds it, a notice says so,
// exit status 0. A disk that refuses it again: the change is said lost at error level, the file stays
// as it was, exit status 1. The machine's root it may not write is no error either way. Before, the
// change was lost at the stop in silence and the stop ended with 0.
TEST_F(SecuriteBureau, AChangeTheDiskRefusedIsWrittenAtTheStopOrTheStopSaysItLost) {
  essai::TDossierTemporaire Copie;
  const TProgrammeSansDroits SansDroits = ProgrammeSansDroits(Copie);
  if (!SansDroits.Refus.empty()) GTEST_SKIP() << SansDroits.Refus;
  const fs::path Fichier = Env.Donnees / "controleur.txt";
  const std::string Defaut =
      "version 1.0;NiveauSecurite:3;BOOLEAN:GererParInterdiction:1;BOOLEAN:FiltrageDesApplications:0;\r\n";
  const std::string Change =
      "version 1.0;NiveauSecurite:3;BOOLEAN:GererParInterdiction:1;BOOLEAN:FiltrageDesApplications:1;;\r\n";
  const fs::path Systeme = Env.Dossier.Chemin() / "systeme";
  // The ports in the user's root: the machine's is a folder this account may not make.
  for (const auto& [Nom, Port] :
       {std::pair{"Port UDP Serveur", Env.PortUdp}, std::pair{"Port TCP Serveur", Env.PortTcp}}) {
    auto Registre = CreerRegistreFichiers(Env.Dossier.Sous("machine"), Env.Dossier.Sous("utilisateur"));
    ASSERT_EQ(Registre->CreerCle(RR_Utilisateur, TEnvironnementControleur::CleConnexion), RG_Succes);
    ASSERT_EQ(Registre->EcrireValeur(RR_Utilisateur, TEnvironnementControleur::CleConnexion, Nom,
                                     TValeurRegistre{VR_Chaine, std::to_string(Port)}),
              RG_Succes);
  }
  CopierSkin();
  // The environment's folders made first, then given to the account.
  auto Variables = Environnement();
  Variables["KZ_REGISTRE_MACHINE"] = (Systeme / "kalzane").string();
  // A home of its own, which the toolkit may write.
  Variables["HOME"] = Env.Dossier.Sous("maison");
  Variables["XDG_RUNTIME_DIR"] = std::nullopt;
  ASSERT_TRUE(DonnerAuCompte(Env.Dossier.Chemin(), SansDroits.Compte));
  fs::create_directories(Systeme);
  fs::permissions(Systeme, fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                               fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec);
  const fs::perms Donnees = fs::perms::owner_all;
  const fs::perms LectureSeule = fs::perms::owner_read | fs::perms::owner_exec;
  for (const bool DisqueALArret : {true, false}) {
    SCOPED_TRACE(DisqueALArret ? "the disk takes it at the stop" : "the disk refuses it at the stop too");
    { std::ofstream(Fichier, std::ios::binary | std::ios::trunc) << Defaut; }
    ASSERT_TRUE(DonnerAuCompte(Env.Donnees, SansDroits.Compte));
    fs::permissions(Env.Donnees, Donnees);
    const fs::path Sortie = Env.Sortie(DisqueALArret ? "prise.txt" : "perdue.txt");
    TControleur C({}, SansDroits.Environnement(Variables), Sortie, {}, SansDroits.Programme, SansDroits.Compte);
    TEcranX Ecran(X.Affichage());
    ASSERT_NO_FATAL_FAILURE(ConnecterSuperviseur(Ecran, C));
    const auto Fenetre = *Ecran.FenetreDeTaille(LargeurFenetre, HauteurFenetre);
    ASSERT_TRUE(Ecran.AttendreDessinee(Fenetre, DelaiMs));
    const auto Cliquer = [&](int Gauche, int Haut) { Ecran.Cliquer(Fenetre.X + Gauche, Fenetre.Y + Haut); };
    // Stopped (nothing connected: no question), then the security tab's settings screen, which shows the
    // level's names once it may change.
    Cliquer(768, 39);
    ASSERT_TRUE(Attendre([&] { return !Accepte(Env.PortTcp); }, DelaiMs)) << C.Erreurs();
    Cliquer(380, 70);
    ASSERT_TRUE(Attendre([&] { return PixelsSombres(Ecran.Capturer(Fenetre), 30, 200, 280, 14) > 60; }, DelaiMs))
        << C.Erreurs();
    // The filtering of the servers, changed on a disk that refuses it.
    fs::permissions(Env.Donnees, LectureSeule);
    Cliquer(546, 280);
    const std::string Refus = "[erreur] Paramètres de sécurité : \"" + Fichier.string() + "\" n'a pas pu être écrit (" +
                              SysErrorMessage(EACCES) +
                              ") : les paramètres sont appliqués, et l'arrêt essaiera "
                              "encore de l'écrire.";
    EXPECT_TRUE(C.AttendreTexte(Cp1252VersUtf8(Refus))) << C.Erreurs();
    EXPECT_EQ(LireFichier(Fichier), Defaut);
    if (DisqueALArret) fs::permissions(Env.Donnees, Donnees);
    ASSERT_TRUE(C.Signaler(SIGTERM));
    const int Statut = C.Attendre();
    fs::permissions(Env.Donnees, Donnees);
    const std::string Journal = Utf8VersCp1252(C.Erreurs());
    EXPECT_EQ(Statut, DisqueALArret ? 0 : 1) << Journal;
    EXPECT_EQ(LireFichier(Fichier), DisqueALArret ? Change : Defaut);
    const std::string Ecrit = "[notice] Paramètres de sécurité : \"" + Fichier.string() +
                              "\" écrit à l'arrêt, le prochain démarrage retrouvera ceux changés pendant le "
                              "fonctionnement.";
    const std::string Perdu =
        "[erreur] Arrêt : les paramètres de sécurité changés pendant le fonctionnement sont "
        "perdus, \"" +
        Fichier.string() + "\" n'a pas pu être écrit (" + SysErrorMessage(EACCES) + ") et reste tel qu'il était.";
    EXPECT_EQ(Journal.find(Ecrit) != std::string::npos, DisqueALArret) << Journal;
    EXPECT_EQ(Journal.find(Perdu) != std::string::npos, !DisqueALArret) << Journal;
    // The machine's root it may not write is said, below the errors.
    EXPECT_NE(
        Journal.find("[info] Magasin de paramètres : [Software\\\\Velmora\\\\Kalzane\\\\Controleur\\\\Connexion] n'est "
                     "pas enregistré dans la racine de la machine"),
        std::string::npos)
        << Journal;
    EXPECT_EQ(Journal.find("[erreur] Magasin de paramètres"), std::string::npos) << Journal;
  }
  fs::permissions(Systeme, fs::perms::owner_all);
}

TEST_F(SecuriteBureau, TheWebMenuOpensTheSmtpDialogWhoseTestReachesTheLocalServerAndValiderStoresTheSettings) {
  if (!ServeurSmtpDisponible()) GTEST_SKIP() << "python3-aiosmtpd is not installed";
  TServeurSmtpEssai Serveur;
  ASSERT_TRUE(Serveur.Pret());
  CopierSkin();
  ASSERT_NO_FATAL_FAILURE(Lancer());
  TControleur& C = *Lance;
  TEcranX& Ecran = *EcranLance;

  // "WEB" > "Messagerie": the dialog shows the defaults (nothing stored yet).
  const auto Dialogue = OuvrirDialogueSmtp(Ecran, FenetreLancee);
  ASSERT_TRUE(Dialogue) << C.Erreurs();
  Garder(Ecran.Capturer(*Dialogue), "controleur-parametres-smtp.png");
  // Each field is typed once the dialog is drawn, and shows what was typed before the next one.
  ServeurLocal(Ecran, *Dialogue, Serveur.Port());

  // "Tester les paramètres": connected, the sender announced, quit; the success is said (in the box, not
  // the wait screen that shows before it, longer on a busy machine).
  Ecran.Cliquer(Dialogue->X + XTester, Dialogue->Y + YTester);
  const auto Resultat = BoiteDuDialogue(Ecran, *Dialogue);
  ASSERT_TRUE(Resultat) << C.Erreurs();
  Garder(Ecran.Capturer(*Resultat), "controleur-parametres-smtp-test.png");
  EXPECT_TRUE(Attendre([&] { return Serveur.Commandes().find("QUIT") != std::string::npos; }, DelaiMs));
  EXPECT_EQ(Serveur.Commandes(), "1 EHLO\n1 NOOP\n1 MAIL <kz@exemple.fr>\n1 QUIT\n");
  Ecran.Taper(0xFF0D);
  ASSERT_TRUE(Ecran.AttendreFermeture(Resultat->Id, DelaiMs));

  // "Valider" (the first press after the box) closes the dialog and stores the settings in the user's
  // root.
  Ecran.Cliquer(Dialogue->X + XValider, Dialogue->Y + YValider);
  ASSERT_TRUE(Ecran.AttendreFermeture(Dialogue->Id, DelaiMs)) << C.Erreurs();
  // The settings are stored once the dialog has gone, in one write: once the first value is there, every
  // one is.
  EXPECT_TRUE(Attendre([&] { return Valeur("NomServeur") != "<absent>"; }, DelaiMs)) << C.Erreurs();
  EXPECT_EQ(Valeur("NomServeur"), "127.0.0.1");
  EXPECT_EQ(Valeur("NomExpediteur"), "Controleur KZ");
  EXPECT_EQ(Valeur("AdresseExpediteur"), "kz@exemple.fr");
  const uint32_t Port = static_cast<uint32_t>(Serveur.Port());
  EXPECT_EQ(Valeur("PortIpServeur"),
            std::string({static_cast<char>(Port & 0xFF), static_cast<char>(Port >> 8 & 0xFF),
                         static_cast<char>(Port >> 16 & 0xFF), static_cast<char>(Port >> 24)}));
}

}  // namespace
}  // namespace kz

namespace kz {
namespace {

using namespace essai;

// "Tester les paramètres" with an account, against a server that offers AUTH and no STARTTLS: nothing
// of the account reaches the server (it sees EHLO alone), and the box says why.
TEST_F(SecuriteBureau, TheSmtpTestKeepsTheAccountFromAServerWithoutStarttlsAndSaysWhy) {
  if (!ServeurSmtpDisponible()) GTEST_SKIP() << "python3-aiosmtpd is not installed";
  TServeurSmtpEssai Serveur({"--utilisateur", "jean", "--mot-de-passe", "secret"});
  ASSERT_TRUE(Serveur.Pret());
  CopierSkin();
  const auto Dialogue = LancerDialogueSmtp(Serveur.Port());
  ASSERT_TRUE(Dialogue);
  TControleur& C = *Lance;
  TEcranX& Ecran = *EcranLance;
  // "Mon serveur requiert une authentification": the account's fields are enabled (white), then typed.
  Ecran.Cliquer(Dialogue->X + XAuthentification, Dialogue->Y + YAuthentification);
  ASSERT_TRUE(Attendre([&] { return qGray(Ecran.Capturer(*Dialogue).pixel(XChamps, YMotDePasse)) > 250; }, DelaiMs))
      << "the account's fields stay disabled " << C.Erreurs();
  Champ(Ecran, *Dialogue, XChamps, YCompte, "jean");
  Champ(Ecran, *Dialogue, XChamps, YMotDePasse, "secret");

  Ecran.Cliquer(Dialogue->X + XTester, Dialogue->Y + YTester);
  const auto Boite = BoiteDuDialogue(Ecran, *Dialogue);
  ASSERT_TRUE(Boite) << C.Erreurs();
  Garder(Ecran.Capturer(*Boite), "controleur-parametres-smtp-sans-tls.png");
  EXPECT_EQ(Serveur.Commandes(), "1 EHLO\n");
  Ecran.Taper(XK_Retour);
  ASSERT_TRUE(Ecran.AttendreFermeture(Boite->Id, DelaiMs));
}

}  // namespace
}  // namespace kz

namespace kz {
namespace {

using namespace essai;

// A "Valider" refused by the checks leaves the dialog open with everything typed, the focus on the
// field at fault: each fault is mended by typing at once, and the last "Valider" stores it all.
TEST_F(SecuriteBureau, ARefusedValiderKeepsTheSmtpDialogItsEntriesAndPutsTheFocusOnTheFieldAtFault) {
  CopierSkin();
  ASSERT_NO_FATAL_FAILURE(Lancer());
  TControleur& C = *Lance;
  TEcranX& Ecran = *EcranLance;
  const TEcranX::TFenetre Fenetre = FenetreLancee;
  const auto Dialogue = OuvrirDialogueSmtp(Ecran, Fenetre);
  ASSERT_TRUE(Dialogue) << C.Erreurs();
  Champ(Ecran, *Dialogue, XChamps, YNom, "Controleur KZ");
  Champ(Ecran, *Dialogue, XPort, YPort, "abc");
  // Valider, the box that says the fault closed with Enter; then the field at fault has the keyboard.
  const auto Refuser = [&](int Haut, const std::string& Correction) {
    Ecran.Cliquer(Dialogue->X + XValider, Dialogue->Y + YValider);
    const auto Boite = Nouvelle(Ecran, {Fenetre.Id, Dialogue->Id});
    ASSERT_TRUE(Boite) << "no box for the field at " << Haut << C.Erreurs();
    Ecran.Taper(0xFF0D);
    ASSERT_TRUE(Ecran.AttendreFermeture(Boite->Id, DelaiMs));
    ASSERT_TRUE(Ecran.AttendreDessinee(*Dialogue, DelaiMs));
    const auto Fenetres = Ecran.Fenetres();
    ASSERT_TRUE(std::any_of(Fenetres.begin(), Fenetres.end(), [&](const auto& F) { return F.Id == Dialogue->Id; }))
        << "the dialog is gone after the box for the field at " << Haut << C.Erreurs();
    Ecran.Activer(*Dialogue);  // the window, as a window manager gives it back; not the field
    Champ(Ecran, *Dialogue, 0, Haut, Correction, false);
  };
  ASSERT_NO_FATAL_FAILURE(Refuser(YServeur, "127.0.0.1"));  // no server
  ASSERT_NO_FATAL_FAILURE(Refuser(YPort, "2525"));          // "abc"
  ASSERT_NO_FATAL_FAILURE(Refuser(YAdresse, "kz@exemple.fr"));
  Garder(Ecran.Capturer(*Dialogue), "controleur-parametres-smtp-saisi.png");
  Ecran.Cliquer(Dialogue->X + XValider, Dialogue->Y + YValider);
  ASSERT_TRUE(Ecran.AttendreFermeture(Dialogue->Id, DelaiMs)) << C.Erreurs();
  EXPECT_TRUE(Attendre([&] { return Valeur("PortIpProxy") != "<absent>"; }, DelaiMs));
  EXPECT_EQ(Valeur("NomServeur"), "127.0.0.1");
  EXPECT_EQ(Valeur("NomExpediteur"), "Controleur KZ") << "what was typed before the first refusal is kept";
  EXPECT_EQ(Valeur("AdresseExpediteur"), "kz@exemple.fr");
  EXPECT_EQ(Valeur("PortIpServeur"), std::string("\xdd\x09\0\0", 4));
}

}  // namespace
}  // namespace kz

namespace kz {
namespace {

using namespace essai;

// "Tester les paramètres" against an SMTP server that takes the connection and never says a word:
// the exchange waits under the skinned wait screen, which belongs to the dialog, while the program goes
// on: a client's whole handshake with the controller completes, and what a window of the test's
// uncovers in the main window is painted again. Once the server goes, the failure is said in a box
// that belongs to the dialog.
TEST_F(SecuriteBureau, TheSmtpTestWaitsUnderTheWaitScreenWhileTheServerServesAndTheWindowsRepaint) {
  CopierSkin();
  ASSERT_NO_FATAL_FAILURE(OuvrirAnnuaire(Env.Annuaire()));
  AjouterAdministrateurCompta("DUP", "secret");
  FermerAnnuaire();
  // The silent server: its port listens, nothing ever accepts; the system completes the connection.
  const TPortReserve PortMuet(SOCK_STREAM);
  TDescripteur Muet = EcouterSansAccepter(PortMuet.Port());
  ASSERT_TRUE(Muet.Valide());

  const auto Dialogue = LancerDialogueSmtp(PortMuet.Port());
  ASSERT_TRUE(Dialogue);
  TControleur& C = *Lance;
  TEcranX& Ecran = *EcranLance;
  const TEcranX::TFenetre Principale = FenetreLancee;
  EXPECT_EQ(Ecran.Proprietaire(Dialogue->Id), Principale.Id);

  Ecran.Cliquer(Dialogue->X + XTester, Dialogue->Y + YTester);
  std::optional<TEcranX::TFenetre> Patience;
  ASSERT_TRUE(Attendre(
      [&] {
        for (const TEcranX::TFenetre& F : Ecran.Fenetres())
          if (F.Id != Principale.Id && F.Id != Dialogue->Id) Patience = F;
        return Patience.has_value();
      },
      DelaiMs))
      << C.Erreurs();
  ASSERT_TRUE(Ecran.AttendrePeinte(*Patience, DelaiMs));
  Garder(Ecran.Capturer(*Patience), "controleur-parametres-smtp-attente.png");
  EXPECT_EQ(Ecran.Proprietaire(Patience->Id), Dialogue->Id);

  // At once (the exchange gives up after its delay), a click on the main window (its title), as a user
  // who thinks the program froze: the keyboard goes to the window clicked (no window manager here), the
  // disabled window hands it on, and the wait screen stays above the dialog it waits for, with the
  // keyboard: never a greyed dialog over it.
  ASSERT_GE(Ecran.RangDansLaPile(Patience->Id), 0);
  Ecran.Cliquer(Principale.X + 20, Principale.Y + 40);
  ASSERT_TRUE(Attendre([&] { return Ecran.Clavier() != Principale.Id; }, DelaiMs)) << "nothing took the keyboard back";
  EXPECT_EQ(Ecran.Clavier(), Patience->Id);
  EXPECT_GT(Ecran.RangDansLaPile(Patience->Id), Ecran.RangDansLaPile(Dialogue->Id)) << "the wait screen fell behind";
  Garder(Ecran.Capturer(*Dialogue), "controleur-parametres-smtp-attente-dessus.png");
  // Clicked itself, the greyed dialog brings the wait screen above it too.
  Ecran.Cliquer(Dialogue->X + 30, Dialogue->Y + Dialogue->Hauteur - 20);
  ASSERT_TRUE(Attendre([&] { return Ecran.Clavier() != Dialogue->Id; }, DelaiMs)) << "nothing took the keyboard back";
  EXPECT_EQ(Ecran.Clavier(), Patience->Id);
  EXPECT_GT(Ecran.RangDansLaPile(Patience->Id), Ecran.RangDansLaPile(Dialogue->Id)) << "the wait screen fell behind";

  // The server serves meanwhile: a client's host record, identification and authentication.
  TClientEssai Client;
  ASSERT_TRUE(Client.Connecter(Env.PortTcp)) << C.Erreurs();
  Client.Envoyer(CM_ENVOYER_HOST, HostClient(GP_Client, "POSTE-A"));
  ASSERT_TRUE(Client.Attendre(CM_ENVOYER_HOST, DelaiMs)) << C.Erreurs();
  ASSERT_EQ(Client.Identifier("DUP", "secret", "", "", CleConnexion("DUP", "secret", "", "")), 0) << C.Erreurs();
  ASSERT_EQ(Client.Authentifier(), 0) << C.Erreurs();

  // The windows repaint meanwhile: the main window's menu bar, covered by a magenta window of the
  // test's, is painted again once it goes.
  const QRect Zone(0, 0, 120, 18);
  const QImage Avant = Ecran.Capturer(Principale).copy(Zone);
  const auto Magenta = [&] { return Ecran.Capturer(Principale).copy(Zone).pixel(60, 9) == qRgb(255, 0, 255); };
  const xcb_window_t Couverture = Ecran.CreerFenetre(Principale.X, Principale.Y, Zone.width(), Zone.height(), 0xFF00FF);
  ASSERT_TRUE(Attendre(Magenta, DelaiMs));
  Ecran.DetruireFenetre(Couverture);
  EXPECT_TRUE(Attendre([&] { return Ecran.Capturer(Principale).copy(Zone) == Avant; }, DelaiMs))
      << "the main window was not painted again";
  EXPECT_GE(Ecran.RangDansLaPile(Patience->Id), 0) << "the server has said nothing: the test still waits";

  // The server goes (the connection it held is reset): the failure is said, in a box of the dialog,
  // as a server that took the connection and said nothing.
  Muet.Fermer();
  ASSERT_TRUE(Ecran.AttendreFermeture(Patience->Id, DelaiMs)) << C.Erreurs();
  const auto Resultat = Nouvelle(Ecran, {Principale.Id, Dialogue->Id});
  ASSERT_TRUE(Resultat) << C.Erreurs();
  EXPECT_EQ(Ecran.Proprietaire(Resultat->Id), Dialogue->Id);
  Garder(Ecran.Capturer(*Resultat), "controleur-parametres-smtp-muet.png");
  Ecran.Taper(XK_Retour);
  ASSERT_TRUE(Ecran.AttendreFermeture(Resultat->Id, DelaiMs));
}

}  // namespace
}  // namespace kz

namespace kz {
namespace {

using namespace essai;

// Escape on the wait screen of the test against a silent server gives the test up: the screen goes at
// once, the connection the server took is closed at once, no box follows and the dialog takes what is
// typed again. A port where nothing listens is then said to refuse the connection.
TEST_F(SecuriteBureau, EscapeOnTheSmtpTestsWaitScreenGivesTheTestUpAndARefusedConnectionIsSaidSo) {
  CopierSkin();
  const TPortReserve PortMuet(SOCK_STREAM);
  TDescripteur Muet = EcouterSansAccepter(PortMuet.Port());
  ASSERT_TRUE(Muet.Valide());

  const auto Dialogue = LancerDialogueSmtp(PortMuet.Port());
  ASSERT_TRUE(Dialogue);
  TControleur& C = *Lance;
  TEcranX& Ecran = *EcranLance;
  const TEcranX::TFenetre Principale = FenetreLancee;

  Ecran.Cliquer(Dialogue->X + XTester, Dialogue->Y + YTester);
  // The server has the connection in hand (and says nothing).
  pollfd Entrante{Muet.Fd(), POLLIN, 0};
  ASSERT_EQ(::poll(&Entrante, 1, DelaiMs), 1) << "the test did not connect";
  TDescripteur Connexion(::accept4(Muet.Fd(), nullptr, nullptr, SOCK_CLOEXEC));
  ASSERT_TRUE(Connexion.Valide());
  // No window manager here: the main window, clicked, hands the keyboard to the wait screen above it.
  Ecran.Cliquer(Principale.X + 20, Principale.Y + 40);
  std::optional<TEcranX::TFenetre> Patience;
  ASSERT_TRUE(Attendre(
      [&] {
        for (const TEcranX::TFenetre& F : Ecran.Fenetres())
          if (F.Id == Ecran.Clavier() && F.Id != Principale.Id && F.Id != Dialogue->Id) Patience = F;
        return Patience.has_value();
      },
      DelaiMs))
      << "the wait screen with the keyboard " << C.Erreurs();
  EXPECT_EQ(Ecran.Proprietaire(Patience->Id), Dialogue->Id);

  const auto Debut = std::chrono::steady_clock::now();
  Ecran.Taper(0xFF1B);  // Escape
  ASSERT_TRUE(Ecran.AttendreFermeture(Patience->Id, 5000)) << "the wait screen stayed " << C.Erreurs();
  pollfd Fermee{Connexion.Fd(), POLLIN, 0};
  ASSERT_EQ(::poll(&Fermee, 1, 5000), 1) << "the connection stayed open";
  char Octet = 0;
  EXPECT_EQ(::recv(Connexion.Fd(), &Octet, 1, 0), 0) << "closed without a word";
  EXPECT_LT(std::chrono::steady_clock::now() - Debut, std::chrono::seconds(10)) << "the server's delay was waited";
  // The dialog takes the keyboard again: the port of a server that refuses the connection (nothing
  // listens on port 1) is typed; no box came meanwhile.
  Champ(Ecran, *Dialogue, XPort, YPort, "1");
  EXPECT_EQ(Ecran.Fenetres().size(), 2u) << "a box followed the test given up";
  Garder(Ecran.Capturer(*Dialogue), "controleur-parametres-smtp-abandon.png");

  Ecran.Cliquer(Dialogue->X + XTester, Dialogue->Y + YTester);
  const auto Boite = BoiteDuDialogue(Ecran, *Dialogue);
  ASSERT_TRUE(Boite) << C.Erreurs();
  Garder(Ecran.Capturer(*Boite), "controleur-parametres-smtp-refus.png");
  Ecran.Taper(XK_Retour);
  ASSERT_TRUE(Ecran.AttendreFermeture(Boite->Id, DelaiMs));

  ASSERT_TRUE(C.Signaler(SIGTERM));
  EXPECT_EQ(C.Attendre(), 0) << C.Erreurs();
}

// SIGTERM while the settings test waits for a silent server: the program does not wait for the
// server's delay (30 s) to end; it stops at once, cleanly.
TEST_F(SecuriteBureau, SigtermDuringTheSmtpTestEndsTheProgramWithoutWaitingForTheServer) {
  CopierSkin();
  const TPortReserve PortMuet(SOCK_STREAM);
  TDescripteur Muet = EcouterSansAccepter(PortMuet.Port());
  ASSERT_TRUE(Muet.Valide());

  const auto Dialogue = LancerDialogueSmtp(PortMuet.Port());
  ASSERT_TRUE(Dialogue);
  TControleur& C = *Lance;
  TEcranX& Ecran = *EcranLance;
  Ecran.Cliquer(Dialogue->X + XTester, Dialogue->Y + YTester);
  ASSERT_TRUE(Attendre([&] { return Ecran.Fenetres().size() == 3; }, DelaiMs)) << "the wait screen" << C.Erreurs();

  const auto Debut = std::chrono::steady_clock::now();
  ASSERT_TRUE(C.Signaler(SIGTERM));
  EXPECT_EQ(C.Attendre(), 0) << C.Erreurs();
  EXPECT_LT(std::chrono::steady_clock::now() - Debut, std::chrono::seconds(15)) << "it waited for the server";
}

}  // namespace
}  // namespace kz
