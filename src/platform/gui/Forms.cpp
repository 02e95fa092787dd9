#include "platform/gui/Forms.h"

#include <QApplication>
#include <QGuiApplication>
#include <QMessageBox>
#include <QPixmap>
#include <QPushButton>
#include <QScreen>
#include <QWidget>
#include <algorithm>
#include <map>

#include "platform/gui/PontQt.h"
#include "platform/net/BoucleEvenementsQt.h"
#include "platform/os/Repertoires.h"
#include "platform/os/Ressources.h"

namespace kz {

KZ_IMPLEMENTER_CLASSE(TScrollingWinControl)
KZ_IMPLEMENTER_CLASSE(TCustomForm)
KZ_IMPLEMENTER_CLASSE(TForm)
KZ_IMPLEMENTER_CLASSE(TScreen)
KZ_IMPLEMENTER_CLASSE(TApplication)

namespace {

TApplication* GApplication = nullptr;

std::vector<TCustomForm*>& Formulaires() {
  static std::vector<TCustomForm*> Liste;
  return Liste;
}

std::map<HCURSOR, QCursor>& TableCurseurs() {
  static std::map<HCURSOR, QCursor> Table;
  return Table;
}
HCURSOR GDernierCurseur = 0;

}  // namespace

// ---------------------------------------------------------------------------------------------------
// Dispatch points

void ExecuterSousDistribution(TObject* Emetteur, const std::function<void()>& Action) {
  try {
    Action();
  } catch (...) {
    // Nothing may cross back into Qt: without an application to report it, the exception stops here.
    try {
      if (TApplication* A = Application()) A->HandleException(Emetteur);
    } catch (...) {
    }
  }
}

// ---------------------------------------------------------------------------------------------------
// Forms

TCustomForm::TCustomForm(TComponent* Owner) : TScrollingWinControl(Owner) {
  TControl::SetVisible(false);
  SetColor(clBtnFace);
  SetBounds(0, 0, 320, 240);
  Formulaires().push_back(this);
}

TCustomForm::~TCustomForm() {
  auto& L = Formulaires();
  L.erase(std::remove(L.begin(), L.end(), this), L.end());
  if (GApplication && GApplication->MainForm() == this) GApplication->SetMainForm(nullptr);
}

void TCustomForm::SetBorderStyle(TBorderStyle Style) {
  FBordure = Style;
  if (HandleAllocated()) AppliquerAuWidget();
}

void TCustomForm::SetBorderIcons(TBorderIcons Icones) {
  FIcones = Icones;
  if (HandleAllocated()) AppliquerAuWidget();
}

QWidget* TCustomForm::CreerWidget() {
  QWidget* W = TScrollingWinControl::CreerWidget();
  W->setFocusPolicy(Qt::StrongFocus);
  return W;
}

void TCustomForm::AppliquerAuWidget() {
  QWidget* W = Widget();
  Qt::WindowFlags Drapeaux;
  switch (FBordure) {
    case bsNone:
      Drapeaux = Qt::Window | Qt::FramelessWindowHint;
      break;
    case bsDialog:
      Drapeaux = Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint;
      break;
    case bsToolWindow:
    case bsSizeToolWin:
      Drapeaux = Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint;
      break;
    default:
      Drapeaux = Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint;
      if (FIcones & biMinimize) Drapeaux |= Qt::WindowMinimizeButtonHint;
      if (FIcones & biMaximize) Drapeaux |= Qt::WindowMaximizeButtonHint;
      break;
  }
  if (FBordure != bsNone && (FIcones & biSystemMenu)) Drapeaux |= Qt::WindowCloseButtonHint | Qt::WindowSystemMenuHint;
  if (W->windowFlags() != Drapeaux) {
    const bool Montree = W->isVisible();
    W->setWindowFlags(Drapeaux);
    if (Montree) W->show();
  }
  W->setWindowTitle(TexteQt(Caption()));
  TScrollingWinControl::AppliquerAuWidget();
}

void TCustomForm::AppliquerVisibilite() {
  if (HandleAllocated()) Widget()->setVisible(Visible());
}

void TCustomForm::TextChanged() {
  if (HandleAllocated()) Widget()->setWindowTitle(TexteQt(Caption()));
}

void TCustomForm::Placer() {
  TRect Reference;
  const TCustomForm* Centre = nullptr;
  switch (FPosition) {
    case poMainFormCenter:
      Centre = GApplication ? GApplication->MainForm() : nullptr;
      break;
    case poOwnerFormCenter:
      Centre = dynamic_cast<const TCustomForm*>(Owner());
      break;
    case poScreenCenter:
    case poDesktopCenter:
      break;
    default:
      return;
  }
  if (Centre && Centre != this && Centre->Visible()) {
    Reference = Centre->BoundsRect();
  } else if (const QScreen* Ecran = QGuiApplication::primaryScreen()) {
    Reference = RectDepuisQt(Ecran->geometry());
  } else {
    return;
  }
  SetBounds(Reference.Left + (Reference.Width() - Width()) / 2, Reference.Top + (Reference.Height() - Height()) / 2,
            Width(), Height());
}

void TCustomForm::SetVisible(bool Valeur) {
  if (Valeur == Visible()) return;
  if (Valeur) {
    // OnShow comes before the window appears, as on the platform (a wait form disables the other
    // windows there without disabling itself).
    DoShow();
    QWidget* W = Widget();
    Placer();
    TControl::SetVisible(true);
    W->show();
    // The offscreen platform of the tests has no stacking to change.
    if (QGuiApplication::platformName() != QLatin1String("offscreen")) {
      W->raise();
      W->activateWindow();
    }
  } else {
    TControl::SetVisible(false);
    if (HandleAllocated()) Widget()->hide();
    DoHide();
  }
}

void TCustomForm::DoShow() {
  if (OnShow) OnShow(this);
}

void TCustomForm::DoHide() {
  if (OnHide) OnHide(this);
}

int32_t TCustomForm::ShowModal() {
  if (Visible() || !Enabled() || FModal) throw EInvalidOperation("Impossible de rendre modale une fenêtre visible");
  if (!GApplication) throw EInvalidOperation("Aucune application");
  SetMouseCapture(false);
  if (TControl* C = GetCaptureControl()) C->SetMouseCapture(false);
  FModal = true;
  FModalResult = mrNone;
  const TTaskWindowList Liste = DisableTaskWindows(nullptr);
  struct TRetablir {
    TCustomForm& F;
    const TTaskWindowList& L;
    ~TRetablir() {
      F.FModal = false;
      if (F.Visible()) F.Hide();
      EnableTaskWindows(L);
    }
  } Garde{*this, Liste};
  Show();
  IBoucleEvenements& Boucle = GApplication->Boucle();
  while (true) {
    Boucle.ExecuterJusqua([this] { return FModalResult != mrNone || GApplication->Terminated(); });
    if (GApplication->Terminated()) {
      FModalResult = mrCancel;
      break;
    }
    // The platform's CloseModal: OnClose may keep the form open (caNone).
    TCloseAction Action = caHide;
    if (OnClose) OnClose(this, Action);
    if (Action == caNone) {
      FModalResult = mrNone;
      continue;
    }
    if (Action == caFree) Release();
    break;
  }
  return FModalResult;
}

void TCustomForm::Close() {
  if (FModal) {
    FModalResult = mrCancel;
    return;
  }
  TCloseAction Action = caHide;
  if (OnClose) OnClose(this, Action);
  if (Action == caNone) return;
  if (GApplication && GApplication->MainForm() == this) {
    GApplication->Terminate();
    return;
  }
  if (Action == caFree)
    Release();
  else
    Hide();
}

void TCustomForm::Release() {
  const uintptr_t H = Handle();
  if (IBoucleEvenements* B = BoucleCourante())
    B->Poster([H] {
      if (TWinControl* C = FindControl(H)) C->Free();
    });
}

TCustomForm* GetParentForm(TControl* Controle) {
  if (!Controle) return nullptr;
  TControl* Haut = Controle;
  while (Haut->Parent()) Haut = Haut->Parent();
  return dynamic_cast<TCustomForm*>(Haut);
}

TTaskWindowList DisableTaskWindows(const TWinControl* Sauf) {
  TTaskWindowList Liste;
  for (TCustomForm* F : Formulaires()) {
    if (F == Sauf || !F->HandleAllocated() || !F->Widget()->isVisible() || !IsWindowEnabled(F)) continue;
    Liste.push_back(F->Handle());
    F->ActiverFenetre(false);
  }
  return Liste;
}

void EnableTaskWindows(const TTaskWindowList& Liste) {
  for (uintptr_t H : Liste)
    if (TWinControl* C = FindControl(H)) C->ActiverFenetre(true);
}

// ---------------------------------------------------------------------------------------------------
// Cursors

HCURSOR CreerCurseur(const TGraphic& Image, int32_t HotX, int32_t HotY) {
  if (Image.Empty()) return 0;
  const HCURSOR H = ++GDernierCurseur;
  TableCurseurs().emplace(H, QCursor(QPixmap::fromImage(Image.Image()), HotX, HotY));
  return H;
}

HCURSOR LoadCursor(THandleModule Module, const std::string& NomRessource) {
  std::string Donnees;
  if (!LireRessource(Module, "CURSOR", NomRessource, Donnees)) return 0;
  QImage Image;
  if (!Image.loadFromData(reinterpret_cast<const uchar*>(Donnees.data()), static_cast<int>(Donnees.size()), "PNG"))
    return 0;
  const int X = Image.text("HotSpotX").toInt();
  const int Y = Image.text("HotSpotY").toInt();
  const HCURSOR H = ++GDernierCurseur;
  TableCurseurs().emplace(H, QCursor(QPixmap::fromImage(Image), X, Y));
  return H;
}

void DestroyCursor(HCURSOR Curseur) { TableCurseurs().erase(Curseur); }

QCursor CurseurQt(TCursor Curseur) {
  switch (Curseur) {
    case crDefault:
    case crArrow:
      return QCursor(Qt::ArrowCursor);
    case crNone:
      return QCursor(Qt::BlankCursor);
    case crCross:
      return QCursor(Qt::CrossCursor);
    case crIBeam:
      return QCursor(Qt::IBeamCursor);
    case crSizeNESW:
      return QCursor(Qt::SizeBDiagCursor);
    case crSizeNS:
      return QCursor(Qt::SizeVerCursor);
    case crSizeNWSE:
      return QCursor(Qt::SizeFDiagCursor);
    case crSizeWE:
      return QCursor(Qt::SizeHorCursor);
    case crUpArrow:
      return QCursor(Qt::UpArrowCursor);
    case crHourGlass:
    case crSQLWait:
      return QCursor(Qt::WaitCursor);
    case crDrag:
    case crMultiDrag:
      return QCursor(Qt::DragCopyCursor);
    case crNoDrop:
    case crNo:
      return QCursor(Qt::ForbiddenCursor);
    case crHSplit:
      return QCursor(Qt::SplitHCursor);
    case crVSplit:
      return QCursor(Qt::SplitVCursor);
    case crAppStart:
      return QCursor(Qt::BusyCursor);
    case crHelp:
      return QCursor(Qt::WhatsThisCursor);
    case crHandPoint:
      return QCursor(Qt::PointingHandCursor);
    case crSizeAll:
      return QCursor(Qt::SizeAllCursor);
    default:
      break;
  }
  if (Curseur > 0 && GApplication) {
    const auto It = TableCurseurs().find(GApplication->Screen()->Cursors(Curseur));
    if (It != TableCurseurs().end()) return It->second;
  }
  return QCursor(Qt::ArrowCursor);
}

// ---------------------------------------------------------------------------------------------------
// Screen

TScreen::TScreen(TComponent* Owner) : TComponent(Owner) {
  const QFont Police = QApplication::font("QMessageBox");
  FPoliceMessage.SetName(TexteDepuisQt(Police.family()));
  if (Police.pixelSize() > 0)
    FPoliceMessage.SetHeight(-Police.pixelSize());
  else if (Police.pointSize() > 0)
    FPoliceMessage.SetSize(Police.pointSize());
}

TScreen::~TScreen() {
  for (const auto& [Index, H] : FCurseurs) DestroyCursor(H);
  if (FCurseur != crDefault) QGuiApplication::restoreOverrideCursor();
}

int32_t TScreen::FormCount() const { return static_cast<int32_t>(Formulaires().size()); }

TCustomForm* TScreen::Forms(int32_t Index) const {
  if (Index < 0 || Index >= FormCount()) throw EListError("Indice de liste hors limites");
  return Formulaires()[static_cast<size_t>(Index)];
}

TCustomForm* TScreen::ActiveForm() const {
  return dynamic_cast<TCustomForm*>(ControleDuWidget(QApplication::activeWindow()));
}

int32_t TScreen::Width() const {
  const QScreen* E = QGuiApplication::primaryScreen();
  return E ? E->geometry().width() : 0;
}

int32_t TScreen::Height() const {
  const QScreen* E = QGuiApplication::primaryScreen();
  return E ? E->geometry().height() : 0;
}

HCURSOR TScreen::Cursors(int32_t Index) const {
  for (const auto& [I, H] : FCurseurs)
    if (I == Index) return H;
  return 0;
}

void TScreen::SetCursors(int32_t Index, HCURSOR Curseur) {
  for (auto It = FCurseurs.begin(); It != FCurseurs.end(); ++It) {
    if (It->first != Index) continue;
    if (It->second != Curseur) DestroyCursor(It->second);
    if (Curseur)
      It->second = Curseur;
    else
      FCurseurs.erase(It);
    return;
  }
  if (Curseur) FCurseurs.emplace_back(Index, Curseur);
}

void TScreen::SetCursor(TCursor Curseur) {
  if (Curseur == FCurseur) return;
  if (FCurseur != crDefault) QGuiApplication::restoreOverrideCursor();
  FCurseur = Curseur;
  if (Curseur != crDefault) QGuiApplication::setOverrideCursor(CurseurQt(Curseur));
}

// ---------------------------------------------------------------------------------------------------
// Application

TApplication* Application() { return GApplication; }
TScreen* Screen() { return GApplication ? GApplication->Screen() : nullptr; }

TApplication::TApplication() : TComponent(nullptr) {
  if (GApplication) throw EInvalidOperation("Une application existe déjà");
  if (QCoreApplication::instance() && !qobject_cast<QApplication*>(QCoreApplication::instance()))
    throw EInvalidOperation("La boucle d'événements existe déjà sans affichage");
  FBoucle = CreerBoucleEvenementsSurApplication(
      [](int& Argc, char** Argv) { return std::unique_ptr<QCoreApplication>(new QApplication(Argc, Argv)); });
  QApplication::setQuitOnLastWindowClosed(false);
  // Metric-compatible faces stand for the ones the screens name.
  QFont::insertSubstitution("Arial", "Liberation Sans");
  QFont::insertSubstitution("MS Sans Serif", "Liberation Sans");
  GApplication = this;
  FBouclePrecedente = DefinirBoucleCourante(FBoucle.get());
  FBoucle->DefinirAvantBlocage([this] { Inactivite(); });
  std::string Nom = CheminProgramme();
  Nom = Nom.substr(Nom.find_last_of('/') + 1);
  FTitre = Nom.substr(0, Nom.find_last_of('.'));
  FScreen = Create<TScreen>(this);
}

TApplication::~TApplication() {
  // What the application still owns goes while the display is there.
  while (ComponentCount() > 0) Components(ComponentCount() - 1)->Free();
  FScreen = nullptr;
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  FBoucle->DefinirAvantBlocage(nullptr);
  DefinirBoucleCourante(FBouclePrecedente);
  GApplication = nullptr;
  FBoucle.reset();
}

void TApplication::Notification(TComponent* Composant, TOperation Operation) {
  if (Operation == opRemove && Composant == FMainForm) FMainForm = nullptr;
  if (Operation == opRemove && Composant == FScreen) FScreen = nullptr;
}

void TApplication::Run() {
  while (!Terminated()) FBoucle->Executer();
}

void TApplication::HandleMessage() {
  bool Fait = false;
  FBoucle->ExecuterJusqua([&Fait] {
    const bool R = Fait;
    Fait = true;
    return R;
  });
}

void TApplication::ProcessMessages() { FBoucle->TraiterEnAttente(); }

void TApplication::Terminate() {
  FTerminee = true;
  FBoucle->Quitter();
}

bool TApplication::Terminated() const { return FTerminee || FBoucle->QuitterDemande(); }

void TApplication::Inactivite() {
  if (!OnIdle) return;
  bool Done = true;
  ExecuterSousDistribution(this, [&] { OnIdle(this, Done); });
  if (!Done) FBoucle->Poster([] {});
}

void TApplication::HandleException(TObject* Sender) {
  try {
    throw;
  } catch (const EAbort&) {
  } catch (const Exception& E) {
    if (OnException)
      OnException(Sender, E);
    else
      ShowException(E);
  } catch (const std::exception& E) {
    const Exception X(E.what());
    if (OnException)
      OnException(Sender, X);
    else
      ShowException(X);
  } catch (...) {
    const Exception X("Exception inconnue");
    if (OnException)
      OnException(Sender, X);
    else
      ShowException(X);
  }
}

void TApplication::ShowException(const Exception& E) { MessageBoxA(E.Message(), FTitre, MB_OK | MB_ICONSTOP); }

int32_t MessageBoxA(const std::string& Texte, const std::string& Titre, uint32_t Style) {
  QMessageBox Boite;
  Boite.setText(TexteQt(Texte));
  Boite.setWindowTitle(TexteQt(Titre));
  switch (Style & 0xF0) {
    case MB_ICONSTOP:
      Boite.setIcon(QMessageBox::Critical);
      break;
    case MB_ICONQUESTION:
      Boite.setIcon(QMessageBox::Question);
      break;
    case MB_ICONEXCLAMATION:
      Boite.setIcon(QMessageBox::Warning);
      break;
    case MB_ICONINFORMATION:
      Boite.setIcon(QMessageBox::Information);
      break;
    default:
      break;
  }
  std::vector<std::pair<QAbstractButton*, int32_t>> Boutons;
  auto Ajouter = [&](QMessageBox::StandardButton B, int32_t Id) { Boutons.emplace_back(Boite.addButton(B), Id); };
  switch (Style & 0x0F) {
    case MB_OKCANCEL:
      Ajouter(QMessageBox::Ok, IDOK);
      Ajouter(QMessageBox::Cancel, IDCANCEL);
      break;
    case MB_ABORTRETRYIGNORE:
      Ajouter(QMessageBox::Abort, IDABORT);
      Ajouter(QMessageBox::Retry, IDRETRY);
      Ajouter(QMessageBox::Ignore, IDIGNORE);
      break;
    case MB_YESNOCANCEL:
      Ajouter(QMessageBox::Yes, IDYES);
      Ajouter(QMessageBox::No, IDNO);
      Ajouter(QMessageBox::Cancel, IDCANCEL);
      break;
    case MB_YESNO:
      Ajouter(QMessageBox::Yes, IDYES);
      Ajouter(QMessageBox::No, IDNO);
      break;
    case MB_RETRYCANCEL:
      Ajouter(QMessageBox::Retry, IDRETRY);
      Ajouter(QMessageBox::Cancel, IDCANCEL);
      break;
    default:
      Ajouter(QMessageBox::Ok, IDOK);
      break;
  }
  Boite.exec();
  for (const auto& [B, Id] : Boutons)
    if (Boite.clickedButton() == B) return Id;
  return (Style & 0x0F) == MB_OK ? IDOK : IDCANCEL;
}

}  // namespace kz
