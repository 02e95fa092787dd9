#pragma once
// TInstallation: installs a hook, a handler or a fake through a seam's setter, which answers what it
// replaces, and puts that back when it goes, however the scope ends:
//
//   THorlogeFactice Horloge(Instant);
//   const TInstallation<DefinirHorlogeCourante> Installation(&Horloge);
//
// A fixture holds one as a member declared after the fake it installs, so the fake outlives it.
// Installations nest like scopes: the last made is the first undone, and each puts back exactly what
// it found (never a blank that would drop an installation made around it).
//
// Definir is a setter `T Definir(T)` answering the value it replaces. A setter whose argument differs
// from what it answers (a receiver wrapped into a richer one) names the setter that takes the answer
// back: TInstallation<DefinirRecepteurJournalMessages, DefinirRecepteurJournal>.
#include <utility>

namespace kz {

template <class F>
struct TSignatureSetter;
template <class R, class A>
struct TSignatureSetter<R (*)(A)> {
  using TRemplace = R;
  using TArgument = A;
};

template <auto Definir, auto Remettre = Definir>
class [[nodiscard]] TInstallation {
  using TRemplace = typename TSignatureSetter<decltype(Definir)>::TRemplace;
  using TArgument = typename TSignatureSetter<decltype(Definir)>::TArgument;

 public:
  explicit TInstallation(TArgument Valeur) : FPrecedent(Definir(std::move(Valeur))) {}
  ~TInstallation() { Remettre(std::move(FPrecedent)); }
  TInstallation(const TInstallation&) = delete;
  TInstallation& operator=(const TInstallation&) = delete;

  // What was installed before, and will be put back.
  const TRemplace& Precedent() const { return FPrecedent; }

 private:
  TRemplace FPrecedent;
};

}  // namespace kz
