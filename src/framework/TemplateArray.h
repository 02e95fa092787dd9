#pragma once
// The array template (the system's _CUSTOM_ARRAY_CLASS_ and _ARRAY_INTERFACE_): settings, searches,
// sorting and every operation on slots and ranks, built on the storage operations that each shape
// provides (TemplateArrayFormes.h).
//
// An instance is a set of final classes deriving from the shapes over an element class E (the
// system's _DATA_CLASS_METHODS_), which provides:
//   using TElement = ...;                                  the value a slot holds
//   static TElement Vide();                                what an emptied slot holds
//   static void Copier(const TElement&, TElement& Copie, TObject* Contexte);
//   static int8_t Comparer(const TElement&, const TElement&, uintptr_t Critere, int32_t Donnee);
//                                                          -1, 0 or 1; may be tolerant
//   static std::string Tracer(const TElement&, bool Detail, TCustomTraceur* Traceur);
//                                                          its block "Element" (TracerBlocElement);
//                                                          a null Traceur is the default writer
//   static void Ecrire(const TElement&, IFormatter*, TClassRef Format);
//   static TElement Lire(IFormatter*, TClassRef Format);
//   static <TArrayOf...>* CreerTableau(int32_t ElementsParPage, bool Dynamique, bool LibererElements,
//                                      bool AvecRamasseMiettes);   optional
// A new slot, and the slot a shift vacates, hold TElement{} (all bits zero for the plain types).
//
// Comparisons may be tolerant (not strict weak orders), so sorting and searching are the system's own
// quicksort and bisection, never the standard library's.
//
// Ownership. With LibererElements, the array releases (LibererElement, which an instance may give a
// body) an element that leaves it by Effacer, Vider or an overwrite, once no other slot holds an equal
// element. Exchanges and moves release nothing. The stream never makes an array owning; but objects
// that a read made (element classes with PrendreLu and LibererLu, the object elements) belong to the
// array that read them: they leave the collector as they are read and are freed with the array, unless
// a reader takes them for itself (AbandonnerElementsLus).
#include <algorithm>
#include <climits>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "framework/CustomArray.h"
#include "framework/Tracable.h"
#include "framework/Traces.h"

namespace kz {

// The block "Element" of one element: its label, then what Contenu(Traceur) writes one level deeper.
// A null Traceur stands for the default writer.
template <class F>
std::string TracerBlocElement(TCustomTraceur* Traceur, const std::string& Libelle, F Contenu) {
  if (!Traceur) Traceur = TraceurParDefaut();
  std::string Texte = Traceur->OuvrirBloc("Element", Libelle);
  {
    // The level comes back even when the content raises.
    struct TRetrait {
      TCustomTraceur* Traceur;
      ~TRetrait() { Traceur->SetNiveau(Traceur->Niveau() - 1); }
    } Retrait{Traceur};
    Traceur->SetNiveau(Traceur->Niveau() + 1);
    Texte += Contenu(Traceur);
  }
  Texte += Traceur->FermerBloc("Element");
  return Texte;
}

// The typed interface of an array (no identifier: it is reached through the class, not queried).
template <class T>
class IArrayInterface : public virtual IInterface {
 public:
  virtual int32_t GetNombreElements() const = 0;
  virtual T GetElement(int32_t Rang) const = 0;
  virtual void SetElement(int32_t Rang, const T& Valeur) = 0;
  virtual bool GetAvecDoublons() const = 0;
  virtual void SetAvecDoublons(bool Valeur) = 0;
  virtual bool GetToujoursTrie() const = 0;
  virtual void SetToujoursTrie(bool Valeur) = 0;
  virtual bool GetTriInverse() const = 0;
  virtual void SetTriInverse(bool Valeur) = 0;
  virtual uintptr_t GetCritereComparaison() const = 0;
  virtual void SetCritereComparaison(uintptr_t Valeur) = 0;
  virtual int32_t GetDonneeComparaison() const = 0;
  virtual void SetDonneeComparaison(int32_t Valeur) = 0;
  virtual int32_t GetNombreMaxElements() const = 0;
  virtual void SetNombreMaxElements(int32_t Valeur) = 0;
  virtual void Assign(TObject* Source, TObject* Contexte) = 0;
  virtual void Vider() = 0;
  virtual int32_t Ajouter(const T& Valeur) = 0;
  virtual bool Retirer(const T& Valeur) = 0;
  virtual void Inserer(const T& Valeur, int32_t Position, bool ParIndice) = 0;
  virtual bool Supprimer(int32_t Position, bool ParIndice) = 0;
  virtual void Effacer(int32_t Position, bool ParIndice) = 0;
  virtual void Echanger(int32_t Position1, int32_t Position2, bool ParIndice) = 0;
  virtual void Deplacer(int32_t Depuis, int32_t Vers, bool ParIndice) = 0;
  virtual void Compacter() = 0;
  virtual int8_t Comparer(const T& Valeur, int32_t Position, bool ParIndice) const = 0;
  virtual bool Rechercher(const T& Valeur, int32_t& Rang, int32_t Depuis) const = 0;
  virtual bool RechercherDepuisFin(const T& Valeur, int32_t& Rang, int32_t Avant) const = 0;
  virtual bool Contient(const T& Valeur) const = 0;
  virtual void Serialiser(IFormatter* Formatter, TClassRef Format) = 0;
  virtual void Deserialiser(IFormatter* Formatter, TClassRef Format) = 0;
};

// Element classes whose reads make objects that nobody else holds.
template <class E>
concept ElementsLusPossedes = requires(typename E::TElement& Element) {
  E::PrendreLu(Element);
  E::LibererLu(Element);
};

template <class E>
class TCustomArrayClass : public TCustomArray, public ITracable, public IArrayInterface<typename E::TElement> {
  KZ_CLASSE(TCustomArrayClass, TCustomArray)
  KZ_INTERFACES(ITracable)
 public:
  using TElement = typename E::TElement;
  using TMethodes = E;

