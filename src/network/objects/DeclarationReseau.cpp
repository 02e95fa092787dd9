/*
 * Carries the identifiers of shared objects from one side to the other. A declaration copies an
 * object's identifier and class name, travels inside a TDeclarationObjetsReseau, and is then
 * applied to a receiving object through the identification registry. The set owns its declarations
 * through the deleter of its array pointer, so replacing or dropping the array frees them as well.
 */
#include "network/objects/DeclarationReseau.h"

#include <set>
#include <utility>

namespace kz {

// --- TInfoDeclarationObjetReseau

KZ_IMPLEMENTER_CLASSE(TCustomInfoDeclaration)
KZ_IMPLEMENTER_CLASSE(TInfoDeclarationObjetReseau)

TInfoDeclarationObjetReseau::TInfoDeclarationObjetReseau(TObject* Objet) {
  // A null object gives an empty declaration: null identifier, empty class name.
  if (!Objet) return;
  if (auto* ObjetReseau = Supports<IObjetReseau>(Objet)) ObjetReseau->GetIdentifiant(FIdentifiant);
  FNomClasse = Objet->ClassName();
}

void TInfoDeclarationObjetReseau::AppliquerA(TObject* Objet) {
  auto* ObjetReseau = Supports<IObjetReseau>(Objet);
  if (!ObjetReseau) return;
  // Retirer must come first: it finds the entry by the identifier the object still carries, then
  // sets that identifier to null. Called after SetIdentifiant, it would miss the old entry and
  // wipe the new identifier.
  TGestionnaireIdentificationReseau::Retirer(Objet);
  ObjetReseau->SetIdentifiant(FIdentifiant);
  // If the declared identifier is null, this step gives the object a newly made one.
  TGestionnaireIdentificationReseau::Enregistrer(Objet);
}

void TInfoDeclarationObjetReseau::Serialiser(IFormatter* Formatter, TClassRef Format) {
  TCustomInfoDeclaration::Serialiser(Formatter, Format);
  Formatter->EcrireChaine(FNomClasse);
  EcrireIdentifiant(Formatter, FIdentifiant);
}

void TInfoDeclarationObjetReseau::Deserialiser(IFormatter* Formatter, TClassRef Format) {
  TCustomInfoDeclaration::Deserialiser(Formatter, Format);
  Formatter->LireChaine(FNomClasse);
  LireIdentifiant(Formatter, FIdentifiant);
}

// --- TDeclarationObjetsReseau

KZ_IMPLEMENTER_CLASSE(TDeclarationObjetsReseau)

namespace {
// The array holds references only: the set frees its declarations itself, once each.
TArrayOfTObject* NouveauTableau() { return Create<TArrayOfTObject>(32, true, false, false); }
}  // namespace

TDeclarationObjetsReseau::TDeclarationObjetsReseau() : FTableau(NouveauTableau()) {}

TDeclarationObjetsReseau::~TDeclarationObjetsReseau() = default;

void TDeclarationObjetsReseau::TLibererDeclarations::operator()(TArrayOfTObject* Tableau) const {
  if (!Tableau) return;
  // The same declaration may stand at two ranks: with A, A, B the second insertion of A fails, so
  // A is freed once and then B.
  std::set<TObject*> Liberes;
  for (int32_t i = 0; i < Tableau->GetNombreElements(); ++i) {
    TObject* Element = Tableau->GetElement(i);
    if (Element && Liberes.insert(Element).second) Element->Free();
  }
  Tableau->Free();
}

int32_t TDeclarationObjetsReseau::Nombre() const { return FTableau->GetNombreElements(); }

TCustomInfoDeclaration* TDeclarationObjetsReseau::Element(int32_t i) const {
  if (i < 0 || i >= Nombre()) return nullptr;
  return static_cast<TCustomInfoDeclaration*>(FTableau->GetElement(i));
}

void TDeclarationObjetsReseau::Ajouter(TCustomInfoDeclaration* Declaration) {
  if (Declaration) FTableau->Ajouter(Declaration);
}

TCustomInfoDeclaration* TDeclarationObjetsReseau::Extraire(int32_t i) {
  TCustomInfoDeclaration* Declaration = Element(i);
  // Once out of the array, the declaration is beyond the reach of the deleter, so the caller alone
  // must free it.
  if (Declaration) FTableau->Supprimer(i, false);
  return Declaration;
}

void TDeclarationObjetsReseau::Serialiser(IFormatter* Formatter, TClassRef Format) {
  TCustomSerializable::Serialiser(Formatter, Format);
  Formatter->EcrireObjet(FTableau.get(), nullptr);
}

void TDeclarationObjetsReseau::Deserialiser(IFormatter* Formatter, TClassRef Format) {
  TCustomSerializable::Deserialiser(Formatter, Format);
  // From here Lu owns what was read, so an exception below frees it and leaves FTableau untouched.
  TTableauDeclarations Lu(
      static_cast<TArrayOfTObject*>(Formatter->LireObjet(nullptr, &TArrayOfTObject::StaticClass())));
  if (!Lu) throw EReadError("Erreur de lecture du flux : déclarations absentes");
  // The set frees its declarations itself.
  Lu->AbandonnerElementsLus();
  // Whatever a peer put in the array, only declarations are kept.
  for (int32_t i = 0; i < Lu->GetNombreElements(); ++i) {
    TObject* Element = Lu->GetElement(i);
    // Element() casts without checking; this test is what makes that cast valid for an array that
    // came from a stream.
    if (!Element || !Element->Is<TCustomInfoDeclaration>())
      throw EReadError("Erreur de lecture du flux : déclaration attendue");
  }
  // The move runs the deleter on the former array: declarations held before the read are freed,
  // not merged with the new ones.
  FTableau = std::move(Lu);
}

}  // namespace kz
