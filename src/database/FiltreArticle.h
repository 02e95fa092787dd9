#pragma once
// Article filters: while a reference column looks for the rows that point at an article, the filter is
// given the reference of each such row (SetReference) and asked, with the column, whether the row is
// listed (Accepter). The two concrete filters carry the on-delete rules of reference fields: one to
// test a deletion, one to carry it out.
//
// Every filter is made registered with the garbage collector: a caller frees one it keeps, and the
// collector frees the rest. Main thread only.
#include "database/Article.h"

namespace kz {

class TCustomChamp;

class TCustomFiltreArticle : public TArticleEtReference {
  KZ_CLASSE(TCustomFiltreArticle, TArticleEtReference)
 public:
  TCustomFiltreArticle() : TArticleEtReference(true) {}
  // IgnorerTransitoires: the referential's search skips the reference columns of the transient table
  // of the searched class.
  explicit TCustomFiltreArticle(bool IgnorerTransitoires)
      : TArticleEtReference(true), FIgnorerTransitoires(IgnorerTransitoires) {}

  bool IgnorerTransitoires() const { return FIgnorerTransitoires; }
  // Whether the row of the held reference, found by Champ, is listed. True here: every row.
  virtual bool Accepter(TCustomChamp* Champ);

 private:
  bool FIgnorerTransitoires = false;
};

// The deletion test: lists the rows under RSR_Suppression and RSR_SuppressionInterdite, the latter also
// setting Interdit; the rows under RSR_ValeurParDefaut (and found by a column that is no reference
// column) are not listed.
class TFiltreSuppressionReferencant : public TCustomFiltreArticle {
  KZ_CLASSE(TFiltreSuppressionReferencant, TCustomFiltreArticle)
 public:
  TFiltreSuppressionReferencant() : TCustomFiltreArticle(true) {}
  bool Interdit() const { return FInterdit; }
  bool Accepter(TCustomChamp* Champ) override;

 private:
  bool FInterdit = false;
};

// The deletion itself: lists the rows under RSR_Suppression. A row under RSR_ValeurParDefaut is
// re-pointed at once, before the answer (False), to the default article that the column's target class
// gives for the table of the article being deleted, or to null when it gives none, or when it gives
// the very article being deleted. Consulting this filter therefore changes rows.
class TFiltreDestructionReferencant : public TCustomFiltreArticle {
  KZ_CLASSE(TFiltreDestructionReferencant, TCustomFiltreArticle)
 public:
  TFiltreDestructionReferencant() : TCustomFiltreArticle(true) {}
  bool Accepter(TCustomChamp* Champ) override;
};

}  // namespace kz
