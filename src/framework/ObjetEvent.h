#pragma once
// Publish/subscribe through integer events. A publisher keeps, per subscriber, the list of events the
// subscriber wants; triggering an event hands it to every subscriber whose list holds it (or that asked
// for every event), in ascending subscriber address, until one answers False.
//
// A subscriber must unsubscribe before it is destroyed: the publisher keeps only its address.
// Everything runs on the calling thread, synchronously.
#include <cstdint>
#include <initializer_list>
#include <vector>

#include "framework/ObjetInterfacable.h"
#include "framework/TemplateAssoc.h"

namespace kz {

using TypeEventId = int32_t;

// A list of event identifiers handled as a set; {-1} stands for every event.
struct TypeListeEventId {
  std::vector<TypeEventId> Liste;

  bool Contient(TypeEventId Evenement) const;
  // Same length and every identifier of this list found in the other.
  bool Egale(const TypeListeEventId& Autre) const;
  bool IncluseDans(const TypeListeEventId& Autre) const;
  bool StrictementIncluseDans(const TypeListeEventId& Autre) const { return IncluseDans(Autre) && !Egale(Autre); }
};

// The program-wide lists {-1} and {}.
const TypeListeEventId& ListeTousEvenements();
const TypeListeEventId& ListeAucunEvenement();

// Subscriptions: subscriber objects by address to their event lists.
class TAssociationObjetTypeListeEventId final
    : public TTemplateAssoc<TAssociationObjetTypeListeEventId, TObject*, TypeListeEventId> {
  KZ_CLASSE(TAssociationObjetTypeListeEventId, TObjetInterfacable)
 public:
  TAssociationObjetTypeListeEventId() : TTemplateAssoc(ListeAucunEvenement(), true, false, false) {}

  static int ComparerClefs(TObject* A, TObject* B) { return ComparerAdresses(A, B); }
  // -1 when strictly included, 0 when equal, 1 otherwise.
  static int ComparerValeurs(const TypeListeEventId& A, const TypeListeEventId& B);
  static bool ValeursEgales(const TypeListeEventId& A, const TypeListeEventId& B) { return A.Egale(B); }
};

class IObjetAbonnant : public virtual IInterface {
 public:
  KZ_IID("{2976B4CE-F0DA-4151-81AC-A00A6696ECA1}")
  virtual void Abonner(TObject* Abonne, const std::vector<TypeEventId>& Evenements) = 0;
  virtual void Desabonner(TObject* Abonne) = 0;
  virtual void Declencher(TypeEventId Evenement, void* Donnee) = 0;
};

class IObjetAbonne : public virtual IInterface {
 public:
  KZ_IID("{08E95E7E-B296-47C2-8EA9-AFB8DAEB133F}")
  virtual void SAbonner(IObjetAbonnant* Abonnant, const std::vector<TypeEventId>& Evenements) = 0;
  virtual void SeDesabonner(IObjetAbonnant* Abonnant) = 0;
  // Emetteur is the publisher. True lets the broadcast go on, False stops it.
  virtual bool Notifier(TObject* Emetteur, TypeEventId Evenement, void* Donnee) = 0;
};

class TObjetAbonnant : public TObjetInterfacable, public IObjetAbonnant {
  KZ_CLASSE(TObjetAbonnant, TObjetInterfacable)
  KZ_INTERFACES(IObjetAbonnant)
 public:
  explicit TObjetAbonnant(IInterface* Controleur = nullptr) : TObjetInterfacable(Controleur) {}
  ~TObjetAbonnant() override;

  // A new identifier from the program-wide counter: 1, 2, 3 ... never reused. Main thread only.
  static TypeEventId NouvelEventId();

  void Abonner(TObject* Abonne, const std::vector<TypeEventId>& Evenements) override;
  void Desabonner(TObject* Abonne) override;
  void Declencher(TypeEventId Evenement, void* Donnee) override;

  // Null until the first subscription.
  TAssociationObjetTypeListeEventId* Abonnements() const { return FAbonnements; }

 private:
  TAssociationObjetTypeListeEventId* FAbonnements = nullptr;
};

class TObjetAbonne : public TObjetInterfacable, public IObjetAbonne {
  KZ_CLASSE(TObjetAbonne, TObjetInterfacable)
  KZ_INTERFACES(IObjetAbonne)
 public:
  explicit TObjetAbonne(IInterface* Controleur = nullptr) : TObjetInterfacable(Controleur) {}
  void SAbonner(IObjetAbonnant* Abonnant, const std::vector<TypeEventId>& Evenements) override;
  void SeDesabonner(IObjetAbonnant* Abonnant) override;
  // The base lets every broadcast go on.
  bool Notifier(TObject* Emetteur, TypeEventId Evenement, void* Donnee) override;
};

// Both publisher and subscriber.
class TObjetEvent : public TObjetAbonnant, public IObjetAbonne {
  KZ_CLASSE(TObjetEvent, TObjetAbonnant)
  KZ_INTERFACES(IObjetAbonne)
 public:
  explicit TObjetEvent(IInterface* Controleur = nullptr) : TObjetAbonnant(Controleur) {}
  void SAbonner(IObjetAbonnant* Abonnant, const std::vector<TypeEventId>& Evenements) override;
  void SeDesabonner(IObjetAbonnant* Abonnant) override;
  bool Notifier(TObject* Emetteur, TypeEventId Evenement, void* Donnee) override;
};

}  // namespace kz
