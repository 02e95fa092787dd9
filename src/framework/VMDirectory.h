#pragma once
// TDirectory: class-level helpers for directories. Paths are Windows-1252 text (see
// platform/os/Repertoires.h for how they reach the system).
#include <string>

namespace kz {

class TDirectory {
 public:
  TDirectory() = delete;

  // True when Chemin names an existing directory (a symbolic link to one counts).
  static bool Existe(const std::string& Chemin);
};

}  // namespace kz
