#pragma once
// Helpers of the server component tests: a directory of known users in a settings store of its own,
// the controller's component over scripted sockets, and a peer that speaks to it through them with the
// test client's protocol pieces (ClientEssai.h).
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "framework/Login.h"
#include "framework/MotDePasse.h"
#include "network/server/AideClientServeur.h"
#include "network/server/ClientEssai.h"
#include "network/server/VclServeurControleur.h"
#include "network/users/AideBaseUtilisateurs.h"
#include "network/users/BaseUtilisateurs.h"
#include "network/users/SerializationUtilisateurs.h"
#include "network/users/netctrls.h"
#include "platform/net/BoucleEvenementsFactice.h"
#include "platform/os/Registre.h"
#include "platform/os/ServiceMessages.h"
#include "platform/rtl/Installation.h"
#include "platform/rtl/Octets.h"

namespace kz::essai_serveur {

using essai::TOctets;

inline TOctets U32(uint32_t V) {
  return {static_cast<uint8_t>(V), static_cast<uint8_t>(V >> 8), static_cast<uint8_t>(V >> 16),
          static_cast<uint8_t>(V >> 24)};
}
inline TOctets Court(std::size_t N, const std::string& Texte) {
  TOctets O(N + 1, 0);
  O[0] = static_cast<uint8_t>(Texte.size());
  std::copy(Texte.begin(), Texte.end(), O.begin() + 1);
  return O;
}

// A user as the directory's dump or a change sends it, its texts still scrambled.
inline TypeUtilisateurCrypte UtilisateurEnvoye(const TOctets& Donnees) {
  TMemoryStream Flux;
  Flux.WriteBuffer(Donnees.data(), static_cast<int32_t>(Donnees.size()));
  Flux.SetPosition(0);
  TPtr<TSerializationTypeUtilisateurCrypte> S(Create<TSerializationTypeUtilisateurCrypte>());
  S->Lire(&Flux);
  TypeUtilisateurCrypte U;
  S->Copier(U);
  return U;
}
// A scrambled code, name or login in clear.
inline std::string LoginClair(const std::string& Login) { return TCustomCodage::Classe<TLogin>().Decoder(Login); }

// A directory with the built-in accounts and the administration profile, without file, in a settings
// store of its own; the message log silenced.
class TAnnuaireServeur : public ::testing::Test {
 protected:
  void SetUp() override {
    char Modele[] = "/tmp/kz-serveur-XXXXXX";
    ASSERT_NE(::mkdtemp(Modele), nullptr);
    FDossier = Modele;
    FRegistre = CreerRegistreFichiers(FDossier + "/machine", FDossier + "/utilisateur");
    FInstallationRegistre.emplace(FRegistre.get());
    FJournal.emplace([](const std::string&) {});
    Reinitialiser();
    BaseUtilisateurs::TerminerChargement({true, true, true, true});
    ASSERT_TRUE(BaseUtilisateurs::SelectionnerGroupeAdministration());
    GroupeAdministration = BaseUtilisateurs::GroupeUtilisateursCourant().Ident;
  }
  void TearDown() override {
    Reinitialiser();
    FJournal.reset();
    FInstallationRegistre.reset();
    std::filesystem::remove_all(FDossier);
  }
  static void Reinitialiser() {
    FermerFichierBaseUtilisateurs();
    DefinirCheminBaseUtilisateurs("");
    BaseUtilisateurs::Finaliser();
    BaseUtilisateurs::Initialiser();
  }

