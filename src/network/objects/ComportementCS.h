#pragma once
// Behaviours: where an order runs. An order does not know it; its interlocutor's behaviour class
// decides: here (TComportementLocal), handed to the order's interlocutor (TComportementOrdreParDefaut),
// sent without waiting (TComportementAsynchrone), or sent with the answer awaited
// (TComportementEnvoiRequete).
//
// A behaviour is used as a class reference through its one class-level operation Executer (Ordre,
// Interlocuteur). The local, asynchronous and request behaviours ask the interlocutor for their
// interface first, then the order; the default behaviour asks the order only. When neither answers,
// the result is a new TErreur "Le comportement client serveur <behaviour> n'est pas implémenté par la
// classe <interlocutor's class, or the order's without interlocutor>". Nothing here raises.
//
// The errors returned belong to the caller (or to the garbage collector when the error was made
// collectable), except where an operation says otherwise.
#include <string>

#include "framework/ObjetInterfacable.h"

namespace kz {

class TErreur;
class TOrdreReseau;
class TInterlocuteur;

// The order's side passes null as Ordre: the order runs itself.
class IComportementLocal : public virtual IInterface {
 public:
  KZ_IID("{F1967C70-F6AD-4750-810A-7EC0C9A87DC9}")
  virtual TErreur* ExecuterLocalement(TOrdreReseau* Ordre) = 0;
};

// Answered by orders only: the order hands itself to its interlocutor.
class IComportementOrdreParDefaut : public virtual IInterface {
 public:
  KZ_IID("{1EC6586E-7588-46C5-A2AF-9608C93D1CF8}")
  virtual TErreur* ExecuterParDefaut(TOrdreReseau* Ordre) = 0;
};

class IComportementAsynchrone : public virtual IInterface {
 public:
  KZ_IID("{F07FB46B-AEBB-4F83-8300-CF6003B49E44}")
  virtual TErreur* ExecuterAsynchrone(TOrdreReseau* Ordre) = 0;
};

class IComportementEnvoiRequete : public virtual IInterface {
 public:
  KZ_IID("{90DEA8BF-DC02-4FD6-8CB8-3938734F6EBA}")
  virtual TErreur* EnvoyerRequete(TOrdreReseau* Ordre) = 0;
};

class TComportementCS : public TObjetInterfacable {
 public:
  struct TMetaclasse : TClass {
    using TClass::TClass;
    virtual TErreur* Executer(TOrdreReseau* Ordre, TInterlocuteur* Interlocuteur) const = 0;
  };
  template <class T, class Base = TMetaclasse>
  struct TMetaclasseDe : TObjetInterfacable::TMetaclasseDe<T, Base> {
    using TObjetInterfacable::TMetaclasseDe<T, Base>::TMetaclasseDe;
    TErreur* Executer(TOrdreReseau* Ordre, TInterlocuteur* Interlocuteur) const override {
      return T::Executer(Ordre, Interlocuteur);
    }
  };

  KZ_CLASSE(TComportementCS, TObjetInterfacable)
 public:
  // Abstract: raises EAbstractError.
  static TErreur* Executer(TOrdreReseau* Ordre, TInterlocuteur* Interlocuteur);

  // The error of a behaviour that neither side implements.
  static TErreur* ErreurNonImplemente(TClassRef Comportement, TObject* Objet);
};

class TComportementLocal : public TComportementCS {
  KZ_CLASSE(TComportementLocal, TComportementCS)
 public:
  static TErreur* Executer(TOrdreReseau* Ordre, TInterlocuteur* Interlocuteur);
};

class TComportementOrdreParDefaut : public TComportementCS {
  KZ_CLASSE(TComportementOrdreParDefaut, TComportementCS)
 public:
  static TErreur* Executer(TOrdreReseau* Ordre, TInterlocuteur* Interlocuteur);
};

class TComportementAsynchrone : public TComportementCS {
  KZ_CLASSE(TComportementAsynchrone, TComportementCS)
 public:
  static TErreur* Executer(TOrdreReseau* Ordre, TInterlocuteur* Interlocuteur);
};

class TComportementEnvoiRequete : public TComportementCS {
  KZ_CLASSE(TComportementEnvoiRequete, TComportementCS)
 public:
  static TErreur* Executer(TOrdreReseau* Ordre, TInterlocuteur* Interlocuteur);
};

// The class-level operations of a behaviour class, or null when Classe is not one.
inline const TComportementCS::TMetaclasse* MetaclasseComportement(TClassRef Classe) {
  return MetaclasseSi<TComportementCS::TMetaclasse>(Classe);
}

}  // namespace kz
