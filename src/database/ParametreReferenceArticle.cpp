/*
 * Traces an article-reference parameter and enters its class in the class-name registry.
 */
#include "database/ParametreReferenceArticle.h"

#include "database/CustomTable.h"

namespace kz {

KZ_IMPLEMENTER_CLASSE(TParametreReferenceArticle)

std::string TMethodesParametreReferenceArticle::Tracer(const TValeur& Valeur, TCustomTraceur* Traceur) {
  // The null test must come first: the table is dereferenced below to write its own trace.
  if (EstReferenceNulle(Valeur)) return std::string();
  return Traceur->EcrireValeur("Table", Valeur.Table->Tracer(true, Traceur)) +
         Traceur->EcrireValeur("IndiceArticle", std::to_string(Valeur.IndiceArticle));
}

void InitialiserParametreReferenceArticle() { TGestionnaireNomsDeClasse::Enregistrer<TParametreReferenceArticle>(); }

}  // namespace kz
