#pragma once
// TPath: class-level helpers for paths. Paths are Windows-1252 text (see platform/os/Repertoires.h).
#include <string>

namespace kz {

class TPath {
 public:
  TPath() = delete;

  // True when Chemin names an existing file or directory.
  static bool Existe(const std::string& Chemin);

  // Chemin with its %NAME% references replaced by the environment's values, as
  // ExpandEnvironmentStrings does: a name is looked up as written, then without regard to ASCII case;
  // an unknown or empty name stays as written with its two "%"; a "%" with no closing "%" stays as it
  // is. The text stops at its first zero character. Values are converted from the system's UTF-8.
  static void DevelopperVariables(const std::string& Chemin, std::string& Resultat);
};

}  // namespace kz
