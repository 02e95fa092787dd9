// The running controller and its user directory, seen from outside: a directory file that does not
// load whole, or is not what was saved, is neither served nor written over, an edit whose record the
// next start would not keep is refused on the wire and broadcast to nobody, and a default password left
// at its built-in value, in the setting or in an account, is said at every start.
#include <algorithm>
#include <array>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <numeric>
#include <random>

#include "AideControleur.h"
#include "framework/CatalogueParametres.h"
#include "framework/MotDePasse.h"
#include "network/server/ClientEssai.h"
#include "network/transport/CodesOrdres.h"
#include "network/transport/VclCommIp.h"
#include "network/users/BaseUtilisateurs.h"
#include "network/users/EmpreinteBaseUtilisateurs.h"
#include "network/users/TypesBaseUtilisateurs.h"
#include "network/users/netctrls.h"
#include "platform/rtl/Windows1252.h"

namespace kz {
namespace {

namespace fs = std::filesystem;
using essai::DelaiMs;
using essai::LireFichier;
using essai::TClientEssai;
using essai::TControleur;
using essai::TEnvironnementControleur;
using essai::TOctets;
using essai::TOrdreRecu;
using essai::TVariableEnvironnement;

constexpr const char* MotDePasseDup = "secret";

uint32_t U32(const TOctets& O, std::size_t Position) {
  return uint32_t{O[Position]} | uint32_t{O[Position + 1]} << 8 | uint32_t{O[Position + 2]} << 16 |
         uint32_t{O[Position + 3]} << 24;
}

class AnnuaireControleur : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(Env.Notification.Liee()); }
  void TearDown() override { Fermer(); }

  static void Fermer() { essai::LibererAnnuaire(); }

  // The directory file, made with the library before the first start: the built-in accounts, a server
  // profile "Compta" that "DUP" administers, and "DUQ".
  void PreparerAnnuaire() {
    essai::OuvrirAnnuaire(Env.Annuaire());
    Compta = essai::AjouterAdministrateurCompta("DUP", MotDePasseDup);
    ASSERT_TRUE(BaseUtilisateurs::CreerUtilisateur("DUQ"));
    Fermer();
  }

  // The directory as a copy of its file loads it; False (with the reason) when it does not load whole.
  bool Relire(const std::function<void()>& Verifier, std::string& Erreur) {
    const fs::path Copie = Env.Dossier.Chemin() / "relu" / "DudEzuDI2008.Profils";
    fs::remove_all(Copie.parent_path());
    fs::create_directories(Copie.parent_path());
    fs::copy_file(Env.Annuaire(), Copie);
    Fermer();
    BaseUtilisateurs::Initialiser();
    DefinirCheminBaseUtilisateurs(Copie.string());
    const TOuEchec<> Charge = ChargerBaseUtilisateurs();
    if (!Charge) Erreur = Charge.Echec().Message;
    if (Charge) Verifier();
    Fermer();
    return Charge.Reussi();
  }

  // Starts the controller and waits until it serves; what earlier runs told the notification socket
  // (a stop's "STOPPING=1") is left behind first.
  std::unique_ptr<TControleur> Demarrer(const char* Sortie) {
    while (Env.Notification.Recevoir(0)) {
    }
    auto C = std::make_unique<TControleur>(std::vector<std::string>{"-svc"}, Env.Environnement(), Env.Sortie(Sortie));
    EXPECT_EQ(Env.Notification.Recevoir(DelaiMs), "READY=1") << C->Erreurs();
    return C;
  }

  // "DUP" logged in with full access on "Compta" over a new connection.
  void Loguer(TClientEssai& A, const std::string& Poste) {
    ASSERT_TRUE(A.Connecter(Env.PortTcp));
    ASSERT_TRUE(A.AnnoncerHost(GP_Client, Poste));
    ASSERT_EQ(A.Identifier("DUP", MotDePasseDup, "", "", essai::CleConnexion("DUP", MotDePasseDup, "", "")), 0);
    ASSERT_EQ(A.Authentifier(), 0);
    ASSERT_EQ(A.Login(Compta, 3), std::make_pair(uint8_t{0}, uint8_t{0}));
  }

  TEnvironnementControleur Env;
  TVariableEnvironnement Machine{"KZ_REGISTRE_MACHINE", Env.Dossier.Sous("machine")};
  TVariableEnvironnement Utilisateur{"KZ_REGISTRE_UTILISATEUR", Env.Dossier.Sous("utilisateur")};
  uint32_t Compta = 0;
};

