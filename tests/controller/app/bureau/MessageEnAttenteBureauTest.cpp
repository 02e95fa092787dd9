// The desktop controller's start-up may ask for an information box without showing it at once: the box
// waits, and the application's idle step shows it at the first idle moment of the run (over the
// supervisor's login, which the main window asks for as it is shown); once it is answered, the run
// goes on and later idle moments show nothing more. The controller's own application object on the
// offscreen platform, with its real start-up, on folders, settings and ports of its own.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "AideControleur.h"
#include "controller/app/ApplicationControleur.h"
#include "controller/app/NetUserSkinee.h"
#include "network/users/BaseUtilisateurs.h"
#include "network/users/netctrls.h"
#include "platform/gui/EnvironnementGui.h"
#include "platform/os/ServiceMessages.h"
#include "ui/skin/VMMessages.h"
#include "ui/skin/VMMessagesNCheckBox.h"

namespace kz {
namespace {

namespace fs = std::filesystem;
using namespace essai;

constexpr const char* TexteDemarrage = "L'annuaire a été importé.";

// What the run saw: the answer of the box asked at start-up, and each idle step of the application.
struct TSuivi {
  int32_t Reponse = -1;
  bool IdleInstalle = false;
  int32_t Inactivites = 0;
  int32_t EtapeEnCours = 0;  // the number of the outermost idle step running, 0 between steps
  // After each outermost idle step: the boxes still waiting and the boxes on screen.
  std::vector<std::pair<int32_t, int32_t>> ApresEtapes;
};
TSuivi GSuivi;

// The controller's start-up, then one information box asked without being shown at once; the idle step
// the start-up installed is followed, step by step.
class TControleurBoiteAuDemarrage : public TApplicationControleur {
  KZ_CLASSE(TControleurBoiteAuDemarrage, TApplicationControleur)
 public:
  void Initialiser() override {
    TApplicationControleur::Initialiser();
    GSuivi.Reponse =
        AfficherMessage(true, TexteDemarrage, std::string(), GM_Information2, BM_OK, nullptr, 0, 0, 0, false);
    GSuivi.IdleInstalle = static_cast<bool>(SurInactivite);
    SurInactivite = [Programme = SurInactivite](TObject* Sender, bool& Fait) {
      const bool Externe = GSuivi.EtapeEnCours == 0;
      ++GSuivi.Inactivites;
      if (Externe) GSuivi.EtapeEnCours = GSuivi.Inactivites;
      if (Programme) Programme(Sender, Fait);
      if (!Externe) return;
      GSuivi.EtapeEnCours = 0;
      GSuivi.ApresEtapes.emplace_back(NombreMessagesEnAttente(), NombreMessagesAffiches());
    };
  }
};
KZ_IMPLEMENTER_CLASSE(TControleurBoiteAuDemarrage)

// The box of that class on top of the screen, shown modally and not yet answered, or null.
template <typename T>
T* Affichee() {
  T* Haut = nullptr;
  for (int I = 0; I < Screen()->FormCount(); ++I)
    if (auto* B = dynamic_cast<T*>(Screen()->Forms(I)); B && B->Visible() && B->Modal() && B->ModalResult() == mrNone)
      Haut = B;
  return Haut;
}

class MessageEnAttenteBureau : public ::testing::Test {
 protected:
  void SetUp() override {
    // The program's folders, settings roots and ports, as the real program gets them; the display is
    // the test program's own.
    for (const auto& [Nom, Valeur] : Env.Environnement(false))
      if (Nom != "DISPLAY" && Nom != "WAYLAND_DISPLAY" && Nom != "QT_QPA_PLATFORM")
        FVariables.push_back(std::make_unique<TVariableEnvironnement>(Nom.c_str(), Valeur));
    const std::string Skin = LireFichier(fs::path(KZ_DOSSIER_CONSTRUCTION) / "KZSkin2008.skn");
    ASSERT_FALSE(Skin.empty());
    std::ofstream(Env.Donnees / "KZSkin2008.skn", std::ios::binary) << Skin;
    GSuivi = TSuivi();
    FClasse = ClasseApplication();
    TInstanceApplicationVelmora::Finaliser();
    DefinirParametresProgramme({});
    DefinirClasseApplication(&TControleurBoiteAuDemarrage::StaticClass());
    // The program's loop: a loop of its own over the toolkit's dispatcher, as the platform's is, so
    // that the end of the program's run does not end the test program's loop.
    FBoucle = CreerBoucleEvenementsSysteme();
    FBouclePrecedente = DefinirBoucleCourante(FBoucle.get());
  }
  void TearDown() override {
    TInstanceApplicationVelmora::Finaliser();
    DefinirBoucleCourante(FBouclePrecedente);
    FBoucle.reset();
    DefinirClasseApplication(FClasse);
    FermerFichierBaseUtilisateurs();
    DefinirCheminBaseUtilisateurs("");
    BaseUtilisateurs::Finaliser();
    BaseUtilisateurs::Initialiser();
  }

