#pragma once
// An event loop for unit tests: time only moves when the test says so, descriptors become ready when
// the test signals them, posted calls run in order. Single-threaded.
#include <map>
#include <vector>

#include "platform/net/BoucleEvenements.h"

namespace kz {

class TBoucleEvenementsFactice final : public IBoucleEvenements {
 public:
  TIdentifiantSurveillance SurveillerDescripteur(int Descripteur, TypeSurveillance Sens,
                                                 std::function<void()> Rappel) override;
  TIdentifiantSurveillance DemarrerMinuterie(int32_t Millisecondes, bool Repetee,
                                             std::function<void()> Rappel) override;
  void Arreter(TIdentifiantSurveillance Identifiant) override;
  void Poster(std::function<void()> Appel) override { FPostes.push_back(std::move(Appel)); }
  // Runs what is waiting, then the idle hook, until Quitter. Never blocks: without anything to do it
  // returns (a test drives time itself).
  void Executer() override;
  bool ExecuterJusqua(const std::function<bool()>& Condition) override;
  void TraiterEnAttente() override;
  void Quitter() override { FQuitter = true; }
  bool QuitterDemande() const override { return FQuitter; }
  void DefinirAvantBlocage(std::function<void()> Rappel) override { FAvantBlocage = std::move(Rappel); }

  // Test controls.
  void Avancer(int64_t Millisecondes);                    // fires due timers in time order, then posted calls
  void Signaler(int Descripteur, TypeSurveillance Sens);  // calls the watches of that descriptor
  int64_t Maintenant() const { return FMaintenant; }
  size_t NombreMinuteries() const;
  size_t NombreSurveillances() const;
  void ReprendreApresQuitter() { FQuitter = false; }

 private:
  struct TEntree {
    int Descripteur = -1;
    TypeSurveillance Sens = TypeSurveillance::Lecture;
    bool EstMinuterie = false;
    bool Repetee = false;
    int32_t Intervalle = 0;
    int64_t Echeance = 0;
    std::function<void()> Rappel;
  };
  bool ExecuterPostes();
  std::map<TIdentifiantSurveillance, TEntree> FEntrees;
  std::vector<std::function<void()>> FPostes;
  std::function<void()> FAvantBlocage;
  TIdentifiantSurveillance FDernierId = 0;
  int64_t FMaintenant = 0;
  bool FQuitter = false;
};

}  // namespace kz
