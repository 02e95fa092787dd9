/*
 * Supplies the parameter template with its steps for a TypeIdent; Ecrire and Lire must stay
 * symmetrical, one cardinal each, and both ignore Format.
 */
#include "network/netbase/ParametreIdent.h"

namespace kz {

KZ_IMPLEMENTER_CLASSE(TParametreIdent)

void TMethodesParametreIdent::Ecrire(const TValeur& Valeur, IFormatter* Formatter, TClassRef Format) {
  (void)Format;
  Formatter->EcrireCardinal(Valeur);
}

void TMethodesParametreIdent::Lire(TValeur& Valeur, IFormatter* Formatter, TClassRef Format) {
  (void)Format;
  Formatter->LireCardinal(Valeur);
}

std::string TMethodesParametreIdent::Tracer(const TValeur& Valeur, TCustomTraceur* Traceur) {
  return Traceur->EcrireValeur("Valeur", std::to_string(Valeur));
}

}  // namespace kz
