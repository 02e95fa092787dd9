#pragma once
// Roots of the system's own class tree and the class-level services every module relies on.
//
// TObjetInterfacable answers interface queries but counts no references: an interface never owns the
// object behind it; its owner (or the garbage collector, for a TObjetTemporaire handed to it) frees it.
// A controlling interface given at creation takes over every query.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/rtl/Classes.h"
#include "platform/rtl/System.h"

namespace kz {

class TObjetInterfacable : public TObject, public virtual IInterface {
  KZ_CLASSE(TObjetInterfacable, TObject)
 public:
  // Controleur may be null. It is the only reference this class counts.
  explicit TObjetInterfacable(IInterface* Controleur = nullptr);
  ~TObjetInterfacable() override;

  IInterface* Controleur() const { return FControleur; }

  // With a controller, its answer unchanged; otherwise the object's own interfaces, or E_NOINTERFACE.
  HRESULT QueryInterface(const TGUID& Guid, void** Obj) override;
  int32_t _AddRef() override { return 1; }
  int32_t _Release() override { return 1; }
  void* GetInterface(const TGUID& Guid) override;

 private:
  IInterface* FControleur;
};

// The same contract on top of the owning object list.
class TListeObjetsInterfacable : public TObjectList, public virtual IInterface {
  KZ_CLASSE(TListeObjetsInterfacable, TObjectList)
 public:
  explicit TListeObjetsInterfacable(bool PossedeObjets = true, IInterface* Controleur = nullptr);
  ~TListeObjetsInterfacable() override;

  IInterface* Controleur() const { return FControleur; }
  HRESULT QueryInterface(const TGUID& Guid, void** Obj) override;
  int32_t _AddRef() override { return 1; }
  int32_t _Release() override { return 1; }
  void* GetInterface(const TGUID& Guid) override;

 private:
  IInterface* FControleur;
};

class TObjetTemporaire;

// An object that can hand itself to the per-thread garbage collector (RamasseMiettes.h).
class IObjetRamassable : public virtual IInterface {
 public:
  KZ_IID("{7A6F5721-1593-429E-83FA-31356846CCE1}")
  virtual void AjouterAuRamasseMiettes() = 0;
  virtual void RetirerDuRamasseMiettes() = 0;
  // Whether the calling thread's collector holds the object.
  virtual bool EstDansRamasseMiettes() = 0;
};

// The seam through which temporary objects reach the per-thread garbage collector. The collector's
// module installs it at initialisation; until then handing an object over does nothing.
struct TCrochetRamasseMiettes {
  std::function<void(TObjetTemporaire*)> Ajouter;
  std::function<void(TObjetTemporaire*)> Retirer;
  std::function<int32_t(TObjetTemporaire*)> Indice = nullptr;  // position in the collector, -1 when absent
};
// Returns the hooks in place before.
TCrochetRamasseMiettes DefinirCrochetRamasseMiettes(TCrochetRamasseMiettes Crochet);

// An interfaced object that can hand itself to the garbage collector of the calling thread.
// Destroy it through Free(): EnDestruction turns True before any destructor body runs.
class TObjetTemporaire : public TObjetInterfacable, public IObjetRamassable {
  KZ_CLASSE(TObjetTemporaire, TObjetInterfacable)
  KZ_INTERFACES(IObjetRamassable)
 public:
  // With AvecRamasseMiettes the object joins the collector once whole (AfterConstruction).
  explicit TObjetTemporaire(bool AvecRamasseMiettes = false);
  ~TObjetTemporaire() override;
  void AfterConstruction() override;

  bool EnDestruction() const { return FEnDestruction; }
  // Handed to the collector, which frees it at its next pass unless it is taken back.
  void AjouterAuRamasseMiettes() override;
  // Taken back from the collector, not freed. A no-op for an object the collector does not hold.
  void RetirerDuRamasseMiettes() override;
  bool EstDansRamasseMiettes() override;
  // Leaves the collector, then the inherited destruction.
  void BeforeDestruction() override;

 private:
  bool FEnDestruction = false;
  bool FAjouterAuRamasseMiettes = false;
};

// A class used only through class-level operations. Creating an instance is not refused.
class TClasseNonInstanciable : public TObject {
  KZ_CLASSE(TClasseNonInstanciable, TObject)
};

// The program-wide list of finalisable classes, first registered first finalised. Held in an object of
// its own so that tests can run a pass on a list of their own.
class TListeFinalisation {
 public:
  // Appends the class unless it is already in the list.
  void Enregistrer(const TClass& Classe);
  // Runs the finalisation pass: finalises the head until the list is empty, or until the number of
  // calls exceeds the initial count plus 100. Returns the number of calls made.
  int32_t Finaliser();
  bool Contient(const TClass& Classe) const;
  int32_t Nombre() const { return static_cast<int32_t>(FClasses.size()); }

 private:
  std::vector<const TClass*> FClasses;
};

// A class with a class-level finalisation, run once at program end by the finalisation pass.
class TClasseFinalisable : public TClasseNonInstanciable {
 public:
  struct TMetaclasse : TClass {
    using TClass::TClass;
    virtual void Finaliser() const = 0;
  };
  template <class T, class Base = TMetaclasse>
  struct TMetaclasseDe : TClasseNonInstanciable::TMetaclasseDe<T, Base> {
    using TClasseNonInstanciable::TMetaclasseDe<T, Base>::TMetaclasseDe;
    void Finaliser() const override { T::Finaliser(); }
  };

  KZ_CLASSE(TClasseFinalisable, TClasseNonInstanciable)
 public:
  // Registers the class T for the finalisation pass (once).
  template <class T>
  static void Enregistrer() {
    EnregistrerClasse(T::StaticClass());
  }
  static void EnregistrerClasse(const TClass& Classe);
  // Abstract: each finalisable class defines its own static Finaliser.
  static void Finaliser();
  // The finalisation pass of the program, run by this module's finalisation.
  static void FinaliserClasses();
  static TListeFinalisation& ListeProgramme();
};

// Prints the definition the application creates at start-up. Does nothing in this system.
class TDefinitionImpression : public TObject {
  KZ_CLASSE(TDefinitionImpression, TObject)
 public:
  virtual void Initialiser() {}
};

}  // namespace kz
