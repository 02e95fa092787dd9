/*
 * Builds the descriptions of a class's published properties, and writes them to or reads them from
 * a stream. Construction checks the element class, then Remplir makes the elements through its
 * metaclass. Both construction and reading hold a guard that frees the elements on an exception
 * and is cancelled once the list is complete.
 */
#include "framework/ListeProprietesPubliees.h"

#include "framework/GestionnaireNomsDeClasse.h"
#include "platform/rtl/ALaSortie.h"

namespace kz {

KZ_IMPLEMENTER_CLASSE(TListeProprietesPubliees)

TListeProprietesPubliees::TListeProprietesPubliees(TClassRef ClasseProprietaire, TClassRef ClasseElement)
    : TArrayOfTObject(32, true, false, false),
      FClasseProprietaire(ClasseProprietaire),
      FClasseElement(ClasseElement ? ClasseElement : &TProprietePubliee::StaticClass()) {
  // Checked before the null owner is considered, so a wrong element class raises even for an empty
  // list, and Remplir can take the metaclass without testing it.
  if (!MetaclasseSi<TProprietePubliee::TMetaclasse>(FClasseElement))
    throw EInvalidCast(FClasseElement->ClassName() + " n'est pas une classe de propriété publiée");
  if (!FClasseProprietaire) return;
  // A constructor that raises runs no destructor: what Remplir made is freed here.
  TALaSortie Liberer([this] { LibererTout(); });
  Remplir();
  Liberer.Annuler();
}

void TListeProprietesPubliees::Remplir() {
  const auto& Meta = Metaclasse<TProprietePubliee::TMetaclasse>(*FClasseElement);
  int32_t i = 0;
  for (const TypeInfoPropriete* Info : ListeInfosProprietes(FClasseProprietaire)) {
    // Fills the gap before a ranked entry. With i at 2 and Rang at 5, blanks go to ranks 2, 3 and
    // 4, the entry lands at 5 and i becomes 6. An entry without rank, or with one already passed,
    // simply takes the next place.
    for (; Info->Rang != TypeInfoPropriete::SansRang && Info->Rang > i; ++i)
      Ajouter(Meta.Creer(FClasseProprietaire, std::string(), std::string(), tkUnknown, &TObject::StaticClass(), false));
    Ajouter(Meta.CreateDepuisInfo(FClasseProprietaire, *Info));
    ++i;
  }
}

void TListeProprietesPubliees::LibererTout() {
  const int32_t Nombre = GetNombreElements();
  for (int32_t r = 0; r < Nombre; ++r) {
    TObject* Element = GetElement(r);
    kz::Free(Element);
  }
  // Drops the pointers just freed, so a second call finds an empty list.
  SetNombreTotalElements(0);
}

TObject* TListeProprietesPubliees::LireElement(IFormatter* Formatter, TClassRef Format) {
  return Formatter->LireObjet(Format, ClasseElementAttendue());
}

void TListeProprietesPubliees::Serialiser(IFormatter* Formatter, TClassRef Format) {
  // The order, elements then owner name then element class name, must stay the same as in
  // Deserialiser.
  TArrayOfTObject::Serialiser(Formatter, Format);
  Formatter->EcrireChaine(NomClasseOu(FClasseProprietaire, "NIL"));
  Formatter->EcrireChaine(NomClasseOu(FClasseElement, "NIL"));
}

void TListeProprietesPubliees::Deserialiser(IFormatter* Formatter, TClassRef Format) {
  TArrayOfTObject::Deserialiser(Formatter, Format);
  // The elements read belong to nobody yet: a stream that breaks off after them must not leak them.
  TALaSortie Liberer([this] { LibererTout(); });
  // Both names are read into locals first, so a failure here leaves the two class fields
  // unchanged.
  std::string NomProprietaire, NomElement;
  Formatter->LireChaine(NomProprietaire);
  detail::VerifierLecture(Formatter);
  Formatter->LireChaine(NomElement);
  detail::VerifierLecture(Formatter);
  Liberer.Annuler();
  FClasseProprietaire = TGestionnaireNomsDeClasse::TrouverClasse(NomProprietaire, false);
  const TClass* Element = TGestionnaireNomsDeClasse::TrouverClasse(NomElement, false);
  FClasseElement = MetaclasseSi<TProprietePubliee::TMetaclasse>(Element) ? Element : nullptr;
}

void InitialiserListeProprietesPubliees() { TGestionnaireNomsDeClasse::Enregistrer<TListeProprietesPubliees>(); }

}  // namespace kz
