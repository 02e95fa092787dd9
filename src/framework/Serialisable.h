#pragma once
// TSerializable: the base of the objects whose state is a set of published, typed values that travel
// through the object stream (results and errors, the network layer's orders and commands). The values
// are not fields: each published property lives in the parameter at its rank in the object's
// published-parameter list, built from the class's property information when the object is made; the
// property's accessors are the typed accessors by rank below.
//
// Construction. The creating constructor receives the class being made, which chooses the parameter
// list (C++ does not reach the most derived class inside a constructor): every creating constructor of
// a descendant passes its own StaticClass() up, and takes the class from its caller when it may itself
// be derived. The default constructor is the blank object the stream fills.
//
//   class TCommande : public TSerializable {
//     KZ_CLASSE(TCommande, TSerializable)
//     KZ_PROPRIETES_PUBLIEES
//    public:
//     TCommande() = default;                                      // blank
//     explicit TCommande(int32_t Ident) : TCommande(StaticClass(), Ident) {}
//     TCommande(const TClass& Classe, int32_t Ident) : TSerializable(Classe, true) { SetIdent(Ident); }
//     int32_t Ident() { return GetParametreInteger(0); }
//     void SetIdent(int32_t Valeur) { SetParametreInteger(0, Valeur); }
//   };
//   KZ_IMPLEMENTER_CLASSE_PUBLIEE(TCommande,
//       ProprieteIndexee<&TCommande::GetParametreInteger, &TCommande::SetParametreInteger>(
//           "Ident", "Integer", tkInteger, 0))
#include <cstdint>
#include <string>

#include "framework/ListeParametresPublies.h"
#include "framework/ProprietePubliee.h"
#include "framework/Serialisation.h"
#include "framework/Tracable.h"
#include "platform/rtl/DateTime.h"

namespace kz {

class TSerializable : public TCustomSerializable, public IObjetRamassable, public ITracable {
 public:
  // CreerListeParametres, the class-level operation that makes the object's parameter list.
  struct TMetaclasse : TClass {
    using TClass::TClass;
    virtual TListeParametresPublies* CreerListeParametres() const = 0;
  };
  template <class T, class Base = TMetaclasse>
  struct TMetaclasseDe : TCustomSerializable::TMetaclasseDe<T, Base> {
    using TCustomSerializable::TMetaclasseDe<T, Base>::TMetaclasseDe;
    TListeParametresPublies* CreerListeParametres() const override { return T::CreerListeParametres(*this); }
  };

  KZ_CLASSE(TSerializable, TCustomSerializable)
  KZ_INTERFACES(IObjetRamassable, ITracable)
 public:
  // The blank object the stream fills: no list, not collected.
  TSerializable() = default;
  // Create: the class's parameter list (every value at its type's zero) and, with AvecRamasseMiettes,
  // a place in the calling thread's collector. REQUIRES: Classe is the class being made (checked by
  // AfterConstruction, EInvalidOperation) and a TSerializable class.
  TSerializable(const TClass& Classe, bool AvecRamasseMiettes, IInterface* Controleur = nullptr);
  // Frees the list and the trace delegate.
  ~TSerializable() override;

  // Checks the class made, then enters the collector when the creating constructor asked for it.
  void AfterConstruction() override;
  // Leaves the collector when registered through its own operations.
  void BeforeDestruction() override;

  // The default list: a TListeParametresPublies of Classe with TParametrePublie elements. A descendant
  // declares a static of the same name to make another list.
  static TListeParametresPublies* CreerListeParametres(const TClass& Classe);
  // EnregistrerClasse: the class's name in the class-name registry, so that a stream naming it can be
  // read before any instance was made.
  static void EnregistrerClasse(const TClass& Classe);
  template <class T>
  static void Enregistrer() {
    EnregistrerClasse(T::StaticClass());
  }

  // Owned; null only in an object read with a null list.
  TListeParametresPublies* ListeParametres() const { return FListeParametres; }
  bool DansRamasseMiettes() const { return FDansRamasseMiettes; }

  // The collector of the calling thread, through TSingletonRamasseMiettes; the flag follows.
  void AjouterAuRamasseMiettes() override;
  void RetirerDuRamasseMiettes() override;
  bool EstDansRamasseMiettes() override;

  // Data: nothing of TCustomSerializable, DansRamasseMiettes (1 byte), then ListeParametres as an
  // object with the same format class. Reading joins the collector when the byte is 1 and takes the
  // list read (only a TListeParametresPublies or null: the stream refuses any other class).
  void Serialiser(IFormatter* Formatter, TClassRef Format) override;
  void Deserialiser(IFormatter* Formatter, TClassRef Format) override;

  bool GetTraceActive() override { return Tracable()->GetTraceActive(); }
  void SetTraceActive(bool Valeur) override { Tracable()->SetTraceActive(Valeur); }
  // Empty at this level.
  std::string TracerContenu(TCustomTraceur* Traceur) override;
  // The Tracer of every parameter of the list, in rank order.
  std::string TracerDetail(bool Detail, TCustomTraceur* Traceur) override;
  std::string Tracer(bool Detail, TCustomTraceur* Traceur) override;
  // Tracer without detail to the default writer; the empty text when the trace is off.
  std::string TracerFin() override;

  // Typed accessors by rank, the accessors of published properties. A rank the list does not have
  // raises EListError, a parameter of another type at that rank EInvalidCast (an object read from a
  // damaged or hostile stream must not bring the reader down). No event is raised.
  uint32_t GetParametreCardinal(int32_t Rang);
  void SetParametreCardinal(int32_t Rang, uint32_t Valeur);
  int32_t GetParametreInteger(int32_t Rang);
  void SetParametreInteger(int32_t Rang, int32_t Valeur);
  bool GetParametreBooleen(int32_t Rang);
  void SetParametreBooleen(int32_t Rang, bool Valeur);
  std::string GetParametreString(int32_t Rang);
  void SetParametreString(int32_t Rang, const std::string& Valeur);
  TDateTime GetParametreTDateTime(int32_t Rang);
  void SetParametreTDateTime(int32_t Rang, TDateTime Valeur);
  // The object is a reference: the parameter never frees it.
  TObject* GetParametreObjet(int32_t Rang);
  void SetParametreObjet(int32_t Rang, TObject* Valeur);

 protected:
  TCustomTracable* Tracable();
  // The parameter at Rang, of type P.
  template <class P>
  P& ParametreDe(int32_t Rang);

  TListeParametresPublies* FListeParametres = nullptr;

 private:
  TCustomTracable* FTracable = nullptr;
  bool FDansRamasseMiettes = false;
  // Asked by the creating constructor, done by AfterConstruction.
  bool FAjouterAuRamasseMiettes = false;
  // The class given to the creating constructor, checked once the object is whole.
  const TClass* FClasseCreee = nullptr;
};

}  // namespace kz
