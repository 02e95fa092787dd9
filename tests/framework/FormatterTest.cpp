/*
 * Checks the binary formatter, which writes typed values, strings, nested streams and objects as
 * little-endian bytes and reads them back. An object is written as its class name, then a format
 * name or "NIL", then its body; reading looks both names up in the class registry, so the test
 * classes must be registered first. Small classes defined here play the valid, unserialisable and
 * abstract cases. Other tests build damaged streams byte by byte and expect a read error or the
 * incomplete-read flag, and the last ones cover files and stream ownership.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>
#include <limits>
#include <vector>

#include "framework/Formatter.h"
#include "framework/GestionnaireNomsDeClasse.h"
#include "framework/Serialisation.h"

namespace kz {
namespace essai_formatter {

// A node of a small tree: a label, a number and its children, written as the label, the number, the
// child count, then each child as an object.
class TNoeudFlux : public TCustomSerializable {
  KZ_CLASSE(TNoeudFlux, TCustomSerializable)
 public:
  TNoeudFlux() = default;
  TNoeudFlux(std::string ALibelle, int32_t ANombre) : Libelle(std::move(ALibelle)), Nombre(ANombre) {}
  ~TNoeudFlux() override {
    // A node owns its children, so freeing the root frees the tree, including a tree left half
    // built when reading raises. Entries may be null, because a "NIL" in the stream is kept as a
    // null child.
    for (auto* Enfant : Enfants) kz::Free(Enfant);
  }
  void Serialiser(IFormatter* F, TClassRef Format) override {
    TCustomSerializable::Serialiser(F, Format);
    F->EcrireChaine(Libelle);
    F->EcrireInteger(Nombre);
    F->EcrireInteger(static_cast<int32_t>(Enfants.size()));
    // Children go through EcrireObjet rather than a direct Serialiser call, so each one carries
    // its own class name and a null child still writes its 7 bytes.
    for (auto* Enfant : Enfants) F->EcrireObjet(Enfant, Format);
  }
  void Deserialiser(IFormatter* F, TClassRef Format) override {
    // Reads must follow the exact order of Serialiser, as nothing in the stream marks where one
    // field ends and the next begins.
    TCustomSerializable::Deserialiser(F, Format);
    F->LireChaine(Libelle);
    F->LireInteger(Nombre);
    // The zero matters when exceptions are off: a read that finds no bytes leaves N as it was, and
    // the node then ends with no children.
    int32_t N = 0;
    F->LireInteger(N);
    // The 7 is four length bytes plus three letters. The check comes before the loop so that a
    // damaged count such as 0x7FFFFFFF is refused before a single child is read.
    VerifierNombreLu(*F, N, 7);  // an object costs at least its "NIL"
    for (int32_t K = 0; K < N; ++K)
      Enfants.push_back(static_cast<TNoeudFlux*>(F->LireObjet(nullptr, &TNoeudFlux::StaticClass())));
  }
  void AfterConstruction() override {
    TCustomSerializable::AfterConstruction();
    // Counted so that a test can prove reading runs this step once, not zero times or twice.
    ++Constructions;
  }

  std::string Libelle;
  int32_t Nombre = 0;
  std::vector<TNoeudFlux*> Enfants;
  int Constructions = 0;
};
KZ_IMPLEMENTER_CLASSE(TNoeudFlux)

// Another serialisable class, not a node.
class TAutreFlux : public TCustomSerializable {
  KZ_CLASSE(TAutreFlux, TCustomSerializable)
};
KZ_IMPLEMENTER_CLASSE(TAutreFlux)

// Registered, but not serialisable.
class TNonSerialisableFlux : public TObjetInterfacable {
  KZ_CLASSE(TNonSerialisableFlux, TObjetInterfacable)
};
KZ_IMPLEMENTER_CLASSE(TNonSerialisableFlux)

// Registered, but abstract.
class TAbstraitFlux : public TCustomSerializable {
  KZ_CLASSE(TAbstraitFlux, TCustomSerializable)
 public:
  virtual void Rien() = 0;
};
KZ_IMPLEMENTER_CLASSE(TAbstraitFlux)

// A format that writes only a node's number, as a Word.
class TFormatNombreFlux : public TCustomFormatSerialisation {
  KZ_CLASSE(TFormatNombreFlux, TCustomFormatSerialisation)
 public:
  static void Ecrire(TObject* Objet, IInterface* Formatter) {
    // The cast keeps the low 16 bits, so a number such as 0x12345 would be written as 0x2345. The
    // label and the children are left out altogether.
    Supports<IFormatter>(Formatter)->EcrireWord(static_cast<uint16_t>(static_cast<TNoeudFlux*>(Objet)->Nombre));
  }
  static void Lire(TObject* Objet, IInterface* Formatter) {
    // Starts at zero so that a short read without exceptions leaves zero in the missing bytes, not
    // garbage.
    uint16_t Valeur = 0;
    Supports<IFormatter>(Formatter)->LireWord(Valeur);
    static_cast<TNoeudFlux*>(Objet)->Nombre = Valeur;
  }
  static TObject* LireNouvelObjet(TClassRef Classe, IInterface* Formatter) {
    // The instance starts blank, is filled by Lire, and AfterConstruction comes last so that it
    // sees the values read.
    TObject* Objet = Classe->NouvelleInstance();
    Lire(Objet, Formatter);
    Objet->AfterConstruction();
    return Objet;
  }
};
KZ_IMPLEMENTER_CLASSE(TFormatNombreFlux)

}  // namespace essai_formatter

namespace {

using namespace essai_formatter;

std::string Hex(const uint8_t* Octets, int64_t Taille) {
  std::string Texte;
  // Exactly enough for a blank, two digits and the terminating zero.
  char Tampon[4];
  for (int64_t K = 0; K < Taille; ++K) {
    std::snprintf(Tampon, sizeof Tampon, K ? " %02X" : "%02X", Octets[K]);
    Texte += Tampon;
  }
  return Texte;
}
// Dumps the stream from its first byte whatever the current position, so it can be called straight
// after writing.
std::string Hex(TCustomFormatter& F) { return Hex(F.GetMemoire(), F.GetTaille()); }

std::string Octets(std::initializer_list<int> Liste) {
  std::string Texte;
  // Taking int values lets callers write 0xFF without a narrowing error. Zero bytes are kept,
  // since characters are appended one at a time and not as a C string.
  for (int O : Liste) Texte += static_cast<char>(O);
  return Texte;
}

TPtr<TBinaryFormatter> FormatterSur(const std::string& Contenu, bool LeverExceptions = false) {
  TPtr<TBinaryFormatter> F(Create<TBinaryFormatter>());
  // The explicit size carries zero bytes through. The position is then rewound for reading, and
  // the exception mode is set last so that it governs the reads under test.
  F->EcrireTampon(Contenu.data(), static_cast<int32_t>(Contenu.size()));
  F->SetPosition(0);
  F->SetLeverExceptions(LeverExceptions);
  return F;
}

// Reading finds a class by the name in the stream, so these must be known beforehand. The fixture
// calls this before each of its tests, so registering a class again has to be harmless.
// TInscritFlux is left out on purpose: its test needs it unknown at first.
void Enregistrer() {
  TGestionnaireNomsDeClasse::Enregistrer<TNoeudFlux>();
  TGestionnaireNomsDeClasse::Enregistrer<TAutreFlux>();
  TGestionnaireNomsDeClasse::Enregistrer<TNonSerialisableFlux>();
  TGestionnaireNomsDeClasse::Enregistrer<TAbstraitFlux>();
  TGestionnaireNomsDeClasse::Enregistrer<TFormatNombreFlux>();
}

// --- Typed values

TEST(TBinaryFormatter, GoldenBytesOfEveryTypedValue) {
  struct TCas {
    const char* Nom;
    std::function<int64_t(IFormatter&)> Ecrire;
    const char* Attendu;
  };
  // Extended takes ten bytes, the 64-bit mantissa and then the sign and exponent. For -2.5 = -1.25
  // * 2 the mantissa begins with A0 and the exponent 4000 gains the sign bit, giving C000, stored
  // as "00 C0". A wide string's length counts code units, so three characters give a prefix of 3
  // and six bytes of text.
  const TCas Cas[] = {
      {"Booleen faux", [](IFormatter& F) { return F.EcrireBooleen(false); }, "00"},
      {"Booleen vrai", [](IFormatter& F) { return F.EcrireBooleen(true); }, "01"},
      {"Char", [](IFormatter& F) { return F.EcrireChar('\xE9'); }, "E9"},
      {"ShortInt", [](IFormatter& F) { return F.EcrireShortInt(-2); }, "FE"},
      {"Byte", [](IFormatter& F) { return F.EcrireByte(0x80); }, "80"},
      {"SmallInt", [](IFormatter& F) { return F.EcrireSmallInt(-2); }, "FE FF"},
      {"Word", [](IFormatter& F) { return F.EcrireWord(0x1234); }, "34 12"},
      {"Integer", [](IFormatter& F) { return F.EcrireInteger(-123456789); }, "EB 32 A4 F8"},
      {"Cardinal", [](IFormatter& F) { return F.EcrireCardinal(0xDEADBEEF); }, "EF BE AD DE"},
      {"Int64", [](IFormatter& F) { return F.EcrireInt64(-2); }, "FE FF FF FF FF FF FF FF"},
      {"Double", [](IFormatter& F) { return F.EcrireDouble(1.5); }, "00 00 00 00 00 00 F8 3F"},
      {"Extended 1", [](IFormatter& F) { return F.EcrireExtended(1.0); }, "00 00 00 00 00 00 00 80 FF 3F"},
      {"Extended -2.5", [](IFormatter& F) { return F.EcrireExtended(-2.5); }, "00 00 00 00 00 00 00 A0 00 C0"},
      {"Extended 0", [](IFormatter& F) { return F.EcrireExtended(0.0); }, "00 00 00 00 00 00 00 00 00 00"},
      {"Chaine vide", [](IFormatter& F) { return F.EcrireChaine(""); }, "00 00 00 00"},
      {"Chaine", [](IFormatter& F) { return F.EcrireChaine("\xC9t\xE9"); }, "03 00 00 00 C9 74 E9"},
      {"Chaine a NUL", [](IFormatter& F) { return F.EcrireChaine(std::string("a\0b", 3)); }, "03 00 00 00 61 00 62"},
      {"ChaineUnicode vide", [](IFormatter& F) { return F.EcrireChaineUnicode(u""); }, "00 00 00 00"},
      {"ChaineUnicode", [](IFormatter& F) { return F.EcrireChaineUnicode(u"a\u00E9\u20AC"); },
       "03 00 00 00 61 00 E9 00 AC 20"},
      {"Tampon", [](IFormatter& F) { return F.EcrireTampon("\x01\x02", 2); }, "01 02"},
      {"Memoire", [](IFormatter& F) { return F.EcrireMemoire("\x03", 1); }, "03"},
      {"Objet nul",
       [](IFormatter& F) {
         // The lambda supplies the byte count itself, to fit the common check below.
         F.EcrireObjet(nullptr, nullptr);
         return int64_t{7};
       },
       "03 00 00 00 4E 49 4C"},
  };
  for (const auto& C : Cas) {
    SCOPED_TRACE(C.Nom);
    TPtr<TBinaryFormatter> F(Create<TBinaryFormatter>());
    const int64_t Reponse = C.Ecrire(*F);
    EXPECT_EQ(Hex(*F), C.Attendu);
    // The answer counts the bytes of the value; for strings, those of the text alone.
    const int64_t Longueur = (std::string(C.Attendu).size() + 1) / 3;
    // Each byte takes two digits and a blank except the last, so "34 12" gives (5 + 1) / 3 = 2
    // bytes. The prefix test also matches "ChaineUnicode", and both kinds lose the four bytes of
    // their length: an empty string answers 0.
    const bool Chaine = std::string(C.Nom).rfind("Chaine", 0) == 0;
    EXPECT_EQ(Reponse, Chaine ? Longueur - 4 : Longueur);
  }
}

TEST(TBinaryFormatter, TypedValuesReadBack) {
  TPtr<TBinaryFormatter> F(Create<TBinaryFormatter>());
  F->EcrireBooleen(true);
  F->EcrireChar('z');
  F->EcrireShortInt(-128);
  F->EcrireSmallInt(-32768);
  F->EcrireInteger(std::numeric_limits<int32_t>::min());
  F->EcrireInt64(std::numeric_limits<int64_t>::min());
  F->EcrireByte(255);
  F->EcrireWord(65535);
  F->EcrireCardinal(4294967295u);
  F->EcrireDouble(-0.1);
  F->EcrireExtended(M_PI);
  // The extended format has a wider exponent range than a double, so even this value passes
  // through without loss.
  F->EcrireExtended(5e-324);  // the smallest subnormal double
  F->EcrireExtended(-INFINITY);
  F->EcrireChaine("\xE0 bient\xF4t");
  F->EcrireChaineUnicode(u"\U0001F600x");  // a surrogate pair stays two code units
  F->SetPosition(0);

  bool B = false;
  char C = 0;
  int8_t I8 = 0;
  int16_t I16 = 0;
  int32_t I32 = 0;
  int64_t I64 = 0;
  uint8_t U8 = 0;
  uint16_t U16 = 0;
  uint32_t U32 = 0;
  double D = 0, Pi = 0, Minuscule = 0, Infini = 0;
  std::string S;
  std::u16string W;
  EXPECT_EQ(F->LireBooleen(B), 1);
  F->LireChar(C);
  F->LireShortInt(I8);
  F->LireSmallInt(I16);
  F->LireInteger(I32);
  F->LireInt64(I64);
  F->LireByte(U8);
  F->LireWord(U16);
  F->LireCardinal(U32);
  F->LireDouble(D);
  // The answer is the ten bytes taken from the stream, not the eight of the variable that receives
  // them.
  EXPECT_EQ(F->LireExtended(Pi), 10);
  F->LireExtended(Minuscule);
  F->LireExtended(Infini);
  EXPECT_EQ(F->LireChaine(S), 9);
  // Three code units of two bytes each; the length prefix is not counted.
  EXPECT_EQ(F->LireChaineUnicode(W), 6);
  EXPECT_FALSE(F->GetLectureIncomplete());
  // Nothing left over shows that the reads consumed exactly what the writes produced.
  EXPECT_EQ(F->OctetsRestants(), 0);
  EXPECT_TRUE(B);
  EXPECT_EQ(C, 'z');
  EXPECT_EQ(I8, -128);
  EXPECT_EQ(I16, -32768);
  EXPECT_EQ(I32, std::numeric_limits<int32_t>::min());
  EXPECT_EQ(I64, std::numeric_limits<int64_t>::min());
  EXPECT_EQ(U8, 255);
  EXPECT_EQ(U16, 65535);
  EXPECT_EQ(U32, 4294967295u);
  EXPECT_EQ(D, -0.1);
  EXPECT_EQ(Pi, M_PI);
  EXPECT_EQ(Minuscule, 5e-324);
  EXPECT_EQ(Infini, -INFINITY);
  EXPECT_EQ(S, "\xE0 bient\xF4t");
  EXPECT_EQ(W, u"\U0001F600x");
}

TEST(TBinaryFormatter, ABooleanByteOtherThanOneReadsTrue) {
  auto F = FormatterSur(Octets({0x02}));
  bool B = false;
  F->LireBooleen(B);
  EXPECT_TRUE(B);
}

TEST(TBinaryFormatter, ShortReadWithoutExceptionsKeepsTheRestOfTheVariable) {
  auto F = FormatterSur(Octets({0x11, 0x22}));
  int32_t Valeur = static_cast<int32_t>(0xAABBCCDD);
  EXPECT_EQ(F->LireInteger(Valeur), 2);
  EXPECT_TRUE(F->GetLectureIncomplete());
  // In memory the variable was DD CC BB AA. The two bytes available replace the first two, giving
  // 11 22 BB AA, which is 0xAABB2211.
  EXPECT_EQ(static_cast<uint32_t>(Valeur), 0xAABB2211u);
  double Reel = 2.0;
  EXPECT_EQ(F->LireExtended(Reel), 0);
  // The extended value goes through a conversion, so with too few bytes the double is left alone
  // instead of being partly overwritten.
  EXPECT_EQ(Reel, 2.0);
  // A complete read clears the flag.
  F->SetPosition(0);
  uint16_t Mot = 0;
  EXPECT_EQ(F->LireWord(Mot), 2);
  EXPECT_FALSE(F->GetLectureIncomplete());
}

TEST(TBinaryFormatter, ShortReadWithExceptionsRaisesTheReadError) {
  auto F = FormatterSur(Octets({0x11, 0x22}), true);
  int32_t Valeur = 0;
  try {
    F->LireInteger(Valeur);
    FAIL();
  } catch (const EReadError& E) {
    EXPECT_EQ(E.Message(), "Erreur de lecture du flux");
  }
  // The flag is set even when the exception is raised, so a caller that catches it can still see
  // the cause.
  EXPECT_TRUE(F->GetLectureIncomplete());
}

// A stream that accepts only a few bytes, as a full disk does.
class TFluxPlein : public TMemoryStream {
 public:
  int32_t Write(const void* Buffer, int32_t Count) override {
    // Accepts what fits in the remaining room and answers that count, so the formatter sees a
    // short write instead of an error.
    const int32_t N = std::min(Count, Place);
    Place -= N;
    return TMemoryStream::Write(Buffer, N);
  }
  int32_t Place = 3;
};

TEST(TBinaryFormatter, ShortWriteRaisesOnlyWithExceptions) {
  // The second argument hands the stream over to the formatter, which frees it.
  TPtr<TBinaryFormatter> F(Create<TBinaryFormatter>(Create<TFluxPlein>(), true));
  EXPECT_EQ(F->EcrireWord(1), 2);
  // Of the three bytes of room the first word took two, so half of this one is written and the
  // answer says so. No room is left for the third word.
  EXPECT_EQ(F->EcrireWord(2), 1);
  F->SetLeverExceptions(true);
  try {
    F->EcrireWord(3);
    FAIL();
  } catch (const EReadError& E) {
    EXPECT_EQ(E.Message(), "Erreur d'écriture dans le flux");
  }
}

// --- Strings from damaged streams

TEST(TBinaryFormatter, DamagedStringLengths) {
  struct TCas {
    const char* Nom;
    std::string Contenu;
    int32_t Reponse;
    std::string Attendu;
    bool Incomplete;
  };
  // A negative length counts as fully read: its four bytes were there, so it is answered as it
  // stands, the text is emptied and the flag stays off. A length beyond the end yields the bytes
  // that exist and sets the flag. With the length itself cut, the bytes 05 00 are not used as a
  // length of 5.
  const TCas Cas[] = {
      {"negative", Octets({0xFF, 0xFF, 0xFF, 0xFF, 'a'}), -1, "", false},
      {"MinInt", Octets({0x00, 0x00, 0x00, 0x80}), std::numeric_limits<int32_t>::min(), "", false},
      {"beyond the bytes left", Octets({0x05, 0x00, 0x00, 0x00, 'a', 'b'}), 2, "ab", true},
      {"MaxInt", Octets({0xFF, 0xFF, 0xFF, 0x7F, 'a'}), 1, "a", true},
      {"truncated length", Octets({0x05, 0x00}), 0, "", true},
  };
  for (const auto& C : Cas) {
    SCOPED_TRACE(C.Nom);
    auto F = FormatterSur(C.Contenu);
    // A non-empty start value proves that the read clears the string even when it gets no text.
    std::string S = "avant";
    EXPECT_EQ(F->LireChaine(S), C.Reponse);
    EXPECT_EQ(S, C.Attendu);
    EXPECT_EQ(F->GetLectureIncomplete(), C.Incomplete);
    // A fresh formatter is needed because the first one has already consumed its bytes. A negative
    // length does not raise even in this mode, since no byte was missing.
    auto G = FormatterSur(C.Contenu, true);
    if (C.Incomplete)
      EXPECT_THROW(G->LireChaine(S), EReadError);
    else
      EXPECT_EQ(G->LireChaine(S), C.Reponse);
  }
}

TEST(TBinaryFormatter, DamagedWideStringLengths) {
  auto F = FormatterSur(Octets({0xFF, 0xFF, 0xFF, 0x7F, 'a', 0, 'b'}));
  std::u16string W;
  // Three bytes remain after the length: one whole code unit and half of another. The answer
  // counts all three, but the string keeps just the whole unit.
  EXPECT_EQ(F->LireChaineUnicode(W), 3);
  EXPECT_EQ(W, u"a");
  EXPECT_TRUE(F->GetLectureIncomplete());
  auto G = FormatterSur(Octets({0xFE, 0xFF, 0xFF, 0xFF}));
  EXPECT_EQ(G->LireChaineUnicode(W), -2);
  // W still held "a" from the previous read, so this also checks that it was emptied.
  EXPECT_EQ(W, u"");
}

TEST(VerifierNombreLu, RefusesCountsBeyondTheBytesLeft) {
  auto F = FormatterSur(std::string(20, 'x'));
  // Five items of at least 4 bytes need exactly the 20 bytes left; six would need 24.
  EXPECT_NO_THROW(VerifierNombreLu(*F, 5, 4));
  EXPECT_THROW(VerifierNombreLu(*F, 6, 4), EReadError);
  EXPECT_THROW(VerifierNombreLu(*F, -1, 0), EReadError);
  // A minimum size of zero sets no upper limit, though a negative count is still refused, as the
  // line above shows.
  EXPECT_NO_THROW(VerifierNombreLu(*F, 1000, 0));
}

// --- Nested streams

TEST(TBinaryFormatter, NestedStreams) {
  TPtr<TBinaryFormatter> F(Create<TBinaryFormatter>());
  TPtr<TMemoryStream> Vide(Create<TMemoryStream>());
  EXPECT_EQ(F->EcrireFlux(Vide.get()), 0);
  // An empty stream leaves no trace, not even a length. The contents are copied raw, so a reader
  // cannot tell where a nested stream ends.
  EXPECT_EQ(F->GetTaille(), 0);
  EXPECT_EQ(F->LireFlux(Vide.get()), 0);

  TPtr<TMemoryStream> Source(Create<TMemoryStream>());
  Source->WriteBuffer("ABCD", 4);  // its position is at its end: copied from its first byte anyway
  F->EcrireInteger(7);
  EXPECT_EQ(F->EcrireFlux(Source.get()), 4);
  EXPECT_EQ(Hex(*F), "07 00 00 00 41 42 43 44");

  // Read back after other values: still the whole formatter's stream, from its first byte.
  F->SetPosition(0);
  int32_t Sept = 0;
  F->LireInteger(Sept);
  TPtr<TMemoryStream> Destination(Create<TMemoryStream>());
  // The marker shows that the copy goes in at the destination's current position and does not
  // replace what it already holds.
  Destination->WriteBuffer("#", 1);
  EXPECT_EQ(F->LireFlux(Destination.get()), 8);
  // The copy leaves the formatter at its end, so later reads would find nothing.
  EXPECT_EQ(F->GetPosition(), 8);
  EXPECT_EQ(Hex(Destination->Memory(), Destination->GetSize()), "23 07 00 00 00 41 42 43 44");
}

// --- Objects

class TObjetsFlux : public ::testing::Test {
 protected:
  void SetUp() override { Enregistrer(); }
};

TEST_F(TObjetsFlux, ObjectWithoutFormatGoldenBytesAndReadBack) {
  TPtr<TNoeudFlux> Racine(Create<TNoeudFlux>("R", 1));
  Racine->Enfants.push_back(Create<TNoeudFlux>("a", 2));
  // A null child must keep its place in the list, so it is written as "NIL" and counted.
  Racine->Enfants.push_back(nullptr);
  TPtr<TBinaryFormatter> F(Create<TBinaryFormatter>());
  F->EcrireObjet(Racine.get(), nullptr);
  const std::string Nom = "0A 00 00 00 54 4E 6F 65 75 64 46 6C 75 78";  // "TNoeudFlux"
  const std::string Nil = "03 00 00 00 4E 49 4C";
  // After the two names come the label (length 1, 52 for "R"), the number 1 and the child count 2.
  // The first child repeats the whole layout with its own names and a count of 0; the null child
  // is the closing "NIL".
  EXPECT_EQ(Hex(*F), Nom + " " + Nil + " 01 00 00 00 52 01 00 00 00 02 00 00 00 " +  //
                         Nom + " " + Nil + " 01 00 00 00 61 02 00 00 00 00 00 00 00 " + Nil);

  F->SetPosition(0);
  F->SetLeverExceptions(true);
  TPtr<TObject> Lu(F->LireObjet(nullptr, &TNoeudFlux::StaticClass()));
  auto* Noeud = static_cast<TNoeudFlux*>(Lu.get());
  ASSERT_NE(Noeud, nullptr);
  EXPECT_EQ(Noeud->ClassName(), "TNoeudFlux");
  EXPECT_EQ(Noeud->Libelle, "R");
  EXPECT_EQ(Noeud->Nombre, 1);
  EXPECT_EQ(Noeud->Constructions, 1);  // blank instance, Deserialiser, then AfterConstruction once
  ASSERT_EQ(Noeud->Enfants.size(), 2u);
  EXPECT_EQ(Noeud->Enfants[0]->Libelle, "a");
  EXPECT_EQ(Noeud->Enfants[0]->Nombre, 2);
  EXPECT_EQ(Noeud->Enfants[1], nullptr);
  EXPECT_EQ(F->OctetsRestants(), 0);
}

TEST_F(TObjetsFlux, ObjectWithAFormatClassGoldenBytesAndReadBack) {
  // The label is set so that the bytes below can show it is not written by this format.
  TPtr<TNoeudFlux> Noeud(Create<TNoeudFlux>("ignore", 0x1234));
  TPtr<TBinaryFormatter> F(Create<TBinaryFormatter>());
  // The format's name takes the place of "NIL", and its Ecrire supplies the body instead of the
  // node's own Serialiser.
  F->EcrireObjet(Noeud.get(), &TFormatNombreFlux::StaticClass());
  EXPECT_EQ(Hex(*F),
            "0A 00 00 00 54 4E 6F 65 75 64 46 6C 75 78 "                       // "TNoeudFlux"
            "11 00 00 00 54 46 6F 72 6D 61 74 4E 6F 6D 62 72 65 46 6C 75 78 "  // "TFormatNombreFlux"
            "34 12");
  F->SetPosition(0);
  // The format read is the one the stream names, whatever the caller passes.
  TPtr<TObject> Lu(F->LireObjet(nullptr));
  auto* Relu = dynamic_cast<TNoeudFlux*>(Lu.get());
  ASSERT_NE(Relu, nullptr);
  EXPECT_EQ(Relu->Nombre, 0x1234);
  // The format restores the number alone, so the label keeps the empty value of a blank instance.
  EXPECT_EQ(Relu->Libelle, "");
}

TEST_F(TObjetsFlux, NonSerialisableObjectsAreNotWritten) {
  TPtr<TNonSerialisableFlux> Objet(Create<TNonSerialisableFlux>());
  TPtr<TBinaryFormatter> F(Create<TBinaryFormatter>());
  F->EcrireObjet(Objet.get(), nullptr);
  // The object is skipped silently, without even a "NIL", so nothing in the stream tells a reader
  // that it was there.
  EXPECT_EQ(F->GetTaille(), 0);
  TPtr<TNoeudFlux> Noeud(Create<TNoeudFlux>());
  EXPECT_THROW(F->EcrireObjet(Noeud.get(), &TAutreFlux::StaticClass()), EInvalidCast);
  // The format class is checked before the first byte goes out, so a refused call does not leave
  // half an object behind.
  EXPECT_EQ(F->GetTaille(), 0);
}

TEST_F(TObjetsFlux, EcrireDansWritesTheObjectItself) {
  TPtr<TAutreFlux> Objet(Create<TAutreFlux>());
  TPtr<TBinaryFormatter> F(Create<TBinaryFormatter>());
  Supports<IObjetSerialisable>(Objet.get())->EcrireDans(F.get(), nullptr);
  // These are the bytes EcrireObjet produces, names included, reached from the object's side. This
  // class adds no body of its own.
  EXPECT_EQ(Hex(*F), "0A 00 00 00 54 41 75 74 72 65 46 6C 75 78 03 00 00 00 4E 49 4C");
}

// The class registers itself on construction, so what was made can be read back.
class TInscritFlux : public TCustomSerializable {
  KZ_CLASSE(TInscritFlux, TCustomSerializable)
};
KZ_IMPLEMENTER_CLASSE(TInscritFlux)

TEST(TCustomSerializable, ConstructionRegistersTheClass) {
  // Holds as long as nothing earlier in the process creates or registers this class.
  EXPECT_EQ(TGestionnaireNomsDeClasse::TrouverClasse("TInscritFlux"), nullptr);
  TPtr<TInscritFlux> Objet(Create<TInscritFlux>());
  EXPECT_EQ(TGestionnaireNomsDeClasse::TrouverClasse("TInscritFlux"), &TInscritFlux::StaticClass());
}

// --- Malformed object streams: every one fails with the read error, nothing leaks.

std::string Entier(int32_t V) {
  // Going through unsigned makes the shifts well defined for negative values: -1 becomes FF FF FF
  // FF. The bytes are laid out by hand so that the damaged streams do not depend on the formatter
  // they test.
  const auto U = static_cast<uint32_t>(V);
  return Octets({static_cast<int>(U & 0xFF), static_cast<int>((U >> 8) & 0xFF), static_cast<int>((U >> 16) & 0xFF),
                 static_cast<int>(U >> 24)});
}
// The length counts bytes and no terminator follows the text.
std::string Chaine(const std::string& Texte) { return Entier(static_cast<int32_t>(Texte.size())) + Texte; }

// Profondeur nodes, each the only child of the one before, the last with a null child.
std::string NoeudsImbriques(int Profondeur) {
  std::string Contenu;
  for (int K = 0; K < Profondeur; ++K)
    Contenu += Chaine("TNoeudFlux") + Chaine("NIL") + Chaine("") + Entier(0) + Entier(1);
  // The innermost node also announces one child, so a closing "NIL" is needed to complete the
  // stream.
  return Contenu + Chaine("NIL");
}

TEST_F(TObjetsFlux, MalformedObjectStreamsFailCleanly) {
  const std::string Noeud = Chaine("TNoeudFlux") + Chaine("NIL");
  // A complete body for a node: the label "x", the number 0 and no children.
  const std::string CorpsVide = Chaine("x") + Entier(0) + Entier(0);
  struct TCas {
    const char* Nom;
    std::string Contenu;
    TClassRef Attendue;
  };
  // With three children announced but two present, the count check passes: it asks for 3 * 7 = 21
  // bytes and 21 + 13 + 7 = 41 remain. The failure comes later, when the third child finds no
  // name. In the "name truncated to NIL" case, a length of 5 with three letters left must not pass
  // for a null object.
  const TCas Cas[] = {
      {"empty stream", "", nullptr},
      {"truncated name length", Octets({0x03, 0x00}), nullptr},
      {"name truncated to NIL", Octets({0x05, 0x00, 0x00, 0x00}) + "NIL", nullptr},
      {"huge name length", Octets({0xFF, 0xFF, 0xFF, 0x7F}) + "TNoeudFlux", nullptr},
      {"negative name length", Octets({0xFF, 0xFF, 0xFF, 0xFF}) + "TNoeudFlux", nullptr},
      {"unknown class", Chaine("TInconnue") + Chaine("NIL"), nullptr},
      {"class name in another case", Chaine("tnoeudflux") + Chaine("NIL") + CorpsVide, nullptr},
      {"format class as the object", Chaine("TFormatNombreFlux") + Chaine("NIL"), nullptr},
      {"non-serialisable class", Chaine("TNonSerialisableFlux") + Chaine("NIL"), nullptr},
      {"abstract class", Chaine("TAbstraitFlux") + Chaine("NIL"), nullptr},
      {"class not of the expected base", Chaine("TAutreFlux") + Chaine("NIL"), &TNoeudFlux::StaticClass()},
      {"missing format name", Chaine("TNoeudFlux"), nullptr},
      {"truncated format name", Chaine("TNoeudFlux") + Octets({0x03, 0x00, 0x00, 0x00, 'N'}), nullptr},
      {"unknown format", Chaine("TNoeudFlux") + Chaine("TFormatInconnu") + Octets({0x34, 0x12}), nullptr},
      {"object class as the format", Chaine("TNoeudFlux") + Chaine("TAutreFlux") + CorpsVide, nullptr},
      {"truncated body", Noeud + Chaine("x") + Octets({0x01}), nullptr},
      {"huge child count", Noeud + Chaine("x") + Entier(0) + Entier(0x7FFFFFFF) + Chaine("NIL"), nullptr},
      {"negative child count", Noeud + Chaine("x") + Entier(0) + Entier(-1), nullptr},
      {"child count beyond the children",
       Noeud + Chaine("x") + Entier(0) + Entier(3) + Noeud + CorpsVide + Chaine("NIL"), nullptr},
      {"child of an unexpected class",
       Noeud + Chaine("x") + Entier(0) + Entier(1) + Chaine("TAutreFlux") + Chaine("NIL"), nullptr},
  };
  for (const auto& C : Cas) {
    SCOPED_TRACE(C.Nom);
    auto F = FormatterSur(C.Contenu, true);
    try {
      // Holding the result in a TPtr frees the object if a damaged stream is wrongly accepted.
      TPtr<TObject> Lu(F->LireObjet(nullptr, C.Attendue));
      ADD_FAILURE() << "read without error";
    } catch (const EReadError& E) {
      // The comparison covers the start of the message, so details may follow the common text.
      EXPECT_EQ(E.Message().rfind("Erreur de lecture du flux", 0), 0u) << E.Message();
    }
  }
  // The structural checks hold with LeverExceptions off too.
  for (const auto& C : Cas) {
    SCOPED_TRACE(C.Nom);
    if (std::string(C.Nom) == "truncated body")
      continue;  // without exceptions a short body is reported through LectureIncomplete
    auto F = FormatterSur(C.Contenu, false);
    EXPECT_THROW(TPtr<TObject>(F->LireObjet(nullptr, C.Attendue)), EReadError);
  }
}

TEST_F(TObjetsFlux, ShortBodyWithoutExceptionsIsReportedThroughTheFlag) {
  auto F = FormatterSur(Chaine("TNoeudFlux") + Chaine("NIL") + Chaine("x") + Octets({0x01}));
  TPtr<TObject> Lu(F->LireObjet(nullptr));
  EXPECT_NE(Lu, nullptr);
  // The single byte left goes into the number and the child count finds none, so it stays 0 and
  // the node ends normally. The flag is then the sole sign that the body was cut.
  EXPECT_TRUE(F->GetLectureIncomplete());
}

TEST_F(TObjetsFlux, DeepNestingIsRefusedBeforeTheStackRunsOut) {
  // The null object at the bottom is one more nested read.
  const int Maximum = TCustomFormatter::ProfondeurObjetsMaximale;
  // This many nodes plus the null object make Maximum + 1 nested reads, one too many. With one
  // node fewer the total is exactly the limit and the whole stream is read.
  auto F = FormatterSur(NoeudsImbriques(Maximum), true);
  EXPECT_THROW(TPtr<TObject>(F->LireObjet(nullptr)), EReadError);
  auto G = FormatterSur(NoeudsImbriques(Maximum - 1), true);
  TPtr<TObject> Lu(G->LireObjet(nullptr));
  EXPECT_NE(Lu, nullptr);
  EXPECT_EQ(G->OctetsRestants(), 0);
}

// --- Formatter over a file

class TFormatterFichier : public ::testing::Test {
 protected:
  void SetUp() override {
    // A writable array is needed because mkdtemp replaces the X characters in place.
    char Modele[] = "/tmp/kz-formatter-XXXXXX";
    ASSERT_NE(::mkdtemp(Modele), nullptr);
    Dossier = Modele;
  }
  void TearDown() override { std::system(("rm -rf '" + Dossier + "'").c_str()); }
  std::string Lire(const std::string& Chemin) {
    std::ifstream F(Chemin, std::ios::binary);
    // The empty braces build the end-of-stream iterator, so the file is read to its end, zero
    // bytes included.
    return std::string(std::istreambuf_iterator<char>(F), {});
  }
  std::string Dossier;
};

TEST_F(TFormatterFichier, CreateFichierCreatesAMissingFileEvenForReading) {
  const std::string Chemin = Dossier + "/nouveau.bin";
  // Read mode alone would fail on a missing file, so the creation tested here comes from
  // CreateFichier.
  TPtr<TBinaryFormatter> F(TBinaryFormatter::CreateFichier(Chemin, fmOpenRead | fmShareDenyWrite));
  EXPECT_EQ(::access(Chemin.c_str(), F_OK), 0);
  EXPECT_EQ(F->GetTaille(), 0);
  // A file stream has no memory block to show, so callers must expect null here.
  EXPECT_EQ(F->GetMemoire(), nullptr);
  EXPECT_TRUE(F->LibererFlux());
}

TEST_F(TFormatterFichier, AnExistingFileIsOverwrittenInPlaceNotShortened) {
  const std::string Chemin = Dossier + "/existant.bin";
  // The temporary closes the file at the end of the statement, which the exclusive open below
  // depends on.
  std::ofstream(Chemin, std::ios::binary) << "0123456789";
  {
    TPtr<TBinaryFormatter> F(TBinaryFormatter::CreateFichier(Chemin, fmOpenReadWrite | fmShareExclusive));
    EXPECT_EQ(F->GetPosition(), 0);
    // The low byte goes first, so 0x4241 is written as 41 42, "AB", over the first two digits.
    F->EcrireWord(0x4241);
    // Sharing errors of the platform reach the caller unchanged.
    EXPECT_THROW(TBinaryFormatter::CreateFichier(Chemin, fmOpenRead | fmShareDenyWrite), EFOpenError);
  }
  // Read after the block so that the formatter has closed its file. The eight digits that were not
  // overwritten are still there.
  EXPECT_EQ(Lire(Chemin), "AB23456789");
}

TEST(TCustomFormatter, OwnsItsStreamOnlyWhenAsked) {
  TPtr<TMemoryStream> Flux(Create<TMemoryStream>());
  {
    TPtr<TBinaryFormatter> F(Create<TBinaryFormatter>(Flux.get(), false));
    EXPECT_FALSE(F->LibererFlux());
    EXPECT_EQ(F->GetFlux(), Flux.get());
    F->EcrireByte(9);
    // Over a memory stream the formatter exposes the stream's own block, not a copy, so a later
    // write may move it.
    EXPECT_EQ(F->GetMemoire(), Flux->Memory());
  }
  EXPECT_EQ(Flux->GetSize(), 1);  // still alive
  // Without a stream the formatter makes its own, and the false is overridden because nobody else
  // could free it.
  TPtr<TBinaryFormatter> Propre(Create<TBinaryFormatter>(nullptr, false));
  EXPECT_TRUE(Propre->LibererFlux());  // its own memory stream is always freed
  EXPECT_EQ(Propre->Reserve1() + Propre->Reserve2() + Propre->Reserve3(), 0);
}

}  // namespace
}  // namespace kz
