/*
 * Fills the program's module list with the application layer's entries, each one a name with an
 * initialisation and, for some, a finalisation. The functions are handed over here, not called, so
 * the order of the additions is what matters to whoever runs the list later. The initialisers
 * written out here put shared state back to its starting value, register window classes by name,
 * or choose the application's class.
 */
#include "controller/app/ModulesApp.h"

#include "controller/app/ApplicationControleur.h"
#include "controller/app/EcrPanneauControleSecuriteClientServeur.h"
#include "controller/app/EcrParametreSecuriteClientServeur.h"
#include "controller/app/EslPrincipal.h"
#include "controller/app/Noyau.h"
#include "controller/app/Patience.h"
#include "controller/screens/EcrListeProfilsServeur.h"
#include "controller/screens/EcrListeProfilsUtilisateurs.h"
#include "controller/screens/EcrListeUtilisateurs.h"
#include "controller/screens/EcrListesAffectationUtilisateurs.h"
#include "controller/screens/VclHint.h"
#include "framework/GestionnaireNomsDeClasse.h"

namespace kz {

// The application layer's modules, in dependency order. The last one makes the controller's class the
// one the application object is made of, before anything asks for it.
void AjouterModulesApp(TListeModules& Liste) {
  // Finalising this entry is what stops the listening for a second start and drops the instance
  // lock, through LibererInstanceUnique.
  Liste.push_back({"Noyau", InitialiserModuleNoyau, [] {
                     MessageDebug("Finalisation du module Noyau.");
                     LibererInstanceUnique();
                   }});
  Liste.push_back({"Patience", InitialiserModulePatience, nullptr});
  Liste.push_back(ModuleAnnonce("VclHint", OublierHintCellule));
  // The selected profile goes back to 0 before the class is registered, whatever an earlier
  // initialisation in the same process had left.
  Liste.push_back(ModuleAnnonce("EcrListeProfilsUtilisateurs", [] {
    DefinirProfilSelectionne(0);
    TGestionnaireNomsDeClasse::Enregistrer<TFicheProfilsUtilisateurs>();
  }));
  Liste.push_back(ModuleAnnonce("EcrListeProfilsServeur", InitialiserModuleEcrListeProfilsServeur));
  Liste.push_back(ModuleAnnonceDebutEtFin("EcrListesAffectationUtilisateurs", [] {
    EtatAffectations() = {};
    TGestionnaireNomsDeClasse::Enregistrer<TFicheListesAffectationUtilisateurs>();
  }));
  Liste.push_back({"EslPrincipal", InitialiserModuleEslPrincipal, FinaliserModuleEslPrincipal});
  // The screens the main window finds by their class names.
  Liste.push_back(
      ModuleAnnonce("EcrParametreSecuriteClientServeur", InitialiserModuleEcrParametreSecuriteClientServeur));
  Liste.push_back(ModuleAnnonce("EcrPanneauControleSecuriteClientServeur",
                                InitialiserModuleEcrPanneauControleSecuriteClientServeur));
  Liste.push_back(
      {"EcrListeUtilisateurs", [] { TGestionnaireNomsDeClasse::Enregistrer<TFicheListeUtilisateurs>(); }, nullptr});
  // Only the class is recorded here; no application object is made by this entry.
  Liste.push_back(
      ModuleAnnonce("ApplicationControleur", [] { DefinirClasseApplication(&TApplicationControleur::StaticClass()); }));
}

}  // namespace kz
