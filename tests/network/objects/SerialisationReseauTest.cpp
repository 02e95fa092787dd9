/*
 * Exercises how network objects are written to and read back from a binary formatter, and the
 * registry that maps identifiers to live instances. Tests compare the written bytes with a
 * sequence assembled by hand, then rewind the formatter or feed it a prepared stream and check
 * which object comes back. In the streams built here an object opens with its class name and a
 * format name, and the format decides what follows: one face of the object, a bare identifier, or
 * identifier and content. The registry is shared by all tests, so those using the fixture must
 * leave it empty.
 */
#include <gtest/gtest.h>

#include <climits>

#include "AideObjets.h"
#include "network/objects/DeclarationReseau.h"
#include "network/objects/IdentifiantReseau.h"
#include "network/objects/SerialisationReseau.h"

namespace kz {
namespace essai_objets {

// Answers the request and response formats with a different field in each.
class TObjetModesEssai : public TCustomSerializable, public IFSModeRequete, public IFSModeReponse {
  KZ_CLASSE(TObjetModesEssai, TCustomSerializable)
  KZ_INTERFACES(IFSModeRequete, IFSModeReponse)
 public:
  void EcrireRequete(IFormatter* F) override { F->EcrireInteger(Requete); }
  void LireRequete(IFormatter* F) override { F->LireInteger(Requete); }
  void EcrireReponse(IFormatter* F) override { F->EcrireChaine(Reponse); }
  void LireReponse(IFormatter* F) override { F->LireChaine(Reponse); }
  // Nothing else sets Complet, so finding it true on an object read from a stream shows that this
  // hook ran on it.
  void AfterConstruction() override {
    TCustomSerializable::AfterConstruction();
    Complet = true;
  }
  int32_t Requete = 0;
  std::string Reponse;
  bool Complet = false;
};
KZ_IMPLEMENTER_CLASSE(TObjetModesEssai)

// Not a declaration, but serialisable: a peer could put it where declarations are expected.
class TIntrusEssai : public TCustomSerializable {
  KZ_CLASSE(TIntrusEssai, TCustomSerializable)
};
KZ_IMPLEMENTER_CLASSE(TIntrusEssai)

}  // namespace essai_objets

namespace {

using namespace essai_objets;

// Registry state outlives a test, so the fixture checks it at the end. Class names are registered
// up front because a stream identifies classes by name.
class TFormatsReseau : public ::testing::Test {
 protected:
  void SetUp() override {
    TGestionnaireNomsDeClasse::Enregistrer<TObjetModesEssai>();
    TGestionnaireNomsDeClasse::Enregistrer<TObjetReseauEssai>();
    // The intruder is registered too, so that its refusal comes from its type and not from an
    // unknown class name.
    TGestionnaireNomsDeClasse::Enregistrer<TIntrusEssai>();
  }
  // Runs after the test body's local pointers are gone. Several tests never call Retirer, so this
  // also checks that destroying a registered object removes its entry.
  void TearDown() override { EXPECT_EQ(TGestionnaireIdentificationReseau::Nombre(), 0); }
};

TEST_F(TFormatsReseau, RequestAndResponseFormatsWriteTheirOwnFace) {
  TPtr<TObjetModesEssai> Objet(Create<TObjetModesEssai>());
  Objet->Requete = 0x01020304;
  // The accent tests text conversion: é takes two bytes in UTF-8 but is expected in the stream as
  // the single byte E9.
  Objet->Reponse = "réponse";
  struct TCas {
    TClassRef Format;
    std::string Attendu;
  };
  // Each expectation holds the class name, the format name, then whatever the format writes. The
  // last two rows end after the names.
  const TCas Cas[] = {
      {&TFSModeRequete::StaticClass(),
       TOctets().Chaine("TObjetModesEssai").Chaine("TFSModeRequete").Entier(0x01020304).Texte()},
      {&TFSModeReponse::StaticClass(),
       TOctets().Chaine("TObjetModesEssai").Chaine("TFSModeReponse").Chaine("r\xE9ponse").Texte()},
      // Formats whose interface the object does not answer write nothing of it.
      {&TFSDeclarationObjet::StaticClass(), TOctets().Chaine("TObjetModesEssai").Chaine("TFSDeclarationObjet").Texte()},
      {&TFSObjetParReference::StaticClass(),
       TOctets().Chaine("TObjetModesEssai").Chaine("TFSObjetParReference").Texte()},
  };
  for (const TCas& C : Cas) {
    SCOPED_TRACE(C.Format->ClassName());
    TPtr<TBinaryFormatter> F(Create<TBinaryFormatter>());
    F->EcrireObjet(Objet.get(), C.Format);
    EXPECT_EQ(Hex(Contenu(*F)), Hex(C.Attendu));
  }
}

TEST_F(TFormatsReseau, ANewObjectIsReadThroughTheFormatThenCompleted) {
  TPtr<TObjetModesEssai> Objet(Create<TObjetModesEssai>());
  Objet->Requete = 77;
  Objet->Reponse = "r";
  for (TClassRef Format : {&TFSModeRequete::StaticClass(), &TFSModeReponse::StaticClass()}) {
    TPtr<TBinaryFormatter> F(Create<TBinaryFormatter>());
    F->EcrireObjet(Objet.get(), Format);
    F->SetPosition(0);
    // With no existing object passed in, the reader creates one, and Lu frees it.
    TPtr<TObject> Lu(F->LireObjet(nullptr));
    auto* Copie = dynamic_cast<TObjetModesEssai*>(Lu.get());
    ASSERT_NE(Copie, nullptr);
    EXPECT_TRUE(Copie->Complet);
    // Only the face of the format travels.
    EXPECT_EQ(Copie->Requete, Format == &TFSModeRequete::StaticClass() ? 77 : 0);
    EXPECT_EQ(Copie->Reponse, Format == &TFSModeReponse::StaticClass() ? "r" : "");
    // Zero bytes left shows that reading consumed exactly what writing produced, which matters
    // when other data follows in the same stream.
    EXPECT_EQ(F->OctetsRestants(), 0);
  }
}

TEST_F(TFormatsReseau, ByReferenceFindsTheRegisteredInstanceAndFreesTheTemporary) {
  TPtr<TObjetReseauEssai> Partage(Create<TObjetReseauEssai>(5));
  Partage->SetIdentifiant(GuidA);
  ASSERT_TRUE(TGestionnaireIdentificationReseau::Enregistrer(Partage.get()));

  TPtr<TBinaryFormatter> F(Create<TBinaryFormatter>());
  F->EcrireObjet(Partage.get(), &TFSObjetParReference::StaticClass());
  // A reference carries the identifier alone; the value 5 does not appear in the stream.
  EXPECT_EQ(Hex(Contenu(*F)),
            TOctets().Chaine("TObjetReseauEssai").Chaine("TFSObjetParReference").Identifiant(GuidA).Hex());

  F->SetPosition(0);
  // The counter is static and runs across tests, so only the difference is meaningful.
  const int Avant = TObjetReseauEssai::Liberations;
  // The result is the instance Partage already owns. It is compared as a raw pointer, because
  // holding it in a second TPtr would free it twice.
  EXPECT_EQ(F->LireObjet(nullptr), Partage.get());
  EXPECT_EQ(TObjetReseauEssai::Liberations, Avant + 1);  // the temporary, whose freeing changed nothing
  EXPECT_EQ(TGestionnaireIdentificationReseau::Trouver(GuidA), Partage.get());
  EXPECT_EQ(TGestionnaireIdentificationReseau::Nombre(), 1);
}

TEST_F(TFormatsReseau, ByReferenceAnUnknownIdentityReadsAsNilAndChangesNothing) {
  TPtr<TObjetReseauEssai> Partage(Create<TObjetReseauEssai>(5));
  Partage->SetIdentifiant(GuidA);
  TGestionnaireIdentificationReseau::Enregistrer(Partage.get());
  auto F =
      FormatterSur(TOctets().Chaine("TObjetReseauEssai").Chaine("TFSObjetParReference").Identifiant(GuidB).Texte());
  // A reference ends with its identifier, so the reader has consumed it whole and can answer nil.
  // Unknown content, by contrast, throws.
  EXPECT_EQ(F->LireObjet(nullptr), nullptr);
  EXPECT_EQ(TGestionnaireIdentificationReseau::Nombre(), 1);
  EXPECT_EQ(TGestionnaireIdentificationReseau::Trouver(GuidA), Partage.get());
  EXPECT_EQ(TGestionnaireIdentificationReseau::Trouver(GuidB), nullptr);
}

TEST_F(TFormatsReseau, ContentRefreshesTheRegisteredInstance) {
  TPtr<TObjetReseauEssai> Local(Create<TObjetReseauEssai>(5));
  Local->SetIdentifiant(GuidA);
  TGestionnaireIdentificationReseau::Enregistrer(Local.get());
  // The content format adds the value after the identifier, so this stream is a reference's fields
  // plus the integer 42.
  const std::string Flux =
      TOctets().Chaine("TObjetReseauEssai").Chaine("TFSContenuObjet").Identifiant(GuidA).Entier(42).Texte();
  {
    // What the other side writes for its instance of the same identity.
    TObjetReseauEssai Distant(42);
    Distant.SetIdentifiant(GuidA);
    TPtr<TBinaryFormatter> F(Create<TBinaryFormatter>());
    F->EcrireObjet(&Distant, &TFSContenuObjet::StaticClass());
    EXPECT_EQ(Hex(Contenu(*F)), Hex(Flux));
    // Distant shares GuidA with Local. Clearing it first means that its destruction at the closing
    // brace has no claim on Local's registry entry.
    Distant.SetIdentifiant(IdentifiantNul);
  }
  auto F = FormatterSur(Flux);
  // Reading returns Local itself rather than a copy, and its value goes from 5 to 42.
  EXPECT_EQ(F->LireObjet(nullptr), Local.get());
  EXPECT_EQ(Local->FValeur, 42);
  EXPECT_EQ(F->OctetsRestants(), 0);

  // Content that nobody here can take would leave the rest of the stream unreadable.
  auto Inconnu = FormatterSur(
      TOctets().Chaine("TObjetReseauEssai").Chaine("TFSContenuObjet").Identifiant(GuidB).Entier(1).Texte());
  EXPECT_THROW(Inconnu->LireObjet(nullptr), EReadError);
}

// --- Identifiers and their registry

TEST(IdentifiantReseau, WrittenAsSixteenRawBytesAndReadBack) {
  TPtr<TBinaryFormatter> F(Create<TBinaryFormatter>());
  EcrireIdentifiant(F.get(), GuidA);
  // The first three GUID fields go out low byte first (four, two and two bytes), while the last
  // eight bytes keep their order.
  EXPECT_EQ(Hex(Contenu(*F)), "33 22 11 00 55 44 77 66 88 99 AA BB CC DD EE FF");
  F->SetPosition(0);
  TGUID Lu;
  LireIdentifiant(F.get(), Lu);
  EXPECT_EQ(Lu, GuidA);
  // A short read leaves the variable alone.
  auto Court = FormatterSur(std::string(15, '\x01'));
  // The stream holds 15 bytes, one short of an identifier. Starting from GuidB makes even a
  // partial overwrite visible.
  TGUID Garde = GuidB;
  LireIdentifiant(Court.get(), Garde);
  EXPECT_EQ(Garde, GuidB);
  // A short read is reported through this flag, not by an exception, so a caller has to check it.
  EXPECT_TRUE(Court->GetLectureIncomplete());
}

TEST(IdentifiantReseau, OrderedAsTwoSignedLittleEndianHalves) {
  // Builds an identifier from its leading bytes and leaves the rest zero. The list must not exceed
  // 16 values, since nothing checks K.
  auto G = [](std::initializer_list<int> Octets) {
    uint8_t O[16] = {};
    int K = 0;
    for (int V : Octets) O[K++] = static_cast<uint8_t>(V);
    return IdentifiantDepuisOctets(O);
  };
  struct TCas {
    TGUID A, B;
    int Attendu;
  };
  // Bytes 0 to 7 form the first signed 64-bit number and bytes 8 to 15 the second. In the second
  // row 1 is compared with 256, hence -1. In the fourth, the largest positive value meets the most
  // negative one, hence 1.
  const TCas Cas[] = {
      {G({}), G({}), 0},
      {G({1}), G({0, 1}), -1},                      // byte 1 weighs more than byte 0
      {G({0, 0, 0, 0, 0, 0, 0, 0x80}), G({}), -1},  // byte 7's top bit is the sign
      {G({0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x7F}), G({0, 0, 0, 0, 0, 0, 0, 0x80}), 1},
      {G({5, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x80}), G({5}), -1},  // tie: the second half decides
      {G({5, 0, 0, 0, 0, 0, 0, 0, 2}), G({5, 0, 0, 0, 0, 0, 0, 0, 1}), 1},
  };
  for (const TCas& C : Cas) {
    SCOPED_TRACE(C.A.Texte() + " " + C.B.Texte());
    EXPECT_EQ(ComparerIdentifiants(C.A, C.B), C.Attendu);
    // Swapping the operands must flip the sign exactly, so the comparison has to return -1, 0 or 1
    // and not just any negative or positive number.
    EXPECT_EQ(ComparerIdentifiants(C.B, C.A), -C.Attendu);
    EXPECT_EQ(IdentifiantInferieur(C.A, C.B), C.Attendu < 0);
    EXPECT_EQ(IdentifiantsEgaux(C.A, C.B), C.Attendu == 0);
  }
}

TEST(IdentifiantReseau, NewIdentifiersAreRandomVersionFourGuids) {
  const TGUID A = CreerIdentifiant(), B = CreerIdentifiant();
  EXPECT_NE(A, B);
  EXPECT_FALSE(EstIdentifiantNul(A));
  // The version sits in the top four bits of D3: 0x4ABC >> 12 gives 4.
  EXPECT_EQ(A.D3 >> 12, 4);
  // The mask keeps the top two bits, which must be 10 for the standard variant, so the byte lies
  // between 0x80 and 0xBF.
  EXPECT_EQ(A.D4[0] & 0xC0, 0x80);
}

TEST_F(TFormatsReseau, RegistryGivesAFreshIdentifierOnceAndKeepsIt) {
  TPtr<TObjetReseauEssai> Objet(Create<TObjetReseauEssai>());
  EXPECT_TRUE(TGestionnaireIdentificationReseau::Enregistrer(Objet.get()));
  const TGUID Donne = Objet->Identifiant();
  EXPECT_FALSE(EstIdentifiantNul(Donne));
  // Registering again succeeds without generating a new identifier or adding a second entry. Peers
  // may already know the object by the first one.
  EXPECT_TRUE(TGestionnaireIdentificationReseau::Enregistrer(Objet.get()));
  EXPECT_EQ(Objet->Identifiant(), Donne);
  EXPECT_EQ(TGestionnaireIdentificationReseau::Trouver(Donne), Objet.get());
  EXPECT_EQ(TGestionnaireIdentificationReseau::Nombre(), 1);

  // Objects that are not network objects are refused.
  TPtr<TObjetModesEssai> Autre(Create<TObjetModesEssai>());
  EXPECT_FALSE(TGestionnaireIdentificationReseau::Enregistrer(Autre.get()));
  EXPECT_FALSE(TGestionnaireIdentificationReseau::Retirer(Autre.get()));
}

TEST_F(TFormatsReseau, RemovingAnObjectSharingAnIdentifierLeavesTheOtherRegistered) {
  TPtr<TObjetReseauEssai> Premier(Create<TObjetReseauEssai>(1)), Second(Create<TObjetReseauEssai>(2));
  Premier->SetIdentifiant(GuidA);
  Second->SetIdentifiant(GuidA);
  TGestionnaireIdentificationReseau::Enregistrer(Premier.get());
  TGestionnaireIdentificationReseau::Enregistrer(Second.get());  // replaces the first under GuidA
  EXPECT_EQ(TGestionnaireIdentificationReseau::Trouver(GuidA), Second.get());

  // GuidA now leads to Second, so there is no entry of Premier to remove and the result is false.
  // Its identifier is cleared all the same.
  EXPECT_FALSE(TGestionnaireIdentificationReseau::Retirer(Premier.get()));
  EXPECT_TRUE(EstIdentifiantNul(Premier->Identifiant()));
  EXPECT_EQ(TGestionnaireIdentificationReseau::Trouver(GuidA), Second.get());

  EXPECT_TRUE(TGestionnaireIdentificationReseau::Retirer(Second.get()));
  EXPECT_EQ(TGestionnaireIdentificationReseau::Trouver(GuidA), nullptr);
  // A null identifier is not looked for.
  EXPECT_FALSE(TGestionnaireIdentificationReseau::Retirer(Second.get()));
}

// --- Declarations

TEST_F(TFormatsReseau, DeclarationsGoldenBytesAndTransferOfIdentifiers) {
  TPtr<TObjetReseauEssai> Emetteur(Create<TObjetReseauEssai>(1));
  Emetteur->SetIdentifiant(GuidA);
  TPtr<TDeclarationObjetsReseau> Declarations(Create<TDeclarationObjetsReseau>());
  // The set takes charge of the new declaration, which stays its own until Extraire gives it up.
  Declarations->Ajouter(Create<TInfoDeclarationObjetReseau>(Emetteur.get()));
  ASSERT_EQ(Declarations->Nombre(), 1);

  TPtr<TBinaryFormatter> F(Create<TBinaryFormatter>());
  F->EcrireObjet(Declarations.get(), &TFSDeclarationObjet::StaticClass());
  TOctets Attendu;
  Attendu.Chaine("TDeclarationObjetsReseau").Chaine("TFSDeclarationObjet");
  // The array as one object: its header (not owning, 32 slots, duplicates allowed, unsorted, pages of
  // 32, dynamic, criterion 0, no maximum), the count, one occupancy byte per slot, then slot 0.
  Attendu.Chaine("TArrayOfTObject").Chaine("NIL");
  Attendu.Booleen(false).Entier(32).Booleen(true).Booleen(false).Entier(32).Booleen(true).Entier(0).Entier(INT_MAX);
  // One occupied slot and 31 empty ones make the 32 occupancy bytes that match the slot count in
  // the header.
  Attendu.Entier(1).Octet(1).Brut(std::string(31, '\0')).Entier(0);
  // A declaration carries the class name and identifier of its object, not the object's value.
  Attendu.Chaine("TInfoDeclarationObjetReseau").Chaine("NIL").Chaine("TObjetReseauEssai").Identifiant(GuidA);
  EXPECT_EQ(Hex(Contenu(*F)), Attendu.Hex());

  // The receiving side: its own object takes the sender's identifier and is registered under it.
  F->SetPosition(0);
  TPtr<TObject> Lu(F->LireObjet(nullptr, &TDeclarationObjetsReseau::StaticClass()));
  // static_cast checks nothing at run time; it relies on the stream opening with
  // TDeclarationObjetsReseau.
  auto* Recues = static_cast<TDeclarationObjetsReseau*>(Lu.get());
  ASSERT_EQ(Recues->Nombre(), 1);
  auto* Info = dynamic_cast<TInfoDeclarationObjetReseau*>(Recues->Element(0));
  ASSERT_NE(Info, nullptr);
  EXPECT_EQ(Info->NomClasse(), "TObjetReseauEssai");
  TPtr<TObjetReseauEssai> Recepteur(Create<TObjetReseauEssai>(2));
  // Registration first gives Recepteur an identifier of its own. AppliquerA must then replace that
  // entry, not add one, which is why the count stays at 1.
  TGestionnaireIdentificationReseau::Enregistrer(Recepteur.get());
  Info->AppliquerA(Recepteur.get());
  EXPECT_EQ(Recepteur->Identifiant(), GuidA);
  EXPECT_EQ(TGestionnaireIdentificationReseau::Trouver(GuidA), Recepteur.get());
  EXPECT_EQ(TGestionnaireIdentificationReseau::Nombre(), 1);

  // Extraire hands the declaration over; out of range is null.
  EXPECT_EQ(Recues->Extraire(1), nullptr);
  // Ownership passes to Extraite. The set's count drops to 0, so destroying Lu does not free the
  // declaration again.
  TPtr<TCustomInfoDeclaration> Extraite(Recues->Extraire(0));
  EXPECT_EQ(Extraite.get(), Info);
  EXPECT_EQ(Recues->Nombre(), 0);
}

TEST_F(TFormatsReseau, ADeclarationSetHoldingAnythingElseIsRefused) {
  TPtr<TArrayOfTObject> Tableau(Create<TArrayOfTObject>(32, true, true, false));
  Tableau->Ajouter(Create<TInfoDeclarationObjetReseau>());
  // The valid declaration comes first, so checking only the first element would let this one
  // through.
  Tableau->Ajouter(Create<TIntrusEssai>());
  TPtr<TBinaryFormatter> F(Create<TBinaryFormatter>());
  // The set's stream is written by hand, because its body is simply the array and any array can be
  // put there.
  F->EcrireChaine("TDeclarationObjetsReseau");
  F->EcrireChaine("NIL");
  F->EcrireObjet(Tableau.get(), nullptr);
  F->SetPosition(0);
  EXPECT_THROW(F->LireObjet(nullptr), EReadError);  // and nothing leaks

  // The last NIL stands where the array should be: a set without its array is refused, not read as
  // empty.
  auto Vide = FormatterSur(TOctets().Chaine("TDeclarationObjetsReseau").Chaine("NIL").Chaine("NIL").Texte());
  EXPECT_THROW(Vide->LireObjet(nullptr), EReadError);
}

}  // namespace
}  // namespace kz
