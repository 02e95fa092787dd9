#include <gtest/gtest.h>

#include <cstring>
#include <functional>

#include "platform/os/ConteneurRessources.h"

namespace kz {
namespace {

std::span<const uint8_t> Octets(const std::string& s) { return {reinterpret_cast<const uint8_t*>(s.data()), s.size()}; }

// Two resources, one of them empty: every field of the format at a known place.
const std::vector<TRessourceConteneur> Exemple = {{"RCDATA", "AB", "xyz"}, {"PNG", "Logo", ""}};
const std::string Golden = std::string(
    "KZRM"              // signature
    "\x01\x00"          // version 1
    "\x00\x00"          // reserved
    "\x02\x00\x00\x00"  // two entries
    "\x36\x00\x00\x00"  // 54 bytes in all
    "\x06RCDATA\x02"    // type, name length
    "AB"                //
    "\x33\x00\x00\x00"  // data at 51, right after the directory
    "\x03\x00\x00\x00"  // 3 bytes
    "\x03PNG\x04Logo"   //
    "\x36\x00\x00\x00"  // an empty resource at the end of the file
    "\x00\x00\x00\x00"  //
    "xyz",
    54);

TEST(ConteneurRessources, EncodesTheGoldenBytes) {
  std::string Resultat, Erreur;
  ASSERT_TRUE(EncoderConteneurRessources(Exemple, Resultat, Erreur)) << Erreur;
  EXPECT_EQ(Resultat, Golden);
}

TEST(ConteneurRessources, DecodesWhatItEncodes) {
  std::vector<TEntreeConteneur> Entrees;
  std::string Erreur;
  ASSERT_TRUE(DecoderConteneurRessources(Octets(Golden), Entrees, Erreur)) << Erreur;
  ASSERT_EQ(Entrees.size(), 2u);
  EXPECT_EQ(Entrees[0].Type, "RCDATA");
  EXPECT_EQ(Entrees[0].Nom, "AB");
  EXPECT_EQ(Golden.substr(Entrees[0].Position, Entrees[0].Taille), "xyz");
  EXPECT_EQ(Entrees[1].Type, "PNG");
  EXPECT_EQ(Entrees[1].Nom, "Logo");
  EXPECT_EQ(Entrees[1].Position, 54u);
  EXPECT_EQ(Entrees[1].Taille, 0u);

  // An empty container is valid too.
  std::string Vide;
  ASSERT_TRUE(EncoderConteneurRessources({}, Vide, Erreur));
  EXPECT_EQ(Vide.size(), ConteneurRessources::TailleEntete);
  EXPECT_TRUE(DecoderConteneurRessources(Octets(Vide), Entrees, Erreur));
  EXPECT_TRUE(Entrees.empty());
}

TEST(ConteneurRessources, EncoderRefusesWhatALookupCouldNotFind) {
  std::string Resultat, Erreur;
  EXPECT_FALSE(EncoderConteneurRessources({{"RC DATA", "A", ""}}, Resultat, Erreur));
  EXPECT_FALSE(EncoderConteneurRessources({{"RCDATA", "", ""}}, Resultat, Erreur));
  EXPECT_FALSE(EncoderConteneurRessources({{"RCDATA", "A\nB", ""}}, Resultat, Erreur));
  EXPECT_FALSE(EncoderConteneurRessources({{std::string(33, 'T'), "A", ""}}, Resultat, Erreur));
  EXPECT_FALSE(EncoderConteneurRessources({{"RCDATA", std::string(256, 'n'), ""}}, Resultat, Erreur));
  EXPECT_FALSE(EncoderConteneurRessources({{"RCDATA", "Chaines", "1"}, {"rcdata", "CHAINES", "2"}}, Resultat, Erreur));
  EXPECT_NE(Erreur.find("double"), std::string::npos);
  EXPECT_TRUE(EncoderConteneurRessources({{std::string(32, 'T'), std::string(255, '\xE9'), ""}}, Resultat, Erreur));
}

void Poser32(std::string& s, std::size_t Position, uint32_t v) {
  for (int i = 0; i < 4; ++i) s[Position + i] = static_cast<char>((v >> (8 * i)) & 0xFF);
}

TEST(ConteneurRessources, MalformedContainersFailCleanly) {
  struct TCas {
    const char* Nom;
    std::function<void(std::string&)> Alterer;
  };
  // Offsets in Golden: header 0-15, first entry 16-33 (type 17, name length 23, offset 26, size 30),
  // second entry 34-50 (offset 43, size 47), data 51-53.
  const TCas Cas[] = {
      {"empty", [](std::string& s) { s.clear(); }},
      {"truncated header", [](std::string& s) { s.resize(10); }},
      {"bad signature", [](std::string& s) { s[3] = 'X'; }},
      {"unknown version", [](std::string& s) { s[4] = 2; }},
      {"reserved bytes set", [](std::string& s) { s[6] = 1; }},
      {"declared size too small", [](std::string& s) { Poser32(s, 12, 53); }},
      {"file longer than declared", [](std::string& s) { s += 'z'; }},
      {"truncated file", [](std::string& s) { s.resize(52); }},
      {"entry count beyond the file", [](std::string& s) { Poser32(s, 8, 1000); }},
      {"entry count past the directory",
       [](std::string& s) {
         Poser32(s, 8, 3);  // a third entry would start inside the data, which holds no valid one
       }},
      {"empty type", [](std::string& s) { s[16] = 0; }},
      {"type longer than its field allows", [](std::string& s) { s[16] = 33; }},
      {"type with a blank", [](std::string& s) { s[18] = ' '; }},
      {"empty name", [](std::string& s) { s[23] = 0; }},
      {"name with a control character", [](std::string& s) { s[24] = '\t'; }},
      {"name with DEL", [](std::string& s) { s[24] = '\x7F'; }},
      {"data inside the header", [](std::string& s) { Poser32(s, 26, 0); }},
      {"data inside the directory", [](std::string& s) { Poser32(s, 26, 50); }},
      {"data past the end", [](std::string& s) { Poser32(s, 30, 4); }},
      {"offset past the end", [](std::string& s) { Poser32(s, 43, 55); }},
      {"offset and size overflowing 32 bits",
       [](std::string& s) {
         Poser32(s, 26, 0xFFFFFFF0u);
         Poser32(s, 30, 0x20u);
       }},
  };
  for (const TCas& C : Cas) {
    std::string Fichier = Golden;
    C.Alterer(Fichier);
    std::vector<TEntreeConteneur> Entrees{{"X", "Y", 0, 0}};
    std::string Erreur;
    EXPECT_FALSE(DecoderConteneurRessources(Octets(Fichier), Entrees, Erreur)) << C.Nom;
    EXPECT_TRUE(Entrees.empty()) << C.Nom;
    EXPECT_FALSE(Erreur.empty()) << C.Nom;
  }
}

TEST(ConteneurRessources, DuplicatesDifferingOnlyInCaseAreRefused) {
  // Written by hand: the encoder would refuse them.
  std::string Fichier;
  ASSERT_TRUE([&] {
    std::string Erreur;
    return EncoderConteneurRessources({{"RCDATA", "CHAINES", "1"}, {"RCDATA", "CHAINEZ", "2"}}, Fichier, Erreur);
  }());
  const std::size_t Z = Fichier.find("CHAINEZ");
  ASSERT_NE(Z, std::string::npos);
  Fichier.replace(Z, 7, "chaines");
  std::vector<TEntreeConteneur> Entrees;
  std::string Erreur;
  EXPECT_FALSE(DecoderConteneurRessources(Octets(Fichier), Entrees, Erreur));
  EXPECT_EQ(Erreur, "ressource en double");
}

}  // namespace
}  // namespace kz
