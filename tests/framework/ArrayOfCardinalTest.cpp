// The cardinal arrays: unsigned order, the serialised form of every shape byte for byte, damaged
// streams, and the trace.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "framework/ArrayOfCardinal.h"
#include "framework/Formatter.h"
#include "framework/GestionnaireNomsDeClasse.h"
#include "framework/Tracable.h"
#include "framework/Traces.h"

namespace kz {
namespace essai_cardinaux {
namespace {

using TOctets = std::vector<uint8_t>;

// Little-endian pieces of an expected stream.
struct TFlux {
  // The bytes gathered so far. The methods append to them and return the object, so that an
  // expected stream reads as one chain ending in .O.
  TOctets O;
  TFlux& B(uint8_t V) {
    O.push_back(V);
    return *this;
  }
  TFlux& I(int32_t V) {
    // The cast to unsigned comes before the shift, so a negative value yields its two's complement
    // bytes: -1 gives four times 0xFF, and 7 gives 07 00 00 00.
    for (int k = 0; k < 4; ++k) O.push_back(static_cast<uint8_t>(static_cast<uint32_t>(V) >> (8 * k)));
    return *this;
  }
  // A four-byte length and then the characters, with no terminator: "NIL" takes 7 bytes.
  TFlux& S(const std::string& T) {
    I(static_cast<int32_t>(T.size()));
    O.insert(O.end(), T.begin(), T.end());
    return *this;
  }
  TFlux& Zeros(int n) {
    O.insert(O.end(), n, 0);
    return *this;
  }
  // The template's header: LibererElements, slot count, AvecDoublons, ToujoursTrie, ElementsParPage,
  // Dynamique, criterion, NombreMaxElements.
  TFlux& Entete(int32_t NombreTotal, int32_t Page, bool Dynamique, int32_t Max = 0x7FFFFFFF) {
    // 20 bytes in all. The slot count starts at offset 1, the page size at 7, the criterion at 12
    // and the maximum at 16; the tests that patch or read single bytes rely on these offsets.
    return B(0).I(NombreTotal).B(1).B(0).I(Page).B(Dynamique).I(0).I(Max);
  }
};

// Runs Ecrire on a fresh formatter and copies its memory out, since the formatter is released on
// return. A null memory pointer gives an empty vector.
TOctets Ecrit(const std::function<void(IFormatter*)>& Ecrire) {
  TPtr<TBinaryFormatter> F(Create<TBinaryFormatter>());
  Ecrire(F.get());
  const uint8_t* M = F->GetMemoire();
  return M ? TOctets(M, M + F->GetTaille()) : TOctets();
}

TPtr<TBinaryFormatter> Lecteur(const TOctets& Octets) {
  TPtr<TBinaryFormatter> F(Create<TBinaryFormatter>());
  if (!Octets.empty()) F->EcrireTampon(Octets.data(), static_cast<int32_t>(Octets.size()));
  // Filling the formatter leaves it positioned after the last byte, so it has to be rewound before
  // anything can be read.
  F->SetPosition(0);
  return F;
}

// 7 in slot 0 and 9 in slot 2, 32 slots per page, dynamic, the other settings by default.
TPtr<TArrayOfCardinal> Exemple() {
  TPtr<TArrayOfCardinal> T(Create<TArrayOfCardinal>(32, true, false, false));
  T->SetElementIndice(7, 0);
  T->SetElementIndice(9, 2);
  return T;
}

const TOctets& OctetsExemple() {
  // After the 20-byte header come the element count at offset 20, one occupancy byte per slot at
  // 24 to 55, then a slot number and a value for each filled slot: 0 and 7 at 56 and 60, 2 and 9
  // at 64 and 68. That makes 20 + 4 + 32 + 16 = 72 bytes. DamagedStreamsFailCleanly patches this
  // layout by offset.
  static const TOctets O = TFlux().Entete(32, 32, true).I(2).B(1).B(0).B(1).Zeros(29).I(0).I(7).I(2).I(9).O;
  return O;
}

TEST(ArrayOfCardinal, UnsignedOrder) {
  TPtr<TArrayOfCardinal> T(Create<TArrayOfCardinal>(32, true, false, false));
  T->Ajouter(4294967295u);
  T->Ajouter(1);
  T->Ajouter(0);
  // Compared as signed numbers, 4294967295 would be -1 and come first; here it must come last.
  T->SetToujoursTrie(true);
  EXPECT_EQ(T->GetElement(0), 0u);
  EXPECT_EQ(T->GetElement(2), 4294967295u);
  EXPECT_EQ(TMethodesCardinal::Comparer(4294967295u, 0, 0, 0), 1);
  // Equal values compare as 0 whatever the last two arguments are.
  EXPECT_EQ(TMethodesCardinal::Comparer(3, 3, 99, 5), 0);
}

TEST(ArrayOfCardinal, ExampleIsWrittenAs72Bytes) {
  auto T = Exemple();
  const TOctets O = Ecrit([&](IFormatter* F) { T->Serialiser(F, nullptr); });
  ASSERT_EQ(O.size(), 72u);
  EXPECT_EQ(O, OctetsExemple());
}

TEST(ArrayOfCardinal, EmptyArrayIsTheHeaderAndAZeroCount) {
  TPtr<TArrayOfCardinal> T(Create<TArrayOfCardinal>(32, true, false, false));
  const TOctets O = Ecrit([&](IFormatter* F) { T->Serialiser(F, nullptr); });
  // No slot has been allocated yet, so there are no occupancy bytes: 20 for the header and 4 for
  // the count.
  EXPECT_EQ(O, TFlux().Entete(0, 32, true).I(0).O);
  EXPECT_EQ(O.size(), 24u);
}

TEST(ArrayOfCardinal, WrittenAsAnObjectAndReadBackByName) {
  auto T = Exemple();
  T->SetNombreMaxElements(50);
  const TOctets O = Ecrit([&](IFormatter* F) { F->EcrireObjet(T.get(), nullptr); });
  // An object is preceded by its class name and its format's name, "NIL" when the format is null.
  // The body after them is the same as the one Serialiser writes alone.
  TOctets Attendu = TFlux().S("TArrayOfCardinal").S("NIL").O;
  TOctets Corps = OctetsExemple();
  // The maximum sits in the last four header bytes, so 50 replaces 0x7FFFFFFF there and the rest
  // of the example is unchanged.
  Corps[16] = 50;  // NombreMaxElements
  Corps[17] = Corps[18] = Corps[19] = 0;
  Attendu.insert(Attendu.end(), Corps.begin(), Corps.end());
  EXPECT_EQ(O, Attendu);

  auto F = Lecteur(O);
  TPtr<TObject> Lu(F->LireObjet(nullptr));
  auto* Relu = dynamic_cast<TArrayOfCardinal*>(Lu.get());
  ASSERT_NE(Relu, nullptr);
  EXPECT_EQ(Relu->ComparerTableau(T.get()), 0);
  EXPECT_EQ(Relu->GetNombreTotalElements(), 32);
  EXPECT_EQ(Relu->GetNombreElements(), 2);
  EXPECT_FALSE(Relu->IndiceVide(0));
  EXPECT_TRUE(Relu->IndiceVide(1));
  EXPECT_EQ(Relu->GetElementIndice(2), 9u);
  EXPECT_TRUE(Relu->Dynamique());
  EXPECT_EQ(Relu->ElementsParPage(), 32);
  EXPECT_EQ(Relu->GetNombreMaxElements(), 50);
  // The reader must consume exactly what was written, or whatever follows the array in a stream
  // would be misread.
  EXPECT_EQ(F->OctetsRestants(), 0);
}

TEST(ArrayOfCardinal, SettingsThatDoNotTravelComeBackAtTheirBlankValues) {
  TPtr<TArrayOfCardinal> T(Create<TArrayOfCardinal>(8, false, false, false));
  T->Ajouter(3);
  T->Ajouter(1);
  T->SetToujoursTrie(true);
  T->SetAvecDoublons(false);
  // Turns the stored order into 3, 1, which the checks at the end depend on.
  T->SetTriInverse(true);
  T->SetDonneeComparaison(6);
  T->SetCritereComparaison(0x1234);
  const TOctets O = Ecrit([&](IFormatter* F) { T->Serialiser(F, nullptr); });
  EXPECT_EQ(O[12], 0x34);  // the criterion's low bytes are written
  EXPECT_EQ(O[13], 0x12);
  auto F = Lecteur(O);
  TPtr<TArrayOfCardinal> Relu(new TArrayOfCardinal());
  Relu->Deserialiser(F.get(), nullptr);
  EXPECT_TRUE(Relu->GetToujoursTrie());
  EXPECT_FALSE(Relu->GetAvecDoublons());
  EXPECT_FALSE(Relu->GetTriInverse());
  EXPECT_EQ(Relu->GetDonneeComparaison(), 0);
  EXPECT_EQ(Relu->GetCritereComparaison(), 0u);  // it meant something only in the writer's process
  // TriInverse is back to false, yet the elements keep the order they had in the stream: reading
  // does not sort them again.
  EXPECT_EQ(Relu->GetElement(0), 3u);
  EXPECT_EQ(Relu->GetElement(1), 1u);
}

TEST(ArrayOfCardinal, OwnershipIsNeverTakenFromTheStream) {
  TOctets O = OctetsExemple();
  // The first byte is LibererElements. A stream that claims ownership is still read in full, but
  // the flag is ignored.
  O[0] = 1;
  auto F = Lecteur(O);
  TPtr<TArrayOfCardinal> Relu(new TArrayOfCardinal());
  Relu->Deserialiser(F.get(), nullptr);
  EXPECT_FALSE(Relu->LibererElements());
  EXPECT_EQ(Relu->GetNombreElements(), 2);
}

TEST(ArrayOfCardinal, PagedArrayWritesItsPagesAsObjects) {
  TPtr<TPagedArrayOfCardinal> T(Create<TPagedArrayOfCardinal>(2, true, false, false));
  // With two slots per page, index 3 falls in page 1 (3 / 2), slot 1 (3 % 2). Page 0 has to exist
  // as well, but stays without slots.
  T->SetElementIndice(5, 3);
  const TOctets O = Ecrit([&](IFormatter* F) { F->EcrireObjet(T.get(), nullptr); });
  // The outer header gives 0 slots and is followed by the page count. Each page is then a complete
  // object with its own header: the first has no slots and no elements, the second has two slots,
  // of which slot 1 holds 5.
  const TOctets Attendu = TFlux()
                              .S("TPagedArrayOfCardinal")
                              .S("NIL")
                              .Entete(0, 2, true)
                              .I(2)
                              .S("_ARRAY_CLASS_")
                              .S("NIL")
                              .Entete(0, 2, true)
                              .I(0)
                              .S("_ARRAY_CLASS_")
                              .S("NIL")
                              .Entete(2, 2, true)
                              .I(1)
                              .B(0)
                              .B(1)
                              .I(1)
                              .I(5)
                              .O;
  EXPECT_EQ(O, Attendu);
  auto F = Lecteur(O);
  TPtr<TObject> Lu(F->LireObjet(nullptr));
  auto* Relu = dynamic_cast<TPagedArrayOfCardinal*>(Lu.get());
  ASSERT_NE(Relu, nullptr);
  EXPECT_EQ(Relu->NombrePages(), 2);
  EXPECT_EQ(Relu->GetNombreElements(), 1);
  EXPECT_EQ(Relu->IndiceDeRang(0), 3);
  EXPECT_EQ(Relu->GetElementIndice(3), 5u);
  // Erasing the only element gives back both pages, including the one that was already empty.
  Relu->Effacer(3, true);
  EXPECT_EQ(Relu->NombrePages(), 0);
}

TEST(ArrayOfCardinal, FixedArrayKeepsItsExactSizeAndHoles) {
  TPtr<TFixedArrayOfCardinal> T(Create<TFixedArrayOfCardinal>(3, false, false));
  T->SetElementIndice(4, 0);
  // Slots of a fixed array count as filled from the start: slot 2 was never set, yet it is written
  // with the value 0, and emptying slot 1 brings the count from 3 to 2. The three slots need not
  // fill a page of 32.
  T->ViderIndice(1);
  const TOctets O = Ecrit([&](IFormatter* F) { F->EcrireObjet(T.get(), nullptr); });
  EXPECT_EQ(
      O, TFlux().S("TFixedArrayOfCardinal").S("NIL").Entete(3, 32, false, 3).I(2).B(1).B(0).B(1).I(0).I(4).I(2).I(0).O);
  auto F = Lecteur(O);
  TPtr<TObject> Lu(F->LireObjet(nullptr));
  auto* Relu = dynamic_cast<TFixedArrayOfCardinal*>(Lu.get());
  ASSERT_NE(Relu, nullptr);
  EXPECT_EQ(Relu->GetNombreTotalElements(), 3);
  EXPECT_EQ(Relu->GetNombreElements(), 2);
  EXPECT_TRUE(Relu->IndiceVide(1));
  EXPECT_EQ(Relu->GetElementIndice(0), 4u);
}

TEST(ArrayOfCardinal, TheModuleRegistersTheThreeClasses) {
  for (const char* Nom : {"TArrayOfCardinal", "TPagedArrayOfCardinal", "TFixedArrayOfCardinal"}) {
    const TClass* Classe = TGestionnaireNomsDeClasse::TrouverClasse(Nom);
    ASSERT_NE(Classe, nullptr) << Nom;
    EXPECT_EQ(Classe->ClassName(), Nom);
  }
  // The name given to pages inside a paged stream cannot be looked up, although the paged array
  // reads such pages back.
  EXPECT_EQ(TGestionnaireNomsDeClasse::TrouverClasse("_ARRAY_CLASS_"), nullptr);
}

// Each damaged stream fails with an error and leaks nothing; the arrays are read through the object
// stream, which frees what it was making.
TEST(ArrayOfCardinal, DamagedStreamsFailCleanly) {
  // Each case starts from a fresh copy of the example, so one damage never carries over into the
  // next.
  auto Modifie = [](std::function<void(TOctets&)> Changer) {
    TOctets O = OctetsExemple();
    Changer(O);
    return O;
  };
  // Overwrites four bytes in place, so the stream keeps its length and only the chosen field is
  // wrong.
  auto Entier = [](TOctets& O, size_t Position, int32_t V) {
    for (int k = 0; k < 4; ++k) O[Position + k] = static_cast<uint8_t>(static_cast<uint32_t>(V) >> (8 * k));
  };
  struct TCas {
    const char* Nom;
    TOctets Octets;
  };
  // Each edit aims at one rule. For instance 0x7FFFFFE0 is a multiple of 32, so it passes as whole
  // pages and must be refused because the stream is too short for it. Byte 26 is the occupancy of
  // slot 2, at 24 + 2.
  std::vector<TCas> Cas = {
      {"page size 0", Modifie([&](TOctets& O) { Entier(O, 7, 0); })},
      {"negative page size", Modifie([&](TOctets& O) { Entier(O, 7, -32); })},
      {"negative slot count", Modifie([&](TOctets& O) { Entier(O, 1, -32); })},
      {"slot count not whole pages", Modifie([&](TOctets& O) { Entier(O, 1, 31); })},
      {"slot count beyond the stream", Modifie([&](TOctets& O) { Entier(O, 1, 0x7FFFFFE0); })},
      {"count above the occupancy", Modifie([&](TOctets& O) { Entier(O, 20, 3); })},
      {"count below the occupancy", Modifie([&](TOctets& O) { Entier(O, 20, 1); })},
      {"negative count", Modifie([&](TOctets& O) { Entier(O, 20, -1); })},
      {"occupancy byte 2", Modifie([&](TOctets& O) { O[26] = 2; })},
      {"slot not marked filled", Modifie([&](TOctets& O) { Entier(O, 56, 1); })},
      {"slot beyond the storage", Modifie([&](TOctets& O) { Entier(O, 64, 40); })},
      {"negative slot", Modifie([&](TOctets& O) { Entier(O, 56, -1); })},
      {"slots out of order", Modifie([&](TOctets& O) {
         // Both slots are marked filled and the count is right, so the order is the only thing
         // wrong.
         Entier(O, 56, 2);
         Entier(O, 64, 0);
       })},
      {"same slot twice", Modifie([&](TOctets& O) { Entier(O, 64, 0); })},
  };
  // Cuts the example at each length from 0 to 71, so that the end of the stream falls inside every
  // field in turn.
  for (size_t n = 0; n < OctetsExemple().size(); ++n)
    Cas.push_back({"truncated", TOctets(OctetsExemple().begin(), OctetsExemple().begin() + n)});

  for (const auto& C : Cas) {
    SCOPED_TRACE(std::string(C.Nom) + ", " + std::to_string(C.Octets.size()) + " bytes");
    // Directly into a blank instance: the error, and an array left usable.
    {
      auto F = Lecteur(C.Octets);
      TPtr<TArrayOfCardinal> T(new TArrayOfCardinal());
      EXPECT_THROW(T->Deserialiser(F.get(), nullptr), EReadError);
      // Elements read before the error must not remain, and the array must still accept new ones.
      EXPECT_EQ(T->GetNombreElements(), 0);
      T->Ajouter(1);
      EXPECT_EQ(T->GetNombreElements(), 1);
    }
    // As an object.
    TOctets Objet = TFlux().S("TArrayOfCardinal").S("NIL").O;
    // Only the body is damaged; the class name is intact, so the object stream creates the array
    // before the failure happens.
    Objet.insert(Objet.end(), C.Octets.begin(), C.Octets.end());
    auto F = Lecteur(Objet);
    EXPECT_THROW(F->LireObjet(nullptr), EReadError);
  }
}

TEST(ArrayOfCardinal, DamagedPagedStreamsFailCleanly) {
  // Appends one page without elements: the object's two names, a header, a zero count and
  // NombreTotal empty occupancy bytes.
  auto Page = [](TFlux& F, const std::string& Classe, const std::string& Format, int32_t NombreTotal, int32_t Taille) {
    F.S(Classe).S(Format).Entete(NombreTotal, Taille, true).I(0).Zeros(NombreTotal);
  };
  struct TCas {
    const char* Nom;
    std::function<void(TFlux&)> Corps;
    // Selects the expected exception: EInvalidCast when the page is an object of the wrong class,
    // EReadError otherwise.
    bool TranstypageIncorrect;
  };
  // The null page is followed by 60 zero bytes, so that the failure cannot be put down to a short
  // stream.
  const TCas Cas[] = {
      {"slot count in the header", [&](TFlux& F) { F.Entete(4, 4, true).I(0); }, false},
      {"page count beyond the stream", [&](TFlux& F) { F.Entete(0, 4, true).I(1000); }, false},
      {"negative page count", [&](TFlux& F) { F.Entete(0, 4, true).I(-1); }, false},
      {"page of another class",
       [&](TFlux& F) {
         F.Entete(0, 4, true).I(1);
         Page(F, "TArrayOfCardinal", "NIL", 4, 4);
       },
       true},
      {"null page", [&](TFlux& F) { F.Entete(0, 4, true).I(1).S("NIL").Zeros(60); }, false},
      {"page with a format",
       [&](TFlux& F) {
         F.Entete(0, 4, true).I(1);
         Page(F, "_ARRAY_CLASS_", "TFormat", 4, 4);
       },
       false},
      {"page of another size",
       [&](TFlux& F) {
         F.Entete(0, 4, true).I(1);
         Page(F, "_ARRAY_CLASS_", "NIL", 8, 8);
       },
       false},
      {"page of two pages",
       [&](TFlux& F) {
         // The page size agrees with the outer header, but 8 slots make two pages' worth where a
         // page may hold only 4.
         F.Entete(0, 4, true).I(1);
         Page(F, "_ARRAY_CLASS_", "NIL", 8, 4);
       },
       false},
      {"page count times page size too large",
       [&](TFlux& F) {
         // Two pages of 0x40000000 slots make 0x80000000, one more than a signed 32-bit index can
         // hold. The pages declare no slots, so the stream itself stays small.
         F.Entete(0, 0x40000000, true).I(2);
         Page(F, "_ARRAY_CLASS_", "NIL", 0, 0x40000000);
         Page(F, "_ARRAY_CLASS_", "NIL", 0, 0x40000000);
       },
       false},
  };
  for (const auto& C : Cas) {
    SCOPED_TRACE(C.Nom);
    TFlux Flux;
    Flux.S("TPagedArrayOfCardinal").S("NIL");
    C.Corps(Flux);
    auto F = Lecteur(Flux.O);
    if (C.TranstypageIncorrect)
      EXPECT_THROW(F->LireObjet(nullptr), EInvalidCast);
    else
      EXPECT_THROW(F->LireObjet(nullptr), EReadError);
  }
}

TEST(ArrayOfCardinal, TraceOfTheExample) {
  auto T = Exemple();
  TPtr<TCustomTraceur> Traceur(Create<TCustomTraceur>());
  const std::string Texte = T->Tracer(true, Traceur.get());
  EXPECT_EQ(Texte,
            "TArrayOfCardinal\r\n"
            "  LibererElements = False\r\n"
            "  Dynamique = True\r\n"
            "  AvecDoublons = True\r\n"
            "  ToujoursTrie = False\r\n"
            "  TriInverse = False\r\n"
            "  ElementsParPage = 32\r\n"
            "  NombreTotalElements = 32\r\n"
            "  NombreElements = 2\r\n"
            "  CARDINAL\r\n"
            "    Valeur = 7\r\n"
            "  CARDINAL\r\n"
            "    Valeur = 9\r\n");
  // Each indentation opened while tracing must be closed again, or later traces with the same
  // writer would be shifted.
  EXPECT_EQ(Traceur->Niveau(), 0);
  EXPECT_EQ(TMethodesCardinal::Tracer(4294967295u, false, Traceur.get()), "CARDINAL\r\n  Valeur = 4294967295\r\n");
}

TEST(ArrayOfCardinal, TraceEntryPoints) {
  TPtr<TArrayOfCardinal> T(Create<TArrayOfCardinal>(32, true, false, false));
  TPtr<TCustomTraceur> Traceur(Create<TCustomTraceur>());
  auto* Tracable = Supports<ITracable>(T.get());
  ASSERT_NE(Tracable, nullptr);
  EXPECT_TRUE(Tracable->GetTraceActive());
  EXPECT_EQ(Tracable->TracerFin(), "");
  // The content alone has neither the class line nor its indentation.
  EXPECT_EQ(T->TracerContenu(Traceur.get()),
            "LibererElements = False\r\nDynamique = True\r\nAvecDoublons = True\r\nToujoursTrie = False\r\n"
            "TriInverse = False\r\nElementsParPage = 32\r\nNombreTotalElements = 0\r\nNombreElements = 0\r\n");
  EXPECT_EQ(T->TracerDetail(true, Traceur.get()), "");
  // With Actif, the trace goes to the default writer.
  EXPECT_EQ(T->TracerFin(true).substr(0, 18), "TArrayOfCardinal\r\n");
  // Switched off through the interface, the trace is silent from the array's own methods too, so
  // both share one state.
  Tracable->SetTraceActive(false);
  EXPECT_EQ(T->Tracer(true, Traceur.get()), "");
  EXPECT_EQ(T->TracerContenu(Traceur.get()), "");
  EXPECT_EQ(T->GetTracable()->GetTraceActive(), false);
}

}  // namespace
}  // namespace essai_cardinaux
}  // namespace kz
