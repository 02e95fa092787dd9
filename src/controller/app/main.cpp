// The controller program: the module initialisations of every layer, the application object's run on
// the program's event loop, then the finalisations. The exit status is the application's.
//
// Without "-svc" and with a display, it is the desktop program: the user interface's layers join the
// module list and the platform's application object (the toolkit, its loop, the screens) is made
// before the application object. As a service, or without a display, the user interface is never
// started, not even its modules: the controller runs headless and says so once in its log.
#include <sys/resource.h>

#include <exception>

#include "containers/ModulesContainers.h"
#include "controller/app/ApplicationVelmora.h"
#include "controller/app/LigneCommande.h"
#include "controller/app/ModulesApp.h"
#include "database/ModulesDatabase.h"
#include "framework/ModulesFramework.h"
#include "localisation/ModulesLocalisation.h"
#include "localisation/Traduction.h"
#include "network/netbase/ModulesNetbase.h"
#include "network/objects/ModulesObjects.h"
#include "network/server/ModulesServer.h"
#include "network/transport/ModulesTransport.h"
#include "network/users/ModulesUsers.h"
#include "platform/gui/Affichage.h"
#include "platform/gui/Forms.h"
#include "platform/net/BoucleEvenements.h"
#include "platform/os/ModulesOs.h"
#include "platform/os/ServiceMessages.h"
#include "platform/os/ServiceSysteme.h"
#include "platform/rtl/Modules.h"
#include "platform/rtl/ModulesRtl.h"
#include "platform/rtl/Windows1252.h"
#include "ui/controls/ModulesControls.h"
#include "ui/skin/ModulesSkin.h"

namespace {

// Every connection holds a descriptor: the controller may use as many as the system lets it.
void ReleverLimiteDescripteurs() {
  rlimit Limite = {};
  if (::getrlimit(RLIMIT_NOFILE, &Limite) == 0 && Limite.rlim_cur < Limite.rlim_max) {
    Limite.rlim_cur = Limite.rlim_max;
    ::setrlimit(RLIMIT_NOFILE, &Limite);
  }
}

}  // namespace

int main(int argc, char** argv) {
  // --help, --version and unknown arguments end here, before anything starts.
  const std::vector<std::string> Parametres = kz::ParametresLigneCommande(argc, argv);
  if (const int Code =
          kz::TraiterLigneCommande(Parametres, argc > 0 && argv[0] ? kz::Utf8VersCp1252(argv[0]) : "controleur");
      Code >= 0)
    return Code;
  ReleverLimiteDescripteurs();
  // A stop signal that comes while the controller stops (a second SIGTERM, a Ctrl-C pressed twice)
  // changes nothing: the stop already under way ends it, with its own exit status.
  kz::GarderSignauxArretJusquALaFin();
  kz::TListeModules Liste;
  kz::AjouterModulesRtl(Liste);
  kz::AjouterModulesOs(Liste);
  kz::AjouterModulesFramework(Liste);
  kz::AjouterModulesContainers(Liste);
  kz::AjouterModulesDatabase(Liste);
  kz::AjouterModulesLocalisation(Liste);
  const bool Bureau = !kz::CommutateurServicePresent(Parametres) && kz::AffichageDisponible();
  if (Bureau) {
    kz::AjouterModulesControls(Liste);
    kz::AjouterModulesSkin(Liste);
  }
  kz::AjouterModulesTransport(Liste);
  kz::AjouterModulesObjects(Liste);
  kz::AjouterModulesNetbase(Liste);
  kz::AjouterModulesUsers(Liste);
  kz::AjouterModulesServer(Liste);
  kz::AjouterModulesApp(Liste);
  try {
    kz::InitialiserModules(Liste);
  } catch (const std::exception& E) {
    kz::JournaliserMessage(E.what());
    return 1;
  }

  kz::DefinirParametresProgramme(Parametres);
  // Headless, the loop stands for the platform's application object (the loop without Qt, as on the
  // network loops: Qt's dispatcher would add its own poll to every turn); it outlives the application
  // object, which the finalisations free. On the desktop the platform's application object makes the
  // loop; it goes once the application object has ended its run (every window with it).
  std::unique_ptr<kz::IBoucleEvenements> Boucle;
  kz::TPtr<kz::TApplication> Plateforme;
  if (Bureau) {
    Plateforme.reset(kz::Create<kz::TApplication>());
    // The toolkit writes its own texts, dates and file types in the language module's language.
    Plateforme->DefinirLocale(kz::ChaineTraduiteOuFrancais("LocaleModuleDeLangue", "fr_FR"));
  } else {
    Boucle = kz::CreerBoucleEvenementsAutonome();
    kz::DefinirBoucleCourante(Boucle.get());
    kz::Journaliser(kz::NJ_Notice, kz::CommutateurServicePresent(Parametres)
                                       ? "Service : le contrôleur fonctionne sans fenêtre."
                                       : "Aucun affichage disponible : le contrôleur fonctionne sans fenêtre.");
  }
  int Code = 1;
  try {
    kz::TApplicationVelmora* Application = kz::ApplicationCourante();
    Application->Executer();
    Code = Application->CodeSortie();
  } catch (const std::exception& E) {
    kz::JournaliserMessage(E.what());
  }
  Plateforme.reset();
  kz::FinaliserModules(Liste);
  kz::DefinirBoucleCourante(nullptr);
  return Code;
}
