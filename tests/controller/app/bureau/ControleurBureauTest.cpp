// The real program on the desktop: started on an X server of the test's own with a data folder of its
// own, it shows one box when there is no skin file, or one naming a skin file that is a FIFO, and goes
// on with the built-in look; it serves only once the supervisor has logged in (typed as a user would,
// through the X server's test extension); a damaged skin file from the user's skin folder is refused
// and the local one kept; a second instance ends; SIGTERM ends it cleanly and saves the connection settings as the
// headless controller does. Without a display it runs headless and says so once.
#include <locale.h>
#include <sys/stat.h>

#include <iostream>

#include "EssaiBureau.h"
#include "platform/rtl/Windows1252.h"

namespace kz {
namespace {

namespace fs = std::filesystem;
using namespace essai;

using ControleurBureau = TEssaiBureau;

TEST_F(ControleurBureau, WithoutASkinFileOneBoxThenTheSupervisorsLoginThenServingAndSigtermSavesTheSettings) {
  TControleur C({}, Environnement(), Env.Sortie("bureau.txt"), {}, Programme.string());
  TEcranX Ecran(X.Affichage());
  const auto Boites = Ecran.AttendreFenetres(DelaiMs);
  ASSERT_EQ(Boites.size(), 1u) << C.Erreurs();
  EXPECT_FALSE(Accepte(Env.PortTcp)) << "the start waits for the box";
  // The box as the screen shows it; KZ_REGENERER_REFERENCES=1 writes it to docs/images.
  const QImage Capture = Ecran.Capturer(Boites[0]);
  EXPECT_GT(Capture.width(), 100);
  if (std::getenv("KZ_REGENERER_REFERENCES") && std::getenv("KZ_SOURCE_DIR"))
    Capture.save(QString::fromStdString(std::string(std::getenv("KZ_SOURCE_DIR")) +
                                        "/docs/images/controleur-sans-fichier-skin.png"));
  Ecran.Fermer(Boites[0].Id);
  ASSERT_TRUE(Ecran.AttendreFermeture(Boites[0].Id, DelaiMs));
  ASSERT_NO_FATAL_FAILURE(ConnecterSuperviseur(Ecran, C));
  EXPECT_TRUE(Ecran.FenetreDeTaille(LargeurFenetre, HauteurFenetre)) << "the main window, and no other box";
  EXPECT_EQ(Ecran.Fenetres().size(), 1u) << "the missing file was said once";
  EXPECT_EQ(C.Erreurs().find("sans fen\xc3\xaatre"), std::string::npos) << C.Erreurs();

  ASSERT_TRUE(C.Signaler(SIGTERM));
  EXPECT_EQ(C.Attendre(), 0) << C.Erreurs();
  for (const TypeRacineRegistre Racine : {RR_Machine, RR_Utilisateur}) {
    EXPECT_EQ(Env.LireParametre(Racine, "Port TCP Serveur"), std::to_string(Env.PortTcp));
    EXPECT_TRUE(Env.LireParametre(Racine, "Derniere Sauvegarde"));
  }
}

TEST_F(ControleurBureau, ADamagedSkinFileIsRefusedTheLocalOneKeptAndASecondInstanceEnds) {
  const std::string Bon = LireFichier(fs::path(KZ_DOSSIER_CONSTRUCTION) / "KZSkin2008.skn");
  ASSERT_FALSE(Bon.empty());
  { std::ofstream(Env.Donnees / "KZSkin2008.skn", std::ios::binary) << Bon; }
  const fs::path Dossier = Env.Dossier.Chemin() / "skins";
  fs::create_directories(Dossier);
  { std::ofstream(Dossier / "KZSkin2008.skn", std::ios::binary) << Bon.substr(0, Bon.size() / 2); }
  // Newer than the local file.
  fs::last_write_time(Dossier / "KZSkin2008.skn",
                      fs::last_write_time(Env.Donnees / "KZSkin2008.skn") + std::chrono::hours(1));
  ASSERT_NO_FATAL_FAILURE(EcrireDossierSkin(Dossier));

  TControleur C({}, Environnement(), Env.Sortie("bureau.txt"), {}, Programme.string());
  TEcranX Ecran(X.Affichage());
  ASSERT_NO_FATAL_FAILURE(ConnecterSuperviseur(Ecran, C, "controleur-connexion.png"));
  EXPECT_EQ(Ecran.Fenetres().size(), 1u) << "no box: the local file serves";
  // The main window as the screen shows it, once drawn.
  if (const auto Fenetre = Ecran.FenetreDeTaille(LargeurFenetre, HauteurFenetre)) {
    Ecran.AttendreDessinee(*Fenetre, DelaiMs);
    Garder(Ecran.Capturer(*Fenetre), "controleur-fenetre-principale.png");
  }
  EXPECT_EQ(LireFichier(Env.Donnees / "KZSkin2008.skn"), Bon);

  TControleur Second({}, Environnement(), Env.Sortie("second.txt"), {}, Programme.string());
  EXPECT_EQ(Second.Attendre(), 1) << Second.Erreurs();
  EXPECT_NE(Second.Erreurs().find("Deuxi\xc3\xa8me Contr\xc3\xb4leur !"), std::string::npos) << Second.Erreurs();
  EXPECT_TRUE(C.EnVie());
  ASSERT_TRUE(C.Signaler(SIGTERM));
  EXPECT_EQ(C.Attendre(), 0) << C.Erreurs();
}

// A skin file in the data folder that is a FIFO nobody writes is no missing file: the one box, and the
// log before it, name it with what it is; the path stays a FIFO, and once the box is closed the
// program goes on with the built-in look. Before, the box said the file could not be found and the
// log said nothing.
TEST_F(ControleurBureau, ASkinFileThatIsAFifoIsNamedInTheBoxAndTheLogThenTheBuiltInLookServes) {
  const fs::path Skin = Env.Donnees / "KZSkin2008.skn";
  ASSERT_EQ(::mkfifo(Skin.c_str(), 0600), 0);
  TControleur C({}, Environnement(), Env.Sortie("bureau.txt"), {}, Programme.string());
  TEcranX Ecran(X.Affichage());
  const auto Boites = Ecran.AttendreFenetres(DelaiMs);
  ASSERT_EQ(Boites.size(), 1u) << C.Erreurs();
  EXPECT_NE(Utf8VersCp1252(C.Erreurs())
                .find("[avertissement] Apparence par défaut : fichier de skin \"" + Skin.string() +
                      "\" est un tube nommé (FIFO), pas un fichier ordinaire : il n'est pas lu."),
            std::string::npos)
      << C.Erreurs();
  if (Ecran.AttendreDessinee(Boites[0], DelaiMs)) Garder(Ecran.Capturer(Boites[0]), "controleur-skin-tube.png");
  Ecran.Fermer(Boites[0].Id);
  ASSERT_TRUE(Ecran.AttendreFermeture(Boites[0].Id, DelaiMs));
  ASSERT_NO_FATAL_FAILURE(ConnecterSuperviseur(Ecran, C));
  EXPECT_EQ(Ecran.Fenetres().size(), 1u) << "the file was said once";
  EXPECT_EQ(fs::symlink_status(Skin).type(), fs::file_type::fifo);
  ASSERT_TRUE(C.Signaler(SIGTERM));
  EXPECT_EQ(C.Attendre(), 0) << C.Erreurs();
}

// A second start by the same user asks the running instance, through its socket, to bring its main
// window forward before it ends: the window, covered by another, comes back to the top of the stack.
// A directory file that does not load whole: on the desktop one box says why, and once it is closed
// the program ends with exit status 1, nothing served and the file as it was.
TEST_F(ControleurBureau, ADamagedDirectoryIsSaidInABoxThenTheProgramEndsWithoutServing) {
  const std::string Skin = LireFichier(fs::path(KZ_DOSSIER_CONSTRUCTION) / "KZSkin2008.skn");
  ASSERT_FALSE(Skin.empty());
  { std::ofstream(Env.Donnees / "KZSkin2008.skn", std::ios::binary) << Skin; }
  OuvrirAnnuaire(Env.Annuaire());
  FermerAnnuaire();
  const std::string Valide = LireFichier(Env.Annuaire());
  const std::string Coupe = Valide.substr(0, Valide.size() - 30);
  { std::ofstream(Env.Annuaire(), std::ios::binary | std::ios::trunc) << Coupe; }

  TControleur C({}, Environnement(), Env.Sortie("bureau.txt"), {}, Programme.string());
  TEcranX Ecran(X.Affichage());
  const auto Boites = Ecran.AttendreFenetres(DelaiMs);
  ASSERT_EQ(Boites.size(), 1u) << C.Erreurs();
  EXPECT_FALSE(Accepte(Env.PortTcp));
  Garder(Ecran.Capturer(Boites[0]), "controleur-annuaire-endommage.png");
  EXPECT_TRUE(C.EnVie()) << "the program waits for the box";
  Ecran.Fermer(Boites[0].Id);
  EXPECT_EQ(C.Attendre(), 1) << C.Erreurs();
  EXPECT_NE(C.Erreurs().find("copie conserv\xc3\xa9"
                             "e : " +
                             Env.Annuaire().string() + ".illisible"),
            std::string::npos)
      << C.Erreurs();
  EXPECT_EQ(LireFichier(Env.Annuaire()), Coupe);
}

TEST_F(ControleurBureau, ASecondStartBringsTheRunningMainWindowForwardThenEnds) {
  const std::string Skin = LireFichier(fs::path(KZ_DOSSIER_CONSTRUCTION) / "KZSkin2008.skn");
  ASSERT_FALSE(Skin.empty());
  { std::ofstream(Env.Donnees / "KZSkin2008.skn", std::ios::binary) << Skin; }
  TControleur C({}, Environnement(), Env.Sortie("bureau.txt"), {}, Programme.string());
  TEcranX Ecran(X.Affichage());
  ASSERT_NO_FATAL_FAILURE(ConnecterSuperviseur(Ecran, C));
  const auto Fenetre = Ecran.FenetreDeTaille(LargeurFenetre, HauteurFenetre);
  ASSERT_TRUE(Fenetre);
  // Showing the window raised it, and its first paint followed that raise on the program's connection:
  // once the window is drawn, that raise has reached the X server and cannot land above the cover.
  ASSERT_TRUE(Ecran.AttendreDessinee(*Fenetre, DelaiMs));
  const xcb_window_t Couverture = Ecran.CreerFenetre(Fenetre->X, Fenetre->Y, Fenetre->Largeur, Fenetre->Hauteur);
  // Covered once the cover is mapped above the window (a login dialog just closed may still bring the
  // window up once, on a busy machine after the cover is mapped).
  const auto Couverte = [&] { return Ecran.RangDansLaPile(Couverture) > Ecran.RangDansLaPile(Fenetre->Id); };
  const auto Fin = std::chrono::steady_clock::now() + std::chrono::milliseconds(DelaiMs);
  while (!Couverte() && std::chrono::steady_clock::now() < Fin) {
    if (Ecran.RangDansLaPile(Couverture) >= 0) Ecran.Lever(Couverture);
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  ASSERT_TRUE(Couverte()) << "covered";

  TControleur Second({}, Environnement(), Env.Sortie("second.txt"), {}, Programme.string());
  EXPECT_EQ(Second.Attendre(), 1) << Second.Erreurs();
  EXPECT_NE(Second.Erreurs().find("Deuxi\xc3\xa8me Contr\xc3\xb4leur !"), std::string::npos) << Second.Erreurs();
  // The running instance answered before the second one ended: its window is on top again.
  const auto FinLever = std::chrono::steady_clock::now() + std::chrono::milliseconds(DelaiMs);
  while (Ecran.RangDansLaPile(Fenetre->Id) < Ecran.RangDansLaPile(Couverture) &&
         std::chrono::steady_clock::now() < FinLever)
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  EXPECT_GT(Ecran.RangDansLaPile(Fenetre->Id), Ecran.RangDansLaPile(Couverture));
  EXPECT_TRUE(C.EnVie());
  ASSERT_TRUE(C.Signaler(SIGTERM));
  EXPECT_EQ(C.Attendre(), 0) << C.Erreurs();
}

TEST_F(ControleurBureau, TheWindowLocksItselfAsksForTheLoginAgainAndQuittingWithAProgramConnectedAsksFirst) {
  // A one-second auto-lock.
  {
    auto Registre = CreerRegistreFichiers(Env.Dossier.Sous("machine"), Env.Dossier.Sous("utilisateur"));
    const char* Cle = "Software\\Velmora\\Kalzane\\Controleur";
    ASSERT_EQ(Registre->CreerCle(RR_Machine, Cle), RG_Succes);
    ASSERT_EQ(Registre->EcrireValeur(RR_Machine, Cle, "Delai Verrouillage Automatique",
                                     TValeurRegistre{VR_Entier, std::string("\x01\x00\x00\x00", 4)}),
              RG_Succes);
  }
  const std::string Bon = LireFichier(fs::path(KZ_DOSSIER_CONSTRUCTION) / "KZSkin2008.skn");
  { std::ofstream(Env.Donnees / "KZSkin2008.skn", std::ios::binary) << Bon; }
  TControleur C({}, Environnement(), Env.Sortie("bureau.txt"), {}, Programme.string());
  TEcranX Ecran(X.Affichage());
  ASSERT_NO_FATAL_FAILURE(ConnecterSuperviseur(Ecran, C));
  // Nobody touches it: after a second it locks, the title no longer names the supervisor.
  const auto Verrouillee = [&] {
    const auto Fenetre = Ecran.FenetreDeTaille(LargeurFenetre, HauteurFenetre);
    return Fenetre && Fenetre->Titre.find("SPR") == std::string::npos;
  };
  ASSERT_TRUE(Attendre(Verrouillee, DelaiMs)) << C.Erreurs();
  EXPECT_TRUE(Accepte(Env.PortTcp)) << "locking the window does not stop serving";
  Ecran.AttendreDessinee(*Ecran.FenetreDeTaille(LargeurFenetre, HauteurFenetre), DelaiMs);
  Garder(Ecran.Capturer(*Ecran.FenetreDeTaille(LargeurFenetre, HauteurFenetre)), "controleur-fenetre-verrouillee.png");
  // A click on the "Utilisateurs" tab asks the supervisor's login again; three wrong passwords, each
  // said in a box over the dialog answered with Enter, keep it locked, and the dialog goes after the
  // third.
  const auto Fenetre = *Ecran.FenetreDeTaille(LargeurFenetre, HauteurFenetre);
  Ecran.Cliquer(Fenetre.X + 150, Fenetre.Y + 70);
  const auto Dialogue = Ecran.AttendreAutreFenetre(LargeurFenetre, HauteurFenetre, DelaiMs);
  ASSERT_TRUE(Dialogue) << C.Erreurs();
  for (int Essai = 0; Essai < 3; ++Essai) {
    Ecran.Ecrire("x");
    Ecran.Taper(0xFF0D);
    const auto Boite = Ecran.AttendreNouvelle({Fenetre.Id, Dialogue->Id}, DelaiMs, true, false);
    ASSERT_TRUE(Boite) << "attempt " << Essai << ": the failure is said" << C.Erreurs();
    Ecran.Taper(0xFF0D);
    ASSERT_TRUE(Ecran.AttendreFermeture(Boite->Id, DelaiMs));
  }
  ASSERT_TRUE(Ecran.AttendreFermeture(Dialogue->Id, DelaiMs)) << "the dialog goes after the third attempt";
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  EXPECT_EQ(Ecran.Fenetres().size(), 1u) << "no fourth attempt";
  EXPECT_TRUE(Verrouillee());

  // A program connected, the window locked: closing stops the server, which needs the supervisor's
  // right, so the login comes first; cancelled with Escape, nothing else is asked and it goes on
  // serving.
  const TDescripteur Client = ConnecterProgramme(Env.PortTcp, C);
  ASSERT_TRUE(Client.Valide()) << C.Erreurs();
  const auto Identification = [](const std::optional<TEcranX::TFenetre>& F) {
    return F && F->Titre.find("Identification") != std::string::npos;
  };
  Ecran.Fermer(Fenetre.Id);
  auto Connexion = Ecran.AttendreAutreFenetre(LargeurFenetre, HauteurFenetre, DelaiMs);
  ASSERT_TRUE(Identification(Connexion)) << (Connexion ? Connexion->Titre : C.Erreurs());
  Ecran.Taper(0xFF1B);
  ASSERT_TRUE(Ecran.AttendreFermeture(Connexion->Id, DelaiMs));
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  EXPECT_EQ(Ecran.Fenetres().size(), 1u) << "nothing is asked once the login is cancelled";
  EXPECT_TRUE(C.EnVie());
  EXPECT_TRUE(Accepte(Env.PortTcp));
  // Asked again, the login given: then the question, answered No (Escape): it goes on serving.
  Ecran.Fermer(Fenetre.Id);
  Connexion = Ecran.AttendreAutreFenetre(LargeurFenetre, HauteurFenetre, DelaiMs);
  ASSERT_TRUE(Identification(Connexion)) << (Connexion ? Connexion->Titre : C.Erreurs());
  Ecran.Taper(0xFF0D);
  ASSERT_TRUE(Ecran.AttendreFermeture(Connexion->Id, DelaiMs));
  auto Question = Ecran.AttendreAutreFenetre(LargeurFenetre, HauteurFenetre, DelaiMs);
  ASSERT_TRUE(Question) << C.Erreurs();
  EXPECT_FALSE(Identification(Question));
  // One program connected: the question says "Un programme est connecté".
  Garder(Ecran.Capturer(*Question), "controleur-quitter-un-programme.png");
  Ecran.Taper(0xFF1B);
  ASSERT_TRUE(Ecran.AttendreFermeture(Question->Id, DelaiMs));
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  EXPECT_TRUE(C.EnVie());
  EXPECT_TRUE(Accepte(Env.PortTcp));
  // Asked again (the login first if the auto-lock came meanwhile) and answered Yes: the program saves
  // its connection settings and ends. On a loaded machine the one-second auto-lock may also come while
  // the question waits for its key; it cancels the question, as it closes every box, and locks the
  // window. The window is then closed again.
  const auto Arrete = [&] { return C.Erreurs().find(" arr\xc3\xaat\xc3\xa9 (programme) : ") != std::string::npos; };
  for (int Tour = 0; Tour < 5 && C.EnVie() && !Arrete(); ++Tour) {
    Ecran.Fermer(Fenetre.Id);
    Question = Ecran.AttendreAutreFenetre(LargeurFenetre, HauteurFenetre, DelaiMs);
    ASSERT_TRUE(Question) << C.Erreurs();
    if (Identification(Question)) {
      Ecran.Taper(0xFF0D);
      ASSERT_TRUE(Ecran.AttendreFermeture(Question->Id, DelaiMs));
      Question = Ecran.AttendreAutreFenetre(LargeurFenetre, HauteurFenetre, DelaiMs);
      ASSERT_TRUE(Question) << C.Erreurs();
    }
    EXPECT_FALSE(Identification(Question));
    Ecran.Taper(0xFF0D);
    ASSERT_TRUE(
        Attendre([&] { return !C.EnVie() || Arrete() || (Ecran.Fenetres().size() == 1 && Verrouillee()); }, DelaiMs))
        << C.Erreurs();
  }
  EXPECT_EQ(C.Attendre(), 0) << C.Erreurs();
  for (const TypeRacineRegistre Racine : {RR_Machine, RR_Utilisateur})
    EXPECT_EQ(Env.LireParametre(Racine, "Port TCP Serveur"), std::to_string(Env.PortTcp));
}

// The system's reason for EADDRINUSE as the log and the box must give it (UTF-8): its French text
// where the machine has the system's French messages (the C library's translations, the French locale
// generated), else its untranslated one, whatever locale the program is started under.
std::string RaisonPortOccupe() {
  const locale_t Francais = ::newlocale(LC_ALL_MASK, "fr_FR.UTF-8", static_cast<locale_t>(nullptr));
  if (Francais) ::freelocale(Francais);
  const bool Traductions = fs::exists("/usr/share/locale/fr/LC_MESSAGES/libc.mo");
  std::cout << "[          ] the system's French messages: " << (Francais && Traductions ? "present" : "absent")
            << "\n";
  return Francais && Traductions ? "Adresse d\xc3\xa9j\xc3\xa0 utilis\xc3\xa9"
                                   "e"
                                 : "Address already in use";
}

// Another program listens on the TCP port: an occupant that lets go when it is freed.
struct TOccupantPort {
  explicit TOccupantPort(uint16_t Port) {
    sockaddr_in A{};
    A.sin_family = AF_INET;
    A.sin_port = htons(Port);
    A.sin_addr.s_addr = htonl(INADDR_ANY);
    Pret = ::bind(Socket.Fd(), reinterpret_cast<sockaddr*>(&A), sizeof A) == 0 && ::listen(Socket.Fd(), 1) == 0;
  }
  TDescripteur Socket{::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0)};
  bool Pret = false;
};

// A start that cannot serve still logs what started (version, mode, ports, data folder), and says
// why: with the supervisor's login cancelled; with the TCP port held by another program, whose system
// reason the box gives, and the log as well: in French where the machine has it, in the log's UTF-8,
// whatever locale and message languages the program is started with.
TEST_F(ControleurBureau, AStartThatCannotServeLogsItsStartLineAndSaysWhy) {
  // The build's skin file: no box says it is missing.
  fs::copy_file(fs::path(KZ_DOSSIER_CONSTRUCTION) / "KZSkin2008.skn", Env.Donnees / "KZSkin2008.skn");
  const std::string Ligne = "d\xc3\xa9marr\xc3\xa9 hors service (programme) : port UDP " + std::to_string(Env.PortUdp) +
                            ", port TCP " + std::to_string(Env.PortTcp) +
                            ", donn\xc3\xa9"
                            "es " +
                            Citer(Env.Donnees.string());
  {
    TControleur C({}, Environnement(), Env.Sortie("annulee.txt"), {}, Programme.string());
    TEcranX Ecran(X.Affichage());
    const auto Connexion = Ecran.AttendreAutreFenetre(LargeurFenetre, HauteurFenetre, DelaiMs);
    ASSERT_TRUE(Connexion) << C.Erreurs();
    Ecran.Taper(0xFF1B);  // Escape: the login is cancelled
    EXPECT_TRUE(C.AttendreTexte(Ligne)) << C.Erreurs();
    EXPECT_FALSE(Accepte(Env.PortTcp));
    ASSERT_TRUE(C.Signaler(SIGTERM));
    EXPECT_EQ(C.Attendre(), 0) << C.Erreurs();
  }
  const TOccupantPort Occupant(Env.PortTcp);
  ASSERT_TRUE(Occupant.Pret);
  const std::string Raison =
      "Impossible d'ouvrir le port TCP \"" + std::to_string(Env.PortTcp) + "\" (bind : " + RaisonPortOccupe() + ").";
  struct TLangue {
    const char* Lang;
    std::optional<std::string> Language;
    const char* Sortie;
  } const Langues[] = {
      {"fr_FR.UTF-8", std::nullopt, "occupe-fr.txt"},
      {"C", std::nullopt, "occupe-c.txt"},
      {"en_US.UTF-8", "en_US:en", "occupe-en.txt"},
  };
  for (const TLangue& L : Langues) {
    SCOPED_TRACE(L.Lang);
    auto V = Environnement();
    V["LANG"] = L.Lang;
    V["LANGUAGE"] = L.Language;
    TControleur C({}, V, Env.Sortie(L.Sortie), {}, Programme.string());
    TEcranX Ecran(X.Affichage());
    const auto Connexion = Ecran.AttendreAutreFenetre(LargeurFenetre, HauteurFenetre, DelaiMs);
    ASSERT_TRUE(Connexion) << C.Erreurs();
    Ecran.Taper(XK_Retour);
    ASSERT_TRUE(Ecran.AttendreFermeture(Connexion->Id, DelaiMs)) << C.Erreurs();
    const auto Boite = Ecran.AttendreAutreFenetre(LargeurFenetre, HauteurFenetre, DelaiMs);
    ASSERT_TRUE(Boite) << "the port refused is said" << C.Erreurs();
    if (&L == &Langues[0]) Garder(Ecran.Capturer(*Boite), "controleur-port-tcp-occupe.png");
    Ecran.Taper(XK_Retour);
    ASSERT_TRUE(Ecran.AttendreFermeture(Boite->Id, DelaiMs));
    // The box's text, as the log gives it: the reason's own bytes, never encoded twice ("Ã©").
    EXPECT_TRUE(C.AttendreTexte(Raison)) << C.Erreurs();
    EXPECT_TRUE(C.AttendreTexte(Ligne)) << C.Erreurs();
    EXPECT_EQ(C.Erreurs().find("\xc3\x83"), std::string::npos) << C.Erreurs();
    ASSERT_TRUE(C.Signaler(SIGTERM));
    EXPECT_EQ(C.Attendre(), 0) << C.Erreurs();
  }
}

// Each start's outcome is logged in the order the starts came: a start the port refused, then the
// window's button ("Mettre le contrôleur en service") pressed while the port is still taken, then once
// it is free. A start that serves logs its start line first, and no line of state before it. A port
// refused is logged when it is refused, while its box is still shown (and from the button with the
// window's hint): each line carries the time of the failure, not the time the box was closed.
TEST_F(ControleurBureau, EachStartsOutcomeIsLoggedInOrder) {
  fs::copy_file(fs::path(KZ_DOSSIER_CONSTRUCTION) / "KZSkin2008.skn", Env.Donnees / "KZSkin2008.skn");
  const std::string Ports = "port UDP " + std::to_string(Env.PortUdp) + ", port TCP " + std::to_string(Env.PortTcp);
  const std::string Raison = "Impossible d'ouvrir le port TCP \"" + std::to_string(Env.PortTcp) + "\" (bind : ";
  const std::string HorsService = "Le contr\xc3\xb4leur n'est pas en service";
  // The button's start says what the program's start says, with the ports.
  const std::string Etat = " en service (programme) : " + Ports;
  {
    std::optional<TOccupantPort> Occupant(std::in_place, Env.PortTcp);
    ASSERT_TRUE(Occupant->Pret);
    TControleur C({}, Environnement(), Env.Sortie("tentatives.txt"), {}, Programme.string());
    TEcranX Ecran(X.Affichage());
    // The box of the Fois-th refusal, closed once the log holds what it says (the hint too, from the
    // button: Indications of it in all).
    const auto FermerBoite = [&](std::size_t Fois, std::size_t Indications) {
      const auto Boite = Ecran.AttendreAutreFenetre(LargeurFenetre, HauteurFenetre, DelaiMs);
      ASSERT_TRUE(Boite) << "the port refused is said" << C.Erreurs();
      Attendre(
          [&] {
            return Occurrences(C.Erreurs(), Raison) >= Fois && Occurrences(C.Erreurs(), HorsService) >= Indications;
          },
          DelaiMs);
      EXPECT_EQ(Occurrences(C.Erreurs(), Raison), Fois) << "logged before its box closes:\n" << C.Erreurs();
      EXPECT_EQ(Occurrences(C.Erreurs(), HorsService), Indications) << C.Erreurs();
      Ecran.Taper(XK_Retour);
      ASSERT_TRUE(Ecran.AttendreFermeture(Boite->Id, DelaiMs));
    };
    const auto Connexion = Ecran.AttendreAutreFenetre(LargeurFenetre, HauteurFenetre, DelaiMs);
    ASSERT_TRUE(Connexion) << C.Erreurs();
    Ecran.Taper(XK_Retour);
    ASSERT_TRUE(Ecran.AttendreFermeture(Connexion->Id, DelaiMs)) << C.Erreurs();
    ASSERT_NO_FATAL_FAILURE(FermerBoite(1, 0));
    ASSERT_TRUE(C.AttendreTexte(HorsService)) << C.Erreurs();
    const auto Fenetre = Ecran.FenetreDeTaille(LargeurFenetre, HauteurFenetre);
    ASSERT_TRUE(Fenetre);
    ASSERT_TRUE(Ecran.AttendreDessinee(*Fenetre, DelaiMs));
    // The window's button, the port still taken: the box again.
    Ecran.Cliquer(Fenetre->X + LargeurFenetre - 70, Fenetre->Y + 38);
    ASSERT_NO_FATAL_FAILURE(FermerBoite(2, 2));
    // Then free.
    Occupant.reset();
    ASSERT_TRUE(Ecran.AttendreDessinee(*Fenetre, DelaiMs));
    Ecran.Cliquer(Fenetre->X + LargeurFenetre - 70, Fenetre->Y + 38);
    ASSERT_TRUE(AttendreService(Env.PortTcp, C)) << C.Erreurs();
    ASSERT_TRUE(C.AttendreTexte(Etat)) << C.Erreurs();
    ASSERT_TRUE(C.Signaler(SIGTERM));
    EXPECT_EQ(C.Attendre(), 0) << C.Erreurs();
    // The start's refusal, its start line and hint, then each attempt's outcome, in order.
    const std::string Journal = C.Erreurs();
    std::size_t Position = 0;
    for (const std::string& Attendu : {Raison, "d\xc3\xa9marr\xc3\xa9 hors service (programme) : " + Ports, HorsService,
                                       Raison, HorsService, Etat}) {
      const std::size_t Trouve = Journal.find(Attendu, Position);
      ASSERT_NE(Trouve, std::string::npos) << "\"" << Attendu << "\" after byte " << Position << ":\n" << Journal;
      Position = Trouve + Attendu.size();
    }
    EXPECT_EQ(Journal.find(Raison, Position), std::string::npos) << "three attempts, two refused:\n" << Journal;
  }
  // A start that serves: its start line alone says so, once; the stop says it stopped, with the ports.
  TControleur C({}, Environnement(), Env.Sortie("en-service.txt"), {}, Programme.string());
  TEcranX Ecran(X.Affichage());
  ASSERT_NO_FATAL_FAILURE(ConnecterSuperviseur(Ecran, C));
  ASSERT_TRUE(C.AttendreTexte(Etat)) << C.Erreurs();
  ASSERT_TRUE(C.Signaler(SIGTERM));
  EXPECT_EQ(C.Attendre(), 0) << C.Erreurs();
  const std::string Journal = C.Erreurs();
  EXPECT_EQ(Occurrences(Journal, Etat), 1u) << "no line of state besides the start line:\n" << Journal;
  EXPECT_GT(Journal.find(" arr\xc3\xaat\xc3\xa9 (programme) : " + Ports), Journal.find(Etat)) << Journal;
}

// A stop signal that comes while the start waits for the user (the missing skin file's box, the
// supervisor's login, the box of a TCP port taken) or while the window's button waits on such a box
// ends the program with status 0, and its log says the program stops without having served: once, and
// never that it may be started from its window, which goes with it. The button's box, after a start
// the port refused: the start's hint was true then, and again when the button's start failed, before
// its box; it is not said as the program ends.
TEST_F(ControleurBureau, AStopWhileTheStartWaitsForTheUserSaysTheProgramEndsWithoutServing) {
  const std::string Arret =
      "Arr\xc3\xaat demand\xc3\xa9 pendant le d\xc3\xa9marrage : le programme s'arr\xc3\xaate sans "
      "avoir servi.";
  const std::string Indication = "il peut \xc3\xaatre d\xc3\xa9marr\xc3\xa9 depuis sa fen\xc3\xaatre";
  const std::string Skin = LireFichier(fs::path(KZ_DOSSIER_CONSTRUCTION) / "KZSkin2008.skn");
  ASSERT_FALSE(Skin.empty());
  enum TypeAttente : uint8_t { AT_BoiteSkin, AT_Connexion, AT_BoitePort, AT_BoiteBouton };
  struct TCas {
    const char* Nom;
    TypeAttente Attente;
    std::size_t Arrets;       // the stop line
    std::size_t Indications;  // the hint to start it from its window
    const char* Sortie;
  } const Cas[] = {
      {"the missing skin file's box", AT_BoiteSkin, 1, 0, "arret-boite-skin.txt"},
      {"the supervisor's login", AT_Connexion, 1, 0, "arret-connexion.txt"},
      {"the box of the TCP port taken at the start", AT_BoitePort, 1, 0, "arret-boite-port.txt"},
      {"the box of the window's button, the port still taken", AT_BoiteBouton, 0, 2, "arret-boite-bouton.txt"},
  };
  for (const TCas& K : Cas) {
    SCOPED_TRACE(K.Nom);
    fs::remove(Env.Donnees / "KZSkin2008.skn");
    if (K.Attente != AT_BoiteSkin) std::ofstream(Env.Donnees / "KZSkin2008.skn", std::ios::binary) << Skin;
    std::optional<TOccupantPort> Occupant;
    if (K.Attente >= AT_BoitePort) {
      Occupant.emplace(Env.PortTcp);
      ASSERT_TRUE(Occupant->Pret);
    }
    TControleur C({}, Environnement(), Env.Sortie(K.Sortie), {}, Programme.string());
    TEcranX Ecran(X.Affichage());
    auto Attendue = Ecran.AttendreAutreFenetre(LargeurFenetre, HauteurFenetre, DelaiMs);
    ASSERT_TRUE(Attendue) << C.Erreurs();
    if (K.Attente >= AT_BoitePort) {
      Ecran.Taper(XK_Retour);  // the login
      ASSERT_TRUE(Ecran.AttendreFermeture(Attendue->Id, DelaiMs)) << C.Erreurs();
      Attendue = Ecran.AttendreAutreFenetre(LargeurFenetre, HauteurFenetre, DelaiMs);
      ASSERT_TRUE(Attendue) << "the port refused is said" << C.Erreurs();
    }
    if (K.Attente == AT_BoiteBouton) {
      Ecran.Taper(XK_Retour);
      ASSERT_TRUE(Ecran.AttendreFermeture(Attendue->Id, DelaiMs));
      ASSERT_TRUE(C.AttendreTexte(Indication)) << C.Erreurs();
      const auto Fenetre = Ecran.FenetreDeTaille(LargeurFenetre, HauteurFenetre);
      ASSERT_TRUE(Fenetre);
      ASSERT_TRUE(Ecran.AttendreDessinee(*Fenetre, DelaiMs));
      Ecran.Cliquer(Fenetre->X + LargeurFenetre - 70, Fenetre->Y + 38);
      Attendue = Ecran.AttendreAutreFenetre(LargeurFenetre, HauteurFenetre, DelaiMs);
      ASSERT_TRUE(Attendue) << "the port refused again" << C.Erreurs();
    }
    ASSERT_TRUE(C.Signaler(SIGTERM));
    EXPECT_EQ(C.Attendre(), 0) << C.Erreurs();
    const std::string Journal = C.Erreurs();
    EXPECT_EQ(Occurrences(Journal, Arret), K.Arrets) << Journal;
    EXPECT_EQ(Occurrences(Journal, Indication), K.Indications) << Journal;
  }
}

TEST_F(ControleurBureau, WithoutADisplayItRunsHeadlessAndSaysSoOnce) {
  auto V = Environnement();
  V["DISPLAY"] = std::nullopt;
  V["QT_QPA_PLATFORM"] = std::nullopt;
  TControleur C({}, V, Env.Sortie("sans-affichage.txt"), {}, Programme.string());
  ASSERT_TRUE(AttendreService(Env.PortTcp, C)) << C.Erreurs();
  ASSERT_TRUE(C.Signaler(SIGTERM));
  EXPECT_EQ(C.Attendre(), 0) << C.Erreurs();
  const std::string Journal = C.Erreurs();
  const std::string Ligne = "Aucun affichage disponible : le contr\xc3\xb4leur fonctionne sans fen\xc3\xaatre.";
  ASSERT_NE(Journal.find(Ligne), std::string::npos) << Journal;
  EXPECT_EQ(Journal.find(Ligne, Journal.find(Ligne) + 1), std::string::npos) << "once";
}

// Signals that come during the stop change nothing on the desktop either: a connected program that
// keeps its socket open holds the stop, and signals sent once it said "arrêté" still let it end with
// status 0.
TEST_F(ControleurBureau, SignalsDuringTheStopChangeNothing) {
  const std::string Skin = LireFichier(fs::path(KZ_DOSSIER_CONSTRUCTION) / "KZSkin2008.skn");
  ASSERT_FALSE(Skin.empty());
  { std::ofstream(Env.Donnees / "KZSkin2008.skn", std::ios::binary) << Skin; }
  TControleur C({}, Environnement(), Env.Sortie("bureau.txt"), {}, Programme.string());
  TEcranX Ecran(X.Affichage());
  ASSERT_NO_FATAL_FAILURE(ConnecterSuperviseur(Ecran, C));
  TClientEssai Client;
  ASSERT_TRUE(Client.Connecter(Env.PortTcp)) << C.Erreurs();
  ASSERT_TRUE(C.Signaler(SIGTERM));
  ASSERT_TRUE(C.AttendreTexte(" arr\xc3\xaat\xc3\xa9 (programme) : ")) << C.Erreurs();
  for (const int Signal : {SIGTERM, SIGINT, SIGTERM}) {
    C.Signaler(Signal);
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  EXPECT_EQ(C.Attendre(), 0) << C.Erreurs();
}

}  // namespace
}  // namespace kz
