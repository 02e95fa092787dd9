/*
 * Runs the toolkit's file window for one open request and turns the user's answer back into a
 * path. Execute prepares the dialog on its own stack, opens it, then waits in the application's
 * event loop until it finishes. Inside the dialog, a proxy model stands between the file system
 * model and the list and rewrites the size and date texts. One helper widens the date column
 * before the window is shown, another widens the window afterwards, when real widths are known.
 * FiltresDialogue converts the filter text and shares no state with the rest.
 */
#include "platform/gui/Dialogs.h"

#include <QApplication>
#include <QDateTime>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QIdentityProxyModel>
#include <QLocale>
#include <QScrollBar>
#include <QStyle>
#include <QTreeView>
#include <QWindow>
#include <algorithm>
#include <vector>

#include "platform/gui/Forms.h"
#include "platform/gui/PontQt.h"
#include "platform/net/BoucleEvenements.h"

namespace kz {

KZ_IMPLEMENTER_CLASSE(TOpenDialog)

namespace {

// Strips spaces but not tabs. A text of spaces alone leaves by the early return, since substr
// would throw on npos.
std::string Rogner(const std::string& Texte) {
  const auto Debut = Texte.find_first_not_of(' ');
  if (Debut == std::string::npos) return std::string();
  return Texte.substr(Debut, Texte.find_last_not_of(' ') - Debut + 1);
}

// The file list's sizes and dates in the program's language: the toolkit writes them in the system's
// locale, which the program's language (the default locale) does not change.
class TFichiersSelonLangue final : public QIdentityProxyModel {
 public:
  using QIdentityProxyModel::QIdentityProxyModel;
  QVariant data(const QModelIndex& Index, int Role) const override {
    const auto* Fichiers = qobject_cast<const QFileSystemModel*>(sourceModel());
    if (Role == Qt::DisplayRole && Fichiers && Index.isValid()) {
      // The file system model understands only its own indexes, so the proxy's index is translated
      // before the size or date is asked for.
      const QModelIndex Source = mapToSource(Index);
      // Folders fall through to the base class and keep the text the model gives them.
      if (Index.column() == ColonneTaille && !Fichiers->isDir(Source))
        return QLocale().formattedDataSize(Fichiers->size(Source));
      if (Index.column() == ColonneDate)
        return QLocale().toString(Fichiers->lastModified(Source), QLocale::ShortFormat);
    }
    return QIdentityProxyModel::data(Index, Role);
  }
  static constexpr int ColonneTaille = 1;
  static constexpr int ColonneDate = 3;
};

// The date column as wide as its title and a date of the default locale need.
void ElargirColonneDate(QFileDialog& Dialogue) {
  // Found by the object name the toolkit gives its detailed list; when there is none, the widths
  // stay as they are.
  auto* Vue = Dialogue.findChild<QTreeView*>("treeView");
  if (!Vue || !Dialogue.proxyModel()) return;
  QHeaderView* Entete = Vue->header();
  const int Colonne = TFichiersSelonLangue::ColonneDate;
  const QString Titre = Dialogue.proxyModel()->headerData(Colonne, Qt::Horizontal).toString();
  // A sample with two digits in day, month, hour and minute, so that it is about as wide as a
  // short date gets.
  const QString Date = QLocale().toString(QDateTime(QDate(2000, 12, 28), QTime(20, 58)), QLocale::ShortFormat);
  QStyle* Style = Vue->style();
  const int MargeTitre =
      2 * Style->pixelMetric(QStyle::PM_HeaderMargin, nullptr, Entete) + Style->pixelMetric(QStyle::PM_HeaderMarkSize);
  const int MargeCellule = 2 * (Style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, Vue) + 1) + 8;
  // The current width is one of the candidates, so the column can grow but not shrink.
  const int Largeur =
      std::max({Entete->sectionSize(Colonne), Entete->fontMetrics().horizontalAdvance(Titre) + MargeTitre,
                Vue->fontMetrics().horizontalAdvance(Date) + MargeCellule});
  Entete->resizeSection(Colonne, Largeur);
}

// Once shown, the window as wide as its list needs to show every column whole.
void ElargirFenetre(QFileDialog& Dialogue) {
  auto* Vue = Dialogue.findChild<QTreeView*>("treeView");
  if (!Vue) return;
  // Room for the scroll bar is counted even while it is hidden: columns of 700, a bar of 15 and a
  // viewport of 600 lack 115 pixels.
  const int Manque = Vue->header()->length() + Vue->verticalScrollBar()->sizeHint().width() - Vue->viewport()->width();
  if (Manque > 0) Dialogue.resize(Dialogue.width() + Manque, Dialogue.height());
}

}  // namespace

