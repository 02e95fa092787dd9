/*
 * Converts text to and from Unicode while keeping character references meaningful. Without an
 * entity table the Unicode conversions fall back on the base class. With one, reading turns names
 * into numbers, decodes those above 127 and names the remaining ones again; writing replaces what
 * the code page lacks by numbers, then names them. The UTF-8 overrides go through the Unicode
 * pair, whereas the TexteDecode methods use a fixed list of four references and never consult the
 * table.
 */
#include "localisation/FragmentSgml.h"

#include "platform/rtl/Format.h"

namespace kz {

KZ_IMPLEMENTER_CLASSE(TFragmentSgml)
KZ_IMPLEMENTER_CLASSE(TNoeudTexteSgml)

void TFragmentSgml::VersUnicode(const std::string& Texte, uint32_t PageDeCode, std::u16string& Wide) {
  if (!FEntites) {
    TChaineUnicode::VersUnicode(Texte, PageDeCode, Wide);
    return;
  }
  std::string Numerique;
  // With a table that knows both names, "&eacute;&amp;" becomes "&#233;&#38;" here, "é&#38;" after
  // the loop and "é&amp;" at the end.
  FEntites->NommesVersNumeriques(Texte, Numerique);
  std::u16string Source;
  PageDeCodeVersWide(Numerique, PageDeCode, Source);

  // Every "&" now opens a checked numeric reference: the code page conversion keeps ASCII as it is.
  std::u16string Sortie;
  bool ReferencesRestantes = false;
  std::size_t Position = 0;
  for (;;) {
    const std::size_t Esperluette = Source.find(u'&', Position);
    if (Esperluette == std::u16string::npos) break;
    Sortie.append(Source, Position, Esperluette - Position);
    const std::size_t PointVirgule = Source.find(u';', Esperluette);
    int32_t Code = -1;
    if (PointVirgule != std::u16string::npos && Esperluette + 1 < Source.size() && Source[Esperluette + 1] == u'#') {
      std::string Chiffres;
      // A plain cast could forge a digit: U+0131 would be cut to 0x31, "1". The "?" makes the
      // parse fail instead.
      for (std::size_t i = Esperluette + 2; i < PointVirgule; ++i)
        Chiffres += Source[i] < 0x80 ? static_cast<char>(Source[i]) : '?';
      if (!TryStrToInt(Chiffres, Code)) Code = -1;
    }
    // ASCII codes stay references, since decoding them could create markup or a new reference:
    // "&#38;lt;" would turn into "&lt;". The check made by NommesVersNumeriques keeps Code within
    // 65535, so it fits one char16_t.
    if (Code > 127) {
      Sortie += static_cast<char16_t>(Code);
      Position = PointVirgule + 1;
    } else if (PointVirgule != std::u16string::npos) {
      ReferencesRestantes = true;
      Sortie.append(Source, Esperluette, PointVirgule - Esperluette + 1);
      Position = PointVirgule + 1;
    } else {
      Sortie += u'&';
      Position = Esperluette + 1;
    }
  }
  Sortie.append(Source, Position, std::u16string::npos);
  // Named references to ASCII characters were made numeric above and get their names back here.
  if (ReferencesRestantes)
    FEntites->NumeriquesVersNommesUnicode(Sortie, Wide);
  else
    Wide = std::move(Sortie);
}

void TFragmentSgml::DepuisUnicode(const std::u16string& Wide, uint32_t PageDeCode, std::string& Texte) {
  if (!FEntites) {
    TChaineUnicode::DepuisUnicode(Wide, PageDeCode, Texte);
    return;
  }
  std::u16string Source = Wide;
  std::string Converti;
  // Each turn replaces every occurrence of one character the code page lacks, from its first place
  // on, by its numeric reference, which is ASCII: the loop ends once every such character is gone.
  for (;;) {
    WideVersPageDeCode(Source, PageDeCode, Converti);
    std::u16string Retour;
    PageDeCodeVersWide(Converti, PageDeCode, Retour);
    if (Retour == Source) break;
    std::size_t Difference = 0;
    // The first mismatch is a character that did not survive the round trip. If the page lacks
    // "€", "a€€" stops at 1 and both signs become "&#8364;" in the same turn.
    while (Difference < Source.size() && Difference < Retour.size() && Source[Difference] == Retour[Difference])
      ++Difference;
    if (Difference >= Source.size()) break;  // only the round trip grew: nothing left to replace
    const char16_t Caractere = Source[Difference];
    std::u16string Reference;
    for (char c : "&#" + IntToStr(static_cast<int32_t>(Caractere)) + ";") Reference += static_cast<char16_t>(c);
    std::u16string Suite;
    Suite.reserve(Source.size());
    Suite.append(Source, 0, Difference);
    for (std::size_t i = Difference; i < Source.size(); ++i) {
      if (Source[i] == Caractere)
        Suite += Reference;
      else
        Suite += Source[i];
    }
    Source = std::move(Suite);
  }
  // Converti comes from the last turn, so it already holds the final Source. The whole text is
  // scanned: a numeric reference that was already in Wide is named too, and a "&#" there without a
  // later ";" raises.
  FEntites->NumeriquesVersNommes(Converti, Texte);
}

// References are handled in VersUnicode alone; a rule changed there applies here too.
void TFragmentSgml::VersUTF8(const std::string& Texte, uint32_t PageDeCode, std::string& UTF8) {
  std::u16string Wide;
  VersUnicode(Texte, PageDeCode, Wide);
  WideVersPageDeCode(Wide, PageUTF8, UTF8);
}

void TFragmentSgml::DepuisUTF8(const std::string& UTF8, uint32_t PageDeCode, std::string& Texte) {
  std::u16string Wide;
  PageDeCodeVersWide(UTF8, PageUTF8, Wide);
  DepuisUnicode(Wide, PageDeCode, Texte);
}

void TFragmentSgml::TexteDecodeUTF8(std::string& Texte) {
  std::string Source;
  GetTexteUTF8(Source);
  static constexpr struct {
    std::string_view Reference;
    char Caractere;
  } Quatre[] = {{"&lt;", '<'}, {"&gt;", '>'}, {"&quot;", '"'}, {"&amp;", '&'}};
  std::string Sortie;
  Sortie.reserve(Source.size());
  std::size_t Position = 0;
  while (Position < Source.size()) {
    bool Decode = false;
    if (Source[Position] == '&') {
      // Near the end of the text compare sees only the bytes left, so a cut "&am" matches nothing
      // and is copied. The match is case-sensitive.
      for (const auto& E : Quatre)
        if (Source.compare(Position, E.Reference.size(), E.Reference) == 0) {
          Sortie += E.Caractere;
          Position += E.Reference.size();
          Decode = true;
          break;
        }
    }
    // Copying single bytes keeps UTF-8 intact, as the byte of "&" never occurs inside a multibyte
    // character.
    if (!Decode) Sortie += Source[Position++];
  }
  Texte = std::move(Sortie);
}

void TFragmentSgml::TexteDecode(uint32_t PageDeCode, std::string& Texte) {
  std::string UTF8;
  TexteDecodeUTF8(UTF8);
  UTF8VersPageDeCode(UTF8, PageDeCode, Texte);
}

}  // namespace kz
