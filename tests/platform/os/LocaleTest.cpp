/*
 * Checks how POSIX locale names are split into language and country, then which environment
 * variable supplies the user's locale; the second test changes the process's own environment and
 * puts it back at the end.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/os/Locale.h"

namespace kz {
namespace {

TEST(Locale, PosixNamesGiveLanguageAndCountry) {
  struct TCas {
    const char* Nom;
    const char* Langue;
    const char* Pays;
  };
  // A malformed country is dropped alone ("fr_F1" keeps "fr"), while a malformed language empties
  // both ("f1_FR").
  const TCas Cas[] = {
      {"fr_FR.UTF-8", "fr", "FR"},
      {"fr_CA", "fr", "CA"},
      {"de_DE@euro", "de", "DE"},
      {"FR_fr.utf8", "fr", "FR"},
      {"en", "en", ""},
      {"ast_ES.UTF-8", "ast", "ES"},
      {"es_419.UTF-8", "es", "419"},
      {"fr_F1", "fr", ""},
      {"C", "", ""},
      {"POSIX", "", ""},
      {"C.UTF-8", "", ""},
      {"", "", ""},
      {"f1_FR", "", ""},
      {"/usr/lib/locale", "", ""},
  };
  for (const TCas& C : Cas) {
    const TNomLocale L = AnalyserNomLocale(C.Nom);
    EXPECT_EQ(L.Langue, C.Langue) << C.Nom;
    EXPECT_EQ(L.Pays, C.Pays) << C.Nom;
  }
}

TEST(Locale, TheUserLocaleFollowsThePosixPrecedence) {
  // Copies the text, since setenv may invalidate getenv's pointer, and records unset apart from
  // empty.
  const auto Garder = [](const char* n) {
    const char* v = std::getenv(n);
    return std::pair<std::string, bool>(v ? v : "", v != nullptr);
  };
  const auto All = Garder("LC_ALL"), Messages = Garder("LC_MESSAGES"), Lang = Garder("LANG");

  ::setenv("LANG", "de_DE.UTF-8", 1);
  ::setenv("LC_MESSAGES", "", 1);
  ::unsetenv("LC_ALL");
  // The empty LC_MESSAGES counts as unset, so LANG answers.
  EXPECT_EQ(LocaleUtilisateur().Langue, "de");
  ::setenv("LC_MESSAGES", "fr_BE", 1);
  EXPECT_EQ(LocaleUtilisateur().Pays, "BE");
  ::setenv("LC_ALL", "en_GB", 1);
  EXPECT_EQ(LocaleUtilisateur().Langue, "en");
  ::unsetenv("LC_ALL");
  ::unsetenv("LC_MESSAGES");
  ::unsetenv("LANG");
  EXPECT_EQ(LocaleUtilisateur().Langue, "");

  // Reached even after a failed check, because EXPECT_EQ does not leave the test.
  for (auto [Nom, Valeur] : {std::pair{"LC_ALL", All}, {"LC_MESSAGES", Messages}, {"LANG", Lang}})
    if (Valeur.second)
      ::setenv(Nom, Valeur.first.c_str(), 1);
    else
      ::unsetenv(Nom);
}

}  // namespace
}  // namespace kz
