/*
 * Writes, reads and traces boolean parameters by delegating to the formatter or tracer, and
 * registers the type under a name and as a class.
 */
#include "framework/ParametreBooleen.h"

namespace kz {

KZ_IMPLEMENTER_CLASSE(TParametreBooleen)

void TMethodesParametreBooleen::Ecrire(const TValeur& Valeur, IFormatter* Formatter, TClassRef Format) {
  (void)Format;
  Formatter->EcrireBooleen(Valeur);
}

void TMethodesParametreBooleen::Lire(TValeur& Valeur, IFormatter* Formatter, TClassRef Format) {
  (void)Format;
  Formatter->LireBooleen(Valeur);
}

std::string TMethodesParametreBooleen::Tracer(const TValeur& Valeur, TCustomTraceur* Traceur) {
  // The trace text is fixed here and does not depend on how a formatter writes booleans.
  return Traceur->EcrireValeur("Valeur", Valeur ? "True" : "False");
}

void InitialiserParametreBooleen() {
  TCustomParametre::EnregistrerType(TParametreBooleen::StaticClass(), "BOOLEAN");
  TGestionnaireNomsDeClasse::Enregistrer<TParametreBooleen>();
}

}  // namespace kz
