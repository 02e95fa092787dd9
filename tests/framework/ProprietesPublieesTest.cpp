// Published properties: the chained property tables, the descriptions and their lists, published
// parameters and the lists that own them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "OctetsFlux.h"
#include "framework/ListeParametresPublies.h"
#include "framework/ParametreInteger.h"
#include "framework/ParametreObject.h"
#include "framework/ParametreString.h"
#include "framework/RamasseMiettes.h"

namespace kz {
namespace essai_proprietes {

// Three generations: the child adds two properties, the grandchild none.
class TAncetreEssai : public TObject {
  // The macro for published properties in the class goes with KZ_IMPLEMENTER_CLASSE_PUBLIEE
  // outside it, which supplies the table. A class that adds no property uses neither and has the
  // plain implementation macro.
  KZ_CLASSE(TAncetreEssai, TObject)
  KZ_PROPRIETES_PUBLIEES
 public:
  int32_t Nombre() const { return FNombre; }
  void SetNombre(int32_t Valeur) { FNombre = Valeur; }
  std::string Nom() const { return FNom; }

 private:
  int32_t FNombre = 0;
  // Read through the published property "Nom", which has no writer. The tests expect this exact
  // text, and expect an attempt to write it to be refused.
  std::string FNom = "ancetre";
};
// The order of the entries matters: the tests reach the properties by position, Nombre at 0 and
// Nom at 1. Nom is given a getter alone and is marked as not stored, which sets its Stockee to
// false.
KZ_IMPLEMENTER_CLASSE_PUBLIEE(TAncetreEssai,
                              Propriete<&TAncetreEssai::Nombre, &TAncetreEssai::SetNombre>("Nombre", "Integer",
                                                                                           tkInteger),
                              Propriete<&TAncetreEssai::Nom>("Nom", "string", tkLString).NonStockee())

class TEnfantEssai : public TAncetreEssai {
  KZ_CLASSE(TEnfantEssai, TAncetreEssai)
  KZ_PROPRIETES_PUBLIEES
 public:
  bool Actif() const { return FActif; }
  void SetActif(bool Valeur) { FActif = Valeur; }
  TAncetreEssai* Lien() const { return FLien; }
  void SetLien(TAncetreEssai* Valeur) { FLien = Valeur; }

