#pragma once
// Small fakes of the network database tests: a data object with a fixed payload, a table, a control
// file that can refuse its first openings, a base holding a control file, the application hook, and a
// scratch folder.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "framework/Resultat.h"
#include "network/netbase/ApplicationNetBases.h"
#include "network/netbase/CustomNetDonnee.h"
#include "network/netbase/CustomNetTable.h"
#include "network/netbase/NetBase.h"
#include "network/netbase/NetControleBase.h"
#include "network/objects/AideObjets.h"

namespace kz::essai_netbase {

using essai_objets::Hex;
using essai_objets::TOctets;

// A scratch folder, removed with everything in it.
class TDossierEssai {
 public:
  TDossierEssai();
  ~TDossierEssai();
  TDossierEssai(const TDossierEssai&) = delete;
  TDossierEssai& operator=(const TDossierEssai&) = delete;

  const std::string& Chemin() const { return FChemin; }
  std::string Fichier(const std::string& Nom) const { return FChemin + "/" + Nom; }

 private:
  std::string FChemin;
};

std::string LireFichier(const std::string& Chemin);
void EcrireFichier(const std::string& Chemin, const std::string& Octets);

// Own data: FF FF, then the payload as a string. A modification carries the new payload in a
// TCommandeModificationArticle; applying one takes it.
class TDonneeEssai : public TCustomNetDonnee {
  KZ_CLASSE(TDonneeEssai, TCustomNetDonnee)
 public:
  TDonneeEssai(TNetBase* Base, const std::string& Nom, const std::string& Extension, IControleBase* Controle)
      : TCustomNetDonnee(Base, Nom, Extension, Controle) {}

  // Payload := Nouvelle, then the modification is journaled.
  TErreur* Modifier(const std::string& Nouvelle);
  TErreur* AppliquerCommande(TCommandeModification* Commande) override;

  std::string Charge;
  int32_t Applications = 0;
  TErreur* ErreurEntete = nullptr;
  TErreur* ErreurContenu = nullptr;

 protected:
  void LireEnteteDonnee(IFormatter* Formatter) override;
  void LireContenu(IFormatter* Formatter) override;
  void EcrireEnteteDonnee(IFormatter* Formatter) override;
  void EcrireContenu(IFormatter* Formatter) override;
  TErreur* VerifierEnteteDonnee(IFormatter*) override { return ErreurEntete; }
  TErreur* VerifierContenu(IFormatter*) override { return ErreurContenu; }
  TCommandeModification* CreerCommande() override;
};

// A table whose content is its payload (as TDonneeEssai); counts the base's calls.
class TTableEssai : public TCustomNetTable {
  KZ_CLASSE(TTableEssai, TCustomNetTable)
 public:
  TTableEssai(TNetBase* Base, const std::string& Nom, const std::string& Extension, IControleBase* Controle)
      : TCustomNetTable(Base, Nom, Extension, Controle) {}

  void PreparerTable() override { ++Preparations; }
  void TerminerTable() override { ++Terminaisons; }
  void ApresChargement() override { ++Chargements; }
  TErreur* Verifier(TOptionsVerification* Options) override;
  TInfoCustomNetTable* ExtraireInfo() override;
  void RestaurerInfo(TInfoCustomNetTable* Info) override;
  using TCustomNetTable::SetTailleArticle;

  std::string Charge;
  std::string MessageErreur;  // Verifier fails with it when not empty
  int32_t Preparations = 0, Terminaisons = 0, Chargements = 0, InfosRestaurees = 0;

