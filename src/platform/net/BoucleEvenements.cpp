#include "platform/net/BoucleEvenements.h"

#include <sys/epoll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QEventLoop>
#include <QObject>
#include <QSocketNotifier>
#include <QThread>
#include <QTimer>
#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <limits>
#include <map>
#include <set>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/net/BoucleEvenementsQt.h"
#include "platform/rtl/Descripteur.h"
#include "platform/rtl/RaisonSysteme.h"
#include "platform/rtl/SysUtils.h"
#include "platform/rtl/Verrous.h"

namespace kz {

namespace {

IBoucleEvenements* Courante = nullptr;
// The loop of a thread that runs one of its own (a network loop); null on the others.
thread_local IBoucleEvenements* CouranteDuThread = nullptr;

// The calls to run at the end of the turn of ready descriptors being dispatched on this thread; null
// outside a turn.
thread_local std::vector<std::function<void()>>* AppelsFinTour = nullptr;
// The count of descriptors ready in that turn.
thread_local std::size_t PretsTour = 0;

// Descriptor watches are gathered in one epoll set. Qt's dispatcher watches that set's single
// descriptor (Qt polls every descriptor it watches at every turn of the loop, so with one notifier per
// connection each event would cost as much as the number of connections); the loop without Qt waits
// on the set itself.
class TEnsembleSurveillances {
 public:
  TEnsembleSurveillances() : FEpoll(::epoll_create1(EPOLL_CLOEXEC)) {}
  TEnsembleSurveillances(const TEnsembleSurveillances&) = delete;
  TEnsembleSurveillances& operator=(const TEnsembleSurveillances&) = delete;

  int Epoll() const { return FEpoll.Fd(); }

  // Puts the loop's own wake-up in the set (read direction): it wakes a wait, and is neither
  // dispatched nor counted in a turn.
  bool AjouterReveil(int Descripteur) {
    epoll_event E{};
    E.events = EPOLLIN;
    E.data.fd = Descripteur;
    if (::epoll_ctl(Epoll(), EPOLL_CTL_ADD, Descripteur, &E) != 0) return false;
    FReveil = Descripteur;
    return true;
  }

  // The identifiers of the loop's watches and timers alike, never given twice.
  TIdentifiantSurveillance NouvelIdentifiant() { return ++FDernierId; }

  TIdentifiantSurveillance Ajouter(int Descripteur, TypeSurveillance Sens, std::function<void()> Rappel) {
    const TIdentifiantSurveillance Id = NouvelIdentifiant();
    TSurveillance& S = FSurveillances[Id];
    S.Descripteur = Descripteur;
    S.Sens = Sens;
    S.Rappel = std::make_shared<std::function<void()>>(std::move(Rappel));
    FDescripteurs[Descripteur].push_back(Id);
    MettreAJourDescripteur(Descripteur);
    return Id;
  }

  // Forgets every watch (their calls go now), leaving the set itself open.
  void Vider() {
    FSurveillances.clear();
    FDescripteurs.clear();
    FInscrits.clear();
  }

  // False when Id is no watch of the set.
  bool Retirer(TIdentifiantSurveillance Id) {
    auto It = FSurveillances.find(Id);
    if (It == FSurveillances.end()) return false;
    const int Descripteur = It->second.Descripteur;
    FSurveillances.erase(It);
    auto D = FDescripteurs.find(Descripteur);
    if (D == FDescripteurs.end()) return true;
    std::erase(D->second, Id);
    MettreAJourDescripteur(Descripteur);
    return true;
  }

