#pragma once
// The identifier of the network database's records: an unsigned 32-bit number (0 to 4294967295, the
// empty value 0), numbered per table from 1. Its array and its table column are instances of the
// framework's templates: values compare unsigned, trace in unsigned decimal and are written as their
// 4 little-endian bytes. A published property declared with the type name "TypeIdent" becomes a
// TChampIdent column.
#include <cstdint>
#include <string>
#include <vector>

#include "database/TemplateChamp.h"
#include "framework/TemplateArrayFormes.h"

namespace kz {

using TypeIdent = uint32_t;

class TArrayOfIdent;

struct TMethodesIdent {
  using TElement = TypeIdent;

  static TypeIdent Vide() { return 0; }
  static void Copier(const TypeIdent& Valeur, TypeIdent& Copie, TObject* Contexte) {
    (void)Contexte;
    Copie = Valeur;
  }
  // Unsigned; criterion and datum are not used.
  static int8_t Comparer(const TypeIdent& Valeur1, const TypeIdent& Valeur2, uintptr_t Critere, int32_t Donnee) {
    (void)Critere;
    (void)Donnee;
    return Valeur1 < Valeur2 ? -1 : Valeur1 > Valeur2 ? 1 : 0;
  }
  // Block "Element" labelled "Ident" holding the line "Valeur" in unsigned decimal.
  static std::string Tracer(const TypeIdent& Valeur, bool Detail, TCustomTraceur* Traceur);
  static void Ecrire(const TypeIdent& Valeur, IFormatter* Formatter, TClassRef Format) {
    (void)Format;
    Formatter->EcrireCardinal(Valeur);
  }
  static TypeIdent Lire(IFormatter* Formatter, TClassRef Format) {
    (void)Format;
    uint32_t Valeur = 0;
    Formatter->LireCardinal(Valeur);
    return Valeur;
  }
  static TArrayOfIdent* CreerTableau(int32_t ElementsParPage, bool Dynamique, bool LibererElements,
                                     bool AvecRamasseMiettes);
};

class TArrayOfIdent final : public TArrayClass<TMethodesIdent> {
  KZ_CLASSE(TArrayOfIdent, TArrayClass<TMethodesIdent>)
 public:
  TArrayOfIdent() = default;
  TArrayOfIdent(int32_t ElementsParPage, bool Dynamique, bool LibererElements, bool AvecRamasseMiettes)
      : TArrayClass(ElementsParPage, Dynamique, LibererElements, AvecRamasseMiettes) {}
};

struct TTraitsChampIdent {
  using TTableau = TArrayOfIdent;
  static std::vector<std::string> NomsDeType() { return {"TypeIdent"}; }
  static std::string EnTexte(const TypeIdent& Valeur) { return std::to_string(Valeur); }
  // The parameter of the same value type (TParametreIdent).
  static void VersParametre(TCustomParametre* Parametre, const TypeIdent& Valeur);
  static TypeIdent DepuisParametre(TCustomParametre* Parametre);
};

class TChampIdent : public TChampClass<TTraitsChampIdent> {
  KZ_CLASSE(TChampIdent, TChampClass<TTraitsChampIdent>)
 public:
  using TChampClass::TChampClass;
};

}  // namespace kz
