#pragma once
// TypeDomaine: a growable sorted set of 32-bit values (the free record numbers of a record table,
// the selected rows of a list, the connection sets of the TCP server).
//
// Values are held contiguously in ascending unsigned order without duplicates (except those appended
// by AjouterEnFinDeDomaine), so a search is a binary search and an insertion or a removal one block
// move. Storage grows and shrinks five slots at a time and always comes zero-filled (Memoire).
// Positions are 1-based.
//
// The holder owns the set by value; its storage belongs to it. A default-made set is the freed
// state (no slots), which every operation accepts; InitialiserDomaine gives the usual empty set of
// five slots. The storage is released by LibererDomaine or, at the latest, by the destructor. A set
// is copied only through CopierDomaine.
#include <cstdint>

namespace kz {

struct TypeDomaine {
  int32_t Capacite = 0;         // slots allocated, a multiple of 5
  int32_t Nombre = 0;           // values held
  uint32_t* Valeurs = nullptr;  // Capacite slots; the first Nombre hold the values

  TypeDomaine() = default;
  ~TypeDomaine();
  TypeDomaine(const TypeDomaine&) = delete;
  TypeDomaine& operator=(const TypeDomaine&) = delete;
  TypeDomaine(TypeDomaine&& Autre) noexcept;
  TypeDomaine& operator=(TypeDomaine&& Autre) noexcept;

  // The value at a 1-based position. REQUIRES: 1 <= Position <= Nombre.
  uint32_t operator[](int32_t Position) const { return Valeurs[Position - 1]; }
};

// Clears the record and allocates five zeroed slots; count 0. Storage held before is released.
void InitialiserDomaine(TypeDomaine& Domaine);
// Releases the slots; capacity and count 0, no storage.
void LibererDomaine(TypeDomaine& Domaine);
// LibererDomaine, then InitialiserDomaine.
void ViderDomaine(TypeDomaine& Domaine);

// The position of Valeur when held, else the position of the first greater value (Nombre + 1 when
// none).
int32_t PositionDansDomaine(uint32_t Valeur, const TypeDomaine& Domaine);
// Whether Valeur is held; Position is its position or where it would be inserted (1 for an empty set).
bool ChercherDansDomaine(uint32_t Valeur, const TypeDomaine& Domaine, int32_t& Position);
bool EstDansDomaine(const TypeDomaine& Domaine, uint32_t Valeur);

// Inserts Valeur in order; false and no change when already held.
bool AjouterAuDomaine(uint32_t Valeur, TypeDomaine& Domaine);
bool AjouterDansDomaine(TypeDomaine& Domaine, uint32_t Valeur);
// Appends Valeur after the others without any order or duplicate check; always true.
bool AjouterEnFinDeDomaine(uint32_t Valeur, TypeDomaine& Domaine);

// Removes the value at a 1-based position; a position outside 1..Nombre changes nothing.
void RetirerPositionDuDomaine(int32_t Position, TypeDomaine& Domaine);
// Removes Valeur when held; answers whether it was.
bool RetirerDuDomaine(uint32_t Valeur, TypeDomaine& Domaine);

// Destination becomes an independent copy of Source (same capacity and count). What Destination held
// is released first.
void CopierDomaine(const TypeDomaine& Source, TypeDomaine& Destination);
// Adds Source's values to Destination, keeping it sorted and without duplicates. A Destination
// without slots becomes a copy of Source. REQUIRES: Source and Destination are different sets.
void UnionDomaine(const TypeDomaine& Source, TypeDomaine& Destination);

}  // namespace kz
