#pragma once
// Typed parameters: named values that serialise and trace themselves. TCustomParametre is their root;
// the value types are the instances of the parameter template (TemplateParametre.h). The program-wide
// registry TAssociationNomClasse chooses a parameter class from a property's type name.
//
// Lifetime. A parameter made with AvecRamasseMiettes (or read with that flag) belongs to the garbage
// collector of the calling thread until it is taken back; the parameters of a published-parameter
// list belong to their description (ParametrePublie.h) and never to the collector.
#include <cstdint>
#include <string>
#include <type_traits>

#include "framework/CustomArray.h"
#include "framework/GestionnaireNomsDeClasse.h"
#include "framework/Serialisation.h"
#include "framework/Tracable.h"

namespace kz {

class TCustomParametre : public TCustomSerializable, public ITracable, public IObjetRamassable, public IReserveCopie {
 public:
  // CreateNomme, the virtual constructor through which published parameters are made by type name.
  struct TMetaclasse : TClass {
    using TClass::TClass;
    virtual TCustomParametre* CreateNomme(const std::string& Nom, bool AvecRamasseMiettes) const = 0;
  };
  template <class T, class Base = TMetaclasse>
  struct TMetaclasseDe : TCustomSerializable::TMetaclasseDe<T, Base> {
    using TCustomSerializable::TMetaclasseDe<T, Base>::TMetaclasseDe;
    TCustomParametre* CreateNomme(const std::string& Nom, bool AvecRamasseMiettes) const override {
      if constexpr (std::is_abstract_v<T> || !std::is_constructible_v<T, const std::string&, bool>)
        AbstractError((this->ClassName() + ".CreateNomme").c_str());
      else
        return kz::Create<T>(Nom, AvecRamasseMiettes);
    }
  };

  KZ_CLASSE(TCustomParametre, TCustomSerializable)
  KZ_INTERFACES(ITracable, IObjetRamassable)
 public:
  // The blank parameter the object stream fills: not collected.
  TCustomParametre() = default;
  // Create: with AvecRamasseMiettes, handed to the calling thread's collector once whole
  // (AfterConstruction).
  explicit TCustomParametre(bool AvecRamasseMiettes);
  // CreateNomme.
  TCustomParametre(const std::string& Nom, bool AvecRamasseMiettes);
  // Frees the trace delegate.
  ~TCustomParametre() override;
  void AfterConstruction() override;
  // Leaves the collector when it joined it through its own operations.
  void BeforeDestruction() override;

  // EnregistrerType: the upper-cased NomType names Classe (a parameter class, else EInvalidCast) in
  // TAssociationNomClasse; a later registration of the same name replaces it.
  static void EnregistrerType(const TClass& Classe, const std::string& NomType);

  const std::string& Nom() const { return FNom; }
  void SetNom(const std::string& Valeur) { FNom = Valeur; }
  int32_t Reserve() const { return FReserve; }
  void SetReserve(int32_t Valeur) override { FReserve = Valeur; }
  bool AvecRamasseMiettes() const { return FAvecRamasseMiettes; }
  // For an owner taking the parameter for good: it leaves the collector and AvecRamasseMiettes turns
  // False.
  void SortirDuRamasseMiettes();

  // Copies Nom. The template instances then copy the value from a source of their own type (else
  // EInvalidCast, the name already copied). A null Source raises EInvalidCast.
  virtual void Assign(TCustomParametre* Source);

  // Data: Nom (string), Reserve (Int32), AvecRamasseMiettes (1 byte); a template instance adds its
  // value. Reading restores the three fields and, when the flag reads True, hands the parameter to the
  // collector before the value is read.
  void Serialiser(IFormatter* Formatter, TClassRef Format) override;
  void Deserialiser(IFormatter* Formatter, TClassRef Format) override;

  // Registers with (unregisters from) TSingletonRamasseMiettes; AvecRamasseMiettes is left alone.
  // Whoever hands a parameter to the collector goes through these, so that its destructor knows.
  void AjouterAuRamasseMiettes() override;
  void RetirerDuRamasseMiettes() override;
  bool EstDansRamasseMiettes() override;

  bool GetTraceActive() override { return Tracable()->GetTraceActive(); }
  void SetTraceActive(bool Valeur) override { Tracable()->SetTraceActive(Valeur); }
  // Empty here; the template writes the value block.
  std::string TracerContenu(TCustomTraceur* Traceur) override;
  std::string TracerDetail(bool Detail, TCustomTraceur* Traceur) override;
  // The "classe" block around TracerContenu and TracerDetail.
  std::string Tracer(bool Detail, TCustomTraceur* Traceur) override;
  // Tracer without detail to the default writer; the empty text when the trace is off.
  std::string TracerFin() override;

 protected:
  TCustomTracable* Tracable();

 private:
  TCustomTracable* FTracable = nullptr;
  std::string FNom;
  int32_t FReserve = 0;
  bool FAvecRamasseMiettes = false;
  // Registered through AjouterAuRamasseMiettes and not taken back since.
  // Asked by the creating constructor, done by AfterConstruction.
  bool FAjouterAuRamasseMiettes = false;
  bool FDansRamasseMiettes = false;
};

// The registry from an upper-cased type name to a parameter class.
class TAssociationNomClasse : public TClasseFinalisable {
  KZ_CLASSE(TAssociationNomClasse, TClasseFinalisable)
 public:
  // Made on first use; the class then registers itself for finalisation.
  static TAssociationStringClass* Association();
  // The class registered under exactly Nom; null when none or before the first registration.
  static const TClass* Classe(const std::string& Nom);
  // Frees the association.
  static void Finaliser();
};

// The parameter class associated with NomType as given (callers pass an upper-cased name), or null.
const TClass* TrouverClasseParametre(const std::string& NomType);

}  // namespace kz
