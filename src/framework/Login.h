#pragma once
// A login or a name kept scrambled: 32 characters of text, 36 encoded bytes (Codage.h), with a
// default key of its own.
#include "framework/Codage.h"

namespace kz {

class TLogin : public TCustomCodage {
  KZ_CLASSE(TLogin, TCustomCodage)
 public:
  static constexpr const TParametreStockeTexte& ParametreCleParDefaut = CatalogueParametres::CleLoginParDefaut;

  TLogin() = default;
  explicit TLogin(const std::string& Texte) : TCustomCodage(Texte, StaticClass()) {}

  static int32_t LongueurCodee() { return 32; }
  // An empty Cle takes this class's default key; then the inherited encoding.
  static std::string Encoder(const TMetaclasse& Classe, const std::string& Texte, const std::string& Cle);
  static std::string CleParDefaut();
};

// The module's initialisation: registers TLogin with the class-name registry.
void InitialiserLogin();

}  // namespace kz
