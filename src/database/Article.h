#pragma once
// Articles: the records of the object database. A TArticle object is only a view on the values that
// live in the columns of a table, bound to a table and a row.
//
// - A persistent view designates a row of a TTable. The table's factory hands out one view per row and
//   frees them all at the next idle pass (the collectables service): a raw TArticle* of a view is good
//   for the current turn of the main loop only. Keep a TVueArticle to hold on to a view across idle
//   passes: it answers null once the view is gone, and never a freed object.
// - A transient article owns a row of its class's transient table: a private copy of the values, which
//   may be linked to an origin article. It is handed back with TTableDeTransitoires::LibererArticle;
//   one still handed out at an idle pass is freed with a warning on the default trace writer.
// - An alias is a view that assignment re-points instead of copying.
//
// Article classes derive from TArticle, declare their fields as published properties read and written
// through the typed accessors below (each property passing its field number), and may override the
// class-level operations CreerIndex, CreerArticlesParDefaut and ArticleParDefaut as static functions.
// They inherit the constructor (`using TArticle::TArticle;`). Article objects are made with
// Create<...> (or the class's Creer): a transient article takes its row in AfterConstruction, where the
// most derived class is known. Main thread only.
#include <cstdint>
#include <string>
#include <type_traits>

#include "database/CustomChamp.h"
#include "database/CustomTable.h"
#include "database/ReferenceArticle.h"
#include "database/TypesDatabase.h"
#include "framework/Collectable.h"
#include "framework/ObjetInterfacable.h"
#include "framework/TemplateArrayFormes.h"

namespace kz {

class TTable;
class TTableDeTransitoires;
class TFabriqueArticles;
class TListeChampsPublies;
class TErreur;

class TArticle : public TObjetInterfacable, public IXMLExportable, public IVerifiable, public ITracable {
 public:
  // Class-level operations of an article class.
  struct TMetaclasse : TClass {
    using TClass::TClass;
    // A new list (owned by the caller) of the class's published fields, inherited ones first.
    virtual TListeChampsPublies* ListeChampsPublies() const = 0;
    // Called while a TTable of the class is built, right after "Index0".
    virtual void CreerIndex(TTable* Table) const = 0;
    virtual void CreerArticlesParDefaut(TTable* Table) const = 0;
    // The article that references are re-pointed to when their target is deleted; null here.
    virtual TArticle* ArticleParDefaut(TTable* Table) const = 0;
    // The virtual constructor: Create<Classe>(Table, Genre, Numero, Fabrique).
    virtual TArticle* Creer(TCustomTable* Table, TypeGenreArticle Genre, int32_t Numero,
                            TFabriqueArticles* Fabrique) const = 0;
  };
  template <class T, class Base = TMetaclasse>
  struct TMetaclasseDe : TObjetInterfacable::TMetaclasseDe<T, Base> {
    using TObjetInterfacable::TMetaclasseDe<T, Base>::TMetaclasseDe;
    TListeChampsPublies* ListeChampsPublies() const override { return T::ListeChampsPublies(*this); }
    void CreerIndex(TTable* Table) const override { T::CreerIndex(Table); }
    void CreerArticlesParDefaut(TTable* Table) const override { T::CreerArticlesParDefaut(Table); }
    TArticle* ArticleParDefaut(TTable* Table) const override { return T::ArticleParDefaut(Table); }
    TArticle* Creer(TCustomTable* Table, TypeGenreArticle Genre, int32_t Numero,
                    TFabriqueArticles* Fabrique) const override {
      if constexpr (std::is_abstract_v<T> ||
                    !std::is_constructible_v<T, TCustomTable*, TypeGenreArticle, int32_t, TFabriqueArticles*>)
        return CreerAbstrait(this);
      else
        return Create<T>(Table, Genre, Numero, Fabrique);
    }
  };

  KZ_CLASSE(TArticle, TObjetInterfacable)
  KZ_INTERFACES(IXMLExportable, IVerifiable, ITracable)
 public:
  // Handle: the next value of the program-wide counter (the first article gets 1). A transient
  // article's Table and Numero are ignored: it takes a row of its class's transient table in
  // AfterConstruction. Any other kind designates row Numero - 1 of Table.
  TArticle(TCustomTable* Table, TypeGenreArticle Genre, int32_t Numero, TFabriqueArticles* Fabrique);
  ~TArticle() override;
  void AfterConstruction() override;
  // A transient article frees its row.
  void BeforeDestruction() override;

