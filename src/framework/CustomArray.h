#pragma once
// The abstract root of every array of the system, and what the array template (TemplateArray.h)
// shares across element types.
//
// An array addresses its elements two ways: a slot is a storage position (0 .. NombreTotalElements -
// 1), which may be empty; a rank is the position of an element among the filled slots only (0 ..
// NombreElements - 1), in slot order.
//
// An array belongs to one thread at a time; nothing is locked.
#include <cstdint>

#include "framework/ObjetInterfacable.h"
#include "framework/Serialisation.h"

namespace kz {

class TCustomArray : public TObjetTemporaire, public ISerializable {
  KZ_CLASSE(TCustomArray, TObjetTemporaire)
  KZ_INTERFACES(ISerializable)
 public:
  // AvecRamasseMiettes hands the array to the garbage collector of the calling thread.
  explicit TCustomArray(bool AvecRamasseMiettes = false) : TObjetTemporaire(AvecRamasseMiettes) {}

  virtual int32_t GetNombreTotalElements() const = 0;
  virtual void SetNombreTotalElements(int32_t Nombre) = 0;
  virtual int32_t GetNombreElements() const = 0;
  virtual bool GetTriInverse() const = 0;
  virtual void SetTriInverse(bool Valeur) = 0;
  void Serialiser(IFormatter* Formatter, TClassRef Format) override = 0;
  void Deserialiser(IFormatter* Formatter, TClassRef Format) override = 0;
  // -1, 0 or 1. REQUIRES: Autre of the same element type, else EInvalidCast at the first element.
  virtual int8_t ComparerTableau(TCustomArray* Autre) = 0;
  virtual void Vider() = 0;
  virtual void AjouterTableau(TCustomArray* Autre) = 0;
  virtual void RetirerTableau(TCustomArray* Autre) = 0;
};

// What a copy context handed to Assign learns from the array: the slot of the element being copied,
// just before the element class copies it. The parameter objects that serve as copy contexts keep it
// in their Reserve field. Other contexts need not implement it.
class IReserveCopie {
 public:
  virtual void SetReserve(int32_t Reserve) = 0;

 protected:
  virtual ~IReserveCopie() = default;
};

// The metaclass object of a class template instance (the array shapes), made on first use. The
// template classes keep the system's names ("_ARRAY_CLASS_"...), the same for every element type.
template <class C, class Parent>
const TClass& ClasseDeModele(const char* Nom) {
  static const typename C::template TMetaclasseDe<C> Meta(Nom, &Parent::StaticClass(), FabriqueDe<C>());
  return Meta;
}

namespace detail {
// Raised by the array operations given an array of another element type.
[[noreturn]] void TranstypageTableauIncorrect();
// Raised by a read that meets a damaged array: the text names what was wrong.
[[noreturn]] void FluxTableauInvalide(const char* Quoi);
}  // namespace detail

}  // namespace kz