std::string FiltresDialogue(const std::string& Filter) {
  std::vector<std::string> Morceaux;
  std::string Morceau;
  for (const char C : Filter) {
    if (C == '|') {
      Morceaux.push_back(Morceau);
      Morceau.clear();
    } else {
      Morceau += C;
    }
  }
  // The last piece has no "|" after it, so it is added here.
  Morceaux.push_back(Morceau);
  std::string Resultat;
  // Takes the pieces two by two: "A|*.a;*.b|B" gives "A (*.a *.b)", and the B left without
  // patterns is dropped. An empty filter gives an empty result.
  for (size_t I = 0; I + 1 < Morceaux.size(); I += 2) {
    std::string Motifs;
    for (const char C : Morceaux[I + 1]) Motifs += C == ';' ? ' ' : C;
    if (!Resultat.empty()) Resultat += ";;";
    Resultat += Rogner(Morceaux[I]) + " (" + Rogner(Motifs) + ")";
  }
  return Resultat;
}

bool TOpenDialog::Execute() {
  TApplication* A = Application();
  if (!A) return false;
  // The nested loop can run code that frees this object, so members are touched after it only if
  // Moi still holds.
  const TReferenceFaible<TOpenDialog> Moi(this);
  QFileDialog Dialogue(nullptr, TexteQt(Title));
  // Set before the proxy and the column width, which need the toolkit's own list.
  Dialogue.setOption(QFileDialog::DontUseNativeDialog, true);
  Dialogue.setProxyModel(new TFichiersSelonLangue(&Dialogue));
  ElargirColonneDate(Dialogue);
  Dialogue.setFileMode(QFileDialog::ExistingFile);
  Dialogue.setAcceptMode(QFileDialog::AcceptOpen);
  if (!Filter.empty()) Dialogue.setNameFilter(TexteQt(FiltresDialogue(Filter)));
  const QString Propose = QFile::decodeName(QByteArray::fromStdString(FileName));
  QString Dossier = QFile::decodeName(QByteArray::fromStdString(InitialDir));
  if (Dossier.isEmpty() && !Propose.isEmpty()) Dossier = QFileInfo(Propose).absolutePath();
  if (!Dossier.isEmpty()) Dialogue.setDirectory(Dossier);
  // Only the bare name is selected, so a given InitialDir wins over the folder in FileName.
  if (!Propose.isEmpty()) Dialogue.selectFile(QFileInfo(Propose).fileName());
  Dialogue.setWindowModality(Qt::ApplicationModal);
  // The file window belongs to the window it was opened from (the active one, else the main form):
  // the window system keeps it above that one.
  QWidget* Ouvrante = QApplication::activeWindow();
  if (!Ouvrante && A->MainForm() && A->MainForm()->HandleAllocated()) Ouvrante = A->MainForm()->Widget();
  // Forces the native window to exist now; before that windowHandle() is null and no transient
  // parent could be set.
  Dialogue.winId();
  if (Ouvrante && Dialogue.windowHandle()) Dialogue.windowHandle()->setTransientParent(Ouvrante->windowHandle());
  bool Fini = false;
  QObject::connect(&Dialogue, &QDialog::finished, [&Fini](int) { Fini = true; });
  const TRetourClavier Retour;
  const TTaskWindowList Desactivees = DisableTaskWindows(nullptr);
  Dialogue.open();
  ElargirFenetre(Dialogue);
  A->Boucle().ExecuterJusqua([&] { return Fini || !Moi || A->Terminated(); });
  // The other windows are enabled again before the dialog hides, so that one of them can become
  // active.
  EnableTaskWindows(Desactivees);
  Dialogue.hide();
  Retour.Rendre();
  // Fini and Moi are tested first: a loop ended by termination or by the freeing of this object
  // counts as no choice and leaves FileName alone.
  const bool Choisi = Fini && Moi && Dialogue.result() == QDialog::Accepted && !Dialogue.selectedFiles().isEmpty();
  if (Choisi) FileName = QFile::encodeName(Dialogue.selectedFiles().constFirst()).toStdString();
  Dialogue.close();
  return Choisi;
}

}  // namespace kz
