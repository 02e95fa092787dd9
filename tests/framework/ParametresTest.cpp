// The typed parameters: their serialised form (golden bytes), reading back, copy, trace, the collector
// flag, and the registry of type names.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "OctetsFlux.h"
#include "framework/ArrayOfObject.h"
#include "framework/ParametreBooleen.h"
#include "framework/ParametreCardinal.h"
#include "framework/ParametreDouble.h"
#include "framework/ParametreDuree.h"
#include "framework/ParametreInt64.h"
#include "framework/ParametreInteger.h"
#include "framework/ParametreObject.h"
#include "framework/ParametreReal.h"
#include "framework/ParametreSingle.h"
#include "framework/ParametreString.h"
#include "framework/ParametreTDateTime.h"
#include "framework/ParametreWideString.h"
#include "framework/RamasseMiettes.h"
#include "framework/Resultat.h"
#include "platform/rtl/DateTime.h"

namespace kz {
namespace {

using essai::TOctetsAttendus;

// The trace of one object through a writer of its own (level 0, two blanks per level).
std::string Trace(ITracable& Objet, bool Detail = false) {
  // A fresh writer for this one call means the text starts at level 0 and holds nothing from an
  // earlier trace. It lives until the string has been returned by value, so the caller depends on
  // no writer.
  TPtr<TCustomTraceur> Traceur(Create<TCustomTraceur>());
  return Objet.Tracer(Detail, Traceur.get());
}

class ParametresTest : public ::testing::Test {
 protected:
  // The collector is shared by the whole process, so each test empties it here. Otherwise an
  // object registered by one test, such as the one an object parameter reads back, would still be
  // there for the next.
  void TearDown() override { TSingletonRamasseMiettes::Executer(); }
};

// The golden bytes are spelled by hand here, without TOctetsAttendus, so a mistake in that helper
// cannot hide a change of format. The count is 4+17 for the class name, 4+3 for "NIL", 4+5 for the
// name, 4 for the reserve, 1 for the collector flag and 4 for the value, which makes 46.
TEST_F(ParametresTest, AnIntegerParameterIsFortySixBytes) {
  TPtr<TParametreInteger> P(Create<TParametreInteger>("Ident", false));
  P->SetValeur(5);
  const std::string Octets = essai::EcrireObjet(P.get());
  // The length 46 has to be given: the literal contains zero bytes, and a string built from the
  // bare pointer would stop after the first character. It must be recounted if the literal
  // changes.
  const std::string Attendu("\x11\0\0\0TParametreInteger\x03\0\0\0NIL\x05\0\0\0Ident\0\0\0\0\0\x05\0\0\0", 46);
  EXPECT_EQ(Octets, Attendu);

  TPtr<TObject> Lu(essai::LireObjet(Octets));
  auto* Relu = dynamic_cast<TParametreInteger*>(Lu.get());
  // A fatal assertion is needed here, because the lines below dereference the result of the cast,
  // which is null if the stream gave another class.
  ASSERT_NE(Relu, nullptr);
  EXPECT_EQ(Relu->Nom(), "Ident");
  EXPECT_EQ(Relu->GetValeur(), 5);
  EXPECT_EQ(Relu->Reserve(), 0);
  EXPECT_FALSE(Relu->AvecRamasseMiettes());
  EXPECT_FALSE(Relu->EstDansRamasseMiettes());
}

// Every instance: the value's bytes after the parameter's own, the same bytes once read back and
// written again, and the value block of its trace.
TEST_F(ParametresTest, EveryTypeWritesReadsAndTracesItsValue) {
  // One row per case: how to make the parameter, the bytes of its value alone, the name of the
  // value block in its trace, and the line inside that block. Creation is deferred through a
  // function, so a parameter exists only once the loop holds it in an owning pointer.
  struct TCas {
    std::function<TCustomParametre*()> Creer;
    TOctetsAttendus Valeur;
    const char* Bloc;
    std::string Ligne;
  };
  // Sets the value through the concrete class, since the type of the value differs from one
  // parameter to another, then returns the common base so that the rows fit in one table.
  auto Avec = [](auto* Parametre, auto Valeur) {
    Parametre->SetValeur(Valeur);
    return static_cast<TCustomParametre*>(Parametre);
  };
  // One and a half days: the stream holds the plain double 1.5, while the trace also spells it
  // out, the half day becoming 12 hours.
  TypeDureeStockee UnJourEtDemi;
  DureeStockeeDepuisDuree(1.5, UnJourEtDemi);
  const TDateTime Instant = EncodeDate(2024, 3, 5) + EncodeTime(14, 30, 0, 0);
  // Some rows show a conversion. 4000000000 is 0xEE6B2800, whose four bytes are the same when cast
  // to a signed integer. The single is written as a double, so 0.1f traces as 0,100000001490116.
  // The wide string is written as 7 units of 16 bits, but its trace is in single bytes, where
  // U+0152 becomes 0x8C and U+20AC becomes 0x80.
  const std::vector<TCas> Cas = {
      {[&] { return Avec(Create<TParametreBooleen>("P", false), true); }, TOctetsAttendus().Octet(1), "BOOLEAN",
       "Valeur = True"},
      {[&] { return Avec(Create<TParametreCardinal>("P", false), 4000000000u); },
       TOctetsAttendus().Entier(static_cast<int32_t>(0xEE6B2800u)), "CARDINAL", "Valeur = 4000000000"},
      {[&] { return Avec(Create<TParametreDouble>("P", false), 1.5); }, TOctetsAttendus().Double(1.5), "Double",
       "Valeur = 1,5"},
      {[&] { return Avec(Create<TParametreDuree>("P", false), UnJourEtDemi); }, TOctetsAttendus().Double(1.5), "Duree",
       "Valeur = 1.5 soit 1 jour 12 heures"},
      {[&] { return Avec(Create<TParametreInt64>("P", false), int64_t{-5000000000}); },
       TOctetsAttendus().Int64(-5000000000), "Int64", "Valeur = -5000000000"},
      {[&] { return Avec(Create<TParametreInteger>("P", false), -7); }, TOctetsAttendus().Entier(-7), "INTEGER",
       "Valeur = -7"},
      {[&] { return Avec(Create<TParametreReal>("P", false), 0.25); }, TOctetsAttendus().Double(0.25), "Real",
       "Valeur = 0,25"},
      {[&] { return Avec(Create<TParametreSingle>("P", false), 0.1f); }, TOctetsAttendus().Double(0.1f), "Single",
       "Valeur = 0,100000001490116"},
      {[&] { return Avec(Create<TParametreString>("P", false), std::string("Dé")); }, TOctetsAttendus().Chaine("D\xE9"),
       "STRING", "Valeur = D\xE9"},
      {[&] { return Avec(Create<TParametreTDateTime>("P", false), Instant); }, TOctetsAttendus().Double(Instant),
       "TDateTime", "Valeur = 05/03/2024 14:30:00"},
      {[&] { return Avec(Create<TParametreWideString>("P", false), std::u16string(u"\u0152uvre \u20AC")); },
       TOctetsAttendus().ChaineUnicode(u"\u0152uvre \u20AC"), "WideString", "Valeur = \x8Cuvre \x80"},
  };
  // Each row passes through three checks: the bytes written, the bytes written again after
  // reading, and the trace. Comparing the second writing with the same expected bytes proves that
  // the value survived, without a getter for each type.
  for (const TCas& C : Cas) {
    TPtr<TCustomParametre> P(C.Creer());
    const std::string Attendu =
        TOctetsAttendus().Objet(P->ClassName()).Chaine("P").Entier(0).Octet(0).Octets(C.Valeur.Texte()).Texte();
    const std::string Octets = essai::EcrireObjet(P.get());
    EXPECT_EQ(Octets, Attendu) << P->ClassName();
    TPtr<TObject> Lu(essai::LireObjet(Octets));
    ASSERT_NE(Lu, nullptr);
    EXPECT_EQ(Lu->ClassName(), P->ClassName());
    EXPECT_EQ(essai::EcrireObjet(Lu.get()), Attendu) << P->ClassName();
    EXPECT_EQ(Trace(*P), P->ClassName() + "\r\n  " + C.Bloc + "\r\n    " + C.Ligne + "\r\n") << P->ClassName();
  }
}

TEST_F(ParametresTest, ASingleReadsBackAsTheNearestSingle) {
  // The stream carries 0.1 in double precision, which no single can hold exactly. Reading must
  // round it to 0.1f, so the value differs from the double in the stream and a second writing
  // would give other bytes.
  const std::string Octets = TOctetsAttendus().Objet("TParametreSingle").Chaine("S").Entier(0).Octet(0).Double(0.1);
  TPtr<TObject> Lu(essai::LireObjet(Octets));
  auto* Single = dynamic_cast<TParametreSingle*>(Lu.get());
  ASSERT_NE(Single, nullptr);
  EXPECT_EQ(Single->GetValeur(), 0.1f);
}

// An object that traces one line and can be written.
class TObjetEssaiParametre : public TCustomSerializable, public ITracable {
  // The class adds no data of its own to the stream: the expected bytes further down hold its
  // framing alone, the class name followed by "NIL".
  KZ_CLASSE(TObjetEssaiParametre, TCustomSerializable)
  KZ_INTERFACES(ITracable)
 public:
  bool GetTraceActive() override { return true; }
  void SetTraceActive(bool) override {}
  // The single line that the object contributes. In the parameter's trace it appears three levels
  // down, after six blanks.
  std::string TracerContenu(TCustomTraceur* Traceur) override { return EcrireValeur(Traceur, "Essai", "oui"); }
  std::string TracerDetail(bool, TCustomTraceur*) override { return std::string(); }
  std::string Tracer(bool Detail, TCustomTraceur* Traceur) override {
    // Builds the block from the class name as its heading and the content given by TracerContenu,
    // so the heading follows the class.
    return TCustomTracable::TracerBloc(*this, ClassName(), Detail, Traceur);
  }
  std::string TracerFin() override { return std::string(); }
};
KZ_IMPLEMENTER_CLASSE(TObjetEssaiParametre)

TEST_F(ParametresTest, TheObjectParameterWritesTheObjectAndHandsWhatItReadsToTheCollector) {
  TPtr<TParametreObject> P(Create<TParametreObject>("O", false));
  // Null: "NIL" in place of the object, and an empty block.
  EXPECT_EQ(essai::EcrireObjet(P.get()),
            TOctetsAttendus().Objet("TParametreObject").Chaine("O").Entier(0).Octet(0).Nul().Texte());
  EXPECT_EQ(Trace(*P), "TParametreObject\r\n  TObject\r\n");

  // An object that cannot be written is written as null, so that the stream stays readable.
  TObject Simple;
  // Simple lives on the stack, so the parameter may only refer to it. Freeing a value on
  // replacement or destruction would break this test.
  P->SetValeur(&Simple);
  EXPECT_EQ(essai::EcrireObjet(P.get()),
            TOctetsAttendus().Objet("TParametreObject").Chaine("O").Entier(0).Octet(0).Nul().Texte());

  // Declared after P and therefore destroyed before it. P then still holds the old address, which
  // does no harm because the parameter does not free or use its value when it is destroyed.
  TPtr<TObjetEssaiParametre> Objet(Create<TObjetEssaiParametre>());
  P->SetValeur(Objet.get());
  const std::string Octets = essai::EcrireObjet(P.get());
  EXPECT_EQ(
      Octets,
      TOctetsAttendus().Objet("TParametreObject").Chaine("O").Entier(0).Octet(0).Objet("TObjetEssaiParametre").Texte());
  // Each level adds two blanks: the parameter at 0, the TObject block at 2, the object's own
  // heading at 4 and its line at 6.
  EXPECT_EQ(Trace(*P), "TParametreObject\r\n  TObject\r\n    TObjetEssaiParametre\r\n      Essai = oui\r\n");

  TPtr<TObject> Lu(essai::LireObjet(Octets));
  // The address is kept apart from the parameter, because the test goes on using the object after
  // the parameter has been freed.
  TObject* ObjetLu = static_cast<TParametreObject*>(Lu.get())->GetValeur();
  ASSERT_NE(ObjetLu, nullptr);
  EXPECT_EQ(ObjetLu->ClassName(), "TObjetEssaiParametre");
  // An index of zero or more means that the collector holds the object. It is registered as soon
  // as it is read, since the parameter will not free it and nobody else knows of it.
  EXPECT_GE(TSingletonRamasseMiettes::IndiceObjet(ObjetLu), 0);
  // The parameter never frees its object: the collector does.
  Lu.reset();
  EXPECT_GE(TSingletonRamasseMiettes::IndiceObjet(ObjetLu), 0);
}

// Assign works in two steps, name first and value second. The reserve is left out: the source has
// 9 and the target stays at 0.
TEST_F(ParametresTest, AssignCopiesTheNameThenAValueOfTheSameType) {
  TPtr<TParametreInteger> Source(Create<TParametreInteger>("Source", false));
  Source->SetValeur(42);
  Source->SetReserve(9);
  TPtr<TParametreInteger> Cible(Create<TParametreInteger>("Cible", false));
  Cible->Assign(Source.get());
  EXPECT_EQ(Cible->Nom(), "Source");
  EXPECT_EQ(Cible->GetValeur(), 42);
  EXPECT_EQ(Cible->Reserve(), 0);

  TPtr<TParametreString> Texte(Create<TParametreString>("Texte", false));
  Texte->SetValeur("abc");
  // The copy is not all or nothing. The name has already become "Texte" when the value is refused
  // for its type, and the value keeps its earlier 42. A caller that catches the exception has a
  // renamed parameter.
  EXPECT_THROW(Cible->Assign(Texte.get()), EInvalidCast);
  EXPECT_EQ(Cible->Nom(), "Texte");
  EXPECT_EQ(Cible->GetValeur(), 42);
  EXPECT_THROW(Cible->Assign(nullptr), EInvalidCast);

  // An object parameter copies the reference.
  TObject Objet;
  TPtr<TParametreObject> O1(Create<TParametreObject>("O1", false)), O2(Create<TParametreObject>("O2", false));
  O1->SetValeur(&Objet);
  // Both parameters now point at the same stack object. Neither owns it, so both can be destroyed
  // in any order.
  O2->Assign(O1.get());
  EXPECT_EQ(O2->GetValeur(), &Objet);
}

// The parameter passed as context to an array copy is told a slot through its reserve. With slots
// 2 and 5 occupied it ends at 5, the higher one, and that number is then kept by the stream.
TEST_F(ParametresTest, ReserveLearnsTheSlotOfAnArrayCopyAndTravels) {
  TPtr<TArrayOfTObject> Source(Create<TArrayOfTObject>(32, true, false, false));
  TObject A, B;
  Source->SetElementIndice(&A, 2);
  Source->SetElementIndice(&B, 5);
  TPtr<TArrayOfTObject> Copie(Create<TArrayOfTObject>(32, true, false, false));
  TPtr<TParametreInteger> Contexte(Create<TParametreInteger>("C", false));
  Copie->Assign(Source.get(), Contexte.get());
  EXPECT_EQ(Contexte->Reserve(), 5);

  const std::string Octets = essai::EcrireObjet(Contexte.get());
  // The 5 stands between the name and the collector flag, apart from the value, which is still 0
  // because the copy did not touch it.
  EXPECT_EQ(Octets, TOctetsAttendus().Objet("TParametreInteger").Chaine("C").Entier(5).Octet(0).Entier(0).Texte());
  TPtr<TObject> Lu(essai::LireObjet(Octets));
  EXPECT_EQ(static_cast<TCustomParametre*>(Lu.get())->Reserve(), 5);
}

TEST_F(ParametresTest, TheCollectorFlagRegistersAtCreationAndWhenRead) {
  // A raw pointer is used because the collector holds the parameter from its creation. Once it has
  // been taken out again, the test must free it by hand.
  auto* Ramasse = Create<TParametreInteger>("R", true);
  EXPECT_TRUE(Ramasse->AvecRamasseMiettes());
  EXPECT_TRUE(Ramasse->EstDansRamasseMiettes());
  const std::string Octets = essai::EcrireObjet(Ramasse);
  EXPECT_EQ(Octets, TOctetsAttendus().Objet("TParametreInteger").Chaine("R").Entier(0).Octet(1).Entier(0).Texte());
  // Taken back, the flag stays as it was.
  Ramasse->RetirerDuRamasseMiettes();
  EXPECT_FALSE(Ramasse->EstDansRamasseMiettes());
  EXPECT_TRUE(Ramasse->AvecRamasseMiettes());
  Ramasse->Free();

  // The flag byte read as 1 is enough to register the new object, so the registration is repeated
  // on the reading side without any call by the reader.
  auto* Lu = static_cast<TCustomParametre*>(essai::LireObjet(Octets));
  EXPECT_TRUE(Lu->EstDansRamasseMiettes());
  // Freed by hand while registered: it leaves the collector, whose pass then frees nothing twice.
  Lu->Free();
  TSingletonRamasseMiettes::Executer();

  auto* Pris = Create<TParametreInteger>("P", false);
  Pris->AjouterAuRamasseMiettes();
  EXPECT_TRUE(Pris->EstDansRamasseMiettes());
  // Joining by hand registers the object but leaves the flag at false. The flag records what was
  // asked at creation or read from the stream, not whether the object is registered now.
  EXPECT_FALSE(Pris->AvecRamasseMiettes());
  Pris->Free();
  TSingletonRamasseMiettes::Executer();
}

TEST_F(ParametresTest, ADamagedStreamFailsCleanly) {
  const std::string Octets = TOctetsAttendus().Objet("TParametreString").Chaine("Nom").Entier(3).Octet(1).Chaine("abc");
  // Cuts the 46 bytes at each length from 0 to 45. From 39 on, the flag byte has been read but the
  // value is incomplete, which is the case where a half-read parameter is already registered.
  for (size_t n = 0; n < Octets.size(); ++n)
    EXPECT_THROW(TPtr<TObject>(essai::LireObjet(Octets.substr(0, n))), EReadError) << n;
  // The parameter had joined the collector before its value broke off: it left it when freed.
  TSingletonRamasseMiettes::Executer();
  // A string length beyond what is left is refused, not allocated.
  const std::string Long =
      TOctetsAttendus().Objet("TParametreString").Chaine("N").Entier(0).Octet(0).Entier(0x7FFFFFF0).Octets("ab");
  // The announced length is 2147483632 while two bytes remain. The check against what is left must
  // come before the allocation, otherwise the failure would be one of memory and not EReadError.
  EXPECT_THROW(TPtr<TObject>(essai::LireObjet(Long)), EReadError);
}

TEST_F(ParametresTest, TraceFollowsTheTraceFlag) {
  TPtr<TParametreBooleen> P(Create<TParametreBooleen>("B", false));
  // Searching backwards from position 0 can match only at the start, so this tests a prefix. The
  // rest of the text is left open.
  EXPECT_EQ(P->TracerFin().rfind("TParametreBooleen\r\n", 0), 0u);
  P->SetTraceActive(false);
  EXPECT_EQ(Trace(*P), "");
  EXPECT_EQ(P->TracerFin(), "");
  // With tracing off the content is empty even when no writer is given, so the flag must be tested
  // before the writer is used.
  EXPECT_EQ(P->TracerContenu(nullptr), "");
}

// Several names may lead to one class, as CARDINAL, LONGCARD and UINT32 do. The lookup does not
// change the case of its argument, so callers must pass upper case: "Double" finds nothing while
// "DOUBLE" does.
TEST(RegistreTypes, EveryTypeNameIsKeptUpperCased) {
  const struct {
    const char* Nom;
    const TClass* Classe;
  } Cas[] = {
      {"BOOLEAN", &TParametreBooleen::StaticClass()},
      {"CARDINAL", &TParametreCardinal::StaticClass()},
      {"LONGCARD", &TParametreCardinal::StaticClass()},
      {"UINT32", &TParametreCardinal::StaticClass()},
      {"DOUBLE", &TParametreDouble::StaticClass()},
      {"TYPEDUREESTOCKEE", &TParametreDuree::StaticClass()},
      {"INT64", &TParametreInt64::StaticClass()},
      {"INTEGER", &TParametreInteger::StaticClass()},
      {"LONGINT", &TParametreInteger::StaticClass()},
      {"TOBJECT", &TParametreObject::StaticClass()},
      {"REAL", &TParametreReal::StaticClass()},
      {"SINGLE", &TParametreSingle::StaticClass()},
      {"STRING", &TParametreString::StaticClass()},
      {"TDATETIME", &TParametreTDateTime::StaticClass()},
      {"WIDESTRING", &TParametreWideString::StaticClass()},
      // Looked up as given: the written case finds nothing.
      {"Double", nullptr},
      {"string", nullptr},
      {"TErreur", nullptr},
  };
  for (const auto& C : Cas) EXPECT_EQ(TrouverClasseParametre(C.Nom), C.Classe) << C.Nom;
  // The register of class names is separate from that of type names and keeps the written case, so
  // the class is found here as "TParametreWideString".
  EXPECT_EQ(TGestionnaireNomsDeClasse::TrouverClasse("TParametreWideString"), &TParametreWideString::StaticClass());
  // TErreur is refused when it is registered, so the error appears at that call and not later when
  // a parameter of type "Faux" is made.
  EXPECT_THROW(TCustomParametre::EnregistrerType(TErreur::StaticClass(), "Faux"), EInvalidCast);
}

// The last registration wins. "TObject" and "tobject" both land on the key "TOBJECT", because the
// name is put in upper case when it is stored.
TEST(RegistreTypes, ALaterRegistrationReplacesTObject) {
  // A class of another layer registered for "TObject" after this one.
  TCustomParametre::EnregistrerType(TParametreString::StaticClass(), "TObject");
  EXPECT_EQ(TrouverClasseParametre("TOBJECT"), &TParametreString::StaticClass());
  // Puts the usual class back. The registry outlives the test, and others in the same process
  // expect TOBJECT to give TParametreObject.
  TCustomParametre::EnregistrerType(TParametreObject::StaticClass(), "tobject");
  EXPECT_EQ(TrouverClasseParametre("TOBJECT"), &TParametreObject::StaticClass());
}

}  // namespace
}  // namespace kz
