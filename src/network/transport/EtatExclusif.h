#pragma once
// The exclusive mode, its lock and the long processing of a TCP communication.
//
// Each exists per client (flags of its record in the TCP server's client table) and server-wide (kept
// here). The server-wide exclusive mode and long processing are a function of the clients' flags:
// "some logged-in client has its flag" (TTableClientsTcp::UnClientA), recomputed whenever the clients
// change, so that a client leaving ends what it held. The server-wide lock is set by the server, and
// follows the clients' lock flags when a client holding one leaves, so that it cannot stay set for
// good. Every change raises its event on the communication, then is told to the clients
// (docs/protocol.md, "Exclusive mode and long processing").
//
// A communication without a client table (the TCP side of a program that is not the server) can
// change nothing: every request is refused, nothing is raised or sent.
//
// Main thread only.
#include <cstdint>
#include <functional>

#include "network/transport/ClientsTcp.h"
#include "network/transport/VclCommIp.h"
#include "platform/rtl/ShortString.h"

namespace kz {

class TCommunicationTcp;

using TypeInfosDemandeur = ShortString<200>;

// What asked an exclusive-mode change; this system only ever sends the manual change.
enum TypeActionExclusive : uint8_t { AE_ChangementManuelMode = 0 };

using TOnChangementModeExclusif = std::function<void(TCommunicationTcp* Sender, bool Valeur, TypeGenreProcess Portee,
                                                     uint32_t Connexion, bool Valider, TypeActionExclusive Action,
                                                     int32_t ConnexionDemandeur, const TypeInfosDemandeur& Demandeur)>;
using TOnChangementVerrouModeExclusif =
    std::function<void(TCommunicationTcp* Sender, bool Valeur, TypeGenreProcess Portee, uint32_t Connexion)>;
using TOnChangementTraitementLongEnCours =
    std::function<void(TCommunicationTcp* Sender, bool Valeur, TypeGenreProcess Portee, uint32_t Connexion)>;

// Payload sizes of the orders sent here (docs/protocol.md).
constexpr std::size_t TailleChangementModeExclusif = 212;  // 0x60005
constexpr std::size_t TailleChangementVerrou = 2;          // 0x60011
constexpr std::size_t TailleEtatTraitementLong = 202;      // CM_ENVOYER_TRAITEMENT_LONG, 0xC0003

class TEtatExclusif {
 public:
  // Events are raised with Communication as their sender; changes are sent through it.
  explicit TEtatExclusif(TCommunicationTcp& Communication) : FCommunication(Communication) {}
  TEtatExclusif(const TEtatExclusif&) = delete;
  TEtatExclusif& operator=(const TEtatExclusif&) = delete;

  // The client table whose flags the server-wide state follows (not owned); null: nothing changes.
  void DefinirClients(TTableClientsTcp* Clients) { FClients = Clients; }

  bool ModeExclusif() const { return FModeExclusif; }
  bool Verrou() const { return FVerrou; }
  bool TraitementLong() const { return FTraitementLong; }

  void SetSurChangementModeExclusif(TOnChangementModeExclusif E) { FSurChangementModeExclusif = std::move(E); }
  void SetSurChangementVerrouModeExclusif(TOnChangementVerrouModeExclusif E) {
    FSurChangementVerrouModeExclusif = std::move(E);
  }
  void SetSurChangementTraitementLongEnCours(TOnChangementTraitementLongEnCours E) {
    FSurChangementTraitementLongEnCours = std::move(E);
  }

  // Scope GP_Serveur changes the server-wide state and tells every logged-in client; scope GP_Client
  // changes one connection's flag and tells that connection; any other scope changes nothing. Each
  // answers whether something changed; a change raises its event, then is sent.
  // The exclusive mode: refused while the server-wide lock is set, when equal, or (client scope) for
  // an unknown client. A client-scope change recomputes the server-wide mode before it is sent.
  bool ChangerModeExclusif(bool Valeur, TypeGenreProcess Portee, uint32_t Connexion);
  // The lock. Client scope: every client (Connexion 0, told with the default destination) or the one;
  // a logged-in workstation whose lock flag differs takes the value, then the server-wide lock becomes
  // "some client has its lock flag".
  bool ChangerVerrou(bool Valeur, TypeGenreProcess Portee, uint32_t Connexion);
  // The long processing: only the server-wide state is sent (0xC0003); client scope with connection
  // 0 as for the lock. A client-scope change recomputes the server-wide state.
  bool ChangerTraitementLong(bool Valeur, TypeGenreProcess Portee, uint32_t Connexion);

  // The clients changed: the server-wide exclusive mode, then long processing := some logged-in
  // client has its flag set.
  void Recalculer();
  // A client left: when it held a lock flag, the server-wide lock follows the clients that remain.
  void ClientParti(const TypeConnexionClient& Client);
  // Tells one connection that the server is in exclusive mode, when it is (a client that logs in).
  void EnvoyerEtat(uint32_t Connexion);
  // The communication went inactive: the server-wide exclusive mode and long processing are cleared,
  // without events (not the lock).
  void Desactiver();

 private:
  bool DefinirModeExclusif(bool Valeur);
  bool DefinirModeExclusifConnexion(bool Valeur, uint32_t Connexion);
  bool DefinirVerrou(bool Valeur);
  bool DefinirVerrouConnexion(bool Valeur, uint32_t Connexion);
  bool DefinirTraitementLong(bool Valeur);
  bool DefinirTraitementLongConnexion(bool Valeur, uint32_t Connexion);
  // 0x60005 (212 bytes), only while the communication is active.
  void EnvoyerChangementModeExclusif(bool Valeur, TypeGenreProcess Portee, const TypeInfosEchange& Destination);
  // 0x60011 (2 bytes).
  void EnvoyerChangementVerrou(bool Valeur, TypeGenreProcess Portee, const TypeInfosEchange& Destination);
  // 0xC0003 (202 bytes), for the server scope only.
  void EnvoyerChangementTraitementLong(bool Valeur, TypeGenreProcess Portee, const TypeInfosEchange& Destination);

  TCommunicationTcp& FCommunication;
  TTableClientsTcp* FClients = nullptr;
  bool FModeExclusif = false;
  bool FVerrou = false;
  bool FTraitementLong = false;
  // Sent with every exclusive-mode change; nothing in this system sets them.
  bool FValiderDemande = false;
  TypeActionExclusive FActionExclusive = AE_ChangementManuelMode;
  int32_t FConnexionDemandeur = 0;
  TypeInfosDemandeur FInfosDemandeur;

  TOnChangementModeExclusif FSurChangementModeExclusif;
  TOnChangementVerrouModeExclusif FSurChangementVerrouModeExclusif;
  TOnChangementTraitementLongEnCours FSurChangementTraitementLongEnCours;
};

}  // namespace kz