// The position of a user's code in the file: its length byte, then its three letters.
std::size_t PositionCode(const std::string& Fichier, const std::string& Code) {
  return Fichier.find(std::string(1, static_cast<char>(Code.size())) + Code);
}

TEST_F(AnnuaireControleur, ADamagedDirectoryIsNeitherServedNorWrittenOverAndItsCopyIsWhereTheMessageSays) {
  ASSERT_NO_FATAL_FAILURE(PreparerAnnuaire());
  const std::string Valide = LireFichier(Env.Annuaire());
  // The same sections without their integrity record, as an earlier installation writes them: such a
  // file is read as it stands, so each damage below is found by what the sections hold.
  const std::string Ancien = Valide.substr(0, Valide.size() - TailleEmpreinte);
  const std::size_t Duq = PositionCode(Ancien, "DUQ");
  ASSERT_NE(Duq, std::string::npos);
  // The users' section follows the single server profile (a header of 12 bytes, 456 bytes, the end
  // marker).
  const std::size_t DebutUtilisateurs = 12 + 456 + 4;
  std::string Version = Ancien;
  Version[DebutUtilisateurs] = '\x03';
  std::string Doublon = Ancien;
  Doublon[Duq + 3] = 'P';  // one flipped byte: DUQ becomes a second DUP
  std::string SansCode = Ancien;
  SansCode[Duq] = '\0';
  std::string SansSuperviseur = Ancien;
  SansSuperviseur[PositionCode(Ancien, "SPR") + 1] = 'T';  // "SPR" becomes "TPR"
  std::string Change = Valide;
  Change[Duq + 1] = 'E';  // DUQ becomes DEQ: a file that loads whole, but is not the one saved
  // Saved in place by another program of the format, without DUQ and without shortening the file.
  std::string SansDuq = Ancien;
  SansDuq.erase(Duq - 37, 112);
  SansDuq[12 + 456 + 4 + 4] = static_cast<char>(SansDuq[12 + 456 + 4 + 4] - 1);  // one user fewer
  const std::string EnPlace = SansDuq + Valide.substr(SansDuq.size());
  const std::string Ramener = "(truncate -s " + std::to_string(SansDuq.size()) + ")";
  const struct {
    const char* Nom;
    std::string Octets;
    std::vector<std::string> Arguments;
    const char* Dit;  // what the reason says of the damage
  } Cas[] = {
      {"coupé (service)", Valide.substr(0, Valide.size() - 50), {"-svc"}, "section des"},
      {"coupé (sans fenêtre)", Valide.substr(0, Valide.size() - 50), {}, "section des"},
      {"version inconnue", Version, {"-svc"}, "section des utilisateurs : version 3 inconnue"},
      {"code en double", Doublon, {"-svc"}, "section des utilisateurs, enregistrement 4"},
      {"code vide", SansCode, {}, "section des utilisateurs, enregistrement 4 (identifiant 4) : code vide"},
      {"vide", std::string(), {"-svc"}, "il est vide"},
      {"sans superviseur", SansSuperviseur, {"-svc"}, "le superviseur « SPR » n'y figure pas"},
      {"pas celui enregistré", Change, {"-svc"}, "son empreinte ne correspond pas à son contenu"},
      {"enregistré en place", EnPlace, {"-svc"}, Ramener.c_str()},
  };
  const fs::path Copie = Env.Annuaire().string() + ".illisible";
  for (const auto& C : Cas) {
    SCOPED_TRACE(C.Nom);
    fs::remove(Copie);
    { std::ofstream(Env.Annuaire(), std::ios::binary | std::ios::trunc) << C.Octets; }
    TControleur Controleur(C.Arguments, Env.Environnement(), Env.Sortie("endommage.txt"));
    EXPECT_EQ(Controleur.Attendre(), 1) << Controleur.Erreurs();
    // The log is UTF-8; this file's texts are Windows-1252, as every string of the program.
    const std::string Journal = Utf8VersCp1252(Controleur.Erreurs());
    EXPECT_NE(Journal.find(C.Dit), std::string::npos) << Journal;
    EXPECT_NE(Journal.find(Env.Annuaire().string() + " laissé tel quel"), std::string::npos) << Journal;
    EXPECT_NE(Journal.find("copie conservée : " + Copie.string()), std::string::npos) << Journal;
    EXPECT_NE(Journal.find("Le contrôleur ne démarre pas"), std::string::npos) << Journal;
    EXPECT_EQ(Journal.find("en service"), std::string::npos) << Journal;
    EXPECT_EQ(LireFichier(Env.Annuaire()), C.Octets);
    EXPECT_EQ(LireFichier(Copie), C.Octets);
    // Nothing came up to serve it.
    EXPECT_FALSE(TClientEssai().Connecter(Env.PortTcp));
  }

  // A sound copy put back: the controller serves it again.
  { std::ofstream(Env.Annuaire(), std::ios::binary | std::ios::trunc) << Valide; }
  auto C = Demarrer("remis.txt");
  TClientEssai A;
  ASSERT_NO_FATAL_FAILURE(Loguer(A, "POSTE-A"));
  ASSERT_TRUE(C->Signaler(SIGTERM));
  EXPECT_EQ(C->Attendre(), 0) << C->Erreurs();

  // With no file at all, a new directory.
  fs::remove(Env.Annuaire());
  auto Neuf = Demarrer("neuf.txt");
  ASSERT_TRUE(Neuf->Signaler(SIGTERM));
  EXPECT_EQ(Neuf->Attendre(), 0) << Neuf->Erreurs();
  std::string Erreur;
  EXPECT_TRUE(Relire([] { EXPECT_TRUE(BaseUtilisateurs::SelectionnerUtilisateurParCode("SPR")); }, Erreur)) << Erreur;
}

