/*
 * Implements the step that each visitor performs on the article or row of its current reference.
 * The result steers the walk: True stops it, False goes on to the next entry. Listing, verifying
 * and tracing return False whatever they find, while the deletion test and the deletion itself
 * stop at the first refusal or failure.
 */
#include "database/TraiterArticle.h"

#include "database/CustomTable.h"
#include "database/ReferenceArticle.h"
#include "database/Table.h"
#include "framework/OptionsVerification.h"
#include "framework/Resultat.h"

namespace kz {

KZ_IMPLEMENTER_CLASSE(TCustomTraiterArticle)
KZ_IMPLEMENTER_CLASSE(TListerArticleSupprimable)
KZ_IMPLEMENTER_CLASSE(TVerifierArticle)
KZ_IMPLEMENTER_CLASSE(TTracerArticle)
KZ_IMPLEMENTER_CLASSE(TTesterSuppressionImpossible)
KZ_IMPLEMENTER_CLASSE(TTraiterDestruction)

bool TCustomTraiterArticle::TraiterInstance(TListeArticles* Liste) {
  (void)Liste;
  return false;
}

// --- TListerArticleSupprimable

TListerArticleSupprimable::TListerArticleSupprimable() : FArticles(Create<TListeArticles>(false, 32, true)) {}

TListerArticleSupprimable::~TListerArticleSupprimable() { FreeAndNil(FArticles); }

// Frees the list early; FreeAndNil leaves null, so the destructor's own call then finds nothing to
// free.
void TListerArticleSupprimable::BeforeDestruction() {
  FreeAndNil(FArticles);
  TCustomTraiterArticle::BeforeDestruction();
}

bool TListerArticleSupprimable::TraiterInstance(TListeArticles* Liste) {
  (void)Liste;
  TArticle* Article = GetArticle();
  // EstSupprimable returns the reason for a refusal, so null means deletable.
  if (Article && !Article->EstSupprimable()) FArticles->AjouterArticle(Article);
  return false;
}

// --- TVerifierArticle

bool TVerifierArticle::TraiterInstance(TListeArticles* Liste) {
  (void)Liste;
  // Needs only the table and the row, so it runs even when GetArticle gives null.
  if (TCustomTable* Table = Reference().Table)
    TErreur::Chainer(Table->VerifierArticle(static_cast<int32_t>(Reference().IndiceArticle)), FResultat,
                     "Erreur Verification Articles");
  if (TArticle* Article = GetArticle())
    TErreur::Chainer(Article->Verifier(FOptions), FResultat, "Erreur Verification Articles");
  return false;
}

// --- TTracerArticle

bool TTracerArticle::TraiterInstance(TListeArticles* Liste) {
  (void)Liste;
  TArticle* Article = GetArticle();
  if (!Article) return false;
  if (FModeTexte) {
    // Separates from earlier text only: "A" then "B" gives "A", CR LF, "B", with no trailing
    // break.
    if (!FTexte.empty()) FTexte += "\r\n";
    FTexte += Article->TracerFin();
  } else {
    FTexte += Article->Tracer(FDetail, FTraceur);
  }
  return false;
}

// --- TTesterSuppressionImpossible

bool TTesterSuppressionImpossible::TraiterInstance(TListeArticles* Liste) {
  (void)Liste;
  TArticle* Article = GetArticle();
  // Overwritten at each step, so a walk that meets no refusal ends with null.
  FResultat = Article ? Article->EstSupprimable() : nullptr;
  return FResultat != nullptr;
}

// --- TTraiterDestruction

bool TTraiterDestruction::TraiterInstance(TListeArticles* Liste) {
  (void)Liste;
  // The walk hands over only live rows of TTables.
  auto* Table = dynamic_cast<TTable*>(Reference().Table);
  // An entry of another kind of table is skipped and the walk continues.
  if (!Table) return false;
  // Rows count from 0 but SupprimerArticle takes numbers from 1, so row 0 is passed as 1.
  // Deletions made before a failure are not undone here.
  return !Table->SupprimerArticle(static_cast<int32_t>(Reference().IndiceArticle) + 1);
}

}  // namespace kz
