// The installed controller runs as its unit runs it: installed into a temporary prefix, started with
// "-svc" and the unit's environment (a state folder, no data folder of its own, the user settings root
// below the state folder), it finds its read-only files in the installed share folder, keeps its data
// in the state folder, reports its readiness and stops cleanly.
#include "AideControleur.h"
#include "controller/app/ApplicationControleur.h"
#include "platform/os/LanceurCommandes.h"

namespace kz {
namespace {

namespace fs = std::filesystem;
using essai::DelaiMs;
using essai::TControleur;

TEST(Installation, TheInstalledControllerRunsAsItsUnitRunsIt) {
  essai::TEnvironnementControleur Env;
  ASSERT_TRUE(Env.Notification.Liee());
  // Staged in a temporary root (the unit goes to systemd's folder whatever the prefix): the program runs
  // from there, and the unit names it by its final path.
  const fs::path Racine = Env.Dossier.Chemin() / "racine";
  const fs::path Prefixe = "/opt/kalzane-essai";
  const TResultatCommande Installation = CreerLanceurCommandesSysteme()->Executer(
      "/usr/bin/env",
      {"DESTDIR=" + Racine.string(), KZ_CMAKE, "--install", KZ_DOSSIER_CONSTRUCTION, "--prefix", Prefixe.string()});
  ASSERT_TRUE(Installation.Reussie()) << Installation.Sortie << Installation.Erreurs;
  const fs::path Programme = Racine / Prefixe.relative_path() / "bin" / "controleur";
  std::optional<fs::path> FichierUnite;
  for (const auto& E : fs::recursive_directory_iterator(Racine))
    if (E.path().filename() == "DUREVI60Service.service") FichierUnite = E.path();
  ASSERT_TRUE(FichierUnite) << Installation.Sortie;

  // What the unit gives the service, in temporary folders.
  const fs::path Etat = Env.Dossier.Chemin() / "etat";
  fs::create_directories(Etat);
  auto Variables = Env.Environnement();
  Variables["KZ_DONNEES"] = std::nullopt;
  Variables["STATE_DIRECTORY"] = Etat.string();
  Variables["KZ_REGISTRE_UTILISATEUR"] = (Etat / "utilisateur").string();
  // The unit's command line is the installed program and "-svc".
  const std::string Unite = essai::LireFichier(*FichierUnite);
  const std::string Final = (Prefixe / "bin" / "controleur").string();
  EXPECT_NE(Unite.find("\nExecStart=" + Final + " -svc\n"), std::string::npos) << Unite;
  EXPECT_EQ(Unite, TexteUniteSystemd(DescriptionUniteControleur(Final)));

  TControleur Controleur({"-svc"}, Variables, Env.Sortie("installe.txt"), {}, Programme.string());
  EXPECT_EQ(Env.Notification.Recevoir(DelaiMs), "READY=1") << Controleur.Erreurs();
  EXPECT_TRUE(fs::exists(Etat / "DudEzuDI2008.Profils")) << Controleur.Erreurs();
  EXPECT_FALSE(fs::exists(Racine / Prefixe.relative_path() / "share/kalzane/DudEzuDI2008.Profils"));
  ASSERT_TRUE(Controleur.Signaler(SIGTERM));
  EXPECT_EQ(Env.Notification.Recevoir(DelaiMs), "STOPPING=1");
  EXPECT_EQ(Controleur.Attendre(), 0) << Controleur.Erreurs();
}

}  // namespace
}  // namespace kz
