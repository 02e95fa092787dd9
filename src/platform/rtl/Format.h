#pragma once
// Delphi-compatible text formatting, fixed to the French settings of the system:
//   decimal separator ','; thousand separator ' ' (a plain blank, not the no-break 0xA0, so that
//   texts stay plain ASCII around numbers); short date "dd/mm/yyyy"; long time "hh:nn:ss";
//   short time "hh:nn"; long date "dddd d mmmm yyyy"; currency "1 234,56 €" ("-1 234,56 €");
//   French month and day names, in Windows-1252 bytes like every string of the core.
//
// Format(Fmt, {args}) follows Delphi's Format: "%" [index ":"] ["-"] [width] ["." precision] type,
// where index, width and precision may be "*" (taken from the next, integer, argument):
//   d  decimal; the precision is a minimum number of digits, padded with zeros ("%.3d" of -5 gives
//      "-005");
//   u  unsigned decimal; x / X  upper-case hexadecimal, precision as for d. A negative argument
//      shows as the two's complement of its own width: 32 bits for int and smaller, 64 for int64;
//   e  scientific, precision = significant digits (default 15), exponent with sign and 3 digits;
//   f  fixed, precision = decimals (default 2); n  as f with thousand separators; m  currency;
//   g  general, precision = significant digits (default 15), exponent (when used) with at least
//      3 digits and a sign only when negative ("1E020", "1,5E-010");
//   p  pointer, upper-case hexadecimal of pointer width; s  string, the precision cuts it;
//   c  one character (not in Delphi's Format; given for the few places that format a char);
//   %% a percent sign.
// Floating-point values round half away from zero on their first 18 significant digits, as
// Delphi's conversions do; NaN and the infinities print "NAN", "INF" and "-INF".
// A type letter that does not fit its argument raises EConvertError "Format '%s' invalid or
// incompatible with argument"; a missing argument raises EConvertError "No argument for format
// '%s'" (in both, the format string cut to 31 bytes, as Delphi does).
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

#include "platform/rtl/DateTime.h"

namespace kz {

// One argument of Format, as Delphi's array of const element. It refers to the caller's strings,
// which outlive the call; bool is refused so that a flag is never printed as a number by mistake.
class TVarRec {
 public:
  enum class TGenre { Integer, Int64, UInt64, Extended, Chaine, Char, Pointeur };

  template <std::integral T>
  requires(!std::same_as<T, bool> && !std::same_as<T, char>) TVarRec(T Valeur) {
    if constexpr (std::is_signed_v<T> && sizeof(T) <= 4) {
      FGenre = TGenre::Integer, FEntier = Valeur;
    } else if constexpr (std::is_unsigned_v<T> && sizeof(T) < 4) {
      FGenre = TGenre::Integer, FEntier = Valeur;
    } else if constexpr (std::is_signed_v<T> || sizeof(T) == 4) {
      FGenre = TGenre::Int64, FEntier = static_cast<int64_t>(Valeur);
    } else {
      FGenre = TGenre::UInt64, FNaturel = Valeur;
    }
  }
  TVarRec(bool) = delete;
  TVarRec(char Valeur) : FGenre(TGenre::Char), FCaractere(Valeur) {}
  TVarRec(double Valeur) : FGenre(TGenre::Extended), FReel(Valeur) {}
  TVarRec(float Valeur) : FGenre(TGenre::Extended), FReel(Valeur) {}
  TVarRec(long double Valeur) : FGenre(TGenre::Extended), FReel(static_cast<double>(Valeur)) {}
  TVarRec(const std::string& Valeur) : FGenre(TGenre::Chaine), FChaine(Valeur) {}
  TVarRec(std::string_view Valeur) : FGenre(TGenre::Chaine), FChaine(Valeur) {}
  TVarRec(const char* Valeur) : FGenre(TGenre::Chaine), FChaine(Valeur ? Valeur : "") {}
  TVarRec(const void* Valeur) : FGenre(TGenre::Pointeur), FPointeur(Valeur) {}
  TVarRec(std::nullptr_t) : FGenre(TGenre::Pointeur), FPointeur(nullptr) {}

