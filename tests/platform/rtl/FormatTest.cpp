/*
 * Pins the exact text that the formatting and number conversion routines produce, and the input
 * they refuse. Most tests are tables of inputs beside expected results, walked by a loop that
 * names the failing row and goes on. The decimal separator is a comma unless the caller passes
 * another one. Parsing is checked through the Try forms, which answer false, and through the
 * raising forms, whose EConvertError message is fixed here too.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>

#include "platform/rtl/Format.h"
#include "platform/rtl/SysUtils.h"

namespace kz {
namespace {

constexpr double Nan = std::numeric_limits<double>::quiet_NaN();
constexpr double Inf = std::numeric_limits<double>::infinity();

struct TCas {
  std::string Obtenu;
  std::string Attendu;
};

// EXPECT rather than ASSERT, so a wrong row does not hide the rows after it. The Format calls run
// while the table is being built: an exception from one of them ends the test before this loop
// starts.
void Verifier(const std::vector<TCas>& Table) {
  for (std::size_t K = 0; K < Table.size(); ++K) EXPECT_EQ(Table[K].Obtenu, Table[K].Attendu) << "case " << K;
}

// A negative value given to %u or %x is read at the width of its own type: -2 as an int gives 2^32
// - 2 = 4294967294, and -1 gives eight F digits as an int but sixteen as an int64_t. For numbers,
// precision is a minimum digit count applied before the width, so %6.3d makes 007 of 7 and then
// pads it to six columns. For strings, precision cuts and width only pads.
TEST(Format, IntegersStringsAndWidths) {
  const std::string Texte = "chaîne";
  Verifier({
      {Format("%s", {"abc"}), "abc"},
      {Format("<%s>", {Texte}), "<chaîne>"},
      {Format("%s", {'x'}), "x"},
      {Format("%d", {42}), "42"},
      {Format("%d", {-42}), "-42"},
      {Format("%d", {std::numeric_limits<int64_t>::min()}), "-9223372036854775808"},
      {Format("%d", {std::numeric_limits<uint64_t>::max()}), "18446744073709551615"},
      {Format("%d", {4000000000u}), "4000000000"},
      {Format("%u", {-2}), "4294967294"},
      {Format("%x", {255}), "FF"},
      {Format("%X", {0xabcu}), "ABC"},
      {Format("%x", {-1}), "FFFFFFFF"},
      {Format("%x", {int64_t{-1}}), "FFFFFFFFFFFFFFFF"},
      {Format("%.4x", {255}), "00FF"},
      {Format("%5d", {42}), "   42"},
      {Format("%-5d|", {42}), "42   |"},
      {Format("%.3d", {-5}), "-005"},
      {Format("%6.3d", {7}), "   007"},
      {Format("%*d", {6, 42}), "    42"},
      {Format("%-*d|", {4, 7}), "7   |"},
      {Format("%-10s|", {"abc"}), "abc       |"},
      {Format("%10s|", {"abc"}), "       abc|"},
      {Format("%.2s", {"abcdef"}), "ab"},
      {Format("%2s", {"abcdef"}), "abcdef"},
      {Format("%c%c", {'o', 'k'}), "ok"},
      {Format("100%% %s", {"sûr"}), "100% sûr"},
      {Format("%p", {reinterpret_cast<const void*>(uintptr_t{0x1234})}), "0000000000001234"},
      {Format("sans argument", {}), "sans argument"},
  });
}

// An explicit index also sets where the plain specifiers after it resume. In the third row %d %d
// consume arguments 0 and 1, %0:d goes back to argument 0, and the last %d takes argument 1, so
// two arguments serve four specifiers.
TEST(Format, IndexesMoveTheNextArgument) {
  Verifier({
      {Format("%0:s ... %1:d", {"a", 5}), "a ... 5"},
      {Format("%1:s %0:s", {"a", "b"}), "b a"},
      {Format("%d %d %0:d %d", {1, 2}), "1 2 1 2"},
      {Format("%0:s%0:s", {"ab"}), "abab"},
      {Format("%1:5d|", {0, 9}), "    9|"},
      {Format("%0:-4d|", {3}), "3   |"},
  });
}

// Halves round away from zero here (2.5 gives 3), unlike DelphiRound, which sends 2.5 to 2. A
// result whose digits are all zero loses its minus sign, as -0.04 does at one decimal. With %e the
// precision counts the digit before the comma too: three digits of -0.000123 are 1,23.
TEST(Format, FloatingPoint) {
  Verifier({
      {Format("%.15g", {1.0 / 3}), "0,333333333333333"},
      {Format("%.15g", {0.1}), "0,1"},
      {Format("%g", {1.5}), "1,5"},
      {Format("%g", {1e20}), "1E020"},
      {Format("%g", {1.5e-10}), "1,5E-010"},
      {Format("%8.2f", {3.14159}), "    3,14"},
      {Format("%.2f", {0.125}), "0,13"},  // Delphi rounds the decimal digits half up
      {Format("%f", {-1.5}), "-1,50"},
      {Format("%.0f", {2.5}), "3"},
      {Format("%.1f", {-0.04}), "0,0"},
      {Format("%f", {1e-30}), "0,00"},
      {Format("%e", {1234.5}), "1,23450000000000E+003"},
      {Format("%.3e", {-0.000123}), "-1,23E-004"},
      {Format("%.1e", {0.0}), "0E+000"},
      {Format("%n", {1234567.891}), "1 234 567,89"},
      {Format("%.0n", {-999.5}), "-1 000"},
      {Format("%m", {-1234.5}), "-1 234,50 €"},
      {Format("%f|%g|%e", {Nan, Inf, -Inf}), "NAN|INF|-INF"},
      {Format("%.3f", {1.0f}), "1,000"},
  });
}

TEST(Format, MismatchesRaiseDelphiErrors) {
  // Answers a marker text when nothing is thrown, so a call that wrongly succeeds fails the
  // comparison instead of passing unnoticed.
  const auto Message = [](std::string_view Fmt, std::initializer_list<TVarRec> Args) {
    try {
      Format(Fmt, Args);
    } catch (const EConvertError& E) {
      return E.Message();
    }
    return std::string("(no error)");
  };
  EXPECT_EQ(Message("%d", {"abc"}), "Format '%d' invalid or incompatible with argument");
  EXPECT_EQ(Message("%s", {1}), "Format '%s' invalid or incompatible with argument");
  EXPECT_EQ(Message("%f", {1}), "Format '%f' invalid or incompatible with argument");
  EXPECT_EQ(Message("%x", {1.5}), "Format '%x' invalid or incompatible with argument");
  EXPECT_EQ(Message("%p", {1}), "Format '%p' invalid or incompatible with argument");
  EXPECT_EQ(Message("%*d", {"a", 1}), "Format '%*d' invalid or incompatible with argument");
  EXPECT_EQ(Message("%k", {1}), "Format '%k' invalid or incompatible with argument");
  EXPECT_EQ(Message("fin %", {1}), "Format 'fin %' invalid or incompatible with argument");
  EXPECT_EQ(Message("%d %d", {1}), "No argument for format '%d %d'");
  EXPECT_EQ(Message("%2:d", {1, 2}), "No argument for format '%2:d'");
  // The format is cut to 31 bytes in the message.
  EXPECT_EQ(Message("0123456789012345678901234567890123456789 %d", {}),
            "No argument for format '0123456789012345678901234567890'");
}

TEST(Format, HugeWidthsAreCapped) { EXPECT_EQ(Format("%999999999999d", {1}).size(), 32767u); }

TEST(FloatToStr, GeneralFormatWithBothSeparators) {
  struct {
    double Valeur;
    const char* Virgule;
  } const Table[] = {
      {0, "0"},
      {1, "1"},
      {-1, "-1"},
      {1.5, "1,5"},
      {0.1, "0,1"},
      {1.0 / 3, "0,333333333333333"},
      {2.0 / 3, "0,666666666666667"},
      {100, "100"},
      {123.456, "123,456"},
      {1e14, "100000000000000"},
      {123456789012345, "123456789012345"},
      {999999999999999.9, "1E15"},
      {1e15, "1E15"},
      {1.5e20, "1,5E20"},
      {1e100, "1E100"},
      {0.0001, "0,0001"},
      {0.00012, "0,00012"},
      {1e-5, "1E-5"},
      {-1.25e-7, "-1,25E-7"},
      {static_cast<double>(0.1f), "0,100000001490116"},
      {Nan, "NAN"},
      {Inf, "INF"},
      {-Inf, "-INF"},
  };
  for (const auto& Cas : Table) {
    EXPECT_EQ(FloatToStr(Cas.Valeur), Cas.Virgule) << Cas.Virgule;
    std::string Point = Cas.Virgule;
    for (char& C : Point)
      if (C == ',') C = '.';
    EXPECT_EQ(FloatToStr(Cas.Valeur, '.'), Point) << Cas.Virgule;
  }
}

TEST(StrToFloat, AcceptsDelphiFormsOnly) {
  double V = 0;
  EXPECT_TRUE(TryStrToFloat("1,5", V));
  EXPECT_EQ(V, 1.5);
  EXPECT_TRUE(TryStrToFloat("  -2,25E3 ", V));
  EXPECT_EQ(V, -2250);
  EXPECT_TRUE(TryStrToFloat("+3", V));
  EXPECT_EQ(V, 3);
  EXPECT_TRUE(TryStrToFloat(",5", V));
  EXPECT_EQ(V, 0.5);
  EXPECT_TRUE(TryStrToFloat("1.5", V, '.'));
  EXPECT_EQ(V, 1.5);
  EXPECT_TRUE(TryStrToFloat("1e-3", V, '.'));
  EXPECT_EQ(V, 0.001);
  // Refused for different reasons: 1.5 because the separator in force is the comma, 1 000 because
  // grouping is not read, 1e999 because it exceeds a double instead of becoming infinity.
  for (const char* Faux : {"", " ", "1.5", "abc", "1,5x", "1e", "--1", ",", "1 000", "NAN", "1e999"})
    EXPECT_FALSE(TryStrToFloat(Faux, V)) << Faux;
  EXPECT_EQ(StrToFloat("12.5", '.'), 12.5);
  try {
    StrToFloat("x");
    ADD_FAILURE();
  } catch (const EConvertError& E) {
    EXPECT_EQ(E.Message(), "'x' is not a valid floating point value");
  }
}

// Hexadecimal text is bounded by its bit count, decimal text by the signed range: $ffffffff fills
// 32 bits and reads as -1, $100000000 needs a 33rd bit, and 2147483648 is one above INT32_MAX.
// Leading spaces are skipped, but not a trailing space or a leading tab.
TEST(StrToInt, DecimalHexadecimalAndRefusals) {
  struct {
    const char* Texte;
    bool Valide;
    int32_t Valeur;
  } const Table[] = {
      {"123", true, 123},
      {"  -45", true, -45},
      {"+7", true, 7},
      {"$FF", true, 255},
      {"0x10", true, 16},
      {"$ffffffff", true, -1},
      {"-$1", true, -1},
      {"2147483647", true, INT32_MAX},
      {"-2147483648", true, INT32_MIN},
      {"2147483648", false, 0},
      {"$100000000", false, 0},
      {"12 ", false, 0},
      {"", false, 0},
      {"-", false, 0},
      {"$", false, 0},
      {"abc", false, 0},
      {"1$", false, 0},
      {"\t1", false, 0},
      {"1,5", false, 0},
  };
  for (const auto& Cas : Table) {
    int32_t V = 0;
    EXPECT_EQ(TryStrToInt(Cas.Texte, V), Cas.Valide) << Cas.Texte;
    if (Cas.Valide) {
      EXPECT_EQ(V, Cas.Valeur) << Cas.Texte;
    }
  }
  EXPECT_EQ(StrToIntDef("x", 9), 9);
  EXPECT_EQ(StrToInt64("9223372036854775807"), INT64_MAX);
  EXPECT_EQ(StrToInt64("-9223372036854775808"), INT64_MIN);
  EXPECT_EQ(StrToInt64("$FFFFFFFFFFFFFFFF"), -1);
  EXPECT_EQ(StrToInt64("4294967296"), 4294967296);
  int64_t V64;
  EXPECT_FALSE(TryStrToInt64("9223372036854775808", V64));
  try {
    StrToInt("12a");
    ADD_FAILURE();
  } catch (const EConvertError& E) {
    EXPECT_EQ(E.Message(), "'12a' is not a valid integer value");
  }
}

TEST(IntToStr, DecimalAndHexadecimal) {
  EXPECT_EQ(IntToStr(-5), "-5");
  EXPECT_EQ(IntToStr(std::numeric_limits<uint64_t>::max()), "18446744073709551615");
  EXPECT_EQ(IntToHex(255, 4), "00FF");
  EXPECT_EQ(IntToHex(0, 0), "0");
  // The digit count is a minimum, never a cut: eight digits come out though two were asked for.
  EXPECT_EQ(IntToHex(-1, 2), "FFFFFFFF");
  EXPECT_EQ(IntToHex(int64_t{-1}, 1), "FFFFFFFFFFFFFFFF");
  EXPECT_EQ(IntToHex(0xABCDu, 8), "0000ABCD");
}

TEST(Trim, RemovesControlsAndBlanksOnly) {
  EXPECT_EQ(Trim(" \t a b\r\n\x01"), "a b");
  EXPECT_EQ(TrimLeft("  a "), "a ");
  EXPECT_EQ(TrimRight("  a "), "  a");
  EXPECT_EQ(Trim("\xA0x\xA0"), "\xA0x\xA0");  // the no-break space is a character like others
  EXPECT_EQ(Trim("   "), "");
}

// The last two rows catch rounding done by adding 0.5 and taking the floor: in double arithmetic
// 0.49999999999999994 + 0.5 becomes 1.0, and 4503599627370497 + 0.5 becomes 4503599627370498. 1e15
// + 0.5 is exact in a double, so it is a real tie.
TEST(DelphiRound, HalvesGoToEven) {
  struct {
    double Valeur;
    int64_t Attendu;
  } const Table[] = {
      {0.5, 0},
      {1.5, 2},
      {2.5, 2},
      {3.5, 4},
      {-0.5, 0},
      {-1.5, -2},
      {-2.5, -2},
      {2.4999999, 2},
      {2.6, 3},
      {-2.6, -3},
      {1e15 + 0.5, 1000000000000000},
      {0.49999999999999994, 0},
      {4503599627370497.0, 4503599627370497},
  };
  for (const auto& Cas : Table) EXPECT_EQ(DelphiRound(Cas.Valeur), Cas.Attendu) << Cas.Valeur;
  EXPECT_THROW(DelphiRound(Nan), EInvalidOp);
  EXPECT_THROW(DelphiRound(1e19), EInvalidOp);
  EXPECT_THROW(Trunc(-Inf), EInvalidOp);
  EXPECT_EQ(Trunc(-2.7), -2);
  EXPECT_EQ(Trunc(2.7), 2);
  EXPECT_EQ(Frac(-1.25), -0.25);
  EXPECT_EQ(Frac(3.75), 0.75);
}

}  // namespace
}  // namespace kz
