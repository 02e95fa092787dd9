// The frame codec: an order record through the sending path (record, deflate at level 9, AES envelope)
// and a received frame through the reading path (input queue, envelope check, inflate, record), the
// way a connection whose settings are both AES carries it.
#include <arpa/inet.h>

#include <string>
#include <vector>

#include "Banc.h"
#include "Donnees.h"
#include "network/transport/TrameTransport.h"
#include "network/transport/VCLBufferDynamique.h"
#include "platform/rtl/Format.h"

namespace kz::banc {

namespace {

// The communication as the frame reader sees it: always active, every order accepted.
class TCommunicationBanc : public ICommunicationTrames {
 public:
  TCommunicationBanc() : FCrypteur(Create<TClassCryptageClientServeur>()) {}
  bool CommunicationActive() const override { return true; }
  TClassCryptageClientServeur& Crypteur() override { return *FCrypteur; }
  bool TraiterOrdreReseau(const sockaddr_in&, const TypeInfosEchange&, uint32_t, const uint8_t*, uint32_t) override {
    return true;
  }
  void SignalerEchecEchangeDonnees(const sockaddr_in&) override { ++Echecs; }
  int Echecs = 0;

 private:
  TPtr<TClassCryptageClientServeur> FCrypteur;
};

constexpr uint32_t CodeOrdre = 0x0501;
constexpr uint64_t MaximumTrames = 200000;

void MesurerTaille(TBanc& Banc, std::size_t TailleEnregistrement, const std::string& NomTaille) {
  const std::vector<uint8_t> Donnees = ChargeOrdre(TailleEnregistrement - TailleEnteteOrdre);
  TypeParametresCryptage Parametres;
  Parametres.Mode = TypeParametresCryptage::ModeAES;
  Parametres.Cle = "6f1c2a9e0b7d4e35a8c1f0e2d3b4a596";
  const TypeInfosEchange Infos{7, 2};
  TCommunicationBanc Communication;

  // Sending: what TCommunicationIp.EnvoyerOrdreAvecDonnees does before the socket, per destination.
  std::vector<uint8_t> Compressee, Cryptee, Derniere;
  const TMesure Envoi = Banc.Repeter(MaximumTrames, [&] {
    const std::vector<uint8_t> Enregistrement = EncoderEnregistrementOrdre(1, CodeOrdre, Infos, Donnees);
    if (!ConstruireTrameCompressee(Enregistrement, Compressee)) return false;
    const auto Trame = CrypterTrame(Communication.Crypteur(), Compressee, Parametres, Cryptee);
    if (Trame.size() < TailleEnteteTrame) return false;
    return true;
  });
  Derniere = Cryptee;
  const double Octets = static_cast<double>(TailleEnregistrement);
  if (Envoi.Iterations == 0 || Derniere.empty()) {
    Banc.Echec("codec.envoi." + NomTaille, "the frame could not be built");
    return;
  }
  Banc.Publier("codec.envoi." + NomTaille, Octets * Envoi.Iterations / Envoi.Secondes / 1e6, "MB/s",
               "record of " + std::to_string(TailleEnregistrement) + " B -> frame of " +
                   std::to_string(Derniere.size()) + " B (deflate 9 + AES), " + std::to_string(Envoi.Iterations) +
                   " frames in " + Valeur(Envoi.Secondes) + " s");

  // Reading: the bytes arrive in the connection's queue, the reader cuts, deciphers and inflates.
  sockaddr_in Adresse{};
  Adresse.sin_family = AF_INET;
  Adresse.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  TBufferDynamique* File = Create<TBufferDynamique>();
  bool Exact = true;
  const TMesure Reception = Banc.Repeter(MaximumTrames, [&] {
    File->Ajouter(Derniere.data(), Derniere.size());
    TEnregistrementOrdre Ordre;
    if (!LireTrame(Communication, File, Adresse, Parametres, Ordre)) return false;
    Exact = Exact && Ordre.Code == CodeOrdre && Ordre.Donnees.size() == Donnees.size();
    return Exact;
  });
  File->RelacherReference();
  if (!Exact || Communication.Echecs != 0 || Reception.Iterations == 0) {
    Banc.Echec("codec.reception." + NomTaille, "the frame did not read back");
    return;
  }
  Banc.Publier("codec.reception." + NomTaille, Octets * Reception.Iterations / Reception.Secondes / 1e6, "MB/s",
               "frame of " + std::to_string(Derniere.size()) + " B -> record of " +
                   std::to_string(TailleEnregistrement) + " B (queue, AES + MD5 check, inflate), " +
                   std::to_string(Reception.Iterations) + " frames in " + Valeur(Reception.Secondes) + " s");
}

}  // namespace

void MesurerCodec(TBanc& Banc) {
  MesurerTaille(Banc, 1024, "1KiB");
  MesurerTaille(Banc, 65536, "64KiB");
}

}  // namespace kz::banc
