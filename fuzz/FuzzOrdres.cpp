// The controller's server component (TVmServeurControleur) fed by one connected peer: every order its
// TCP server registers (the common orders, requests and network orders, relayed clients, streams,
// exclusive mode, long processing ...) and every order the component adds (identification,
// authentication, login and logout, the directory and server-profile requests, the twelve directory
// edits, server messages), with the black list scoring the sender, over scripted sockets, on the
// small in-memory directory of AnnuaireFuzz.h made anew for each input.
//
// Input: an option byte, then a sequence of order records as frames carry them once inflated
// (TrameTransport.h), each preceded by its length (u16, little-endian; the last one takes what is
// left). Each record is put in a frame and arrives on the peer's socket as a client would send it,
// so that the whole path from the socket's read event to the handler runs. The peer is connection 1,
// from 192.168.1.20.
//
// Option byte:
// - bits 0-2: the kind of program of the host record the peer sends first (0 to 6); 7: none is sent.
// - bit 3: the peer starts authenticated and logged in with full access as "DUP", an administrator
//   (its connection record set as the server tests set it), so that the edits are reached at once.
// - bit 4: while the peer's receive setting is AES, its frames are enciphered with that key (mode 2),
//   as a client sends them once authenticated. Unenciphered frames are accepted in any case.
// - bit 5: the black list at the default security level (3), which bans; otherwise it scores and
//   bans nobody.
// - bit 6: one connection carries at most 4 clients and a chain goes at most 3 relays deep, so that
//   the refusals of relayed clients are reached by short inputs.
//
// The server's random source gives 0x5A bytes: every challenge and session key is known, so that a
// seed can carry a whole login sequence (GenererCorpus.cpp computes its token for that challenge).
// A second connection (2, from 10.0.0.6, logged in as "LEC", never sending) receives what the
// component broadcasts and relays.
//
// Checked besides crashes, leaks and hangs: the supervisor is never deleted nor renamed, and a
// directory is never changed by a peer that did not authenticate (no connection record reached AES).
#include <arpa/inet.h>

#include <algorithm>
#include <string>

#include "AnnuaireFuzz.h"
#include "Fuzz.h"
#include "network/server/VclServeurControleur.h"
#include "network/transport/SocketsTcpFactices.h"
#include "network/transport/TrameTransport.h"
#include "network/users/SerializationUtilisateurs.h"
#include "platform/net/BoucleEvenementsFactice.h"
#include "platform/os/ServiceMessages.h"
#include "platform/rtl/Octets.h"

