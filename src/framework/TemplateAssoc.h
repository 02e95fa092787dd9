#pragma once
// The one generic key-to-value association of the system (the system calls it _TEMPLATE_ASSOC).
//
// Entries live in an array where they never move; lookups go through an array of entry numbers sorted
// by key, searched by bisection, and optionally a second array sorted by value for reverse questions
// and for releasing owned values once. The default value stands for an absent value: looking up a
// missing key yields it, associating it with a key removes the key.
//
// An instance is a final class deriving from TTemplateAssoc<Instance, Clef, Valeur> (CRTP) that
// provides three class-level operations:
//   static int ComparerClefs(const K&, const K&);        -1, 0 or 1
//   static int ComparerValeurs(const V&, const V&);  -1, 0 or 1
//   static bool ValeursEgales(const V&, const V&);   recognises the default value
// and may override LibererValeur to release owned values.
//
// Comparisons may be tolerant: the searches here are the system's own bisection, never the standard
// library's. All arrays grow in steps of 20 and never shrink, except to nothing in Vider.
// Not thread-safe: an association belongs to one owner on one thread; its two cursors are shared by
// every walk on it.
#include <cstdint>
#include <vector>

#include "framework/ObjetInterfacable.h"

namespace kz {

template <class Instance, class K, class V>
class TTemplateAssoc : public TObjetInterfacable {
 public:
  using TClef = K;
  using TValeur = V;

  TTemplateAssoc(const V& ValeurParDefaut, bool ClefsUniques, bool LibererValeurs, bool Bidirectionnelle)
      : FValeurParDefaut(ValeurParDefaut),
        FClefsUniques(ClefsUniques),
        FLibererValeurs(LibererValeurs),
        FBidirectionnelle(Bidirectionnelle) {}

  // Vider runs in BeforeDestruction so that the instance's LibererValeur is reached.
  void BeforeDestruction() override {
    Vider();
    TObjetInterfacable::BeforeDestruction();
  }

  // Releases the owned values, then empties the association.
  void Vider() {
    if (FLibererValeurs) {
      if (FBidirectionnelle) {
        V Val = FValeurParDefaut;
        for (bool Encore = PremiereValeur(Val); Encore; Encore = ValeurSuivante(Val)) {
          V ALiberer = Val;
          LibererValeur(ALiberer);
        }
      } else {
        for (int32_t n = 0; n < FNombreEntrees; ++n) {
          if (!Instance::ValeursEgales(FAssociations[n].Valeur, FValeurParDefaut)) {
            V ALiberer = FAssociations[n].Valeur;
            LibererValeur(ALiberer);
          }
        }
      }
    }
    FAssociations.clear();
    FEntreesLibres.clear();
    FIndexClefs.clear();
    FIndexValeurs.clear();
    FNombreEntrees = 0;
    FNombreAssociations = 0;
    FCurseurClefs = -1;
    FCurseurValeurs = -1;
  }

  // Sets, replaces or removes (when Val is the default value) the association of Cle.
  void Associer(const K& Cle, const V& Val) {
    int32_t Position = 0;
    if (Instance::ValeursEgales(Val, FValeurParDefaut)) {
      if (RechercherClef(Cle, Position)) SupprimerAssociation(Position);
    } else if (!RechercherClef(Cle, Position)) {
      InsererAssociation(Cle, Val, Position);
    } else if (!Instance::ValeursEgales(FAssociations[FIndexClefs[Position]].Valeur, Val)) {
      RemplacerValeur(Position, Val);
    }
  }

  V Valeur(const K& Cle) const {
    int32_t Position = 0;
    return RechercherClef(Cle, Position) ? FAssociations[FIndexClefs[Position]].Valeur : FValeurParDefaut;
  }
  bool ContientClef(const K& Cle) const {
    int32_t Position = 0;
    return RechercherClef(Cle, Position);
  }

  // Walk in key order over whole associations.
  bool Premier(K& Cle, V& Val) {
    if (FNombreAssociations == 0) {
      FCurseurClefs = -1;
      return false;
    }
    FCurseurClefs = 0;
    LireClefs(Cle, Val);
    return true;
  }
  bool Suivant(K& Cle, V& Val) {
    ++FCurseurClefs;
    if (FCurseurClefs < FNombreAssociations) {
      LireClefs(Cle, Val);
      return true;
    }
    FCurseurClefs = -1;
    return false;
  }
  void ArreterParcours() { FCurseurClefs = -1; }

  // Walk over the keys alone; without unique keys each distinct key comes once.
  bool PremiereClef(K& Cle) {
    V Val = FValeurParDefaut;
    return Premier(Cle, Val);
  }
  bool ClefSuivante(K& Cle) {
    ++FCurseurClefs;
    if (!FClefsUniques)
      while (FCurseurClefs >= 0 && FCurseurClefs < FNombreAssociations &&
             Instance::ComparerClefs(FAssociations[FIndexClefs[FCurseurClefs]].Clef, Cle) == 0)
        ++FCurseurClefs;
    if (FCurseurClefs < FNombreAssociations) {
      Cle = FAssociations[FIndexClefs[FCurseurClefs]].Clef;
      return true;
    }
    FCurseurClefs = -1;
    return false;
  }

