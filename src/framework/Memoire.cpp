#include "framework/Memoire.h"

#include <cstdlib>
#include <cstring>

#include "platform/rtl/SysUtils.h"

namespace kz {

void* AllouerMemoire(std::size_t Taille) {
  if (Taille == 0) return nullptr;
  void* Bloc = std::calloc(1, Taille);
  if (!Bloc) throw EOutOfMemory("Mémoire insuffisante");
  return Bloc;
}

void* RedimensionnerMemoire(void*& Bloc, std::size_t AncienneTaille, std::size_t NouvelleTaille) {
  if (AncienneTaille == NouvelleTaille) return Bloc;
  if (NouvelleTaille == 0) {
    std::free(Bloc);
    Bloc = nullptr;
    return nullptr;
  }
  // The C allocator resizes in place when it can and moves a large block by remapping its pages: a
  // value set that grows or shrinks five slots at a time is then not copied whole at every step.
  void* Nouveau = std::realloc(Bloc, NouvelleTaille);
  if (!Nouveau) throw EOutOfMemory("Mémoire insuffisante");  // the old block is still there
  if (NouvelleTaille > AncienneTaille)
    std::memset(static_cast<unsigned char*>(Nouveau) + AncienneTaille, 0, NouvelleTaille - AncienneTaille);
  Bloc = Nouveau;
  return Bloc;
}

void LibererMemoire(void*& Bloc, std::size_t Taille) {
  (void)Taille;
  std::free(Bloc);
  Bloc = nullptr;
}

}  // namespace kz
