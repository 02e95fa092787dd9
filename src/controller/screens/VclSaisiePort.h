#pragma once
// The port entry of the controller's screens: a TCP or UDP port typed in place, over a list cell (the
// server profiles) or over any rectangle (the connection settings), as a decimal number or a service
// name of the system's services table, then judged.
//
// What is kept is the number: a service name is looked up once, at the entry, and its port stored
// (a name would be looked up again by whoever reads the setting, and fail on a machine whose services
// table does not know it). An unknown name and an invalid number are refused; a port below 49152 is
// accepted with a warning that it is reserved, unless the caller refuses ports below a floor of its own
// (the controller's listening ports: a port below 1024 needs privileges the service does not have).
// Every number a caller refuses is told with one message naming that caller's range (from its floor
// to 65535).
//
// Main thread only (the entry runs a nested loop; the boxes are modal).
#include <cstdint>
#include <functional>
#include <string>

#include "platform/gui/Controls.h"

namespace kz {

class TZelCustomList;

// TrouverPort's verdict.
enum TypeResultatPort : int32_t {
  RP_PortValide = 0,        // 49152-65535
  RP_ServiceNonTrouve = 1,  // not a number, and no service of that name
  RP_PortInvalide = 2,      // outside 1-65535
  RP_PortReserve = 3,       // 1-49151
};

// The port a text names: a decimal integer (an optional sign, then digits; leading zeros allowed), or
// else a service asked of the services table for Protocole when it is not empty, then, when none was
// found and NumeroProtocole is not 0, for the decimal text of NumeroProtocole. Port receives the
// number (0 for an empty text or an unknown name; digits past the integer range give a port beyond
// 65535). The text is taken as it is: blanks make it a name.
TypeResultatPort TrouverPort(const std::string& Texte, const std::string& Protocole, int32_t NumeroProtocole,
                             int32_t& Port);

// The protocol of an index: 0 "udp" (17), 1 "tcp" (6), anything else none ("", 0).
struct TProtocolePort {
  const char* Nom;
  int32_t Numero;
};
TProtocolePort ProtocoleDeIndex(int32_t IndexProtocole);

// The judgement of a typed port: the blanks removed, TrouverPort over the protocol of IndexProtocole,
// and what the user is told. Acceptee: the port may be stored (Port, as a number). A port below
// PortMinimal (above 0) is refused as an invalid one, with the same message ("from PortMinimal to
// 65535"). Message: the information to show, empty when none.
struct TJugementPort {
  TypeResultatPort Resultat = RP_PortInvalide;
  int32_t Port = 0;
  bool Acceptee = false;
  std::string Message;
};
TJugementPort JugerPort(const std::string& Texte, int32_t IndexProtocole, int32_t PortMinimal = 1);

// The port a stored text stands for over the protocol of IndexProtocole, blanks removed: the number,
// or -1 when the text names no port. Two texts name the same port when these are equal and not -1
// ("ftp" and "21", "050000" and "50000").
int32_t NumeroPort(const std::string& Texte, int32_t IndexProtocole);

// The entry and its judgement: Saisir runs the in-place entry (at most 30 characters) starting from
// Texte and answers whether it was validated; a validated text is judged, its message shown, and an
// accepted port becomes Texte as its decimal number. True when a port was accepted.
bool SaisirPort(const std::function<bool(std::string& Texte)>& Saisir, int32_t IndexProtocole, int32_t PortMinimal,
                std::string& Texte);
// The entry judged in place, refused the way every in-place value is (SaisirCorrigee, Saisies.h):
// however the entry was left but Escape (Enter, Tab, an arrow, a click elsewhere), a refused text is
// given back in the entry, opened again once its box has gone, the whole text selected so that the keys
// typed next replace it, until a port is accepted or the entry is cancelled (Escape). An emptied entry
// is judged as any other text. The text is selected at the first opening too.
// Over the cell (Colonne, Ligne) of a grid list, the floor 1. Accepter (when given) is the caller's own
// rule, asked with the accepted port's number as text once the judgement took it; it says why it
// refuses, in a box, and the entry comes back as for a port the judgement refuses.
bool SaisirPortCellule(TZelCustomList* Liste, int32_t Colonne, int32_t Ligne, int32_t IndexProtocole,
                       std::string& Texte, const std::function<bool(const std::string& Port)>& Accepter = nullptr);
// Over Rect of Parent (its client coordinates), in Parent's font, with a border.
bool SaisirPortRect(TWinControl* Parent, const TRect& Rect, int32_t IndexProtocole, int32_t PortMinimal,
                    std::string& Texte);

}  // namespace kz
