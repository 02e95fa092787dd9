#include "controller/app/ServiceNTVelmora.h"

namespace kz {

KZ_IMPLEMENTER_CLASSE(TServiceNTVelmora)

TServiceNTVelmora::~TServiceNTVelmora() { CesserSurveillance(); }

void TServiceNTVelmora::DeterminerModeService(const std::vector<std::string>& ParametresProgramme) {
  FModeService = (!FNomService.empty() || !FNomAffiche.empty()) && CommutateurServicePresent(ParametresProgramme);
}

void TServiceNTVelmora::DemarrerDispatcherService(IBoucleEvenements& Boucle) { SurveillerSignauxArret(Boucle); }

bool TServiceNTVelmora::SurveillerSignauxArret(IBoucleEvenements& Boucle) {
  if (FBoucle) return true;
  if (!FSignaux.Installer()) return false;
  FBoucle = &Boucle;
  FSurveillance =
      Boucle.SurveillerDescripteur(FSignaux.Descripteur(), TypeSurveillance::Lecture, [this] { TraiterSignaux(); });
  return true;
}

bool TServiceNTVelmora::PrendreSignauxEnAttente() { return FBoucle && TraiterSignaux(); }

bool TServiceNTVelmora::TraiterSignaux() {
  if (FSignaux.LireSignaux().empty()) return false;
  // The manager's stop is reported at once; the program finishes its shutdown afterwards.
  if (FModeService) Controler(SERVICE_CONTROL_STOP);
  if (FBoucle) FBoucle->Quitter();
  return true;
}

void TServiceNTVelmora::SignalerDemarrage() {
  if (!FModeService) return;
  FPret = true;
  NotifierServicePret();
}

void TServiceNTVelmora::Controler(uint32_t Code) {
  if (Code != SERVICE_CONTROL_STOP) return;
  // Reported once: a second stop (a second signal, then the program's end) adds nothing.
  if (!FArrete && FModeService) NotifierServiceArret();
  FArrete = true;
}

void TServiceNTVelmora::Arreter() {
  // A service that never said it was ready has no stop to report: the manager sees it end.
  if (!FArrete) {
    if (FPret)
      Controler(SERVICE_CONTROL_STOP);
    else
      FArrete = true;
  }
  CesserSurveillance();
}

void TServiceNTVelmora::CesserSurveillance() {
  if (FBoucle) {
    FBoucle->Arreter(FSurveillance);
    FBoucle = nullptr;
    FSurveillance = 0;
  }
  FSignaux.Retirer();
}

}  // namespace kz