  // Waits at most Attente milliseconds (0: not at all, -1: without limit) and dispatches the ready
  // descriptors, a batch at a time, as one turn (ApresDescripteursPrets). A descriptor that is
  // readable, closed or in error calls its read watches, one that is writable or in error its write
  // watches, as Qt's notifiers did.
  void Distribuer(int Attente) {
    epoll_event Evenements[64];
    int N = ::epoll_wait(Epoll(), Evenements, 64, Attente);
    if (N < 0) N = 0;
    int Prets = N;
    for (int I = 0; I < N; ++I)
      if (Evenements[I].data.fd == FReveil) --Prets;
    if (Prets == 0) return;
    std::vector<std::function<void()>> FinTour;
    // A nested loop run from a callback has turns of its own. The turn lasts until its end calls are
    // made: a call that an end call asks for (a batch of answers closed at the turn's end hands its
    // sockets to their writing loop, which asks for the turn's end) is made after it, in that turn.
    struct TTour {
      std::vector<std::function<void()>>* Precedent;
      std::size_t PretsPrecedents;
      std::vector<std::function<void()>>& Appels;
      TTour(std::vector<std::function<void()>>& A, int Prets)
          : Precedent(AppelsFinTour), PretsPrecedents(PretsTour), Appels(A) {
        AppelsFinTour = &A;
        PretsTour = Prets > 0 ? static_cast<std::size_t>(Prets) : 0;
      }
      ~TTour() {
        for (std::size_t I = 0; I < Appels.size(); ++I) {
          // The list may grow while the call runs.
          const std::function<void()> Appel = std::move(Appels[I]);
          Appel();
        }
        AppelsFinTour = Precedent;
        PretsTour = PretsPrecedents;
      }
    } Tour(FinTour, Prets);
    for (int I = 0; I < N; ++I) {
      const auto D = FDescripteurs.find(Evenements[I].data.fd);
      if (D == FDescripteurs.end()) continue;
      const uint32_t Etat = Evenements[I].events;
      const bool Lisible = Etat & (EPOLLIN | EPOLLHUP | EPOLLERR);
      const bool Inscriptible = Etat & (EPOLLOUT | EPOLLHUP | EPOLLERR);
      // A call may stop or start any watch: the list is taken as it stands now.
      const std::vector<TIdentifiantSurveillance> Ids = D->second;
      for (TIdentifiantSurveillance Id : Ids) {
        const auto S = FSurveillances.find(Id);
        if (S == FSurveillances.end()) continue;
        if (!(S->second.Sens == TypeSurveillance::Lecture ? Lisible : Inscriptible)) continue;
        const std::shared_ptr<std::function<void()>> Rappel = S->second.Rappel;
        (*Rappel)();
      }
    }
  }

 private:
  // A descriptor watch: its descriptor, its direction and its call, shared so that a call that stops
  // its own watch runs to its end.
  struct TSurveillance {
    int Descripteur = -1;
    TypeSurveillance Sens = TypeSurveillance::Lecture;
    std::shared_ptr<std::function<void()>> Rappel;
  };

  // The epoll registration of a descriptor follows the directions its watches ask for; a descriptor
  // watched no more leaves the set (its owner stops the watches before closing it).
  void MettreAJourDescripteur(int Descripteur) {
    if (Epoll() < 0) return;
    auto D = FDescripteurs.find(Descripteur);
    uint32_t Masque = 0;
    if (D != FDescripteurs.end())
      for (TIdentifiantSurveillance Id : D->second)
        if (const auto S = FSurveillances.find(Id); S != FSurveillances.end())
          Masque |= S->second.Sens == TypeSurveillance::Lecture ? EPOLLIN : EPOLLOUT;
    if (Masque == 0) {
      if (D != FDescripteurs.end()) FDescripteurs.erase(D);
      if (Inscrit(Descripteur)) {
        FInscrits[static_cast<std::size_t>(Descripteur)] = false;
        ::epoll_ctl(Epoll(), EPOLL_CTL_DEL, Descripteur, nullptr);
      }
      return;
    }
    epoll_event E{};
    E.events = Masque;
    E.data.fd = Descripteur;
    // A descriptor in the set changes its directions, a new one joins it. A descriptor closed while
    // watched left the set by itself: it is added again; one the set still holds is changed.
    if (!Inscrit(Descripteur)) {
      if (FInscrits.size() <= static_cast<std::size_t>(Descripteur))
        FInscrits.resize(static_cast<std::size_t>(Descripteur) + 1, false);
      FInscrits[static_cast<std::size_t>(Descripteur)] = true;
      if (::epoll_ctl(Epoll(), EPOLL_CTL_ADD, Descripteur, &E) != 0 && errno == EEXIST)
        ::epoll_ctl(Epoll(), EPOLL_CTL_MOD, Descripteur, &E);
    } else if (::epoll_ctl(Epoll(), EPOLL_CTL_MOD, Descripteur, &E) != 0 && errno == ENOENT) {
      ::epoll_ctl(Epoll(), EPOLL_CTL_ADD, Descripteur, &E);
    }
  }

