#pragma once
// The platform's plain lists: TList (untyped pointers) and the owning TObjectList. Only what the
// system uses of them.
#include <cstdint>
#include <vector>

#include "platform/rtl/System.h"

namespace kz {

KZ_EXCEPTION(EListeIndex, EListError)

class TList {
 public:
  TList() = default;
  virtual ~TList() = default;
  TList(const TList&) = delete;
  TList& operator=(const TList&) = delete;

  int32_t Count() const { return static_cast<int32_t>(FElements.size()); }
  void* Get(int32_t Index) const;
  void Put(int32_t Index, void* Element);
  int32_t Add(void* Element);
  void Insert(int32_t Index, void* Element);
  void Delete(int32_t Index);
  int32_t Remove(void* Element);  // index it had, -1 when absent
  int32_t IndexOf(void* Element) const;
  virtual void Clear();
  void* First() const { return Get(0); }
  void* Last() const { return Get(Count() - 1); }

 protected:
  void VerifierIndex(int32_t Index) const;
  std::vector<void*> FElements;
};

// A list of objects that frees its items on removal when it owns them.
class TObjectList : public TObject {
  KZ_CLASSE(TObjectList, TObject)
 public:
  explicit TObjectList(bool OwnsObjects = true) : FOwnsObjects(OwnsObjects) {}
  ~TObjectList() override;

  bool OwnsObjects() const { return FOwnsObjects; }
  void SetOwnsObjects(bool Valeur) { FOwnsObjects = Valeur; }
  int32_t Count() const { return static_cast<int32_t>(FElements.size()); }
  TObject* Items(int32_t Index) const;
  void SetItems(int32_t Index, TObject* Objet);  // frees the replaced item when owning
  int32_t Add(TObject* Objet);
  void Insert(int32_t Index, TObject* Objet);
  void Delete(int32_t Index);  // frees the item when owning
  int32_t Remove(TObject* Objet);
  TObject* Extract(TObject* Objet);  // removes without freeing
  int32_t IndexOf(const TObject* Objet) const;
  void Clear();

 private:
  void VerifierIndex(int32_t Index) const;
  bool FOwnsObjects;
  std::vector<TObject*> FElements;
};

// A list of interface references. It takes a reference (_AddRef) on each item it receives and gives it
// back (_Release) when the item leaves the list; the system's interfaces count nothing, so for them
// both do nothing. Not locked: a list belongs to one thread.
class TInterfaceList : public TObject {
  KZ_CLASSE(TInterfaceList, TObject)
 public:
  TInterfaceList() = default;
  ~TInterfaceList() override;

  int32_t Count() const { return static_cast<int32_t>(FElements.size()); }
  IInterface* Items(int32_t Index) const;
  int32_t Add(IInterface* Element);
  void Insert(int32_t Index, IInterface* Element);
  void Delete(int32_t Index);
  int32_t Remove(IInterface* Element);  // index it had, -1 when absent
  int32_t IndexOf(const IInterface* Element) const;
  void Clear();

 private:
  void VerifierIndex(int32_t Index) const;
  std::vector<IInterface*> FElements;
};

}  // namespace kz
