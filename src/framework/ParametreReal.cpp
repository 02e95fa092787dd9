/*
 * Carries a Real as a double through the formatter and the tracer, under its own type name and
 * class.
 */
#include "framework/ParametreReal.h"

#include "platform/rtl/Format.h"

namespace kz {

KZ_IMPLEMENTER_CLASSE(TParametreReal)

void TMethodesParametreReal::Ecrire(const TValeur& Valeur, IFormatter* Formatter, TClassRef Format) {
  (void)Format;
  Formatter->EcrireDouble(Valeur);
}

// No narrowing takes place, so the value read is stored exactly as the formatter delivers it.
void TMethodesParametreReal::Lire(TValeur& Valeur, IFormatter* Formatter, TClassRef Format) {
  (void)Format;
  Formatter->LireDouble(Valeur);
}

std::string TMethodesParametreReal::Tracer(const TValeur& Valeur, TCustomTraceur* Traceur) {
  return Traceur->EcrireValeur("Valeur", FloatToStr(Valeur));
}

// Real stays distinct from Double in the registry although both have the same C++ value type and
// formatter calls.
void InitialiserParametreReal() {
  TCustomParametre::EnregistrerType(TParametreReal::StaticClass(), "Real");
  TGestionnaireNomsDeClasse::Enregistrer<TParametreReal>();
}

}  // namespace kz
