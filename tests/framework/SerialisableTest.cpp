// Serialisable objects: values held in the published-parameter list, the typed accessors by rank,
// the collector flag that travels, the serialised form and the trace.
#include <gtest/gtest.h>

#include <string>

#include "OctetsFlux.h"
#include "framework/ParametreInteger.h"
#include "framework/RamasseMiettes.h"
#include "framework/Serialisable.h"
#include "platform/rtl/DateTime.h"

namespace kz {
namespace essai_serialisable {

// One property of each accessor pair, ranks 0 to 5.
class TCommandeEssai : public TSerializable {
  KZ_CLASSE(TCommandeEssai, TSerializable)
  KZ_PROPRIETES_PUBLIEES
 public:
  TCommandeEssai() = default;
  // Names its own class to the base, which builds the parameter list for the class it is given.
  explicit TCommandeEssai(bool AvecRamasseMiettes) : TCommandeEssai(StaticClass(), AvecRamasseMiettes) {}
  // Lets a descendant pass its own class up through this level, so that the list belongs to the
  // class really made.
  TCommandeEssai(const TClass& Classe, bool AvecRamasseMiettes) : TSerializable(Classe, AvecRamasseMiettes) {}
};
// The last argument of each entry is the rank handed to the shared accessors. Entries stand in
// rank order, and each rank must keep the accessor pair of its type: reading rank 0 as a string,
// for example, throws EInvalidCast.
KZ_IMPLEMENTER_CLASSE_PUBLIEE(
    TCommandeEssai,
    ProprieteIndexee<&TCommandeEssai::GetParametreInteger, &TCommandeEssai::SetParametreInteger>("Ident", "Integer",
                                                                                                 tkInteger, 0),
    ProprieteIndexee<&TCommandeEssai::GetParametreCardinal, &TCommandeEssai::SetParametreCardinal>("Compte", "Cardinal",
                                                                                                   tkInteger, 1),
    ProprieteIndexee<&TCommandeEssai::GetParametreBooleen, &TCommandeEssai::SetParametreBooleen>("Actif", "Boolean",
                                                                                                 tkEnumeration, 2),
    ProprieteIndexee<&TCommandeEssai::GetParametreString, &TCommandeEssai::SetParametreString>("Texte", "string",
                                                                                               tkLString, 3),
    ProprieteIndexee<&TCommandeEssai::GetParametreTDateTime, &TCommandeEssai::SetParametreTDateTime>("Quand",
                                                                                                     "TDateTime",
                                                                                                     tkFloat, 4),
    ProprieteIndexee<&TCommandeEssai::GetParametreObjet, &TCommandeEssai::SetParametreObjet>("Objet", "TObject",
                                                                                             tkClass, 5))

// A descendant that publishes nothing more.
class TSousCommandeEssai : public TCommandeEssai {
  // Declares no published properties of its own; the six of TCommandeEssai are found through the
  // parent.
  KZ_CLASSE(TSousCommandeEssai, TCommandeEssai)
 public:
  TSousCommandeEssai() = default;
  explicit TSousCommandeEssai(bool AvecRamasseMiettes) : TCommandeEssai(StaticClass(), AvecRamasseMiettes) {}
  // Forgets to pass its class up.
  TSousCommandeEssai(int, bool AvecRamasseMiettes)
      : TCommandeEssai(TCommandeEssai::StaticClass(), AvecRamasseMiettes) {}
};
KZ_IMPLEMENTER_CLASSE(TSousCommandeEssai)

class TSansProprieteEssai : public TSerializable {
  // No property table at all, which gives a list of zero elements.
  KZ_CLASSE(TSansProprieteEssai, TSerializable)
 public:
  TSansProprieteEssai() = default;
  explicit TSansProprieteEssai(bool AvecRamasseMiettes) : TSerializable(StaticClass(), AvecRamasseMiettes) {}
};
KZ_IMPLEMENTER_CLASSE(TSansProprieteEssai)

}  // namespace essai_serialisable

namespace {

using namespace essai_serialisable;
using essai::TOctetsAttendus;

class SerialisableTest : public ::testing::Test {
 protected:
  // The stream carries class names, so a class has to be registered before the reader can make an
  // object from its name.
  static void SetUpTestSuite() {
    TSerializable::Enregistrer<TCommandeEssai>();
    TSerializable::Enregistrer<TSousCommandeEssai>();
    TSerializable::Enregistrer<TSansProprieteEssai>();
  }
  // Frees the objects a test left in the collector, so that they do not last into the next one.
  void TearDown() override { TSingletonRamasseMiettes::Executer(); }
};

TEST_F(SerialisableTest, ValuesStartAtZeroAndLiveInTheParameters) {
  // Made outside the collector, since the TPtr is what frees it.
  TPtr<TCommandeEssai> C(Create<TCommandeEssai>(false));
  ASSERT_NE(C->ListeParametres(), nullptr);
  EXPECT_EQ(C->ListeParametres()->ClasseProprietaire(), &TCommandeEssai::StaticClass());
  EXPECT_EQ(C->ListeParametres()->GetNombreElements(), 6);
  EXPECT_EQ(C->GetParametreInteger(0), 0);
  EXPECT_EQ(C->GetParametreCardinal(1), 0u);
  EXPECT_FALSE(C->GetParametreBooleen(2));
  EXPECT_EQ(C->GetParametreString(3), "");
  EXPECT_EQ(C->GetParametreTDateTime(4), 0.0);
  EXPECT_EQ(C->GetParametreObjet(5), nullptr);

  C->SetParametreInteger(0, -3);
  // The largest 32-bit value, which would show up as -1 if it were handled as signed on the way.
  C->SetParametreCardinal(1, 0xFFFFFFFFu);
  C->SetParametreBooleen(2, true);
  C->SetParametreString(3, "abc");
  C->SetParametreTDateTime(4, 45000.5);
  C->SetParametreObjet(5, C.get());
  // Reads the parameter directly to show that the setter wrote into the list and not into a
  // separate field. The cast relies on rank 0 being the Integer property.
  EXPECT_EQ(static_cast<TParametreInteger*>(C->ListeParametres()->Parametre(0))->GetValeur(), -3);
  // The property table reaches the same values.
  const TListeInfosProprietes Infos = ListeInfosProprietes(&C->ClassType());
  // The index in the table equals the rank, so Infos[1] is Compte. std::get also checks the type:
  // it throws if the value is held as anything other than uint32_t.
  EXPECT_EQ(std::get<uint32_t>(Infos[1]->LireValeur(C.get())), 0xFFFFFFFFu);
  EXPECT_EQ(std::get<std::string>(Infos[3]->LireValeur(C.get())), "abc");
  // Writing through the table changes the same parameter that the typed accessor reads just after.
  Infos[3]->EcrireValeur(C.get(), std::string("def"));
  EXPECT_EQ(C->GetParametreString(3), "def");
  // Drops the reference the object holds to itself before the TPtr releases it.
  C->SetParametreObjet(5, nullptr);

  // Outside the declared properties: a clean error, not a crash.
  EXPECT_THROW(C->GetParametreInteger(6), EListError);
  // With six properties the valid ranks are 0 to 5, so 6 and -1 test both sides of the range.
  EXPECT_THROW(C->GetParametreInteger(-1), EListError);
  // The rank exists but holds an integer, so the refusal is about the type and has its own
  // exception.
  EXPECT_THROW(C->GetParametreString(0), EInvalidCast);
}

TEST_F(SerialisableTest, TheCreatingClassMustBeTheClassMade) {
  TPtr<TSousCommandeEssai> Bonne(Create<TSousCommandeEssai>(false));
  // The list names the class made, although the properties in it are declared by the parent.
  EXPECT_EQ(Bonne->ListeParametres()->ClasseProprietaire(), &TSousCommandeEssai::StaticClass());
  // The constructor taking an int announces TCommandeEssai while the object made is a
  // TSousCommandeEssai; the mismatch is refused during creation, so the caller gets no object to
  // free.
  EXPECT_THROW(Create<TSousCommandeEssai>(0, true), EInvalidOperation);
  // The refused object had joined the collector: it left it when freed.
  TSingletonRamasseMiettes::Executer();
}

TEST_F(SerialisableTest, TheCollectorFlagTravels) {
  auto* Ramasse = Create<TCommandeEssai>(true);
  EXPECT_TRUE(Ramasse->DansRamasseMiettes());
  EXPECT_TRUE(Ramasse->EstDansRamasseMiettes());
  // The copy is a second object that registers itself on reading because the flag was written as
  // set. The collector now holds both Ramasse and Lu.
  auto* Lu = static_cast<TSerializable*>(essai::LireObjet(essai::EcrireObjet(Ramasse)));
  EXPECT_TRUE(Lu->DansRamasseMiettes());
  EXPECT_TRUE(Lu->EstDansRamasseMiettes());

  TPtr<TCommandeEssai> Libre(Create<TCommandeEssai>(false));
  EXPECT_FALSE(Libre->EstDansRamasseMiettes());
  // Here the flag is written as clear, so the object read stays out of the collector and the TPtr
  // has to free it.
  TPtr<TObject> LibreLu(essai::LireObjet(essai::EcrireObjet(Libre.get())));
  EXPECT_FALSE(static_cast<TSerializable*>(LibreLu.get())->EstDansRamasseMiettes());

  // Taken back, then freed: no second unregistration, nothing left for the collector to free.
  Ramasse->RetirerDuRamasseMiettes();
  EXPECT_FALSE(Ramasse->DansRamasseMiettes());
  EXPECT_FALSE(Ramasse->EstDansRamasseMiettes());
  // Once taken back, the object belongs to the test, which must free it by hand.
  Ramasse->Free();
  // Freed by hand while registered: it leaves the collector.
  Lu->Free();
  // An entry left behind for either freed object would make this pass work on destroyed memory.
  TSingletonRamasseMiettes::Executer();
}

TEST_F(SerialisableTest, AnObjectWithoutPropertiesWritesAnEmptyList) {
  TPtr<TSansProprieteEssai> Objet(Create<TSansProprieteEssai>(false));
  const std::string Octets = essai::EcrireObjet(Objet.get());
  // Order of the form: the object's class, its collector byte, the list with a count of 0, then
  // the list's two closing names, the owning class and the element class. Both names are written
  // even when there are no elements.
  EXPECT_EQ(Octets, TOctetsAttendus()
                        .Objet("TSansProprieteEssai")
                        .Octet(0)
                        .Objet("TListeParametresPublies")
                        .EnteteListe(0)
                        .Chaine("TSansProprieteEssai")
                        .Chaine("TParametrePublie")
                        .Texte());
  TPtr<TObject> Lu(essai::LireObjet(Octets));
  // Writing the object read back must give the same bytes, which shows that reading lost nothing.
  EXPECT_EQ(essai::EcrireObjet(Lu.get()), Octets);
}

TEST_F(SerialisableTest, WritingAndReadingKeepsEveryValueAndClassName) {
  TPtr<TSousCommandeEssai> C(Create<TSousCommandeEssai>(false));
  C->SetParametreInteger(0, 12);
  C->SetParametreCardinal(1, 7);
  C->SetParametreBooleen(2, true);
  // Each \xE9 is one byte, outside ASCII, and must come back unchanged. The letter t can follow
  // directly because it is not a hexadecimal digit and so ends the escape.
  C->SetParametreString(3, "\xE9t\xE9");
  // A whole number of days, which a double holds exactly, so the comparison after reading can be
  // strict.
  C->SetParametreTDateTime(4, EncodeDate(2020, 2, 29));
  const std::string Octets = essai::EcrireObjet(C.get());
  // The first published parameter, as the list carries it.
  const std::string Ident = TOctetsAttendus()
                                .Entier(0)
                                .Objet("TParametrePublie")
                                .Chaine("TSousCommandeEssai")
                                .Chaine("Ident")
                                .Chaine("INTEGER")
                                .Entier(1)
                                .Objet("TParametreInteger")
                                .Chaine("Ident")
                                .Entier(0)
                                .Octet(0)
                                .Entier(12);
  // Only the first parameter and the end of the stream are spelled out byte by byte; what lies
  // between is covered by the values read back and by the second writing. The count of 6 includes
  // Objet, which was never set.
  const std::string Debut = TOctetsAttendus()
                                .Objet("TSousCommandeEssai")
                                .Octet(0)
                                .Objet("TListeParametresPublies")
                                .EnteteListe(6)
                                .Octets(Ident);
  EXPECT_EQ(Octets.substr(0, Debut.size()), Debut);
  // The owning class named here is the descendant that was written, not the parent that declares
  // the properties.
  const std::string Fin = TOctetsAttendus().Chaine("TSousCommandeEssai").Chaine("TParametrePublie");
  EXPECT_EQ(Octets.substr(Octets.size() - Fin.size()), Fin);

  TPtr<TObject> Lu(essai::LireObjet(Octets));
  // The dynamic_cast proves that the reader made the very class named in the stream, and not its
  // parent.
  auto* Relu = dynamic_cast<TSousCommandeEssai*>(Lu.get());
  ASSERT_NE(Relu, nullptr);
  EXPECT_EQ(Relu->GetParametreInteger(0), 12);
  EXPECT_EQ(Relu->GetParametreCardinal(1), 7u);
  EXPECT_TRUE(Relu->GetParametreBooleen(2));
  EXPECT_EQ(Relu->GetParametreString(3), "\xE9t\xE9");
  EXPECT_EQ(Relu->GetParametreTDateTime(4), EncodeDate(2020, 2, 29));
  EXPECT_EQ(Relu->ListeParametres()->ClasseProprietaire(), &TSousCommandeEssai::StaticClass());
  // The element class comes back from the last name in the stream.
  EXPECT_EQ(Relu->ListeParametres()->ClasseElement(), &TParametrePublie::StaticClass());
  // Declared as "TDateTime": the type name is held in upper case, as "Integer" becomes "INTEGER"
  // in the bytes above.
  EXPECT_EQ(Relu->ListeParametres()->ParametrePublie(4)->NomDuType(), "TDATETIME");
  EXPECT_EQ(essai::EcrireObjet(Relu), Octets);
}

TEST_F(SerialisableTest, ADamagedStreamFailsCleanly) {
  TPtr<TCommandeEssai> C(Create<TCommandeEssai>(false));
  C->SetParametreString(3, "texte");
  std::string Octets = essai::EcrireObjet(C.get());
  // The 14 is the length of "TCommandeEssai", so the sum, 25, is the place of the collector byte
  // for this class only; a class name of another length moves it.
  Octets[4 + 14 + 4 + 3] = 1;  // read back, the object joins the collector
  // Every truncation fails, and whatever joined the collector before the break left it when freed.
  for (size_t n = 0; n < Octets.size(); n += 7)
    EXPECT_THROW(TPtr<TObject>(essai::LireObjet(Octets.substr(0, n))), EReadError) << n;
  // A failed reading that left its object registered would show here, as the pass would free it
  // again.
  TSingletonRamasseMiettes::Executer();

  // The list must be a published-parameter list.
  const std::string AutreListe = TOctetsAttendus()
                                     .Objet("TCommandeEssai")
                                     .Octet(0)
                                     .Objet("TListeProprietesPubliees")
                                     .EnteteListe(0)
                                     .Chaine("NIL")
                                     .Chaine("NIL");
  // This stream is not cut short, yet a list of the wrong class raises the same EReadError as a
  // truncation.
  EXPECT_THROW(TPtr<TObject>(essai::LireObjet(AutreListe)), EReadError);

  // A list that does not match the class: the accessors refuse instead of crashing.
  TPtr<TObject> SansListe(essai::LireObjet(TOctetsAttendus().Objet("TCommandeEssai").Octet(0).Nul()));
  // A nil in place of the list is accepted on reading and leaves the pointer null. The accessor
  // then throws EListError, as it does for a rank out of range.
  EXPECT_EQ(static_cast<TSerializable*>(SansListe.get())->ListeParametres(), nullptr);
  EXPECT_THROW(static_cast<TSerializable*>(SansListe.get())->GetParametreInteger(0), EListError);
}

TEST_F(SerialisableTest, TheTraceHoldsEveryParameterInRankOrder) {
  TPtr<TSansProprieteEssai> Vide(Create<TSansProprieteEssai>(false));
  TPtr<TCustomTraceur> Traceur(Create<TCustomTraceur>());
  // With no parameters the trace is just the class name and a line end.
  EXPECT_EQ(Vide->Tracer(true, Traceur.get()), "TSansProprieteEssai\r\n");

  TPtr<TCommandeEssai> C(Create<TCommandeEssai>(false));
  C->SetParametreInteger(0, 4);
  const std::string Texte = C->Tracer(true, Traceur.get());
  // Each level is indented by two more spaces: parameter class, type name, then value. The text
  // goes on to the second parameter's heading to check that the indentation returns to two spaces
  // after the first.
  const std::string Debut =
      "TCommandeEssai\r\n  TParametreInteger\r\n    INTEGER\r\n      Valeur = 4\r\n  TParametreCardinal\r\n";
  EXPECT_EQ(Texte.substr(0, Debut.size()), Debut);
  EXPECT_LT(Texte.find("TParametreBooleen"), Texte.find("TParametreString"));
  EXPECT_LT(Texte.find("TParametreTDateTime"), Texte.find("TParametreObject"));
  // Once tracing is off for the object, both the trace and its ending are empty strings, without
  // even the class name.
  C->SetTraceActive(false);
  EXPECT_EQ(C->Tracer(true, Traceur.get()), "");
  EXPECT_EQ(C->TracerFin(), "");
}

}  // namespace
}  // namespace kz