  TGenre Genre() const { return FGenre; }
  int64_t Entier() const { return FEntier; }
  uint64_t Naturel() const { return FNaturel; }
  double Reel() const { return FReel; }
  std::string_view Chaine() const { return FChaine; }
  char Caractere() const { return FCaractere; }
  const void* Pointeur() const { return FPointeur; }

 private:
  TGenre FGenre;
  union {
    int64_t FEntier = 0;
    uint64_t FNaturel;
    double FReel;
    char FCaractere;
    const void* FPointeur;
  };
  std::string_view FChaine;
};

std::string Format(std::string_view Fmt, std::initializer_list<TVarRec> Arguments);

// General format with 15 significant digits: exponent form ("1,5E20", "1E-5") when the value needs
// more than 15 digits before the separator or is below 0,0001; "NAN", "INF", "-INF".
std::string FloatToStr(double Valeur);
std::string FloatToStr(double Valeur, char SeparateurDecimal);
// Optional sign, digits, the separator and digits, an optional exponent; blanks around are
// allowed. EConvertError "'%s' is not a valid floating point value".
double StrToFloat(std::string_view Texte, char SeparateurDecimal = ',');
bool TryStrToFloat(std::string_view Texte, double& Valeur, char SeparateurDecimal = ',');

std::string IntToStr(int64_t Valeur);
std::string IntToStr(uint64_t Valeur);
template <std::integral T>
requires(!std::same_as<T, bool> && !std::same_as<T, int64_t> && !std::same_as<T, uint64_t>) std::string
    IntToStr(T Valeur) {
  if constexpr (std::is_signed_v<T>)
    return IntToStr(static_cast<int64_t>(Valeur));
  else
    return IntToStr(static_cast<uint64_t>(Valeur));
}
// Upper-case hexadecimal with at least Chiffres digits; a negative value is the two's complement
// of its own width (32 bits for int, 64 for int64).
std::string IntToHex(uint64_t Valeur, int Chiffres);
template <std::integral T>
requires(!std::same_as<T, bool> && !std::same_as<T, uint64_t>) std::string IntToHex(T Valeur, int Chiffres) {
  if constexpr (sizeof(T) <= 4)
    return IntToHex(static_cast<uint64_t>(static_cast<uint32_t>(Valeur)), Chiffres);
  else
    return IntToHex(static_cast<uint64_t>(Valeur), Chiffres);
}

// Leading blanks, an optional sign, then decimal digits or "$" / "0x" and hexadecimal digits;
// nothing after. Hexadecimal up to FFFFFFFF (FFFFFFFFFFFFFFFF for Int64) wraps as two's complement.
// EConvertError "'%s' is not a valid integer value".
int32_t StrToInt(std::string_view Texte);
int32_t StrToIntDef(std::string_view Texte, int32_t Defaut);
bool TryStrToInt(std::string_view Texte, int32_t& Valeur);
int64_t StrToInt64(std::string_view Texte);
bool TryStrToInt64(std::string_view Texte, int64_t& Valeur);

// Remove the characters up to ' ' (controls and blank) at either or both ends.
std::string Trim(std::string_view Texte);
std::string TrimLeft(std::string_view Texte);
std::string TrimRight(std::string_view Texte);

// "dd/mm/yyyy hh:nn:ss"; the time is left out when it is 00:00:00.
std::string DateTimeToStr(TDateTime Valeur);
std::string DateToStr(TDateTime Valeur);
std::string TimeToStr(TDateTime Valeur);
// Specifiers: c, d, dd, ddd, dddd, ddddd, dddddd, m, mm, mmm, mmmm (m and mm right after h or hh
// are minutes), yy, yyyy, h, hh, n, nn, s, ss, z, zzz, t, tt, am/pm, a/p (which make h 12-hour),
// '/' and ':' (the separators), text in double or single quotes; other characters are copied.
std::string FormatDateTime(std::string_view Fmt, TDateTime Valeur);

// Delphi's Round: to the nearest integer, halves to the even one. Trunc: toward zero. Both raise
// EInvalidOp for NaN, infinities and values outside the Int64 range. Frac keeps the sign.
int64_t DelphiRound(double Valeur);
int64_t Trunc(double Valeur);
double Frac(double Valeur);

}  // namespace kz
