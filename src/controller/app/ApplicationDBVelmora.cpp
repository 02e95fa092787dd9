#include "controller/app/ApplicationDBVelmora.h"

#include "framework/ServiceVerifiables.h"

namespace kz {

KZ_IMPLEMENTER_CLASSE(TApplicationDBVelmora)

TApplicationDBVelmora::TApplicationDBVelmora() {
  TSingletonService::Classe<TSingletonVerifiables>().Abonner(this, {-1});
}

TApplicationDBVelmora::~TApplicationDBVelmora() {
  // The service may already be gone at program end (it is finalised before the instance): taking the
  // subscription back must not make it again.
  if (TServiceVerifiables* Service = TSingletonVerifiables::ServiceExistant()) Service->Desabonner(this);
}

bool TApplicationDBVelmora::Notifier(TObject* Emetteur, TypeEventId Evenement, void* Donnee) {
  if (Evenement == EventErreursVerification)
    SurErreurVerification(Supports<IVerifiable>(Emetteur), static_cast<TErreur*>(Donnee));
  else if (Evenement == EventActivationService)
    SurChangementService(Supports<IService>(Emetteur));
  return true;
}

}  // namespace kz
