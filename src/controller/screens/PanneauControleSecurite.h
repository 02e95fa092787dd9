#pragma once
// PanneauControleSecurite: what the security panel shows, apart from its form.
//
// The panel takes everything from the security settings object as one data text:
//   "IPPosteConnecte?" <watched addresses> "?PosteConnecteIdentifie?" <identified posts>
//   "?DateHeureSaturation?" <saturations> "?"
// and loads it into three record tables, one per list, rebuilt on each refresh:
// - saturations: one date and time per ";"-separated token, one index on the time;
// - watched addresses, groups of five tokens as the black list writes them (state, address, time,
//   number of suspensions, points - the points are not shown); indexes: 1 time, 2 the four address
//   bytes, 3 the suspension flag, 4 the number of suspensions;
// - identified posts, groups of seven tokens as the black list writes them (state, name, time,
//   number of suspensions, points, last address, changes of address); indexes: 1 time, 2 name,
//   3 address bytes, 4 changes of address, 5 no-access flag, 6 number of suspensions.
// A state is "suspended" when it is "En Black-Liste".
//
// Times. The black list writes the time of day only, oldest change first (its forgetting delay keeps
// every entry within the last hour). The panel gives each time its date: the newest entry is dated on
// the day of the refresh (the day before when its time is later than the refresh's), and going back
// through the list, a time later than the one after it crossed midnight and takes the day before. A
// sort by time across midnight is then right. A token that carries its own date keeps it.
//
// A group (or a saturation) whose date, time, address or number does not convert is left out and the
// rest is loaded: Charger then answers False. An incomplete group at the end is left out the same way.
//
// Main thread only.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/rtl/DateTime.h"

namespace kz {

class TClassParametreSecuriteClientServeur;

// The panel's data text of the three texts.
std::string TexteDonneesPanneauSecurite(const std::string& Adresses, const std::string& Postes,
                                        const std::string& Saturations);
// The same, from the security settings object's three texts.
std::string TexteDonneesPanneauSecurite(const TClassParametreSecuriteClientServeur& Parametres);

// Reads a date and time as this system writes them: "dd/mm/yyyy hh:nn:ss", "dd/mm/yyyy" or "hh:nn:ss"
// (one or two digits per field but the year; seconds may be left out). AvecDate tells whether the
// text had a date. False when it is none of these or names no real day or time.
bool LireDateHeurePanneau(std::string_view Texte, TDateTime& Valeur, bool& AvecDate);

struct TSaturationPanneau {
  TDateTime DateHeure = 0;
};

struct TPosteIPPanneau {
  TDateTime Heure = 0;
  std::array<int32_t, 4> Octets{};
  bool Suspendu = false;
  int32_t NombreSuspensions = 0;
};

struct TPosteIdentifiePanneau {
  TDateTime Heure = 0;
  std::string Identifiant;  // at most 16 characters
  std::array<int32_t, 4> Octets{};
  int32_t NombreChangementsIP = 0;
  bool PlusAcces = false;
  int32_t NombreSuspensions = 0;
};

constexpr int32_t IndexPostesIPHeure = 1, IndexPostesIPAdresse = 2, IndexPostesIPSuspendu = 3,
                  IndexPostesIPSuspensions = 4;
constexpr int32_t IndexIdentifiesHeure = 1, IndexIdentifiesIdentifiant = 2, IndexIdentifiesAdresse = 3,
                  IndexIdentifiesChangements = 4, IndexIdentifiesPlusAcces = 5, IndexIdentifiesSuspensions = 6;

class TDonneesPanneauSecurite {
 public:
  TDonneesPanneauSecurite();
  ~TDonneesPanneauSecurite();
  TDonneesPanneauSecurite(const TDonneesPanneauSecurite&) = delete;
  TDonneesPanneauSecurite& operator=(const TDonneesPanneauSecurite&) = delete;

  // Empties the three tables and loads the data text; Maintenant is the moment of the refresh, which
  // dates the times written without their date. False when something was left out (see above).
  bool Charger(const std::string& Texte, TDateTime Maintenant);
  void Vider();

  uint32_t NombreSaturations() const;
  uint32_t NombrePostesIP() const;
  uint32_t NombrePostesIdentifies() const;

  // The record at Rang (from 1) of the time index, or of the given index; none outside.
  std::optional<TSaturationPanneau> Saturation(uint32_t Rang) const;
  std::optional<TPosteIPPanneau> PosteIP(int32_t Index, uint32_t Rang) const;
  std::optional<TPosteIdentifiePanneau> PosteIdentifie(int32_t Index, uint32_t Rang) const;

 private:
  uint8_t* FSaturations = nullptr;
  uint8_t* FPostesIP = nullptr;
  uint8_t* FPostesIdentifies = nullptr;
};

// The index the watched addresses follow for the sort cursor's column: "ColPosteconnecteHeure" 1,
// "ColPosteconnecteIP" 2, "ColPosteconnecteEtat" 3, "ColPosteconnecteNbSusp" 4. Any other column is
// replaced by "ColPosteconnecteHeure" and gives 1.
int32_t IndexTriPostesIP(std::string& Colonne);

// The reminder of the level and the title of the addresses list (resource keys); both empty outside
// levels 1 to 4.
struct TRappelNiveauSecurite {
  const char* CleRappel;
  const char* CleTitreAdresses;
};
TRappelNiveauSecurite RappelNiveauSecurite(int32_t Niveau);

// A cell of the panel's lists: its text, a red background, a red text.
struct TCellulePanneau {
  std::string Texte;
  bool FondRouge = false;
  bool TexteRouge = false;
  bool operator==(const TCellulePanneau&) const = default;
};
// By column name (see the lists of the panel); an unknown column gives an empty cell.
TCellulePanneau CelluleSaturation(std::string_view Colonne, const TSaturationPanneau& Saturation);
TCellulePanneau CellulePosteIP(std::string_view Colonne, const TPosteIPPanneau& Poste);
TCellulePanneau CellulePosteIdentifie(std::string_view Colonne, const TPosteIdentifiePanneau& Poste);

}  // namespace kz
