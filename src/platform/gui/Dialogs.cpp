#include "platform/gui/Dialogs.h"

#include <QApplication>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QWindow>
#include <vector>

#include "platform/gui/Forms.h"
#include "platform/gui/PontQt.h"
#include "platform/net/BoucleEvenements.h"

namespace kz {

KZ_IMPLEMENTER_CLASSE(TOpenDialog)

namespace {

std::string Rogner(const std::string& Texte) {
  const auto Debut = Texte.find_first_not_of(' ');
  if (Debut == std::string::npos) return std::string();
  return Texte.substr(Debut, Texte.find_last_not_of(' ') - Debut + 1);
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
  Morceaux.push_back(Morceau);
  std::string Resultat;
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
  const TReferenceFaible<TOpenDialog> Moi(this);
  QFileDialog Dialogue(nullptr, TexteQt(Title));
  Dialogue.setOption(QFileDialog::DontUseNativeDialog, true);
  Dialogue.setFileMode(QFileDialog::ExistingFile);
  Dialogue.setAcceptMode(QFileDialog::AcceptOpen);
  if (!Filter.empty()) Dialogue.setNameFilter(TexteQt(FiltresDialogue(Filter)));
  const QString Propose = QFile::decodeName(QByteArray::fromStdString(FileName));
  QString Dossier = QFile::decodeName(QByteArray::fromStdString(InitialDir));
  if (Dossier.isEmpty() && !Propose.isEmpty()) Dossier = QFileInfo(Propose).absolutePath();
  if (!Dossier.isEmpty()) Dialogue.setDirectory(Dossier);
  if (!Propose.isEmpty()) Dialogue.selectFile(QFileInfo(Propose).fileName());
  Dialogue.setWindowModality(Qt::ApplicationModal);
  // The file window belongs to the window it was opened from (the active one, else the main form):
  // the window system keeps it above that one.
  QWidget* Ouvrante = QApplication::activeWindow();
  if (!Ouvrante && A->MainForm() && A->MainForm()->HandleAllocated()) Ouvrante = A->MainForm()->Widget();
  Dialogue.winId();
  if (Ouvrante && Dialogue.windowHandle()) Dialogue.windowHandle()->setTransientParent(Ouvrante->windowHandle());
  bool Fini = false;
  QObject::connect(&Dialogue, &QDialog::finished, [&Fini](int) { Fini = true; });
  const TTaskWindowList Desactivees = DisableTaskWindows(nullptr);
  Dialogue.open();
  A->Boucle().ExecuterJusqua([&] { return Fini || !Moi || A->Terminated(); });
  EnableTaskWindows(Desactivees);
  const bool Choisi = Fini && Moi && Dialogue.result() == QDialog::Accepted && !Dialogue.selectedFiles().isEmpty();
  if (Choisi) FileName = QFile::encodeName(Dialogue.selectedFiles().constFirst()).toStdString();
  Dialogue.close();
  return Choisi;
}

}  // namespace kz
