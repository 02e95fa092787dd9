/*
 * Supplies the copy, order and trace operations that the column list template needs for its
 * TCustomChamp pointers. Copying makes a new column of the source's class and has it copy the
 * definition, comparing picks its order from the criterion number, and tracing is left to the
 * column itself.
 */
#include "database/ArrayOfChamp.h"

#include "database/CustomChamp.h"
#include "database/NomTypeEtClasseChamp.h"
#include "platform/rtl/SysUtils.h"

namespace kz {

KZ_IMPLEMENTER_CLASSE(TArrayOfChamp)

void TMethodesChamp::Copier(TCustomChamp* const& Valeur, TCustomChamp*& Copie, TObject* Contexte) {
  Copie = nullptr;
  if (!Valeur) return;
  auto* Assignation = dynamic_cast<IContexteAssignation*>(Contexte);
  if (!Assignation) throw EInvalidCast("Transtypage de classe incorrect");
  // A bare column of the source's class, filled by its definition copy.
  TPtr<TObject> Instance(Valeur->ClassType().NouvelleInstance());
  auto* Colonne = dynamic_cast<TCustomChamp*>(Instance.get());
  if (!Colonne) throw EInvalidCast("Transtypage de classe incorrect");
  Colonne->CopierDefinition(Valeur, Assignation->BaseSource(), Assignation->BaseDestination(),
                            Assignation->TableSource(), Assignation->TableDestination());
  // Instance owns the new column until its definition is copied, so an exception before this point
  // frees it and leaves Copie null.
  Instance.release();
  Copie = Colonne;
}

int8_t TMethodesChamp::Comparer(TCustomChamp* const& Valeur1, TCustomChamp* const& Valeur2, uintptr_t Critere,
                                int32_t Donnee) {
  (void)Donnee;
  if (Critere == 0) {
    // A null sorts before a column and equals another null.
    if (!Valeur1 || !Valeur2) return Valeur1 == Valeur2 ? 0 : Valeur1 ? 1 : -1;
    return ComparerNomsChamp(Valeur1->Nom(), Valeur2->Nom());
  }
  if (Critere == 1) {
    const auto A = reinterpret_cast<uintptr_t>(Valeur1), B = reinterpret_cast<uintptr_t>(Valeur2);
    return A < B ? -1 : A > B ? 1 : 0;
  }
  return 0;
}

std::string TMethodesChamp::Tracer(TCustomChamp* const& Valeur, bool Detail, TCustomTraceur* Traceur) {
  return Valeur ? Valeur->Tracer(Detail, Traceur) : std::string();
}

}  // namespace kz
