// Every entry of the program that a box can refuse, on the offscreen platform, typed as the user would
// (key events to the widget that has the keyboard): once the box has been answered, a refused password
// is empty with the keyboard in it, any other refused text is wholly selected with the keyboard in it,
// and what is typed next replaces it and is kept. The ways the box closes are the desktop test's
// (SaisiesRefuseesBureauTest.cpp); here the box is answered at once.
#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <memory>

#include "AideControleur.h"
#include "controller/app/EcrMotDePasse.h"
#include "controller/app/EcrParametreSecuriteClientServeur.h"
#include "controller/app/EslParametresControleur.h"
#include "controller/app/EslPrincipal.h"
#include "controller/app/FicheParametresInternetSkinee.h"
#include "controller/app/NetUserSkinee.h"
#include "controller/screens/EcrListeProfilsServeur.h"
#include "controller/screens/EcrListeProfilsUtilisateurs.h"
#include "controller/screens/EcrListeUtilisateurs.h"
#include "controller/screens/ModeleEcran.h"
#include "controller/screens/SourisListe.h"
#include "framework/MotDePasse.h"
#include "network/users/BaseUtilisateurs.h"
#include "network/users/netctrls.h"
#include "platform/gui/EnvironnementGui.h"
#include "ui/controls/Saisies.h"

namespace kz {
namespace {

// The widget that has the keyboard, or that has it in its window once the window is active: the
// offscreen platform does not make active again a dialog shown a second time, nor the form under a
// dialog that went (the desktop test sees where the keys go on a real screen).
QWidget* WidgetAuClavier() {
  if (QWidget* W = QApplication::focusWidget()) return W;
  QWidget* Fenetre = QApplication::activeModalWidget();
  for (QWidget* W : QApplication::topLevelWidgets())
    if (!Fenetre && W->isVisible() && W->focusWidget()) Fenetre = W;
  return Fenetre ? Fenetre->focusWidget() : nullptr;
}
// The edit that has the keyboard, or null.
TCustomEdit* AuClavier() { return dynamic_cast<TCustomEdit*>(ControleDuWidget(WidgetAuClavier())); }

// Typed into what has the keyboard: small letters, digits and points, "\r" for Return, "\x1b" for
// Escape, "\t" for Tab, "\x19" for Shift+Tab, "\x11" for Up, "\x12" for Down, "\b" for Backspace.
void Taper(const std::string& Texte) {
  for (const char C : Texte) {
    const int Cle = C == '\r'              ? Qt::Key_Return
                    : C == '\x1b'          ? Qt::Key_Escape
                    : C == '\t'            ? Qt::Key_Tab
                    : C == '\x19'          ? Qt::Key_Backtab
                    : C == '\x11'          ? Qt::Key_Up
                    : C == '\x12'          ? Qt::Key_Down
                    : C == '\b'            ? Qt::Key_Backspace
                    : C == '.'             ? Qt::Key_Period
                    : C >= '0' && C <= '9' ? Qt::Key_0 + (C - '0')
                                           : Qt::Key_A + (C - 'a');
    const bool Fleche = C == '\x11' || C == '\x12' || C == '\x19';
    for (const QEvent::Type Type : {QEvent::KeyPress, QEvent::KeyRelease}) {
      QWidget* W = WidgetAuClavier();
      ASSERT_NE(W, nullptr) << "no widget has the keyboard";
      QKeyEvent Touche(Type, Cle, C == '\x19' ? Qt::ShiftModifier : Qt::NoModifier,
                       Fleche ? QString() : QString(QChar(C)));
      QApplication::sendEvent(W, &Touche);
    }
  }
}

// One step of a case: what is done once a field has the keyboard.
using TEtape = std::function<void()>;
// Texte typed, then Return.
TEtape Ecrire(const std::string& Texte) {
  return [Texte] { Taper(Texte + "\r"); };
}

class SaisiesRefusees : public ::testing::Test, protected essai::TDossiersProgramme {
 protected:
  void SetUp() override {
    TInstanceApplicationVelmora::Finaliser();
    // The supervisor's password is ADMIN1; AB exists, the user profile Paie, the plannings Compta
    // (50001) and Paie (50002).
    ASSERT_NO_FATAL_FAILURE(essai::NouvelAnnuaire(Dossier));
    ASSERT_NO_FATAL_FAILURE(essai::DonnerMotDePasse("SPR", "ADMIN1"));
    ASSERT_TRUE(BaseUtilisateurs::CreerUtilisateur("AB"));
    ASSERT_TRUE(BaseUtilisateurs::CreerGroupeUtilisateurs(ShortString<32>("Paie")));
    for (const auto& [Nom, Port] : {std::pair{"Compta", "50001"}, {"Paie", "50002"}}) {
      TypeProfilServeur P;
      BaseUtilisateurs::InitialiserProfilServeur(P);
      P.Nom = Nom;
      P.PortTcp = Port;
      ASSERT_TRUE(BaseUtilisateurs::CreerProfilServeur(P));
    }
    // The operator of the screens.
    ASSERT_TRUE(BaseUtilisateurs::SelectionnerUtilisateurParCode("SPR"));
    FinaliserModuleEslPrincipal();
    InitialiserModuleEslPrincipal();
    Noyau = Create<TFichePrincipaleControleur>();
    Noyau->FormCreate();
    F = Create<TForm>(Application());
    F->SetBorderStyle(bsNone);
    F->SetBounds(0, 0, 900, 680);
    // Another field, below the screens: a click in it leaves an in-place entry.
    FAutre = Create<TEdit>(F);
    FAutre->SetParent(F);
    FAutre->SetBounds(10, 650, 100, 21);
    F->Show();
    F->Widget()->activateWindow();
    QApplication::processEvents();
  }
  void TearDown() override {
    if (F) F->Free();
    kz::Free(Noyau);
    DefinirFichePrincipaleControleur(nullptr);
    FermerFichierBaseUtilisateurs();
    DefinirCheminBaseUtilisateurs("");
    FinaliserModuleEslPrincipal();
    TInstanceApplicationVelmora::Finaliser();
  }
  // The screen of that class, shown on the form in place of the one before.
  template <class T>
  T* Ecran() {
    if (FEcran) FEcran->Free();
    auto* E = dynamic_cast<T*>(TVMCustomFrame::CreerDeClasse(&T::StaticClass(), F));
    FEcran = E;
    EXPECT_NE(E, nullptr);
    E->SetParent(F);
    E->SetBounds(0, 0, 900, 640);
    return E;
  }
  // A click on the creation row of a screen's list: its entry runs until the row's edit ends.
  static void Creer(TVMSkinListe* Liste) {
    for (const QEvent::Type T : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease})
      essai_ecrans::SourisCellule(Liste->Liste(), T, 0, 1, Qt::LeftButton,
                                  T == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton);
  }

