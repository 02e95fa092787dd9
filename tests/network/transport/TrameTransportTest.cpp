/*
 * Checks the transport's frames from bytes to orders and back. The first part fixes the formats:
 * an order record is deflated into a frame with a 6-byte header, and that whole frame may then be
 * enciphered into a second one. The reading part pushes bytes through a TConnexion, whose queue
 * keeps what is incomplete between calls while the fake communication records the dispatched
 * orders and the reported failures. The writing part sends frames to a scripted socket and looks
 * at what was offered, what was taken and what stayed in the queue.
 */
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <zlib.h>

#include <cstring>
#include <functional>
#include <numeric>
#include <random>
#include <string>

#include "network/transport/SocketFactice.h"
#include "network/transport/TrameTransport.h"

namespace kz {
namespace {

using test::TSocketFactice;

// Two digits make a byte; an odd last digit is ignored.
std::vector<uint8_t> Hexa(const std::string& Texte) {
  std::vector<uint8_t> V;
  for (size_t i = 0; i + 1 < Texte.size(); i += 2)
    V.push_back(static_cast<uint8_t>(std::stoi(Texte.substr(i, 2), nullptr, 16)));
  return V;
}

std::vector<uint8_t> Concat(std::initializer_list<std::vector<uint8_t>> Parties) {
  std::vector<uint8_t> V;
  for (const auto& P : Parties) V.insert(V.end(), P.begin(), P.end());
  return V;
}

// Replaces the cipher's random generator, so that the same frame and key give the same bytes on
// each run and can be compared with golden ones.
void QueueFixe(std::span<uint8_t> Octets) {
  for (size_t i = 0; i < Octets.size(); ++i) Octets[i] = static_cast<uint8_t>(0xA0 + i);
}

// Builds a header alone: protocol, mode, then the payload's length on four bytes, lowest first.
// 10485761 (0xA00001) gives 01 00 A0 00, and -1 gives FF FF FF FF; nothing is checked, so that
// impossible lengths can be written.
std::vector<uint8_t> EnteteBrut(uint8_t Protocole, uint8_t Mode, int32_t Longueur) {
  const auto L = static_cast<uint32_t>(Longueur);
  return {Protocole,
          Mode,
          static_cast<uint8_t>(L),
          static_cast<uint8_t>(L >> 8),
          static_cast<uint8_t>(L >> 16),
          static_cast<uint8_t>(L >> 24)};
}

std::vector<uint8_t> Compresser(const std::vector<uint8_t>& Enregistrement) {
  std::vector<uint8_t> Trame;
  // EXPECT and not ASSERT: a fatal assertion returns without a value, which a function with a
  // result cannot do.
  EXPECT_TRUE(ConstruireTrameCompressee(Enregistrement, Trame));
  return Trame;
}

std::vector<uint8_t> TrameOrdre(uint32_t Code, TypeInfosEchange Infos, const std::vector<uint8_t>& Donnees) {
  return Compresser(EncoderEnregistrementOrdre(1, Code, Infos, Donnees));
}

TypeParametresCryptage ParametresAES(const char* Cle) {
  TypeParametresCryptage P;
  P.Mode = TypeParametresCryptage::ModeAES;
  P.Cle = Cle;
  return P;
}

// The order record and frames of CM_DEMANDER_LOGIN (0x40001) to connection 7, kind 2, with the two
// values 1 and 2. The enciphered frame uses the key text "cle-de-session" and the filler A0..AF; its
// envelope was made with the command-line tool (see the envelope's tests).
const char* const EnregistrementDoree = "0100010004000700000002080000000100000002000000";
// 01 is the protocol, 01 the mode, 1a000000 the length 26: with the 6-byte header the frame has 32
// bytes.
const char* const TrameCompresseeDoree = "01011a00000078da6364606460616067606060e200128c20061003000190001b";
const char* const TrameCrypteeDoree =
    "010248000000b877a85cdb27d9f82c9b9ee78800aea64800000020000000126bf4cb982586a25846b7a6125db5886f"
    "5d56b2d00c0f4fb9021d39ef00ec1e77f4ab5db896ffb97c63b73c3a816ff5";
const std::vector<uint8_t> DonneesLogin = {1, 0, 0, 0, 2, 0, 0, 0};

// One call of the dispatcher, copied so that it can be compared after the call has returned.
// PointeurNul is kept apart because an empty vector alone would not tell a null pointer from an
// empty block.
struct TOrdreVu {
  uint32_t Code;
  TypeInfosEchange Infos;
  std::vector<uint8_t> Donnees;
  bool PointeurNul;
  friend bool operator==(const TOrdreVu&, const TOrdreVu&) = default;
};

// Stands for the communication that the reader works with: it gives the cipher, takes the orders
// and counts the failures. Its Reponse decides whether the reading loop goes on after an order.
class TCommunicationFactice : public ICommunicationTrames {
 public:
  // FCrypteur is initialized by its member initializer before this body runs, so it can already be
  // used here.
  TCommunicationFactice() { FCrypteur->DefinirGenerateurAleatoire(QueueFixe); }

