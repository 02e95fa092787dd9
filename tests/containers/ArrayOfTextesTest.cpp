// The text arrays: the locale order with case ignored, ownership of the texts, the iterator, the
// wide-text trace, and TArrayOfNumero's name in the stream.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "FluxEssai.h"
#include "containers/ArrayOfNumero.h"
#include "containers/ArrayOfString.h"
#include "containers/ArrayOfWideString.h"
#include "framework/Traces.h"
#include "platform/rtl/Windows1252.h"

namespace kz {
namespace essai_conteneurs {

// Narrow literals are Windows-1252 bytes; the wide text of each pair is the same text in UTF-16.
TEST(ArrayOfTextes, OrdreSansCasse) {
  struct TCas {
    std::string A, B;
    int Attendu;
  };
  const std::vector<TCas> Cas{
      {"Alpha", "ALPHA", 0}, {"alpha", "Alpha", 0},
      {"b", "A", 1},         {"b", "C", -1},
      {"", "", 0},           {"", "a", -1},
      {"e", "é", -1},  // accents still count
      {"é", "f", -1},  // the locale's order, not the codes' (0xE9 > 'f')
      {"É", "é", 0},         {"œuvre", "ŒUVRE", 0},
      {"TAB", "TA_B", 1},  // unlike class names, the underscore sorts before letters
      {"abc", "abcd", -1},   {std::string("a\0b", 3), "a", 1},  // a NUL does not end a text
  };
  for (const TCas& C : Cas) {
    EXPECT_EQ(TMethodesString::Comparer(C.A, C.B, 0, 0), C.Attendu) << C.A << " / " << C.B;
    EXPECT_EQ(TMethodesString::Comparer(C.B, C.A, 5, 6), -C.Attendu) << C.B << " / " << C.A;
    const std::u16string A = Cp1252VersUtf16(C.A), B = Cp1252VersUtf16(C.B);
    EXPECT_EQ(TMethodesWideString::Comparer(A, B, 0, 0), C.Attendu) << C.A << " / " << C.B;
    EXPECT_EQ(TMethodesWideString::Comparer(B, A, 5, 6), -C.Attendu) << C.B << " / " << C.A;
  }
}

TEST(ArrayOfTextes, UnNomUneFoisQuelleQueSoitSaCasse) {
  // As the network bases make their list of interlocutor types.
  TPtr<TArrayOfString> T(Create<TArrayOfString>(32, true, false, false));
  T->SetAvecDoublons(false);
  EXPECT_EQ(T->Ajouter("Alpha"), 0);
  EXPECT_EQ(T->Ajouter("ALPHA"), -1);
  EXPECT_EQ(T->GetNombreElements(), 1);
  EXPECT_TRUE(T->Contient("alpha"));
  EXPECT_EQ(T->GetElement(0), "Alpha");
}

TEST(ArrayOfTextes, TriDansLOrdreDeLaLocale) {
  TPtr<TArrayOfString> T(Create<TArrayOfString>(32, true, false, false));
  T->SetToujoursTrie(true);
  for (const char* Texte : {"b", "A", "c", "é", "E"}) T->Ajouter(Texte);
  const std::vector<std::string> Attendu{"A", "b", "c", "E", "é"};
  for (int32_t r = 0; r < 5; ++r) EXPECT_EQ(T->GetElement(r), Attendu[r]) << r;
  T->SetTriInverse(true);
  for (int32_t r = 0; r < 5; ++r) EXPECT_EQ(T->GetElement(r), Attendu[4 - r]) << r;
}

TEST(ArrayOfTextes, ChaqueIndiceAPossedeSonTexte) {
  TPtr<TArrayOfString> T(Create<TArrayOfString>(32, true, false, false));
  T->SetToujoursTrie(true);
  for (const char* Texte : {"A", "b", "c"}) T->Ajouter(Texte);
  std::string Lu = T->GetElement(1);
  Lu[0] = 'z';  // a copy that belongs to the caller
  EXPECT_EQ(T->GetElement(1), "b");
  EXPECT_TRUE(T->Supprimer(0, false));
  ASSERT_EQ(T->GetNombreElements(), 2);
  EXPECT_EQ(T->GetElement(0), "b");
  EXPECT_EQ(T->GetElement(1), "c");
  // The slot vacated at the end holds the empty text again.
  EXPECT_EQ(T->GetElementIndice(2), "");

  TPtr<TFixedArrayOfString> F(Create<TFixedArrayOfString>(3, false, false));
  F->SetElement(1, std::string(100, 'x'));
  F->Vider();
  EXPECT_EQ(F->GetNombreElements(), 3);
  for (int32_t i = 0; i < 3; ++i) EXPECT_EQ(F->GetElement(i), "");
}

TEST(ArrayOfTextes, Iterateur) {
  TPtr<TArrayOfString> T(Create<TArrayOfString>(8, true, false, false));
  {
    auto It = GetEnumerator(T.get());
    EXPECT_EQ(It->Position(), -1);
    EXPECT_EQ(It->GetCurrent(), "");
    EXPECT_FALSE(It->MoveNext());
  }
  T->SetElementIndice("zéro", 0);
  T->SetElementIndice("cinq", 5);
  std::vector<std::string> Vus;
  auto It = GetEnumerator(T.get());
  while (It->MoveNext()) Vus.push_back(It->GetCurrent());
  EXPECT_EQ(Vus, (std::vector<std::string>{"zéro", "cinq"}));
  It.reset();
  EXPECT_EQ(T->GetNombreElements(), 2);  // freeing the iterator leaves the array as it was

  // No snapshot: an element added during the walk is met by a later step.
  It = GetEnumerator(T.get());
  ASSERT_TRUE(It->MoveNext());
  T->Ajouter("ajouté");
  Vus = {It->GetCurrent()};
  while (It->MoveNext()) Vus.push_back(It->GetCurrent());
  EXPECT_EQ(Vus, (std::vector<std::string>{"zéro", "ajouté", "cinq"}));

  // Every shape walks the same way.
  TPtr<TPagedArrayOfString> P(Create<TPagedArrayOfString>(2, true, false, false));
  P->SetElementIndice("x", 5);
  auto ItP = GetEnumerator(P.get());
  ASSERT_TRUE(ItP->MoveNext());
  EXPECT_EQ(ItP->GetCurrent(), "x");
  EXPECT_FALSE(ItP->MoveNext());
}

TEST(ArrayOfTextes, TraceDesTextes) {
  TPtr<TCustomTraceur> Traceur(Create<TCustomTraceur>());
  EXPECT_EQ(TMethodesString::Tracer("Zoé", false, Traceur.get()), "STRING\r\n  Valeur = Zoé\r\n");
  // Wide texts are shown in Windows-1252; what it cannot hold becomes "?".
  EXPECT_EQ(TMethodesWideString::Tracer(u"Zoé \u20AC \u4E2D", false, Traceur.get()),
            "WideString\r\n  Valeur = Zoé € ?\r\n");
}

TEST(ArrayOfTextes, TArrayOfNumeroVoyageSousSonNom) {
  TPtr<TArrayOfNumero> T(Create<TArrayOfNumero>(4, true, false, false));
  T->Ajouter(3);
  T->Ajouter(4294967295u);
  const TOctets Octets = EcritCommeObjet(T.get());
  EXPECT_EQ(Octets,
            TFlux().S("TArrayOfNumero").S("NIL").Entete(4, 4, true).I(2).Octets({1, 1, 0, 0}).I(0).I(3).I(1).I(-1).O);
  auto Relu = LuCommeObjet<TArrayOfNumero>(Octets);
  ASSERT_NE(Relu, nullptr);
  EXPECT_EQ(Relu->ClassName(), "TArrayOfNumero");
  EXPECT_EQ(Relu->GetElement(1), 4294967295u);
  EXPECT_TRUE(Relu->InheritsFrom(TArrayOfCardinal::StaticClass()));
}

}  // namespace essai_conteneurs
}  // namespace kz