TEST_F(AnnuaireControleur, AnEditTheNextStartWouldNotKeepIsRefusedAndBroadcastToNobody) {
  ASSERT_NO_FATAL_FAILURE(PreparerAnnuaire());
  auto C = Demarrer("editions.txt");
  TClientEssai A, B;
  ASSERT_NO_FATAL_FAILURE(Loguer(A, "POSTE-A"));
  ASSERT_NO_FATAL_FAILURE(Loguer(B, "POSTE-B"));

  TypeProfilServeur Spx;
  BaseUtilisateurs::InitialiserProfilServeur(Spx);
  Spx.Nom = "SPX";
  Spx.PortTcp = "50002";
  auto Octets = EncoderProfilServeur(Spx);
  Octets[4] = 255;  // the name's length byte: "SPX" and the zeros after it
  const struct {
    const char* Nom;
    uint32_t Ordre;
    TOctets Donnees;
  } Refusees[] = {
      {"code vide", CM_CREER_UTILISATEUR, TOctets{0, 'A', 'B', 'C'}},
      {"code avec un NUL", CM_CREER_UTILISATEUR, TOctets{3, 'X', 0, 'Y'}},
      {"profil serveur SPX suivi de NUL", CM_CREER_PROFIL_SRV, TOctets(Octets.begin(), Octets.end())},
  };
  for (const auto& E : Refusees) {
    SCOPED_TRACE(E.Nom);
    A.Envoyer(E.Ordre, E.Donnees);
    const auto Reponse = A.Attendre(CM_REPONSE_MODIFICATION_BASE, DelaiMs);
    ASSERT_TRUE(Reponse);
    EXPECT_EQ(Reponse->Donnees, (TOctets{0, 0, 0, 0, 0}));
  }
  // A good edit afterwards: the only change B is told of.
  A.Envoyer(CM_CREER_UTILISATEUR, {3, 'N', 'E', 'W'});
  const auto Reponse = A.Attendre(CM_REPONSE_MODIFICATION_BASE, DelaiMs);
  ASSERT_TRUE(Reponse);
  ASSERT_EQ(Reponse->Donnees[0], 1);
  const uint32_t Nouveau = U32(Reponse->Donnees, 1);
  const auto Annonce = B.Attendre(CM_MODIFICATION_BASE_UTILISATEURS, DelaiMs);
  ASSERT_TRUE(Annonce);
  EXPECT_EQ(U32(Annonce->Donnees, 5), Nouveau);
  // B's own request is answered after anything broadcast before it.
  ASSERT_FALSE(B.DemanderAnnuaire(DelaiMs).empty());
  const auto Annonces = std::count_if(B.Historique().begin(), B.Historique().end(),
                                      [](const TOrdreRecu& O) { return O.Code == CM_MODIFICATION_BASE_UTILISATEURS; });
  EXPECT_EQ(Annonces, 1);
  ASSERT_TRUE(C->Signaler(SIGTERM));
  EXPECT_EQ(C->Attendre(), 0) << C->Erreurs();

  // What was acknowledged is what the next start serves.
  std::string Erreur;
  EXPECT_TRUE(Relire(
      [Nouveau] {
        ASSERT_TRUE(BaseUtilisateurs::SelectionnerUtilisateurParCode("NEW"));
        EXPECT_EQ(BaseUtilisateurs::UtilisateurCourant().Ident, Nouveau);
        EXPECT_FALSE(BaseUtilisateurs::SelectionnerProfilServeurParNom("SPX"));
      },
      Erreur))
      << Erreur;
}

