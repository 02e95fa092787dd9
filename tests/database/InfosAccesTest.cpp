// Field access paths: derived fields computed from the articles a path reaches, kept, and computed
// again after a column on the path changed; the path's serialised form; its verification.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ArticlesEssai.h"
#include "containers/ArrayOfString.h"
#include "database/Base.h"
#include "database/ChampReference.h"
#include "database/FiltreArticle.h"
#include "database/InfosAcces.h"
#include "database/Referentiel.h"
#include "framework/Formatter.h"
#include "framework/GestionnaireNomsDeClasse.h"
#include "framework/Resultat.h"

namespace kz {
namespace {

using namespace essai;

// 0 Nom (string), 1 Villes (derived: the cities pointing at the country), 2 NomsVilles (derived: their
// names).
class TPaysChemin : public TArticle {
  KZ_CLASSE(TPaysChemin, TArticle)
  KZ_PROPRIETES_PUBLIEES
 public:
  using TArticle::TArticle;
  // Only declared here: the body names TVilleChemin, which is declared further down, and the path
  // of TVilleChemin names this class in turn. Both bodies therefore stand after the two classes
  // and their published properties.
  static TListeChampsPublies* ListeChampsPublies(const TClass& Classe);
};
// 0 Nom (string), 1 Pays (reference), 2 NomPays (derived: the country's name).
class TVilleChemin : public TArticle {
  KZ_CLASSE(TVilleChemin, TArticle)
  KZ_PROPRIETES_PUBLIEES
 public:
  using TArticle::TArticle;
  static TListeChampsPublies* ListeChampsPublies(const TClass& Classe);
};
// 0 Cible (reference), 1 Texte (string derived from a path that ends on a reference field: wrong).
class TCheminFaux : public TArticle {
  KZ_CLASSE(TCheminFaux, TArticle)
  KZ_PROPRIETES_PUBLIEES
 public:
  using TArticle::TArticle;
  static TListeChampsPublies* ListeChampsPublies(const TClass& Classe);
};
KZ_IMPLEMENTER_CLASSE_PUBLIEE(
    TPaysChemin, ProprieteIndexee<&TArticle::GetChampString, &TArticle::SetChampString>("Nom", "string", tkLString, 0),
    ProprieteIndexee<&TArticle::GetChampObject, &TArticle::SetChampObject>("Villes", "TListeArticles", tkClass, 1)
        .DeClasse(TListeArticles::StaticClass()),
    ProprieteIndexee<&TArticle::GetChampObject, &TArticle::SetChampObject>("NomsVilles", "TArrayOfString", tkClass, 2)
        .DeClasse(TArrayOfString::StaticClass()))
KZ_IMPLEMENTER_CLASSE_PUBLIEE(
    TVilleChemin, ProprieteIndexee<&TArticle::GetChampString, &TArticle::SetChampString>("Nom", "string", tkLString, 0),
    ProprieteIndexee<&TArticle::GetChampObject, &TArticle::SetChampObject>("Pays", "TPaysChemin", tkClass, 1)
        .DeClasse(TPaysChemin::StaticClass()),
    ProprieteIndexee<&TArticle::GetChampString, &TArticle::SetChampString>("NomPays", "string", tkLString, 2))
KZ_IMPLEMENTER_CLASSE_PUBLIEE(
    TCheminFaux,
    ProprieteIndexee<&TArticle::GetChampObject, &TArticle::SetChampObject>("Cible", "TPaysChemin", tkClass, 0)
        .DeClasse(TPaysChemin::StaticClass()),
    ProprieteIndexee<&TArticle::GetChampString, &TArticle::SetChampString>("Texte", "string", tkLString, 1))

TListeChampsPublies* TPaysChemin::ListeChampsPublies(const TClass& Classe) {
  // The inherited method builds the list from the published properties, and Champ(n) then finds an
  // entry by the number given to ProprieteIndexee. The paths can be attached only once that list
  // exists.
  TListeChampsPublies* Liste = TArticle::ListeChampsPublies(Classe);
  // Backward: the cities whose field Pays points at the country.
  auto* Villes = Create<TInfosAcces>();
  // The direction follows from the starting article. The step names field 1 of TVilleChemin, a
  // reference to a country, while the path starts from a country, so it is followed against the
  // reference. No value field comes after it, which is why the result is a list of articles,
  // matching the declared type TListeArticles.
  Villes->AjouterEtape(&TVilleChemin::StaticClass(), 1, Create<TCustomFiltreArticle>(false));
  Liste->Champ(1)->SetInfosAcces(Villes);
  // Backward, then forward on the name (a value field): the names of those cities.
  auto* Noms = Create<TInfosAcces>();
  Noms->AjouterEtape(&TVilleChemin::StaticClass(), 1, nullptr);
  // The order of the two steps matters: the first goes from the country to its cities, the second
  // reads field 0 on what the first reached. From France this gives Paris and Lyon, then the texts
  // "Paris" and "Lyon", held in the TArrayOfString that field 2 declares.
  Noms->AjouterEtape(&TVilleChemin::StaticClass(), 0, nullptr);
  Liste->Champ(2)->SetInfosAcces(Noms);
  return Liste;
}

TListeChampsPublies* TVilleChemin::ListeChampsPublies(const TClass& Classe) {
  TListeChampsPublies* Liste = TArticle::ListeChampsPublies(Classe);
  // Forward through the reference, then the country's own name.
  auto* Chemin = Create<TInfosAcces>();
  // This is the same pair (TVilleChemin, 1) as in the country's paths, but the starting article is
  // now a city, so the reference is followed in its own direction and reaches at most one country.
  // That is why NomPays can be a plain string and not an array.
  Chemin->AjouterEtape(&TVilleChemin::StaticClass(), 1, nullptr);
  Chemin->AjouterEtape(&TPaysChemin::StaticClass(), 0, nullptr);
  Liste->Champ(2)->SetInfosAcces(Chemin);
  return Liste;
}

TListeChampsPublies* TCheminFaux::ListeChampsPublies(const TClass& Classe) {
  TListeChampsPublies* Liste = TArticle::ListeChampsPublies(Classe);
  auto* Chemin = Create<TInfosAcces>();
  // Field 0 is a reference, so the path ends on an article while field 1 expects a text. The
  // verification test at the end of the file expects an error naming exactly this step.
  Chemin->AjouterEtape(&TCheminFaux::StaticClass(), 0, nullptr);
  Liste->Champ(1)->SetInfosAcces(Chemin);
  return Liste;
}

// Two numberings are in use. Articles are known by a number starting at 1, while references and
// columns work with rows starting at 0, hence the "- 1" wherever a number becomes a row. Fr, Be,
// Paris and Lyon hold numbers.
class InfosAccesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Base.reset(Create<TBase>("chemins", 0));
    // The tables may be created in this order, the city table before the country table its
    // references target, but the rows may not: a city needs the number of its country, so the
    // countries are added first.
    Villes = Base->CreerTable(&TVilleChemin::StaticClass());
    Pays = Base->CreerTable(&TPaysChemin::StaticClass());
    Fr = Ajouter<TPaysChemin>(Pays, [](TPaysChemin* A) { A->SetChampString(0, "France"); });
    Be = Ajouter<TPaysChemin>(Pays, [](TPaysChemin* A) { A->SetChampString(0, "Belgique"); });
    Paris = AjouterVille("Paris", Fr);
    Lyon = AjouterVille("Lyon", Fr);
  }
  uint32_t AjouterVille(const std::string& Nom, uint32_t NumeroPays) {
    return Ajouter<TVilleChemin>(Villes, [&](TVilleChemin* A) {
      A->SetChampString(0, Nom);
      // The reference wants a row, so the country number loses one: the first country, number 1,
      // is row 0 of Pays.
      A->SetValeurChamp<TChampReference>(1, TypeReferenceArticle(NumeroPays - 1, Pays));
    });
  }
  TArticle* Ville(uint32_t Numero) { return Villes->GetArticle(static_cast<int32_t>(Numero), false); }
  TArticle* UnPays(uint32_t Numero) { return Pays->GetArticle(static_cast<int32_t>(Numero), false); }
  // Changes go through a copy: GetArticle with true hands out an article to edit, Modifier writes
  // it back and returns null on success, and the copy is then given back to the table of
  // transients of its class. ASSERT_EQ leaves only this helper when it fails, so the calling test
  // goes on and the copy is not given back.
  void Renommer(uint32_t NumeroPays, const std::string& Nom) {
    TArticle* Copie = Pays->GetArticle(static_cast<int32_t>(NumeroPays), true);
    Copie->SetChampString(0, Nom);
    ASSERT_EQ(Copie->Modifier(nullptr), nullptr);
    TArticle::TableDesTransitoires(TPaysChemin::StaticClass())->LibererArticle(Copie);
  }
  // A null object, or one that is not a TListeArticles, makes the cast yield null and the loop end
  // at once. An empty result therefore does not tell a missing list from an empty one.
  std::vector<uint32_t> Lignes(TObject* Objet) {
    std::vector<uint32_t> R;
    auto* Liste = dynamic_cast<TListeArticles*>(Objet);
    for (int32_t i = 0; Liste && i < Liste->GetNombreElements(); ++i) R.push_back(Liste->GetElement(i).IndiceArticle);
    return R;
  }

