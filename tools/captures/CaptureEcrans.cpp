// Takes the pictures of the plain message box and of the wait forms shown in docs/images.
//
//   xvfb-run -a -s "-screen 0 1024x768x24" kz_captures <folder>
//
// Each window is shown on the X display as the program shows it, then grabbed from the screen.
#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>
#include <QWidget>
#include <cstdio>
#include <string>

#include "ModulesCible.h"
#include "platform/gui/Forms.h"
#include "platform/net/BoucleEvenements.h"
#include "platform/rtl/Modules.h"
#include "ui/controls/Patienc2.h"
#include "ui/controls/Patience.h"
#include "ui/controls/VclDialogue.h"
#include "ui/controls/ZelMessageJPEG.h"

namespace {

std::string GDossier;

// Lets the window be drawn on the display, then saves what the screen shows of it.
void Capturer(kz::TWinControl& Fenetre, const char* Nom) {
  kz::Application()->ProcessMessages();
  bool Pret = false;
  kz::Application()->Boucle().DemarrerMinuterie(400, false, [&] { Pret = true; });
  kz::Application()->Boucle().ExecuterJusqua([&] { return Pret; });
  QWidget* W = Fenetre.Widget();
  const QPixmap Image = QGuiApplication::primaryScreen()->grabWindow(W->winId());
  const std::string Fichier = GDossier + "/" + Nom;
  if (!Image.save(QString::fromStdString(Fichier), "PNG")) std::fprintf(stderr, "cannot write %s\n", Fichier.c_str());
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: kz_captures <folder>\n");
    return 2;
  }
  GDossier = argv[1];
  kz::TListeModules Modules;
  kz::AjouterModulesCible(Modules);
  kz::InitialiserModules(Modules);
  {
    auto* Application = kz::Create<kz::TApplication>();
    kz::TitreApplication() = "controleur";

    kz::DefinirPresentateurMessage([](kz::TZelMessageForm& Boite) {
      kz::Application()->Boucle().DemarrerMinuterie(10, false, [&Boite] {
        Capturer(Boite, "boite-message.png");
        Boite.SetModalResult(kz::mrYes);
      });
      return Boite.ShowModal();
    });
    kz::AfficherMessage(true,
                        "Des postes sont encore connectés au contrôleur.\\crlf\\Voulez-vous vraiment arrêter le "
                        "serveur et quitter le programme ?",
                        "Quitter le contrôleur", kz::GM_Confirmation, kz::BM_Oui | kz::BM_Non, nullptr, 0, 0, 0, true);

    auto* Patienter = kz::Create<kz::TPatienter>(Application, "Chargement de l'annuaire...");
    Patienter->Show();
    Capturer(*Patienter, "patienter.png");
    Patienter->Hide();
    Patienter->Free();

    auto* Patience2 = kz::Create<kz::TPatience2>(Application, "Ouverture de la base en cours, veuillez patienter");
    Patience2->Show();
    Capturer(*Patience2, "patience2.png");
    Patience2->Hide();
    Patience2->Free();

    Application->Free();
  }
  kz::FinaliserModules(Modules);
  return 0;
}
