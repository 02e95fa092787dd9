#pragma once
// TClassParametreSecuriteClientServeur holds the client-server security settings of the controller:
// a security level (1 to 4), two switches and the address rules, kept as one line of text. It stores
// that line in the settings file next to the program ("controleur.txt"), applies it to the black list
// and to the presence limiter, and writes the connection log, one HTML page per day.
//
// Settings text (one line, entries separated by ";"):
//   version 1.0;NiveauSecurite:<n>;BOOLEAN:GererParInterdiction:<0|1>;
//   BOOLEAN:FiltrageDesApplications:<0|1>;IP:<start>:<end>:<level name>:<level name>;...
// The first entry must be exactly "version 1.0". Entries are read up to the first empty one. An "IP"
// entry with both addresses is a range of the first name's category; with both empty, a tag (first
// name's category, second name's category as value).
//
// An entry is at fault when it holds a control character, a number that does not convert (to a 32-bit
// integer), an "IP" entry with one empty end, an address that does not convert or an unknown category
// name (a misspelt "forbidden" range would otherwise vanish silently), or when it is an address rule
// past NombreMaxReglesAdresses. Unknown keywords and BOOLEAN names, and whatever follows an empty
// entry, are ignored.
//
// Two readers of that text:
// - Appliquer (the screens' change): the text is applied whole or not at all. A wrong first entry, an
//   entry at fault, a line break or a text past TailleMaxLigne refuses it; the rules, level and
//   switches in force stay as they were and the settings file is not rewritten.
// - Charger (the file, at start): each entry at fault is refused alone, and every other one applied;
//   each entry refused or ignored is logged at warning level (its text escaped). A first entry other
//   than "version 1.0" empties the address rules and leaves the level as it was (logged at error
//   level). The file is only read: it keeps what it holds until a change of the settings writes it.
//   Of its first line, at most TailleMaxLigne bytes are read; an entry cut there is refused.
// The bounds are far above what the screens write (a range entry is at most 135 bytes).
//
// The black list and the limiter are not owned; they must outlive this object or be unlinked
// (Lier(nullptr, nullptr)). Main thread only.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/rtl/DateTime.h"
#include "platform/rtl/Echec.h"
#include "platform/rtl/System.h"

namespace kz {

class TClassBlackListageClientServeur;
class TClassLimitationDemandeDePresence;
struct TEntreeParametresSecurite;

enum TypeResultatParametresSecurite : uint8_t {
  RPS_Applique,       // applied and written to the settings file
  RPS_NonEnregistre,  // applied, but the settings file could not be written
  RPS_Refuse,         // refused: nothing changed, the file was not touched
};

// The category of a level name ("ParametreSecuriteClientServeur_Aucune" 1 ...
// "ParametreSecuriteClientServeur_AdresseClient" 9), compared exactly; 0 for any other text.
int32_t NiveauSecuriteParNom(std::string_view Nom);
// The level name of a category, "ParametreSecuriteClientServeur_Erreur" for any number outside 1 to 9
// (which NiveauSecuriteParNom reads as 0, so a text holding it is refused).
std::string NomNiveauSecurite(int32_t Categorie);

class TClassParametreSecuriteClientServeur : public TObject {
  KZ_CLASSE(TClassParametreSecuriteClientServeur, TObject)
 public:
  static constexpr const char* EnTeteVersion = "version 1.0";
  // What the settings file controls: the bytes of its line that are read, and the address rules
  // (ranges and tags) applied.
  static constexpr std::size_t TailleMaxLigne = std::size_t{16} << 20;
  static constexpr uint32_t NombreMaxReglesAdresses = 65536;

  // Level 3, GererParInterdiction 1, FiltrageDesApplications 0, the settings text of these values;
  // file "controleur.txt", log folder "journaux", log name "connexions_controleur".
  TClassParametreSecuriteClientServeur();

  // Keeps both (either may be null) and applies the current level to them.
  void Lier(TClassBlackListageClientServeur* BlackListe, TClassLimitationDemandeDePresence* Limitation);

  // The settings file, in the data folder (Repertoires.h).
  const std::string& NomFichier() const { return FNomFichier; }
  void SetNomFichier(const std::string& Nom) { FNomFichier = Nom; }
  // The connection log: <data folder>/<log folder>/<log name>/<yyyy>-<mm>-<dd>.log
  const std::string& NomDossierJournal() const { return FNomDossierJournal; }
  void SetNomDossierJournal(const std::string& Nom) { FNomDossierJournal = Nom; }
  const std::string& NomJournal() const { return FNomJournal; }
  void SetNomJournal(const std::string& Nom) { FNomJournal = Nom; }

  // The settings text in force.
  const std::string& Parametres() const { return FParametres; }
  int32_t NiveauSecurite() const { return FNiveauSecurite; }
  uint8_t GererParInterdiction() const { return FGererParInterdiction; }
  uint8_t FiltrageDesApplications() const { return FFiltrageDesApplications; }

