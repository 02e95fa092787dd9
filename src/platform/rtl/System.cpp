/*
 * Lays GUIDs out as bytes and text, and implements run-time classes: descriptors linked to their
 * parents, whose factories create objects.
 */
#include "platform/rtl/System.h"

#include <cstdio>

#include "platform/rtl/Octets.h"

namespace kz {

std::array<uint8_t, 16> TGUID::Octets() const {
  std::array<uint8_t, 16> R{};
  EcrireU32A(R, 0, D1);
  EcrireU16A(R, 4, D2);
  EcrireU16A(R, 6, D3);
  EcrireOctetsA(R, 8, D4);
  return R;
}

std::string TGUID::Texte() const {
  char Tampon[40];
  std::snprintf(Tampon, sizeof Tampon, "{%08X-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X}", D1, D2, D3, D4[0], D4[1],
                D4[2], D4[3], D4[4], D4[5], D4[6], D4[7]);
  return Tampon;
}

bool TClass::InheritsFrom(const TClass* Ancetre) const {
  // The walk starts at this class itself, so a class inherits from itself.
  for (const TClass* C = this; C; C = C->FParent)
    if (C == Ancetre) return true;
  return false;
}

TObject* TClass::NouvelleInstance() const {
  if (!FFabrique) throw EAbstractError("Impossible de créer une instance de la classe abstraite " + FNom);
  return FFabrique();
}

TObject* TClass::Create() const {
  // Held here so that an exception from AfterConstruction frees the object.
  std::unique_ptr<TObject> Objet(NouvelleInstance());
  Objet->AfterConstruction();
  return Objet.release();
}

const TClass& TObject::StaticClass() {
  static const TClass Meta("TObject", nullptr, &FabriqueVierge<TObject>);
  return Meta;
}

void TObject::Free() {
  // Runs while the object is still whole, before any destructor.
  BeforeDestruction();
  delete this;
}

}  // namespace kz
