// The running controller under faults, seen from outside: killed (SIGKILL) while it saves the user
// directory after its clients' edits, a thousand peers that connect and never finish a frame or never
// authenticate, the process out of file descriptors, and a data folder that can no longer be written.
// What must hold: the directory file always loads and holds a state the clients were told of (or the
// one of an edit still in flight), a well-behaved client still logs in quickly, the controller never
// spins, and a save that fails is said.
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <functional>
#include <optional>
#include <random>
#include <set>

#include "AideControleur.h"
#include "framework/Login.h"
#include "framework/MotDePasse.h"
#include "network/server/ClientEssai.h"
#include "network/transport/CodesOrdres.h"
#include "network/transport/VclCommIp.h"
#include "network/users/BaseUtilisateurs.h"
#include "network/users/EmpreinteBaseUtilisateurs.h"
#include "network/users/SerializationUtilisateurs.h"
#include "network/users/netctrls.h"

namespace kz {
namespace {

namespace fs = std::filesystem;
using essai::DelaiMs;
using essai::MemoireResidente;
using essai::Occurrences;
using essai::TClientEssai;
using essai::TControleur;
using essai::TEnvironnementControleur;
using essai::TOctets;
using essai::TOrdreRecu;
using essai::TVariableEnvironnement;
using Horloge = std::chrono::steady_clock;

constexpr const char* MotDePasseDup = "secret";

uint32_t U32(const TOctets& O, std::size_t Position) {
  return uint32_t{O[Position]} | uint32_t{O[Position + 1]} << 8 | uint32_t{O[Position + 2]} << 16 |
         uint32_t{O[Position + 3]} << 24;
}

long Millisecondes(Horloge::duration D) {
  return static_cast<long>(std::chrono::duration_cast<std::chrono::milliseconds>(D).count());
}

// What the tests look at in a directory: the users the edits create (codes starting with 'C'), and the
// name and free text of "MOD", which the other edits change together.
struct TEtatAnnuaire {
  std::set<std::string> Crees;
  std::string NomMod;
  std::string TexteMod;
  friend bool operator==(const TEtatAnnuaire&, const TEtatAnnuaire&) = default;
};

std::string Decrire(const TEtatAnnuaire& E) {
  std::string T = "{";
  for (const auto& C : E.Crees) T += C + " ";
  return T + "} MOD=" + E.NomMod + "/" + E.TexteMod;
}

// One edit of the kill test: a user created with that code, or "MOD" renamed.
struct TEdition {
  bool Creation = true;
  std::string Valeur;
};

TEtatAnnuaire Appliquer(TEtatAnnuaire E, const TEdition& Edition) {
  if (Edition.Creation)
    E.Crees.insert(Edition.Valeur);
  else
    E.NomMod = E.TexteMod = Edition.Valeur;
  return E;
}

// The seed of the test's random choices: KZ_GRAINE when set (to replay a failure), else a fresh one.
// Every failure says it.
unsigned GraineEssai() {
  if (const char* Texte = std::getenv("KZ_GRAINE"); Texte && *Texte) return static_cast<unsigned>(std::stoul(Texte));
  return std::random_device{}();
}

class PannesControleur : public ::testing::Test {
 protected:
  // The kill test starts the controller fifty times on the same ports, which the environment keeps
  // reserved.
  void SetUp() override { ASSERT_TRUE(Env.Notification.Liee()); }
  void TearDown() override { Fermer(); }

  static void Fermer() { essai::LibererAnnuaire(); }

  // The directory file, made with the library before the first start: the built-in accounts, a server
  // profile "Compta", "DUP" who administers it, and "MOD" whose name the edits change.
  void PreparerAnnuaire() {
    essai::OuvrirAnnuaire(Env.Annuaire());
    Compta = essai::AjouterAdministrateurCompta("DUP", MotDePasseDup);
    ASSERT_TRUE(BaseUtilisateurs::CreerUtilisateur("MOD"));
    Mod = BaseUtilisateurs::UtilisateurCourant();
    Mod.AdministrateurPotentiel = 0;
    ASSERT_TRUE(BaseUtilisateurs::ModifierUtilisateur(Mod));
    Mod = BaseUtilisateurs::UtilisateurCourant();
    Fermer();
  }

  // The state a copy of the directory file loads into; nothing when it does not load whole.
  std::optional<TEtatAnnuaire> LireAnnuaire(std::string& Erreur) {
    const fs::path Copie = Env.Dossier.Chemin() / "copie" / "DudEzuDI2008.Profils";
    fs::remove_all(Copie.parent_path());
    fs::create_directories(Copie.parent_path());
    fs::copy_file(Env.Annuaire(), Copie);
    Fermer();
    BaseUtilisateurs::Initialiser();
    DefinirCheminBaseUtilisateurs(Copie.string());
    if (const TOuEchec<> Charge = ChargerBaseUtilisateurs(); !Charge) {
      Erreur = Charge.Echec().Message;
      Fermer();
      return std::nullopt;
    }
    TEtatAnnuaire E;
    BaseUtilisateurs::ParcourirUtilisateurs(
        [&E](void*) {
          const TypeUtilisateur U = BaseUtilisateurs::UtilisateurCourant();
          if (U.Code.Chaine().starts_with("C")) E.Crees.insert(U.Code.Chaine());
          if (U.Code.Chaine() == "MOD") {
            E.NomMod = U.Nom.Chaine();
            E.TexteMod = U.TexteLibre.Chaine();
          }
          return false;
        },
        nullptr);
    Fermer();
    return E;
  }

  // Starts the controller and waits until it serves.
  std::unique_ptr<TControleur> Demarrer(const char* Sortie,
                                        const std::map<std::string, std::optional<std::string>>& Plus = {}) {
    auto Variables = Env.Environnement();
    for (const auto& [Nom, Valeur] : Plus) Variables[Nom] = Valeur;
    auto C = std::make_unique<TControleur>(std::vector<std::string>{"-svc"}, Variables, Env.Sortie(Sortie));
    EXPECT_EQ(Env.Notification.Recevoir(DelaiMs), "READY=1") << C->Erreurs();
    return C;
  }

  // "DUP" logged in with full access on "Compta" over a new connection.
  void Loguer(TClientEssai& A, const std::string& Poste = "POSTE-A") {
    ASSERT_TRUE(A.Connecter(Env.PortTcp));
    ASSERT_TRUE(A.AnnoncerHost(GP_Client, Poste));
    ASSERT_EQ(A.Identifier("DUP", MotDePasseDup, "", "", essai::CleConnexion("DUP", MotDePasseDup, "", "")), 0);
    ASSERT_EQ(A.Authentifier(), 0);
    ASSERT_EQ(A.Login(Compta, 3), std::make_pair(uint8_t{0}, uint8_t{0}));
  }

