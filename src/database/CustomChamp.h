#pragma once
// Columns: the values of one published field of an article class, for every row of one table.
//
// A table owns one column per field, in field order; row r of the table is slot r of every column's
// value array. TCustomChamp is the abstract column; the typed columns derive from the template
// TChampClass (TemplateChamp.h, the system's _CHAMP_CLASS_). A program-wide registry maps type names
// to column classes: a table gives a value field the column class registered under its declared type
// name (compared without regard to case).
//
// A column announces every change of a stored value (CopierValeur, SupprimerLigne) under its own event
// identifier; SetValeur, the typed write of articles, announces nothing.
//
// A derived column (its field has an access path) computes the value of a row on its first read, from
// the articles its path reaches, and keeps it until a column on the path announces a change; it then
// computes every row again. Its stored values are not written by the table.
//
// Lifetime: a column is made by its table (Create<...> through the class's Creer, or a bare instance
// filled by CopierDefinition when a table is copied) and freed by it. Main thread only.
#include <cstdint>
#include <string>
#include <vector>

#include "database/NoeudXML.h"
#include "database/ReferenceArticle.h"
#include "database/TypesDatabase.h"
#include "framework/CustomParametre.h"
#include "framework/ObjetEvent.h"
#include "framework/Tracable.h"

namespace kz {

class TCustomTable;
class TCustomArray;
class TBase;
class TInfosAccesPourChamp;
class TArrayOfInteger;

// What the copy of a table's columns, indexes and references learns from its context: the bases and
// tables of the copy. TParametreAssignationChamp and TParametreAssignationIndex answer it.
class IContexteAssignation {
 public:
  virtual TBase* BaseSource() const = 0;
  virtual TBase* BaseDestination() const = 0;
  virtual TCustomTable* TableSource() const = 0;
  virtual TCustomTable* TableDestination() const = 0;

 protected:
  virtual ~IContexteAssignation() = default;
};

class TCustomChamp : public TObjetAbonnant, public IXMLExportable, public ITracable {
 public:
  // Class-level operations of a column class.
  struct TMetaclasse : TClass {
    using TClass::TClass;
    // The type names the class stands for, in registration order; empty for none.
    virtual std::vector<std::string> NomsDeType() const = 0;
    // The virtual constructor: Create<Classe>(...). Raises EAbstractError for an abstract class.
    virtual TCustomChamp* Creer(const std::string& Nom, TCustomTable* Table, const std::vector<int32_t>& Parametres,
                                bool LibererValeurs) const = 0;
  };
  template <class T, class Base = TMetaclasse>
  struct TMetaclasseDe : TObjetAbonnant::TMetaclasseDe<T, Base> {
    using TObjetAbonnant::TMetaclasseDe<T, Base>::TMetaclasseDe;
    std::vector<std::string> NomsDeType() const override { return T::NomsDeType(); }
    TCustomChamp* Creer(const std::string& Nom, TCustomTable* Table, const std::vector<int32_t>& Parametres,
                        bool LibererValeurs) const override {
      if constexpr (std::is_abstract_v<T> ||
                    !std::is_constructible_v<T, const std::string&, TCustomTable*, const std::vector<int32_t>&, bool>)
        return CreerAbstrait(this);
      else
        return Create<T>(Nom, Table, Parametres, LibererValeurs);
    }
  };

  KZ_CLASSE(TCustomChamp, TObjetAbonnant)
  KZ_INTERFACES(IXMLExportable, ITracable)
 public:
  // The bare column that a table copy fills with CopierDefinition: no table, no values, event 0.
  TCustomChamp() = default;
  // Parametres: a list of integers, the table's page size; no column reads it. LibererValeurs goes
  // to the value array of the template. The field number is the number of columns Table holds now:
  // the table appends the column right after making it. A field with an access path (the referential's
  // InfosAcces) makes a derived column. The event identifier is a new one, or -2 in a transient table.
  TCustomChamp(const std::string& Nom, TCustomTable* Table, const std::vector<int32_t>& Parametres,
               bool LibererValeurs);
  ~TCustomChamp() override;

