/*
 * Holds one text in two forms, code page bytes and UTF-8, and converts between them on demand.
 * FEtat tells which form is current: a setter that changes the text makes its own form the current
 * one, and a getter rebuilds the form it needs, then marks both as current. Conversions between
 * different pages go through UTF-16. Non-empty text in a page other than UTF-8, US-ASCII or the
 * ANSI page raises EConvertError.
 */
#include "framework/ChaineUnicode.h"

#include <string_view>

#include "framework/RetourChariot.h"
#include "platform/rtl/SysUtils.h"
#include "platform/rtl/Windows1252.h"

namespace kz {

KZ_IMPLEMENTER_CLASSE(TChaineUnicode)

namespace {

// ---------------------------------------------------------------------------------------------------
// US-ASCII best fit. The original read this map from an NLS table resource; ours is built in.

// U+00A0..U+00BF
constexpr char BestFitLatin1Symboles[] =
    " !c??Y|?"
    "??a<?-??"
    "??23'u?."
    ",1o>????";
// U+00C0..U+00FF
constexpr char BestFitLatin1Lettres[] =
    "AAAAAAAC"
    "EEEEIIII"
    "DNOOOOOx"
    "OUUUUY?s"
    "aaaaaaac"
    "eeeeiiii"
    "dnooooo?"
    "ouuuuy?y";
// U+0100..U+017F
constexpr char BestFitLatinEtenduA[] =
    "AaAaAaCc"
    "CcCcCcDd"
    "DdEeEeEe"
    "EeEeGgGg"
    "GgGgHhHh"
    "IiIiIiIi"
    "IiIiJjKk"
    "kLlLlLlL"
    "lLlNnNnN"
    "nnNnOoOo"
    "OoOoRrRr"
    "RrSsSsSs"
    "SsTtTtTt"
    "UuUuUuUu"
    "UuUuWwYy"
    "YZzZzZzs";

// The extra 1 is the terminating zero. These sizes keep the table indexes in OctetUSASCII in
// bounds: 0xC0 - 0xA0 is 32, 0x100 - 0xC0 is 64 and 0x180 - 0x100 is 128.
static_assert(sizeof BestFitLatin1Symboles == 32 + 1);
static_assert(sizeof BestFitLatin1Lettres == 64 + 1);
static_assert(sizeof BestFitLatinEtenduA == 128 + 1);

// ---------------------------------------------------------------------------------------------------
// UTF-8 <-> UTF-16

constexpr char16_t Remplacement = 0xFFFD;

// C must be a code point up to 0x10FFFF and not a surrogate; Utf16VersUtf8 sees to this before
// calling. U+00E9 gives C3 A9, and U+20AC gives E2 82 AC.
void AjouterUtf8(std::string& Sortie, char32_t C) {
  if (C < 0x80) {
    Sortie += static_cast<char>(C);
  } else if (C < 0x800) {
    Sortie += static_cast<char>(0xC0 | (C >> 6));
    Sortie += static_cast<char>(0x80 | (C & 0x3F));
  } else if (C < 0x10000) {
    Sortie += static_cast<char>(0xE0 | (C >> 12));
    Sortie += static_cast<char>(0x80 | ((C >> 6) & 0x3F));
    Sortie += static_cast<char>(0x80 | (C & 0x3F));
  } else {
    Sortie += static_cast<char>(0xF0 | (C >> 18));
    Sortie += static_cast<char>(0x80 | ((C >> 12) & 0x3F));
    Sortie += static_cast<char>(0x80 | ((C >> 6) & 0x3F));
    Sortie += static_cast<char>(0x80 | (C & 0x3F));
  }
}

std::string Utf16VersUtf8(std::u16string_view Texte) {
  std::string Sortie;
  Sortie.reserve(Texte.size());
  for (std::size_t I = 0; I < Texte.size(); ++I) {
    char32_t C = Texte[I];
    // The bound is tested before the next unit is read, so a high surrogate ending the text falls
    // to the branch below and becomes U+FFFD.
    if (C >= 0xD800 && C <= 0xDBFF && I + 1 < Texte.size() && Texte[I + 1] >= 0xDC00 && Texte[I + 1] <= 0xDFFF) {
      // D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600. The extra increment then skips
      // the low half, which would otherwise be taken for a lone surrogate.
      C = 0x10000 + ((C - 0xD800) << 10) + (Texte[I + 1] - 0xDC00);
      ++I;
    } else if (C >= 0xD800 && C <= 0xDFFF) {
      C = Remplacement;
    }
    AjouterUtf8(Sortie, C);
  }
  return Sortie;
}

// A malformed sequence gives one U+FFFD and decoding resumes at the next byte that could start a
// sequence.
std::u16string Utf8VersUtf16(std::string_view Texte) {
  std::u16string Sortie;
  Sortie.reserve(Texte.size());
  std::size_t I = 0;
  // char may be signed; without the cast, bytes from 0x80 up could compare as negative.
  const auto Octet = [&](std::size_t K) { return static_cast<uint8_t>(Texte[K]); };
  while (I < Texte.size()) {
    const uint8_t Tete = Octet(I);
    int Suite;
    // Min is the smallest code point that needs this sequence length; it serves to reject overlong
    // forms.
    char32_t C, Min;
    if (Tete < 0x80) {
      Sortie += static_cast<char16_t>(Tete);
      ++I;
      continue;
    } else if (Tete >= 0xC2 && Tete <= 0xDF) {
      Suite = 1, C = Tete & 0x1F, Min = 0x80;
    } else if (Tete >= 0xE0 && Tete <= 0xEF) {
      Suite = 2, C = Tete & 0x0F, Min = 0x800;
    } else if (Tete >= 0xF0 && Tete <= 0xF4) {
      Suite = 3, C = Tete & 0x07, Min = 0x10000;
    } else {
      // Reached by stray continuation bytes, by C0 and C1, which could only start overlong forms,
      // and by F5 to FF, which would exceed U+10FFFF.
      Sortie += Remplacement;
      ++I;
      continue;
    }
    std::size_t J = I + 1;
    bool Valide = true;
    for (int K = 0; K < Suite; ++K, ++J) {
      if (J >= Texte.size() || (Octet(J) & 0xC0) != 0x80) {
        Valide = false;
        break;
      }
      C = (C << 6) | (Octet(J) & 0x3F);
    }
    // E0 80 80 decodes to 0, below Min 0x800; F4 90 80 80 gives 0x110000; ED A0 80 gives the
    // surrogate D800. All three are refused.
    if (!Valide || C < Min || C > 0x10FFFF || (C >= 0xD800 && C <= 0xDFFF)) {
      Sortie += Remplacement;
      // Skips the lead byte and the continuation bytes after it, but no other byte: E2 82 41 gives
      // one U+FFFD, then "A".
      ++I;
      while (I < Texte.size() && (Octet(I) & 0xC0) == 0x80) ++I;
      continue;
    }
    if (C >= 0x10000) {
      // The reverse of the pairing in Utf16VersUtf8: 0x1F600 - 0x10000 is 0xF600, whose upper bits
      // give D83D and lower ten bits DE00.
      Sortie += static_cast<char16_t>(0xD800 + ((C - 0x10000) >> 10));
      Sortie += static_cast<char16_t>(0xDC00 + ((C - 0x10000) & 0x3FF));
    } else {
      Sortie += static_cast<char16_t>(C);
    }
    I = J;
  }
  return Sortie;
}

// The code pages that go through the system's conversions in the original: the ANSI code page only.
bool EstPageAnsi(uint32_t PageDeCode) { return PageDeCode == TChaineUnicode::PageAnsi || PageDeCode == 1252; }

[[noreturn]] void PageNonInstallee(uint32_t PageDeCode) {
  throw EConvertError("La page de code " + std::to_string(PageDeCode) + " n'est pas installée");
}

}  // namespace

// Returns one byte for each UTF-16 unit, so a surrogate pair becomes two question marks. Units
// without a near equivalent, U+0080 to U+009F among them, end in the default case.
uint8_t TChaineUnicode::OctetUSASCII(char16_t Unite) {
  if (Unite < 0x80) return static_cast<uint8_t>(Unite);
  if (Unite >= 0xA0 && Unite < 0xC0) return static_cast<uint8_t>(BestFitLatin1Symboles[Unite - 0xA0]);
  if (Unite >= 0xC0 && Unite < 0x100) return static_cast<uint8_t>(BestFitLatin1Lettres[Unite - 0xC0]);
  if (Unite >= 0x100 && Unite < 0x180) return static_cast<uint8_t>(BestFitLatinEtenduA[Unite - 0x100]);
  // U+FF21 - 0xFEE0 is 0x41, "A"; the range maps onto 0x21 to 0x7E.
  if (Unite >= 0xFF01 && Unite <= 0xFF5E) return static_cast<uint8_t>(Unite - 0xFEE0);  // full-width forms
  switch (Unite) {
    case 0x0192:
      return 'f';
    case 0x02C6:
      return '^';
    case 0x02DC:
      return '~';
    case 0x2000:
    case 0x2001:
    case 0x2002:
    case 0x2003:
    case 0x2004:
    case 0x2005:
    case 0x2006:
    case 0x2007:
    case 0x2008:
    case 0x2009:
    case 0x200A:
    case 0x202F:
    case 0x205F:
    case 0x3000:
      return ' ';
    case 0x2010:
    case 0x2011:
    case 0x2012:
    case 0x2013:
    case 0x2014:
    case 0x2015:
    case 0x2212:
      return '-';
    case 0x2018:
    case 0x2019:
    case 0x201A:
    case 0x201B:
    case 0x2032:
      return '\'';
    case 0x201C:
    case 0x201D:
    case 0x201E:
    case 0x201F:
    case 0x2033:
      return '"';
    case 0x2039:
      return '<';
    case 0x203A:
      return '>';
    default:
      return '?';
  }
}

void TChaineUnicode::PageDeCodeVersWide(const std::string& Texte, uint32_t PageDeCode, std::u16string& Wide) {
  // Tested before the page, so empty text converts to empty even for a page that would otherwise
  // raise.
  if (Texte.empty()) {
    Wide.clear();
  } else if (PageDeCode == PageUTF8) {
    Wide = Utf8VersUtf16(Texte);
  } else if (PageDeCode == PageUSASCII) {
    Wide.resize(Texte.size());
    for (std::size_t I = 0; I < Texte.size(); ++I) {
      const auto Octet = static_cast<uint8_t>(Texte[I]);
      Wide[I] = Octet < 0x80 ? Octet : u'?';
    }
  } else if (EstPageAnsi(PageDeCode)) {
    Wide = Cp1252VersUtf16(Texte);
  } else {
    PageNonInstallee(PageDeCode);
  }
}

void TChaineUnicode::WideVersPageDeCode(const std::u16string& Wide, uint32_t PageDeCode, std::string& Texte) {
  if (Wide.empty()) {
    Texte.clear();
  } else if (PageDeCode == PageUTF8) {
    Texte = Utf16VersUtf8(Wide);
  } else if (PageDeCode == PageUSASCII) {
    // One byte per unit, so the length in units is kept.
    Texte.resize(Wide.size());
    for (std::size_t I = 0; I < Wide.size(); ++I) Texte[I] = static_cast<char>(OctetUSASCII(Wide[I]));
  } else if (EstPageAnsi(PageDeCode)) {
    Texte = Utf16VersCp1252(Wide);
  } else {
    PageNonInstallee(PageDeCode);
  }
}

void TChaineUnicode::PageDeCodeVersUTF8(const std::string& Texte, uint32_t PageDeCode, std::string& UTF8) {
  // Same page: the bytes are copied undecoded, so malformed UTF-8 passes unchanged instead of
  // turning into U+FFFD.
  if (PageDeCode == PageUTF8) {
    UTF8 = Texte;
    return;
  }
  std::u16string Wide;
  PageDeCodeVersWide(Texte, PageDeCode, Wide);
  UTF8 = Utf16VersUtf8(Wide);
}

void TChaineUnicode::UTF8VersPageDeCode(const std::string& UTF8, uint32_t PageDeCode, std::string& Texte) {
  if (PageDeCode == PageUTF8) {
    Texte = UTF8;
    return;
  }
  WideVersPageDeCode(Utf8VersUtf16(UTF8), PageDeCode, Texte);
}

void TChaineUnicode::VersUnicode(const std::string& Texte, uint32_t PageDeCode, std::u16string& Wide) {
  PageDeCodeVersWide(Texte, PageDeCode, Wide);
}

void TChaineUnicode::DepuisUnicode(const std::u16string& Wide, uint32_t PageDeCode, std::string& Texte) {
  WideVersPageDeCode(Wide, PageDeCode, Texte);
}

void TChaineUnicode::VersUTF8(const std::string& Texte, uint32_t PageDeCode, std::string& UTF8) {
  PageDeCodeVersUTF8(Texte, PageDeCode, UTF8);
}

void TChaineUnicode::DepuisUTF8(const std::string& UTF8, uint32_t PageDeCode, std::string& Texte) {
  UTF8VersPageDeCode(UTF8, PageDeCode, Texte);
}

// Changes the page without changing the text: UTF-8 becomes the current form, and the page bytes
// are rebuilt when next asked for.
void TChaineUnicode::SetPageDeCode(uint32_t PageDeCode) {
  if (PageDeCode == FPageDeCode) return;
  // The conversion needs the old page, so it must come before FPageDeCode is overwritten. In the
  // other two states the UTF-8 form is already current.
  if (FEtat == EtatPageDeCode) {
    std::string UTF8;
    VersUTF8(FTextePageDeCode, FPageDeCode, UTF8);
    if (UTF8 != FTexteUTF8) FTexteUTF8 = std::move(UTF8);
  }
  FEtat = EtatUTF8;
  FPageDeCode = PageDeCode;
}

// Asking for a page also makes it the object's page. The UTF-8 form is kept, so a lossy page does
// no lasting harm: "é" read as US-ASCII gives "e", and read next as 1252 still gives E9.
void TChaineUnicode::GetTextePageDeCode(uint32_t PageDeCode, std::string& Texte) {
  SetPageDeCode(PageDeCode);
  if (FEtat == EtatUTF8) {
    std::string Converti;
    DepuisUTF8(FTexteUTF8, FPageDeCode, Converti);
    if (Converti != FTextePageDeCode) FTextePageDeCode = std::move(Converti);
    FEtat = EtatLesDeux;
  }
  Texte = FTextePageDeCode;
}

void TChaineUnicode::SetTextePageDeCode(uint32_t PageDeCode, const std::string& Texte) {
  // In EtatUTF8 the stored page bytes are stale, so matching them proves nothing and the state
  // must still change. Setting an identical text and page otherwise leaves FEtat alone, and a
  // current UTF-8 form stays usable.
  if (FEtat == EtatUTF8 || PageDeCode != FPageDeCode || Texte != FTextePageDeCode) {
    FPageDeCode = PageDeCode;
    if (Texte != FTextePageDeCode) FTextePageDeCode = Texte;
    FEtat = EtatPageDeCode;
  }
}

void TChaineUnicode::GetTexteUTF8(std::string& Texte) {
  // Only this state lacks a current UTF-8 form; afterwards both forms count as current until one
  // is set.
  if (FEtat == EtatPageDeCode) {
    std::string UTF8;
    VersUTF8(FTextePageDeCode, FPageDeCode, UTF8);
    if (UTF8 != FTexteUTF8) FTexteUTF8 = std::move(UTF8);
    FEtat = EtatLesDeux;
  }
  Texte = FTexteUTF8;
}

void TChaineUnicode::SetTexteUTF8(const std::string& Texte) {
  // Mirror of SetTextePageDeCode: in EtatPageDeCode the UTF-8 form is stale, so even an equal text
  // must switch the state.
  if (FEtat == EtatPageDeCode || Texte != FTexteUTF8) {
    if (Texte != FTexteUTF8) FTexteUTF8 = Texte;
    FEtat = EtatUTF8;
  }
}

void TChaineUnicode::ConvertirRetoursChariot(int32_t Mode) {
  // Each current form is converted, so in EtatLesDeux the two stay in step and FEtat needs no
  // change; a stale form is skipped, since it is rebuilt later. The kz:: prefix is needed because
  // the method hides the free function of the same name.
  if (FEtat == EtatPageDeCode || FEtat == EtatLesDeux)
    kz::ConvertirRetoursChariot(FTextePageDeCode, Mode, FTextePageDeCode);
  if (FEtat == EtatUTF8 || FEtat == EtatLesDeux) kz::ConvertirRetoursChariot(FTexteUTF8, Mode, FTexteUTF8);
}

}  // namespace kz
