// The connection settings in the two settings roots: which root wins, the older values, the save.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "AideApplication.h"
#include "controller/app/TslParametre.h"
#include "platform/os/JournalMessages.h"
#include "platform/os/Repertoires.h"
#include "platform/rtl/Horloge.h"
#include "platform/rtl/Installation.h"

namespace kz {
namespace {

using essai::TDossierTemporaire;
using essai::TVariableEnvironnement;

// The server component's settings, with the defaults InitialiserPorts puts back.
class TServeurEssai : public IParametresConnexionServeur {
 public:
  void InitialiserPorts() override {
    ++Reinitialisations;
    Udp = "49300";
    Tcp = "49300";
  }
  bool ActivationUdp() override { return Activation; }
  void SetActivationUdp(bool Valeur) override { Activation = Valeur; }
  std::string PortUdpServeur() override { return Udp; }
  void SetPortUdpServeur(const std::string& Valeur) override { Udp = Valeur; }
  std::string PortTcpServeur() override { return Tcp; }
  void SetPortTcpServeur(const std::string& Valeur) override { Tcp = Valeur; }
  void SetDelaiConnexionSilencieuse(int32_t Millisecondes) override { Delai = Millisecondes; }
  void SetClientsRelayesMax(int32_t Maximum) override { ClientsRelayes = Maximum; }

  bool Activation = true;
  int32_t Delai = -1;
  int32_t ClientsRelayes = -1;
  std::string Udp = "1";
  std::string Tcp = "2";
  int Reinitialisations = 0;
};

const char* const Racine = "Software\\Velmora\\Kalzane\\Controleur";

class ParametresConnexion : public ::testing::Test {
 protected:
  void SetUp() override { Registre.SetRacine(Racine); }

  // Writes values under one root's "Connexion" key.
  void Ecrire(TypeRacineRegistre R, const std::string& Nom, const std::string& Valeur) {
    TRegistre Acces;
    Acces.SetRacine(std::string(Racine) + "\\Connexion");
    if (R == RR_Machine)
      Acces.EcrireChaineMachine(Nom, Valeur);
    else
      Acces.EcrireChaineUtilisateur(Nom, Valeur);
  }
  void EcrireEntier(TypeRacineRegistre R, const std::string& Nom, int32_t Valeur) {
    TRegistre Acces;
    Acces.SetRacine(std::string(Racine) + "\\Connexion");
    if (R == RR_Machine)
      Acces.EcrireEntierMachine(Nom, Valeur);
    else
      Acces.EcrireEntierUtilisateur(Nom, Valeur);
  }
  bool Present(TypeRacineRegistre R, const std::string& Nom) {
    TValeurRegistre V;
    return RegistreProcessus().LireValeur(R, std::string(Racine) + "\\Connexion", Nom, V) == RG_Succes;
  }

