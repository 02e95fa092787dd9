#pragma once
// A growable array of unsigned 32-bit values, positions 1 .. NombreElements, whose capacity grows and
// shrinks by whole pages: the sorted and pending row lists of an index. Used as a set (Ajouter,
// Retirer keep ascending unsigned order without duplicates) or as an order (InsererA, SupprimerA).
//
// Serialised form: the count (Int32) then count x 4 bytes of values, little-endian.
#include <cstdint>
#include <string>
#include <vector>

#include "framework/Serialisation.h"
#include "framework/Tracable.h"

namespace kz {

class TTableauIndices : public TCustomTracable, public ISerializable {
  KZ_CLASSE(TTableauIndices, TCustomTracable)
  KZ_INTERFACES(ISerializable)
 public:
  // The blank instance the object stream fills: page size 0 (set to 16 on reading).
  TTableauIndices() = default;
  // TaillePage: growth step, in values (at least 1).
  explicit TTableauIndices(int32_t TaillePage);
  // TaillePage 16, then a copy of Source when given.
  static TTableauIndices* CreateCopie(const TTableauIndices* Source);

  int32_t NombreElements() const { return FNombreElements; }
  int32_t NombreMaxElements() const { return static_cast<int32_t>(FValeurs.size()); }
  int32_t TaillePage() const { return FTaillePage; }
  // The value at Position (1 .. NombreElements). REQUIRES: a valid position.
  uint32_t Valeur(int32_t Position) const { return FValeurs[static_cast<size_t>(Position - 1)]; }

  // Frees the storage; capacity and count 0, TaillePage kept.
  void Vider();
  // Set insertion: False when Valeur is already there.
  bool Ajouter(uint32_t Valeur);
  // Set removal: False when Valeur is not there.
  bool Retirer(uint32_t Valeur);
  // The position of Valeur in a set (1-based), 0 when absent.
  int32_t Position(uint32_t Valeur) const;
  // Valeur at Position (1 .. count + 1), the later values moved up; False for Position 0 or beyond
  // count + 1.
  bool InsererA(uint32_t Valeur, int32_t Position);
  // Removes the value at Position (1 .. count); the capacity shrinks by a page when the count drops to
  // capacity - TaillePage.
  void SupprimerA(int32_t Position);
  // Capacity, count and values of Source; TaillePage is kept.
  void Assigner(const TTableauIndices* Source);

  void Serialiser(IFormatter* Formatter, TClassRef Format) override;
  // Reads the count (checked against the bytes left) and the values; TaillePage 16 when it was 0.
  void Deserialiser(IFormatter* Formatter, TClassRef Format) override;

  std::string TracerContenu(TCustomTraceur* Traceur) override;
  std::string TracerDetail(bool Detail, TCustomTraceur* Traceur) override;

 private:
  // Search in a set: the position where Valeur is or belongs (1 .. count + 1).
  int32_t Place(uint32_t Valeur) const;
  void Agrandir(int32_t Capacite);

  int32_t FNombreElements = 0;
  int32_t FTaillePage = 0;
  std::vector<uint32_t> FValeurs;  // its size is the capacity
};

}  // namespace kz
