/*
 * Gives network records their identifiers and their streamed form. A record is numbered from its
 * table's counter on creation; written out, it is reduced to that identifier and a reference to
 * its table. Once read back, its row field holds the identifier instead of a row number, so code
 * using that field must test the kind first.
 */
#include "network/netbase/ArticleReseau.h"

#include "database/Table.h"
#include "database/TableDeTransitoires.h"
#include "framework/ProprietePubliee.h"
#include "network/netbase/TableReseau.h"
#include "network/objects/SerialisationReseau.h"

namespace kz {

int32_t NumeroIndexArticleParIdent = MaxInt;

// "property Ident: TypeIdent index 0 read GetIdent write SetIdent"
KZ_IMPLEMENTER_CLASSE_PUBLIEE(TArticleReseau, ProprieteIndexee<&TArticleReseau::GetIdent, &TArticleReseau::SetIdent>(
                                                  "Ident", "TypeIdent", tkInteger, 0))

void TArticleReseau::CreerIndex(TTable* Table) {
  TArticle::CreerIndex(Table);
  NumeroIndexArticleParIdent =
      Table->AjouterIndexEnregistrements("ArticleParIdent", {{0, 0, 0}}, ruiCleUnique).Valeur();
}

TypeIdent TArticleReseau::Ident() const {
  if (EstParIdentifiant()) return static_cast<TypeIdent>(FIndice);
  if (!EstValide()) return 0;
  return GetIdent(0);
}

TErreur* TArticleReseau::Creer(TCustomTable* Table) {
  auto* Reseau = dynamic_cast<TTableReseau*>(Table);
  if (!Reseau || Reseau->Etat() == EI_EnChargement) return TArticle::Creer(Table);
  // Set before the insertion, which the unique index checks. With the counter at 7 the record gets
  // 8; if the creation fails the counter stays at 7 and the next record tries 8 again.
  SetIdent(0, Reseau->CompteurIdent() + 1);
  TErreur* Erreur = TArticle::Creer(Table);
  if (!Erreur) Reseau->SetCompteurIdent(Reseau->CompteurIdent() + 1);
  return Erreur;
}

TErreur* TArticleReseau::ModifierAvecMode(bool Mode, TArticle* Source) {
  (void)Mode;
  // The qualified call matters: this class's own Modifier comes back here and would recurse
  // without end.
  return TArticle::Modifier(Source);
}

TErreur* TArticleReseau::SupprimerAvecMode(bool Mode) {
  (void)Mode;
  return TArticle::Supprimer();
}

TCustomTable* TArticleReseau::TableEcrite() const {
  if (!FTable || FEtat == EI_Detruite || FIndice == MaxInt) return nullptr;
  // Must precede the ArticleExiste test, which would take the identifier for a row number.
  if (EstParIdentifiant()) return FTable;
  if (FGenre == GA_Transitoire) return LireReference().Table;
  return FTable->ArticleExiste(FIndice) ? FTable : nullptr;
}

void TArticleReseau::Serialiser(IFormatter* Formatter, TClassRef Format) {
  (void)Format;
  TCustomTable* Table = TableEcrite();
  // A detached record writes 0, except one known by identifier, which keeps its number even
  // without a table.
  Formatter->EcrireCardinal(Table || EstParIdentifiant() ? Ident() : 0);
  Formatter->EcrireObjet(Table, &TFSObjetParReference::StaticClass());
}

void TArticleReseau::Deserialiser(IFormatter* Formatter, TClassRef Format) {
  (void)Format;
  uint32_t Valeur = 0;
  Formatter->LireCardinal(Valeur);
  detail::VerifierLecture(Formatter);
  // The table is the shared one of the identifier read (or null): never the reader's to free.
  TObject* Table = LireObjetPartage(Formatter, &TTableReseau::StaticClass());
  // The fields change only after both reads, so an exception while reading leaves the record as it
  // was.
  FIndice = static_cast<int32_t>(Valeur);
  FGenre = GenreParIdentifiant;
  FTable = dynamic_cast<TCustomTable*>(Table);
  FEtat = EI_Valide;
}

}  // namespace kz
