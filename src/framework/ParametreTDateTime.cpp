#include "framework/ParametreTDateTime.h"

#include "platform/rtl/Format.h"

namespace kz {

KZ_IMPLEMENTER_CLASSE(TParametreTDateTime)

void TMethodesParametreTDateTime::Ecrire(const TValeur& Valeur, IFormatter* Formatter, TClassRef Format) {
  (void)Format;
  Formatter->EcrireDouble(Valeur);
}

void TMethodesParametreTDateTime::Lire(TValeur& Valeur, IFormatter* Formatter, TClassRef Format) {
  (void)Format;
  Formatter->LireDouble(Valeur);
}

// A value that is no date (read from a damaged stream) is traced as its number rather than raising.
std::string TMethodesParametreTDateTime::Tracer(const TValeur& Valeur, TCustomTraceur* Traceur) {
  std::string Texte;
  try {
    Texte = DateTimeToStr(Valeur);
  } catch (const EConvertError&) {
    Texte = FloatToStr(Valeur);
  }
  return Traceur->EcrireValeur("Valeur", Texte);
}

void InitialiserParametreTDateTime() {
  TCustomParametre::EnregistrerType(TParametreTDateTime::StaticClass(), "TDateTime");
  TGestionnaireNomsDeClasse::Enregistrer<TParametreTDateTime>();
}

}  // namespace kz
