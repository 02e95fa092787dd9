#pragma once
// TDescripteur: the owner of one file descriptor (a file, a socket, a folder, a lock), closed once,
// when the owner goes or when asked. Movable, not copyable.
namespace kz {

class TDescripteur {
 public:
  TDescripteur() = default;
  explicit TDescripteur(int Fd) : FFd(Fd) {}
  ~TDescripteur() { Fermer(); }
  TDescripteur(TDescripteur&& Autre) noexcept : FFd(Autre.Liberer()) {}
  TDescripteur& operator=(TDescripteur&& Autre) noexcept;
  TDescripteur(const TDescripteur&) = delete;
  TDescripteur& operator=(const TDescripteur&) = delete;

  int Fd() const { return FFd; }
  bool Valide() const { return FFd >= 0; }
  // Gives the descriptor up without closing it.
  int Liberer() {
    const int Fd = FFd;
    FFd = -1;
    return Fd;
  }
  // Closes now; false when close reported an error (for a file: a write that did not reach it).
  bool Fermer();

 private:
  int FFd = -1;
};

}  // namespace kz
