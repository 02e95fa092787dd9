#pragma once
// Data connectors: the network objects through which a kind of interlocutor reaches a store of data.
// Every network table keeps a list of them and an interlocutor type walks its own when it begins,
// validates, serialises or ends a transaction. Every object handed out as a connector also answers
// ITransactionnel. The controller implements no connector: the lists stay empty.
//
// The list holds counted references. Any two connectors compare equal, so a search finds the first
// one whatever is sought, and with "AvecDoublons" off a list refuses a second connector. A connector
// is written as nothing: a list read back holds null in every slot that was filled.
#include <cstdint>
#include <memory>
#include <string>

#include "framework/ArrayOfInterface.h"
#include "framework/TemplateArrayFormes.h"
#include "network/objects/IdentifiantReseau.h"

namespace kz {

// A serialisable network object with an identifier; the system calls none of its own operations.
class IConnecteurDeDonnee : public virtual IObjetReseau {
 public:
  KZ_IID("{A9D20305-EEA0-4152-9C75-030FA288B965}")
};

class TArrayOfIConnecteurDeDonnee;

struct TMethodesIConnecteurDeDonnee {
  using TElement = TInterfaceCompte;

  static TInterfaceCompte Vide() { return TInterfaceCompte(); }
  static void Copier(const TInterfaceCompte& Valeur, TInterfaceCompte& Copie, TObject* Contexte) {
    (void)Contexte;
    Copie = Valeur;
  }
  // Always 0, whatever the criterion, the datum or the direction.
  static int8_t Comparer(const TInterfaceCompte&, const TInterfaceCompte&, uintptr_t, int32_t) { return 0; }
  // Block "Element" labelled "IConnecteurDeDonnee" with nothing inside; the empty text for null.
  static std::string Tracer(const TInterfaceCompte& Valeur, bool Detail, TCustomTraceur* Traceur);
  static void Ecrire(const TInterfaceCompte&, IFormatter*, TClassRef) {}
  static TInterfaceCompte Lire(IFormatter*, TClassRef) { return TInterfaceCompte(); }
  static TArrayOfIConnecteurDeDonnee* CreerTableau(int32_t ElementsParPage, bool Dynamique, bool LibererElements,
                                                   bool AvecRamasseMiettes);
};

class TArrayOfIConnecteurDeDonnee final : public TArrayClass<TMethodesIConnecteurDeDonnee> {
  KZ_CLASSE(TArrayOfIConnecteurDeDonnee, TArrayClass<TMethodesIConnecteurDeDonnee>)
 public:
  TArrayOfIConnecteurDeDonnee() = default;
  TArrayOfIConnecteurDeDonnee(int32_t ElementsParPage, bool Dynamique, bool LibererElements, bool AvecRamasseMiettes)
      : TArrayClass(ElementsParPage, Dynamique, LibererElements, AvecRamasseMiettes) {}

  // The connector of that rank (null for an empty slot or one read from a stream).
  IConnecteurDeDonnee* Connecteur(int32_t Rang) const;
};

// The system's _ARRAY_ITERATOR_ over a connector list, which it neither owns nor keeps alive. No
// snapshot: each step reads the list as it then stands.
class TIterateurConnecteurs {
 public:
  explicit TIterateurConnecteurs(const TArrayOfIConnecteurDeDonnee* Tableau) : FTableau(Tableau) {}
  TIterateurConnecteurs(const TIterateurConnecteurs&) = delete;
  TIterateurConnecteurs& operator=(const TIterateurConnecteurs&) = delete;

  // One rank further; True while below the count.
  bool MoveNext() { return ++FPosition < FTableau->GetNombreElements(); }
  // Null before the first step.
  IConnecteurDeDonnee* GetCurrent() const { return FPosition < 0 ? nullptr : FTableau->Connecteur(FPosition); }

 private:
  int32_t FPosition = -1;
  const TArrayOfIConnecteurDeDonnee* FTableau;
};

// A new iterator, starting before the first element; the caller frees it.
std::unique_ptr<TIterateurConnecteurs> GetEnumerator(const TArrayOfIConnecteurDeDonnee* Tableau);

}  // namespace kz