  bool Inscrit(int Descripteur) const {
    return Descripteur >= 0 && static_cast<std::size_t>(Descripteur) < FInscrits.size() &&
           FInscrits[static_cast<std::size_t>(Descripteur)];
  }

  TDescripteur FEpoll;
  // The loop's wake-up (AjouterReveil), -1 without one.
  int FReveil = -1;
  TIdentifiantSurveillance FDernierId = 0;
  std::map<TIdentifiantSurveillance, TSurveillance> FSurveillances;
  // The watches of each descriptor, in the order they were made.
  std::unordered_map<int, std::vector<TIdentifiantSurveillance>> FDescripteurs;
  // Whether each descriptor is in the epoll set, by descriptor (they are small numbers).
  std::vector<bool> FInscrits;
};

// The calls posted to a loop from any thread, and the event descriptor that wakes the loop for them or
// for a quit. Each call is made by its posting thread, then run and destroyed by the loop's thread
// alone; the list is under a lock of ours (the thread sanitizer sees it, which it does not see of Qt's
// queue of posted events). The descriptor is written once per burst: only when nothing was signalled
// since the loop last took the calls, and taking them clears it.
class TFilePostes {
 public:
  TFilePostes() : FReveil(::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC)) {}
  TFilePostes(const TFilePostes&) = delete;
  TFilePostes& operator=(const TFilePostes&) = delete;

  int Descripteur() const { return FReveil.Fd(); }
  bool Valide() const { return FReveil.Valide(); }

  // Any thread.
  void Poster(std::function<void()> Appel) { Signaler(&Appel); }
  // Wakes the loop without a call (a quit). Any thread.
  void Reveiller() { Signaler(nullptr); }

  bool EnAttente() {
    const TGardeVerrou Garde(FVerrou);
    return !FPostes.empty();
  }

  // Runs the calls posted before now, in order; those they post wait for the next time. The descriptor
  // is cleared with the taking, under the lock: a call posted after it writes it again, so none is left
  // without a wake-up (a write that comes late only wakes the loop for nothing).
  bool Executer() {
    std::vector<std::function<void()>> Postes;
    {
      const TGardeVerrou Garde(FVerrou);
      Postes.swap(FPostes);
      if (std::exchange(FSignale, false)) {
        uint64_t Compte = 0;
        [[maybe_unused]] const ssize_t Lus = ::read(FReveil.Fd(), &Compte, sizeof Compte);
      }
    }
    for (std::function<void()>& Appel : Postes) {
      Appel();
      Appel = nullptr;
    }
    return !Postes.empty();
  }

  // Destroys the calls not run, on the loop's thread (the loop goes).
  void Vider() {
    std::vector<std::function<void()>> Postes;
    const TGardeVerrou Garde(FVerrou);
    Postes.swap(FPostes);
  }

 private:
  // Queues Appel (if any) and writes the descriptor unless it was written since the last taking.
  void Signaler(std::function<void()>* Appel) {
    bool Ecrire = false;
    {
      const TGardeVerrou Garde(FVerrou);
      if (Appel) FPostes.push_back(std::move(*Appel));
      Ecrire = !std::exchange(FSignale, true);
    }
    if (!Ecrire) return;
    const uint64_t Un = 1;
    // The counter cannot overflow here (it is cleared at every taking): a failed write leaves it set.
    [[maybe_unused]] const ssize_t Ecrits = ::write(FReveil.Fd(), &Un, sizeof Un);
  }

