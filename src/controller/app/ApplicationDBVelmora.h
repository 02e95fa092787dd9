#pragma once
// TApplicationDBVelmora: the application level that listens to the verification service. It subscribes
// to every event of the service at construction and unsubscribes when it goes; a run that found errors
// reaches SurErreurVerification, a change of the service's activity SurChangementService.
#include "controller/app/ApplicationVelmora.h"
#include "framework/Resultat.h"
#include "framework/ServiceVelmora.h"
#include "framework/Verification.h"

namespace kz {

class TApplicationDBVelmora : public TApplicationVelmora {
  KZ_CLASSE(TApplicationDBVelmora, TApplicationVelmora)
 public:
  TApplicationDBVelmora();
  ~TApplicationDBVelmora() override;

  // The verification service's error event calls SurErreurVerification with the emitter's IVerifiable
  // and the error chain; the activity event of a service calls SurChangementService with the emitter's
  // IService. Always True.
  bool Notifier(TObject* Emetteur, TypeEventId Evenement, void* Donnee) override;

  virtual void SurErreurVerification(IVerifiable* Verifiable, TErreur* Erreur) { (void)Verifiable, (void)Erreur; }
  virtual void SurChangementService(IService* Service) { (void)Service; }
};

}  // namespace kz
