/*
 * Expands the class macro for four types whose members are defined inline.
 */
#include "network/netbase/SupBaseKZ.h"

namespace kz {

KZ_IMPLEMENTER_CLASSE(TBaseKZ)
KZ_IMPLEMENTER_CLASSE(TTypeInterlocuteurBase)
KZ_IMPLEMENTER_CLASSE(TTypeInterlocuteurPersistanceKZ)
KZ_IMPLEMENTER_CLASSE(TTypeInterlocuteurClientsKZ)

}  // namespace kz
