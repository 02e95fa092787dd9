#include "network/objects/ModulesObjects.h"

#include "framework/CustomParametre.h"
#include "framework/GestionnaireNomsDeClasse.h"
#include "framework/ParametreObject.h"
#include "network/objects/DeclarationReseau.h"
#include "network/objects/OrdreReseau.h"
#include "network/objects/ParametreReseau.h"
#include "network/objects/SerialisationReseau.h"

namespace kz {

// The network object model's modules, in dependency order. The names registered here are those that
// the object stream must be able to re-create from what a peer or a file sends. The framework's
// modules run before: the object parameter registered here for "TObject" replaces theirs.
void AjouterModulesObjects(TListeModules& Liste) {
  Liste.push_back(ModuleAnnonceDebutEtFin("SerialisationReseau", [] {
    TGestionnaireNomsDeClasse::Enregistrer<TFSDeclarationObjet>();
    TGestionnaireNomsDeClasse::Enregistrer<TFSContenuObjet>();
    TGestionnaireNomsDeClasse::Enregistrer<TFSModeRequete>();
    TGestionnaireNomsDeClasse::Enregistrer<TFSModeReponse>();
    TGestionnaireNomsDeClasse::Enregistrer<TFSObjetParReference>();
    TGestionnaireNomsDeClasse::Enregistrer<TListeParametresPubliesReseau>();
    TGestionnaireNomsDeClasse::Enregistrer<TInfoDeclarationObjetReseau>();
    TGestionnaireNomsDeClasse::Enregistrer<TDeclarationObjetsReseau>();
  }));
  Liste.push_back(ModuleAnnonceDebutEtFin("ParametreReseau", [] {
    TCustomParametre::EnregistrerType(TParametreObjetReseau::StaticClass(), "TObject");
    TGestionnaireNomsDeClasse::Enregistrer<TParametreObjetReseau>();
  }));
  Liste.push_back(ModuleAnnonceDebutEtFin("Interlocuteur"));
  Liste.push_back(ModuleAnnonceDebutEtFin("OrdreReseau", [] {
    TGestionnaireNomsDeClasse::Enregistrer<TOrdreDeclencherException>();
    TGestionnaireNomsDeClasse::Enregistrer<TCommandeModificationArticle>();
    TGestionnaireNomsDeClasse::Enregistrer<TResultatOKOrdreReseau>();
    for (const char* Type : {"TErreur", "Exception", "TTableauIndices", "TArrayOfNumero"})
      TCustomParametre::EnregistrerType(TParametreObject::StaticClass(), Type);
  }));
}

}  // namespace kz