  // The blank instance that the object stream fills (Deserialiser sets every serialised setting).
  TCustomArrayClass() = default;
  // ElementsParPage: growth granularity and page size, at least 1 (smaller values are taken as 1).
  TCustomArrayClass(int32_t ElementsParPage, bool Dynamique, bool LibererElements, bool AvecRamasseMiettes)
      : TCustomArray(AvecRamasseMiettes),
        FElementsParPage(std::max(ElementsParPage, 1)),
        FNombreMaxElements(INT32_MAX),
        FAvecDoublons(true),
        FDynamique(Dynamique),
        FLibererElements(LibererElements) {}
  ~TCustomArrayClass() override { FreeAndNil(FTracable); }

  // An owning array releases its elements before the destructors run, so that the instance's
  // LibererElement is reached; an array that read its objects frees them.
  void BeforeDestruction() override {
    TCustomArray::BeforeDestruction();
    if (FLibererElements)
      Vider();
    else
      LibererElementsLus();
  }

  // Whether the objects read from a stream are freed with the array.
  bool PossedeElementsLus() const { return FPossedeElementsLus; }
  // For a reader that takes the objects read for itself: the array no longer frees them.
  void AbandonnerElementsLus() { FPossedeElementsLus = false; }

  // A new contiguous array of the element type, through the element class.
  static auto CreerTableau(int32_t ElementsParPage, bool Dynamique, bool LibererElements, bool AvecRamasseMiettes) {
    return E::CreerTableau(ElementsParPage, Dynamique, LibererElements, AvecRamasseMiettes);
  }

  // --- What the shapes provide (see TemplateArrayFormes.h for each shape's rules)

  int32_t GetNombreElements() const override = 0;
  // The slot of the element of that rank: -1 for a negative rank and for an empty array; for a rank
  // at or beyond NombreElements, NombreTotalElements (contiguous, fixed) or -1 (paged).
  virtual int32_t IndiceDeRang(int32_t Rang) const = 0;
  // The number of filled slots from 0 to Indice, minus 1.
  virtual int32_t RangDIndice(int32_t Indice) const = 0;
  // Shrinks the storage to the whole pages that reach the last filled slot.
  virtual void Tronquer() = 0;
  // Empties the slot (it then holds the empty value) without releasing its element.
  virtual void ViderIndice(int32_t Indice) = 0;
  // True for an empty slot and for any slot outside the storage.
  virtual bool IndiceVide(int32_t Indice) const = 0;
  // The first empty slot; NombreTotalElements when every slot is filled.
  virtual int32_t PremierIndiceLibre() const = 0;
  // The first empty slot after Indice; when every later slot of the storage is filled, the first slot
  // after Indice beyond the storage.
  virtual int32_t IndiceLibreSuivant(int32_t Indice) const = 0;
  // The value in the slot; the empty value for a slot outside the storage.
  virtual TElement GetElementIndice(int32_t Indice) const = 0;
  // Grows the storage when the slot lies beyond it; the slot becomes filled. A negative slot is ignored.
  virtual void SetElementIndice(const TElement& Valeur, int32_t Indice) = 0;

