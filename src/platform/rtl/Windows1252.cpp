/*
 * Converts narrow Windows-1252 text to and from UTF-16 and UTF-8, and maps its letter case. Both
 * directions rest on one constant table for 0x80 to 0x9F: Cp1252VersUnicode indexes it,
 * UnicodeVersCp1252 searches it, and the string functions loop over these two. Going to Unicode
 * cannot fail; coming back, what has no byte turns into '?' or is collected for a message. Such a
 * character can also travel inside narrow text as a marked hexadecimal sequence, written by
 * CaractereAffiche and read back by TexteAfficheVersUtf16. The case functions work on the bytes
 * directly, without the table.
 */
#include "platform/rtl/Windows1252.h"

#include <cstdio>

namespace kz {

namespace {

// 0x80 to 0x9F; the rest of Windows-1252 is Latin-1.
constexpr char16_t TableC1[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,  // 80-87
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,  // 88-8F
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  // 90-97
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,  // 98-9F
};

// Opens and closes a character carried only to be shown (CaractereAffiche).
constexpr char MarqueCaractereAffiche = '\x81';

// Three bytes are enough because the only caller passes values from Cp1252VersUnicode, which are
// 16-bit. U+20AC becomes E2 82 AC.
void AjouterUtf8(std::string& Sortie, char32_t C) {
  if (C < 0x80) {
    Sortie += static_cast<char>(C);
  } else if (C < 0x800) {
    Sortie += static_cast<char>(0xC0 | (C >> 6));
    Sortie += static_cast<char>(0x80 | (C & 0x3F));
  } else {
    Sortie += static_cast<char>(0xE0 | (C >> 12));
    Sortie += static_cast<char>(0x80 | ((C >> 6) & 0x3F));
    Sortie += static_cast<char>(0x80 | (C & 0x3F));
  }
}

char VersOctet(char32_t C) {
  uint8_t Octet;
  return static_cast<char>(UnicodeVersCp1252(C, Octet) ? Octet : '?');
}

// Decodes one UTF-8 sequence at I. A malformed sequence (bad lead byte, missing continuation,
// overlong form, surrogate, beyond U+10FFFF) consumes its longest valid prefix and gives nothing.
bool LireUtf8(std::string_view T, std::size_t& I, char32_t& C) {
  const auto Octet = [&](std::size_t K) { return static_cast<uint8_t>(T[K]); };
  uint8_t Tete = Octet(I++);
  if (Tete < 0x80) {
    C = Tete;
    return true;
  }
  int Suite;
  char32_t Min;
  if (Tete >= 0xC2 && Tete <= 0xDF) {
    Suite = 1, Min = 0x80, C = Tete & 0x1F;
  } else if (Tete >= 0xE0 && Tete <= 0xEF) {
    Suite = 2, Min = 0x800, C = Tete & 0x0F;
  } else if (Tete >= 0xF0 && Tete <= 0xF4) {
    Suite = 3, Min = 0x10000, C = Tete & 0x07;
  } else {
    return false;
  }
  for (int K = 0; K < Suite; ++K) {
    if (I >= T.size() || (Octet(I) & 0xC0) != 0x80) return false;
    C = (C << 6) | (Octet(I++) & 0x3F);
    // Reject overlong, surrogate and out-of-range forms as soon as the second byte shows them.
    if (K == 0 && Suite > 1) {
      // Min brought down to the bits read so far. For three bytes it is 0x800 >> 6 = 0x20, so E0
      // 80 (C = 0) is refused; ED A0 gives 0x360, the first surrogate. For four bytes, F4 90 gives
      // 0x110, above 0x10F.
      char32_t Plancher = Min >> (6 * (Suite - 1));
      char32_t Haut = C;
      if (Haut < Plancher || (Suite == 2 && Haut >= 0x360 && Haut <= 0x37F) || (Suite == 3 && Haut > (0x10FFFF >> 12)))
        return false;
    }
  }
  return C >= Min;
}

}  // namespace

char16_t Cp1252VersUnicode(uint8_t Octet) {
  return (Octet >= 0x80 && Octet <= 0x9F) ? TableC1[Octet - 0x80] : static_cast<char16_t>(Octet);
}

bool UnicodeVersCp1252(char32_t CodePoint, uint8_t& Octet) {
  if (CodePoint < 0x80 || (CodePoint >= 0xA0 && CodePoint <= 0xFF)) {
    Octet = static_cast<uint8_t>(CodePoint);
    return true;
  }
  // The undefined positions hold their own number, so U+0081 is found at K = 1 and returns as
  // 0x81. U+0080 is not in the table and fails, leaving Octet untouched.
  for (int K = 0; K < 32; ++K) {
    if (TableC1[K] == CodePoint) {
      Octet = static_cast<uint8_t>(0x80 + K);
      return true;
    }
  }
  return false;
}

bool EstCaractereControle(char Octet) {
  const char16_t C = Cp1252VersUnicode(static_cast<uint8_t>(Octet));
  return C < 0x20 || (C >= 0x7F && C <= 0x9F);
}

bool ContientCaractereControle(std::string_view Texte) {
  for (char C : Texte)
    if (EstCaractereControle(C)) return true;
  return false;
}

std::u16string Cp1252VersUtf16(std::string_view Texte) {
  // One unit per byte suffices, as no table entry needs a surrogate pair.
  std::u16string Resultat(Texte.size(), u'\0');
  Cp1252VersUtf16(Texte, Resultat.data());
  return Resultat;
}

void Cp1252VersUtf16(std::string_view Texte, char16_t* Sortie) {
  for (char C : Texte) *Sortie++ = Cp1252VersUnicode(static_cast<uint8_t>(C));
}

std::u32string CaracteresHorsCp1252(std::u16string_view Texte) {
  std::u32string Refuses;
  for (std::size_t I = 0; I < Texte.size(); ++I) {
    char32_t C = Texte[I];
    if (C >= 0xD800 && C <= 0xDBFF && I + 1 < Texte.size() && Texte[I + 1] >= 0xDC00 && Texte[I + 1] <= 0xDFFF)
      C = 0x10000 + ((C - 0xD800) << 10) + (Texte[++I] - 0xDC00);
    uint8_t Octet = 0;
    if (!UnicodeVersCp1252(C, Octet) && Refuses.find(C) == std::u32string::npos) Refuses += C;
  }
  return Refuses;
}

std::string DesignationCaracteres(std::u32string_view Caracteres, const std::function<bool(char32_t)>& Montrable) {
  std::string Texte;
  char Code[16];
  for (const char32_t C : Caracteres) {
    std::snprintf(Code, sizeof Code, "U+%04X", static_cast<unsigned>(C));
    if (!Texte.empty()) Texte += ", ";
    // An empty Montrable is tested first, because calling an empty std::function throws.
    if (Montrable && Montrable(C))
      Texte += CaractereAffiche(C) + " (" + Code + ")";
    else
      Texte += Code;
  }
  return Texte;
}

std::string CaractereAffiche(char32_t C) {
  char Code[16];
  std::snprintf(Code, sizeof Code, "%02X", static_cast<unsigned>(C));
  return MarqueCaractereAffiche + std::string(Code) + MarqueCaractereAffiche;
}

std::u16string TexteAfficheVersUtf16(std::string_view Texte) {
  std::u16string Resultat;
  Resultat.reserve(Texte.size());
  for (std::size_t I = 0; I < Texte.size(); ++I) {
    if (Texte[I] == MarqueCaractereAffiche) {
      // The digits up to the closing mark.
      std::size_t Fin = I + 1;
      char32_t C = 0;
      // Takes up to seven digits, one more than is valid, so that an overlong run is seen and
      // refused below while C still fits in 28 bits.
      while (Fin < Texte.size() && Fin - I <= 7 &&
             ((Texte[Fin] >= '0' && Texte[Fin] <= '9') || (Texte[Fin] >= 'A' && Texte[Fin] <= 'F'))) {
        C = C * 16 + static_cast<char32_t>(Texte[Fin] <= '9' ? Texte[Fin] - '0' : Texte[Fin] - 'A' + 10);
        ++Fin;
      }
      uint8_t Octet = 0;
      const std::size_t Chiffres = Fin - I - 1;
      // A sequence failing any test is not dropped: its opening mark is converted as an ordinary
      // byte and the scan resumes just after it. A character that has a Windows-1252 byte is
      // refused too, so 0x81 "41" 0x81 stays four separate characters.
      if (Fin < Texte.size() && Texte[Fin] == MarqueCaractereAffiche && Chiffres >= 2 && Chiffres <= 6 &&
          C <= 0x10FFFF && !(C >= 0xD800 && C <= 0xDFFF) && !UnicodeVersCp1252(C, Octet)) {
        if (C >= 0x10000) {
          Resultat += static_cast<char16_t>(0xD800 + ((C - 0x10000) >> 10));
          Resultat += static_cast<char16_t>(0xDC00 + ((C - 0x10000) & 0x3FF));
        } else {
          Resultat += static_cast<char16_t>(C);
        }
        I = Fin;
        continue;
      }
    }
    Resultat += Cp1252VersUnicode(static_cast<uint8_t>(Texte[I]));
  }
  return Resultat;
}

std::string Utf16VersCp1252(std::u16string_view Texte) {
  std::string Resultat;
  Resultat.reserve(Texte.size());
  for (std::size_t I = 0; I < Texte.size(); ++I) {
    char16_t C = Texte[I];
    if (C >= 0xD800 && C <= 0xDBFF && I + 1 < Texte.size() && Texte[I + 1] >= 0xDC00 && Texte[I + 1] <= 0xDFFF) {
      ++I;  // a pair is one character, outside Windows-1252
      Resultat += '?';
    } else {
      Resultat += VersOctet(C);
    }
  }
  return Resultat;
}

std::string Cp1252VersUtf8(std::string_view Texte) {
  std::string Resultat;
  Resultat.reserve(Texte.size());
  for (char C : Texte) AjouterUtf8(Resultat, Cp1252VersUnicode(static_cast<uint8_t>(C)));
  return Resultat;
}

std::string Utf8VersCp1252(std::string_view Texte) {
  std::string Resultat;
  Resultat.reserve(Texte.size());
  std::size_t I = 0;
  while (I < Texte.size()) {
    char32_t C;
    // C is read only when LireUtf8 succeeds, as it may be unset otherwise. Each call consumes at
    // least the lead byte, so the loop ends even on malformed input.
    Resultat += LireUtf8(Texte, I, C) ? VersOctet(C) : '?';
  }
  return Resultat;
}

char AnsiUpperCaseCaractere(char Caractere) {
  uint8_t O = static_cast<uint8_t>(Caractere);
  // 0xF7 (÷) lies among the small letters but is no letter; subtracting 0x20 would turn it into
  // 0xD7 (×). ÿ needs its own case below, since the same step would make it ß (0xDF).
  if ((O >= 'a' && O <= 'z') || (O >= 0xE0 && O <= 0xFE && O != 0xF7))
    O -= 0x20;
  else if (O == 0x9A || O == 0x9C || O == 0x9E)  // š œ ž
    O -= 0x10;
  else if (O == 0xFF)  // ÿ
    O = 0x9F;
  return static_cast<char>(O);
}

std::string AnsiUpperCase(std::string_view Texte) {
  std::string Resultat(Texte);
  for (char& C : Resultat) C = AnsiUpperCaseCaractere(C);
  return Resultat;
}

std::string AnsiLowerCase(std::string_view Texte) {
  std::string Resultat(Texte);
  for (char& C : Resultat) {
    uint8_t O = static_cast<uint8_t>(C);
    // Mirror of the upper-case ranges: 0xD7 (×) is left out, and 0xDF (ß) falls just past the end.
    if ((O >= 'A' && O <= 'Z') || (O >= 0xC0 && O <= 0xDE && O != 0xD7))
      O += 0x20;
    else if (O == 0x8A || O == 0x8C || O == 0x8E)  // Š Œ Ž
      O += 0x10;
    else if (O == 0x9F)  // Ÿ
      O = 0xFF;
    C = static_cast<char>(O);
  }
  return Resultat;
}

std::string UpperCase(std::string_view Texte) {
  std::string Resultat(Texte);
  // Accented bytes fail this test whether char is signed (negative) or unsigned (above 'z'), so no
  // cast is needed.
  for (char& C : Resultat)
    if (C >= 'a' && C <= 'z') C = static_cast<char>(C - 0x20);
  return Resultat;
}

std::string LowerCase(std::string_view Texte) {
  std::string Resultat(Texte);
  for (char& C : Resultat)
    if (C >= 'A' && C <= 'Z') C = static_cast<char>(C + 0x20);
  return Resultat;
}

}  // namespace kz
