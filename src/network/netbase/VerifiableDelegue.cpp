/*
 * Holds the delegate's class definition macro; its methods are inline in the header.
 */
#include "network/netbase/VerifiableDelegue.h"

namespace kz {

KZ_IMPLEMENTER_CLASSE(TVerifiableDelegue)

}  // namespace kz
