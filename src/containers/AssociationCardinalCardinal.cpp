/*
 * Expands the class macro once; the comparisons are inline in the header.
 */
#include "containers/AssociationCardinalCardinal.h"

namespace kz {

KZ_IMPLEMENTER_CLASSE(TAssociationCardinalCardinal)

}  // namespace kz
