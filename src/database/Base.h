#pragma once
// A base: a named container of tables, at most one table per article class along any line of descent,
// which it owns. The base keeps no list of its own: which tables belong to it is recorded in the
// referential, and everything it does with its tables is a walk of the referential restricted to it.
//
// Serialised form: Nom (Int32 length, bytes), then Genre as one byte. The tables are not part of it.
#include <cstdint>
#include <string>

#include "database/NoeudXML.h"
#include "database/TypesDatabase.h"
#include "framework/ObjetInterfacable.h"
#include "framework/Serialisation.h"
#include "framework/Tracable.h"
#include "framework/TraiterInstance.h"
#include "platform/rtl/Classes.h"

namespace kz {

class TTable;
class TCustomTable;
class TCustomTraiterInstance;

class TBase : public TObjetInterfacable, public ISerializable, public IXMLExportable, public ITracable {
 public:
  // Class-level operation: the table class that CreerTable makes.
  struct TMetaclasse : TClass {
    using TClass::TClass;
    virtual const TClass& ClasseTable() const = 0;
  };
  template <class T, class Base = TMetaclasse>
  struct TMetaclasseDe : TObjetInterfacable::TMetaclasseDe<T, Base> {
    using TObjetInterfacable::TMetaclasseDe<T, Base>::TMetaclasseDe;
    const TClass& ClasseTable() const override { return T::ClasseTable(); }
  };

  KZ_CLASSE(TBase, TObjetInterfacable)
  KZ_INTERFACES(ISerializable, IXMLExportable, ITracable)
 public:
  // The blank base the object stream fills.
  TBase() = default;
  TBase(const std::string& Nom, uint8_t Genre);
  ~TBase() override;
  // Frees every table of the base.
  void BeforeDestruction() override;

  // TTable.
  static const TClass& ClasseTable();

  const std::string& Nom() const { return FNom; }
  uint8_t Genre() const { return FGenre; }
  TypeEtatInstance Etat() const { return FEtat; }

  // A table of the class in this base (pages of 1024, with "Index0" and the class's indexes).
  virtual TTable* CreerTable(TClassRef ClasseArticle);
  void Serialiser(IFormatter* Formatter, TClassRef Format) override;
  void Deserialiser(IFormatter* Formatter, TClassRef Format) override;
  // Name and kind from Source; unless SansTables, every table replaced by a copy of Source's.
  virtual void Assigner(TBase* Source, bool SansTables);
  // TTable::CreerArticlesParDefaut on every table.
  virtual void CreerArticlesParDefaut();

  // Every table of the base, in referential order, until the visitor answers True.
  bool TraiterTables(TCustomTraiterInstance* Visiteur);
  // A new non-owning list (the caller frees it with Free): the table of the class here, or those of its nearest
  // subclasses.
  TObjectList* Tables(TClassRef ClasseArticle);
  // The single TTable that Tables finds; null for none or several.
  TTable* TableDeClasse(TClassRef ClasseArticle);
  int32_t NombreTables();

  // Mode 0: the part of the referential that holds this base, written into Noeud (NoeudCree is Noeud).
  // Mode 1 or 2: a new element "base" with "classe" (the base's class name), under which every table
  // of the base writes itself in that mode (schema or data), in referential order.
  void ExporterXML(IXMLNode* Noeud, uint8_t Mode, IXMLNode*& NoeudCree) override;

  bool GetTraceActive() override;
  void SetTraceActive(bool Valeur) override;
  std::string TracerContenu(TCustomTraceur*) override { return std::string(); }
  std::string TracerDetail(bool, TCustomTraceur*) override { return std::string(); }
  // With Detail every table traces itself into the writer (the text stays empty); without, TracerFin.
  std::string Tracer(bool Detail, TCustomTraceur* Traceur) override;
  // "<classe> contenant <n> tables(s)" when the trace is on.
  std::string TracerFin() override;

 private:
  TCustomTracable* Tracable();

  TypeEtatInstance FEtat = EI_Valide;
  uint8_t FGenre = 0;
  std::string FNom;
  TCustomTracable* FTracable = nullptr;
};

// Hands every visited table to its ExporterXML with a node and a mode. Made registered with the
// garbage collector.
class TSaveTableToXMLNode : public TCustomTraiterInstance {
  KZ_CLASSE(TSaveTableToXMLNode, TCustomTraiterInstance)
 public:
  TSaveTableToXMLNode() : TCustomTraiterInstance(true) {}
  TSaveTableToXMLNode(IXMLNode* Noeud, uint8_t Mode) : TCustomTraiterInstance(true), FNoeud(Noeud), FMode(Mode) {}
  bool TraiterInstance(TObject* Instance) override;

 private:
  IXMLNode* FNoeud = nullptr;
  uint8_t FMode = 0;
};

}  // namespace kz
