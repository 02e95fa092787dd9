// The XML export of a small schema: the referential, the schema and the data of one base, compared with
// a golden document.
#include <gtest/gtest.h>

#include <string>

#include "ArticlesEssai.h"
#include "database/Base.h"
#include "database/ChampReference.h"
#include "database/NoeudXML.h"
#include "database/Referentiel.h"
#include "platform/rtl/Windows1252.h"

namespace kz {
namespace {

using namespace essai;

// 0 Code (string, unique index "IDX_Code"), 1 Nom (string).
class TPaysXml : public TArticle {
  KZ_CLASSE(TPaysXml, TArticle)
  KZ_PROPRIETES_PUBLIEES
 public:
  using TArticle::TArticle;
  // The tests never call this themselves: the index reaches the exported schema because creating
  // the table of the class runs it.
  static void CreerIndex(TTable* Table) {
    // The triple is field 0, ascending, mode 0, which the schema writes as "croissant" and "0".
    // Valeur raises if the index was refused, so a bad definition cannot pass unnoticed.
    Table->AjouterIndexEnregistrements("IDX_Code", {{0, 0, 0}}, ruiCleUnique).Valeur();
  }
};
// 0 Nom (string), 1 Pays (reference), 2 Habitants (Integer).
class TVilleXml : public TArticle {
  // Declares no index of its own, so its table appears in the schema as an empty element.
  KZ_CLASSE(TVilleXml, TArticle)
  KZ_PROPRIETES_PUBLIEES
 public:
  using TArticle::TArticle;
};
// The last argument of each property is its field number, and it must match the numbers that SetUp
// passes to the setters. DeClasse names the target class of Pays, whose column SetUp then fills as
// a reference. The export writes type names in capitals, so "string" becomes "STRING".
KZ_IMPLEMENTER_CLASSE_PUBLIEE(
    TPaysXml, ProprieteIndexee<&TArticle::GetChampString, &TArticle::SetChampString>("Code", "string", tkLString, 0),
    ProprieteIndexee<&TArticle::GetChampString, &TArticle::SetChampString>("Nom", "string", tkLString, 1))
KZ_IMPLEMENTER_CLASSE_PUBLIEE(
    TVilleXml, ProprieteIndexee<&TArticle::GetChampString, &TArticle::SetChampString>("Nom", "string", tkLString, 0),
    ProprieteIndexee<&TArticle::GetChampObject, &TArticle::SetChampObject>("Pays", "TPaysXml", tkClass, 1)
        .DeClasse(TPaysXml::StaticClass()),
    ProprieteIndexee<&TArticle::GetChampInteger, &TArticle::SetChampInteger>("Habitants", "Integer", tkInteger, 2))

const char* const DocumentAttendu =
    "<export>\n"
    "  <referentiel>\n"
    "    <noeud classe=\"TArticle\">\n"
    "      <noeud classe=\"TPaysXml\">\n"
    "        <champ nom=\"Code\" type=\"STRING\" />\n"
    "        <champ nom=\"Nom\" type=\"STRING\" />\n"
    "      </noeud>\n"
    "      <noeud classe=\"TVilleXml\">\n"
    "        <champ nom=\"Nom\" type=\"STRING\" />\n"
    "        <champ nom=\"Pays\" type=\"TPAYSXML\" />\n"
    "        <champ nom=\"Habitants\" type=\"INTEGER\" />\n"
    "      </noeud>\n"
    "    </noeud>\n"
    "  </referentiel>\n"
    "  <schema>\n"
    "    <base classe=\"TBase\">\n"
    "      <table classe=\"TPaysXml\">\n"
    "        <index nom=\"IDX_Code\" unicite=\"unique\">\n"
    "          <champ nom=\"Code\" type=\"STRING\" sens=\"croissant\" mode=\"0\" />\n"
    "        </index>\n"
    "      </table>\n"
    "      <table classe=\"TVilleXml\" />\n"
    "    </base>\n"
    "  </schema>\n"
    "  <data>\n"
    "    <base classe=\"TBase\">\n"
    "      <table classe=\"TPaysXml\">\n"
    "        <article numero=\"1\">\n"
    "          <champ nom=\"Code\">FR</champ>\n"
    "          <champ nom=\"Nom\">France</champ>\n"
    "        </article>\n"
    "        <article numero=\"2\">\n"
    "          <champ nom=\"Code\">BE</champ>\n"
    "          <champ nom=\"Nom\">Belgique &amp; co</champ>\n"
    "        </article>\n"
    "      </table>\n"
    "      <table classe=\"TVilleXml\">\n"
    "        <article numero=\"1\">\n"
    "          <champ nom=\"Nom\">Paris</champ>\n"
    "          <champ nom=\"Pays\">FR | France</champ>\n"
    "          <champ nom=\"Habitants\">2100000</champ>\n"
    "        </article>\n"
    "        <article numero=\"2\">\n"
    "          <champ nom=\"Nom\">Liège</champ>\n"
    "          <champ nom=\"Pays\">BE | Belgique &amp; co</champ>\n"
    "          <champ nom=\"Habitants\">195000</champ>\n"
    "        </article>\n"
    "      </table>\n"
    "    </base>\n"
    "  </data>\n"
    "</export>\n";

// The golden document is UTF-8; the literal above came out as Windows-1252.
std::string Utf8(const char* Texte) { return Cp1252VersUtf8(Texte); }

// Gives each test a fresh base with two countries and two towns that refer to them. The golden
// texts depend on this exact content, on the order of the articles and on their numbers.
class ExportXMLTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Base.reset(Create<TBase>("geo", 0));
    // Towns are created before countries, while the expected documents list countries first: the
    // export does not follow the order of creation.
    TTable* Villes = Base->CreerTable(&TVilleXml::StaticClass());
    TTable* Pays = Base->CreerTable(&TPaysXml::StaticClass());
    // Returns the number of the new article, which the towns need in order to refer to it.
    auto AjouterPays = [&](const std::string& Code, const std::string& Nom) {
      return Ajouter<TPaysXml>(Pays, [&](TPaysXml* A) {
        A->SetChampString(0, Code);
        A->SetChampString(1, Nom);
      });
    };
    auto AjouterVille = [&](const std::string& Nom, uint32_t NumeroPays, int32_t Habitants) {
      return Ajouter<TVilleXml>(Villes, [&](TVilleXml* A) {
        A->SetChampString(0, Nom);
        // Article numbers start at 1 and row indexes at 0, hence the subtraction: France is
        // article 1, stored in row 0. The data export prints such a reference as the values of its
        // target, "FR | France".
        A->SetValeurChamp<TChampReference>(1, TypeReferenceArticle(NumeroPays - 1, Pays));
        A->SetChampInteger(2, Habitants);
      });
    };
    // Countries have to be added first, since each town is written with the number of an existing
    // country.
    const uint32_t Fr = AjouterPays("FR", "France");
    // The ampersand checks that the export escapes text values, both in the country itself and in
    // the town that refers to it.
    const uint32_t Be = AjouterPays("BE", "Belgique & co");
    AjouterVille("Paris", Fr, 2100000);
    // The accented letter checks that text held as Windows-1252 comes out as UTF-8.
    AjouterVille("Liège", Be, 195000);
  }
  // Owns the base. The table pointers in SetUp are only borrowed from it and are not released
  // there.
  TPtr<TBase> Base;
};

