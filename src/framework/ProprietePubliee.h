#pragma once
// Published properties: what stands in for Delphi's run-time type information, and TProprietePubliee,
// the serialisable description of one property.
//
// Property information. A class that publishes properties keeps one static, explicit table of its own
// properties, in declaration order, and is defined with KZ_IMPLEMENTER_CLASSE_PUBLIEE instead of
// KZ_IMPLEMENTER_CLASSE; ListeInfosProprietes(Classe) chains the tables of Classe and its ancestors,
// ancestors first. A class that adds no property declares nothing and inherits its parent's list.
//
//   class TErreur : public TResultat {
//     KZ_CLASSE(TErreur, TResultat)
//     KZ_PROPRIETES_PUBLIEES
//     ...
//   };
//   // TErreur.cpp: property LeMessage: string index 0 read GetParametreString write SetParametreString
//   KZ_IMPLEMENTER_CLASSE_PUBLIEE(TErreur,
//       ProprieteIndexee<&TErreur::GetParametreString, &TErreur::SetParametreString>(
//           "LeMessage", "string", tkLString, 0))
//
// Type names are written as the class declares them ("string", "Integer", "TypeDureeStockee"...): the
// parameter registry upper-cases them. The tables are made on first use, never at static
// initialisation.
#include <cstdint>
#include <string>
#include <tuple>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

#include "framework/DureeStockee.h"
#include "framework/Serialisation.h"
#include "framework/Tracable.h"

namespace kz {

// The kind of a property's type; the number travels in streams, the name appears in traces.
enum TTypeKind : uint8_t {
  tkUnknown = 0,
  tkInteger = 1,
  tkChar = 2,
  tkEnumeration = 3,
  tkFloat = 4,
  tkString = 5,
  tkSet = 6,
  tkClass = 7,
  tkMethod = 8,
  tkWChar = 9,
  tkLString = 10,
  tkWString = 11,
  tkVariant = 12,
  tkArray = 13,
  tkRecord = 14,
  tkInterface = 15,
  tkInt64 = 16,
  tkDynArray = 17,
};
constexpr int32_t TypeKindMaximum = tkDynArray;

// "tkUnknown" ... "tkDynArray"; "Inconnu" for any other value.
std::string TypeKindEnTexte(int32_t Valeur);

// A property's value as its generic accessors pass it: Boolean, 32-bit signed (Integer and
// enumerations), 32-bit unsigned, Int64, floating point (Single widened), string, wide string, object,
// interface or stored duration.
using TValeurPropriete = std::variant<std::monostate, bool, int32_t, uint32_t, int64_t, double, std::string,
                                      std::u16string, TObject*, IInterface*, TypeDureeStockee>;

// One published property of a class.
struct TypeInfoPropriete {
  static constexpr int32_t SansRang = -1;

  std::string Nom;
  // As declared ("Integer", "string", "TErreur", "TypeDureeStockee"...).
  std::string NomDuType;
  TTypeKind TypeDonnee = tkUnknown;
  // For kind tkClass, the property's class; ignored for other kinds.
  TClassRef ClasseDeLaPropriete = nullptr;
  bool Stockee = true;
  // The rank asked for in the published-parameter list, or SansRang. Indexed accessors receive it as
  // their index.
  int32_t Rang = SansRang;
  // The generic accessors; null when the property cannot be read (written). They raise EInvalidCast
  // for an object of another class or a value of another type.
  TValeurPropriete (*Lire)(TObject* Objet, const TypeInfoPropriete& Info) = nullptr;
  void (*Ecrire)(TObject* Objet, const TypeInfoPropriete& Info, const TValeurPropriete& Valeur) = nullptr;

  // The property's value on Objet; EInvalidOperation when it has no read accessor.
  TValeurPropriete LireValeur(TObject* Objet) const;
  // EInvalidOperation when it has no write accessor.
  void EcrireValeur(TObject* Objet, const TValeurPropriete& Valeur) const;

  // Builder steps: the property's class (kind tkClass), and "stored False".
  TypeInfoPropriete DeClasse(const TClass& Classe) && {
    ClasseDeLaPropriete = &Classe;
    return std::move(*this);
  }
  TypeInfoPropriete NonStockee() && {
    Stockee = false;
    return std::move(*this);
  }
};

// The published properties of a class: pointers into the static tables, ancestors first.
using TListeInfosProprietes = std::vector<const TypeInfoPropriete*>;
TListeInfosProprietes ListeInfosProprietes(TClassRef Classe);

// What the metaclass of a class with its own table answers (see KZ_IMPLEMENTER_CLASSE_PUBLIEE).
class IProprietesDeClasse {
 public:
  virtual const std::vector<TypeInfoPropriete>& ProprietesPropres() const = 0;

