/*
 * Turns numbers and dates into text and numbers back from text, with French separators and names
 * by default. Format runs a TFormateur over the format string: it copies plain text, reads each
 * specifier, then takes and converts the argument. Real numbers pass through VersDecimal, which
 * rounds on decimal digits, before one of the Forme functions lays them out. Dates are decoded
 * first, then written by AjouterFormat. The integer readers share LireEntier; the Try forms answer
 * false on bad text, where StrToInt, StrToInt64 and StrToFloat raise EConvertError.
 */
#include "platform/rtl/Format.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "platform/rtl/SysUtils.h"

namespace kz {

namespace {

constexpr char SeparateurDecimal = ',';
constexpr char SeparateurMilliers = ' ';
constexpr std::string_view SuffixeMonetaire = " €";
// Widths and precisions of a format specifier are capped: format strings also come from the
// language module, and a huge width must not turn into a huge allocation.
constexpr int NombreFormatMax = 32767;

// ---------------------------------------------------------------------------------------------------
// Floating-point text

enum class TFormatReel { General, Exposant, Fixe, Nombre, Monetaire };

constexpr int ChiffresSignificatifsMax = 18;
// Larger than a double can need: with exponents from -323 to 309, adding it leaves Precision as
// the smaller limit in VersDecimal.
constexpr int DecimalesIllimitees = 9999;

// A value as 0.Chiffres x 10^Exposant, Chiffres without trailing zeros (empty for zero).
struct TDecimal {
  // Zero carries no sign, so a value that rounds to nothing is not written -0,00.
  bool Negatif = false;
  // When positive, the number of digits before the point: 1234.5 is 0.12345 x 10^4. When negative,
  // the number of zeros just after the point: 0.05 has -1.
  int Exposant = 0;
  std::string Chiffres;
};

// Keeps at most Precision significant digits and at most Decimales digits after the point. The
// value's first 18 digits are rounded half away from zero, as Delphi's conversion does.
TDecimal VersDecimal(double Valeur, int Precision, int Decimales) {
  TDecimal D;
  if (Valeur == 0) return D;
  // One digit, the point, 17 more digits and an exponent such as e+308 take 24 characters; fabs
  // leaves no sign.
  char Tampon[48];
  const auto Fin = std::to_chars(Tampon, Tampon + sizeof Tampon, std::fabs(Valeur), std::chars_format::scientific,
                                 ChiffresSignificatifsMax - 1)
                       .ptr;
  std::string Chiffres;
  const char* P = Tampon;
  // Stops on the 'e' that scientific notation gives a finite value. NaN and infinity have none and
  // to_chars writes no terminating zero, so they must be turned away before, as TexteReel does.
  for (; *P != 'e'; ++P)
    if (*P != '.') Chiffres += *P;
  ++P;
  int Exposant = 0;
  // from_chars refuses a leading '+', hence the skip.
  std::from_chars(*P == '+' ? P + 1 : P, Fin, Exposant);

  D.Negatif = Valeur < 0;
  // to_chars puts the point after the first digit, TDecimal before it: 1.2345e+03 becomes 0.12345
  // x 10^4.
  D.Exposant = Exposant + 1;
  // The count of digits to keep: 1234.567 with 2 decimals keeps 4 + 2 = 6, then the next digit, 7,
  // rounds up and 123457 remains.
  const long Garder = std::min<long>(Precision, static_cast<long>(D.Exposant) + Decimales);
  // Even the first digit lies beyond the rounding place: 0.001 with 1 decimal gives -2 + 1 = -1,
  // hence zero.
  if (Garder < 0) return TDecimal{};
  if (Garder < static_cast<long>(Chiffres.size())) {
    const bool AuDessus = Chiffres[Garder] >= '5';
    Chiffres.resize(Garder);
    if (AuDessus) {
      // The carry runs back through the nines. 9.99 with 1 decimal keeps 99, which becomes 00,
      // then 100 with the exponent raised from 1 to 2, that is 10. When no digit is kept, 0.5 with
      // 0 decimals becomes 1 by the same path.
      long K = Garder - 1;
      for (; K >= 0 && Chiffres[K] == '9'; --K) Chiffres[K] = '0';
      if (K >= 0) {
        ++Chiffres[K];
      } else {
        Chiffres.insert(Chiffres.begin(), '1');
        ++D.Exposant;
      }
    }
  }
  while (!Chiffres.empty() && Chiffres.back() == '0') Chiffres.pop_back();
  // A fresh value loses the sign and exponent already stored: -0.001 with 2 decimals is plain
  // zero.
  if (Chiffres.empty()) return TDecimal{};
  D.Chiffres = std::move(Chiffres);
  return D;
}

// Exponent 5 with at least 3 digits gives E005, or E+005 with SignePlus; a longer exponent is not
// cut.
std::string TexteExposant(int Exposant, int ChiffresMin, bool SignePlus) {
  std::string R = "E";
  if (Exposant < 0)
    R += '-';
  else if (SignePlus)
    R += '+';
  std::string Chiffres = std::to_string(Exposant < 0 ? -Exposant : Exposant);
  if (static_cast<int>(Chiffres.size()) < ChiffresMin) R.append(ChiffresMin - Chiffres.size(), '0');
  return R + Chiffres;
}

// Plain notation serves exponents from -3 to Precision, scientific the others: 0.0001 (0.1 x
// 10^-3) stays 0,0001, while 0.00001 becomes 1E-5 when no minimum of exponent digits is asked for.
std::string FormeGenerale(const TDecimal& D, int Precision, int ChiffresExposant, char Sep) {
  if (D.Chiffres.empty()) return "0";
  const std::string& C = D.Chiffres;
  const int E = D.Exposant;
  std::string R = D.Negatif ? "-" : "";
  if (E > Precision || E < -3) {
    R += C[0];
    if (C.size() > 1) (R += Sep).append(C, 1);
    R += TexteExposant(E - 1, ChiffresExposant, false);
  } else if (E <= 0) {
    (R += '0') += Sep;
    R.append(-E, '0') += C;
  } else if (static_cast<int>(C.size()) <= E) {
    R += C;
    // The digits held end before the point: 1200 is 12 with exponent 4 and gets its two zeros
    // back.
    R.append(E - C.size(), '0');
  } else {
    R.append(C, 0, E);
    (R += Sep).append(C, E);
  }
  return R;
}

std::string FormeExposant(const TDecimal& D, int Precision, int ChiffresExposant, char Sep) {
  std::string C = D.Chiffres;
  // Gives back the trailing zeros that VersDecimal dropped. D has at most Precision digits, so
  // nothing is cut, and zero becomes a row of zeros.
  C.resize(Precision, '0');
  std::string R = D.Negatif ? "-" : "";
  R += C[0];
  if (Precision > 1) (R += Sep).append(C, 1);
  return R + TexteExposant(D.Chiffres.empty() ? 0 : D.Exposant - 1, ChiffresExposant, true);
}

std::string FormeFixe(const TDecimal& D, int Decimales, char Sep, char Milliers) {
  const std::string& C = D.Chiffres;
  const int E = D.Exposant;
  std::string Entier;
  if (C.empty() || E <= 0) Entier = "0";
  for (int K = 0; K < E; ++K) Entier += K < static_cast<int>(C.size()) ? C[K] : '0';
  // Works from right to left, so that an insertion does not shift the places still to come:
  // 1234567 is parted at 4, then at 1.
  if (Milliers)
    for (int K = static_cast<int>(Entier.size()) - 3; K > 0; K -= 3) Entier.insert(K, 1, Milliers);
  std::string R = D.Negatif ? "-" + Entier : Entier;
  if (Decimales > 0) {
    R += Sep;
    // K is negative for the zeros that follow the point: 0.05 has exponent -1, so K = -1 writes 0
    // and K = 0 writes 5.
    for (int K = E; K < E + Decimales; ++K) R += K >= 0 && K < static_cast<int>(C.size()) ? C[K] : '0';
  }
  return R;
}

// Delphi's FloatToText: Precision = significant digits; Chiffres = exponent digits (general,
// exponent) or decimals (fixed, number, currency).
std::string TexteReel(double Valeur, TFormatReel Forme, int Precision, int Chiffres, char Sep) {
  if (std::isnan(Valeur)) return "NAN";
  if (std::isinf(Valeur)) return Valeur > 0 ? "INF" : "-INF";
  // A precision of 0 still shows one digit, and the upper bound is what VersDecimal converts.
  Precision = std::clamp(Precision, 1, ChiffresSignificatifsMax);
  switch (Forme) {
    case TFormatReel::General:
      return FormeGenerale(VersDecimal(Valeur, Precision, DecimalesIllimitees), Precision, Chiffres, Sep);
    case TFormatReel::Exposant:
      return FormeExposant(VersDecimal(Valeur, Precision, DecimalesIllimitees), Precision, Chiffres, Sep);
    default:
      break;
  }
  // A format specifier can ask for as many as NombreFormatMax decimals.
  Chiffres = std::clamp(Chiffres, 0, ChiffresSignificatifsMax);
  // With Format's 18 digits, 1e18 has exponent 19 and leaves below as 1E18, with no thousands
  // separator and no currency suffix.
  const TDecimal D = VersDecimal(Valeur, Precision, Chiffres);
  if (D.Exposant > Precision)  // too many digits before the point: general form instead
    return FormeGenerale(VersDecimal(Valeur, Precision, DecimalesIllimitees), Precision, 0, Sep);
  if (Forme == TFormatReel::Fixe) return FormeFixe(D, Chiffres, Sep, 0);
  std::string R = FormeFixe(D, Chiffres, Sep, SeparateurMilliers);
  if (Forme == TFormatReel::Monetaire) R += SuffixeMonetaire;
  return R;
}

// ---------------------------------------------------------------------------------------------------
// Format

[[noreturn]] void ErreurFormat(std::string_view Fmt, bool ArgumentManquant) {
  const std::string Extrait(Fmt.substr(0, 31));
  if (ArgumentManquant) throw EConvertError("No argument for format '" + Extrait + "'");
  throw EConvertError("Format '" + Extrait + "' invalid or incompatible with argument");
}

std::string Hexadecimal(uint64_t Valeur) {
  char Tampon[24];
  const auto Fin = std::to_chars(Tampon, Tampon + sizeof Tampon, Valeur, 16).ptr;
  std::string R(Tampon, Fin);
  for (char& C : R)
    if (C >= 'a' && C <= 'f') C = static_cast<char>(C - 'a' + 'A');
  return R;
}

// Goes once over one format string: FPos is the next character to read, FSuivant the next argument
// to take. Executer moves the result out, so an object serves once.
class TFormateur {
 public:
  // Neither the view nor the list copies what it refers to: text and arguments must outlive the
  // object, which Format ensures by using it within one expression.
  TFormateur(std::string_view Fmt, std::initializer_list<TVarRec> Arguments) : FFmt(Fmt), FArguments(Arguments) {}

