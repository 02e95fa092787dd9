#pragma once
// Collectables: long-lived caches that the collectables service asks, at every idle pass, to release
// what they hold. A collectable is a tree of TCustomCollectable (the children are the items of its
// list) with collect options, which the framework only passes down: each collectable decides what
// they mean for it. Failures come back as an error chain, never raised.
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <string>

#include "framework/ObjetInterfacable.h"
#include "framework/Tracable.h"

namespace kz {

class TErreur;  // error chains (Resultat.h)

enum TypeOptionCollecte : uint8_t { OC_Globale = 0, OC_AvecDestruction = 1, OC_AvecTrace = 2, OC_AvecMessage = 3 };
// A set of TypeOptionCollecte in one byte, bit n for value n.
using TypeOptionsCollecte = uint8_t;

constexpr TypeOptionsCollecte OptionsCollecte(std::initializer_list<TypeOptionCollecte> Options) {
  TypeOptionsCollecte Ensemble = 0;
  for (TypeOptionCollecte O : Options) Ensemble = static_cast<TypeOptionsCollecte>(Ensemble | (1u << O));
  return Ensemble;
}
// {OC_Globale, OC_AvecTrace, OC_AvecMessage}: 13.
constexpr TypeOptionsCollecte OptionsCollecteParDefaut = OptionsCollecte({OC_Globale, OC_AvecTrace, OC_AvecMessage});

class ICollectable : public virtual IInterface {
 public:
  KZ_IID("{1EE055C0-D5B4-48C8-897A-B737F2B99A5B}")
  virtual TypeOptionsCollecte GetOptions() = 0;
  virtual void SetOptions(TypeOptionsCollecte Options) = 0;
  virtual bool GetCollecteActive() = 0;
  virtual void SetCollecteActive(bool Valeur) = 0;
  virtual void AjouterOptions(TypeOptionsCollecte Options) = 0;
  virtual void RetirerOptions(TypeOptionsCollecte Options) = 0;
  // Collects with the options asked; errors are chained into Chaine (null: none so far).
  virtual void Collecter(TypeOptionsCollecte Options, TErreur*& Chaine) = 0;
};

// A node of a collectable tree: an object list of child collectables that answers interface queries
// without counting references. It traces itself; its trace-active flag lives in a TCustomTracable made
// on first use.
class TCustomCollectable : public TListeObjetsInterfacable, public ITracable, public ICollectable {
  KZ_CLASSE(TCustomCollectable, TListeObjetsInterfacable)
  KZ_INTERFACES(ITracable, ICollectable)
 public:
  using TSurChangementCollecteActive = std::function<void(ICollectable* Sender)>;
  using TSurErreurCollecte = std::function<void(ICollectable* Sender, TErreur* Chaine)>;

  // Options 13, CollecteActive True, no notification set.
  explicit TCustomCollectable(bool PossedeObjets = true, IInterface* Controleur = nullptr);
  ~TCustomCollectable() override;

  TypeOptionsCollecte GetOptions() override { return FOptions; }
  // This object's options only; the children are not touched.
  void SetOptions(TypeOptionsCollecte Options) override { FOptions = Options; }
  bool GetCollecteActive() override { return FCollecteActive; }
  // Raises SurChangementCollecteActive when the value changes.
  void SetCollecteActive(bool Valeur) override;
  // Adds (removes) the options to this object, then to every child in order.
  void AjouterOptions(TypeOptionsCollecte Options) override;
  void RetirerOptions(TypeOptionsCollecte Options) override;

  bool GetTraceActive() override { return Tracable()->GetTraceActive(); }
  void SetTraceActive(bool Valeur) override { Tracable()->SetTraceActive(Valeur); }
  // Writes "Options" then "CollecteActive"; the text returned has the CollecteActive line first.
  std::string TracerContenu(TCustomTraceur* Traceur) override;
  // The children's traces, in order.
  std::string TracerDetail(bool Detail, TCustomTraceur* Traceur) override;
  // The "classe" block around TracerContenu and TracerDetail.
  std::string Tracer(bool Detail, TCustomTraceur* Traceur) override;
  // Tracer without detail to the default writer; the empty text when the trace is off.
  std::string TracerFin() override;

  // Nothing when CollecteActive is off or when Options shares nothing with this object's options;
  // otherwise each child collects with the shared options, its errors chained under
  // "TCustomCollectable.Collecter", and SurErreurCollecte is raised when Chaine is not null after the
  // children. Descendants override it to release what they hold.
  void Collecter(TypeOptionsCollecte Options, TErreur*& Chaine) override;

  TSurChangementCollecteActive SurChangementCollecteActive;
  TSurErreurCollecte SurErreurCollecte;

 private:
  TCustomTracable* Tracable();

  TCustomTracable* FTracable = nullptr;
  bool FCollecteActive = true;
  TypeOptionsCollecte FOptions = OptionsCollecteParDefaut;
};

// Texts of the collect options.
class TChaineCollectable : public TClasseNonInstanciable {
  KZ_CLASSE(TChaineCollectable, TClasseNonInstanciable)
 public:
  // "OC_Globale" ... "OC_AvecMessage"; "Inconnu" for any other value.
  static std::string OptionCollecteEnTexte(int32_t Option);
  // Runs of consecutive members as "A" or "A..B", separated by ",", between "[" and "]".
  static std::string OptionsCollecteEnTexte(TypeOptionsCollecte Options);
};

}  // namespace kz