TEST_F(AnnuaireControleur, EveryStartWarnsWhileTheDefaultPasswordHasItsBuiltInValue) {
  ASSERT_NO_FATAL_FAILURE(PreparerAnnuaire());
  const std::string Reglage =
      "[avertissement] Le réglage « Mot De Passe Par Defaut » (Software\\\\Velmora\\\\BaseUtilisateurs) garde sa "
      "valeur d'origine";  // the log doubles a backslash
  // SPR, INV and DUQ never received a password of their own; DUP did.
  const std::string Ouverts =
      "[avertissement] Comptes qu'un mot de passe vide ouvre : \"SPR\", \"INV\", \"DUQ\" (leur mot de passe est vide, "
      "ou la valeur "
      "d'origine de « Mot De Passe Par Defaut », connue de tous, qui vaut un mot de passe vide) : donnez à chacun un "
      "mot "
      "de passe propre.";
  const std::string Comptes =
      "[avertissement] Comptes dont le mot de passe est la valeur d'origine de « Mot De Passe Par Defaut », connue de "
      "tous : \"SPR\", \"INV\", \"DUQ\". ";
  for (int Demarrage = 0; Demarrage < 2; ++Demarrage) {
    auto C = Demarrer("integre.txt");
    const std::string Journal = Utf8VersCp1252(C->Erreurs());
    EXPECT_NE(Journal.find(Reglage), std::string::npos) << C->Erreurs();
    EXPECT_NE(Journal.find(Ouverts), std::string::npos) << C->Erreurs();
    EXPECT_EQ(Journal.find(Comptes), std::string::npos) << C->Erreurs();
    ASSERT_TRUE(C->Signaler(SIGTERM));
    EXPECT_EQ(C->Attendre(), 0) << C->Erreurs();
  }
  // Changed: the setting is no longer said, but the accounts made before keep the built-in value as
  // their password, and are named at every start; the empty password no longer opens them.
  auto Registre = CreerRegistreFichiers(Env.Dossier.Sous("machine"), Env.Dossier.Sous("utilisateur"));
  const TParametreStockeTexte& P = CatalogueParametres::MotDePasseParDefaut;
  ASSERT_EQ(Registre->CreerCle(RR_Machine, P.Cle), RG_Succes);
  ASSERT_EQ(Registre->EcrireValeur(RR_Machine, P.Cle, P.Nom, TValeurRegistre{VR_Chaine, "Xq7!site"}), RG_Succes);
  for (int Demarrage = 0; Demarrage < 2; ++Demarrage) {
    auto C = Demarrer("change.txt");
    const std::string Journal = Utf8VersCp1252(C->Erreurs());
    EXPECT_EQ(Journal.find(Reglage), std::string::npos) << C->Erreurs();
    EXPECT_NE(Journal.find(Comptes + "Le réglage a changé depuis, mais elle reste leur mot de passe"),
              std::string::npos)
        << C->Erreurs();
    EXPECT_EQ(Journal.find("qu'un mot de passe vide ouvre"), std::string::npos) << C->Erreurs();
    ASSERT_TRUE(C->Signaler(SIGTERM));
    EXPECT_EQ(C->Attendre(), 0) << C->Erreurs();
  }
  // Each given a password of its own: nothing is said.
  essai::OuvrirAnnuaire(Env.Annuaire());
  for (const char* Code : {"SPR", "INV", "DUQ"}) {
    ASSERT_TRUE(BaseUtilisateurs::SelectionnerUtilisateurParCode(Code));
    TypeUtilisateur U = BaseUtilisateurs::UtilisateurCourant();
    U.MotDePasse = TMotDePasse(std::string("propre-") + Code).Code();
    ASSERT_TRUE(BaseUtilisateurs::ModifierUtilisateur(U));
  }
  Fermer();
  {
    auto C = Demarrer("propres.txt");
    EXPECT_EQ(C->Erreurs().find("Mot De Passe Par Defaut"), std::string::npos) << C->Erreurs();
    ASSERT_TRUE(C->Signaler(SIGTERM));
    EXPECT_EQ(C->Attendre(), 0) << C->Erreurs();
  }
  // A directory first made after the change: its built-in accounts hold the setting's value, which
  // stands for no password. Named, and the empty password does open SPR.
  fs::remove(Env.Annuaire());
  auto C = Demarrer("neuf.txt");
  const std::string Journal = Utf8VersCp1252(C->Erreurs());
  EXPECT_NE(Journal.find(
                "[avertissement] Comptes qu'un mot de passe vide ouvre : \"SPR\", \"INV\" (leur mot de passe est vide, "
                "ou la valeur que donne maintenant « Mot De Passe Par Defaut », qui vaut un mot de passe "
                "vide) : donnez à chacun un mot de passe propre."),
            std::string::npos)
      << C->Erreurs();
  TClientEssai A;
  ASSERT_TRUE(A.Connecter(Env.PortTcp));
  ASSERT_TRUE(A.AnnoncerHost(GP_Client, "POSTE-A"));
  EXPECT_EQ(A.Identifier("SPR", "", "", "", essai::CleConnexion("SPR", "", "", "")), 0);
  ASSERT_TRUE(C->Signaler(SIGTERM));
  EXPECT_EQ(C->Attendre(), 0) << C->Erreurs();
}