  // Removes slot N - 1, moving the later elements down one slot, element by element. False for a
  // slot outside the storage or after the last element; otherwise whether the slot held an element.
  virtual bool SupprimerIndice(int32_t N) {
    const int32_t S = N - 1;
    if (S < 0 || S >= GetNombreTotalElements()) return false;
    const int32_t Dernier = IndiceDeRang(GetNombreElements() - 1);
    if (Dernier < S) return false;
    const bool Resultat = !IndiceVide(S);
    for (int32_t j = S; j < Dernier; ++j) {
      if (IndiceVide(j + 1))
        Effacer(j, true);
      else
        SetElementIndice(GetElementIndice(j + 1), j);
    }
    Effacer(Dernier, true);
    return Resultat;
  }

  // Opens slot I by moving the elements from I up to the first empty slot after it up one slot; slot
  // I keeps its old element until the caller overwrites it. False, nothing moved, for a slot outside
  // the storage.
  virtual bool InsererIndice(int32_t I) {
    if (I < 0 || I >= GetNombreTotalElements()) return false;
    const int32_t L = IndiceLibreSuivant(I - 1);
    for (int32_t j = L - 1; j >= I; --j) SetElementIndice(GetElementIndice(j), j + 1);
    return true;
  }

  // Releases one element that leaves an owning array. Nothing here.
  virtual void LibererElement(TElement& Element) { (void)Element; }

  // Reads one element of the serialised body: the element class's Lire. A subclass whose elements
  // are of a narrower kind reads them as such (an object array, with the class the stream may name).
  virtual TElement LireElement(IFormatter* Formatter, TClassRef Format) { return E::Lire(Formatter, Format); }

  // --- Settings

  int32_t ElementsParPage() const { return FElementsParPage; }
  bool Dynamique() const { return FDynamique; }
  bool LibererElements() const { return FLibererElements; }

  bool GetAvecDoublons() const override { return FAvecDoublons; }
  // Switching it off is refused (it stays on) while two elements compare equal.
  void SetAvecDoublons(bool Valeur) override {
    if (Valeur == FAvecDoublons) return;
    if (!Valeur && ContientDoublons()) return;
    FAvecDoublons = Valeur;
  }
  bool GetToujoursTrie() const override { return FToujoursTrie; }
  // Switching it on compacts then sorts the array.
  void SetToujoursTrie(bool Valeur) override {
    if (Valeur == FToujoursTrie) return;
    FToujoursTrie = Valeur;
    if (Valeur && GetNombreElements() > 0) {
      Compacter();
      Trier();
    }
  }
  bool GetTriInverse() const override { return FTriInverse; }
  void SetTriInverse(bool Valeur) override {
    if (Valeur == FTriInverse) return;
    FTriInverse = Valeur;
    if (FToujoursTrie) Trier();
  }
  uintptr_t GetCritereComparaison() const override { return FCritereComparaison; }
  void SetCritereComparaison(uintptr_t Valeur) override {
    if (Valeur == FCritereComparaison) return;
    FCritereComparaison = Valeur;
    if (FToujoursTrie) Trier();
  }
  int32_t GetDonneeComparaison() const override { return FDonneeComparaison; }
  void SetDonneeComparaison(int32_t Valeur) override {
    if (Valeur == FDonneeComparaison) return;
    FDonneeComparaison = Valeur;
    if (FToujoursTrie) Trier();
  }
  // Stored and serialised, never enforced.
  int32_t GetNombreMaxElements() const override { return FNombreMaxElements; }
  void SetNombreMaxElements(int32_t Valeur) override { FNombreMaxElements = Valeur; }

  // --- Elements by rank

  TElement GetElement(int32_t Rang) const override { return GetElementIndice(IndiceDeRang(Rang)); }
  void SetElement(int32_t Rang, const TElement& Valeur) override { SetElementIndice(Valeur, IndiceDeRang(Rang)); }

  // --- Comparison and searches

