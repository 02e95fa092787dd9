// The security tab's screens on the offscreen platform, over the main window's core: the slider
// applies its level once the choice settles (one write for several steps); a move into authorisation
// with no controlled range is asked first, and refused it changes nothing; the panel reminds the
// level in force when it is made and follows the index of its sort cursor. The SMTP settings dialog
// checks its fields in order and keeps a long password whole; its test's box says first what failed.
// Tab never selects a radio button, and a refused one is not left pressed; while the controller serves,
// the labels of what greys grey with it; every stop of every dialog, box and screen shows the keyboard.
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <QApplication>
#include <QMouseEvent>
#include <algorithm>
#include <set>

#include "../../mail/ServeurSmtpEssai.h"
#include "AideApplication.h"
#include "controller/app/EcrMotDePasse.h"
#include "controller/app/EcrPanneauControleSecuriteClientServeur.h"
#include "controller/app/EcrParametreSecuriteClientServeur.h"
#include "controller/app/EcrPropo.h"
#include "controller/app/EslParametresControleur.h"
#include "controller/app/EslPrincipal.h"
#include "controller/app/FicheParametresInternetSkinee.h"
#include "controller/app/NetUserSkinee.h"
#include "network/transport/PortReserve.h"
#include "platform/gui/EnvironnementGui.h"
#include "platform/gui/PontQt.h"
#include "platform/net/BoucleEvenementsFactice.h"
#include "platform/os/ServiceMessages.h"
#include "platform/rtl/Descripteur.h"
#include "ui/skin/VMMessagesSkines.h"

namespace kz {
namespace {

using essai::LireFichier;

TWinControl* AuClavier() {
  QWidget* W = QApplication::focusWidget();
  return W ? ControleDuWidget(W) : nullptr;
}

std::string Nom(const TWinControl* C) { return C->Name() + " (" + C->ClassName() + ")"; }

// The stops of the window that has the keyboard, Tab after Tab from the control that has it, and what
// is wrong with them: a stop drawn the same with and without the keyboard.
std::vector<std::string> ParcourirOrdreTab() {
  std::vector<std::string> Fautes;
  std::vector<TWinControl*> Arrets;
  std::vector<QImage> Vus;
  for (int Pas = 0; Pas < 60; ++Pas) {
    TWinControl* C = AuClavier();
    if (!C) {
      Fautes.push_back("no control has the keyboard after " + std::to_string(Pas) + " Tab");
      break;
    }
    if (!Arrets.empty() && C == Arrets.front()) break;
    if (std::find(Arrets.begin(), Arrets.end(), C) != Arrets.end()) {
      Fautes.push_back("Tab goes round without coming back to the first stop, at " + Nom(C));
      break;
    }
    Arrets.push_back(C);
    Vus.push_back(C->Widget()->grab().toImage());
    TaperTouche(Qt::Key_Tab);
  }
  if (QWidget* W = QApplication::focusWidget()) W->clearFocus();
  for (std::size_t I = 0; I < Arrets.size(); ++I)
    if (Arrets[I]->Widget()->grab().toImage() == Vus[I])
      Fautes.push_back("stop " + std::to_string(I + 1) + ", " + Nom(Arrets[I]) + ", shows no focus");
  if (Arrets.empty()) Fautes.push_back("no stop");
  return Fautes;
}

class SecuriteEcrans : public ::testing::Test, protected essai::TDossiersProgramme, protected essai::TBoitesCapturees {
 protected:
  void SetUp() override {
    FinaliserModuleEslPrincipal();
    InitialiserModuleEslPrincipal();
    Noyau = Create<TFichePrincipaleControleur>();
    Noyau->FormCreate();
  }
  void TearDown() override {
    kz::Free(Noyau);
    DefinirFichePrincipaleControleur(nullptr);
    FinaliserModuleEslPrincipal();
  }
  std::string Fichier() const { return LireFichier(std::filesystem::path(Dossier.Sous("donnees")) / "controleur.txt"); }
  // The line the settings object writes at the start (no address entry), and the screen's.
  static constexpr const char* Depart =
      "version 1.0;NiveauSecurite:3;BOOLEAN:GererParInterdiction:1;BOOLEAN:FiltrageDesApplications:0;\r\n";
  static std::string Ligne(int32_t Niveau, bool Interdiction) {
    return "version 1.0;NiveauSecurite:" + std::to_string(Niveau) +
           ";BOOLEAN:GererParInterdiction:" + (Interdiction ? "1" : "0") + ";BOOLEAN:FiltrageDesApplications:0;;\r\n";
  }