 protected:
  ~IProprietesDeClasse() = default;
};

template <class Meta, class T>
struct TMetaclassePubliee : Meta, IProprietesDeClasse {
  using Meta::Meta;
  const std::vector<TypeInfoPropriete>& ProprietesPropres() const override { return T::ProprietesPropres(); }
};

namespace detail {

[[noreturn]] void ValeurProprieteIncorrecte(const TypeInfoPropriete& Info);

template <class... A>
struct TDernierArgument {
  using Type = void;
};
template <class A0, class... A>
struct TDernierArgument<A0, A...> {
  using Type = std::remove_cvref_t<std::tuple_element_t<sizeof...(A), std::tuple<A0, A...>>>;
};

template <class M>
struct TAccesseur;
template <class C, class R, class... A>
struct TAccesseur<R (C::*)(A...)> {
  using Classe = C;
  using Resultat = R;
  using Dernier = typename TDernierArgument<A...>::Type;
};
template <class C, class R, class... A>
struct TAccesseur<R (C::*)(A...) const> : TAccesseur<R (C::*)(A...)> {};

template <class C>
C& ObjetDeClasse(TObject* Objet, const TypeInfoPropriete& Info) {
  auto* Resultat = dynamic_cast<C*>(Objet);
  if (!Resultat) ValeurProprieteIncorrecte(Info);
  return *Resultat;
}

template <class V>
TValeurPropriete VersValeur(const V& Valeur) {
  if constexpr (std::is_same_v<V, bool>)
    return Valeur;
  else if constexpr (std::is_enum_v<V>)
    return static_cast<int32_t>(Valeur);
  else if constexpr (std::is_integral_v<V> && std::is_signed_v<V> && sizeof(V) <= 4)
    return static_cast<int32_t>(Valeur);
  else if constexpr (std::is_integral_v<V> && std::is_unsigned_v<V> && sizeof(V) <= 4)
    return static_cast<uint32_t>(Valeur);
  else if constexpr (std::is_same_v<V, int64_t>)
    return Valeur;
  else if constexpr (std::is_floating_point_v<V>)
    return static_cast<double>(Valeur);
  else if constexpr (std::is_pointer_v<V> && std::is_base_of_v<TObject, std::remove_pointer_t<V>>)
    return static_cast<TObject*>(Valeur);
  else if constexpr (std::is_pointer_v<V> && std::is_base_of_v<IInterface, std::remove_pointer_t<V>>)
    return static_cast<IInterface*>(Valeur);
  else
    return TValeurPropriete(Valeur);
}

template <class V>
V DepuisValeur(const TValeurPropriete& Valeur, const TypeInfoPropriete& Info) {
  auto Prendre = [&](auto Type) {
    using U = decltype(Type);
    const U* Contenu = std::get_if<U>(&Valeur);
    if (!Contenu) ValeurProprieteIncorrecte(Info);
    return *Contenu;
  };
  if constexpr (std::is_same_v<V, bool>)
    return Prendre(bool{});
  else if constexpr (std::is_enum_v<V>)
    return static_cast<V>(Prendre(int32_t{}));
  else if constexpr (std::is_integral_v<V> && std::is_signed_v<V> && sizeof(V) <= 4)
    return static_cast<V>(Prendre(int32_t{}));
  else if constexpr (std::is_integral_v<V> && std::is_unsigned_v<V> && sizeof(V) <= 4)
    return static_cast<V>(Prendre(uint32_t{}));
  else if constexpr (std::is_same_v<V, int64_t>)
    return Prendre(int64_t{});
  else if constexpr (std::is_floating_point_v<V>)
    return static_cast<V>(Prendre(double{}));
  else if constexpr (std::is_pointer_v<V> && std::is_base_of_v<TObject, std::remove_pointer_t<V>>) {
    TObject* Objet = Prendre(static_cast<TObject*>(nullptr));
    if (!Objet) return static_cast<V>(nullptr);
    auto* Resultat = dynamic_cast<V>(Objet);
    if (!Resultat) ValeurProprieteIncorrecte(Info);
    return Resultat;
  } else if constexpr (std::is_pointer_v<V> && std::is_base_of_v<IInterface, std::remove_pointer_t<V>>) {
    IInterface* Interface = Prendre(static_cast<IInterface*>(nullptr));
    if (!Interface) return static_cast<V>(nullptr);
    auto* Resultat = dynamic_cast<V>(Interface);
    if (!Resultat) ValeurProprieteIncorrecte(Info);
    return Resultat;
  } else {
    return Prendre(V{});
  }
}

}  // namespace detail

// An entry whose accessors take the property's rank as index (Delphi's "index N read Get write Set",
// the form of every TSerializable property). Ecrivain may be nullptr for a read-only property.
template <auto Lecteur, auto Ecrivain = nullptr>
TypeInfoPropriete ProprieteIndexee(std::string Nom, std::string NomDuType, TTypeKind TypeDonnee, int32_t Rang) {
  TypeInfoPropriete Info{std::move(Nom), std::move(NomDuType), TypeDonnee};
  Info.Rang = Rang;
  Info.Lire = [](TObject* Objet, const TypeInfoPropriete& I) -> TValeurPropriete {
    using A = detail::TAccesseur<decltype(Lecteur)>;
    return detail::VersValeur((detail::ObjetDeClasse<typename A::Classe>(Objet, I).*Lecteur)(I.Rang));
  };
  if constexpr (!std::is_null_pointer_v<decltype(Ecrivain)>) {
    Info.Ecrire = [](TObject* Objet, const TypeInfoPropriete& I, const TValeurPropriete& Valeur) {
      using A = detail::TAccesseur<decltype(Ecrivain)>;
      auto& Cible = detail::ObjetDeClasse<typename A::Classe>(Objet, I);
      (Cible.*Ecrivain)(I.Rang, detail::DepuisValeur<typename A::Dernier>(Valeur, I));
    };
  }
  return Info;
}

// An entry with plain accessors (Get() and Set(Valeur)) and no rank.
template <auto Lecteur, auto Ecrivain = nullptr>
TypeInfoPropriete Propriete(std::string Nom, std::string NomDuType, TTypeKind TypeDonnee) {
  TypeInfoPropriete Info{std::move(Nom), std::move(NomDuType), TypeDonnee};
  Info.Lire = [](TObject* Objet, const TypeInfoPropriete& I) -> TValeurPropriete {
    using A = detail::TAccesseur<decltype(Lecteur)>;
    return detail::VersValeur((detail::ObjetDeClasse<typename A::Classe>(Objet, I).*Lecteur)());
  };
  if constexpr (!std::is_null_pointer_v<decltype(Ecrivain)>) {
    Info.Ecrire = [](TObject* Objet, const TypeInfoPropriete& I, const TValeurPropriete& Valeur) {
      using A = detail::TAccesseur<decltype(Ecrivain)>;
      auto& Cible = detail::ObjetDeClasse<typename A::Classe>(Objet, I);
      (Cible.*Ecrivain)(detail::DepuisValeur<typename A::Dernier>(Valeur, I));
    };
  }
  return Info;
}

// The description of one published property of a class, as lists and streams carry it.
class TProprietePubliee : public TCustomSerializable, public ITracable {
 public:
  // The two virtual constructors: lists make their elements through the element class.
  struct TMetaclasse : TClass {
    using TClass::Create;
    using TClass::TClass;
    // The six-argument Create.
    virtual TProprietePubliee* Creer(TClassRef ClasseProprietaire, const std::string& Libelle,
                                     const std::string& NomDuType, TTypeKind TypeDonnee, TClassRef ClasseDeLaPropriete,
                                     bool Stockee) const = 0;
    virtual TProprietePubliee* CreateDepuisInfo(TClassRef ClasseProprietaire, const TypeInfoPropriete& Info) const = 0;
  };
  template <class T, class Base = TMetaclasse>
  struct TMetaclasseDe : TCustomSerializable::TMetaclasseDe<T, Base> {
    using TCustomSerializable::TMetaclasseDe<T, Base>::TMetaclasseDe;
    TProprietePubliee* Creer(TClassRef ClasseProprietaire, const std::string& Libelle, const std::string& NomDuType,
                             TTypeKind TypeDonnee, TClassRef ClasseDeLaPropriete, bool Stockee) const override {
      if constexpr (std::is_abstract_v<T>)
        AbstractError((this->ClassName() + ".Create").c_str());
      else
        return kz::Create<T>(ClasseProprietaire, Libelle, NomDuType, TypeDonnee, ClasseDeLaPropriete, Stockee);
    }
    TProprietePubliee* CreateDepuisInfo(TClassRef ClasseProprietaire, const TypeInfoPropriete& Info) const override {
      return T::CreateDepuisInfo(*this, ClasseProprietaire, Info);
    }
  };

