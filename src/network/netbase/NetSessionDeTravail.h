#pragma once
// The work session of a network base: an "active" flag that the base's writing ends after each file.
// The session object is made by the base from its session class, with the base as controlling
// interface, on the first request for ISessionDeTravail; starting and ending a session raise
// EvtSessionDeTravail on the base with the session as data.
#include <type_traits>

#include "framework/ObjetEvent.h"

namespace kz {

// Allocated by the module's initialisation.
extern TypeEventId EvtSessionDeTravail;
void InitialiserEvenementsSessionDeTravail();

class ISessionDeTravail : public virtual IInterface {
 public:
  KZ_IID("{37C94AD7-4235-4878-949C-5C684892E474}")
  // When inactive and the session's own test allows it: active, then the event.
  virtual void DebuterSession() = 0;
  // When active: inactive, then the event.
  virtual void TerminerSession() = 0;
  virtual bool EstSessionActive() = 0;
  // The base the session belongs to.
  virtual void SetDonneeSession(TObject* Donnee) = 0;
};

class TNetSessionDeTravail : public TObjetInterfacable, public ISessionDeTravail {
 public:
  // The virtual constructor through which a base makes its session from a class reference.
  struct TMetaclasse : TClass {
    using TClass::TClass;
    virtual TNetSessionDeTravail* Creer(IInterface* Controleur) const = 0;
  };
  template <class T, class Base = TMetaclasse>
  struct TMetaclasseDe : TObjetInterfacable::TMetaclasseDe<T, Base> {
    using TObjetInterfacable::TMetaclasseDe<T, Base>::TMetaclasseDe;
    TNetSessionDeTravail* Creer(IInterface* Controleur) const override {
      if constexpr (std::is_abstract_v<T>)
        AbstractError((this->ClassName() + ".Create").c_str());
      else
        return kz::Create<T>(Controleur);
    }
  };

  KZ_CLASSE(TNetSessionDeTravail, TObjetInterfacable)
  KZ_INTERFACES(ISessionDeTravail)
 public:
  TNetSessionDeTravail() = default;
  // Controleur: the base.
  explicit TNetSessionDeTravail(IInterface* Controleur) : TObjetInterfacable(Controleur) {}

  TObject* DonneeSession() const { return FDonnee; }

  // The session's own test: whether a session may start. True here.
  virtual bool SessionPossible() { return true; }

  void DebuterSession() override;
  void TerminerSession() override;
  bool EstSessionActive() override { return FActive; }
  void SetDonneeSession(TObject* Donnee) override { FDonnee = Donnee; }

 private:
  void Signaler();

  TObject* FDonnee = nullptr;
  bool FActive = false;
};

}  // namespace kz
