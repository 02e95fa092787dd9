// The security tab of the running program, driven as a user would: the panel lists the station the
// protocol test client identified from; with the server stopped, level 4, a forbidden range and the
// filtering of the workstations give exactly the expected line of "controleur.txt"; "10.0.0.300" is
// refused by the range entry; after the restart a loopback client inside the forbidden range is
// refused. Screenshots of the panel and the settings screen go to docs/images.
#include "EssaiBureau.h"
#include "ClientEssai.h"
#include "network/server/VclServeur.h"
#include "network/transport/CodesOrdres.h"

namespace kz {
namespace {

namespace fs = std::filesystem;
using namespace essai;

using SecuriteBureau = TEssaiBureau;

bool Attendre(const std::function<bool()>& Condition, int Millisecondes) {
  const auto Fin = std::chrono::steady_clock::now() + std::chrono::milliseconds(Millisecondes);
  while (!Condition() && std::chrono::steady_clock::now() < Fin)
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  return Condition();
}

// The dark pixels (text) of a rectangle of a capture.
int PixelsSombres(const QImage& Image, int X, int Y, int Largeur, int Hauteur) {
  int N = 0;
  for (int J = Y; J < Y + Hauteur && J < Image.height(); ++J)
    for (int I = X; I < X + Largeur && I < Image.width(); ++I)
      if (qGray(Image.pixel(I, J)) < 80) ++N;
  return N;
}

TEST_F(SecuriteBureau, ThePanelListsTheIdentifiedStationAndTheSettingsScreenWritesTheFileTheServerObeys) {
  const std::string Skin = LireFichier(fs::path(KZ_DOSSIER_CONSTRUCTION) / "KZSkin2008.skn");
  { std::ofstream(Env.Donnees / "KZSkin2008.skn", std::ios::binary) << Skin; }
  TControleur C({}, Environnement(), Env.Sortie("bureau.txt"), {}, Programme.string());
  TEcranX Ecran(X.Affichage());
  ASSERT_NO_FATAL_FAILURE(ConnecterSuperviseur(Ecran, C));
  const auto Fenetre = *Ecran.FenetreDeTaille(LargeurFenetre, HauteurFenetre);
  const auto Cliquer = [&](int Gauche, int Haut) { Ecran.Cliquer(Fenetre.X + Gauche, Fenetre.Y + Haut); };
  const auto Capture = [&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(400));
    return Ecran.Capturer(*Ecran.FenetreDeTaille(LargeurFenetre, HauteurFenetre));
  };

  // A station announces itself and identifies: the black list watches it.
  TClientEssai A;
  ASSERT_TRUE(A.Connecter(Env.PortTcp)) << C.Erreurs();
  A.Envoyer(CM_ENVOYER_HOST, HostClient(GP_Client, "POSTE-A"));
  ASSERT_TRUE(A.Attendre(CM_ENVOYER_HOST, DelaiMs));
  A.Identifier("SPR", "", "", "", CleConnexion("SPR", "", "", ""));

  // The security tab shows its settings screen; its second display is the panel, which lists the
  // station with its name and address.
  Cliquer(380, 70);
  Garder(Capture(), "controleur-securite-parametres.png");
  Cliquer(418, 75);
  QImage Image = Capture();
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
  Cliquer(393, 75);
  std::this_thread::sleep_for(std::chrono::milliseconds(400));
  Cliquer(286, 187);
  // A range typed on a list's creation row: its first address, Enter, its last, Enter.
  const auto SaisirPlage = [&](int Gauche, int Haut, const char* De, const char* Fin) {
    Cliquer(Gauche, Haut);
    for (const char* Adresse : {De, Fin}) {
      std::this_thread::sleep_for(std::chrono::milliseconds(300));
      Ecran.Ecrire(Adresse);
      Ecran.Taper(0xFF0D);
    }
  };
  SaisirPlage(140, 388, "127.0.0.1", "127.0.0.9");
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  Cliquer(546, 280);
  Cliquer(581, 520);
  const fs::path Fichier = Env.Donnees / "controleur.txt";
  const std::string Attendu =
      "version 1.0;NiveauSecurite:4;BOOLEAN:GererParInterdiction:1;BOOLEAN:FiltrageDesApplications:1;"
      "IP:127.0.0.1:127.0.0.9:ParametreSecuriteClientServeur_AdresseInderdite:ParametreSecuriteClientServeur_Aucune;"
      "IP:::ParametreSecuriteClientServeur_AdresseServeur:ParametreSecuriteClientServeur_AdresseClient;;\r\n";
  EXPECT_TRUE(Attendre([&] { return LireFichier(Fichier) == Attendu; }, DelaiMs)) << LireFichier(Fichier);
  Garder(Capture(), "controleur-securite-parametres-arrete.png");

  // "10.0.0.300" is refused by the range entry, said in a box; the file stays as it was.
  SaisirPlage(400, 344, "10.0.0.1", "10.0.0.300");
  const auto Refus = Ecran.AttendreAutreFenetre(LargeurFenetre, HauteurFenetre, DelaiMs);
  ASSERT_TRUE(Refus) << "the invalid address is said";
  Ecran.Taper(0xFF0D);
  ASSERT_TRUE(Ecran.AttendreFermeture(Refus->Id, DelaiMs));
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  EXPECT_EQ(LireFichier(Fichier), Attendu);

  // Started again, the controller refuses a loopback client inside the forbidden range: no
  // connection number, the refusal in the log. (Without a window manager the window has not the focus
  // back after the box: the first press on the button may only give it, so it is pressed until the
  // controller serves.)
  ASSERT_TRUE(Attendre(
      [&] {
        Cliquer(768, 39);
        return Attendre([&] { return Accepte(Env.PortTcp); }, 1500);
      },
      DelaiMs))
      << C.Erreurs();
  TClientEssai B;
  EXPECT_FALSE(B.Connecter(Env.PortTcp)) << "a forbidden address gets no connection";
  EXPECT_TRUE(Attendre([&] { return C.Erreurs().find("adresse interdite") != std::string::npos; }, DelaiMs))
      << C.Erreurs();
}

}  // namespace
}  // namespace kz
