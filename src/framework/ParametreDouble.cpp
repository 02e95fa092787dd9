/*
 * Passes a double between a typed parameter and the formatter unchanged, and turns it into text
 * for traces.
 */
#include "framework/ParametreDouble.h"

#include "platform/rtl/Format.h"

namespace kz {

KZ_IMPLEMENTER_CLASSE(TParametreDouble)

void TMethodesParametreDouble::Ecrire(const TValeur& Valeur, IFormatter* Formatter, TClassRef Format) {
  (void)Format;
  Formatter->EcrireDouble(Valeur);
}

// Reads straight into the caller's variable, with no conversion step, as the stored type is
// already a double.
void TMethodesParametreDouble::Lire(TValeur& Valeur, IFormatter* Formatter, TClassRef Format) {
  (void)Format;
  Formatter->LireDouble(Valeur);
}

std::string TMethodesParametreDouble::Tracer(const TValeur& Valeur, TCustomTraceur* Traceur) {
  return Traceur->EcrireValeur("Valeur", FloatToStr(Valeur));
}

// The first registration serves lookup by property type, the second lookup by class name.
void InitialiserParametreDouble() {
  TCustomParametre::EnregistrerType(TParametreDouble::StaticClass(), "Double");
  TGestionnaireNomsDeClasse::Enregistrer<TParametreDouble>();
}

}  // namespace kz