  std::string Executer() {
    while (FPos < FFmt.size()) {
      const char C = FFmt[FPos++];
      if (C != '%') {
        FResultat += C;
      } else if (FPos < FFmt.size() && FFmt[FPos] == '%') {
        FResultat += '%';
        ++FPos;
      } else {
        Specificateur();
      }
    }
    return std::move(FResultat);
  }

 private:
  using G = TVarRec::TGenre;

  const TVarRec& Argument() {
    if (FSuivant >= FArguments.size()) ErreurFormat(FFmt, true);
    return FArguments.begin()[FSuivant++];
  }

  bool EstChiffre() const { return FPos < FFmt.size() && FFmt[FPos] >= '0' && FFmt[FPos] <= '9'; }

  // Digits or '*' (the next argument, an integer).
  bool Nombre(int& Valeur) {
    if (FPos < FFmt.size() && FFmt[FPos] == '*') {
      ++FPos;
      // Taken as soon as the '*' is read, so %*.*f expects the width first, then the precision,
      // then the value.
      const TVarRec& A = Argument();
      if (A.Genre() == G::Integer || A.Genre() == G::Int64)
        Valeur = static_cast<int>(std::clamp<int64_t>(A.Entier(), -NombreFormatMax, NombreFormatMax));
      else if (A.Genre() == G::UInt64)
        Valeur = static_cast<int>(std::min<uint64_t>(A.Naturel(), NombreFormatMax));
      else
        ErreurFormat(FFmt, false);
      return true;
    }
    if (!EstChiffre()) return false;
    // Capped after each digit, so the int cannot overflow: the largest step is 32767 * 10 + 9.
    Valeur = 0;
    while (EstChiffre()) Valeur = std::min(Valeur * 10 + (FFmt[FPos++] - '0'), NombreFormatMax);
    return true;
  }

