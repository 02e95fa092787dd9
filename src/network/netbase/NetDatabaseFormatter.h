#pragma once
// The network database layout (docs/protocol.md, "Network database file"): a 276-byte header, then
// "DATA" records (the data objects, in the file's order), then "CMD" records (modification commands
// appended one by one after the file was written). Every integer is little-endian; a tag or a text is
// a string of the binary object stream (Int32 length, then the bytes).
//
//   offset  size  header
//   0       2     magic 3339 (0B 0D)
//   2       1     1
//   3       1     0
//   4       272   the base's version: name as a 256-byte short string, then four Int32 parts
//
//   "DATA" record   tag "DATA", the object's name, its class name, the object's own data
//   "CMD" record    tag "CMD", one order written as an object with the format TFSModeRequete
//
// Readers take the data records first, then the command records; a data record after a command is not
// read, and any other tag ends the reading without error.
#include <array>
#include <cstdint>
#include <string>

#include "network/netbase/NetFormatter.h"

namespace kz {

constexpr uint16_t MagiqueBaseReseau = 3339;
constexpr int32_t TailleEnteteBaseReseau = 276;
constexpr int32_t PositionVersionEnteteBaseReseau = 4;
constexpr const char* EtiquetteDonneeBaseReseau = "DATA";
constexpr const char* EtiquetteCommandeBaseReseau = "CMD";
// The extension of the files written in this layout (compared without regard to letter case).
constexpr const char* ExtensionBaseReseau = ".ZEL";

class TNetDatabaseFormatter : public TNetFormatter {
  KZ_CLASSE(TNetDatabaseFormatter, TNetFormatter)
 public:
  TNetDatabaseFormatter() = default;
  using TNetFormatter::TNetFormatter;

  // True for 3339, whatever the extension.
  static bool MagiqueReconnu(uint16_t Magique, const std::string& Extension);
  // True when the file's extension is ".ZEL", letter case aside.
  static bool FichierAccepte(INetFichier* Fichier);

  const std::array<uint8_t, TailleEnteteBaseReseau>& Entete() const { return FEntete; }
  // The name and class name of the last data record read.
  const std::string& NomDonnee() const { return FNomDonnee; }
  const std::string& NomClasseDonnee() const { return FNomClasseDonnee; }

  // Reads the 276 bytes ("LireEnteteFichier <file> : Erreur chargement" when fewer are left, the base
  // untouched); hands the version to the base (SetEnteteBase), lets it prepare its tables, then reads
  // the file's parameters when it keeps some.
  TErreur* LireEnteteFichier() override;
  bool DonneeSuivante() override;
  // The name and class name, then the base's object of that name reads its own data. Any failure,
  // an unknown name included: "LireDonnee <name> : Erreur chargement".
  TErreur* LireDonnee(TCustomNetDonnee*& Donnee) override;
  bool CommandeSuivante() override;
  // One object that must be a TCommandeModification (EReadError otherwise, nothing made).
  TErreur* LireCommande(TCommandeModification*& Commande) override;
  // The header with the base's version (EnteteBase), then the file's parameters when it keeps some.
  TErreur* EcrireEnteteFichier() override;
  // Any failure: "EcrireDonnee <name> : Erreur écriture".
  TErreur* EcrireDonnee(TCustomNetDonnee* Donnee) override;
  // Appends a command record at the end of the stream. An empty stream first receives the header, so
  // that a command journaled into a new file leaves a file of this layout.
  TErreur* EcrireCommande(TOrdreReseau* Ordre) override;

 private:
  bool EtiquetteSuivante(const char* Etiquette);

  std::array<uint8_t, TailleEnteteBaseReseau> FEntete{};
  std::string FNomDonnee;
  std::string FNomClasseDonnee;
};

}  // namespace kz
