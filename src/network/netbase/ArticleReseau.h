#pragma once
// Network records: records whose first published field is their identifier Ident (TypeIdent), numbered
// 1, 2, 3 ... per table from the table's counter and indexed by the unique index "ArticleParIdent".
//
// Serialised form (ISerializable): Ident (4 bytes), then the record's table as an object written with
// TFSObjetParReference (its class name, "TFSObjetParReference", its 16 identifier bytes), or "NIL"
// for a detached record. Read back, a record is known by its identifier only: kind 2, Ident in its
// row field, its table the shared table of that identifier. Binding it to a row is the reader's
// business ("ArticleParIdent" finds it).
#include <cstdint>

#include "database/Article.h"
#include "framework/ProprietePubliee.h"
#include "framework/Serialisation.h"
#include "network/netbase/Ident.h"

namespace kz {

// The number of the index "ArticleParIdent" in the last table that made it (MaxInt at start).
extern int32_t NumeroIndexArticleParIdent;

class TArticleReseau : public TArticle, public ISerializable {
  KZ_CLASSE(TArticleReseau, TArticle)
  KZ_INTERFACES(ISerializable)
  KZ_PROPRIETES_PUBLIEES
 public:
  // The blank record the object stream fills.
  TArticleReseau() : TArticle(nullptr, GA_Persistant, 0, nullptr) {}
  using TArticle::TArticle;

  // The inherited indexes, then "ArticleParIdent" on Ident, ascending, unique.
  static void CreerIndex(TTable* Table);

  // The value in the table's column of rank Index (0: Ident).
  TypeIdent GetIdent(int32_t Index) const { return GetValeurChamp<TChampIdent>(Index); }
  void SetIdent(int32_t Index, TypeIdent Valeur) { SetValeurChamp<TChampIdent>(Index, Valeur); }
  TypeIdent Ident() const;

  // In a loading table, created as it is. Otherwise Ident := the table's counter + 1, then created;
  // the counter moves only when the creation succeeded.
  TErreur* Creer(TCustomTable* Table) override;
  TErreur* Modifier(TArticle* Source) override { return ModifierAvecMode(true, Source); }
  TErreur* Supprimer() override { return SupprimerAvecMode(true); }
  // The mode is passed on and not used here.
  virtual TErreur* ModifierAvecMode(bool Mode, TArticle* Source);
  virtual TErreur* SupprimerAvecMode(bool Mode);

  void Serialiser(IFormatter* Formatter, TClassRef Format) override;
  void Deserialiser(IFormatter* Formatter, TClassRef Format) override;

  // Kind 2: known by its identifier only.
  bool EstParIdentifiant() const { return FGenre == GenreParIdentifiant; }

  // The kind of a record read by its identifier.
  static constexpr TypeGenreArticle GenreParIdentifiant = static_cast<TypeGenreArticle>(2);

 private:
  // The table written for this record, null when it is detached.
  TCustomTable* TableEcrite() const;
};

}  // namespace kz
