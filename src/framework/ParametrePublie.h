#pragma once
// A published parameter: the description of a published property together with the typed parameter
// that holds its value, of the class registered for the property's type name (CustomParametre.h).
#include <string>

#include "framework/CustomParametre.h"
#include "framework/ProprietePubliee.h"

namespace kz {

class TParametrePublie : public TProprietePubliee {
  KZ_CLASSE(TParametrePublie, TProprietePubliee)
 public:
  // The blank description the object stream fills: no parameter.
  TParametrePublie() = default;
  // The description, then Parametre: a new parameter of the class that TAssociationNomClasse holds for
  // the upper-cased NomDuType, named Libelle and not collected. A type name without a parameter class
  // cannot be built: EInvalidOperation names the property and its type.
  TParametrePublie(TClassRef ClasseProprietaire, const std::string& Libelle, const std::string& NomDuType,
                   TTypeKind TypeDonnee, TClassRef ClasseDeLaPropriete, bool Stockee);
  // Frees Parametre first.
  ~TParametrePublie() override;

  // Owned; null only in a description read with a null parameter.
  TCustomParametre* Parametre() const { return FParametre; }

  // The description's data, then Parametre as an object with the same format class. Reading takes the
  // object read (a TCustomParametre or null; any other class is refused by the stream) in place of
  // the parameter held, and keeps it out of the garbage collector whatever its flag said: the
  // description owns it.
  void Serialiser(IFormatter* Formatter, TClassRef Format) override;
  void Deserialiser(IFormatter* Formatter, TClassRef Format) override;

  // The description's lines, then "Parametre" = the parameter's TracerFin, or "NIL".
  std::string TracerContenu(TCustomTraceur* Traceur) override;

 private:
  TCustomParametre* FParametre = nullptr;
};

// Module ParametrePublie: registers the class by name.
void InitialiserParametrePublie();

}  // namespace kz