  // Valeur against the element of a slot (-2 for an empty slot, never negated) or of a rank; < 0 when
  // Valeur comes first in the array's order.
  int8_t Comparer(const TElement& Valeur, int32_t Position, bool ParIndice) const override {
    int8_t Resultat;
    if (ParIndice) {
      if (IndiceVide(Position)) return -2;
      Resultat = E::Comparer(Valeur, GetElementIndice(Position), FCritereComparaison, FDonneeComparaison);
    } else {
      Resultat = E::Comparer(Valeur, GetElementIndice(IndiceDeRang(Position)), FCritereComparaison, FDonneeComparaison);
    }
    return FTriInverse ? static_cast<int8_t>(-Resultat) : Resultat;
  }

  // Unsorted: the first equal element after rank Depuis (-1: from the first). Sorted: bisection,
  // Depuis ignored; not found, Rang is the rank where Valeur belongs.
  bool Rechercher(const TElement& Valeur, int32_t& Rang, int32_t Depuis = -1) const override {
    Rang = -1;
    const int32_t Nombre = GetNombreElements();
    if (!FToujoursTrie) {
      for (int32_t r = std::max(Depuis + 1, 0); r < Nombre; ++r) {
        if (Comparer(Valeur, r, false) == 0) {
          Rang = r;
          return true;
        }
      }
      return false;
    }
    int32_t Bas = 0, Haut = Nombre + 1;
    int8_t C = -1;
    while (Bas + 1 < Haut) {
      const int32_t Milieu = static_cast<int32_t>((int64_t{Bas} + Haut) / 2);
      C = Comparer(Valeur, Milieu - 1, false);
      if (C <= 0) Haut = Milieu;
      if (C >= 0) Bas = Milieu;
    }
    Rang = Haut - 1;
    return C == 0;
  }

  // Unsorted: the last equal element before rank Avant (-1: from the last). Sorted: Rechercher.
  bool RechercherDepuisFin(const TElement& Valeur, int32_t& Rang, int32_t Avant = -1) const override {
    Rang = -1;
    if (FToujoursTrie) return Rechercher(Valeur, Rang, -1);
    const int32_t Nombre = GetNombreElements();
    if (Avant == -1 || Avant > Nombre) Avant = Nombre;
    for (int32_t r = Avant - 1; r >= 0; --r) {
      if (Comparer(Valeur, r, false) == 0) {
        Rang = r;
        return true;
      }
    }
    return false;
  }

  bool Contient(const TElement& Valeur) const override {
    int32_t Rang;
    return Rechercher(Valeur, Rang, -1);
  }

  // Where Ajouter puts Valeur: the first empty slot, or in a sorted array (kept without holes, so its
  // ranks are its slots) the rank where Valeur belongs.
  int32_t PositionInsertion(const TElement& Valeur) const {
    if (!FToujoursTrie) return PremierIndiceLibre();
    if (GetNombreElements() == 0) return 0;
    int32_t Rang;
    Rechercher(Valeur, Rang, -1);
    return Rang;
  }

  // False with fewer than two elements; a sorted array compares neighbours only.
  bool ContientDoublons() const {
    const int32_t Nombre = GetNombreElements();
    for (int32_t i = 0; i + 1 < Nombre; ++i) {
      const TElement Element = GetElement(i);
      const int32_t Fin = FToujoursTrie ? i + 2 : Nombre;
      for (int32_t j = i + 1; j < Fin; ++j)
        if (Comparer(Element, j, false) == 0) return true;
    }
    return false;
  }

  // --- Adding and removing

  // The slot where Valeur went, or -1 when AvecDoublons is off and an equal element is held.
  int32_t Ajouter(const TElement& Valeur) override {
    if (!FAvecDoublons) {
      int32_t Rang;
      if (Rechercher(Valeur, Rang, -1)) return -1;
    }
    const int32_t P = PositionInsertion(Valeur);
    if (IndiceVide(P))
      SetElementIndice(Valeur, P);
    else
      Inserer(Valeur, P, true);
    return P;
  }

  // Erases the first equal element (in rank order); whether one was found.
  bool Retirer(const TElement& Valeur) override {
    int32_t Rang;
    if (!Rechercher(Valeur, Rang, -1)) return false;
    Effacer(Rang, false);
    return true;
  }