  TFichePrincipaleControleur* Noyau = nullptr;
};

TEST_F(SecuriteEcrans, TheSliderWritesTheFileOnceItsChoiceSettlesAndTheLogTimerFollowsTheLevel) {
  ASSERT_EQ(Fichier(), Depart) << "the settings in force are written at the start";
  TBoucleEvenementsFactice Boucle;
  IBoucleEvenements* Avant = BoucleCourante();
  DefinirBoucleCourante(&Boucle);
  {
    TPtr<TFicheParametreSecuriteClientServeur> Ecran(Create<TFicheParametreSecuriteClientServeur>(Application()));
    for (const int32_t Niveau : {4, 2, 1, 2}) {
      Ecran->TrackBarNiveauSecurite()->SetValue(Niveau);
      Boucle.Avancer(TempsStabilisationNiveau - 100);
    }
    EXPECT_EQ(Fichier(), Depart) << "nothing is written while the slider moves";
    EXPECT_TRUE(Ecran->NiveauEnAttente());
    EXPECT_EQ(Ecran->LabelTitreTexteNiveauSecurite()->Caption(), "Niveau faible") << "the texts follow at once";
    Boucle.Avancer(100);
    EXPECT_EQ(Fichier(), Ligne(2, true));
    EXPECT_EQ(Noyau->IntervalleJournal(), ParametreSecuriteClientServeur()->IntervalleJournal());
    // A level chosen just before the screen goes is not lost.
    Ecran->TrackBarNiveauSecurite()->SetValue(4);
  }
  EXPECT_EQ(Fichier(), Ligne(4, true));
  DefinirBoucleCourante(Avant);
}

TEST_F(SecuriteEcrans, AuthorisationWithNoControlledRangeIsAskedFirstAndRefusedChangesNothing) {
  TPtr<TFicheParametreSecuriteClientServeur> Ecran(Create<TFicheParametreSecuriteClientServeur>(Application()));
  Reponse = mrNo;
  Ecran->RadioButtonadresseautorisation()->SetChecked(true);
  ASSERT_EQ(Boites.size(), 1u);
  EXPECT_NE(Boites[0].find("seules les adresses privil"), std::string::npos) << Boites[0];
  EXPECT_TRUE(Ecran->RadioButtonadresseinterdiction()->Checked()) << "back to the settings in force";
  EXPECT_TRUE(Ecran->Modele().ParInterdiction);
  EXPECT_EQ(Fichier(), Depart);
  Reponse = mrYes;
  Ecran->RadioButtonadresseautorisation()->SetChecked(true);
  EXPECT_EQ(Boites.size(), 2u);
  EXPECT_EQ(Fichier(), Ligne(3, false));
  // Already in that state: a later change is not asked again.
  Ecran->TrackBarNiveauSecurite()->SetValue(4);
  Ecran->AppliquerNiveauEnAttente();
  EXPECT_EQ(Boites.size(), 2u);
  EXPECT_EQ(Fichier(), Ligne(4, false));
}

TEST_F(SecuriteEcrans, ThePanelRemindsTheLevelInForceWhenMadeAndSortsByItsCursorsColumn) {
  ASSERT_EQ(ParametreSecuriteClientServeur()->Appliquer(
                "version 1.0;NiveauSecurite:4;BOOLEAN:GererParInterdiction:1;BOOLEAN:FiltrageDesApplications:0;"),
            RPS_Applique);
  TPtr<TFichePanneauControleSecuriteClientServeur> Panneau(
      Create<TFichePanneauControleSecuriteClientServeur>(Application()));
  EXPECT_EQ(Panneau->NiveauSecurite(), 4);
  EXPECT_EQ(Panneau->LabelRappelNiveauSecurite()->Caption(),
            "Rappel : la sécurité des connexions est au niveau élevé (niveau 4).");
  EXPECT_EQ(Panneau->LabelDerniereConnexion()->Caption(), "Dernières connexions (10 minutes)");
  // A later change shows when the panel is made again.
  ASSERT_EQ(ParametreSecuriteClientServeur()->Appliquer(
                "version 1.0;NiveauSecurite:1;BOOLEAN:GererParInterdiction:1;BOOLEAN:FiltrageDesApplications:0;"),
            RPS_Applique);
  Panneau->Actualiser();
  EXPECT_EQ(Panneau->NiveauSecurite(), 4);
  struct TCas {
    const char* Colonne;
    int32_t Index;
  };
  for (const TCas& Cas : {TCas{"ColPosteconnecteNbSusp", 4}, TCas{"ColPosteconnecteEtat", 3},
                          TCas{"ColPosteconnecteIP", 2}, TCas{"ColPosteconnecteHeure", 1}}) {
    Panneau->ZelSortedStringListIPPosteConnecte()->PlacerCurseurTri(1, Cas.Colonne);
    Panneau->ReconstruireListes();
    EXPECT_EQ(Panneau->IndexPostesIP(), Cas.Index) << Cas.Colonne;
  }
  EXPECT_EQ(Panneau->ZelSortedStringListIPPosteConnecte()->RowCount(), 1) << "no address: the title row only";
}

// Each list of ranges writes its rows in its own colour (the privileged addresses blue, the forbidden
// ones red, the servers' green while filtering is on) and a selected row in the selection's text
// colour, readable on the selection's fill: never the list's colour on it (blue on navy).
TEST_F(SecuriteEcrans, ASelectedRangeIsWrittenInTheSelectionsTextColourTheOthersInTheirLists) {
  const std::string Plage = ":ParametreSecuriteClientServeur_Aucune;";
  ASSERT_EQ(ParametreSecuriteClientServeur()->Appliquer(
                "version 1.0;NiveauSecurite:3;BOOLEAN:GererParInterdiction:1;BOOLEAN:FiltrageDesApplications:1;"
                "IP:10.0.0.1:10.0.0.9:ParametreSecuriteClientServeur_AdressePrivilegiee" +
                Plage + "IP:10.0.1.1:10.0.1.9:ParametreSecuriteClientServeur_AdressePrivilegiee" + Plage +
                "IP:10.0.2.1:10.0.2.9:ParametreSecuriteClientServeur_AdresseInderdite" + Plage +
                "IP:10.0.3.1:10.0.3.9:ParametreSecuriteClientServeur_AdresseInderdite" + Plage +
                "IP:10.0.4.1:10.0.4.9:ParametreSecuriteClientServeur_AdresseServeur" + Plage +
                "IP:10.0.5.1:10.0.5.9:ParametreSecuriteClientServeur_AdresseServeur" + Plage),
            RPS_Applique);
  TPtr<TFicheParametreSecuriteClientServeur> Ecran(Create<TFicheParametreSecuriteClientServeur>(Application()));
  struct TCas {
    const char* Nom;
    TVMSkinListe* Liste;
    TColor Couleur;
  } const Cas[] = {
      {"privileged", Ecran->ZelStringListAdressesPrivilegieesClient(), clBlue},
      {"forbidden", Ecran->ZelStringListAdresseInterditeCLient(), clRed},
      {"servers", Ecran->ZelStringListSaisissezIPPosteServeur(), clGreen},
  };
  const TColor Fond = ColorToRGB(clHighlight), Encre = ColorToRGB(clHighlightText);
  for (const TCas& C : Cas) {
    SCOPED_TRACE(C.Nom);
    ASSERT_TRUE(C.Liste->SelectionnerLigne(1));
    const QImage Image = Capturer(*C.Liste);
    // The selected row: the lines whose right end of the first column has the selection's fill.
    const int XFond = C.Liste->Liste()->ColWidths(0) - 4;
    int Haut = -1, Bas = -1;
    for (int Y = 0; Y < Image.height(); ++Y)
      if (PixelCapture(Image, XFond, Y) == Fond) {
        if (Haut < 0) Haut = Y;
        Bas = Y + 1;
      }
    ASSERT_GE(Haut, 0) << "a row shows selected";
    const auto Compter = [&](int Y0, int Y1, TColor Couleur) {
      int N = 0;
      for (int Y = Y0; Y < Y1 && Y < Image.height(); ++Y)
        for (int X = 0; X < C.Liste->Liste()->ColWidths(0); ++X) N += PixelCapture(Image, X, Y) == Couleur;
      return N;
    };
    EXPECT_EQ(Compter(Haut, Bas, ColorToRGB(C.Couleur)), 0) << "the list's colour on the selection";
    EXPECT_GT(Compter(Haut, Bas, Encre), 20) << "the selected range written in the selection's text colour";
    // The next row, not selected, keeps the list's colour.
    EXPECT_GT(Compter(Bas + 1, Bas + 1 + (Bas - Haut), ColorToRGB(C.Couleur)), 20);
  }
}

TEST_F(SecuriteEcrans, TheSmtpDialogChecksItsFieldsInOrderAndKeepsALongPasswordWhole) {
  TPtr<TFicheParametresInternet> D(Create<TFicheParametresInternet>(Application()));
  D->EditPortSmtp()->SetText("");
  D->EditPortProxy()->SetText("");
  // Each step mends the previous fault; the box names the first field still wrong.
  struct TEtape {
    std::function<void()> Changer;
    const char* Message;  // null: the entry passes
  };
  const std::vector<TEtape> Etapes = {
      {[] {}, "Vous devez spécifier le nom ou l'adresse IP du serveur de messagerie."},
      {[&] {
         D->EditSmtp()->SetText("smtp.exemple.fr");
         D->EditPortSmtp()->SetText("25a");
       },
       "Le numéro de port doit être un nombre de 1 à 65535."},
      {[&] { D->EditPortSmtp()->SetText("70000"); }, "Le numéro de port doit être un nombre de 1 à 65535."},
      {[&] { D->EditPortSmtp()->SetText("587"); }, "Vous devez spécifier le nom de l'expéditeur."},
      {[&] { D->EditName()->SetText("Contrôleur"); }, "Vous devez spécifier l'adresse électronique de l'expéditeur."},
      {[&] {
         D->EditEmail()->SetText("kz@exemple.fr");
         D->CBProxy()->SetChecked(true);
       },
       "Vous devez spécifier le nom ou l'adresse IP du serveur proxy."},
      {[&] {
         D->EditAdresseProxy()->SetText("proxy");
         D->CheckBoxRequiertAuthentification()->SetChecked(true);
       },
       "Vous devez spécifier un identifiant pour la connexion au serveur de messagerie."},
      {[&] { D->EditNomCompteSMTP()->SetText("kz"); }, nullptr},
  };
  for (const TEtape& E : Etapes) {
    Boites.clear();
    E.Changer();
    EXPECT_EQ(D->VerifierSaisie(), E.Message == nullptr);
    EXPECT_EQ(Boites, E.Message ? std::vector<std::string>{E.Message} : std::vector<std::string>{});
  }
  EXPECT_EQ(D->EditPortProxy()->Text(), "8080") << "an empty port takes its default";
  const TypeParametresInternet Lus = D->LireParametres();
  EXPECT_EQ(Lus.PortIpServeur, 587);
  EXPECT_TRUE(Lus.AvecAuthentification && Lus.UtiliserProxy);
  // A password longer than the scrambler's 12 characters comes back whole.
  TypeParametresInternet P = Lus;
  P.MotDePasse = "un mot de passe de 27 car.";
  D->AfficherParametres(P);
  EXPECT_EQ(D->LireParametres().MotDePasse, P.MotDePasse);
  EXPECT_TRUE(D->EditMotDePasseSMTP()->Enabled());
  P.AvecAuthentification = false;
  D->AfficherParametres(P);
  EXPECT_FALSE(D->EditNomCompteSMTP()->Enabled()) << "the account follows its check box";
}

// The SMTP test's box begins with what failed, the step of the exchange, then why; a server that
// answered and refused EHLO, then HELO, is not said as one that could not be reached, and the box names
// HELO, whose reply it quotes. A test that went says so.
TEST_F(SecuriteEcrans, TheSmtpTestsBoxBeginsWithTheStepThatFailed) {
  if (!essai::ServeurSmtpDisponible()) GTEST_SKIP() << "python3-aiosmtpd is not installed";
  const essai::TServeurSmtpEssai Serveur;
  ASSERT_TRUE(Serveur.Pret());
  // A port of 127.0.0.1 taken and not listening: the connection is refused.
  const TDescripteur Ferme(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
  sockaddr_in A{};
  A.sin_family = AF_INET;
  A.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t Longueur = sizeof A;
  ASSERT_EQ(::bind(Ferme.Fd(), reinterpret_cast<sockaddr*>(&A), sizeof A), 0);
  ASSERT_EQ(::getsockname(Ferme.Fd(), reinterpret_cast<sockaddr*>(&A), &Longueur), 0);
  struct TCas {
    int Port;
    std::vector<std::string> Conduite;
    const char* Debut;
  };
  const TCas Cas[] = {
      {Serveur.Port(),
       {"refuser EHLO", "refuser HELO"},
       "Présentation au serveur \"127.0.0.1\" impossible (HELO).\r\n"
       "Le serveur de messagerie a refusé la présentation du client (HELO).\r\n"
       "Message du serveur :\r\n550 5.7.1 HELO refuse"},
      {ntohs(A.sin_port),
       {},
       "Connexion au serveur \"127.0.0.1\" impossible.\r\nLe serveur de messagerie refuse la connexion sur ce port."},
      {Serveur.Port(), {}, "La connexion avec le serveur SMTP a pu être établie correctement."},
  };
  TPtr<TFicheParametresInternet> D(Create<TFicheParametresInternet>(Application()));
  for (const TCas& C : Cas) {
    SCOPED_TRACE(C.Debut);
    Serveur.DefinirConduite(C.Conduite);
    TypeParametresInternet P;
    P.NomServeur = "127.0.0.1";
    P.PortIpServeur = C.Port;
    P.NomExpediteur = "Contrôleur";
    P.AdresseExpediteur = "kz@exemple.fr";
    D->AfficherParametres(P);
    Boites.clear();
    D->BtnTesterClick();
    ASSERT_EQ(Boites.size(), 1u);
    EXPECT_EQ(Boites[0].rfind(C.Debut, 0), 0u) << Boites[0];
  }
}

// Every field of the SMTP dialog ends inside its group box, clear of the frame on its right.
TEST_F(SecuriteEcrans, TheSmtpDialogsFieldsStayInsideTheirGroupBoxes) {
  TPtr<TFicheParametresInternet> D(Create<TFicheParametresInternet>(Application()));
  for (TWinControl* E : std::initializer_list<TWinControl*>{
           D->EditName(), D->EditEmail(), D->EditReplyTo(), D->EditSmtp(), D->EditPortSmtp(), D->EditNomCompteSMTP(),
           D->EditMotDePasseSMTP(), D->EditAdresseProxy(), D->EditPortProxy()}) {
    EXPECT_LE(E->Left() + E->Width(), E->Parent()->ClientWidth() - 8) << E->Name();
    EXPECT_GE(E->Width(), 50) << E->Name();
  }
}

// A screen of the security tab on a form of its own, shown and active: keys reach it as typed.
class SecuriteAuClavier : public SecuriteEcrans {
 protected:
  template <class T>
  T* Montrer() {
    F.reset(Create<TForm>(Application()));
    F->SetBorderStyle(bsNone);
    F->SetBounds(0, 0, 812, 520);
    auto* E = Create<T>(F.get());
    E->SetParent(F.get());
    E->SetAlign(alClient);
    F->Show();
    F->Widget()->activateWindow();
    QApplication::processEvents();
    return E;
  }
  // A press and a release of the left button at (5, 5) of a control, each sent on its own.
  static void Souris(TWinControl* C, QEvent::Type Type) {
    QWidget* W = C->Widget();
    const bool Appui = Type == QEvent::MouseButtonPress;
    QMouseEvent E(Type, QPointF(5, 5), W->mapToGlobal(QPointF(5, 5)), Qt::LeftButton,
                  Appui ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(W, &E);
  }
  TPtr<TForm> F;
};

// Tab moves the keyboard and never selects: from the prohibition radio button it goes past the
// unchecked authorisation one (only the checked button of a group is a tab stop), and Shift+Tab comes
// back. The arrows select within the group. A press alone selects nothing: the click on release asks
// the question once, and refused, the button is drawn as any unchecked one, not pressed (before, the
// press on a radio button while another had the keyboard selected it, the question came inside the
// press, its release went to the box, and the button stayed drawn as a grey filled disc).
TEST_F(SecuriteAuClavier, TabNeverSelectsARadioButtonAndOneRefusedIsNotLeftPressed) {
  auto* Ecran = Montrer<TFicheParametreSecuriteClientServeur>();
  TVMSkinRadioButton* Interdiction = Ecran->RadioButtonadresseinterdiction();
  TVMSkinRadioButton* Autorisation = Ecran->RadioButtonadresseautorisation();
  Reponse = mrNo;
  Interdiction->SetFocus();
  ASSERT_TRUE(Interdiction->Focused());
  TaperTouche(Qt::Key_Tab);
  EXPECT_TRUE(Boites.empty()) << Boites.front();
  EXPECT_FALSE(Autorisation->Focused()) << "an unchecked radio button is no tab stop";
  EXPECT_TRUE(Interdiction->Checked());
  TaperTouche(Qt::Key_Backtab, {}, Qt::ShiftModifier);
  EXPECT_TRUE(Interdiction->Focused());
  EXPECT_TRUE(Boites.empty());
  TaperTouche(Qt::Key_Down);
  EXPECT_EQ(Boites.size(), 1u) << "the arrow selects, and the question comes";
  EXPECT_TRUE(Interdiction->Checked()) << "refused: the settings in force";
  Boites.clear();
  Interdiction->SetFocus();
  Souris(Autorisation, QEvent::MouseButtonPress);
  EXPECT_TRUE(Boites.empty()) << "a press alone selects nothing";
  EXPECT_TRUE(Autorisation->Appui());
  Souris(Autorisation, QEvent::MouseButtonRelease);
  EXPECT_EQ(Boites.size(), 1u);
  EXPECT_TRUE(Interdiction->Checked());
  EXPECT_FALSE(Autorisation->Checked());
  EXPECT_FALSE(Autorisation->Appui());
  // The middle of the round box: the box's white, neither the pressed grey nor a dot.
  TCanvas Mesure;
  Mesure.Font()->Assign(*Autorisation->Font());
  const int32_t Y0 = (Mesure.TextHeight("W") + 6 - TVMCustomRadioButton::DiametreCase) / 2;
  EXPECT_EQ(PixelCapture(Capturer(*Autorisation), 1 + TVMCustomRadioButton::DiametreCase / 2,
                         Y0 + TVMCustomRadioButton::DiametreCase / 2),
            Autorisation->CouleurFond());
}

// While the controller serves, every label of a screen that greys is drawn grey with what it names;
// only what it says to the user stays black (before, "Connecter les serveurs uniquement depuis :" did
// too, and on the connection screen the ports' labels beside their greyed entries).
TEST_F(SecuriteAuClavier, WhileServingEveryLabelOfAScreenThatGreysIsGrey) {
  // The filtering on: its lists and labels are enabled while the controller is stopped.
  ASSERT_EQ(ParametreSecuriteClientServeur()->Appliquer(
                "version 1.0;NiveauSecurite:3;BOOLEAN:GererParInterdiction:1;BOOLEAN:FiltrageDesApplications:1;"),
            RPS_Applique);
  const essai::TPortReserve Udp(SOCK_DGRAM), Tcp(SOCK_STREAM);
  Noyau->Serveur().SetPortUdpServeur(std::to_string(Udp.Port()));
  Noyau->Serveur().SetPortTcpServeur(std::to_string(Tcp.Port()));
  // Dark ink in a label's place on its form: black text, not the grey of a disabled one.
  const auto Encre = [this](TLabel* L) {
    const QImage Image = Capturer(*F);
    const TPoint P = L->ClientToScreen({0, 0}), O = F->ClientToScreen({0, 0});
    int32_t N = 0;
    for (int Y = P.Y - O.Y; Y < P.Y - O.Y + L->Height() && Y < Image.height(); ++Y)
      for (int X = P.X - O.X; X < P.X - O.X + L->Width() && X < Image.width(); ++X) {
        const QColor C = Image.pixelColor(X, Y);
        N += C.red() < 0x50 && C.green() < 0x50 && C.blue() < 0x50;
      }
    return N;
  };
  struct TCas {
    const char* Ecran;
    std::function<IFicheActualisable*()> Montrer;
    std::set<std::string> Noirs;  // the labels that say something to the user, not name a control
  } const Cas[] = {
      {"security settings",
       [this]() -> IFicheActualisable* { return Montrer<TFicheParametreSecuriteClientServeur>(); },
       {"LabelCommentaire"}},
      {"connection settings",
       [this]() -> IFicheActualisable* { return Montrer<TFicheParametresControleur>(); },
       {"LabelCommentaire", "Commentaire1", "Commentaire2", "LabelPourInformations", "LabelAdresseIp", "ListAdressesIp",
        "LabelPortTcp", "LabelValeurPortTcp"}},
  };
  for (const TCas& C : Cas) {
    SCOPED_TRACE(C.Ecran);
    // Shown while the controller is stopped, then told of its start, as the main window does.
    IFicheActualisable* Ecran = C.Montrer();
    Noyau->ActiverServeur();
    ASSERT_TRUE(Noyau->Serveur().EstActif());
    Ecran->Actualiser();
    int32_t Libelles = 0;
    std::function<void(TWinControl*)> Parcourir = [&](TWinControl* W) {
      for (int32_t I = 0; I < W->ControlCount(); ++I) {
        TControl* Enfant = W->Controls(I);
        if (auto* Sous = dynamic_cast<TWinControl*>(Enfant)) Parcourir(Sous);
        auto* L = dynamic_cast<TLabel*>(Enfant);
        if (!L || !L->Visible() || L->Caption().empty()) continue;
        ++Libelles;
        if (C.Noirs.count(L->Name()))
          EXPECT_GT(Encre(L), 0) << L->Name() << " \"" << L->Caption() << "\" is said in black";
        else
          EXPECT_EQ(Encre(L), 0) << L->Name() << " \"" << L->Caption() << "\" stays black";
      }
    };
    Parcourir(F.get());
    EXPECT_GE(Libelles, 5);
    Noyau->Serveur().Desactiver(MDA_Aucun, 0, false);
  }
}

// The Tab order of every dialog, box and screen the program makes, walked as the user walks it (Tab
// typed into what has the keyboard, around once): each stop is a control that shows it has the
// keyboard (it is drawn otherwise than when it has not), never a group box, a frame or a panel that
// only holds other stops, where a letter typed would go nowhere.
class OrdreTab : public SecuriteEcrans {
 protected:
  void SetUp() override {
    QApplication::setCursorFlashTime(0);  // an edit's caret always drawn while it has the keyboard
    SecuriteEcrans::SetUp();
  }
  // Runs the walk inside the modal run Ouvrir starts, once a window of it has the keyboard, then ends
  // that run.
  std::vector<std::string> DansLaBoite(const std::function<void()>& Ouvrir) {
    std::vector<std::string> Fautes = {"the window never had the keyboard"};
    // The window the run shows.
    const auto Fenetre = []() -> TCustomForm* {
      for (QWidget* W : QApplication::topLevelWidgets())
        if (W->isVisible())
          if (auto* F = dynamic_cast<TCustomForm*>(ControleDuWidget(W))) return F;
      return nullptr;
    };
    essai::QuandPret(
        [&] {
          TCustomForm* F = Fenetre();
          if (F && !AuClavier()) F->Widget()->activateWindow();
          return F && AuClavier() && GetParentForm(AuClavier()) == F;
        },
        [&] {
          Fautes = ParcourirOrdreTab();
          Fenetre()->SetModalResult(mrCancel);
        },
        400,
        [&] {
          if (TCustomForm* F = Fenetre()) F->SetModalResult(mrCancel);
        });
    Ouvrir();
    return Fautes;
  }
  template <class T>
  std::function<void()> Dialogue() {
    return [] {
      TPtr<T> D(Create<T>(Application()));
      D->ShowModal();
    };
  }
  template <class T>
  std::function<void()> Ecran() {
    return [] {
      TPtr<TForm> F(Create<TForm>(Application()));
      F->SetBorderStyle(bsNone);
      F->SetBounds(0, 0, 900, 600);
      auto* E = Create<T>(F.get());
      E->SetParent(F.get());
      E->SetAlign(alClient);
      F->ShowModal();
    };
  }
  static std::function<void()> Boite(TypeGenreMessage Genre, TypeBoutonsMessage Boutons) {
    return [Genre, Boutons] {
      AfficherMessageSkine(true,
                           "Aucune adresse contrôlée n'est autorisée : au prochain démarrage du contrôleur, seules "
                           "les adresses privilégiées pourront s'y connecter. Voulez-vous continuer ?",
                           std::string(), Genre, Boutons, nullptr, 0, 0, 0, true);
    };
  }
};

// Before: the SMTP dialog stopped on its second and third group boxes (after "Adresse de réponse" and
// after "Mon serveur requiert une authentification"), every box on its message frame, and the
// screens on each of their group boxes.
TEST_F(OrdreTab, EveryStopOfEveryDialogBoxAndScreenShowsItHasTheKeyboard) {
  const struct {
    const char* Nom;
    std::function<void()> Ouvrir;
  } Cas[] = {
      {"SMTP settings", Dialogue<TFicheParametresInternet>()},
      {"login", Dialogue<TPasswordDlgSkinee>()},
      {"password change", Dialogue<TEcranMotDePasse>()},
      {"about", Dialogue<TAboutBox>()},
      {"information box", Boite(GM_Information, BM_OK)},
      {"confirmation", Boite(GM_Confirmation, BM_Oui | BM_Non)},
      {"help box", Boite(GM_Aide, BM_OK)},
      {"alert", Boite(GM_Alerte, BM_OK | BM_Annuler)},
      {"security settings screen", Ecran<TFicheParametreSecuriteClientServeur>()},
      {"security panel", Ecran<TFichePanneauControleSecuriteClientServeur>()},
      {"connection settings screen", Ecran<TFicheParametresControleur>()},
  };
  for (const auto& C : Cas) {
    SCOPED_TRACE(C.Nom);
    const std::vector<std::string> Fautes = DansLaBoite(C.Ouvrir);
    EXPECT_TRUE(Fautes.empty()) << ::testing::PrintToString(Fautes);
  }
}

}  // namespace
}  // namespace kz
