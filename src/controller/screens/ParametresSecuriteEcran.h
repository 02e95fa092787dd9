#pragma once
// ParametresSecuriteEcran: the security settings screen's state and rules, apart from its form.
//
// The screen edits the security level (1 to 4), how controlled addresses are managed (prohibition or
// authorisation), the address ranges by category, the filtering of the suite's server programs and
// its five check boxes. After every change it builds the whole settings text (the "version 1.0" line
// of "controleur.txt", see network/users/ParametreSecuriteClientServeur.h) and hands it to its change
// handler, which applies and writes it.
//
// Ranges live in a record table (40-byte records: De string[15], A string[15], Categorie Integer,
// Niveau Integer); index 1 lists a category's ranges in insertion order, index 2 is unique on the
// four fields, so the same range entered twice is kept once. Niveau is the range's second category,
// "ParametreSecuriteClientServeur_Aucune" (1) for every range entered on the screen; a list shows the
// ranges of its category whose Niveau is 1.
//
// The check boxes are written as tags (an "IP" entry with both addresses empty): the pair of
// categories of each box is in CasesParametresSecurite(). The black list reads only the tags whose
// value is the workstations' category (9); the two others are kept in the file and read by no rule
// (TagLuParLaListeNoire).
//
// Main thread only.
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "network/transport/BlackListageClientServeur.h"

namespace kz {

// The lists' categories are the black list's (CategorieAdresseControlee ... CategorieAdresseClient).
constexpr int32_t NiveauPlageEcran = 1;  // the second category of every range of the screen

struct TPlageAdresses {
  std::string De;
  std::string A;
  int32_t Categorie = 0;
  int32_t Niveau = NiveauPlageEcran;
  bool operator==(const TPlageAdresses&) const = default;
};

class TTablePlagesAdresses {
 public:
  TTablePlagesAdresses();
  ~TTablePlagesAdresses();
  TTablePlagesAdresses(const TTablePlagesAdresses&) = delete;
  TTablePlagesAdresses& operator=(const TTablePlagesAdresses&) = delete;

  // Adds a range (each address cut to 15 characters). False when the same range is already there.
  bool Ajouter(const TPlageAdresses& Plage);
  void Vider();
  uint32_t Nombre() const;
  // The ranges of a category whose Niveau is 1: their number, and the one at Rang (from 1), in index-1
  // order.
  uint32_t NombreDeLaListe(int32_t Categorie) const;
  std::optional<TPlageAdresses> PlageDeLaListe(int32_t Categorie, uint32_t Rang) const;
  // Deletes the range at Rang of the category's list; False when there is none.
  bool SupprimerDeLaListe(int32_t Categorie, uint32_t Rang);
  // Every range, in index-1 order (by category, then insertion).
  void Parcourir(const std::function<void(const TPlageAdresses&)>& Action) const;

 private:
  // Positions the record at Rang of the category's list.
  bool Positionner(int32_t Categorie, uint32_t Rang) const;
  uint8_t* FTable = nullptr;
};

// The five check boxes of the filtering, in the screen's order, with the tag each one writes.
enum TCaseParametresSecurite : uint8_t {
  CPS_ServeurServeurHttp,          // server programs: "HTTP server" (5, 6)
  CPS_ServeurClient,               // server programs: workstations (5, 9)
  CPS_ServeurInterdireServiceWeb,  // server programs: web service (5, 8)
  CPS_NetInterdireClient,          // HTTP servers: workstations (6, 9)
  CPS_ServiceWebInterdireClient,   // web services: workstations (8, 9)
  CPS_Nombre
};

struct TDefinitionCase {
  const char* Nom;  // the check box's component name
  int32_t Categorie;
  int32_t Valeur;
};
std::span<const TDefinitionCase> CasesParametresSecurite();
// Whether a rule of the black list reads the tag (Categorie, Valeur).
bool TagLuParLaListeNoire(int32_t Categorie, int32_t Valeur);

class TModeleParametresSecurite {
 public:
  int32_t Niveau = 3;           // the slider
  bool ParInterdiction = true;  // the prohibition radio button (else authorisation)
  bool Filtrage = false;        // the filtering group box is checked
  bool Cases[CPS_Nombre] = {};
  TTablePlagesAdresses Plages;