  // Only the base is held by a TPtr. The two table pointers are plain pointers to what CreerTable
  // returned and are not to be freed here.
  TPtr<TBase> Base;
  TTable* Villes = nullptr;
  TTable* Pays = nullptr;
  uint32_t Fr = 0, Be = 0, Paris = 0, Lyon = 0;
};

// Two levels of staleness are followed: ValeurARecalculer answers for one row, ValeursARecalculer
// for the column as a whole. Reading the field through an article is what triggers the computation
// and clears the marks.
TEST_F(InfosAccesTest, ADerivedValueGoesStaleAfterAColumnChangeAndIsComputedAgain) {
  TCustomChamp* NomPays = Villes->GetChamp(2);
  ASSERT_TRUE(NomPays->AvecInfosAcces());
  EXPECT_FALSE(Villes->GetChamp(0)->AvecInfosAcces());
  EXPECT_TRUE(NomPays->ValeurARecalculer(static_cast<int32_t>(Paris - 1)));
  EXPECT_EQ(Ville(Paris)->GetChampString(2), "France");
  EXPECT_FALSE(NomPays->ValeurARecalculer(static_cast<int32_t>(Paris - 1)));
  // Lyon has not been read yet, but the column as a whole is not stale: that mark reports a change
  // on the path, not rows still waiting for their first computation.
  EXPECT_FALSE(NomPays->ValeursARecalculer());

  Renommer(Fr, "République française");
  // The write went to the country table, yet a column of the city table becomes stale, because the
  // last step of its path is the name field of TPaysChemin.
  EXPECT_TRUE(NomPays->ValeursARecalculer());
  EXPECT_EQ(Ville(Lyon)->GetChampString(2), "République française");
  EXPECT_FALSE(NomPays->ValeursARecalculer());
  // The whole set of kept rows was dropped: Paris is computed again too.
  EXPECT_TRUE(NomPays->ValeurARecalculer(static_cast<int32_t>(Paris - 1)));
  EXPECT_EQ(Ville(Paris)->GetChampString(2), "République française");

  // Moving a city to another country is a change on the path as well.
  TArticle* Copie = Villes->GetArticle(static_cast<int32_t>(Paris), true);
  // Field 1 is the first step of the path of NomPays, so this write touches the path at its start,
  // where the renaming touched its end.
  Copie->SetValeurChamp<TChampReference>(1, TypeReferenceArticle(Be - 1, Pays));
  ASSERT_EQ(Copie->Modifier(nullptr), nullptr);
  TArticle::TableDesTransitoires(TVilleChemin::StaticClass())->LibererArticle(Copie);
  EXPECT_EQ(Ville(Paris)->GetChampString(2), "Belgique");
  // The reference shows the country's row, whose derived object fields show as "objet".
  EXPECT_EQ(Ville(Paris)->TracerFin(), "Paris | Belgique | objet | objet | Belgique");
}