  // Stores Valeur at Position, moving the later elements up one slot; checks neither duplicates nor
  // order. By rank: a rank without a slot adds the value with Ajouter.
  void Inserer(const TElement& Valeur, int32_t Position, bool ParIndice) override {
    if (!ParIndice) {
      const int32_t S = IndiceDeRang(Position);
      if (S < 0)
        Ajouter(Valeur);
      else
        Inserer(Valeur, S, true);
      return;
    }
    // The last slot is filled: the storage grows first so that the move has room.
    if (IndiceDeRang(GetNombreElements() - 1) == GetNombreTotalElements() - 1)
      SetNombreTotalElements(GetNombreTotalElements() + 1);
    InsererIndice(Position);
    SetElementIndice(Valeur, Position);
  }

  // Removes a position and moves the later elements down one slot; whether it held an element.
  bool Supprimer(int32_t Position, bool ParIndice) override {
    if (ParIndice) return SupprimerIndice(Position + 1);
    const int32_t S = IndiceDeRang(Position);
    return S >= 0 && Supprimer(S, true);
  }

  // Empties one position without moving the others. By rank, in a sorted dynamic array, the slot is
  // deleted instead so that the array stays without holes.
  void Effacer(int32_t Position, bool ParIndice) override {
    if (!ParIndice) {
      const int32_t S = IndiceDeRang(Position);
      if (S < 0) return;
      if (FToujoursTrie && FDynamique)
        Supprimer(S, true);
      else
        Effacer(S, true);
      return;
    }
    TElement Ancien = GetElementIndice(Position);
    ViderIndice(Position);
    if (FLibererElements) LibererSiAbsent(Ancien);
    if (FDynamique) Tronquer();
  }

  // Exchanges two positions; a hole is exchanged like an element. Nothing is released.
  void Echanger(int32_t Position1, int32_t Position2, bool ParIndice) override {
    if (!ParIndice) {
      const int32_t S1 = IndiceDeRang(Position1), S2 = IndiceDeRang(Position2);
      Echanger(S1, S2, true);
      return;
    }
    TSansLiberation Garde(*this);
    const TElement V1 = GetElementIndice(Position1);
    const bool Vide1 = IndiceVide(Position1);
    if (IndiceVide(Position2))
      ViderPourEchange(Position1);
    else
      SetElementIndice(GetElementIndice(Position2), Position1);
    if (Vide1)
      ViderPourEchange(Position2);
    else
      SetElementIndice(V1, Position2);
  }

  // Moves one element (a hole stays a hole): moving forward puts it just before the element that
  // stood at Vers. Nothing is released.
  void Deplacer(int32_t Depuis, int32_t Vers, bool ParIndice) override {
    if (Depuis == Vers) return;
    if (!ParIndice) {
      const int32_t S1 = IndiceDeRang(Depuis), S2 = IndiceDeRang(Vers);
      Deplacer(S1, S2, true);
      return;
    }
    TSansLiberation Garde(*this);
    const TElement V = GetElementIndice(Depuis);
    const bool Vide = IndiceVide(Depuis);
    Supprimer(Depuis, true);
    if (Vers > Depuis) --Vers;
    Inserer(V, Vers, true);
    if (Vide) Effacer(Vers, true);
  }

  // Removes every hole below the last element, keeping the order of the elements.
  void Compacter() override {
    int32_t I = IndiceDeRang(GetNombreElements() - 1);
    while (I >= 0) {
      if (I < GetNombreTotalElements() && IndiceVide(I)) {
        Supprimer(I, true);
        const int32_t Dernier = IndiceDeRang(GetNombreElements() - 1);
        I = Dernier < I ? Dernier : I - 1;
      } else {
        --I;
      }
    }
  }

  // --- Sorting

  void Trier() {
    if (GetNombreElements() >= 2) TriRapide(0, GetNombreElements() - 1);
  }

  // In-place quicksort over ranks Debut .. Fin; not stable; holes stay where they are. The bounds
  // checks of the inner scans never trigger with a consistent order; they keep a tolerant one inside
  // the range.
  void TriRapide(int32_t Debut, int32_t Fin) {
    int32_t I, J;
    do {
      I = Debut;
      J = Fin;
      const TElement P =
          GetElement(static_cast<int32_t>((static_cast<uint32_t>(Debut) + static_cast<uint32_t>(Fin)) >> 1));
      do {
        while (I < Fin && Comparer(P, I, false) > 0) ++I;
        while (J > Debut && Comparer(P, J, false) < 0) --J;
        if (I <= J) {
          Echanger(I, J, false);
          ++I;
          --J;
        }
      } while (I <= J);
      if (Debut < J) TriRapide(Debut, J);
      Debut = I;
    } while (I < Fin);
  }