 protected:
  void LireEnteteDonnee(IFormatter* Formatter) override;
  void LireContenu(IFormatter* Formatter) override;
  void EcrireEnteteDonnee(IFormatter* Formatter) override;
  void EcrireContenu(IFormatter* Formatter) override;
  TErreur* VerifierEnteteDonnee(IFormatter*) override { return nullptr; }
  TErreur* VerifierContenu(IFormatter*) override { return nullptr; }
  TCommandeModification* CreerCommande() override { return nullptr; }
};

// A control file that counts its closing hooks and can leave its first openings without a file, as
// when another program holds it.
class TControleEssai : public TNetControleBase {
  KZ_CLASSE(TControleEssai, TNetControleBase)
 public:
  TControleEssai() = default;
  TControleEssai(TNetBase* Base, const std::string& Extension, TClassRef ClasseFormatter)
      : TNetControleBase(Base, Extension, ClasseFormatter) {}

  bool ParametresALire() override { return AvecParametres; }
  TErreur* LireParametres(IFormatter* Formatter, int32_t Nombre) override;
  TErreur* EcrireParametres(IFormatter* Formatter, int32_t Nombre) override;

  int32_t Fermetures = 0;
  int32_t Refus = 0;
  int32_t Tentatives = 0;
  bool AvecParametres = false;
  uint32_t Parametre = 0;
  int32_t LecturesParametres = 0;

 protected:
  void FermetureBase() override { ++Fermetures; }
  void OuvrirFichierControle(uint8_t Mode, bool Creer, bool Retenter) override;
};

// A base whose control object is its ".ZEL" file (a TControleEssai).
class TBaseEssai : public TNetBase {
  KZ_CLASSE(TBaseEssai, TNetBase)
 public:
  explicit TBaseEssai(const std::string& Chemin, bool AvecControle = true);

  void ConvertirVersion(const TypeVersion& AncienneVersion) override;
  TErreur* TraiterAvantVerifier(TOptionsVerification*) override { return ErreurAvant; }
  // Records the bits of the tables that failed.
  TErreur* TraiterApresVerifier(TOptionsVerification* Options) override;
  using TNetBase::SetClasseSession;

  TControleEssai* ControleEssai() const { return FControleEssai; }

  int32_t Conversions = 0;
  std::vector<bool> TablesEnErreur;
  TErreur* ErreurAvant = nullptr;
  TErreur* ErreurApres = nullptr;
  // Run by ConvertirVersion.
  std::function<void()> SurConversion;

 private:
  TControleEssai* FControleEssai = nullptr;
};

// The application hook: its bases by rank, made by Fabrique when missing. Installed for its life.
class TApplicationEssai : public IApplicationNetBases {
 public:
  explicit TApplicationEssai(std::function<TNetBase*()> Fabrique = nullptr);
  ~TApplicationEssai() override;
  TApplicationEssai(const TApplicationEssai&) = delete;
  TApplicationEssai& operator=(const TApplicationEssai&) = delete;

  TNetBase* NetBase(int32_t Numero) override;
  std::vector<TNetBase*> Bases;

 private:
  std::function<TNetBase*()> FFabrique;
  IApplicationNetBases* FPrecedente;
};

// Records what a publisher announces: (event, data).
class TEspion : public TObjetAbonne {
  KZ_CLASSE(TEspion, TObjetAbonne)
 public:
  bool Notifier(TObject* Emetteur, TypeEventId Evenement, void* Donnee) override {
    (void)Emetteur;
    Recus.emplace_back(Evenement, Donnee);
    return true;
  }
  int32_t Nombre(TypeEventId Evenement) const;
  std::vector<std::pair<TypeEventId, void*>> Recus;
};

// The header of the database layout with that version.
std::string EnteteAttendu(const TypeVersion& Version);
// The own data of a TDonneeEssai.
std::string DonneeAttendue(const std::string& Charge);
// The command record a TDonneeEssai named Nom journals for Charge.
std::string CommandeAttendue(const std::string& Nom, const std::string& Charge);

// A chain as text: the message, then its children's texts between braces, separated by " | ".
std::string TexteChaine(TResultat* Resultat);

// Resets the framework's program-wide values between tests.
void ReinitialiserValeursGlobales();

}  // namespace kz::essai_netbase
