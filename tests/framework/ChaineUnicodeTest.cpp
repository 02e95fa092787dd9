/*
 * Tests the conversions between code pages, UTF-16 and UTF-8, first through the static functions
 * and then through an object that holds one text in two forms. Etat() tells which forms are valid:
 * the code-page text, the UTF-8 text or both. A setter given a different text leaves only its own
 * form valid, and a getter fills in the other form on demand. TChaineComptee counts those
 * conversions, which shows that they are neither repeated nor made early.
 */
#include <gtest/gtest.h>

#include <string>

#include "framework/ChaineUnicode.h"
#include "platform/rtl/SysUtils.h"

namespace kz {
namespace {

// char8_t is a type of its own, so the bytes are reinterpreted, not converted. Ordinary literals
// here stand for Windows-1252 bytes, and expected UTF-8 has to come through this function.
std::string Utf8(const char8_t* Texte) { return reinterpret_cast<const char*>(Texte); }

// A broken UTF-8 sequence gives one U+FFFD as a whole: the three bytes ED A0 80 become one, and so
// do the two bytes E2 82 at the end of a text. In page 20127 each byte from 0x80 up becomes "?".
TEST(ChaineUnicode, CodePageToWide) {
  struct {
    uint32_t Page;
    std::string Texte;
    std::u16string Attendu;
  } const Cas[] = {
      {1252, "é€\x81", u"é€\u0081"},
      {0, "Œuvre", u"Œuvre"},  // the ANSI code page is Windows-1252 here
      {20127, "a\xe9\x80z", u"a??z"},
      {65001, Utf8(u8"é😀"), u"é😀"},
      {65001,
       "a\x80"
       "b\xc3",
       u"a\uFFFDb\uFFFD"},
      {65001, "\xed\xa0\x80!", u"\uFFFD!"},  // an encoded surrogate is malformed
      {65001, "\xe2\x82", u"\uFFFD"},
  };
  for (const auto& C : Cas) {
    // The old content shows that the result replaces the string and is not appended to it.
    std::u16string Wide = u"avant";
    TChaineUnicode::PageDeCodeVersWide(C.Texte, C.Page, Wide);
    EXPECT_EQ(Wide, C.Attendu) << C.Page << " " << ::testing::PrintToString(C.Texte);
  }
}

// Page 20127 writes one byte for each UTF-16 unit, the nearest ASCII character or "?". That is why
// U+0153 gives "o" and not "oe", and why a surrogate pair gives two question marks. In UTF-8 a
// pair is joined into one character, and a lone surrogate becomes EF BF BD.
TEST(ChaineUnicode, WideToCodePage) {
  struct {
    uint32_t Page;
    std::u16string Wide;
    std::string Attendu;
  } const Cas[] = {
      {20127, u"éÉ€ça", "eE?ca"},
      {20127, u"\u2019\u201C\u201D\u2014\u00A0\u0153\u0160\uFF21\u4E00", "'\"\"- oSA?"},
      {20127, u"😀", "??"},  // each UTF-16 unit on its own
      {1252, u"é€\u4E00", "é€?"},
      {65001, u"é😀", Utf8(u8"é😀")},
      {65001, u"a\xD800z", "a\xef\xbf\xbdz"},  // an unpaired surrogate
  };
  for (const auto& C : Cas) {
    std::string Texte = "avant";
    TChaineUnicode::WideVersPageDeCode(C.Wide, C.Page, Texte);
    EXPECT_EQ(Texte, C.Attendu) << C.Page;
  }
}

TEST(ChaineUnicode, UsAsciiTableIsIdentityBelow128AndSevenBitAbove) {
  // The counter is wider than char16_t, which would wrap at 0xFFFF and never end the loop.
  for (uint32_t U = 0; U < 0x10000; ++U) {
    const uint8_t Octet = TChaineUnicode::OctetUSASCII(static_cast<char16_t>(U));
    if (U < 0x80)
      ASSERT_EQ(Octet, U);
    else
      ASSERT_LT(Octet, 0x80) << U;
  }
  const std::u16string Accents = u"àâäçèéêëîïôöùûüÿÀÂÄÇÈÉÊËÎÏÔÖÙÛÜŸ";
  std::string Texte;
  TChaineUnicode::WideVersPageDeCode(Accents, 20127, Texte);
  EXPECT_EQ(Texte, "aaaceeeeiioouuuyAAACEEEEIIOOUUUY");
}

// When the page is already UTF-8 the bytes are copied unchecked, so "\xff" stays as it is, whereas
// the conversion to UTF-16 puts U+FFFD in place of malformed bytes.
TEST(ChaineUnicode, ToAndFromUtf8) {
  struct {
    uint32_t Page;
    std::string Texte, UTF8;
  } const VersUTF8[] = {
      {1252, "Contrôleur €", Utf8(u8"Contrôleur €")}, {20127, "é", "?"}, {65001, "\xff", "\xff"},  // copied as it is
  };
  for (const auto& C : VersUTF8) {
    std::string R;
    TChaineUnicode::PageDeCodeVersUTF8(C.Texte, C.Page, R);
    EXPECT_EQ(R, C.UTF8) << C.Page;
  }
  struct {
    uint32_t Page;
    std::string UTF8, Texte;
  } const DepuisUTF8[] = {
      {1252, Utf8(u8"Contrôleur €"), "Contrôleur €"},
      {20127, Utf8(u8"Éléphant €"), "Elephant ?"},
      {65001, "\xff", "\xff"},
  };
  for (const auto& C : DepuisUTF8) {
    std::string R;
    TChaineUnicode::UTF8VersPageDeCode(C.UTF8, C.Page, R);
    EXPECT_EQ(R, C.Texte) << C.Page;
  }
}

TEST(ChaineUnicode, AnUninstalledCodePageRaisesUnlessTheTextIsEmpty) {
  std::u16string Wide;
  std::string Texte;
  try {
    TChaineUnicode::PageDeCodeVersWide("abc", 850, Wide);
    FAIL() << "no exception";
  } catch (const EConvertError& E) {
    EXPECT_EQ(E.Message(), "La page de code 850 n'est pas installée");
  }
  EXPECT_THROW(TChaineUnicode::WideVersPageDeCode(u"abc", 437, Texte), EConvertError);
  EXPECT_THROW(TChaineUnicode::UTF8VersPageDeCode("abc", 437, Texte), EConvertError);
  // The outputs start non-empty, to show that an empty text clears them even when the page is not
  // installed.
  Wide = u"x";
  Texte = "x";
  TChaineUnicode::PageDeCodeVersWide("", 850, Wide);
  TChaineUnicode::WideVersPageDeCode(u"", 850, Texte);
  EXPECT_EQ(Wide, u"");
  EXPECT_EQ(Texte, "");
}

// Counts the conversions the object asks for.
class TChaineComptee : public TChaineUnicode {
 public:
  // VersUtf8 counts conversions from the code page to UTF-8, DepuisUtf8 those the other way; the
  // overrides then leave the work to the base class.
  int VersUtf8 = 0, DepuisUtf8 = 0;
  void VersUTF8(const std::string& Texte, uint32_t PageDeCode, std::string& UTF8) override {
    ++VersUtf8;
    TChaineUnicode::VersUTF8(Texte, PageDeCode, UTF8);
  }
  void DepuisUTF8(const std::string& UTF8, uint32_t PageDeCode, std::string& Texte) override {
    ++DepuisUtf8;
    TChaineUnicode::DepuisUTF8(UTF8, PageDeCode, Texte);
  }
};

TEST(ChaineUnicode, ConvertsOnceAndOnlyWhenAsked) {
  TPtr<TChaineComptee> C(Create<TChaineComptee>());
  // A new object is empty, and both of its forms count as valid.
  EXPECT_EQ(C->Etat(), TChaineUnicode::EtatLesDeux);
  EXPECT_EQ(C->PageDeCode(), 0u);

  C->SetTextePageDeCode(1252, "Été");
  EXPECT_EQ(C->Etat(), TChaineUnicode::EtatPageDeCode);
  std::string T;
  C->GetTexteUTF8(T);
  EXPECT_EQ(T, Utf8(u8"Été"));
  EXPECT_EQ(C->Etat(), TChaineUnicode::EtatLesDeux);
  C->GetTexteUTF8(T);
  // The second read found the UTF-8 form already valid.
  EXPECT_EQ(C->VersUtf8, 1);
  C->GetTextePageDeCode(1252, T);
  EXPECT_EQ(T, "Été");
  EXPECT_EQ(C->DepuisUtf8, 0);

  // The same text again changes nothing; another one makes it the only valid text.
  C->SetTextePageDeCode(1252, "Été");
  EXPECT_EQ(C->Etat(), TChaineUnicode::EtatLesDeux);
  C->SetTexteUTF8(Utf8(u8"Été"));
  EXPECT_EQ(C->Etat(), TChaineUnicode::EtatLesDeux);
  C->SetTexteUTF8(Utf8(u8"Œuf"));
  EXPECT_EQ(C->Etat(), TChaineUnicode::EtatUTF8);
  // Only the UTF-8 form is valid here, so it is the source. Asking for another page also makes
  // that page the object's own, in place of 1252.
  C->GetTextePageDeCode(20127, T);
  EXPECT_EQ(T, "Ouf");
  EXPECT_EQ(C->PageDeCode(), 20127u);
  EXPECT_EQ(C->DepuisUtf8, 1);
  EXPECT_EQ(C->VersUtf8, 1);
}

TEST(ChaineUnicode, ChangingTheCodePageKeepsTheContent) {
  TPtr<TChaineComptee> C(Create<TChaineComptee>());
  C->SetTextePageDeCode(1252, "déjà");
  C->SetPageDeCode(65001);  // converted to UTF-8 with the old code page first
  EXPECT_EQ(C->VersUtf8, 1);
  // The page has changed, so the old code-page bytes no longer count, and the UTF-8 form carries
  // the content.
  EXPECT_EQ(C->Etat(), TChaineUnicode::EtatUTF8);
  std::string T;
  C->GetTextePageDeCode(65001, T);
  EXPECT_EQ(T, Utf8(u8"déjà"));
  // Going back to 1252 converts from the UTF-8 form, which is still valid, so VersUtf8 stays at 1.
  C->GetTextePageDeCode(1252, T);
  EXPECT_EQ(T, "déjà");
  EXPECT_EQ(C->VersUtf8, 1);

  // Setting a new code page on a text valid only in UTF-8 converts nothing.
  C->SetTexteUTF8("x");
  C->SetPageDeCode(20127);
  EXPECT_EQ(C->VersUtf8, 1);
  C->SetPageDeCode(20127);
  EXPECT_EQ(C->Etat(), TChaineUnicode::EtatUTF8);
}

// The argument chooses both the replacement and the form it applies to: 0 writes CR LF, 1 writes
// LF and 3 writes <BR/>. A lone LF, a lone CR and a CR LF pair each count as one break.
TEST(ChaineUnicode, LineBreaksApplyToTheValidTexts) {
  TPtr<TChaineUnicode> C(Create<TChaineUnicode>());
  C->SetTextePageDeCode(1252, "a\nb");
  C->ConvertirRetoursChariot(0);  // code-page text only
  std::string T;
  C->GetTexteUTF8(T);
  EXPECT_EQ(T, "a\r\nb");
  C->ConvertirRetoursChariot(3);  // both
  C->GetTexteUTF8(T);
  EXPECT_EQ(T, "a<BR/>b");
  // Both forms were valid before the call, so this reads the code-page text converted in place,
  // not one derived from UTF-8.
  C->GetTextePageDeCode(1252, T);
  EXPECT_EQ(T, "a<BR/>b");
  C->SetTexteUTF8("x\ry");
  C->ConvertirRetoursChariot(1);  // UTF-8 text only
  // The code-page form is derived only now, from the UTF-8 text whose break has already been
  // replaced.
  C->GetTextePageDeCode(1252, T);
  EXPECT_EQ(T, "x\ny");
}

}  // namespace
}  // namespace kz