  TDossierTemporaire Dossier;
  TVariableEnvironnement Machine{"KZ_REGISTRE_MACHINE", Dossier.Sous("machine")};
  TVariableEnvironnement Utilisateur{"KZ_REGISTRE_UTILISATEUR", Dossier.Sous("utilisateur")};
  TRegistre Registre;
  TServeurEssai Serveur;
};

TEST_F(ParametresConnexion, TheRootSavedLastWinsAndTheMachineWinsATie) {
  struct TCas {
    const char* Nom;
    const char* DateUtilisateur;  // null: absent
    const char* DateMachine;
    const char* Udp;  // the UDP port read
  };
  const TCas Cas[] = {
      {"user later", "02/01/2024 10:00:01", "02/01/2024 10:00:00", "1111"},
      {"machine later", "02/01/2024 10:00:00", "03/01/2024 10:00:00", "2222"},
      {"same date", "02/01/2024 10:00:00", "02/01/2024 10:00:00", "2222"},
      {"day before month", "13/01/2024 00:00:00", "12/02/2024 00:00:00", "2222"},
      {"no dates", nullptr, nullptr, "2222"},
      {"only the user dated, after the default", "06/02/2007 00:00:00", nullptr, "1111"},
      {"only the user dated, before the default", "04/02/2007 00:00:00", nullptr, "2222"},
      {"user date unreadable", "hier", "01/01/2000", "2222"},
      {"machine date unreadable", "01/01/2000", "demain", "1111"},
  };
  for (const TCas& C : Cas) {
    TDossierTemporaire D;
    TVariableEnvironnement M{"KZ_REGISTRE_MACHINE", D.Sous("m")};
    TVariableEnvironnement U{"KZ_REGISTRE_UTILISATEUR", D.Sous("u")};
    if (C.DateUtilisateur) Ecrire(RR_Utilisateur, "Derniere Sauvegarde", C.DateUtilisateur);
    if (C.DateMachine) Ecrire(RR_Machine, "Derniere Sauvegarde", C.DateMachine);
    Ecrire(RR_Utilisateur, "Port UDP Serveur", "1111");
    Ecrire(RR_Machine, "Port UDP Serveur", "2222");
    LireParametresConnexion(Serveur, Registre);
    EXPECT_EQ(Serveur.Udp, C.Udp) << C.Nom;
    EXPECT_EQ(Registre.Racine(), Racine) << C.Nom;
  }
}

TEST_F(ParametresConnexion, AValueMissingFromTheWinningRootComesFromTheOtherOrStaysTheDefault) {
  Ecrire(RR_Utilisateur, "Derniere Sauvegarde", "02/01/2024 10:00:00");
  Ecrire(RR_Machine, "Derniere Sauvegarde", "01/01/2024 10:00:00");
  Ecrire(RR_Machine, "Port TCP Serveur", "5000");
  EcrireEntier(RR_Machine, "Activation UDP", 0);
  LireParametresConnexion(Serveur, Registre);
  EXPECT_EQ(Serveur.Reinitialisations, 1);
  EXPECT_EQ(Serveur.Udp, "49300");  // in neither root: the server's default
  EXPECT_EQ(Serveur.Tcp, "5000");
  EXPECT_FALSE(Serveur.Activation);
}

TEST_F(ParametresConnexion, TheOlderIntegerPortsAreReadFirstAndAStringPortWins) {
  EcrireEntier(RR_Machine, "Port UDP Ecoute", 49301);
  EcrireEntier(RR_Machine, "Premier Port TCP Ecoute", 49302);
  Ecrire(RR_Machine, "Port TCP Serveur", "49400");
  LireParametresConnexion(Serveur, Registre);
  EXPECT_EQ(Serveur.Udp, "49301");
  EXPECT_EQ(Serveur.Tcp, "49400");
  EXPECT_TRUE(Serveur.Activation);  // "Activation UDP" absent: the flag keeps its value
}

TEST_F(ParametresConnexion, APortNameSkipsTheOlderIntegerValue) {
  class TServeurNomme : public TServeurEssai {
   public:
    void InitialiserPorts() override { Udp = Tcp = "kalzane"; }
  } Nomme;
  EcrireEntier(RR_Machine, "Port UDP Ecoute", 49301);
  LireParametresConnexion(Nomme, Registre);
  EXPECT_EQ(Nomme.Udp, "kalzane");
}

TEST_F(ParametresConnexion, ASaveWritesBothRootsAndDropsTheOlderValues) {
  THorlogeFactice Horloge(EncodeDate(2024, 3, 9) + EncodeTime(14, 5, 7, 0));
  const TInstallation<DefinirHorlogeCourante> InstallationHorloge(&Horloge);
  for (TypeRacineRegistre R : {RR_Machine, RR_Utilisateur}) {
    EcrireEntier(R, "Port UDP Ecoute", 1);
    EcrireEntier(R, "Premier Port TCP Ecoute", 2);
    Ecrire(R, "Iconifier contrôleur", "1");
  }
  Serveur.Activation = false;
  Serveur.Udp = "49310";
  Serveur.Tcp = "49320";
  // One write per root, each with the whole save: never a new date over the older ports.
  std::vector<std::string> Remplacements;
  DefinirCrochetAvantRemplacementRegistre([&](const std::string& Temporaire) {
    std::ifstream Flux(Temporaire, std::ios::binary);
    Remplacements.emplace_back(std::istreambuf_iterator<char>(Flux), std::istreambuf_iterator<char>());
    return true;
  });
  EcrireParametresConnexion(Serveur, Registre);
  DefinirCrochetAvantRemplacementRegistre(nullptr);
  EXPECT_EQ(Registre.Racine(), Racine);
  ASSERT_EQ(Remplacements.size(), 2u);
  for (const std::string& Texte : Remplacements)
    EXPECT_NE(Texte.find("Derniere Sauvegarde=sz:09/03/2024 14:05:07\nActivation UDP=dword:00000000\n"
                         "Port UDP Serveur=sz:49310\nPort TCP Serveur=sz:49320\n"),
              std::string::npos)
        << Texte;

  TRegistre Lecture;
  Lecture.SetRacine(std::string(Racine) + "\\Connexion");
  for (TypeRacineRegistre R : {RR_Machine, RR_Utilisateur}) {
    auto Chaine = [&](const char* Nom) {
      return R == RR_Machine ? Lecture.LireChaineMachine(Nom, "?") : Lecture.LireChaineUtilisateur(Nom, "?");
    };
    EXPECT_EQ(Chaine("Derniere Sauvegarde"), "09/03/2024 14:05:07");
    EXPECT_EQ(Chaine("Port UDP Serveur"), "49310");
    EXPECT_EQ(Chaine("Port TCP Serveur"), "49320");
    EXPECT_EQ(R == RR_Machine ? Lecture.LireEntierMachine("Activation UDP", 7)
                              : Lecture.LireEntierUtilisateur("Activation UDP", 7),
              0);
    EXPECT_FALSE(Present(R, "Port UDP Ecoute"));
    EXPECT_FALSE(Present(R, "Premier Port TCP Ecoute"));
    EXPECT_FALSE(Present(R, "Iconifier contrôleur"));
  }

  // What was saved is what is read back.
  TServeurEssai Relu;
  LireParametresConnexion(Relu, Registre);
  EXPECT_FALSE(Relu.Activation);
  EXPECT_EQ(Relu.Udp, "49310");
  EXPECT_EQ(Relu.Tcp, "49320");
}

TEST_F(ParametresConnexion, AValueThatCannotServeIsReportedSetAsideAndNeverSavedBack) {
  std::vector<std::pair<TypeNiveauJournal, std::string>> Journal;
  const TInstallation<DefinirRecepteurJournal> InstallationJournal(
      [&](TypeNiveauJournal N, const std::string& L) { Journal.emplace_back(N, L); });
  // The machine's root wins (no dates), and holds a port written as a number, a port text no socket
  // takes, and a flag written as a text; the user's root holds a usable UDP port.
  EcrireEntier(RR_Machine, "Port TCP Serveur", 49205);
  Ecrire(RR_Machine, "Port UDP Serveur", "49 300");
  Ecrire(RR_Machine, "Activation UDP", "0");
  Ecrire(RR_Utilisateur, "Port UDP Serveur", "49311");
  EcrireEntier(RR_Utilisateur, "Port UDP Ecoute", 70000);
  LireParametresConnexion(Serveur, Registre);
  EXPECT_EQ(Serveur.Tcp, "49300");  // the default
  EXPECT_EQ(Serveur.Udp, "49311");  // the other root's
  EXPECT_TRUE(Serveur.Activation);
  const std::string FichierMachine = CheminDepuisSysteme(FichierRegistre(RR_Machine));
  const std::string Cle = " [Software\\Velmora\\Kalzane\\Controleur\\Connexion] est inutilisable (";
  EXPECT_EQ(Journal,
            (std::vector<std::pair<TypeNiveauJournal, std::string>>{
                {NJ_Avertissement, "Paramètres de connexion : la valeur \"Activation UDP\" de " + FichierMachine + Cle +
                                       "texte \"0\") ; elle est ignorée, activation UDP 1."},
                {NJ_Avertissement, "Paramètres de connexion : la valeur \"Port UDP Ecoute\" de " +
                                       CheminDepuisSysteme(FichierRegistre(RR_Utilisateur)) + Cle +
                                       "entier 70000) ; elle est ignorée, port UDP 49311."},
                {NJ_Avertissement, "Paramètres de connexion : la valeur \"Port UDP Serveur\" de " + FichierMachine +
                                       Cle + "texte \"49 300\") ; elle est ignorée, port UDP 49311."},
                {NJ_Avertissement, "Paramètres de connexion : la valeur \"Port TCP Serveur\" de " + FichierMachine +
                                       Cle + "entier 49205) ; elle est ignorée, port TCP 49300."},
            }));

  // The save writes what serves, in both roots: the next start reads it without a word.
  EcrireParametresConnexion(Serveur, Registre);
  Journal.clear();
  TServeurEssai Relu;
  LireParametresConnexion(Relu, Registre);
  EXPECT_EQ(Relu.Tcp, "49300");
  EXPECT_EQ(Relu.Udp, "49311");
  EXPECT_TRUE(Journal.empty());

  // A root that cannot be read is said once, with why, and the other root serves.
  std::ofstream(FichierRegistre(RR_Machine)) << "pas un magasin\n";
  LireParametresConnexion(Relu, Registre);
  EXPECT_EQ(Relu.Udp, "49311");
  EXPECT_EQ(Journal, (std::vector<std::pair<TypeNiveauJournal, std::string>>{
                         {NJ_Avertissement,
                          "Magasin de paramètres : lecture de [Software\\Velmora\\Kalzane\\Controleur\\Connexion] "
                          "impossible, \"" +
                              FichierMachine +
                              "\" est endommagé, ligne 1 (pas l'en-tête « KZREGISTRE 1 ») : il n'est pas lu et reste "
                              "tel quel. Les réglages lus maintenant y prennent leur valeur par défaut ; ceux retenus "
                              "au démarrage restent en vigueur."}}));
}

// Port 0 would have the system pick a port no client knows: it is set aside as a port out of range
// is, the warning naming the file and the value, and the default serves (and is what a save writes).
TEST_F(ParametresConnexion, APortOfZeroIsSetAsideLikeAPortOutOfRange) {
  std::vector<std::pair<TypeNiveauJournal, std::string>> Journal;
  const TInstallation<DefinirRecepteurJournal> InstallationJournal(
      [&](TypeNiveauJournal N, const std::string& L) { Journal.emplace_back(N, L); });
  const std::string FichierMachine = CheminDepuisSysteme(FichierRegistre(RR_Machine));
  for (const char* Port : {"0", "00000", "65536"}) {
    SCOPED_TRACE(Port);
    Ecrire(RR_Machine, "Port TCP Serveur", Port);
    Ecrire(RR_Machine, "Port UDP Serveur", Port);
    Journal.clear();
    TServeurEssai Lu;
    LireParametresConnexion(Lu, Registre);
    EXPECT_EQ(Lu.Tcp, "49300");
    EXPECT_EQ(Lu.Udp, "49300");
    const std::string Texte = " [Software\\Velmora\\Kalzane\\Controleur\\Connexion] est inutilisable (texte \"" +
                              std::string(Port) + "\") ; elle est ignorée, ";
    EXPECT_EQ(Journal, (std::vector<std::pair<TypeNiveauJournal, std::string>>{
                           {NJ_Avertissement, "Paramètres de connexion : la valeur \"Port UDP Serveur\" de " +
                                                  FichierMachine + Texte + "port UDP 49300."},
                           {NJ_Avertissement, "Paramètres de connexion : la valeur \"Port TCP Serveur\" de " +
                                                  FichierMachine + Texte + "port TCP 49300."}}));
  }
}

TEST_F(ParametresConnexion, TheSilentConnectionDelayIsSecondsBetweenOneAndADay) {
  std::vector<std::string> Journal;
  const TInstallation<DefinirRecepteurJournalMessages, DefinirRecepteurJournal> InstallationJournal(
      [&](const std::string& L) { Journal.push_back(L); });
  LireParametresConnexion(Serveur, Registre);
  EXPECT_EQ(Serveur.Delai, 0);  // absent: the default
  struct Cas {
    int32_t Secondes;
    int32_t Attendu;
  } const Table[] = {{1, 1000}, {90, 90000}, {86400, 86400000}, {0, 0}, {-5, 0}, {86401, 0}};
  for (const Cas& C : Table) {
    Journal.clear();
    EcrireEntier(RR_Machine, "Delai Connexion Silencieuse", C.Secondes);
    LireParametresConnexion(Serveur, Registre);
    EXPECT_EQ(Serveur.Delai, C.Attendu) << C.Secondes;
    EXPECT_EQ(Journal.size(), C.Attendu ? 0u : 1u) << C.Secondes;
  }
  EXPECT_NE(Journal.back().find("(entier 86401) ; elle est ignorée, délai par défaut."), std::string::npos)
      << Journal.back();
  // Never written by a save.
  EcrireParametresConnexion(Serveur, Registre);
  EXPECT_FALSE(Present(RR_Utilisateur, "Delai Connexion Silencieuse"));
}

TEST_F(ParametresConnexion, TheRelayedClientsCapIsOneToAMillionAThousandByDefault) {
  std::vector<std::string> Journal;
  const TInstallation<DefinirRecepteurJournalMessages, DefinirRecepteurJournal> InstallationJournal(
      [&](const std::string& L) { Journal.push_back(L); });
  LireParametresConnexion(Serveur, Registre);
  EXPECT_EQ(Serveur.ClientsRelayes, 1000);
  struct Cas {
    int32_t Valeur;
    int32_t Attendu;
  } const Table[] = {{1, 1}, {50, 50}, {1000000, 1000000}, {0, 1000}, {-3, 1000}, {1000001, 1000}};
  for (const Cas& C : Table) {
    Journal.clear();
    EcrireEntier(RR_Machine, "Clients Relayes Par Connexion", C.Valeur);
    LireParametresConnexion(Serveur, Registre);
    EXPECT_EQ(Serveur.ClientsRelayes, C.Attendu) << C.Valeur;
    EXPECT_EQ(Journal.size(), C.Attendu == C.Valeur ? 0u : 1u) << C.Valeur;
  }
  EXPECT_NE(Journal.back().find("1000 clients relayés par connexion"), std::string::npos) << Journal.back();
  // Never written by a save.
  EcrireParametresConnexion(Serveur, Registre);
  EXPECT_FALSE(Present(RR_Utilisateur, "Clients Relayes Par Connexion"));
}

TEST_F(ParametresConnexion, DeletingAValueLeavesTheOthersAndReportsAMissingOne) {
  Ecrire(RR_Utilisateur, "Garde", "1");
  Ecrire(RR_Utilisateur, "Supprime", "2");
  TRegistre Acces;
  Acces.SetRacine(std::string(Racine) + "\\Connexion");
  Acces.SupprimerValeurUtilisateur("SUPPRIME");  // names compare without regard to case
  EXPECT_FALSE(Acces.Erreur());
  EXPECT_FALSE(Present(RR_Utilisateur, "Supprime"));
  EXPECT_TRUE(Present(RR_Utilisateur, "Garde"));
  Acces.SupprimerValeurUtilisateur("Supprime");
  EXPECT_TRUE(Acces.Erreur());
  EXPECT_EQ(Acces.MessageErreur(),
            "RegDeleteValue failed for path \"Software\\Velmora\\Kalzane\\Controleur\\Connexion\" key \"Supprime\"");
  Acces.SupprimerValeurMachine("Garde");  // no such key under the machine root
  EXPECT_EQ(Acces.MessageErreur(), "OpenKey failed for path \"Software\\Velmora\\Kalzane\\Controleur\\Connexion\"");
}

TEST(ConvertirDateSauvegarde, DayFirstWithAnOptionalTime) {
  struct TCas {
    const char* Texte;
    TDateTime Attendu;
  };
  const TDateTime Mars = EncodeDate(2024, 3, 9);
  const TCas Cas[] = {
      {"09/03/2024 14:05:07", Mars + EncodeTime(14, 5, 7, 0)},
      {"9/3/2024", Mars},
      {"5/2/2007 00:00:00", EncodeDate(2007, 2, 5)},
      {" 9/3/2024  14:05 ", Mars + EncodeTime(14, 5, 0, 0)},
      {"9/3/24", Mars},
      {"31/02/2024", 0},
      {"09/03/2024 24:00:00", 0},
      {"09-03-2024", 0},
      {"09/03/2024T14:05", 0},
      {"09/03/2024 14:05:07 x", 0},
      {"", 0},
  };
  for (const TCas& C : Cas) EXPECT_DOUBLE_EQ(ConvertirDateSauvegarde(C.Texte), C.Attendu) << C.Texte;
}

TEST(PlacerApres, TheLeftEdgeFollowsTheReferencesRightEdge) {
  struct TControle {
    int32_t FLeft = 0, FWidth = 0;
    int32_t Left() const { return FLeft; }
    int32_t Width() const { return FWidth; }
    void SetLeft(int32_t V) { FLeft = V; }
  };
  TControle Etiquette{10, 70}, Liste{500, 100};
  PlacerApres(Liste, &Etiquette, 8);
  EXPECT_EQ(Liste.Left(), 88);
  PlacerApres(Liste, static_cast<TControle*>(nullptr), 8);
  EXPECT_EQ(Liste.Left(), 8);
}

}  // namespace
}  // namespace kz
