#pragma once
// A password kept scrambled: 12 characters of text, 16 encoded bytes (Codage.h).
#include "framework/Codage.h"

namespace kz {

class TMotDePasse : public TCustomCodage {
  KZ_CLASSE(TMotDePasse, TCustomCodage)
 public:
  TMotDePasse() = default;
  explicit TMotDePasse(const std::string& Texte) : TCustomCodage(Texte, StaticClass()) {}
};

// The module's initialisation: registers TMotDePasse with the class-name registry.
void InitialiserMotDePasse();

}  // namespace kz