  // A user with that code and clear password (empty: the default one).
  static uint32_t AjouterUtilisateur(const std::string& Code, const std::string& MotDePasse,
                                     uint8_t AdministrateurPotentiel = 1) {
    return essai_utilisateurs::AjouterUtilisateur(Code, MotDePasse, AdministrateurPotentiel);
  }
  // Gives a stored user a new clear password.
  static void DefinirMotDePasse(const std::string& Code, const std::string& MotDePasse) {
    ASSERT_TRUE(BaseUtilisateurs::SelectionnerUtilisateurParCode(Code));
    TypeUtilisateur U = BaseUtilisateurs::UtilisateurCourant();
    U.MotDePasse = TMotDePasse(MotDePasse).Code();
    ASSERT_TRUE(BaseUtilisateurs::ModifierUtilisateur(U));
  }
  static uint32_t AjouterProfilServeur(const std::string& Nom, const std::string& Port) {
    return essai_utilisateurs::AjouterProfilServeur(Nom, Port);
  }
  static uint32_t AjouterGroupe(const std::string& Nom, uint8_t Genre) {
    EXPECT_TRUE(BaseUtilisateurs::CreerGroupeUtilisateurs(Nom));
    TypeGroupeUtilisateurs G = BaseUtilisateurs::GroupeUtilisateursCourant();
    G.Genre = Genre;
    EXPECT_TRUE(BaseUtilisateurs::ModifierGroupeUtilisateurs(G));
    return G.Ident;
  }
  static void Affecter(uint32_t Utilisateur, uint32_t Groupe, uint32_t Profil) {
    BaseUtilisateurs::AffecterGroupeUtilisateurs(Utilisateur, Groupe, Profil);
  }

  uint32_t GroupeAdministration = 0;

 private:
  std::string FDossier;
  std::unique_ptr<IRegistre> FRegistre;
  std::optional<TInstallation<DefinirRegistreProcessus>> FInstallationRegistre;
  std::optional<TInstallation<DefinirRecepteurJournalMessages, DefinirRecepteurJournal>> FJournal;
};

// A server component (the controller's by default) with its TCP server over scripted sockets, active, on a scripted
// loop.
struct TServeurFactice {
  TBoucleEvenementsFactice Boucle;
  const TInstallation<DefinirBoucleCourante> InstallationBoucle{&Boucle};
  TPtr<TVmServeur> Serveur;
  test::TServeurTcpFactice* Sockets = nullptr;

  TServeurFactice() : TServeurFactice(Create<TVmServeurControleur>()) {}
  explicit TServeurFactice(TVmServeur* Composant) {
    Serveur.reset(Composant);
    // The black list scores, but bans nobody during a test (its limits come from the security settings).
    Serveur->BlackListe().Reglages().LimiteAdresse = 1000000;
    Serveur->BlackListe().Reglages().LimitePoste = 1000000;
    auto S = std::make_unique<test::TServeurTcpFactice>();
    Sockets = S.get();
    Tcp().SetSocketServeur(std::move(S));
    Tcp().SetPortLocal("49300");
    Serveur->Activer(CS_Tcp);
    EXPECT_TRUE(Serveur->EstActifTcp());
  }
  ~TServeurFactice() { Serveur.reset(); }
  TCommunicationTcpServeur& Tcp() const { return *Serveur->CommunicationTcp(); }
  // The record of N; the test stops when there is none.
  const TClientTcp& Enregistrement(uint32_t N) const {
    const TClientTcp* C = Tcp().Client(N);
    if (!C) throw std::runtime_error("client #" + std::to_string(N) + " has no record");
    return *C;
  }
  TypeConnexionClient Client(uint32_t N) const { return Enregistrement(N).Valeurs(); }
};

// A peer on one scripted connection: it sends as a client would and reads what the server wrote.
struct TPair {
  TServeurFactice& S;
  test::TClientTcpFactice& Socket;
  uint32_t N = 0;
  std::string CleSession;
  std::string CleConnexion;
  essai::TBloc Masque{};
  essai::TBloc Defi{};
  std::size_t Lus = 0;
  std::vector<TEnregistrementOrdre> Recus;

