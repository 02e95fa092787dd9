#pragma once
// The ordered list of the published fields of an article class, inherited fields first; the rank of a
// description is the field number. Does not free its elements: the referential owns them.
#include "database/ChampPublie.h"
#include "framework/ListeProprietesPubliees.h"

namespace kz {

class TListeChampsPublies : public TListeProprietesPubliees {
  KZ_CLASSE(TListeChampsPublies, TListeProprietesPubliees)
 public:
  TListeChampsPublies() = default;
  // ClasseElement null: TChampPublie. ClasseProprietaire null: an empty list.
  TListeChampsPublies(TClassRef ClasseProprietaire, TClassRef ClasseElement)
      : TListeProprietesPubliees(ClasseProprietaire, ClasseElement ? ClasseElement : &TChampPublie::StaticClass()) {}

  TChampPublie* Champ(int32_t Rang) const { return dynamic_cast<TChampPublie*>(GetElement(Rang)); }

 protected:
  TClassRef ClasseElementAttendue() const override { return &TChampPublie::StaticClass(); }
};

}  // namespace kz
