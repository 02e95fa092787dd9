#include "platform/net/BoucleEvenements.h"

#include <sys/epoll.h>
#include <unistd.h>

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QEvent>
#include <QEventLoop>
#include <QObject>
#include <QSocketNotifier>
#include <QTimer>
#include <algorithm>
#include <atomic>
#include <cerrno>
#include <map>
#include <unordered_map>
#include <vector>

#include "platform/net/BoucleEvenementsQt.h"

namespace kz {

namespace {

IBoucleEvenements* Courante = nullptr;

// A call posted to the loop travels in an event that the loop's thread receives, runs and deletes:
// the call (and what it captured) is made by the posting thread and used and destroyed by the loop's
// thread only. A queued functor of Qt would be shared by both threads through a reference count that
// the thread sanitizer cannot see, and the posting thread could be the one that destroys it.
class TEvenementAppel final : public QEvent {
 public:
  explicit TEvenementAppel(std::function<void()> AAppel) : QEvent(Type()), Appel(std::move(AAppel)) {}
  static QEvent::Type Type() {
    static const auto Valeur = static_cast<QEvent::Type>(QEvent::registerEventType());
    return Valeur;
  }
  std::function<void()> Appel;
};

// The loop's own object: the watches' notifiers and timers hang under it, and it runs the posted calls.
class TContexteBoucle final : public QObject {
 public:
  bool event(QEvent* Evenement) override {
    if (Evenement->type() != TEvenementAppel::Type()) return QObject::event(Evenement);
    static_cast<TEvenementAppel*>(Evenement)->Appel();
    return true;
  }
};

// The calls to run at the end of the turn of ready descriptors being dispatched on this thread; null
// outside a turn.
thread_local std::vector<std::function<void()>>* AppelsFinTour = nullptr;
// The count of descriptors ready in that turn.
thread_local std::size_t PretsTour = 0;

// Descriptor watches are gathered in one epoll set, and Qt's dispatcher watches that set's single
// descriptor: Qt polls every descriptor it watches at every turn of the loop, so with one notifier per
// connection each event would cost as much as the number of connections.
class TBoucleQt final : public IBoucleEvenements {
 public:
  explicit TBoucleQt(const TFabriqueApplicationQt& Fabrique) {
    if (!QCoreApplication::instance()) {
      static int Argc = 1;
      static char Nom[] = "controleur";
      static char* Argv[] = {Nom, nullptr};
      FApplication = Fabrique ? Fabrique(Argc, Argv) : std::make_unique<QCoreApplication>(Argc, Argv);
    }
    FContexte = std::make_unique<TContexteBoucle>();
    FEpoll = ::epoll_create1(EPOLL_CLOEXEC);
    if (FEpoll >= 0) {
      FNotificateurEpoll = std::make_unique<QSocketNotifier>(FEpoll, QSocketNotifier::Read, FContexte.get());
      QObject::connect(FNotificateurEpoll.get(), &QSocketNotifier::activated, FContexte.get(),
                       [this] { DistribuerDescripteurs(); });
    }
  }

  ~TBoucleQt() override {
    FSurveillances.clear();
    FDescripteurs.clear();
    FInscrits.clear();
    FNotificateurEpoll.reset();
    FContexte.reset();
    if (FEpoll >= 0) ::close(FEpoll);
  }

  TIdentifiantSurveillance SurveillerDescripteur(int Descripteur, TypeSurveillance Sens,
                                                 std::function<void()> Rappel) override {
    const auto Id = ++FDernierId;
    TSurveillance& S = FSurveillances[Id];
    S.Descripteur = Descripteur;
    S.Sens = Sens;
    S.Rappel = std::make_shared<std::function<void()>>(std::move(Rappel));
    FDescripteurs[Descripteur].push_back(Id);
    MettreAJourDescripteur(Descripteur);
    return Id;
  }

  TIdentifiantSurveillance DemarrerMinuterie(int32_t Millisecondes, bool Repetee,
                                             std::function<void()> Rappel) override {
    const auto Id = ++FDernierId;
    auto Minuterie = std::make_unique<QTimer>(FContexte.get());
    Minuterie->setSingleShot(!Repetee);
    Minuterie->setInterval(Millisecondes < 0 ? 0 : Millisecondes);
    QObject::connect(Minuterie.get(), &QTimer::timeout, FContexte.get(),
                     [this, Id, Repetee, Rappel = std::move(Rappel)] {
                       if (!FSurveillances.count(Id)) return;
                       // A one-shot timer is forgotten before its call, so the call may start another.
                       std::function<void()> Appel = Rappel;
                       if (!Repetee) ArreterPlusTard(Id);
                       Appel();
                     });
    Minuterie->start();
    FSurveillances[Id].Minuterie = std::move(Minuterie);
    return Id;
  }

  void Arreter(TIdentifiantSurveillance Identifiant) override { ArreterPlusTard(Identifiant); }