  void Specificateur() {
    bool Gauche = false;
    int Largeur = 0, Precision = -1, Valeur = 0;
    bool LargeurLue = false;
    // A first number is an argument index when ':' follows, otherwise the width. In %1:-8s the
    // index is read here, the '-' and the width further down.
    if (Nombre(Valeur)) {
      if (FPos < FFmt.size() && FFmt[FPos] == ':') {
        ++FPos;
        if (Valeur < 0) ErreurFormat(FFmt, false);
        // Counted from 0, and later specifiers go on from it: after %1:s, a plain %s takes
        // argument 2. Argument() checks the upper bound.
        FSuivant = static_cast<std::size_t>(Valeur);
      } else {
        Largeur = Valeur;
        LargeurLue = true;
      }
    }
    if (!LargeurLue) {
      if (FPos < FFmt.size() && FFmt[FPos] == '-') {
        Gauche = true;
        ++FPos;
      }
      if (Nombre(Valeur)) Largeur = Valeur;
    }
    if (FPos < FFmt.size() && FFmt[FPos] == '.') {
      ++FPos;
      // A point without digits means 0. Without a point Precision stays -1, and Convertir applies
      // the default of the type.
      if (!Nombre(Precision)) Precision = 0;
    }
    // The format ended inside a specifier, as with a lone % in last place.
    if (FPos >= FFmt.size()) ErreurFormat(FFmt, false);
    char Type = FFmt[FPos++];
    if (Type >= 'a' && Type <= 'z') Type = static_cast<char>(Type - 'a' + 'A');
    if (Largeur < 0) {  // a negative width from '*' justifies left
      Gauche = true;
      Largeur = -Largeur;
    }

    std::string Texte = Convertir(Type, Argument(), Precision);
    // The width counts bytes and only pads; a longer text is kept whole.
    if (static_cast<int>(Texte.size()) < Largeur) {
      if (Gauche)
        Texte.append(Largeur - Texte.size(), ' ');
      else
        Texte.insert(0, Largeur - Texte.size(), ' ');
    }
    FResultat += Texte;
  }

