// The real program registers itself as a system service from its "Fichier" menu, on an X server of the
// test's own: the command runs under the skinned wait screen, which the screen shows over the main
// window with its text for as long as systemctl works; then the wait screen is gone, the outcome is
// said in one box, the unit file is in the unit folder and systemctl was asked to reload and enable it.
//
// The machine the tests run on is not booted with systemd: the program runs in a mount namespace of
// its own whose /run holds what a booted system's does (/run/systemd/system), and a stand-in for
// systemctl, first in its PATH, records each call and takes four seconds to enable a unit, during which
// the wait screen's endless gauge keeps moving.
#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>

#include "EssaiBureau.h"

namespace kz {
namespace {

namespace fs = std::filesystem;
using namespace essai;

// systemctl as far as the program asks it: the units of the unit folder ($KZ_UNITES_SYSTEMD) are the
// ones it knows, each loaded from its file, inactive; "enable" takes four seconds; everything succeeds.
// Each call's arguments make one line of "<script>.appels".
constexpr const char* SystemctlEssai = R"sh(#!/bin/sh
printf '%s\n' "$*" >> "$0.appels"
case "$1" in
  enable) sleep 4 ;;
  list-unit-files)
    for f in "$KZ_UNITES_SYSTEMD"/*.service; do
      [ -f "$f" ] && printf '%s enabled\n' "${f##*/}"
    done ;;
  show)
    apres=0
    for a in "$@"; do
      if [ "$apres" = 1 ]; then
        f="$KZ_UNITES_SYSTEMD/$a"
        if [ -f "$f" ]; then
          printf 'Id=%s\nLoadState=loaded\nActiveState=inactive\nSubState=dead\nFreezerState=running\n' "$a"
          printf 'Description=%s\nFragmentPath=%s\n\n' "$(sed -n 's/^Description=//p' "$f")" "$f"
        else
          printf 'Id=%s\nLoadState=not-found\nActiveState=inactive\nSubState=dead\nFreezerState=running\n\n' "$a"
        fi
      fi
      [ "$a" = "--" ] && apres=1
    done ;;
esac
exit 0
)sh";

// Run before the program, inside its new mount namespace: a /run of its own that says systemd runs.
constexpr const char* RunSystemd =
    "mount -t tmpfs -o mode=0755 kz-run /run && mkdir -p /run/systemd/system /run/lock && exec \"$0\"";

class PatienceServiceBureau : public TEssaiBureau {
 protected:
  void SetUp() override {
    TEssaiBureau::SetUp();
    if (const std::string Raison = SansEspaceDeMontage(); !Raison.empty())
      GTEST_SKIP() << "no mount namespace of the test's own may be made here: " << Raison;
    const std::string Skin = LireFichier(fs::path(KZ_DOSSIER_CONSTRUCTION) / "KZSkin2008.skn");
    ASSERT_FALSE(Skin.empty());
    std::ofstream(Env.Donnees / "KZSkin2008.skn", std::ios::binary) << Skin;
    Outils = Env.Dossier.Sous("outils");
    Unites = Env.Dossier.Sous("unites");
    { std::ofstream(Outils / "systemctl") << SystemctlEssai; }
    ASSERT_EQ(::chmod((Outils / "systemctl").c_str(), 0755), 0);
  }
  // The program as a user on a systemd machine starts it, the stand-in first in its PATH.
  std::unique_ptr<TControleur> Demarrer() {
    auto V = Environnement();
    const char* Chemin = std::getenv("PATH");
    V["PATH"] = Outils.string() + ":" + (Chemin ? Chemin : "/usr/bin:/bin");
    V["KZ_UNITES_SYSTEMD"] = Unites.string();
    std::vector<std::string> Arguments = EspacesPropres({"--mount", "--propagation", "private"});
    Arguments.insert(Arguments.end(), {"/bin/sh", "-c", RunSystemd, Programme.string()});
    return std::make_unique<TControleur>(Arguments, V, Env.Sortie("bureau.txt"), fs::path(), "/usr/bin/unshare");
  }
  // The stand-in's calls so far, one line each.
  std::vector<std::string> Appels() const {
    std::vector<std::string> Lignes;
    std::ifstream F(Outils / "systemctl.appels");
    for (std::string L; std::getline(F, L);) Lignes.push_back(L);
    return Lignes;
  }
  bool Appele(const std::string& Ligne) const {
    const auto L = Appels();
    return std::find(L.begin(), L.end(), Ligne) != L.end();
  }

  fs::path Outils, Unites;
};

// The smallest rectangle holding both windows, as a window of the screen to capture.
TEcranX::TFenetre Ensemble(const TEcranX::TFenetre& A, const TEcranX::TFenetre& B) {
  const int X = std::min(A.X, B.X), Y = std::min(A.Y, B.Y);
  return {A.Id,
          A.Titre,
          X,
          Y,
          std::max(A.X + A.Largeur, B.X + B.Largeur) - X,
          std::max(A.Y + A.Hauteur, B.Y + B.Hauteur) - Y};
}

