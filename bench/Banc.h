#pragma once
// The benchmark's harness: the families of figures, the bounded repetition of a measured body and the
// one-line-per-figure output. bench/README.md says what each figure means and how to run the program.
//
// A family is one setting-up followed by the figures that share it (the directory of 10,000 users
// gives its save and its load). Each figure prints exactly one line:
//
//   <name>  <value> <unit>  <how it was obtained>
//
// Every measurement is bounded twice: a repeated body stops at its count ceiling or once its time
// budget is spent (whichever comes first, after at least one run), and the whole program stops itself
// when its overall limit expires (Banc.cpp arms an alarm), so a run never hangs, whatever the code
// under measure does.
//
// Adding a family: write a function void(TBanc&) in a source of this folder, declare it below, and
// add it to the table of Banc.cpp with its name and the names of its figures. The modules of every
// layer the program links are initialised once for the whole run, as the controller initialises
// them, with the data folder and the settings store inside the run's private folder.
// Main thread only.
#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace kz::banc {

using THorloge = std::chrono::steady_clock;

// Seconds elapsed since Debut.
inline double Secondes(THorloge::time_point Debut) {
  return std::chrono::duration<double>(THorloge::now() - Debut).count();
}

struct TMesure {
  uint64_t Iterations = 0;
  double Secondes = 0;
  double ParSeconde() const { return Secondes > 0 ? static_cast<double>(Iterations) / Secondes : 0; }
};

// V with four significant digits at most, never in exponent form.
std::string Valeur(double V);
// The suffix of a figure's name for a size: ".10000".
std::string Suffixe(std::size_t N);

// How the controller.* families run the controller and drive it (options of the command line).
struct TReglagesControleur {
  // The program started (default: the one built with the benchmark).
  std::string Programme;
  // The setting "Travailleurs Reseau" written for it; below -1: not written (the controller's default).
  int Travailleurs = -2;
  // Driver processes for the handshake figures (each drives its share of the clients); 0: as many as
  // PilotesAutomatiques gives.
  std::size_t Pilotes = 0;
  // Idle connections of the controleur.inactives family.
  std::size_t Inactives = 100000;
};

// The driver processes used for Concurrents clients when --pilotes is not given: one per 16 clients,
// at most one per two processors less one (the rest is left to the controller's threads and to the
// kernel's loopback work), at least one. A driver tops out near 5,000 handshakes per second on one
// processor, so the figure of a fast controller is the drivers' unless they are spread.
std::size_t PilotesAutomatiques(std::size_t Concurrents, std::size_t Processeurs);

// What every family receives: the settings of the run and the output.
class TBanc {
 public:
  TBanc(double Budget, std::string Dossier, TReglagesControleur Controleur = {})
      : FBudget(Budget), FDossier(std::move(Dossier)), FControleur(std::move(Controleur)) {}
  const TReglagesControleur& Controleur() const { return FControleur; }

  // The time budget of one repeated measurement, in seconds.
  double Budget() const { return FBudget; }
  // A private, empty folder for the family's files (data folder and settings store of the run lie
  // elsewhere); removed with the run.
  const std::string& Dossier() const { return FDossier; }

  // One figure, one line.
  void Publier(const std::string& Nom, double Valeur, const std::string& Unite, const std::string& Details);
  // A figure that could not be obtained: the line says why, with the value "-".
  void Echec(const std::string& Nom, const std::string& Raison);

  // Runs Corps at least once, then again while fewer than Maximum runs were made and the budget is
  // not spent. Corps answers false to stop early (what it measures went wrong).
  TMesure Repeter(uint64_t Maximum, const std::function<bool()>& Corps) const;

 private:
  double FBudget;
  std::string FDossier;
  TReglagesControleur FControleur;
};

// The families of this program: MesuresCodec.cpp, MesuresAnnuaire.cpp, MesuresFramework.cpp,
// MesuresRegistre.cpp (the settings store), MesuresControleur.cpp (the running controller).
void MesurerCodec(TBanc& Banc);
void MesurerAnnuaire10000(TBanc& Banc);
void MesurerAnnuaire100000(TBanc& Banc);
void MesurerSuppressionsAnnuaire(TBanc& Banc);
void MesurerXi(TBanc& Banc);
void MesurerFormatter(TBanc& Banc);
void MesurerRegistre(TBanc& Banc);
void MesurerRegistreControleur(TBanc& Banc);
void MesurerConnexionsControleur(TBanc& Banc);
void MesurerAnnuaireControleur(TBanc& Banc);
void MesurerDiffusionControleur(TBanc& Banc);
void MesurerMemoireControleur(TBanc& Banc);
void MesurerConnexionsInactivesControleur(TBanc& Banc);

}  // namespace kz::banc
