/*
 * Turns orders into frames for sending and cuts received frames back into orders. On the way out,
 * a record is encoded, deflated into a frame, wrapped in a second frame when the connection uses
 * AES, and written to the socket or queued. On the way in, TraiterTrames calls LireTrame
 * repeatedly; a save point on the queue lets an incomplete frame wait there until more bytes
 * arrive. The zlib states are shared by the calls of one thread, and the encryptor receives its
 * settings again for each frame.
 */
#include "network/transport/TrameTransport.h"

#include <zlib.h>

#include <algorithm>
#include <new>

#include "platform/rtl/Octets.h"
#include "platform/rtl/SysUtils.h"

namespace kz {

namespace {

// The record of the largest order a frame may carry: the inflation never goes past it, so a small
// payload cannot swell into an arbitrarily large buffer.
constexpr std::size_t PlafondEnregistrement = TailleEnteteOrdre + TailleMaxTrame;

// Both helpers raise Exception, which LireTrame catches and turns into a report and an emptied
// queue.
[[noreturn]] void ErreurTaille() { throw Exception("Taille erronée !"); }
[[noreturn]] void ErreurDecompression() { throw Exception("Erreur de décompression"); }

// Six bytes: protocol, mode, then the payload length in little-endian order. A payload of 300
// bytes gives the length bytes 2C 01 00 00.
std::vector<uint8_t> EnteteTrame(uint8_t Mode, std::size_t TailleCharge) {
  TEcrivainOctets Ecrivain;
  Ecrivain.EcrireU8(OctetProtocoleTrame);
  Ecrivain.EcrireU8(Mode);
  Ecrivain.EcrireU32(static_cast<uint32_t>(TailleCharge));
  return Ecrivain.Extraire();
}

// A zlib state kept by its thread and reset for each frame: a fresh deflate state at level 9 allocates
// and clears about a quarter of a megabyte, more than deflating a directory record costs, and a fresh
// inflate state allocates its window again for every frame. A reset state works exactly as a new one.
template <int (*Reinitialiser)(z_streamp), int (*Terminer)(z_streamp)>
class TEtatZlibDuThread {
 public:
  TEtatZlibDuThread() = default;
  // zlib's internal state points back to its z_stream, and a copy would also end the same state
  // twice.
  TEtatZlibDuThread(const TEtatZlibDuThread&) = delete;
  TEtatZlibDuThread& operator=(const TEtatZlibDuThread&) = delete;
  ~TEtatZlibDuThread() {
    if (FPret) Terminer(&FEtat);
  }
  // The state ready for a new stream; null when zlib refuses (no memory).
  template <class TInitialiser>
  z_stream* Preparer(TInitialiser Initialiser) {
    if (FPret) return Reinitialiser(&FEtat) == Z_OK ? &FEtat : nullptr;
    // Zeroed fields make zlib use its default allocators. If the initialisation fails, FPret stays
    // false and the next call starts again from here.
    FEtat = z_stream{};
    if (Initialiser(&FEtat) != Z_OK) return nullptr;
    FPret = true;
    return &FEtat;
  }

