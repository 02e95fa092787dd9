/*
 * Registers the scrambled password class so it can be found by name.
 */
#include "framework/MotDePasse.h"

#include "framework/GestionnaireNomsDeClasse.h"

namespace kz {

KZ_IMPLEMENTER_CLASSE(TMotDePasse)

void InitialiserMotDePasse() { TGestionnaireNomsDeClasse::Enregistrer<TMotDePasse>(); }

}  // namespace kz