  KZ_CLASSE(TProprietePubliee, TCustomSerializable)
  KZ_INTERFACES(ITracable)
 public:
  // The blank description the object stream fills (no class at all).
  TProprietePubliee() = default;
  // NomDuType is kept upper-cased.
  TProprietePubliee(TClassRef ClasseProprietaire, const std::string& Libelle, const std::string& NomDuType,
                    TTypeKind TypeDonnee, TClassRef ClasseDeLaPropriete, bool Stockee);
  ~TProprietePubliee() override;

  // The six-argument creation of Classe with the entry's name, type name, kind, class (TObject unless
  // the kind is tkClass) and stored flag.
  static TProprietePubliee* CreateDepuisInfo(const TClass& Classe, TClassRef ClasseProprietaire,
                                             const TypeInfoPropriete& Info);

  TClassRef ClasseProprietaire() const { return FClasseProprietaire; }
  const std::string& Libelle() const { return FLibelle; }
  const std::string& NomDuType() const { return FNomDuType; }
  TTypeKind TypeDonnee() const { return FTypeDonnee; }
  TClassRef ClasseDeLaPropriete() const { return FClasseDeLaPropriete; }
  bool Stockee() const { return FStockee; }

  // Data: the owner class's name, Libelle, NomDuType, TypeDonnee as an Int32 and, for tkClass only,
  // the property class's name. A missing class is written "NIL" for the owner and "TObject" for the
  // property class, which read back as missing again. Stockee is not carried. Reading refuses a
  // kind outside the TTypeKind values (EReadError).
  void Serialiser(IFormatter* Formatter, TClassRef Format) override;
  void Deserialiser(IFormatter* Formatter, TClassRef Format) override;