  std::string Convertir(char Type, const TVarRec& A, int Precision) {
    switch (Type) {
      case 'D':
      case 'U':
      case 'X':
        return Entier(Type, A, Precision);
      case 'E':
        return TexteReel(Reel(A), TFormatReel::Exposant, Precision < 0 ? 15 : Precision, 3, SeparateurDecimal);
      case 'F':
        return TexteReel(Reel(A), TFormatReel::Fixe, 18, Precision < 0 ? 2 : Precision, SeparateurDecimal);
      case 'G':
        return TexteReel(Reel(A), TFormatReel::General, Precision < 0 ? 15 : Precision, 3, SeparateurDecimal);
      case 'N':
        return TexteReel(Reel(A), TFormatReel::Nombre, 18, Precision < 0 ? 2 : Precision, SeparateurDecimal);
      case 'M':
        return TexteReel(Reel(A), TFormatReel::Monetaire, 18, Precision < 0 ? 2 : Precision, SeparateurDecimal);
      case 'P': {
        if (A.Genre() != G::Pointeur) ErreurFormat(FFmt, false);
        std::string Texte = Hexadecimal(reinterpret_cast<uintptr_t>(A.Pointeur()));
        // Two digits for each byte of a pointer, which the text cannot exceed, so the subtraction
        // does not wrap around.
        Texte.insert(0, 2 * sizeof(void*) - Texte.size(), '0');
        return Texte;
      }
      case 'S': {
        std::string Texte;
        if (A.Genre() == G::Chaine)
          Texte = A.Chaine();
        else if (A.Genre() == G::Char)
          Texte = std::string(1, A.Caractere());
        else
          ErreurFormat(FFmt, false);
        // For text the precision is a maximum length: %.3s of abcdef gives abc.
        if (Precision >= 0 && Precision < static_cast<int>(Texte.size())) Texte.resize(Precision);
        return Texte;
      }
      case 'C':
        if (A.Genre() == G::Char) return std::string(1, A.Caractere());
        // An integer stands for the character of its low byte.
        if (A.Genre() == G::Integer) return std::string(1, static_cast<char>(A.Entier()));
        ErreurFormat(FFmt, false);
      default:
        ErreurFormat(FFmt, false);
    }
  }

  double Reel(const TVarRec& A) const {
    // Integers are not converted: %f with an integer argument raises.
    if (A.Genre() != G::Extended) ErreurFormat(FFmt, false);
    return A.Reel();
  }

  std::string Entier(char Type, const TVarRec& A, int Precision) const {
    uint64_t Grandeur = 0;
    bool Negatif = false;
    if (A.Genre() == G::Integer || A.Genre() == G::Int64) {
      const int64_t V = A.Entier();
      if (Type == 'D') {
        Negatif = V < 0;
        // Negated as unsigned, because the lowest int64_t has no positive counterpart.
        Grandeur = Negatif ? 0 - static_cast<uint64_t>(V) : static_cast<uint64_t>(V);
      } else {
        // U and X show the two's complement at the argument's own width: with X, -1 gives eight F
        // as Integer and sixteen as Int64.
        Grandeur = A.Genre() == G::Integer ? static_cast<uint32_t>(V) : static_cast<uint64_t>(V);
      }
    } else if (A.Genre() == G::UInt64) {
      Grandeur = A.Naturel();
    } else {
      ErreurFormat(FFmt, false);
    }
    std::string Texte = Type == 'X' ? Hexadecimal(Grandeur) : std::to_string(Grandeur);
    // The sign is added afterwards and does not count as a digit: %.5d of -42 gives -00042.
    if (Precision > static_cast<int>(Texte.size())) Texte.insert(0, Precision - Texte.size(), '0');
    return Negatif ? "-" + Texte : Texte;
  }

