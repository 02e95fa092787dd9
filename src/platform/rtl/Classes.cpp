/*
 * Three pointer lists over std::vector that differ in what removal does: TList only forgets the
 * pointer, TObjectList frees the object when it owns its items, and TInterfaceList gives a
 * reference back. An index outside the list raises EListeIndex before anything changes. Remove
 * finds the first match through IndexOf and leaves the rest to Delete, so the ownership rule is
 * applied there.
 */
#include "platform/rtl/Classes.h"

#include <algorithm>
#include <string>

namespace kz {

namespace {
[[noreturn]] void ErreurIndex(int32_t Index) {
  throw EListeIndex("Index de liste hors limites (" + std::to_string(Index) + ")");
}
}  // namespace

// On an empty list First() asks for index 0 and Last() for -1, and both raise here.
void TList::VerifierIndex(int32_t Index) const {
  if (Index < 0 || Index >= Count()) ErreurIndex(Index);
}
void* TList::Get(int32_t Index) const {
  VerifierIndex(Index);
  return FElements[Index];
}
void TList::Put(int32_t Index, void* Element) {
  VerifierIndex(Index);
  FElements[Index] = Element;
}
int32_t TList::Add(void* Element) {
  FElements.push_back(Element);
  return Count() - 1;
}
void TList::Insert(int32_t Index, void* Element) {
  // Index may equal Count(), which appends; VerifierIndex would refuse that position.
  if (Index < 0 || Index > Count()) ErreurIndex(Index);
  FElements.insert(FElements.begin() + Index, Element);
}
void TList::Delete(int32_t Index) {
  VerifierIndex(Index);
  FElements.erase(FElements.begin() + Index);
}
int32_t TList::Remove(void* Element) {
  int32_t Index = IndexOf(Element);
  if (Index >= 0) Delete(Index);
  return Index;
}
int32_t TList::IndexOf(void* Element) const {
  auto It = std::find(FElements.begin(), FElements.end(), Element);
  return It == FElements.end() ? -1 : static_cast<int32_t>(It - FElements.begin());
}
// The pointers are dropped; what they point to is left alone.
void TList::Clear() { FElements.clear(); }

KZ_IMPLEMENTER_CLASSE(TObjectList)

TObjectList::~TObjectList() { Clear(); }

void TObjectList::VerifierIndex(int32_t Index) const {
  if (Index < 0 || Index >= Count()) ErreurIndex(Index);
}
TObject* TObjectList::Items(int32_t Index) const {
  VerifierIndex(Index);
  return FElements[Index];
}
void TObjectList::SetItems(int32_t Index, TObject* Objet) {
  VerifierIndex(Index);
  TObject* Ancien = FElements[Index];
  // The new item is in its slot before the old one is freed, so a destructor that reads the list
  // does not meet a dying object there. Putting the same object back frees nothing.
  FElements[Index] = Objet;
  if (FOwnsObjects && Ancien != Objet) kz::Free(Ancien);
}
int32_t TObjectList::Add(TObject* Objet) {
  FElements.push_back(Objet);
  return Count() - 1;
}
void TObjectList::Insert(int32_t Index, TObject* Objet) {
  if (Index < 0 || Index > Count()) ErreurIndex(Index);
  FElements.insert(FElements.begin() + Index, Objet);
}
void TObjectList::Delete(int32_t Index) {
  VerifierIndex(Index);
  TObject* Ancien = FElements[Index];
  FElements.erase(FElements.begin() + Index);
  // Freed last, when the list is already consistent without it.
  if (FOwnsObjects) kz::Free(Ancien);
}
int32_t TObjectList::Remove(TObject* Objet) {
  int32_t Index = IndexOf(Objet);
  if (Index >= 0) Delete(Index);
  return Index;
}
TObject* TObjectList::Extract(TObject* Objet) {
  int32_t Index = IndexOf(Objet);
  if (Index < 0) return nullptr;
  // Delete is not used here, since it would free an owned object; from now on the caller holds it.
  FElements.erase(FElements.begin() + Index);
  return Objet;
}
int32_t TObjectList::IndexOf(const TObject* Objet) const {
  auto It = std::find(FElements.begin(), FElements.end(), Objet);
  return It == FElements.end() ? -1 : static_cast<int32_t>(It - FElements.begin());
}
void TObjectList::Clear() {
  // Items are taken out one by one, last first, so a destructor that looks at the list sees it whole.
  while (!FElements.empty()) {
    // The list is read afresh on each turn, so an item added by a destructor is taken out too.
    TObject* Ancien = FElements.back();
    FElements.pop_back();
    if (FOwnsObjects) kz::Free(Ancien);
  }
}

// --- TInterfaceList

KZ_IMPLEMENTER_CLASSE(TInterfaceList)

TInterfaceList::~TInterfaceList() { Clear(); }

void TInterfaceList::VerifierIndex(int32_t Index) const {
  if (Index < 0 || Index >= Count()) ErreurIndex(Index);
}
IInterface* TInterfaceList::Items(int32_t Index) const {
  VerifierIndex(Index);
  return FElements[Index];
}
int32_t TInterfaceList::Add(IInterface* Element) {
  // The list holds one reference for each entry: an object added twice must leave twice. A null
  // entry is stored without one.
  if (Element) Element->_AddRef();
  FElements.push_back(Element);
  return Count() - 1;
}
void TInterfaceList::Insert(int32_t Index, IInterface* Element) {
  if (Index < 0 || Index > Count()) ErreurIndex(Index);
  if (Element) Element->_AddRef();
  FElements.insert(FElements.begin() + Index, Element);
}
void TInterfaceList::Delete(int32_t Index) {
  VerifierIndex(Index);
  IInterface* Ancien = FElements[Index];
  FElements.erase(FElements.begin() + Index);
  // Last, because the object may be gone once its reference is given back.
  if (Ancien) Ancien->_Release();
}
int32_t TInterfaceList::Remove(IInterface* Element) {
  int32_t Index = IndexOf(Element);
  if (Index >= 0) Delete(Index);
  return Index;
}
int32_t TInterfaceList::IndexOf(const IInterface* Element) const {
  auto It = std::find(FElements.begin(), FElements.end(), Element);
  return It == FElements.end() ? -1 : static_cast<int32_t>(It - FElements.begin());
}
void TInterfaceList::Clear() {
  while (!FElements.empty()) {
    IInterface* Ancien = FElements.back();
    FElements.pop_back();
    if (Ancien) Ancien->_Release();
  }
}

}  // namespace kz