// One account left with the built-in value is named in the singular.
TEST_F(AnnuaireControleur, OneAccountLeftWithTheBuiltInPasswordIsNamedInTheSingular) {
  ASSERT_NO_FATAL_FAILURE(PreparerAnnuaire());
  essai::OuvrirAnnuaire(Env.Annuaire());
  for (const char* Code : {"SPR", "DUQ"}) {
    ASSERT_TRUE(BaseUtilisateurs::SelectionnerUtilisateurParCode(Code));
    TypeUtilisateur U = BaseUtilisateurs::UtilisateurCourant();
    U.MotDePasse = TMotDePasse(std::string("propre-") + Code).Code();
    ASSERT_TRUE(BaseUtilisateurs::ModifierUtilisateur(U));
  }
  Fermer();
  auto C = Demarrer("un.txt");
  EXPECT_NE(
      Utf8VersCp1252(C->Erreurs())
          .find("[avertissement] Compte qu'un mot de passe vide ouvre : \"INV\" (son mot de passe est vide, ou la "
                "valeur d'origine de « Mot De Passe Par Defaut », connue de tous, qui vaut un mot de passe "
                "vide) : donnez-lui un mot de passe propre."),
      std::string::npos)
      << C->Erreurs();
  ASSERT_TRUE(C->Signaler(SIGTERM));
  EXPECT_EQ(C->Attendre(), 0) << C->Erreurs();
}

// How a start on a directory file ends: in service (READY), or stopped with its exit status.
struct TIssueDemarrage {
  bool EnService = false;
  int Statut = -1;
};

TIssueDemarrage AttendreIssue(TControleur& Controleur, TEnvironnementControleur& E) {
  const auto Fin = std::chrono::steady_clock::now() + std::chrono::milliseconds(DelaiMs);
  while (std::chrono::steady_clock::now() < Fin) {
    if (const auto Etat = E.Notification.Recevoir(20); Etat && *Etat == "READY=1") return {true, -1};
    if (const int Statut = Controleur.Attendre(20); Statut != -1) return {false, Statut};
  }
  return {};
}

