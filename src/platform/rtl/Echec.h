#pragma once
// The error value of the boundaries between modules: what an operation answers when it could not do
// what it was asked, by value, to the caller that decides what the failure means.
//
// TOuEchec<T> holds either the operation's value or a TEchec (a code and a message); TOuEchec<> holds
// nothing on success. The module that meets a failure returns it and does not log it: the level that
// decides what happens next (the dispatch of an order, a screen showing it, the program's start-up or
// stop) logs it or shows it, once. Ignoring the answer is a warning ([[nodiscard]]).
//
// This is not the protocol's TErreur (framework/Resultat.h), which travels on the wire and in the
// system's chains of results, nor a replacement for the exceptions the system raises: it serves the
// interfaces of our own making that would otherwise fill an error text through an out-parameter.
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <variant>

#include "platform/rtl/SysUtils.h"

namespace kz {

// What kind of failure, for callers that answer differently; the message says the rest.
enum TypeCodeEchec : uint8_t {
  CE_Absent,     // what was asked for does not exist (a file, a path that was never set)
  CE_Illisible,  // it exists but could not be opened or read
  CE_Invalide,   // it was read but is damaged or not of the expected kind
  CE_Ecriture,   // a write could not be made; what was on disk stays as it was
  CE_Refuse,     // not possible in the present state (a name taken, a load in progress)
  CE_Exception,  // an exception raised below; the message is its text
};

struct TEchec {
  TypeCodeEchec Code = CE_Refuse;
  // Windows-1252, a text the caller can log or show as it stands.
  std::string Message;
};

// Raised by TOuEchec::Valeur when there is no value, with the failure's message.
KZ_EXCEPTION(EEchec, Exception)

template <class T = void>
class [[nodiscard]] TOuEchec {
 public:
  TOuEchec(T Valeur) : FContenu(std::in_place_index<0>, std::move(Valeur)) {}
  TOuEchec(TEchec Echec) : FContenu(std::in_place_index<1>, std::move(Echec)) {}

  bool Reussi() const { return FContenu.index() == 0; }
  explicit operator bool() const { return Reussi(); }

  // The value; raises EEchec with the failure's message when there is none. Taken from a temporary,
  // the value is moved out, so that no reference outlives it.
  const T& Valeur() const& {
    if (!Reussi()) throw EEchec(std::get<1>(FContenu).Message);
    return std::get<0>(FContenu);
  }
  T Valeur() && {
    if (!Reussi()) throw EEchec(std::get<1>(FContenu).Message);
    return std::move(std::get<0>(FContenu));
  }
  const T& operator*() const& { return Valeur(); }
  T operator*() && { return std::move(*this).Valeur(); }
  const T* operator->() const { return &Valeur(); }
  T ValeurOu(T Defaut) const { return Reussi() ? std::get<0>(FContenu) : std::move(Defaut); }
  // REQUIRES: !Reussi().
  const TEchec& Echec() const { return std::get<1>(FContenu); }

 private:
  std::variant<T, TEchec> FContenu;
};

template <>
class [[nodiscard]] TOuEchec<void> {
 public:
  TOuEchec() = default;
  TOuEchec(TEchec Echec) : FEchec(std::move(Echec)) {}

  bool Reussi() const { return !FEchec; }
  explicit operator bool() const { return Reussi(); }
  // REQUIRES: !Reussi().
  const TEchec& Echec() const { return FEchec.value(); }

 private:
  std::optional<TEchec> FEchec;
};

}  // namespace kz
