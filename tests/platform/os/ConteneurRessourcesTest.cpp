/*
 * Pins the byte layout of a resource container from both sides, the encoder that writes it and the
 * decoder that reads it. One hand-written container, Golden, is the shared reference: the encoder
 * must produce it exactly from Exemple, the decoder must read the same entries back, and the
 * malformed cases are copies of it with a field or the length altered. A change of format
 * therefore means changing Golden, the numeric offsets and the expected positions together.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <functional>

#include "platform/os/ConteneurRessources.h"

namespace kz {
namespace {

// The span borrows the string's bytes, so the string must stay alive and unchanged while the
// decoder reads them.
std::span<const uint8_t> Octets(const std::string& s) { return {reinterpret_cast<const uint8_t*>(s.data()), s.size()}; }

// Two resources, one of them empty: every field of the format at a known place.
const std::vector<TRessourceConteneur> Exemple = {{"RCDATA", "AB", "xyz"}, {"PNG", "Logo", ""}};
// The explicit length keeps the zero bytes; without it the string would stop at the second byte of
// the version. "AB" is a literal of its own because A and B are hex digits and would otherwise
// extend the \x02 escape before them.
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
  const TOuEchec<std::string> Resultat = EncoderConteneurRessources(Exemple);
  ASSERT_TRUE(Resultat) << Resultat.Echec().Message;
  // Comparing whole bytes catches a layout change made alike in encoder and decoder, which a round
  // trip would miss.
  EXPECT_EQ(*Resultat, Golden);
}

TEST(ConteneurRessources, DecodesWhatItEncodes) {
  const TOuEchec<std::vector<TEntreeConteneur>> Decode = DecoderConteneurRessources(Octets(Golden));
  ASSERT_TRUE(Decode) << Decode.Echec().Message;
  const std::vector<TEntreeConteneur>& Entrees = *Decode;
  ASSERT_EQ(Entrees.size(), 2u);
  EXPECT_EQ(Entrees[0].Type, "RCDATA");
  EXPECT_EQ(Entrees[0].Nom, "AB");
  // An entry gives the place of its data, counted from the start of the file, here 51 for 3 bytes.
  EXPECT_EQ(Golden.substr(Entrees[0].Position, Entrees[0].Taille), "xyz");
  EXPECT_EQ(Entrees[1].Type, "PNG");
  EXPECT_EQ(Entrees[1].Nom, "Logo");
  // 54 is one past the last byte: a position equal to the file's size is accepted when the
  // resource is empty.
  EXPECT_EQ(Entrees[1].Position, 54u);
  EXPECT_EQ(Entrees[1].Taille, 0u);

  // An empty container is valid too.
  const std::string Vide = EncoderConteneurRessources({}).Valeur();
  EXPECT_EQ(Vide.size(), ConteneurRessources::TailleEntete);
  const TOuEchec<std::vector<TEntreeConteneur>> DecodeVide = DecoderConteneurRessources(Octets(Vide));
  ASSERT_TRUE(DecodeVide);
  EXPECT_TRUE(DecodeVide->empty());
}

TEST(ConteneurRessources, EncoderRefusesWhatALookupCouldNotFind) {
  EXPECT_FALSE(EncoderConteneurRessources({{"RC DATA", "A", ""}}));
  EXPECT_FALSE(EncoderConteneurRessources({{"RCDATA", "", ""}}));
  EXPECT_FALSE(EncoderConteneurRessources({{"RCDATA", "A\nB", ""}}));
  EXPECT_FALSE(EncoderConteneurRessources({{std::string(33, 'T'), "A", ""}}));
  // The name's length is stored in one byte, so 255 is the longest that fits; 256 would be written
  // as 0.
  EXPECT_FALSE(EncoderConteneurRessources({{"RCDATA", std::string(256, 'n'), ""}}));
  const TOuEchec<std::string> Double =
      EncoderConteneurRessources({{"RCDATA", "Chaines", "1"}, {"rcdata", "CHAINES", "2"}});
  ASSERT_FALSE(Double);
  EXPECT_EQ(Double.Echec().Code, CE_Invalide);
  EXPECT_NE(Double.Echec().Message.find("double"), std::string::npos);
  // Both limits are inclusive, and bytes above 0x7F are allowed in a name.
  EXPECT_TRUE(EncoderConteneurRessources({{std::string(32, 'T'), std::string(255, '\xE9'), ""}}));
}

// Overwrites four bytes in place, low byte first, so 53 becomes 35 00 00 00 in hex. The string
// must already hold Position + 4 bytes.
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
         // It would start at 51, where 'x' read as a type length gives 120, over the limit of 32.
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
         // Added in 32 bits, the two values wrap to 0x10, that is 16, which would look like an end
         // inside the 54 bytes.
         Poser32(s, 26, 0xFFFFFFF0u);
         Poser32(s, 30, 0x20u);
       }},
  };
  for (const TCas& C : Cas) {
    // A fresh copy for each case, so that alterations never add up.
    std::string Fichier = Golden;
    C.Alterer(Fichier);
    const TOuEchec<std::vector<TEntreeConteneur>> Decode = DecoderConteneurRessources(Octets(Fichier));
    // Stops the test at the first container accepted, since the lines below read the error.
    ASSERT_FALSE(Decode) << C.Nom;
    EXPECT_EQ(Decode.Echec().Code, CE_Invalide) << C.Nom;
    EXPECT_FALSE(Decode.Echec().Message.empty()) << C.Nom;
  }
}

TEST(ConteneurRessources, DuplicatesDifferingOnlyInCaseAreRefused) {
  // Written by hand: the encoder would refuse them.
  std::string Fichier = EncoderConteneurRessources({{"RCDATA", "CHAINES", "1"}, {"RCDATA", "CHAINEZ", "2"}}).Valeur();
  const std::size_t Z = Fichier.find("CHAINEZ");
  ASSERT_NE(Z, std::string::npos);
  // Seven bytes replace seven, so lengths, offsets and the total size stay right and the duplicate
  // is the only defect.
  Fichier.replace(Z, 7, "chaines");
  const TOuEchec<std::vector<TEntreeConteneur>> Decode = DecoderConteneurRessources(Octets(Fichier));
  ASSERT_FALSE(Decode);
  // The exact message shows which rule refused the file; the malformed cases above share one code.
  EXPECT_EQ(Decode.Echec().Message, "ressource en double");
}

}  // namespace
}  // namespace kz