  // --- Class-level operations (the defaults; an article class declares statics of the same names)

  // The class's published fields as descriptions with the default reference options.
  static TListeChampsPublies* ListeChampsPublies(const TClass& Classe);
  static void CreerIndex(TTable*) {}
  static void CreerArticlesParDefaut(TTable*) {}
  static TArticle* ArticleParDefaut(TTable*) { return nullptr; }
  // The transient table of an article class, made on first use.
  static TTableDeTransitoires* TableDesTransitoires(const TClass& Classe);

  // --- Properties

  int32_t Handle() const { return FHandle; }
  TypeGenreArticle Genre() const { return FGenre; }
  TCustomTable* Table() const { return FTable; }
  // The row, MaxInt once invalid.
  int32_t Indice() const { return FIndice; }
  int32_t PositionIndex() const { return FPositionIndex; }
  void SetPositionIndex(int32_t Position) { FPositionIndex = Position; }
  TypeEtatInstance Etat() const { return FEtat; }

  // Valid state, a table, and (unless transient) a row that holds an article.
  bool EstValide() const;
  // (row, table); a transient article gives its origin; an invalid article the all-zero reference.
  TypeReferenceArticle LireReference() const;
  // State EI_Detruite, row MaxInt.
  void Invalider();
  // A transient article links its row to article Numero of Table (copying the values when Copier);
  // any other kind re-points the view.
  void Rattacher(TCustomTable* Table, int32_t Numero, bool Copier);
  // A transient article drops its link; nothing for the other kinds.
  void Detacher();
  // Table := null, row MaxInt (a view whose row is gone, or that its factory frees).
  void DetacherDeLaTable();

  // The live article with that Handle, or null once it is freed.
  static TArticle* ArticleVivant(int32_t Handle);

  // --- Virtual operations

  // Transient: every field of the row back to its empty value; nothing for the other kinds.
  virtual void ReinitialiserValeurs();
  // False when either article is invalid; True without writing for the same row. An alias re-points;
  // a persistent view and a transient article take Source's values (ModifierArticle of the table).
  virtual bool Assigner(TArticle* Source);
  // As Assigner; a transient article also takes Source (or Source's origin) as its origin.
  virtual bool AssignerEtRattacher(TArticle* Source);
  // Adds this article to Table (a TTable) as a new article; null on success.
  virtual TErreur* Creer(TCustomTable* Table);
  // Assigner(Source) when given; a transient article then writes itself back into its origin.
  virtual TErreur* Modifier(TArticle* Source);
  // Null when the article may be deleted: no article points at it through a rule-1 reference
  // (RSR_SuppressionInterdite), and every article pointing at it through a rule-0 reference
  // (RSR_Suppression) may itself be deleted. Otherwise "Suppression article Impossible : <classe>",
  // holding the refusal of the first rule-0 referencer that cannot be deleted, when there is one. An
  // article asked again while its own test runs (references that loop through subclasses) answers null:
  // the outer test decides.
  virtual TErreur* EstSupprimable();
  // A new list (garbage-collected) of the articles of Articles that may be deleted, in list order.
  virtual TListeArticles* ArticlesSupprimables(TListeArticles* Articles);
  // Deletes the article from its table (a transient article deletes its origin); a persistent view
  // is then detached.
  virtual TErreur* Supprimer();

  // --- Typed accessors (field number = rank of the published field). Reads and writes go to the row
  // through the column; a column of another class raises EInvalidCast, an article without table
  // raises EDatabase. Writes raise no event and keep no index: they fill models and new articles.

  uint32_t GetChampCardinal(int32_t NumeroChamp) const;
  void SetChampCardinal(int32_t NumeroChamp, uint32_t Valeur);
  int32_t GetChampInteger(int32_t NumeroChamp) const;
  void SetChampInteger(int32_t NumeroChamp, int32_t Valeur);
  std::string GetChampString(int32_t NumeroChamp) const;
  void SetChampString(int32_t NumeroChamp, const std::string& Valeur);
  // No ownership is taken.
  TObject* GetChampObject(int32_t NumeroChamp) const;
  void SetChampObject(int32_t NumeroChamp, TObject* Valeur);