  // A well-behaved client logs in and reads the directory, within 5 s whatever else the controller
  // holds (the time is recorded).
  void ServirBonClient(TControleur& C) {
    const auto Debut = Horloge::now();
    TClientEssai Bon;
    ASSERT_NO_FATAL_FAILURE(Loguer(Bon, "BON-POSTE")) << C.Erreurs();
    const auto Annuaire = Bon.DemanderAnnuaire(DelaiMs);
    ASSERT_FALSE(Annuaire.empty());
    EXPECT_EQ(Annuaire.back().Code, CM_FIN_ENVOI_BASE_UTILISATEURS);
    const long Duree = Millisecondes(Horloge::now() - Debut);
    EXPECT_LT(Duree, 5000);
    RecordProperty("login_ms", static_cast<int>(Duree));
  }
  // The order data of an edit.
  std::pair<uint32_t, TOctets> Ordre(const TEdition& E) const {
    if (E.Creation)
      return {CM_CREER_UTILISATEUR, {3, uint8_t(E.Valeur[0]), uint8_t(E.Valeur[1]), uint8_t(E.Valeur[2])}};
    TypeUtilisateur U = Mod;
    U.Nom = E.Valeur;
    U.TexteLibre = E.Valeur;
    TPtr<TSerializationTypeUtilisateurCrypte> S(Create<TSerializationTypeUtilisateurCrypte>());
    S->Ecrire(ConvertirUtilisateurEnCrypte(U));
    const std::string D = S->Donnees();
    return {CM_MODIFIER_UTILISATEUR, TOctets(D.begin(), D.end())};
  }

  // The body of the tests of a data folder that refuses writes (see its definition).
  void EditionsRefusees(const std::function<bool()>& Refuser, const std::function<void()>& Retablir);

