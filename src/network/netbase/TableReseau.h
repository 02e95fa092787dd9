#pragma once
// Network tables: tables of the object database that are also network objects. A table has a 16-byte
// network identifier registered in the identifier registry, declares itself to a peer (its identifier
// and its record class's name), travels by reference (its identifier alone), keeps the counter of the
// identifiers given to its records (ArticleReseau.h) and an empty list of data connectors.
//
// A blank table (the object stream's, or a base copy's) registers nowhere and builds no column: it
// only carries what was read into it.
#include <cstdint>
#include <string>

#include "database/Table.h"
#include "framework/Serialisation.h"
#include "network/netbase/Ident.h"
#include "network/objects/DeclarationReseau.h"
#include "network/objects/IdentifiantReseau.h"
#include "network/objects/SerialisationReseau.h"

namespace kz {

class TArrayOfIConnecteurDeDonnee;
class TArrayOfCardinal;

// Reads one object that must come by reference (a format derived from TFSObjetParReference): null for
// "NIL", else the shared object, which the caller does not own. An object written in another format
// would be the reader's own: it is freed and EReadError raised.
TObject* LireObjetPartage(IFormatter* Formatter, TClassRef ClasseAttendue);

class TTableReseau : public TTable,
                     public IFSDeclarationObjet,
                     public IFSObjetParReference,
                     public ISerializable,
                     public IObjetReseau {
  KZ_CLASSE(TTableReseau, TTable)
  KZ_INTERFACES(IFSDeclarationObjet, IFSObjetParReference, ISerializable, IObjetReseau)
 public:
  // The blank table.
  TTableReseau();
  // A table of ClasseArticle in Base, with the default index; counter 0.
  TTableReseau(TClassRef ClasseArticle, int32_t ElementsParPage, TBase* Base);
  // Built as a TTable, then registered in the identifier registry (receiving an identifier when it has
  // none) and with the verification service. A blank table does neither.
  void AfterConstruction() override;
  // Leaves the verification service and the identifier registry, frees both lists.
  void BeforeDestruction() override;
  ~TTableReseau() override;

  bool EstVierge() const { return FChamps == nullptr; }
  TypeIdent CompteurIdent() const { return FCompteurIdent; }
  void SetCompteurIdent(TypeIdent Valeur) { FCompteurIdent = Valeur; }
  TArrayOfIConnecteurDeDonnee* Connecteurs() const { return FConnecteurs; }
  TArrayOfCardinal* Cardinaux() const { return FCardinaux; }
  // Loading: records created meanwhile keep the identifier they carry and leave the counter alone.
  void DebuterChargement() { FEtat = EI_EnChargement; }
  void TerminerChargement() {
    if (FEtat == EI_EnChargement) FEtat = EI_Valide;
  }

  // --- IObjetReseau

  void SetIdentifiant(const TGUID& Identifiant) override { FIdentifiant = Identifiant; }
  void GetIdentifiant(TGUID& Identifiant) override { Identifiant = FIdentifiant; }
  // Appends a TInfoDeclarationTableReseau of the table.
  void Declarer(TDeclarationObjetsReseau* Declarations) override;
  // Takes out the first table declaration of the same record class name, applies it (the table takes
  // the declared identifier and is registered again under it) and frees it; nothing when none.
  void AppliquerDeclaration(TDeclarationObjetsReseau* Declarations) override;

  // --- ISerializable: the format class writes the table; unless it is TFSObjetParReference or
  // TFSDeclarationObjet, the table's base follows as an object written with the same format class.
  // Reading a blank table first resets its record class to TArticle; the base read back becomes a blank
  // table's base when it is a shared object, and a base made by the read is freed.

  void Serialiser(IFormatter* Formatter, TClassRef Format) override;
  void Deserialiser(IFormatter* Formatter, TClassRef Format) override;

  // --- By reference: the 16 identifier bytes. As a declaration: the identifier, then the record
  // class's name; reading a declaration into a blank table makes its record class the class registered
  // under that name (null when none).

  void EcrireReference(IFormatter* Formatter) override;
  void LireReference(IFormatter* Formatter) override;
  void EcrireDeclaration(IFormatter* Formatter) override;
  void LireDeclaration(IFormatter* Formatter) override;

 private:
  TArrayOfIConnecteurDeDonnee* FConnecteurs = nullptr;
  TGUID FIdentifiant{};
  TypeIdent FCompteurIdent = 0;
  TArrayOfCardinal* FCardinaux = nullptr;
  bool FEnregistree = false;
};

// The declaration of a network table: the object's class name and identifier, then its record class's
// name (string).
class TInfoDeclarationTableReseau : public TInfoDeclarationObjetReseau {
  KZ_CLASSE(TInfoDeclarationTableReseau, TInfoDeclarationObjetReseau)
 public:
  TInfoDeclarationTableReseau() = default;
  explicit TInfoDeclarationTableReseau(TTableReseau* Table);

  const std::string& NomClasseArticle() const { return FNomClasseArticle; }

  void Serialiser(IFormatter* Formatter, TClassRef Format) override;
  void Deserialiser(IFormatter* Formatter, TClassRef Format) override;

 private:
  std::string FNomClasseArticle;
};

// The table class of the persistent bases; nothing of its own.
class TTablePersistante : public TTableReseau {
  KZ_CLASSE(TTablePersistante, TTableReseau)
 public:
  TTablePersistante() = default;
  TTablePersistante(TClassRef ClasseArticle, int32_t ElementsParPage, TBase* Base)
      : TTableReseau(ClasseArticle, ElementsParPage, Base) {}
};

// The table class of the product's bases; nothing of its own.
class TTableRizude : public TTablePersistante {
  KZ_CLASSE(TTableRizude, TTablePersistante)
 public:
  TTableRizude() = default;
  TTableRizude(TClassRef ClasseArticle, int32_t ElementsParPage, TBase* Base)
      : TTablePersistante(ClasseArticle, ElementsParPage, Base) {}
};

}  // namespace kz
