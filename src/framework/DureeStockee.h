#pragma once
// The record in which the database and the containers store a duration.
#include <cstdint>
#include <utility>

#include "framework/Duree.h"
#include "platform/rtl/System.h"

namespace kz {

// Two fields in this order: the duration and a counted interface reference. The record holds one
// count on Reference: copies add one, destruction and overwriting release it. Nothing in the system
// sets Reference; storing a duration (DureeStockeeDepuisDuree) clears it. Code that writes the field
// directly hands the record a count it has already added.
struct TypeDureeStockee {
  TypeDuree Duree = 0.0;
  IInterface* Reference = nullptr;

  TypeDureeStockee() = default;
  TypeDureeStockee(const TypeDureeStockee& Autre) : Duree(Autre.Duree), Reference(Autre.Reference) {
    if (Reference) Reference->_AddRef();
  }
  TypeDureeStockee(TypeDureeStockee&& Autre) noexcept
      : Duree(Autre.Duree), Reference(std::exchange(Autre.Reference, nullptr)) {}
  TypeDureeStockee& operator=(const TypeDureeStockee& Autre) {
    // Count the new reference before releasing the old one: they may be the same.
    if (Autre.Reference) Autre.Reference->_AddRef();
    IInterface* Ancienne = std::exchange(Reference, Autre.Reference);
    Duree = Autre.Duree;
    if (Ancienne) Ancienne->_Release();
    return *this;
  }
  TypeDureeStockee& operator=(TypeDureeStockee&& Autre) noexcept {
    if (this != &Autre) {
      IInterface* Ancienne = std::exchange(Reference, std::exchange(Autre.Reference, nullptr));
      Duree = Autre.Duree;
      if (Ancienne) Ancienne->_Release();
    }
    return *this;
  }
  ~TypeDureeStockee() {
    if (Reference) Reference->_Release();
  }
};

// MultiplierDuree of its duration (callers pass 1).
double ValeurDureeStockee(const TypeDureeStockee& D, int32_t Facteur);
int8_t ComparerDureesStockees(const TypeDureeStockee& D1, const TypeDureeStockee& D2);
// Resultat's duration := Duree; its reference is released and cleared.
void DureeStockeeDepuisDuree(TypeDuree Duree, TypeDureeStockee& Resultat);
inline TypeDuree DureeDepuisDureeStockee(const TypeDureeStockee& D) { return D.Duree; }

}  // namespace kz