  // Whether the keyboard is in a field of what the case opened: an in-place entry, or its dialog.
  bool Pret() const {
    TCustomEdit* E = AuClavier();
    return E && (ChampSaisieOuvert() || (FDialogue && GetParentForm(E) == FDialogue));
  }
  // essai::QuandPret for the case that runs: what a case left on the loop does nothing in the next.
  void QuandPret(std::function<bool()> Condition, std::function<void()> Action, std::function<void()> Abandon) {
    const int Cas = FCas;
    essai::QuandPret([this, Cas, Condition] { return FCas != Cas || Condition(); },
                     [this, Cas, Action] {
                       if (FCas == Cas) Action();
                     },
                     400,
                     [this, Cas, Abandon] {
                       if (FCas == Cas) Abandon();
                     });
  }
  // Runs the steps one after the other, each once the keyboard is in a field of what the case opened,
  // other than the one the step before typed into (the first step in any, or at once with Aussitot).
  // When none takes the keyboard, what runs is ended: an entry cancelled, the case's dialog closed.
  void Enchainer(std::vector<TEtape> Etapes, bool Aussitot = false) {
    if (Etapes.empty()) return;
    const auto Avant = std::make_shared<TReferenceFaible<TCustomEdit>>(Aussitot ? nullptr : FDernier.get());
    const bool Libre = Aussitot || !FDernier;
    QuandPret([this, Avant, Libre] { return Pret() && (Libre || !*Avant || AuClavier() != Avant->get()); },
              [this, Etapes]() mutable {
                FDernier.Assigner(AuClavier());
                const TEtape Etape = Etapes.front();
                Etapes.erase(Etapes.begin());
                Etape();
                Enchainer(std::move(Etapes));
              },
              [this] { Abandonner("no field took the keyboard"); });
  }
  void Abandonner(const char* Pourquoi) {
    QWidget* Q = QApplication::focusWidget();
    TControl* K = Q ? ControleDuWidget(Q) : nullptr;
    ADD_FAILURE() << Pourquoi
                  << " (the keyboard: " << (K ? K->Name() + " " + K->ClassName() : std::string(Q ? "a widget" : "none"))
                  << ")";
    TerminerSaisieEnCours(true);
    if (FDialogue) FDialogue->CliquerBouton(VMBCancel);
  }