 private:
  bool FActif = false;
  TAncetreEssai* FLien = nullptr;
};
// These entries follow those of the ancestor, so Actif is at 2 and Lien at 3. DeClasse names the
// class that an object written to Lien must have, and an object of an unrelated class is refused.
KZ_IMPLEMENTER_CLASSE_PUBLIEE(TEnfantEssai,
                              Propriete<&TEnfantEssai::Actif, &TEnfantEssai::SetActif>("Actif", "Boolean",
                                                                                       tkEnumeration),
                              Propriete<&TEnfantEssai::Lien, &TEnfantEssai::SetLien>("Lien", "TAncetreEssai", tkClass)
                                  .DeClasse(TAncetreEssai::StaticClass()))

class TPetitEnfantEssai : public TEnfantEssai {
  // Without a table of its own, this class shows that the chain passes over a generation that
  // publishes nothing and still reaches the four inherited properties.
  KZ_CLASSE(TPetitEnfantEssai, TEnfantEssai)
};
KZ_IMPLEMENTER_CLASSE(TPetitEnfantEssai)

// Ranks 0 and 2: the list has a blank description at rank 1.
class TTrouEssai : public TObject {
  KZ_CLASSE(TTrouEssai, TObject)
  KZ_PROPRIETES_PUBLIEES
 public:
  // Returns the rank it receives, so the value read tells which rank was passed to the accessor.
  int32_t Get(int32_t Rang) { return Rang; }
};
// Both entries share one getter and differ by rank. The second is declared as a string although
// the getter returns an integer: what is read follows the getter, while the declared type serves
// the descriptions.
KZ_IMPLEMENTER_CLASSE_PUBLIEE(TTrouEssai, ProprieteIndexee<&TTrouEssai::Get>("Premier", "Integer", tkInteger, 0),
                              ProprieteIndexee<&TTrouEssai::Get>("Troisieme", "string", tkLString, 2))

// A property whose type has no parameter class.
class TInconnuEssai : public TObject {
  KZ_CLASSE(TInconnuEssai, TObject)
  KZ_PROPRIETES_PUBLIEES
};
// Entries without accessors are enough here, since only names and types are used. "Bon" comes
// first on purpose: a list of parameters has already made one element when "Mauvais" fails, and
// that element must be freed.
KZ_IMPLEMENTER_CLASSE_PUBLIEE(TInconnuEssai, TypeInfoPropriete{"Bon", "Integer", tkInteger},
                              TypeInfoPropriete{"Mauvais", "TypeInconnu", tkRecord})

// A TObject property, whose parameter class is chosen by the registry at construction.
class TObjetEssai : public TObject {
  KZ_CLASSE(TObjetEssai, TObject)
  KZ_PROPRIETES_PUBLIEES
};
// The type name "TObject" is looked up when a list is built, so the class of the parameter depends
// on the registration in force at that moment.
KZ_IMPLEMENTER_CLASSE_PUBLIEE(TObjetEssai, TypeInfoPropriete{"Objet", "TObject", tkClass})

}  // namespace essai_proprietes

namespace {

using namespace essai_proprietes;
using essai::TOctetsAttendus;

std::string Trace(ITracable& Objet) {
  TPtr<TCustomTraceur> Traceur(Create<TCustomTraceur>());
  return Objet.Tracer(false, Traceur.get());
}

class ProprietesTest : public ::testing::Test {
 protected:
  // The streams name these classes as text, and reading turns the text back into a class through
  // this register. Without the registration the owner and property classes would come back unset.
  // Once for the suite is enough, since the register is not undone between tests.
  static void SetUpTestSuite() {
    TGestionnaireNomsDeClasse::Enregistrer<TAncetreEssai>();
    TGestionnaireNomsDeClasse::Enregistrer<TEnfantEssai>();
    TGestionnaireNomsDeClasse::Enregistrer<TPetitEnfantEssai>();
  }
  // Empties the shared collector after each test, so that nothing registered by one is met by the
  // next.
  void TearDown() override { TSingletonRamasseMiettes::Executer(); }
};

TEST_F(ProprietesTest, TheTablesChainAncestorsFirstInDeclarationOrder) {
  std::vector<std::string> Noms;
  for (const TypeInfoPropriete* Info : ListeInfosProprietes(&TPetitEnfantEssai::StaticClass()))
    Noms.push_back(Info->Nom);
  // The ancestor's entries come before the child's, and each table keeps the order in which it was
  // written. The grandchild adds nothing, so the list ends with Lien.
  EXPECT_EQ(Noms, (std::vector<std::string>{"Nombre", "Nom", "Actif", "Lien"}));
  EXPECT_EQ(ListeInfosProprietes(&TAncetreEssai::StaticClass()).size(), 2u);
  EXPECT_TRUE(ListeInfosProprietes(&TObject::StaticClass()).empty());
  // A null class is accepted and gives an empty list, like a class with no published property, so
  // callers need no test of their own.
  EXPECT_TRUE(ListeInfosProprietes(nullptr).empty());

  const TListeInfosProprietes Infos = ListeInfosProprietes(&TPetitEnfantEssai::StaticClass());
  EXPECT_EQ(Infos[0]->NomDuType, "Integer");
  EXPECT_EQ(Infos[1]->Stockee, false);
  EXPECT_EQ(Infos[2]->TypeDonnee, tkEnumeration);
  EXPECT_EQ(Infos[3]->ClasseDeLaPropriete, &TAncetreEssai::StaticClass());
  // A property declared without an index carries the special value SansRang. This is what
  // separates it from a property indexed with rank 0.
  EXPECT_EQ(Infos[3]->Rang, TypeInfoPropriete::SansRang);
}

TEST_F(ProprietesTest, TheGenericAccessorsReadAndWriteThroughTheClass) {
  TPtr<TPetitEnfantEssai> Objet(Create<TPetitEnfantEssai>());
  TPtr<TAncetreEssai> Autre(Create<TAncetreEssai>());
  const TListeInfosProprietes Infos = ListeInfosProprietes(&Objet->ClassType());
  Infos[0]->EcrireValeur(Objet.get(), int32_t{12});
  Infos[2]->EcrireValeur(Objet.get(), true);
  // The object is passed as TObject*, the one pointer type that the generic value holds. It is the
  // property that checks the real class before calling the setter.
  Infos[3]->EcrireValeur(Objet.get(), static_cast<TObject*>(Autre.get()));
  EXPECT_EQ(Objet->Nombre(), 12);
  EXPECT_TRUE(Objet->Actif());
  EXPECT_EQ(Objet->Lien(), Autre.get());
  EXPECT_EQ(std::get<int32_t>(Infos[0]->LireValeur(Objet.get())), 12);
  // Reading works without a writer and does not depend on the property being stored, since Nom is
  // neither writable nor stored.
  EXPECT_EQ(std::get<std::string>(Infos[1]->LireValeur(Objet.get())), "ancetre");
  EXPECT_EQ(std::get<TObject*>(Infos[3]->LireValeur(Objet.get())), Autre.get());

  // A value of another type, an object of another class, an object for the wrong property, a
  // property without writer.
  EXPECT_THROW(Infos[0]->EcrireValeur(Objet.get(), std::string("12")), EInvalidCast);
  TPtr<TTrouEssai> Etranger(Create<TTrouEssai>());
  // TTrouEssai does not descend from TAncetreEssai, the class given to Lien. The check must come
  // before the setter is called, because the setter takes a typed pointer and could not detect the
  // mistake.
  EXPECT_THROW(Infos[3]->EcrireValeur(Objet.get(), static_cast<TObject*>(Etranger.get())), EInvalidCast);
  // Autre is a plain ancestor and has no Actif. Here the object holding the property is what is
  // checked: calling the getter on it would read a field that does not exist.
  EXPECT_THROW(Infos[2]->LireValeur(Autre.get()), EInvalidCast);
  // The type of the value is right, so the refusal comes from the missing writer. It has its own
  // exception, EInvalidOperation, where a mismatch of type gives EInvalidCast.
  EXPECT_THROW(Infos[1]->EcrireValeur(Objet.get(), std::string("x")), EInvalidOperation);
  // Indexed accessors receive the rank.
  TPtr<TTrouEssai> Trou(Create<TTrouEssai>());
  // The position in the list is 1 but the rank of that entry is 2. Receiving 2 proves that the
  // accessor is given the declared rank and not the position.
  EXPECT_EQ(std::get<int32_t>(ListeInfosProprietes(&TTrouEssai::StaticClass())[1]->LireValeur(Trou.get())), 2);
}

// The known kinds run from 0 to 17 without a gap at either end. The values -1 and 18, just
// outside, give a text instead of an error, so a trace can be made from a bad number.
TEST_F(ProprietesTest, TypeKindTexts) {
  EXPECT_EQ(TypeKindEnTexte(0), "tkUnknown");
  EXPECT_EQ(TypeKindEnTexte(7), "tkClass");
  EXPECT_EQ(TypeKindEnTexte(10), "tkLString");
  EXPECT_EQ(TypeKindEnTexte(17), "tkDynArray");
  EXPECT_EQ(TypeKindEnTexte(18), "Inconnu");
  EXPECT_EQ(TypeKindEnTexte(-1), "Inconnu");
}

TEST_F(ProprietesTest, ARankGapIsFilledWithBlankDescriptions) {
  // The null second argument asks for the default class of element, which is TProprietePubliee
  // here.
  TPtr<TListeProprietesPubliees> Liste(Create<TListeProprietesPubliees>(&TTrouEssai::StaticClass(), nullptr));
  // The count follows the highest rank, 2, plus one, and not the two declared entries. Position
  // and rank are therefore equal in the list.
  ASSERT_EQ(Liste->GetNombreElements(), 3);
  EXPECT_EQ(Liste->ClasseElement(), &TProprietePubliee::StaticClass());
  EXPECT_EQ(Liste->Propriete(0)->Libelle(), "Premier");
  EXPECT_EQ(Liste->Propriete(0)->NomDuType(), "INTEGER");
  // No class was given for this property, and TObject is filled in. A description built by the
  // list does not have a null class, whereas one read from a stream can.
  EXPECT_EQ(Liste->Propriete(0)->ClasseDeLaPropriete(), &TObject::StaticClass());
  EXPECT_EQ(Liste->Propriete(2)->Libelle(), "Troisieme");
  const TProprietePubliee* Trou = Liste->Propriete(1);
  EXPECT_EQ(Trou->Libelle(), "");
  EXPECT_EQ(Trou->NomDuType(), "");
  EXPECT_EQ(Trou->TypeDonnee(), tkUnknown);
  EXPECT_EQ(Trou->ClasseDeLaPropriete(), &TObject::StaticClass());
  EXPECT_FALSE(Trou->Stockee());
  EXPECT_FALSE(Liste->EstDansRamasseMiettes());
  // The list does not free its elements.
  for (int32_t r = 0; r < 3; ++r) Liste->Propriete(r)->Free();

  // A null class gives a list with no elements and no error.
  TPtr<TListeProprietesPubliees> Vide(Create<TListeProprietesPubliees>(nullptr, nullptr));
  EXPECT_EQ(Vide->GetNombreElements(), 0);
  // The element class must be a kind of description. TParametreInteger is a parameter, so the list
  // is refused when it is built and not when it is first used.
  EXPECT_THROW(Create<TListeProprietesPubliees>(&TTrouEssai::StaticClass(), &TParametreInteger::StaticClass()),
               EInvalidCast);
}

TEST_F(ProprietesTest, ADescriptionWritesItsClassNameOnlyForClassKinds) {
  TPtr<TProprietePubliee> Entier(Create<TProprietePubliee>(&TEnfantEssai::StaticClass(), "Nombre", "Integer", tkInteger,
                                                           &TObject::StaticClass(), true));
  const std::string Octets = essai::EcrireObjet(Entier.get());
  // The stream ends with the kind, 1 for tkInteger. Neither the class of the property nor the
  // stored mark is written for this kind.
  EXPECT_EQ(Octets, TOctetsAttendus()
                        .Objet("TProprietePubliee")
                        .Chaine("TEnfantEssai")
                        .Chaine("Nombre")
                        .Chaine("INTEGER")
                        .Entier(1)
                        .Texte());
  TPtr<TObject> Lu(essai::LireObjet(Octets));
  auto* Relue = static_cast<TProprietePubliee*>(Lu.get());
  EXPECT_EQ(Relue->ClasseProprietaire(), &TEnfantEssai::StaticClass());
  EXPECT_EQ(Relue->Libelle(), "Nombre");
  EXPECT_EQ(Relue->TypeDonnee(), tkInteger);
  // Built with TObject and with the stored mark, the description comes back with null and false.
  // Code that uses a description read from a stream must not rely on these two fields.
  EXPECT_EQ(Relue->ClasseDeLaPropriete(), nullptr);
  EXPECT_FALSE(Relue->Stockee());

  // Kind tkClass: the class's name; TObject reads back as no class.
  TPtr<TProprietePubliee> Lien(Create<TProprietePubliee>(&TEnfantEssai::StaticClass(), "Lien", "TAncetreEssai", tkClass,
                                                         &TAncetreEssai::StaticClass(), true));
  // For kind 7 the class name follows the kind. The type name is stored in upper case, but the
  // class name keeps its case because the register looks it up as written.
  const std::string OctetsLien = essai::EcrireObjet(Lien.get());
  EXPECT_EQ(OctetsLien, TOctetsAttendus()
                            .Objet("TProprietePubliee")
                            .Chaine("TEnfantEssai")
                            .Chaine("Lien")
                            .Chaine("TANCETREESSAI")
                            .Entier(7)
                            .Chaine("TAncetreEssai")
                            .Texte());
  TPtr<TObject> LienLu(essai::LireObjet(OctetsLien));
  EXPECT_EQ(static_cast<TProprietePubliee*>(LienLu.get())->ClasseDeLaPropriete(), &TAncetreEssai::StaticClass());
  EXPECT_EQ(Trace(*Lien),
            "TProprietePubliee\r\n  Libelle = Lien\r\n  NomDuType = TANCETREESSAI\r\n  Type = tkClass\r\n"
            "  Classe = TAncetreEssai\r\n");

  // A description without an owner class is allowed: "NIL" is written in its place and reads back
  // as null.
  TPtr<TProprietePubliee> Objet(
      Create<TProprietePubliee>(nullptr, "O", "TObject", tkClass, &TObject::StaticClass(), true));
  const std::string OctetsObjet = essai::EcrireObjet(Objet.get());
  EXPECT_EQ(OctetsObjet, TOctetsAttendus()
                             .Objet("TProprietePubliee")
                             .Chaine("NIL")
                             .Chaine("O")
                             .Chaine("TOBJECT")
                             .Entier(7)
                             .Chaine("TObject")
                             .Texte());
  TPtr<TObject> ObjetLu(essai::LireObjet(OctetsObjet));
  auto* ObjetRelu = static_cast<TProprietePubliee*>(ObjetLu.get());
  // "TObject" in the stream stands for no particular class and reads back as null. Writing the
  // null gives "TObject" again, so the bytes stay stable even though the field has changed.
  EXPECT_EQ(ObjetRelu->ClasseDeLaPropriete(), nullptr);
  EXPECT_EQ(ObjetRelu->ClasseProprietaire(), nullptr);
  // An unset class writes and traces as the names that read back unset.
  EXPECT_EQ(essai::EcrireObjet(ObjetRelu), OctetsObjet);
  // The two outputs name an unset class differently: the trace says NIL while the stream says
  // "TObject". The text of a trace cannot be used to predict the bytes.
  EXPECT_NE(Trace(*ObjetRelu).find("  Classe = NIL\r\n"), std::string::npos);
}

TEST_F(ProprietesTest, ADamagedDescriptionFailsCleanly) {
  const std::string Octets = TOctetsAttendus()
                                 .Objet("TProprietePubliee")
                                 .Chaine("TEnfantEssai")
                                 .Chaine("Lien")
                                 .Chaine("T")
                                 .Entier(7)
                                 .Chaine("TAncetreEssai");
  // Each shorter prefix must fail, including the ones that stop inside the class name at the end.
  // That name is present only because the kind is 7, so the reader must look at the kind to know
  // that more is due.
  for (size_t n = 0; n < Octets.size(); ++n)
    EXPECT_THROW(TPtr<TObject>(essai::LireObjet(Octets.substr(0, n))), EReadError) << n;
  // -1 and 18 lie just outside the range from 0 to 17. 0x107 has 7, the kind tkClass, in its low
  // byte: a reader that narrowed the number to a byte before checking it would wrongly accept it.
  for (int32_t Type : {-1, 18, 0x107})
    EXPECT_THROW(TPtr<TObject>(essai::LireObjet(
                     TOctetsAttendus().Objet("TProprietePubliee").Chaine("").Chaine("").Chaine("").Entier(Type))),
                 EReadError)
        << Type;
}

TEST_F(ProprietesTest, ADescriptionListTravelsWithItsClassNames) {
  // Built from the grandchild, which has no table, so the four descriptions come from its
  // ancestors while the owner written is the grandchild itself.
  TPtr<TListeProprietesPubliees> Liste(Create<TListeProprietesPubliees>(&TPetitEnfantEssai::StaticClass(), nullptr));
  const std::string Octets = essai::EcrireObjet(Liste.get());
  TPtr<TObject> Lu(essai::LireObjet(Octets));
  auto* Relue = static_cast<TListeProprietesPubliees*>(Lu.get());
  EXPECT_EQ(Relue->ClasseProprietaire(), &TPetitEnfantEssai::StaticClass());
  EXPECT_EQ(Relue->ClasseElement(), &TProprietePubliee::StaticClass());
  ASSERT_EQ(Relue->GetNombreElements(), 4);
  EXPECT_EQ(Relue->Propriete(3)->ClasseDeLaPropriete(), &TAncetreEssai::StaticClass());
  // Compares the whole list in one step: header, occupied slots, the four descriptions and the two
  // class names at the end.
  EXPECT_EQ(essai::EcrireObjet(Relue), Octets);
  // The list made does not own its descriptions; the list read frees the ones it read.
  EXPECT_TRUE(Relue->PossedeElementsLus());
  // Goes through the elements of the list that was built, not of the one read. Freeing those of
  // Relue as well would free them twice.
  for (int32_t r = 0; r < 4; ++r) Liste->Propriete(r)->Free();
}

TEST_F(ProprietesTest, AListReadTakesOnlyDescriptionsAndKnownClasses) {
  // An element of another class is refused before it is made.
  const std::string Etranger = TOctetsAttendus()
                                   .Objet("TListeProprietesPubliees")
                                   .EnteteListe(1)
                                   .Entier(0)
                                   .Objet("TParametreInteger")
                                   .Chaine("x")
                                   .Entier(0)
                                   .Octet(0)
                                   .Entier(1)
                                   .Chaine("NIL")
                                   .Chaine("NIL");
  // The foreign element and the two class names after it are complete, so the stream does not run
  // short. The error comes from the class of the element alone.
  EXPECT_THROW(TPtr<TObject>(essai::LireObjet(Etranger)), EReadError);

  // Unknown or unfit class names leave the fields unset.
  const std::string Noms = TOctetsAttendus()
                               .Objet("TListeProprietesPubliees")
                               .EnteteListe(0)
                               .Chaine("TInexistante")
                               .Chaine("TParametreInteger");
  // Here the read succeeds. "TInexistante" is not known, and TParametreInteger is known but is not
  // a description, so both fields stay null. A wrong class name in this place is tolerated, unlike
  // a wrong element.
  TPtr<TObject> Lu(essai::LireObjet(Noms));
  EXPECT_EQ(static_cast<TListeProprietesPubliees*>(Lu.get())->ClasseProprietaire(), nullptr);
  EXPECT_EQ(static_cast<TListeProprietesPubliees*>(Lu.get())->ClasseElement(), nullptr);

  // Broken off after an element: the element read is freed, not leaked.
  const std::string Coupe = TOctetsAttendus()
                                .Objet("TListeProprietesPubliees")
                                .EnteteListe(1)
                                .Entier(0)
                                .Objet("TProprietePubliee")
                                .Chaine("NIL")
                                .Chaine("A")
                                .Chaine("INTEGER")
                                .Entier(1)
                                .Chaine("NIL");
  // The stream stops after the name of the owner class, where the name of the element class is
  // due. By then the list holds a complete description, which it must free itself because the
  // caller receives no list.
  EXPECT_THROW(TPtr<TObject>(essai::LireObjet(Coupe)), EReadError);
}

TEST_F(ProprietesTest, APublishedParameterHoldsAParameterOfItsRegisteredClass) {
  // The constructor takes the same arguments as a description. It finds the class of the parameter
  // from the type name "Integer" and names the parameter after the property.
  TPtr<TParametrePublie> P(Create<TParametrePublie>(&TEnfantEssai::StaticClass(), "Nombre", "Integer", tkInteger,
                                                    &TObject::StaticClass(), true));
  auto* Parametre = dynamic_cast<TParametreInteger*>(P->Parametre());
  ASSERT_NE(Parametre, nullptr);
  EXPECT_EQ(Parametre->Nom(), "Nombre");
  // The published parameter owns its parameter, so this one must stay out of the collector. If
  // both held it, it would be freed twice.
  EXPECT_FALSE(Parametre->AvecRamasseMiettes());
  EXPECT_FALSE(Parametre->EstDansRamasseMiettes());
  Parametre->SetValeur(3);

  // The parameter's own trace is inserted after "Parametre = ", its later lines moved one level to
  // the right. Its final line break leaves a line of two blanks at the end, which is part of the
  // expected text.
  EXPECT_EQ(Trace(*P),
            "TParametrePublie\r\n  Libelle = Nombre\r\n  NomDuType = INTEGER\r\n  Type = tkInteger\r\n"
            "  Parametre = TParametreInteger\r\n    INTEGER\r\n      Valeur = 3\r\n  \r\n");

  const std::string Octets = essai::EcrireObjet(P.get());
  // The description comes first, without a class name since the kind is 1, and the parameter
  // follows at once as a complete object with its own framing. The name "Nombre" therefore appears
  // twice.
  EXPECT_EQ(Octets, TOctetsAttendus()
                        .Objet("TParametrePublie")
                        .Chaine("TEnfantEssai")
                        .Chaine("Nombre")
                        .Chaine("INTEGER")
                        .Entier(1)
                        .Objet("TParametreInteger")
                        .Chaine("Nombre")
                        .Entier(0)
                        .Octet(0)
                        .Entier(3)
                        .Texte());
  TPtr<TObject> Lu(essai::LireObjet(Octets));
  EXPECT_EQ(static_cast<TParametreInteger*>(static_cast<TParametrePublie*>(Lu.get())->Parametre())->GetValeur(), 3);

  // A type without parameter class cannot be built.
  try {
    TPtr<TParametrePublie> Rate(Create<TParametrePublie>(&TEnfantEssai::StaticClass(), "R", "TypeInconnu", tkRecord,
                                                         &TObject::StaticClass(), true));
    // Reached only if the constructor did not throw, which would otherwise let the test pass in
    // silence.
    ADD_FAILURE();
  } catch (const EInvalidOperation& E) {
    // The message quotes the type as the caller wrote it, not in the upper case kept by
    // descriptions, and gives class and property as "TEnfantEssai.R", so that the faulty
    // declaration can be found.
    EXPECT_NE(E.Message().find("\"TypeInconnu\""), std::string::npos);
    EXPECT_NE(E.Message().find("TEnfantEssai.R"), std::string::npos);
  }

  // Without parameter: "NIL".
  const std::string SansParametre =
      TOctetsAttendus().Objet("TParametrePublie").Chaine("NIL").Chaine("X").Chaine("").Entier(0).Nul();
  // The empty type name has no registered class, yet reading succeeds: the parameter is taken from
  // the stream and is not looked up by type. The result has none, so code that uses a published
  // parameter read back must allow for null.
  TPtr<TObject> Vide(essai::LireObjet(SansParametre));
  EXPECT_EQ(static_cast<TParametrePublie*>(Vide.get())->Parametre(), nullptr);
  EXPECT_NE(Trace(*static_cast<TParametrePublie*>(Vide.get())).find("  Parametre = NIL\r\n"), std::string::npos);
  // Only a parameter may stand in that place.
  EXPECT_THROW(TPtr<TObject>(essai::LireObjet(TOctetsAttendus()
                                                  .Objet("TParametrePublie")
                                                  .Chaine("NIL")
                                                  .Chaine("X")
                                                  .Chaine("")
                                                  .Entier(0)
                                                  .Objet("TProprietePubliee")
                                                  .Chaine("NIL")
                                                  .Chaine("")
                                                  .Chaine("")
                                                  .Entier(0))),
               EReadError);
}

TEST_F(ProprietesTest, AParameterListOwnsItsParametersAndNeverGivesThemToTheCollector) {
  // The default element class of this list is TParametrePublie, where the base list uses the plain
  // description.
  TPtr<TListeParametresPublies> Liste(Create<TListeParametresPublies>(&TAncetreEssai::StaticClass(), nullptr));
  EXPECT_EQ(Liste->ClasseElement(), &TParametrePublie::StaticClass());
  ASSERT_EQ(Liste->GetNombreElements(), 2);
  EXPECT_EQ(Liste->Parametre(1)->Nom(), "Nom");
  EXPECT_EQ(Liste->Parametre(1)->ClassName(), "TParametreString");
  EXPECT_FALSE(Liste->Parametre(1)->EstDansRamasseMiettes());
  // The list has two elements, at 0 and 1. Asking for the next position gives null and raises
  // nothing.
  EXPECT_EQ(Liste->Parametre(2), nullptr);

  // A stream that says the parameter was collected: read into a list, it is not.
  const std::string Octets = TOctetsAttendus()
                                 .Objet("TListeParametresPublies")
                                 .EnteteListe(1)
                                 .Entier(0)
                                 .Objet("TParametrePublie")
                                 .Chaine("TEnfantEssai")
                                 .Chaine("Nombre")
                                 .Chaine("INTEGER")
                                 .Entier(1)
                                 .Objet("TParametreInteger")
                                 .Chaine("Nombre")
                                 .Entier(0)
                                 .Octet(1)
                                 .Entier(77)
                                 .Chaine("TEnfantEssai")
                                 .Chaine("TParametrePublie");
  // The flag byte of the parameter is 1, which registers a parameter read on its own. Inside a
  // list the owner must take it back out of the collector, or both would free it.
  TPtr<TObject> Lu(essai::LireObjet(Octets));
  auto* Relue = static_cast<TListeParametresPublies*>(Lu.get());
  TCustomParametre* Parametre = Relue->Parametre(0);
  ASSERT_NE(Parametre, nullptr);
  EXPECT_FALSE(Parametre->EstDansRamasseMiettes());
  // The flag is cleared as well as the registration. Writing this list again would therefore give
  // 0 where the stream had 1.
  EXPECT_FALSE(Parametre->AvecRamasseMiettes());
  // Runs the collector while the list is still in use. Had the parameter stayed registered, it
  // would be freed here and the next line would read freed memory.
  TSingletonRamasseMiettes::Executer();
  EXPECT_EQ(static_cast<TParametreInteger*>(Relue->Parametre(0))->GetValeur(), 77);

  // Only published parameters are elements of a parameter list.
  const std::string Description = TOctetsAttendus()
                                      .Objet("TListeParametresPublies")
                                      .EnteteListe(1)
                                      .Entier(0)
                                      .Objet("TProprietePubliee")
                                      .Chaine("NIL")
                                      .Chaine("")
                                      .Chaine("")
                                      .Entier(0)
                                      .Chaine("NIL")
                                      .Chaine("NIL");
  // The description is well formed and would be accepted in a description list. This list asks for
  // more, because its callers expect each element to be able to hold a parameter.
  EXPECT_THROW(TPtr<TObject>(essai::LireObjet(Description)), EReadError);
  // The same rule at construction: an element class that is fit for the base list is refused here
  // with EInvalidCast, before any property is handled.
  EXPECT_THROW(Create<TListeParametresPublies>(&TEnfantEssai::StaticClass(), &TProprietePubliee::StaticClass()),
               EInvalidCast);
}

TEST_F(ProprietesTest, AListWithAnUnregisteredTypeFailsWithoutLeaking) {
  // "Bon" is made before "Mauvais" fails, and the constructor throws, so no one receives a list to
  // free. The elements already made must be released on the way out.
  EXPECT_THROW(Create<TListeParametresPublies>(&TInconnuEssai::StaticClass(), nullptr), EInvalidOperation);
  // A rank gap meets the same case: the blank description has no type name.
  EXPECT_THROW(Create<TListeParametresPublies>(&TTrouEssai::StaticClass(), nullptr), EInvalidOperation);
}

TEST_F(ProprietesTest, TheLaterTObjectRegistrationChoosesTheParameterClass) {
  TPtr<TListeParametresPublies> Avant(Create<TListeParametresPublies>(&TObjetEssai::StaticClass(), nullptr));
  // Avant was built under the usual registration and already holds its parameter, so the change
  // made below does not reach it.
  EXPECT_EQ(Avant->Parametre(0)->ClassName(), "TParametreObject");
  TCustomParametre::EnregistrerType(TParametreString::StaticClass(), "TObject");
  TPtr<TListeParametresPublies> Apres(Create<TListeParametresPublies>(&TObjetEssai::StaticClass(), nullptr));
  // Restored right after the second list is built and before its check, since the registry is
  // shared by the other tests. Apres keeps the class chosen at its construction.
  TCustomParametre::EnregistrerType(TParametreObject::StaticClass(), "TObject");
  EXPECT_EQ(Apres->Parametre(0)->ClassName(), "TParametreString");
}

}  // namespace
}  // namespace kz
