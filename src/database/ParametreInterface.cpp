/*
 * Enters the interface parameter class in two registries, by type name and by class.
 */
#include "database/ParametreInterface.h"

namespace kz {

KZ_IMPLEMENTER_CLASSE(TParametreInterface)

void InitialiserParametreInterface() {
  TCustomParametre::EnregistrerType(TParametreInterface::StaticClass(), "INTERFACE");
  TGestionnaireNomsDeClasse::Enregistrer<TParametreInterface>();
}

}  // namespace kz
