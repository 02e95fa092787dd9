/*
 * Walks field access paths, from one article to the articles that supply a derived value.
 * ArticlesAtteints first brings the tables of each step up to date, then runs one visitor over a
 * working list once per step; what the visitor collects becomes the list of the next step. A
 * notification from a column along the path only raises FPerime, and a completed walk lowers it.
 * The remaining code compares, traces and serialises steps, and frees the filters a path owns.
 */
#include "database/InfosAcces.h"

#include "containers/ArrayOfClasses.h"
#include "containers/AssociationCardinalObjet.h"
#include "database/Base.h"
#include "database/ChampReference.h"
#include "database/FiltreArticle.h"
#include "database/Referentiel.h"
#include "database/Table.h"
#include "framework/Formatter.h"
#include "framework/GestionnaireNomsDeClasse.h"

namespace kz {

KZ_IMPLEMENTER_CLASSE(TArrayOfItemInfoAcces)
KZ_IMPLEMENTER_CLASSE(TInfosAcces)
KZ_IMPLEMENTER_CLASSE(TInfosAccesPourChamp)
KZ_IMPLEMENTER_CLASSE(TTraitementInfosAcces)

// --- TMethodesItemInfoAcces

int8_t TMethodesItemInfoAcces::Comparer(const TypeItemInfoAcces& Valeur1, const TypeItemInfoAcces& Valeur2,
                                        uintptr_t Critere, int32_t Donnee) {
  (void)Critere;
  (void)Donnee;
  if (const int8_t C = ComparerNomsClasses(Valeur1.ClasseArticle, Valeur2.ClasseArticle)) return C;
  // Unsigned, so -1 counts as 4294967295 and sorts after 5.
  const auto N1 = static_cast<uint32_t>(Valeur1.NumeroChamp), N2 = static_cast<uint32_t>(Valeur2.NumeroChamp);
  return N1 < N2 ? -1 : N1 > N2 ? 1 : 0;
}

std::string TMethodesItemInfoAcces::Tracer(const TypeItemInfoAcces& Valeur, bool Detail, TCustomTraceur* Traceur) {
  (void)Detail;
  return TracerBlocElement(Traceur, "TypeItemInfoAcces", [&](TCustomTraceur* T) {
    return T->EcrireValeur("ClasseArticle", Valeur.ClasseArticle ? Valeur.ClasseArticle->ClassName() : std::string()) +
           T->EcrireValeur("NumeroChamp", std::to_string(Valeur.NumeroChamp));
  });
}

void TMethodesItemInfoAcces::Ecrire(const TypeItemInfoAcces& Valeur, IFormatter* Formatter, TClassRef Format) {
  (void)Format;
  Formatter->EcrireChaine(Valeur.ClasseArticle ? Valeur.ClasseArticle->ClassName() : std::string());
  Formatter->EcrireInteger(Valeur.NumeroChamp);
}

TypeItemInfoAcces TMethodesItemInfoAcces::Lire(IFormatter* Formatter, TClassRef Format) {
  (void)Format;
  std::string Nom;
  TypeItemInfoAcces Valeur;
  Formatter->LireChaine(Nom);
  Formatter->LireInteger(Valeur.NumeroChamp);
  // Tested before the class lookup, so a cut stream is reported as such and not as a bad class
  // name.
  if (Formatter->GetLectureIncomplete()) detail::FluxTableauInvalide("fin du flux");
  // Only an article class may stand in a path: the walk uses it as one.
  const TClass* Classe = TGestionnaireNomsDeClasse::TrouverClasse(Nom);
  if (!Classe || !Classe->InheritsFrom(&TArticle::StaticClass())) detail::FluxTableauInvalide("classe d'article");
  Valeur.ClasseArticle = Classe;
  return Valeur;
}

TArrayOfItemInfoAcces* TMethodesItemInfoAcces::CreerTableau(int32_t ElementsParPage, bool Dynamique,
                                                            bool LibererElements, bool AvecRamasseMiettes) {
  return Create<TArrayOfItemInfoAcces>(ElementsParPage, Dynamique, LibererElements, AvecRamasseMiettes);
}

// --- TInfosAcces

TInfosAcces::~TInfosAcces() { LibererFiltres(); }

void TInfosAcces::BeforeDestruction() {
  LibererFiltres();
  TArrayOfItemInfoAcces::BeforeDestruction();
}

// Runs from BeforeDestruction and again from the destructor, so it must bear repetition: a step
// whose filter was freed holds null and is skipped.
void TInfosAcces::LibererFiltres() {
  for (int32_t r = 0; r < GetNombreElements(); ++r) {
    TypeItemInfoAcces Etape = GetElement(r);
    if (!Etape.Filtre) continue;
    TCustomFiltreArticle* Filtre = Etape.Filtre;
    Etape.Filtre = nullptr;
    // Etape is a local copy; without this write the array would keep a pointer to the freed
    // filter.
    SetElement(r, Etape);
    Filtre->Free();
  }
}

void TInfosAcces::AjouterEtape(TClassRef ClasseArticle, int32_t NumeroChamp, TCustomFiltreArticle* Filtre) {
  // Otherwise the collector and LibererFiltres could both free the same filter.
  if (Filtre) Filtre->RetirerDuRamasseMiettes();
  TypeItemInfoAcces Etape;
  Etape.ClasseArticle = ClasseArticle;
  Etape.NumeroChamp = NumeroChamp;
  Etape.Filtre = Filtre;
  Ajouter(Etape);
}

void TInfosAcces::Vider() {
  // The steps hold the path's only pointers to its filters, so the filters go before the steps are
  // dropped.
  LibererFiltres();
  TArrayOfItemInfoAcces::Vider();
}

void TInfosAcces::Assign(TObject* Source, TObject* Contexte) {
  LibererFiltres();
  TArrayOfItemInfoAcces::Assign(Source, Contexte);
  // Copier copies the whole step, filter pointer included. Left in place, that pointer would be
  // freed by both paths.
  for (int32_t r = 0; r < GetNombreElements(); ++r) {
    TypeItemInfoAcces Etape = GetElement(r);
    Etape.Filtre = nullptr;
    SetElement(r, Etape);
  }
}

// --- TInfosAccesPourChamp

TInfosAccesPourChamp::TInfosAccesPourChamp(TInfosAcces* Chemin) : FChemin(Chemin) {}

TInfosAccesPourChamp::~TInfosAccesPourChamp() {
  // A null association means that no walk took place or that BeforeDestruction has already run;
  // either way nothing is left to release.
  if (FTablesParEtape) TInfosAccesPourChamp::BeforeDestruction();
}

void TInfosAccesPourChamp::BeforeDestruction() {
  if (FTablesParEtape) {
    for (size_t i = 0; i < FNumerosEtapes.size(); ++i)
      Desabonner(TablesEtape(static_cast<int32_t>(i)), FNumerosEtapes[i]);
    // Freed after the loop, which still reads the table lists held here.
    FreeAndNil(FTablesParEtape);
  }
  TObjetAbonne::BeforeDestruction();
}

TObjectList* TInfosAccesPourChamp::TablesEtape(int32_t Etape) const {
  return FTablesParEtape ? static_cast<TObjectList*>(FTablesParEtape->Valeur(static_cast<uint32_t>(Etape))) : nullptr;
}

int32_t TInfosAccesPourChamp::NumeroChampFinal() const {
  const int32_t Nombre = FChemin ? FChemin->GetNombreElements() : 0;
  return Nombre > 0 ? FChemin->GetElement(Nombre - 1).NumeroChamp : MaxInt;
}

bool TInfosAccesPourChamp::Notifier(TObject* Emetteur, TypeEventId Evenement, void* Donnee) {
  (void)Emetteur;
  (void)Evenement;
  (void)Donnee;
  FPerime = true;
  return true;
}

void TInfosAccesPourChamp::Abonner(TObjectList* Tables, int32_t NumeroChamp) {
  for (int32_t t = 0; Tables && t < Tables->Count(); ++t)
    if (TCustomChamp* Champ = static_cast<TCustomTable*>(Tables->Items(t))->GetChamp(NumeroChamp))
      SAbonner(Champ, {Champ->EventId()});
}

void TInfosAccesPourChamp::Desabonner(TObjectList* Tables, int32_t NumeroChamp) {
  for (int32_t t = 0; Tables && t < Tables->Count(); ++t) {
    // Kept as a plain pointer, neither cast nor dereferenced until EstVivante has confirmed it,
    // since the list may still name freed tables.
    TObject* Objet = Tables->Items(t);
    // A table freed since (or being freed) has taken its columns, and our subscriptions, with it.
    if (!TCustomTable::EstVivante(Objet)) continue;
    if (TCustomChamp* Champ = static_cast<TCustomTable*>(Objet)->GetChamp(NumeroChamp)) SeDesabonner(Champ);
  }
}

// Compares the current tables of each step with those of the previous walk, and replaces list and
// subscriptions only where they differ.
void TInfosAccesPourChamp::MettreAJourTables() {
  if (!FTablesParEtape) FTablesParEtape = Create<TAssociationCardinalObjet>(true, false);
  FNumerosEtapes.resize(static_cast<size_t>(FChemin->GetNombreElements()));
  for (int32_t i = 0; i < FChemin->GetNombreElements(); ++i) {
    const TypeItemInfoAcces Etape = FChemin->GetElement(i);
    FNumerosEtapes[static_cast<size_t>(i)] = Etape.NumeroChamp;
    // A null base stands for the tables made without base.
    TObjectList* Nouvelles = TReferentiel::Tables(Etape.ClasseArticle, FBase);
    TObjectList* Anciennes = TablesEtape(i);
    // Order counts too: [T1, T2] against [T2, T1] differs at rank 0 and is treated as a change.
    bool Memes = Anciennes && Anciennes->Count() == Nouvelles->Count();
    for (int32_t t = 0; Memes && t < Nouvelles->Count(); ++t) Memes = Anciennes->Items(t) == Nouvelles->Items(t);
    if (Memes) {
      // The old list stays, with the subscriptions made from it, so the new one is surplus.
      kz::Free(Nouvelles);
      continue;
    }
    // Null on the first walk, when there is nothing to unsubscribe.
    if (Anciennes) {
      // Must precede Abonner: a table present in both lists would otherwise lose the subscription
      // just made.
      Desabonner(Anciennes, Etape.NumeroChamp);
      // Values read through tables that are gone or were not heard are not to be trusted.
      FPerime = true;
    }
    // A value replaced is not freed by the association.
    FTablesParEtape->Associer(static_cast<uint32_t>(i), Nouvelles);
    kz::Free(Anciennes);
    Abonner(Nouvelles, Etape.NumeroChamp);
  }
}

TListeArticles* TInfosAccesPourChamp::ArticlesAtteints(const TypeReferenceArticle& Reference) {
  auto* Liste = Create<TListeArticles>(true, 32, true);
  // The liveness test comes first because dynamic_cast reads the object, which must still exist.
  auto* Table = TCustomTable::EstVivante(Reference.Table) ? dynamic_cast<TTable*>(Reference.Table) : nullptr;
  if (!Table || !FChemin) return Liste;
  // A separate flag is needed because a null base is a valid answer. The base found by the first
  // walk serves all later ones.
  if (!FBaseConnue) {
    FBase = Table->Base();
    FBaseConnue = true;
  }
  MettreAJourTables();
  // The walk starts from this single article; a path without steps returns it unchanged.
  Liste->Ajouter(Reference);
  TPtr<TTraitementInfosAcces> Visiteur(Create<TTraitementInfosAcces>(true));
  // If A refers to B, and C and D refer to B, a forward step then a backward one take the list
  // from [A] to [B] to [C, D]. A step that reaches nothing leaves the list empty, and so the later
  // steps too.
  for (int32_t i = 0; i < FChemin->GetNombreElements(); ++i) {
    Visiteur->DefinirEtape(FChemin->GetElement(i), TablesEtape(i));
    Liste->Traiter(Visiteur.get(), 0);
    Liste->Vider();
    if (TListeArticles* Resultats = Visiteur->Resultats()) {
      for (int32_t r = 0; r < Resultats->GetNombreElements(); ++r) Liste->Ajouter(Resultats->GetElement(r));
      // The visitor reuses this list, so articles left in it would come back among the next step's
      // results.
      Resultats->Vider();
    }
  }
  // Lowered last, because MettreAJourTables may have raised it during this same walk.
  FPerime = false;
  return Liste;
}

// --- TTraitementInfosAcces

TTraitementInfosAcces::~TTraitementInfosAcces() {
  if (FLibererResultats) FreeAndNil(FResultats);
}

void TTraitementInfosAcces::BeforeDestruction() {
  if (FLibererResultats) FreeAndNil(FResultats);
  TCustomTraiterArticle::BeforeDestruction();
}

// The filter and the table list are only borrowed. Resultats is not reset here; the caller empties
// it between steps.
void TTraitementInfosAcces::DefinirEtape(const TypeItemInfoAcces& Etape, TObjectList* Tables) {
  FClasseArticle = Etape.ClasseArticle;
  FNumeroChamp = Etape.NumeroChamp;
  FFiltre = Etape.Filtre;
  FTables = Tables;
}

void TTraitementInfosAcces::Ajouter(const TypeReferenceArticle& Reference) {
  // Created on the first addition, which is why the caller must accept a null Resultats.
  if (!FResultats) FResultats = Create<TListeArticles>(false, 32, true);
  FResultats->Ajouter(Reference);
}

void TTraitementInfosAcces::AjouterListe(TListeArticles* Liste) {
  for (int32_t r = 0; r < Liste->GetNombreElements(); ++r) Ajouter(Liste->GetElement(r));
}

bool TTraitementInfosAcces::TraiterInstance(TListeArticles* Liste) {
  (void)Liste;
  const TypeReferenceArticle A = Reference();
  TCustomTable* Table = A.Table;
  if (!Table || !FClasseArticle) return false;
  TCustomChamp* Champ = Table->GetChamp(FNumeroChamp);
  // Descendants of the step's class also go forward. The backward search serves only articles of
  // other classes.
  if (Table->ClasseArticle() && Table->ClasseArticle()->InheritsFrom(FClasseArticle)) {
    if (!Champ) return false;
    // Forward: a reference field leads to the article it points at, any other field keeps A.
    const TypeReferenceArticle X =
        Champ->EstReference() ? Champ->GetReference(static_cast<int32_t>(A.IndiceArticle)) : A;
    // The filter judges X, the article reached, but receives the column of the table A belongs to.
    if (FFiltre) {
      FFiltre->SetReference(X);
      if (!FFiltre->Accepter(Champ)) return false;
    }
    Ajouter(X);
    return false;
  }
  // Backward: the articles of the step's class whose reference field points at A.
  for (int32_t t = 0; FTables && t < FTables->Count(); ++t) {
    auto* Cible = dynamic_cast<TTable*>(FTables->Items(t));
    if (!Cible) continue;
    // The filter is passed to the search, so its results are added without a second test here.
    // TPtr frees the temporary list.
    TPtr<TListeArticles> Referencant(Cible->ArticlesReferencant(A, FNumeroChamp, FFiltre));
    AjouterListe(Referencant.get());
  }
  return false;
}

}  // namespace kz
