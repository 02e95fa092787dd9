/*
 * Encodes text with the key given or, when that is empty, with this class's own default key, and
 * registers the class by name.
 */
#include "framework/Login.h"

#include "framework/GestionnaireNomsDeClasse.h"

namespace kz {

KZ_IMPLEMENTER_CLASSE(TLogin)

std::string TLogin::CleParDefaut() { return LireCleParDefaut(ParametreCleParDefaut); }

std::string TLogin::Encoder(const TMetaclasse& Classe, const std::string& Texte, const std::string& Cle) {
  return TCustomCodage::Encoder(Classe, Texte, Cle.empty() ? CleParDefaut() : Cle);
}

void InitialiserLogin() { TGestionnaireNomsDeClasse::Enregistrer<TLogin>(); }

}  // namespace kz