  TDescripteur FReveil;
  TVerrou FVerrou;
  std::vector<std::function<void()>> FPostes KZ_GARDE_PAR(FVerrou);
  // The descriptor was written since the calls were last taken.
  bool FSignale KZ_GARDE_PAR(FVerrou) = false;
};

// What both loops share: their descriptor watches, in one epoll set, and their posted calls, whose
// event descriptor sits in that set.
class TBoucleEpoll : public IBoucleEvenements {
 public:
  TBoucleEpoll() {
    if (FEnsemble.Epoll() < 0 || !FPostes.Valide() || !FEnsemble.AjouterReveil(FPostes.Descripteur()))
      throw EOSError("Boucle d'événements impossible à créer : " + SysErrorMessage(errno));
  }

  TIdentifiantSurveillance SurveillerDescripteur(int Descripteur, TypeSurveillance Sens,
                                                 std::function<void()> Rappel) override {
    return FEnsemble.Ajouter(Descripteur, Sens, std::move(Rappel));
  }

  void Poster(std::function<void()> Appel) override { FPostes.Poster(std::move(Appel)); }

  void Quitter() override {
    FQuitter = true;
    FPostes.Reveiller();
  }

  bool QuitterDemande() const override { return FQuitter; }

 protected:
  TEnsembleSurveillances FEnsemble;
  TFilePostes FPostes;
  std::atomic<bool> FQuitter{false};
};

class TBoucleQt final : public TBoucleEpoll {
 public:
  explicit TBoucleQt(const TFabriqueApplicationQt& Fabrique) {
    if (!QCoreApplication::instance()) {
      static int Argc = 1;
      static char Nom[] = "controleur";
      static char* Argv[] = {Nom, nullptr};
      FApplication = Fabrique ? Fabrique(Argc, Argv) : std::make_unique<QCoreApplication>(Argc, Argv);
    }
    FContexte = std::make_unique<QObject>();
    // A turn of the set: the calls posted before it, then its ready descriptors.
    FNotificateurEpoll = std::make_unique<QSocketNotifier>(FEnsemble.Epoll(), QSocketNotifier::Read, FContexte.get());
    QObject::connect(FNotificateurEpoll.get(), &QSocketNotifier::activated, FContexte.get(), [this] {
      FPostes.Executer();
      FEnsemble.Distribuer(0);
      // The end asked (a stop signal, the application's end) ends the toolkit's own runs too: a message
      // box, the file window's "file not found" box, which do not see FQuitter and would hold the end
      // until someone closed them. Ours see FQuitter. Once ended so, a run the toolkit starts later
      // returns at once: the program is ending.
      if (FQuitter && QThread::currentThread()->loopLevel() > 0) QCoreApplication::exit(0);
    });
  }

  // The watches' and posted calls go first, before any Qt object of the loop.
  ~TBoucleQt() override {
    FEnsemble.Vider();
    FMinuteries.clear();
    FPostes.Vider();
    FNotificateurEpoll.reset();
    FContexte.reset();
  }

  TIdentifiantSurveillance DemarrerMinuterie(int32_t Millisecondes, bool Repetee,
                                             std::function<void()> Rappel) override {
    const auto Id = FEnsemble.NouvelIdentifiant();
    auto Minuterie = std::make_unique<QTimer>(FContexte.get());
    Minuterie->setSingleShot(!Repetee);
    Minuterie->setInterval(Millisecondes < 0 ? 0 : Millisecondes);
    QObject::connect(Minuterie.get(), &QTimer::timeout, FContexte.get(),
                     [this, Id, Repetee, Rappel = std::move(Rappel)] {
                       // Qt may take its timers before the set in a turn: the calls posted before
                       // the turn run first all the same.
                       FPostes.Executer();
                       if (!FMinuteries.count(Id)) return;
                       // A one-shot timer is forgotten before its call, so the call may start another.
                       std::function<void()> Appel = Rappel;
                       if (!Repetee) Arreter(Id);
                       Appel();
                     });
    Minuterie->start();
    FMinuteries[Id] = std::move(Minuterie);
    return Id;
  }

  // Qt objects are not destroyed from inside their own signal: a timer is disabled now, deleted later.
  void Arreter(TIdentifiantSurveillance Identifiant) override {
    if (FEnsemble.Retirer(Identifiant)) return;
    auto It = FMinuteries.find(Identifiant);
    if (It == FMinuteries.end()) return;
    It->second->stop();
    It->second.release()->deleteLater();
    FMinuteries.erase(It);
  }

