#pragma once
// Application services: named objects that the main loop runs when the program is idle, that can be
// switched on and off, and that keep their data in a storage (shared, or one datum per thread).
//
// TServicesApplication is the program-wide registry of two groups of three positions. The main loop runs
// group 0 whenever its input queue is empty, and once more when it ends, then switches every service
// off; the idle handler runs group 1. The registry and the services belong to the main thread: a
// service is never taken out of the registry while a group runs.
//
// Each TSingletonService class gives class-level access to one service, made on first use and freed by
// the class's Finaliser at program end. The class-level operations are members of the singleton's
// metaclass (Delphi's class methods), reached with TSingletonService::Classe<T>().
#include <string>
#include <vector>

#include "framework/ObjetEvent.h"
#include "framework/StockageDonnees.h"

namespace kz {

// Raised by SetActif when the state changes (null data), and by Executer with the object the work
// returned. Allocated by the module's initialisation, in this order.
extern TypeEventId EventActivationService;
extern TypeEventId EventExecutionService;

class IService : public virtual IInterface {
 public:
  KZ_IID("{A9EE4144-0920-4AE3-B5F0-1BFB36DA370A}")
  virtual std::string GetNom() = 0;
  virtual bool GetActif() = 0;
  virtual void SetActif(bool Valeur) = 0;
  virtual bool GetExecutionUnique() = 0;
  virtual void SetExecutionUnique(bool Valeur) = 0;
  virtual TObject* Executer() = 0;
};

class IServiceObjets : public virtual IService {
 public:
  KZ_IID("{A07D0335-4A20-493A-A56C-6EFB4702ABA9}")
  virtual bool AjouterObjet(TObject* Objet) = 0;
  virtual bool RetirerObjet(TObject* Objet) = 0;
  virtual int32_t IndiceObjet(TObject* Objet) = 0;
};

class IServiceInterfaces : public virtual IService {
 public:
  KZ_IID("{0B3665E9-1052-4BF8-BFDD-2502444DC936}")
  virtual bool AjouterInterface(IInterface* I) = 0;
  virtual bool RetirerInterface(IInterface* I) = 0;
};

class TServiceVelmora : public TObjetAbonnant, public virtual IService {
  KZ_CLASSE(TServiceVelmora, TObjetAbonnant)
  KZ_INTERFACES(IService)
 public:
  // Inactive. The storage is freed with the service when its Proprietaire is the service.
  TServiceVelmora(std::string Nom, TStockageDonnees* Stockage);
  // Frees its storage when it owns it.
  ~TServiceVelmora() override;
  // Switches the service off (raising EventActivationService when it was on).
  void BeforeDestruction() override;

  std::string GetNom() override { return FNom; }
  bool GetActif() override { return FActif; }
  void SetActif(bool Valeur) override;
  bool GetExecutionUnique() override { return FExecutionUnique; }
  void SetExecutionUnique(bool Valeur) override { FExecutionUnique = Valeur; }
  // Runs the work once: purges the storage, calls Traitement, raises EventExecutionService with a
  // non-null result, switches itself off when ExecutionUnique. A call made while the service runs
  // returns null and does nothing.
  TObject* Executer() override;

  bool EnCours() const { return FEnCours; }
  TStockageDonnees* Stockage() const { return FStockage; }
  // The storage's datum for the calling thread. REQUIRES: a storage.
  TObject* Donnee();

 protected:
  // The work, done once; returns an object or null.
  virtual TObject* Traitement() = 0;
  void DefinirStockage(TStockageDonnees* Stockage) { FStockage = Stockage; }

 private:
  std::string FNom;
  bool FExecutionUnique = false;
  bool FEnCours = false;
  bool FActif = false;
  TStockageDonnees* FStockage;
};

// A service whose datum is a TObjectList.
class TServiceObjets : public TServiceVelmora, public virtual IServiceObjets {
  KZ_CLASSE(TServiceObjets, TServiceVelmora)
  KZ_INTERFACES(IServiceObjets)
 public:
  using TServiceVelmora::TServiceVelmora;

  TObjectList* Objets() { return static_cast<TObjectList*>(Donnee()); }
  // Adds the object to the calling thread's list unless it is there; True when added.
  bool AjouterObjet(TObject* Objet) override;
  // Takes the object out of the list without freeing it; True when it was there.
  bool RetirerObjet(TObject* Objet) override;
  // Its position in the list, -1 when absent.
  int32_t IndiceObjet(TObject* Objet) override;
};

// A service whose datum is a TInterfaceList.
class TServiceInterfaces : public TServiceVelmora, public virtual IServiceInterfaces {
  KZ_CLASSE(TServiceInterfaces, TServiceVelmora)
  KZ_INTERFACES(IServiceInterfaces)
 public:
  // A null storage is replaced by a TStockageInterfaces owned by the service.
  TServiceInterfaces(std::string Nom, TStockageDonnees* Stockage);

  TInterfaceList* Interfaces() { return static_cast<TInterfaceList*>(Donnee()); }
  // Adds the interface unless it is in the list; True when added.
  bool AjouterInterface(IInterface* I) override;
  // True when it was in the list.
  bool RetirerInterface(IInterface* I) override;
};

// The program-wide registry of services, two groups of three positions. Main thread only.
class TServicesApplication : public TClasseFinalisable {
  KZ_CLASSE(TServicesApplication, TClasseFinalisable)
 public:
  static constexpr int32_t NombreGroupes = 2;
  static constexpr int32_t NombrePositions = 3;

  // Registers the class for finalisation and makes the lists, once.
  static void Initialiser();
  // Frees the lists; the services themselves belong to their singletons.
  static void Finaliser();
  // Takes the service out of every list, appends it to list (Groupe, Position) and switches it on when
  // Actif (Actif False leaves its state alone). True when it was not registered before. Raises
  // ERangeError for a group other than 0 or 1 or a position other than 0, 1 or 2.
  static bool EnregistrerService(IService* Service, int32_t Groupe, bool Actif, int32_t Position);
  // In each group, removes the service from the first list holding it; True when found anywhere. False
  // while the registry is not initialised.
  static bool RetirerService(IService* Service);
  // Runs the active services of the group, positions in order; each list's count is read once.
  static void ExecuterServices(int32_t Groupe);
  // Switches every registered service off, group 0 first, positions in order.
  static void DesactiverServices();
};

// Class-level access to one service each. Derived classes define static Service() (the singleton's
// service, made on first use) and Finaliser().
class TSingletonService : public TClasseFinalisable {
 public:
  struct TMetaclasse : TClasseFinalisable::TMetaclasse {
    using TClasseFinalisable::TMetaclasse::TMetaclasse;
    virtual IService* Service() const = 0;

    bool GetActif() const { return Service()->GetActif(); }
    void SetActif(bool Valeur) const { Service()->SetActif(Valeur); }
    TObject* Executer() const { return Service()->Executer(); }
    // When the service publishes events, subscribes Abonne to them (or unsubscribes it).
    void Abonner(TObject* Abonne, const std::vector<TypeEventId>& Evenements) const;
    void Desabonner(TObject* Abonne) const;
  };
  template <class T, class Base = TMetaclasse>
  struct TMetaclasseDe : TClasseFinalisable::TMetaclasseDe<T, Base> {
    using TClasseFinalisable::TMetaclasseDe<T, Base>::TMetaclasseDe;
    IService* Service() const override { return T::Service(); }
  };

  KZ_CLASSE(TSingletonService, TClasseFinalisable)
 public:
  // Abstract here: raises EAbstractError.
  static IService* Service();

  // The class-level operations of the singleton class T (Delphi's `T.Operation`).
  template <class T>
  static const typename T::TMetaclasse& Classe() {
    return Metaclasse<typename T::TMetaclasse>(T::StaticClass());
  }
};

class TSingletonServiceObjets : public TSingletonService {
 public:
  struct TMetaclasse : TSingletonService::TMetaclasse {
    using TSingletonService::TMetaclasse::TMetaclasse;
    IServiceObjets* ServiceObjets() const { return Supports<IServiceObjets>(Service()); }
    bool AjouterObjet(TObject* Objet) const { return ServiceObjets()->AjouterObjet(Objet); }
    bool RetirerObjet(TObject* Objet) const { return ServiceObjets()->RetirerObjet(Objet); }
    int32_t IndiceObjet(TObject* Objet) const { return ServiceObjets()->IndiceObjet(Objet); }
  };
  template <class T, class Base = TMetaclasse>
  struct TMetaclasseDe : TSingletonService::TMetaclasseDe<T, Base> {
    using TSingletonService::TMetaclasseDe<T, Base>::TMetaclasseDe;
  };
  KZ_CLASSE(TSingletonServiceObjets, TSingletonService)
};

class TSingletonServiceInterfaces : public TSingletonService {
 public:
  struct TMetaclasse : TSingletonService::TMetaclasse {
    using TSingletonService::TMetaclasse::TMetaclasse;
    IServiceInterfaces* ServiceInterfaces() const { return Supports<IServiceInterfaces>(Service()); }
    bool AjouterInterface(IInterface* I) const { return ServiceInterfaces()->AjouterInterface(I); }
    bool RetirerInterface(IInterface* I) const { return ServiceInterfaces()->RetirerInterface(I); }
  };
  template <class T, class Base = TMetaclasse>
  struct TMetaclasseDe : TSingletonService::TMetaclasseDe<T, Base> {
    using TSingletonService::TMetaclasseDe<T, Base>::TMetaclasseDe;
  };
  KZ_CLASSE(TSingletonServiceInterfaces, TSingletonService)
};

// The module's initialisation: allocates the two events.
void InitialiserModuleServiceVelmora();

}  // namespace kz
