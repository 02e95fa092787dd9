#pragma once
// Network bases: bases of the object database that are also network objects and transaction
// participants. A network base has a 16-byte identifier in the identifier registry, declares itself
// and its tables to a peer, and runs transactions across the interlocutor types whose class names it
// lists (the product fills the list).
//
// The controller registers these classes by name and never makes one: the application's base factory
// is abstract in it.
#include <cstdint>
#include <string>
#include <type_traits>

#include "database/Base.h"
#include "framework/TraiterInstance.h"
#include "network/objects/DeclarationReseau.h"
#include "network/objects/IdentifiantReseau.h"
#include "network/objects/Interlocuteur.h"
#include "network/objects/SerialisationReseau.h"

namespace kz {

class TArrayOfString;

class TBaseReseau : public TBase,
                    public IFSObjetParReference,
                    public IFSDeclarationObjet,
                    public ITransactionnel,
                    public IObjetReseau {
 public:
  // The virtual constructor (Nom), next to the table class of CreerTable.
  struct TMetaclasse : TBase::TMetaclasse {
    using TBase::TMetaclasse::TMetaclasse;
    virtual TBaseReseau* Creer(const std::string& Nom) const = 0;
  };
  template <class T, class Base = TMetaclasse>
  struct TMetaclasseDe : TBase::TMetaclasseDe<T, Base> {
    using TBase::TMetaclasseDe<T, Base>::TMetaclasseDe;
    TBaseReseau* Creer(const std::string& Nom) const override {
      if constexpr (std::is_abstract_v<T>)
        AbstractError((this->ClassName() + ".Create").c_str());
      else
        return kz::Create<T>(Nom);
    }
  };

  KZ_CLASSE(TBaseReseau, TBase)
  KZ_INTERFACES(IFSObjetParReference, IFSDeclarationObjet, ITransactionnel, IObjetReseau)
 public:
  // The blank base of the object stream: no list, registered nowhere.
  TBaseReseau() = default;
  // Kind 1, an empty list of interlocutor types, not in transaction.
  explicit TBaseReseau(const std::string& Nom);
  // Registered in the identifier registry (receiving an identifier when it has none).
  void AfterConstruction() override;
  // The base's destruction, then the list is freed and the registry left.
  void BeforeDestruction() override;
  ~TBaseReseau() override;

  // TTableReseau.
  static const TClass& ClasseTable();
  // The class names of the interlocutor types that take part in the transactions (32 per page,
  // dynamic, no duplicates); null for a blank base.
  TArrayOfString* TypesInterlocuteur() const { return FTypesInterlocuteur; }

  // A new TTableReseau of that record class in this base, 1024 records per page.
  TTable* CreerTable(TClassRef ClasseArticle) override;
  // The format class writes the base; unless it is TFSObjetParReference, the name and kind follow.
  void Serialiser(IFormatter* Formatter, TClassRef Format) override;
  void Deserialiser(IFormatter* Formatter, TClassRef Format) override;
  // TBase's; a network Source's identifier too (this base leaves the registry: the identifier stays
  // Source's there).
  void Assigner(TBase* Source, bool SansTables) override;

  // --- By reference and as a declaration: the 16 identifier bytes.

  void EcrireReference(IFormatter* Formatter) override;
  void LireReference(IFormatter* Formatter) override;
  void EcrireDeclaration(IFormatter* Formatter) override { EcrireReference(Formatter); }
  void LireDeclaration(IFormatter* Formatter) override { LireReference(Formatter); }

  // --- IObjetReseau

  void SetIdentifiant(const TGUID& Identifiant) override { FIdentifiant = Identifiant; }
  void GetIdentifiant(TGUID& Identifiant) override { Identifiant = FIdentifiant; }
  // The base's declaration first, then every table's.
  void Declarer(TDeclarationObjetsReseau* Declarations) override;
  // Takes out the declaration of rank 0 when it is a base's, applies and frees it; then every table
  // applies the remaining declarations.
  void AppliquerDeclaration(TDeclarationObjetsReseau* Declarations) override;

  // --- ITransactionnel, over the listed interlocutor types (a name no type is registered under is
  // passed over).

  void DebuterTransaction() override;
  void TerminerTransaction() override;
  // Nothing is written: null.
  TErreur* SerialiserTransaction(IFormatter* Formatter) override;
  // Every listed type validates; the errors under one head "<class> : ValiderTransaction".
  TErreur* ValiderTransaction() override;
  bool EstEnTransaction() override { return FEnTransaction; }

 private:
  TArrayOfString* FTypesInterlocuteur = nullptr;
  bool FEnTransaction = false;
  TGUID FIdentifiant{};
  bool FEnregistree = false;
};

// The declaration of a network base: the object's class name and identifier, the base's name twice,
// then its number of tables (4 bytes).
class TInfoDeclarationBaseReseau : public TInfoDeclarationObjetReseau {
  KZ_CLASSE(TInfoDeclarationBaseReseau, TInfoDeclarationObjetReseau)
 public:
  TInfoDeclarationBaseReseau() = default;
  explicit TInfoDeclarationBaseReseau(TBaseReseau* Base);

  const std::string& Nom1() const { return FNom1; }
  const std::string& Nom2() const { return FNom2; }
  uint32_t NombreTables() const { return FNombreTables; }

  void Serialiser(IFormatter* Formatter, TClassRef Format) override;
  void Deserialiser(IFormatter* Formatter, TClassRef Format) override;

 private:
  std::string FNom1;
  std::string FNom2;
  uint32_t FNombreTables = 0;
};

// The walks that let every table of a base declare itself, respectively apply the declarations. Made
// as temporaries handed to the garbage collector; they never stop a walk.
class TDeclarerTableReseau : public TCustomTraiterInstance {
  KZ_CLASSE(TDeclarerTableReseau, TCustomTraiterInstance)
 public:
  explicit TDeclarerTableReseau(TDeclarationObjetsReseau* Declarations)
      : TCustomTraiterInstance(true), FDeclarations(Declarations) {}
  bool TraiterInstance(TObject* Instance) override;

 private:
  TDeclarationObjetsReseau* FDeclarations;
};

class TParametrerTableReseau : public TCustomTraiterInstance {
  KZ_CLASSE(TParametrerTableReseau, TCustomTraiterInstance)
 public:
  explicit TParametrerTableReseau(TDeclarationObjetsReseau* Declarations)
      : TCustomTraiterInstance(true), FDeclarations(Declarations) {}
  bool TraiterInstance(TObject* Instance) override;

 private:
  TDeclarationObjetsReseau* FDeclarations;
};

// The base class of the persistent bases: its tables are TTablePersistante.
class TBasePersistante : public TBaseReseau {
  KZ_CLASSE(TBasePersistante, TBaseReseau)
 public:
  TBasePersistante() = default;
  explicit TBasePersistante(const std::string& Nom) : TBaseReseau(Nom) {}

  static const TClass& ClasseTable();
  TTable* CreerTable(TClassRef ClasseArticle) override;
};

}  // namespace kz
