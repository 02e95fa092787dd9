/*
 * Checks over a table of cases that ExtraireJeton cuts the first token off a text in place,
 * dropping one separator.
 */
#include <gtest/gtest.h>

#include "network/users/ConversionChaine.h"

namespace kz {
namespace {

TEST(TMethodesConversionChaine, ExtraireJeton) {
  struct TCas {
    const char* Texte;
    const char* Separateur;
    const char* Jeton;
    const char* Reste;
  };
  // A separator not found empties the text; an empty separator also yields the whole text but
  // leaves it intact.
  const TCas Cas[] = {
      {"version 1.0;NiveauSecurite:3;", ";", "version 1.0", "NiveauSecurite:3;"},
      {"NiveauSecurite:3;", ";", "NiveauSecurite:3", ""},
      {";;x", ";", "", ";x"},
      {"sans separateur", ";", "sans separateur", ""},
      {"", ";", "", ""},
      {"a?b?c", "?", "a", "b?c"},
      {"un--deux--trois", "--", "un", "deux--trois"},
      {"garde tout", "", "garde tout", "garde tout"},
  };
  for (const TCas& C : Cas) {
    // Starting from a stale token proves that an empty one is really written, as for ";;x".
    std::string Texte = C.Texte, Jeton = "ancien";
    TMethodesConversionChaine::ExtraireJeton(Texte, C.Separateur, Jeton);
    EXPECT_EQ(Jeton, C.Jeton) << C.Texte;
    EXPECT_EQ(Texte, C.Reste) << C.Texte;
  }
}

}  // namespace
}  // namespace kz
