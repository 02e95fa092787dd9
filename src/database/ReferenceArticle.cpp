#include "database/ReferenceArticle.h"

#include "database/Article.h"
#include "database/Base.h"
#include "database/CustomChamp.h"
#include "database/CustomTable.h"
#include "database/Table.h"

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
  (void)Critere;
  (void)Donnee;
  const auto T1 = reinterpret_cast<uintptr_t>(Valeur1.Table), T2 = reinterpret_cast<uintptr_t>(Valeur2.Table);
  if (T1 != T2) return T1 < T2 ? -1 : 1;
  if (Valeur1.IndiceArticle != Valeur2.IndiceArticle) return Valeur1.IndiceArticle < Valeur2.IndiceArticle ? -1 : 1;
  return 0;
}

std::string TMethodesReferenceArticle::Tracer(const TypeReferenceArticle& Valeur, bool Detail,
                                              TCustomTraceur* Traceur) {
  if (EstReferenceNulle(Valeur)) return std::string();
  if (!Traceur) Traceur = TraceurParDefaut();
  if (Detail) return Valeur.Table->TracerLigne(static_cast<int32_t>(Valeur.IndiceArticle), Traceur);
  std::string Texte = Traceur->OuvrirBloc("classe", "TMethodesReferenceArticle");
  Traceur->SetNiveau(Traceur->Niveau() + 1);
  Texte += Traceur->EcrireValeur("IndiceArticle", std::to_string(Valeur.IndiceArticle));
  Texte += Traceur->EcrireValeur("Table", Valeur.Table->Tracer(false, Traceur));
  Traceur->SetNiveau(Traceur->Niveau() - 1);
  Texte += Traceur->FermerBloc("classe");
  return Texte;
}

std::string TMethodesReferenceArticle::EnTexte(const TypeReferenceArticle& Valeur) {
  if (EstReferenceNulle(Valeur)) return std::string();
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
  Vider();
  if (!Source || Debut < 0 || Debut >= Source->GetNombreElements()) return;
  const int32_t Nombre = Source->GetNombreElements() - Debut;
  SetNombreTotalElements(Nombre);
  for (int32_t i = 0; i < Nombre; ++i) SetElementIndice(Source->GetElement(Debut + i), i);
}

void TListeArticles::AjouterArticle(TArticle* Article) {
  if (Article && Article->EstValide()) Ajouter(Article->LireReference());
}

}  // namespace kz
