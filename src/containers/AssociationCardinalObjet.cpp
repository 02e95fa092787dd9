/*
 * Expands the class macro once; comparisons and freeing stay in the header.
 */
#include "containers/AssociationCardinalObjet.h"

namespace kz {

KZ_IMPLEMENTER_CLASSE(TAssociationCardinalObjet)

}  // namespace kz
