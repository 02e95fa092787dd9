/*
 * Gives the array templates their element operations for object references: comparing, tracing,
 * writing, reading and releasing. Each one forwards to the comparable, trace, formatter or
 * collector code, so no state is kept here. InitialiserArrayOfObject has to run before a stream
 * naming one of these arrays is read.
 */
#include "framework/ArrayOfObject.h"

#include "framework/Comparable.h"
#include "framework/GestionnaireNomsDeClasse.h"
#include "framework/RamasseMiettes.h"

namespace kz {

KZ_IMPLEMENTER_CLASSE(TArrayOfTObject)
KZ_IMPLEMENTER_CLASSE(TPagedArrayOfTObject)
KZ_IMPLEMENTER_CLASSE(TFixedArrayOfTObject)

int8_t TMethodesTObject::Comparer(TObject* const& Valeur1, TObject* const& Valeur2, uintptr_t Critere, int32_t Donnee) {
  (void)Donnee;
  // Donnee has no influence on the order; the criterion alone selects it.
  return TCustomComparable::ComparerInstances(Valeur1, Valeur2, Critere);
}

std::string TMethodesTObject::Tracer(TObject* const& Valeur, bool Detail, TCustomTraceur* Traceur) {
  // The lambda captures by reference, so it is usable only while this call runs.
  return TracerBlocElement(Traceur, "TObject",
                           [&](TCustomTraceur* T) { return TCustomTracable::TracerObjet(Valeur, Detail, T); });
}

void TMethodesTObject::Ecrire(TObject* const& Valeur, IFormatter* Formatter, TClassRef Format) {
  // A replaced element still takes its place in the stream, which keeps later LireObjet calls in
  // step.
  Formatter->EcrireObjet(Supports<ISerializable>(Valeur) ? Valeur : nullptr, Format);
}

TObject* TMethodesTObject::Lire(IFormatter* Formatter, TClassRef Format) { return Formatter->LireObjet(Format); }

void TMethodesTObject::PrendreLu(TObject*& Element) { ReprendreDuRamasseMiettes(Element); }

void TMethodesTObject::LibererLu(TObject*& Element) { FreeAndNil(Element); }

TArrayOfTObject* TMethodesTObject::CreerTableau(int32_t ElementsParPage, bool Dynamique, bool LibererElements,
                                                bool AvecRamasseMiettes) {
  return Create<TArrayOfTObject>(ElementsParPage, Dynamique, LibererElements, AvecRamasseMiettes);
}

void InitialiserArrayOfObject() {
  TGestionnaireNomsDeClasse::Enregistrer<TArrayOfTObject>();
  TGestionnaireNomsDeClasse::Enregistrer<TPagedArrayOfTObject>();
  TGestionnaireNomsDeClasse::Enregistrer<TFixedArrayOfTObject>();
}

}  // namespace kz
