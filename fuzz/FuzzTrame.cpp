// The frame reader of a connection, with the enciphered envelope: the bytes a peer sends on TCP.
//
// Input: one option byte, then the bytes received.
//   bit 0     the connection's receive setting is AES with the key "cle-de-session" (else mode 1)
//   bit 1     the envelope's MD5 is not checked, so that mutated enciphered frames reach the inflation
//   bits 2-7  0: the bytes arrive at once; N: they arrive N at a time, each piece processed as it comes
#include <arpa/inet.h>

#include <algorithm>

#include "Fuzz.h"
#include "network/transport/TrameTransport.h"
#include "network/transport/VCLBufferDynamique.h"

namespace {

using namespace kz;

class TCommunicationFuzz : public ICommunicationTrames {
 public:
  TCommunicationFuzz() : FCrypteur(Create<TClassCryptageClientServeur>()) {}

  bool CommunicationActive() const override { return true; }
  TClassCryptageClientServeur& Crypteur() override { return *FCrypteur; }
  bool TraiterOrdreReseau(const sockaddr_in&, const TypeInfosEchange&, uint32_t, const uint8_t* Donnees,
                          uint32_t Taille) override {
    if ((Donnees == nullptr) != (Taille == 0)) fuzz::Echec("data pointer and size disagree");
    // Every byte handed to a handler must be readable.
    volatile uint8_t Somme = 0;
    for (uint32_t K = 0; K < Taille; ++K) Somme = static_cast<uint8_t>(Somme + Donnees[K]);
    (void)Somme;
    return true;
  }
  void SignalerEchecEchangeDonnees(const sockaddr_in&) override {}

 private:
  TPtr<TClassCryptageClientServeur> FCrypteur;
};

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  kz::fuzz::PreparerFuzz();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Donnees, size_t Taille) {
  if (Taille < 1) return 0;
  const uint8_t Options = Donnees[0];
  ++Donnees;
  --Taille;

  TypeParametresCryptage Reception;
  if (Options & 1) {
    Reception.Mode = TypeParametresCryptage::ModeAES;
    Reception.Cle = "cle-de-session";
  }
  TCommunicationFuzz Communication;
  Communication.Crypteur().SetIgnorerLeMD5DuFlux((Options & 2) != 0);
  sockaddr_in Adresse{};
  Adresse.sin_family = AF_INET;
  Adresse.sin_addr.s_addr = htonl(INADDR_LOOPBACK);

  auto* File = Create<TBufferDynamique>();
  const std::size_t Piece = Options >> 2 ? Options >> 2 : std::max<std::size_t>(Taille, 1);
  for (std::size_t Position = 0; Position < Taille; Position += Piece) {
    File->Ajouter(Donnees + Position, std::min(Piece, Taille - Position));
    TraiterTrames(Communication, File, Adresse, Reception);
  }
  File->RelacherReference();
  return 0;
}
