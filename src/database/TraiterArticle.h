#pragma once
// Article visitors: a TListeArticles walk (TListeArticles::Traiter) hands them the articles of the
// list one at a time, setting the visitor's reference (and PositionListe) before each step. They list
// deletable articles, verify, trace, test whether articles can be deleted, and delete them.
//
// The article of a step is the transient article that the held reference gives (GetArticle); the row
// is the reference's IndiceArticle. Every visitor is made registered with the garbage collector: a
// caller frees one it keeps (Free takes it out of the collector), and the collector frees the rest.
// Main thread only.
#include <cstdint>
#include <string>

#include "database/Article.h"

namespace kz {

class TListeArticles;
class TErreur;
class TOptionsVerification;
class TCustomTraceur;

class TCustomTraiterArticle : public TArticleEtReference {
  KZ_CLASSE(TCustomTraiterArticle, TArticleEtReference)
 public:
  TCustomTraiterArticle() : TArticleEtReference(true) {}

  // The rank of the visited entry in the list being walked.
  int32_t PositionListe() const { return FPositionListe; }
  void SetPositionListe(int32_t Position) { FPositionListe = Position; }

  // One step on the article of the held reference; True stops the walk. False here.
  virtual bool TraiterInstance(TListeArticles* Liste);

 private:
  int32_t FPositionListe = 0;
};

// Lists the deletable articles (EstSupprimable null) in Articles, in list order.
class TListerArticleSupprimable : public TCustomTraiterArticle {
  KZ_CLASSE(TListerArticleSupprimable, TCustomTraiterArticle)
 public:
  TListerArticleSupprimable();
  ~TListerArticleSupprimable() override;
  void BeforeDestruction() override;

  // Owned by the visitor (not collected: both would otherwise free it).
  TListeArticles* Articles() const { return FArticles; }
  bool TraiterInstance(TListeArticles* Liste) override;

 private:
  TListeArticles* FArticles = nullptr;
};

// Checks each article: the table's reference-integrity check of the row, then the article's Verifier
// with Options; each error is chained into Resultat under "Erreur Verification Articles".
class TVerifierArticle : public TCustomTraiterArticle {
  KZ_CLASSE(TVerifierArticle, TCustomTraiterArticle)
 public:
  TVerifierArticle() = default;
  TVerifierArticle(TOptionsVerification* Options, TErreur* Resultat) : FOptions(Options), FResultat(Resultat) {}

  TErreur* Resultat() const { return FResultat; }
  bool TraiterInstance(TListeArticles* Liste) override;

 private:
  TOptionsVerification* FOptions = nullptr;
  TErreur* FResultat = nullptr;
};

// Gathers the articles' traces in Texte: with ModeTexte their TracerFin texts separated by CR LF,
// otherwise their Tracer(Detail, Traceur) texts.
class TTracerArticle : public TCustomTraiterArticle {
  KZ_CLASSE(TTracerArticle, TCustomTraiterArticle)
 public:
  TTracerArticle() = default;
  TTracerArticle(TCustomTraceur* Traceur, bool Detail, bool ModeTexte)
      : FTraceur(Traceur), FDetail(Detail), FModeTexte(ModeTexte) {}

  const std::string& Texte() const { return FTexte; }
  bool TraiterInstance(TListeArticles* Liste) override;

 private:
  TCustomTraceur* FTraceur = nullptr;
  bool FDetail = false;
  std::string FTexte;
  bool FModeTexte = false;
};

// Stops at the first article that cannot be deleted, keeping its refusal in Resultat.
class TTesterSuppressionImpossible : public TCustomTraiterArticle {
  KZ_CLASSE(TTesterSuppressionImpossible, TCustomTraiterArticle)
 public:
  TTesterSuppressionImpossible() = default;
  TErreur* Resultat() const { return FResultat; }
  bool TraiterInstance(TListeArticles* Liste) override;

 private:
  TErreur* FResultat = nullptr;
};

// Deletes each article through its own table (SupprimerArticle, row + 1); stops at the first failure,
// whose reason stays in that table's last error.
class TTraiterDestruction : public TCustomTraiterArticle {
  KZ_CLASSE(TTraiterDestruction, TCustomTraiterArticle)
 public:
  TTraiterDestruction() = default;
  bool TraiterInstance(TListeArticles* Liste) override;
};

}  // namespace kz