TEST_F(ExportXMLTest, ReferentialSchemaAndDataOfOneBase) {
  TDocumentXML Document;
  // The node belongs to the document, so Document must stay alive as long as Racine is used.
  IXMLNode* Racine = Document.Document()->AddChild("export");
  // The three flags combine into one call, and each part gets its own element under the root:
  // referentiel, schema, then data.
  TReferentiel::ExporterXML(Racine, PartieXMLReferentiel | PartieXMLSchema | PartieXMLDonnees, Base.get());
  // Compares the whole text, so a change in indentation, attribute order or element order fails
  // the test as well.
  EXPECT_EQ(Document.TexteUtf8(), Utf8(DocumentAttendu));
}

TEST_F(ExportXMLTest, TheBaseExportsEachPartOnItsOwn) {
  TDocumentXML Document;
  IXMLNode* Racine = Document.Document()->AddChild("export");
  IXMLNode* Cree = nullptr;
  Base->ExporterXML(Racine, ModeXMLReferentiel, Cree);
  // In referential mode the base adds no element for itself and hands back the parent it was
  // given.
  EXPECT_EQ(Cree, Racine);
  // In schema mode the base creates its own element and returns it through Cree. It sits directly
  // under the root, as the schema wrapper of the full export comes from TReferentiel. Both calls
  // append to the same root, so their order decides the order of the text.
  Base->ExporterXML(Racine, ModeXMLSchema, Cree);
  ASSERT_NE(Cree, Racine);
  EXPECT_EQ(Document.TexteUtf8(),
            "<export>\n"
            "  <referentiel>\n"
            "    <noeud classe=\"TArticle\">\n"
            "      <noeud classe=\"TPaysXml\">\n"
            "        <champ nom=\"Code\" type=\"STRING\" />\n"
            "        <champ nom=\"Nom\" type=\"STRING\" />\n"
            "      </noeud>\n"
            "      <noeud classe=\"TVilleXml\">\n"
            "        <champ nom=\"Nom\" type=\"STRING\" />\n"
            "        <champ nom=\"Pays\" type=\"TPAYSXML\" />\n"
            "        <champ nom=\"Habitants\" type=\"INTEGER\" />\n"
            "      </noeud>\n"
            "    </noeud>\n"
            "  </referentiel>\n"
            "  <base classe=\"TBase\">\n"
            "    <table classe=\"TPaysXml\">\n"
            "      <index nom=\"IDX_Code\" unicite=\"unique\">\n"
            "        <champ nom=\"Code\" type=\"STRING\" sens=\"croissant\" mode=\"0\" />\n"
            "      </index>\n"
            "    </table>\n"
            "    <table classe=\"TVilleXml\" />\n"
            "  </base>\n"
            "</export>\n");
}

