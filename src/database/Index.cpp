/*
 * Sorts the row numbers of a table by key fields and finds them again by binary search over
 * FTries, whose positions start at 1. FATrier holds the rows still waiting, and look-ups pass
 * through Drainer first, which moves them into FTries with IndexerArticle. Comparisons read the
 * current column values, so a write must call DesindexerArticle while the old key is still in
 * place and IndexerArticle once the new one is stored. A reference index uses the same two lists
 * with one reference column as its key, and ArticlesReferencant walks its run of equal keys.
 */
#include "database/Index.h"

#include <algorithm>

#include "database/Article.h"
#include "database/CustomChamp.h"
#include "database/CustomTable.h"
#include "database/FiltreArticle.h"
#include "database/TableauIndices.h"
#include "framework/ArrayOfCardinal.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/Windows1252.h"

namespace kz {

KZ_IMPLEMENTER_CLASSE(TIndex)
KZ_IMPLEMENTER_CLASSE(TIndexReferences)
KZ_IMPLEMENTER_CLASSE(TArrayOfIndex)
KZ_IMPLEMENTER_CLASSE(TParametreAssignationIndex)

namespace detail {
// Copier looks for IContexteAssignation on the context it receives; given no such object, it hands
// back the source pointer instead of a new index.
TObject* NouveauContexteCopieIndex(TBase* BaseSource, TBase* BaseDestination, TCustomTable* TableSource,
                                   TCustomTable* TableDestination) {
  return Create<TParametreAssignationIndex>(BaseSource, BaseDestination, TableSource, TableDestination);
}
}  // namespace detail

namespace {
constexpr int32_t TaillePageListes = 512;

// An index without key field, such as "Index0", has an empty Concernes set, so no change of values
// ever touches it; only insertions and deletions do.
bool Touche(const TypeEnsembleChamps& Champs, const TypeEnsembleChamps& Concernes) {
  return (Champs & Concernes).any();
}
}  // namespace

TIndex::TIndex()
    : FTries(Create<TTableauIndices>(TaillePageListes)), FATrier(Create<TTableauIndices>(TaillePageListes)) {}

// FTable is set before the key fields because AjouterChamp resolves each column through it. With a
// null Table the constructor stops early: the index keeps its name, has no key field, and its rule
// stays ruiSansRegle whatever Regle says.
TIndex::TIndex(const std::string& Nom, TCustomTable* Table, const std::vector<int64_t>& Champs, TypeRegleUnicite Regle)
    : TIndex() {
  FNom = Nom;
  FTable = Table;
  if (!Table) return;
  FRegleUnicite = Regle;
  // An incomplete last triple is ignored: with 7 values, i takes 0 and 3, and the seventh value is
  // never read.
  for (size_t i = 0; i + 2 < Champs.size(); i += 3)
    AjouterChamp(static_cast<int32_t>(Champs[i]), static_cast<uint8_t>(Champs[i + 1]),
                 static_cast<uintptr_t>(Champs[i + 2]));
  // Every article of the table waits to be sorted in. The rows are taken in row order, which is the
  // order of "Index0", straight from the table: a table built without "Index0" is covered too.
  const int32_t Allouees =
      Table->NombreArticles() + (Table->LignesLibres() ? Table->LignesLibres()->GetNombreElements() : 0);
  // Live rows need not be contiguous, so the bound counts the freed rows too: 5 articles and 2
  // free rows give rows 0 to 6 to test, and ArticleExiste drops the free ones.
  for (int32_t r = 0; r < Allouees; ++r)
    if (Table->ArticleExiste(r)) FATrier->Ajouter(static_cast<uint32_t>(r));
  // The result of Trier is not passed on: existing rows that break the rule remain pending, and
  // NombreATrier shows how many.
  if (FRegleUnicite != ruiSansRegle) Trier();
}

TIndex* TIndex::CreateEnregistrements(const std::string& Nom, TCustomTable* Table,
                                      const std::vector<TypeChampIndex>& Champs, TypeRegleUnicite Regle) {
  // The order number, Sens, Critere must match the way the constructor reads its triples.
  std::vector<int64_t> Plat;
  Plat.reserve(Champs.size() * 3);
  for (const TypeChampIndex& C : Champs) {
    Plat.push_back(C.NumeroChamp);
    Plat.push_back(C.Sens);
    Plat.push_back(static_cast<int64_t>(C.Critere));
  }
  return Create<TIndex>(Nom, Table, Plat, Regle);
}

TIndex::~TIndex() {
  FEtat = EI_Detruite;
  FChamps.clear();
  FreeAndNil(FTries);
  FreeAndNil(FATrier);
}

// Neither count drains: without a rule, a freshly inserted row shows in NombreATrier until the
// next look-up moves it to NombreTries.
int32_t TIndex::NombreTries() const { return FTries->NombreElements(); }
int32_t TIndex::NombreATrier() const { return FATrier->NombreElements(); }

void TIndex::AjouterChamp(int32_t NumeroChamp, uint8_t Sens, uintptr_t Critere) {
  TChampCle Cle;
  Cle.Champ = FTable ? FTable->GetChamp(NumeroChamp) : nullptr;
  // A key on a column the table lacks could never be compared.
  if (FTable && !Cle.Champ) throw EListError(Format("Index %s : la table n'a pas de champ %d", {FNom, NumeroChamp}));
  Cle.NumeroChamp = NumeroChamp;
  Cle.Sens = Sens;
  Cle.Critere = Critere;
  FChamps.push_back(Cle);
  // std::bitset::set throws outside 0 to 255, hence the test. A key field numbered 300 is kept in
  // FChamps and orders rows, but leaves the set unchanged.
  if (NumeroChamp >= 0 && NumeroChamp <= 255) FChampsConcernes.set(static_cast<size_t>(NumeroChamp));
}

// The first field that differs decides; later fields only break ties. For a field with Sens 1,
// values 5 and 8 compare as -1, turned into 1, so the row holding 8 comes first.
int8_t TIndex::ComparerCles(int32_t Indice1, int32_t Indice2) {
  for (const TChampCle& Cle : FChamps) {
    int8_t R = Cle.Champ->Comparer(Cle.Champ, Indice1, Indice2, Cle.Critere, 0);
    if (R == 0) continue;
    if (Cle.Sens == 1) R = static_cast<int8_t>(-R);
    return R;
  }
  return 0;
}

// The model's value is read from the column of the same number in the model's own table, so the
// model may belong to another table than the indexed one. Sens must be applied exactly as in
// ComparerCles, or the search would go the wrong way through the sorted rows.
int8_t TIndex::ComparerModele(TArticle* Modele, int32_t Indice) {
  for (const TChampCle& Cle : FChamps) {
    int8_t R =
        Cle.Champ->Comparer(Modele->Table()->GetChamp(Cle.NumeroChamp), Modele->Indice(), Indice, Cle.Critere, 0);
    if (R == 0) continue;
    if (Cle.Sens == 1) R = static_cast<int8_t>(-R);
    return R;
  }
  return 0;
}

// Reads the first key field only, and ignores Sens and Critere. The caller must make sure that
// FChamps is not empty.
int8_t TIndex::ComparerReference(const TypeReferenceArticle& Reference, int32_t Indice) {
  return TMethodesReferenceArticle::Comparer(Reference, FChamps.front().Champ->GetReference(Indice), 0, 0);
}

// An index without key field counts as empty here, since no field contradicts it.
bool TIndex::CleVide(TCustomTable* Table, int32_t Indice) {
  for (const TChampCle& Cle : FChamps) {
    TCustomChamp* Champ = Table == FTable ? Cle.Champ : Table->GetChamp(Cle.NumeroChamp);
    if (!Champ->EstValeurVide(Indice)) return false;
  }
  return true;
}

// Bas and Haut are bounds outside the range still to search, so an empty list gives 1 and a key
// beyond all others gives count + 1. With equal keys on rows 4, 7 and 9, row 8 probes position 2
// (row 7, go right), then position 3 (row 9, go left), and is placed at 3 with Rencontre set.
int32_t TIndex::Place(int32_t Indice, bool& Rencontre, bool& Present) {
  Rencontre = false;
  Present = false;
  int32_t Bas = 0, Haut = FTries->NombreElements() + 1;
  while (Bas + 1 < Haut) {
    const int32_t Milieu = (Bas + Haut) / 2;
    const auto r = static_cast<int32_t>(FTries->Valeur(Milieu));
    if (r == Indice) {
      Present = true;
      return Milieu;
    }
    const int8_t C = ComparerCles(Indice, r);
    if (C < 0) {
      Haut = Milieu;
    } else if (C > 0) {
      Bas = Milieu;
    } else {
      // Equal keys stay in row order.
      Rencontre = true;
      if (r > Indice)
        Haut = Milieu;
      else
        Bas = Milieu;
    }
  }
  return Haut;
}

bool TIndex::IndexerArticle(int32_t Indice, const TypeEnsembleChamps& Champs, bool Nouveau, bool Force) {
  const bool Concerne = Touche(Champs, FChampsConcernes);
  // Under a rule the writer must learn of a refusal at once, so a new row or a changed key is
  // placed now; without one, queueing is enough. Drainer passes an empty set, and Force is what
  // gets its rows past this test.
  const bool Immediat = Force || (FRegleUnicite != ruiSansRegle && (Nouveau || Concerne));
  if (!Immediat) {
    if (!Nouveau && !Concerne) return true;
    FATrier->Ajouter(static_cast<uint32_t>(Indice));
    return true;
  }
  bool Rencontre = false, Present = false;
  int32_t Position = Place(Indice, Rencontre, Present);
  if (Present) {
    // Already sorted (callers take a row out before changing it): its place is computed afresh.
    FTries->SupprimerA(Position);
    Position = Place(Indice, Rencontre, Present);
  }
  if (Rencontre && FRegleUnicite != ruiSansRegle) {
    // Under ruiCleUniqueSiNonNulle several rows may share the empty key; they then stand side by
    // side in row order.
    if (!(FRegleUnicite == ruiCleUniqueSiNonNulle && CleVide(FTable, Indice))) return false;
  }
  FTries->InsererA(static_cast<uint32_t>(Indice), Position);
  // Leaving the row queued would put it in both lists, and the next drain would place it a second
  // time.
  FATrier->Retirer(static_cast<uint32_t>(Indice));
  return true;
}

void TIndex::DesindexerArticle(int32_t Indice, const TypeEnsembleChamps& Champs, bool Suppression) {
  // A deletion goes on even when no key field is concerned, because the row number itself must
  // leave the index.
  if (!Touche(Champs, FChampsConcernes) && !Suppression) return;
  // Tested before PositionArticle, which drains: a pending row would otherwise be sorted in just
  // to be taken out again. For a modification it simply stays queued.
  if (FATrier->Position(static_cast<uint32_t>(Indice)) > 0) {
    if (Suppression) FATrier->Retirer(static_cast<uint32_t>(Indice));
    return;
  }
  // The row is found through its key, so the columns must still hold the values it was sorted by.
  const int32_t Position = PositionArticle(Indice);
  if (Position > FTries->NombreElements()) return;
  FTries->SupprimerA(Position);
  if (!Suppression) FATrier->Ajouter(static_cast<uint32_t>(Indice));
}

void TIndex::Drainer() {
  // A derived key column whose path changed since it was last followed: every row is sorted in again.
  for (const TChampCle& Cle : FChamps) {
    if (!Cle.Champ || !Cle.Champ->ValeursARecalculer()) continue;
    // One stale key column is enough to make the whole order doubtful, so all sorted rows are
    // queued and the remaining columns need no check.
    for (int32_t p = 1; p <= FTries->NombreElements(); ++p) FATrier->Ajouter(FTries->Valeur(p));
    FTries->Vider();
    break;
  }
  if (FATrier->NombreElements() == 0) return;
  // A row that the rule refuses stays pending; the others are still sorted in.
  std::vector<uint32_t> Lignes;
  // The row numbers are copied first because IndexerArticle removes each accepted row from
  // FATrier, which would shift the positions under a direct loop.
  Lignes.reserve(static_cast<size_t>(FATrier->NombreElements()));
  for (int32_t p = 1; p <= FATrier->NombreElements(); ++p) Lignes.push_back(FATrier->Valeur(p));
  for (uint32_t Ligne : Lignes) IndexerArticle(static_cast<int32_t>(Ligne), TypeEnsembleChamps(), false, true);
}

bool TIndex::Trier() {
  Drainer();
  return FATrier->NombreElements() == 0;
}

// Trouve is set only by a row other than the one the article stands for, so rewriting an article
// with its own key is no duplicate. The search also drains the index and updates the article's
// PositionIndex.
bool TIndex::ExisteDoublon(TArticle* Article, const TypeEnsembleChamps& Champs) {
  if (FRegleUnicite == ruiSansRegle || !Touche(Champs, FChampsConcernes)) return false;
  int32_t Position = 0;
  bool Trouve = false;
  RechercherArticle(Article, Position, Trouve);
  if (FRegleUnicite == ruiCleUniqueSiNonNulle && Trouve && CleVide(Article->Table(), Article->Indice())) return false;
  return Trouve;
}

uint8_t TIndex::RechercherArticle(TArticle* Modele, int32_t& Position, bool& Trouve) {
  Drainer();
  Position = MaxInt;
  Trouve = false;
  uint8_t Resultat = 2;
  const int32_t Nombre = FTries->NombreElements();
  const TypeReferenceArticle Reference = Modele->LireReference();
  // The row the model stands for, when it is a row of this table.
  const bool Represente = Reference.Table == FTable && Reference.IndiceArticle != static_cast<uint32_t>(MaxInt);
  const auto Ligne = static_cast<int32_t>(Reference.IndiceArticle);
  const int32_t Indication = Modele->PositionIndex();
  // The position left by an earlier search is only a hint, since insertions and removals shift it.
  // It is used when that slot still holds the model's row; the answer is then 0 with Trouve left
  // False.
  if (Represente && Indication >= 1 && Indication <= Nombre && FTries->Valeur(Indication) == Reference.IndiceArticle &&
      ComparerModele(Modele, Ligne) == 0) {
    Position = Indication;
    Modele->SetPositionIndex(Position);
    return 0;
  }
  int32_t Bas = 0, Haut = Nombre + 1;
  while (Bas + 1 < Haut) {
    const int32_t Milieu = (Bas + Haut) / 2;
    const auto r = static_cast<int32_t>(FTries->Valeur(Milieu));
    const int8_t C = ComparerModele(Modele, r);
    if (Represente && r == Ligne && C == 0) {
      Haut = Milieu;
      Resultat = 0;
      break;
    }
    if (C < 0) {
      Haut = Milieu;
    } else if (C > 0) {
      Bas = Milieu;
    } else {
      // An equal row does not end the search: it goes on to the left, for an earlier one.
      Trouve = true;
      Resultat = 0;
      Haut = Milieu;
      Position = Milieu;
    }
  }
  if (Position == MaxInt) Position = Haut;
  // With sorted keys 10, 20 and 30, a model of 25 ends with Haut at 3 and gives 1; a model of 40
  // ends at 4, past the last row, and gives MaxInt with 2. An empty index gives the latter too.
  if (Position > Nombre)
    Position = MaxInt;
  else if (Resultat == 2)
    Resultat = 1;
  Modele->SetPositionIndex(Position);
  return Resultat;
}

int32_t TIndex::PositionArticle(int32_t Indice) {
  Drainer();
  bool Rencontre = false, Present = false;
  const int32_t Position = Place(Indice, Rencontre, Present);
  return Present ? Position : FTries->NombreElements() + 1;
}

int32_t TIndex::NumeroArticle(int32_t Position) {
  // Positions outside the table's article count are turned away before the cost of a drain.
  if (Position <= 0 || !FTable || Position > FTable->NombreArticles()) return MaxInt;
  Drainer();
  // Rows a rule refused stay pending: the table can count more articles than are sorted.
  if (Position > FTries->NombreElements()) return MaxInt;
  return static_cast<int32_t>(FTries->Valeur(Position));
}

TListeArticles* TIndex::ListeArticles() {
  // Rows still refused after this drain are missing from the list.
  Drainer();
  auto* Liste = Create<TListeArticles>(true, 32, true);
  for (int32_t p = 1; p <= FTries->NombreElements(); ++p) Liste->AjouterReference(FTries->Valeur(p), FTable);
  return Liste;
}

// Never stops at the first match, so Position is the start of the run of equal references. For A,
// B, B, B, C, searching B probes 3 (equal), 1 (smaller), then 2 (equal), and ends at 2.
uint8_t TIndex::RechercherReference(const TypeReferenceArticle& Reference, int32_t& Position, bool& Trouve) {
  Drainer();
  Position = MaxInt;
  Trouve = false;
  uint8_t Resultat = 2;
  const int32_t Nombre = FTries->NombreElements();
  if (FChamps.empty()) return Resultat;
  int32_t Bas = 0, Haut = Nombre + 1;
  while (Bas + 1 < Haut) {
    const int32_t Milieu = (Bas + Haut) / 2;
    const int8_t C = ComparerReference(Reference, static_cast<int32_t>(FTries->Valeur(Milieu)));
    if (C < 0) {
      Haut = Milieu;
    } else if (C > 0) {
      Bas = Milieu;
    } else {
      Trouve = true;
      Resultat = 0;
      Haut = Milieu;
    }
  }
  Position = Haut;
  if (Position > Nombre)
    Position = MaxInt;
  else if (Resultat == 2)
    Resultat = 1;
  return Resultat;
}

TListeArticles* TIndex::ArticlesReferencant(const TypeReferenceArticle& Reference, TCustomFiltreArticle* Filtre) {
  auto* Liste = Create<TListeArticles>(true, 32, true);
  int32_t Position = 0;
  bool Trouve = false;
  RechercherReference(Reference, Position, Trouve);
  if (!Trouve) return Liste;
  std::vector<int32_t> Lignes;
  const int32_t Limite = FTable ? FTable->NombreArticles() : 0;
  // Equal references are adjacent, so the walk ends at the first different one. Without a table
  // the limit is 0 and the list stays empty.
  for (int32_t n = 0; Position <= FTries->NombreElements() && n < Limite; ++Position, ++n) {
    const auto r = static_cast<int32_t>(FTries->Valeur(Position));
    if (ComparerReference(Reference, r) != 0) break;
    Lignes.push_back(r);
  }
  for (int32_t r : Lignes) {
    if (Filtre) {
      // Set before Accepter, because a filter such as TFiltreDestructionReferencant takes the row
      // to re-point from its held reference.
      Filtre->SetReference(TypeReferenceArticle(static_cast<uint32_t>(r), FTable));
      if (!Filtre->Accepter(FChamps.front().Champ)) continue;
    }
    Liste->AjouterReference(static_cast<uint32_t>(r), FTable);
  }
  return Liste;
}

void TIndex::ExporterXML(IXMLNode* Noeud, uint8_t Mode, IXMLNode*& NoeudCree) {
  NoeudCree = nullptr;
  if (Mode != ModeXMLSchema) return;
  NoeudCree = Noeud->AddChild("index");
  NoeudCree->SetAttribute("nom", FNom);
  switch (FRegleUnicite) {
    case ruiSansRegle:
      NoeudCree->SetAttribute("unicite", "sans");
      break;
    case ruiCleUnique:
      NoeudCree->SetAttribute("unicite", "unique");
      break;
    case ruiCleUniqueSiNonNulle:
      NoeudCree->SetAttribute("unicite", "saufzero");
      break;
    default:
      break;
  }
  for (const TChampCle& Cle : FChamps) {
    if (!Cle.Champ) continue;
    IXMLNode* Champ = nullptr;
    Cle.Champ->ExporterXML(NoeudCree, Mode, Champ);
    Champ->SetAttribute("sens", Cle.Sens == 1 ? "decroissant" : "croissant");
    Champ->SetAttribute("mode", std::to_string(Cle.Critere));
  }
}

// Row numbers are copied as they are, so the destination must hold each article at the same row as
// the source. Pending rows stay pending, and Source must be another index, since this one's lists
// are freed before the copy.
void TIndex::Assigner(TIndex* Source, TBase* BaseSource, TBase* BaseDestination, TCustomTable* TableSource,
                      TCustomTable* TableDestination) {
  (void)BaseSource;
  (void)BaseDestination;
  (void)TableSource;
  FNom = Source->FNom;
  FEtat = Source->FEtat;
  FRegleUnicite = Source->FRegleUnicite;
  FChampsConcernes = Source->FChampsConcernes;
  FTable = TableDestination;
  FChamps = Source->FChamps;
  for (TChampCle& Cle : FChamps) Cle.Champ = TableDestination ? TableDestination->GetChamp(Cle.NumeroChamp) : nullptr;
  FreeAndNil(FTries);
  FreeAndNil(FATrier);
  FTries = Create<TTableauIndices>(TaillePageListes);
  FATrier = Create<TTableauIndices>(TaillePageListes);
  FTries->Assigner(Source->FTries);
  FATrier->Assigner(Source->FATrier);
}

// Tracing does not drain, so both counts show the lists as they stand.
std::string TIndex::TracerContenu(TCustomTraceur* Traceur) {
  if (!GetTraceActive()) return std::string();
  if (!Traceur) Traceur = TraceurParDefaut();
  std::string Concernes = "[";
  bool Premier = true;
  for (size_t i = 0; i < FChampsConcernes.size(); ++i) {
    if (!FChampsConcernes.test(i)) continue;
    if (!Premier) Concernes += ",";
    Concernes += std::to_string(i);
    Premier = false;
  }
  Concernes += "]";
  std::string Texte = TCustomTracable::TracerContenu(Traceur);
  Texte += Traceur->EcrireValeur("Nom", FNom);
  Texte += Traceur->EcrireValeur("Etat", EtatInstanceEnTexte(FEtat));
  Texte += Traceur->EcrireValeur(
      "Table de classe", FTable && FTable->ClasseArticle() ? FTable->ClasseArticle()->ClassName() : std::string());
  Texte += Traceur->EcrireValeur("RegleUnicite", RegleUniciteEnTexte(FRegleUnicite));
  Texte += Traceur->EcrireValeur("NombreChamps", std::to_string(FChamps.size()));
  Texte += Traceur->EcrireValeur("ChampsConcernes", Concernes);
  Texte += Traceur->EcrireValeur("Nombre articles triés", std::to_string(FTries->NombreElements()));
  Texte += Traceur->EcrireValeur("Nombre articles à trier", std::to_string(FATrier->NombreElements()));
  return Texte;
}

std::string TIndex::TracerDetail(bool Detail, TCustomTraceur* Traceur) {
  if (!GetTraceActive()) return std::string();
  return FTries->Tracer(Detail, Traceur) + FATrier->Tracer(Detail, Traceur);
}

// Sens and Critere keep their zero defaults, which ComparerReference relies on: it compares
// ascending with criterion 0, and rows sorted otherwise would be missed.
TIndexReferences::TIndexReferences(TCustomChamp* Champ) : TIndex() {
  FTable = Champ->Table();
  FProprietaire = Champ;
  TChampCle Cle;
  Cle.Champ = Champ;
  Cle.NumeroChamp = Champ->NumeroChamp();
  FChamps.push_back(Cle);
  if (Cle.NumeroChamp >= 0 && Cle.NumeroChamp <= 255) FChampsConcernes.set(static_cast<size_t>(Cle.NumeroChamp));
}

void TIndexReferences::Assigner(TIndex* Source, TBase* BaseSource, TBase* BaseDestination, TCustomTable* TableSource,
                                TCustomTable* TableDestination) {
  // The base version looks the key column up in the destination table; the result is then replaced
  // by FProprietaire. The copy must therefore have been built from its column, as the default
  // constructor leaves FProprietaire null.
  TIndex::Assigner(Source, BaseSource, BaseDestination, TableSource, TableDestination);
  // The key column is the column that owns the index, which its table does not list yet while copied.
  for (TChampCle& Cle : FChamps) Cle.Champ = FProprietaire;
}

void TMethodesIndex::Copier(TIndex* const& Valeur, TIndex*& Copie, TObject* Contexte) {
  auto* Assignation = dynamic_cast<IContexteAssignation*>(Contexte);
  if (!Valeur || !Assignation) {
    Copie = Valeur;
    return;
  }
  Copie = Create<TIndex>();
  Copie->Assigner(Valeur, Assignation->BaseSource(), Assignation->BaseDestination(), Assignation->TableSource(),
                  Assignation->TableDestination());
}

// A null index counts as an empty name and so sorts before any named one; "Index0" and "INDEX0"
// compare equal.
int8_t TMethodesIndex::Comparer(TIndex* const& Valeur1, TIndex* const& Valeur2, uintptr_t Critere, int32_t Donnee) {
  (void)Critere;
  (void)Donnee;
  const std::string A = Valeur1 ? UpperCase(Valeur1->Nom()) : std::string();
  const std::string B = Valeur2 ? UpperCase(Valeur2->Nom()) : std::string();
  const int C = A.compare(B);
  return C < 0 ? -1 : C > 0 ? 1 : 0;
}

}  // namespace kz
