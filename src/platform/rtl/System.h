#pragma once
// The root of the object model: TObject, class references (metaclass objects), interfaces and their
// identifiers. This stands for what the Delphi run-time's System unit gave.
//
// Class references. Every class of the system has one static metaclass object, reached through
// `StaticClass()` on the class and `ClassType()` on an instance. It holds the exact Delphi class name
// (which travels in streams and on the wire, so typeid is never used), the parent class, and a factory
// making a blank instance. Class-level virtual operations are virtual functions of a metaclass subclass;
// see KZ_CLASSE and docs/design.md.
//
// Two-phase construction. Delphi calls the most derived override inside constructors and destructors;
// C++ does not. Objects are made with Create<T>(...) (constructor, then virtual AfterConstruction) and
// destroyed with Free() (virtual BeforeDestruction, then the destructors). A blank instance made through
// a class reference by the object stream runs the default constructor only; the stream fills it and then
// calls AfterConstruction.
//
// Interfaces are abstract classes deriving virtually from IInterface, each with a static IID. Objects
// declare the interfaces they answer with KZ_INTERFACES; queries go through GetInterface (the class's own
// table) and QueryInterface (which a controlling object may take over). Interfaces count no references
// unless a class says so: lifetime belongs to the owner.
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>
#include <utility>

#include "platform/rtl/SysUtils.h"

namespace kz {

// ---------------------------------------------------------------------------------------------------
// Interface identifiers

struct TGUID {
  uint32_t D1 = 0;
  uint16_t D2 = 0;
  uint16_t D3 = 0;
  std::array<uint8_t, 8> D4{};

  friend constexpr bool operator==(const TGUID&, const TGUID&) = default;

  // The 16 bytes as Windows lays them out (D1..D3 little-endian).
  std::array<uint8_t, 16> Octets() const;
  // "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}", upper case.
  std::string Texte() const;
};

namespace detail {
constexpr uint8_t ChiffreHexa(char c) {
  return c >= '0' && c <= '9'   ? c - '0'
         : c >= 'a' && c <= 'f' ? c - 'a' + 10
         : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                : throw "chiffre";
}
constexpr uint64_t LireHexa(const char* s, int n) {
  uint64_t v = 0;
  for (int i = 0; i < n; ++i) v = (v << 4) | ChiffreHexa(s[i]);
  return v;
}
}  // namespace detail

// Parses "{2976B4CE-F0DA-4151-81AC-A00A6696ECA1}" at compile time.
constexpr TGUID GUID(const char* s) {
  TGUID g;
  g.D1 = static_cast<uint32_t>(detail::LireHexa(s + 1, 8));
  g.D2 = static_cast<uint16_t>(detail::LireHexa(s + 10, 4));
  g.D3 = static_cast<uint16_t>(detail::LireHexa(s + 15, 4));
  g.D4[0] = static_cast<uint8_t>(detail::LireHexa(s + 20, 2));
  g.D4[1] = static_cast<uint8_t>(detail::LireHexa(s + 22, 2));
  for (int i = 0; i < 6; ++i) g.D4[2 + i] = static_cast<uint8_t>(detail::LireHexa(s + 25 + 2 * i, 2));
  return g;
}

using HRESULT = int32_t;
constexpr HRESULT S_OK = 0;
constexpr HRESULT E_NOINTERFACE = static_cast<HRESULT>(0x80004002u);

// Declares the identifier of an interface inside its body.
#define KZ_IID(Texte) static constexpr ::kz::TGUID IID = ::kz::GUID(Texte);

class IInterface {
 public:
  KZ_IID("{00000000-0000-0000-C000-000000000046}")
  virtual HRESULT QueryInterface(const TGUID& Guid, void** Obj) = 0;
  virtual int32_t _AddRef() = 0;
  virtual int32_t _Release() = 0;

 protected:
  virtual ~IInterface() = default;
};

// ---------------------------------------------------------------------------------------------------
// Classes and class references

class TObject;

// The metaclass object of a class. Subclasses add class-level virtual operations.
class TClass {
 public:
  using TFabrique = TObject* (*)();

  TClass(const char* Nom, const TClass* Parent, TFabrique Fabrique) : FNom(Nom), FParent(Parent), FFabrique(Fabrique) {}
  virtual ~TClass() = default;
  TClass(const TClass&) = delete;
  TClass& operator=(const TClass&) = delete;

  const std::string& ClassName() const { return FNom; }
  const TClass* ClassParent() const { return FParent; }
  bool InheritsFrom(const TClass* Ancetre) const;
  // Whether a blank instance can be made (false for abstract classes).
  bool Instanciable() const { return FFabrique != nullptr; }
  // A blank instance: the default constructor only. Raises EAbstractError when not instanciable.
  // The caller fills it, then calls AfterConstruction.
  TObject* NouvelleInstance() const;
  // Virtual creation without arguments: blank instance, then AfterConstruction.
  TObject* Create() const;

