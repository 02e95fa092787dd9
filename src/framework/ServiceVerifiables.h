#pragma once
// The verification service: the registry of verifiables (one interface list per thread), which verifies
// them all from the idle pass (group 0, position 0) while it is switched on. It starts off. A run that
// finds errors raises EventErreursVerification, and EventExecutionService, with the error chain.
#include <string>

#include "framework/ServiceVelmora.h"
#include "framework/Verification.h"

namespace kz {

// Raised by the service with the error chain of a run that found errors. Allocated by the module's
// initialisation.
extern TypeEventId EventErreursVerification;

// The registry's storage; Donnee is remembered per thread.
class TStockageVerifiablesParThread final : public TStockageAvecCache<TStockageInterfacesParThread> {
  KZ_CLASSE(TStockageVerifiablesParThread, TStockageInterfacesParThread)
 public:
  explicit TStockageVerifiablesParThread(TObject* Proprietaire) : TStockageAvecCache(Proprietaire) {}

 protected:
  TCacheDonnee& CacheDuThread() override;
};

class TServiceVerifiables : public TServiceInterfaces, public IVerifiable {
  KZ_CLASSE(TServiceVerifiables, TServiceInterfaces)
  KZ_INTERFACES(IVerifiable)
 public:
  // Genre OV_Globale, the service's own options 15 for both kinds. Inactive.
  TServiceVerifiables(std::string Nom, TStockageDonnees* Stockage);
  ~TServiceVerifiables() override;

  // The kind of the runs made from the idle pass.
  TypeGenreVerification Genre() const { return FGenre; }
  void SetGenre(TypeGenreVerification Valeur) { FGenre = Valeur; }

  // Only an interface that supports IVerifiable is added or removed; any other gives False.
  bool AjouterInterface(IInterface* I) override;
  bool RetirerInterface(IInterface* I) override;

  // The service's own options per kind.
  TypeOptionsVerification GetOptions(TypeGenreVerification Genre) override;
  void SetOptions(TypeGenreVerification Genre, TypeOptionsVerification Options) override;
  // The service's Actif.
  bool GetVerificationActive() override { return GetActif(); }
  void SetVerificationActive(bool Valeur) override { SetActif(Valeur); }
  // Switches the options holder's own flag, which the service does not read.
  void DesactiverVerification(TOptionsVerification* Options, TErreur* Erreur) override;
  // Forwarded to every registered verifiable in order; the service's own options are not changed.
  void AjouterOptions(TypeGenreVerification Genre, TypeOptionsVerification Options) override;
  void RetirerOptions(TypeGenreVerification Genre, TypeOptionsVerification Options) override;
  // Null when Options is null, when the service is off, or when the run's options share nothing with
  // the service's options of the run's kind. Otherwise every registered verifiable is verified with new
  // options (the run's kind, the shared options; held by the collector), its errors chained under
  // "TServiceVerifiables.Verifier"; the walk never stops early. Errors are signalled (SignalerErreurs).
  TErreur* Verifier(TOptionsVerification* Options) override;

  // Raises EventErreursVerification with Erreur as data.
  virtual void SignalerErreurs(TOptionsVerification* Options, TErreur* Erreur);

 protected:
  // Verifier with new options (Genre, the service's options of that kind; held by the collector);
  // returns the chain.
  TObject* Traitement() override;

 private:
  TCustomVerifiable* Delegue();

  TCustomVerifiable* FDelegue = nullptr;
  TypeGenreVerification FGenre = OV_Globale;
};

class TSingletonVerifiables : public TSingletonServiceInterfaces {
  KZ_CLASSE(TSingletonVerifiables, TSingletonServiceInterfaces)
 public:
  // The service named "TSingletonVerifiables", made on first use with the storage it owns, kind
  // OV_Globale, registered in group 0 at position 0 without being switched on; the class registers
  // itself for finalisation. Main thread.
  static IService* Service();
  // Takes the service out of the registry and frees it with its storage.
  static void Finaliser();

  // The class-level operations on this singleton. A verifiable registers its IVerifiable, and takes
  // it back when it goes.
  static bool AjouterInterface(IInterface* I) { return Classe<TSingletonVerifiables>().AjouterInterface(I); }
  // Taking back makes no registry: without one there is nothing to take back.
  static bool RetirerInterface(IInterface* I);
  static bool GetActif() { return Classe<TSingletonVerifiables>().GetActif(); }
  static void SetActif(bool Valeur) { Classe<TSingletonVerifiables>().SetActif(Valeur); }

  // Null before the first use and after finalisation.
  static TServiceVerifiables* ServiceExistant();
};

// The module's initialisation: allocates EventErreursVerification.
void InitialiserModuleServiceVerifiables();

}  // namespace kz
