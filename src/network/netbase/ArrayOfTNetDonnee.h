#pragma once
// The list in which a network file keeps its data objects: references compared by name without regard
// to letter case (the user's locale), so that with "AvecDoublons" off a file refuses a second object
// of the same name. Elements are freed by a list made with LibererElements, and those a list read
// with it. An element is written as an object of the binary object stream with the list's format
// class.
#include <cstdint>
#include <string>

#include "framework/TemplateArrayFormes.h"

namespace kz {

class TCustomNetDonnee;
class TArrayOfTNetDonnee;

struct TMethodesTNetDonnee {
  using TElement = TCustomNetDonnee*;

  static TCustomNetDonnee* Vide() { return nullptr; }
  static void Copier(TCustomNetDonnee* const& Valeur, TCustomNetDonnee*& Copie, TObject* Contexte) {
    (void)Contexte;
    Copie = Valeur;
  }
  // The names, letter case aside: -1, 0 or 1; a null element counts as the empty name.
  static int8_t Comparer(TCustomNetDonnee* const& Valeur1, TCustomNetDonnee* const& Valeur2, uintptr_t Critere,
                         int32_t Donnee);
  // Block "Element" labelled "TCustomNetDonnee" holding the object's own trace.
  static std::string Tracer(TCustomNetDonnee* const& Valeur, bool Detail, TCustomTraceur* Traceur);
  static void Ecrire(TCustomNetDonnee* const& Valeur, IFormatter* Formatter, TClassRef Format);
  // An object of a TCustomNetDonnee class (EReadError for another).
  static TCustomNetDonnee* Lire(IFormatter* Formatter, TClassRef Format);
  // An object read belongs to the list that read it: out of the collector, freed with the list.
  static void PrendreLu(TCustomNetDonnee*& Element);
  static void LibererLu(TCustomNetDonnee*& Element);
  static TArrayOfTNetDonnee* CreerTableau(int32_t ElementsParPage, bool Dynamique, bool LibererElements,
                                          bool AvecRamasseMiettes);
};

class TArrayOfTNetDonnee final : public TArrayClass<TMethodesTNetDonnee> {
  KZ_CLASSE(TArrayOfTNetDonnee, TArrayClass<TMethodesTNetDonnee>)
 public:
  TArrayOfTNetDonnee() = default;
  TArrayOfTNetDonnee(int32_t ElementsParPage, bool Dynamique, bool LibererElements, bool AvecRamasseMiettes)
      : TArrayClass(ElementsParPage, Dynamique, LibererElements, AvecRamasseMiettes) {}

  void LibererElement(TCustomNetDonnee*& Element) override;
};

}  // namespace kz