  // What had the keyboard once the box was answered.
  struct TVu {
    bool Vu = false;
    std::string Texte;
    bool ToutSelectionne = false;
  };
  struct TCas {
    const char* Nom;
    // Opens the entry or the dialog and runs it to its end (nested loops).
    std::function<void()> Ouvrir;
    // Typed before the box: the last step is refused.
    std::vector<TEtape> Avant;
    // The field refused, asked while its dialog is shown: null for the in-place entry opened again.
    std::function<TCustomEdit*()> Champ;
    bool MotDePasse;
    // The text the field gives back selected (passwords: empty).
    std::string Refuse;
    // Done after the box, the first step in the field given back.
    std::vector<TEtape> Apres;
    // Once Ouvrir has returned: what was typed after the box is what was kept.
    std::function<bool()> Garde;
    // The first box's text, when checked.
    std::string Boite = {};
  };

  // Opens the case's entry or dialog, answers the first box, looks at what has the keyboard then,
  // runs the steps after it, and checks what was kept.
  void Jouer(const TCas& C) {
    ++FCas;
    std::vector<std::string> Boites;
    TVu Vu;
    FDialogue = nullptr;
    FDernier.Assigner(nullptr);
    // The first box is answered, then what has the keyboard is looked at and the steps after it run;
    // a box after it (what was typed refused again) ends the case.
    const TInstallation<DefinirGestionnaireAfficherMessage> Gestionnaire{[&](bool, const std::string& Texte,
                                                                             const std::string&, TypeGenreMessage,
                                                                             TypeBoutonsMessage, TObject*, int32_t,
                                                                             int32_t, int32_t, bool) {
      Boites.push_back(Texte);
      if (Boites.size() > 1) {
        QuandPret([] { return true; }, [this] { Abandonner("what was typed after the box was refused"); }, nullptr);
        return mrOk;
      }
      QuandPret(
          [&] {
            TCustomEdit* E = AuClavier();
            return E && (C.Champ ? E == C.Champ() : dynamic_cast<TChampsSaisieSimple*>(E) && ChampSaisieOuvert());
          },
          [&] {
            TCustomEdit* E = AuClavier();
            Vu = {true, E->Text(), E->SelStart() == 0 && E->SelLength() == static_cast<int32_t>(E->Text().size())};
            Enchainer(C.Apres, true);
          },
          [this, &C] { Abandonner(C.Champ ? "the keyboard is not in the field refused" : "no entry opened again"); });
      return mrOk;
    }};
    // Each case starts from the form, active (a dialog that went leaves none active here).
    F->Widget()->activateWindow();
    QApplication::processEvents();
    Enchainer(C.Avant);
    C.Ouvrir();
    EXPECT_EQ(Boites.size(), 1u) << (Boites.empty() ? std::string("no box") : Boites.back());
    if (!C.Boite.empty() && !Boites.empty()) {
      EXPECT_EQ(Boites.front(), C.Boite);
    }
    EXPECT_FALSE(ChampSaisieOuvert());
    EXPECT_TRUE(Vu.Vu) << (C.Champ ? "the keyboard was not in the field refused" : "no entry opened again");
    if (!Vu.Vu) return;
    EXPECT_EQ(Vu.Texte, C.Refuse);
    if (!C.MotDePasse) {
      EXPECT_TRUE(Vu.ToutSelectionne) << "the text given back is not selected";
    }
    EXPECT_TRUE(C.Garde()) << "what was typed after the box was not kept";
  }

