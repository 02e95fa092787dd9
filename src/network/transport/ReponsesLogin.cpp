/*
 * Builds and sends the replies to the login steps. Free functions lay out the two larger payloads
 * from the values they are given, while the class draws the random blocks, hands them over and
 * sends the result through the communication object. Both payloads go through the communication's
 * one crypter, which is set up again for each envelope. The challenge outlives its call in the
 * client record, the session key only in the return value.
 */
#include "network/transport/ReponsesLogin.h"

#include <vector>

#include "network/transport/CodesOrdres.h"
#include "network/transport/VclCommTcp.h"
#include "platform/os/SourceAleatoire.h"
#include "platform/rtl/Octets.h"

namespace kz {

namespace {

// The envelope of a 16-byte block enciphered with a key text (56 bytes).
std::vector<uint8_t> EnveloppeBloc(TClassCryptageClientServeur& Crypteur, std::span<const uint8_t, 16> Bloc,
                                   const std::string& Cle) {
  // The crypter is shared, so kind, key and direction are set on every call and nothing depends on
  // its previous use. The output size is asked only once these and the input are in place.
  Crypteur.SetGenre(Genre_Cryptage_AES);
  Crypteur.SetCle(Cle);
  Crypteur.SetAction(Action_Cryptage);
  Crypteur.DefinirEntree(Bloc.data(), Bloc.size());
  std::vector<uint8_t> Enveloppe(Crypteur.TailleSortie());
  Crypteur.CrypterTampon(Enveloppe.data());
  return Enveloppe;
}

}  // namespace

std::vector<uint8_t> ConstruireReponseIdentification(TClassCryptageClientServeur& Crypteur, uint32_t IdentEtendu,
                                                     uint8_t Resultat, const std::array<uint8_t, 16>& Defi,
                                                     const std::string& CleReponse, const std::string* CodeRelaye) {
  TEcrivainOctets E;
  // ShortString<30> takes 31 bytes, so a direct connection writes 31 zeros and the identifier
  // stays at offset 32 either way. The total is 31 + 1 + 4 + 1 + 56 + 2 = 95 bytes.
  if (CodeRelaye)
    E.EcrireShortString(ShortString<30>(*CodeRelaye));
  else
    E.EcrireZeros(31);
  E.EcrireZeros(1);
  E.EcrireU32(IdentEtendu);
  E.EcrireU8(Resultat);
  E.EcrireOctets(EnveloppeBloc(Crypteur, Defi, CleReponse));
  E.EcrireZeros(2);
  return E.Octets();
}

void TReponsesLogin::Tirer(std::span<uint8_t> Octets) {
  if (FGenerateur) return FGenerateur(Octets);
  TirerOctetsAleatoiresEnReserve(Octets);
}

void TReponsesLogin::EnvoyerReponseIdentification(uint32_t Connexion, uint32_t IdentEtendu,
                                                  const std::string& CleReponse, bool Relaye, uint8_t Resultat) {
  const TClientTcp* Client = FClients ? FClients->Client(Connexion) : nullptr;
  if (!Client) return;
  TypeConnexionClient C = Client->Valeurs();
  std::array<uint8_t, 16> Defi{};
  Tirer(Defi);
  const std::string Code = C.CodeUtilisateur.Chaine();
  const std::vector<uint8_t> Reponse = ConstruireReponseIdentification(FCommunication.Crypteur(), IdentEtendu, Resultat,
                                                                       Defi, CleReponse, Relaye ? &Code : nullptr);
  // C is a copy, so the challenge reaches the table only through Ecrire, which runs before the
  // order is sent.
  C.Defi = Defi;
  FClients->Ecrire(C);
  FCommunication.EnvoyerOrdreAvecDonnees(FCommunication.DestinataireConnexion(Connexion), CM_REPONSE_IDENTIFICATION,
                                         Reponse);
}

std::vector<uint8_t> DonneesReponseAuthentification(TClassCryptageClientServeur& Crypteur, uint8_t Resultat,
                                                    const std::array<uint8_t, 32>& Reponse,
                                                    const std::array<uint8_t, 16>& EnClair,
                                                    const std::array<uint8_t, 16>& CleSession, const std::string& Cle) {
  const auto Enveloppe = EnveloppeBloc(Crypteur, CleSession, Cle);
  // Offsets: result 0, answer block 1, clear block 33, zeros 49, envelope length 52, envelope 56,
  // zeros 112; a 56-byte envelope gives 115 bytes.
  TEcrivainOctets E;
  E.EcrireU8(Resultat);
  E.EcrireOctets(Reponse);
  E.EcrireOctets(EnClair);
  E.EcrireZeros(3);
  E.EcrireU32(static_cast<uint32_t>(Enveloppe.size()));
  E.EcrireOctets(Enveloppe);
  E.EcrireZeros(3);
  return E.Octets();
}

std::array<uint8_t, 16> TReponsesLogin::EnvoyerReponseAuthentification(uint32_t Connexion, uint8_t Resultat,
                                                                       const std::array<uint8_t, 32>& Reponse,
                                                                       bool Relaye, const std::string& Cle) {
  std::array<uint8_t, 16> CleSession{};
  Tirer(CleSession);
  std::array<uint8_t, 16> EnClair{};
  // The session key is drawn first; a direct connection then draws a second, unrelated block, so a
  // generator set by a test is called twice there and once for a relay.
  if (Relaye)
    EnClair = CleSession;
  else
    Tirer(EnClair);
  FCommunication.EnvoyerOrdreAvecDonnees(
      FCommunication.DestinataireConnexion(Connexion), CM_REPONSE_AUTHENTIFICATION,
      DonneesReponseAuthentification(FCommunication.Crypteur(), Resultat, Reponse, EnClair, CleSession, Cle));
  // Nothing here stores the key, so the caller must keep it.
  return CleSession;
}

void TReponsesLogin::EnvoyerReponseLogin(uint32_t Connexion, uint16_t Valeur) {
  TEcrivainOctets E;
  E.EcrireU16(Valeur);
  FCommunication.EnvoyerOrdreAvecDonnees(FCommunication.DestinataireConnexion(Connexion), CM_REPONSE_LOGIN, E.Octets());
}

}  // namespace kz
