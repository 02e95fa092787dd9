#pragma once
// The description of one published field of an article class as the database sees it: a published
// property description plus the three options of a reference field. A table makes one column per
// description, choosing the column class from the kind, the property class and the type name.
//
// Derived fields (access paths) are not built: every field is stored.
#include <cstdint>
#include <string>

#include "database/TypesDatabase.h"
#include "framework/ProprietePubliee.h"

namespace kz {

class TChampPublie : public TProprietePubliee {
 public:
  // The ten-value virtual constructor, after its base's two.
  struct TMetaclasse : TProprietePubliee::TMetaclasse {
    using TProprietePubliee::TMetaclasse::TMetaclasse;
    virtual TChampPublie* CreerComplet(TClassRef ClasseProprietaire, const std::string& Libelle,
                                       const std::string& NomDuType, TTypeKind TypeDonnee,
                                       TClassRef ClasseDeLaPropriete, bool Stockee, bool ReferenceIndexee,
                                       bool ReferenceNulle, TypeRegleSuppressionReference Regle) const = 0;
  };
  template <class T, class Base = TMetaclasse>
  struct TMetaclasseDe : TProprietePubliee::TMetaclasseDe<T, Base> {
    using TProprietePubliee::TMetaclasseDe<T, Base>::TMetaclasseDe;
    TChampPublie* CreerComplet(TClassRef ClasseProprietaire, const std::string& Libelle, const std::string& NomDuType,
                               TTypeKind TypeDonnee, TClassRef ClasseDeLaPropriete, bool Stockee, bool ReferenceIndexee,
                               bool ReferenceNulle, TypeRegleSuppressionReference Regle) const override {
      return kz::Create<T>(ClasseProprietaire, Libelle, NomDuType, TypeDonnee, ClasseDeLaPropriete, Stockee,
                           ReferenceIndexee, ReferenceNulle, Regle);
    }
  };

  KZ_CLASSE(TChampPublie, TProprietePubliee)
 public:
  TChampPublie() = default;
  // The base's six values; the options take their defaults (indexed, null allowed, rule 2).
  TChampPublie(TClassRef ClasseProprietaire, const std::string& Libelle, const std::string& NomDuType,
               TTypeKind TypeDonnee, TClassRef ClasseDeLaPropriete, bool Stockee)
      : TProprietePubliee(ClasseProprietaire, Libelle, NomDuType, TypeDonnee, ClasseDeLaPropriete, Stockee) {}
  // Every value, for an article class that declares other reference options.
  TChampPublie(TClassRef ClasseProprietaire, const std::string& Libelle, const std::string& NomDuType,
               TTypeKind TypeDonnee, TClassRef ClasseDeLaPropriete, bool Stockee, bool ReferenceIndexee,
               bool ReferenceNulle, TypeRegleSuppressionReference Regle)
      : TProprietePubliee(ClasseProprietaire, Libelle, NomDuType, TypeDonnee, ClasseDeLaPropriete, Stockee),
        FReferenceIndexee(ReferenceIndexee),
        FReferenceNulle(ReferenceNulle),
        FRegleSuppressionReference(Regle) {}

  bool ReferenceIndexee() const { return FReferenceIndexee; }
  bool ReferenceNulle() const { return FReferenceNulle; }
  TypeRegleSuppressionReference RegleSuppressionReference() const { return FRegleSuppressionReference; }
  bool AvecInfosAcces() const { return false; }

  // The base's lines, then "ReferenceIndexee" and "ReferenceNulle" ("-1" for True, "0" for False) and
  // "RegleSuppressionReference" (the rule's name, "Inconnu" for another value).
  std::string TracerContenu(TCustomTraceur* Traceur) override;

 private:
  bool FReferenceIndexee = true;
  bool FReferenceNulle = true;
  TypeRegleSuppressionReference FRegleSuppressionReference = RSR_ValeurParDefaut;
};

}  // namespace kz
