#pragma once
// The column lists: a table's columns (criterion 0, by name, case-folded) and the referential's lists
// of reference columns (criterion 1, by address). Never owning: whoever owns the columns frees them.
// Assigning a column list copies each column through a TParametreAssignationChamp context: a bare
// column of the source's class, filled by its CopierDefinition.
#include <cstdint>
#include <string>

#include "framework/TemplateArrayFormes.h"

namespace kz {

class TCustomChamp;

struct TMethodesChamp {
  using TElement = TCustomChamp*;
  static TCustomChamp* Vide() { return nullptr; }
  // REQUIRES: Contexte is a TParametreAssignationChamp (EInvalidCast otherwise).
  static void Copier(TCustomChamp* const& Valeur, TCustomChamp*& Copie, TObject* Contexte);
  // Criterion 0: names, case-folded as the registry; 1: addresses; other criteria: 0.
  static int8_t Comparer(TCustomChamp* const& Valeur1, TCustomChamp* const& Valeur2, uintptr_t Critere, int32_t Donnee);
  static std::string Tracer(TCustomChamp* const& Valeur, bool Detail, TCustomTraceur* Traceur);
  static void Ecrire(TCustomChamp* const&, IFormatter*, TClassRef) {}
  static TCustomChamp* Lire(IFormatter*, TClassRef) { return nullptr; }
};

class TArrayOfChamp final : public TArrayClass<TMethodesChamp> {
  KZ_CLASSE(TArrayOfChamp, TArrayClass<TMethodesChamp>)
 public:
  TArrayOfChamp() = default;
  TArrayOfChamp(int32_t ElementsParPage, bool Dynamique, bool LibererElements, bool AvecRamasseMiettes)
      : TArrayClass(ElementsParPage, Dynamique, LibererElements, AvecRamasseMiettes) {}
};

}  // namespace kz