  bool Active = true;
  std::vector<TOrdreVu> Ordres;
  int Signalements = 0;
  sockaddr_in DernierSignale{};
  // Answer of the dispatcher for each order; True when unset.
  std::function<bool(const TOrdreVu&)> Reponse;

  bool CommunicationActive() const override { return Active; }
  TClassCryptageClientServeur& Crypteur() override { return *FCrypteur; }
  bool TraiterOrdreReseau(const sockaddr_in&, const TypeInfosEchange& Infos, uint32_t Code, const uint8_t* Donnees,
                          uint32_t Taille) override {
    Ordres.push_back({Code, Infos, std::vector<uint8_t>(Donnees, Donnees + Taille), Donnees == nullptr});
    return Reponse ? Reponse(Ordres.back()) : true;
  }
  void SignalerEchecEchangeDonnees(const sockaddr_in& Adresse) override {
    ++Signalements;
    DernierSignale = Adresse;
  }

 private:
  TPtr<TClassCryptageClientServeur> FCrypteur{Create<TClassCryptageClientServeur>()};
};

sockaddr_in AdresseDistante() {
  sockaddr_in A{};
  A.sin_family = AF_INET;
  A.sin_port = htons(5000);
  A.sin_addr.s_addr = inet_addr("192.168.1.10");
  return A;
}

// The receiving side of one connection. Its queue lives as long as the object, so a frame may be
// cut over several calls of Recevoir; an empty span adds nothing and only runs the loop again on
// what waits.
struct TConnexion {
  TCommunicationFactice Com;
  TPtr<TBufferDynamique> File{Create<TBufferDynamique>()};
  sockaddr_in Adresse = AdresseDistante();
  TypeParametresCryptage Reception;
  int32_t TailleMax = TailleMaxTrame;