  TPair(TServeurFactice& Serveur, const char* Adresse = "10.0.0.5", uint8_t Genre = GP_Client)
      : S(Serveur), Socket(Serveur.Sockets->Accepter(Adresse)) {
    const TClientTcp* C = S.Tcp().ClientParSocket(&Socket);
    EXPECT_NE(C, nullptr);
    N = C ? C->Connexion() : 0;
    Envoyer(CM_ENVOYER_HOST, essai::HostClient(Genre, "POSTE"));
  }
  TypeParametresCryptage Parametres() const {
    return CleSession.empty() ? TypeParametresCryptage{} : essai_cs::ParametresAES(CleSession);
  }
  void Envoyer(uint32_t Code, const TOctets& Donnees = {}) {
    S.Sockets->Recevoir(Socket, essai_cs::Trame(Code, N, Donnees, Parametres()));
  }
  // The orders written since the last call.
  std::vector<TEnregistrementOrdre> Nouveaux() {
    const std::vector<uint8_t> Octets(Socket.Envoye.begin() + static_cast<std::ptrdiff_t>(Lus), Socket.Envoye.end());
    Lus = Socket.Envoye.size();
    auto Ordres = essai_cs::Decoder(Octets, Parametres());
    Recus.insert(Recus.end(), Ordres.begin(), Ordres.end());
    return Ordres;
  }
  std::optional<TEnregistrementOrdre> Dernier(uint32_t Code) {
    Nouveaux();
    for (auto It = Recus.rbegin(); It != Recus.rend(); ++It)
      if (It->Code == Code) return *It;
    return std::nullopt;
  }
  // Identification with the key of (Code1, Mdp1, Code2, Mdp2); the connection key that follows is Cle.
  int Identifier(const std::string& Code1, const std::string& Mdp1, const std::string& Code2, const std::string& Mdp2,
                 const std::string& Cle) {
    const std::string KI = essai::CleIdentification(Code1, Mdp1, Code2, Mdp2);
    Masque = essai::Masque(KI, {1, 2, 3, 4, 5, 6, 7, 8});
    CleConnexion = Cle;
    return IdentifierAvec(essai::Envelopper(TOctets(Masque.begin(), Masque.end()), KI, false, {}));
  }
  int IdentifierAvec(const TOctets& Donnees) {
    Envoyer(CM_DEMANDER_IDENTIFICATION, Donnees);
    const auto R = Dernier(CM_REPONSE_IDENTIFICATION);
    if (!R || R->Donnees.size() != 95) return -1;
    const TOctets Env(R->Donnees.begin() + 37, R->Donnees.begin() + 93);
    if (const auto D = essai::Desenvelopper(Env, CleConnexion, true)) std::copy(D->begin(), D->end(), Defi.begin());
    return R->Donnees[36];
  }
  int Authentifier(bool Falsifier = false) {
    const essai::TBloc Nonce{9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9};
    auto J = essai::Jeton(Defi, Masque, Nonce, {});
    if (Falsifier) J[essai::Places(Masque)[0]] ^= 1;
    Envoyer(CM_DEMANDER_AUTHENTIFICATION, essai::Envelopper(TOctets(J.begin(), J.end()), CleConnexion, false, {}));
    const auto R = Dernier(CM_REPONSE_AUTHENTIFICATION);
    if (!R || R->Donnees.size() != 115) return -1;
    if (R->Donnees[0] != 0) return R->Donnees[0];
    const auto Attendu = essai::ReponseAttendue(Nonce, Masque);
    EXPECT_TRUE(std::equal(Attendu.begin(), Attendu.end(), R->Donnees.begin() + 1));
    const auto Session =
        essai::Desenvelopper(TOctets(R->Donnees.begin() + 56, R->Donnees.begin() + 112), CleConnexion, true);
    EXPECT_TRUE(Session.has_value());
    if (Session) CleSession.assign(Session->begin(), Session->end());
    return 0;
  }
  std::pair<int, int> Login(uint32_t Profil, uint8_t Mode) {
    TOctets D = U32(Profil);
    D.push_back(Mode);
    D.insert(D.end(), 3, 0);
    Envoyer(CM_DEMANDER_LOGIN, D);
    const auto R = Dernier(CM_REPONSE_LOGIN);
    if (!R || R->Donnees.size() != 2) return {-1, -1};
    return {R->Donnees[0], R->Donnees[1]};
  }
  // Identified, authenticated and logged in as a workstation user (P = 0).
  void Connecter(const std::string& Code, const std::string& MotDePasse, uint32_t Profil = 0, uint8_t Mode = 3) {
    ASSERT_EQ(Identifier(Code, MotDePasse, "", "", essai::CleConnexion(Code, MotDePasse, "", "")), 0);
    ASSERT_EQ(Authentifier(), 0);
    ASSERT_EQ(Login(Profil, Mode).first, 0);
  }
};

}  // namespace kz::essai_serveur