// Bytes of the directory the program saved, each changed in turn by a seeded mask: every byte of the
// integrity record and a seeded sample of the sections', 300 starts in all. The controller either
// refuses the file (status 1, the file as it was and its copy beside it), or serves exactly what was
// saved, which its own save at the end of the load writes back byte for byte. Four controllers run at
// once, each in an environment of its own, without the leak check at exit, which the other tests of
// a refused or served start keep (a start of the sanitized program costs seconds on a busy machine).
TEST_F(AnnuaireControleur, EachFlippedByteOfASavedDirectoryIsRefusedUntouchedOrServedIdentical) {
  // The directory the program makes at its first start: the built-in accounts and the three profiles.
  {
    auto C = Demarrer("premier.txt");
    ASSERT_TRUE(C->Signaler(SIGTERM));
    ASSERT_EQ(C->Attendre(), 0) << C->Erreurs();
  }
  const std::string Sauve = LireFichier(Env.Annuaire());
  const std::size_t Sections = 16 + (16 + 2 * 112) + (16 + 3 * 76) + 16;
  ASSERT_EQ(Sauve.size(), Sections + TailleEmpreinte);
  std::mt19937 Aleas(68);
  std::vector<std::size_t> Positions(Sections);
  std::iota(Positions.begin(), Positions.end(), std::size_t{0});
  std::shuffle(Positions.begin(), Positions.end(), Aleas);
  Positions.resize(300 - TailleEmpreinte);
  for (std::size_t P = Sections; P < Sauve.size(); ++P) Positions.push_back(P);

  std::array<TEnvironnementControleur, 4> Environnements;
  const char* Asan = std::getenv("ASAN_OPTIONS");
  const std::string SansFuites = std::string(Asan ? Asan : "") + ":detect_leaks=0";
  std::size_t Servis = 0;
  for (std::size_t Debut = 0; Debut < Positions.size(); Debut += Environnements.size()) {
    struct TEssai {
      std::size_t Position;
      unsigned Masque;
      std::string Octets;
      std::unique_ptr<TControleur> Controleur;
    };
    std::vector<TEssai> Lot;
    for (std::size_t K = 0; K < Environnements.size() && Debut + K < Positions.size(); ++K) {
      TEnvironnementControleur& E = Environnements[K];
      TEssai Essai{Positions[Debut + K], 1 + static_cast<unsigned>(Aleas() % 255), Sauve, nullptr};
      Essai.Octets[Essai.Position] =
          static_cast<char>(static_cast<uint8_t>(Essai.Octets[Essai.Position]) ^ Essai.Masque);
      fs::remove(E.Annuaire().string() + ".illisible");
      { std::ofstream(E.Annuaire(), std::ios::binary | std::ios::trunc) << Essai.Octets; }
      fs::permissions(E.Annuaire(), fs::perms::owner_read | fs::perms::owner_write);
      while (E.Notification.Recevoir(0)) {
      }
      auto Variables = E.Environnement();
      Variables["ASAN_OPTIONS"] = SansFuites;
      Essai.Controleur =
          std::make_unique<TControleur>(std::vector<std::string>{"-svc"}, Variables, E.Sortie("octet.txt"));
      Lot.push_back(std::move(Essai));
    }
    for (std::size_t K = 0; K < Lot.size(); ++K) {
      TEssai& Essai = Lot[K];
      TEnvironnementControleur& E = Environnements[K];
      SCOPED_TRACE("octet " + std::to_string(Essai.Position) + " ^ " + std::to_string(Essai.Masque));
      const TIssueDemarrage Issue = AttendreIssue(*Essai.Controleur, E);
      if (Issue.EnService) {
        ++Servis;
        ASSERT_TRUE(Essai.Controleur->Signaler(SIGTERM));
        EXPECT_EQ(Essai.Controleur->Attendre(), 0) << Essai.Controleur->Erreurs();
        EXPECT_EQ(LireFichier(E.Annuaire()), Sauve);
        continue;
      }
      EXPECT_EQ(Issue.Statut, 1) << Essai.Controleur->Erreurs();
      EXPECT_NE(Utf8VersCp1252(Essai.Controleur->Erreurs()).find("Le contrôleur ne démarre pas"), std::string::npos)
          << Essai.Controleur->Erreurs();
      EXPECT_EQ(LireFichier(E.Annuaire()), Essai.Octets);
      EXPECT_EQ(LireFichier(E.Annuaire().string() + ".illisible"), Essai.Octets);
    }
  }
  // Only a changed byte of the record's mark leaves a file the program reads: one without a record,
  // whose sections are those saved.
  EXPECT_EQ(Servis, 8u);
}

