/*
 * Holds visitors that act on one instance at a time: one gathers trace text, one counts, one
 * frees. Their TraiterInstance answers False, so none of them cuts a walk short, and the first two
 * keep their result in a field.
 */
#include "framework/TraiterInstance.h"

#include "framework/Tracable.h"

namespace kz {

KZ_IMPLEMENTER_CLASSE(TCustomTraiterInstance)
KZ_IMPLEMENTER_CLASSE(TTracerInstance)
KZ_IMPLEMENTER_CLASSE(TCompterInstances)
KZ_IMPLEMENTER_CLASSE(TSupprimerInstances)

TTracerInstance::TTracerInstance(bool Detail, bool ModeTexte, TCustomTraceur* Traceur)
    : TCustomTraiterInstance(true), FTraceur(Traceur), FDetail(Detail), FModeTexte(ModeTexte) {}

bool TTracerInstance::TraiterInstance(TObject* Instance) {
  if (auto* Tracable = Supports<ITracable>(Instance)) {
    if (FModeTexte) {
      // The test is on the text gathered so far, so empty results at the start leave no leading CR
      // LF.
      if (!FTexte.empty()) FTexte += "\r\n";
      FTexte += Tracable->TracerFin();
    } else {
      FTexte += Tracable->Tracer(FDetail, FTraceur);
    }
  }
  return false;
}

bool TCompterInstances::TraiterInstance(TObject* Instance) {
  (void)Instance;
  ++FNombre;
  return false;
}

bool TSupprimerInstances::TraiterInstance(TObject* Instance) {
  // The walk must not touch Instance after this call.
  kz::Free(Instance);
  return false;
}

}  // namespace kz
