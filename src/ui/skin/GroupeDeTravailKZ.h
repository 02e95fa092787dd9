#pragma once
// TGroupeDeTravailKZ: the work group of the main window, which also keeps the pictures its displays
// ask for by name: the PNG resources of the program's resource module, loaded once and kept.
#include <map>
#include <string>

#include "platform/gui/PngImage.h"
#include "ui/skin/GroupeDeTravail.h"

namespace kz {

class TGroupeDeTravailKZ : public TGroupeDeTravail {
  KZ_CLASSE(TGroupeDeTravailKZ, TGroupeDeTravail)
 public:
  explicit TGroupeDeTravailKZ(const std::string& ACle);
  // Frees the pictures kept.
  ~TGroupeDeTravailKZ() override;

  // The picture kept under Nom (case ignored); otherwise the PNG resource Nom, kept under that name.
  // A resource the program lacks gives the resource layer's small placeholder picture.
  TPNGObject* TrouverImage(const std::string& Nom);
  int32_t NombreImages() const { return static_cast<int32_t>(FImages.size()); }

 private:
  std::map<std::string, TPNGObject*> FImages;  // by name in upper case; owned
};

}  // namespace kz
