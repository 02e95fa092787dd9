/*
 * Registers TArrayOfNumero, which its creation from a stream by name depends on; its array
 * behaviour is inherited from TArrayOfCardinal.
 */
#include "containers/ArrayOfNumero.h"

#include "framework/GestionnaireNomsDeClasse.h"
#include "platform/rtl/Modules.h"

namespace kz {

KZ_IMPLEMENTER_CLASSE(TArrayOfNumero)

void InitialiserArrayOfNumero() {
  MessageDebug("Initialisation du module ArrayOfNumero.");
  TGestionnaireNomsDeClasse::Enregistrer<TArrayOfNumero>();
}

}  // namespace kz