  // --- Whole arrays

  // Element by element in rank order, then by count (only that last result follows this array's
  // TriInverse; element results are the element class's plain order).
  int8_t ComparerTableau(TCustomArray* Autre) override {
    const int32_t Nombre = GetNombreElements(), NombreAutre = Autre->GetNombreElements();
    const int32_t M = std::min(Nombre, NombreAutre);
    if (M > 0) {
      auto* Tableau = MemeType(Autre);
      for (int32_t i = 0; i < M; ++i) {
        int8_t R = Tableau->Comparer(GetElement(i), i, false);
        if (Tableau->GetTriInverse()) R = static_cast<int8_t>(-R);
        if (R != 0) return R;
      }
    }
    const int8_t Resultat = Nombre > NombreAutre ? 1 : Nombre < NombreAutre ? -1 : 0;
    return FTriInverse ? static_cast<int8_t>(-Resultat) : Resultat;
  }

  // Ajouter of each element of Autre in rank order (taken first, so Autre may be this array).
  void AjouterTableau(TCustomArray* Autre) override {
    for (const TElement& Element : ElementsDe(Autre)) Ajouter(Element);
  }
  // Retirer of each element of Autre in rank order (taken first, so Autre may be this array).
  void RetirerTableau(TCustomArray* Autre) override {
    for (const TElement& Element : ElementsDe(Autre)) Retirer(Element);
  }

  // Empties this array, then takes Source's settings (not NombreMaxElements, and not LibererElements:
  // the copies may share Source's elements) and a copy of every element at the same slot, holes kept.
  // Contexte goes to the element class's Copier; when it implements IReserveCopie it learns each slot
  // first. REQUIRES: Source of the same element type, else EInvalidCast (after the emptying).
  void Assign(TObject* Source, TObject* Contexte = nullptr) override {
    Vider();
    auto* Tableau = dynamic_cast<TCustomArrayClass*>(Source);
    if (!Tableau) detail::TranstypageTableauIncorrect();
    FElementsParPage = Tableau->FElementsParPage;
    FCritereComparaison = Tableau->FCritereComparaison;
    FDonneeComparaison = Tableau->FDonneeComparaison;
    FAvecDoublons = Tableau->FAvecDoublons;
    FToujoursTrie = Tableau->FToujoursTrie;
    FTriInverse = Tableau->FTriInverse;
    FDynamique = Tableau->FDynamique;
    SetNombreTotalElements(Tableau->GetNombreTotalElements());
    auto* Reserve = dynamic_cast<IReserveCopie*>(Contexte);
    for (int32_t i = 0; i < Tableau->GetNombreTotalElements(); ++i) {
      if (Tableau->IndiceVide(i)) continue;
      if (Reserve) Reserve->SetReserve(i);
      TElement Copie{};
      E::Copier(Tableau->GetElementIndice(i), Copie, Contexte);
      SetElementIndice(Copie, i);
    }
  }

  // An owning array erases (and so releases) every element first; then the storage is freed.
  void Vider() override {
    if (FLibererElements)
      for (int32_t i = 0; i < GetNombreTotalElements(); ++i)
        if (!IndiceVide(i)) Effacer(i, true);
    SetNombreTotalElements(0);
  }

  // --- Trace. The trace-active flag lives in a TCustomTracable made on first use (so it starts on).
  // A null Traceur stands for the default writer.

  TCustomTracable* GetTracable() {
    if (!FTracable) FTracable = Create<TCustomTracable>(this);
    return FTracable;
  }
  bool GetTraceActive() override { return GetTracable()->GetTraceActive(); }
  void SetTraceActive(bool Valeur) override { GetTracable()->SetTraceActive(Valeur); }

  // The settings and counts, one EcrireValeur line each.
  std::string TracerContenu(TCustomTraceur* Traceur) override {
    if (!GetTraceActive()) return std::string();
    if (!Traceur) Traceur = TraceurParDefaut();
    auto Booleen = [](bool Valeur) { return std::string(Valeur ? "True" : "False"); };
    std::string Texte = Traceur->EcrireValeur("LibererElements", Booleen(FLibererElements));
    Texte += Traceur->EcrireValeur("Dynamique", Booleen(FDynamique));
    Texte += Traceur->EcrireValeur("AvecDoublons", Booleen(FAvecDoublons));
    Texte += Traceur->EcrireValeur("ToujoursTrie", Booleen(FToujoursTrie));
    Texte += Traceur->EcrireValeur("TriInverse", Booleen(FTriInverse));
    Texte += Traceur->EcrireValeur("ElementsParPage", std::to_string(FElementsParPage));
    Texte += Traceur->EcrireValeur("NombreTotalElements", std::to_string(GetNombreTotalElements()));
    Texte += Traceur->EcrireValeur("NombreElements", std::to_string(GetNombreElements()));
    return Texte;
  }
  // The element class's trace of each element, in rank order.
  std::string TracerDetail(bool Detail, TCustomTraceur* Traceur) override {
    if (!GetTraceActive()) return std::string();
    if (!Traceur) Traceur = TraceurParDefaut();
    std::string Texte;
    const int32_t Nombre = GetNombreElements();
    for (int32_t r = 0; r < Nombre; ++r) Texte += E::Tracer(GetElement(r), Detail, Traceur);
    return Texte;
  }
  // The block "classe" of the array: its class name, then one level deeper its content and detail.
  std::string Tracer(bool Detail, TCustomTraceur* Traceur) override {
    return TCustomTracable::TracerBloc(*this, this->ClassName(), Detail, Traceur);
  }
  // Through ITracable Actif is False, which gives the empty text.
  virtual std::string TracerFin(bool Actif) { return Actif ? Tracer(false, nullptr) : std::string(); }
  std::string TracerFin() override { return TracerFin(false); }

  // --- Serialised form: the header of every shape; each shape adds its body.
  //   LibererElements Boolean, slot count Int32, AvecDoublons Boolean, ToujoursTrie Boolean,
  //   ElementsParPage Int32, Dynamique Boolean, CritereComparaison Int32 (its low 32 bits),
  //   NombreMaxElements Int32. TriInverse and DonneeComparaison are not written.

  void Serialiser(IFormatter* Formatter, TClassRef Format) override {
    (void)Format;
    Formatter->EcrireBooleen(FLibererElements);
    Formatter->EcrireInteger(FNombreTotal);
    Formatter->EcrireBooleen(FAvecDoublons);
    Formatter->EcrireBooleen(FToujoursTrie);
    Formatter->EcrireInteger(FElementsParPage);
    Formatter->EcrireBooleen(FDynamique);
    Formatter->EcrireInteger(static_cast<int32_t>(static_cast<uint32_t>(FCritereComparaison)));
    Formatter->EcrireInteger(FNombreMaxElements);
  }

  // Reads the header into the settings, then sizes the storage with the slot count read (kept in
  // NombreTotalLu for the shape). What the stream says is checked: a page size below 1 and a negative
  // slot count are refused (EReadError). The array never owns what it reads: LibererElements ends
  // False whatever the stream says. The criterion was an address or a number of the writer's
  // process: it is read back as 0. An owning array releases its old elements first.
  void Deserialiser(IFormatter* Formatter, TClassRef Format) override {
    (void)Format;
    LibererElementsLus();
    Vider();
    bool Liberer = false, AvecDoublons = false, ToujoursTrie = false, Dynamique = false;
    int32_t NombreTotal = 0, ElementsParPage = 0, Critere = 0, NombreMax = 0;
    Formatter->LireBooleen(Liberer);
    Formatter->LireInteger(NombreTotal);
    Formatter->LireBooleen(AvecDoublons);
    Formatter->LireBooleen(ToujoursTrie);
    Formatter->LireInteger(ElementsParPage);
    Formatter->LireBooleen(Dynamique);
    Formatter->LireInteger(Critere);
    Formatter->LireInteger(NombreMax);
    VerifierLecture(Formatter);
    if (ElementsParPage < 1) detail::FluxTableauInvalide("ElementsParPage");
    if (NombreTotal < 0) detail::FluxTableauInvalide("NombreTotalElements");
    FLibererElements = false;
    FAvecDoublons = AvecDoublons;
    FToujoursTrie = ToujoursTrie;
    FTriInverse = false;
    FElementsParPage = ElementsParPage;
    FDynamique = Dynamique;
    FCritereComparaison = 0;
    FDonneeComparaison = 0;
    FNombreMaxElements = NombreMax;
    FNombreTotalLu = NombreTotal;
  }

