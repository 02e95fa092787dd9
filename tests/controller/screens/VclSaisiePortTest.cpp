// The port entry's judgement: numbers, service names of the system's services table for "udp" and
// "tcp", blanks, leading zeros, the ranges, unknown names; which stored texts name one port; and the
// entry over a rectangle, opened again after a refusal.
#include <gtest/gtest.h>

#include <QApplication>
#include <functional>
#include <string>
#include <vector>

#include "controller/screens/VclSaisiePort.h"
#include "platform/gui/EnvironnementGui.h"
#include "platform/gui/ExtCtrls.h"
#include "platform/gui/Forms.h"
#include "platform/gui/PontQt.h"
#include "platform/os/ServiceMessages.h"
#include "platform/rtl/Installation.h"
#include "ui/controls/ListeEssai.h"
#include "ui/controls/Saisies.h"

namespace kz {
namespace {

TEST(TrouverPort, NumbersAndServiceNamesAsTheServicesTableGivesThem) {
  struct TCas {
    const char* Texte;
    const char* Protocole;
    int32_t Numero;
    TypeResultatPort Resultat;
    int32_t Port;
  };
  const TCas Cas[] = {
      {"50000", "tcp", 6, RP_PortValide, 50000},
      {"49152", "tcp", 6, RP_PortValide, 49152},
      {"65535", "tcp", 6, RP_PortValide, 65535},
      {"050000", "tcp", 6, RP_PortValide, 50000},
      {"+50000", "tcp", 6, RP_PortValide, 50000},
      {"49151", "tcp", 6, RP_PortReserve, 49151},
      {"1", "tcp", 6, RP_PortReserve, 1},
      {"0021", "tcp", 6, RP_PortReserve, 21},
      {"0", "tcp", 6, RP_PortInvalide, 0},
      {"65536", "tcp", 6, RP_PortInvalide, 65536},
      {"70000", "tcp", 6, RP_PortInvalide, 70000},
      {"-5", "tcp", 6, RP_PortInvalide, -5},
      {"99999999999999999999", "tcp", 6, RP_PortInvalide, 2147483647},
      // Service names: ftp is 21 over tcp only, domain 53 over both, ntp 123 over udp.
      {"ftp", "tcp", 6, RP_PortReserve, 21},
      {"domain", "udp", 17, RP_PortReserve, 53},
      {"domain", "tcp", 6, RP_PortReserve, 53},
      {"ntp", "udp", 17, RP_PortReserve, 123},
      {"ftp", "", 0, RP_ServiceNonTrouve, 0},
      {"ntp", "tcp", 6, RP_ServiceNonTrouve, 0},
      {"service-inconnu-kz", "tcp", 6, RP_ServiceNonTrouve, 0},
      // A blank inside the text makes it a name; the entry removes blanks before asking.
      {"50 000", "tcp", 6, RP_ServiceNonTrouve, 0},
      {"", "tcp", 6, RP_PortInvalide, 0},
      {"-", "tcp", 6, RP_ServiceNonTrouve, 0},
  };
  for (const TCas& C : Cas) {
    int32_t Port = -1;
    EXPECT_EQ(TrouverPort(C.Texte, C.Protocole, C.Numero, Port), C.Resultat) << C.Texte << "/" << C.Protocole;
    EXPECT_EQ(Port, C.Port) << C.Texte << "/" << C.Protocole;
  }
}

TEST(TrouverPort, TheProtocolIndexNamesUdpTcpOrNone) {
  EXPECT_STREQ(ProtocoleDeIndex(0).Nom, "udp");
  EXPECT_EQ(ProtocoleDeIndex(0).Numero, 17);
  EXPECT_STREQ(ProtocoleDeIndex(1).Nom, "tcp");
  EXPECT_EQ(ProtocoleDeIndex(1).Numero, 6);
  EXPECT_STREQ(ProtocoleDeIndex(2).Nom, "");
  EXPECT_EQ(ProtocoleDeIndex(-1).Numero, 0);
}

TEST(JugerPort, AcceptsValidAndReservedPortsRefusesUnknownNamesInvalidNumbersAndPortsUnderTheFloor) {
  struct TCas {
    const char* Texte;
    int32_t Index;
    int32_t Minimal;
    bool Acceptee;
    int32_t Port;
    bool Message;
  };
  const TCas Cas[] = {
      {" 50 000 ", 1, 1, true, 50000, false},                                 // blanks removed
      {"050000", 1, 1, true, 50000, false},   {"ftp", 1, 1, true, 21, true},  // reserved: accepted, with a warning
      {"8080", 1, 1, true, 8080, true},       {"8080", 1, 1024, true, 8080, true},
      {"ftp", 1, 1024, false, 21, true},  // under the caller's floor: refused
      {"1023", 0, 1024, false, 1023, true},   {"service-inconnu-kz", 1, 1, false, 0, true},
      {"70000", 1, 1, false, 70000, true},    {"0", 0, 1, false, 0, true},
      {"   ", 1, 1, false, 0, true},
  };
  for (const TCas& C : Cas) {
    const TJugementPort J = JugerPort(C.Texte, C.Index, C.Minimal);
    EXPECT_EQ(J.Acceptee, C.Acceptee) << C.Texte;
    EXPECT_EQ(J.Port, C.Port) << C.Texte;
    EXPECT_EQ(!J.Message.empty(), C.Message) << C.Texte << ": " << J.Message;
  }
  // The boxes say what was typed or found.
  EXPECT_NE(JugerPort("service-inconnu-kz", 1).Message.find("service-inconnu-kz"), std::string::npos);
  EXPECT_NE(JugerPort("ftp", 1).Message.find("21"), std::string::npos);
}

// One rule and one message per screen: every number a screen refuses is told the range that screen
// accepts, whether it is beyond 65535, 0, or under the screen's floor.
TEST(JugerPort, EveryRefusedNumberIsToldTheRangeOfItsScreen) {
  struct TCas {
    const char* Texte;
    int32_t Minimal;
    const char* Message;
  };
  const TCas Cas[] = {
      {"0", 1, "Le port 0 n'est pas valide : indiquez un numéro de 1 à 65535."},
      {"70000", 1, "Le port 70000 n'est pas valide : indiquez un numéro de 1 à 65535."},
      {"0", 1024, "Le port 0 n'est pas valide : indiquez un numéro de 1024 à 65535."},
      {"70000", 1024, "Le port 70000 n'est pas valide : indiquez un numéro de 1024 à 65535."},
      {"21", 1024, "Le port 21 n'est pas valide : indiquez un numéro de 1024 à 65535."},
      {"ftp", 1024, "Le port 21 n'est pas valide : indiquez un numéro de 1024 à 65535."},
      {"1023", 1024, "Le port 1023 n'est pas valide : indiquez un numéro de 1024 à 65535."},
      {"21", 1, "Le port 21 est un port réservé : un autre programme de ce poste peut l'utiliser."},
      {"1024", 1024, "Le port 1024 est un port réservé : un autre programme de ce poste peut l'utiliser."},
  };
  for (const TCas& C : Cas) EXPECT_EQ(JugerPort(C.Texte, 1, C.Minimal).Message, C.Message) << C.Texte;
}

TEST(NumeroPort, TextsNamingOnePortResolveToOneNumber) {
  EXPECT_EQ(NumeroPort("ftp", 1), 21);
  EXPECT_EQ(NumeroPort("21", 1), 21);
  EXPECT_EQ(NumeroPort("050000", 1), NumeroPort("50000", 1));
  EXPECT_EQ(NumeroPort(" 50000", 1), 50000);
  EXPECT_EQ(NumeroPort("service-inconnu-kz", 1), -1);
  EXPECT_EQ(NumeroPort("70000", 1), -1);
  EXPECT_EQ(NumeroPort("", 1), -1);
}

TEST(SaisirPort, AnAcceptedPortIsStoredAsItsNumberARefusedOneChangesNothing) {
  struct TCas {
    const char* Saisi;
    bool Valide;  // the entry was validated
    bool Resultat;
    const char* Texte;
    int Boites;
  };
  const TCas Cas[] = {
      {"050000", true, true, "50000", 0},
      {"ftp", true, true, "21", 1},
      {"service-inconnu-kz", true, false, "49300", 1},
      {"0", true, false, "49300", 1},
      {"50000", false, false, "49300", 0},
  };
  for (const TCas& C : Cas) {
    int Boites = 0;
    const TGestionnaireAfficherMessage Avant =
        DefinirGestionnaireAfficherMessage([&](bool, const std::string&, const std::string&, TypeGenreMessage,
                                               TypeBoutonsMessage, TObject*, int32_t, int32_t, int32_t, bool) {
          ++Boites;
          return mrOk;
        });
    std::string Texte = "49300";
    std::string Depart;
    const bool R = SaisirPort(
        [&](std::string& S) {
          Depart = S;
          S = C.Saisi;
          return C.Valide;
        },
        1, 1, Texte);
    DefinirGestionnaireAfficherMessage(Avant);
    EXPECT_EQ(Depart, "49300") << "the entry starts from the current text";
    EXPECT_EQ(R, C.Resultat) << C.Saisi;
    EXPECT_EQ(Texte, C.Texte) << C.Saisi;
    EXPECT_EQ(Boites, C.Boites) << C.Saisi;
  }
}

// The entry over a panel of a shown form, driven from calls posted before its loop starts; the boxes
// are answered at once, and what follows a box runs in the loop of the entry opened next (or, when
// none opens, after the routine has answered, where it finds no entry and does nothing).
class SaisiePortRect : public ::testing::Test {
 protected:
  SaisiePortRect() : Forme(Create<TForm>(Application())), Panneau(Create<TPanel>(Forme)) {
    Forme->SetBorderStyle(bsNone);
    Forme->SetBounds(0, 0, 300, 200);
    Panneau->SetParent(Forme);
    Panneau->SetBounds(0, 0, 300, 200);
    Forme->Show();
    Forme->Widget()->activateWindow();
    QApplication::processEvents();
  }
  ~SaisiePortRect() override { Forme->Free(); }

