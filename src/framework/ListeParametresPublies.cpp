/*
 * Specialises the property list to published parameters and makes it the owner of its elements:
 * both its destruction and a new read free what it holds.
 */
#include "framework/ListeParametresPublies.h"

#include "framework/GestionnaireNomsDeClasse.h"

namespace kz {

KZ_IMPLEMENTER_CLASSE(TListeParametresPublies)

namespace {
// Runs while the base constructor's arguments are evaluated, so a wrong class raises before any
// element is made.
TClassRef ClasseDesParametres(TClassRef ClasseElement) {
  if (!ClasseElement) return &TParametrePublie::StaticClass();
  if (!ClasseElement->InheritsFrom(&TParametrePublie::StaticClass()))
    throw EInvalidCast(ClasseElement->ClassName() + " n'est pas une classe de paramètre publié");
  return ClasseElement;
}
}  // namespace

TListeParametresPublies::TListeParametresPublies(TClassRef ClasseProprietaire, TClassRef ClasseElement)
    : TListeProprietesPubliees(ClasseProprietaire, ClasseDesParametres(ClasseElement)) {}

void TListeParametresPublies::BeforeDestruction() {
  TListeProprietesPubliees::BeforeDestruction();
  LibererTout();
}

TCustomParametre* TListeParametresPublies::Parametre(int32_t Rang) const {
  TParametrePublie* Element = ParametrePublie(Rang);
  return Element ? Element->Parametre() : nullptr;
}

void TListeParametresPublies::Deserialiser(IFormatter* Formatter, TClassRef Format) {
  // Must precede the inherited read: this list is the only owner of the old elements, and once
  // replaced they could not be reached to be freed.
  LibererTout();
  TListeProprietesPubliees::Deserialiser(Formatter, Format);
}

void InitialiserListeParametresPublies() { TGestionnaireNomsDeClasse::Enregistrer<TListeParametresPublies>(); }

}  // namespace kz
