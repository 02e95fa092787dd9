// The login sequence of the server component over scripted sockets: identification with 0, 1 and 2
// matching users, the failure limit, authentication and the switch to enciphered frames, login and
// logout.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "network/server/AideServeur.h"
#include "platform/rtl/ALaSortie.h"
#include "platform/rtl/Octets.h"
#include "platform/rtl/PoolTravailleurs.h"

namespace kz {
namespace {

using namespace essai_serveur;

class IdentificationServeur : public TAnnuaireServeur {
 protected:
  void SetUp() override {
    TAnnuaireServeur::SetUp();
    Dup = AjouterUtilisateur("DUP", "secret");
    Mar = AjouterUtilisateur("MAR", "autre");
  }
  uint32_t Dup = 0, Mar = 0;
};

// A server whose identification key is the same for every pair of codes (so that two users match),
// and that counts the keys it builds.
class TServeurCleCommune final : public TVmServeurControleur {
 public:
  std::string CleIdentification(const std::string& Code1, const std::string& Code2) override {
    ++Appels;
    if (Commune) return "commune";
    return TVmServeurControleur::CleIdentification(Code1, Code2);
  }
  bool Commune = true;
  int Appels = 0;
};

// A server whose identification key texts are as long as the number after the user's "L" says (20
// bytes for the other codes), so that a scan meets texts on both sides of one MD5 block.
class TServeurClesDeLongueur final : public TVmServeurControleur {
 public:
  static std::string Texte(const std::string& Code1, const std::string& Code2) {
    const std::string& Code = Code2.empty() ? Code1 : Code2;
    std::string T = Code1 + '\0' + Code2;
    T.resize(Code.size() > 1 && Code[0] == 'L' ? std::stoul(Code.substr(1)) : 20, '\xe9');
    return T;
  }
  std::string CleIdentification(const std::string& Code1, const std::string& Code2) override {
    return Texte(Code1, Code2);
  }
};

// The server's black list starts with the handshake's four steps, defined as one change: its snapshot is
// the one after a new list's, and holds the four.
TEST_F(IdentificationServeur, TheBlackListsStepsAreOnePublication) {
  const TPtr<TClassBlackListageClientServeur> Nouvelle(Create<TClassBlackListageClientServeur>());
  const TPtr<TVmServeur> Serveur(Create<TVmServeurControleur>());
  const auto& Instantane = Serveur->BlackListe().Instantane();
  EXPECT_EQ(Instantane->Generation(), Nouvelle->Instantane()->Generation() + 1);
  EXPECT_EQ(Instantane->Etapes().size(), 4u);
}

TEST_F(IdentificationServeur, ZeroThenOneMatchingUser) {
  TServeurFactice S;
  TPair A(S);
  // Nobody's key: refused and counted.
  EXPECT_EQ(A.Identifier("DUP", "faux", "", "", essai::CleConnexion("", "", "", "")), LoginInconnu);
  TypeConnexionClient C = S.Client(A.N);
  EXPECT_EQ(C.CompteurEchecs, 1u);
  EXPECT_TRUE(C.CodeUtilisateur.Vue().empty());
  EXPECT_NE(S.Serveur->BlackListe().TexteAdressesSurveillees().find("10.0.0.5"), std::string::npos);

  // Codes and passwords count in capitals: "dup" / "SECRET" is DUP's key.
  EXPECT_EQ(A.Identifier("dup", "SECRET", "", "", essai::CleConnexion("DUP", "secret", "", "")), LoginOk);
  C = S.Client(A.N);
  EXPECT_EQ(C.CodeUtilisateur.Chaine(), "DUP");
  EXPECT_EQ(S.Enregistrement(A.N).MotDePasse2().Texte(), "secret");
  EXPECT_TRUE(C.LoginEtendu.Vue().empty());
  // An empty password is kept as the default one.
  EXPECT_EQ(S.Enregistrement(A.N).MotDePasse().Texte(), BaseUtilisateurs::MotDePasseParDefaut());
  EXPECT_EQ(C.MasqueIdentification, A.Masque);
  EXPECT_EQ(C.CompteurEchecs, 1u);
  // The challenge the client deciphered with the connection key (MD5 checked) is the one kept.
  EXPECT_EQ(C.Defi, A.Defi);
  const auto R = A.Dernier(CM_REPONSE_IDENTIFICATION);
  ASSERT_TRUE(R);
  EXPECT_EQ(R->Infos, (TypeInfosEchange{A.N, 2}));
  EXPECT_EQ(TOctets(R->Donnees.begin(), R->Donnees.begin() + 36), TOctets(36, 0));
}

// What the identification keeps between scans follows the directory: a password changed, a user
// added or deleted count from the next identification on.
TEST_F(IdentificationServeur, TheDirectorysChangesCountFromTheNextIdentification) {
  TServeurFactice S;
  TPair A(S);
  EXPECT_EQ(A.Identifier("DUP", "secret", "", "", essai::CleConnexion("DUP", "secret", "", "")), LoginOk);
  DefinirMotDePasse("DUP", "nouveau");
  TPair B(S, "10.0.0.6");
  EXPECT_EQ(B.Identifier("DUP", "secret", "", "", ""), LoginInconnu);
  TPair C(S, "10.0.0.7");
  EXPECT_EQ(C.Identifier("DUP", "nouveau", "", "", essai::CleConnexion("DUP", "nouveau", "", "")), LoginOk);
  AjouterUtilisateur("NEU", "neuf");
  TPair D(S, "10.0.0.8");
  EXPECT_EQ(D.Identifier("NEU", "neuf", "", "", essai::CleConnexion("NEU", "neuf", "", "")), LoginOk);
  ASSERT_TRUE(BaseUtilisateurs::SelectionnerUtilisateurParCode("NEU"));
  ASSERT_TRUE(BaseUtilisateurs::SupprimerUtilisateurCourant(false));
  TPair E(S, "10.0.0.9");
  EXPECT_EQ(E.Identifier("NEU", "neuf", "", "", ""), LoginInconnu);
}

// On a directory large enough for the scan to run on the network's pool, the same: a changed password
// counts at once, a user at the end of the directory is found, and two matches are still refused.
TEST_F(IdentificationServeur, OnTheWorkersTooTheDirectorysChangesCountAtOnce) {
  const std::size_t Avant = PoolReseau() ? PoolReseau()->Taille() : 0;
  DefinirTaillePoolReseau(4);
  const TALaSortie Retablir([Avant] { DefinirTaillePoolReseau(Avant); });
  // Codes of three characters: Q00 to QGN.
  const auto CodeNumero = [](int I) {
    const char* Chiffres = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";
    return std::string{'Q', Chiffres[I / 36], Chiffres[I % 36]};
  };
  for (int I = 0; I < 600; ++I) AjouterUtilisateur(CodeNumero(I), "mdp" + std::to_string(I));
  const std::string Dernier = CodeNumero(599);
  TServeurFactice S;
  TPair A(S);
  EXPECT_EQ(A.Identifier(Dernier, "mdp599", "", "", essai::CleConnexion(Dernier, "mdp599", "", "")), LoginOk);
  EXPECT_EQ(S.Client(A.N).CodeUtilisateur.Chaine(), Dernier);
  DefinirMotDePasse(Dernier, "change");
  TPair B(S, "10.0.0.6");
  EXPECT_EQ(B.Identifier(Dernier, "mdp599", "", "", ""), LoginInconnu);
  TPair C(S, "10.0.0.7");
  EXPECT_EQ(C.Identifier(Dernier, "change", "", "", essai::CleConnexion(Dernier, "change", "", "")), LoginOk);
  TPair D(S, "10.0.0.8");
  EXPECT_EQ(D.Identifier("DUP", "secret", "", "", essai::CleConnexion("DUP", "secret", "", "")), LoginOk);
  // Every user's key deciphers the blob: more than one match, refused.
  auto* Composant = Create<TServeurCleCommune>();
  TServeurFactice Commun(Composant);
  TPair F(Commun, "10.0.0.10");
  const essai::TBloc M = essai::Masque("commune", {1, 2, 3, 4, 5, 6, 7, 8});
  EXPECT_EQ(F.IdentifierAvec(essai::Envelopper(TOctets(M.begin(), M.end()), "commune", false, {})), LoginInconnu);
  EXPECT_TRUE(Commun.Client(F.N).CodeUtilisateur.Vue().empty());
}

// Key texts that fit one MD5 block with the mask's 8 bytes (47 bytes at most) and longer ones identify
// their user, as a workstation's own key and as a data server's internal key, in a scan on the loop and
// on the network's pool alike; a mask changed in its last byte identifies nobody.
TEST_F(IdentificationServeur, KeyTextsOfEveryLengthIdentifyOnTheLoopAndOnTheWorkers) {
  const std::size_t Avant = PoolReseau() ? PoolReseau()->Taille() : 0;
  const TALaSortie Retablir([Avant] { DefinirTaillePoolReseau(Avant); });
  const int Longueurs[] = {20, 46, 47, 48, 49, 66};
  for (const int L : Longueurs) AjouterUtilisateur("L" + std::to_string(L), "mdp");
  int Adresses = 0;
  const auto Identifier = [&](TServeurFactice& S) {
    for (const int L : Longueurs) {
      const std::string Code = "L" + std::to_string(L);
      for (const uint8_t Genre : {uint8_t{GP_Client}, uint8_t{GP_Serveur}}) {
        SCOPED_TRACE(Code + (Genre == GP_Client ? " workstation" : " data server"));
        const bool Poste = Genre == GP_Client;
        const std::string KI = Poste ? TServeurClesDeLongueur::Texte(Code, "")
                                     : TServeurClesDeLongueur::Texte(CodeUtilisateurInterne, Code);
        ASSERT_EQ(KI.size(), static_cast<std::size_t>(L));
        const essai::TBloc M = essai::Masque(KI, {1, 2, 3, 4, 5, 6, 7, 8});
        TOctets E = essai::Envelopper(TOctets(M.begin(), M.end()), KI, false, {});
        const std::string Adresse = "10.0.2." + std::to_string(++Adresses);
        TPair A(S, Adresse.c_str(), Genre);
        EXPECT_EQ(A.IdentifierAvec(E), LoginOk);
        const TypeConnexionClient C = S.Client(A.N);
        EXPECT_EQ(C.CodeUtilisateur.Chaine(), Poste ? Code : std::string(CodeUtilisateurInterne));
        EXPECT_EQ(C.LoginEtendu.Chaine(), Poste ? std::string() : Code);
        EXPECT_EQ(C.MasqueIdentification, M);
        E[39] ^= 1;
        const std::string Autre = "10.0.2." + std::to_string(++Adresses);
        TPair B(S, Autre.c_str(), Genre);
        EXPECT_EQ(B.IdentifierAvec(E), LoginInconnu);
      }
    }
  };
  {
    SCOPED_TRACE("on the loop");
    DefinirTaillePoolReseau(0);
    TServeurFactice S(Create<TServeurClesDeLongueur>());
    Identifier(S);
  }
  SCOPED_TRACE("on the workers");
  // Codes of three characters: Q00 to QGN.
  const char* Chiffres = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";
  for (int I = 0; I < 600; ++I) AjouterUtilisateur(std::string{'Q', Chiffres[I / 36], Chiffres[I % 36]}, "mdp");
  DefinirTaillePoolReseau(4);
  TServeurFactice S(Create<TServeurClesDeLongueur>());
  Identifier(S);
}

TEST_F(IdentificationServeur, TwoMatchingUsersAreRefused) {
  auto* Composant = Create<TServeurCleCommune>();
  TServeurFactice S(Composant);
  TPair A(S);
  // Every user's key deciphers the blob: SPR, DUP and MAR all match; the scan stops at the second.
  const essai::TBloc M = essai::Masque("commune", {1, 2, 3, 4, 5, 6, 7, 8});
  EXPECT_EQ(A.IdentifierAvec(essai::Envelopper(TOctets(M.begin(), M.end()), "commune", false, {})), LoginInconnu);
  EXPECT_EQ(Composant->Appels, 2);
  EXPECT_TRUE(S.Client(A.N).CodeUtilisateur.Vue().empty());
  // Again, with the two keys already asked tried side by side: still refused, nothing more asked.
  TPair B(S, "10.0.0.6");
  EXPECT_EQ(B.IdentifierAvec(essai::Envelopper(TOctets(M.begin(), M.end()), "commune", false, {})), LoginInconnu);
  EXPECT_EQ(Composant->Appels, 2);
}

// Once a scan asked for every key, the next ones try the keys a lot at a time: each user is found at
// whatever place of a lot it stands, with its own mask, and a wrong password finds nobody.
TEST_F(IdentificationServeur, KeysTriedALotAtATimeFindEachUserAtItsPlace) {
  for (int I = 0; I < 9; ++I) AjouterUtilisateur("L0" + std::to_string(I), "mdp" + std::to_string(I));
  TServeurFactice S;
  int Adresse = 20;
  const auto Identifier = [&](const std::string& Code, const std::string& MotDePasse, const std::string& Cle) {
    const std::string Ip = "10.0.0." + std::to_string(Adresse++);
    TPair P(S, Ip.c_str());
    const int Resultat = P.Identifier(Code, MotDePasse, "", "", Cle);
    return std::pair(Resultat, S.Client(P.N).CodeUtilisateur.Chaine());
  };
  for (int Tour = 0; Tour < 2; ++Tour)
    for (int I = 8; I >= 0; --I) {
      const std::string Code = "L0" + std::to_string(I), MotDePasse = "mdp" + std::to_string(I);
      EXPECT_EQ(Identifier(Code, MotDePasse, essai::CleConnexion(Code, MotDePasse, "", "")),
                std::pair(static_cast<int>(LoginOk), Code))
          << Code << ", round " << Tour;
    }
  EXPECT_EQ(Identifier("L04", "faux", "").first, LoginInconnu);
}

TEST_F(IdentificationServeur, TheApplicationsOwnMatchCountsWithTheScan) {
  TServeurFactice S;
  int Appels = 0;
  S.Serveur->SetSurIdentifierClientEtendu(
      [&](TVmServeur*, uint32_t, std::span<const uint8_t>, TypeIdentificationTrouvee& T) {
        ++Appels;
        T.Code = "EXT";
        T.IdentEtendu = 77;
        return 1;
      });
  TPair A(S);
  // One match of its own and one of the scan: two.
  EXPECT_EQ(A.Identifier("DUP", "secret", "", "", ""), LoginInconnu);
  // Its own alone: identified with what it found.
  EXPECT_EQ(A.Identifier("XYZ", "x", "", "", essai::CleConnexion("EXT", "", "", "")), LoginOk);
  EXPECT_EQ(Appels, 2);
  const TypeConnexionClient C = S.Client(A.N);
  EXPECT_EQ(C.CodeUtilisateur.Chaine(), "EXT");
  EXPECT_EQ(C.IdentEtendu, 77u);
  EXPECT_EQ(LireU32A(A.Dernier(CM_REPONSE_IDENTIFICATION)->Donnees, 32), 77u);
}

TEST_F(IdentificationServeur, TenFailuresThenNothingIsTried) {
  auto* Composant = Create<TServeurCleCommune>();
  Composant->Commune = false;
  TServeurFactice S(Composant);
  TPair A(S);
  // A blob of 15 or 17 plain bytes is refused before any key is built.
  const std::string KI = essai::CleIdentification("DUP", "secret", "", "");
  EXPECT_EQ(A.IdentifierAvec(essai::Envelopper(TOctets(15, 1), KI, false, {})), LoginInconnu);
  EXPECT_EQ(A.IdentifierAvec(essai::Envelopper(TOctets(17, 1), KI, false, {})), LoginInconnu);
  EXPECT_EQ(Composant->Appels, 0);
  EXPECT_EQ(S.Client(A.N).CompteurEchecs, 2u);
  for (int K = 0; K < 8; ++K) EXPECT_EQ(A.Identifier("DUP", "faux", "", "", ""), LoginInconnu);
  EXPECT_EQ(S.Client(A.N).CompteurEchecs, 10u);
  // The scan keeps the key texts it was given until the directory changes: after a change, a scan
  // would ask for them again.
  DefinirMotDePasse("MAR", "change");
  const int Avant = Composant->Appels;
  // The right key now: refused without trying, and the counter stays at 10.
  EXPECT_EQ(A.Identifier("DUP", "secret", "", "", ""), LoginInconnu);
  EXPECT_EQ(Composant->Appels, Avant);
  EXPECT_EQ(S.Client(A.N).CompteurEchecs, 10u);
  // Another connection is not concerned.
  TPair B(S, "10.0.0.6");
  EXPECT_EQ(B.Identifier("DUP", "secret", "", "", ""), LoginOk);
}

// The key texts are asked of CleIdentification (a descendant's here) once per user and kind of key,
// and again after every change of the directory: a password changed between two logins counts at once.
TEST_F(IdentificationServeur, KeyTextsAreAskedOnceUntilTheDirectoryChanges) {
  auto* Composant = Create<TServeurCleCommune>();
  Composant->Commune = false;
  TServeurFactice S(Composant);
  TPair A(S);
  EXPECT_EQ(A.Identifier("DUP", "secret", "", "", essai::CleConnexion("DUP", "secret", "", "")), LoginOk);
  // The supervisor, DUP and MAR (the internal account is no workstation's).
  EXPECT_EQ(Composant->Appels, 3);
  TPair B(S, "10.0.0.6");
  EXPECT_EQ(B.Identifier("MAR", "autre", "", "", essai::CleConnexion("MAR", "autre", "", "")), LoginOk);
  EXPECT_EQ(Composant->Appels, 3);
  // A data server's keys are the internal account's with each potential administrator's code.
  TPair Serveur(S, "10.0.0.7", GP_Serveur);
  EXPECT_EQ(Serveur.Identifier("INV", "", "DUP", "secret", essai::CleConnexion("INV", "", "DUP", "secret")), LoginOk);
  const int AvecServeur = Composant->Appels;
  EXPECT_GT(AvecServeur, 3);
  TPair Serveur2(S, "10.0.0.8", GP_Serveur);
  EXPECT_EQ(Serveur2.Identifier("INV", "", "DUP", "secret", essai::CleConnexion("INV", "", "DUP", "secret")), LoginOk);
  EXPECT_EQ(Composant->Appels, AvecServeur);
  // A new password: the old one no longer identifies, the new one does, and the keys were asked again.
  DefinirMotDePasse("MAR", "neuf");
  TPair C(S, "10.0.0.9");
  EXPECT_EQ(C.Identifier("MAR", "autre", "", "", ""), LoginInconnu);
  EXPECT_EQ(Composant->Appels, AvecServeur + 3);
  TPair D(S, "10.0.0.10");
  EXPECT_EQ(D.Identifier("MAR", "neuf", "", "", essai::CleConnexion("MAR", "neuf", "", "")), LoginOk);
  EXPECT_EQ(Composant->Appels, AvecServeur + 3);
}

// The bound of a frame is the connection's as that frame begins: a frame of more than 4,096 bytes
// behind a successful identification, in the same write, is read whole (here a request, refused
// before the authentication), not dropped as damaged nor scored.
TEST_F(IdentificationServeur, AFrameBehindTheIdentificationInTheSameWriteMayBeLarge) {
  TServeurFactice S;
  TPair A(S);
  const std::string Cle = essai::CleIdentification("DUP", "secret", "", "");
  A.Masque = essai::Masque(Cle, {1, 2, 3, 4, 5, 6, 7, 8});
  const TOctets Identification =
      essai_cs::Trame(CM_DEMANDER_IDENTIFICATION, A.N,
                      essai::Envelopper(TOctets(A.Masque.begin(), A.Masque.end()), Cle, false, {}), {});
  // A request whose 6,000 random bytes deflate to more than 4,096.
  TEcrivainOctets Requete;
  Requete.EcrireU16(0);
  Requete.EcrireU32(0x1234);
  Requete.EcrireU32(A.N);
  Requete.EcrireU8(2);
  Requete.EcrireU32(0);
  Requete.EcrireU32(6000);
  std::mt19937 Alea(74);
  for (int I = 0; I < 6000; ++I) Requete.EcrireU8(static_cast<uint8_t>(Alea()));
  const TOctets Grande = essai_cs::Trame(CM_ENVOYER_REQUETE, A.N, Requete.Octets(), {});
  ASSERT_GT(Grande.size(), TailleEnteteTrame + TailleMaxTrameNonIdentifiee);
  TOctets Ecrit = Identification;
  Ecrit.insert(Ecrit.end(), Grande.begin(), Grande.end());
  A.Nouveaux();
  S.Sockets->Recevoir(A.Socket, Ecrit);
  EXPECT_EQ(S.Client(A.N).CodeUtilisateur.Chaine(), "DUP");
  const auto Ordres = A.Nouveaux();
  ASSERT_EQ(essai_cs::Codes(Ordres), (std::vector<uint32_t>{CM_REPONSE_IDENTIFICATION, CM_REPONDRE_REQUETE}));
  EXPECT_EQ(Ordres[1].Donnees, TOctets{0});
  // The connection's 25 points, and no damaged frame's 500.
  const auto Points = [&S](const std::string& Adresse) {
    const std::string Texte = S.Serveur->BlackListe().TexteAdressesSurveillees();
    const std::size_t Debut = Texte.find(";" + Adresse + ";");
    return Debut == std::string::npos ? std::string() : Texte.substr(Debut);
  };
  EXPECT_NE(Points("10.0.0.5").find(";25;"), std::string::npos) << Points("10.0.0.5");
  // Before it identified, the same frame is damaged: dropped and scored.
  TPair B(S, "10.0.0.6");
  B.Nouveaux();
  S.Sockets->Recevoir(B.Socket, essai_cs::Trame(CM_ENVOYER_REQUETE, B.N, Requete.Octets(), {}));
  EXPECT_TRUE(B.Nouveaux().empty());
  EXPECT_EQ(S.Enregistrement(B.N).FileEntree()->TailleDisponible(), 0u);
  EXPECT_NE(Points("10.0.0.6").find(";525;"), std::string::npos) << Points("10.0.0.6");
}

// Once a connection identified, its kind of program is fixed: a host record may give another station
// name, never another kind (before, it may). The controller still answers with its own host record.
TEST_F(IdentificationServeur, AHostRecordAfterTheIdentificationKeepsTheKind) {
  struct TCas {
    const char* Nom;
    uint8_t Genre;
    uint8_t Apres;
    bool Identifie;
    uint8_t Attendu;
  } const Cas[] = {
      {"workstation as a data server, identified", GP_Client, GP_Serveur, true, GP_Client},
      {"workstation as a relay, identified", GP_Client, GP_Relais, true, GP_Client},
      {"web service as an HTTP server, identified", GP_ServiceWeb, GP_ServeurHttp, true, GP_ServiceWeb},
      {"workstation as a web service, identified", GP_Client, GP_ServiceWeb, true, GP_Client},
      {"data server as a workstation, identified", GP_Serveur, GP_Client, true, GP_Serveur},
      {"workstation as a data server, not identified", GP_Client, GP_Serveur, false, GP_Serveur},
      {"workstation as a web service, not identified", GP_Client, GP_ServiceWeb, false, GP_ServiceWeb},
  };
  TServeurFactice S;
  uint8_t Octet = 20;
  for (const TCas& C : Cas) {
    SCOPED_TRACE(C.Nom);
    const std::string Adresse = "10.0.2." + std::to_string(++Octet);
    TPair P(S, Adresse.c_str(), C.Genre);
    if (C.Identifie) {
      const bool Programme = C.Genre == GP_Serveur;
      const std::string Code1 = Programme ? "INV" : "DUP", Mdp1 = Programme ? "" : "secret";
      const std::string Code2 = Programme ? "DUP" : "", Mdp2 = Programme ? "secret" : "";
      ASSERT_EQ(P.Identifier(Code1, Mdp1, Code2, Mdp2, essai::CleConnexion(Code1, Mdp1, Code2, Mdp2)), LoginOk);
    }
    P.Nouveaux();
    P.Envoyer(CM_ENVOYER_HOST, essai::HostClient(C.Apres, "AUTRE"));
    EXPECT_EQ(essai_cs::Codes(P.Nouveaux()), (std::vector<uint32_t>{CM_ENVOYER_HOST}));
    const TypeConnexionClient Apres = S.Client(P.N);
    EXPECT_EQ(Apres.GenreProcess, C.Attendu);
    EXPECT_EQ(Apres.NomPoste.Chaine(), "AUTRE");
  }
  // After a logout too: the kind is the connection's for its whole life.
  TPair L(S, "10.0.2.90");
  L.Connecter("DUP", "secret");
  L.Envoyer(CM_ANNULER_LOGIN);
  L.CleSession.clear();
  L.Envoyer(CM_ENVOYER_HOST, essai::HostClient(GP_Relais, "AUTRE"));
  EXPECT_EQ(S.Client(L.N).GenreProcess, GP_Client);
}

TEST_F(IdentificationServeur, ProgramKindsIdentifyWithTheInternalAccount) {
  TServeurFactice S;
  // A data server proves an administrator's password along with the internal account's.
  TPair Serveur(S, "10.0.0.7", GP_Serveur);
  EXPECT_EQ(Serveur.Identifier("INV", "", "DUP", "secret", essai::CleConnexion("INV", "", "DUP", "secret")), LoginOk);
  TypeConnexionClient C = S.Client(Serveur.N);
  EXPECT_EQ(C.CodeUtilisateur.Chaine(), "INV");
  EXPECT_EQ(C.LoginEtendu.Chaine(), "DUP");
  EXPECT_EQ(S.Enregistrement(Serveur.N).MotDePasse().Texte(), "secret");
  // A workstation's key does not identify a data server.
  TPair Autre(S, "10.0.0.8", GP_Serveur);
  EXPECT_EQ(Autre.Identifier("DUP", "secret", "", "", ""), LoginInconnu);
  // A relay: the internal account and the supervisor.
  DefinirMotDePasse("SPR", "chef");
  TPair Relais(S, "10.0.0.9", GP_Relais);
  EXPECT_EQ(Relais.Identifier("INV", "", "SPR", "chef", essai::CleConnexion("INV", "", "SPR", "chef")), LoginOk);
  // An HTTP server never identifies with the internal account standing for the administrator.
  TPair Http(S, "10.0.0.10", GP_ServeurHttp);
  EXPECT_EQ(Http.Identifier("INV", "", "INV", "", ""), LoginInconnu);
  EXPECT_EQ(Http.Identifier("INV", "", "DUP", "secret", ""), LoginOk);
}

// A failed identification of a client a relay announced counts as a direct client's, on the relay's
// address.
TEST_F(IdentificationServeur, AnAnnouncedClientsFailuresAreScoredOnItsRelaysAddress) {
  TServeurFactice S;
  DefinirMotDePasse("SPR", "chef");
  TPair Relais(S, "10.0.0.9", GP_Relais);
  ASSERT_EQ(Relais.Identifier("INV", "", "SPR", "chef", essai::CleConnexion("INV", "", "SPR", "chef")), LoginOk);
  const auto Points = [&] {
    const std::string Texte = S.Serveur->BlackListe().TexteAdressesSurveillees();
    const std::size_t Debut = Texte.find(";10.0.0.9;");
    if (Debut == std::string::npos) return -1;
    // "etat;adresse;heure;bannissements;points;"
    std::size_t P = Debut + 1;
    for (int Champ = 0; Champ < 3; ++Champ) P = Texte.find(';', P) + 1;
    return std::stoi(Texte.substr(P));
  };
  const int Avant = Points();
  ASSERT_GE(Avant, 0);
  Relais.Envoyer(CM_DEMANDER_IDENT_CONNEXION, U32(7));
  const auto Numero = Relais.Dernier(CM_ENVOYER_IDENT_CONNEXION);
  ASSERT_TRUE(Numero);
  // The relay speaks for its client.
  Relais.N = Numero->Infos.IdentConnexion;
  Relais.Envoyer(CM_ENVOYER_HOST, essai::HostClient(GP_Client, "POSTE"));
  EXPECT_EQ(Relais.Identifier("DUP", "faux", "", "", essai::CleConnexion("", "", "", "")), LoginInconnu);
  EXPECT_EQ(Points(), Avant + 100);
  EXPECT_EQ(Relais.Identifier("DUP", "secret", "", "", essai::CleConnexion("DUP", "secret", "", "")), LoginOk);
  EXPECT_EQ(Points(), Avant + 100);
}

// Guesses sent in one write, directly or spread over clients a data server announced, the right one
// last: the black list's verdict is taken again before each identification once an earlier one of
// the read banned the address, which closes the connection there; and the failures of the clients a
// connection carries count together toward that connection's limit of 10.
TEST_F(IdentificationServeur, GuessesInOneWriteStopAtTheBanAndSpreadOverClientsAtTheLimit) {
  struct TCas {
    const char* Nom;
    int32_t Niveau;
    // 0: the guesses come from the connection itself; otherwise from that many announced clients in
    // turn.
    uint32_t Relayes;
    int Essais;
    // The identifications answered (each refused), and whether the ban closed the connection.
    std::size_t Reponses;
    bool Fermee;
  };
  const TCas Cas[] = {
      // 1 point at the connection, 100 per failure: banned at 300 by the third.
      {"level 3, direct", 3, 0, 12, 3, true},
      {"level 3, five announced clients", 3, 5, 15, 3, true},
      {"level 3, three hundred announced clients", 3, 300, 1500, 3, true},
      // Limit 500: the fifth (1 + 500).
      {"level 2, five announced clients", 2, 5, 15, 5, true},
      // 2 points at the connection: the third (2 + 300).
      {"level 4, five announced clients", 4, 5, 15, 3, true},
      // Nothing is banned: every guess is answered, but past ten failures of the connection's clients
      // none is tried, the right one included.
      {"level 1, direct", 1, 0, 12, 12, false},
      {"level 1, five announced clients", 1, 5, 15, 15, false},
  };
  DefinirMotDePasse("SPR", "chef");
  for (const TCas& C : Cas) {
    SCOPED_TRACE(C.Nom);
    TServeurFactice S;
    S.Serveur->BlackListe().AppliquerNiveau(C.Niveau);
    TPair Porteur(S, "10.0.0.9", C.Relayes ? GP_Serveur : GP_Client);
    std::vector<uint32_t> Pour{Porteur.N};
    if (C.Relayes) {
      ASSERT_EQ(Porteur.Identifier("INV", "", "DUP", "secret", essai::CleConnexion("INV", "", "DUP", "secret")),
                LoginOk);
      Pour.clear();
      for (uint32_t K = 1; K <= C.Relayes; ++K) Porteur.Envoyer(CM_DEMANDER_IDENT_CONNEXION, U32(K));
      for (const TEnregistrementOrdre& O : Porteur.Nouveaux())
        if (O.Code == CM_ENVOYER_IDENT_CONNEXION) Pour.push_back(LireU32A(O.Donnees, 4));
      ASSERT_EQ(Pour.size(), C.Relayes);
      std::vector<uint8_t> Hosts;
      for (const uint32_t N : Pour) {
        const auto T = essai_cs::Trame(CM_ENVOYER_HOST, N, essai::HostClient(GP_Client, "POSTE"), {});
        Hosts.insert(Hosts.end(), T.begin(), T.end());
      }
      S.Sockets->Recevoir(Porteur.Socket, Hosts);
      Porteur.Nouveaux();
    }
    // Every guess in one write, each client in turn; the last one is the supervisor's password.
    std::vector<uint8_t> Octets;
    for (int E = 1; E <= C.Essais; ++E) {
      const std::string KI = essai::CleIdentification("SPR", E == C.Essais ? "chef" : "x" + std::to_string(E), "", "");
      const essai::TBloc M = essai::Masque(KI, {1, 2, 3, 4, 5, 6, 7, 8});
      const auto T = essai_cs::Trame(CM_DEMANDER_IDENTIFICATION, Pour[static_cast<std::size_t>(E - 1) % Pour.size()],
                                     essai::Envelopper(TOctets(M.begin(), M.end()), KI, false, {}), {});
      Octets.insert(Octets.end(), T.begin(), T.end());
    }
    const std::size_t Avant = Porteur.Socket.Envoye.size();
    S.Sockets->Recevoir(Porteur.Socket, Octets);
    const std::vector<uint8_t> Tout = Porteur.Socket.ToutEnvoye();
    const auto Recus =
        essai_cs::Decoder(std::vector<uint8_t>(Tout.begin() + static_cast<std::ptrdiff_t>(Avant), Tout.end()), {});
    std::size_t Reponses = 0;
    for (const TEnregistrementOrdre& O : Recus) {
      if (O.Code != CM_REPONSE_IDENTIFICATION) continue;
      ++Reponses;
      EXPECT_EQ(O.Donnees.at(36), LoginInconnu) << "answer " << Reponses;
    }
    EXPECT_EQ(Reponses, C.Reponses);
    EXPECT_EQ(Porteur.Socket.FermetureDemandee, C.Fermee);
    if (C.Fermee) {
      // The ban's notice comes last: nothing behind the identification that banned was read.
      ASSERT_FALSE(Recus.empty());
      EXPECT_EQ(Recus.back().Code, CM_DECONNEXION);
      EXPECT_EQ(Recus.back().Donnees.at(0), MDA_AdresseIpBlacklistee);
    } else {
      EXPECT_EQ(S.Client(Porteur.N).CompteurEchecs, 10u);
    }
  }
}

TEST_F(IdentificationServeur, AuthenticationSwitchesBothSettingsOnlyAfterTheAnswerWasQueuedInClear) {
  TServeurFactice S;
  TPair A(S);
  ASSERT_EQ(A.Identifier("DUP", "secret", "", "", essai::CleConnexion("DUP", "secret", "", "")), LoginOk);
  A.Nouveaux();
  const std::size_t Avant = A.Socket.Envoye.size();
  ASSERT_EQ(A.Authentifier(), 0);
  // The answer went out as one mode-1 frame.
  const std::vector<uint8_t> Reponse(A.Socket.Envoye.begin() + static_cast<std::ptrdiff_t>(Avant),
                                     A.Socket.Envoye.end());
  ASSERT_GE(Reponse.size(), 6u);
  EXPECT_EQ(Reponse[0], 1);
  EXPECT_EQ(Reponse[1], 1);
  EXPECT_EQ(Reponse.size(), 6u + LireU32A(Reponse, 2));
  // Then both directions took the session key.
  const TypeConnexionClient C = S.Client(A.N);
  ASSERT_EQ(A.CleSession.size(), 16u);
  EXPECT_EQ(C.ParametresEnvoi, essai_cs::ParametresAES(A.CleSession));
  EXPECT_EQ(C.ParametresReception, essai_cs::ParametresAES(A.CleSession));
  // The next answer is enciphered, and an enciphered order is understood.
  const std::size_t AvantLogin = A.Socket.Envoye.size();
  EXPECT_EQ(A.Login(0, 3), std::make_pair(0, 0));
  EXPECT_EQ(A.Socket.Envoye[AvantLogin + 1], 2);
  EXPECT_TRUE(S.Client(A.N).EstLogue());
}

TEST_F(IdentificationServeur, AFailedAuthenticationChangesNoSetting) {
  TServeurFactice S;
  TPair A(S);
  // Without an identification there is no challenge to answer.
  A.CleConnexion = essai::CleConnexion("", "", "", "");
  EXPECT_EQ(A.Authentifier(), MotDePasseIncorrect);
  ASSERT_EQ(A.Identifier("DUP", "secret", "", "", essai::CleConnexion("DUP", "secret", "", "")), LoginOk);
  EXPECT_EQ(A.Authentifier(true), MotDePasseIncorrect);
  const auto R = A.Dernier(CM_REPONSE_AUTHENTIFICATION);
  EXPECT_EQ(TOctets(R->Donnees.begin() + 1, R->Donnees.begin() + 33), TOctets(32, 0));
  TypeConnexionClient C = S.Client(A.N);
  EXPECT_FALSE(C.ParametresEnvoi.EstAES());
  EXPECT_FALSE(C.ParametresReception.EstAES());
  EXPECT_EQ(C.CompteurEchecs, 2u);
  // A plaintext of 47 bytes is not answered at all.
  const std::size_t Reponses = A.Socket.Envoye.size();
  A.Envoyer(CM_DEMANDER_AUTHENTIFICATION, essai::Envelopper(TOctets(47, 0), A.CleConnexion, false, {}));
  EXPECT_EQ(A.Socket.Envoye.size(), Reponses);
  // The right answer still authenticates.
  EXPECT_EQ(A.Authentifier(), 0);
}

TEST_F(IdentificationServeur, LoginNeedsTheAuthenticationOfTheSameConnection) {
  TServeurFactice S;
  TPair A(S);
  ASSERT_EQ(A.Identifier("DUP", "secret", "", "", essai::CleConnexion("DUP", "secret", "", "")), LoginOk);
  EXPECT_EQ(A.Login(0, 3), std::make_pair(6, int(MotDePasseIncorrect)));
  // Refused: the identified code is gone.
  EXPECT_TRUE(S.Client(A.N).CodeUtilisateur.Vue().empty());
  EXPECT_FALSE(S.Client(A.N).EstLogue());
}

TEST_F(IdentificationServeur, LoginStatesOfAUserOnAServerProfile) {
  const uint32_t Profil = AjouterProfilServeur("Base", "50001");
  const uint32_t Consultation = AjouterGroupe("Lecteurs", GenreConsultation);
  Affecter(Mar, Consultation, Profil);
  Affecter(Dup, GroupeAdministration, Profil);
  std::vector<uint32_t> Changements;
  TServeurFactice S;
  S.Serveur->SetSurChangementClientsConnectes([&](uint32_t P) { Changements.push_back(P); });
  TPair A(S);
  A.Connecter("DUP", "secret", Profil, 3);
  TPair B(S, "10.0.0.6");
  ASSERT_EQ(B.Identifier("MAR", "autre", "", "", essai::CleConnexion("MAR", "autre", "", "")), LoginOk);
  ASSERT_EQ(B.Authentifier(), 0);
  EXPECT_EQ(B.Login(Profil, 9), std::make_pair(2, 0));
  EXPECT_TRUE(S.Client(B.N).EstLogue());
  EXPECT_FALSE(Changements.empty());
  // Asking again for a state below 3 is refused, and the code is cleared.
  EXPECT_EQ(B.Login(Profil, 1), std::make_pair(6, int(UtilisateurDejaLogue)));
  EXPECT_TRUE(S.Client(B.N).CodeUtilisateur.Vue().empty());
}

// An identification on a connection ends the login it holds first, whether it succeeds (MAR then) or
// not (nothing of DUP's identification stays): not logged in, bound to no user, and no login until the
// authentication that follows it. The session key stays: the answer and the authentication travel under it. The next
// login binds the user it names.
TEST_F(IdentificationServeur, AnIdentificationEndsTheLoginItFinds) {
  struct TCas {
    const char* Nom;
    bool Logue;    // logged in as DUP before the identification
    bool Reussie;  // the identification names MAR, or fails
  } const Cas[] = {{"logged in, identified as MAR", true, true},
                   {"logged in, identification failed", true, false},
                   {"authenticated only, identified as MAR", false, true}};
  for (const TCas& K : Cas) {
    SCOPED_TRACE(K.Nom);
    TServeurFactice S;
    TPair A(S);
    ASSERT_EQ(A.Identifier("DUP", "secret", "", "", essai::CleConnexion("DUP", "secret", "", "")), LoginOk);
    ASSERT_EQ(A.Authentifier(), 0);
    if (K.Logue) {
      ASSERT_EQ(A.Login(0, 3), std::make_pair(0, 0));
    }
    EXPECT_EQ(S.Client(A.N).IdentUtilisateur, K.Logue ? Dup : 0u);
    const std::string Session = A.CleSession;

    const int Resultat = K.Reussie ? A.Identifier("MAR", "autre", "", "", essai::CleConnexion("MAR", "autre", "", ""))
                                   : A.Identifier("MAR", "faux", "", "", essai::CleConnexion("DUP", "secret", "", ""));
    EXPECT_EQ(Resultat, K.Reussie ? LoginOk : LoginInconnu);
    TypeConnexionClient C = S.Client(A.N);
    EXPECT_EQ(C.CodeUtilisateur.Chaine(), K.Reussie ? "MAR" : "");
    EXPECT_EQ(C.IdentUtilisateurIdentifie, K.Reussie ? Mar : 0u);
    EXPECT_EQ(C.EtatLogin, EtatLoginInitial);
    EXPECT_EQ(C.IdentUtilisateur, 0u);
    EXPECT_FALSE(C.IdentificationAuthentifiee);
    EXPECT_EQ(C.ParametresEnvoi, essai_cs::ParametresAES(Session));
    EXPECT_EQ(C.ParametresReception, essai_cs::ParametresAES(Session));
    // Not logged in: the directory is not sent.
    const std::size_t Avant = A.Socket.Envoye.size();
    A.Envoyer(CM_DEMANDER_INFOS_UTILISATEURS);
    EXPECT_EQ(A.Socket.Envoye.size(), Avant);
    // No login on the authentication made before the identification.
    EXPECT_EQ(A.Login(0, 3), std::make_pair(6, int(MotDePasseIncorrect)));
    EXPECT_EQ(S.Client(A.N).IdentUtilisateur, 0u);
    // That login cleared the code: identified again, then authenticated, it logs in as that user.
    ASSERT_EQ(A.Identifier("MAR", "autre", "", "", essai::CleConnexion("MAR", "autre", "", "")), LoginOk);
    ASSERT_EQ(A.Authentifier(), 0);
    EXPECT_NE(A.CleSession, Session);
    EXPECT_EQ(A.Login(0, 3), std::make_pair(0, 0));
    C = S.Client(A.N);
    EXPECT_EQ(C.IdentUtilisateur, Mar);
    EXPECT_TRUE(C.IdentificationAuthentifiee);
  }
}

TEST_F(IdentificationServeur, LogoutClearsTheIdentityAndTheCipher) {
  TServeurFactice S;
  TPair A(S);
  A.Connecter("DUP", "secret");
  A.Envoyer(CM_ANNULER_LOGIN);
  A.CleSession.clear();
  const TypeConnexionClient C = S.Client(A.N);
  EXPECT_EQ(C.EtatLogin, EtatLoginInitial);
  EXPECT_TRUE(C.CodeUtilisateur.Vue().empty());
  EXPECT_EQ(S.Enregistrement(A.N).MotDePasse2().Texte(), "");
  EXPECT_EQ(C.ParametresEnvoi, TypeParametresCryptage{});
  EXPECT_EQ(C.ParametresReception, TypeParametresCryptage{});
  // In clear again, and the directory is no longer sent.
  const std::size_t Avant = A.Socket.Envoye.size();
  A.Envoyer(CM_DEMANDER_INFOS_UTILISATEURS);
  EXPECT_EQ(A.Socket.Envoye.size(), Avant);
}

// A snapshot made by hand: the supervisor, the internal account, FAN ("fantome", a potential
// administrator, consultation on server profile 77) and DEF, whose password is the snapshot's default.
// The directory holds DUP and MAR, and none of these passwords.
std::shared_ptr<const TInstantaneAnnuaire> Fantome(uint64_t Generation, const std::string& MotDePasse) {
  std::vector<TInstantaneAnnuaire::TUtilisateur> U{{1, "SPR", "Maison1", 1, false, true},
                                                   {2, "INV", "Maison1", 0, true, false},
                                                   {900, "FAN", MotDePasse, 1, false, false},
                                                   {901, "DEF", "Maison1", 0, false, false}};
  return std::make_shared<const TInstantaneAnnuaire>(
      Generation, "Maison1", std::move(U), std::vector<TInstantaneAnnuaire::TAffectation>{{900, 77, GenreConsultation}},
      GenreAdministration);
}

TEST_F(IdentificationServeur, EveryStepReadsTheSnapshotItIsGiven) {
  TServeurFactice S;
  const auto Instantane = Fantome(BaseUtilisateurs::Generation() + 1000, "fantome");
  S.Serveur->DefinirSourceAnnuaire([&] { return Instantane; });
  TPair A(S);
  ASSERT_EQ(A.Identifier("FAN", "fantome", "", "", essai::CleConnexion("FAN", "fantome", "", "")), LoginOk);
  // An empty password is kept as the snapshot's default one.
  EXPECT_EQ(S.Enregistrement(A.N).MotDePasse().Texte(), "Maison1");
  ASSERT_EQ(A.Authentifier(), 0);
  EXPECT_EQ(A.Login(77, 9), std::make_pair(2, 0));
  EXPECT_EQ(A.Login(78, 3), std::make_pair(6, int(GroupeInconnu)));
  // The snapshot's default password is no part of a key.
  TPair B(S, "10.0.0.6");
  EXPECT_EQ(B.Identifier("DEF", "", "", "", essai::CleConnexion("DEF", "", "", "")), LoginOk);
  // A data server: the internal account with a potential administrator of the snapshot.
  TPair Serveur(S, "10.0.0.7", GP_Serveur);
  EXPECT_EQ(Serveur.Identifier("INV", "", "FAN", "fantome", essai::CleConnexion("INV", "", "FAN", "fantome")), LoginOk);
  ASSERT_EQ(Serveur.Authentifier(), 0);
  EXPECT_EQ(Serveur.Login(0, 7), std::make_pair(0, 0));
  // The directory's own users are not in it.
  TPair C(S, "10.0.0.8");
  EXPECT_EQ(C.Identifier("DUP", "secret", "", "", ""), LoginInconnu);
}

// The scan's memory follows the snapshot's generation: the snapshot given at the second login counts.
TEST_F(IdentificationServeur, APasswordChangedBetweenTwoLoginsCountsAtTheSecondFromTheSnapshot) {
  TServeurFactice S;
  std::shared_ptr<const TInstantaneAnnuaire> Instantane = Fantome(5000, "un");
  S.Serveur->DefinirSourceAnnuaire([&] { return Instantane; });
  TPair A(S);
  A.Connecter("FAN", "un");
  Instantane = Fantome(5001, "deux");
  TPair B(S, "10.0.0.6");
  EXPECT_EQ(B.Identifier("FAN", "un", "", "", ""), LoginInconnu);
  TPair C(S, "10.0.0.7");
  C.Connecter("FAN", "deux");
}

// The directory's snapshot, taken by the steps themselves, follows a password changed by an edit.
TEST_F(IdentificationServeur, APasswordChangedBetweenTwoLoginsCountsAtTheSecond) {
  TServeurFactice S;
  TPair A(S);
  A.Connecter("DUP", "secret");
  const auto Avant = InstantaneAnnuaire();
  DefinirMotDePasse("DUP", "change");
  TPair B(S, "10.0.0.6");
  EXPECT_EQ(B.Identifier("DUP", "secret", "", "", ""), LoginInconnu);
  TPair C(S, "10.0.0.7");
  C.Connecter("DUP", "change");
  EXPECT_NE(InstantaneAnnuaire(), Avant);
  EXPECT_EQ(InstantaneAnnuaire()->UtilisateurParCode("DUP")->MotDePasse, "change");
}

}  // namespace
}  // namespace kz
