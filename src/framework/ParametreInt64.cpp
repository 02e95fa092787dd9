/*
 * Moves a 64-bit signed value to and from the formatter, keeping its full range, and registers the
 * class for that type.
 */
#include "framework/ParametreInt64.h"

#include "platform/rtl/Format.h"

namespace kz {

KZ_IMPLEMENTER_CLASSE(TParametreInt64)

void TMethodesParametreInt64::Ecrire(const TValeur& Valeur, IFormatter* Formatter, TClassRef Format) {
  (void)Format;
  Formatter->EcrireInt64(Valeur);
}

// Pairs with Ecrire; reading through a narrower call would leave bytes behind for the next field.
void TMethodesParametreInt64::Lire(TValeur& Valeur, IFormatter* Formatter, TClassRef Format) {
  (void)Format;
  Formatter->LireInt64(Valeur);
}

std::string TMethodesParametreInt64::Tracer(const TValeur& Valeur, TCustomTraceur* Traceur) {
  return Traceur->EcrireValeur("Valeur", IntToStr(Valeur));
}

// One type name is enough here; the class is registered separately under its own name.
void InitialiserParametreInt64() {
  TCustomParametre::EnregistrerType(TParametreInt64::StaticClass(), "Int64");
  TGestionnaireNomsDeClasse::Enregistrer<TParametreInt64>();
}

}  // namespace kz