  // --- Class-level

  // None here.
  static std::vector<std::string> NomsDeType() { return {}; }
  // Registers the column class under each of its type names (upper-cased); a name already registered
  // keeps its first class. The registry is made by the first registration.
  static void EnregistrerClasse(const TClass& Classe);
  template <class C>
  static void Enregistrer() {
    EnregistrerClasse(C::StaticClass());
  }
  // The class registered under NomType in any case; null when none.
  static const TClass* ClasseSelonNomDeType(const std::string& NomType);
  // Frees the registry (module finalisation).
  static void LibererRegistre();
  // The number of names registered.
  static int32_t NombreNomsEnregistres();

  // --- Properties

  const std::string& Nom() const { return FNom; }
  TCustomTable* Table() const { return FTable; }
  int32_t NumeroChamp() const { return FNumeroChamp; }
  TypeEventId EventId() const { return FEventId; }
  // The access-path state of a derived column; null for a stored one.
  TInfosAccesPourChamp* InfosAcces() const { return FInfosAcces; }
  // The column is derived.
  bool AvecInfosAcces() const { return FInfosAcces != nullptr; }
  // The column is derived and a column on its path changed since the path was last walked.
  bool ValeursARecalculer() const;
  // Row Indice's derived value is not up to date.
  bool ValeurARecalculer(int32_t Indice) const;
  // The first entry of NomsDeType, or the empty text.
  virtual std::string NomDeType() const;
  // A new child element "champ" of Noeud with "nom" and, unless Mode is 2, "type" (NomDeType).
  void ExporterXML(IXMLNode* Noeud, uint8_t Mode, IXMLNode*& NoeudCree) override;

  // --- Virtual operations

  virtual int32_t NombreValeurs() const = 0;
  virtual bool EstReference() const { return false; }
  // Nom and NumeroChamp from Source; the table becomes TableDestination. The template also copies the
  // values. REQUIRES: Source of the same class.
  virtual void CopierDefinition(TCustomChamp* Source, TBase* BaseSource, TBase* BaseDestination,
                                TCustomTable* TableSource, TCustomTable* TableDestination);
  // True for a free row and for a row beyond the values.
  virtual bool EstLibre(int32_t Indice) const = 0;
  virtual int32_t PremierIndiceLibre() const = 0;
  // The empty value in the row, which becomes occupied; no event.
  virtual void ReinitialiserValeur(int32_t Indice) = 0;
  virtual void AjouterLigne(int32_t Indice) = 0;
  // Erases the row and announces it (also for a free row); whether it held a value.
  virtual bool SupprimerLigne(int32_t Indice) = 0;
  // The row holds its type's empty value; False for a free row.
  virtual bool EstValeurVide(int32_t Indice) = 0;
  // Source's value in row IndiceSource against this column's row Indice: -1, 0, 1 (negated when the
  // value array sorts in reverse), -2 for a free row. Raises EInvalidCast for a column of another type.
  virtual int8_t Comparer(TCustomChamp* Source, int32_t IndiceSource, int32_t Indice, uintptr_t Critere,
                          int32_t Donnee) = 0;
  // Source's value in row IndiceSource into row Indice, then the announcement. EInvalidCast as above.
  virtual void CopierValeur(TCustomChamp* Source, int32_t IndiceSource, int32_t Indice) = 0;
  // Hooks around a write of row Indice (the reference column keeps its reverse index with them).
  virtual bool ApresModification(int32_t Indice);
  virtual void AvantModification(int32_t Indice, bool Suppression);
  // The null reference here; the reference column gives the row's reference.
  virtual TypeReferenceArticle GetReference(int32_t Indice);
  // The row's value into (from) a typed parameter of the same value type; not checked.
  virtual void CopierVersParametre(int32_t Indice, TCustomParametre* Parametre) = 0;
  virtual void CopierDepuisParametre(int32_t Indice, TCustomParametre* Parametre) = 0;
  // A new array (owned by the caller) of Nombre empty values, of this column's value type.
  virtual TCustomArray* CreerTableauValeurs(int32_t Nombre) = 0;
  // The row's value into rank Position of Tableau (appended when Position is its count or more).
  virtual void CopierVersTableau(int32_t Indice, TCustomArray* Tableau, int32_t Position) = 0;
  // The value of rank Position of Tableau back into the row, with AvantModification before and
  // ApresModification after; no announcement. Lets a table put back a row it failed to re-index.
  virtual void CopierDepuisTableau(int32_t Indice, TCustomArray* Tableau, int32_t Position) = 0;
  virtual std::string ValeurEnTexte(int32_t Indice) = 0;

