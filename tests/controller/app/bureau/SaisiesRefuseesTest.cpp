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
// Escape.
void Taper(const std::string& Texte) {
  for (const char C : Texte) {
    const int Cle = C == '\r'              ? Qt::Key_Return
                    : C == '\x1b'          ? Qt::Key_Escape
                    : C == '.'             ? Qt::Key_Period
                    : C >= '0' && C <= '9' ? Qt::Key_0 + (C - '0')
                                           : Qt::Key_A + (C - 'a');
    for (const QEvent::Type Type : {QEvent::KeyPress, QEvent::KeyRelease}) {
      QWidget* W = WidgetAuClavier();
      ASSERT_NE(W, nullptr) << "no widget has the keyboard";
      QKeyEvent Touche(Type, Cle, Qt::NoModifier, QString(QChar(C)));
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
    F->SetBounds(0, 0, 900, 640);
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
  };

  TFichePrincipaleControleur* Noyau = nullptr;
  TForm* F = nullptr;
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
    EXPECT_FALSE(ChampSaisieOuvert());
    EXPECT_TRUE(Vu.Vu) << (C.Champ ? "the keyboard was not in the field refused" : "no entry opened again");
    if (!Vu.Vu) continue;
    EXPECT_EQ(Vu.Texte, C.Refuse);
    if (!C.MotDePasse) {
      EXPECT_TRUE(Vu.ToutSelectionne) << "the text given back is not selected";
    }
    EXPECT_TRUE(C.Garde()) << "what was typed after the box was not kept";
  }
}

}  // namespace
}  // namespace kz