  TEnvironnementControleur Env;
  TVariableEnvironnement Machine{"KZ_REGISTRE_MACHINE", Env.Dossier.Sous("machine")};
  TVariableEnvironnement Utilisateur{"KZ_REGISTRE_UTILISATEUR", Env.Dossier.Sous("utilisateur")};
  uint32_t Compta = 0;
  TypeUtilisateur Mod;
};

// ---------------------------------------------------------------------------------------------------
// SIGKILL during the directory's saves

TEST_F(PannesControleur, KilledWhileSavingEditsTheDirectoryHoldsTheAcknowledgedStateOrTheOneInFlight) {
  ASSERT_NO_FATAL_FAILURE(PreparerAnnuaire());
  const unsigned Graine = GraineEssai();
  SCOPED_TRACE("seed " + std::to_string(Graine) + " (KZ_GRAINE=" + std::to_string(Graine) + " replays it)");
  std::mt19937 Hasard(Graine);
  constexpr int Tours = 50;
  constexpr int Rafale = 12;

  TEtatAnnuaire Modele;
  int Numero = 0;
  int ToursEnVol = 0;
  int SauveesNonAcquittees = 0;
  for (int Tour = 0; Tour < Tours; ++Tour) {
    SCOPED_TRACE("run " + std::to_string(Tour));
    auto C = Demarrer("tue.txt");
    TClientEssai A;
    ASSERT_NO_FATAL_FAILURE(Loguer(A));

    // A burst of edits sent without waiting, alternately a creation and a renaming, then the kill at a
    // random moment of their processing: once a random number of them has been answered, and a random
    // while later. How many are still in flight then depends on the machine (a fast disk saves a burst
    // in no time): it is reported, never required.
    std::vector<TEdition> Envoyees;
    for (int I = 0; I < Rafale; ++I, ++Numero) {
      const char Chiffres[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";
      TEdition E;
      E.Creation = I % 2 == 0;
      E.Valeur = E.Creation ? std::string{'C', Chiffres[(Numero / 36) % 36], Chiffres[Numero % 36]}
                            : "v" + std::to_string(Numero);
      const auto [Code, Donnees] = Ordre(E);
      A.Envoyer(Code, Donnees);
      Envoyees.push_back(E);
    }
    const auto Reponses = [&A] {
      return std::count_if(A.Historique().begin(), A.Historique().end(),
                           [](const TOrdreRecu& O) { return O.Code == CM_REPONSE_MODIFICATION_BASE; });
    };
    const int AttenduesAvantArret = std::uniform_int_distribution<int>(0, Rafale - 1)(Hasard);
    A.AttendreQue([&] { return Reponses() >= AttenduesAvantArret; }, DelaiMs);
    std::this_thread::sleep_for(std::chrono::microseconds(std::uniform_int_distribution<int>(0, 2000)(Hasard)));
    ASSERT_TRUE(C->Signaler(SIGKILL));
    EXPECT_EQ(C->Attendre(), -1);

    // What the controller sent before it died is still there to read: every edit answered was saved
    // before its answer went out.
    A.AttendreQue([&A] { return A.FinRecue(); }, 5000);
    std::size_t Acquittees = 0;
    for (const TOrdreRecu& O : A.Historique())
      if (O.Code == CM_REPONSE_MODIFICATION_BASE) {
        ASSERT_EQ(O.Donnees.size(), 5u);
        EXPECT_EQ(O.Donnees[0], 1) << "edit " << Acquittees << " refused";
        ++Acquittees;
      }
    if (Acquittees < Envoyees.size()) ++ToursEnVol;

    std::string Erreur;
    const auto Lu = LireAnnuaire(Erreur);
    ASSERT_TRUE(Lu) << Erreur;
    // The file holds the first k edits of the burst, k from the acknowledged ones to all of them.
    std::optional<std::size_t> Trouve;
    TEtatAnnuaire Etat = Modele;
    for (std::size_t K = 0; K <= Envoyees.size(); ++K) {
      if (K >= Acquittees && Etat == *Lu) Trouve = K;
      if (K < Envoyees.size()) Etat = Appliquer(Etat, Envoyees[K]);
    }
    ASSERT_TRUE(Trouve) << "acknowledged " << Acquittees << " of " << Envoyees.size() << "; file " << Decrire(*Lu)
                        << "; before the burst " << Decrire(Modele);
    for (std::size_t K = 0; K < *Trouve; ++K) Modele = Appliquer(Modele, Envoyees[K]);
    if (*Trouve > Acquittees) ++SauveesNonAcquittees;
  }
  RecordProperty("runs_killed_with_edits_in_flight", ToursEnVol);
  RecordProperty("runs_with_an_edit_saved_not_acknowledged", SauveesNonAcquittees);
  int Temporaires = 0;
  for (const auto& E : fs::directory_iterator(Env.Donnees))
    if (E.path().filename().string().starts_with("DudEzuDI2008.Profils.")) ++Temporaires;
  RecordProperty("temporary_files_left", Temporaires);

  // The controller starts on what the last kill left and serves that directory; the temporary files
  // of saves cut short are gone with its load.
  auto C = Demarrer("final.txt");
  for (const auto& E : fs::directory_iterator(Env.Donnees))
    EXPECT_FALSE(E.path().filename().string().starts_with("DudEzuDI2008.Profils.temporaire-")) << E.path();
  TClientEssai A;
  ASSERT_NO_FATAL_FAILURE(Loguer(A));
  const auto Annuaire = A.DemanderAnnuaire(DelaiMs);
  ASSERT_FALSE(Annuaire.empty());
  TEtatAnnuaire Servi;
  for (const TOrdreRecu& O : Annuaire) {
    if (O.Code != CM_ENVOYER_UTILISATEUR) continue;
    const TypeUtilisateurCrypte U = essai::UtilisateurRecu(O);
    const std::string Code = TCustomCodage::Classe<TLogin>().Decoder(U.Code);
    if (Code.starts_with("C")) Servi.Crees.insert(Code);
    if (Code == "MOD") {
      Servi.NomMod = TCustomCodage::Classe<TLogin>().Decoder(U.Nom);
      Servi.TexteMod = U.TexteLibre.Chaine();
    }
  }
  EXPECT_EQ(Servi, Modele) << Decrire(Servi) << " / " << Decrire(Modele);
  ASSERT_TRUE(C->Signaler(SIGTERM));
  EXPECT_EQ(C->Attendre(), 0) << C->Erreurs();
}

// ---------------------------------------------------------------------------------------------------
// Peers that never finish

// A connection from its own loopback address, not waited for.
int ConnecterDepuis(const std::string& Source, uint16_t Port) {
  const int S = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  if (S < 0) return -1;
  sockaddr_in Locale{};
  Locale.sin_family = AF_INET;
  Locale.sin_addr.s_addr = inet_addr(Source.c_str());
  sockaddr_in Distante{};
  Distante.sin_family = AF_INET;
  Distante.sin_port = htons(Port);
  Distante.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (::bind(S, reinterpret_cast<sockaddr*>(&Locale), sizeof Locale) != 0 ||
      (::connect(S, reinterpret_cast<sockaddr*>(&Distante), sizeof Distante) != 0 && errno != EINPROGRESS)) {
    ::close(S);
    return -1;
  }
  return S;
}

// Waits until every socket is ready for Evenement (POLLOUT: connected; POLLIN: something to read).
bool AttendreTous(const std::vector<int>& Sockets, short Evenement, int Millisecondes) {
  std::vector<bool> Pret(Sockets.size(), false);
  const auto Fin = Horloge::now() + std::chrono::milliseconds(Millisecondes);
  std::size_t Restants = Sockets.size();
  while (Restants > 0 && Horloge::now() < Fin) {
    std::vector<pollfd> P;
    std::vector<std::size_t> Index;
    for (std::size_t I = 0; I < Sockets.size(); ++I)
      if (!Pret[I]) {
        P.push_back({Sockets[I], Evenement, 0});
        Index.push_back(I);
      }
    if (::poll(P.data(), P.size(), 50) <= 0) continue;
    for (std::size_t J = 0; J < P.size(); ++J)
      if (P[J].revents & (Evenement | POLLERR | POLLHUP)) {
        Pret[Index[J]] = true;
        --Restants;
      }
  }
  return Restants == 0;
}

void EnvoyerTout(int S, const TOctets& Octets) {
  std::size_t Fait = 0;
  while (Fait < Octets.size()) {
    const ssize_t N = ::send(S, Octets.data() + Fait, Octets.size() - Fait, MSG_NOSIGNAL);
    if (N <= 0) return;
    Fait += static_cast<std::size_t>(N);
  }
}

// What came on a socket so far: its bytes, and whether the controller closed it.
struct TReception {
  TOctets Recu;
  bool Fin = false;

  void Lire(int S) {
    uint8_t Tampon[4096];
    for (;;) {
      const ssize_t N = ::recv(S, Tampon, sizeof Tampon, MSG_DONTWAIT);
      // Closed: its end, or a reset (the controller cut it).
      if (N == 0 || (N < 0 && errno == ECONNRESET)) Fin = true;
      if (N <= 0) return;
      Recu.insert(Recu.end(), Tampon, Tampon + N);
    }
  }
  // The complete frames received (their order codes are not looked at).
  int Trames() const {
    int N = 0;
    for (std::size_t P = 0; P + 6 <= Recu.size(); ++N) {
      const std::size_t Longueur = U32(Recu, P + 2);
      if (P + 6 + Longueur > Recu.size()) break;
      P += 6 + Longueur;
    }
    return N;
  }
};

// The process may hold that many descriptors (the soft limit raised within the hard one).
bool AssezDeDescripteurs(rlim_t Besoin) {
  rlimit L{};
  ::getrlimit(RLIMIT_NOFILE, &L);
  if (L.rlim_cur >= Besoin) return true;
  if (L.rlim_max != RLIM_INFINITY && L.rlim_max < Besoin) return false;
  L.rlim_cur = Besoin;
  return ::setrlimit(RLIMIT_NOFILE, &L) == 0;
}

struct TSockets {
  std::vector<int> Liste;
  ~TSockets() { Fermer(); }
  void Fermer() {
    for (int S : Liste) ::close(S);
    Liste.clear();
  }
};

// The black list watches each address: at the default level (3), three failed identifications or 300
// connections from one address ban it for a minute. A thousand bad peers on 127.0.0.1 would ban the
// well-behaved client's address too, as designed, so each bad peer comes from its own loopback address.
TEST_F(PannesControleur, AThousandPeersThatNeverFinishDoNotKeepAWellBehavedClientOut) {
  constexpr int Nombre = 1000;
  if (!AssezDeDescripteurs(Nombre + 256)) GTEST_SKIP() << "the descriptor limit is below " << Nombre + 256;
  ASSERT_NO_FATAL_FAILURE(PreparerAnnuaire());
  auto C = Demarrer("mille.txt");

  TSockets Mauvais;
  for (int I = 0; I < Nombre; ++I) {
    const std::string Source = "127.1." + std::to_string(I / 250) + "." + std::to_string(I % 250 + 1);
    const int S = ConnecterDepuis(Source, Env.PortTcp);
    ASSERT_GE(S, 0) << Source << ": " << std::strerror(errno);
    Mauvais.Liste.push_back(S);
  }
  ASSERT_TRUE(AttendreTous(Mauvais.Liste, POLLOUT, DelaiMs));
  // Four kinds: silent; half a frame; a host record, then nothing; a wrong password, and staying.
  const TOctets Host = essai::Trame(CM_ENVOYER_HOST, 0, 2, essai::HostClient(GP_Client, "MECHANT"));
  const std::string CleFausse = essai::CleIdentification("DUP", "faux", "", "");
  const essai::TBloc Masque = essai::Masque(CleFausse, {1, 2, 3, 4, 5, 6, 7, 8});
  const TOctets Identification = essai::Trame(
      CM_DEMANDER_IDENTIFICATION, 0, 2, essai::Envelopper(TOctets(Masque.begin(), Masque.end()), CleFausse, false, {}));
  for (int I = 0; I < Nombre; ++I) {
    const int S = Mauvais.Liste[static_cast<std::size_t>(I)];
    switch (I % 4) {
      case 1:
        EnvoyerTout(S, TOctets(Host.begin(), Host.begin() + static_cast<std::ptrdiff_t>(Host.size() / 2)));
        break;
      case 2:
        EnvoyerTout(S, Host);
        break;
      case 3:
        EnvoyerTout(S, Host);
        EnvoyerTout(S, Identification);
        break;
      default:
        break;
    }
  }

  // The flood is in once every bad peer holds its connection number (on a loaded machine the
  // controller takes a while to accept a thousand peers); the good client comes after it.
  std::vector<TReception> Receptions(Nombre);
  const auto TousNumerotes = [&] {
    for (int I = 0; I < Nombre; ++I) {
      auto& R = Receptions[static_cast<std::size_t>(I)];
      R.Lire(Mauvais.Liste[static_cast<std::size_t>(I)]);
      if (R.Fin || R.Trames() < 1) return false;
    }
    return true;
  };
  const auto FinAccueil = Horloge::now() + std::chrono::milliseconds(DelaiMs);
  while (!TousNumerotes() && Horloge::now() < FinAccueil) std::this_thread::sleep_for(std::chrono::milliseconds(20));
  ASSERT_TRUE(TousNumerotes()) << C->Erreurs();

  ASSERT_NO_FATAL_FAILURE(ServirBonClient(*C));

  // What each bad peer was answered, by kind: its connection number; the controller's host record;
  // the identification refused. None was dropped to let the good client in.
  const int Attendues[] = {1, 1, 2, 3};
  const auto Complet = [&] {
    for (int I = 0; I < Nombre; ++I) {
      auto& R = Receptions[static_cast<std::size_t>(I)];
      R.Lire(Mauvais.Liste[static_cast<std::size_t>(I)]);
      if (R.Fin || R.Trames() < Attendues[I % 4]) return false;
    }
    return true;
  };
  const auto FinAttente = Horloge::now() + std::chrono::milliseconds(DelaiMs);
  while (!Complet() && Horloge::now() < FinAttente) std::this_thread::sleep_for(std::chrono::milliseconds(20));
  for (int I = 0; I < Nombre; ++I) {
    const auto& R = Receptions[static_cast<std::size_t>(I)];
    ASSERT_FALSE(R.Fin) << "bad peer " << I << " closed";
    ASSERT_EQ(R.Trames(), Attendues[I % 4]) << "bad peer " << I;
  }
  EXPECT_TRUE(C->EnVie());

  // A stop with all of them still connected is clean and does not wait on them for ever.
  const auto Arret = Horloge::now();
  ASSERT_TRUE(C->Signaler(SIGTERM));
  EXPECT_EQ(C->Attendre(), 0) << C->Erreurs();
  RecordProperty("stop_ms", static_cast<int>(Millisecondes(Horloge::now() - Arret)));
}

// ---------------------------------------------------------------------------------------------------
// Out of file descriptors

// The processor time a process used, in milliseconds (/proc/<pid>/stat: utime and stime).
long TempsProcesseurMs(pid_t Pid) {
  std::ifstream F("/proc/" + std::to_string(Pid) + "/stat");
  std::string Ligne;
  std::getline(F, Ligne);
  std::istringstream Champs(Ligne.substr(Ligne.rfind(')') + 2));
  std::string Champ;
  long Utilisateur = 0, Systeme = 0;
  for (int N = 3; Champs >> Champ; ++N) {
    if (N == 14) Utilisateur = std::stol(Champ);
    if (N == 15) {
      Systeme = std::stol(Champ);
      break;
    }
  }
  return (Utilisateur + Systeme) * 1000 / ::sysconf(_SC_CLK_TCK);
}

long NombreDescripteurs(pid_t Pid) {
  long N = 0;
  for ([[maybe_unused]] const auto& E : fs::directory_iterator("/proc/" + std::to_string(Pid) + "/fd")) ++N;
  return N;
}

TEST_F(PannesControleur, NearTheDescriptorLimitTheControllerNeitherSpinsNorStopsServing) {
  ASSERT_NO_FATAL_FAILURE(PreparerAnnuaire());
  auto C = Demarrer("descripteurs.txt");
  // A client logged in before: it must go on being served.
  TClientEssai Ancien;
  ASSERT_NO_FATAL_FAILURE(Loguer(Ancien, "ANCIEN"));

  // Under the sanitizers the first check of an object's dynamic type opens a pipe, which a process
  // without descriptors cannot do (the check then fails for a valid object and stops the program).
  // So everything the controller does below is rehearsed once before the limit: silent peers taken
  // and gone, a connection it closes itself (a watch and a timer stopped), the version asked.
  {
    TSockets Repetition;
    for (int I = 0; I < 3; ++I)
      Repetition.Liste.push_back(ConnecterDepuis("127.2.1." + std::to_string(I + 1), Env.PortTcp));
    ASSERT_TRUE(AttendreTous(Repetition.Liste, POLLIN, DelaiMs));
    Repetition.Fermer();
    TClientEssai Passant;
    ASSERT_TRUE(Passant.Connecter(Env.PortTcp));
    TOctets Deconnexion(16, 0);
    Deconnexion[0] = MDA_Silencieux;
    Passant.Envoyer(CM_DECONNEXION, Deconnexion);
    EXPECT_TRUE(Passant.AttendreQue([&Passant] { return Passant.FinRecue(); }, DelaiMs));
    Ancien.Envoyer(CM_DEMANDER_INFOS_VERSION);
    ASSERT_TRUE(Ancien.Attendre(CM_ENVOYER_INFOS_VERSION, DelaiMs));
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
  }
  // The controller may open just a few more descriptors.
  constexpr int Marge = 6;
  rlimit Limite{};
  ASSERT_EQ(::prlimit(C->Pid(), RLIMIT_NOFILE, nullptr, &Limite), 0);
  Limite.rlim_cur = static_cast<rlim_t>(NombreDescripteurs(C->Pid()) + Marge);
  ASSERT_EQ(::prlimit(C->Pid(), RLIMIT_NOFILE, &Limite, nullptr), 0);

  TSockets Muets;
  for (int I = 0; I < Marge + 4; ++I)
    Muets.Liste.push_back(ConnecterDepuis("127.2.0." + std::to_string(I + 1), Env.PortTcp));
  ASSERT_TRUE(AttendreTous(Muets.Liste, POLLOUT, DelaiMs));
  // The one that came last. Every connection here lies in the reserve the controller keeps below its
  // limit: each takes the place of the oldest that never identified, and this one is served.
  TSockets EnAttente;
  EnAttente.Liste.push_back(ConnecterDepuis("127.0.0.1", Env.PortTcp));
  ASSERT_TRUE(AttendreTous(EnAttente.Liste, POLLOUT, DelaiMs));
  EXPECT_TRUE(AttendreTous(EnAttente.Liste, POLLIN, 5000)) << "not served near the limit";

  // A second costs next to nothing: the controller does not spin near its limit.
  const long Avant = TempsProcesseurMs(C->Pid());
  std::this_thread::sleep_for(std::chrono::seconds(1));
  const long Consomme = TempsProcesseurMs(C->Pid()) - Avant;
  EXPECT_LT(Consomme, 300) << "ms of processor in one second";
  RecordProperty("cpu_ms_per_s", static_cast<int>(Consomme));
  // The logged-in client is still served.
  Ancien.Envoyer(CM_DEMANDER_INFOS_VERSION);
  EXPECT_TRUE(Ancien.Attendre(CM_ENVOYER_INFOS_VERSION, DelaiMs)) << C->Erreurs();
  // The silent peers went, the oldest first.
  TReception Premier;
  const auto Ferme = [&] {
    Premier.Lire(Muets.Liste.front());
    return Premier.Fin;
  };
  const auto Fin = Horloge::now() + std::chrono::milliseconds(5000);
  while (!Ferme() && Horloge::now() < Fin) std::this_thread::sleep_for(std::chrono::milliseconds(20));
  EXPECT_TRUE(Premier.Fin) << "the oldest silent peer is still connected";

  // A new client logs in, descriptors freed or not.
  TClientEssai Nouveau;
  ASSERT_NO_FATAL_FAILURE(Loguer(Nouveau, "NOUVEAU"));
  Muets.Fermer();
  TClientEssai Suivant;
  ASSERT_NO_FATAL_FAILURE(Loguer(Suivant, "SUIVANT"));
  EXPECT_TRUE(C->EnVie());
  ASSERT_TRUE(C->Signaler(SIGTERM));
  EXPECT_EQ(C->Attendre(), 0) << C->Erreurs();
  // The administrator is told, once, that the limit is near.
  const std::string Sortie = C->Erreurs();
  EXPECT_EQ(Occurrences(Sortie, "Limite de descripteurs presque atteinte"), 1u) << Sortie;
}

// The descriptor limit of a running process: soft and hard (the controller raises its soft limit to
// its hard one at start).
bool LimiterDescripteurs(pid_t Pid, rlim_t Nombre) {
  const rlimit Limite{Nombre, Nombre};
  return ::prlimit(Pid, RLIMIT_NOFILE, &Limite, nullptr) == 0;
}

// Idle connections up to the machine's descriptor limit (lowered here, so that filling it takes a
// second): near it, the oldest that never identified go first and the log says so once; a client
// logged in before goes on being served, and a new one logs in and reads the directory at once.
TEST_F(PannesControleur, IdleConnectionsUpToTheDescriptorLimitLeaveAGoodClientServed) {
  ASSERT_NO_FATAL_FAILURE(PreparerAnnuaire());
  auto C = Demarrer("inactives.txt");
  TClientEssai Ancien;
  ASSERT_NO_FATAL_FAILURE(Loguer(Ancien, "ANCIEN"));
  // Room for 150 connections below the reserve (64 for a limit of this size).
  const long Limite = NombreDescripteurs(C->Pid()) + 64 + 150;
  ASSERT_TRUE(LimiterDescripteurs(C->Pid(), static_cast<rlim_t>(Limite))) << std::strerror(errno);

  // 400 idle peers, 100 from each address (the black list counts a point per connection).
  constexpr int Nombre = 400;
  TSockets Inactives;
  for (int I = 0; I < Nombre; ++I) {
    const int S = ConnecterDepuis("127.4.0." + std::to_string(I / 100 + 1), Env.PortTcp);
    ASSERT_GE(S, 0) << std::strerror(errno);
    Inactives.Liste.push_back(S);
  }
  ASSERT_TRUE(AttendreTous(Inactives.Liste, POLLOUT, DelaiMs));
  // Each is taken (its connection number comes), the oldest going to make room.
  EXPECT_TRUE(AttendreTous({Inactives.Liste.back()}, POLLIN, 10000)) << C->Erreurs();

  ASSERT_NO_FATAL_FAILURE(ServirBonClient(*C));
  Ancien.Envoyer(CM_DEMANDER_INFOS_VERSION);
  EXPECT_TRUE(Ancien.Attendre(CM_ENVOYER_INFOS_VERSION, 5000)) << C->Erreurs();

  // The oldest idle peers were closed, the newest are still connected.
  std::vector<TReception> Receptions(Nombre);
  int Fermees = 0;
  for (int I = 0; I < Nombre; ++I) {
    Receptions[static_cast<std::size_t>(I)].Lire(Inactives.Liste[static_cast<std::size_t>(I)]);
    Fermees += Receptions[static_cast<std::size_t>(I)].Fin ? 1 : 0;
  }
  RecordProperty("idle_closed", Fermees);
  // At most the room below the reserve, and the reserve, stay.
  EXPECT_GE(Fermees, Nombre - 150 - 64);
  EXPECT_TRUE(Receptions.front().Fin);
  EXPECT_FALSE(Receptions.back().Fin);
  const std::string Sortie = C->Erreurs();
  EXPECT_EQ(Occurrences(Sortie, "Limite de descripteurs presque atteinte (" + std::to_string(Limite) + ", dont 64"), 1u)
      << Sortie;
  ASSERT_TRUE(C->Signaler(SIGTERM));
  EXPECT_EQ(C->Attendre(), 0) << C->Erreurs();
}

// ---------------------------------------------------------------------------------------------------
// Input before identification

// A frame header: protocol byte 1, mode 1, the payload length.
TOctets EnteteTrame(uint32_t Longueur) {
  return {1,
          1,
          static_cast<uint8_t>(Longueur),
          static_cast<uint8_t>(Longueur >> 8),
          static_cast<uint8_t>(Longueur >> 16),
          static_cast<uint8_t>(Longueur >> 24)};
}

// Sends what it can of Octets on non-blocking S within Millisecondes; false once S failed (closed).
bool EnvoyerJusqua(int S, const TOctets& Octets, int Millisecondes) {
  const auto Fin = Horloge::now() + std::chrono::milliseconds(Millisecondes);
  std::size_t Fait = 0;
  while (Fait < Octets.size() && Horloge::now() < Fin) {
    const ssize_t N = ::send(S, Octets.data() + Fait, Octets.size() - Fait, MSG_NOSIGNAL);
    if (N > 0) {
      Fait += static_cast<std::size_t>(N);
    } else if (N < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      pollfd P{S, POLLOUT, 0};
      ::poll(&P, 1, 50);
    } else {
      return false;
    }
  }
  return true;
}

// 150 connections from one address each send the first 2 MiB of a frame announced at 10 MiB, as peers
// that would hold the controller's memory with frames they never finish: before it identified, a
// connection's frames are small, so the first such header is a damaged frame (its input dropped, its
// address banned at the default security level) and the others are closed at their next read. The
// controller's memory does not grow by what they sent.
TEST_F(PannesControleur, FramesTooLargeBeforeIdentificationHoldNoMemory) {
  // The sanitizer keeps freed memory aside for a while: only what is kept counts here.
  const char* Options = std::getenv("ASAN_OPTIONS");
  auto C =
      Demarrer("grandes-trames.txt", {{"ASAN_OPTIONS", std::string(Options ? Options : "") + ":quarantine_size_mb=1"}});
  const long Avant = MemoireResidente(C->Pid());
  ASSERT_GT(Avant, 0);
  constexpr int Nombre = 150;
  TSockets Pairs;
  for (int I = 0; I < Nombre; ++I) {
    const int S = ConnecterDepuis("127.0.0.1", Env.PortTcp);
    ASSERT_GE(S, 0) << std::strerror(errno);
    Pairs.Liste.push_back(S);
  }
  ASSERT_TRUE(AttendreTous(Pairs.Liste, POLLIN, DelaiMs)) << "every connection numbered";
  TOctets Debut = EnteteTrame(10485760);
  Debut.resize(2 * 1024 * 1024, 0x5A);
  for (int S : Pairs.Liste) EnvoyerJusqua(S, Debut, 2000);
  // Each is closed by the controller.
  std::vector<TReception> Receptions(Nombre);
  const auto Fermees = [&] {
    int N = 0;
    for (int I = 0; I < Nombre; ++I) {
      Receptions[static_cast<std::size_t>(I)].Lire(Pairs.Liste[static_cast<std::size_t>(I)]);
      N += Receptions[static_cast<std::size_t>(I)].Fin ? 1 : 0;
    }
    return N;
  };
  const auto Fin = Horloge::now() + std::chrono::milliseconds(DelaiMs);
  while (Fermees() < Nombre && Horloge::now() < Fin) std::this_thread::sleep_for(std::chrono::milliseconds(20));
  EXPECT_EQ(Fermees(), Nombre) << C->Erreurs();
  const long Apres = MemoireResidente(C->Pid());
  RecordProperty("rss_kib_before", static_cast<int>(Avant));
  RecordProperty("rss_kib_after", static_cast<int>(Apres));
  EXPECT_LT(Apres - Avant, 48 * 1024) << Avant << " KiB, then " << Apres << " KiB";
  const std::string Sortie = C->Erreurs();
  EXPECT_NE(Sortie.find("adresse 127.0.0.1 bannie"), std::string::npos) << Sortie;
  ASSERT_TRUE(C->Signaler(SIGTERM));
  EXPECT_EQ(C->Attendre(), 0) << C->Erreurs();
}

// Parts of frames from connections that never identified, past what the controller keeps for all of
// them together (1 MiB): the connections silent longest are closed, until three quarters are left;
// those that went on sending stay.
TEST_F(PannesControleur, PartsOfFramesPastTheBudgetCloseTheConnectionsSilentLongest) {
  auto C = Demarrer("parties.txt");
  // Each peer asks for the version and starts a frame of 4096 bytes in the same write: once the answer
  // came, the controller holds its 4006 bytes.
  TOctets Ecrit = essai::Trame(CM_DEMANDER_INFOS_VERSION, 0, 2, {});
  const TOctets Partie = EnteteTrame(4096);
  Ecrit.insert(Ecrit.end(), Partie.begin(), Partie.end());
  Ecrit.resize(Ecrit.size() + 4000, 0x5A);
  TSockets Pairs;
  std::vector<TReception> Receptions;
  // A group of peers, 50 from each address (a point per connection for the black list); once each has
  // its answer.
  const auto Groupe = [&](int Nombre, int Adresse) {
    const std::size_t Debut = Pairs.Liste.size();
    for (int I = 0; I < Nombre; ++I) {
      const int S = ConnecterDepuis("127.3." + std::to_string(Adresse) + "." + std::to_string(I / 50 + 1), Env.PortTcp);
      ASSERT_GE(S, 0) << std::strerror(errno);
      Pairs.Liste.push_back(S);
      Receptions.emplace_back();
    }
    const std::vector<int> Nouveaux(Pairs.Liste.begin() + static_cast<std::ptrdiff_t>(Debut), Pairs.Liste.end());
    ASSERT_TRUE(AttendreTous(Nouveaux, POLLOUT, DelaiMs));
    for (int S : Nouveaux) EnvoyerTout(S, Ecrit);
    const auto Repondus = [&] {
      for (std::size_t I = Debut; I < Pairs.Liste.size(); ++I) {
        Receptions[I].Lire(Pairs.Liste[I]);
        if (Receptions[I].Trames() < 2) return false;
      }
      return true;
    };
    const auto Fin = Horloge::now() + std::chrono::milliseconds(DelaiMs);
    while (!Repondus() && Horloge::now() < Fin) std::this_thread::sleep_for(std::chrono::milliseconds(20));
    ASSERT_TRUE(Repondus()) << C->Erreurs();
  };
  // 250 parts of frames: 1,001,500 bytes, within the budget; the first 125 before the others.
  ASSERT_NO_FATAL_FAILURE(Groupe(125, 1));
  ASSERT_NO_FATAL_FAILURE(Groupe(125, 2));
  const auto Fermees = [&] {
    std::vector<std::size_t> F;
    for (std::size_t I = 0; I < Pairs.Liste.size(); ++I) {
      Receptions[I].Lire(Pairs.Liste[I]);
      if (Receptions[I].Fin) F.push_back(I);
    }
    return F;
  };
  EXPECT_TRUE(Fermees().empty());
  // 60 more: past 1 MiB at the 262nd, and 66 or 67 go, among the 125 first.
  ASSERT_NO_FATAL_FAILURE(Groupe(60, 3));
  const auto Fin = Horloge::now() + std::chrono::milliseconds(DelaiMs);
  while (Fermees().size() < 66 && Horloge::now() < Fin) std::this_thread::sleep_for(std::chrono::milliseconds(20));
  const std::vector<std::size_t> F = Fermees();
  RecordProperty("closed", static_cast<int>(F.size()));
  EXPECT_GE(F.size(), 66u) << C->Erreurs();
  EXPECT_LE(F.size(), 67u);
  for (std::size_t I : F) EXPECT_LT(I, 125u) << "a peer silent for less time was closed";
  // A closure is a line of the log within its address's share of connection lines (fifty connections
  // from one address spend it): the stop tells how many were left out.
  EXPECT_LE(Occurrences(C->Erreurs(), "pour les connexions non identifi"), F.size());
  ASSERT_TRUE(C->Signaler(SIGTERM));
  EXPECT_EQ(C->Attendre(), 0) << C->Erreurs();
  EXPECT_NE(C->Erreurs().find("Adresse 127.3.1.1 : "), std::string::npos) << C->Erreurs();
  EXPECT_NE(C->Erreurs().find(" lignes de connexion semblables non journalis"), std::string::npos);
}

// ---------------------------------------------------------------------------------------------------
// A data folder that can no longer be written

// Read-only mode bits and, since root ignores them, the immutable attribute; Actif() tells whether it
// worked on this file system.
class TDossierFige {
 public:
  explicit TDossierFige(fs::path Dossier) : FDossier(std::move(Dossier)) {
    ::chmod(FDossier.c_str(), 0555);
    Attribut(true);
  }
  ~TDossierFige() {
    Attribut(false);
    ::chmod(FDossier.c_str(), 0755);
  }
  TDossierFige(const TDossierFige&) = delete;
  TDossierFige& operator=(const TDossierFige&) = delete;
  bool Actif() const {
    const fs::path Essai = FDossier / "essai-ecriture";
    const int Fd = ::open(Essai.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0600);
    if (Fd < 0) return true;
    ::close(Fd);
    ::unlink(Essai.c_str());
    return false;
  }

 private:
  void Attribut(bool Pose) {
    const int Fd = ::open(FDossier.c_str(), O_RDONLY | O_DIRECTORY);
    if (Fd < 0) return;
    int Drapeaux = 0;
    if (::ioctl(Fd, FS_IOC_GETFLAGS, &Drapeaux) == 0) {
      Drapeaux = Pose ? Drapeaux | FS_IMMUTABLE_FL : Drapeaux & ~FS_IMMUTABLE_FL;
      ::ioctl(Fd, FS_IOC_SETFLAGS, &Drapeaux);
    }
    ::close(Fd);
  }
  fs::path FDossier;
};

using essai::LireFichier;

// The text of a server message (CM_ENVOYER_MESSAGE): string[255] at offset 32.
std::string TexteMessage(const TOrdreRecu& O) {
  if (O.Donnees.size() != 296) return {};
  return std::string(O.Donnees.begin() + 33, O.Donnees.begin() + 33 + O.Donnees[32]);
}

// A tmpfs of its own over a folder, what the folder held copied onto it: a small disk that fills up.
// Actif() tells whether this machine let the test mount one.
class TPetitDisque {
 public:
  TPetitDisque(fs::path Dossier, const std::string& Taille) : FDossier(std::move(Dossier)) {
    const fs::path Copie = FDossier.parent_path() / "avant-montage";
    fs::copy(FDossier, Copie, fs::copy_options::recursive);
    const std::string Options = "size=" + Taille + ",mode=0755";
    FMonte = ::mount("tmpfs", FDossier.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, Options.c_str()) == 0;
    if (FMonte) fs::copy(Copie, FDossier, fs::copy_options::recursive);
    fs::remove_all(Copie);
  }
  ~TPetitDisque() {
    if (FMonte) ::umount2(FDossier.c_str(), MNT_DETACH);
  }
  TPetitDisque(const TPetitDisque&) = delete;
  TPetitDisque& operator=(const TPetitDisque&) = delete;
  bool Actif() const { return FMonte; }

 private:
  fs::path FDossier;
  bool FMonte = false;
};

// Creation, modification and deletion while the data folder refuses every write (Refuser, until
// Retablir): each is answered refused, the asker told why first in a server message, nothing
// broadcast, the file byte for byte as it was; once writes go again the next creation goes, under an
// identifier no user ever had, and the file holds exactly what was acknowledged.
void PannesControleur::EditionsRefusees(const std::function<bool()>& Refuser, const std::function<void()>& Retablir) {
  auto C = Demarrer("ecritures-refusees.txt");
  TClientEssai A, B;
  ASSERT_NO_FATAL_FAILURE(Loguer(A));
  ASSERT_NO_FATAL_FAILURE(Loguer(B, "POSTE-B"));
  const std::string Avant = LireFichier(Env.Annuaire());
  TEdition Renommage{false, "Renomme"};
  TOctets Suppression(4);
  for (int K = 0; K < 4; ++K) Suppression[K] = static_cast<uint8_t>(Mod.Ident >> (8 * K));
  const struct {
    const char* Nom;
    std::pair<uint32_t, TOctets> Ordre;
    uint32_t IdentAttendu;
  } Cas[] = {
      {"creation", Ordre(TEdition{true, "RO1"}), 0},
      {"modification", Ordre(Renommage), Mod.Ident},
      {"deletion", {CM_SUPPRIMER_UTILISATEUR, Suppression}, Mod.Ident},
  };
  if (!Refuser()) GTEST_SKIP() << "this machine cannot refuse the data folder's writes to root this way";
  for (const auto& E : Cas) {
    SCOPED_TRACE(E.Nom);
    const std::size_t Deja = A.Historique().size();
    A.Envoyer(E.Ordre.first, E.Ordre.second);
    const auto Reponse = A.Attendre(CM_REPONSE_MODIFICATION_BASE, DelaiMs);
    ASSERT_TRUE(Reponse);
    ASSERT_EQ(Reponse->Donnees.size(), 5u);
    EXPECT_EQ(Reponse->Donnees[0], 0);
    EXPECT_EQ(U32(Reponse->Donnees, 1), E.IdentAttendu);
    // Before the answer: the reason, in a message the client shows.
    std::vector<std::string> Messages;
    for (std::size_t K = Deja; K < A.Historique().size(); ++K)
      if (A.Historique()[K].Code == CM_ENVOYER_MESSAGE) Messages.push_back(TexteMessage(A.Historique()[K]));
    ASSERT_EQ(Messages.size(), 1u);
    EXPECT_NE(Messages[0].find("Le fichier des utilisateurs n'a pas pu"), std::string::npos) << Messages[0];
    EXPECT_EQ(LireFichier(Env.Annuaire()), Avant);
    for (const auto& F : fs::directory_iterator(Env.Donnees))
      EXPECT_FALSE(F.path().filename().string().starts_with("DudEzuDI2008.Profils.")) << F.path();
  }
  Retablir();
  EXPECT_NE(C->Erreurs().find("Le fichier des utilisateurs n'a pas pu"), std::string::npos) << C->Erreurs();
  // B's own request is answered after anything the edits would have broadcast: there was nothing.
  const auto Vu = B.DemanderAnnuaire();
  ASSERT_FALSE(Vu.empty());
  for (const TOrdreRecu& O : B.Historique()) EXPECT_NE(O.Code, CM_MODIFICATION_BASE_UTILISATEURS);
  for (const TOrdreRecu& O : A.Historique()) EXPECT_NE(O.Code, CM_MODIFICATION_BASE_UTILISATEURS);

  // Writes go again: the next edit goes as usual, told to B, under a new identifier.
  A.Envoyer(CM_CREER_UTILISATEUR, {3, 'R', 'O', '2'});
  const auto Reponse = A.Attendre(CM_REPONSE_MODIFICATION_BASE, DelaiMs);
  ASSERT_TRUE(Reponse);
  EXPECT_EQ(Reponse->Donnees[0], 1);
  const uint32_t Nouveau = U32(Reponse->Donnees, 1);
  EXPECT_GT(Nouveau, Mod.Ident);
  const auto Annonce = B.Attendre(CM_MODIFICATION_BASE_UTILISATEURS, DelaiMs);
  ASSERT_TRUE(Annonce);
  EXPECT_EQ(U32(Annonce->Donnees, 5), Nouveau);
  ASSERT_TRUE(C->Signaler(SIGTERM));
  EXPECT_EQ(C->Attendre(), 0) << C->Erreurs();

  // The file holds exactly what was acknowledged.
  essai::OuvrirAnnuaire(Env.Annuaire());
  EXPECT_FALSE(BaseUtilisateurs::SelectionnerUtilisateurParCode("RO1"));
  ASSERT_TRUE(BaseUtilisateurs::SelectionnerUtilisateurParCode("RO2"));
  EXPECT_EQ(BaseUtilisateurs::UtilisateurCourant().Ident, Nouveau);
  ASSERT_TRUE(BaseUtilisateurs::SelectionnerUtilisateurParCode("MOD"));
  EXPECT_EQ(BaseUtilisateurs::UtilisateurCourant().Nom.Chaine(), Mod.Nom.Chaine());
  EXPECT_TRUE(BaseUtilisateurs::SelectionnerUtilisateurParCode("DUP"));
  Fermer();
}

TEST_F(PannesControleur, AReadOnlyDataFolderRefusesEachEditSaysWhyAndBroadcastsNothing) {
  ASSERT_NO_FATAL_FAILURE(PreparerAnnuaire());
  std::optional<TDossierFige> Fige;
  EditionsRefusees(
      [&] {
        Fige.emplace(Env.Donnees);
        return Fige->Actif();
      },
      [&] { Fige.reset(); });
}

// The data folder on a disk of 512 kB that fills up (a tmpfs, where the test may mount one).
TEST_F(PannesControleur, AFullDiskRefusesEachEditSaysWhyAndBroadcastsNothing) {
  ASSERT_NO_FATAL_FAILURE(PreparerAnnuaire());
  const TPetitDisque Disque(Env.Donnees, "512k");
  if (!Disque.Actif()) GTEST_SKIP() << "this test may not mount a file system here";
  const fs::path Remplissage = Env.Donnees / "remplissage";
  EditionsRefusees(
      [&] {
        // Every page the disk has left.
        const int Fd = ::open(Remplissage.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        if (Fd < 0) return false;
        const std::vector<char> Bloc(4096, 'x');
        while (::write(Fd, Bloc.data(), Bloc.size()) > 0) {
        }
        const bool Plein = errno == ENOSPC;
        ::close(Fd);
        return Plein;
      },
      [&] { fs::remove(Remplissage); });
}

// A directory that its file lacks at the stop (here the save that ends the load found the data folder
// read-only): the stop tries once more, says at error level that it could not, and exits with 1; the
// file stays as it was.
TEST_F(PannesControleur, AStopWhoseSaveFailsSaysSoAndExitsWithAFailure) {
  ASSERT_NO_FATAL_FAILURE(PreparerAnnuaire());
  // A file of an earlier installation, without its integrity record, which the load's save adds: that
  // save has something to write.
  const std::string Scelle = LireFichier(Env.Annuaire());
  ASSERT_GT(Scelle.size(), TailleEmpreinte);
  {
    std::ofstream(Env.Annuaire(), std::ios::binary | std::ios::trunc)
        << Scelle.substr(0, Scelle.size() - TailleEmpreinte);
  }
  const std::string Avant = LireFichier(Env.Annuaire());
  TDossierFige Fige(Env.Donnees);
  if (!Fige.Actif()) GTEST_SKIP() << "this file system cannot make a folder read-only for root";
  auto C = Demarrer("arret-impossible.txt");
  ASSERT_TRUE(C->Signaler(SIGTERM));
  EXPECT_EQ(C->Attendre(), 1) << C->Erreurs();
  const std::string Journal = C->Erreurs();
  EXPECT_NE(Journal.find("des modifications de l'annuaire des utilisateurs sont perdues"), std::string::npos)
      << Journal;
  EXPECT_EQ(LireFichier(Env.Annuaire()), Avant);
}

}  // namespace
}  // namespace kz