  // Called with the settings text after every change the screen reports through Notifier.
  std::function<void(const std::string&)> SurModification;

  // The settings text of this state.
  std::string TexteParametresEcran() const;
  // Loads a settings text: the check boxes are cleared and the ranges emptied, then each entry read;
  // a text whose first entry is not "version 1.0" leaves the rest as it was.
  void ChargerParametresEcran(const std::string& Texte);
  // Calls SurModification with the settings text, when it is assigned.
  void Notifier() const;

  // The category of the controlled-addresses list: 4 under prohibition, 2 under authorisation.
  int32_t CategorieControlees() const;
  // Authorisation with no controlled range refuses every ordinary address (only privileged ones
  // stay admitted): the screen warns before applying such a state.
  bool AutorisationSansPlageControlee() const;
  // Deletes the range at Rang of the list of Categorie, then notifies the change; False when none.
  bool SupprimerPlage(int32_t Categorie, uint32_t Rang);
};

// Enabled states of the screen's controls.
struct TEtatsActifsSecurite {
  bool Controles;            // the slider, the radio buttons, the filtering group box, the fixed lists
  bool ListesFiltrage;       // the server, HTTP-server and web-service lists
  bool Cases;                // the five check boxes
  bool CreationSuppression;  // the range lists allow creation and deletion
  int32_t CategorieControlees;
  bool operator==(const TEtatsActifsSecurite&) const = default;
};
// While the server is active nothing can be changed.
TEtatsActifsSecurite EtatsActifsSecurite(const TModeleParametresSecurite& Modele, bool ServeurActif);

// The colour of a range list's cells.
enum TCouleurPlage : uint8_t { CPL_Noir, CPL_Vert, CPL_Bleu, CPL_Rouge, CPL_Gris };
// 2 green, 3 blue, 4 red, 5 to 8 green while the filtering is checked and grey otherwise, else black.
TCouleurPlage CouleurPlage(int32_t Categorie, bool Filtrage);

// The texts of a level (each explanation after "- "), from a translation of resource keys.
struct TTextesNiveauSecurite {
  std::string Titre;
  std::string Identifiants;
  std::string Journalisation;
  std::string Limitation;
  bool operator==(const TTextesNiveauSecurite&) const = default;
};
// Levels 1 to 4; any other level gives empty texts.
TTextesNiveauSecurite TextesNiveauSecurite(int32_t Niveau,
                                           const std::function<std::string(std::string_view)>& Traduire);

// Entering a range on a list's creation row: the first address, then the last.
enum TResultatSaisiePlage : uint8_t {
  RSP_PremiereEnAttente,  // the first address is kept, waiting for the last
  RSP_Ajoutee,            // the range was added and the change notified
  RSP_Doublon,            // the range was already there: nothing added, the change notified
  // Not a dotted IPv4 address: nothing changes (a pending first address stays); the screen says so and
  // keeps the entry open with the text, to be corrected.
  RSP_AdresseInvalide,
  // The last address came before the first: the range was added from the lower to the higher (the
  // addresses it covers, as the security settings apply it) and the change notified; the screen says so.
  RSP_AjouteeDansLOrdre,
};

class TSaisiePlage {
 public:
  // Colonne 1 or 2 of the creation row. Column 2 with no pending first address takes it as the first.
  TResultatSaisiePlage Valider(TModeleParametresSecurite& Modele, int32_t Categorie, int32_t Colonne,
                               const std::string& Texte);
  // The pending first address ("" when none).
  const std::string& DebutEnCours() const { return FDebutEnCours; }
  // The editor goes on to the last address while a first one is pending.
  bool Continuer() const { return !FDebutEnCours.empty(); }
  void Abandonner() { FDebutEnCours.clear(); }

 private:
  std::string FDebutEnCours;
};

}  // namespace kz