  void Recevoir(std::span<const uint8_t> Octets) {
    File->Ajouter(Octets.data(), Octets.size());
    TraiterTrames(Com, File.get(), Adresse, Reception, TailleMax);
  }
};

std::vector<uint8_t> Chiffrer(const std::vector<uint8_t>& Clair, const char* Cle) {
  TCommunicationFactice Com;
  std::vector<uint8_t> Stockage;
  // Sortie is a view, on Stockage or on the clear frame itself, so its bytes are copied before the
  // locals go away.
  const auto Sortie = CrypterTrame(Com.Crypteur(), Clair, ParametresAES(Cle), Stockage);
  return {Sortie.begin(), Sortie.end()};
}

// ---------------------------------------------------------------------------------------------------
// Formats

TEST(EnregistrementOrdre, GoldenBytes) {
  // Protocol 0 is written as 1, while 5 stays 5. The record has 15 fixed bytes: the code starts at
  // offset 2, the connection at 6, the kind at 10 and the data's size n at 11; the 8 bytes of data
  // bring it to 23.
  EXPECT_EQ(EncoderEnregistrementOrdre(0, 0x40001, {7, 2}, DonneesLogin), Hexa(EnregistrementDoree));
  EXPECT_EQ(EncoderEnregistrementOrdre(5, 0x40001, {7, 2}, DonneesLogin)[0], 5);

  const auto Ordre = DecoderEnregistrementOrdre(Hexa(EnregistrementDoree));
  EXPECT_EQ(Ordre.Protocole, 1);
  EXPECT_EQ(Ordre.Code, 0x40001u);
  EXPECT_EQ(Ordre.Infos, (TypeInfosEchange{7, 2}));
  EXPECT_EQ(Ordre.Donnees, DonneesLogin);
}

TEST(EnregistrementOrdre, ShortOrInconsistentRecordsAreRefused) {
  const auto Bon = Hexa(EnregistrementDoree);
  // 14 bytes are one short of the fixed part, so n itself cannot be read whole.
  EXPECT_THROW(DecoderEnregistrementOrdre(std::span(Bon).first(14)), EReadError);
  EXPECT_THROW(DecoderEnregistrementOrdre(std::span(Bon).first(22)), EReadError);  // n = 8, 7 bytes
  auto Long = Bon;
  Long.push_back(0xEE);  // bytes after the data are ignored
  EXPECT_EQ(DecoderEnregistrementOrdre(Long).Donnees, DonneesLogin);
}

TEST(Trame, CompressedFrameGoldenBytes) {
  EXPECT_EQ(Compresser(Hexa(EnregistrementDoree)), Hexa(TrameCompresseeDoree));
}

// Frames are deflated one after the other by a state reset each time: each one must be exactly what a
// fresh deflate at level 9 gives, whatever came before it.
TEST(Trame, EachFrameDeflatesAsAFreshStateWould) {
  uint32_t Graine = 7;
  const auto Record = [&](std::size_t Taille) {
    std::vector<uint8_t> R(Taille);
    for (std::size_t I = 0; I < Taille; ++I) {
      Graine = Graine * 1103515245u + 12345u;
      // One byte in three follows the index and the others are pseudo-random, so the data deflates
      // only in part. Graine carries on from record to record: the two records of 15 bytes differ.
      R[I] = (I % 3) ? static_cast<uint8_t>(Graine >> 24) : static_cast<uint8_t>(I);
    }
    return R;
  };
  // Small, empty and large sizes alternate, so that anything left over from a large record would
  // change the next small one.
  for (const std::size_t Taille : {std::size_t{15}, std::size_t{1}, std::size_t{1024}, std::size_t{200000},
                                   std::size_t{15}, std::size_t{0}, std::size_t{70000}}) {
    SCOPED_TRACE(Taille);
    const std::vector<uint8_t> R = Record(Taille);
    std::vector<uint8_t> Trame;
    ASSERT_TRUE(ConstruireTrameCompressee(R, Trame));
    // compress2 takes the room available in Attendue and puts the real size there, hence the
    // resize that follows.
    uLongf Attendue = compressBound(static_cast<uLong>(R.size()));
    std::vector<uint8_t> Seule(Attendue);
    ASSERT_EQ(compress2(Seule.data(), &Attendue, R.data(), static_cast<uLong>(R.size()), 9), Z_OK);
    Seule.resize(Attendue);
    ASSERT_EQ(Trame.size(), 6 + Seule.size());
    EXPECT_TRUE(std::equal(Seule.begin(), Seule.end(), Trame.begin() + 6));
  }
}

TEST(Trame, EncipheredFrameGoldenBytes) {
  TCommunicationFactice Com;
  const auto Clair = Hexa(TrameCompresseeDoree);
  std::vector<uint8_t> Stockage;
  const auto Sortie = CrypterTrame(Com.Crypteur(), Clair, ParametresAES("cle-de-session"), Stockage);
  EXPECT_EQ(std::vector<uint8_t>(Sortie.begin(), Sortie.end()), Hexa(TrameCrypteeDoree));

  std::vector<uint8_t> Dechiffre;
  // What comes out of an enciphered frame is the whole compressed frame, with its own 6-byte
  // header.
  EXPECT_TRUE(DecrypterTrame(Com.Crypteur(), Sortie, ParametresAES("cle-de-session"), Dechiffre));
  EXPECT_EQ(Dechiffre, Clair);
}

TEST(Trame, SettingNoneSendsTheFrameItself) {
  TCommunicationFactice Com;
  const auto Clair = Hexa(TrameCompresseeDoree);
  std::vector<uint8_t> Stockage;
  const auto Sortie = CrypterTrame(Com.Crypteur(), Clair, TypeParametresCryptage{}, Stockage);
  // Without enciphering, the result is a view on the caller's own bytes: the clear frame must
  // outlive it, and Stockage is left untouched.
  EXPECT_EQ(Sortie.data(), Clair.data());
  EXPECT_EQ(Sortie.size(), Clair.size());
  EXPECT_TRUE(Stockage.empty());
}

TEST(Trame, DecipheringActsOnlyWhenTheModesAgree) {
  TCommunicationFactice Com;
  std::vector<uint8_t> Clair;
  // The frame's mode has to match the setting: an enciphered frame with no setting and a
  // compressed one with an AES setting both give False.
  EXPECT_FALSE(DecrypterTrame(Com.Crypteur(), Hexa(TrameCrypteeDoree), TypeParametresCryptage{}, Clair));
  EXPECT_FALSE(DecrypterTrame(Com.Crypteur(), Hexa(TrameCompresseeDoree), ParametresAES("cle-de-session"), Clair));
  EXPECT_TRUE(DecrypterTrame(Com.Crypteur(), Hexa(TrameCompresseeDoree), TypeParametresCryptage{}, Clair));
  const auto Trame = Hexa(TrameCompresseeDoree);
  // For a compressed frame the result is the payload without its header, unlike the enciphered
  // case, which gives back a complete inner frame.
  EXPECT_EQ(Clair, std::vector<uint8_t>(Trame.begin() + 6, Trame.end()));
  auto Mode3 = ParametresAES("cle-de-session");
  // A setting of mode 3 is accepted for an enciphered frame as the AES one is; a frame whose own
  // mode byte is 3 is refused by the reader.
  Mode3.Mode = 3;
  EXPECT_TRUE(DecrypterTrame(Com.Crypteur(), Hexa(TrameCrypteeDoree), Mode3, Clair));
}

// ---------------------------------------------------------------------------------------------------
// Reading

TEST(LireTrame, TwoFramesSplitAtEveryOffsetAreEachDispatchedOnce) {
  const TOrdreVu A{0x40001, {7, 2}, DonneesLogin, false};
  const TOrdreVu B{0x12, {0, 5}, std::vector<uint8_t>(300, 0x41), false};
  // One stream mixes a compressed frame and an enciphered one: the mode is taken from each frame's
  // header.
  const auto Flux =
      Concat({Hexa(TrameCompresseeDoree), Chiffrer(TrameOrdre(B.Code, B.Infos, B.Donnees), "cle-de-session")});
  const size_t FinPremiere = Hexa(TrameCompresseeDoree).size();
  for (size_t Coupure = 0; Coupure <= Flux.size(); ++Coupure) {
    TConnexion C;
    C.Reception = ParametresAES("cle-de-session");
    C.Recevoir(std::span(Flux).first(Coupure));
    // Each comparison counts for 0 or 1. The first frame has 32 bytes: a cut at 31 gives no order,
    // at 32 one, and only a cut at the very end gives two.
    ASSERT_EQ(C.Com.Ordres.size(), (Coupure >= FinPremiere) + (Coupure == Flux.size())) << Coupure;
    // When the cut is at the end this adds nothing, and no order may be dispatched a second time.
    C.Recevoir(std::span(Flux).subspan(Coupure));
    ASSERT_EQ(C.Com.Ordres, (std::vector<TOrdreVu>{A, B})) << Coupure;
    EXPECT_EQ(C.Com.Signalements, 0) << Coupure;
    EXPECT_TRUE(C.File->EstVide()) << Coupure;
  }
}

TEST(LireTrame, FramesArrivingByteByByte) {
  const auto Flux = Concat({Hexa(TrameCompresseeDoree), TrameOrdre(3, {1, 0}, {}), Hexa(TrameCompresseeDoree)});
  TConnexion C;
  for (uint8_t Octet : Flux) C.Recevoir(std::span(&Octet, 1));
  ASSERT_EQ(C.Com.Ordres.size(), 3u);
  EXPECT_EQ(C.Com.Ordres[1].Code, 3u);
  EXPECT_EQ(C.Com.Signalements, 0);
}

// Looking at the header alone: a whole first frame at every cut that holds it, part of one before,
// whatever follows; the queue's position never moves.
TEST(EtatPremiereTrame, AWholeFrameOnlyOnceItsLastByteCame) {
  const auto Premiere = Hexa(TrameCompresseeDoree);
  const auto Flux = Concat({Premiere, TrameOrdre(3, {1, 0}, {})});
  for (size_t Coupure = 0; Coupure <= Flux.size(); ++Coupure) {
    TBufferDynamique File;
    // In two chunks, so that the header may straddle them.
    File.Ajouter(Flux.data(), Coupure / 2);
    // At a cut of 10 the chunks hold 5 bytes each, so the header's last byte is in the second one.
    File.Ajouter(Flux.data() + Coupure / 2, Coupure - Coupure / 2);
    const TEtatTrame Attendu = Coupure >= Premiere.size() ? TEtatTrame::Complete : TEtatTrame::Incomplete;
    EXPECT_EQ(EtatPremiereTrame(File), Attendu) << Coupure;
    EXPECT_EQ(File.TailleDisponible(), Coupure) << Coupure;
  }
}

TEST(EtatPremiereTrame, AHeaderNoFrameHasIsSeenAsSoonAsItsByteCame) {
  const std::vector<std::pair<const char*, std::vector<uint8_t>>> Cas = {
      {"protocol byte 0, alone", {0}},
      {"protocol byte 2, alone", {2}},
      {"mode 3, without its length", {1, 3}},
      {"length -1", EnteteBrut(1, 1, -1)},
      {"length 10485761", EnteteBrut(1, 2, 10485761)},
  };
  for (const auto& [Nom, Octets] : Cas) {
    TBufferDynamique File;
    File.Ajouter(Octets.data(), Octets.size());
    // A bad protocol byte or mode is enough to decide: waiting for six bytes would leave such a
    // connection pending on input that can never become a frame.
    EXPECT_EQ(EtatPremiereTrame(File), TEtatTrame::Endommagee) << Nom;
    EXPECT_EQ(File.TailleDisponible(), Octets.size()) << Nom;
  }
  // A damaged payload has a sound header: the frame is whole, its reader reports it.
  TBufferDynamique File;
  // The header announces no payload, so the frame is already complete; the same bytes are a
  // failure for the reader, as "empty payload" shows among the error cases.
  const auto Vide = EnteteBrut(1, 1, 0);
  File.Ajouter(Vide.data(), Vide.size());
  EXPECT_EQ(EtatPremiereTrame(File), TEtatTrame::Complete);
}

TEST(LireTrame, AnOrderWithoutDataHasNoDataPointer) {
  TConnexion C;
  C.Recevoir(TrameOrdre(0xA0001, {4, 2}, {}));
  ASSERT_EQ(C.Com.Ordres.size(), 1u);
  EXPECT_TRUE(C.Com.Ordres[0].PointeurNul);
  EXPECT_TRUE(C.Com.Ordres[0].Donnees.empty());
}

TEST(LireTrame, ModeZeroIsReadAsCompressed) {
  auto Trame = Hexa(TrameCompresseeDoree);
  // The length and the payload stay as they were: only the mode byte changes, and the order comes
  // out the same.
  Trame[1] = 0;
  TConnexion C;
  C.Recevoir(Trame);
  ASSERT_EQ(C.Com.Ordres.size(), 1u);
  EXPECT_EQ(C.Com.Ordres[0].Code, 0x40001u);
}

struct TCasErreur {
  const char* Nom;
  std::vector<uint8_t> Trame;
};

// Builds the damaged frames, most of them from a good one with a single thing broken. Each must be
// complete by its header, or be refused at the header: otherwise the reader would wait for more
// bytes instead of reporting a failure.
std::vector<TCasErreur> CasErreurs() {
  const auto Bonne = Hexa(TrameCompresseeDoree);
  auto Protocole2 = Bonne;
  Protocole2[0] = 2;
  auto Mode3 = Bonne;
  Mode3[1] = 3;
  auto Coupee = std::vector<uint8_t>(Bonne.begin(), Bonne.end() - 3);
  // The length goes from 26 to 23 along with the three bytes removed, so the frame is whole and it
  // is the zlib stream that ends too early.
  Coupee[2] -= 3;
  auto ZlibAbime = Bonne;
  // Offset 10 is the fifth byte of the payload, past the two bytes of the zlib header.
  ZlibAbime[10] ^= 0xFF;
  // 11 MiB of zeros fit in under 20000 bytes, so the length in the header is acceptable and only
  // the inflated size goes past the limit.
  const auto Bombe = Compresser(std::vector<uint8_t>(11 * 1024 * 1024, 0));
  EXPECT_LT(Bombe.size(), 20000u);
  auto Incoherent = EncoderEnregistrementOrdre(1, 0x12, {}, std::vector<uint8_t>(10, 1));
  // Offset 11 is the low byte of n, which goes from 10 to 100 with no more data behind it.
  Incoherent[11] = 100;  // n = 100, 10 bytes follow
  auto InterieurTropLong = Bonne;
  // The inner length becomes 255 where 26 bytes follow. These inner faults are enciphered further
  // down, so they only show once the envelope has been opened.
  InterieurTropLong[2] = 0xFF;
  auto InterieurNegatif = Bonne;
  // Offset 5 is the high byte of the length: 0x80 sets the sign bit and makes it negative.
  InterieurNegatif[5] = 0x80;
  auto InterieurAbime = Bonne;
  InterieurAbime[10] ^= 0xFF;
  return {
      {"protocol byte 2", Protocole2},
      {"mode 3", Mode3},
      {"length -1, mode 1", EnteteBrut(1, 1, -1)},
      {"length 10485761, mode 1", EnteteBrut(1, 1, 10485761)},
      {"length -1, mode 2", EnteteBrut(1, 2, -1)},
      {"length 10485761, mode 2", EnteteBrut(1, 2, 10485761)},
      {"payload not zlib", Concat({EnteteBrut(1, 1, 5), {'a', 'b', 'c', 'd', 'e'}})},
      {"empty payload", EnteteBrut(1, 1, 0)},
      {"zlib stream cut short", Coupee},
      {"zlib stream damaged", ZlibAbime},
      {"decompression bomb", Bombe},
      {"record shorter than 15", Compresser(std::vector<uint8_t>(14, 0))},
      {"record shorter than 15 + n", Compresser(Incoherent)},
      {"mode 2, plaintext shorter than a header", Chiffrer({1, 1, 0}, "k")},
      {"mode 2, inner length past the plaintext", Chiffrer(InterieurTropLong, "k")},
      {"mode 2, inner length negative", Chiffrer(InterieurNegatif, "k")},
      {"mode 2, inner zlib damaged", Chiffrer(InterieurAbime, "k")},
  };
}

TEST(LireTrame, ADamagedFrameIsReportedOnceAndClearsTheInput) {
  for (const auto& Cas : CasErreurs()) {
    TConnexion C;
    // The same key as the enciphered cases, so their envelopes open and the failure comes from
    // what is inside.
    C.Reception = ParametresAES("k");
    // A good frame behind the damaged one goes too: everything received so far is dropped.
    C.Recevoir(Concat({Cas.Trame, Hexa(TrameCompresseeDoree)}));
    EXPECT_TRUE(C.Com.Ordres.empty()) << Cas.Nom;
    EXPECT_EQ(C.Com.Signalements, 1) << Cas.Nom;
    EXPECT_EQ(C.File->TailleDisponible(), 0u) << Cas.Nom;
    // The structure has no comparison of its own; comparing its bytes works because
    // AdresseDistante zeroes all of it before filling it in.
    EXPECT_EQ(std::memcmp(&C.Com.DernierSignale, &C.Adresse, sizeof(sockaddr_in)), 0) << Cas.Nom;
    // The connection goes on with what arrives next.
    C.Recevoir(Hexa(TrameCompresseeDoree));
    EXPECT_EQ(C.Com.Ordres.size(), 1u) << Cas.Nom;
  }
}

TEST(LireTrame, TheLargestLengthIsAcceptedAndWaitsForItsBytes) {
  TConnexion C;
  C.Recevoir(EnteteBrut(1, 1, 10485760));
  C.Recevoir(std::vector<uint8_t>(1000, 0));
  // 10485760 is exactly 10 MiB, the largest length allowed. The 6 bytes of the header and the 1000
  // that followed stay in the queue, hence 1006.
  EXPECT_EQ(C.Com.Signalements, 0);
  EXPECT_TRUE(C.Com.Ordres.empty());
  EXPECT_EQ(C.File->TailleDisponible(), 1006u);
}

// The largest payload a reader takes: 10 MiB, or what a connection that has not identified may send.
// A header past it is damaged as soon as it came, whole or not, in mode 1 as in mode 2.
TEST(LireTrame, ALengthPastTheReadersLargestIsDamagedAtItsHeader) {
  struct Cas {
    const char* Nom;
    int32_t TailleMax;
    uint8_t Mode;
    int32_t Longueur;
    bool Endommagee;
  } const Table[] = {
      {"10 MiB", TailleMaxTrame, 1, TailleMaxTrame, false},
      {"not identified, 4096", TailleMaxTrameNonIdentifiee, 1, 4096, false},
      {"not identified, 4097", TailleMaxTrameNonIdentifiee, 1, 4097, true},
      {"not identified, 4097, enciphered", TailleMaxTrameNonIdentifiee, 2, 4097, true},
      {"not identified, 10 MiB less a byte", TailleMaxTrameNonIdentifiee, 1, TailleMaxTrame - 1, true},
  };
  for (const Cas& K : Table) {
    TConnexion C;
    C.TailleMax = K.TailleMax;
    const auto Entete = EnteteBrut(1, K.Mode, K.Longueur);
    TBufferDynamique Seule;
    Seule.Ajouter(Entete.data(), Entete.size());
    // The header alone already gives the verdict, and the reader below must agree with it under
    // the same limit.
    EXPECT_EQ(EtatPremiereTrame(Seule, K.TailleMax), K.Endommagee ? TEtatTrame::Endommagee : TEtatTrame::Incomplete)
        << K.Nom;
    C.Recevoir(Concat({Entete, std::vector<uint8_t>(100, 0)}));
    EXPECT_EQ(C.Com.Signalements, K.Endommagee ? 1 : 0) << K.Nom;
    // A refused header empties the queue; an accepted one leaves its 6 bytes and the 100 that
    // followed.
    EXPECT_EQ(C.File->TailleDisponible(), K.Endommagee ? 0u : 106u) << K.Nom;
    EXPECT_TRUE(C.Com.Ordres.empty()) << K.Nom;
  }
  // Below the limit goes the login sequence's largest order, an authentication of 800 bytes that do not
  // deflate (an envelope's).
  std::vector<uint8_t> Hasard(800);
  // A fixed seed: the standard defines this generator's sequence, so the bytes are the same on
  // every platform.
  std::mt19937 Generateur(68);
  for (uint8_t& O : Hasard) O = static_cast<uint8_t>(Generateur());
  const auto Authentification = TrameOrdre(0x40103, {0, 2}, Hasard);
  // Confirms that deflating did not shrink the data, so the frame really tests the 4096 limit with
  // its full size.
  EXPECT_GT(Authentification.size(), 800u);
  TConnexion C;
  C.TailleMax = TailleMaxTrameNonIdentifiee;
  C.Recevoir(Authentification);
  ASSERT_EQ(C.Com.Ordres.size(), 1u);
  EXPECT_EQ(C.Com.Signalements, 0);
}

TEST(LireTrame, AnEnvelopeThatDoesNotDecipherIsConsumedSilently) {
  const auto Cryptee = Hexa(TrameCrypteeDoree);
  for (const char* Cle : {"autre cle", ""}) {
    TConnexion C;
    // With the empty text the receive setting stays at none, so the modes disagree; with the other
    // key they agree but the envelope does not open. Both must end the same way.
    if (*Cle) C.Reception = ParametresAES(Cle);  // else: receive setting none
    C.Recevoir(Concat({Cryptee, Hexa(TrameCompresseeDoree)}));
    ASSERT_EQ(C.Com.Ordres.size(), 2u) << Cle;
    // The dispatcher is still called, with an order of code 0 and no data. As it answers True, the
    // loop goes on to the good frame behind, and no failure is reported.
    EXPECT_EQ(C.Com.Ordres[0], (TOrdreVu{0, {}, {}, true})) << Cle;
    EXPECT_EQ(C.Com.Ordres[1].Code, 0x40001u) << Cle;
    EXPECT_EQ(C.Com.Signalements, 0) << Cle;
  }
}

TEST(LireTrame, TheLoopStopsWhenTheDispatcherSaysSo) {
  TConnexion C;
  // False for the disconnection order alone stops the loop right after it.
  C.Com.Reponse = [](const TOrdreVu& O) { return O.Code != 0xA0001; };
  const auto Deconnexion = TrameOrdre(0xA0001, {}, std::vector<uint8_t>(16, 0));
  C.Recevoir(Concat({Deconnexion, Hexa(TrameCompresseeDoree)}));
  EXPECT_EQ(C.Com.Ordres.size(), 1u);
  // The frame behind stays whole in the queue, and the next call, even without new bytes,
  // dispatches it.
  EXPECT_EQ(C.File->TailleDisponible(), Hexa(TrameCompresseeDoree).size());
  C.Recevoir({});
  EXPECT_EQ(C.Com.Ordres.size(), 2u);
}

TEST(LireTrame, NothingIsReadWhileTheCommunicationIsInactiveOrWithoutQueue) {
  TConnexion C;
  C.Com.Active = false;
  C.Recevoir(Hexa(TrameCompresseeDoree));
  EXPECT_TRUE(C.Com.Ordres.empty());
  // The bytes received are kept, not dropped, while the communication is inactive.
  EXPECT_FALSE(C.File->EstVide());

  TEnregistrementOrdre Ordre;
  // Without a queue there is nothing to read: the answer is False and no failure is raised.
  EXPECT_FALSE(LireTrame(C.Com, nullptr, C.Adresse, C.Reception, Ordre));
}

// ---------------------------------------------------------------------------------------------------
// Writing

std::vector<uint8_t> Trame2500() {
  std::vector<uint8_t> V(2500);
  // The values wrap at 256, so the content repeats every 256 bytes.
  std::iota(V.begin(), V.end(), 0);
  return V;
}

std::vector<uint8_t> ToutLire(TBufferDynamique& File) {
  std::vector<uint8_t> V(File.TailleDisponible());
  File.Lire(V.data(), V.size());
  return V;
}

TEST(EcrireTrameSocket, AnIdleConnectionSendsPiecesOf1024) {
  TSocketFactice Socket;
  TPtr<TBufferDynamique> File(Create<TBufferDynamique>());
  const auto Trame = Trame2500();
  EXPECT_TRUE(EcrireTrameSocket(&Socket, *File, Trame));
  // 1024 + 1024 + 452 = 2500: only the last piece is shorter.
  EXPECT_EQ(Socket.Pieces, (std::vector<int32_t>{1024, 1024, 452}));
  EXPECT_EQ(Socket.Envoye, Trame);
  EXPECT_TRUE(File->EstVide());
}

TEST(EcrireTrameSocket, AShortPieceQueuesTheRest) {
  TSocketFactice Socket;
  Socket.Script = {1024, 500};
  TPtr<TBufferDynamique> File(Create<TBufferDynamique>());
  const auto Trame = Trame2500();
  EXPECT_TRUE(EcrireTrameSocket(&Socket, *File, Trame));
  // The second piece is taken for 500 bytes out of 1024, so no third one is offered. 1024 + 500 =
  // 1524 bytes have gone and the other 976 wait in the queue.
  EXPECT_EQ(Socket.Pieces, (std::vector<int32_t>{1024, 1024}));
  EXPECT_EQ(ToutLire(*File), std::vector<uint8_t>(Trame.begin() + 1524, Trame.end()));
}

TEST(EcrireTrameSocket, AFrameNeverOvertakesWaitingBytes) {
  TSocketFactice Socket;
  TPtr<TBufferDynamique> File(Create<TBufferDynamique>());
  const std::vector<uint8_t> EnAttente(10, 0xEE);
  File->Ajouter(EnAttente.data(), EnAttente.size());
  const auto Trame = Trame2500();
  EXPECT_TRUE(EcrireTrameSocket(&Socket, *File, Trame));
  // The socket would have taken everything, but it is not even tried: sending now would put this
  // frame in front of the 10 bytes that wait.
  EXPECT_TRUE(Socket.Pieces.empty());
  EXPECT_EQ(ToutLire(*File), Concat({EnAttente, Trame}));
}

TEST(EcrireTrameSocket, ASocketErrorDropsTheRestOfTheFrame) {
  TSocketFactice Socket;
  Socket.Script = {1024, ISocket::ErreurSocket};
  TPtr<TBufferDynamique> File(Create<TBufferDynamique>());
  // The result is True even though the send failed: False is kept for a queue that has grown too
  // long. The 1476 bytes not sent are not queued either.
  EXPECT_TRUE(EcrireTrameSocket(&Socket, *File, Trame2500()));
  EXPECT_EQ(Socket.Envoye.size(), 1024u);
  EXPECT_TRUE(File->EstVide());
}

TEST(EcrireTrameSocket, NothingGoesToAMissingOrUnconnectedSocket) {
  TSocketFactice Socket;
  Socket.EstConnecte = false;
  TPtr<TBufferDynamique> File(Create<TBufferDynamique>());
  EXPECT_TRUE(EcrireTrameSocket(&Socket, *File, Trame2500()));
  EXPECT_TRUE(Socket.Pieces.empty());
  // The frame is dropped, not kept for a later connection; a null socket is treated in the same
  // way.
  EXPECT_TRUE(File->EstVide());
  EXPECT_TRUE(EcrireTrameSocket(nullptr, *File, Trame2500()));
  EXPECT_TRUE(File->EstVide());
}

TEST(EcrireTrameSocket, MoreThanTenMebibytesWaitingAsksToClose) {
  TSocketFactice Socket;
  // The first piece is refused, so the whole frame goes to the queue.
  Socket.Script = {0};
  TPtr<TBufferDynamique> File(Create<TBufferDynamique>());
  EXPECT_TRUE(EcrireTrameSocket(&Socket, *File, std::vector<uint8_t>(TailleMaxTrame, 1)));
  EXPECT_EQ(File->TailleDisponible(), static_cast<size_t>(TailleMaxTrame));
  // Exactly 10 MiB waiting is still accepted; one byte more gives False, which asks the caller to
  // close the connection.
  EXPECT_FALSE(EcrireTrameSocket(&Socket, *File, std::vector<uint8_t>(1, 2)));
}

}  // namespace
}  // namespace kz
