#pragma once
// TChaineUnicode: a text held in a chosen code page and in UTF-8, each converted from the other only
// when asked for. The translation dictionary's text fragments derive from it and replace the four
// conversion operations; the screens use it to convert texts.
//
// Code pages known here: 65001 (UTF-8), 20127 (US-ASCII, with our own best-fit table for characters
// above 127: accented Latin letters give their base letter, typographic quotes, dashes and spaces
// give their plain form, anything else "?"), 1252 and 0 (the system's ANSI code page, which is
// Windows-1252 here). Any other code page is "not installed": converting a non-empty text in it
// raises EConvertError.
#include <cstdint>
#include <string>

#include "platform/rtl/System.h"

namespace kz {

class TChaineUnicode : public TObject {
  KZ_CLASSE(TChaineUnicode, TObject)
 public:
  static constexpr uint32_t PageAnsi = 0;
  static constexpr uint32_t PageUSASCII = 20127;
  static constexpr uint32_t PageUTF8 = 65001;

  // Which text is valid.
  static constexpr uint8_t EtatPageDeCode = 0;
  static constexpr uint8_t EtatUTF8 = 1;
  static constexpr uint8_t EtatLesDeux = 2;

  // Empty texts, code page 0, both valid.
  TChaineUnicode() = default;

  uint32_t PageDeCode() const { return FPageDeCode; }
  uint8_t Etat() const { return FEtat; }

  // A new code page: the text held only in the old one is first converted to UTF-8, which then
  // becomes the only valid text. Nothing happens when the code page is unchanged.
  void SetPageDeCode(uint32_t PageDeCode);
  // The text in that code page, converted from UTF-8 when needed.
  void GetTextePageDeCode(uint32_t PageDeCode, std::string& Texte);
  void SetTextePageDeCode(uint32_t PageDeCode, const std::string& Texte);
  // The UTF-8 text, converted from the code page when needed.
  void GetTexteUTF8(std::string& Texte);
  void SetTexteUTF8(const std::string& Texte);
  // Applies the line-break conversion (RetourChariot.h) to the valid text, or to both.
  void ConvertirRetoursChariot(int32_t Mode);

  // The conversions the object uses; each forwards to the class-level one of the same direction.
  virtual void VersUnicode(const std::string& Texte, uint32_t PageDeCode, std::u16string& Wide);
  virtual void DepuisUnicode(const std::u16string& Wide, uint32_t PageDeCode, std::string& Texte);
  virtual void VersUTF8(const std::string& Texte, uint32_t PageDeCode, std::string& UTF8);
  virtual void DepuisUTF8(const std::string& UTF8, uint32_t PageDeCode, std::string& Texte);

  // Class-level conversions. An empty text gives an empty text without any further check.
  // Malformed UTF-8 decodes to U+FFFD; an unpaired surrogate encodes as U+FFFD.
  static void PageDeCodeVersWide(const std::string& Texte, uint32_t PageDeCode, std::u16string& Wide);
  static void WideVersPageDeCode(const std::u16string& Wide, uint32_t PageDeCode, std::string& Texte);
  static void PageDeCodeVersUTF8(const std::string& Texte, uint32_t PageDeCode, std::string& UTF8);
  static void UTF8VersPageDeCode(const std::string& UTF8, uint32_t PageDeCode, std::string& Texte);

  // The US-ASCII byte of one UTF-16 unit.
  static uint8_t OctetUSASCII(char16_t Unite);

 private:
  std::string FTextePageDeCode;
  std::string FTexteUTF8;
  uint32_t FPageDeCode = 0;
  uint8_t FEtat = EtatLesDeux;
};

}  // namespace kz