TEST_F(InfosAccesTest, ABackwardPathEndingOnAReferenceYieldsTheListItself) {
  EXPECT_EQ(Lignes(UnPays(Fr)->GetChampObject(1)), (std::vector<uint32_t>{Paris - 1, Lyon - 1}));
  EXPECT_TRUE(Lignes(UnPays(Be)->GetChampObject(1)).empty());
  // The list belongs to the column: not to the collector.
  auto* Liste = dynamic_cast<TListeArticles*>(UnPays(Fr)->GetChampObject(1));
  ASSERT_NE(Liste, nullptr);
  EXPECT_FALSE(Liste->EstDansRamasseMiettes());

  // Adding a row to the city table is enough to make the country's list grow; no country is
  // written. The test does not use the earlier pointer Liste again, since the list belongs to the
  // column, which computes it anew.
  const uint32_t Marseille = AjouterVille("Marseille", Fr);
  EXPECT_EQ(Lignes(UnPays(Fr)->GetChampObject(1)), (std::vector<uint32_t>{Paris - 1, Lyon - 1, Marseille - 1}));
  PasseOisive();
}

TEST_F(InfosAccesTest, APathEndingOnAValueFieldYieldsOneValuePerArticle) {
  auto* Noms = dynamic_cast<TArrayOfString*>(UnPays(Fr)->GetChampObject(2));
  ASSERT_NE(Noms, nullptr);
  // Fatal on purpose: the two reads below would go past the end of a shorter array.
  ASSERT_EQ(Noms->GetNombreElements(), 2);
  EXPECT_EQ(Noms->GetElement(0), "Paris");
  EXPECT_EQ(Noms->GetElement(1), "Lyon");
  // No article reached: no value at all.
  EXPECT_EQ(UnPays(Be)->GetChampObject(2), nullptr);
}