namespace {

using namespace kz;

TBoucleEvenementsFactice* Boucle = nullptr;

constexpr uint8_t OctetAleatoire = 0x5A;

void Aleatoire(std::span<uint8_t> Octets) { std::fill(Octets.begin(), Octets.end(), OctetAleatoire); }

TypeParametresCryptage ParametresAES(const std::string& Cle) {
  TypeParametresCryptage P;
  P.Mode = TypeParametresCryptage::ModeAES;
  P.Cle = Cle;
  return P;
}

std::vector<uint8_t> HostClient(uint8_t Genre) {
  std::vector<uint8_t> H(305, 0);
  H[0] = Genre;
  H[1] = 5;
  std::copy_n("POSTE", 5, H.begin() + 2);
  return H;
}

// Sets a connection record as a login would have left it.
void Loguer(TCommunicationTcpServeur& Tcp, const ISocketClientTcp& Socket, const char* Code, uint8_t Etat,
            const std::string& Cle) {
  const TClientTcp* Client = Tcp.ClientParSocket(&Socket);
  if (!Client) fuzz::Echec("a connection has no record");
  TypeConnexionClient C = Client->Valeurs();
  C.CodeUtilisateur = TypeCodeUtilisateur(Code);
  C.EtatLogin = Etat;
  C.ParametresEnvoi = ParametresAES(Cle);
  C.ParametresReception = ParametresAES(Cle);
  Tcp.MettreAJourClientCourant(C, false);
}

// Every record of the directory, as bytes.
std::string Instantane() {
  std::string S;
  const auto Ajouter = [&S](std::span<const uint8_t> O) {
    S.append(reinterpret_cast<const char*>(O.data()), O.size());
  };
  BaseUtilisateurs::ParcourirUtilisateurs(
      [&](void*) {
        const TypeUtilisateur U = BaseUtilisateurs::UtilisateurCourant();
        S += std::to_string(U.Ident) + '|' + U.Nom.Chaine() + '|' + U.Code.Chaine() + '|' + U.Login.Chaine() + '|' +
             U.MotDePasse + '|' + std::to_string(U.MotDePasseModifiable) + '|' + U.TexteLibre.Chaine() + '|' +
             std::to_string(U.AdministrateurPotentiel) + '\n';
        return false;
      },
      nullptr);
  BaseUtilisateurs::ParcourirProfilsServeur(
      [&](void*) {
        Ajouter(EncoderProfilServeur(BaseUtilisateurs::ProfilServeurCourant()));
        return false;
      },
      nullptr);
  BaseUtilisateurs::ParcourirAffectations(
      [&](void*) {
        Ajouter(EncoderAffectationUtilisateur(BaseUtilisateurs::AffectationUtilisateurCourante()));
        return false;
      },
      nullptr);
  uint8_t* Groupes = BaseUtilisateurs::Table(TBU_GroupesUtilisateurs);
  for (uint32_t Ident = 1; Groupes && Ident <= BaseUtilisateurs::Compteur(TBU_GroupesUtilisateurs); ++Ident)
    if (BaseUtilisateurs::SelectionnerGroupeUtilisateurs(Ident))
      Ajouter(EncoderGroupeUtilisateurs(BaseUtilisateurs::GroupeUtilisateursCourant()));
  return S;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  kz::fuzz::PreparerFuzz();
  Boucle = new TBoucleEvenementsFactice();
  DefinirBoucleCourante(Boucle);
  // A peer must never pile up message boxes; should one be asked for, it is answered at once.
  DefinirGestionnaireAfficherMessage([](bool, const std::string&, const std::string&, TypeGenreMessage,
                                        TypeBoutonsMessage, TObject*, int32_t, int32_t, int32_t, bool) { return 1; });
  DefinirRecepteurJournalMessages([](const std::string&) {});
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Donnees, size_t Taille) {
  if (Taille == 0) return 0;
  const uint8_t Options = Donnees[0];
  const uint8_t Genre = Options & 7;
  const bool Administrateur = Options & 8;
  const bool Chiffrer = Options & 16;
  const bool Bannir = Options & 32;
  const bool Borner = Options & 64;

  const fuzz::TAnnuaireFuzz Annuaire = fuzz::PreparerAnnuaire();
  const std::string Avant = Instantane();
  const std::string CleSession(16, static_cast<char>(OctetAleatoire));
  bool Authentifie = Administrateur;
  {
    TPtr<TVmServeurControleur> Composant(Create<TVmServeurControleur>());
    if (Bannir) {
      Composant->BlackListe().AppliquerNiveau(3);
    } else {
      Composant->BlackListe().Reglages().LimiteAdresse = 1000000;
      Composant->BlackListe().Reglages().LimitePoste = 1000000;
    }
    TCommunicationTcpServeur& Tcp = *Composant->CommunicationTcp();
    if (Borner) {
      Tcp.SetClientsRelayesMax(4);
      Tcp.SetProfondeurMaxRelais(3);
    }
    auto Socket = std::make_unique<test::TServeurTcpFactice>();
    test::TServeurTcpFactice& Serveur = *Socket;
    Tcp.SetSocketServeur(std::move(Socket));
    Tcp.SetPortLocal("49300");
    Tcp.ReponsesLogin().DefinirGenerateurAleatoire(Aleatoire);
    Tcp.Crypteur().DefinirGenerateurAleatoire(Aleatoire);
    Composant->Activer(CS_Tcp);
    if (!Composant->EstActifTcp()) fuzz::Echec("the server does not activate");

    test::TClientTcpFactice& Client = Serveur.Accepter("192.168.1.20");
    test::TClientTcpFactice& Lecteur = Serveur.Accepter("10.0.0.6");
    Loguer(Tcp, Lecteur, "LEC", 2, "cle-lecteur");
    const TClientTcp* Lu = Tcp.ClientParSocket(&Lecteur);
    if (!Lu) fuzz::Echec("a connection has no record");
    const uint32_t NumeroLecteur = Lu->Connexion();

    TPtr<TClassCryptageClientServeur> Crypteur(Create<TClassCryptageClientServeur>());
    Crypteur->DefinirGenerateurAleatoire(Aleatoire);
    const auto Envoyer = [&](std::span<const uint8_t> Enregistrement) {
      std::vector<uint8_t> Trame, Stockage;
      ConstruireTrameCompressee(Enregistrement, Trame);
      TypeParametresCryptage Reception;
      if (const TClientTcp* C = Chiffrer ? Tcp.ClientParSocket(&Client) : nullptr)
        Reception = C->Valeurs().ParametresReception;
      const auto Chiffree = CrypterTrame(*Crypteur, Trame, Reception, Stockage);
      Serveur.Recevoir(Client, Chiffree);
      Serveur.SignalerEcriture(Client);
      Serveur.SignalerEcriture(Lecteur);
      Boucle->TraiterEnAttente();
    };

    if (Genre != 7) Envoyer(EncoderEnregistrementOrdre(1, CM_ENVOYER_HOST, {1, 2}, HostClient(Genre)));
    if (Administrateur && Client.EstConnecte) Loguer(Tcp, Client, "DUP", 0, CleSession);

    std::size_t Position = 1;
    while (Position < Taille && Client.EstConnecte) {
      std::size_t Longueur = Taille - Position;
      if (Longueur >= 2) {
        Longueur = std::min<std::size_t>(LireU16A({Donnees, Taille}, Position), Taille - Position - 2);
        Position += 2;
      }
      Envoyer(std::span<const uint8_t>(Donnees + Position, Longueur));
      Position += Longueur;
      // A relayed client, as well as the peer itself, may have authenticated.
      for (const TypeConnexionClient& C : Tcp.ListeClients())
        if (C.IdentConnexion != NumeroLecteur && C.ParametresReception.EstAES()) Authentifie = true;
    }
    Composant->Desactiver(MDA_Aucun, CS_Toutes, true);
    Boucle->TraiterEnAttente();
  }
  Boucle->TraiterEnAttente();

  if (!BaseUtilisateurs::SelectionnerUtilisateurParCode(CodeSuperviseur) ||
      BaseUtilisateurs::UtilisateurCourant().Ident != Annuaire.Superviseur)
    fuzz::Echec("the supervisor was deleted or renamed");
  if (!Authentifie && Instantane() != Avant) fuzz::Echec("a peer that did not authenticate changed the directory");
  return 0;
}
