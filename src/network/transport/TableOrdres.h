#pragma once
// The order table of a communication: order code -> handler, name (for traces) and the window of data
// sizes the order accepts. Each communication class registers its orders when it is built (the server
// component adds its own the same way); entries are only ever added. The dispatcher of
// TCommunicationIp (VclCommIp.h) looks every received order up here; docs/protocol.md lists the codes.
//
// Entries live in an Xi table sorted on the code (unsigned, not unique): a code registered twice keeps
// both entries, and a lookup finds the first one registered. The table has one current entry, which a
// lookup moves: code that looks up while another holds a position saves and restores it around.
//
// The protocol trace list records every dispatched order (date, code, name, sender, connection,
// direction), at most 2000, dropping the oldest. Nothing in the system reads it but the tests; the
// window that would show it does not exist, so FermerTraceProtocole has nothing to close.
//
// Main thread only.
#include <netinet/in.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "network/transport/TrameTransport.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/ShortString.h"

namespace kz {

// The bound of every size window: an order never carries more than a frame may.
constexpr uint32_t TailleMaxDonneesOrdre = static_cast<uint32_t>(TailleMaxTrame);
// The most entries the protocol trace list keeps.
constexpr uint32_t MaximumTracesProtocole = 2000;

// A handler: the sender's address, the exchange record read from the order record, the code, the
// data (null when Taille is 0) and its size. True goes on with the connection's next frame; False
// stops its processing loop.
using TTraitementOrdre = std::function<bool(const sockaddr_in& Adresse, const TypeInfosEchange& Infos, uint32_t Code,
                                            const uint8_t* Donnees, uint32_t Taille)>;

struct TypeEntreeTableOrdres {
  uint32_t Code = 0;
  ShortString<50> Nom;
  uint32_t Minimum = 0;
  uint32_t Maximum = 0;
};

class TTableOrdres {
 public:
  // CreerTableOrdres: an empty table.
  TTableOrdres();
  // LibererTableOrdres.
  ~TTableOrdres();
  TTableOrdres(const TTableOrdres&) = delete;
  TTableOrdres& operator=(const TTableOrdres&) = delete;

  // Adds an entry. The name is cut to 50 characters; a bound above 10,485,760 (0xFFFFFFFF, the -1 of
  // "any size", included) becomes 10,485,760. True when the table took the entry.
  bool Enregistrer(uint32_t Code, const std::string& Nom, uint32_t Minimum, uint32_t Maximum,
                   TTraitementOrdre Traitement);
  // True when the table holds the code; its first entry becomes current.
  bool Chercher(uint32_t Code);
  // The current entry. REQUIRES: the last Chercher answered True.
  TypeEntreeTableOrdres EntreeCourante() const;
  // The current entry's handler, shared, so that a handler may run whatever happens to the table (an
  // order registered while it runs); null for none. Taking it copies nothing.
  std::shared_ptr<const TTraitementOrdre> TraitementCourant() const;
  // The code's name, or the code in hexadecimal ("%x") when the table does not hold it.
  std::string Nom(uint32_t Code);
  uint32_t Nombre() const;
  // Every entry, in code order; the current entry stays.
  std::vector<TypeEntreeTableOrdres> Entrees();

  // Saves and restores the current entry around a lookup made on someone else's behalf.
  void EmpilerPosition();
  void DepilerPosition();

 private:
  uint8_t* FTable = nullptr;
  std::vector<std::shared_ptr<const TTraitementOrdre>> FTraitements;
};

// Runs the handler of a code the table holds: the protocol trace (direction 0, received), then the
// handler. An Exception of the system raised by the handler is swallowed and answers False (the
// connection's processing stops, its later frames wait for its next input); anything else raised goes
// to the caller. A code the table does not hold answers True for code 0, False otherwise.
bool ExecuterOrdre(TTableOrdres& Table, const sockaddr_in& Adresse, const TypeInfosEchange& Infos, uint32_t Code,
                   const uint8_t* Donnees, uint32_t Taille);

// One entry of the protocol trace list.
struct TypeEntreeTraceProtocole {
  TDateTime DateHeure = 0;
  uint32_t Code = 0;
  ShortString<50> Nom;
  sockaddr_in Adresse{};
  uint32_t Connexion = 0;
  uint8_t Sens = 0;  // 0 = received
};

// Appends a dispatched order to the protocol trace list, after dropping its oldest entries down to
// 1999; a code the table does not hold is not traced. Nothing when the list does not exist. The
// table's current entry is kept.
void TracerOrdreProtocole(TTableOrdres& Table, const sockaddr_in& Adresse, uint32_t Connexion, uint32_t Code,
                          uint8_t Sens);
// Called when the main window closes and when the server component goes; there is no window to close.
void FermerTraceProtocole();

// The module's initialisation and finalisation: the protocol trace list, empty.
void CreerListeTraceProtocole();
void LibererListeTraceProtocole();
// The list's entries, oldest first (empty when the list does not exist).
uint32_t NombreTracesProtocole();
std::vector<TypeEntreeTraceProtocole> TracesProtocole();

}  // namespace kz