// A start on the same damaged file, again and again (a unit restarted on failure): one copy is kept
// aside, the first, which every refusal names.
TEST_F(AnnuaireControleur, RestartsOnTheSameDamagedFileKeepOneCopyOfIt) {
  ASSERT_NO_FATAL_FAILURE(PreparerAnnuaire());
  const std::string Valide = LireFichier(Env.Annuaire());
  const std::string Coupe = Valide.substr(0, Valide.size() - 50);
  { std::ofstream(Env.Annuaire(), std::ios::binary | std::ios::trunc) << Coupe; }
  for (int Demarrage = 1; Demarrage <= 3; ++Demarrage) {
    SCOPED_TRACE("démarrage " + std::to_string(Demarrage));
    TControleur Controleur({"-svc"}, Env.Environnement(), Env.Sortie("redemarre.txt"));
    EXPECT_EQ(Controleur.Attendre(), 1) << Controleur.Erreurs();
    const std::string Journal = Utf8VersCp1252(Controleur.Erreurs());
    EXPECT_NE(Journal.find("copie conservée : " + Env.Annuaire().string() + ".illisible"), std::string::npos)
        << Journal;
  }
  std::vector<std::string> Copies;
  for (const auto& E : fs::directory_iterator(Env.Donnees))
    if (E.path().filename().string().find(".illisible") != std::string::npos)
      Copies.push_back(E.path().filename().string());
  EXPECT_EQ(Copies, std::vector<std::string>{"DudEzuDI2008.Profils.illisible"});
  EXPECT_EQ(LireFichier(Env.Annuaire()), Coupe);
}

// A directory file the controller's account may not read: the start stops, with the system's reason
// and what to do, and leaves the file as it is, uncopied. Run as root, the controller is started
// without root's bypass of the files' modes (setpriv drops it from its bounding set), so that the
// mode binds it as it binds any account.
TEST_F(AnnuaireControleur, AnUnreadableDirectoryStopsTheStartWithTheReasonAndWhatToDo) {
  ASSERT_NO_FATAL_FAILURE(PreparerAnnuaire());
  const std::string Valide = LireFichier(Env.Annuaire());
  fs::permissions(Env.Annuaire(), fs::perms::none);
  std::vector<std::string> Arguments = {"-svc"};
  std::string Programme = KZ_CONTROLEUR;
  if (::geteuid() == 0) {
    Arguments = {"--bounding-set", "-dac_override,-dac_read_search", KZ_CONTROLEUR, "-svc"};
    Programme = "/usr/bin/setpriv";
  }
  TControleur Controleur(Arguments, Env.Environnement(), Env.Sortie("illisible.txt"), {}, Programme);
  const int Statut = Controleur.Attendre();
  fs::permissions(Env.Annuaire(), fs::perms::owner_read | fs::perms::owner_write);
  EXPECT_EQ(Statut, 1) << Controleur.Erreurs();
  const std::string Journal = Utf8VersCp1252(Controleur.Erreurs());
  EXPECT_NE(Journal.find("Annuaire des utilisateurs : Fichier des utilisateurs " + Env.Annuaire().string() +
                         " : un fichier ordinaire illisible ("),
            std::string::npos)
      << Journal;
  EXPECT_NE(Journal.find("; il n'est pas lu et reste tel quel. Le contrôleur ne démarre pas : donnez au compte qui "
                         "l'exécute la lecture et l'écriture de ce fichier"),
            std::string::npos)
      << Journal;
  EXPECT_EQ(Journal.find("Impossible d'ouvrir"), std::string::npos) << Journal;
  EXPECT_EQ(LireFichier(Env.Annuaire()), Valide);
  EXPECT_FALSE(fs::exists(Env.Annuaire().string() + ".illisible"));
}

// A start that must make "controleur.txt" where no file can be made: the data folder is read-only
// (run as root, the controller is started without root's bypass of the files' modes) and holds the
// directory already, so that the settings file is the only file to write. The write fails: the log
// says so at error level with the system's reason, and the controller serves on the defaults, as a
// missing file gives them. The directory is left as it was. Before, nothing was said (on a nearly full
// disk the directory was written and the settings file was not).
TEST_F(AnnuaireControleur, ASecuritySettingsFileThatCannotBeWrittenIsLoggedWithTheSystemsReason) {
  ASSERT_NO_FATAL_FAILURE(PreparerAnnuaire());
  const std::string Valide = LireFichier(Env.Annuaire());
  fs::permissions(Env.Donnees, fs::perms::owner_read | fs::perms::owner_exec);
  std::vector<std::string> Arguments = {"-svc"};
  std::string Programme = KZ_CONTROLEUR;
  if (::geteuid() == 0) {
    Arguments = {"--bounding-set", "-dac_override,-dac_read_search", KZ_CONTROLEUR, "-svc"};
    Programme = "/usr/bin/setpriv";
  }
  while (Env.Notification.Recevoir(0)) {
  }
  TControleur Controleur(Arguments, Env.Environnement(), Env.Sortie("lecture-seule.txt"), {}, Programme);
  const std::optional<std::string> Pret = Env.Notification.Recevoir(DelaiMs);
  EXPECT_TRUE(Controleur.Signaler(SIGTERM));
  const int Statut = Controleur.Attendre();
  fs::permissions(Env.Donnees, fs::perms::owner_all);
  EXPECT_EQ(Pret, "READY=1") << Controleur.Erreurs();
  EXPECT_EQ(Statut, 0) << Controleur.Erreurs();
  const std::string Journal = Utf8VersCp1252(Controleur.Erreurs());
  const fs::path Parametres = Env.Donnees / "controleur.txt";
  const std::string Debut = "[erreur] Paramètres de sécurité : \"" + Parametres.string() + "\" n'a pas pu être écrit (";
  const std::size_t Raison = Journal.find(Debut);
  ASSERT_NE(Raison, std::string::npos) << Journal;
  // The system's reason, then the end of the sentence.
  const std::size_t Fin = Journal.find(") : les paramètres par défaut, que le fichier absent redonne, sont appliqués.",
                                       Raison + Debut.size());
  ASSERT_NE(Fin, std::string::npos) << Journal;
  EXPECT_GT(Fin, Raison + Debut.size() + 1) << Journal;
  EXPECT_NE(Journal.find("en service"), std::string::npos) << Journal;
  EXPECT_FALSE(fs::exists(fs::symlink_status(Parametres)));
  EXPECT_EQ(LireFichier(Env.Annuaire()), Valide);
}

