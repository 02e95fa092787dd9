#pragma once
// The transport frame and the order record: every exchange with the suite's programs, over TCP and
// UDP, is an order record, deflated, optionally enciphered per connection, in a frame.
// docs/protocol.md gives both formats byte by byte.
//
// Frame (little-endian): byte 1; mode (1 compressed, 0 read as 1, 2 enciphered); signed 32-bit
// payload length L, 0 to 10,485,760; L payload bytes (mode 0/1: a zlib stream of one order record;
// mode 2: the envelope of Cryptageclientserveur.h whose plaintext is a complete mode-1 frame).
//
// Order record: protocol byte; 0; u32 order code; u32 connection number; byte destination kind;
// u32 data length n; n data bytes.
//
// What is here: building and cutting frames, the processing loop of one connection's input queue and
// the writing of a frame to a socket with the rest queued. What the owner of the connections provides
// (dispatch by the order table, the black-list report, the encryptor, the active state) comes through
// ICommunicationTrames. Main thread only.
#include <netinet/in.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <vector>

#include "network/transport/Cryptageclientserveur.h"
#include "network/transport/VCLBufferDynamique.h"
#include "platform/net/Socket.h"

namespace kz {

constexpr uint8_t OctetProtocoleTrame = 1;
constexpr uint8_t ModeTrameCompressee = 1;
constexpr uint8_t ModeTrameCryptee = 2;
constexpr std::size_t TailleEnteteTrame = 6;
constexpr std::size_t TailleEnteteOrdre = 15;
// The largest frame payload, and the most bytes a TCP connection may leave waiting to be sent.
constexpr int32_t TailleMaxTrame = 10485760;
// The largest frame payload of a connection that has not proved who it is yet (no identification
// succeeded on it): what it may send until then (its host record, its identification, at most 515
// bytes of record, its authentication, at most 815) with room to spare. A larger one is damaged.
constexpr int32_t TailleMaxTrameNonIdentifiee = 4096;
// The largest piece handed to a socket at once.
constexpr std::size_t TaillePieceEnvoi = 1024;

// The exchange record that travels with every order and names where an answer goes.
struct TypeInfosEchange {
  uint32_t IdentConnexion = 0;
  uint8_t Genre = 0;
  friend bool operator==(const TypeInfosEchange&, const TypeInfosEchange&) = default;
};

struct TEnregistrementOrdre {
  uint8_t Protocole = OctetProtocoleTrame;
  uint32_t Code = 0;
  TypeInfosEchange Infos;
  std::vector<uint8_t> Donnees;
};

// The record of an order. Protocole 0 writes 1.
std::vector<uint8_t> EncoderEnregistrementOrdre(uint8_t Protocole, uint32_t Code, const TypeInfosEchange& Infos,
                                                std::span<const uint8_t> Donnees);
// Raises EReadError when the bytes are shorter than 15, or than 15 + n. Bytes after the data are
// ignored; the protocol byte is not checked.
TEnregistrementOrdre DecoderEnregistrementOrdre(std::span<const uint8_t> Octets);

// Deflates the record at level 9 into a new mode-1 frame. False, with Trame left empty, when the
// compression or an allocation failed.
bool ConstruireTrameCompressee(std::span<const uint8_t> Enregistrement, std::vector<uint8_t>& Trame);

// The frame to send on a connection whose send setting is Parametres. Mode 1: Trame itself. AES
// (mode 2, and 3): a new mode-2 frame in Stockage, whose envelope holds the whole of Trame
// enciphered with the setting's key text; the answer views Stockage. Condense: Trame's MD5 when the
// caller computed it once for several recipients.
std::span<const uint8_t> CrypterTrame(TClassCryptageClientServeur& Crypteur, std::span<const uint8_t> Trame,
                                      const TypeParametresCryptage& Parametres, std::vector<uint8_t>& Stockage,
                                      const std::array<uint8_t, 16>* Condense = nullptr);

// The plaintext of a received frame, for a connection whose receive setting is Parametres; False
// unless the frame's mode equals the setting's (3 counting as 2). Mode 1: the payload unchanged.
// Mode 2: the deciphered envelope; False when it is malformed or fails its MD5 check.
bool DecrypterTrame(TClassCryptageClientServeur& Crypteur, std::span<const uint8_t> Trame,
                    const TypeParametresCryptage& Parametres, std::vector<uint8_t>& Clair);

// What the frame reader needs of the communication that owns the connection.
class ICommunicationTrames {
 public:
  virtual ~ICommunicationTrames() = default;
  // The processing loop runs only while this answers True.
  virtual bool CommunicationActive() const = 0;
  // The communication's encryptor, used for every connection.
  virtual TClassCryptageClientServeur& Crypteur() = 0;
  // The dispatcher by order code. Donnees is null when Taille is 0. False stops the loop.
  virtual bool TraiterOrdreReseau(const sockaddr_in& Adresse, const TypeInfosEchange& Infos, uint32_t Code,
                                  const uint8_t* Donnees, uint32_t Taille) = 0;
  // A failure of the step "EchangeDonnées" against the sender's address, for the black list.
  virtual void SignalerEchecEchangeDonnees(const sockaddr_in& Adresse) = 0;
};

// Cuts at most one frame from the input queue (null: False). True with the order read; for a mode-2
// frame that does not decipher, True with code 0 and no data. An incomplete frame is left whole in
// the queue (False). A damaged frame (protocol byte, mode, a length above TailleMax, zlib stream,
// record) is reported once, the whole queue is emptied and the answer is False.
bool LireTrame(ICommunicationTrames& Communication, TBufferDynamique* File, const sockaddr_in& Adresse,
               const TypeParametresCryptage& Reception, TEnregistrementOrdre& Ordre,
               int32_t TailleMax = TailleMaxTrame);

// What the start of an input queue holds of its first frame, looking at its header alone: a whole
// frame, part of one, or a header that no frame has (protocol byte, mode, or length out of bounds:
// above TailleMax). Nothing is read: the queue's position is where it was.
enum class TEtatTrame : uint8_t { Incomplete, Complete, Endommagee };
TEtatTrame EtatPremiereTrame(TBufferDynamique& File, int32_t TailleMax = TailleMaxTrame);

// The processing loop of one connection: while the communication is active, reads a frame (of at most
// TailleMax bytes of payload) and hands it to the dispatcher; stops when no frame is read or the
// dispatcher answers False. The caller holds a reference on File for the call: a handler may remove
// the connection that owns it.
void TraiterTrames(ICommunicationTrames& Communication, TBufferDynamique* File, const sockaddr_in& Adresse,
                   const TypeParametresCryptage& Reception, int32_t TailleMax = TailleMaxTrame);
// The same, the bound asked again before each frame: a frame may change it for the frames behind it
// (a connection's identification).
void TraiterTrames(ICommunicationTrames& Communication, TBufferDynamique* File, const sockaddr_in& Adresse,
                   const TypeParametresCryptage& Reception, const std::function<int32_t()>& TailleMax);

// Writes a frame to a TCP socket. With nothing waiting in FileSortie, pieces of at most 1024 bytes
// go to the socket (when it exists and is connected) until one goes out short; what remains is
// appended to FileSortie as one chunk if the socket is connected. With bytes already waiting, the
// whole frame is appended behind them. A socket error drops the rest of the frame. Answers False when
// FileSortie then holds more than 10,485,760 bytes: the caller closes the connection.
bool EcrireTrameSocket(ISocket* Socket, TBufferDynamique& FileSortie, std::span<const uint8_t> Trame);

}  // namespace kz
