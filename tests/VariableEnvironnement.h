#pragma once
// A variable of the environment set for a test's time, then put back.
#include <cstdlib>
#include <optional>
#include <string>

namespace kz::essai {

// Sets (or, with nullopt, unsets) a variable for the object's life.
class TVariableEnvironnement {
 public:
  TVariableEnvironnement(const char* Nom, std::optional<std::string> Valeur) : FNom(Nom) {
    if (const char* Ancienne = std::getenv(Nom)) FAncienne = Ancienne;
    if (Valeur)
      ::setenv(Nom, Valeur->c_str(), 1);
    else
      ::unsetenv(Nom);
  }
  ~TVariableEnvironnement() {
    if (FAncienne)
      ::setenv(FNom.c_str(), FAncienne->c_str(), 1);
    else
      ::unsetenv(FNom.c_str());
  }
  TVariableEnvironnement(const TVariableEnvironnement&) = delete;
  TVariableEnvironnement& operator=(const TVariableEnvironnement&) = delete;

 private:
  std::string FNom;
  std::optional<std::string> FAncienne;
};

}  // namespace kz::essai
