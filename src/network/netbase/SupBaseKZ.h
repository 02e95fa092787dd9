#pragma once
// The product's base and the kinds of peer it works with. The controller uses the two interlocutor
// types only: the persistence type (its default interlocutor runs orders locally) and the clients type
// (the interlocutor bound to the server component sends asynchronously).
#include <cstdint>
#include <string>

#include "network/netbase/BaseRizude.h"
#include "network/objects/Interlocuteur.h"

namespace kz {

class TBaseKZ : public TBaseRizude {
  KZ_CLASSE(TBaseKZ, TBaseRizude)
 public:
  TBaseKZ() = default;
  explicit TBaseKZ(const std::string& Nom) : TBaseRizude(Nom) {}
};

// An interlocutor type that carries one 32-bit value, which the system stores and never reads. The
// registry of interlocutor types makes types without value (0).
class TTypeInterlocuteurBase : public TTypeInterlocuteur {
 public:
  // The virtual constructor with a value.
  struct TMetaclasse : TTypeInterlocuteur::TMetaclasse {
    using TTypeInterlocuteur::TMetaclasse::TMetaclasse;
    virtual TTypeInterlocuteurBase* CreerAvecValeur(int32_t Valeur) const = 0;
  };
  template <class T, class Base = TMetaclasse>
  struct TMetaclasseDe : TTypeInterlocuteur::TMetaclasseDe<T, Base> {
    using TTypeInterlocuteur::TMetaclasseDe<T, Base>::TMetaclasseDe;
    TTypeInterlocuteurBase* CreerAvecValeur(int32_t Valeur) const override { return kz::Create<T>(Valeur); }
  };

  KZ_CLASSE(TTypeInterlocuteurBase, TTypeInterlocuteur)
 public:
  TTypeInterlocuteurBase() = default;
  explicit TTypeInterlocuteurBase(int32_t Valeur) : FValeur(Valeur) {}

  int32_t Valeur() const { return FValeur; }

 private:
  int32_t FValeur = 0;
};

class TTypeInterlocuteurPersistanceKZ : public TTypeInterlocuteurBase {
  KZ_CLASSE(TTypeInterlocuteurPersistanceKZ, TTypeInterlocuteurBase)
 public:
  TTypeInterlocuteurPersistanceKZ() = default;
  explicit TTypeInterlocuteurPersistanceKZ(int32_t Valeur) : TTypeInterlocuteurBase(Valeur) {}
};

class TTypeInterlocuteurClientsKZ : public TTypeInterlocuteurBase {
  KZ_CLASSE(TTypeInterlocuteurClientsKZ, TTypeInterlocuteurBase)
 public:
  TTypeInterlocuteurClientsKZ() = default;
  explicit TTypeInterlocuteurClientsKZ(int32_t Valeur) : TTypeInterlocuteurBase(Valeur) {}
};

}  // namespace kz
