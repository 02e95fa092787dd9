/*
 * Gives database tables a network identity and moves them through formatters whole, by reference
 * or as a declaration. Construction registers a live table and destruction undoes it, while a
 * blank one skips both. Writing and reading must agree field by field, including on whether the
 * base follows the table. On reading, the class and format names ahead of an object are peeked at
 * to settle who owns the result: by-reference objects are shared, others belong to the reader and
 * are freed here.
 */
#include "network/netbase/TableReseau.h"

#include "database/Article.h"
#include "database/Base.h"
#include "framework/ArrayOfCardinal.h"
#include "framework/GestionnaireNomsDeClasse.h"
#include "framework/ProprietePubliee.h"
#include "framework/ServiceVerifiables.h"
#include "network/netbase/ConnecteurDeDonnee.h"

namespace kz {

KZ_IMPLEMENTER_CLASSE(TTableReseau)
KZ_IMPLEMENTER_CLASSE(TInfoDeclarationTableReseau)
KZ_IMPLEMENTER_CLASSE(TTablePersistante)
KZ_IMPLEMENTER_CLASSE(TTableRizude)

namespace {
// Both lists of a table: 32 per page, dynamic, not owning, not collected.
template <class T>
T* NouvelleListe() {
  return Create<T>(32, true, false, false);
}

// Whether Format reads an object by reference (the object read is then a shared one, not the reader's).
bool FormatParReference(const std::string& NomFormat) {
  // A name that finds no class counts as not by reference, so the object read is treated as the
  // reader's to free.
  const TClass* Classe = TGestionnaireNomsDeClasse::TrouverClasse(NomFormat, false);
  return Classe && Classe->InheritsFrom(&TFSObjetParReference::StaticClass());
}

// Compares exact classes, unlike FormatParReference, which accepts descendants: a format derived
// from either of these is still followed by the base. Serialiser and Deserialiser both rely on
// this test, so changing it for one side only would misalign the stream.
bool FormatSansBase(TClassRef Format) {
  return Format == &TFSObjetParReference::StaticClass() || Format == &TFSDeclarationObjet::StaticClass();
}
}  // namespace

TTableReseau::TTableReseau()
    : FConnecteurs(NouvelleListe<TArrayOfIConnecteurDeDonnee>()), FCardinaux(NouvelleListe<TArrayOfCardinal>()) {}

TTableReseau::TTableReseau(TClassRef ClasseArticle, int32_t ElementsParPage, TBase* Base)
    : TTable(ClasseArticle, Base, true, ElementsParPage),
      FConnecteurs(NouvelleListe<TArrayOfIConnecteurDeDonnee>()),
      FCardinaux(NouvelleListe<TArrayOfCardinal>()) {}

void TTableReseau::AfterConstruction() {
  if (EstVierge()) {
    // Nothing to build: a blank table only carries what a stream read into it.
    TObjetAbonnant::AfterConstruction();
    return;
  }
  TTable::AfterConstruction();
  TGestionnaireIdentificationReseau::Enregistrer(this);
  TSingletonVerifiables::AjouterInterface(static_cast<IObjetReseau*>(this));
  // Remembered so that BeforeDestruction withdraws only what was registered; a blank table, or one
  // whose construction stopped earlier, is left alone.
  FEnregistree = true;
}

void TTableReseau::BeforeDestruction() {
  if (FEnregistree) {
    // Withdrawn in the reverse order of registration, and before the lists are freed, so neither
    // service still refers to a table being taken apart.
    TSingletonVerifiables::RetirerInterface(static_cast<IObjetReseau*>(this));
    TGestionnaireIdentificationReseau::Retirer(this);
    FEnregistree = false;
  }
  FreeAndNil(FCardinaux);
  FreeAndNil(FConnecteurs);
  TTable::BeforeDestruction();
}

TTableReseau::~TTableReseau() {
  // Does nothing after BeforeDestruction, which already set both pointers to null; it frees the
  // lists when destruction did not pass through there.
  FreeAndNil(FCardinaux);
  FreeAndNil(FConnecteurs);
}

void TTableReseau::Declarer(TDeclarationObjetsReseau* Declarations) {
  Declarations->Ajouter(Create<TInfoDeclarationTableReseau>(this));
}

void TTableReseau::AppliquerDeclaration(TDeclarationObjetsReseau* Declarations) {
  const std::string Nom = ClasseArticle() ? ClasseArticle()->ClassName() : std::string();
  for (int32_t i = 0; i < Declarations->Nombre(); ++i) {
    auto* Declaration = dynamic_cast<TInfoDeclarationTableReseau*>(Declarations->Element(i));
    if (!Declaration || Declaration->NomClasseArticle() != Nom) continue;
    // Extraction moves ownership to Extraite, which frees the declaration even if AppliquerA
    // raises. It also shortens the list being walked, so the loop must end here.
    TPtr<TCustomInfoDeclaration> Extraite(Declarations->Extraire(i));
    Extraite->AppliquerA(this);
    return;
  }
}

void TTableReseau::Serialiser(IFormatter* Formatter, TClassRef Format) {
  // A format without a metaclass writes nothing for the table itself, yet the base may still
  // follow; Deserialiser skips in the same way.
  if (const auto* Meta = MetaclasseFormat(Format)) Meta->Ecrire(this, Formatter);
  if (!FormatSansBase(Format)) Formatter->EcrireObjet(FBase, Format);
}

void TTableReseau::Deserialiser(IFormatter* Formatter, TClassRef Format) {
  // Done before the format reads, so a record class set by LireDeclaration replaces this default
  // instead of being overwritten.
  if (EstVierge()) FClasseArticle = &TArticle::StaticClass();
  if (const auto* Meta = MetaclasseFormat(Format)) Meta->Lire(this, Formatter);
  if (FormatSansBase(Format)) return;
  // The base follows as an object: peek at its format to know whether the reader makes it.
  const int64_t Position = Formatter->GetPosition();
  std::string NomClasse, NomFormat;
  Formatter->LireChaine(NomClasse);
  // "NIL" stands alone, without a format name; reading a second string would run into the data
  // after it. NomFormat then stays empty.
  if (NomClasse != "NIL") Formatter->LireChaine(NomFormat);
  // Back to the start of the object, since LireObjet needs to read the names again itself.
  Formatter->SetPosition(static_cast<int32_t>(Position));
  TObject* Lue = Formatter->LireObjet(Format, &TBase::StaticClass());
  if (!Lue) return;
  if (FormatParReference(NomFormat)) {
    // A live table keeps the base it was built in; the shared object is ignored but not freed.
    if (EstVierge()) FBase = dynamic_cast<TBase*>(Lue);
    return;
  }
  // A base read whole is the reader's: the table does not keep it.
  const TPtr<TObject> Copie(Lue);
}

TObject* LireObjetPartage(IFormatter* Formatter, TClassRef ClasseAttendue) {
  const int64_t Position = Formatter->GetPosition();
  std::string NomClasse, NomFormat;
  Formatter->LireChaine(NomClasse);
  if (NomClasse != "NIL") Formatter->LireChaine(NomFormat);
  Formatter->SetPosition(static_cast<int32_t>(Position));
  TObject* Lu = Formatter->LireObjet(nullptr, ClasseAttendue);
  // "NIL" leaves Lu null and returns here, so a missing object is not mistaken for one written by
  // value.
  if (!Lu || FormatParReference(NomFormat)) return Lu;
  // Owns the object while the exception leaves the function, so the rejected copy is freed.
  const TPtr<TObject> Copie(Lu);
  throw EReadError("Erreur de lecture du flux : référence attendue");
}

void TTableReseau::EcrireReference(IFormatter* Formatter) { EcrireIdentifiant(Formatter, FIdentifiant); }

void TTableReseau::LireReference(IFormatter* Formatter) { LireIdentifiant(Formatter, FIdentifiant); }

void TTableReseau::EcrireDeclaration(IFormatter* Formatter) {
  EcrireIdentifiant(Formatter, FIdentifiant);
  Formatter->EcrireChaine(ClasseArticle() ? ClasseArticle()->ClassName() : std::string());
}

void TTableReseau::LireDeclaration(IFormatter* Formatter) {
  LireIdentifiant(Formatter, FIdentifiant);
  std::string Nom;
  Formatter->LireChaine(Nom);
  detail::VerifierLecture(Formatter);
  // A live table keeps the class its columns were built for.
  if (EstVierge()) FClasseArticle = TGestionnaireNomsDeClasse::TrouverClasse(Nom, false);
}

// --- TInfoDeclarationTableReseau

TInfoDeclarationTableReseau::TInfoDeclarationTableReseau(TTableReseau* Table)
    : TInfoDeclarationObjetReseau(Table),
      FNomClasseArticle(Table && Table->ClasseArticle() ? Table->ClasseArticle()->ClassName() : std::string()) {}

void TInfoDeclarationTableReseau::Serialiser(IFormatter* Formatter, TClassRef Format) {
  // The inherited fields come first and the class name last; Deserialiser must keep this order.
  TInfoDeclarationObjetReseau::Serialiser(Formatter, Format);
  Formatter->EcrireChaine(FNomClasseArticle);
}

void TInfoDeclarationTableReseau::Deserialiser(IFormatter* Formatter, TClassRef Format) {
  TInfoDeclarationObjetReseau::Deserialiser(Formatter, Format);
  std::string Nom;
  Formatter->LireChaine(Nom);
  detail::VerifierLecture(Formatter);
  // Assigned only after the check, so a check that raises leaves the previous name in place.
  FNomClasseArticle = std::move(Nom);
}

}  // namespace kz
