#pragma once
// The product's base classes: a TBaseRizude is always named after the path of the application's
// network base of rank 0 (NetBaseApplication (0)), whatever name it is given; TBaseKZ is the product's
// own base. Neither adds anything else.
#include <string>

#include "network/netbase/BaseReseau.h"

namespace kz {

class TBaseRizude : public TBasePersistante {
  KZ_CLASSE(TBaseRizude, TBasePersistante)
 public:
  TBaseRizude() = default;
  // Nom is kept only when the application has no network base to name it after.
  explicit TBaseRizude(const std::string& Nom);

  // The name a TBaseRizude takes: the path of the application's first network base, else Nom.
  static std::string NomBaseApplication(const std::string& Nom);
};

}  // namespace kz
