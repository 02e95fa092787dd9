#include "controller/app/ApplicationVelmora.h"

#include "framework/ServiceVelmora.h"
#include "platform/os/Repertoires.h"
#include "platform/os/ServiceMessages.h"
#include "platform/rtl/ALaSortie.h"
#include "platform/rtl/SysUtils.h"

namespace kz {

namespace {

TApplicationVelmora* GInstance = nullptr;
bool GConstructionEnCours = false;
TClassRef GClasse = nullptr;

std::vector<std::string>& Parametres() {
  static std::vector<std::string> P;
  return P;
}

// The program file's name without folder and extension.
std::string NomProgramme() {
  std::string Nom = CheminProgramme();
  if (const auto Barre = Nom.find_last_of('/'); Barre != std::string::npos) Nom.erase(0, Barre + 1);
  if (const auto Point = Nom.find_last_of('.'); Point != std::string::npos && Point > 0) Nom.erase(Point);
  return Nom;
}

// Inside a catch block: the message of the exception being handled; false for EAbort, which is
// silent.
bool MessageExceptionCourante(std::string& Message) {
  try {
    throw;
  } catch (const EAbort&) {
    return false;
  } catch (const Exception& E) {
    Message = E.Message();
  } catch (const std::exception& E) {
    Message = E.what();
  } catch (...) {
    Message = "Exception";
  }
  return true;
}

void JournaliserExceptionCourante() {
  std::string Message;
  if (MessageExceptionCourante(Message)) Journaliser(NJ_Erreur, Message);
}

}  // namespace

KZ_IMPLEMENTER_CLASSE(TApplicationVelmora)

TApplicationVelmora::TApplicationVelmora()
    : TObjetAbonne(nullptr), FTitre(NomProgramme()), FServiceNT(Create<TServiceNTVelmora>()) {}

TApplicationVelmora::~TApplicationVelmora() { kz::Free(FServiceNT); }

void TApplicationVelmora::AfterConstruction() {
  TObjetAbonne::AfterConstruction();
  // Here rather than in the constructor, so that the most derived override is the one that runs.
  DefinirIdentiteService();
  FServiceNT->DeterminerModeService(ParametresProgramme());
}

void TApplicationVelmora::AfficherInformation(const std::string& Titre, const std::string& Texte) {
  (void)Titre;
  JournaliserMessage(Texte);
}

void TApplicationVelmora::AfficherCompteRendu(const std::string& Titre, const std::string& Texte) {
  (void)Titre;
  JournaliserMessage(Texte);
}

void TApplicationVelmora::TitreDepuisRessource(const std::string& NomRessource, std::string& Titre) {
  (void)NomRessource;
  Titre.clear();
}

void TApplicationVelmora::Executer() {
  try {
    Initialiser();
  } catch (...) {
    // Nothing is shown (the level that failed showed what it had to); the reason goes to the log so
    // that a service that does not start says why.
    JournaliserExceptionCourante();
    FCodeSortie = 1;
    Terminer();
  }
  // A stop signal that came during the start ends it now, with the status a stop has, before anything
  // is served.
  if (!Termine()) FServiceNT->PrendreSignauxEnAttente();
  ArretPendantDemarrage();
  try {
    BoucleDeMessages();
  } catch (...) {
    JournaliserExceptionCourante();
  }
  try {
    Finaliser();
  } catch (...) {
    JournaliserExceptionCourante();
  }
}

void TApplicationVelmora::Initialiser() {
  const int32_t Avant = FNombreInitialisations++;
  IBoucleEvenements* Boucle = BoucleCourante();
  if (Avant != 0 || !Boucle) return;
  FBoucle = Boucle;
  FEtapeInactiviteInstallee = true;
  InstallerAvantBlocage(*Boucle);
  DemarrerService();
}

void TApplicationVelmora::Finaliser() {
  if (FNombreInitialisations == 1 && FBoucle) {
    ArreterService();
    FServiceNT->SetDescription(std::string());
    FEtapeInactiviteInstallee = false;
    FBoucle->DefinirAvantBlocage(nullptr);
    DetruireFiches();
    FBoucle = nullptr;
  }
  --FNombreInitialisations;
}

void TApplicationVelmora::BoucleDeMessages() {
  IBoucleEvenements* Boucle = BoucleCourante();
  // A start that failed or was stopped shows nothing (the server does not start).
  if (!Termine()) AfficherFichePrincipale();
  if (Boucle) {
    InstallerAvantBlocage(*Boucle);
    // Start-up is over: the service manager may consider the service running.
    if (!Termine()) FServiceNT->SignalerDemarrage();
    do {
      try {
        FServicesAuBlocage = true;
        // One turn: what is waiting, or the first event after an idle moment.
        bool Fait = false;
        Boucle->ExecuterJusqua([&Fait] {
          const bool Resultat = Fait;
          Fait = true;
          return Resultat;
        });
      } catch (...) {
        GererException();
      }
    } while (!Termine());
    FServicesAuBlocage = false;
    if (!FEtapeInactiviteInstallee) Boucle->DefinirAvantBlocage(nullptr);
  }
  TServicesApplication::ExecuterServices(0);
  TServicesApplication::DesactiverServices();
}

void TApplicationVelmora::Terminer() {
  FTermine = true;
  if (IBoucleEvenements* Boucle = BoucleCourante()) Boucle->Quitter();
}

bool TApplicationVelmora::ArretPendantDemarrage() {
  // Terminer is the start's own failure, which says why itself: only a stop asked from outside is meant.
  if (FTermine || !Termine()) return false;
  if (!FArretPendantDemarrageDit)
    Journaliser(NJ_Notice, "Arrêt demandé pendant le démarrage : le programme s'arrête sans avoir servi.");
  FArretPendantDemarrageDit = true;
  return true;
}

bool TApplicationVelmora::Termine() const {
  if (FTermine) return true;
  IBoucleEvenements* Boucle = BoucleCourante();
  return Boucle && Boucle->QuitterDemande();
}

void TApplicationVelmora::GererException() { JournaliserExceptionCourante(); }

bool TApplicationVelmora::MessagesVisibles() const {
  return GestionnaireAfficherMessageInstalle() && !EstModeService();
}

void TApplicationVelmora::DemarrerService() {
  if (!FBoucle) return;
  if (EstModeService())
    FServiceNT->DemarrerDispatcherService(*FBoucle);
  else
    FServiceNT->SurveillerSignauxArret(*FBoucle);
}

void TApplicationVelmora::ArreterService() { FServiceNT->Arreter(); }

void TApplicationVelmora::EtapeInactivite() {
  if (!FServicesActifs) return;
  bool Done = true;
  if (SurInactivite) SurInactivite(nullptr, Done);
  TServicesApplication::ExecuterServices(1);
  // Not done: another idle moment comes at once instead of waiting for an event.
  if (!Done && FBoucle) FBoucle->Poster([] {});
}

void TApplicationVelmora::AvantBlocage() {
  try {
    // The queue is empty: group 0 once per turn of the message loop, then the idle step.
    if (FServicesAuBlocage) {
      FServicesAuBlocage = false;
      TServicesApplication::ExecuterServices(0);
    }
    if (FEtapeInactiviteInstallee) EtapeInactivite();
  } catch (...) {
    GererException();
  }
}

void TApplicationVelmora::InstallerAvantBlocage(IBoucleEvenements& Boucle) {
  Boucle.DefinirAvantBlocage([this] { AvantBlocage(); });
}

// --- The class reference and the instance

void DefinirClasseApplication(TClassRef Classe) {
  if (!Classe || !Classe->InheritsFrom(&TApplicationVelmora::StaticClass()))
    throw EInvalidCast("Invalid class typecast");
  GClasse = Classe;
}

TClassRef ClasseApplication() { return GClasse ? GClasse : &TApplicationVelmora::StaticClass(); }

KZ_IMPLEMENTER_CLASSE(TInstanceApplicationVelmora)

void TInstanceApplicationVelmora::Finaliser() {
  TApplicationVelmora* Instance = GInstance;
  GInstance = nullptr;
  kz::Free(Instance);
}

TApplicationVelmora* TInstanceApplicationVelmora::Instance() { return GInstance; }

TApplicationVelmora* ApplicationCourante() {
  if (GInstance) return GInstance;
  // The constructors must not ask for the instance they are making.
  if (GConstructionEnCours) throw EInvalidOperation("L'application est en cours de construction");
  GConstructionEnCours = true;
  TObject* Objet = nullptr;
  {
    const TALaSortie Fin([] { GConstructionEnCours = false; });
    Objet = ClasseApplication()->Create();
  }
  GInstance = dynamic_cast<TApplicationVelmora*>(Objet);
  TClasseFinalisable::Enregistrer<TInstanceApplicationVelmora>();
  return GInstance;
}

void AccesApplicationInvalide(TApplicationVelmora* Application, const TClass& Classe) {
  (void)Application, (void)Classe;
  throw EInvalidCast("Invalid class typecast");
}

void DefinirParametresProgramme(std::vector<std::string> P) { Parametres() = std::move(P); }

const std::vector<std::string>& ParametresProgramme() { return Parametres(); }

}  // namespace kz
