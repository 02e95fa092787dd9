#include "network/netbase/ModulesNetbase.h"

#include "database/CustomChamp.h"
#include "framework/CustomParametre.h"
#include "framework/GestionnaireNomsDeClasse.h"
#include "network/netbase/ApplicationNetBases.h"
#include "network/netbase/ArticleReseau.h"
#include "network/netbase/BaseReseau.h"
#include "network/netbase/BaseRizude.h"
#include "network/netbase/CustomNetDonnee.h"
#include "network/netbase/CustomNetTable.h"
#include "network/netbase/Ident.h"
#include "network/netbase/NetBase.h"
#include "network/netbase/NetControleBase.h"
#include "network/netbase/NetDatabaseFormatter.h"
#include "network/netbase/NetFichier.h"
#include "network/netbase/NetOldXiFormatter.h"
#include "network/netbase/NetSessionDeTravail.h"
#include "network/netbase/ParametreIdent.h"
#include "network/netbase/SupBaseKZ.h"
#include "network/netbase/TableReseau.h"

namespace kz {

// The network database framework's modules: the data connectors, the identifier values, the network
// file, the formatters (the bare layout registered before the database layout: writing asks them in
// that order), the base with its control and work session, the data objects, tables and commands, the
// network tables and records, and the network bases. The event identifiers are taken in this order.
void AjouterModulesNetbase(TListeModules& Liste) {
  Liste.push_back(ModuleAnnonceDebutEtFin("ConnecteurDeDonnee", nullptr));
  Liste.push_back(ModuleAnnonceDebutEtFin("ParametreIdent", [] {
    TCustomParametre::EnregistrerType(TParametreIdent::StaticClass(), "TypeIdent");
    TGestionnaireNomsDeClasse::Enregistrer<TParametreIdent>();
  }));
  Liste.push_back(ModuleAnnonceDebutEtFin("Ident", [] { TCustomChamp::Enregistrer<TChampIdent>(); }));
  Liste.push_back(ModuleAnnonceDebutEtFin("NetFichier", InitialiserEvenementsNetFichier));
  Liste.push_back(ModuleAnnonceDebutEtFin("NetFormatter", nullptr));
  Liste.push_back(ModuleAnnonceDebutEtFin("NetOldXiFormatter",
                                          [] { TNetFormatter::EnregistrerClasse(TNetOldXiFormatter::StaticClass()); }));
  Liste.push_back(ModuleAnnonceDebutEtFin(
      "NetDatabaseFormatter", [] { TNetFormatter::EnregistrerClasse(TNetDatabaseFormatter::StaticClass()); }));
  Liste.push_back(ModuleAnnonceDebutEtFin("NetSessionDeTravail", InitialiserEvenementsSessionDeTravail));
  Liste.push_back(ModuleAnnonceDebutEtFin("NetBase", InitialiserEvenementsNetBase));
  Liste.push_back(ModuleAnnonceDebutEtFin("NetControleBase", InitialiserEvenementsControleBase));
  Liste.push_back(ModuleAnnonceDebutEtFin("NetEnvoiPartiel", nullptr));
  Liste.push_back(ModuleAnnonceDebutEtFin("CustomNetDonnee", InitialiserEvenementsNetDonnee));
  Liste.push_back(ModuleAnnonceDebutEtFin("CustomNetTable", InitialiserEvenementsNetTable));
  // A command read from a file or a peer finds its data object in the application's first base.
  Liste.push_back(ModuleAnnonceDebutEtFin(
      "CommandeModification",
      [] {
        TCommandeModification::DefinirRechercheNetDonnee([](const std::string& Nom) -> TObject* {
          TNetBase* Base = NetBaseApplication(0);
          return Base ? Base->TrouverDonnee(Nom) : nullptr;
        });
      },
      [] { TCommandeModification::DefinirRechercheNetDonnee(nullptr); }));
  Liste.push_back(ModuleAnnonceDebutEtFin("TableReseau", [] {
    TGestionnaireNomsDeClasse::Enregistrer<TTableReseau>();
    TGestionnaireNomsDeClasse::Enregistrer<TInfoDeclarationTableReseau>();
    // The persistent bases' tables travel by reference under this name: without it their references
    // could not be read back.
    TGestionnaireNomsDeClasse::Enregistrer<TTablePersistante>();
  }));
  Liste.push_back(
      ModuleAnnonceDebutEtFin("ArticleReseau", [] { TGestionnaireNomsDeClasse::Enregistrer<TArticleReseau>(); }));
  Liste.push_back(
      ModuleAnnonceDebutEtFin("TableRizude", [] { TGestionnaireNomsDeClasse::Enregistrer<TTableRizude>(); }));
  Liste.push_back(ModuleAnnonceDebutEtFin("BaseReseau", [] {
    TGestionnaireNomsDeClasse::Enregistrer<TBaseReseau>();
    TGestionnaireNomsDeClasse::Enregistrer<TInfoDeclarationBaseReseau>();
  }));
  Liste.push_back(ModuleAnnonceDebutEtFin("BaseRizude", [] { TGestionnaireNomsDeClasse::Enregistrer<TBaseRizude>(); }));
  Liste.push_back(ModuleAnnonceDebutEtFin("SupBaseKZ", [] { TGestionnaireNomsDeClasse::Enregistrer<TBaseKZ>(); }));
}

}  // namespace kz
