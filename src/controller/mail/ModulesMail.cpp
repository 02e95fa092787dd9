#include "controller/mail/ModulesMail.h"

#include "controller/mail/EnvoiCourriersHtml.h"

namespace kz {

// The batch's result travels like every other result: its class is known by name.
void AjouterModulesMail(TListeModules& Liste) {
  Liste.push_back(
      ModuleAnnonce("EnvoiCourriersHtml", [] { TSerializable::Enregistrer<TResultatEnvoiCourriersHtml>(); }));
}

}  // namespace kz
