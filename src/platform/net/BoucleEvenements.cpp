#include "platform/net/BoucleEvenements.h"

#include "platform/net/BoucleEvenementsQt.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QEventLoop>
#include <QObject>
#include <QSocketNotifier>
#include <QTimer>

#include <atomic>
#include <map>

namespace kz {

namespace {

IBoucleEvenements* Courante = nullptr;

class TBoucleQt final : public IBoucleEvenements {
 public:
  explicit TBoucleQt(const TFabriqueApplicationQt& Fabrique) {
    if (!QCoreApplication::instance()) {
      static int Argc = 1;
      static char Nom[] = "controleur";
      static char* Argv[] = {Nom, nullptr};
      FApplication = Fabrique ? Fabrique(Argc, Argv) : std::make_unique<QCoreApplication>(Argc, Argv);
    }
    FContexte = std::make_unique<QObject>();
  }

  ~TBoucleQt() override {
    FSurveillances.clear();
    FContexte.reset();
  }

  TIdentifiantSurveillance SurveillerDescripteur(int Descripteur, TypeSurveillance Sens,
                                                std::function<void()> Rappel) override {
    const auto Id = ++FDernierId;
    auto Notif = std::make_unique<QSocketNotifier>(
        Descripteur, Sens == TypeSurveillance::Lecture ? QSocketNotifier::Read : QSocketNotifier::Write,
        FContexte.get());
    QObject::connect(Notif.get(), &QSocketNotifier::activated, FContexte.get(),
                     [this, Id, Rappel = std::move(Rappel)] {
                       if (FSurveillances.count(Id)) Rappel();
                     });
    FSurveillances[Id].Notificateur = std::move(Notif);
    return Id;
  }

  TIdentifiantSurveillance DemarrerMinuterie(int32_t Millisecondes, bool Repetee,
                                             std::function<void()> Rappel) override {
    const auto Id = ++FDernierId;
    auto Minuterie = std::make_unique<QTimer>(FContexte.get());
    Minuterie->setSingleShot(!Repetee);
    Minuterie->setInterval(Millisecondes < 0 ? 0 : Millisecondes);
    QObject::connect(Minuterie.get(), &QTimer::timeout, FContexte.get(), [this, Id, Repetee, Rappel = std::move(Rappel)] {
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
    QMetaObject::invokeMethod(FContexte.get(), std::move(Appel), Qt::QueuedConnection);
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
    std::unique_ptr<QSocketNotifier> Notificateur;
    std::unique_ptr<QTimer> Minuterie;
  };

  // Qt objects are not destroyed from inside their own signal: disable now, delete later.
  void ArreterPlusTard(TIdentifiantSurveillance Id) {
    auto It = FSurveillances.find(Id);
    if (It == FSurveillances.end()) return;
    if (It->second.Notificateur) {
      It->second.Notificateur->setEnabled(false);
      It->second.Notificateur.release()->deleteLater();
    }
    if (It->second.Minuterie) {
      It->second.Minuterie->stop();
      It->second.Minuterie.release()->deleteLater();
    }
    FSurveillances.erase(It);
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

IBoucleEvenements* DefinirBoucleCourante(IBoucleEvenements* Boucle) {
  IBoucleEvenements* Ancienne = Courante;
  Courante = Boucle;
  return Ancienne;
}

}  // namespace kz