 private:
  std::string FNom;
  const TClass* FParent;
  TFabrique FFabrique;
};

// A class reference, as Delphi's `class of TObject`.
using TClassRef = const TClass*;

// Reaches the class-level operations of a metaclass subclass. REQUIRES: Classe is of that kind.
template <class M>
const M& Metaclasse(const TClass& Classe) {
  return static_cast<const M&>(Classe);
}
// Null when the class has no such class-level operations.
template <class M>
const M* MetaclasseSi(const TClass* Classe) {
  return dynamic_cast<const M*>(Classe);
}

template <class T>
TObject* FabriqueVierge() {
  return new T();
}

// The factory of a class, or null for classes that cannot be made blank (abstract ones, or without a
// default constructor).
template <class T>
constexpr TClass::TFabrique FabriqueDe() {
  if constexpr (std::is_default_constructible_v<T> && !std::is_abstract_v<T>)
    return &FabriqueVierge<T>;
  else
    return nullptr;
}

class TObject {
 public:
  // The metaclass type a class's metaclass object is made of. A class adding class-level virtual
  // operations redefines this template; see docs/design.md.
  template <class T, class Base = TClass>
  struct TMetaclasseDe : Base {
    using Base::Base;
  };

  TObject() = default;
  virtual ~TObject() = default;
  TObject(const TObject&) = delete;
  TObject& operator=(const TObject&) = delete;

  static const TClass& StaticClass();
  virtual const TClass& ClassType() const { return StaticClass(); }
  const std::string& ClassName() const { return ClassType().ClassName(); }
  bool InheritsFrom(const TClass& Classe) const { return ClassType().InheritsFrom(&Classe); }
  template <class T>
  bool Is() const {
    return InheritsFrom(T::StaticClass());
  }

  virtual void AfterConstruction() {}
  virtual void BeforeDestruction() {}
  // Destroys the object: BeforeDestruction, then the destructors. Use on objects made by Create<T>.
  void Free();

  // The interface of this object with that identifier, or null. Filled by KZ_INTERFACES.
  virtual void* GetInterface(const TGUID& Guid) {
    (void)Guid;
    return nullptr;
  }
};

// Makes an object: its constructor, then AfterConstruction. Frees it if AfterConstruction raises.
template <class T, class... A>
T* Create(A&&... Arguments) {
  // Not freed through Free: an object whose construction failed never ran AfterConstruction.
  std::unique_ptr<T> Objet(new T(std::forward<A>(Arguments)...));
  Objet->AfterConstruction();
  return Objet.release();
}

// Frees an object if not null.
inline void Free(TObject* Objet) {
  if (Objet) Objet->Free();
}

template <class T>
void FreeAndNil(T*& Objet) {
  T* Ancien = Objet;
  Objet = nullptr;
  if (Ancien) Ancien->Free();
}

struct TLibererObjet {
  void operator()(TObject* Objet) const { Free(Objet); }
};
// An owning pointer that frees through Free().
template <class T>
using TPtr = std::unique_ptr<T, TLibererObjet>;

// ---------------------------------------------------------------------------------------------------
// Interface queries

namespace detail {
template <class... I, class T>
void* TrouverInterface(T* Self, const TGUID& Guid) {
  void* Resultat = nullptr;
  ((void)(Resultat == nullptr && Guid == I::IID ? (Resultat = static_cast<I*>(Self), true) : false), ...);
  return Resultat;
}
}  // namespace detail

// The object behind an interface (Delphi's `Intf as TObject`), or null.
inline TObject* ObjetDe(IInterface* Interface) { return dynamic_cast<TObject*>(Interface); }

// Delphi's Supports: the interface I of an object or of another interface, or null. An object that
// implements IInterface is asked through QueryInterface (so a controlling object may answer); any other
// object through its own table.
template <class I, class T>
I* Supports(T* Source) {
  if (!Source) return nullptr;
  void* Resultat = nullptr;
  if constexpr (std::is_base_of_v<TObject, T>) {
    TObject* Objet = Source;
    if (auto* Base = static_cast<IInterface*>(Objet->GetInterface(IInterface::IID)))
      return Base->QueryInterface(I::IID, &Resultat) == S_OK ? static_cast<I*>(Resultat) : nullptr;
    return static_cast<I*>(Objet->GetInterface(I::IID));
  } else {
    IInterface* Interface = Source;
    return Interface->QueryInterface(I::IID, &Resultat) == S_OK ? static_cast<I*>(Resultat) : nullptr;
  }
}

}  // namespace kz

// ---------------------------------------------------------------------------------------------------
// Class declaration macros

// Inside the class body: declares the metaclass accessors. Parent is the direct base class.
#define KZ_CLASSE(Nom, Parent)                                             \
 public:                                                                   \
  using inherited = Parent;                                                \
  static const ::kz::TClass& StaticClass();                                \
  const ::kz::TClass& ClassType() const override { return StaticClass(); } \
                                                                           \
 private:

// In the source file: defines the metaclass object, made on first use (never at static initialisation).
#define KZ_IMPLEMENTER_CLASSE(Nom)                                                                    \
  const ::kz::TClass& Nom::StaticClass() {                                                            \
    static const typename Nom::template TMetaclasseDe<Nom> Meta(#Nom, &Nom::inherited::StaticClass(), \
                                                                ::kz::FabriqueDe<Nom>());             \
    return Meta;                                                                                      \
  }

// Inside the class body: the interfaces the class itself answers, besides those of its ancestors.
#define KZ_INTERFACES(...)                                                                       \
 public:                                                                                         \
  void* GetInterface(const ::kz::TGUID& Guid) override {                                         \
    if (void* Trouvee = ::kz::detail::TrouverInterface<__VA_ARGS__>(this, Guid)) return Trouvee; \
    return inherited::GetInterface(Guid);                                                        \
  }                                                                                              \
                                                                                                 \
 private:
