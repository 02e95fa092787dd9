#pragma once
// The three storage shapes of the array template (TemplateArray.h):
//
// - TArrayClass (the system's _ARRAY_CLASS_), contiguous: one block of slots whose count is a multiple
//   of ElementsParPage, with an occupancy bit per slot. Every array the system creates has this shape.
// - TPagedArrayClass (_PAGED_ARRAY_CLASS_): a list of pages, each a contiguous array of ElementsParPage
//   slots, dynamic and not owning, freed when trailing pages empty out.
// - TFixedArrayClass (_FIXED_ARRAY_CLASS_): a contiguous array of an exact size in which every slot
//   counts as filled after each resize.
//
// Serialised body, after the template's header:
//   contiguous, fixed: NombreElements Int32; one Boolean byte per slot (1 filled, 0 empty); then for each
//                      filled slot in increasing order its number (Int32) and the element (E::Ecrire).
//   paged:             page count Int32; each page as an object "_ARRAY_CLASS_" with its own header and body.
// Reading checks everything against the stream: slot counts (whole pages, bytes left), occupancy bytes
// (0 or 1, as many 1 as NombreElements), slot numbers (filled, increasing) and page sizes; a damaged
// stream raises EReadError (EInvalidCast for a page of another class) and leaves a valid array.
#include <algorithm>
#include <climits>
#include <cstdint>
#include <new>
#include <string>
#include <utility>
#include <vector>

#include "framework/ArrayOfBit.h"
#include "framework/TemplateArray.h"
#include "platform/rtl/ALaSortie.h"

namespace kz {

namespace detail {
[[noreturn]] void MemoireInsuffisante();
}  // namespace detail

template <class E>
class TArrayClass : public TCustomArrayClass<E> {
  KZ_CLASSE(TArrayClass, TCustomArrayClass<E>)
 public:
  using TElement = typename E::TElement;

  // The blank instance that the object stream fills.
  TArrayClass() = default;
  // No storage until the first write.
  TArrayClass(int32_t ElementsParPage, bool Dynamique, bool LibererElements, bool AvecRamasseMiettes)
      : TCustomArrayClass<E>(ElementsParPage, Dynamique, LibererElements, AvecRamasseMiettes) {}

  int32_t GetNombreTotalElements() const override { return this->FNombreTotal; }
  int32_t GetNombreElements() const override { return FNombreElements; }

  // Rounded up to whole pages. Kept slots keep their values, new slots hold TElement{}; elements cut
  // off are dropped without being released.
  void SetNombreTotalElements(int32_t Nombre) override {
    if (Nombre == this->FNombreTotal) return;
    const int32_t Nouveau = ArrondiPages(Nombre);
    if (Nouveau == this->FNombreTotal) return;
    Redimensionner(Nouveau);
    FOccupation.SetTaille(Nouveau);
    FNombreElements = FOccupation.CompterBits(TArrayOfBit::PositionExtreme, TArrayOfBit::PositionExtreme);
  }

  TElement GetElementIndice(int32_t Indice) const override {
    return Indice >= 0 && static_cast<size_t>(Indice) < FStockage.size() ? FStockage[Indice] : E::Vide();
  }

  // An owning array releases the element it overwrites when it differs from Valeur and no other slot
  // holds it. A write that leaves a hole below NombreElements switches ToujoursTrie off, unsorted.
  void SetElementIndice(const TElement& Valeur, int32_t Indice) override {
    if (Indice < 0) return;
    TElement Nouveau(Valeur);  // Valeur may live in the storage that a resize moves
    if (Indice >= this->FNombreTotal) this->SetNombreTotalElements(Indice + 1);
    bool Remplace = false;
    TElement Ancien{};
    if (FOccupation.Bit(Indice)) {
      if (this->FLibererElements &&
          E::Comparer(Nouveau, FStockage[Indice], this->FCritereComparaison, this->FDonneeComparaison) != 0) {
        Ancien = FStockage[Indice];
        Remplace = true;
      }
    } else {
      ++FNombreElements;
      FOccupation.ActiverBit(Indice);
    }
    FStockage[Indice] = std::move(Nouveau);
    if (Remplace) this->LibererSiAbsent(Ancien);
    if (this->FToujoursTrie && PremierIndiceLibre() < FNombreElements) this->FToujoursTrie = false;
  }

  void ViderIndice(int32_t Indice) override {
    if (!FOccupation.Bit(Indice)) return;
    --FNombreElements;
    FOccupation.DesactiverBit(Indice);
    FStockage[Indice] = E::Vide();
  }

  bool IndiceVide(int32_t Indice) const override { return !FOccupation.Bit(Indice); }

  int32_t IndiceDeRang(int32_t Rang) const override {
    if (FNombreElements == 0 || Rang < 0) return -1;
    if (Rang >= FNombreElements) return this->FNombreTotal;
    return FOccupation.PositionBitNumero(Rang + 1);
  }

  int32_t RangDIndice(int32_t Indice) const override { return FOccupation.CompterBits(0, Indice) - 1; }

  int32_t PremierIndiceLibre() const override { return FOccupation.PremierBitZero(); }

  int32_t IndiceLibreSuivant(int32_t Indice) const override {
    const int32_t Libre = FOccupation.BitZeroSuivant(1, Indice);
    if (Libre >= 0) return Libre;
    return static_cast<int32_t>(std::max<int64_t>(int64_t{Indice} + 1, this->FNombreTotal));
  }

  void Tronquer() override { this->SetNombreTotalElements(FOccupation.DernierBitUn() + 1); }

  // Deletion of slot N - 1 with one block move of the elements after it; the storage is then trimmed,
  // dynamic or not. The deleted element is released only when it was the last one (through Effacer).
  bool SupprimerIndice(int32_t N) override {
    const int32_t S = N - 1;
    if (S < 0 || S >= this->FNombreTotal) return false;
    const int32_t Dernier = IndiceDeRang(FNombreElements - 1);
    if (Dernier < S) return false;
    const bool Rempli = FOccupation.Bit(S);
    if (Dernier > S) {
      std::move(FStockage.begin() + S + 1, FStockage.begin() + Dernier + 1, FStockage.begin() + S);
      FStockage[Dernier] = TElement{};
      FOccupation.SupprimerBit(S);
      if (Rempli) --FNombreElements;
      Tronquer();
    } else {
      this->Effacer(S, true);
    }
    return Rempli;
  }

  // Opens slot I with one block move of the elements from I to the last one; slot I is then empty.
  bool InsererIndice(int32_t I) override {
    if (I < 0 || I >= this->FNombreTotal) return false;
    const int32_t Dernier = IndiceDeRang(FNombreElements - 1);
    if (Dernier >= I) {
      // Inserer grows a full storage first; a direct call gets the room it needs too.
      if (Dernier + 1 >= this->FNombreTotal) this->SetNombreTotalElements(Dernier + 2);
      std::move_backward(FStockage.begin() + I, FStockage.begin() + Dernier + 1, FStockage.begin() + Dernier + 2);
      FStockage[I] = TElement{};
      FOccupation.InsererBit(I);
    }
    return true;
  }

  void Serialiser(IFormatter* Formatter, TClassRef Format) override {
    TCustomArrayClass<E>::Serialiser(Formatter, Format);
    Formatter->EcrireInteger(FNombreElements);
    std::vector<uint8_t> Occupation(static_cast<size_t>(this->FNombreTotal));
    for (int32_t i = 0; i < this->FNombreTotal; ++i) Occupation[i] = FOccupation.Bit(i) ? 1 : 0;
    if (!Occupation.empty()) Formatter->EcrireTampon(Occupation.data(), this->FNombreTotal);
    for (int32_t i = 0; i < this->FNombreTotal; ++i) {
      if (!Occupation[i]) continue;
      Formatter->EcrireInteger(i);
      E::Ecrire(FStockage[i], Formatter, Format);
    }
  }

  void Deserialiser(IFormatter* Formatter, TClassRef Format) override {
    TCustomArrayClass<E>::Deserialiser(Formatter, Format);
    const int32_t NombreTotal = this->FNombreTotalLu;
    if (!TailleExacte() && NombreTotal % this->FElementsParPage != 0)
      detail::FluxTableauInvalide("NombreTotalElements");
    // The count and one byte per slot must be there before anything is sized by them.
    VerifierNombreLu(*Formatter, int64_t{NombreTotal} + 4, 1);
    this->SetNombreTotalElements(NombreTotal);
    int32_t Nombre = 0;
    Formatter->LireInteger(Nombre);
    std::vector<uint8_t> Occupation(static_cast<size_t>(NombreTotal));
    if (NombreTotal > 0) Formatter->LireTampon(Occupation.data(), NombreTotal);
    this->VerifierLecture(Formatter);
    int32_t Uns = 0;
    for (uint8_t Octet : Occupation) {
      if (Octet > 1) detail::FluxTableauInvalide("occupation");
      Uns += Octet;
    }
    if (Nombre != Uns) detail::FluxTableauInvalide("NombreElements");
    VerifierNombreLu(*Formatter, Nombre, 4);

    // The elements are gathered first, so that a damaged stream leaves no half-filled array; what was
    // read before the damage is released (objects read from the stream belong to nobody else).
    std::vector<std::pair<int32_t, TElement>> Lus;
    Lus.reserve(static_cast<size_t>(Nombre));
    TALaSortie Liberer([&] {
      for (auto& Lu : Lus) this->LibererElementLu(Lu.second);
    });
    int32_t Precedent = -1;
    for (int32_t n = 0; n < Nombre; ++n) {
      int32_t Indice = -1;
      Formatter->LireInteger(Indice);
      this->VerifierLecture(Formatter);
      if (Indice <= Precedent || Indice >= NombreTotal || !Occupation[Indice]) detail::FluxTableauInvalide("indice");
      Precedent = Indice;
      Lus.emplace_back(Indice, this->LireElement(Formatter, Format));
      this->PrendreElementLu(Lus.back().second);
      this->VerifierLecture(Formatter);
    }
    Liberer.Annuler();
    this->GarderElementsLus();
    for (int32_t i = 0; i < NombreTotal; ++i) {
      if (Occupation[i])
        FOccupation.ActiverBit(i);
      else
        FOccupation.DesactiverBit(i);
    }
    FNombreElements = Nombre;
    for (auto& Lu : Lus) SetElementIndice(Lu.second, Lu.first);
  }

 protected:
  // Whether the slot count is exact rather than whole pages (the fixed shape).
  virtual bool TailleExacte() const { return false; }

  int32_t ArrondiPages(int32_t Nombre) const {
    if (Nombre <= 0) return 0;
    const int64_t Page = this->FElementsParPage;
    const int64_t Pages = Nombre / Page + (Nombre % Page > 0 ? 1 : 0);
    if (Pages * Page > INT32_MAX) detail::MemoireInsuffisante();
    return static_cast<int32_t>(Pages * Page);
  }

  // The storage and the slot count to exactly Nouveau slots; the occupancy is the caller's.
  void Redimensionner(int32_t Nouveau) {
    try {
      if (Nouveau == 0)
        std::vector<TElement>().swap(FStockage);
      else
        FStockage.resize(static_cast<size_t>(Nouveau));
    } catch (const std::bad_alloc&) {
      detail::MemoireInsuffisante();
    }
    this->FNombreTotal = Nouveau;
  }

  int32_t FNombreElements = 0;
  TArrayOfBit FOccupation{0};
  std::vector<TElement> FStockage;
};

template <class E>
const TClass& TArrayClass<E>::StaticClass() {
  return ClasseDeModele<TArrayClass, TCustomArrayClass<E>>("_ARRAY_CLASS_");
}

template <class E>
class TPagedArrayClass : public TCustomArrayClass<E> {
  KZ_CLASSE(TPagedArrayClass, TCustomArrayClass<E>)
 public:
  using TElement = typename E::TElement;
  using TPage = TArrayClass<E>;

  // The blank instance that the object stream fills.
  TPagedArrayClass() = default;
  // No page until the first write.
  TPagedArrayClass(int32_t ElementsParPage, bool Dynamique, bool LibererElements, bool AvecRamasseMiettes)
      : TCustomArrayClass<E>(ElementsParPage, Dynamique, LibererElements, AvecRamasseMiettes) {}

  int32_t NombrePages() const { return static_cast<int32_t>(FPages.size()); }
  // REQUIRES: 0 <= Numero < NombrePages().
  const TPage& Page(int32_t Numero) const { return *FPages[Numero]; }

  int32_t GetNombreTotalElements() const override {
    return static_cast<int32_t>(std::min<int64_t>(int64_t{NombrePages()} * this->FElementsParPage, INT32_MAX));
  }
  int32_t GetNombreElements() const override {
    int32_t Nombre = 0;
    for (const auto& Page : FPages) Nombre += Page->GetNombreElements();
    return Nombre;
  }

  // Adds or frees whole pages (the last one first); elements of freed pages are not released.
  void SetNombreTotalElements(int32_t Nombre) override {
    const int64_t Page = this->FElementsParPage;
    const int64_t Cible = Nombre <= 0 ? 0 : Nombre / Page + (Nombre % Page > 0 ? 1 : 0);
    while (NombrePages() > Cible) FPages.pop_back();
    while (NombrePages() < Cible) FPages.emplace_back(Create<TPage>(this->FElementsParPage, true, false, false));
  }

  // A slot whose page holds no storage reads as the empty value.
  TElement GetElementIndice(int32_t Indice) const override {
    if (Indice < 0 || Indice >= GetNombreTotalElements()) return E::Vide();
    return FPages[Indice / this->FElementsParPage]->GetElementIndice(Indice % this->FElementsParPage);
  }
  // Pages neither own elements nor keep a sort: an overwrite releases nothing and never switches
  // ToujoursTrie off.
  void SetElementIndice(const TElement& Valeur, int32_t Indice) override {
    if (Indice < 0) return;
    TElement Nouveau(Valeur);
    if (Indice >= GetNombreTotalElements()) SetNombreTotalElements(Indice + 1);
    FPages[Indice / this->FElementsParPage]->SetElementIndice(Nouveau, Indice % this->FElementsParPage);
  }
  // The page's Effacer: a page that no longer holds anything frees its storage.
  void ViderIndice(int32_t Indice) override {
    if (Indice < 0 || Indice >= GetNombreTotalElements()) return;
    FPages[Indice / this->FElementsParPage]->Effacer(Indice % this->FElementsParPage, true);
  }
  bool IndiceVide(int32_t Indice) const override {
    if (Indice < 0 || Indice >= GetNombreTotalElements()) return true;
    return FPages[Indice / this->FElementsParPage]->IndiceVide(Indice % this->FElementsParPage);
  }

  // -1 for a rank at or beyond NombreElements.
  int32_t IndiceDeRang(int32_t Rang) const override {
    if (Rang < 0) return -1;
    for (int32_t p = 0; p < NombrePages(); ++p) {
      const int32_t Nombre = FPages[p]->GetNombreElements();
      if (Rang < Nombre) return FPages[p]->IndiceDeRang(Rang) + p * this->FElementsParPage;
      Rang -= Nombre;
    }
    return -1;
  }
  int32_t RangDIndice(int32_t Indice) const override {
    if (Indice < 0) return -1;
    if (Indice >= GetNombreTotalElements()) return GetNombreElements() - 1;
    const int32_t Numero = Indice / this->FElementsParPage;
    int32_t Avant = 0;
    for (int32_t p = 0; p < Numero; ++p) Avant += FPages[p]->GetNombreElements();
    return Avant + FPages[Numero]->RangDIndice(Indice % this->FElementsParPage);
  }

  // Drops the trailing pages that hold nothing.
  void Tronquer() override {
    int32_t Pages = NombrePages();
    while (Pages > 0 && FPages[Pages - 1]->GetNombreElements() == 0) --Pages;
    SetNombreTotalElements(Pages * this->FElementsParPage);
  }

  int32_t PremierIndiceLibre() const override {
    for (int32_t p = 0; p < NombrePages(); ++p) {
      const int32_t Libre = FPages[p]->PremierIndiceLibre();
      if (Libre < this->FElementsParPage) return p * this->FElementsParPage + Libre;
    }
    return GetNombreTotalElements();
  }
  int32_t IndiceLibreSuivant(int32_t Indice) const override {
    const int32_t Page = this->FElementsParPage;
    // -1 searches from slot 0 (with one slot per page, -1 div 1 would name a page -1).
    if (Indice < -1) Indice = -1;
    int32_t P = Indice < 0 ? 0 : Indice / Page, K = Indice < 0 ? -1 : Indice % Page;
    int32_t Debut = P * Page;
    if (P >= NombrePages()) return Debut;
    for (; P < NombrePages(); ++P) {
      const int32_t Libre = FPages[P]->IndiceLibreSuivant(K);
      if (Libre < Page) return Debut + Libre;
      K = -1;
      Debut += Page;
    }
    return Debut;
  }

  void Serialiser(IFormatter* Formatter, TClassRef Format) override {
    TCustomArrayClass<E>::Serialiser(Formatter, Format);
    Formatter->EcrireInteger(NombrePages());
    for (const auto& Page : FPages) Formatter->EcrireObjet(Page.get(), Format);
  }

  // Pages are read as this instance's own contiguous class: the name in the stream ("_ARRAY_CLASS_")
  // is the same for every element type and is not registered. A page must be one page long or empty,
  // dynamic and unsorted, as this shape makes them.
  void Deserialiser(IFormatter* Formatter, TClassRef Format) override {
    TCustomArrayClass<E>::Deserialiser(Formatter, Format);
    if (this->FNombreTotalLu != 0) detail::FluxTableauInvalide("NombreTotalElements");
    int32_t NombrePagesLu = 0;
    Formatter->LireInteger(NombrePagesLu);
    this->VerifierLecture(Formatter);
    // A page costs at least its two names, its header and its count.
    VerifierNombreLu(*Formatter, NombrePagesLu, 4 + 13 + 4 + 3 + 20 + 4);
    if (int64_t{NombrePagesLu} * this->FElementsParPage > INT32_MAX) detail::FluxTableauInvalide("nombre de pages");
    std::vector<TPtr<TPage>> Pages;
    Pages.reserve(static_cast<size_t>(NombrePagesLu));
    for (int32_t p = 0; p < NombrePagesLu; ++p) {
      std::string Nom, NomFormat;
      Formatter->LireChaine(Nom);
      this->VerifierLecture(Formatter);
      if (Nom != "_ARRAY_CLASS_") {
        if (Nom == "NIL") detail::FluxTableauInvalide("page");
        detail::TranstypageTableauIncorrect();
      }
      Formatter->LireChaine(NomFormat);
      this->VerifierLecture(Formatter);
      if (NomFormat != "NIL") detail::FluxTableauInvalide("format de page");
      TPtr<TPage> Page(new TPage());
      Page->Deserialiser(Formatter, nullptr);
      Page->AfterConstruction();
      const int32_t Taille = Page->GetNombreTotalElements();
      if (Page->ElementsParPage() != this->FElementsParPage || (Taille != 0 && Taille != this->FElementsParPage) ||
          !Page->Dynamique() || Page->GetToujoursTrie())
        detail::FluxTableauInvalide("page");
      Pages.push_back(std::move(Page));
    }
    FPages = std::move(Pages);
  }