 protected:
  // An element just read: it belongs to the array from now on (for the element classes whose reads
  // make objects).
  static void PrendreElementLu(TElement& Element) {
    if constexpr (ElementsLusPossedes<E>) E::PrendreLu(Element);
  }
  // Frees an element read when the read fails after it.
  void LibererElementLu(TElement& Element) {
    if constexpr (ElementsLusPossedes<E>)
      E::LibererLu(Element);
    else
      LibererElement(Element);
  }
  // The read is whole: its objects are the array's.
  void GarderElementsLus() { FPossedeElementsLus = ElementsLusPossedes<E>; }
  // Frees the objects read that the array still holds, each once, and empties it.
  void LibererElementsLus() {
    if constexpr (ElementsLusPossedes<E>) {
      if (!std::exchange(FPossedeElementsLus, false)) return;
      std::vector<TElement> Liberes;
      for (int32_t i = 0; i < GetNombreTotalElements(); ++i) {
        if (IndiceVide(i)) continue;
        TElement Element = GetElementIndice(i);
        if (std::find(Liberes.begin(), Liberes.end(), Element) != Liberes.end()) continue;
        Liberes.push_back(Element);
        E::LibererLu(Element);
      }
      SetNombreTotalElements(0);
    }
  }

  // Raises EReadError when the last read of the formatter came up short.
  static void VerifierLecture(IFormatter* Formatter) {
    if (Formatter->GetLectureIncomplete()) detail::FluxTableauInvalide("fin du flux");
  }

  // Releases Ancien, which just left its slot, unless another slot still holds an equal element (an
  // element stored twice is released when its last copy leaves). The scan is linear so that an array
  // whose order was broken by Inserer cannot hide a copy from a bisection.
  void LibererSiAbsent(TElement& Ancien) {
    if (!FLibererElements) return;
    const int32_t Nombre = GetNombreElements();
    for (int32_t r = 0; r < Nombre; ++r)
      if (E::Comparer(Ancien, GetElement(r), FCritereComparaison, FDonneeComparaison) == 0) return;
    LibererElement(Ancien);
  }

  // Exchanges and moves keep both elements in the array: release is suspended while they run.
  struct TSansLiberation {
    explicit TSansLiberation(TCustomArrayClass& A) : Tableau(A), Ancien(A.FLibererElements) {
      A.FLibererElements = false;
    }
    ~TSansLiberation() { Tableau.FLibererElements = Ancien; }
    TSansLiberation(const TSansLiberation&) = delete;
    TSansLiberation& operator=(const TSansLiberation&) = delete;
    TCustomArrayClass& Tableau;
    bool Ancien;
  };

  // The template's own fields, in the system's order. FNombreTotal is the slot count of the
  // contiguous and fixed shapes (0 in the paged shape).
  TCustomTracable* FTracable = nullptr;
  int32_t FNombreTotal = 0;
  int32_t FElementsParPage = 1;
  uintptr_t FCritereComparaison = 0;
  int32_t FDonneeComparaison = 0;
  int32_t FNombreMaxElements = 0;
  bool FAvecDoublons = false;
  bool FToujoursTrie = false;
  bool FTriInverse = false;
  bool FDynamique = false;
  bool FLibererElements = false;
  bool FPossedeElementsLus = false;
  // The slot count read by Deserialiser, for the shape's body.
  int32_t FNombreTotalLu = 0;

 private:
  void ViderPourEchange(int32_t Indice) {
    ViderIndice(Indice);
    if (FDynamique) Tronquer();
  }

  static TCustomArrayClass* MemeType(TCustomArray* Autre) {
    auto* Tableau = dynamic_cast<TCustomArrayClass*>(Autre);
    if (!Tableau) detail::TranstypageTableauIncorrect();
    return Tableau;
  }

  static std::vector<TElement> ElementsDe(TCustomArray* Autre) {
    std::vector<TElement> Elements;
    const int32_t Nombre = Autre->GetNombreElements();
    if (Nombre <= 0) return Elements;
    auto* Tableau = MemeType(Autre);
    Elements.reserve(static_cast<size_t>(Nombre));
    for (int32_t r = 0; r < Nombre; ++r) Elements.push_back(Tableau->GetElement(r));
    return Elements;
  }
};

template <class E>
const TClass& TCustomArrayClass<E>::StaticClass() {
  return ClasseDeModele<TCustomArrayClass, TCustomArray>("_CUSTOM_ARRAY_CLASS_");
}

}  // namespace kz
