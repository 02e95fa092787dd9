/*
 * Checks how TPath::DevelopperVariables replaces %NAME% with the environment's value, and what it
 * leaves as written: unknown names, empty pairs and a percent without its partner.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "framework/VMPath.h"

namespace kz {
namespace {

TEST(VMPath, DevelopperVariablesAsExpandEnvironmentStrings) {
  ::setenv("KZ_ESSAI_A", "alpha", 1);
  ::setenv("KZ_ESSAI_E", "\xc3\xa9t\xc3\xa9", 1);  // the system's UTF-8
  ::unsetenv("KZ_ESSAI_INCONNUE");
  // In %KZ_ESSAI_INCONNUE%KZ_ESSAI_A% the middle percent closes the unknown name and does not open
  // the next, so the known variable stays unexpanded.
  struct {
    std::string Chemin, Attendu;
  } const Cas[] = {
      {"%KZ_ESSAI_A%\\x", "alpha\\x"},
      {"%kz_essai_a%", "alpha"},  // names ignore case, as Windows's do
      {"%KZ_ESSAI_A%%KZ_ESSAI_A%", "alphaalpha"},
      {"%KZ_ESSAI_E%", "été"},
      {"a%KZ_ESSAI_INCONNUE%b", "a%KZ_ESSAI_INCONNUE%b"},
      {"%KZ_ESSAI_INCONNUE%KZ_ESSAI_A%", "%KZ_ESSAI_INCONNUE%KZ_ESSAI_A%"},
      {"a%%b", "a%%b"},
      {"50%", "50%"},
      {"%KZ_ESSAI_A", "%KZ_ESSAI_A"},
      {"%KZ_ESSAI_A=alpha%", "%KZ_ESSAI_A=alpha%"},
      {std::string("x\0%KZ_ESSAI_A%", 14), "x"},  // the text stops at its first zero
      {"", ""},
  };
  for (const auto& C : Cas) {
    // Starts non-empty to show that R is replaced even when the result is empty.
    std::string R = "avant";
    TPath::DevelopperVariables(C.Chemin, R);
    EXPECT_EQ(R, C.Attendu) << C.Chemin;
  }
  ::unsetenv("KZ_ESSAI_A");
  ::unsetenv("KZ_ESSAI_E");
}

}  // namespace
}  // namespace kz
