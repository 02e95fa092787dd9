#pragma once
// Allocation helpers that always hand out zero-filled storage.
//
// The record tables, the value sets and the communication layer's send buffer rely on new storage
// reading as zeros (empty page entries, unused index slots, cleared records), so every byte these
// helpers hand out is zero. Storage that cannot be obtained raises EOutOfMemory.
//
// Blocks are released with LibererMemoire only (they come from the C allocator).
#include <cstddef>

namespace kz {

// A new block of Taille zero bytes; null for Taille 0.
void* AllouerMemoire(std::size_t Taille);

// Nothing when the sizes are equal (returns the block). Otherwise the block becomes NouvelleTaille
// bytes: its first min(AncienneTaille, NouvelleTaille) bytes are kept and every byte after
// AncienneTaille is zero; Bloc is set to it (null for size 0) and it is returned. The block may stay
// where it was or move: what pointed into the old block must not be used again.
// REQUIRES: Bloc holds at least AncienneTaille bytes (or is null with AncienneTaille 0).
// On failure Bloc is left as it was.
void* RedimensionnerMemoire(void*& Bloc, std::size_t AncienneTaille, std::size_t NouvelleTaille);

template <class T>
T* RedimensionnerMemoire(T*& Bloc, std::size_t AncienneTaille, std::size_t NouvelleTaille) {
  void* Generique = Bloc;
  RedimensionnerMemoire(Generique, AncienneTaille, NouvelleTaille);
  Bloc = static_cast<T*>(Generique);
  return Bloc;
}

// Frees the block (null is accepted) and sets Bloc to null. The size is not needed.
void LibererMemoire(void*& Bloc, std::size_t Taille = 0);

template <class T>
void LibererMemoire(T*& Bloc, std::size_t Taille = 0) {
  void* Generique = Bloc;
  LibererMemoire(Generique, Taille);
  Bloc = nullptr;
}

}  // namespace kz