// A new directory on a full disk: the data folder is a small file system filled up (in a mount
// namespace of the controller's own), where a file can still be made but not written. The start stops
// with the reason; no file, empty or not, is left where the next start would find it.
TEST_F(AnnuaireControleur, ANewDirectoryThatCannotBeWrittenStopsTheStartAndLeavesNoFile) {
  if (const std::string Raison = essai::SansEspaceDeMontage(); !Raison.empty())
    GTEST_SKIP() << "no mount namespace of the test's own may be made here: " << Raison;
  const fs::path Liste = Env.Dossier.Chemin() / "liste.txt";
  // The folder, the list of what it holds once the controller ends, then the controller's command.
  const std::string Script =
      "D=\"$1\"; L=\"$2\"; shift 2; "
      "mount -t tmpfs -o size=4m,mode=0700 tmpfs \"$D\" || exit 97; "
      "cp \"" KZ_DOSSIER_CONSTRUCTION "/Config.lng\" \"" KZ_DOSSIER_CONSTRUCTION
      "/Francais.kzl\" \"$D\"/ || exit 98; "
      "dd if=/dev/zero of=\"$D/plein\" bs=4096 2>/dev/null; "
      "\"$@\" & P=$!; trap 'kill $P' TERM; wait $P; S=$?; wait $P; ls -A \"$D\" > \"$L\"; exit $S";
  std::vector<std::string> Arguments = essai::EspacesPropres({"--mount", "--propagation", "private"});
  Arguments.insert(Arguments.end(),
                   {"/bin/sh", "-c", Script, "sh", Env.Donnees.string(), Liste.string(), KZ_CONTROLEUR, "-svc"});
  TControleur Controleur(Arguments, Env.Environnement(), Env.Sortie("plein.txt"), {}, "/usr/bin/unshare");
  const TIssueDemarrage Issue = AttendreIssue(Controleur, Env);
  if (!Issue.EnService && (Issue.Statut == 97 || Issue.Statut == 98))
    GTEST_SKIP() << "no mount namespace for a small file system here: " << Controleur.Erreurs();
  if (Issue.EnService) {
    Controleur.Signaler(SIGTERM);
    Controleur.Attendre();
  }
  ASSERT_FALSE(Issue.EnService) << "a new directory that was not written is served: " << Controleur.Erreurs();
  EXPECT_EQ(Issue.Statut, 1) << Controleur.Erreurs();
  const std::string Journal = Utf8VersCp1252(Controleur.Erreurs());
  EXPECT_NE(Journal.find("Annuaire des utilisateurs : Le fichier des utilisateurs n'a pas pu être enregistré ("),
            std::string::npos)
      << Journal;
  EXPECT_NE(Journal.find("l'annuaire neuf n'est pas créé, rien n'est écrit à " + Env.Annuaire().string() +
                         ". Le contrôleur ne démarre pas : libérez de la place"),
            std::string::npos)
      << Journal;
  EXPECT_EQ(LireFichier(Liste), "Config.lng\nFrancais.kzl\nplein\n");
}

}  // namespace
}  // namespace kz