TEST_F(PatienceServiceBureau, RegisteringTheServiceRunsUnderTheSkinnedWaitScreenThenSaysItIsDone) {
  const auto C = Demarrer();
  TEcranX Ecran(X.Affichage());
  ASSERT_NO_FATAL_FAILURE(ConnecterSuperviseur(Ecran, *C));
  const auto Fenetre = *Ecran.FenetreDeTaille(LargeurFenetre, HauteurFenetre);
  const std::string Unite = "DUREVI60Service.service";
  EXPECT_FALSE(Appele("enable -- " + Unite)) << "nothing registered before the command";

  // "Fichier", then its first command: registering the service.
  Ecran.Cliquer(Fenetre.X + 22, Fenetre.Y + 10);
  const auto Menu = Ecran.AttendreAutreFenetre(LargeurFenetre, HauteurFenetre, DelaiMs);
  ASSERT_TRUE(Menu) << C->Erreurs();
  Ecran.Cliquer(Menu->X + 30, Menu->Y + 10);

  // While systemctl enables the unit, the wait screen is the one window over the main window.
  const auto Debut = std::chrono::steady_clock::now();
  while (!Appele("enable -- " + Unite) && std::chrono::steady_clock::now() - Debut < std::chrono::seconds(30))
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  ASSERT_TRUE(Appele("enable -- " + Unite)) << C->Erreurs();
  ASSERT_TRUE(Attendre([&] { return Ecran.Fenetres().size() >= 2; }, DelaiMs)) << C->Erreurs();
  const auto Fenetres = Ecran.Fenetres();
  ASSERT_EQ(Fenetres.size(), 2u) << "the main window and the wait screen, nothing else" << C->Erreurs();
  const auto Patience = Ecran.AttendreAutreFenetre(LargeurFenetre, HauteurFenetre, 1000, false);
  ASSERT_TRUE(Patience);
  EXPECT_LT(Patience->Largeur, LargeurFenetre);
  EXPECT_LT(Patience->Hauteur, HauteurFenetre);
  // Painted before systemctl keeps the program busy: skin 1's grey inside its dark border (the main
  // window's light blue lies under it), and the text's dark letters on its first line.
  const QImage Capture = Ecran.Capturer(*Patience);
  Garder(Ecran.Capturer(Ensemble(Fenetre, *Patience)), "controleur-patience-service.png");
  ASSERT_EQ(Capture.size(), QSize(Patience->Largeur, Patience->Hauteur));
  const auto Couleur = [&Capture](int Px, int Py) { return Capture.pixel(Px, Py) & 0xFFFFFFu; };
  const int L = Patience->Largeur, H = Patience->Hauteur;
  for (const auto& [Px, Py] : {std::pair{L / 2, H - 10}, std::pair{L - 30, H / 2}, std::pair{5, 5}})
    EXPECT_EQ(Couleur(Px, Py), 0xF2F2F2u) << "inside at " << Px << "," << Py;
  for (const auto& [Px, Py] :
       {std::pair{0, H / 2}, std::pair{L - 1, H / 2}, std::pair{L / 2, 0}, std::pair{L / 2, H - 1}})
    EXPECT_EQ(Couleur(Px, Py), 0x737373u) << "border at " << Px << "," << Py;
  int Encre = 0;
  for (int Py = 8; Py < 22; ++Py)
    for (int Px = 90; Px < 300; ++Px) Encre += qGray(Capture.pixel(Px, Py)) < 96;
  EXPECT_GT(Encre, 100) << "the text is written";
  // The endless gauge moves while systemctl works: a later picture of the screen differs.
  EXPECT_TRUE(Attendre([&] { return Ecran.Capturer(*Patience) != Capture; }, DelaiMs))
      << "the wait screen stood still while systemctl worked";

  // Once systemctl is done, the wait screen goes and one box says the service is registered.
  ASSERT_TRUE(Ecran.AttendreFermeture(Patience->Id, DelaiMs)) << "the wait screen is left on screen";
  std::optional<TEcranX::TFenetre> Boite = Ecran.AttendreAutreFenetre(LargeurFenetre, HauteurFenetre, DelaiMs);
  ASSERT_TRUE(Boite) << C->Erreurs();
  EXPECT_NE(Boite->Id, Patience->Id);
  Garder(Ecran.Capturer(*Boite), "controleur-service-enregistre.png");
  Ecran.Taper(XK_Retour);
  ASSERT_TRUE(Ecran.AttendreFermeture(Boite->Id, DelaiMs));
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  EXPECT_EQ(Ecran.Fenetres().size(), 1u) << "nothing left over the main window";

  // systemd was asked to read the new unit, then to enable it; the unit runs this program as a service.
  const auto Liste = Appels();
  const auto Activation = std::find(Liste.begin(), Liste.end(), "enable -- " + Unite);
  ASSERT_NE(Activation, Liste.end());
  ASSERT_NE(Activation, Liste.begin());
  EXPECT_EQ(*(Activation - 1), "daemon-reload");
  EXPECT_EQ(std::count(Liste.begin(), Liste.end(), "enable -- " + Unite), 1);
  const std::string Texte = LireFichier(Unites / Unite);
  for (const std::string& Ligne :
       {std::string("Description=Velmora - Ctrl KZ60\n"), "ExecStart=" + Programme.string() + " -svc\n",
        std::string("Type=notify\n"), std::string("WantedBy=multi-user.target\n")})
    EXPECT_NE(Texte.find(Ligne), std::string::npos) << Ligne << "in\n" << Texte;
  ASSERT_TRUE(C->Signaler(SIGTERM));
  EXPECT_EQ(C->Attendre(), 0) << C->Erreurs();
}

}  // namespace
}  // namespace kz