 private:
  std::vector<TPtr<TPage>> FPages;
};

template <class E>
const TClass& TPagedArrayClass<E>::StaticClass() {
  return ClasseDeModele<TPagedArrayClass, TCustomArrayClass<E>>("_PAGED_ARRAY_CLASS_");
}

template <class E>
class TFixedArrayClass : public TArrayClass<E> {
  KZ_CLASSE(TFixedArrayClass, TArrayClass<E>)
 public:
  using TElement = typename E::TElement;

  // The blank instance that the object stream fills.
  TFixedArrayClass() = default;
  TFixedArrayClass(int32_t ElementsParPage, bool Dynamique, bool LibererElements, bool AvecRamasseMiettes)
      : TArrayClass<E>(ElementsParPage, Dynamique, LibererElements, AvecRamasseMiettes) {}
  // CreateFixe: Taille slots, every one filled with TElement{}, 32 slots per page, not dynamic, and
  // NombreMaxElements Taille.
  TFixedArrayClass(int32_t Taille, bool LibererElements, bool AvecRamasseMiettes)
      : TArrayClass<E>(32, false, LibererElements, AvecRamasseMiettes) {
    TFixedArrayClass::SetNombreTotalElements(Taille);
    this->FNombreMaxElements = Taille;
  }

  // Exactly Nombre slots, every one filled (new slots hold TElement{}). 0 frees everything, so that
  // the counts never describe slots that are gone.
  void SetNombreTotalElements(int32_t Nombre) override {
    if (Nombre <= 0) {
      this->Redimensionner(0);
      this->FOccupation.SetTaille(0);
      this->FNombreElements = 0;
      return;
    }
    if (Nombre == this->FNombreTotal) return;
    this->Redimensionner(Nombre);
    this->FOccupation.SetTaille(Nombre);
    std::fill(this->FOccupation.Mots(), this->FOccupation.Mots() + this->FOccupation.NombreMots(), ~uint32_t{0});
    this->FOccupation.SetTaille(Nombre);  // clears the bits beyond the size again
    this->FNombreElements = Nombre;
  }

  // An owning array erases and releases every element and ends empty; otherwise every slot is reset
  // to TElement{} and still counts as an element.
  void Vider() override {
    if (this->FLibererElements) {
      TCustomArrayClass<E>::Vider();
      return;
    }
    for (auto& Element : this->FStockage) Element = TElement{};
  }

  // Every slot counts as filled, so the last slot has no room to move into: its value is pushed out of
  // the fixed size (Inserer has just added that slot for the purpose).
  bool InsererIndice(int32_t I) override {
    if (I < 0 || I >= this->FNombreTotal) return false;
    const int32_t Dernier = this->IndiceDeRang(this->FNombreElements - 1);
    if (Dernier < I) return true;
    const int32_t Fin = std::min(Dernier, this->FNombreTotal - 2);
    auto Debut = this->FStockage.begin();
    std::move_backward(Debut + I, Debut + Fin + 1, Debut + Fin + 2);
    this->FStockage[I] = TElement{};
    this->FOccupation.InsererBit(I);
    this->FNombreElements = this->FOccupation.CompterBits(TArrayOfBit::PositionExtreme, TArrayOfBit::PositionExtreme);
    return true;
  }

 protected:
  bool TailleExacte() const override { return true; }
};

template <class E>
const TClass& TFixedArrayClass<E>::StaticClass() {
  return ClasseDeModele<TFixedArrayClass, TArrayClass<E>>("_FIXED_ARRAY_CLASS_");
}

}  // namespace kz
