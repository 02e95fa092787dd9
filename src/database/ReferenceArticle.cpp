/*
 * Copies, orders and renders references to table rows, and runs visitors over lists of them. A
 * reference holds a bare table pointer, so the comparison by field, both renderings and the
 * visitor walk ask TCustomTable::EstVivante before they go through it. The array type is built on
 * these static methods, and the article list builds on that array: it copies ranges, takes
 * references from valid articles and drops dead entries as it walks.
 */
#include "database/ReferenceArticle.h"

#include "database/Article.h"
#include "database/Base.h"
#include "database/CustomChamp.h"
#include "database/CustomTable.h"
#include "database/Table.h"
#include "database/TraiterArticle.h"

namespace kz {

KZ_IMPLEMENTER_CLASSE(TArrayOfReferenceArticle)
KZ_IMPLEMENTER_CLASSE(TListeArticles)

void TMethodesReferenceArticle::Copier(const TypeReferenceArticle& Valeur, TypeReferenceArticle& Copie,
                                       TObject* Contexte) {
  Copie.IndiceArticle = Valeur.IndiceArticle;
  Copie.Table = Valeur.Table;
  // A column copied into another base points at that base's table of the same class.
  if (auto* Assignation = dynamic_cast<IContexteAssignation*>(Contexte)) {
    if (Assignation->BaseDestination()) {
      Copie.Table =
          Valeur.Table ? Assignation->BaseDestination()->TableDeClasse(Valeur.Table->ClasseArticle()) : nullptr;
    }
  }
}

int8_t TMethodesReferenceArticle::Comparer(const TypeReferenceArticle& Valeur1, const TypeReferenceArticle& Valeur2,
                                           uintptr_t Critere, int32_t Donnee) {
  (void)Donnee;
  if (Critere != 0) {
    // A freed table counts as null here, so GetChamp below is not called through a stale pointer.
    const bool Nul1 = EstReferenceNulle(Valeur1) || !TCustomTable::EstVivante(Valeur1.Table);
    const bool Nul2 = EstReferenceNulle(Valeur2) || !TCustomTable::EstVivante(Valeur2.Table);
    // Two nulls are equal; a single null sorts first, giving -1 when it is Valeur1 and 1 when it
    // is Valeur2.
    if (Nul1 || Nul2) return Nul1 == Nul2 ? 0 : Nul1 ? -1 : 1;
    // A criterion beyond any field number names no field.
    const int32_t Numero = Critere - 1 <= static_cast<uintptr_t>(INT32_MAX) ? static_cast<int32_t>(Critere - 1) : -1;
    // Criterion 1 reads field 0 and criterion 3 reads field 2; the two references may name
    // different tables, so each looks up its own column.
    TCustomChamp* Champ1 = Valeur1.Table->GetChamp(Numero);
    TCustomChamp* Champ2 = Valeur2.Table->GetChamp(Numero);
    if (!Champ1 || !Champ2) return Champ1 == Champ2 ? 0 : Champ1 ? 1 : -1;
    // The first value (the source) against the second's row: its sign is the order of the first.
    const int8_t R = Champ2->Comparer(Champ1, static_cast<int32_t>(Valeur1.IndiceArticle),
                                      static_cast<int32_t>(Valeur2.IndiceArticle), 0, 0);
    // An empty second row (-2): the first value comes after it.
    return R == -2 ? 1 : R;
  }
  // The addresses are compared as integers because < on pointers to unrelated objects has no
  // guaranteed order in C++. References into one table end up side by side, by rising row.
  const auto T1 = reinterpret_cast<uintptr_t>(Valeur1.Table), T2 = reinterpret_cast<uintptr_t>(Valeur2.Table);
  if (T1 != T2) return T1 < T2 ? -1 : 1;
  if (Valeur1.IndiceArticle != Valeur2.IndiceArticle) return Valeur1.IndiceArticle < Valeur2.IndiceArticle ? -1 : 1;
  return 0;
}

std::string TMethodesReferenceArticle::Tracer(const TypeReferenceArticle& Valeur, bool Detail,
                                              TCustomTraceur* Traceur) {
  if (EstReferenceNulle(Valeur) || !TCustomTable::EstVivante(Valeur.Table)) return std::string();
  if (!Traceur) Traceur = TraceurParDefaut();
  if (Detail) return Valeur.Table->TracerLigne(static_cast<int32_t>(Valeur.IndiceArticle), Traceur);
  std::string Texte = Traceur->OuvrirBloc("classe", "TMethodesReferenceArticle");
  // The level is raised for the two inner lines and must be lowered again before the block closes.
  Traceur->SetNiveau(Traceur->Niveau() + 1);
  Texte += Traceur->EcrireValeur("IndiceArticle", std::to_string(Valeur.IndiceArticle));
  Texte += Traceur->EcrireValeur("Table", Valeur.Table->Tracer(false, Traceur));
  Traceur->SetNiveau(Traceur->Niveau() - 1);
  Texte += Traceur->FermerBloc("classe");
  return Texte;
}

std::string TMethodesReferenceArticle::EnTexte(const TypeReferenceArticle& Valeur) {
  if (EstReferenceNulle(Valeur) || !TCustomTable::EstVivante(Valeur.Table)) return std::string();
  return Valeur.Table->TexteLigne(static_cast<int32_t>(Valeur.IndiceArticle));
}

TArrayOfReferenceArticle* TMethodesReferenceArticle::CreerTableau(int32_t ElementsParPage, bool Dynamique,
                                                                  bool LibererElements, bool AvecRamasseMiettes) {
  return Create<TArrayOfReferenceArticle>(ElementsParPage, Dynamique, LibererElements, AvecRamasseMiettes);
}

TListeArticles* TListeArticles::CreateCopie(TListeArticles* Source, bool AvecRamasseMiettes) {
  auto* Liste = Create<TListeArticles>(AvecRamasseMiettes, 32, true);
  Liste->Copier(Source, 0);
  return Liste;
}

TListeArticles::~TListeArticles() = default;

void TListeArticles::BeforeDestruction() {
  FEtat = EI_Detruite;
  TArrayOfReferenceArticle::BeforeDestruction();
}

void TListeArticles::Copier(TListeArticles* Source, int32_t Debut) {
  // Emptying comes first, so a null Source or a Debut outside its ranks leaves an empty list. With
  // 5 source elements and Debut 2, ranks 2, 3 and 4 land in ranks 0, 1 and 2.
  Vider();
  if (!Source || Debut < 0 || Debut >= Source->GetNombreElements()) return;
  const int32_t Nombre = Source->GetNombreElements() - Debut;
  SetNombreTotalElements(Nombre);
  for (int32_t i = 0; i < Nombre; ++i) SetElementIndice(Source->GetElement(Debut + i), i);
}

void TListeArticles::AjouterArticle(TArticle* Article) {
  if (Article && Article->EstValide()) Ajouter(Article->LireReference());
}

bool TListeArticles::Traiter(TCustomTraiterArticle* Visiteur, int32_t Debut) {
  // The table is checked for life before anything else: a list may outlive a table it names.
  auto Vivant = [](const TypeReferenceArticle& Reference) {
    auto* Table = TCustomTable::EstVivante(Reference.Table) ? dynamic_cast<TTable*>(Reference.Table) : nullptr;
    return Table && Table->ArticleExiste(static_cast<int32_t>(Reference.IndiceArticle));
  };
  int32_t Position = Debut < 0 ? 0 : Debut;
  while (Position < GetNombreElements()) {
    // A copy, since the visitor may change the list and the entry is compared with it afterwards.
    const TypeReferenceArticle Reference = GetElement(Position);
    if (!Vivant(Reference)) {
      // The next entry moves into this rank, so Position stays as it is.
      Supprimer(Position, false);
      continue;
    }
    Visiteur->SetPositionListe(Position);
    Visiteur->SetReference(Reference);
    const bool Arret = Visiteur->TraiterInstance(this);
    // The visitor may have changed the list; the entry is looked at where it was.
    if (Position < GetNombreElements() && ReferencesEgales(GetElement(Position), Reference) && !Vivant(Reference))
      Supprimer(Position, false);
    else
      ++Position;
    // Tested after the clean-up, so an article deleted by the last step leaves the list too.
    if (Arret) return true;
  }
  return false;
}

}  // namespace kz