  // Reads the settings file's first line now, for the Charger that follows (the start reads it before
  // the main window is made). Success for a missing file (Charger then writes it) or a regular file
  // whose line was read (links followed). Anything else stops the start, its message naming the file
  // and what it is, with the system's reason when there is one (CE_Illisible): a FIFO, a device, a
  // folder, a link that leads nowhere, a regular file this process may not open or that fails to read.
  // Nothing is blocked on, applied nor written.
  TOuEchec<> LireFichier();
  // Applies the first line of the settings file, entry by entry (see the head of this file), without
  // writing the file: the line LireFichier read, else the file's as read now. A missing file: the
  // settings text in force is applied and written, which creates it (a write that fails is logged, as
  // Appliquer says, and the start goes on with those settings). Only a regular file is read,
  // opened without blocking (platform/os/FichierAtomique.h). False when the path is anything else,
  // when the file could not be read (the settings in force stay) or when its first entry is not
  // "version 1.0" (the address rules are emptied); each is logged at error level.
  bool Charger();
  // Applies a settings text whole (see the head of this file) and writes it as the single line of the
  // settings file. The black list publishes the whole text's rules, switches and level at once. A file
  // that cannot be written is logged at error level with the system's reason; the text is applied
  // all the same (RPS_NonEnregistre), and waits for Terminer.
  TypeResultatParametresSecurite Appliquer(const std::string& Texte);
  // Whether the settings in force are in the settings file as far as this object knows: false from a
  // change (Appliquer) the disk refused until a write of the settings in force succeeds.
  bool Enregistres() const { return !FNonEnregistres; }
  // The stop: a change the disk refused is written now, unless the file holds the settings in force
  // already. True when they are in the file (or nothing waited; a notice says a write made now); false
  // when the disk refuses again, the change lost, with a line at error level naming the file and the
  // system's reason.
  bool Terminer();

  // "version 1.0;NiveauSecurite:<n>;" followed by TexteBooleens.
  std::string TexteParametres() const;
  // "BOOLEAN:GererParInterdiction:<0|1>;BOOLEAN:FiltrageDesApplications:<0|1>;"
  std::string TexteBooleens() const;

  // Copies both switches into the black list, then its level's settings (levels 1 to 4): one
  // publication of the black list.
  void AppliquerNiveauBlackListage();
  // The limiter's maximum per second and blocking time: level 1 (1000, 0), 2 (200, 5), 3 (100, 20),
  // 4 (50, 30); another level changes nothing.
  void AppliquerNiveauLimitation();

  // The limiter's and the black list's text lists; "" when not linked.
  std::string TexteSaturations() const;
  std::string TexteAdressesSurveillees() const;
  std::string TextePostesSurveilles() const;

  // Appends one report to the day's connection log, creating the two folders (one level each) and,
  // for the day's first report, the file with its page head. False when the file could not be
  // written; a report is then not in the file at all (a day's file that could not take its head is
  // removed).
  bool EnregistrerConnexionsClientServeur();
  // The log file of the day of Jour.
  std::string CheminJournal(TDateTime Jour) const;

  // The connection log runs at levels 2 to 4, every 10 minutes at level 4 and 30 otherwise (ms).
  bool JournalActif() const;
  int32_t IntervalleJournal() const;

 private:
  // The first line of the settings file as read, or why it was not.
  struct TLectureFichier {
    std::string Chemin;
    bool Absent = false;
    std::string Ligne;
    bool Coupee = false;
  };
  TOuEchec<TLectureFichier> LireLigne() const;

  // Makes Texte the text in force and applies its accepted entries: one publication of the black list.
  void AppliquerEntrees(const std::string& Texte, const std::vector<TEntreeParametresSecurite>& Entrees);
  // Appliquer; Changement: a change of the settings, which the stop writes again when the disk refuses
  // it, rather than the defaults a missing file gives at start (which it gives again).
  TypeResultatParametresSecurite AppliquerTexte(const std::string& Texte, bool Changement);
  // Texte as the file's single line, replacing it whole; false with errno set.
  bool EcrireFichier(const std::string& Texte) const;

  TClassBlackListageClientServeur* FBlackListe = nullptr;
  TClassLimitationDemandeDePresence* FLimitation = nullptr;
  std::string FParametres;
  std::string FNomFichier = "controleur.txt";
  std::string FNomDossierJournal = "journaux";
  std::string FNomJournal = "connexions_controleur";
  std::optional<TLectureFichier> FLecture;  // what LireFichier read, until Charger
  bool FNonEnregistres = false;             // a change the disk refused (Enregistres)
  uint8_t FGererParInterdiction = 1;
  uint8_t FFiltrageDesApplications = 0;
  int32_t FNiveauSecurite = 3;
};

}  // namespace kz
