/*
 * Keeps pictures by upper-cased name, loading one on its first request and freeing them all with
 * the group, so callers borrow the returned pointer and must not free it.
 */
#include "ui/skin/GroupeDeTravailKZ.h"

#include "platform/rtl/Windows1252.h"
#include "ui/controls/RessourcesImages.h"
#include "ui/controls/VMPNGImage.h"

namespace kz {

KZ_IMPLEMENTER_CLASSE(TGroupeDeTravailKZ)

TGroupeDeTravailKZ::TGroupeDeTravailKZ(const std::string& ACle) : TGroupeDeTravail(ACle) {}

TGroupeDeTravailKZ::~TGroupeDeTravailKZ() {
  for (auto& [Nom, Image] : FImages) kz::Free(Image);
}

TPNGObject* TGroupeDeTravailKZ::TrouverImage(const std::string& Nom) {
  const std::string Cle = AnsiUpperCase(Nom);
  if (const auto It = FImages.find(Cle); It != FImages.end()) return It->second;
  // The resource is looked up under Nom as given; only the map key is folded.
  TPNGObject* Image = ChargerGraphiqueRessource<TVMPngObject>(Nom);
  FImages.emplace(Cle, Image);
  return Image;
}

}  // namespace kz