  void Executer() override {
    if (FQuitter) return;
    FNiveaux.fetch_add(1);
    while (!FQuitter) {
      BrancherAvantBlocage();
      QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    FNiveaux.fetch_sub(1);
  }

  bool ExecuterJusqua(const std::function<bool()>& Condition) override {
    FNiveaux.fetch_add(1);
    bool Resultat = Condition();
    while (!Resultat && !FQuitter) {
      BrancherAvantBlocage();
      QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
      Resultat = Condition();
    }
    FNiveaux.fetch_sub(1);
    return Resultat;
  }

  void TraiterEnAttente() override { QCoreApplication::processEvents(QEventLoop::AllEvents); }

  void DefinirAvantBlocage(std::function<void()> Rappel) override {
    FAvantBlocage = std::move(Rappel);
    FBranche = false;
    BrancherAvantBlocage();
  }

 private:
  void BrancherAvantBlocage() {
    if (FBranche) return;
    auto* Dispatcher = QAbstractEventDispatcher::instance();
    if (!Dispatcher) return;
    QObject::connect(Dispatcher, &QAbstractEventDispatcher::aboutToBlock, FContexte.get(), [this] {
      if (FAvantBlocage && !FDansAvantBlocage) {
        FDansAvantBlocage = true;
        FAvantBlocage();
        FDansAvantBlocage = false;
      }
    });
    FBranche = true;
  }

  std::unique_ptr<QCoreApplication> FApplication;
  std::unique_ptr<QObject> FContexte;
  std::unique_ptr<QSocketNotifier> FNotificateurEpoll;
  std::map<TIdentifiantSurveillance, std::unique_ptr<QTimer>> FMinuteries;
  std::atomic<int> FNiveaux{0};
  std::function<void()> FAvantBlocage;
  bool FBranche = false;
  bool FDansAvantBlocage = false;
};

// The loop without Qt: it waits on its epoll set itself, with its timers' next due time as the limit,
// and the posted calls' event descriptor in the set wakes it for a posted call or a quit. A turn runs
// the calls posted before it started, then the timers due, then the ready descriptors.
class TBoucleAutonome final : public TBoucleEpoll {
 public:
  TIdentifiantSurveillance DemarrerMinuterie(int32_t Millisecondes, bool Repetee,
                                             std::function<void()> Rappel) override {
    const auto Id = FEnsemble.NouvelIdentifiant();
    TMinuterie& M = FMinuteries[Id];
    M.Intervalle = std::chrono::milliseconds(Millisecondes < 0 ? 0 : Millisecondes);
    M.Repetee = Repetee;
    M.Echeance = std::chrono::steady_clock::now() + M.Intervalle;
    M.Rappel = std::make_shared<std::function<void()>>(std::move(Rappel));
    FEcheances.insert({M.Echeance, Id});
    return Id;
  }

  void Arreter(TIdentifiantSurveillance Identifiant) override {
    if (FEnsemble.Retirer(Identifiant)) return;
    const auto It = FMinuteries.find(Identifiant);
    if (It == FMinuteries.end()) return;
    FEcheances.erase({It->second.Echeance, Identifiant});
    FMinuteries.erase(It);
  }

  void Executer() override {
    while (!FQuitter) Tourner(true);
  }

  bool ExecuterJusqua(const std::function<bool()>& Condition) override {
    bool Resultat = Condition();
    while (!Resultat && !FQuitter) {
      Tourner(true);
      Resultat = Condition();
    }
    return Resultat;
  }

  void TraiterEnAttente() override { Tourner(false); }

  void DefinirAvantBlocage(std::function<void()> Rappel) override { FAvantBlocage = std::move(Rappel); }

 private:
  using TInstant = std::chrono::steady_clock::time_point;
  struct TMinuterie {
    std::chrono::milliseconds Intervalle{0};
    bool Repetee = false;
    TInstant Echeance;
    std::shared_ptr<std::function<void()>> Rappel;
  };

