#pragma once
// The user's locale, as its language and country names (what GetUserDefaultLCID and the ISO 639 and
// ISO 3166 names of GetLocaleInfoA gave).
//
// The user's locale is the first non-empty of $LC_ALL, $LC_MESSAGES and $LANG, read at each call. A
// POSIX name "ll_CC.codeset@modifier" gives the language "ll" in lower case and the country "CC" in
// upper case; "C", "POSIX", an empty name or anything else without a language of two or three letters
// gives an empty language and country.
#include <string>
#include <string_view>

namespace kz {

struct TNomLocale {
  std::string Langue;  // ISO 639, e.g. "fr"; empty when unknown
  std::string Pays;    // ISO 3166, e.g. "FR"; empty when the locale names none
};

TNomLocale AnalyserNomLocale(std::string_view Nom);
TNomLocale LocaleUtilisateur();

}  // namespace kz
