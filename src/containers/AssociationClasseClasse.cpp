/*
 * Expands the class macro once; the address comparisons are in the header.
 */
#include "containers/AssociationClasseClasse.h"

namespace kz {

KZ_IMPLEMENTER_CLASSE(TAssociationClasseClasse)

}  // namespace kz