  // Bloquer: wait for an event when the turn found nothing to do (the idle hook runs first).
  void Tourner(bool Bloquer) {
    bool Fait = FPostes.Executer();
    Fait = DeclencherMinuteries() || Fait;
    int Attente = 0;
    if (Bloquer && !Fait && !FQuitter) {
      if (FAvantBlocage && !FDansAvantBlocage) {
        FDansAvantBlocage = true;
        FAvantBlocage();
        FDansAvantBlocage = false;
      }
      Attente = AttenteMinuteries();
      if (FPostes.EnAttente() || FQuitter) Attente = 0;
    }
    // The wake-up is cleared by the next turn's taking of the posted calls.
    FEnsemble.Distribuer(Attente);
  }

  // The timers due now, in due order (at a tie, the one started first); a one-shot timer is forgotten
  // before its call, so the call may start another; a repeated one is due again an interval later.
  bool DeclencherMinuteries() {
    const TInstant Maintenant = std::chrono::steady_clock::now();
    std::vector<TIdentifiantSurveillance> Dues;
    for (auto It = FEcheances.begin(); It != FEcheances.end() && It->first <= Maintenant; ++It)
      Dues.push_back(It->second);
    for (TIdentifiantSurveillance Id : Dues) {
      const auto It = FMinuteries.find(Id);
      if (It == FMinuteries.end()) continue;  // stopped by an earlier call of this turn
      const std::shared_ptr<std::function<void()>> Rappel = It->second.Rappel;
      FEcheances.erase({It->second.Echeance, Id});
      if (It->second.Repetee) {
        It->second.Echeance = Maintenant + It->second.Intervalle;
        FEcheances.insert({It->second.Echeance, Id});
      } else {
        FMinuteries.erase(It);
      }
      (*Rappel)();
    }
    return !Dues.empty();
  }

  // Milliseconds until the next timer is due, rounded up; -1 without timers.
  int AttenteMinuteries() const {
    if (FEcheances.empty()) return -1;
    const auto Reste = FEcheances.begin()->first - std::chrono::steady_clock::now();
    if (Reste <= Reste.zero()) return 0;
    const auto Ms = std::chrono::ceil<std::chrono::milliseconds>(Reste).count();
    return Ms > std::numeric_limits<int>::max() ? std::numeric_limits<int>::max() : static_cast<int>(Ms);
  }

  std::map<TIdentifiantSurveillance, TMinuterie> FMinuteries;
  std::set<std::pair<TInstant, TIdentifiantSurveillance>> FEcheances;
  std::function<void()> FAvantBlocage;
  bool FDansAvantBlocage = false;
};

}  // namespace

std::unique_ptr<IBoucleEvenements> CreerBoucleEvenementsSysteme() { return std::make_unique<TBoucleQt>(nullptr); }

std::unique_ptr<IBoucleEvenements> CreerBoucleEvenementsAutonome() { return std::make_unique<TBoucleAutonome>(); }

std::unique_ptr<IBoucleEvenements> CreerBoucleEvenementsSurApplication(const TFabriqueApplicationQt& Fabrique) {
  return std::make_unique<TBoucleQt>(Fabrique);
}

IBoucleEvenements* BoucleCourante() { return CouranteDuThread ? CouranteDuThread : Courante; }

bool ApresDescripteursPrets(std::function<void()> Appel) {
  if (!AppelsFinTour) return false;
  AppelsFinTour->push_back(std::move(Appel));
  return true;
}

const void* TourDescripteursCourant() { return AppelsFinTour; }

std::size_t DescripteursPretsTour() { return AppelsFinTour ? PretsTour : 0; }

IBoucleEvenements* DefinirBoucleCourante(IBoucleEvenements* Boucle) {
  IBoucleEvenements* Ancienne = Courante;
  Courante = Boucle;
  return Ancienne;
}

IBoucleEvenements* BoucleDuThread() { return CouranteDuThread; }

IBoucleEvenements* DefinirBoucleDuThread(IBoucleEvenements* Boucle) {
  IBoucleEvenements* Ancienne = CouranteDuThread;
  CouranteDuThread = Boucle;
  return Ancienne;
}

}  // namespace kz
