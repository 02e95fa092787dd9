#pragma once
// TALaSortie: the one cleanup idiom of the system. An action given at construction runs when the scope
// ends, however it ends (return, exception), unless Annuler was called:
//
//   GAffichageEnCours = true;
//   const TALaSortie Fin([] { GAffichageEnCours = false; });           // always
//
//   TALaSortie Defaire([&] { Table.Supprimer(Numero); });              // only if what follows fails
//   ... work that may raise ...
//   Defaire.Annuler();
//
// It replaces `catch (...) { cleanup; throw; }` and one-off guard structs; an object the scope owns is
// held by TPtr (platform/rtl/System.h) instead.
//
// What the action raises: when the scope ends normally, it goes to the caller, as an exception raised
// by code written at the end of the scope would; when the scope is left by an exception, the action's
// own is dropped and the first one goes on (the failure that matters is the first).
#include <exception>
#include <utility>

namespace kz {

template <class F>
class [[nodiscard]] TALaSortie {
 public:
  explicit TALaSortie(F Action) : FAction(std::move(Action)) {}
  ~TALaSortie() noexcept(false) {
    if (!FActive) return;
    if (std::uncaught_exceptions() == FExceptionsEnCours) {
      FAction();
      return;
    }
    try {
      FAction();
    } catch (...) {
    }
  }
  TALaSortie(const TALaSortie&) = delete;
  TALaSortie& operator=(const TALaSortie&) = delete;

  // The action will not run: what it undoes is kept.
  void Annuler() { FActive = false; }

 private:
  F FAction;
  bool FActive = true;
  int FExceptionsEnCours = std::uncaught_exceptions();
};

}  // namespace kz
