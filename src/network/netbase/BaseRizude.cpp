/*
 * Picks the base's name before TBasePersistante is constructed, so a later change of the
 * application's network base does not rename it.
 */
#include "network/netbase/BaseRizude.h"

#include "network/netbase/ApplicationNetBases.h"
#include "network/netbase/NetBase.h"

namespace kz {

KZ_IMPLEMENTER_CLASSE(TBaseRizude)

std::string TBaseRizude::NomBaseApplication(const std::string& Nom) {
  TNetBase* Base = NetBaseApplication(0);
  return Base ? Base->Chemin() : Nom;
}

TBaseRizude::TBaseRizude(const std::string& Nom) : TBasePersistante(NomBaseApplication(Nom)) {}

}  // namespace kz
