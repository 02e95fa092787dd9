/*
 * Expands the class macro once; construction and comparisons are header code.
 */
#include "containers/AssociationObjetClasse.h"

namespace kz {

KZ_IMPLEMENTER_CLASSE(TAssociationObjetClasse)

}  // namespace kz
