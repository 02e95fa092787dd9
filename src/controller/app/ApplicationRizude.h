#pragma once
// TApplicationRizude: the application level that keeps the program's network bases, made on demand by
// the virtual CreerNetBase and freed by Finaliser.
//
// The network database framework comes later; until then a base is any object that CreerNetBase makes
// (the framework's TNetBase will be one). The controller makes none: CreerNetBase is abstract here and
// nothing overrides it, so asking for a missing base ends in the abstract-call error.
#include <vector>

#include "controller/app/ApplicationDBVelmora.h"

namespace kz {

class TApplicationRizude : public TApplicationDBVelmora {
  KZ_CLASSE(TApplicationRizude, TApplicationDBVelmora)
 public:
  TApplicationRizude() = default;

  void Initialiser() override;
  // Frees every network base and empties the list, then the base level's Finaliser.
  void Finaliser() override;

  // Abstract: raises EAbstractError.
  virtual TObject* CreerNetBase();
  // Lengthens the list to Numero + 1 entries when shorter (new entries null), fills entry Numero with
  // CreerNetBase when it is null, and answers it. The list owns its bases.
  virtual TObject* NetBase(int32_t Numero);

  const std::vector<TObject*>& NetBases() const { return FNetBases; }

 private:
  std::vector<TObject*> FNetBases;
};

// The current application's network base Numero. EInvalidCast when the application is not a
// TApplicationRizude.
TObject* NetBaseApplicationCourante(int32_t Numero);

}  // namespace kz
