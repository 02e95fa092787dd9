#pragma once
// Objects that trace themselves as a block through a trace writer (Traces.h): a line with their class
// name, then their own lines and the blocks of what they hold, one level deeper.
#include <string>

#include "framework/ObjetInterfacable.h"
#include "framework/Traces.h"

namespace kz {

// A null Traceur stands for the default writer (TraceurParDefaut) in Tracer; the other operations
// receive the writer that Tracer settled on.
class ITracable : public virtual IInterface {
 public:
  KZ_IID("{454F9B8B-6D59-4B4D-A0D5-0B40AFB5F880}")
  virtual bool GetTraceActive() = 0;
  virtual void SetTraceActive(bool Valeur) = 0;
  // The object's own lines, typically EcrireValeur lines "name = value".
  virtual std::string TracerContenu(TCustomTraceur* Traceur) = 0;
  // The blocks of the objects it holds.
  virtual std::string TracerDetail(bool Detail, TCustomTraceur* Traceur) = 0;
  // The whole block; the empty text when the object's trace is off.
  virtual std::string Tracer(bool Detail, TCustomTraceur* Traceur) = 0;
  virtual std::string TracerFin() = 0;
};

class TCustomTracable : public TObjetInterfacable, public ITracable {
  KZ_CLASSE(TCustomTracable, TObjetInterfacable)
  KZ_INTERFACES(ITracable)
 public:
  // Controleur is not kept: a tracable answers its own queries.
  explicit TCustomTracable(IInterface* Controleur = nullptr);

  bool GetTraceActive() override { return FTraceActive; }
  void SetTraceActive(bool Valeur) override { FTraceActive = Valeur; }
  // The empty text here.
  std::string TracerContenu(TCustomTraceur* Traceur) override;
  std::string TracerDetail(bool Detail, TCustomTraceur* Traceur) override;
  std::string TracerFin() override;
  // TracerBloc of this object.
  std::string Tracer(bool Detail, TCustomTraceur* Traceur) override;

  // The trace of Objet when it implements ITracable, else the empty text.
  static std::string TracerObjet(TObject* Objet, bool Detail, TCustomTraceur* Traceur);
  // The block form, which every tracable repeats (classes that implement ITracable on another base
  // call it from their Tracer): nothing when the trace is off; otherwise OuvrirBloc("classe",
  // NomClasse), then, one level deeper, TracerContenu and TracerDetail, then FermerBloc("classe").
  static std::string TracerBloc(ITracable& Objet, const std::string& NomClasse, bool Detail, TCustomTraceur* Traceur);

 private:
  bool FTraceActive = true;
};

}  // namespace kz
