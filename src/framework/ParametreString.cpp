/*
 * Passes a byte string to and from the formatter and the tracer without changing its encoding.
 */
#include "framework/ParametreString.h"

namespace kz {

KZ_IMPLEMENTER_CLASSE(TParametreString)

void TMethodesParametreString::Ecrire(const TValeur& Valeur, IFormatter* Formatter, TClassRef Format) {
  (void)Format;
  Formatter->EcrireChaine(Valeur);
}

void TMethodesParametreString::Lire(TValeur& Valeur, IFormatter* Formatter, TClassRef Format) {
  (void)Format;
  Formatter->LireChaine(Valeur);
}

// The text goes to the tracer as it is, so an empty string gives an empty value, not a marker.
std::string TMethodesParametreString::Tracer(const TValeur& Valeur, TCustomTraceur* Traceur) {
  return Traceur->EcrireValeur("Valeur", Valeur);
}

// Registration makes the class reachable by property type and by class name.
void InitialiserParametreString() {
  TCustomParametre::EnregistrerType(TParametreString::StaticClass(), "STRING");
  TGestionnaireNomsDeClasse::Enregistrer<TParametreString>();
}

}  // namespace kz
