#pragma once
// The description of one published field of an article class as the database sees it: a published
// property description plus the three options of a reference field. A table makes one column per
// description, choosing the column class from the kind, the property class and the type name.
//
// A field with an access path (InfosAcces) is derived: its column computes its values, and the
// description is not stored.
#include <cstdint>
#include <string>

#include "database/TypesDatabase.h"
#include "framework/ProprietePubliee.h"

namespace kz {

class TInfosAcces;

class TChampPublie : public TProprietePubliee {
 public:
  // The ten-value virtual constructor, after its base's two; the description takes the path.
  struct TMetaclasse : TProprietePubliee::TMetaclasse {
    using TProprietePubliee::TMetaclasse::TMetaclasse;
    virtual TChampPublie* CreerComplet(TClassRef ClasseProprietaire, const std::string& Libelle,
                                       const std::string& NomDuType, TTypeKind TypeDonnee,
                                       TClassRef ClasseDeLaPropriete, bool Stockee, bool ReferenceIndexee,
                                       bool ReferenceNulle, TypeRegleSuppressionReference Regle,
                                       TInfosAcces* InfosAcces) const = 0;
  };
  template <class T, class Base = TMetaclasse>
  struct TMetaclasseDe : TProprietePubliee::TMetaclasseDe<T, Base> {
    using TProprietePubliee::TMetaclasseDe<T, Base>::TMetaclasseDe;
    TChampPublie* CreerComplet(TClassRef ClasseProprietaire, const std::string& Libelle, const std::string& NomDuType,
                               TTypeKind TypeDonnee, TClassRef ClasseDeLaPropriete, bool Stockee, bool ReferenceIndexee,
                               bool ReferenceNulle, TypeRegleSuppressionReference Regle,
                               TInfosAcces* InfosAcces) const override {
      return kz::Create<T>(ClasseProprietaire, Libelle, NomDuType, TypeDonnee, ClasseDeLaPropriete, Stockee,
                           ReferenceIndexee, ReferenceNulle, Regle, InfosAcces);
    }
  };

  KZ_CLASSE(TChampPublie, TProprietePubliee)
 public:
  TChampPublie() = default;
  // The base's six values; the options take their defaults (indexed, null allowed, rule 2).
  TChampPublie(TClassRef ClasseProprietaire, const std::string& Libelle, const std::string& NomDuType,
               TTypeKind TypeDonnee, TClassRef ClasseDeLaPropriete, bool Stockee)
      : TProprietePubliee(ClasseProprietaire, Libelle, NomDuType, TypeDonnee, ClasseDeLaPropriete, Stockee) {}
  // Every value, for an article class that declares other reference options or an access path. The
  // description owns InfosAcces (may be null); with a path it is not stored.
  TChampPublie(TClassRef ClasseProprietaire, const std::string& Libelle, const std::string& NomDuType,
               TTypeKind TypeDonnee, TClassRef ClasseDeLaPropriete, bool Stockee, bool ReferenceIndexee,
               bool ReferenceNulle, TypeRegleSuppressionReference Regle, TInfosAcces* InfosAcces = nullptr);
  ~TChampPublie() override;
  // Frees the path.
  void BeforeDestruction() override;

  bool ReferenceIndexee() const { return FReferenceIndexee; }
  bool ReferenceNulle() const { return FReferenceNulle; }
  TypeRegleSuppressionReference RegleSuppressionReference() const { return FRegleSuppressionReference; }
  TInfosAcces* InfosAcces() const { return FInfosAcces; }
  bool AvecInfosAcces() const { return FInfosAcces != nullptr; }
  // Nothing for the path already held; otherwise the held path is freed, Valeur (owned from now on)
  // takes its place and the field is no longer stored, also for a null Valeur.
  void SetInfosAcces(TInfosAcces* Valeur);

  // The base's lines, then "ReferenceIndexee" and "ReferenceNulle" ("-1" for True, "0" for False) and
  // "RegleSuppressionReference" (the rule's name, "Inconnu" for another value); with a path, the line
  // "InfosAcces" with the path's short trace asked with its flag off (the empty text).
  std::string TracerContenu(TCustomTraceur* Traceur) override;

 private:
  bool FReferenceIndexee = true;
  bool FReferenceNulle = true;
  TypeRegleSuppressionReference FRegleSuppressionReference = RSR_ValeurParDefaut;
  TInfosAcces* FInfosAcces = nullptr;
};

}  // namespace kz
