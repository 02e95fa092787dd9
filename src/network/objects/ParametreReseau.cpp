/*
 * Decides for each parameter of an order whether its value travels with the request, the response
 * or both, and moves that value between the typed parameter and the formatter. The list passes the
 * format to its elements in rank order. An element that has the format as a key hands itself to
 * the format class, which calls back the matching reading or writing method, and these end in
 * LireValeur or EcrireValeur. Modes must be set before anything travels, and both programs need
 * the same ranks and modes, because the list writes nothing that marks a skipped element.
 */
#include "network/objects/ParametreReseau.h"

#include "framework/RamasseMiettes.h"
#include "network/objects/IdentifiantReseau.h"
#include "platform/rtl/ALaSortie.h"

namespace kz {

namespace {

// These two class addresses are the keys under which a mode is recorded; the Format given to
// Serialiser or Deserialiser is looked up against them.
const TClass* Requete() { return &TFSModeRequete::StaticClass(); }
const TClass* Reponse() { return &TFSModeReponse::StaticClass(); }

// Whether Objet is the shared object registered under its own identifier.
bool EstObjetPartage(TObject* Objet) {
  auto* ObjetReseau = Supports<IObjetReseau>(Objet);
  if (!ObjetReseau) return false;
  TGUID Identifiant;
  ObjetReseau->GetIdentifiant(Identifiant);
  // Comparing addresses matters: a copy just read may carry the identifier of a registered object
  // without being that object, and then the answer is false.
  return !EstIdentifiantNul(Identifiant) && TGestionnaireIdentificationReseau::Trouver(Identifiant) == Objet;
}

}  // namespace

// --- TParametrePublieReseau

KZ_IMPLEMENTER_CLASSE(TParametrePublieReseau)

TParametrePublieReseau::TParametrePublieReseau() : FSousFormats(Create<TAssociationClasseClasse>()) {}

TParametrePublieReseau::TParametrePublieReseau(TClassRef ClasseProprietaire, const std::string& Libelle,
                                               const std::string& NomDuType, TTypeKind TypeDonnee,
                                               TClassRef ClasseDeLaPropriete, bool Stockee)
    : TParametrePublie(ClasseProprietaire, Libelle, NomDuType, TypeDonnee, ClasseDeLaPropriete, Stockee),
      FSousFormats(Create<TAssociationClasseClasse>()) {}

TParametrePublieReseau::~TParametrePublieReseau() { FreeAndNil(FSousFormats); }

// Each valid mode sets both keys, so it fully replaces the one before: going from 3 to 1 drops the
// response key that mode 3 had set.
void TParametrePublieReseau::DefinirMode(int32_t Mode, TClassRef SousFormat) {
  // TObject is the map's absent value: associating it removes the key.
  const TClass* Absent = &TObject::StaticClass();
  switch (Mode) {
    case 1:
      FSousFormats->Associer(Requete(), SousFormat);
      FSousFormats->Associer(Reponse(), Absent);
      break;
    case 2:
      FSousFormats->Associer(Requete(), Absent);
      FSousFormats->Associer(Reponse(), SousFormat);
      break;
    case 3:
      FSousFormats->Associer(Requete(), SousFormat);
      FSousFormats->Associer(Reponse(), SousFormat);
      break;
    default:
      break;
  }
}

bool TParametrePublieReseau::DansRequete() const { return FSousFormats->ContientClef(Requete()); }
bool TParametrePublieReseau::DansReponse() const { return FSousFormats->ContientClef(Reponse()); }

// Null does not tell an absent key from a plain value, which is why Serialiser and Deserialiser
// test the key itself.
TClassRef TParametrePublieReseau::SousFormat(TClassRef Format) const {
  return FSousFormats->ContientClef(Format) ? FSousFormats->Valeur(Format) : nullptr;
}

void TParametrePublieReseau::Serialiser(IFormatter* Formatter, TClassRef Format) {
  // The key is the mode, not the sub-format. A parameter in mode 1 asked for TFSModeReponse stops
  // here and writes nothing; asked for TFSModeRequete, it goes through Ecrire to its own
  // EcrireRequete, which looks up the sub-format.
  if (!Format || !FSousFormats->ContientClef(Format)) return;
  if (const auto* Meta = MetaclasseFormat(Format)) Meta->Ecrire(this, Formatter);
}

void TParametrePublieReseau::Deserialiser(IFormatter* Formatter, TClassRef Format) {
  // This test must skip exactly what the writer skipped, or the next parameter would be read from
  // the wrong place in the stream.
  if (!Format || !FSousFormats->ContientClef(Format)) return;
  if (const auto* Meta = MetaclasseFormat(Format)) Meta->Lire(this, Formatter);
}

void TParametrePublieReseau::EcrireValeur(IFormatter* Formatter, TClassRef SousFormat) {
  if (TCustomParametre* P = Parametre()) P->Serialiser(Formatter, SousFormat);
}

void TParametrePublieReseau::LireValeur(IFormatter* Formatter) {
  TCustomParametre* P = Parametre();
  if (!P) return;
  // The description owns its parameter: a flag from the stream must not hand it to the collector,
  // even when the value after it turns out damaged.
  TALaSortie Sortir([P] { P->SortirDuRamasseMiettes(); });
  P->Deserialiser(Formatter, nullptr);
  // The reading succeeded, so the guard gives way to the test below, which takes the parameter out
  // of the collector only when its flag or its membership shows that it went in.
  Sortir.Annuler();
  if (P->AvecRamasseMiettes() || P->EstDansRamasseMiettes()) P->SortirDuRamasseMiettes();
  // A peer may name any registered class in an object value; only the property's class is taken.
  auto* Objet = dynamic_cast<TParametreClass<TMethodesParametreObject>*>(P);
  // Other kinds of parameter have no object class to check, and a null object fits any property.
  if (!Objet || !Objet->GetValeur()) return;
  TClassRef Attendue = ClasseDeLaPropriete();
  // A property declared TObject takes any class. For ErreurPourException, declared TErreur, a
  // TErreur or a descendant passes, while a TResultatOKOrdreReseau is refused.
  if (TypeDonnee() == tkClass && Attendue && Attendue != &TObject::StaticClass() &&
      !Objet->GetValeur()->InheritsFrom(*Attendue)) {
    // The object read is the collector's (or a shared object's owner's): only the reference goes.
    Objet->SetValeur(nullptr);
    // Raised once the reference is cleared, so whoever catches it finds a null value and not an
    // object of the wrong class.
    throw EReadError("Erreur de lecture du flux : classe inattendue pour " + Libelle());
  }
}

// Writers look up the sub-format of their own mode; readers need none.
void TParametrePublieReseau::EcrireRequete(IFormatter* Formatter) { EcrireValeur(Formatter, SousFormat(Requete())); }
void TParametrePublieReseau::LireRequete(IFormatter* Formatter) { LireValeur(Formatter); }
void TParametrePublieReseau::EcrireReponse(IFormatter* Formatter) { EcrireValeur(Formatter, SousFormat(Reponse())); }
void TParametrePublieReseau::LireReponse(IFormatter* Formatter) { LireValeur(Formatter); }
// Neither direction touches the stream, so writing and reading by reference stay in step.
void TParametrePublieReseau::EcrireReference(IFormatter* Formatter) { (void)Formatter; }
void TParametrePublieReseau::LireReference(IFormatter* Formatter) { (void)Formatter; }
void TParametrePublieReseau::EcrireContenu(IFormatter* Formatter) { EcrireValeur(Formatter, nullptr); }
void TParametrePublieReseau::LireContenu(IFormatter* Formatter) { LireValeur(Formatter); }

// --- TListeParametresPubliesReseau

KZ_IMPLEMENTER_CLASSE(TListeParametresPubliesReseau)

TListeParametresPubliesReseau::TListeParametresPubliesReseau(TClassRef ClasseProprietaire, TClassRef ClasseElement)
    : TListeParametresPublies(ClasseProprietaire,
                              ClasseElement ? ClasseElement : &TParametrePublieReseau::StaticClass()) {}

TParametrePublieReseau* TListeParametresPubliesReseau::ParametreReseau(int32_t Rang) const {
  // With three elements, ranks 0 to 2 pass, while -1 and 3 answer null without reaching
  // GetElement.
  if (Rang < 0 || Rang >= GetNombreElements()) return nullptr;
  return dynamic_cast<TParametrePublieReseau*>(GetElement(Rang));
}

void TListeParametresPubliesReseau::Serialiser(IFormatter* Formatter, TClassRef Format) {
  // With ranks 0, 1 and 2 in modes 1, 2 and 3, a request carries ranks 0 and 2, and a response
  // ranks 1 and 2.
  for (int32_t r = 0; r < GetNombreElements(); ++r)
    if (auto* Element = Supports<ISerializable>(GetElement(r))) Element->Serialiser(Formatter, Format);
}

void TListeParametresPubliesReseau::Deserialiser(IFormatter* Formatter, TClassRef Format) {
  for (int32_t r = 0; r < GetNombreElements(); ++r)
    if (auto* Element = Supports<ISerializable>(GetElement(r))) Element->Deserialiser(Formatter, Format);
}

// --- TParametreObjetReseau

KZ_IMPLEMENTER_CLASSE(TParametreObjetReseau)

void TParametreObjetReseau::Deserialiser(IFormatter* Formatter, TClassRef Format) {
  // The parameter's own data precede the object in the stream. The call goes past TParametreObject
  // because the object is read here, where its ownership is decided.
  TCustomParametre::Deserialiser(Formatter, Format);
  TObject* Lu = Formatter->LireObjet(Format);
  // A shared object already has an owner; the collector must not take it as well.
  if (Lu && !EstObjetPartage(Lu)) {
    if (auto* Ramassable = Supports<IObjetRamassable>(Lu))
      Ramassable->AjouterAuRamasseMiettes();
    else
      TSingletonRamasseMiettes::AjouterObjet(Lu);
  }
  // The old value is replaced without being freed, since the parameter only refers to it. If the
  // reading raises, the old value stays.
  FValeur = Lu;
}

std::string TParametreObjetReseau::TracerContenu(TCustomTraceur* Traceur) {
  if (!GetTraceActive()) return std::string();
  if (!Traceur) Traceur = TraceurParDefaut();
  std::string Texte = TCustomParametre::TracerContenu(Traceur);
  Texte += Traceur->OuvrirBloc("Parametre", "IObjetReseau");
  {
    // The inner scope ends before the block is closed: from level 2, the object is traced at 3 and
    // FermerBloc runs at 2 again, and the guard restores the level even if the tracing raises.
    Traceur->SetNiveau(Traceur->Niveau() + 1);
    const TALaSortie Retrait([Traceur] { Traceur->SetNiveau(Traceur->Niveau() - 1); });
    Texte += TCustomTracable::TracerObjet(FValeur, true, Traceur);
  }
  Texte += Traceur->FermerBloc("Parametre");
  return Texte;
}

}  // namespace kz