  std::string_view FFmt;
  std::initializer_list<TVarRec> FArguments;
  std::size_t FPos = 0;
  std::size_t FSuivant = 0;
  std::string FResultat;
};

// ---------------------------------------------------------------------------------------------------
// Integers from text

bool LireEntier(std::string_view Texte, bool Sur64Bits, int64_t& Valeur) {
  // Leading spaces are skipped; trailing ones are not, and make the text invalid.
  std::size_t I = 0;
  const std::size_t N = Texte.size();
  while (I < N && Texte[I] == ' ') ++I;
  bool Negatif = false;
  if (I < N && (Texte[I] == '+' || Texte[I] == '-')) Negatif = Texte[I++] == '-';
  unsigned Base = 10;
  if (I < N && Texte[I] == '$') {
    Base = 16, I += 1;
  } else if (I + 1 < N && Texte[I] == '0' && (Texte[I + 1] == 'x' || Texte[I + 1] == 'X')) {
    Base = 16, I += 2;
  }
  // No digit is left after the sign or the prefix: an empty text, "-", "$" and "0x" are refused.
  if (I >= N) return false;
  // Hexadecimal covers the whole unsigned range (two's complement); decimal the signed range.
  uint64_t Max;
  // A negative decimal reaches one further: on 32 bits -2147483648 is accepted, 2147483648 is not.
  if (Base == 16)
    Max = Sur64Bits ? UINT64_MAX : UINT32_MAX;
  else
    Max = (Sur64Bits ? static_cast<uint64_t>(INT64_MAX) : INT32_MAX) + (Negatif ? 1 : 0);
  uint64_t Grandeur = 0;
  for (; I < N; ++I) {
    const char C = Texte[I];
    unsigned Chiffre;
    if (C >= '0' && C <= '9')
      Chiffre = C - '0';
    else if (Base == 16 && C >= 'a' && C <= 'f')
      Chiffre = C - 'a' + 10;
    else if (Base == 16 && C >= 'A' && C <= 'F')
      Chiffre = C - 'A' + 10;
    else
      return false;
    // Tested before multiplying, so Grandeur cannot overflow. With a limit of 2147483647,
    // 214748364 may take a 7 but not an 8, as (2147483647 - 8) / 10 is 214748363.
    if (Grandeur > (Max - Chiffre) / Base) return false;
    Grandeur = Grandeur * Base + Chiffre;
  }
  // On 32 bits $FFFFFFFF comes out as -1.
  const uint64_t Bits = Negatif ? 0 - Grandeur : Grandeur;
  Valeur =
      Sur64Bits ? static_cast<int64_t>(Bits) : static_cast<int64_t>(static_cast<int32_t>(static_cast<uint32_t>(Bits)));
  return true;
}

[[noreturn]] void ErreurEntier(std::string_view Texte) {
  throw EConvertError("'" + std::string(Texte) + "' is not a valid integer value");
}

// ---------------------------------------------------------------------------------------------------
// Dates

constexpr std::string_view ShortDateFormat = "dd/mm/yyyy";
// None of these four formats holds c, t or a run of five d, so AjouterFormat calls itself one
// level deep at most. A format here that named itself would recurse without end.
constexpr std::string_view LongDateFormat = "dddd d mmmm yyyy";
constexpr std::string_view ShortTimeFormat = "hh:nn";
constexpr std::string_view LongTimeFormat = "hh:nn:ss";
constexpr char DateSeparator = '/';
constexpr char TimeSeparator = ':';

constexpr std::string_view NomsMoisCourts[12] = {"janv.", "févr.", "mars",  "avr.", "mai",  "juin",
                                                 "juil.", "août",  "sept.", "oct.", "nov.", "déc."};
constexpr std::string_view NomsMoisLongs[12] = {"janvier", "février", "mars",      "avril",   "mai",      "juin",
                                                "juillet", "août",    "septembre", "octobre", "novembre", "décembre"};
// Sunday comes first because DayOfWeek answers 1 for Sunday.
constexpr std::string_view NomsJoursCourts[7] = {"dim.", "lun.", "mar.", "mer.", "jeu.", "ven.", "sam."};
constexpr std::string_view NomsJoursLongs[7] = {"dimanche", "lundi",    "mardi", "mercredi",
                                                "jeudi",    "vendredi", "samedi"};

// Motif must be in lower case, since only Texte is folded. Pos must not exceed the size of the
// text, or the subtraction wraps around.
bool DebutSansCasse(std::string_view Texte, std::size_t Pos, std::string_view Motif) {
  if (Texte.size() - Pos < Motif.size()) return false;
  for (std::size_t K = 0; K < Motif.size(); ++K) {
    char C = Texte[Pos + K];
    if (C >= 'A' && C <= 'Z') C = static_cast<char>(C + 0x20);
    if (C != Motif[K]) return false;
  }
  return true;
}

struct TDateDecodee {
  int Annee, Mois, Jour, Heure, Minute, Seconde, Milliseconde, JourSemaine;
};

// Chiffres is a minimum: 5 on 2 digits gives 05, 12 on 1 digit stays 12.
void Nombre(std::string& R, int Valeur, int Chiffres) {
  std::string Texte = std::to_string(Valeur);
  if (static_cast<int>(Texte.size()) < Chiffres) R.append(Chiffres - Texte.size(), '0');
  R += Texte;
}

// Whether an am/pm, a/p or ampm specifier follows, outside quoted text: h is then 12-hour.
bool DouzeHeures(std::string_view Fmt, std::size_t Pos) {
  for (std::size_t K = Pos; K < Fmt.size(); ++K) {
    const char C = Fmt[K];
    if (C == '\'' || C == '"') {
      const std::size_t Fin = Fmt.find(C, K + 1);
      // An unclosed quote takes the rest of the format, so no specifier can follow.
      if (Fin == std::string_view::npos) return false;
      K = Fin;
    } else if (DebutSansCasse(Fmt, K, "am/pm") || DebutSansCasse(Fmt, K, "a/p") || DebutSansCasse(Fmt, K, "ampm")) {
      return true;
    }
  }
  return false;
}

void AjouterFormat(std::string& R, std::string_view Fmt, const TDateDecodee& D) {
  std::size_t I = 0;
  // Separators and quoted text leave it unchanged, so in hh:mm the m still follows an h and means
  // minutes, while in dd/mm it means the month.
  char DerniereLettre = 0;
  while (I < Fmt.size()) {
    const char Initiale = Fmt[I++];
    const auto Compter = [&] {
      int N = 1;
      while (I < Fmt.size() && Fmt[I] == Initiale) ++N, ++I;
      return N;
    };
    char Lettre = Initiale;
    if (Lettre >= 'a' && Lettre <= 'z') Lettre = static_cast<char>(Lettre - 0x20);
    if (Lettre >= 'A' && Lettre <= 'Z') {
      // The letter stored next is N, which ends the effect: in "hh:mm mm" the second run is the
      // month.
      if (Lettre == 'M' && DerniereLettre == 'H') Lettre = 'N';
      DerniereLettre = Lettre;
    }
    switch (Lettre) {
      case 'Y': {
        const int N = Compter();
        // For 2024, y and yy give 24; three letters or more give all four digits.
        Nombre(R, N <= 2 ? D.Annee % 100 : D.Annee, N <= 2 ? 2 : 4);
        break;
      }
      case 'M': {
        const int N = Compter();
        if (N <= 2)
          Nombre(R, D.Mois, N);
        else
          R += (N == 3 ? NomsMoisCourts : NomsMoisLongs)[D.Mois - 1];
        break;
      }
      case 'D': {
        const int N = Compter();
        if (N <= 2)
          Nombre(R, D.Jour, N);
        else if (N <= 4)
          R += (N == 3 ? NomsJoursCourts : NomsJoursLongs)[D.JourSemaine - 1];
        else
          AjouterFormat(R, N == 5 ? ShortDateFormat : LongDateFormat, D);
        break;
      }
      case 'H': {
        // Must come before DouzeHeures, which searches from I, past this run.
        const int N = std::min(Compter(), 2);
        int Heure = D.Heure;
        // On the 12-hour clock 0 becomes 12 and 15 becomes 3.
        if (DouzeHeures(Fmt, I)) Heure = Heure == 0 ? 12 : Heure > 12 ? Heure - 12 : Heure;
        Nombre(R, Heure, N);
        break;
      }
      case 'N':
        Nombre(R, D.Minute, std::min(Compter(), 2));
        break;
      case 'S':
        Nombre(R, D.Seconde, std::min(Compter(), 2));
        break;
      case 'Z':
        Nombre(R, D.Milliseconde, std::min(Compter(), 3));
        break;
      case 'T':
        AjouterFormat(R, Compter() == 1 ? ShortTimeFormat : LongTimeFormat, D);
        break;
      case 'C':
        Compter();
        AjouterFormat(R, ShortDateFormat, D);
        // Midnight shows the date alone; milliseconds do not count, so 00:00:00.500 does too.
        if (D.Heure != 0 || D.Minute != 0 || D.Seconde != 0) {
          R += ' ';
          AjouterFormat(R, LongTimeFormat, D);
        }
        break;
      case 'A': {
        // The letters of am/pm and a/p are copied as the format writes them.
        const std::size_t Debut = I - 1;
        if (DebutSansCasse(Fmt, Debut, "am/pm")) {
          // Offset 3 is the second half of am/pm, as offset 2 is for a/p below.
          R.append(Fmt.substr(D.Heure >= 12 ? Debut + 3 : Debut, 2));
          I = Debut + 5;
        } else if (DebutSansCasse(Fmt, Debut, "a/p")) {
          R += Fmt[D.Heure >= 12 ? Debut + 2 : Debut];
          I = Debut + 3;
        } else if (DebutSansCasse(Fmt, Debut, "ampm")) {
          I = Debut + 4;  // the French settings have no morning and afternoon texts
        } else {
          R += Initiale;
        }
        break;
      }
      case '/':
        R += DateSeparator;
        break;
      case ':':
        R += TimeSeparator;
        break;
      case '\'':
      case '"': {
        const std::size_t Fin = Fmt.find(Initiale, I);
        const std::size_t Arret = Fin == std::string_view::npos ? Fmt.size() : Fin;
        R.append(Fmt.substr(I, Arret - I));
        I = Arret == Fmt.size() ? Arret : Arret + 1;
        break;
      }
      default:
        R += Initiale;
        break;
    }
  }
}

}  // namespace

std::string Format(std::string_view Fmt, std::initializer_list<TVarRec> Arguments) {
  return TFormateur(Fmt, Arguments).Executer();
}

std::string FloatToStr(double Valeur) { return FloatToStr(Valeur, SeparateurDecimal); }

std::string FloatToStr(double Valeur, char Separateur) {
  // Fifteen digits hide the binary remainder: 0.1 + 0.2 gives 0,3.
  return TexteReel(Valeur, TFormatReel::General, 15, 0, Separateur);
}

bool TryStrToFloat(std::string_view Texte, double& Valeur, char Separateur) {
  std::size_t Debut = 0, Fin = Texte.size();
  while (Debut < Fin && Texte[Debut] == ' ') ++Debut;
  while (Fin > Debut && Texte[Fin - 1] == ' ') --Fin;
  // Rewritten in the C form ('.' separator, no '+') for from_chars, which ignores the locale.
  std::string Forme;
  std::size_t I = Debut;
  bool Negatif = false;
  if (I < Fin && (Texte[I] == '+' || Texte[I] == '-')) Negatif = Texte[I++] == '-';
  const auto Chiffres = [&] {
    std::size_t N = 0;
    for (; I < Fin && Texte[I] >= '0' && Texte[I] <= '9'; ++I, ++N) Forme += Texte[I];
    return N;
  };
  // Digits on one side of the separator are enough: with a comma, ",5" and "5," are numbers, a
  // lone "," is not.
  std::size_t NombreChiffres = Chiffres();
  if (I < Fin && Texte[I] == Separateur) {
    ++I;
    Forme += '.';
    NombreChiffres += Chiffres();
  }
  if (NombreChiffres == 0) return false;
  if (I < Fin && (Texte[I] == 'e' || Texte[I] == 'E')) {
    ++I;
    Forme += 'e';
    if (I < Fin && (Texte[I] == '+' || Texte[I] == '-')) {
      if (Texte[I] == '-') Forme += '-';
      ++I;
    }
    if (Chiffres() == 0) return false;
  }
  if (I != Fin) return false;
  double Resultat;
  const auto [Ptr, Erreur] = std::from_chars(Forme.data(), Forme.data() + Forme.size(), Resultat);
  // Also refuses a magnitude beyond a double, such as 1e400. Valeur is written only on success.
  if (Erreur != std::errc() || Ptr != Forme.data() + Forme.size()) return false;
  Valeur = Negatif ? -Resultat : Resultat;
  return true;
}

double StrToFloat(std::string_view Texte, char Separateur) {
  double Valeur;
  if (!TryStrToFloat(Texte, Valeur, Separateur))
    throw EConvertError("'" + std::string(Texte) + "' is not a valid floating point value");
  return Valeur;
}

std::string IntToStr(int64_t Valeur) { return std::to_string(Valeur); }
std::string IntToStr(uint64_t Valeur) { return std::to_string(Valeur); }

std::string IntToHex(uint64_t Valeur, int Chiffres) {
  std::string Texte = Hexadecimal(Valeur);
  // A minimum, not a limit: 255 on 4 digits gives 00FF, on 1 digit FF. Texte has 16 digits at
  // most, so the capped width is still the larger.
  if (Chiffres > static_cast<int>(Texte.size()))
    Texte.insert(0, std::min(Chiffres, NombreFormatMax) - Texte.size(), '0');
  return Texte;
}

bool TryStrToInt(std::string_view Texte, int32_t& Valeur) {
  int64_t V;
  if (!LireEntier(Texte, false, V)) return false;
  Valeur = static_cast<int32_t>(V);
  return true;
}

int32_t StrToInt(std::string_view Texte) {
  int32_t Valeur;
  if (!TryStrToInt(Texte, Valeur)) ErreurEntier(Texte);
  return Valeur;
}

int32_t StrToIntDef(std::string_view Texte, int32_t Defaut) {
  int32_t Valeur;
  return TryStrToInt(Texte, Valeur) ? Valeur : Defaut;
}

bool TryStrToInt64(std::string_view Texte, int64_t& Valeur) { return LireEntier(Texte, true, Valeur); }

int64_t StrToInt64(std::string_view Texte) {
  int64_t Valeur;
  if (!TryStrToInt64(Texte, Valeur)) ErreurEntier(Texte);
  return Valeur;
}

namespace {
// Spaces and control characters. Without the cast, accented letters would be negative where char
// is signed, and would be trimmed.
bool Blanc(char C) { return static_cast<unsigned char>(C) <= ' '; }
}  // namespace

std::string TrimLeft(std::string_view Texte) {
  std::size_t Debut = 0;
  while (Debut < Texte.size() && Blanc(Texte[Debut])) ++Debut;
  return std::string(Texte.substr(Debut));
}

std::string TrimRight(std::string_view Texte) {
  std::size_t Fin = Texte.size();
  while (Fin > 0 && Blanc(Texte[Fin - 1])) --Fin;
  return std::string(Texte.substr(0, Fin));
}

std::string Trim(std::string_view Texte) { return TrimRight(TrimLeft(Texte)); }

std::string FormatDateTime(std::string_view Fmt, TDateTime Valeur) {
  TDateDecodee D;
  DecodeDateTime(Valeur, D.Annee, D.Mois, D.Jour, D.Heure, D.Minute, D.Seconde, D.Milliseconde);
  // DayOfWeek rounds as DecodeDateTime does, so the weekday agrees with the date when a time
  // rounds up to the next midnight.
  D.JourSemaine = DayOfWeek(Valeur);
  std::string R;
  AjouterFormat(R, Fmt.empty() ? std::string_view("c") : Fmt, D);
  return R;
}

std::string DateTimeToStr(TDateTime Valeur) { return FormatDateTime("c", Valeur); }
std::string DateToStr(TDateTime Valeur) { return FormatDateTime(ShortDateFormat, Valeur); }
std::string TimeToStr(TDateTime Valeur) { return FormatDateTime(LongTimeFormat, Valeur); }

namespace {
// The range test is written as a negation so that NaN, for which both comparisons are false,
// raises too.
int64_t VersInt64(double Valeur) {
  // 2^63 is exact in a double; every double below it in magnitude converts exactly.
  if (!(Valeur >= -9223372036854775808.0 && Valeur < 9223372036854775808.0))
    throw EInvalidOp("Invalid floating point operation");
  return static_cast<int64_t>(Valeur);
}
}  // namespace

// Halves go to the even integer: 2.5 gives 2, 3.5 gives 4, -1.5 gives -2. Infinity and NaN pass
// through and raise in VersInt64.
int64_t DelphiRound(double Valeur) {
  double Entier = std::trunc(Valeur);
  const double Reste = std::fabs(Valeur - Entier);  // exact
  if (Reste > 0.5 || (Reste == 0.5 && std::fmod(Entier, 2) != 0)) Entier += Valeur < 0 ? -1 : 1;
  return VersInt64(Entier);
}

int64_t Trunc(double Valeur) { return VersInt64(std::trunc(Valeur)); }

// The sign is kept: -1.25 gives -0.25.
double Frac(double Valeur) { return Valeur - std::trunc(Valeur); }

}  // namespace kz
