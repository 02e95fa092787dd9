#pragma once
// Field access paths. A derived field's value is not set: it is read from the articles that a walk
// reaches from the article, step by step. A step (TypeItemInfoAcces) names an article class, a field
// number of that class and a filter. When the article at hand is of the step's class the step goes
// forward (a reference field gives the article it points at, any other field keeps the article);
// otherwise it goes backward (the articles of the step's class whose reference field points at it).
// Each step keeps what its filter accepts; a step without filter (a path read from a stream carries
// none) keeps everything.
//
// TInfosAcces is the path; it owns its steps' filters. TInfosAccesPourChamp is the state of one
// derived column: it walks the path (ArticlesAtteints), remembers the tables of each step, and listens
// to the columns along the way so that the column's kept values are computed again after a change.
//
// Serialised form of a path: that of the array template, each step written as its class name (Int32
// length, bytes) then its field number (Int32); the filters are not written. Main thread only.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "database/TraiterArticle.h"
#include "framework/ObjetEvent.h"
#include "framework/TemplateArrayFormes.h"
#include "platform/rtl/Classes.h"

namespace kz {

class TBase;
class TCustomFiltreArticle;
class TAssociationCardinalObjet;

struct TypeItemInfoAcces {
  TClassRef ClasseArticle = &TArticle::StaticClass();
  int32_t NumeroChamp = MaxInt;
  // Owned by the path; null: every article is kept.
  TCustomFiltreArticle* Filtre = nullptr;
};

// (TArticle, MaxInt, null): an emptied slot.
inline TypeItemInfoAcces ItemInfoAccesVide() { return TypeItemInfoAcces(); }

class TArrayOfItemInfoAcces;

struct TMethodesItemInfoAcces {
  using TElement = TypeItemInfoAcces;
  static TypeItemInfoAcces Vide() { return ItemInfoAccesVide(); }
  static void Copier(const TypeItemInfoAcces& Valeur, TypeItemInfoAcces& Copie, TObject*) { Copie = Valeur; }
  // The class names (ASCII letters folded), then the field numbers as unsigned; the filter plays no part.
  static int8_t Comparer(const TypeItemInfoAcces& Valeur1, const TypeItemInfoAcces& Valeur2, uintptr_t Critere,
                         int32_t Donnee);
  // Block "Element" "TypeItemInfoAcces" with the lines "ClasseArticle" and "NumeroChamp".
  static std::string Tracer(const TypeItemInfoAcces& Valeur, bool Detail, TCustomTraceur* Traceur);
  static void Ecrire(const TypeItemInfoAcces& Valeur, IFormatter* Formatter, TClassRef Format);
  // The class must be a registered article class (EReadError otherwise); no filter.
  static TypeItemInfoAcces Lire(IFormatter* Formatter, TClassRef Format);
  static TArrayOfItemInfoAcces* CreerTableau(int32_t ElementsParPage, bool Dynamique, bool LibererElements,
                                             bool AvecRamasseMiettes);
};

// The system's _ARRAY_ITERATOR_ over the steps of a path: a walk by rank that neither owns nor keeps
// the array alive; it must not outlive it.
class TArrayIteratorItemInfoAcces {
 public:
  explicit TArrayIteratorItemInfoAcces(TCustomArrayClass<TMethodesItemInfoAcces>* Tableau) : FTableau(Tableau) {}
  TArrayIteratorItemInfoAcces(const TArrayIteratorItemInfoAcces&) = delete;
  TArrayIteratorItemInfoAcces& operator=(const TArrayIteratorItemInfoAcces&) = delete;

  // One rank further; True while the rank is below the array's count.
  bool MoveNext() { return ++FPosition < FTableau->GetNombreElements(); }
  // The step at the current rank; ItemInfoAccesVide before the first MoveNext.
  TypeItemInfoAcces GetCurrent() const {
    return FPosition <= -1 ? ItemInfoAccesVide() : FTableau->GetElement(FPosition);
  }

 private:
  int32_t FPosition = -1;
  TCustomArrayClass<TMethodesItemInfoAcces>* FTableau;
};

class TArrayOfItemInfoAcces : public TArrayClass<TMethodesItemInfoAcces> {
  KZ_CLASSE(TArrayOfItemInfoAcces, TArrayClass<TMethodesItemInfoAcces>)
 public:
  TArrayOfItemInfoAcces() = default;
  TArrayOfItemInfoAcces(int32_t ElementsParPage, bool Dynamique, bool LibererElements, bool AvecRamasseMiettes)
      : TArrayClass(ElementsParPage, Dynamique, LibererElements, AvecRamasseMiettes) {}

