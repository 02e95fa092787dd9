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
  void* Nouveau = AllouerMemoire(NouvelleTaille);
  const std::size_t Copie = AncienneTaille < NouvelleTaille ? AncienneTaille : NouvelleTaille;
  if (Copie > 0 && Bloc) std::memcpy(Nouveau, Bloc, Copie);
  std::free(Bloc);
  Bloc = Nouveau;
  return Bloc;
}

void LibererMemoire(void*& Bloc, std::size_t Taille) {
  (void)Taille;
  std::free(Bloc);
  Bloc = nullptr;
}

}  // namespace kz