  // The keys of Texte (digits and small letters), to the control that has the keyboard; Return after
  // with Valider.
  static void Taper(const std::string& Texte, bool Valider = true) {
    for (const char C : Texte)
      TFormeListe<>::Touche(C >= '0' && C <= '9' ? Qt::Key_0 + (C - '0') : Qt::Key_A + (C - 'a'), QString(QChar(C)));
    if (Valider) TFormeListe<>::Touche(Qt::Key_Return, "\r");
  }
  // The entry field that has the keyboard, or null.
  static TChampsSaisieSimple* ChampAuClavier() {
    return dynamic_cast<TChampsSaisieSimple*>(ControleDuWidget(QApplication::focusWidget()));
  }

  std::vector<std::string> Boites;
  std::function<void()> ApresBoite;
  bool LibererAlaBoite = false;
  const TInstallation<DefinirGestionnaireAfficherMessage> Gestionnaire{
      [this](bool, const std::string& Texte, const std::string&, TypeGenreMessage, TypeBoutonsMessage, TObject*,
             int32_t, int32_t, int32_t, bool) {
        Boites.push_back(Texte);
        if (LibererAlaBoite) Panneau->Free();
        if (ApresBoite) Application()->Boucle().Poster(std::exchange(ApresBoite, nullptr));
        return mrOk;
      }};
  TForm* Forme;
  TPanel* Panneau;
};

// A text refused at Return, or in an entry left for another control, comes back in an entry that has
// the keyboard, the whole text selected: the digits typed replace it. A reserved port (accepted with a
// warning), a port accepted at once and a window gone under the box open nothing again.
TEST_F(SaisiePortRect, ATextRefusedAtAKeyComesBackSelectedUntilAPortIsTakenOrTheEntryCancelled) {
  struct TCas {
    const char* Nom;
    std::function<void()> Premiere;  // in the first entry
    std::string Seconde;             // typed in the entry opened again, Return after; "" cancels it
    bool Resultat;
    const char* Texte;
    std::size_t Boites;
    int Reouvertures;       // entries opened again
    const char* Reouverte;  // the text selected in the first one
    bool Liberer = false;
  };
  const TCas Cas[] = {
      {"nombre hors limites", [] { Taper("70000"); }, "50123", true, "50123", 1, 1, "70000"},
      {"service inconnu puis annulee", [] { Taper("zzz"); }, "", false, "49300", 1, 1, "zzz"},
      {"deux refus", [] { Taper("0"); }, "80", false, "49300", 2, 2, "0"},
      {"quittee",
       [] {
         Taper("70000", false);
         EXPECT_TRUE(TerminerSaisieEnCours(false));
       },
       "50123", true, "50123", 1, 1, "70000"},
      {"reserve", [] { Taper("5000"); }, "50123", true, "5000", 1, 0, nullptr},
      {"acceptee", [] { Taper("50000"); }, "50123", true, "50000", 0, 0, nullptr},
      {"fenetre partie", [] { Taper("70000"); }, "50123", false, "49300", 1, 0, nullptr, true},
  };
  for (const TCas& C : Cas) {
    SCOPED_TRACE(C.Nom);
    Boites.clear();
    LibererAlaBoite = C.Liberer;
    std::string Vu = "(none)";
    int Entrees = 0;
    ApresBoite = [&] {
      TChampsSaisieSimple* Champ = ChampAuClavier();
      if (!Champ || !ChampSaisieOuvert()) return;
      ++Entrees;
      Vu = Champ->SelStart() == 0 && Champ->SelLength() == static_cast<int32_t>(Champ->Text().size())
               ? Champ->Text()
               : "not selected: " + Champ->Text();
      // A second refusal opens the entry again too, which is cancelled then.
      ApresBoite = [&] {
        if (ChampAuClavier() && ChampSaisieOuvert()) ++Entrees;
        TerminerSaisieEnCours(true);
      };
      if (C.Seconde.empty())
        TerminerSaisieEnCours(true);
      else
        Taper(C.Seconde);
    };
    Application()->Boucle().Poster(C.Premiere);
    std::string Texte = "49300";
    const bool R = SaisirPortRect(Panneau, Rect(10, 10, 70, 27), 1, 1024, Texte);
    Application()->ProcessMessages();
    ApresBoite = nullptr;
    EXPECT_EQ(R, C.Resultat);
    EXPECT_EQ(Texte, C.Texte);
    EXPECT_EQ(Boites.size(), C.Boites);
    EXPECT_EQ(Entrees, C.Reouvertures);
    if (C.Reouverte) {
      EXPECT_EQ(Vu, C.Reouverte);
    }
    EXPECT_FALSE(SaisieEnCours());
    if (C.Liberer) {
      Panneau = Create<TPanel>(Forme);
      Panneau->SetParent(Forme);
    }
  }
}

}  // namespace
}  // namespace kz
