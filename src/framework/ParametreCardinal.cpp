/*
 * Carries a 32-bit unsigned value through the formatter and the tracer, and registers it so that
 * three type names lead to the same parameter class.
 */
#include "framework/ParametreCardinal.h"

#include "platform/rtl/Format.h"

namespace kz {

KZ_IMPLEMENTER_CLASSE(TParametreCardinal)

void TMethodesParametreCardinal::Ecrire(const TValeur& Valeur, IFormatter* Formatter, TClassRef Format) {
  (void)Format;
  Formatter->EcrireCardinal(Valeur);
}

void TMethodesParametreCardinal::Lire(TValeur& Valeur, IFormatter* Formatter, TClassRef Format) {
  (void)Format;
  // Must stay the mirror of Ecrire, since the stream position after this value depends on both
  // using the same width.
  Formatter->LireCardinal(Valeur);
}

std::string TMethodesParametreCardinal::Tracer(const TValeur& Valeur, TCustomTraceur* Traceur) {
  return Traceur->EcrireValeur("Valeur", IntToStr(Valeur));
}

// CARDINAL, LONGCARD and UINT32 are synonyms here: a property declared with one of them gets a
// TParametreCardinal.
void InitialiserParametreCardinal() {
  TCustomParametre::EnregistrerType(TParametreCardinal::StaticClass(), "CARDINAL");
  TCustomParametre::EnregistrerType(TParametreCardinal::StaticClass(), "LONGCARD");
  TCustomParametre::EnregistrerType(TParametreCardinal::StaticClass(), "UINT32");
  TGestionnaireNomsDeClasse::Enregistrer<TParametreCardinal>();
}

}  // namespace kz
