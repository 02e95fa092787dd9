#include "containers/ModulesContainers.h"

#include "containers/ArrayOfBooleen.h"
#include "containers/ArrayOfClasses.h"
#include "containers/ArrayOfDouble.h"
#include "containers/ArrayOfDuree.h"
#include "containers/ArrayOfInt64.h"
#include "containers/ArrayOfInteger.h"
#include "containers/ArrayOfNumero.h"
#include "containers/ArrayOfReal.h"
#include "containers/ArrayOfSingle.h"
#include "containers/ArrayOfString.h"
#include "containers/ArrayOfTDateTime.h"
#include "containers/ArrayOfWideString.h"

namespace kz {

// The typed containers' modules. Each array module registers its classes by name so that the object
// stream can re-create them; only ArrayOfNumero announces itself. The associations register nothing.
// The zero duration that ArrayOfDuree empties slots with holds no reference, so it has nothing to
// release at the end.
void AjouterModulesContainers(TListeModules& Liste) {
  Liste.push_back({"ArrayOfClasses", InitialiserArrayOfClasses, nullptr});
  Liste.push_back({"ArrayOfInteger", InitialiserArrayOfInteger, nullptr});
  Liste.push_back({"ArrayOfBooleen", InitialiserArrayOfBooleen, nullptr});
  Liste.push_back({"ArrayOfInt64", InitialiserArrayOfInt64, nullptr});
  Liste.push_back({"ArrayOfTDateTime", InitialiserArrayOfTDateTime, nullptr});
  Liste.push_back({"ArrayOfDouble", InitialiserArrayOfDouble, nullptr});
  Liste.push_back({"ArrayOfReal", InitialiserArrayOfReal, nullptr});
  Liste.push_back({"ArrayOfSingle", InitialiserArrayOfSingle, nullptr});
  Liste.push_back({"ArrayOfString", InitialiserArrayOfString, nullptr});
  Liste.push_back({"ArrayOfWideString", InitialiserArrayOfWideString, nullptr});
  Liste.push_back({"ArrayOfNumero", InitialiserArrayOfNumero, nullptr});
  Liste.push_back({"ArrayOfDuree", InitialiserArrayOfDuree, nullptr});
}

}  // namespace kz
