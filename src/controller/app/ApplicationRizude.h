#pragma once
// TApplicationRizude: the application level that keeps the program's network bases, made on demand by
// the virtual CreerNetBase and freed by Finaliser.
//
// A base is any object that CreerNetBase makes; the network database asks for its bases through the
// hook of network/netbase/ApplicationNetBases.h, which the first Initialiser installs (and the last
// Finaliser removes): there a base must be a TNetBase. The controller makes none: CreerNetBase is
// abstract here and nothing overrides it, so asking for a missing base ends in the abstract-call error.
#include <memory>
#include <vector>

#include "controller/app/ApplicationDBVelmora.h"

namespace kz {

class TApplicationRizude : public TApplicationDBVelmora {
  KZ_CLASSE(TApplicationRizude, TApplicationDBVelmora)
 public:
  TApplicationRizude();
  ~TApplicationRizude() override;

  // The base level's Initialiser; then, for the first one, the network database's hook.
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
  class TCrochetNetBases;
  std::vector<TObject*> FNetBases;
  std::unique_ptr<TCrochetNetBases> FCrochet;
};

// The current application's network base Numero. EInvalidCast when the application is not a
// TApplicationRizude.
TObject* NetBaseApplicationCourante(int32_t Numero);

}  // namespace kz
