/*
 * Moves a 32-bit signed value to and from the formatter, traces it as decimal text, and registers
 * two type names for one class.
 */
#include "framework/ParametreInteger.h"

#include "platform/rtl/Format.h"

namespace kz {

KZ_IMPLEMENTER_CLASSE(TParametreInteger)

void TMethodesParametreInteger::Ecrire(const TValeur& Valeur, IFormatter* Formatter, TClassRef Format) {
  (void)Format;
  Formatter->EcrireInteger(Valeur);
}

// Has to consume what Ecrire produced, or every later field in the stream is misread.
void TMethodesParametreInteger::Lire(TValeur& Valeur, IFormatter* Formatter, TClassRef Format) {
  (void)Format;
  Formatter->LireInteger(Valeur);
}

std::string TMethodesParametreInteger::Tracer(const TValeur& Valeur, TCustomTraceur* Traceur) {
  return Traceur->EcrireValeur("Valeur", IntToStr(Valeur));
}

// INTEGER and LongInt share this class, so both declarations give the same stream form.
void InitialiserParametreInteger() {
  TCustomParametre::EnregistrerType(TParametreInteger::StaticClass(), "INTEGER");
  TCustomParametre::EnregistrerType(TParametreInteger::StaticClass(), "LongInt");
  TGestionnaireNomsDeClasse::Enregistrer<TParametreInteger>();
}

}  // namespace kz
