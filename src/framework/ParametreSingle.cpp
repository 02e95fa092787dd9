/*
 * Carries a float through the formatter's double operations, so the stream holds the widened
 * value.
 */
#include "framework/ParametreSingle.h"

#include "platform/rtl/Format.h"

namespace kz {

KZ_IMPLEMENTER_CLASSE(TParametreSingle)

void TMethodesParametreSingle::Ecrire(const TValeur& Valeur, IFormatter* Formatter, TClassRef Format) {
  (void)Format;
  Formatter->EcrireDouble(Valeur);
}

void TMethodesParametreSingle::Lire(TValeur& Valeur, IFormatter* Formatter, TClassRef Format) {
  (void)Format;
  // LireDouble needs a double to fill. A float such as 0.5 or 0.1f widens exactly, so narrowing it
  // again restores the same float.
  double Lu = Valeur;
  Formatter->LireDouble(Lu);
  Valeur = static_cast<float>(Lu);
}

std::string TMethodesParametreSingle::Tracer(const TValeur& Valeur, TCustomTraceur* Traceur) {
  return Traceur->EcrireValeur("Valeur", FloatToStr(Valeur));
}

void InitialiserParametreSingle() {
  TCustomParametre::EnregistrerType(TParametreSingle::StaticClass(), "Single");
  TGestionnaireNomsDeClasse::Enregistrer<TParametreSingle>();
}

}  // namespace kz
