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
// held by TPtr (platform/rtl/System.h) instead. The action runs from a destructor: it must not raise
// (one that can fail catches its own errors).
#include <utility>

namespace kz {

template <class F>
class [[nodiscard]] TALaSortie {
 public:
  explicit TALaSortie(F Action) : FAction(std::move(Action)) {}
  ~TALaSortie() {
    if (FActive) FAction();
  }
  TALaSortie(const TALaSortie&) = delete;
  TALaSortie& operator=(const TALaSortie&) = delete;

  // The action will not run: what it undoes is kept.
  void Annuler() { FActive = false; }

 private:
  F FAction;
  bool FActive = true;
};

}  // namespace kz
