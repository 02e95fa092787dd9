/*
 * Supplies the element operations that the wide-text array templates take from
 * TMethodesWideString, apart from the short ones inline in the header, and registers the three
 * array classes by name. The registration has to run before a stream re-creates one of these
 * arrays from its class name.
 */
#include "containers/ArrayOfWideString.h"

#include "framework/GestionnaireNomsDeClasse.h"
#include "platform/os/Collation.h"
#include "platform/rtl/Windows1252.h"

namespace kz {

KZ_IMPLEMENTER_CLASSE(TArrayOfWideString)
KZ_IMPLEMENTER_CLASSE(TPagedArrayOfWideString)
KZ_IMPLEMENTER_CLASSE(TFixedArrayOfWideString)

TArrayOfWideString* TMethodesWideString::CreerTableau(int32_t ElementsParPage, bool Dynamique, bool LibererElements,
                                                      bool AvecRamasseMiettes) {
  return Create<TArrayOfWideString>(ElementsParPage, Dynamique, LibererElements, AvecRamasseMiettes);
}

void InitialiserArrayOfWideString() {
  TGestionnaireNomsDeClasse::Enregistrer<TArrayOfWideString>();
  TGestionnaireNomsDeClasse::Enregistrer<TPagedArrayOfWideString>();
  TGestionnaireNomsDeClasse::Enregistrer<TFixedArrayOfWideString>();
}

int8_t TMethodesWideString::Comparer(const std::u16string& Valeur1, const std::u16string& Valeur2, uintptr_t Critere,
                                     int32_t Donnee) {
  (void)Critere;
  (void)Donnee;
  // Equality is as loose as the order: "Abc" against "ABC" gives 0, so code relying on this result
  // takes them for the same text.
  return static_cast<int8_t>(ComparerTextesLocale(Valeur1, Valeur2, COLLATION_IGNORER_CASSE));
}

std::string TMethodesWideString::Tracer(const std::u16string& Valeur, bool Detail, TCustomTraceur* Traceur) {
  (void)Detail;
  return TracerBlocElement(Traceur, "WideString",
                           [&](TCustomTraceur* T) { return T->EcrireValeur("Valeur", Utf16VersCp1252(Valeur)); });
}

}  // namespace kz