  // Walk over the distinct values in value order; needs Bidirectionnelle.
  bool PremiereValeur(V& Val) {
    if (FNombreAssociations == 0 || !FBidirectionnelle) {
      FCurseurValeurs = -1;
      return false;
    }
    FCurseurValeurs = 0;
    Val = FAssociations[FIndexValeurs[0]].Valeur;
    return true;
  }
  bool ValeurSuivante(V& Val) {
    if (!FBidirectionnelle) return false;
    if (FCurseurValeurs < 0) return PremiereValeur(Val);
    const V Courante = FAssociations[FIndexValeurs[FCurseurValeurs]].Valeur;
    do {
      ++FCurseurValeurs;
    } while (FCurseurValeurs < FNombreAssociations &&
             Instance::ComparerValeurs(FAssociations[FIndexValeurs[FCurseurValeurs]].Valeur, Courante) == 0);
    if (FCurseurValeurs < FNombreAssociations) {
      Val = FAssociations[FIndexValeurs[FCurseurValeurs]].Valeur;
      return true;
    }
    FCurseurValeurs = -1;
    return false;
  }

  int32_t NombreAssociations() const { return FNombreAssociations; }
  int32_t NombreEntrees() const { return FNombreEntrees; }
  const V& ValeurParDefaut() const { return FValeurParDefaut; }
  bool ClefsUniques() const { return FClefsUniques; }
  bool LibererValeurs() const { return FLibererValeurs; }
  bool Bidirectionnelle() const { return FBidirectionnelle; }
  // Allocated lengths of the internal arrays (they grow by 20).
  int32_t LongueurAssociations() const { return static_cast<int32_t>(FAssociations.size()); }
  int32_t LongueurIndexClefs() const { return static_cast<int32_t>(FIndexClefs.size()); }
  int32_t LongueurIndexValeurs() const { return static_cast<int32_t>(FIndexValeurs.size()); }
  int32_t LongueurEntreesLibres() const { return static_cast<int32_t>(FEntreesLibres.size()); }
  // Entry number of the association at a key-order position (entries never move).
  int32_t EntreeALaPosition(int32_t Position) const { return FIndexClefs[Position]; }
  // Key of the association at a value-order position (a position RechercherValeur gave); needs
  // Bidirectionnelle. Lets an instance answer the reverse question, value to key.
  const K& ClefALaPositionValeur(int32_t Position) const { return FAssociations[FIndexValeurs[Position]].Clef; }

 protected:
  // Releases one owned value. Does nothing here; owning instances free it and set Val to null.
  virtual void LibererValeur(V& Val) { (void)Val; }

  // --- Searches: one bisection, Position is where the target is or would be inserted.
  bool RechercherClef(const K& Cle, int32_t& Position) const {
    return Bisection(FIndexClefs, Position, FClefsUniques,
                     [&](const TEntree& E) { return Instance::ComparerClefs(Cle, E.Clef); });
  }
  bool RechercherValeur(const V& Val, int32_t& Position) const {
    return Bisection(FIndexValeurs, Position, false,
                     [&](const TEntree& E) { return Instance::ComparerValeurs(Val, E.Valeur); });
  }
  bool RechercherClefValeur(const K& Cle, const V& Val, int32_t& Position) const {
    return Bisection(FIndexClefs, Position, true, [&](const TEntree& E) {
      int c = Instance::ComparerClefs(Cle, E.Clef);
      return c != 0 ? c : Instance::ComparerValeurs(Val, E.Valeur);
    });
  }
  bool RechercherValeurClef(const K& Cle, const V& Val, int32_t& Position) const {
    return Bisection(FIndexValeurs, Position, true, [&](const TEntree& E) {
      int c = Instance::ComparerValeurs(Val, E.Valeur);
      return c != 0 ? c : Instance::ComparerClefs(Cle, E.Clef);
    });
  }

  void InsererAssociation(const K& Cle, const V& Val, int32_t Position) {
    int32_t n;
    if (FNombreEntrees - FNombreAssociations < 1) {
      if (FNombreEntrees >= LongueurAssociations())
        FAssociations.resize(FAssociations.size() + 20, TEntree{K{}, FValeurParDefaut});
      n = FNombreEntrees++;
    } else {
      n = FEntreesLibres[FNombreEntrees - FNombreAssociations - 1];
    }
    FAssociations[n].Clef = Cle;
    FAssociations[n].Valeur = Val;
    int32_t PositionV = 0;
    if (FBidirectionnelle) RechercherValeurClef(Cle, Val, PositionV);
    Inserer(FIndexClefs, Position, n, FNombreAssociations);
    ++FNombreAssociations;
    if (FBidirectionnelle) Inserer(FIndexValeurs, PositionV, n, FNombreAssociations - 1);
  }

