/*
 * Checks the settings catalogue returned by ListeCatalogueParametres() against naming and typing
 * rules, fixed defaults, the table in docs/design.md and two of its readers. An entry pairs a
 * parameter with its default as text, and integer bounds are reached by testing Type and casting
 * down to the derived struct. For the table, LignesDocumentees turns Markdown rows into cells
 * while the Texte functions turn catalogue fields into the same words, so both sides compare as
 * vectors of strings. The last test installs a recording store for the process and checks which
 * values the readers ask it for.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <limits>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "framework/CatalogueParametres.h"
#include "framework/Codage.h"
#include "framework/Login.h"
#include "platform/rtl/Installation.h"
#include "platform/rtl/Windows1252.h"

namespace kz {
namespace {

namespace C = CatalogueParametres;

// Expands the catalogue's root choice into the real roots; a value other than the two single-root
// ones counts as both.
std::vector<TypeRacineRegistre> Racines(const TParametreStocke& P) {
  if (P.Racines == RP_Machine) return {RR_Machine};
  if (P.Racines == RP_Utilisateur) return {RR_Utilisateur};
  return {RR_Machine, RR_Utilisateur};
}

TEST(CatalogueParametres, ChaqueValeurEstUniqueDansSaRacine) {
  // Names compare without regard to case, as the store's do.
  std::set<std::pair<TypeRacineRegistre, std::string>> Vues;
  for (const TEntreeCatalogueParametres& E : ListeCatalogueParametres()) {
    const TParametreStocke& P = *E.Parametre;
    // A parameter under both roots claims its name in each, so it collides with a machine-only one
    // of the same key and name. A machine-only and a user-only parameter may share them, since the
    // root is part of the pair.
    for (TypeRacineRegistre R : Racines(P))
      EXPECT_TRUE(Vues.insert({R, AnsiUpperCase(std::string(P.Cle) + "=" + P.Nom)}).second) << P.Cle << " / " << P.Nom;
  }
}

TEST(CatalogueParametres, NomsEtTypesQueLeMagasinAccepte) {
  for (const TEntreeCatalogueParametres& E : ListeCatalogueParametres()) {
    const TParametreStocke& P = *E.Parametre;
    SCOPED_TRACE(std::string(P.Cle) + " / " + P.Nom);
    const std::string Cle = P.Cle;
    // Every key is the maker's, written without empty components; names fit the reader's short strings.
    EXPECT_EQ(Cle.rfind("Software\\Velmora\\", 0), 0u);
    EXPECT_EQ(Cle.find("\\\\"), std::string::npos);
    EXPECT_NE(Cle.back(), '\\');
    EXPECT_LE(Cle.size(), 255u);
    EXPECT_FALSE(std::string(P.Nom).empty());
    EXPECT_LE(std::string(P.Nom).size(), 255u);
    EXPECT_TRUE(P.Type == VR_Chaine || P.Type == VR_Entier || P.Type == VR_Binaire);
    if (P.Type == VR_Entier) {
      // Type alone decides which derived struct the entry is, and the cast is unchecked: VR_Entier
      // goes with TParametreStockeEntier, text and binary with TParametreStockeTexte.
      const auto& Entier = static_cast<const TParametreStockeEntier&>(P);
      EXPECT_LE(Entier.Minimum, Entier.Maximum);
      // The entry's text must be the plain decimal form of the integer default, so 60 is listed as
      // "60".
      EXPECT_EQ(E.Defaut, std::to_string(Entier.Defaut));
      // A default the reader would set aside could never be the value used.
      if (P.Usage == UP_Lu || P.Usage == UP_LuEcrit) {
        // Parameters with the other usages are exempt: their default may lie outside what Accepte
        // takes.
        EXPECT_TRUE(Entier.Accepte(Entier.Defaut));
      }
    } else {
      EXPECT_EQ(E.Defaut, static_cast<const TParametreStockeTexte&>(P).Defaut);
    }
  }
  // The connection key is spelled in full in one constant and as a relative subkey in another;
  // this keeps the two in step.
  EXPECT_EQ(std::string(C::CleConnexion), std::string(C::CleControleur) + "\\" + C::SousCleConnexion);
}

// The defaults other programs of the suite and existing stores rely on.
TEST(CatalogueParametres, DefautsConnus) {
  EXPECT_EQ(std::string(C::CleCodageParDefaut.Defaut), "Kz7#");
  EXPECT_EQ(std::string(C::CleLoginParDefaut.Defaut), "Lq4%");
  EXPECT_EQ(std::string(C::MotDePasseParDefaut.Defaut), "@palme\xE7on82#");
  // The server ports are text settings, unlike the SMTP ports below, which are integers.
  EXPECT_EQ(std::string(C::PortTcpServeur.Defaut), "49300");
  EXPECT_EQ(std::string(C::PortUdpServeur.Defaut), "49300");
  EXPECT_EQ(C::DelaiConnexionSilencieuse.Defaut, 60);
  EXPECT_FALSE(C::DelaiConnexionSilencieuse.Accepte(0));
  // The upper bound is inclusive: 86400 is accepted and 86401 is not.
  EXPECT_TRUE(C::DelaiConnexionSilencieuse.Accepte(86400));
  EXPECT_FALSE(C::DelaiConnexionSilencieuse.Accepte(86401));
  // The escape is a single Windows-1252 byte, and it ends before the "l", which is no hexadecimal
  // digit.
  EXPECT_EQ(std::string(C::IconifierControleur.Nom), "Iconifier contr\xF4leur");
  EXPECT_EQ(C::SmtpPortIpServeur.Defaut, 25);
  EXPECT_EQ(C::SmtpPortIpProxy.Defaut, 8080);
  EXPECT_EQ(C::SmtpMotDePasse.Type, VR_Binaire);
}

// ---- The table of docs/design.md is the catalogue, row for row.

std::string TexteRacines(TypeRacinesParametre R) {
  return R == RP_Machine ? "machine" : R == RP_Utilisateur ? "user" : "both";
}

// Gives the wording of the table's type column. Bounds are printed unless they span the whole
// int32_t range, so 0 and 10 give "integer (0 to 10)", and one narrowed bound is enough to print
// both.
std::string TexteType(const TParametreStocke& P) {
  if (P.Type == VR_Chaine) return "text";
  if (P.Type == VR_Binaire) return "binary";
  const auto& E = static_cast<const TParametreStockeEntier&>(P);
  if (E.Minimum == std::numeric_limits<int32_t>::min() && E.Maximum == std::numeric_limits<int32_t>::max())
    return "integer";
  return "integer (" + std::to_string(E.Minimum) + " to " + std::to_string(E.Maximum) + ")";
}

std::string TexteUsage(TypeUsageParametre U) {
  switch (U) {
    case UP_Lu:
      return "read";
    case UP_LuEcrit:
      return "read, written";
    case UP_Ancien:
      return "older: read";
    case UP_AncienSupprime:
      return "older: read, deleted at each save";
    case UP_Supprime:
      return "deleted at each save";
  }
  // A usage added to the enumeration without a case above ends here and shows up as "?" in the row
  // comparison.
  return "?";
}

// The cells of the table's rows (backticks removed, Windows-1252), the "read by" column left out.
std::vector<std::vector<std::string>> LignesDocumentees(const std::string& Chemin) {
  // A file that can't be opened yields no rows, which the caller sees as a difference in row
  // count.
  std::ifstream Flux(Chemin);
  std::vector<std::vector<std::string>> Lignes;
  std::string Ligne;
  bool DansSection = false, DansTable = false;
  while (std::getline(Flux, Ligne)) {
    // Each second-level heading switches the section on or off. A "### " heading does not match,
    // so subsections stay inside it.
    if (Ligne.rfind("## ", 0) == 0) DansSection = Ligne.find("The settings catalogue") != std::string::npos;
    if (!DansSection) continue;
    // The rule under the header starts the rows, so the header itself is skipped. Within the
    // section, the first later line that doesn't start with "| " ends the reading.
    if (Ligne.rfind("|---", 0) == 0) {
      DansTable = true;
      continue;
    }
    if (!DansTable) continue;
    if (Ligne.rfind("| ", 0) != 0) break;
    std::vector<std::string> Cellules;
    std::size_t Debut = 1;
    // Starting after the leading bar, each bar closes a cell: "| a | b |" gives " a " and " b ".
    // Any bar splits, even one between backticks, so a cell's text can't contain one.
    for (std::size_t Barre; (Barre = Ligne.find('|', Debut)) != std::string::npos; Debut = Barre + 1) {
      std::string Cellule = Ligne.substr(Debut, Barre - Debut);
      std::string Propre;
      for (char Car : Cellule)
        if (Car != '`') Propre += Car;
      const std::size_t A = Propre.find_first_not_of(' '), B = Propre.find_last_not_of(' ');
      // A blank cell has no first character to cut from, and substr would throw on npos. The
      // conversion matches the catalogue's strings, which hold Windows-1252 bytes.
      Cellules.push_back(Utf8VersCp1252(A == std::string::npos ? std::string() : Propre.substr(A, B - A + 1)));
    }
    // Only a row of exactly seven cells loses its last one; a row of eight stays whole and so
    // fails against the six expected cells.
    if (Cellules.size() == 7) Cellules.pop_back();
    Lignes.push_back(Cellules);
  }
  return Lignes;
}

TEST(CatalogueParametres, LaTableDeLaDocumentationEstLeCatalogue) {
  const char* Source = std::getenv("KZ_SOURCE_DIR");
  if (!Source) GTEST_SKIP() << "KZ_SOURCE_DIR not set";
  const auto Documentees = LignesDocumentees(std::string(Source) + "/docs/design.md");
  const auto Catalogue = ListeCatalogueParametres();
  // This must stop the test, because the loop indexes the documented rows by the catalogue's size.
  ASSERT_EQ(Documentees.size(), Catalogue.size());
  for (std::size_t I = 0; I < Catalogue.size(); ++I) {
    const TParametreStocke& P = *Catalogue[I].Parametre;
    // The cells follow the order of the table's columns, and the rows must follow the order of the
    // catalogue. An empty default is written "(empty)" in the table.
    const std::vector<std::string> Attendue = {TexteRacines(P.Racines),
                                               P.Cle,
                                               P.Nom,
                                               TexteType(P),
                                               Catalogue[I].Defaut.empty() ? "(empty)" : Catalogue[I].Defaut,
                                               TexteUsage(P.Usage)};
    EXPECT_EQ(Documentees[I], Attendue) << "row " << I + 1;
  }
}

// ---- A reader goes through the catalogue: the default keys of the scrambled strings.

// A store that records what is read and holds nothing.
class TRegistreEspion : public IRegistre {
 public:
  std::vector<std::string> Lectures;
  // Opening succeeds, so that a reader isn't turned away before it asks for a value.
  TypeResultatRegistre OuvrirCle(TypeRacineRegistre, const std::string&) override { return RG_Succes; }
  TypeResultatRegistre LireValeur(TypeRacineRegistre Racine, const std::string& Cle, const std::string& Nom,
                                  TValeurRegistre&) override {
    Lectures.push_back((Racine == RR_Machine ? "machine " : "user ") + Cle + " / " + Nom);
    // An absent value makes the reader fall back to its default, which the test then compares with
    // the catalogue's.
    return RG_ValeurAbsente;
  }
  TypeResultatRegistre CreerCle(TypeRacineRegistre, const std::string&) override { return RG_EchecAcces; }
  TypeResultatRegistre EcrireValeur(TypeRacineRegistre, const std::string&, const std::string&,
                                    const TValeurRegistre&) override {
    return RG_EchecAcces;
  }
  TypeResultatRegistre SupprimerCle(TypeRacineRegistre, const std::string&) override { return RG_EchecAcces; }
};

TEST(CatalogueParametres, LesLecteursPassentParLeCatalogue) {
  TRegistreEspion Espion;
  // Declared after Espion and so destroyed before it: the process never keeps a pointer to a dead
  // store.
  const TInstallation<DefinirRegistreProcessus> Installation(&Espion);
  EXPECT_EQ(TCustomCodage::CleParDefaut(), C::CleCodageParDefaut.Defaut);
  EXPECT_EQ(TLogin::CleParDefaut(), C::CleLoginParDefaut.Defaut);
  const std::vector<std::string> Attendues = {
      std::string("machine ") + C::CleCodageParDefaut.Cle + " / " + C::CleCodageParDefaut.Nom,
      std::string("machine ") + C::CleLoginParDefaut.Cle + " / " + C::CleLoginParDefaut.Nom,
  };
  // The whole list is compared, so an extra read, a read of the user root or another order fails
  // too.
  EXPECT_EQ(Espion.Lectures, Attendues);
}

}  // namespace
}  // namespace kz
