#pragma once
// Instance visitors: the walks of the collections that accept them (the children of a tree, the tables
// of a base) hand each item to TraiterInstance, and stop when it answers True.
#include <cstdint>
#include <string>

#include "framework/ObjetInterfacable.h"
#include "framework/Traces.h"

namespace kz {

class TCustomTraiterInstance : public TObjetTemporaire {
  KZ_CLASSE(TCustomTraiterInstance, TObjetTemporaire)
 public:
  using TObjetTemporaire::TObjetTemporaire;
  // True stops the walk.
  virtual bool TraiterInstance(TObject* Instance) = 0;
};

// Gathers the traces of the instances that implement ITracable into Texte. Handed to the garbage
// collector at creation; the caller reads Texte after the walk.
class TTracerInstance : public TCustomTraiterInstance {
  KZ_CLASSE(TTracerInstance, TCustomTraiterInstance)
 public:
  // ModeTexte: each instance's TracerFin, the texts separated by CR LF; otherwise each instance's
  // Tracer(Detail, Traceur), concatenated.
  TTracerInstance(bool Detail, bool ModeTexte, TCustomTraceur* Traceur);

  bool TraiterInstance(TObject* Instance) override;
  const std::string& Texte() const { return FTexte; }

 private:
  TCustomTraceur* FTraceur;
  bool FDetail;
  std::string FTexte;
  bool FModeTexte;
};

// Counts the instances. Handed to the garbage collector at creation.
class TCompterInstances : public TCustomTraiterInstance {
  KZ_CLASSE(TCompterInstances, TCustomTraiterInstance)
 public:
  TCompterInstances() : TCustomTraiterInstance(true) {}
  bool TraiterInstance(TObject* Instance) override;
  int32_t Nombre() const { return FNombre; }

 private:
  int32_t FNombre = 0;
};

// Frees every instance it is given; never stops a walk.
class TSupprimerInstances : public TCustomTraiterInstance {
  KZ_CLASSE(TSupprimerInstances, TCustomTraiterInstance)
 public:
  using TCustomTraiterInstance::TCustomTraiterInstance;
  bool TraiterInstance(TObject* Instance) override;
};

}  // namespace kz
