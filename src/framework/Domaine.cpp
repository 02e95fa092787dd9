/*
 * Keeps a set of 32-bit values as one ascending block of memory, so that a lookup halves the range
 * and a change shifts the tail. Insertion, removal by value and membership start from
 * PositionDansDomaine, whose 1-based answer becomes slot Position - 1. Agrandir and Redimensionner
 * adjust the storage, and a pointer to it must be taken after they run. Appended values skip the
 * search, so the caller answers for their order.
 */
#include "framework/Domaine.h"

#include <cstring>
#include <utility>

#include "framework/Memoire.h"
#include "platform/rtl/SysUtils.h"

namespace kz {

namespace {

constexpr int32_t Pas = 5;

std::size_t Octets(int32_t Slots) { return static_cast<std::size_t>(Slots) * sizeof(uint32_t); }

void Redimensionner(TypeDomaine& D, int32_t Capacite) {
  RedimensionnerMemoire(D.Valeurs, Octets(D.Capacite), Octets(Capacite));
  D.Capacite = Capacite;
}

// Room for one more value.
void Agrandir(TypeDomaine& D) {
  if (D.Nombre == D.Capacite) Redimensionner(D, D.Capacite + Pas);
}

}  // namespace

TypeDomaine::~TypeDomaine() { LibererMemoire(Valeurs); }

TypeDomaine::TypeDomaine(TypeDomaine&& Autre) noexcept
    : Capacite(std::exchange(Autre.Capacite, 0)),
      Nombre(std::exchange(Autre.Nombre, 0)),
      Valeurs(std::exchange(Autre.Valeurs, nullptr)) {}

TypeDomaine& TypeDomaine::operator=(TypeDomaine&& Autre) noexcept {
  if (this != &Autre) {
    LibererMemoire(Valeurs);
    Capacite = std::exchange(Autre.Capacite, 0);
    Nombre = std::exchange(Autre.Nombre, 0);
    Valeurs = std::exchange(Autre.Valeurs, nullptr);
  }
  return *this;
}

void InitialiserDomaine(TypeDomaine& Domaine) {
  // Allocated before the old block is released, so an allocation that throws leaves the set as it
  // was.
  uint32_t* Slots = static_cast<uint32_t*>(AllouerMemoire(Octets(Pas)));
  LibererMemoire(Domaine.Valeurs);
  Domaine.Valeurs = Slots;
  Domaine.Capacite = Pas;
  Domaine.Nombre = 0;
}

void LibererDomaine(TypeDomaine& Domaine) {
  LibererMemoire(Domaine.Valeurs);
  Domaine.Capacite = 0;
  Domaine.Nombre = 0;
}

void ViderDomaine(TypeDomaine& Domaine) {
  LibererDomaine(Domaine);
  InitialiserDomaine(Domaine);
}

int32_t PositionDansDomaine(uint32_t Valeur, const TypeDomaine& Domaine) {
  // Bas and Haut start just outside positions 1..Nombre, and those two ends are never read. On a
  // match both move to Milieu and the loop stops. In {10, 20, 30}, 20 matches at Milieu 2; 25
  // gives Bas 2, then Haut 3, and 3 is returned, the place of 30.
  int32_t Bas = 0, Haut = Domaine.Nombre + 1;
  while (Bas + 1 < Haut) {
    const int32_t Milieu = (Bas + Haut) / 2;
    const uint32_t w = Domaine.Valeurs[Milieu - 1];
    if (Valeur <= w) Haut = Milieu;
    if (w <= Valeur) Bas = Milieu;
  }
  return Haut;
}

bool ChercherDansDomaine(uint32_t Valeur, const TypeDomaine& Domaine, int32_t& Position) {
  Position = PositionDansDomaine(Valeur, Domaine);
  // The bound is tested first because Position may be Nombre + 1, where no value is held.
  return Position <= Domaine.Nombre && Domaine.Valeurs[Position - 1] == Valeur;
}

bool EstDansDomaine(const TypeDomaine& Domaine, uint32_t Valeur) {
  int32_t Position;
  return ChercherDansDomaine(Valeur, Domaine, Position);
}

bool AjouterAuDomaine(uint32_t Valeur, TypeDomaine& Domaine) {
  int32_t Position;
  if (ChercherDansDomaine(Valeur, Domaine, Position)) return false;
  Agrandir(Domaine);
  uint32_t* V = Domaine.Valeurs;
  // Adding 25 at position 3 of {10, 20, 30} moves one value, 30, up a slot.
  std::memmove(V + Position, V + Position - 1, Octets(Domaine.Nombre - (Position - 1)));
  V[Position - 1] = Valeur;
  ++Domaine.Nombre;
  return true;
}

bool AjouterDansDomaine(TypeDomaine& Domaine, uint32_t Valeur) { return AjouterAuDomaine(Valeur, Domaine); }

bool AjouterEnFinDeDomaine(uint32_t Valeur, TypeDomaine& Domaine) {
  Agrandir(Domaine);
  Domaine.Valeurs[Domaine.Nombre++] = Valeur;
  return true;
}

void RetirerPositionDuDomaine(int32_t Position, TypeDomaine& Domaine) {
  if (Position < 1 || Position > Domaine.Nombre) return;
  uint32_t* V = Domaine.Valeurs;
  std::memmove(V + Position - 1, V + Position, Octets(Domaine.Nombre - Position));
  V[Domaine.Nombre - 1] = 0;
  --Domaine.Nombre;
  // With capacity 10, going from 6 values to 5 gives back five slots.
  if (Domaine.Nombre == Domaine.Capacite - Pas) {
    // Giving storage back is optional: a set that cannot get its smaller block keeps the larger one,
    // so a removal never fails half-way.
    try {
      Redimensionner(Domaine, Domaine.Capacite - Pas);
    } catch (const EOutOfMemory&) {
    }
  }
}

bool RetirerDuDomaine(uint32_t Valeur, TypeDomaine& Domaine) {
  int32_t Position;
  if (!ChercherDansDomaine(Valeur, Domaine, Position)) return false;
  RetirerPositionDuDomaine(Position, Domaine);
  return true;
}

void CopierDomaine(const TypeDomaine& Source, TypeDomaine& Destination) {
  if (&Source == &Destination) return;
  uint32_t* Slots = nullptr;
  if (Source.Valeurs) {
    // The copy is complete before Destination's block is released, so an allocation that throws
    // leaves Destination intact.
    Slots = static_cast<uint32_t*>(AllouerMemoire(Octets(Source.Capacite)));
    if (Slots) std::memcpy(Slots, Source.Valeurs, Octets(Source.Capacite));
  }
  LibererMemoire(Destination.Valeurs);
  Destination.Valeurs = Slots;
  Destination.Capacite = Source.Capacite;
  Destination.Nombre = Source.Nombre;
}

void UnionDomaine(const TypeDomaine& Source, TypeDomaine& Destination) {
  if (&Source == &Destination) return;
  if (!Destination.Valeurs) {
    CopierDomaine(Source, Destination);
    return;
  }
  // Room for the case without common values is reserved here, so the loop never reallocates and D
  // stays valid.
  int32_t Capacite = Destination.Capacite;
  while (Capacite < Destination.Nombre + Source.Nombre) Capacite += Pas;
  Redimensionner(Destination, Capacite);

  uint32_t* D = Destination.Valeurs;
  // Both sets must be ascending. With Destination {1, 4} and Source {2, 4, 9}: 2 is inserted
  // before 4, 4 is skipped as a duplicate, and 9 is appended.
  int32_t i = 1, j = 1;
  while (j <= Source.Nombre) {
    const uint32_t s = Source.Valeurs[j - 1];
    while (i <= Destination.Nombre && s > D[i - 1]) ++i;
    if (i > Destination.Nombre) {
      // Everything left in Source exceeds the last value of Destination, so it is copied as one
      // block.
      const int32_t Reste = Source.Nombre - j + 1;
      std::memcpy(D + Destination.Nombre, Source.Valeurs + j - 1, Octets(Reste));
      Destination.Nombre += Reste;
      break;
    }
    if (D[i - 1] == s) {
      ++j;
      continue;
    }
    std::memmove(D + i, D + i - 1, Octets(Destination.Nombre - (i - 1)));
    D[i - 1] = s;
    ++Destination.Nombre;
    ++i;
    ++j;
  }
}

}  // namespace kz
