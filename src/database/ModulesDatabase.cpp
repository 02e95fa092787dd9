#include "database/ModulesDatabase.h"

#include "database/Base.h"
#include "database/ChampBooleen.h"
#include "database/ChampCardinal.h"
#include "database/ChampDouble.h"
#include "database/ChampDuree.h"
#include "database/ChampInt64.h"
#include "database/ChampInteger.h"
#include "database/ChampInterface.h"
#include "database/ChampObject.h"
#include "database/ChampPublie.h"
#include "database/ChampReal.h"
#include "database/ChampReference.h"
#include "database/ChampSingle.h"
#include "database/ChampString.h"
#include "database/ChampTDateTime.h"
#include "database/ChampWideString.h"
#include "database/CustomTable.h"
#include "database/InfosAcces.h"
#include "database/ListeChampsPublies.h"
#include "database/ParametreInterface.h"
#include "database/ParametreReferenceArticle.h"
#include "database/TableauIndices.h"
#include "framework/GestionnaireNomsDeClasse.h"

namespace kz {

namespace {
// A typed column module: announces itself and registers its class under its type names.
template <class C>
TDefinitionModule ModuleChamp(const char* Nom) {
  return ModuleAnnonce(Nom, [] { TCustomChamp::Enregistrer<C>(); });
}
}  // namespace

// The database's modules, in the order of their dependencies: the column registry and the column
// classes (their registration order decides which class keeps a name), the published fields, the
// interface and object columns, then the tables (whose module allocates the four table events), the
// indexes and the bases.
void AjouterModulesDatabase(TListeModules& Liste) {
  Liste.push_back({"NomTypeEtClasseChamp", nullptr, nullptr});
  Liste.push_back(ModuleAnnonceDebutEtFin("CustomChamp", nullptr, [] { TCustomChamp::LibererRegistre(); }));
  Liste.push_back(ModuleChamp<TChampBooleen>("ChampBooleen"));
  Liste.push_back(ModuleChamp<TChampCardinal>("ChampCardinal"));
  Liste.push_back(ModuleChamp<TChampDouble>("ChampDouble"));
  Liste.push_back(ModuleChamp<TChampDuree>("ChampDuree"));
  Liste.push_back(ModuleChamp<TChampInt64>("ChampInt64"));
  Liste.push_back(ModuleChamp<TChampInteger>("ChampInteger"));
  Liste.push_back(ModuleChamp<TChampReal>("ChampReal"));
  Liste.push_back(ModuleChamp<TChampSingle>("ChampSingle"));
  Liste.push_back(ModuleChamp<TChampString>("ChampString"));
  Liste.push_back(ModuleChamp<TChampTDateTime>("ChampTDateTime"));
  Liste.push_back(ModuleChamp<TChampWideString>("ChampWideString"));
  Liste.push_back({"ChampPublie", [] { TGestionnaireNomsDeClasse::Enregistrer<TChampPublie>(); }, nullptr});
  Liste.push_back(
      {"ListeChampsPublies", [] { TGestionnaireNomsDeClasse::Enregistrer<TListeChampsPublies>(); }, nullptr});
  Liste.push_back({"ParametreInterface", InitialiserParametreInterface, nullptr});
  Liste.push_back(ModuleChamp<TChampInterface>("ChampInterface"));
  Liste.push_back(ModuleChamp<TChampObject>("ChampObject"));
  Liste.push_back({"ParametreReferenceArticle", InitialiserParametreReferenceArticle, nullptr});
  // The reference column has no type name: its registration registers nothing.
  Liste.push_back(ModuleChamp<TChampReference>("ChampReference"));
  Liste.push_back({"CustomTable", InitialiserEvenementsTables, nullptr});
  Liste.push_back({"TableauIndices", [] { TGestionnaireNomsDeClasse::Enregistrer<TTableauIndices>(); }, nullptr});
  Liste.push_back({"Base", [] { TGestionnaireNomsDeClasse::Enregistrer<TBase>(); }, nullptr});
  // Access paths can be read back from the object stream.
  Liste.push_back({"InfosAcces",
                   [] {
                     TGestionnaireNomsDeClasse::Enregistrer<TArrayOfItemInfoAcces>();
                     TGestionnaireNomsDeClasse::Enregistrer<TInfosAcces>();
                   },
                   nullptr});
}

}  // namespace kz