  TEnvironnementControleur Env;
  std::vector<std::unique_ptr<TVariableEnvironnement>> FVariables;
  TClassRef FClasse = nullptr;
  std::unique_ptr<IBoucleEvenements> FBoucle;
  IBoucleEvenements* FBouclePrecedente = nullptr;
};

TEST_F(MessageEnAttenteBureau, ABoxAskedBeforeTheLoopShowsAtItsFirstIdleMomentAndOnlyOnce) {
  // What the screen shows, looked at every 20 ms: the queued box is read and closed; then the
  // supervisor's login (the empty password of a fresh directory) is given; two idle steps after that,
  // the run ends.
  struct TVu {
    std::string Texte;
    int32_t Etape = -1;
    int32_t Inactivites = -1;
  };
  std::vector<TVu> Boites;
  int32_t InactivitesApresConnexion = -1;
  int32_t Tours = 0;
  const TIdentifiantSurveillance Regard = FBoucle->DemarrerMinuterie(20, true, [&] {
    ++Tours;
    if (auto* B = Affichee<TVMCustomMessage>()) {
      auto* N = Supports<INCheckBox>(B);
      Boites.push_back({N ? N->GetMessage() : std::string(), GSuivi.EtapeEnCours, GSuivi.Inactivites});
      B->CliquerBouton(VMBFermer);
      return;
    }
    if (auto* Connexion = Affichee<TPasswordDlgSkinee>(); Connexion && (!Boites.empty() || Tours > 500)) {
      Connexion->EditMotDePasse()->SetText("");
      Connexion->CliquerBouton(VMBOK);
      InactivitesApresConnexion = GSuivi.Inactivites;
      return;
    }
    const bool Fini = InactivitesApresConnexion >= 0 && GSuivi.Inactivites >= InactivitesApresConnexion + 2;
    if (Fini || Tours > 1500) ApplicationCourante()->Terminer();
  });
  ApplicationCourante()->Executer();
  FBoucle->Arreter(Regard);

  EXPECT_TRUE(GSuivi.IdleInstalle) << "the desktop start-up installs the idle step";
  EXPECT_EQ(GSuivi.Reponse, 0) << "asked without being shown: no answer yet";
  ASSERT_EQ(Boites.size(), 1u) << "the box is shown once";
  EXPECT_EQ(Boites[0].Texte, TexteDemarrage);
  EXPECT_EQ(Boites[0].Etape, 1) << "shown from the run's first idle step";
  EXPECT_GE(InactivitesApresConnexion, 0) << "the supervisor's login came after the box";
  ASSERT_GE(GSuivi.ApresEtapes.size(), 2u);
  // The first step ended once the box was answered; no later step found a box waiting or on screen.
  for (std::size_t I = 0; I < GSuivi.ApresEtapes.size(); ++I)
    EXPECT_EQ(GSuivi.ApresEtapes[I], std::make_pair(0, 0)) << "idle step " << I + 1;
  EXPECT_LT(Tours, 1500) << "the run ended by itself";
  EXPECT_EQ(ApplicationCourante()->CodeSortie(), 0);
}

}  // namespace
}  // namespace kz