  // The same for any column class C of the template.
  template <class C>
  typename C::TValeur GetValeurChamp(int32_t NumeroChamp) const {
    return Colonne<C>(NumeroChamp)->GetValeur(FIndice);
  }
  template <class C>
  void SetValeurChamp(int32_t NumeroChamp, const typename C::TValeur& Valeur) {
    Colonne<C>(NumeroChamp)->SetValeur(FIndice, Valeur);
  }

  // Null: an article class checks its own data by overriding it.
  TErreur* Verifier(TOptionsVerification* Options) override;
  // A new child element "article" of Noeud with "numero" (the article's number: its origin's for a
  // transient article, MaxInt when invalid or linked to nothing); under it, for a valid article, the
  // element of each column in field order ("champ", see TCustomChamp::ExporterXML) whose text is the
  // article's value of that field.
  void ExporterXML(IXMLNode* Noeud, uint8_t Mode, IXMLNode*& NoeudCree) override;

  // --- IVerifiable: the options and the switch live in a delegate made on first use.

  void DesactiverVerification(TOptionsVerification* Options, TErreur* Erreur) override;
  TypeOptionsVerification GetOptions(TypeGenreVerification Genre) override;
  void SetOptions(TypeGenreVerification Genre, TypeOptionsVerification Options) override;
  bool GetVerificationActive() override;
  void SetVerificationActive(bool Valeur) override;
  void AjouterOptions(TypeGenreVerification Genre, TypeOptionsVerification Options) override;
  void RetirerOptions(TypeGenreVerification Genre, TypeOptionsVerification Options) override;

  // --- Trace (the flag lives in a delegate made on first use; on by default)

  bool GetTraceActive() override;
  void SetTraceActive(bool Valeur) override;
  // With Detail the row's trace; without, a block "classe" holding TracerContenu and TracerDetail.
  std::string Tracer(bool Detail, TCustomTraceur* Traceur) override;
  std::string TracerContenu(TCustomTraceur*) override { return std::string(); }
  std::string TracerDetail(bool, TCustomTraceur*) override { return std::string(); }
  // The row's values joined by " | ".
  std::string TracerFin() override;

 protected:
  [[noreturn]] static TArticle* CreerAbstrait(const TClass* Classe);
  // The column NumeroChamp of the table, of class C.
  template <class C>
  C* Colonne(int32_t NumeroChamp) const {
    auto* Champ = dynamic_cast<C*>(ColonneBrute(NumeroChamp));
    if (!Champ) ColonneIncorrecte();
    return Champ;
  }
  TCustomChamp* ColonneBrute(int32_t NumeroChamp) const;
  [[noreturn]] static void ColonneIncorrecte();
  TCustomVerifiable* Verifiable();

  TCustomVerifiable* FVerifiable = nullptr;
  TCustomTracable* FTracable = nullptr;
  int32_t FHandle = 0;
  TypeGenreArticle FGenre = GA_Persistant;
  TCustomTable* FTable = nullptr;
  int32_t FIndice = MaxInt;
  int32_t FPositionIndex = 0;
  TypeEtatInstance FEtat = EI_Valide;
};

// The class-level operations of an article class. REQUIRES: a class derived from TArticle.
inline const TArticle::TMetaclasse& MetaclasseArticle(const TClass& Classe) {
  return Metaclasse<TArticle::TMetaclasse>(Classe);
}

// A handle on an article object that survives the object: Article() gives the object while it lives
// and null once it has been freed (at an idle pass, by its factory, or directly). Copyable.
class TVueArticle {
 public:
  TVueArticle() = default;
  explicit TVueArticle(TArticle* Article) : FHandle(Article ? Article->Handle() : 0) {}
  TArticle* Article() const { return FHandle ? TArticle::ArticleVivant(FHandle) : nullptr; }
  // Alive and valid (EstValide).
  bool EstValide() const {
    TArticle* A = Article();
    return A && A->EstValide();
  }
  int32_t Handle() const { return FHandle; }

