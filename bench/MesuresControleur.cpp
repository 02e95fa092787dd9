// The figures of the running controller: the built program started as a service in the family's
// private folder and driven over 127.0.0.1 by the clients of PiloteControleur.h.
//
// - handshakes: connect, host record, identification, authentication and login as a workstation,
//   C at a time in a closed loop (each client starts again as soon as it is logged in and closed);
// - the directory dump: one logged-in supervisor asks for the directory, until its end order;
// - the broadcast of one edit: an administrator creates a user while N other clients are logged in,
//   until the last of them has the change;
// - the resident memory of 1,000 idle connections.
//
// Every wait has a deadline; a figure whose operation went wrong is reported as failed.
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "Banc.h"
#include "Donnees.h"
#include "PiloteControleur.h"
#include "network/users/BaseUtilisateurs.h"
#include "network/users/BureauWindows.h"
#include "network/users/Utilisateur.h"
#include "network/users/netctrls.h"
#include "platform/net/Sockets.h"
#include "platform/rtl/Octets.h"
#include "platform/rtl/PoolTravailleurs.h"

namespace kz::banc {

namespace {

namespace BU = BaseUtilisateurs;

// The longest any single step may take before the figure is reported as failed.
constexpr double DelaiEtape = 60;

std::string Nombre(std::size_t N) { return std::to_string(N); }

// The benchmark's own directory as the program starts it: empty tables, no file.
void ViderAnnuaire() {
  FermerFichierBaseUtilisateurs();
  DefinirCheminBaseUtilisateurs("");
  BU::Finaliser();
  BU::Initialiser();
}

// Writes at Chemin a directory holding the built-in accounts, one server profile, two user profiles
// and one user per code (the default password), each assigned one of the two profiles on the server
// profile. The benchmark's own directory is left empty and without file. False when a record was
// refused or the file could not be written.
bool PreparerAnnuaire(const std::string& Chemin, const std::vector<std::string>& Codes) {
  ViderAnnuaire();
  BU::TerminerChargement({true, true, true, true});
  bool Ok = true;
  TypeProfilServeur Serveur;
  InitialiserProfilServeur(Serveur);
  Serveur.Nom = "Serveur principal";
  Serveur.PortTcp = "49301";
  Ok = CreerProfilServeur(Serveur) && Ok;
  const uint32_t IdentServeur = ProfilServeurCourant().Ident;
  uint32_t Groupes[2] = {0, 0};
  const char* NomsGroupes[2] = {"Saisie", "Consultation"};
  for (int K = 0; K < 2; ++K) {
    Ok = CreerGroupeUtilisateurs(NomsGroupes[K]) && Ok;
    TypeGroupeUtilisateurs G = GroupeUtilisateursCourant();
    G.Genre = K == 0 ? GenreModification : GenreConsultation;
    Ok = ModifierGroupeUtilisateurs(G) && Ok;
    Groupes[K] = G.Ident;
  }
  std::mt19937 Alea(Graine);
  for (const std::string& Code : Codes) {
    if (!CreerUtilisateur(Code)) {
      Ok = false;
      continue;
    }
    TypeUtilisateur U = UtilisateurCourant();
    U.Nom = NomPersonne(Alea);
    Ok = ModifierUtilisateur(U) && Ok;
    TypeAffectationUtilisateur A;
    A.IdentProfilServeur = IdentServeur;
    A.IdentGroupe = Groupes[Alea() % 2];
    A.IdentUtilisateur = U.Ident;
    Ok = CreerAffectationUtilisateur(A) && Ok;
  }
  DefinirCheminBaseUtilisateurs(Chemin);
  Ok = EnregistrerBaseUtilisateurs() && Ok;
  ViderAnnuaire();
  return Ok;
}

// A controller of its own in Dossier with that directory (none prepared when Codes is empty: the
// controller makes its default one). Null after a failure, reported on every figure of Noms.
std::unique_ptr<TControleurBanc> Lancer(TBanc& Banc, const std::string& Dossier, const std::vector<std::string>& Codes,
                                        const std::vector<std::string>& Noms) {
  LeverLimiteDescripteurs();
  std::unique_ptr<TControleurBanc> Controleur;
  std::string Raison;
  try {
    Controleur = std::make_unique<TControleurBanc>(Dossier, Banc.Controleur());
  } catch (const std::exception& E) {
    // The language files of the build missing, or the folder not writable.
    Raison = std::string("the controller's folder could not be prepared: ") + E.what();
  }
  if (Controleur && !Codes.empty() && !PreparerAnnuaire(Controleur->CheminAnnuaire(), Codes))
    Raison = "the directory of " + Nombre(Codes.size()) + " users could not be prepared";
  else if (Controleur && !Controleur->Demarrer())
    Raison = Controleur->Erreur();
  if (Raison.empty()) return Controleur;
  for (const std::string& Nom : Noms) Banc.Echec(Nom, Raison);
  return nullptr;
}

// Stops the controller; a controller that does not stop cleanly is said on the standard error (the
// figures were taken before).
void Terminer(std::unique_ptr<TControleurBanc>& Controleur) {
  if (Controleur && !Controleur->Arreter()) std::fprintf(stderr, "# %s\n", Controleur->Erreur().c_str());
  Controleur.reset();
}

// Logs the clients from Depuis on in, each as a user of Codes in turn, within DelaiEtape: True when all
// of them are; Raison says otherwise.
bool Loguer(TPiloteClients& Pilote, std::vector<std::unique_ptr<TClientBanc>>& Clients, std::size_t Depuis,
            const std::vector<std::string>& Codes, uint32_t& Source, std::string& Raison) {
  for (std::size_t I = Depuis; I < Clients.size(); ++I) {
    Clients[I]->SetPassif(false);
    Clients[I]->SetUtilisateur(Codes[I % Codes.size()], true);
    Pilote.Connecter(*Clients[I], Source++);
  }
  const auto Tous = [&] {
    for (std::size_t I = Depuis; I < Clients.size(); ++I) {
      const auto E = Clients[I]->Etape();
      if (E != TClientBanc::EtapeLogue && E != TClientBanc::EtapeEchec) return false;
    }
    return true;
  };
  Pilote.Executer(Tous, DelaiEtape);
  for (std::size_t I = Depuis; I < Clients.size(); ++I) {
    if (Clients[I]->Etape() == TClientBanc::EtapeLogue) continue;
    Raison = "client " + Nombre(I) + " not logged in: " +
             (Clients[I]->Raison().empty() ? std::string("no answer in time") : Clients[I]->Raison());
    return false;
  }
  return true;
}

double Millisecondes(THorloge::duration D) { return std::chrono::duration<double, std::milli>(D).count(); }

// The value at rank Q (0..1) of sorted values.
double Quantile(const std::vector<double>& Tries, double Q) {
  if (Tries.empty()) return 0;
  const auto Rang = static_cast<std::size_t>(std::ceil(Q * static_cast<double>(Tries.size())));
  return Tries[std::min(Tries.size() - 1, Rang == 0 ? 0 : Rang - 1)];
}

// ---------------------------------------------------------------------------------------------------
// Handshakes

constexpr std::size_t UtilisateursPoigneesDeMain = 256;

// What one driver of the handshake figures saw: every handshake's time, when it started and when its
// last handshake ended (seconds of the steady clock, which every process of the machine shares).
struct TPoignees {
  std::vector<double> Latences;
  double Debut = 0;
  double Derniere = 0;
  std::string Echec;
};

double Instant(THorloge::time_point T) { return std::chrono::duration<double>(T.time_since_epoch()).count(); }

// Concurrents clients in a closed loop on one driver, from the loopback slot Source on, until the
// budget is spent or Maximum handshakes were started.
TPoignees MenerPoignees(uint16_t Port, const std::vector<std::string>& Codes, std::size_t Concurrents, double Budget,
                        uint32_t Source, std::size_t Maximum) {
  TPoignees R;
  TPiloteClients Pilote(Port);
  std::vector<std::unique_ptr<TClientBanc>> Clients;
  R.Latences.reserve(16384);
  uint32_t Lances = 0;
  const uint32_t Decalage = Source;
  std::size_t EnCours = 0;
  const auto Debut = THorloge::now();
  THorloge::time_point Derniere = Debut;
  const auto Relancer = [&](TClientBanc& C) {
    C.SetUtilisateur(Codes[(Decalage + Lances) % Codes.size()], true);
    ++Lances;
    ++EnCours;
    if (!Pilote.Connecter(C, Source++)) {
      --EnCours;
      if (R.Echec.empty()) R.Echec = C.Raison();
    }
  };
  Pilote.SetSurFinSequence([&](TClientBanc& C) {
    --EnCours;
    if (C.Etape() != TClientBanc::EtapeLogue) {
      if (R.Echec.empty()) R.Echec = C.Raison();
      C.Fermer();
      return;
    }
    R.Latences.push_back(Millisecondes(C.Fin() - C.Debut()));
    Derniere = C.Fin();
    C.Fermer();
    if (R.Echec.empty() && Lances < Maximum && Secondes(Debut) < Budget) Relancer(C);
  });
  for (std::size_t I = 0; I < Concurrents; ++I) {
    Clients.push_back(std::make_unique<TClientBanc>());
    Relancer(*Clients.back());
  }
  const bool Fini = Pilote.Executer([&] { return EnCours == 0; }, Budget + DelaiEtape);
  if (!Fini && R.Echec.empty())
    R.Echec =
        Nombre(EnCours) + " handshakes had no answer within " + Nombre(static_cast<std::size_t>(DelaiEtape)) + " s";
  R.Debut = Instant(Debut);
  R.Derniere = Instant(Derniere);
  return R;
}

// A driver in a child process: its figures come back through a pipe (count, times, start, end,
// failure text).
bool EcrireTout(int Fd, const void* Donnees, std::size_t Taille) {
  const auto* P = static_cast<const char*>(Donnees);
  while (Taille > 0) {
    const ssize_t N = ::write(Fd, P, Taille);
    if (N < 0 && errno == EINTR) continue;
    if (N <= 0) return false;
    P += N;
    Taille -= static_cast<std::size_t>(N);
  }
  return true;
}

bool LireTout(int Fd, void* Donnees, std::size_t Taille) {
  auto* P = static_cast<char*>(Donnees);
  while (Taille > 0) {
    const ssize_t N = ::read(Fd, P, Taille);
    if (N < 0 && errno == EINTR) continue;
    if (N <= 0) return false;
    P += N;
    Taille -= static_cast<std::size_t>(N);
  }
  return true;
}

void EnvoyerPoignees(int Fd, const TPoignees& R) {
  const uint64_t N = R.Latences.size(), L = R.Echec.size();
  const bool Ok = EcrireTout(Fd, &N, sizeof N) && EcrireTout(Fd, R.Latences.data(), N * sizeof(double)) &&
                  EcrireTout(Fd, &R.Debut, sizeof R.Debut) && EcrireTout(Fd, &R.Derniere, sizeof R.Derniere) &&
                  EcrireTout(Fd, &L, sizeof L) && EcrireTout(Fd, R.Echec.data(), L);
  (void)Ok;
}

TPoignees RecevoirPoignees(int Fd) {
  TPoignees R;
  uint64_t N = 0, L = 0;
  if (!LireTout(Fd, &N, sizeof N) || N > 100000000) {
    R.Echec = "a driver process gave no figures";
    return R;
  }
  R.Latences.resize(N);
  if (!LireTout(Fd, R.Latences.data(), N * sizeof(double)) || !LireTout(Fd, &R.Debut, sizeof R.Debut) ||
      !LireTout(Fd, &R.Derniere, sizeof R.Derniere) || !LireTout(Fd, &L, sizeof L) || L > 4096) {
    R.Echec = "a driver process gave incomplete figures";
    return R;
  }
  R.Echec.resize(L);
  if (!LireTout(Fd, R.Echec.data(), L)) R.Echec = "a driver process gave incomplete figures";
  return R;
}

// The handshakes of Pilotes driver processes, Concurrents clients shared among them: a single driver
// runs in this process, several each in a child process of its own.
TPoignees MenerPoigneesPilotes(uint16_t Port, const std::vector<std::string>& Codes, std::size_t Concurrents,
                               double Budget, std::size_t Pilotes, std::size_t Maximum) {
  Pilotes = std::max<std::size_t>(1, std::min(Pilotes, Concurrents));
  if (Pilotes == 1) return MenerPoignees(Port, Codes, Concurrents, Budget, 0, Maximum);
  std::fflush(nullptr);
  std::vector<std::pair<pid_t, int>> Enfants;
  TPoignees Total;
  for (std::size_t P = 0; P < Pilotes; ++P) {
    const std::size_t Part = Concurrents / Pilotes + (P < Concurrents % Pilotes ? 1 : 0);
    // Each driver starts from a loopback slot of its own.
    const uint32_t Source = static_cast<uint32_t>(P * 250 / Pilotes);
    int Tube[2];
    if (::pipe(Tube) != 0) {
      Total.Echec = std::string("pipe: ") + std::strerror(errno);
      break;
    }
    const pid_t Pid = ::fork();
    if (Pid == 0) {
      ::close(Tube[0]);
      EnvoyerPoignees(Tube[1], MenerPoignees(Port, Codes, Part, Budget, Source, Maximum / Pilotes));
      ::_exit(0);
    }
    ::close(Tube[1]);
    if (Pid < 0) {
      ::close(Tube[0]);
      Total.Echec = std::string("fork: ") + std::strerror(errno);
      break;
    }
    Enfants.emplace_back(Pid, Tube[0]);
  }
  Total.Debut = 1e300;
  for (const auto& [Pid, Fd] : Enfants) {
    TPoignees R = RecevoirPoignees(Fd);
    ::close(Fd);
    ::waitpid(Pid, nullptr, 0);
    if (Total.Echec.empty()) Total.Echec = R.Echec;
    Total.Latences.insert(Total.Latences.end(), R.Latences.begin(), R.Latences.end());
    if (!R.Latences.empty()) {
      Total.Debut = std::min(Total.Debut, R.Debut);
      Total.Derniere = std::max(Total.Derniere, R.Derniere);
    }
  }
  return Total;
}

void MesurerPoigneesDeMain(TBanc& Banc, TControleurBanc& Controleur, const std::vector<std::string>& Codes,
                           std::size_t Concurrents) {
  const std::string Fin = Suffixe(Concurrents);
  const std::string Nom = "controleur.connexions" + Fin;
  const std::string NomMediane = "controleur.connexion.mediane" + Fin;
  const std::string NomP99 = "controleur.connexion.p99" + Fin;
  const auto EchecTous = [&](const std::string& Raison) {
    for (const std::string& N : {Nom, NomMediane, NomP99}) Banc.Echec(N, Raison);
  };
  // At most this many handshakes, whatever the budget.
  constexpr std::size_t Maximum = 200000;
  const std::size_t Demandes = Banc.Controleur().Pilotes;
  const std::size_t Pilotes =
      std::min(Demandes > 0 ? Demandes : PilotesAutomatiques(Concurrents, NombreProcesseurs()), Concurrents);
  const long ProcesseurAvant = Controleur.TempsProcesseurMs();
  TPoignees R = MenerPoigneesPilotes(Controleur.PortTcp(), Codes, Concurrents, Banc.Budget(), Pilotes, Maximum);
  const long Processeur = Controleur.TempsProcesseurMs() - ProcesseurAvant;
  if (!R.Echec.empty()) return EchecTous(R.Echec);
  if (R.Latences.empty()) return EchecTous("no handshake completed");
  std::vector<double>& Latences = R.Latences;
  const double Duree = R.Derniere - R.Debut;
  const double ProcesseurParPoignee = static_cast<double>(Processeur) * 1000 / static_cast<double>(Latences.size());
  std::sort(Latences.begin(), Latences.end());
  const double Mediane = Quantile(Latences, 0.5), P99 = Quantile(Latences, 0.99);
  const std::string Comment = Nombre(Latences.size()) + " handshakes, " + Nombre(Concurrents) + " at a time from " +
                              Nombre(Pilotes) + " driver process" + (Pilotes > 1 ? "es" : "") + ", in " +
                              Valeur(Duree) + " s";
  Banc.Publier(Nom, static_cast<double>(Latences.size()) / Duree, "/s",
               Comment + " (connect, host record, identification, authentication, login as a workstation; " +
                   Nombre(UtilisateursPoigneesDeMain + 2) + " users); median " + Valeur(Mediane) + " ms, p99 " +
                   Valeur(P99) + " ms; the controller's processor time " + Valeur(ProcesseurParPoignee) +
                   " us per handshake");
  Banc.Publier(NomMediane, Mediane, "ms",
               "median time of one handshake, from connect() to the login answer; " + Comment);
  Banc.Publier(NomP99, P99, "ms", "99th percentile of the same; " + Comment);
}

// ---------------------------------------------------------------------------------------------------
// The directory dump

void MesurerVidageAnnuaire(TBanc& Banc, std::size_t N) {
  const std::string Nom = "controleur.annuaire" + Suffixe(N);
  const std::vector<std::string> Codes = CodesUtilisateurs(N);
  auto Controleur = Lancer(Banc, Banc.Dossier() + "/annuaire" + Suffixe(N), Codes, {Nom});
  if (!Controleur) return;
  TPiloteClients Pilote(Controleur->PortTcp());
  std::vector<std::unique_ptr<TClientBanc>> Clients;
  Clients.push_back(std::make_unique<TClientBanc>());
  TClientBanc& Client = *Clients.back();
  uint32_t Source = 0;
  std::string Raison;
  if (!Loguer(Pilote, Clients, 0, {"SPR"}, Source, Raison)) {
    Banc.Echec(Nom, Raison);
    return Terminer(Controleur);
  }
  Client.SetPassif(true);

  constexpr int RepetitionsMax = 5;
  double Meilleur = 1e30, Total = 0;
  int Fois = 0;
  long Processeur = 0;
  std::size_t Profils = 0, Utilisateurs = 0, Affectations = 0, Octets = 0;
  for (; Fois < RepetitionsMax && (Fois == 0 || Total < Banc.Budget()); ++Fois) {
    auto& Trames = Client.TramesArrivees();
    Trames.clear();
    Profils = Utilisateurs = Affectations = Octets = 0;
    bool FinRecue = false;
    THorloge::time_point Arrivee{};
    std::size_t Examinees = 0;
    const long ProcesseurAvant = Controleur->TempsProcesseurMs();
    const auto Debut = THorloge::now();
    Client.Envoyer(0x10002);
    // Nothing follows the end order on this connection: only the last frame of each batch is
    // deciphered while the controller sends (deciphering them all would make the driver the
    // bottleneck); every frame is checked afterwards.
    const auto Fini = [&] {
      if (Trames.size() > Examinees) {
        Examinees = Trames.size();
        if (const auto Ordre = Client.Decoder(Trames.back().Octets); Ordre && Ordre->Code == 0x10005) {
          FinRecue = true;
          Arrivee = Trames.back().Arrivee;
        }
      }
      return FinRecue || Client.FinRecue();
    };
    Pilote.Executer(Fini, DelaiEtape);
    Processeur += Controleur->TempsProcesseurMs() - ProcesseurAvant;
    bool Illisible = false;
    for (const TTrameArrivee& T : Trames) {
      Octets += T.Octets.size();
      const auto Ordre = Client.Decoder(T.Octets);
      if (!Ordre) {
        Illisible = true;
        break;
      }
      if (Ordre->Code == 0xE0004) ++Profils;
      if (Ordre->Code == 0x10004) ++Utilisateurs;
      if (Ordre->Code == 0xF0002) ++Affectations;
    }
    if (Illisible || !FinRecue || Utilisateurs != N + 2 || Affectations != N) {
      Banc.Echec(Nom, Illisible   ? "a frame of the dump did not decode"
                      : !FinRecue ? "no end order within " + Nombre(static_cast<std::size_t>(DelaiEtape)) + " s"
                                  : Nombre(Utilisateurs) + " users and " + Nombre(Affectations) +
                                        " assignments received, " + Nombre(N + 2) + " and " + Nombre(N) + " expected");
      return Terminer(Controleur);
    }
    const double S = std::chrono::duration<double>(Arrivee - Debut).count();
    Total += S;
    Meilleur = std::min(Meilleur, S);
  }
  Banc.Publier(Nom, Meilleur * 1000, "ms",
               "directory asked by a logged-in workstation until its end order: " + Nombre(Profils) +
                   " user profiles, " + Nombre(Utilisateurs) + " users, " + Nombre(Affectations) + " assignments, " +
                   Nombre(Profils + Utilisateurs + Affectations + 1) + " frames of " + Nombre(Octets) + " B; best of " +
                   std::to_string(Fois) + ", the controller's processor time " +
                   Valeur(static_cast<double>(Processeur) / Fois) + " ms per dump");
  Terminer(Controleur);
}

// ---------------------------------------------------------------------------------------------------
// The broadcast of one edit

constexpr std::size_t UtilisateursDiffusion = 100;
// At most this many edits per figure (each one a user created, and the directory saved).
constexpr int RepetitionsDiffusion = 20;

// One edit by the administrator while the listeners are logged in: a user created (CM_CREER_UTILISATEUR
// with a code never used), its change (0x90003) told to every logged-in connection before the edit's
// answer. Answers the time from the edit's sending until the last listener had the change, or -1 with
// Raison set.
double UneDiffusion(TPiloteClients& Pilote, TClientBanc& Administrateur,
                    std::vector<std::unique_ptr<TClientBanc>>& Clients, const std::string& Code, std::string& Raison) {
  for (auto& C : Clients) C->TramesArrivees().clear();
  Administrateur.TramesArrivees().clear();
  // The code as a string[3].
  essai::TOctets Donnees(4, 0);
  Donnees[0] = static_cast<uint8_t>(std::min<std::size_t>(Code.size(), 3));
  std::copy_n(Code.begin(), Donnees[0], Donnees.begin() + 1);
  const auto Debut = THorloge::now();
  Administrateur.Envoyer(0x10008, Donnees);
  bool Reponse = false;
  const auto Fini = [&] {
    if (!Reponse)
      for (const TTrameArrivee& T : Administrateur.TramesArrivees())
        if (const auto O = Administrateur.Decoder(T.Octets); O && O->Code == 0x90004) Reponse = true;
    if (!Reponse) return false;
    for (auto& C : Clients)
      if (C->TramesArrivees().empty()) return false;
    return true;
  };
  if (!Pilote.Executer(Fini, DelaiEtape)) {
    std::size_t Manquants = 0;
    for (auto& C : Clients) Manquants += C->TramesArrivees().empty() ? 1 : 0;
    Raison = !Reponse ? "the edit had no answer" : Nombre(Manquants) + " clients did not have the change";
    return -1;
  }
  for (const TTrameArrivee& T : Administrateur.TramesArrivees())
    if (const auto O = Administrateur.Decoder(T.Octets);
        O && O->Code == 0x90004 && (O->Donnees.size() != 5 || O->Donnees[0] != 1)) {
      Raison = "the edit was refused";
      return -1;
    }
  THorloge::time_point Derniere = Debut;
  for (auto& C : Clients) {
    const TTrameArrivee& T = C->TramesArrivees().front();
    const auto O = C->Decoder(T.Octets);
    if (!O || O->Code != 0x90003 || O->Donnees.size() < 9 || O->Donnees[0] != 0 || LireU32A(O->Donnees, 1) != 2) {
      Raison = "a client received something else than the creation of a user";
      return -1;
    }
    Derniere = std::max(Derniere, T.Arrivee);
  }
  if (Clients.empty()) {
    for (const TTrameArrivee& T : Administrateur.TramesArrivees())
      if (const auto O = Administrateur.Decoder(T.Octets); O && O->Code == 0x90004) Derniere = T.Arrivee;
  }
  return std::chrono::duration<double>(Derniere - Debut).count();
}

// Best of at most RepetitionsDiffusion edits within the budget; -1 with Raison on a failure. Processeur:
// the controller's processor time per edit in ms, over all of them (the directory's save included).
double MeilleureDiffusion(TBanc& Banc, const TControleurBanc& Controleur, TPiloteClients& Pilote,
                          TClientBanc& Administrateur, std::vector<std::unique_ptr<TClientBanc>>& Clients,
                          std::vector<std::string>& CodesNeufs, int& Fois, double& Processeur, std::string& Raison) {
  double Meilleur = 1e30, Total = 0;
  const long ProcesseurAvant = Controleur.TempsProcesseurMs();
  for (Fois = 0; Fois < RepetitionsDiffusion && (Fois == 0 || Total < Banc.Budget()) && !CodesNeufs.empty(); ++Fois) {
    const std::string Code = CodesNeufs.back();
    CodesNeufs.pop_back();
    const double S = UneDiffusion(Pilote, Administrateur, Clients, Code, Raison);
    if (S < 0) return -1;
    Total += S;
    Meilleur = std::min(Meilleur, S);
  }
  Processeur = static_cast<double>(Controleur.TempsProcesseurMs() - ProcesseurAvant) / std::max(Fois, 1);
  return Meilleur;
}

}  // namespace

void MesurerConnexionsControleur(TBanc& Banc) {
  std::vector<std::string> Noms;
  for (std::size_t C : {1, 16, 64, 256})
    for (const char* Figure : {"controleur.connexions", "controleur.connexion.mediane", "controleur.connexion.p99"})
      Noms.push_back(Figure + Suffixe(C));
  const std::vector<std::string> Codes = CodesUtilisateurs(UtilisateursPoigneesDeMain);
  auto Controleur = Lancer(Banc, Banc.Dossier() + "/controleur", Codes, Noms);
  if (!Controleur) return;
  for (std::size_t C : {1, 16, 64, 256}) MesurerPoigneesDeMain(Banc, *Controleur, Codes, C);
  Terminer(Controleur);
}

void MesurerAnnuaireControleur(TBanc& Banc) {
  MesurerVidageAnnuaire(Banc, 1000);
  MesurerVidageAnnuaire(Banc, 10000);
}

void MesurerDiffusionControleur(TBanc& Banc) {
  const std::vector<std::size_t> Tailles = {100, 1000};
  std::vector<std::string> Noms;
  for (std::size_t N : Tailles) Noms.push_back("controleur.diffusion" + Suffixe(N));
  // Codes beyond those of the directory, one per edit.
  std::vector<std::string> CodesNeufs = CodesUtilisateurs(UtilisateursDiffusion + 3 * RepetitionsDiffusion);
  const std::vector<std::string> Codes(CodesNeufs.begin(), CodesNeufs.begin() + UtilisateursDiffusion);
  CodesNeufs.erase(CodesNeufs.begin(), CodesNeufs.begin() + UtilisateursDiffusion);
  auto Controleur = Lancer(Banc, Banc.Dossier() + "/controleur", Codes, Noms);
  if (!Controleur) return;
  TPiloteClients Pilote(Controleur->PortTcp());
  std::vector<std::unique_ptr<TClientBanc>> Administrateurs;
  Administrateurs.push_back(std::make_unique<TClientBanc>());
  TClientBanc& Administrateur = *Administrateurs.back();
  uint32_t Source = 0;
  std::string Raison;
  if (!Loguer(Pilote, Administrateurs, 0, {"SPR"}, Source, Raison)) {
    for (const std::string& N : Noms) Banc.Echec(N, "the administrator: " + Raison);
    return Terminer(Controleur);
  }
  Administrateur.SetPassif(true);

  // The edit alone: its answer to the administrator with nobody else logged in.
  std::vector<std::unique_ptr<TClientBanc>> Clients;
  int Fois = 0;
  double ProcesseurSeule = 0, Processeur = 0;
  const double Seule =
      MeilleureDiffusion(Banc, *Controleur, Pilote, Administrateur, Clients, CodesNeufs, Fois, ProcesseurSeule, Raison);
  if (Seule < 0) {
    for (const std::string& N : Noms) Banc.Echec(N, "the edit alone: " + Raison);
    return Terminer(Controleur);
  }
  for (std::size_t N : Tailles) {
    const std::string Nom = "controleur.diffusion" + Suffixe(N);
    const std::size_t Depuis = Clients.size();
    while (Clients.size() < N) Clients.push_back(std::make_unique<TClientBanc>());
    if (!Loguer(Pilote, Clients, Depuis, Codes, Source, Raison)) {
      Banc.Echec(Nom, Raison);
      break;
    }
    for (auto& C : Clients) C->SetPassif(true);
    const double S =
        MeilleureDiffusion(Banc, *Controleur, Pilote, Administrateur, Clients, CodesNeufs, Fois, Processeur, Raison);
    if (S < 0) {
      Banc.Echec(Nom, Raison);
      break;
    }
    Banc.Publier(Nom, S * 1000, "ms",
                 "a user created by a logged-in administrator until the last of " + Nombre(N) +
                     " other logged-in clients had the change (the edit alone, answered to nobody else: " +
                     Valeur(Seule * 1000) + " ms, the controller's processor time " + Valeur(ProcesseurSeule) +
                     " ms per edit); best of " + std::to_string(Fois) + ", the controller's processor time " +
                     Valeur(Processeur) + " ms per edit");
  }
  Terminer(Controleur);
}

namespace {

// The controller's resident memory per idle connection with N of them (each has received its
// connection number, nothing more), connected in waves of at most 1,000 waiting for their number
// (the listening queue and the loopback's handshakes stay within bounds).
void MesurerConnexionsInactives(TBanc& Banc, std::size_t N) {
  const std::string Nom = "controleur.memoire" + Suffixe(N);
  // Both processes need a descriptor per connection, and some more; the controller keeps a reserve
  // below its limit, where it would close idle connections to make room.
  const std::size_t Reserve = ReserveDescripteurs(N + 1000);
  if (LeverLimiteDescripteurs(N + 1000 + Reserve) < N + 100 + Reserve) {
    Banc.Echec(Nom, "the descriptor limit (" + Nombre(LeverLimiteDescripteurs()) + ") cannot hold " + Nombre(N) +
                        " connections: raise the hard limit (ulimit -Hn) or ask fewer (--inactives)");
    return;
  }
  auto Controleur = Lancer(Banc, Banc.Dossier() + "/controleur", {}, {Nom});
  if (!Controleur) return;
  TPiloteClients Pilote(Controleur->PortTcp());
  // The controller settles after its start (its first timers, the lazily made pieces).
  Pilote.Executer([] { return false; }, 0.5);
  const long Avant = Controleur->MemoireResidenteKio();
  std::vector<std::unique_ptr<TClientBanc>> Clients;
  Clients.reserve(N);
  uint32_t Source = 0;
  const auto Debut = THorloge::now();
  std::size_t Numerotes = 0, Echecs = 0;
  std::string Raison;
  const auto Compter = [&] {
    Numerotes = Echecs = 0;
    for (const auto& C : Clients) {
      if (C->Etape() == TClientBanc::EtapeConnecte) ++Numerotes;
      if (C->Etape() == TClientBanc::EtapeEchec) {
        if (Raison.empty()) Raison = C->Raison();
        ++Echecs;
      }
    }
  };
  constexpr std::size_t Vague = 1000;
  while (Clients.size() < N && Echecs == 0) {
    const std::size_t Fin = std::min(N, Clients.size() + Vague);
    const std::size_t Depuis = Clients.size();
    while (Clients.size() < Fin) {
      Clients.push_back(std::make_unique<TClientBanc>());
      Clients.back()->SetUtilisateur("", false);
      Pilote.Connecter(*Clients.back(), Source++);
    }
    const bool Fini = Pilote.Executer(
        [&] {
          return std::all_of(Clients.begin() + static_cast<std::ptrdiff_t>(Depuis), Clients.end(), [](const auto& C) {
            return C->Etape() == TClientBanc::EtapeConnecte || C->Etape() == TClientBanc::EtapeEchec;
          });
        },
        DelaiEtape);
    Compter();
    if (!Fini && Raison.empty()) Raison = "a wave of connections got no number within " + Valeur(DelaiEtape) + " s";
    if (!Fini) break;
  }
  const double Duree = Secondes(Debut);
  Compter();
  if (Numerotes != N) {
    Banc.Echec(Nom, Nombre(Numerotes) + " of " + Nombre(N) + " connections got their number" +
                        (Raison.empty() ? std::string() : ": " + Raison));
    return Terminer(Controleur);
  }
  Pilote.Executer([] { return false; }, 0.5);
  const long Apres = Controleur->MemoireResidenteKio();
  // Every connection is still there, and the controller still answers.
  Pilote.Executer([] { return false; }, 0.5);
  Compter();
  if (Avant <= 0 || Apres <= 0 || !Controleur->EnVie() || Numerotes != N) {
    Banc.Echec(Nom, !Controleur->EnVie() ? "the controller ended"
                    : Numerotes != N     ? "connections were lost"
                                         : "VmRSS of the controller unreadable");
    return Terminer(Controleur);
  }
  Banc.Publier(Nom, static_cast<double>(Apres - Avant) / static_cast<double>(N), "KiB",
               "resident memory per idle connection (connection number received, nothing else): VmRSS " +
                   Valeur(Avant / 1024.0) + " MiB with no connection, " + Valeur(Apres / 1024.0) + " MiB with " +
                   Nombre(N) + " (connected in " + Valeur(Duree) + " s from " + Nombre(std::min<std::size_t>(N, 250)) +
                   " loopback addresses)");
  for (auto& C : Clients) C->Fermer();
  Terminer(Controleur);
}

}  // namespace

void MesurerMemoireControleur(TBanc& Banc) { MesurerConnexionsInactives(Banc, 1000); }

void MesurerConnexionsInactivesControleur(TBanc& Banc) {
  MesurerConnexionsInactives(Banc, Banc.Controleur().Inactives);
}

}  // namespace kz::banc
