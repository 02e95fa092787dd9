#pragma once
// Small article classes for the database tests.
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "database/Article.h"
#include "database/ChampBooleen.h"
#include "database/ChampCardinal.h"
#include "database/ChampDouble.h"
#include "database/ChampDuree.h"
#include "database/ChampInt64.h"
#include "database/ChampInteger.h"
#include "database/ChampInterface.h"
#include "database/ChampObject.h"
#include "database/ChampReal.h"
#include "database/ChampSingle.h"
#include "database/ChampString.h"
#include "database/ChampTDateTime.h"
#include "database/ChampWideString.h"
#include "database/ListeChampsPublies.h"
#include "database/Table.h"
#include "database/TableDeTransitoires.h"
#include "framework/ProprietePubliee.h"

namespace kz::essai {

// Fields: 0 Cle (string), 1 Valeur (Integer), 2 Module (Cardinal).
class TArticleEssai : public TArticle {
  KZ_CLASSE(TArticleEssai, TArticle)
  KZ_PROPRIETES_PUBLIEES
 public:
  using TArticle::TArticle;
  std::string Cle() const { return GetChampString(0); }
  int32_t Valeur() const { return GetChampInteger(1); }
  uint32_t Module() const { return GetChampCardinal(2); }
  void Remplir(const std::string& C, int32_t V, uint32_t M) {
    SetChampString(0, C);
    SetChampInteger(1, V);
    SetChampCardinal(2, M);
  }
};

// The shape of the translation dictionary's record: 0 Cle (string), 1 IdRessource (Integer),
// 2 Module (Cardinal), 3 Texte (an object). Its tables get "IDX_TraductionParCle" (1, Cle, no rule)
// and "IDX_TraductionParIdRessource" (2, IdRessource then Module, unique when not null).
class TTraductionEssai : public TArticle {
  KZ_CLASSE(TTraductionEssai, TArticle)
  KZ_PROPRIETES_PUBLIEES
 public:
  using TArticle::TArticle;
  static void CreerIndex(TTable* Table);
};

class TArticleSansChamp : public TArticle {
  KZ_CLASSE(TArticleSansChamp, TArticle)
 public:
  using TArticle::TArticle;
};

// A field declared "LongInt", a type name without column class.
class TArticleTypeInconnu : public TArticle {
  KZ_CLASSE(TArticleTypeInconnu, TArticle)
  KZ_PROPRIETES_PUBLIEES
 public:
  using TArticle::TArticle;
};

// 0 Cible (a TArticleEssai: a reference column), 1 Objet (a TObjetInterfacable: an object column),
// 2 Lien (an interface column).
class TArticleLie : public TArticle {
  KZ_CLASSE(TArticleLie, TArticle)
  KZ_PROPRIETES_PUBLIEES
 public:
  using TArticle::TArticle;
  TObject* GetObjet(int32_t) const { return nullptr; }
  void SetObjet(int32_t, TObject*) {}
  IInterface* GetLien(int32_t) const { return nullptr; }
  void SetLien(int32_t, IInterface*) {}
};

// One field of every value type, in the order of the typed columns: Booleen, Cardinal, Double, Duree,
// Int64, Integer, Real, Single, String, TDateTime, WideString.
class TArticleTousTypes : public TArticle {
  KZ_CLASSE(TArticleTousTypes, TArticle)
  KZ_PROPRIETES_PUBLIEES
 public:
  using TArticle::TArticle;
  bool GetB(int32_t n) const { return GetValeurChamp<TChampBooleen>(n) != 0; }
  void SetB(int32_t n, bool v) { SetValeurChamp<TChampBooleen>(n, v ? 1 : 0); }
  double GetD(int32_t n) const { return 0.0 * n; }
  void SetD(int32_t, double) {}
  int64_t GetI64(int32_t n) const { return GetValeurChamp<TChampInt64>(n); }
  void SetI64(int32_t n, int64_t v) { SetValeurChamp<TChampInt64>(n, v); }
  std::u16string GetW(int32_t n) const { return GetValeurChamp<TChampWideString>(n); }
  void SetW(int32_t n, std::u16string v) { SetValeurChamp<TChampWideString>(n, v); }
  TypeDureeStockee GetDuree(int32_t n) const { return GetValeurChamp<TChampDuree>(n); }
  void SetDuree(int32_t n, TypeDureeStockee v) { SetValeurChamp<TChampDuree>(n, v); }
};

// Records what a table announces: (event, data).
class TEspionTable : public TObjetAbonne {
  KZ_CLASSE(TEspionTable, TObjetAbonne)
 public:
  bool Notifier(TObject* Emetteur, TypeEventId Evenement, void* Donnee) override {
    (void)Emetteur;
    Recus.emplace_back(Evenement, Donnee);
    return true;
  }
  std::vector<std::pair<TypeEventId, void*>> Recus;
};

// A table of T with "Index0" and pages of 1024, freed by the pointer.
template <class T>
TPtr<TTable> NouvelleTable() {
  return TPtr<TTable>(Create<TTable>(&T::StaticClass(), nullptr, true, 1024));
}

// A new article of T filled by F, added to Table; its number (MaxInt on failure).
template <class T, class F>
uint32_t Ajouter(TTable* Table, F Remplir) {
  TArticle* Modele = TArticle::TableDesTransitoires(T::StaticClass())->NouvelArticle(nullptr, MaxInt);
  Remplir(static_cast<T*>(Modele));
  const uint32_t Numero = Table->AjouterArticle(Modele);
  TArticle::TableDesTransitoires(T::StaticClass())->LibererArticle(Modele);
  return Numero;
}

inline uint32_t AjouterEssai(TTable* Table, const std::string& Cle, int32_t Valeur, uint32_t Module) {
  return Ajouter<TArticleEssai>(Table, [&](TArticleEssai* A) { A->Remplir(Cle, Valeur, Module); });
}

// The rows of the index, in its order.
std::vector<uint32_t> Lignes(TTable* Table, int32_t NumeroIndex);

// Runs the idle pass of group 0 (garbage collector, collectables).
void PasseOisive();

// Replaces the description of field Rang of Liste by one with these reference options (the way an
// article class declares them); the former description is freed.
void RedefinirReference(TListeChampsPublies* Liste, int32_t Rang, TypeRegleSuppressionReference Regle,
                        bool ReferenceNulle = true, bool ReferenceIndexee = true);

// Calls Action on every event it hears (subscribe it to a table).
class TAbonneAction : public TObjetAbonne {
  KZ_CLASSE(TAbonneAction, TObjetAbonne)
 public:
  TAbonneAction() = default;
  explicit TAbonneAction(std::function<void(TObject*, TypeEventId)> A) : Action(std::move(A)) {}
  bool Notifier(TObject* Emetteur, TypeEventId Evenement, void* Donnee) override {
    (void)Donnee;
    if (Action) Action(Emetteur, Evenement);
    return true;
  }
  std::function<void(TObject*, TypeEventId)> Action;
};

}  // namespace kz::essai