TEST_F(InfosAccesTest, APathWrittenAndReadBackKeepsItsStepsButNoFilter) {
  TInfosAcces* Chemin = TReferentiel::InfosAcces(&TPaysChemin::StaticClass(), 1);
  ASSERT_NE(Chemin, nullptr);
  // Field 0 exists but has no path, while field 3 does not exist at all, the class having fields 0
  // to 2. Both questions are answered with null and not with a failure.
  EXPECT_EQ(TReferentiel::InfosAcces(&TPaysChemin::StaticClass(), 0), nullptr);
  EXPECT_EQ(TReferentiel::InfosAcces(&TPaysChemin::StaticClass(), 3), nullptr);
  TGestionnaireNomsDeClasse::Enregistrer<TVilleChemin>();
  TGestionnaireNomsDeClasse::Enregistrer<TPaysChemin>();

  TInfosAcces* Source = TReferentiel::InfosAcces(&TPaysChemin::StaticClass(), 2);
  TPtr<TBinaryFormatter> F(Create<TBinaryFormatter>());
  F->EcrireObjet(Source, nullptr);
  // Writing left the position at the end of the data; without going back to 0 the read would find
  // nothing of the object.
  F->SetPosition(0);
  TPtr<TInfosAcces> Lu(dynamic_cast<TInfosAcces*>(F->LireObjet(nullptr, &TInfosAcces::StaticClass())));
  ASSERT_NE(Lu, nullptr);
  ASSERT_EQ(Lu->GetNombreElements(), 2);
  auto Iterateur = Lu->GetEnumerator();
  // Before the first MoveNext the enumerator stands on no step, and shows it by the field number
  // MaxInt.
  EXPECT_EQ(Iterateur->GetCurrent().NumeroChamp, MaxInt);
  std::vector<std::pair<TClassRef, int32_t>> Etapes;
  while (Iterateur->MoveNext()) {
    EXPECT_EQ(Iterateur->GetCurrent().Filtre, nullptr);
    Etapes.emplace_back(Iterateur->GetCurrent().ClasseArticle, Iterateur->GetCurrent().NumeroChamp);
  }
  EXPECT_EQ(Etapes, (std::vector<std::pair<TClassRef, int32_t>>{{&TVilleChemin::StaticClass(), 1},
                                                                {&TVilleChemin::StaticClass(), 0}}));

  // A path without filters keeps every article it reaches.
  TPtr<TInfosAccesPourChamp> Etat(Create<TInfosAccesPourChamp>(Lu.get()));
  // The caller holds the resulting list here, unlike the list a column keeps for its field. From
  // row 0 of Pays the first step reaches Paris and Lyon; the second is on a value field and,
  // having no filter, lets both through.
  TPtr<TListeArticles> Atteints(Etat->ArticlesAtteints(TypeReferenceArticle(Fr - 1, Pays)));
  ASSERT_EQ(Atteints->GetNombreElements(), 2);
  EXPECT_TRUE(ReferencesEgales(Atteints->GetElement(0), TypeReferenceArticle(Paris - 1, Villes)));
  EXPECT_TRUE(ReferencesEgales(Atteints->GetElement(1), TypeReferenceArticle(Lyon - 1, Villes)));
  EXPECT_EQ(Etat->Base(), Base.get());
  // The final field is that of the last step, (TVilleChemin, 0), and not the number of the derived
  // field that uses the path.
  EXPECT_EQ(Etat->NumeroChampFinal(), 0);
  // Not an article: nothing is reached.
  TPtr<TListeArticles> Rien(Etat->ArticlesAtteints(ReferenceArticleNulle()));
  EXPECT_EQ(Rien->GetNombreElements(), 0);
}