 private:
  int32_t FHandle = 0;
};

struct TMethodesArticle {
  using TElement = TArticle*;
  static TArticle* Vide() { return nullptr; }
  // No copy: an article array is never copied.
  static void Copier(TArticle* const&, TArticle*& Copie, TObject*) { Copie = nullptr; }
  // Criterion 0: same object 0; other classes by class name (case-insensitive); one class by the
  // first one's table, field by field. Criterion 1: by Handle. Other criteria: 0.
  static int8_t Comparer(TArticle* const& Valeur1, TArticle* const& Valeur2, uintptr_t Critere, int32_t Donnee);
  static std::string Tracer(TArticle* const& Valeur, bool Detail, TCustomTraceur* Traceur);
  static void Ecrire(TArticle* const&, IFormatter*, TClassRef) {}
  static TArticle* Lire(IFormatter*, TClassRef) { return nullptr; }
};

class TArrayOfArticle final : public TArrayClass<TMethodesArticle> {
  KZ_CLASSE(TArrayOfArticle, TArrayClass<TMethodesArticle>)
 public:
  TArrayOfArticle() = default;
  TArrayOfArticle(int32_t ElementsParPage, bool Dynamique, bool LibererElements, bool AvecRamasseMiettes)
      : TArrayClass(ElementsParPage, Dynamique, LibererElements, AvecRamasseMiettes) {}
};

// The view factory of a table: slot r of Vues holds the view of row r. Registered with the
// collectables service, which makes it free every view at each idle pass.
class TFabriqueArticles : public TCustomCollectable {
  KZ_CLASSE(TFabriqueArticles, TCustomCollectable)
 public:
  explicit TFabriqueArticles(TCustomTable* Table);
  ~TFabriqueArticles() override;
  // Leaves the collectables service and frees every view.
  void BeforeDestruction() override;

  TCustomTable* Table() const { return FTable; }
  const TArrayOfArticle* Vues() const { return FVues; }
  const TArrayOfArticle* VuesLiberees() const { return FVuesLiberees; }

  // A new view of row Indice; null with -1 in the table when the row holds no article.
  virtual TArticle* CreerArticle(int32_t Indice);
  // The view of row Indice, made when there is none or it is no longer valid.
  TArticle* ArticleDeLigne(int32_t Indice);
  // Takes the view of row Indice out of service (invalidated, kept until the next collection).
  void LibererVue(int32_t Indice);
  // Frees every view (a transient article still handed out is reported on the default writer).
  void Collecter(TypeOptionsCollecte Options, TErreur*& Chaine) override;

 protected:
  void LibererTout(bool Avertir);
  static void LibererArticle(TArticle* Article, bool Avertir);

  TCustomTable* FTable = nullptr;
  TArrayOfArticle* FVues = nullptr;
  TArrayOfArticle* FVuesLiberees = nullptr;
};

// The factory of a transient table: sets of article objects in Handle order; Vues holds the transient
// articles handed out, VuesLiberees those handed back (reused, highest Handle first).
class TFabriqueTransitoires : public TFabriqueArticles {
  KZ_CLASSE(TFabriqueTransitoires, TFabriqueArticles)
 public:
  explicit TFabriqueTransitoires(TCustomTable* Table);

  // Numero other than MaxInt: linked to article Numero of the table Source, with a copy of its values.
  // MaxInt with Source null: every field empty, no origin. MaxInt with Source an article: a copy of it,
  // linked to it (or to its origin when it is transient).
  TArticle* NouvelArticle(TObject* Source, int32_t Numero);
  // From Vues to VuesLiberees, when handed out.
  void LibererArticle(TArticle* Article);
};

// The base of the article visitors and filters: one stored reference, and a transient article that
// stands for it, kept between calls (held through a TVueArticle, so a collection is seen).
class TArticleEtReference : public TObjetTemporaire {
  KZ_CLASSE(TArticleEtReference, TObjetTemporaire)
 public:
  explicit TArticleEtReference(bool AvecRamasseMiettes = false) : TObjetTemporaire(AvecRamasseMiettes) {}
  ~TArticleEtReference() override;
  void BeforeDestruction() override;

  const TypeReferenceArticle& Reference() const { return FReference; }
  void SetReference(const TypeReferenceArticle& Reference);
  // The transient article of the reference: null without table; re-linked with a copy of the values
  // when its origin differs.
  TArticle* GetArticle();
  int32_t Numero() const { return static_cast<int32_t>(FReference.IndiceArticle + 1); }

 private:
  TypeReferenceArticle FReference;
  // The transient table is not kept: a collection may free it once it holds no article.
  TVueArticle FArticle;
};

}  // namespace kz