 private:
  z_stream FEtat{};
  bool FPret = false;
};

// One inflation of a whole zlib stream. Raises when the stream is damaged or cut short, or when it
// would give more than Plafond bytes.
std::vector<uint8_t> Inflater(std::span<const uint8_t> Entree, std::size_t Plafond) {
  thread_local TEtatZlibDuThread<inflateReset, inflateEnd> Decompresseur;
  z_stream* Z = Decompresseur.Preparer([](z_streamp Etat) { return inflateInit(Etat); });
  if (!Z) ErreurDecompression();
  z_stream& Flux = *Z;
  Flux.next_in = const_cast<Bytef*>(Entree.data());
  Flux.avail_in = static_cast<uInt>(Entree.size());
  // The first buffer is the input size rounded up to a multiple of 256, and at least 256: 300
  // bytes of input give 512, an empty input gives 256.
  const std::size_t Depart = std::max<std::size_t>((Entree.size() + 255) / 256 * 256, 256);
  // The one byte beyond Plafond tells an output of exactly Plafond bytes, which is accepted, from
  // a longer one.
  std::vector<uint8_t> Sortie(std::min(Depart, Plafond + 1));
  for (;;) {
    // total_out counts the bytes produced since the reset, so equality means the buffer is full.
    // It doubles, 512 to 1024 for example, until it reaches Plafond + 1; a full buffer of that
    // size is already too much output.
    if (Flux.total_out == Sortie.size()) {
      if (Sortie.size() > Plafond) ErreurDecompression();
      Sortie.resize(std::min(Sortie.size() * 2, Plafond + 1));
    }
    // Computed again on each turn because the resize may have moved the buffer.
    Flux.next_out = Sortie.data() + Flux.total_out;
    Flux.avail_out = static_cast<uInt>(Sortie.size() - Flux.total_out);
    const int Code = inflate(&Flux, Z_NO_FLUSH);
    if (Code == Z_STREAM_END) break;
    // Z_BUF_ERROR with no room left only asks for a larger buffer. With room left it means the
    // input ran out before the end of the stream, so a truncated stream ends in the error below.
    if (Code == Z_OK || (Code == Z_BUF_ERROR && Flux.avail_out == 0)) continue;
    ErreurDecompression();
  }
  // The stream can end exactly on the extra byte, which the test inside the loop does not see.
  if (Flux.total_out > Plafond) ErreurDecompression();
  Sortie.resize(Flux.total_out);
  return Sortie;
}

// The plaintext of a mode-2 frame is a mode-1 frame: its zlib stream starts at 6 and its length is at
// 2. The first two bytes are not looked at.
std::span<const uint8_t> FluxDuClair(std::span<const uint8_t> Clair) {
  // This test comes first so that the length field can be read and the subtraction below cannot
  // wrap. A plaintext of 100 bytes may announce at most 94; bytes behind the announced length are
  // ignored.
  if (Clair.size() < TailleEnteteTrame) ErreurTaille();
  const int32_t Longueur = LireI32A(Clair, 2);
  if (Longueur < 0 || static_cast<std::size_t>(Longueur) > Clair.size() - TailleEnteteTrame) ErreurTaille();
  return Clair.subspan(TailleEnteteTrame, static_cast<std::size_t>(Longueur));
}

}  // namespace

// The fixed part takes 1 + 1 + 4 + 4 + 1 + 4 = 15 bytes, so 4 data bytes make a record of 19.
// DecoderEnregistrementOrdre reads the fields in this same order; the two must change together.
std::vector<uint8_t> EncoderEnregistrementOrdre(uint8_t Protocole, uint32_t Code, const TypeInfosEchange& Infos,
                                                std::span<const uint8_t> Donnees) {
  TEcrivainOctets Ecrivain;
  Ecrivain.EcrireU8(Protocole ? Protocole : OctetProtocoleTrame);
  Ecrivain.EcrireU8(0);
  Ecrivain.EcrireU32(Code);
  Ecrivain.EcrireU32(Infos.IdentConnexion);
  Ecrivain.EcrireU8(Infos.Genre);
  Ecrivain.EcrireU32(static_cast<uint32_t>(Donnees.size()));
  Ecrivain.EcrireOctets(Donnees);
  return Ecrivain.Extraire();
}

TEnregistrementOrdre DecoderEnregistrementOrdre(std::span<const uint8_t> Octets) {
  TLecteurOctets Lecteur(Octets);
  TEnregistrementOrdre Ordre;
  Ordre.Protocole = Lecteur.LireU8();
  Lecteur.Sauter(1);
  Ordre.Code = Lecteur.LireU32();
  Ordre.Infos.IdentConnexion = Lecteur.LireU32();
  Ordre.Infos.Genre = Lecteur.LireU8();
  const uint32_t Taille = Lecteur.LireU32();
  if (Taille) Ordre.Donnees = Lecteur.LireOctets(Taille);
  return Ordre;
}

bool ConstruireTrameCompressee(std::span<const uint8_t> Enregistrement, std::vector<uint8_t>& Trame) {
  Trame.clear();
  try {
    thread_local TEtatZlibDuThread<deflateReset, deflateEnd> Compresseur;
    z_stream* Z = Compresseur.Preparer([](z_streamp Etat) { return deflateInit(Etat, Z_BEST_COMPRESSION); });
    if (!Z) return false;
    // compressBound gives the worst-case size, so a single deflate call with Z_FINISH has room to
    // complete; a code other than Z_STREAM_END is therefore a failure.
    const uLong Borne = compressBound(static_cast<uLong>(Enregistrement.size()));
    // Written in place: a caller that keeps its buffer from one frame to the next allocates nothing.
    Trame.resize(TailleEnteteTrame + Borne);
    Z->next_in = const_cast<Bytef*>(Enregistrement.data());
    Z->avail_in = static_cast<uInt>(Enregistrement.size());
    Z->next_out = Trame.data() + TailleEnteteTrame;
    Z->avail_out = static_cast<uInt>(Borne);
    if (deflate(Z, Z_FINISH) != Z_STREAM_END) {
      Trame.clear();
      return false;
    }
    const uLong Taille = Z->total_out;
    // The header is written last, into the six bytes kept free for it, because the compressed size
    // is known only now.
    const auto Entete = EnteteTrame(ModeTrameCompressee, Taille);
    std::copy(Entete.begin(), Entete.end(), Trame.begin());
    Trame.resize(TailleEnteteTrame + Taille);
    return true;
  } catch (const std::bad_alloc&) {
    return false;
  }
}

std::span<const uint8_t> CrypterTrame(TClassCryptageClientServeur& Crypteur, std::span<const uint8_t> Trame,
                                      const TypeParametresCryptage& Parametres, std::vector<uint8_t>& Stockage,
                                      const std::array<uint8_t, 16>* Condense) {
  // The answer views either Trame or Stockage, so both must outlive its use.
  if (!Parametres.EstAES()) return Trame;
  Crypteur.SetGenre(Genre_Cryptage_AES);
  Crypteur.SetCle(Parametres.Cle.Chaine());
  Crypteur.SetAction(Action_Cryptage);
  Crypteur.DefinirEntree(Trame.data(), Trame.size(), Condense);
  // The output size is asked once the key, action and input are set; it goes into the clear
  // header, whose length counts the envelope alone.
  const std::size_t Taille = Crypteur.TailleSortie();
  const auto Entete = EnteteTrame(ModeTrameCryptee, Taille);
  Stockage.assign(Entete.begin(), Entete.end());
  Stockage.resize(TailleEnteteTrame + Taille);
  Crypteur.CrypterTampon(Stockage.data() + TailleEnteteTrame);
  return Stockage;
}

bool DecrypterTrame(TClassCryptageClientServeur& Crypteur, std::span<const uint8_t> Trame,
                    const TypeParametresCryptage& Parametres, std::vector<uint8_t>& Clair) {
  Clair.clear();
  if (Trame.size() < TailleEnteteTrame) return false;
  const uint8_t Mode = Trame[1];
  // A setting that uses AES expects mode 2 on the wire, whatever its own number; another setting
  // must equal the frame's mode byte.
  const uint8_t ModeAttendu = Parametres.EstAES() ? ModeTrameCryptee : Parametres.Mode;
  if (Mode != ModeAttendu) return false;
  const int32_t Longueur = LireI32A(Trame, 2);
  if (Longueur < 0 || static_cast<std::size_t>(Longueur) > Trame.size() - TailleEnteteTrame) return false;
  const auto Charge = Trame.subspan(TailleEnteteTrame, static_cast<std::size_t>(Longueur));
  if (Mode != ModeTrameCryptee) {
    // The payload is handed over still compressed; inflating it is the caller's work.
    Clair.assign(Charge.begin(), Charge.end());
    return true;
  }
  Crypteur.SetGenre(Genre_Cryptage_AES);
  Crypteur.SetCle(Parametres.Cle.Chaine());
  Crypteur.SetAction(Action_Decryptage);
  Crypteur.DefinirEntree(Charge.data(), Charge.size());
  Clair.resize(Crypteur.TailleSortie());
  if (!Crypteur.CrypterTampon(Clair.data())) {
    // Clears what the failed call may have written, so the caller gets no partial plaintext.
    Clair.clear();
    return false;
  }
  return true;
}

bool LireTrame(ICommunicationTrames& Communication, TBufferDynamique* File, const sockaddr_in& Adresse,
               const TypeParametresCryptage& Reception, TEnregistrementOrdre& Ordre, int32_t TailleMax) {
  Ordre = TEnregistrementOrdre{};
  if (!File) return false;
  // The header is read field by field below, so a frame that turns out incomplete needs a point to
  // go back to.
  File->PoserPointDeSauvegarde();
  bool Consomme = false;
  bool Vider = false;
  bool Resultat = false;
  // Only notes that the queue must be emptied; this happens at the end, after the save point is
  // settled. Once a frame is damaged, the place where the next one starts can no longer be relied
  // on.
  const auto Signaler = [&] {
    Communication.SignalerEchecEchangeDonnees(Adresse);
    Vider = true;
  };
  try {
    // Run as a local function so that each early return leaves only the parsing and still reaches
    // the handling of the queue below.
    [&] {
      uint8_t Entete[TailleEnteteTrame];
      if (!File->Lire(Entete, 1)) return;
      // Each field is judged as soon as it is there: one wrong first byte is reported without
      // waiting for the rest of the header.
      if (Entete[0] != OctetProtocoleTrame) return Signaler();
      if (!File->Lire(Entete + 1, 1)) return;
      const uint8_t Mode = Entete[1];
      if (Mode > ModeTrameCryptee) return Signaler();
      if (!File->Lire(Entete + 2, 4)) return;
      const int32_t Longueur = LireI32A(Entete, 2);
      if (Longueur < 0 || Longueur > TailleMax) ErreurTaille();
      // The frame waits whole for its last byte; nothing is allocated before it is there.
      if (File->TailleDisponible() < static_cast<std::size_t>(Longueur)) return;
      std::vector<uint8_t> Trame(TailleEnteteTrame + static_cast<std::size_t>(Longueur));
      std::copy(Entete, Entete + TailleEnteteTrame, Trame.begin());
      File->Lire(Trame.data() + TailleEnteteTrame, static_cast<std::size_t>(Longueur));
      // Set before decoding, so a frame that does not decipher is still removed from the queue and
      // the next call starts on the frame behind it.
      Consomme = true;
      const auto Charge = std::span<const uint8_t>(Trame).subspan(TailleEnteteTrame);
      if (Mode != ModeTrameCryptee) {
        Ordre = DecoderEnregistrementOrdre(Inflater(Charge, PlafondEnregistrement));
        Resultat = true;
        return;
      }
      // A frame that does not decipher is consumed and yields no order, without report.
      Resultat = true;
      std::vector<uint8_t> Clair;
      if (!DecrypterTrame(Communication.Crypteur(), Trame, Reception, Clair)) return;
      // Two layers are undone here: the plaintext is itself a frame, whose payload is inflated and
      // then decoded. A failure raises and overrides the True set above.
      Ordre = DecoderEnregistrementOrdre(Inflater(FluxDuClair(Clair), PlafondEnregistrement));
    }();
  } catch (const Exception&) {
    Signaler();
    Resultat = false;
  } catch (const std::bad_alloc&) {
    // An allocation failure is handled like a damaged frame: reported, queue emptied, False.
    Signaler();
    Resultat = false;
  }
  if (!Resultat) Ordre = TEnregistrementOrdre{};
  if (Consomme)
    File->Valider();
  else
    File->RevenirAuPointDeSauvegarde();
  if (Vider) File->Vider();
  return Resultat;
}

// Applies the same header checks as LireTrame, in the same order, without reporting; the two must
// stay in step.
TEtatTrame EtatPremiereTrame(TBufferDynamique& File, int32_t TailleMax) {
  uint8_t Entete[TailleEnteteTrame];
  const std::size_t Disponible = File.TailleDisponible();
  const std::size_t Lus = std::min(Disponible, TailleEnteteTrame);
  if (Lus == 0) return TEtatTrame::Incomplete;
  // Peeks by reading and going back. This replaces a save point set earlier on the queue, so it
  // must not be called between a caller's own save and return.
  File.PoserPointDeSauvegarde();
  File.Lire(Entete, Lus);
  File.RevenirAuPointDeSauvegarde();
  if (Entete[0] != OctetProtocoleTrame) return TEtatTrame::Endommagee;
  if (Lus < 2) return TEtatTrame::Incomplete;
  if (Entete[1] > ModeTrameCryptee) return TEtatTrame::Endommagee;
  if (Lus < TailleEnteteTrame) return TEtatTrame::Incomplete;
  const int32_t Longueur = LireI32A(Entete, 2);
  if (Longueur < 0 || Longueur > TailleMax) return TEtatTrame::Endommagee;
  // At least six bytes are available here, so the subtraction cannot wrap. With a length of 100,
  // 106 bytes available are Complete and 105 Incomplete.
  return Disponible - TailleEnteteTrame >= static_cast<std::size_t>(Longueur) ? TEtatTrame::Complete
                                                                              : TEtatTrame::Incomplete;
}

void TraiterTrames(ICommunicationTrames& Communication, TBufferDynamique* File, const sockaddr_in& Adresse,
                   const TypeParametresCryptage& Reception, int32_t TailleMax) {
  TraiterTrames(Communication, File, Adresse, Reception, [TailleMax] { return TailleMax; });
}

void TraiterTrames(ICommunicationTrames& Communication, TBufferDynamique* File, const sockaddr_in& Adresse,
                   const TypeParametresCryptage& Reception, const std::function<int32_t()>& TailleMax) {
  // Asked again before each frame, since the order just dispatched may have ended the
  // communication.
  while (Communication.CommunicationActive()) {
    TEnregistrementOrdre Ordre;
    // A frame that did not decipher also answers True, so it reaches the dispatcher as code 0
    // without data and the loop goes on.
    if (!LireTrame(Communication, File, Adresse, Reception, Ordre, TailleMax())) break;
    const auto Taille = static_cast<uint32_t>(Ordre.Donnees.size());
    if (!Communication.TraiterOrdreReseau(Adresse, Ordre.Infos, Ordre.Code, Taille ? Ordre.Donnees.data() : nullptr,
                                          Taille))
      break;
  }
}

bool EcrireTrameSocket(ISocket* Socket, TBufferDynamique& FileSortie, std::span<const uint8_t> Trame) {
  std::size_t Position = 0;
  bool Abandon = false;
  // Sending directly while older bytes wait would let this frame overtake them and break the order
  // of the stream.
  if (FileSortie.EstVide()) {
    while (Position < Trame.size()) {
      const auto Piece = static_cast<int32_t>(std::min(TaillePieceEnvoi, Trame.size() - Position));
      int32_t Envoyes = 0;
      // Without a connected socket Envoyes stays 0: the loop ends as after a short send, and the
      // test below then queues nothing.
      if (Socket && Socket->Connecte()) Envoyes = Socket->Envoyer(Trame.data() + Position, Piece);
      if (Envoyes < 0) {
        Abandon = true;
        break;
      }
      Position += static_cast<std::size_t>(std::min(Envoyes, Piece));
      // A short send means the socket takes no more for now. For a frame of 2500 bytes, 1024 sent
      // and then 500 leave Position at 1524, and the other 976 bytes are queued.
      if (Envoyes < Piece) break;
    }
  }
  if (!Abandon && Position < Trame.size() && Socket && Socket->Connecte())
    FileSortie.Ajouter(Trame.data() + Position, Trame.size() - Position);
  // The limit is inclusive and tested after the append, so on False the frame is already in the
  // queue. After a socket error the queue is empty and the answer is True.
  return FileSortie.TailleDisponible() <= static_cast<std::size_t>(TailleMaxTrame);
}

}  // namespace kz