TEST_F(InfosAccesTest, AFilterDecidesWhatAStepKeeps) {
  // A forward step on a value field keeps the article when the filter accepts it.
  class TRefuserLyon : public TCustomFiltreArticle {
   public:
    explicit TRefuserLyon(uint32_t L) : Lyon(L) {}
    // The filter judges the article currently set as its reference and ignores the column it
    // receives. Lyon is kept as an article number, so it is lowered by one to be compared with a
    // row.
    bool Accepter(TCustomChamp*) override { return Reference().IndiceArticle != Lyon - 1; }
    uint32_t Lyon;
  };
  TPtr<TInfosAcces> Chemin(Create<TInfosAcces>());
  Chemin->AjouterEtape(&TVilleChemin::StaticClass(), 0, Create<TRefuserLyon>(Lyon));
  TPtr<TInfosAccesPourChamp> Etat(Create<TInfosAccesPourChamp>(Chemin.get()));
  // The path has a single step on a value field, so the article examined is the starting article
  // itself: the answer is a list holding it, or an empty list.
  TPtr<TListeArticles> Garde(Etat->ArticlesAtteints(TypeReferenceArticle(Paris - 1, Villes)));
  EXPECT_EQ(Garde->GetNombreElements(), 1);
  TPtr<TListeArticles> Refuse(Etat->ArticlesAtteints(TypeReferenceArticle(Lyon - 1, Villes)));
  EXPECT_EQ(Refuse->GetNombreElements(), 0);
}

TEST(CheminIncorrectTest, APathEndingOnAReferenceForAStringFieldIsReportedAndStopsTheWalk) {
  ASSERT_TRUE(TReferentiel::DeclarerClasse(&TCheminFaux::StaticClass()));
  TNoeudReferentiel* Noeud = TReferentiel::Noeud(&TCheminFaux::StaticClass());
  TPtr<TVerifierNoeud> Visiteur(Create<TVerifierNoeud>());
  // True means that the visitor stopped the walk, which here happens because an error was found;
  // the error itself is then read from the visitor.
  EXPECT_TRUE(Noeud->TraiterNoeuds(Visiteur.get(), nullptr, false));
  ASSERT_NE(Visiteur->Erreur(), nullptr);
  EXPECT_EQ(Visiteur->Erreur()->GetMessage(), "L'élément (TCheminFaux, 0) du chemin est incorrect");
  // The paths of the other classes are correct (the classes their steps name are declared).
  ASSERT_TRUE(TReferentiel::DeclarerClasse(&TVilleChemin::StaticClass()));
  for (TClassRef Classe : {&TPaysChemin::StaticClass(), &TVilleChemin::StaticClass()}) {
    // A fresh visitor is made for each class, so that an error kept from one walk cannot be taken
    // for the result of the next.
    TPtr<TVerifierNoeud> Autre(Create<TVerifierNoeud>());
    EXPECT_FALSE(TReferentiel::Noeud(Classe)->TraiterNoeuds(Autre.get(), nullptr, false));
    EXPECT_EQ(Autre->Erreur(), nullptr);
  }
  // The wrong class leaves the tree again, so that the verifications of other tests walk on.
  TReferentielManager::Racine()->RetirerFils(Noeud);
  // The node is freed by hand once it has been detached from the root; freeing it while still
  // attached would leave the tree pointing at a destroyed node.
  Noeud->Free();
  EXPECT_EQ(TReferentiel::Noeud(&TCheminFaux::StaticClass()), nullptr);
}

}  // namespace
}  // namespace kz
