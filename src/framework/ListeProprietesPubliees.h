#pragma once
// The ordered list of the published properties of a class, as descriptions (TProprietePubliee or a
// subclass). An object array of the contiguous shape: 32 elements per page, dynamic, not collected.
// It does not free its elements (TListeParametresPublies does).
#include "framework/ArrayOfObject.h"
#include "framework/ProprietePubliee.h"

namespace kz {

class TListeProprietesPubliees : public TArrayOfTObject {
  KZ_CLASSE(TListeProprietesPubliees, TArrayOfTObject)
 public:
  // The blank list the object stream fills.
  TListeProprietesPubliees() = default;
  // One element per entry of ClasseProprietaire's ListeInfosProprietes, in order, made by
  // ClasseElement's CreateDepuisInfo (null ClasseElement: TProprietePubliee; a class that is not a
  // description raises EInvalidCast). An entry asking for a rank beyond the next one is preceded by
  // blank descriptions (empty name and type, kind 0, class TObject, not stored) up to that rank. A null
  // ClasseProprietaire gives an empty list. When an element cannot be made, the ones already made are
  // freed and the error goes on.
  TListeProprietesPubliees(TClassRef ClasseProprietaire, TClassRef ClasseElement);

  TClassRef ClasseProprietaire() const { return FClasseProprietaire; }
  TClassRef ClasseElement() const { return FClasseElement; }
  // The description at that rank; null beyond the list.
  TProprietePubliee* Propriete(int32_t Rang) const { return dynamic_cast<TProprietePubliee*>(GetElement(Rang)); }

  // Data: the array layout (each element as an object), then the names of ClasseProprietaire and
  // ClasseElement ("NIL" for an unset class). Reading takes only descriptions as elements; a name that
  // is not a registered class of the right kind leaves the field null. A damaged stream frees what
  // was read.
  void Serialiser(IFormatter* Formatter, TClassRef Format) override;
  void Deserialiser(IFormatter* Formatter, TClassRef Format) override;

 protected:
  TObject* LireElement(IFormatter* Formatter, TClassRef Format) override;
  // The class every element read must have.
  virtual TClassRef ClasseElementAttendue() const { return &TProprietePubliee::StaticClass(); }
  // Frees every element and empties the list.
  void LibererTout();

 private:
  void Remplir();

  TClassRef FClasseProprietaire = nullptr;
  TClassRef FClasseElement = nullptr;
};

// Module ListeProprietesPubliees: registers the class by name.
void InitialiserListeProprietesPubliees();

}  // namespace kz