  bool GetTraceActive() override { return Tracable()->GetTraceActive(); }
  void SetTraceActive(bool Valeur) override { Tracable()->SetTraceActive(Valeur); }
  // "Libelle", "NomDuType", "Type" and, for tkClass, "Classe" ("NIL" when unset).
  std::string TracerContenu(TCustomTraceur* Traceur) override;
  std::string TracerDetail(bool Detail, TCustomTraceur* Traceur) override;
  std::string Tracer(bool Detail, TCustomTraceur* Traceur) override;
  // Tracer without detail to the default writer.
  std::string TracerFin() override;

 protected:
  TCustomTracable* Tracable();
  // For descriptions whose field stops being stored (a derived field of the database).
  void SetStockee(bool Valeur) { FStockee = Valeur; }

 private:
  TCustomTracable* FTracable = nullptr;
  TClassRef FClasseProprietaire = nullptr;
  std::string FLibelle;
  std::string FNomDuType;
  TTypeKind FTypeDonnee = tkUnknown;
  TClassRef FClasseDeLaPropriete = nullptr;
  bool FStockee = false;
};

// The name a class field is written or traced with; Absent when the class is unset.
std::string NomClasseOu(TClassRef Classe, const char* Absent);

namespace detail {
// Raises EReadError when the formatter's last read came up short.
void VerifierLecture(IFormatter* Formatter);
}  // namespace detail

// Module ProprietePubliee: registers the class by name.
void InitialiserProprietePubliee();

}  // namespace kz

// Inside the body of a class that publishes properties of its own: declares its table.
#define KZ_PROPRIETES_PUBLIEES                                            \
 public:                                                                  \
  static const std::vector<::kz::TypeInfoPropriete>& ProprietesPropres(); \
                                                                          \
 private:

// In the source file, instead of KZ_IMPLEMENTER_CLASSE: the metaclass object, which also answers the
// class's own table, and the table itself (the entries in declaration order), made on first use.
#define KZ_IMPLEMENTER_CLASSE_PUBLIEE(Nom, ...)                                                 \
  const ::kz::TClass& Nom::StaticClass() {                                                      \
    static const ::kz::TMetaclassePubliee<typename Nom::template TMetaclasseDe<Nom>, Nom> Meta( \
        #Nom, &Nom::inherited::StaticClass(), ::kz::FabriqueDe<Nom>());                         \
    return Meta;                                                                                \
  }                                                                                             \
  const std::vector<::kz::TypeInfoPropriete>& Nom::ProprietesPropres() {                        \
    static const std::vector<::kz::TypeInfoPropriete> Infos{__VA_ARGS__};                       \
    return Infos;                                                                               \
  }
