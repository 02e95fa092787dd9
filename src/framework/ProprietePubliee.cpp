/*
 * Gathers the published-property tables along a class's ancestry, guards access to the values
 * behind them, and implements the serialisable description of one property. A table entry becomes
 * a description through the metaclass, so the caller's choice of class decides what is built.
 * Streams carry classes by name, which reading turns back into class references. Reading checks
 * the formatter after each field and fills the object only at the end. Tracing goes through a
 * helper object created on first need.
 */
#include "framework/ProprietePubliee.h"

#include <algorithm>

#include "framework/GestionnaireNomsDeClasse.h"
#include "platform/rtl/Windows1252.h"

namespace kz {

namespace {

// Indexed by the numeric TTypeKind value, so the order must follow that enumeration and a new kind
// needs its name here.
const char* const NomsTypeKind[] = {"tkUnknown", "tkInteger", "tkChar",   "tkEnumeration", "tkFloat",   "tkString",
                                    "tkSet",     "tkClass",   "tkMethod", "tkWChar",       "tkLString", "tkWString",
                                    "tkVariant", "tkArray",   "tkRecord", "tkInterface",   "tkInt64",   "tkDynArray"};

// The name of TObject in a class field that is not a class (kinds other than tkClass).
const char* const NomTObject = "TObject";

}  // namespace

// Takes an int32_t so that out-of-range numbers can be named too: 17 gives "tkDynArray", while 18
// and -1 give "Inconnu".
std::string TypeKindEnTexte(int32_t Valeur) {
  return Valeur >= 0 && Valeur <= TypeKindMaximum ? NomsTypeKind[Valeur] : "Inconnu";
}

// --- Property information

namespace detail {

void ValeurProprieteIncorrecte(const TypeInfoPropriete& Info) {
  throw EInvalidCast("Transtypage de classe incorrect (propriété " + Info.Nom + ")");
}

void VerifierLecture(IFormatter* Formatter) {
  if (Formatter->GetLectureIncomplete()) throw EReadError("Erreur de lecture du flux");
}

}  // namespace detail

// The entry passes itself to its accessor, which takes from it the index and the property name
// used in errors.
TValeurPropriete TypeInfoPropriete::LireValeur(TObject* Objet) const {
  if (!Lire) throw EInvalidOperation("La propriété " + Nom + " ne peut pas être lue");
  return Lire(Objet, *this);
}

void TypeInfoPropriete::EcrireValeur(TObject* Objet, const TValeurPropriete& Valeur) const {
  if (!Ecrire) throw EInvalidOperation("La propriété " + Nom + " ne peut pas être écrite");
  Ecrire(Objet, *this, Valeur);
}

TListeInfosProprietes ListeInfosProprietes(TClassRef Classe) {
  // Own tables from the class up, then read back from the root down.
  std::vector<const std::vector<TypeInfoPropriete>*> Tables;
  // The cast succeeds only for metaclasses that carry their own table; a class without one is
  // passed over and its ancestors are still visited. A null Classe gives an empty list.
  for (TClassRef C = Classe; C; C = C->ClassParent())
    if (auto* Propres = dynamic_cast<const IProprietesDeClasse*>(C)) Tables.push_back(&Propres->ProprietesPropres());
  TListeInfosProprietes Liste;
  // Tables were collected from the class upwards, so C, B, A is walked as A, B, C. Entries keep
  // their declaration order within each table, and the pointers refer to the tables' own elements,
  // not to copies.
  for (auto Table = Tables.rbegin(); Table != Tables.rend(); ++Table)
    for (const TypeInfoPropriete& Info : **Table) Liste.push_back(&Info);
  return Liste;
}

std::string NomClasseOu(TClassRef Classe, const char* Absent) { return Classe ? Classe->ClassName() : Absent; }

// --- TProprietePubliee

KZ_IMPLEMENTER_CLASSE(TProprietePubliee)

TProprietePubliee::TProprietePubliee(TClassRef ClasseProprietaire, const std::string& Libelle,
                                     const std::string& NomDuType, TTypeKind TypeDonnee, TClassRef ClasseDeLaPropriete,
                                     bool Stockee)
    : FClasseProprietaire(ClasseProprietaire),
      FLibelle(Libelle),
      FNomDuType(UpperCase(NomDuType)),
      FTypeDonnee(TypeDonnee),
      FClasseDeLaPropriete(ClasseDeLaPropriete),
      FStockee(Stockee) {}

// FTracable is still null if neither tracing nor its switch was ever used.
TProprietePubliee::~TProprietePubliee() { FreeAndNil(FTracable); }

TProprietePubliee* TProprietePubliee::CreateDepuisInfo(const TClass& Classe, TClassRef ClasseProprietaire,
                                                       const TypeInfoPropriete& Info) {
  const TClass* ClasseDeLaPropriete = Info.TypeDonnee == tkClass ? Info.ClasseDeLaPropriete : &TObject::StaticClass();
  // Creation is virtual: the metaclass passed in decides the type built, so a descendant's
  // constructor runs with its own extra work.
  return Metaclasse<TMetaclasse>(Classe).Creer(ClasseProprietaire, Info.Nom, Info.NomDuType, Info.TypeDonnee,
                                               ClasseDeLaPropriete, Info.Stockee);
}

TCustomTracable* TProprietePubliee::Tracable() {
  // Created late so that descriptions which are never traced do not carry a helper; the destructor
  // frees it.
  if (!FTracable) FTracable = Create<TCustomTracable>(this);
  return FTracable;
}

void TProprietePubliee::Serialiser(IFormatter* Formatter, TClassRef Format) {
  TCustomSerializable::Serialiser(Formatter, Format);
  Formatter->EcrireChaine(NomClasseOu(FClasseProprietaire, "NIL"));
  Formatter->EcrireChaine(FLibelle);
  Formatter->EcrireChaine(FNomDuType);
  Formatter->EcrireInteger(FTypeDonnee);
  // The class name is present for tkClass only, so the kind must be written before it: the reader
  // decides from the kind whether a fifth field follows.
  if (FTypeDonnee == tkClass) Formatter->EcrireChaine(NomClasseOu(FClasseDeLaPropriete, NomTObject));
}

void TProprietePubliee::Deserialiser(IFormatter* Formatter, TClassRef Format) {
  TCustomSerializable::Deserialiser(Formatter, Format);
  // Values go into locals first, so a short read or a bad kind throws before this class's fields
  // are touched.
  std::string NomProprietaire, Libelle, NomDuType;
  int32_t TypeDonnee = 0;
  Formatter->LireChaine(NomProprietaire);
  detail::VerifierLecture(Formatter);
  Formatter->LireChaine(Libelle);
  detail::VerifierLecture(Formatter);
  Formatter->LireChaine(NomDuType);
  detail::VerifierLecture(Formatter);
  Formatter->LireInteger(TypeDonnee);
  detail::VerifierLecture(Formatter);
  // The kind was one byte in memory: anything else is a damaged stream, not a kind to trace.
  if (TypeDonnee < 0 || TypeDonnee > TypeKindMaximum) throw EReadError("Erreur de lecture du flux : type de propriété");
  TClassRef ClasseDeLaPropriete = nullptr;
  if (TypeDonnee == tkClass) {
    std::string NomClasse;
    Formatter->LireChaine(NomClasse);
    detail::VerifierLecture(Formatter);
    // "TObject" stands for an unset class in the stream, so it gives null without a lookup. Other
    // names are resolved through the class registry.
    if (NomClasse != NomTObject) ClasseDeLaPropriete = TGestionnaireNomsDeClasse::TrouverClasse(NomClasse, false);
  }
  FClasseProprietaire = TGestionnaireNomsDeClasse::TrouverClasse(NomProprietaire, false);
  FLibelle = std::move(Libelle);
  FNomDuType = std::move(NomDuType);
  FTypeDonnee = static_cast<TTypeKind>(TypeDonnee);
  FClasseDeLaPropriete = ClasseDeLaPropriete;
}

// Inactive tracing gives an empty text. For tkClass an unset class appears as "NIL" here, although
// Serialiser writes it as "TObject".
std::string TProprietePubliee::TracerContenu(TCustomTraceur* Traceur) {
  if (!GetTraceActive()) return std::string();
  if (!Traceur) Traceur = TraceurParDefaut();
  std::string Texte = Traceur->EcrireValeur("Libelle", FLibelle);
  Texte += Traceur->EcrireValeur("NomDuType", FNomDuType);
  Texte += Traceur->EcrireValeur("Type", TypeKindEnTexte(FTypeDonnee));
  if (FTypeDonnee == tkClass) Texte += Traceur->EcrireValeur("Classe", NomClasseOu(FClasseDeLaPropriete, "NIL"));
  return Texte;
}

// A description has no further level of detail, so both values of the flag give the same empty
// text.
std::string TProprietePubliee::TracerDetail(bool Detail, TCustomTraceur* Traceur) {
  (void)Detail;
  (void)Traceur;
  return std::string();
}

// The block is headed by the run-time class name, so a descendant is traced under its own name.
std::string TProprietePubliee::Tracer(bool Detail, TCustomTraceur* Traceur) {
  return TCustomTracable::TracerBloc(*this, ClassName(), Detail, Traceur);
}

std::string TProprietePubliee::TracerFin() { return Tracer(false, nullptr); }

void InitialiserProprietePubliee() { TGestionnaireNomsDeClasse::Enregistrer<TProprietePubliee>(); }

}  // namespace kz