  void Poster(std::function<void()> Appel) override {
    QCoreApplication::postEvent(FContexte.get(), new TEvenementAppel(std::move(Appel)));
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

  void Quitter() override {
    FQuitter = true;
    // Wakes the dispatcher if it is blocked, from any thread.
    if (auto* Dispatcher = QAbstractEventDispatcher::instance(FContexte->thread())) Dispatcher->wakeUp();
  }

  bool QuitterDemande() const override { return FQuitter; }

  void DefinirAvantBlocage(std::function<void()> Rappel) override {
    FAvantBlocage = std::move(Rappel);
    FBranche = false;
    BrancherAvantBlocage();
  }

 private:
  struct TSurveillance {
    std::unique_ptr<QTimer> Minuterie;
    // A descriptor watch: its descriptor (-1 for a timer), its direction and its call, shared so that
    // a call that stops its own watch runs to its end.
    int Descripteur = -1;
    TypeSurveillance Sens = TypeSurveillance::Lecture;
    std::shared_ptr<std::function<void()>> Rappel;
  };

  // Qt objects are not destroyed from inside their own signal: disable now, delete later.
  void ArreterPlusTard(TIdentifiantSurveillance Id) {
    auto It = FSurveillances.find(Id);
    if (It == FSurveillances.end()) return;
    if (It->second.Minuterie) {
      It->second.Minuterie->stop();
      It->second.Minuterie.release()->deleteLater();
    }
    const int Descripteur = It->second.Descripteur;
    FSurveillances.erase(It);
    if (Descripteur < 0) return;
    auto D = FDescripteurs.find(Descripteur);
    if (D == FDescripteurs.end()) return;
    std::erase(D->second, Id);
    MettreAJourDescripteur(Descripteur);
  }

  // The epoll registration of a descriptor follows the directions its watches ask for; a descriptor
  // watched no more leaves the set (its owner stops the watches before closing it).
  void MettreAJourDescripteur(int Descripteur) {
    if (FEpoll < 0) return;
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
        ::epoll_ctl(FEpoll, EPOLL_CTL_DEL, Descripteur, nullptr);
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
      if (::epoll_ctl(FEpoll, EPOLL_CTL_ADD, Descripteur, &E) != 0 && errno == EEXIST)
        ::epoll_ctl(FEpoll, EPOLL_CTL_MOD, Descripteur, &E);
    } else if (::epoll_ctl(FEpoll, EPOLL_CTL_MOD, Descripteur, &E) != 0 && errno == ENOENT) {
      ::epoll_ctl(FEpoll, EPOLL_CTL_ADD, Descripteur, &E);
    }
  }

  // The ready descriptors, a batch at a time (the set stays readable while some are left, so Qt's
  // timers and posted calls come in between). A descriptor that is readable, closed or in error
  // calls its read watches, one that is writable or in error its write watches, as Qt's notifiers did.
  void DistribuerDescripteurs() {
    epoll_event Evenements[64];
    const int N = ::epoll_wait(FEpoll, Evenements, 64, 0);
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
    } Tour(FinTour, N);
    for (int I = 0; I < N; ++I) {
      const auto D = FDescripteurs.find(Evenements[I].data.fd);
      if (D == FDescripteurs.end()) continue;
      const uint32_t Prets = Evenements[I].events;
      const bool Lisible = Prets & (EPOLLIN | EPOLLHUP | EPOLLERR);
      const bool Inscriptible = Prets & (EPOLLOUT | EPOLLHUP | EPOLLERR);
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
  int FEpoll = -1;
  std::unique_ptr<QSocketNotifier> FNotificateurEpoll;
  // The watches of each descriptor, in the order they were made.
  std::unordered_map<int, std::vector<TIdentifiantSurveillance>> FDescripteurs;
  // Whether each descriptor is in the epoll set, by descriptor (they are small numbers).
  std::vector<bool> FInscrits;
  bool Inscrit(int Descripteur) const {
    return Descripteur >= 0 && static_cast<std::size_t>(Descripteur) < FInscrits.size() &&
           FInscrits[static_cast<std::size_t>(Descripteur)];
  }
  std::map<TIdentifiantSurveillance, TSurveillance> FSurveillances;
  TIdentifiantSurveillance FDernierId = 0;
  std::atomic<bool> FQuitter{false};
  std::atomic<int> FNiveaux{0};
  std::function<void()> FAvantBlocage;
  bool FBranche = false;
  bool FDansAvantBlocage = false;
};

}  // namespace

std::unique_ptr<IBoucleEvenements> CreerBoucleEvenementsSysteme() { return std::make_unique<TBoucleQt>(nullptr); }

std::unique_ptr<IBoucleEvenements> CreerBoucleEvenementsSurApplication(const TFabriqueApplicationQt& Fabrique) {
  return std::make_unique<TBoucleQt>(Fabrique);
}

IBoucleEvenements* BoucleCourante() { return Courante; }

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

}  // namespace kz
