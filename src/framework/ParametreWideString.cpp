/*
 * Streams UTF-16 text without conversion, and converts it to Windows-1252 only for traces.
 */
#include "framework/ParametreWideString.h"

#include "platform/rtl/Windows1252.h"

namespace kz {

KZ_IMPLEMENTER_CLASSE(TParametreWideString)

void TMethodesParametreWideString::Ecrire(const TValeur& Valeur, IFormatter* Formatter, TClassRef Format) {
  (void)Format;
  Formatter->EcrireChaineUnicode(Valeur);
}

// Uses the Unicode read, as Ecrire uses the Unicode write; the byte-string calls have a different
// layout.
void TMethodesParametreWideString::Lire(TValeur& Valeur, IFormatter* Formatter, TClassRef Format) {
  (void)Format;
  Formatter->LireChaineUnicode(Valeur);
}

// The conversion affects the trace alone; Valeur keeps its UTF-16 units.
std::string TMethodesParametreWideString::Tracer(const TValeur& Valeur, TCustomTraceur* Traceur) {
  return Traceur->EcrireValeur("Valeur", Utf16VersCp1252(Valeur));
}

void InitialiserParametreWideString() {
  TCustomParametre::EnregistrerType(TParametreWideString::StaticClass(), "WideString");
  TGestionnaireNomsDeClasse::Enregistrer<TParametreWideString>();
}

}  // namespace kz
