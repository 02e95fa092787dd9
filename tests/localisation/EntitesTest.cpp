/*
 * Checks the entity tables and the conversions built on them. An independent list of names and
 * codes is parsed and compared with the HTML table in both directions, then the SGML table and the
 * association of integers to strings are tried on their own. The conversion tests pass text
 * through the tables from named to numeric references and back, using Erreur to turn a raised
 * EConvertError into its message, so that the wording and the untouched result can both be
 * compared. The last tests cover the escaping of plain text and the default table, which is shared
 * by the whole process.
 */
#include <gtest/gtest.h>

#include <sstream>

#include "localisation/AssociationCardinalString.h"
#include "localisation/EntiteHtml.h"
#include "localisation/EntiteSgml.h"
#include "platform/rtl/SysUtils.h"

namespace kz {
namespace {

// HTML 4.01, written apart from the table under test: the Latin-1 set in code order from 160, then
// the symbol and special sets by name.
constexpr char Latin1[] =
    "nbsp iexcl cent pound curren yen brvbar sect uml copy ordf laquo not shy reg macr deg plusmn sup2 sup3 "
    "acute micro para middot cedil sup1 ordm raquo frac14 frac12 frac34 iquest Agrave Aacute Acirc Atilde Auml "
    "Aring AElig Ccedil Egrave Eacute Ecirc Euml Igrave Iacute Icirc Iuml ETH Ntilde Ograve Oacute Ocirc Otilde "
    "Ouml times Oslash Ugrave Uacute Ucirc Uuml Yacute THORN szlig agrave aacute acirc atilde auml aring aelig "
    "ccedil egrave eacute ecirc euml igrave iacute icirc iuml eth ntilde ograve oacute ocirc otilde ouml divide "
    "oslash ugrave uacute ucirc uuml yacute thorn yuml";
constexpr char SymbolesEtSpeciaux[] =
    "alefsym=8501 Alpha=913 alpha=945 and=8743 ang=8736 asymp=8776 bdquo=8222 Beta=914 beta=946 bull=8226 "
    "cap=8745 Chi=935 chi=967 circ=710 clubs=9827 cong=8773 crarr=8629 cup=8746 Dagger=8225 dagger=8224 "
    "dArr=8659 darr=8595 Delta=916 delta=948 diams=9830 empty=8709 emsp=8195 ensp=8194 Epsilon=917 "
    "epsilon=949 equiv=8801 Eta=919 eta=951 euro=8364 exist=8707 fnof=402 forall=8704 frasl=8260 Gamma=915 "
    "gamma=947 ge=8805 hArr=8660 harr=8596 hearts=9829 hellip=8230 image=8465 infin=8734 int=8747 Iota=921 "
    "iota=953 isin=8712 Kappa=922 kappa=954 Lambda=923 lambda=955 lang=9001 lArr=8656 larr=8592 lceil=8968 "
    "ldquo=8220 le=8804 lfloor=8970 lowast=8727 loz=9674 lrm=8206 lsaquo=8249 lsquo=8216 mdash=8212 "
    "minus=8722 Mu=924 mu=956 nabla=8711 ndash=8211 ne=8800 ni=8715 notin=8713 nsub=8836 Nu=925 nu=957 "
    "OElig=338 oelig=339 oline=8254 Omega=937 omega=969 Omicron=927 omicron=959 oplus=8853 or=8744 "
    "otimes=8855 part=8706 permil=8240 perp=8869 Phi=934 phi=966 Pi=928 pi=960 piv=982 Prime=8243 "
    "prime=8242 prod=8719 prop=8733 Psi=936 psi=968 radic=8730 rang=9002 rArr=8658 rarr=8594 rceil=8969 "
    "rdquo=8221 real=8476 rfloor=8971 Rho=929 rho=961 rlm=8207 rsaquo=8250 rsquo=8217 sbquo=8218 "
    "Scaron=352 scaron=353 sdot=8901 Sigma=931 sigma=963 sigmaf=962 sim=8764 spades=9824 sub=8834 "
    "sube=8838 sum=8721 sup=8835 supe=8839 Tau=932 tau=964 there4=8756 Theta=920 theta=952 thetasym=977 "
    "thinsp=8201 tilde=732 trade=8482 uArr=8657 uarr=8593 upsih=978 Upsilon=933 upsilon=965 weierp=8472 "
    "Xi=926 xi=958 Yuml=376 Zeta=918 zeta=950 zwj=8205 zwnj=8204";

// Joins three sources into one list: 4 markup entities, 96 Latin-1 names (160 to 255) and 152
// name=code pairs, 252 in all.
std::vector<std::pair<uint32_t, std::string>> EntitesAttendues() {
  std::vector<std::pair<uint32_t, std::string>> Attendues = {{34, "quot"}, {38, "amp"}, {60, "lt"}, {62, "gt"}};
  std::istringstream L(Latin1);
  std::string Nom;
  // The code comes from the position alone: nbsp gets 160, iexcl 161, yuml 255. A name added to or
  // dropped from Latin1 would shift the code of each one after it.
  for (uint32_t Code = 160; L >> Nom; ++Code) Attendues.emplace_back(Code, Nom);
  std::istringstream S(SymbolesEtSpeciaux);
  std::string Paire;
  while (S >> Paire) {
    const std::size_t Egal = Paire.find('=');
    // For "alpha=945" the '=' is at index 5, so the code is read from index 6 and the name is the
    // first five characters.
    Attendues.emplace_back(static_cast<uint32_t>(std::stoul(Paire.substr(Egal + 1))), Paire.substr(0, Egal));
  }
  return Attendues;
}

TEST(EntitesHtml, TheTableHoldsEveryHtml4EntityWithItsCode) {
  TPtr<TEntitesHtml> Entites(Create<TEntitesHtml>());
  const auto Attendues = EntitesAttendues();
  // Guards the test's own list first: a name lost from the strings above would otherwise just
  // leave one entity unchecked.
  ASSERT_EQ(Attendues.size(), 252u);
  EXPECT_EQ(Entites->NombreAssociations(), TEntitesHtml::NombreEntites);
  for (const auto& [Code, Nom] : Attendues) {
    const std::string Reference = "&" + Nom + ";";
    EXPECT_EQ(Entites->Valeur(Code), Reference) << Code;
    // Cleared on each turn, so a lookup that answers true without writing the key is caught; no
    // expected code is 0.
    uint32_t Trouve = 0;
    EXPECT_TRUE(Entites->ClefDeValeur(Reference, Trouve)) << Nom;
    EXPECT_EQ(Trouve, Code) << Nom;
  }
  // Names are case-sensitive.
  uint32_t Code = 0;
  ASSERT_TRUE(Entites->ClefDeValeur("&Eacute;", Code));
  EXPECT_EQ(Code, 201u);
  ASSERT_TRUE(Entites->ClefDeValeur("&eacute;", Code));
  EXPECT_EQ(Code, 233u);
  EXPECT_FALSE(Entites->ClefDeValeur("&EACUTE;", Code));
  EXPECT_FALSE(Entites->ClefDeValeur("&apos;", Code));  // not HTML 4
}

TEST(EntitesSgml, TheSgmlTableHoldsTheFourEntities) {
  TPtr<TEntitesSgml> Entites(Create<TEntitesSgml>());
  EXPECT_EQ(Entites->NombreAssociations(), 4);
  EXPECT_EQ(Entites->Valeur(34), "&quot;");
  EXPECT_EQ(Entites->Valeur(38), "&amp;");
  EXPECT_EQ(Entites->Valeur(60), "&lt;");
  EXPECT_EQ(Entites->Valeur(62), "&gt;");
  // A code the table does not hold reads as an empty string and raises nothing.
  EXPECT_EQ(Entites->Valeur(233), "");
}

TEST(AssociationCardinalString, ValuesAreShortStringsFoundBothWays) {
  // The first argument is what Valeur answers for an absent key; the second decides whether
  // ClefDeValeur can search, as the second association below shows with "?" and false.
  TPtr<TAssociationCardinalString> A(Create<TAssociationCardinalString>(std::string(), true));
  A->Associer(7, std::string(300, 'x'));
  // A value is cut to 255 characters when it is longer, here from 300, without an error.
  EXPECT_EQ(A->Valeur(7).size(), 255u);
  A->Associer(9, "b");
  // Key 3 is added after key 9, so finding 3 below proves that the smallest key wins and not the
  // first one added.
  A->Associer(3, "b");
  uint32_t Cle = 0;
  ASSERT_TRUE(A->ClefDeValeur("b", Cle));
  EXPECT_EQ(Cle, 3u);  // the smallest key holding it
  A->Associer(3, "");  // the default value removes the key
  ASSERT_TRUE(A->ClefDeValeur("b", Cle));
  EXPECT_EQ(Cle, 9u);
  EXPECT_FALSE(A->ClefDeValeur("c", Cle));

  TPtr<TAssociationCardinalString> Simple(Create<TAssociationCardinalString>("?", false));
  Simple->Associer(1, "a");
  EXPECT_EQ(Simple->Valeur(2), "?");
  EXPECT_FALSE(Simple->ClefDeValeur("a", Cle));  // no value order to search
}

// A conversion that raises: the message, and the result left untouched.
template <class F>
std::string Erreur(F Conversion) {
  // Only EConvertError is caught, so another exception type still fails the test. A conversion
  // that raises nothing gives a fixed text that matches no expected message.
  try {
    Conversion();
  } catch (const EConvertError& E) {
    return E.Message();
  }
  return "(nothing raised)";
}

TEST(EntitesSgml, NamedReferencesBecomeNumeric) {
  TPtr<TEntitesHtml> Html(Create<TEntitesHtml>());
  TPtr<TEntitesSgml> Sgml(Create<TEntitesSgml>());
  struct TCas {
    const char* Texte;
    const char* Attendu;
  };
  const TCas Cas[] = {
      {"", ""},
      {"sans référence", "sans référence"},
      {"a &amp; b &lt;c&gt; &quot;d&quot;", "a &#38; b &#60;c&#62; &#34;d&#34;"},
      {"&eacute;t&eacute; &#233; &#0; &#65535;", "&#233;t&#233; &#233; &#0; &#65535;"},
      {"&euro;&nbsp;&diams;", "&#8364;&#160;&#9830;"},
  };
  for (const TCas& C : Cas) {
    // Starts with a text that no case expects, so the empty input must really overwrite the result
    // with an empty string.
    std::string Resultat = "avant";
    Html->NommesVersNumeriques(C.Texte, Resultat);
    EXPECT_EQ(Resultat, C.Attendu) << C.Texte;
  }
  std::string Resultat = "inchangé";
  // In this direction a bare '&' opens a reference and must be closed by ';'. Positions count from
  // 1: the '&' of "a & b" is the third character.
  EXPECT_EQ(Erreur([&] { Html->NommesVersNumeriques("a & b", Resultat); }),
            "Une entité n'est pas terminée dans la chaîne 'a & b' à la position 3");
  // Codes stop at 65535, which the table of cases above accepts; 70000 is refused, and so are a
  // sign and the hexadecimal form in the next two checks.
  EXPECT_EQ(Erreur([&] { Html->NommesVersNumeriques("x&#70000;", Resultat); }),
            "L'entité '&#70000;' est invalide, chaîne 'x&#70000;', position 2");
  EXPECT_EQ(Erreur([&] { Html->NommesVersNumeriques("&#-1;", Resultat); }),
            "L'entité '&#-1;' est invalide, chaîne '&#-1;', position 1");
  EXPECT_EQ(Erreur([&] { Html->NommesVersNumeriques("&#x41;", Resultat); }),
            "L'entité '&#x41;' est invalide, chaîne '&#x41;', position 1");
  EXPECT_EQ(Erreur([&] { Html->NommesVersNumeriques("&bidule;", Resultat); }), "L'entité '&bidule;' est inconnue");
  // "&amp;" converts before "&eacute;" fails on the SGML table, yet the caller's string keeps its
  // old text: a partial conversion does not show.
  EXPECT_EQ(Erreur([&] { Sgml->NommesVersNumeriques("&amp;&eacute;", Resultat); }), "L'entité '&eacute;' est inconnue");
  EXPECT_EQ(Resultat, "inchangé");
}

TEST(EntitesSgml, NumericReferencesWithANameBecomeNamed) {
  TPtr<TEntitesHtml> Html(Create<TEntitesHtml>());
  TPtr<TEntitesSgml> Sgml(Create<TEntitesSgml>());
  std::string Resultat;
  // This direction is more lenient: a reference without a name (9999), a bare '&', "&#-1;" and a
  // reference already named all pass through unchanged.
  Html->NumeriquesVersNommes("&#38;&#233;&#9999; & ; &#-1; &eacute;", Resultat);
  EXPECT_EQ(Resultat, "&amp;&eacute;&#9999; & ; &#-1; &eacute;");
  // The same input gives less with the smaller table: 38 has a name there, 233 does not and stays
  // numeric.
  Sgml->NumeriquesVersNommes("&#38;&#233;", Resultat);
  EXPECT_EQ(Resultat, "&amp;&#233;");

  Resultat = "inchangé";
  // Once "&#" is followed by a digit the reference must be closed, or the conversion raises; the
  // position is that of its '&'.
  EXPECT_EQ(Erreur([&] { Html->NumeriquesVersNommes("ab&#12", Resultat); }),
            "Une entité n'est pas terminée dans la chaîne 'ab&#12' à la position 3");
  EXPECT_EQ(Erreur([&] { Html->NumeriquesVersNommes("&#65536;", Resultat); }),
            "L'entité '&#65536;' est invalide, chaîne '&#65536;', position 1");
  EXPECT_EQ(Erreur([&] { Html->NumeriquesVersNommes("&#;", Resultat); }),
            "L'entité '&#;' est invalide, chaîne '&#;', position 1");
  EXPECT_EQ(Resultat, "inchangé");

  std::u16string W;
  // The wide form rewrites references only. The characters é and € written as themselves stay,
  // although the table has names for both.
  Html->NumeriquesVersNommesUnicode(u"\u00e9 &#8364; \u20ac", W);
  EXPECT_EQ(W, u"\u00e9 &euro; \u20ac");
}

TEST(EntitesSgml, EncodingEscapesTheAmpersandFirst) {
  std::string Resultat;
  // Were '&' escaped after '<', the new "&lt;" would turn into "&amp;lt;". The "&amp;" already in
  // the text is escaped as well, since the input is taken as plain text. The last argument chooses
  // whether quotes are escaped.
  EncoderTexteSgml("<a href=\"x\">&amp;</a>", Resultat, false);
  EXPECT_EQ(Resultat, "&lt;a href=\"x\"&gt;&amp;amp;&lt;/a&gt;");
  EncoderTexteSgml("<a href=\"x\">&amp;</a>", Resultat, true);
  EXPECT_EQ(Resultat, "&lt;a href=&quot;x&quot;&gt;&amp;amp;&lt;/a&gt;");
  // Resultat still holds the previous output here, so an empty text has to clear it.
  EncoderTexteSgml("", Resultat, true);
  EXPECT_EQ(Resultat, "");
}

TEST(EntitesHtmlParDefaut, OneTableMadeOnFirstUseAndFreedByTheFinalisation) {
  TEntitesHtml& A = TEntitesHtmlParDefaut::Entites();
  EXPECT_EQ(&A, &TEntitesHtmlParDefaut::Entites());
  EXPECT_EQ(A.Valeur(8364), "&euro;");
  EXPECT_TRUE(TClasseFinalisable::ListeProgramme().Contient(TEntitesHtmlParDefaut::StaticClass()));
  // The table is asked for again instead of being read through A, because the old reference must
  // not be used after this call. Finalising does not prevent a later use.
  TEntitesHtmlParDefaut::Finaliser();
  EXPECT_EQ(TEntitesHtmlParDefaut::Entites().Valeur(8364), "&euro;");
}

}  // namespace
}  // namespace kz
