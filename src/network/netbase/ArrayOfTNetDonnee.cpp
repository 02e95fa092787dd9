/*
 * Supplies the operations on data-object references that the list template is parameterised with:
 * comparison by name, tracing, streaming and release. The comparison decides which elements count
 * as duplicates, while the reading and freeing methods settle who owns an object.
 */
#include "network/netbase/ArrayOfTNetDonnee.h"

#include "framework/RamasseMiettes.h"
#include "framework/Tracable.h"
#include "network/netbase/CustomNetDonnee.h"
#include "platform/os/Collation.h"

namespace kz {

KZ_IMPLEMENTER_CLASSE(TArrayOfTNetDonnee)

int8_t TMethodesTNetDonnee::Comparer(TCustomNetDonnee* const& Valeur1, TCustomNetDonnee* const& Valeur2,
                                     uintptr_t Critere, int32_t Donnee) {
  (void)Critere;
  (void)Donnee;
  // Two null elements therefore compare equal, and a null element equals an object whose name is
  // empty.
  const std::string Nom1 = Valeur1 ? Valeur1->Nom() : std::string();
  const std::string Nom2 = Valeur2 ? Valeur2->Nom() : std::string();
  const int32_t Resultat = ComparerTextesLocale(Nom1, Nom2, COLLATION_IGNORER_CASSE);
  // Reduced to its sign before narrowing: a result of 256 cast directly to int8_t would become 0
  // and make two different names look equal.
  return static_cast<int8_t>(Resultat < 0 ? -1 : Resultat > 0 ? 1 : 0);
}

std::string TMethodesTNetDonnee::Tracer(TCustomNetDonnee* const& Valeur, bool Detail, TCustomTraceur* Traceur) {
  return TracerBlocElement(Traceur, "TCustomNetDonnee",
                           [&](TCustomTraceur* T) { return TCustomTracable::TracerObjet(Valeur, Detail, T); });
}

void TMethodesTNetDonnee::Ecrire(TCustomNetDonnee* const& Valeur, IFormatter* Formatter, TClassRef Format) {
  Formatter->EcrireObjet(Valeur, Format);
}

TCustomNetDonnee* TMethodesTNetDonnee::Lire(IFormatter* Formatter, TClassRef Format) {
  // The cast checks nothing itself; it relies on the class passed to LireObjet as the one
  // required.
  return static_cast<TCustomNetDonnee*>(Formatter->LireObjet(Format, &TCustomNetDonnee::StaticClass()));
}

void TMethodesTNetDonnee::PrendreLu(TCustomNetDonnee*& Element) { ReprendreDuRamasseMiettes(Element); }

// Taking the reference lets the caller's slot become null too, leaving no dangling pointer.
void TMethodesTNetDonnee::LibererLu(TCustomNetDonnee*& Element) { FreeAndNil(Element); }

TArrayOfTNetDonnee* TMethodesTNetDonnee::CreerTableau(int32_t ElementsParPage, bool Dynamique, bool LibererElements,
                                                      bool AvecRamasseMiettes) {
  return Create<TArrayOfTNetDonnee>(ElementsParPage, Dynamique, LibererElements, AvecRamasseMiettes);
}

void TArrayOfTNetDonnee::LibererElement(TCustomNetDonnee*& Element) { FreeAndNil(Element); }

}  // namespace kz