  // --- Trace (the trace-active flag lives in a delegate made on first use)

  bool GetTraceActive() override;
  void SetTraceActive(bool Valeur) override;
  std::string TracerContenu(TCustomTraceur* Traceur) override;
  std::string TracerDetail(bool Detail, TCustomTraceur* Traceur) override;
  // The block "classe" of the column.
  std::string Tracer(bool Detail, TCustomTraceur* Traceur) override;
  // Tracer without detail to the default writer when the trace is on.
  std::string TracerFin() override;

 protected:
  // Raises EAbstractError: the class cannot be created.
  [[noreturn]] static TCustomChamp* CreerAbstrait(const TClass* Classe);

  // Reading a derived row: whether its kept value is up to date (a stale path first empties the set
  // of up-to-date rows).
  bool ValeurDeriveeAJour(int32_t Indice);
  // The articles the path reaches from row Indice (a new list, garbage-collected).
  TListeArticles* ArticlesAtteints(int32_t Indice);
  // The field number of the path's last step.
  int32_t NumeroChampFinal() const;
  // Row Indice now holds its up-to-date value; the list of reached articles is freed unless the value
  // took it.
  void ValeurDeriveeCalculee(int32_t Indice, TListeArticles* Articles);

  std::string FNom;
  TCustomTable* FTable = nullptr;
  int32_t FNumeroChamp = 0;
  TypeEventId FEventId = 0;
  TInfosAccesPourChamp* FInfosAcces = nullptr;
  TArrayOfInteger* FValeursAJour = nullptr;

 private:
  TCustomTracable* Tracable();
  TCustomTracable* FTracable = nullptr;
};

// The context of a copy: the bases and tables of the copy. Made registered with the garbage collector,
// which frees it; nobody frees it explicitly. A column copy and an index copy each have their class.
class TParametreAssignation : public TCustomParametre, public IContexteAssignation {
  KZ_CLASSE(TParametreAssignation, TCustomParametre)
 public:
  TParametreAssignation() = default;
  TParametreAssignation(TBase* BaseSource, TBase* BaseDestination, TCustomTable* TableSource,
                        TCustomTable* TableDestination)
      : TCustomParametre(true),
        FBaseSource(BaseSource),
        FBaseDestination(BaseDestination),
        FTableSource(TableSource),
        FTableDestination(TableDestination) {}

  TBase* BaseSource() const override { return FBaseSource; }
  TBase* BaseDestination() const override { return FBaseDestination; }
  TCustomTable* TableSource() const override { return FTableSource; }
  TCustomTable* TableDestination() const override { return FTableDestination; }

 private:
  TBase* FBaseSource = nullptr;
  TBase* FBaseDestination = nullptr;
  TCustomTable* FTableSource = nullptr;
  TCustomTable* FTableDestination = nullptr;
};

// The context of a column copy.
class TParametreAssignationChamp : public TParametreAssignation {
  KZ_CLASSE(TParametreAssignationChamp, TParametreAssignation)
 public:
  using TParametreAssignation::TParametreAssignation;
};

// The class-level operations of a column class. REQUIRES: a class derived from TCustomChamp.
inline const TCustomChamp::TMetaclasse& MetaclasseChamp(const TClass& Classe) {
  return Metaclasse<TCustomChamp::TMetaclasse>(Classe);
}

}  // namespace kz
