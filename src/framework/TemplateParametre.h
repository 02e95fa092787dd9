#pragma once
// The parameter template (the system's _PARAMETRE_CLASS_): a typed Valeur on top of TCustomParametre,
// written after the parameter's own data and traced as a "Parametre" block.
//
// An instance is a class deriving from TParametreClass<M> over a value-methods class M:
//   using TValeur = ...;                                       the value type, TValeur{} when created
//   static constexpr const char* Libelle = "...";              the label of the trace block
//   static void Ecrire(const TValeur&, IFormatter*, TClassRef Format);
//   static void Lire(TValeur&, IFormatter*, TClassRef Format); the stream's last read tells whether
//                                                              it came up short
//   static std::string Tracer(const TValeur&, TCustomTraceur*); the lines inside the block
// Every instance class keeps the template's behaviour and adds nothing but its name.
#include <string>

#include "framework/CustomParametre.h"
#include "framework/ProprietePubliee.h"

namespace kz {

// The interface of the template (no identifier: reached through the class, never queried).
class IInterfaceParametre : public virtual IInterface {
 public:
  virtual void Serialiser(IFormatter* Formatter, TClassRef Format) = 0;
  virtual void Deserialiser(IFormatter* Formatter, TClassRef Format) = 0;
  virtual void Assign(TCustomParametre* Source) = 0;
};

template <class M>
class TParametreClass : public TCustomParametre, public IInterfaceParametre {
  KZ_CLASSE(TParametreClass, TCustomParametre)
 public:
  using TValeur = typename M::TValeur;
  using TMethodes = M;

  TParametreClass() = default;
  explicit TParametreClass(bool AvecRamasseMiettes) : TCustomParametre(AvecRamasseMiettes) {}
  TParametreClass(const std::string& Nom, bool AvecRamasseMiettes) : TCustomParametre(Nom, AvecRamasseMiettes) {}

  // No conversion, no event. An object value is a reference: the parameter never frees it.
  virtual TValeur GetValeur() const { return FValeur; }
  virtual void SetValeur(const TValeur& Valeur) { FValeur = Valeur; }

  void Assign(TCustomParametre* Source) override {
    TCustomParametre::Assign(Source);
    auto* Meme = dynamic_cast<TParametreClass*>(Source);
    if (!Meme) throw EInvalidCast("Transtypage de classe incorrect");
    SetValeur(Meme->GetValeur());
  }

  void Serialiser(IFormatter* Formatter, TClassRef Format) override {
    TCustomParametre::Serialiser(Formatter, Format);
    M::Ecrire(FValeur, Formatter, Format);
  }
  // The value is read into a copy, so that a damaged stream leaves the value as it was.
  void Deserialiser(IFormatter* Formatter, TClassRef Format) override {
    TCustomParametre::Deserialiser(Formatter, Format);
    TValeur Valeur{};
    M::Lire(Valeur, Formatter, Format);
    detail::VerifierLecture(Formatter);
    FValeur = std::move(Valeur);
  }

  // The block "Parametre" labelled M::Libelle, holding the value's lines one level deeper.
  std::string TracerContenu(TCustomTraceur* Traceur) override {
    if (!GetTraceActive()) return std::string();
    if (!Traceur) Traceur = TraceurParDefaut();
    std::string Texte = TCustomParametre::TracerContenu(Traceur);
    Texte += Traceur->OuvrirBloc("Parametre", M::Libelle);
    {
      // The level comes back even when the value's trace raises.
      struct TRetrait {
        TCustomTraceur* Traceur;
        ~TRetrait() { Traceur->SetNiveau(Traceur->Niveau() - 1); }
      } Retrait{Traceur};
      Traceur->SetNiveau(Traceur->Niveau() + 1);
      Texte += M::Tracer(FValeur, Traceur);
    }
    Texte += Traceur->FermerBloc("Parametre");
    return Texte;
  }

 protected:
  TValeur FValeur{};
};

template <class M>
const TClass& TParametreClass<M>::StaticClass() {
  return ClasseDeModele<TParametreClass, TCustomParametre>("_PARAMETRE_CLASS_");
}

}  // namespace kz
