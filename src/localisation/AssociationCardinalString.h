#pragma once
// TAssociationCardinalString: the association of Cardinal keys to short strings (at most 255
// characters; longer values are cut), keys unique and ordered by unsigned value, values compared byte
// by byte (case-sensitive), optionally searchable by value.
#include <cstdint>
#include <string>

#include "framework/TemplateAssoc.h"

namespace kz {

class TAssociationCardinalString : public TTemplateAssoc<TAssociationCardinalString, uint32_t, std::string> {
  KZ_CLASSE(TAssociationCardinalString, TObjetInterfacable)
 public:
  static constexpr std::size_t LongueurMaxValeur = 255;

  TAssociationCardinalString() : TAssociationCardinalString(std::string(), false) {}
  TAssociationCardinalString(const std::string& ValeurParDefaut, bool Bidirectionnelle)
      : TTemplateAssoc(ValeurParDefaut.substr(0, LongueurMaxValeur), true, false, Bidirectionnelle) {}

  // As the template's, the value cut to 255 characters first.
  void Associer(uint32_t Cle, const std::string& Val) {
    TTemplateAssoc::Associer(Cle, Val.size() > LongueurMaxValeur ? Val.substr(0, LongueurMaxValeur) : Val);
  }
  // The reverse search: the key of the first association (in key order) holding Val. Needs
  // Bidirectionnelle; False otherwise and when no association holds Val.
  bool ClefDeValeur(const std::string& Val, uint32_t& Cle) const;

  static int ComparerClefs(uint32_t A, uint32_t B) { return A < B ? -1 : A > B ? 1 : 0; }
  static int ComparerValeurs(const std::string& A, const std::string& B) {
    const int c = A.compare(B);
    return c < 0 ? -1 : c > 0 ? 1 : 0;
  }
  static bool ValeursEgales(const std::string& A, const std::string& B) { return A == B; }
};

}  // namespace kz
