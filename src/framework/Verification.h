#pragma once
// Verifiables: consistency checks made as trees. A run carries a kind and a set of options; each
// verifiable keeps its own options per kind and a switch, walks its children with the options they
// share, chains their errors and can stop the whole run. Errors are never raised: they come back as
// one error chain (Resultat.h), held by the calling thread's collector.
#include <cstdint>
#include <functional>
#include <string>

#include "framework/ObjetInterfacable.h"
#include "framework/OptionsVerification.h"
#include "framework/Tracable.h"

namespace kz {

class TErreur;  // error chains (Resultat.h)

class IVerifiable : public virtual IInterface {
 public:
  KZ_IID("{8DA79C1D-901D-4D7B-A53C-B7C615F57A0A}")
  // Called when a run of this object found errors, with the run's options and the chain.
  virtual void DesactiverVerification(TOptionsVerification* Options, TErreur* Erreur) = 0;
  virtual TypeOptionsVerification GetOptions(TypeGenreVerification Genre) = 0;
  virtual void SetOptions(TypeGenreVerification Genre, TypeOptionsVerification Options) = 0;
  virtual bool GetVerificationActive() = 0;
  virtual void SetVerificationActive(bool Valeur) = 0;
  virtual void AjouterOptions(TypeGenreVerification Genre, TypeOptionsVerification Options) = 0;
  virtual void RetirerOptions(TypeGenreVerification Genre, TypeOptionsVerification Options) = 0;
  // The error chain of the run, null when nothing was found.
  virtual TErreur* Verifier(TOptionsVerification* Options) = 0;
};

// A node of a verifiable tree: an object list of child verifiables (owned or not, as created) that
// answers interface queries without counting references, through its controller when it has one. Its
// trace-active flag lives in a TCustomTracable made on first use.
class TCustomVerifiable : public TListeObjetsInterfacable, public ITracable, public IVerifiable {
  KZ_CLASSE(TCustomVerifiable, TListeObjetsInterfacable)
  KZ_INTERFACES(ITracable, IVerifiable)
 public:
  using TSurChangementVerificationActive = std::function<void(IVerifiable* Sender)>;

  // Both kinds' options 15, VerificationActive True, no notification set.
  explicit TCustomVerifiable(bool PossedeObjets = true, IInterface* Controleur = nullptr);
  ~TCustomVerifiable() override;

  // Switches this object off (SetVerificationActive(False)); the arguments are not used here.
  void DesactiverVerification(TOptionsVerification* Options, TErreur* Erreur) override;
  // The option set of one kind; another value than the two kinds gives the empty set.
  TypeOptionsVerification GetOptions(TypeGenreVerification Genre) override;
  // This object's set of that kind only; the children are not touched.
  void SetOptions(TypeGenreVerification Genre, TypeOptionsVerification Options) override;
  bool GetVerificationActive() override { return FVerificationActive; }
  // Raises SurChangementVerificationActive when the value changes.
  void SetVerificationActive(bool Valeur) override;
  // Adds (removes) the options to this object's set of that kind, then to every child in order.
  void AjouterOptions(TypeGenreVerification Genre, TypeOptionsVerification Options) override;
  void RetirerOptions(TypeGenreVerification Genre, TypeOptionsVerification Options) override;
  // The walk of the children. Null at once when this object is off, when Options is null or stopped,
  // or when the run's options share nothing with this object's options of the run's kind. Otherwise
  // each child is verified in order with new options (the run's kind, the shared options; held by the
  // collector), its errors chained under "TCustomVerifiable.Verifier"; the walk ends at the first
  // error when the shared options hold OV_ArretSurErreur, and when a child stops the run. Errors switch
  // this object off (DesactiverVerification). The stop asked below is copied into Options in every
  // case, also when a child raises. Descendants override it to check their own data and call it for
  // their children.
  TErreur* Verifier(TOptionsVerification* Options) override;

  bool GetTraceActive() override { return Tracable()->GetTraceActive(); }
  void SetTraceActive(bool Valeur) override { Tracable()->SetTraceActive(Valeur); }
  // "VerificationActive", then "Options [OV_Globale]" and "Options [OV_Partielle]" with their sets.
  std::string TracerContenu(TCustomTraceur* Traceur) override;
  // The children's traces, in order.
  std::string TracerDetail(bool Detail, TCustomTraceur* Traceur) override;
  // The "classe" block around TracerContenu and TracerDetail.
  std::string Tracer(bool Detail, TCustomTraceur* Traceur) override;
  // Tracer without detail to the default writer; the empty text when the trace is off.
  std::string TracerFin() override;

  TSurChangementVerificationActive SurChangementVerificationActive;

 private:
  TCustomTracable* Tracable();
  // The object's own IVerifiable, as its controller answers it.
  IVerifiable* Soi();

  TCustomTracable* FTracable = nullptr;
  bool FVerificationActive = true;
  TypeOptionsVerification FOptions[NombreGenresVerification] = {OptionsVerificationToutes, OptionsVerificationToutes};
};

}  // namespace kz
