// An in-place entry whose value a rule refuses, in the running program, on a bare X server and under
// openbox, left each way but Escape: Return, Tab, Shift+Tab, Down, Up, a click elsewhere. Each shows
// the box that says why; once it is closed (Return), the entry is open again over its place, and what
// is typed next replaces the refused text and is kept, with no second box. One program start per
// screen, each running the table of ways over its entries.
#include "EssaiClavier.h"

namespace kz {
namespace {

namespace fs = std::filesystem;
using namespace essai;

constexpr uint32_t XK_Tab = 0xFF09;

// A way of leaving an entry; Cliquer clicks elsewhere in the main window.
struct TSortie {
  const char* Nom;
  std::function<void(TEcranX& Ecran, const std::function<void()>& Cliquer)> Quitter;
};
const TSortie Sorties[] = {
    {"Return", [](TEcranX& E, const std::function<void()>&) { E.Taper(XK_Retour); }},
    {"Tab", [](TEcranX& E, const std::function<void()>&) { E.Taper(XK_Tab); }},
    {"Shift+Tab", [](TEcranX& E, const std::function<void()>&) { E.TaperMaj(XK_Tab); }},
    {"Down", [](TEcranX& E, const std::function<void()>&) { E.Taper(XK_Bas); }},
    {"Up", [](TEcranX& E, const std::function<void()>&) { E.Taper(XK_Haut); }},
    {"a click elsewhere", [](TEcranX&, const std::function<void()>& Cliquer) { Cliquer(); }},
};

class SortiesSaisiesBureau : public TEssaiClavier {
 protected:
  // The entry opened by a click at (Gauche, Haut), over R; Refuse typed, then the entry left that way:
  // the box that says why is closed with Return; then Correction typed with Return, and Garde holds
  // with no other box.
  void Quitter(int Gauche, int Haut, const QRect& R, const std::string& Refuse, const TSortie& Sortie,
               const std::function<void()>& Ailleurs, const std::string& Correction,
               const std::function<bool()>& Garde) {
    const QImage Vide = Zone(R);
    Cliquer(Gauche, Haut);
    ASSERT_TRUE(Change(R, Vide)) << "no entry opened";
    EcranLance->Saisir(Refuse);
    Sortie.Quitter(*EcranLance, Ailleurs);
    ASSERT_NO_FATAL_FAILURE(Repondre(XK_Retour));
    ASSERT_TRUE(EcranLance->AttendreDessinee(FenetreLancee, DelaiMs));
    EcranLance->Saisir(Correction);
    EcranLance->Taper(XK_Retour);
    const bool Garde1 = Attendre([&] { return Garde() || EcranLance->Fenetres().size() > 1; }, DelaiMs) && Garde();
    EXPECT_TRUE(Garde1) << "what was typed after the box was not kept " << Lance->Erreurs();
    EXPECT_EQ(EcranLance->Fenetres().size(), 1u) << "another box came";
    // What stays open (a box, the entry) is left, so that the next case starts from the screen.
    for (int I = 0; I < 4 && EcranLance->Fenetres().size() > 1; ++I) {
      EcranLance->Taper(XK_Echap);
      Attendre([&] { return EcranLance->Fenetres().size() == 1; }, 3000);
    }
    if (!Garde1) EcranLance->Taper(XK_Echap);
    ASSERT_TRUE(EcranLance->AttendreDessinee(FenetreLancee, DelaiMs));
  }
};

INSTANTIATE_TEST_SUITE_P(, SortiesSaisiesBureau, ::testing::Bool(), SortiesSaisiesBureau::NomGestionnaire);

// The connection settings, the controller stopped: the TCP port "0", however its entry is left; the
// click elsewhere is on the UDP port's entry.
TEST_P(SortiesSaisiesBureau, TheRefusedTcpPortComesBackHoweverItsEntryIsLeft) {
  ASSERT_NO_FATAL_FAILURE(Lancer());
  ASSERT_NO_FATAL_FAILURE(Arreter());
  ASSERT_NO_FATAL_FAILURE(Onglet(268, 70));
  const QRect Port(218, 330, 62, 17), Rappel(130, 410, 150, 20);  // the entry, "Port TCP : 49300"
  std::string Dernier;
  for (std::size_t N = 0; N < std::size(Sorties); ++N) {
    SCOPED_TRACE(std::string("left with ") + Sorties[N].Nom);
    const std::string Nouveau = "5012" + std::to_string(N + 1);
    const QImage AvantRappel = Zone(Rappel);
    ASSERT_NO_FATAL_FAILURE(Quitter(
        248, 338, Port, "0", Sorties[N], [&] { Cliquer(248, 213); }, Nouveau,
        [&] { return Zone(Rappel) != AvantRappel; }));
    Dernier = Nouveau;
  }

  ASSERT_TRUE(Lance->Signaler(SIGTERM));
  EXPECT_EQ(Lance->Attendre(), 0) << Lance->Erreurs();
  EXPECT_EQ(Env.LireParametre(RR_Utilisateur, "Port TCP Serveur"), Dernier);
}

// The users' screens: a code that exists on the users' creation row, a name another profile bears on
// the user profiles' creation row, however their entries are left; the click elsewhere is on the grid's
// title row.
TEST_P(SortiesSaisiesBureau, ARefusedCodeOrProfileNameComesBackHoweverItsEntryIsLeft) {
  ASSERT_NO_FATAL_FAILURE(LancerAvecABEtPaie());
  TControleur& C = *Lance;

  ASSERT_NO_FATAL_FAILURE(Onglet(150, 70));
  for (std::size_t N = 0; N < std::size(Sorties); ++N) {
    SCOPED_TRACE(std::string("a user's code, left with ") + Sorties[N].Nom);
    const std::string Code = "C" + std::to_string(N + 1);
    ASSERT_NO_FATAL_FAILURE(Quitter(
        60, 170, QRect(0, 162, LargeurFenetre, 17), "ab", Sorties[N], [&] { Cliquer(300, 145); },
        "c" + std::to_string(N + 1),
        [&] { return C.Erreurs().find("utilisateur \"" + Code + "\"") != std::string::npos; }));
    // The entry moves on to the new user's name, once drawn: left.
    ASSERT_TRUE(EcranLance->AttendreDessinee(FenetreLancee, DelaiMs));
    EcranLance->Taper(XK_Echap);
    ASSERT_TRUE(EcranLance->AttendreDessinee(FenetreLancee, DelaiMs));
  }

  ASSERT_NO_FATAL_FAILURE(Onglet(200, 76));
  for (std::size_t N = 0; N < std::size(Sorties); ++N) {
    SCOPED_TRACE(std::string("a user profile's name, left with ") + Sorties[N].Nom);
    const std::string Nom = "Gestion" + std::to_string(N + 1);
    ASSERT_NO_FATAL_FAILURE(Quitter(
        60, 162, QRect(10, 154, 220, 17), "Paie", Sorties[N], [&] { Cliquer(120, 137); }, Nom,
        [&] { return C.Erreurs().find("profil d'utilisateurs \"" + Nom + "\" n") != std::string::npos; }));
  }

  ASSERT_TRUE(C.Signaler(SIGTERM));
  EXPECT_EQ(C.Attendre(), 0) << C.Erreurs();
}

}  // namespace
}  // namespace kz
