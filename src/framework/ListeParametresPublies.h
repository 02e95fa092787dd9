#pragma once
// The published parameters of one object: one TParametrePublie (or a subclass) per published
// property of its class. It holds the values of every TSerializable and gives it its serialised form.
// Unlike its base, it owns its elements, also those it read from a stream.
#include "framework/ListeProprietesPubliees.h"
#include "framework/ParametrePublie.h"

namespace kz {

class TListeParametresPublies : public TListeProprietesPubliees {
  KZ_CLASSE(TListeParametresPublies, TListeProprietesPubliees)
 public:
  // The blank list the object stream fills.
  TListeParametresPublies() = default;
  // A null ClasseElement means TParametrePublie; another class must derive from it (else EInvalidCast).
  TListeParametresPublies(TClassRef ClasseProprietaire, TClassRef ClasseElement);

  // Frees every element.
  void BeforeDestruction() override;

  // The parameter of the element at that rank (from 0); null beyond the list or for an element read
  // without parameter.
  TCustomParametre* Parametre(int32_t Rang) const;
  TParametrePublie* ParametrePublie(int32_t Rang) const { return dynamic_cast<TParametrePublie*>(GetElement(Rang)); }

  // Elements held before a read are freed first; only published parameters are read as elements.
  void Deserialiser(IFormatter* Formatter, TClassRef Format) override;

 protected:
  TClassRef ClasseElementAttendue() const override { return &TParametrePublie::StaticClass(); }
};

// Module ListeParametresPublies: registers the class by name.
void InitialiserListeParametresPublies();

}  // namespace kz