  // A new iterator at position -1, freed by the caller.
  std::unique_ptr<TArrayIteratorItemInfoAcces> GetEnumerator() {
    return std::make_unique<TArrayIteratorItemInfoAcces>(this);
  }
};

// A path: its steps in order. It owns its filters and frees them with itself.
class TInfosAcces : public TArrayOfItemInfoAcces {
  KZ_CLASSE(TInfosAcces, TArrayOfItemInfoAcces)
 public:
  // Pages of 32, dynamic, not collected: the field description that holds the path owns it.
  TInfosAcces() : TArrayOfItemInfoAcces(32, true, false, false) {}
  ~TInfosAcces() override;
  // Frees the filters.
  void BeforeDestruction() override;

  // Appends a step; the path takes Filtre (out of the garbage collector). Filtre may be null.
  void AjouterEtape(TClassRef ClasseArticle, int32_t NumeroChamp, TCustomFiltreArticle* Filtre);
  // The steps of Source without their filters, which stay Source's.
  void Assign(TObject* Source, TObject* Contexte = nullptr) override;
  // Frees the filters with the steps (also before a stream fills the path).
  void Vider() override;

 private:
  void LibererFiltres();
};

// The state of a derived column's path. Base, the tables of each step and the subscriptions come from
// the first walk; a later walk that finds the base's tables of a step changed takes them afresh (its
// subscriptions with them), so that no freed table is ever walked and new ones are heard.
class TInfosAccesPourChamp : public TObjetAbonne {
  KZ_CLASSE(TInfosAccesPourChamp, TObjetAbonne)
 public:
  // Chemin is not owned: the field description owns it and outlives the column.
  explicit TInfosAccesPourChamp(TInfosAcces* Chemin);
  ~TInfosAccesPourChamp() override;
  // Ends the subscriptions to the columns of the tables that still exist, frees the tables' lists.
  void BeforeDestruction() override;

  // A value along the path changed since the last walk.
  bool Perime() const { return FPerime; }
  TInfosAcces* Chemin() const { return FChemin; }
  TBase* Base() const { return FBase; }
  // The tables of step Etape (null before the first walk).
  TObjectList* TablesEtape(int32_t Etape) const;
  // The last step's field number; MaxInt for a path without step.
  int32_t NumeroChampFinal() const;

  // Perime := True; the broadcast goes on.
  bool Notifier(TObject* Emetteur, TypeEventId Evenement, void* Donnee) override;
  // A new list (garbage-collected) of the articles at the end of the path from the article of
  // Reference; empty when Reference is not a live article of a TTable. Clears Perime.
  TListeArticles* ArticlesAtteints(const TypeReferenceArticle& Reference);

 private:
  // The tables of each step, taken afresh when they changed; subscriptions follow.
  void MettreAJourTables();
  void Abonner(TObjectList* Tables, int32_t NumeroChamp);
  void Desabonner(TObjectList* Tables, int32_t NumeroChamp);

  bool FPerime = false;
  // Not read at destruction: the path may be freed first (at program end).
  TInfosAcces* FChemin;
  // The field number of each step whose tables are listened to.
  std::vector<int32_t> FNumerosEtapes;
  TBase* FBase = nullptr;
  bool FBaseConnue = false;
  TAssociationCardinalObjet* FTablesParEtape = nullptr;
};

// One step of a walk over a list of articles (see TInfosAccesPourChamp::ArticlesAtteints): what each
// article leads to is added to Resultats. Never stops the walk.
class TTraitementInfosAcces : public TCustomTraiterArticle {
  KZ_CLASSE(TTraitementInfosAcces, TCustomTraiterArticle)
 public:
  TTraitementInfosAcces() = default;
  // LibererResultats: Resultats is freed with the visitor.
  explicit TTraitementInfosAcces(bool LibererResultats) : FLibererResultats(LibererResultats) {}
  ~TTraitementInfosAcces() override;
  void BeforeDestruction() override;

  // The step to carry out.
  void DefinirEtape(const TypeItemInfoAcces& Etape, TObjectList* Tables);
  // What the step reached so far; null before the first addition.
  TListeArticles* Resultats() const { return FResultats; }
  bool TraiterInstance(TListeArticles* Liste) override;

 private:
  void Ajouter(const TypeReferenceArticle& Reference);
  void AjouterListe(TListeArticles* Liste);

  TClassRef FClasseArticle = nullptr;
  int32_t FNumeroChamp = MaxInt;
  TCustomFiltreArticle* FFiltre = nullptr;
  TObjectList* FTables = nullptr;
  bool FLibererResultats = false;
  TListeArticles* FResultats = nullptr;
};

}  // namespace kz
