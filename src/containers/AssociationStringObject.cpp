/*
 * Expands the class macro once; key comparison and freeing are header code.
 */
#include "containers/AssociationStringObject.h"

namespace kz {

KZ_IMPLEMENTER_CLASSE(TAssociationStringObject)

}  // namespace kz
