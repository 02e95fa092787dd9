/*
 * Gives the article classes of the database tests their published fields, each tied to a getter
 * and setter pair, and holds the helpers those tests share. The number that closes a field's entry
 * is passed to its accessors as the column number, and index definitions and reference
 * redefinitions name fields by the same numbers. The helpers work on live objects: one turns an
 * index into row numbers, one runs the idle services, and one swaps a field description inside a
 * list.
 */
#include "ArticlesEssai.h"

#include "framework/ServiceVelmora.h"

namespace kz::essai {

// The numbers 0, 1 and 2 must stay in step with Cle(), Valeur(), Module() and Remplir(), which
// pass the same numbers directly. Integer and Cardinal share the kind tkInteger, so only the type
// name tells the two columns apart.
KZ_IMPLEMENTER_CLASSE_PUBLIEE(
    TArticleEssai,
    ProprieteIndexee<&TArticle::GetChampString, &TArticle::SetChampString>("Cle", "string", tkLString, 0),
    ProprieteIndexee<&TArticle::GetChampInteger, &TArticle::SetChampInteger>("Valeur", "Integer", tkInteger, 1),
    ProprieteIndexee<&TArticle::GetChampCardinal, &TArticle::SetChampCardinal>("Module", "Cardinal", tkInteger, 2))

KZ_IMPLEMENTER_CLASSE_PUBLIEE(
    TTraductionEssai,
    ProprieteIndexee<&TArticle::GetChampString, &TArticle::SetChampString>("Cle", "string", tkLString, 0),
    ProprieteIndexee<&TArticle::GetChampInteger, &TArticle::SetChampInteger>("IdRessource", "Integer", tkInteger, 1),
    ProprieteIndexee<&TArticle::GetChampCardinal, &TArticle::SetChampCardinal>("Module", "Cardinal", tkInteger, 2),
    ProprieteIndexee<&TArticle::GetChampObject, &TArticle::SetChampObject>("Texte", "TObjetInterfacable", tkClass, 3)
        .DeClasse(TObjetInterfacable::StaticClass()))

void TTraductionEssai::CreerIndex(TTable* Table) {
  // The first number of the triple is the field, here 0 for Cle. Two rows may carry the same key,
  // since no rule is set. Swapping these two calls would swap index numbers 1 and 2, by which
  // Lignes finds an index.
  Table->AjouterIndexEnregistrements("IDX_TraductionParCle", {{0, 0, 0}}, ruiSansRegle).Valeur();
  // Two triples make a compound key, IdRessource (1) then Module (2): resource 10 of module 1 and
  // resource 10 of module 2 can both be stored, a second 10 of module 1 cannot.
  Table->AjouterIndexEnregistrements("IDX_TraductionParIdRessource", {{1, 0, 0}, {2, 0, 0}}, ruiCleUniqueSiNonNulle)
      .Valeur();
}

// The plain macro goes with a class that declares no KZ_PROPRIETES_PUBLIEES, so this one adds no
// field of its own.
KZ_IMPLEMENTER_CLASSE(TArticleSansChamp)

KZ_IMPLEMENTER_CLASSE_PUBLIEE(TArticleTypeInconnu,
                              ProprieteIndexee<&TArticle::GetChampInteger, &TArticle::SetChampInteger>("Compte",
                                                                                                       "LongInt",
                                                                                                       tkInteger, 0))

KZ_IMPLEMENTER_CLASSE_PUBLIEE(
    TArticleLie,
    ProprieteIndexee<&TArticle::GetChampObject, &TArticle::SetChampObject>("Cible", "TArticleEssai", tkClass, 0)
        .DeClasse(TArticleEssai::StaticClass()),
    ProprieteIndexee<&TArticleLie::GetObjet, &TArticleLie::SetObjet>("Objet", "TObjetInterfacable", tkClass, 1)
        .DeClasse(TObjetInterfacable::StaticClass()),
    ProprieteIndexee<&TArticleLie::GetLien, &TArticleLie::SetLien>("Lien", "IInterface", tkInterface, 2))

KZ_IMPLEMENTER_CLASSE_PUBLIEE(
    TArticleTousTypes,
    ProprieteIndexee<&TArticleTousTypes::GetB, &TArticleTousTypes::SetB>("Booleen", "Boolean", tkEnumeration, 0),
    ProprieteIndexee<&TArticle::GetChampCardinal, &TArticle::SetChampCardinal>("Cardinal", "Cardinal", tkInteger, 1),
    ProprieteIndexee<&TArticleTousTypes::GetD, &TArticleTousTypes::SetD>("Double", "Double", tkFloat, 2),
    ProprieteIndexee<&TArticleTousTypes::GetDuree, &TArticleTousTypes::SetDuree>("Duree", "TypeDureeStockee", tkRecord,
                                                                                 3),
    ProprieteIndexee<&TArticleTousTypes::GetI64, &TArticleTousTypes::SetI64>("Int64", "Int64", tkInt64, 4),
    ProprieteIndexee<&TArticle::GetChampInteger, &TArticle::SetChampInteger>("Integer", "Integer", tkInteger, 5),
    ProprieteIndexee<&TArticleTousTypes::GetD, &TArticleTousTypes::SetD>("Real", "Real", tkFloat, 6),
    ProprieteIndexee<&TArticleTousTypes::GetD, &TArticleTousTypes::SetD>("Single", "Single", tkFloat, 7),
    ProprieteIndexee<&TArticle::GetChampString, &TArticle::SetChampString>("String", "string", tkLString, 8),
    ProprieteIndexee<&TArticleTousTypes::GetD, &TArticleTousTypes::SetD>("Date", "TDateTime", tkFloat, 9),
    ProprieteIndexee<&TArticleTousTypes::GetW, &TArticleTousTypes::SetW>("WideString", "WideString", tkWString, 10))

KZ_IMPLEMENTER_CLASSE(TEspionTable)

std::vector<uint32_t> Lignes(TTable* Table, int32_t NumeroIndex) {
  // Stays empty both for an index without rows and when the table gives no list, so a caller
  // cannot tell the two apart.
  std::vector<uint32_t> Resultat;
  TPtr<TListeArticles> Liste(Table->ListeArticlesSelonIndex(NumeroIndex));
  if (!Liste) return Resultat;
  // The TPtr frees the list on return, so the garbage collector must give it up first, or it would
  // have two owners.
  Liste->RetirerDuRamasseMiettes();
  // IndiceArticle is a row counted from 0, one less than the number AjouterArticle returns:
  // article 3 appears here as 2.
  for (int32_t r = 0; r < Liste->GetNombreElements(); ++r) Resultat.push_back(Liste->GetElement(r).IndiceArticle);
  return Resultat;
}

// May free what the collector still holds, so a pointer to such an object must not be used after
// this call.
void PasseOisive() { TServicesApplication::ExecuterServices(0); }

// The reference options are given to a description when it is built, so a twin is made with the
// other properties copied from the old one. Rang must be the rank of an existing field.
void RedefinirReference(TListeChampsPublies* Liste, int32_t Rang, TypeRegleSuppressionReference Regle,
                        bool ReferenceNulle, bool ReferenceIndexee) {
  TChampPublie* Ancien = Liste->Champ(Rang);
  TChampPublie* Nouveau = Create<TChampPublie>(Ancien->ClasseProprietaire(), Ancien->Libelle(), Ancien->NomDuType(),
                                               Ancien->TypeDonnee(), Ancien->ClasseDeLaPropriete(), Ancien->Stockee(),
                                               ReferenceIndexee, ReferenceNulle, Regle, nullptr);
  // The slot takes the new description before the old one is freed, so the list never holds a
  // freed pointer.
  Liste->SetElement(Rang, Nouveau);
  Ancien->Free();
}

KZ_IMPLEMENTER_CLASSE(TAbonneAction)

}  // namespace kz::essai
