/*
 * Plays the client's side of the protocol against a server listening on the loopback, over real
 * TCP and UDP sockets. Outgoing orders are packed into a record, deflated, framed and, once a
 * session key is known, wrapped in an enciphered envelope; incoming bytes gather in a buffer from
 * which whole frames are cut and decoded back into orders. A TCP session runs in a fixed order,
 * since each step leaves what the next one needs: the connection number, the mask and connection
 * key, the challenge, then the session key. Waiting is done by polling up to a deadline, with an
 * optional pump called to let the other side advance.
 */
#include "network/server/ClientEssai.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <openssl/evp.h>
#include <openssl/rand.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <fstream>
#include <stdexcept>

#include "platform/rtl/Octets.h"

namespace kz::essai {

namespace {

// 10 MiB: the largest payload length accepted in a frame's header, and the base of the bound on
// what a payload may inflate to.
constexpr uint32_t LimiteTrame = 10485760;

TBloc Hasard() {
  TBloc B{};
  if (RAND_bytes(B.data(), static_cast<int>(B.size())) != 1) throw std::runtime_error("RAND_bytes");
  return B;
}

// Keys are texts of varying length; their MD5 gives the 16 bytes AES-128 takes.
TBloc CleAes(const std::string& Cle) { return Md5(OctetsDe(Cle)); }

// AES-128-CTR over Donnees, the initial counter being AES(key, 16 zero bytes).
TOctets Ctr(const TOctets& Donnees, const std::string& Cle) {
  // The counter depends on the key alone, so nothing about it travels with the message, and the
  // same call both enciphers and deciphers.
  const TBloc K = CleAes(Cle);
  TBloc Compteur{};
  int N = 0;
  EVP_CIPHER_CTX* C = EVP_CIPHER_CTX_new();
  const TBloc Zero{};
  EVP_EncryptInit_ex(C, EVP_aes_128_ecb(), nullptr, K.data(), nullptr);
  EVP_CIPHER_CTX_set_padding(C, 0);
  EVP_EncryptUpdate(C, Compteur.data(), &N, Zero.data(), 16);
  // The context is started again in counter mode with the block just computed. This mode works as
  // a stream: the output is as long as the input and needs no padding or final call.
  EVP_EncryptInit_ex(C, EVP_aes_128_ctr(), nullptr, K.data(), Compteur.data());
  TOctets Sortie(Donnees.size());
  EVP_EncryptUpdate(C, Sortie.data(), &N, Donnees.data(), static_cast<int>(Donnees.size()));
  EVP_CIPHER_CTX_free(C);
  return Sortie;
}

TOctets Deflater(const TOctets& Donnees) {
  // The buffer gets zlib's worst-case size first; compress2 then puts the real length in Taille,
  // to which the result is cut.
  uLongf Taille = compressBound(Donnees.size());
  TOctets Sortie(Taille);
  if (compress2(Sortie.data(), &Taille, Donnees.data(), Donnees.size(), 9) != Z_OK) throw std::runtime_error("zlib");
  Sortie.resize(Taille);
  return Sortie;
}

// Reads an inflated record: two bytes passed over, the code at 2, the connection at 6, the kind at
// 10, the data's length at 11 and the data from 15. Bytes after the announced data are ignored.
std::optional<TOrdreRecu> DecoderEnregistrement(const TOctets& R) {
  if (R.size() < 15) return std::nullopt;
  const uint32_t N = LireU32A(R, 11);
  // Compared by subtraction, which the test above keeps from wrapping; 15 + N could overflow with
  // a huge announced length.
  if (R.size() - 15 < N) return std::nullopt;
  TOrdreRecu O;
  O.Code = LireU32A(R, 2);
  O.Connexion = LireU32A(R, 6);
  O.Genre = R[10];
  O.Donnees.assign(R.begin() + 15, R.begin() + 15 + N);
  return O;
}

bool Echeance(std::chrono::steady_clock::time_point Fin) { return std::chrono::steady_clock::now() > Fin; }

}  // namespace

// ---------------------------------------------------------------------------------------------------
// The protocol's pieces

TBloc Md5(const TOctets& Donnees) {
  TBloc B{};
  unsigned N = 0;
  EVP_Digest(Donnees.data(), Donnees.size(), B.data(), &N, EVP_md5(), nullptr);
  return B;
}

TOctets OctetsDe(const std::string& Texte) { return TOctets(Texte.begin(), Texte.end()); }

// Upper case by Windows-1252 byte values, whatever the locale. Letters at 0xE0 to 0xFE lie 0x20
// above their capitals (0xE9 gives 0xC9), except 0xF7, the division sign; 0x9A, 0x9C and 0x9E lie
// 0x10 above theirs, and 0xFF maps to 0x9F.
std::string Majuscules(const std::string& Texte) {
  std::string R = Texte;
  for (char& C : R) {
    // Taken as unsigned, because a signed char would make the accented letters negative and miss
    // the ranges.
    uint8_t O = static_cast<uint8_t>(C);
    if ((O >= 'a' && O <= 'z') || (O >= 0xE0 && O <= 0xFE && O != 0xF7))
      O -= 0x20;
    else if (O == 0x9A || O == 0x9C || O == 0x9E)
      O -= 0x10;
    else if (O == 0xFF)
      O = 0x9F;
    C = static_cast<char>(O);
  }
  return R;
}

std::string CleIdentification(const std::string& Code1, const std::string& MotDePasse1, const std::string& Code2,
                              const std::string& MotDePasse2) {
  // The zero bytes keep the fields apart: without them the pairs AB, C and A, BC would give one
  // key. An empty field keeps its separator. Starting from a std::string makes each '\0' an
  // appended byte.
  return std::string("KZ-IDENT") + '\0' + Majuscules(Code1) + '\0' + Majuscules(MotDePasse1) + '\0' +
         Majuscules(Code2) + '\0' + Majuscules(MotDePasse2);
}

std::string CleConnexion(const std::string& Code, const std::string& MotDePasse2, const std::string& Login,
                         const std::string& MotDePasse) {
  // The other prefix makes this key differ from the identification key even for the same four
  // texts.
  return std::string("KZ-CNX") + '\0' + Majuscules(Code) + '\0' + Majuscules(MotDePasse2) + '\0' + Majuscules(Login) +
         '\0' + Majuscules(MotDePasse);
}

// Builds an envelope: 16 bytes of MD5 of the clear text or of random, the total size T, the clear
// size P, then the enciphered padded text.
TOctets Envelopper(const TOctets& Clair, const std::string& Cle, bool AvecMd5,
                   const std::function<TBloc()>& Aleatoire) {
  const std::size_t P = Clair.size();
  // 24 header bytes plus the text padded to the next multiple of 16, with at least one byte added.
  // P = 16 gives T = 56 and P = 20 also gives 56, with 32 enciphered bytes in both cases.
  const std::size_t T = P - P % 16 + 40;
  TOctets Rembourre(T - 24);
  const TBloc Queue = Aleatoire ? Aleatoire() : Hasard();
  // The random tail goes in before the text, which then overwrites the part they share: with P =
  // 20 the tail fills bytes 16 to 31 and the text takes back 16 to 19. The reverse order would
  // damage the text's end.
  std::copy(Queue.begin(), Queue.end(), Rembourre.end() - 16);
  std::copy(Clair.begin(), Clair.end(), Rembourre.begin());
  TEcrivainOctets E;
  // Second draw from the random source, after the tail's; a scripted source must supply its blocks
  // in that order.
  E.EcrireOctets(AvecMd5 ? Md5(Clair) : (Aleatoire ? Aleatoire() : Hasard()));
  E.EcrireU32(static_cast<uint32_t>(T));
  E.EcrireU32(static_cast<uint32_t>(P));
  E.EcrireOctets(Ctr(Rembourre, Cle));
  return E.Extraire();
}

std::optional<TOctets> Desenvelopper(const TOctets& Enveloppe, const std::string& Cle, bool AvecMd5) {
  // 40 is the size of the smallest envelope, the 24-byte header and one padding block. It also
  // keeps T - 24 below from wrapping, as T must equal the real size.
  if (Enveloppe.size() < 40) return std::nullopt;
  const uint32_t T = LireU32A(Enveloppe, 16);
  const uint32_t P = LireU32A(Enveloppe, 20);
  if (T != Enveloppe.size() || P > T - 24) return std::nullopt;
  TOctets Clair = Ctr(TOctets(Enveloppe.begin() + 24, Enveloppe.end()), Cle);
  Clair.resize(P);
  // The digest covers the clear text without its padding, so it can be checked only after the cut
  // to P. A wrong key shows up here; without AvecMd5 it yields meaningless bytes and no failure.
  if (AvecMd5 && !std::equal(Enveloppe.begin(), Enveloppe.begin() + 16, Md5(Clair).begin())) return std::nullopt;
  return Clair;
}

// The first half is the random part, the second the first 8 bytes of MD5(key, random part): a
// holder of the key can recompute the second half from the first.
TBloc Masque(const std::string& Cle, const std::array<uint8_t, 8>& Aleatoire) {
  TOctets Entree = OctetsDe(Cle);
  Entree.insert(Entree.end(), Aleatoire.begin(), Aleatoire.end());
  const TBloc D = Md5(Entree);
  TBloc M{};
  std::copy(Aleatoire.begin(), Aleatoire.end(), M.begin());
  std::copy(D.begin(), D.begin() + 8, M.begin() + 8);
  return M;
}

// Draws 16 distinct places among 0 to 31, steered by the mask's bytes. Each byte, modulo the
// number of places left, picks one, which then leaves the list. Mask bytes 1, 2, 3 give places 1,
// 3, 5: once 1 is gone index 2 holds 3, and once 3 is gone index 3 holds 5.
std::array<uint8_t, 16> Places(const TBloc& Masque) {
  std::vector<uint8_t> Libres;
  for (uint8_t K = 0; K < 32; ++K) Libres.push_back(K);
  std::array<uint8_t, 16> P{};
  for (std::size_t I = 0; I < 16; ++I) {
    const std::size_t J = Masque[I] % (32 - I);
    P[I] = Libres[J];
    Libres.erase(Libres.begin() + static_cast<std::ptrdiff_t>(J));
  }
  return P;
}

// The 48-byte proof of the challenge: MD5(challenge, mask, nonce) scattered over the first 32
// bytes at the mask's places, the filling showing elsewhere, then the nonce as it is.
std::array<uint8_t, 48> Jeton(const TBloc& Defi, const TBloc& Masque, const TBloc& Nonce,
                              const std::array<uint8_t, 32>& Remplissage) {
  TOctets Entree(Defi.begin(), Defi.end());
  Entree.insert(Entree.end(), Masque.begin(), Masque.end());
  Entree.insert(Entree.end(), Nonce.begin(), Nonce.end());
  const TBloc Reponse = Md5(Entree);
  std::array<uint8_t, 48> J{};
  std::copy(Remplissage.begin(), Remplissage.end(), J.begin());
  const auto P = Places(Masque);
  // Must follow the copy of the filling, which would otherwise erase the scattered bytes.
  for (std::size_t I = 0; I < 16; ++I) J[P[I]] = Reponse[I];
  std::copy(Nonce.begin(), Nonce.end(), J.begin() + 32);
  return J;
}

// What the server should answer to the nonce: MD5(nonce, mask) followed by MD5(mask, nonce).
std::array<uint8_t, 32> ReponseAttendue(const TBloc& Nonce, const TBloc& Masque) {
  TOctets A(Nonce.begin(), Nonce.end());
  A.insert(A.end(), Masque.begin(), Masque.end());
  TOctets B(Masque.begin(), Masque.end());
  B.insert(B.end(), Nonce.begin(), Nonce.end());
  const TBloc X = Md5(A), Y = Md5(B);
  std::array<uint8_t, 32> R{};
  std::copy(X.begin(), X.end(), R.begin());
  std::copy(Y.begin(), Y.end(), R.begin() + 16);
  return R;
}

// The record has a 15-byte header and is deflated as a whole; the frame around it adds version 1,
// mode 1 and the compressed length, 6 bytes in all.
TOctets Trame(uint32_t Code, uint32_t Connexion, uint8_t Genre, const TOctets& Donnees) {
  TEcrivainOctets R;
  R.EcrireU8(1);
  R.EcrireU8(0);
  R.EcrireU32(Code);
  R.EcrireU32(Connexion);
  R.EcrireU8(Genre);
  R.EcrireU32(static_cast<uint32_t>(Donnees.size()));
  R.EcrireOctets(Donnees);
  const TOctets Z = Deflater(R.Octets());
  TEcrivainOctets T;
  T.EcrireU8(1);
  T.EcrireU8(1);
  T.EcrireU32(static_cast<uint32_t>(Z.size()));
  T.EcrireOctets(Z);
  return T.Extraire();
}

// The envelope holds the complete mode-1 frame, its 6-byte header included, and a mode-2 frame
// carries the envelope. DecoderCharge undoes the two layers.
TOctets TrameChiffree(const TOctets& Trame, const std::string& CleSession, const std::function<TBloc()>& Aleatoire) {
  const TOctets E = Envelopper(Trame, CleSession, true, Aleatoire);
  TEcrivainOctets T;
  T.EcrireU8(1);
  T.EcrireU8(2);
  T.EcrireU32(static_cast<uint32_t>(E.size()));
  T.EcrireOctets(E);
  return T.Extraire();
}

std::optional<TOrdreRecu> DecoderCharge(uint8_t Mode, const TOctets& Charge, const std::string& CleSession) {
  // Declared outside the branch because Deflatee may point to it until the payload is inflated.
  TOctets Interieur;
  const TOctets* Deflatee = &Charge;
  if (Mode == 2) {
    const auto Clair = Desenvelopper(Charge, CleSession, true);
    if (!Clair || Clair->size() < 6) return std::nullopt;
    const uint32_t L = LireU32A(*Clair, 2);
    if (L > Clair->size() - 6) return std::nullopt;
    // Skips the inner frame's header and keeps the L bytes it announces.
    Interieur.assign(Clair->begin() + 6, Clair->begin() + 6 + L);
    Deflatee = &Interieur;
  }
  const auto Enregistrement = Inflater(Deflatee->data(), Deflatee->size());
  if (!Enregistrement) return std::nullopt;
  return DecoderEnregistrement(*Enregistrement);
}

// A block of fixed size: the kind, the name's length, then the name cut to 31 characters; the rest
// stays zero.
TOctets HostClient(uint8_t Genre, const std::string& Poste) {
  TOctets H(305, 0);
  H[0] = Genre;
  const std::size_t L = std::min<std::size_t>(Poste.size(), 31);
  H[1] = static_cast<uint8_t>(L);
  std::copy_n(Poste.begin(), L, H.begin() + 2);
  return H;
}

// ---------------------------------------------------------------------------------------------------
// The client

TClientEssai::TClientEssai(TPompe Pompe) : FPompe(std::move(Pompe)) {}

TClientEssai::~TClientEssai() { Fermer(); }

// The reset to -1 lets the destructor follow an explicit call without closing a descriptor twice,
// and makes Lire stop before the socket.
void TClientEssai::Fermer() {
  if (FSocket >= 0) ::close(FSocket);
  FSocket = -1;
}

bool TClientEssai::Connecter(uint16_t Port, const std::string& Source) {
  return Ouvrir(Port, Source) && RecevoirNumero();
}

// Opens a non-blocking connection to the loopback, from the address Source when one is given. A
// true result may mean a connection still under way; its failure then shows as an order that never
// comes.
bool TClientEssai::Ouvrir(uint16_t Port, const std::string& Source) {
  FSocket = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
  if (!Source.empty()) {
    // The local port stays 0, so the system picks one and the test chooses just the address the
    // server sees.
    sockaddr_in Locale{};
    Locale.sin_family = AF_INET;
    if (::inet_pton(AF_INET, Source.c_str(), &Locale.sin_addr) != 1 ||
        ::bind(FSocket, reinterpret_cast<sockaddr*>(&Locale), sizeof Locale) != 0)
      return false;
  }
  sockaddr_in A{};
  A.sin_family = AF_INET;
  A.sin_port = htons(Port);
  A.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  return ::connect(FSocket, reinterpret_cast<sockaddr*>(&A), sizeof A) == 0 || errno == EINPROGRESS;
}

bool TClientEssai::RecevoirNumero() {
  const auto Ordre = Attendre(0x110002);
  if (!Ordre || Ordre->Donnees.size() != 8) return false;
  // The number the server gave this connection; TrameSortante writes it in the frames that follow.
  FNumero = LireU32A(Ordre->Donnees, 4);
  return true;
}

bool TClientEssai::AnnoncerHost(uint8_t Genre, const std::string& Poste) {
  Envoyer(0x6, HostClient(Genre, Poste));
  const auto Reponse = Attendre(0x6);
  return Reponse && Reponse->Donnees.size() == 361;
}

// Sends everything or gives up silently at the deadline or on a socket error; the caller notices
// by the missing answer.
void TClientEssai::EnvoyerOctets(const TOctets& Octets) {
  std::size_t Envoye = 0;
  const auto Fin = std::chrono::steady_clock::now() + std::chrono::milliseconds(FDelaiMs);
  while (Envoye < Octets.size() && !Echeance(Fin)) {
    // MSG_NOSIGNAL turns a write to a closed connection into an error return; a SIGPIPE would end
    // the test program.
    const ssize_t N = ::send(FSocket, Octets.data() + Envoye, Octets.size() - Envoye, MSG_NOSIGNAL);
    if (N > 0) {
      Envoye += static_cast<std::size_t>(N);
    } else if (N < 0 && errno != EAGAIN && errno != EWOULDBLOCK) {
      return;
    } else if (FPompe) {
      // The socket's buffer is full: the pump lets the other side read and so make room.
      FPompe();
    } else {
      pollfd P{FSocket, POLLOUT, 0};
      ::poll(&P, 1, 10);
    }
  }
}

TOctets TClientEssai::TrameSortante(uint32_t Code, const TOctets& Donnees) {
  TOctets T = Trame(Code, FNumero, 2, Donnees);
  // The session key alone decides between clear and enciphered, so orders change form as soon as
  // it is set or cleared.
  if (!FCleSession.empty()) T = TrameChiffree(T, FCleSession, Aleatoire);
  return T;
}

void TClientEssai::Envoyer(uint32_t Code, const TOctets& Donnees) { EnvoyerOctets(TrameSortante(Code, Donnees)); }

// Cuts one whole frame off the front of the input. Returns false when more bytes or the session
// key are needed, and throws on a frame that breaks the format.
bool TClientEssai::CouperTrame() {
  if (FEntree.size() < 6) return false;
  const uint8_t Mode = FEntree[1];
  const uint32_t L = LireU32A(FEntree, 2);
  // Checked before waiting for the payload, so that a wrong length fails at once and isn't waited
  // for until the deadline.
  if (FEntree[0] != 1 || Mode > 2 || L > LimiteTrame) throw std::runtime_error("trame invalide du serveur");
  if (FEntree.size() - 6 < L) return false;
  // A mode-2 frame that comes before the session key is known waits for it.
  if (Mode == 2 && FCleSession.empty()) return false;
  const TOctets Charge(FEntree.begin() + 6, FEntree.begin() + 6 + L);
  FEntree.erase(FEntree.begin(), FEntree.begin() + 6 + L);
  const auto Ordre = DecoderCharge(Mode, Charge, FCleSession);
  if (!Ordre) throw std::runtime_error("trame illisible du serveur");
  // Two lists: Attendre consumes this one, while the history keeps the orders it has passed over.
  FRecus.push_back(*Ordre);
  FHistorique.push_back(*Ordre);
  return true;
}

void TClientEssai::Lire() {
  // The pump runs before the read so that what it makes the server write can be picked up in the
  // same turn.
  if (FPompe) FPompe();
  if (FSocket < 0) return;
  uint8_t Tampon[65536];
  for (;;) {
    const ssize_t N = ::recv(FSocket, Tampon, sizeof Tampon, 0);
    // Zero means the peer closed the connection. A negative result, mostly an empty non-blocking
    // socket, just ends the reading; frames already gathered are still cut below.
    if (N == 0) FFin = true;
    if (N <= 0) break;
    FEntree.insert(FEntree.end(), Tampon, Tampon + N);
  }
  while (CouperTrame()) {
  }
}

// A negative delay stands for the client's own. At least one read comes before the deadline is
// looked at, so a delay of 0 still sees what has already arrived.
bool TClientEssai::AttendreQue(const std::function<bool()>& Condition, int DelaiMs) {
  if (DelaiMs < 0) DelaiMs = FDelaiMs;
  const auto Fin = std::chrono::steady_clock::now() + std::chrono::milliseconds(DelaiMs);
  for (;;) {
    Lire();
    if (Condition()) return true;
    if (Echeance(Fin) || FFin) return Condition();
    // With a pump there is no sleep here: the loop turns at the pump's pace.
    if (!FPompe) {
      pollfd P{FSocket, POLLIN, 0};
      ::poll(&P, 1, 10);
    }
  }
}

// Returns the first order with that code and drops those queued before it. With A, B, C queued,
// waiting for B leaves C, and a later wait for A needs a new A. Expected orders must therefore be
// awaited in the order they arrive.
std::optional<TOrdreRecu> TClientEssai::Attendre(uint32_t Code, int DelaiMs) {
  const auto Present = [&] {
    return std::any_of(FRecus.begin(), FRecus.end(), [Code](const TOrdreRecu& O) { return O.Code == Code; });
  };
  if (!AttendreQue(Present, DelaiMs)) return std::nullopt;
  while (FRecus.front().Code != Code) FRecus.pop_front();
  TOrdreRecu O = FRecus.front();
  FRecus.pop_front();
  return O;
}

int TClientEssai::IdentifierAvec(const TOctets& Donnees) {
  FDefiRecu = false;
  Envoyer(0x40101, Donnees);
  return RecevoirIdentification();
}

// Returns the server's result byte, or -1 without an answer of the right size. The result comes
// back even when the envelope doesn't open with the connection key; FDefiRecu tells whether a
// challenge was obtained.
int TClientEssai::RecevoirIdentification() {
  const auto Reponse = Attendre(0x40102);
  if (!Reponse || Reponse->Donnees.size() != 95) return -1;
  const uint8_t Resultat = Reponse->Donnees[36];
  // 56 bytes, the envelope of a 16-byte challenge: 16 + 40.
  const TOctets Enveloppe(Reponse->Donnees.begin() + 37, Reponse->Donnees.begin() + 93);
  if (const auto Defi = Desenvelopper(Enveloppe, FCleConnexion, true); Defi && Defi->size() == 16) {
    std::copy(Defi->begin(), Defi->end(), FDefi.begin());
    FDefiRecu = true;
  }
  return Resultat;
}

void TClientEssai::EnvoyerIdentification(const std::string& Code1, const std::string& MotDePasse1,
                                         const std::string& Code2, const std::string& MotDePasse2,
                                         const std::string& CleDeConnexion, const TOctets& Suite) {
  const std::string Cle = CleIdentification(Code1, MotDePasse1, Code2, MotDePasse2);
  const TBloc H = Aleatoire ? Aleatoire() : Hasard();
  std::array<uint8_t, 8> R{};
  // The mask takes half of the drawn block; the source hands out 16 bytes at a time.
  std::copy_n(H.begin(), 8, R.begin());
  FMasque = Masque(Cle, R);
  // Kept before sending, since the answer's envelope is opened with this key.
  FCleConnexion = CleDeConnexion;
  FDefiRecu = false;
  TOctets T = TrameSortante(0x40101, Envelopper(TOctets(FMasque.begin(), FMasque.end()), Cle, false, Aleatoire));
  // Suite leaves in the same buffer, right behind the frame, so the server may receive both in one
  // read.
  T.insert(T.end(), Suite.begin(), Suite.end());
  EnvoyerOctets(T);
}

int TClientEssai::Identifier(const std::string& Code1, const std::string& MotDePasse1, const std::string& Code2,
                             const std::string& MotDePasse2, const std::string& CleDeConnexion) {
  EnvoyerIdentification(Code1, MotDePasse1, Code2, MotDePasse2, CleDeConnexion);
  return RecevoirIdentification();
}

int TClientEssai::Authentifier() {
  EnvoyerAuthentification();
  return RecevoirAuthentification();
}

void TClientEssai::EnvoyerAuthentification(bool AutreDefi) {
  // Cleared first so that a refused or missing answer can't leave the previous exchange's verdict.
  FReponseValide = false;
  FNonce = Aleatoire ? Aleatoire() : Hasard();
  std::array<uint8_t, 32> Remplissage{};
  const TBloc R1 = Aleatoire ? Aleatoire() : Hasard(), R2 = Aleatoire ? Aleatoire() : Hasard();
  std::copy(R1.begin(), R1.end(), Remplissage.begin());
  std::copy(R2.begin(), R2.end(), Remplissage.begin() + 16);
  TBloc Defi = FDefi;
  // Changes the local copy: the token then answers another challenge while FDefi stays usable for
  // a correct attempt.
  if (AutreDefi) Defi[0] ^= 0x5a;
  const auto J = Jeton(Defi, FMasque, FNonce, Remplissage);
  Envoyer(0x40103, Envelopper(TOctets(J.begin(), J.end()), FCleConnexion, false, Aleatoire));
}

// Returns 0 once the session key is held, the server's code on a refusal, and -1 on a missing or
// malformed answer.
int TClientEssai::RecevoirAuthentification() {
  const auto Reponse = Attendre(0x40104);
  if (!Reponse || Reponse->Donnees.size() != 115) return -1;
  const TOctets& D = Reponse->Donnees;
  if (D[0] != 0) return D[0];
  const auto Attendu = ReponseAttendue(FNonce, FMasque);
  // A wrong proof from the server is recorded here without changing the returned result; a test
  // must look at it separately.
  FReponseValide = std::equal(Attendu.begin(), Attendu.end(), D.begin() + 1);
  // The length written just before the session key's envelope: 56 for a 16-byte key.
  const uint32_t T = LireU32A(D, 52);
  if (T != 56) return -1;
  const auto Session = Desenvelopper(TOctets(D.begin() + 56, D.begin() + 112), FCleConnexion, true);
  if (!Session || Session->size() != 16) return -1;
  // From here on outgoing frames are enciphered and incoming mode-2 frames can be opened.
  FCleSession.assign(Session->begin(), Session->end());
  // Frames that waited for the key can be read now.
  while (CouperTrame()) {
  }
  return 0;
}

// Sends the profile, the mode and three zero bytes; returns the two bytes of the answer, or
// nothing when it is missing or of another size.
std::optional<std::pair<uint8_t, uint8_t>> TClientEssai::Login(uint32_t ProfilServeur, uint8_t Mode) {
  TEcrivainOctets D;
  D.EcrireU32(ProfilServeur);
  D.EcrireU8(Mode);
  D.EcrireZeros(3);
  Envoyer(0x40001, D.Octets());
  const auto Reponse = Attendre(0x40003);
  if (!Reponse || Reponse->Donnees.size() != 2) return std::nullopt;
  return std::make_pair(Reponse->Donnees[0], Reponse->Donnees[1]);
}

void TClientEssai::Logout() {
  // Sent before the key is cleared, so this last order still goes out enciphered when a session is
  // open.
  Envoyer(0x40002);
  // The controller answers nothing and goes back to clear frames.
  FCleSession.clear();
}

// Requests the directory and waits for the order 0x10005 that ends the wait; an empty result means
// it didn't come in time.
std::vector<TOrdreRecu> TClientEssai::DemanderAnnuaire(int DelaiMs) {
  Envoyer(0x10002);
  std::vector<TOrdreRecu> Ordres;
  if (!Attendre(0x10005, DelaiMs)) return Ordres;
  // Read from the history because Attendre has dropped the orders before the last one from the
  // queue. The history isn't limited to this request: orders of an earlier one still held there
  // come back too.
  for (const TOrdreRecu& O : FHistorique)
    if (O.Code == 0xE0004 || O.Code == 0x10004 || O.Code == 0xF0002 || O.Code == 0x10005) Ordres.push_back(O);
  return Ordres;
}

// Inflates a complete zlib stream. A truncated one makes inflate stop with an error once its input
// runs out, hence no result.
std::optional<TOctets> Inflater(const uint8_t* Donnees, std::size_t Taille) {
  z_stream Z{};
  if (inflateInit(&Z) != Z_OK) return std::nullopt;
  Z.next_in = const_cast<uint8_t*>(Donnees);
  Z.avail_in = static_cast<uInt>(Taille);
  TOctets Sortie;
  uint8_t Tampon[16384];
  int R = Z_OK;
  while (R == Z_OK) {
    Z.next_out = Tampon;
    Z.avail_out = sizeof Tampon;
    R = inflate(&Z, Z_NO_FLUSH);
    Sortie.insert(Sortie.end(), Tampon, Tampon + (sizeof Tampon - Z.avail_out));
    // Stops data that would grow beyond the largest payload plus a record's 15-byte header. The
    // test follows each 16384-byte block, so the excess held is at most one block.
    if (Sortie.size() > LimiteTrame + 15) R = Z_DATA_ERROR;
  }
  inflateEnd(&Z);
  if (R != Z_STREAM_END) return std::nullopt;
  return Sortie;
}

// Binding to port 0 makes the system choose a free port for that socket type, which getsockname
// then reads. Nothing holds the port after the return, so it should be used soon.
uint16_t PortLibre(int Genre) {
  const int S = ::socket(AF_INET, Genre | SOCK_CLOEXEC, 0);
  sockaddr_in A{};
  A.sin_family = AF_INET;
  A.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ::bind(S, reinterpret_cast<sockaddr*>(&A), sizeof A);
  socklen_t L = sizeof A;
  ::getsockname(S, reinterpret_cast<sockaddr*>(&A), &L);
  ::close(S);
  return ntohs(A.sin_port);
}

TPairUdp::TPairUdp(const std::string& Source, TClientEssai::TPompe Pompe) : FPompe(std::move(Pompe)) {
  sockaddr_in Locale{};
  Locale.sin_family = AF_INET;
  if (::inet_pton(AF_INET, Source.c_str(), &Locale.sin_addr) != 1) return;
  FSocket = ::socket(AF_INET, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  if (FSocket >= 0 && ::bind(FSocket, reinterpret_cast<sockaddr*>(&Locale), sizeof Locale) != 0) {
    ::close(FSocket);
    // Marks the peer as unusable: Envoyer then returns false and Lire finds nothing.
    FSocket = -1;
  }
}

TPairUdp::~TPairUdp() {
  if (FSocket >= 0) ::close(FSocket);
}

bool TPairUdp::Envoyer(uint16_t Port, const TOctets& Datagramme) {
  sockaddr_in A{};
  A.sin_family = AF_INET;
  A.sin_port = htons(Port);
  A.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  return FSocket >= 0 && ::sendto(FSocket, Datagramme.data(), Datagramme.size(), 0, reinterpret_cast<sockaddr*>(&A),
                                  sizeof A) == static_cast<ssize_t>(Datagramme.size());
}

// A 12-byte request: the kind, the name's length, the name cut to 10 characters, then zeros. POSTE
// gives the length 5 and five zeros at the end.
bool TPairUdp::DemanderPresence(uint16_t Port, const std::string& Nom, uint8_t Genre) {
  TOctets Demande{Genre, static_cast<uint8_t>(std::min<std::size_t>(Nom.size(), 10))};
  Demande.insert(Demande.end(), Nom.begin(), Nom.begin() + Demande[1]);
  Demande.resize(12, 0);
  return Envoyer(Port, Trame(0x1, 0, 5, Demande));
}

// Takes all waiting datagrams, each holding one whole frame. Unlike the TCP client, it skips a
// malformed one and goes on, and an empty datagram doesn't mean the end.
void TPairUdp::Lire() {
  if (FPompe) FPompe();
  for (;;) {
    uint8_t Tampon[10241];
    const ssize_t N = FSocket >= 0 ? ::recv(FSocket, Tampon, sizeof Tampon, 0) : -1;
    if (N < 0) return;
    if (N < 6) continue;
    const uint32_t L = LireU32A(std::span<const uint8_t>(Tampon, static_cast<std::size_t>(N)), 2);
    // Clear frames alone are read, as no session key exists here; the length must fit in the bytes
    // received.
    if (Tampon[0] != 1 || Tampon[1] != 1 || L > static_cast<uint32_t>(N) - 6) continue;
    if (const auto R = Inflater(Tampon + 6, L))
      if (const auto O = DecoderEnregistrement(*R)) FRecus.push_back(*O);
  }
}

bool TPairUdp::AttendreQue(const std::function<bool()>& Condition, int DelaiMs) {
  const auto Fin = std::chrono::steady_clock::now() + std::chrono::milliseconds(DelaiMs);
  for (;;) {
    Lire();
    if (Condition()) return true;
    if (Echeance(Fin)) return Condition();
    if (!FPompe) {
      // Without a socket the descriptor is negative, which poll ignores: the call just sleeps 10
      // ms until the deadline is reached.
      pollfd P{FSocket, POLLIN, 0};
      ::poll(&P, 1, 10);
    }
  }
}

std::vector<TOrdreRecu> DemanderPresenceUdp(uint16_t Port, const std::string& Nom, uint8_t Genre,
                                            const std::function<void()>& Pompe, int DelaiMs) {
  TPairUdp Pair("127.0.0.1", Pompe);
  Pair.DemanderPresence(Port, Nom, Genre);
  // Ends at the second answer or at the deadline; the caller gets what has come, possibly nothing.
  Pair.AttendreQue([&Pair] { return Pair.Recus().size() >= 2; }, DelaiMs);
  return Pair.Recus();
}

}  // namespace kz::essai
