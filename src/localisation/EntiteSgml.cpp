/*
 * Rewrites character references between their named and numeric forms, with a table that the
 * constructor fills and a derived class can extend. Both conversions scan from left to right: they
 * copy the plain text before a reference, translate the reference through the table, and resume
 * after its semicolon. The wide variant goes through UTF-8 and the byte version. Conversions only
 * read the table, and malformed input leaves through one of the throwing helpers.
 */
#include "localisation/EntiteSgml.h"

#include "framework/ChaineUnicode.h"
#include "platform/os/Ressources.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/Html.h"
#include "platform/rtl/SysUtils.h"

namespace kz {

KZ_IMPLEMENTER_CLASSE(TEntitesSgml)

namespace {

// Must not return: callers go on to use the semicolon's position, which is npos here.
[[noreturn]] void EntiteNonTerminee(const std::string& Texte, std::size_t Position) {
  throw EConvertError(Format(LoadResString(EntiteSgml_RS_EntiteNonTerminee_SD), {Texte, Position + 1}));
}

[[noreturn]] void EntiteHorsBorne(const std::string& Chiffres, const std::string& Texte, std::size_t Position) {
  throw EConvertError(Format(LoadResString(EntiteSgml_RS_EntiteHorsBorne_SSD), {Chiffres, Texte, Position + 1}));
}

}  // namespace

TEntitesSgml::TEntitesSgml() : TAssociationCardinalString(std::string(), true) {
  // Each value keeps its "&" and ";" because the reverse lookup compares the whole reference,
  // delimiters included.
  Associer(34, "&quot;");
  Associer(38, "&amp;");
  Associer(60, "&lt;");
  Associer(62, "&gt;");
}

void TEntitesSgml::NommesVersNumeriques(const std::string& Texte, std::string& Resultat) const {
  std::string Sortie;
  std::size_t Position = 0;
  for (;;) {
    const std::size_t Esperluette = Texte.find('&', Position);
    if (Esperluette == std::string::npos) break;
    Sortie.append(Texte, Position, Esperluette - Position);
    // The nearest semicolon closes the reference, however far away: in "a & b; c" the name looked
    // up is "& b;".
    const std::size_t PointVirgule = Texte.find(';', Esperluette + 1);
    if (PointVirgule == std::string::npos) EntiteNonTerminee(Texte, Esperluette);
    const std::string Reference = Texte.substr(Esperluette, PointVirgule - Esperluette + 1);
    if (Esperluette + 1 < Texte.size() && Texte[Esperluette + 1] == '#') {
      // The "#" just seen puts the semicolon at least two places after the "&", so the length
      // cannot wrap. "&#38;" at 0 has its semicolon at 4 and gives two characters, "38"; "&#;"
      // gives an empty string.
      const std::string Chiffres = Texte.substr(Esperluette + 2, PointVirgule - Esperluette - 2);
      int32_t Code = 0;
      if (!TryStrToInt(Chiffres, Code) || Code < 0 || Code > 65535) EntiteHorsBorne(Chiffres, Texte, Esperluette);
      Sortie += Reference;
    } else {
      uint32_t Code = 0;
      if (!ClefDeValeur(Reference, Code))
        throw EConvertError(Format(LoadResString(EntiteSgml_RS_EntiteInconnue_S), {Reference}));
      Sortie += "&#" + IntToStr(Code) + ";";
    }
    Position = PointVirgule + 1;
  }
  Sortie.append(Texte, Position, std::string::npos);
  Resultat = std::move(Sortie);
}

void TEntitesSgml::NumeriquesVersNommes(const std::string& Texte, std::string& Resultat) const {
  std::string Sortie;
  std::size_t Position = 0;
  for (;;) {
    // Only "&#" is looked for, so a bare "&" or a reference already named passes through
    // unchecked.
    const std::size_t Debut = Texte.find("&#", Position);
    if (Debut == std::string::npos) break;
    Sortie.append(Texte, Position, Debut - Position);
    const std::size_t PointVirgule = Texte.find(';', Debut + 2);
    if (PointVirgule == std::string::npos) EntiteNonTerminee(Texte, Debut);
    const std::string Chiffres = Texte.substr(Debut + 2, PointVirgule - Debut - 2);
    int32_t Code = 0;
    if (!TryStrToInt(Chiffres, Code) || Code > 65535) EntiteHorsBorne(Chiffres, Texte, Debut);
    // The sign is tested before the cast, which would turn a negative code into a huge key. An
    // empty name means that the reference is copied as written.
    const std::string Nom = Code < 0 ? std::string() : Valeur(static_cast<uint32_t>(Code));
    if (Nom.empty())
      Sortie.append(Texte, Debut, PointVirgule - Debut + 1);
    else
      Sortie += Nom;
    Position = PointVirgule + 1;
  }
  Sortie.append(Texte, Position, std::string::npos);
  Resultat = std::move(Sortie);
}

void TEntitesSgml::NumeriquesVersNommesUnicode(const std::u16string& W, std::u16string& Resultat) const {
  std::string UTF8, Converti;
  // UTF-8 keeps "&", "#", ";" and the digits as single bytes, so the byte search finds the same
  // references.
  TChaineUnicode::WideVersPageDeCode(W, TChaineUnicode::PageUTF8, UTF8);
  NumeriquesVersNommes(UTF8, Converti);
  std::u16string Sortie;
  TChaineUnicode::PageDeCodeVersWide(Converti, TChaineUnicode::PageUTF8, Sortie);
  Resultat = std::move(Sortie);
}

void EncoderTexteSgml(const std::string& Texte, std::string& Resultat, bool AvecGuillemets) {
  Resultat = EchapperHtml(Texte, AvecGuillemets);
}

}  // namespace kz
