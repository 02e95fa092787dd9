/*
 * Gives the text arrays their case-insensitive locale order, their trace, their registration and
 * their enumerator. The order goes through the system collation rather than a byte comparison.
 */
#include "containers/ArrayOfString.h"

#include "framework/GestionnaireNomsDeClasse.h"
#include "platform/os/Collation.h"

namespace kz {

KZ_IMPLEMENTER_CLASSE(TArrayOfString)
KZ_IMPLEMENTER_CLASSE(TPagedArrayOfString)
KZ_IMPLEMENTER_CLASSE(TFixedArrayOfString)

TArrayOfString* TMethodesString::CreerTableau(int32_t ElementsParPage, bool Dynamique, bool LibererElements,
                                              bool AvecRamasseMiettes) {
  return Create<TArrayOfString>(ElementsParPage, Dynamique, LibererElements, AvecRamasseMiettes);
}

void InitialiserArrayOfString() {
  TGestionnaireNomsDeClasse::Enregistrer<TArrayOfString>();
  TGestionnaireNomsDeClasse::Enregistrer<TPagedArrayOfString>();
  TGestionnaireNomsDeClasse::Enregistrer<TFixedArrayOfString>();
}

int8_t TMethodesString::Comparer(const std::string& Valeur1, const std::string& Valeur2, uintptr_t Critere,
                                 int32_t Donnee) {
  (void)Critere;
  (void)Donnee;
  // The narrowing relies on a result that fits in 8 bits; a 256 would turn into 0 and make two
  // different texts equal.
  return static_cast<int8_t>(ComparerTextesLocale(Valeur1, Valeur2, COLLATION_IGNORER_CASSE));
}

std::string TMethodesString::Tracer(const std::string& Valeur, bool Detail, TCustomTraceur* Traceur) {
  (void)Detail;
  return TracerBlocElement(Traceur, "STRING", [&](TCustomTraceur* T) { return T->EcrireValeur("Valeur", Valeur); });
}

std::unique_ptr<TArrayIterator> GetEnumerator(TCustomArrayClass<TMethodesString>* Tableau) {
  // The iterator starts before the first element, so MoveNext comes before GetCurrent. With two
  // elements it answers True, True, then False, leaving the rank at 2, where there is no element
  // to read.
  return std::make_unique<TArrayIterator>(Tableau);
}

}  // namespace kz
