#pragma once
// TFragmentSgml: a text whose conversions understand character references. Towards Unicode, named and
// numeric references of characters above 127 become the characters; from Unicode, characters the
// code page lacks become references (named when the table has a name). TexteDecodeUTF8 decodes the
// four SGML entities only, which is what the translation dictionary applies to its texts.
#include <cstdint>
#include <string>

#include "framework/ChaineUnicode.h"
#include "localisation/EntiteSgml.h"

namespace kz {

class TFragmentSgml : public TChaineUnicode {
  KZ_CLASSE(TFragmentSgml, TChaineUnicode)
 public:
  // Entites is not owned and may be null; without a table the conversions are those of
  // TChaineUnicode, references left as they are.
  explicit TFragmentSgml(TEntitesSgml* Entites = nullptr) : FEntites(Entites) {}

  TEntitesSgml* Entites() const { return FEntites; }
  void SetEntites(TEntitesSgml* Entites) { FEntites = Entites; }

  // Raise EConvertError for malformed references (TEntitesSgml).
  void VersUnicode(const std::string& Texte, uint32_t PageDeCode, std::u16string& Wide) override;
  void DepuisUnicode(const std::u16string& Wide, uint32_t PageDeCode, std::string& Texte) override;
  void VersUTF8(const std::string& Texte, uint32_t PageDeCode, std::string& UTF8) override;
  void DepuisUTF8(const std::string& UTF8, uint32_t PageDeCode, std::string& Texte) override;

  // The UTF-8 text with "&lt;", "&gt;", "&quot;" and "&amp;" decoded, each once: "&amp;lt;" gives
  // "&lt;". Other references stay as written.
  void TexteDecodeUTF8(std::string& Texte);
  // TexteDecodeUTF8, converted to PageDeCode.
  void TexteDecode(uint32_t PageDeCode, std::string& Texte);

 private:
  TEntitesSgml* FEntites;
};

// A text fragment carrying one integer of its creator's.
class TNoeudTexteSgml : public TFragmentSgml {
  KZ_CLASSE(TNoeudTexteSgml, TFragmentSgml)
 public:
  explicit TNoeudTexteSgml(int32_t Valeur = 0, TEntitesSgml* Entites = nullptr)
      : TFragmentSgml(Entites), FValeur(Valeur) {}
  int32_t Valeur() const { return FValeur; }

 private:
  int32_t FValeur;
};

}  // namespace kz