  void SupprimerAssociation(int32_t Position) {
    const int32_t n = FIndexClefs[Position];
    int32_t PositionV = 0;
    if (FBidirectionnelle) RechercherValeurClef(FAssociations[n].Clef, FAssociations[n].Valeur, PositionV);
    Retirer(FIndexClefs, Position, FNombreAssociations);
    if (FBidirectionnelle) Retirer(FIndexValeurs, PositionV, FNombreAssociations);
    --FNombreAssociations;
    V Ancienne = FLibererValeurs ? FAssociations[n].Valeur : FValeurParDefaut;
    FAssociations[n].Valeur = FValeurParDefaut;
    const int32_t LibresAvant = FNombreEntrees - FNombreAssociations - 1;
    if (LibresAvant >= LongueurEntreesLibres()) FEntreesLibres.resize(LibresAvant + 20);
    FEntreesLibres[LibresAvant] = n;
    if (!Instance::ValeursEgales(Ancienne, FValeurParDefaut)) {
      int32_t Ailleurs = 0;
      if (!(FBidirectionnelle && RechercherValeur(Ancienne, Ailleurs))) LibererValeur(Ancienne);
    }
  }

  void RemplacerValeur(int32_t Position, const V& Val) {
    const int32_t n = FIndexClefs[Position];
    if (!FClefsUniques || FBidirectionnelle) {
      const K Cle = FAssociations[n].Clef;
      int32_t PositionV = 0;
      if (FBidirectionnelle) RechercherValeurClef(Cle, FAssociations[n].Valeur, PositionV);
      Retirer(FIndexClefs, Position, FNombreAssociations);
      if (FBidirectionnelle) Retirer(FIndexValeurs, PositionV, FNombreAssociations);
      --FNombreAssociations;
      int32_t NouvellePosition = 0, NouvellePositionV = 0;
      RechercherClefValeur(Cle, Val, NouvellePosition);
      if (FBidirectionnelle) RechercherValeurClef(Cle, Val, NouvellePositionV);
      Inserer(FIndexClefs, NouvellePosition, n, FNombreAssociations);
      if (FBidirectionnelle) Inserer(FIndexValeurs, NouvellePositionV, n, FNombreAssociations);
      ++FNombreAssociations;
    }
    FAssociations[n].Valeur = Val;
  }

 private:
  struct TEntree {
    K Clef;
    V Valeur;
  };

  template <class F>
  bool Bisection(const std::vector<int32_t>& Index, int32_t& Position, bool ArretSurEgalite, F Comparer) const {
    int32_t lo = 0, hi = FNombreAssociations - 1;
    bool Trouve = false;
    while (lo <= hi) {
      const int32_t mid = static_cast<int32_t>((static_cast<uint32_t>(lo) + static_cast<uint32_t>(hi)) >> 1);
      const int c = Comparer(FAssociations[Index[mid]]);
      if (c <= 0) {
        hi = mid - 1;
        if (c == 0) {
          Trouve = true;
          if (ArretSurEgalite) lo = mid;
        }
      } else {
        lo = mid + 1;
      }
    }
    Position = lo;
    return Trouve;
  }

  // Inserts n at Position among Nombre used places, growing the array by 20 when it is full.
  static void Inserer(std::vector<int32_t>& Index, int32_t Position, int32_t n, int32_t Nombre) {
    if (Nombre >= static_cast<int32_t>(Index.size())) Index.resize(Nombre + 20);
    for (int32_t i = Nombre; i > Position; --i) Index[i] = Index[i - 1];
    Index[Position] = n;
  }
  static void Retirer(std::vector<int32_t>& Index, int32_t Position, int32_t Nombre) {
    for (int32_t i = Position; i < Nombre - 1; ++i) Index[i] = Index[i + 1];
  }

  void LireClefs(K& Cle, V& Val) const {
    const TEntree& E = FAssociations[FIndexClefs[FCurseurClefs]];
    Cle = E.Clef;
    Val = E.Valeur;
  }

  std::vector<TEntree> FAssociations;
  std::vector<int32_t> FEntreesLibres;
  std::vector<int32_t> FIndexClefs;
  std::vector<int32_t> FIndexValeurs;
  int32_t FNombreEntrees = 0;
  int32_t FNombreAssociations = 0;
  int32_t FCurseurClefs = -1;
  int32_t FCurseurValeurs = -1;
  V FValeurParDefaut;
  bool FClefsUniques;
  bool FLibererValeurs;
  bool FBidirectionnelle;
};

// Comparison of addresses as unsigned numbers, used by the instances keyed or valued by objects and
// classes.
inline int ComparerAdresses(const void* A, const void* B) {
  const auto a = reinterpret_cast<uintptr_t>(A), b = reinterpret_cast<uintptr_t>(B);
  return a < b ? -1 : a > b ? 1 : 0;
}

}  // namespace kz
