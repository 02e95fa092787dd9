#pragma once
// What an object needs to travel in the binary object stream (Formatter.h): the serialisation
// interfaces, the root class of serialisable objects and the base of the format classes.
//
// Reading re-creates an object from its class name: a blank instance (its default constructor only,
// see docs/design.md), filled by Deserialiser, then AfterConstruction. A readable class therefore has
// its name registered with TGestionnaireNomsDeClasse before the stream is read, and a Deserialiser
// that rebuilds everything its other constructors would have built.
#include "framework/Formatter.h"
#include "framework/ObjetInterfacable.h"

namespace kz {

class ISerializable : public virtual IInterface {
 public:
  KZ_IID("{F891A438-1D4D-4C8A-AE52-642A95678D76}")
  // Format: the format class in force, null for the plain form.
  virtual void Serialiser(IFormatter* Formatter, TClassRef Format) = 0;
  virtual void Deserialiser(IFormatter* Formatter, TClassRef Format) = 0;
};

class IObjetSerialisable : public virtual IInterface {
 public:
  KZ_IID("{AC5C3C73-E455-4879-B32E-79679FB15735}")
  // Writes the object as a whole (EcrireObjet of itself).
  virtual void EcrireDans(IFormatter* Formatter, TClassRef Format) = 0;
};

// Answered by format objects; no method of its own.
class IFormatSerialisation : public virtual IInterface {
 public:
  KZ_IID("{47EAA48A-A1F3-4B50-9C73-988CEA865FCE}")
};

// The root of serialisable objects. Serialiser and Deserialiser write and read nothing here; a
// descendant calls the inherited operation first, then writes or reads its own data in a fixed order.
class TCustomSerializable : public TObjetInterfacable, public IObjetSerialisable, public ISerializable {
  KZ_CLASSE(TCustomSerializable, TObjetInterfacable)
  KZ_INTERFACES(IObjetSerialisable, ISerializable)
 public:
  explicit TCustomSerializable(IInterface* Controleur = nullptr) : TObjetInterfacable(Controleur) {}

  // Registers the object's own class with TGestionnaireNomsDeClasse (again, which changes nothing
  // after the first time), so that what has been made can be read back. An override calls it.
  void AfterConstruction() override;

  void Serialiser(IFormatter* Formatter, TClassRef Format) override;
  void Deserialiser(IFormatter* Formatter, TClassRef Format) override;
  void EcrireDans(IFormatter* Formatter, TClassRef Format) override;
};

// The base of the format classes: classes that write and read an object in a shape of their own and
// whose name travels in the stream. They are used as class references, through three class-level
// operations, abstract here; each receives the formatter as its base interface and asks it for
// IFormatter. A format class is registered with TGestionnaireNomsDeClasse like an object class.
class TCustomFormatSerialisation : public TObjetInterfacable, public IFormatSerialisation {
 public:
  struct TMetaclasse : TClass {
    using TClass::TClass;
    virtual void Ecrire(TObject* Objet, IInterface* Formatter) const = 0;
    virtual void Lire(TObject* Objet, IInterface* Formatter) const = 0;
    virtual TObject* LireNouvelObjet(TClassRef Classe, IInterface* Formatter) const = 0;
  };
  template <class T, class Base = TMetaclasse>
  struct TMetaclasseDe : TObjetInterfacable::TMetaclasseDe<T, Base> {
    using TObjetInterfacable::TMetaclasseDe<T, Base>::TMetaclasseDe;
    void Ecrire(TObject* Objet, IInterface* Formatter) const override { T::Ecrire(Objet, Formatter); }
    void Lire(TObject* Objet, IInterface* Formatter) const override { T::Lire(Objet, Formatter); }
    TObject* LireNouvelObjet(TClassRef Classe, IInterface* Formatter) const override {
      return T::LireNouvelObjet(Classe, Formatter);
    }
  };

  KZ_CLASSE(TCustomFormatSerialisation, TObjetInterfacable)
  KZ_INTERFACES(IFormatSerialisation)
 public:
  // Writes the object's data in this format.
  static void Ecrire(TObject* Objet, IInterface* Formatter);
  // Reads the data into an existing object.
  static void Lire(TObject* Objet, IInterface* Formatter);
  // A blank instance of Classe, its data read in this format, then its AfterConstruction; the caller
  // owns it. The stream has checked that Classe is an instanciable object class.
  static TObject* LireNouvelObjet(TClassRef Classe, IInterface* Formatter);
};

// The class-level operations of a format class, or null when Classe is not one.
inline const TCustomFormatSerialisation::TMetaclasse* MetaclasseFormat(TClassRef Classe) {
  return MetaclasseSi<TCustomFormatSerialisation::TMetaclasse>(Classe);
}

}  // namespace kz