TEST(NoeudXMLTest, ColumnAndIndexElementsFollowTheMode) {
  TPtr<TTable> Table = NouvelleTable<TTraductionEssai>();
  TDocumentXML Document;
  IXMLNode* Racine = Document.Document()->AddChild("t");
  IXMLNode* Cree = nullptr;
  // In data mode the column writes its name alone; the same call in schema mode adds the type.
  Table->GetChamp(1)->ExporterXML(Racine, ModeXMLDonnees, Cree);
  Table->GetChamp(1)->ExporterXML(Racine, ModeXMLSchema, Cree);
  // Writes nothing, as an index has no place in the data: the expected text holds a single index
  // element, from the schema call below.
  Table->GetIndex(2)->ExporterXML(Racine, ModeXMLDonnees, Cree);
  // Still null after three calls: the two column exports added elements but did not report them
  // through Cree.
  EXPECT_EQ(Cree, nullptr);
  // Index 2 is unique except for empty keys, which the export writes as "saufzero". Its key fields
  // follow in key order, IdRessource and then Module.
  Table->GetIndex(2)->ExporterXML(Racine, ModeXMLSchema, Cree);
  EXPECT_EQ(Document.TexteUtf8(),
            "<t>\n"
            "  <champ nom=\"IdRessource\" />\n"
            "  <champ nom=\"IdRessource\" type=\"INTEGER\" />\n"
            "  <index nom=\"IDX_TraductionParIdRessource\" unicite=\"saufzero\">\n"
            "    <champ nom=\"IdRessource\" type=\"INTEGER\" sens=\"croissant\" mode=\"0\" />\n"
            "    <champ nom=\"Module\" type=\"CARDINAL\" sens=\"croissant\" mode=\"0\" />\n"
            "  </index>\n"
            "</t>\n");
}

}  // namespace
}  // namespace kz
