#pragma once
// A doubly linked list of nodes that point at data they do not own (the grid list's two orders of
// named columns). Positions are 1-based. The list owns the nodes it holds: a node taken out
// (Retirer, Extraire) belongs to the caller until inserted again.
#include <cstdint>
#include <memory>

namespace kz {

template <class T>
struct TNoeudCha {
  T* Donnee = nullptr;
  TNoeudCha* Suivant = nullptr;
  TNoeudCha* Precedent = nullptr;
};

template <class T>
class TListeCha {
 public:
  using TNoeud = TNoeudCha<T>;

  TListeCha() = default;
  ~TListeCha() { Vider(); }
  TListeCha(const TListeCha&) = delete;
  TListeCha& operator=(const TListeCha&) = delete;

  static std::unique_ptr<TNoeud> CreerNoeud(T* Donnee = nullptr) {
    auto N = std::make_unique<TNoeud>();
    N->Donnee = Donnee;
    return N;
  }

  TNoeud* Premier() const { return FPremier; }
  TNoeud* Dernier() const { return FDernier; }

  // Whether the node belongs to the list (a walk).
  bool Contient(const TNoeud* Noeud) const { return Noeud && PositionDe(Noeud) > 0; }

  // Unlinks a node of the list and hands it back; null (nothing done) for a node that is not in it.
  std::unique_ptr<TNoeud> Retirer(TNoeud* Noeud) {
    if (!Contient(Noeud)) return nullptr;
    (Noeud->Precedent ? Noeud->Precedent->Suivant : FPremier) = Noeud->Suivant;
    (Noeud->Suivant ? Noeud->Suivant->Precedent : FDernier) = Noeud->Precedent;
    Noeud->Suivant = Noeud->Precedent = nullptr;
    return std::unique_ptr<TNoeud>(Noeud);
  }
  // Unlinks the node when it belongs to the list and frees it.
  void Detruire(TNoeud* Noeud) {
    if (!Retirer(Noeud)) delete Noeud;
  }

  // Position 1 (or an empty list): the node becomes the first; otherwise it goes before the node at
  // Position, or last when the list is shorter.
  TNoeud* Inserer(std::unique_ptr<TNoeud> Nouveau, int32_t Position) {
    TNoeud* N = Nouveau.release();
    TNoeud* Apres = Position <= 1 ? FPremier : NoeudA(Position);
    N->Suivant = Apres;
    N->Precedent = Apres ? Apres->Precedent : FDernier;
    (N->Precedent ? N->Precedent->Suivant : FPremier) = N;
    (Apres ? Apres->Precedent : FDernier) = N;
    return N;
  }

  // Unlinks and hands back the node at Position, null when there is none.
  std::unique_ptr<TNoeud> Extraire(int32_t Position) {
    if (Position < 1) return nullptr;
    return Retirer(NoeudA(Position));
  }

  // 1-based, 0 when absent.
  int32_t PositionDe(const TNoeud* Noeud) const {
    int32_t P = 1;
    for (const TNoeud* N = FPremier; N; N = N->Suivant, ++P)
      if (N == Noeud) return P;
    return 0;
  }
  // The node at Position (0 gives the first), null when there is none.
  TNoeud* NoeudA(int32_t Position) const {
    if (Position < 0) return nullptr;
    TNoeud* N = FPremier;
    for (int32_t P = 1; N && P < Position; ++P) N = N->Suivant;
    return N;
  }
  int32_t Nombre() const {
    int32_t P = 0;
    for (const TNoeud* N = FPremier; N; N = N->Suivant) ++P;
    return P;
  }
  // Frees every node.
  void Vider() {
    while (FPremier) {
      TNoeud* N = FPremier;
      FPremier = N->Suivant;
      delete N;
    }
    FDernier = nullptr;
  }

 private:
  TNoeud* FPremier = nullptr;
  TNoeud* FDernier = nullptr;
};

}  // namespace kz
