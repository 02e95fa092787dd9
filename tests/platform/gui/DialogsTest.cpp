// The toolkit's file window as the program opens it: in the program's language whatever the system's
// (the application's locale, French): the type of a folder, the sizes and the dates, and a date
// column that shows a whole date.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utime.h>

#include <QAbstractItemModel>
#include <QApplication>
#include <QEventLoop>
#include <QFileDialog>
#include <QHeaderView>
#include <QTimer>
#include <QTreeView>
#include <algorithm>
#include <chrono>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <thread>

#include "platform/gui/Dialogs.h"
#include "platform/gui/EnvironnementGui.h"
#include "platform/net/BoucleEvenements.h"

namespace kz {
namespace {

namespace fs = std::filesystem;

// Runs Action inside the dialog's loop once Condition holds (about five seconds of turns at most).
void QuandPret(std::function<bool()> Condition, std::function<void()> Action, int Essais = 1000) {
  Application()->Boucle().Poster([Condition = std::move(Condition), Action = std::move(Action), Essais]() mutable {
    if (Condition()) {
      Action();
    } else if (Essais > 0) {
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
      QuandPret(std::move(Condition), std::move(Action), Essais - 1);
    } else {
      ADD_FAILURE() << "the file window never showed the folder";
      if (auto* D = qobject_cast<QFileDialog*>(QApplication::activeModalWidget())) D->reject();
    }
  });
}

// The end asked on the loop over the toolkit (a stop signal read on its set) ends a run of the
// toolkit's own too (a message box, the file window's "file not found" box), which does not look at
// the loop's quit: the program ends whatever box is open, and a run started after it returns at once.
TEST(FinDemandee, EndsARunOfTheToolkitsOwn) {
  auto Boucle = CreerBoucleEvenementsSysteme();
  int Tube[2];
  ASSERT_EQ(::pipe(Tube), 0);
  Boucle->SurveillerDescripteur(Tube[0], TypeSurveillance::Lecture, [&] { Boucle->Quitter(); });
  QEventLoop Boite;
  QTimer::singleShot(30000, &Boite, [&] { Boite.exit(2); });  // only bounds a quit that never comes
  QTimer::singleShot(0, &Boite, [&] { ASSERT_EQ(::write(Tube[1], "x", 1), 1); });
  EXPECT_EQ(Boite.exec(), 0);
  EXPECT_TRUE(Boucle->QuitterDemande());
  QEventLoop Suivante;
  QTimer::singleShot(30000, &Suivante, [&] { Suivante.exit(2); });
  EXPECT_EQ(Suivante.exec(), -1);
  Boucle.reset();
  ::close(Tube[0]);
  ::close(Tube[1]);
  // The other tests of this program run the toolkit's runs again: a run of the application's own
  // clears the end.
  QTimer::singleShot(0, [] { QCoreApplication::quit(); });
  QCoreApplication::exec();
}

TEST(FenetreFichiers, TypesSizesAndDatesAreInTheProgramsLanguageAndTheDateColumnShowsAWholeDate) {
  ASSERT_EQ(Application()->Locale(), "fr_FR");
  char Modele[] = "/tmp/kz-dialogue-XXXXXX";
  ASSERT_NE(::mkdtemp(Modele), nullptr);
  const fs::path Dossier = Modele;
  fs::create_directory(Dossier / "sous");
  std::ofstream(Dossier / "a.txt") << "abc";
  // Dated 28 December 2025, 20:58 local time.
  std::tm Moment{};
  Moment.tm_year = 125, Moment.tm_mon = 11, Moment.tm_mday = 28, Moment.tm_hour = 20, Moment.tm_min = 58;
  Moment.tm_isdst = -1;
  const utimbuf Dates{std::mktime(&Moment), std::mktime(&Moment)};
  ASSERT_EQ(::utime((Dossier / "a.txt").c_str(), &Dates), 0);

  struct TVu {
    QString Type, Taille, Date;
    QString Titre;
    int LargeurDate = 0, LargeurTexte = 0;
  } Vu;
  // The row of that name in the window's detailed list, as the list shows it.
  const auto Ligne = [](QFileDialog* D, const QString& Nom) {
    auto* Vue = D->findChild<QTreeView*>("treeView");
    if (!Vue || !Vue->model()) return QModelIndex();
    const QAbstractItemModel* M = Vue->model();
    const QModelIndex Racine = Vue->rootIndex();
    for (int R = 0; R < M->rowCount(Racine); ++R)
      if (M->index(R, 0, Racine).data().toString() == Nom) return M->index(R, 0, Racine);
    return QModelIndex();
  };
  TPtr<TOpenDialog> D(Create<TOpenDialog>(Application()));
  D->InitialDir = Dossier.string();
  QuandPret(
      [&] {
        auto* F = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        return F && Ligne(F, "sous").isValid() && Ligne(F, "a.txt").isValid() &&
               !Ligne(F, "a.txt").siblingAtColumn(3).data().toString().isEmpty();
      },
      [&] {
        auto* F = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        const QModelIndex Sous = Ligne(F, "sous"), Fichier = Ligne(F, "a.txt");
        Vu.Type = Sous.siblingAtColumn(2).data().toString();
        Vu.Taille = Fichier.siblingAtColumn(1).data().toString();
        Vu.Date = Fichier.siblingAtColumn(3).data().toString();
        auto* Vue = F->findChild<QTreeView*>("treeView");
        Vu.Titre = Vue->model()->headerData(3, Qt::Horizontal).toString();
        Vu.LargeurDate = Vue->header()->sectionSize(3);
        Vu.LargeurTexte = std::max(Vue->fontMetrics().horizontalAdvance(Vu.Date),
                                   Vue->header()->fontMetrics().horizontalAdvance(Vu.Titre));
        F->reject();
      });
  EXPECT_FALSE(D->Execute());
  EXPECT_EQ(Vu.Type, "Dossier");
  EXPECT_EQ(Vu.Taille, "3 octets");
  EXPECT_EQ(Vu.Date, "28/12/2025 20:58");
  EXPECT_EQ(Vu.Titre, QString::fromUtf16(u"Dernière modification"));
  // The whole date and the whole title, with a margin on each side.
  EXPECT_GE(Vu.LargeurDate, Vu.LargeurTexte + 8) << "the date column cuts its date or its title";
  fs::remove_all(Dossier);
}

}  // namespace
}  // namespace kz