  TFichePrincipaleControleur* Noyau = nullptr;
  TForm* F = nullptr;
  TEdit* FAutre = nullptr;
  TVMCustomFrame* FEcran = nullptr;
  TVMSkinBoiteDeDialogue* FDialogue = nullptr;
  TReferenceFaible<TCustomEdit> FDernier;
  int FCas = 0;  // the case that runs
};

TEST_F(SaisiesRefusees, ARefusedPasswordComesBackEmptyAnyOtherRefusedTextSelectedTheKeyboardInIt) {
  uint32_t Connecte = 0;
  int32_t Resultat = 0;
  TEcranMotDePasse* MotDePasse = nullptr;
  TPasswordDlgSkinee* Login = nullptr;
  TFicheParametresInternet* Smtp = nullptr;
  TypeParametresInternet LuSmtp;
  const auto Connexion = [&] {
    TPtr<TPasswordDlgSkinee> D(Create<TPasswordDlgSkinee>(F));
    Login = D.get();
    FDialogue = Login;
    Connecte = SaisirConnexion(*D, std::string(), "SPR", true, false);
  };
  const auto ChangerMotDePasse = [&] {
    TPtr<TEcranMotDePasse> D(Create<TEcranMotDePasse>(F));
    MotDePasse = D.get();
    FDialogue = MotDePasse;
    Resultat = D->Executer();
  };
  const auto MotDePasseGarde = [&](const char* Texte) {
    TypeResultatReponseLogin R;
    return Resultat == 1 && BaseUtilisateurs::VerifierLogin("SPR", Texte, false, R);
  };
  // The SMTP settings valid but for the field Fausser spoils; "Valider" is the refused step.
  const auto ParametresSmtp = [&](std::function<void(TypeParametresInternet&)> Fausser) {
    return [&, Fausser] {
      TypeParametresInternet P = ParametresInternetParDefaut;
      P.NomExpediteur = "kz";
      P.AdresseExpediteur = "kz@exemple.fr";
      P.NomServeur = "smtp.exemple.fr";
      P.AvecAuthentification = P.UtiliserProxy = true;
      P.Identifiant = "compte";
      P.NomProxy = "proxy";
      Fausser(P);
      TPtr<TFicheParametresInternet> D(Create<TFicheParametresInternet>(F));
      Smtp = D.get();
      FDialogue = Smtp;
      D->AfficherParametres(P);
      Resultat = D->Executer() ? 1 : 2;
      LuSmtp = D->LireParametres();
    };
  };
  const TEtape Valider = [&] { Smtp->CliquerBouton(VMBOK); };
  const auto CorrigerSmtp = [&](const std::string& Texte) {
    return std::vector<TEtape>{[&, Texte] {
      Taper(Texte);
      Smtp->CliquerBouton(VMBOK);
    }};
  };
  const auto Profil = [](const char* Nom) {
    const BaseUtilisateurs::TCourantGarde Garde(TBU_ProfilsServeur);
    return BaseUtilisateurs::SelectionnerProfilServeurParNom(Nom) ? BaseUtilisateurs::ProfilServeurCourant()
                                                                  : TypeProfilServeur{};
  };
  const auto Plages = [&] {
    auto* E = dynamic_cast<TFicheParametreSecuriteClientServeur*>(FEcran);
    return E ? E->Modele().TexteParametresEcran() : std::string();
  };
  const TCas Cas[] = {
      {"login (start-up, lock, protected tab), password",
       Connexion,
       {Ecrire("zz")},
       [&] { return Login->EditMotDePasse(); },
       true,
       "",
       {Ecrire("admin1")},
       [&] { return Connecte != 0 && Connecte == BaseUtilisateurs::UtilisateurCourant().Ident; }},
      {"password change, current password",
       ChangerMotDePasse,
       {Ecrire("zz")},
       [&] { return MotDePasse->POldPassword(); },
       true,
       "",
       {Ecrire("admin1"), Ecrire("neuf"), Ecrire("neuf")},
       [&] { return MotDePasseGarde("NEUF"); }},
      {"password change, confirmation",
       ChangerMotDePasse,
       {Ecrire("neuf"), Ecrire("admin1"), Ecrire("autre")},
       [&] { return MotDePasse->PConfirmation(); },
       true,
       "",
       {Ecrire("admin1")},
       [&] { return MotDePasseGarde("ADMIN1"); }},
      {"users, code",
       [&] { Creer(Ecran<TFicheListeUtilisateurs>()->ListeUtilisateurs()); },
       {Ecrire("ab")},
       nullptr,
       false,
       "ab",
       // AC made, its name's entry that follows is left.
       {Ecrire("ac"), [] { Taper("\x1b"); }},
       [] { return BaseUtilisateurs::SelectionnerUtilisateurParCode("AC"); }},
      {"user profiles, name",
       [&] { Creer(Ecran<TFicheProfilsUtilisateurs>()->ListeProfilsUtilisateurs()); },
       {Ecrire("paie")},
       nullptr,
       false,
       "paie",
       {Ecrire("gestion")},
       [] {
         const BaseUtilisateurs::TCourantGarde Garde(TBU_GroupesUtilisateurs);
         return BaseUtilisateurs::SelectionnerGroupeUtilisateursParNom("gestion") &&
                BaseUtilisateurs::GroupeUtilisateursCourant().Nom.Chaine() == "gestion";
       }},
      {"plannings, name",
       [&] { Ecran<TFrameListeProfilsServeur>()->EditerNom(2); },
       {Ecrire("compta")},
       nullptr,
       false,
       "compta",
       {Ecrire("salaires")},
       [&] { return Profil("salaires").PortTcp.Chaine() == "50002"; }},
      {"plannings, port out of range",
       [&] { Ecran<TFrameListeProfilsServeur>()->EditerPortTcp(2); },
       {Ecrire("70000")},
       nullptr,
       false,
       "70000",
       {Ecrire("50010")},
       [&] { return Profil("salaires").PortTcp.Chaine() == "50010"; }},
      {"plannings, port of another planning",
       [&] { Ecran<TFrameListeProfilsServeur>()->EditerPortTcp(2); },
       {Ecrire("50001")},
       nullptr,
       false,
       "50001",
       {Ecrire("50011")},
       [&] { return Profil("salaires").PortTcp.Chaine() == "50011"; }},
      {"security, privileged addresses, first address",
       [&] { Creer(Ecran<TFicheParametreSecuriteClientServeur>()->ZelStringListAdressesPrivilegieesClient()); },
       {Ecrire("999.1.1.1")},
       nullptr,
       false,
       "999.1.1.1",
       {Ecrire("10.0.0.1"), Ecrire("10.0.0.9")},
       [&] {
         return Plages().find("IP:10.0.0.1:10.0.0.9:ParametreSecuriteClientServeur_AdressePrivilegiee") !=
                std::string::npos;
       }},
      {"security, controlled addresses, last address",
       [&] { Creer(Ecran<TFicheParametreSecuriteClientServeur>()->ZelStringListAdresseInterditeCLient()); },
       {Ecrire("10.0.1.1"), Ecrire("10.0.1.300")},
       nullptr,
       false,
       "10.0.1.300",
       {Ecrire("10.0.1.30")},
       [&] {
         return Plages().find("IP:10.0.1.1:10.0.1.30:ParametreSecuriteClientServeur_AdresseInderdite") !=
                std::string::npos;
       }},
      {"connection settings, TCP port",
       [&] { Ecran<TFicheParametresControleur>()->PanelPortClick(2); },
       {Ecrire("70000")},
       nullptr,
       false,
       "70000",
       {Ecrire("50123")},
       [&] { return Noyau->Serveur().GetPortTcpServeur() == "50123"; }},
      {"connection settings, UDP port",
       [&] { Ecran<TFicheParametresControleur>()->PanelPortClick(1); },
       {Ecrire("zzz")},
       nullptr,
       false,
       "zzz",
       {Ecrire("50124")},
       [&] { return Noyau->Serveur().GetPortUdpServeur() == "50124"; }},
      {"SMTP settings, server",
       ParametresSmtp([](TypeParametresInternet& P) { P.NomServeur.clear(); }),
       {Valider},
       [&] { return Smtp->EditSmtp(); },
       false,
       "",
       CorrigerSmtp("smtp"),
       [&] { return Resultat == 1 && LuSmtp.NomServeur == "smtp"; }},
      {"SMTP settings, port",
       ParametresSmtp([](TypeParametresInternet& P) { P.PortIpServeur = 70000; }),
       {Valider},
       [&] { return Smtp->EditPortSmtp(); },
       false,
       "70000",
       CorrigerSmtp("587"),
       [&] { return Resultat == 1 && LuSmtp.PortIpServeur == 587; }},
      {"SMTP settings, sender's name",
       ParametresSmtp([](TypeParametresInternet& P) { P.NomExpediteur.clear(); }),
       {Valider},
       [&] { return Smtp->EditName(); },
       false,
       "",
       CorrigerSmtp("kz"),
       [&] { return Resultat == 1 && LuSmtp.NomExpediteur == "kz"; }},
      {"SMTP settings, sender's address",
       ParametresSmtp([](TypeParametresInternet& P) { P.AdresseExpediteur.clear(); }),
       {Valider},
       [&] { return Smtp->EditEmail(); },
       false,
       "",
       CorrigerSmtp("kz"),
       [&] { return Resultat == 1 && LuSmtp.AdresseExpediteur == "kz"; }},
      {"SMTP settings, proxy",
       ParametresSmtp([](TypeParametresInternet& P) { P.NomProxy.clear(); }),
       {Valider},
       [&] { return Smtp->EditAdresseProxy(); },
       false,
       "",
       CorrigerSmtp("proxy"),
       [&] { return Resultat == 1 && LuSmtp.NomProxy == "proxy"; }},
      {"SMTP settings, proxy's port",
       ParametresSmtp([](TypeParametresInternet& P) { P.PortIpProxy = 0; }),
       {Valider},
       [&] { return Smtp->EditPortProxy(); },
       false,
       "0",
       CorrigerSmtp("3128"),
       [&] { return Resultat == 1 && LuSmtp.PortIpProxy == 3128; }},
      {"SMTP settings, account",
       ParametresSmtp([](TypeParametresInternet& P) { P.Identifiant.clear(); }),
       {Valider},
       [&] { return Smtp->EditNomCompteSMTP(); },
       false,
       "",
       CorrigerSmtp("compte"),
       [&] { return Resultat == 1 && LuSmtp.Identifiant == "compte"; }},
  };
  for (const TCas& C : Cas) {
    SCOPED_TRACE(C.Nom);
    Jouer(C);
  }
}

// Every in-place entry a rule checks, left every way but Escape with a value its rule refuses: the box
// says why, then the entry opens again with the refused text selected and the keyboard in it, as after
// Return, and what is typed next is kept. One table: each entry, the value refused and the box's text,
// by each way of leaving it.
TEST_F(SaisiesRefusees, EveryWayOfLeavingARefusedInPlaceEntryOpensItAgainAsReturnDoes) {
  const auto Profil = [](const char* Nom) {
    const BaseUtilisateurs::TCourantGarde Garde(TBU_ProfilsServeur);
    return BaseUtilisateurs::SelectionnerProfilServeurParNom(Nom) ? BaseUtilisateurs::ProfilServeurCourant()
                                                                  : TypeProfilServeur{};
  };
  const auto Groupe = [](const std::string& Nom) {
    const BaseUtilisateurs::TCourantGarde Garde(TBU_GroupesUtilisateurs);
    return BaseUtilisateurs::SelectionnerGroupeUtilisateursParNom(Nom) ? BaseUtilisateurs::GroupeUtilisateursCourant()
                                                                       : TypeGroupeUtilisateurs{};
  };
  // The user profiles' screen, Paie's row selected, its automatic disconnection on.
  const auto ProfilPaie = [&] {
    auto* E = Ecran<TFicheProfilsUtilisateurs>();
    E->Actualiser();
    int32_t Rang = 1;
    while (Rang <= E->Modele().Nombre() && E->Modele().Ligne(Rang)->Nom != "Paie") ++Rang;
    EXPECT_LE(Rang, E->Modele().Nombre());
    E->ListeProfilsUtilisateurs()->Liste()->SelectionnerLigneSeule(Rang);
    E->CBDeconnexionAutomatique()->SetChecked(true);
    return std::pair{E, Rang};
  };
  const auto Plages = [&] {
    auto* E = dynamic_cast<TFicheParametreSecuriteClientServeur*>(FEcran);
    return E ? E->Modele().TexteParametresEcran() : std::string();
  };
  uint32_t Planning = 0;  // the planning whose port is typed
  // An entry: how it opens, what is typed and refused (the text it comes back with), the box's text,
  // and, for the I-th way, what is typed after the box and how it is seen kept.
  struct TEntree {
    const char* Nom;
    std::function<void()> Ouvrir;
    std::string Tape;
    std::string Refuse;
    std::string Boite;
    std::function<std::vector<TEtape>(const std::string& I)> Apres;
    std::function<bool(const std::string& I)> Garde;
  };
  const std::string Obligatoire = "Une valeur est obligatoire : saisissez-la, ou appuyez sur Échap pour abandonner.";
  const TEntree Entrees[] = {
      {"users, code of a new user", [&] { Creer(Ecran<TFicheListeUtilisateurs>()->ListeUtilisateurs()); }, "ab", "ab",
       "Ce code d'utilisateur existe déjà !",
       // The code made, its name's entry that follows is left.
       [](const std::string& I) {
         return std::vector<TEtape>{Ecrire("c" + I), [] { Taper("\x1b"); }};
       },
       [](const std::string& I) { return BaseUtilisateurs::SelectionnerUtilisateurParCode("C" + I); }},
      {"user profiles, name of a new profile",
       [&] { Creer(Ecran<TFicheProfilsUtilisateurs>()->ListeProfilsUtilisateurs()); }, "paie", "paie",
       "Un profil porte déjà ce nom.", [](const std::string& I) { return std::vector<TEtape>{Ecrire("gestion" + I)}; },
       [&](const std::string& I) { return Groupe("gestion" + I).Ident != 0; }},
      {"user profiles, a name emptied",
       [&] {
         const auto [E, Rang] = ProfilPaie();
         TZelStringList* L = E->ListeProfilsUtilisateurs()->Liste();
         essai_ecrans::DoubleCliquerCellule(L, 0, Rang + L->FixedRows() - 1);
       },
       "\b\b\b\b", "", Obligatoire, [](const std::string& I) { return std::vector<TEtape>{Ecrire("paie" + I)}; },
       [&](const std::string& I) {
         const bool Garde = Groupe("paie" + I).Ident != 0;
         // Paie again for the next way.
         ModifierGroupeUtilisateursParIdent(Groupe("paie" + I).Ident, [](TypeGroupeUtilisateurs& G) {
           G.Nom = "Paie";
           return true;
         });
         return Garde;
       }},
      {"user profiles, disconnection delay 0",
       [&] {
         auto* E = ProfilPaie().first;
         E->EditDelaiDeconnexion()->OnMouseDown(E->EditDelaiDeconnexion(), mbLeft, {}, 1, 1);
       },
       "0", "0", "Le délai de déconnexion doit être de 1 à 9999 minutes.",
       [](const std::string& I) { return std::vector<TEtape>{Ecrire("4" + I)}; },
       [&](const std::string& I) { return Groupe("Paie").DelaiDeconnexion == std::stoul("4" + I) * 60; }},
      {"plannings, name of another planning", [&] { Ecran<TFrameListeProfilsServeur>()->EditerNom(2); }, "compta",
       "compta", "Ce nom est déjà celui d'un autre planning.",
       [](const std::string& I) { return std::vector<TEtape>{Ecrire("salaires" + I)}; },
       [&](const std::string& I) { return Profil(("salaires" + I).c_str()).PortTcp.Chaine() == "50002"; }},
      {"plannings, a name emptied", [&] { Ecran<TFrameListeProfilsServeur>()->EditerNom(2); }, "\b", "", Obligatoire,
       [](const std::string& I) { return std::vector<TEtape>{Ecrire("paie" + I)}; },
       [&](const std::string& I) { return Profil(("paie" + I).c_str()).PortTcp.Chaine() == "50002"; }},
      {"plannings, port out of range",
       [&] {
         auto* E = Ecran<TFrameListeProfilsServeur>();
         Planning = E->ProfilDeLigne(2);
         E->EditerPortTcp(2);
       },
       "70000", "70000", "Le port 70000 n'est pas valide : indiquez un numéro de 1 à 65535.",
       [](const std::string& I) { return std::vector<TEtape>{Ecrire("5002" + I)}; },
       [&](const std::string& I) {
         TypeProfilServeur P;
         return BaseUtilisateurs::LireProfilServeur(Planning, P) && P.PortTcp.Chaine() == "5002" + I;
       }},
      {"security, privileged addresses, first address",
       [&] { Creer(Ecran<TFicheParametreSecuriteClientServeur>()->ZelStringListAdressesPrivilegieesClient()); },
       "999.1.1.1", "999.1.1.1", "Adresse IP invalide.",
       [](const std::string& I) {
         return std::vector<TEtape>{Ecrire("10.0." + I + ".1"), Ecrire("10.0." + I + ".9")};
       },
       [&](const std::string& I) {
         return Plages().find("IP:10.0." + I + ".1:10.0." + I +
                              ".9:ParametreSecuriteClientServeur_AdressePrivilegiee") != std::string::npos;
       }},
      {"connection settings, TCP port 0", [&] { Ecran<TFicheParametresControleur>()->PanelPortClick(2); }, "0", "0",
       "Le port 0 n'est pas valide : indiquez un numéro de 1024 à 65535.",
       [](const std::string& I) { return std::vector<TEtape>{Ecrire("5012" + I)}; },
       [&](const std::string& I) { return Noyau->Serveur().GetPortTcpServeur() == "5012" + I; }},
      {"connection settings, UDP port emptied", [&] { Ecran<TFicheParametresControleur>()->PanelPortClick(1); }, "\b",
       "", "Le port 0 n'est pas valide : indiquez un numéro de 1024 à 65535.",
       [](const std::string& I) { return std::vector<TEtape>{Ecrire("5013" + I)}; },
       [&](const std::string& I) { return Noyau->Serveur().GetPortUdpServeur() == "5013" + I; }},
  };
  // The ways of leaving an entry, each with its number (typed into what is kept, to tell the ways
  // apart).
  struct TSortie {
    const char* Nom;
    std::function<void()> Quitter;
  };
  const TSortie Sorties[] = {
      {"Return", [] { Taper("\r"); }},
      {"Tab", [] { Taper("\t"); }},
      {"Shift+Tab", [] { Taper("\x19"); }},
      {"Down", [] { Taper("\x12"); }},
      {"Up", [] { Taper("\x11"); }},
      // What a click in another field does first: the keyboard goes there.
      {"the keyboard to another field", [this] { FAutre->SetFocus(); }},
  };
  for (const TEntree& E : Entrees) {
    for (std::size_t N = 0; N < std::size(Sorties); ++N) {
      const TSortie& S = Sorties[N];
      SCOPED_TRACE(std::string(E.Nom) + ", left with " + S.Nom);
      const std::string I = std::to_string(N + 1);
      const std::string Tape = E.Tape;
      const auto Quitter = S.Quitter;
      Jouer({E.Nom,
             E.Ouvrir,
             {[Tape, Quitter] {
               Taper(Tape);
               Quitter();
             }},
             nullptr,
             false,
             E.Refuse,
             E.Apres(I),
             [&E, I] { return E.Garde(I); },
             E.Boite});
    }
  }
}

}  // namespace
}  // namespace kz
