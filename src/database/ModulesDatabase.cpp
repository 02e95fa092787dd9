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
#include "platform/rtl/Modules.h"

namespace kz {

namespace {
// A typed column module: announces itself and registers its class under its type names.
template <class C>
TDefinitionModule ModuleChamp(const char* Nom, const char* Annonce) {
  return {Nom,
          [Annonce] {
            MessageDebug(Annonce);
            TCustomChamp::Enregistrer<C>();
          },
          nullptr};
}
}  // namespace

// The database's modules, in the order of their dependencies: the column registry and the column
// classes (their registration order decides which class keeps a name), the published fields, the
// interface and object columns, then the tables (whose module allocates the four table events), the
// indexes and the bases.
void AjouterModulesDatabase(TListeModules& Liste) {
  Liste.push_back({"NomTypeEtClasseChamp", nullptr, nullptr});
  Liste.push_back({"CustomChamp", [] { MessageDebug("Initialisation du module CustomChamp."); },
                   [] {
                     MessageDebug("Finalisation du module CustomChamp.");
                     TCustomChamp::LibererRegistre();
                   }});
  Liste.push_back(ModuleChamp<TChampBooleen>("ChampBooleen", "Initialisation du module ChampBooleen."));
  Liste.push_back(ModuleChamp<TChampCardinal>("ChampCardinal", "Initialisation du module ChampCardinal."));
  Liste.push_back(ModuleChamp<TChampDouble>("ChampDouble", "Initialisation du module ChampDouble."));
  Liste.push_back(ModuleChamp<TChampDuree>("ChampDuree", "Initialisation du module ChampDuree."));
  Liste.push_back(ModuleChamp<TChampInt64>("ChampInt64", "Initialisation du module ChampInt64."));
  Liste.push_back(ModuleChamp<TChampInteger>("ChampInteger", "Initialisation du module ChampInteger."));
  Liste.push_back(ModuleChamp<TChampReal>("ChampReal", "Initialisation du module ChampReal."));
  Liste.push_back(ModuleChamp<TChampSingle>("ChampSingle", "Initialisation du module ChampSingle."));
  Liste.push_back(ModuleChamp<TChampString>("ChampString", "Initialisation du module ChampString."));
  Liste.push_back(ModuleChamp<TChampTDateTime>("ChampTDateTime", "Initialisation du module ChampTDateTime."));
  Liste.push_back(ModuleChamp<TChampWideString>("ChampWideString", "Initialisation du module ChampWideString."));
  Liste.push_back({"ChampPublie", [] { TGestionnaireNomsDeClasse::Enregistrer<TChampPublie>(); }, nullptr});
  Liste.push_back(
      {"ListeChampsPublies", [] { TGestionnaireNomsDeClasse::Enregistrer<TListeChampsPublies>(); }, nullptr});
  Liste.push_back({"ParametreInterface", InitialiserParametreInterface, nullptr});
  Liste.push_back(ModuleChamp<TChampInterface>("ChampInterface", "Initialisation du module ChampInterface."));
  Liste.push_back(ModuleChamp<TChampObject>("ChampObject", "Initialisation du module ChampObject."));
  Liste.push_back({"ParametreReferenceArticle", InitialiserParametreReferenceArticle, nullptr});
  // The reference column has no type name: its registration registers nothing.
  Liste.push_back(ModuleChamp<TChampReference>("ChampReference", "Initialisation du module ChampReference."));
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
