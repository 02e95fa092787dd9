#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "network/transport/BlackListageClientServeur.h"
#include "platform/os/JournalMessages.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/Horloge.h"
#include "platform/rtl/Installation.h"

namespace kz {
namespace {

TIPAddress Ip(const char* Texte) { return *AdresseDepuisTexte(Texte); }

// A black list on a fake clock that starts on 7 March 2008 at 10:00:00.
class TBlackListe : public ::testing::Test {
 protected:
  void Avancer(int64_t Millisecondes) { FHorloge.Avancer(Millisecondes); }
  // The server component's registration, before any level.
  void EtapesDuServeur() {
    BL.DefinirEtape(EtapeConnexion, 0, 0, 25, 0);
    BL.DefinirEtape(EtapeIdentification, 0, 0, 100, 0);
    BL.DefinirEtape(EtapeAuthentification, 0, 0, 330, 25);
    BL.DefinirEtape(EtapeEchangeDonnees, 0, 0, 500, 0);
  }

  THorlogeFactice FHorloge{EncodeDate(2008, 3, 7) + EncodeTime(10, 0, 0, 0), 1000000};
  const TInstallation<DefinirHorlogeCourante> FInstallationHorloge{&FHorloge};
  TClassBlackListageClientServeur BL;
};

TEST_F(TBlackListe, DefaultsAtCreation) {
  const TypeReglagesBlackListage& R = BL.Reglages();
  EXPECT_TRUE(R.GererParInterdiction);
  EXPECT_FALSE(R.FiltrageDesApplications);
  EXPECT_EQ(R.MaximumAdressesSurveillees, 500);
  EXPECT_EQ(R.MaximumPostesSurveilles, 500);
  EXPECT_DOUBLE_EQ(R.DureeBlackListage * 1440, 1.0);
  EXPECT_DOUBLE_EQ(R.DureeAnnoncee * 1440, 1.0);
  EXPECT_DOUBLE_EQ(R.DureeOubli * 1440, 10.0);
  EXPECT_FALSE(R.Detendu);
  EXPECT_EQ(R.Separateur, ";");
  EXPECT_EQ(BL.NombreRegles(), 0u);
  EXPECT_TRUE(BL.AdmettreAdresse("10.0.0.1", ""));
}

TEST_F(TBlackListe, LevelTable) {
  struct TCas {
    int32_t Niveau;
    int32_t DureeS, OubliMin, Maximum, Limite, Residuel, Connexion, SuccesAuth;
  };
  for (const TCas& C : {TCas{2, 59, 31, 1000, 500, 300, 1, 1}, TCas{3, 59, 31, 1000, 300, 200, 1, 1},
                        TCas{4, 300, 11, 500, 300, 200, 2, 2}}) {
    SCOPED_TRACE(C.Niveau);
    TClassBlackListageClientServeur L;
    L.Reglages().Detendu = true;
    L.AppliquerNiveau(C.Niveau);
    const TypeReglagesBlackListage& R = L.Reglages();
    EXPECT_FALSE(R.Detendu);
    EXPECT_EQ(DelphiRound(R.DureeBlackListage * 86400), C.DureeS);
    EXPECT_EQ(DelphiRound(R.DureeAnnoncee * 86400), C.DureeS);
    EXPECT_EQ(DelphiRound(R.DureeOubli * 1440), C.OubliMin);
    EXPECT_EQ(R.MaximumAdressesSurveillees, C.Maximum);
    EXPECT_EQ(R.MaximumPostesSurveilles, C.Maximum);
    EXPECT_EQ(R.LimiteAdresse, C.Limite);
    EXPECT_EQ(R.LimitePoste, C.Limite);
    EXPECT_EQ(R.PointsResiduelsAdresse, C.Residuel);
    int32_t Echec = 0, Succes = 0;
    ASSERT_TRUE(L.LireEtape(EtapeConnexion, Echec, Succes));
    EXPECT_EQ(Echec, C.Connexion);
    EXPECT_EQ(Succes, 0);
    ASSERT_TRUE(L.LireEtape(EtapeIdentification, Echec, Succes));
    EXPECT_EQ(Echec, 100);
    EXPECT_EQ(Succes, 0);
    ASSERT_TRUE(L.LireEtape(EtapeAuthentification, Echec, Succes));
    EXPECT_EQ(Echec, 100);
    EXPECT_EQ(Succes, C.SuccesAuth);
    ASSERT_TRUE(L.LireEtape(EtapeEchangeDonnees, Echec, Succes));
    EXPECT_EQ(Echec, 500);
    EXPECT_EQ(Succes, 0);
  }

  // Level 1 relaxes and sets the forgetting time only; other levels change nothing.
  TClassBlackListageClientServeur L;
  L.AppliquerNiveau(3);
  L.AppliquerNiveau(1);
  EXPECT_TRUE(L.Reglages().Detendu);
  EXPECT_EQ(DelphiRound(L.Reglages().DureeOubli * 1440), 59);
  EXPECT_EQ(L.Reglages().LimiteAdresse, 300);
  L.AppliquerNiveau(0);
  L.AppliquerNiveau(5);
  EXPECT_TRUE(L.Reglages().Detendu);
  EXPECT_EQ(L.Reglages().MaximumAdressesSurveillees, 1000);
}

TEST_F(TBlackListe, Level3BanUnbanAndBanAgain) {
  EtapesDuServeur();
  BL.AppliquerNiveau(3);

  // One malformed frame bans at once.
  BL.SignalerEtape(EtapeEchangeDonnees, "10.0.0.7", "", true);
  EXPECT_TRUE(BL.EstBlackListee(Ip("10.0.0.7")));
  EXPECT_FALSE(BL.AdmettreAdresse("10.0.0.7", ""));
  EXPECT_TRUE(BL.AdmettreAdresse("10.0.0.8", ""));
  EXPECT_EQ(BL.TexteAdressesSurveillees(), "En Black-Liste;10.0.0.7;10:00:00;1;500;");

  // Reports while banned change nothing.
  Avancer(30000);
  BL.SignalerEtape(EtapeAuthentification, "10.0.0.7", "", false);
  EXPECT_EQ(BL.TexteAdressesSurveillees(), "En Black-Liste;10.0.0.7;10:00:00;1;500;");

  Avancer(28999);  // 58.999 s after the ban
  EXPECT_FALSE(BL.AdmettreAdresse("10.0.0.7", ""));
  Avancer(1);  // 59 s: the next admission lifts the ban with the residual points
  EXPECT_TRUE(BL.AdmettreAdresse("10.0.0.7", ""));
  EXPECT_EQ(BL.TexteAdressesSurveillees(), "No Black-Liste;10.0.0.7;10:00:59;1;200;");

  // One failed identification reaches the limit 300 again.
  Avancer(1000);
  BL.SignalerEtape(EtapeIdentification, "10.0.0.7", "", true);
  EXPECT_TRUE(BL.EstBlackListee(Ip("10.0.0.7")));
  EXPECT_EQ(BL.TexteAdressesSurveillees(), "En Black-Liste;10.0.0.7;10:01:00;2;300;");
}

TEST_F(TBlackListe, Level1NeverBansAndEveryReportResets) {
  EtapesDuServeur();
  BL.AppliquerNiveau(3);
  BL.SignalerEtape(EtapeEchangeDonnees, "10.0.0.7", "POSTE1", true);
  ASSERT_TRUE(BL.EstBlackListee(Ip("10.0.0.7")));

  BL.AppliquerNiveau(1);
  EXPECT_FALSE(BL.EstBlackListee(Ip("10.0.0.7")));
  for (int I = 0; I < 5; ++I) BL.SignalerEtape(EtapeEchangeDonnees, "10.0.0.7", "POSTE1", true);
  BL.SignalerEtape(EtapeIdentification, "10.0.0.9", "", true);
  EXPECT_EQ(BL.TexteAdressesSurveillees(),
            "No Black-Liste;10.0.0.7;10:00:00;1;0;No Black-Liste;10.0.0.9;10:00:00;0;0;");
  EXPECT_EQ(BL.TextePostesSurveilles(), "No Black-Liste;POSTE1;10:00:00;1;0;10.0.0.7;0;");
  EXPECT_TRUE(BL.AdmettreAdresse("10.0.0.7", ""));
}

TEST_F(TBlackListe, PrivilegedAddressesAreResetNotScored) {
  EtapesDuServeur();
  BL.AppliquerNiveau(3);
  ASSERT_TRUE(BL.AjouterPlageIP("10.0.0.1", "10.0.0.9", CategorieAdressePrivilegiee));
  BL.SignalerEtape(EtapeEchangeDonnees, "10.0.0.5", "", true);
  EXPECT_FALSE(BL.EstBlackListee(Ip("10.0.0.5")));
  EXPECT_EQ(BL.TexteAdressesSurveillees(), "No Black-Liste;10.0.0.5;10:00:00;0;0;");
}

TEST_F(TBlackListe, StepsAreFoundWithoutRegardToCaseAndUnknownStepsChangeNothing) {
  EtapesDuServeur();
  BL.AppliquerNiveau(3);
  BL.SignalerEtape("Inconnue", "10.0.0.7", "POSTE1", true);
  EXPECT_EQ(BL.NombreAdressesSurveillees(), 0u);
  EXPECT_EQ(BL.NombrePostesSurveilles(), 0u);

  BL.SignalerEtape("IDENTIFICATION", "10.0.0.7", "", true);
  EXPECT_EQ(BL.TexteAdressesSurveillees(), "No Black-Liste;10.0.0.7;10:00:00;0;100;");
  // A success removes its points, never below 0.
  BL.SignalerEtape(EtapeAuthentification, "10.0.0.7", "", false);
  EXPECT_EQ(BL.TexteAdressesSurveillees(), "No Black-Liste;10.0.0.7;10:00:00;0;99;");
  BL.DefinirEtape(EtapeAuthentification, 0, 0, 100, 1000);
  BL.SignalerEtape(EtapeAuthentification, "10.0.0.7", "", false);
  EXPECT_EQ(BL.TexteAdressesSurveillees(), "No Black-Liste;10.0.0.7;10:00:00;0;0;");
  // A first report that succeeds starts at 0 and bans nothing.
  BL.SignalerEtape(EtapeAuthentification, "10.0.0.8", "", false);
  EXPECT_FALSE(BL.EstBlackListee(Ip("10.0.0.8")));
  // Not an address: nothing.
  BL.SignalerEtape(EtapeIdentification, "10.0.0", "POSTE", true);
  EXPECT_EQ(BL.NombreAdressesSurveillees(), 2u);
  EXPECT_EQ(BL.NombrePostesSurveilles(), 0u);
}

TEST_F(TBlackListe, ARangeGivenHighEndFirst) {
  ASSERT_TRUE(BL.AjouterPlageIP("10.0.0.20", "10.0.0.5", CategorieAdressePrivilegiee));
  for (const char* Dedans : {"10.0.0.5", "10.0.0.12", "10.0.0.20"})
    EXPECT_TRUE(BL.AdresseDansCategorie(Ip(Dedans), CategorieAdressePrivilegiee)) << Dedans;
  for (const char* Dehors : {"10.0.0.4", "10.0.0.21", "10.0.1.12", "11.0.0.12"})
    EXPECT_FALSE(BL.AdresseDansCategorie(Ip(Dehors), CategorieAdressePrivilegiee)) << Dehors;
  EXPECT_FALSE(BL.AdresseDansCategorie(Ip("10.0.0.12"), CategorieAdresseServeur));
}

TEST_F(TBlackListe, RangesAcrossOctetsAndOverlappingRanges) {
  // The ends differ in the third octet: every fourth octet occurs inside.
  ASSERT_TRUE(BL.AjouterPlageIP("10.0.0.20", "10.1.0.5", CategorieAdresseInterdite));
  for (const char* Dedans : {"10.0.0.20", "10.0.0.200", "10.0.255.1", "10.1.0.0", "10.1.0.5"})
    EXPECT_TRUE(BL.AdresseDansPlage(Ip(Dedans), CategorieAdresseInterdite)) << Dedans;
  for (const char* Dehors : {"10.0.0.19", "10.1.0.6", "10.2.0.1", "9.255.255.255"})
    EXPECT_FALSE(BL.AdresseDansPlage(Ip(Dehors), CategorieAdresseInterdite)) << Dehors;

  // A wide range followed by a narrow one that starts later: the wide one still answers.
  ASSERT_TRUE(BL.AjouterPlageIP("192.168.0.0", "192.168.0.255", CategorieAdresseServeur));
  ASSERT_TRUE(BL.AjouterPlageIP("192.168.0.5", "192.168.0.6", CategorieAdresseServeur));
  ASSERT_TRUE(BL.AjouterPlageIP("192.168.0.7", "192.168.0.7", CategorieAdresseServeur));
  EXPECT_TRUE(BL.AdresseDansPlage(Ip("192.168.0.100"), CategorieAdresseServeur));
  EXPECT_TRUE(BL.AdresseDansPlage(Ip("192.168.0.7"), CategorieAdresseServeur));
  EXPECT_FALSE(BL.AdresseDansPlage(Ip("192.168.1.100"), CategorieAdresseServeur));
  EXPECT_EQ(BL.NombreRegles(), 4u);

  // Refused input adds nothing.
  EXPECT_FALSE(BL.AjouterPlageIP("", "10.0.0.1", CategorieAdresseServeur));
  EXPECT_FALSE(BL.AjouterPlageIP("10.0.0.1", "10.0.0.256", CategorieAdresseServeur));
  EXPECT_FALSE(BL.AjouterPlageIP("10.0.0.1", "10.0.0.2", 10));
  EXPECT_FALSE(BL.AjouterPlageIP("10.0.0.1", "10.0.0.2", -1));
  EXPECT_FALSE(BL.DefinirCategorie(CategorieAdresseServeur, 10));
  EXPECT_EQ(BL.NombreRegles(), 4u);

  BL.ViderRegles();
  EXPECT_EQ(BL.NombreRegles(), 0u);
  EXPECT_FALSE(BL.AdresseDansPlage(Ip("10.0.0.200"), CategorieAdresseInterdite));
  EXPECT_FALSE(BL.AdresseDansPlage(Ip("192.168.0.100"), CategorieAdresseServeur));
}

TEST_F(TBlackListe, AdmissionByCategory) {
  EtapesDuServeur();
  BL.AppliquerNiveau(3);
  ASSERT_TRUE(BL.AjouterPlageIP("10.0.0.1", "10.0.0.9", CategorieAdressePrivilegiee));
  ASSERT_TRUE(BL.AjouterPlageIP("10.0.1.0", "10.0.1.255", CategorieAdresseInterdite));
  ASSERT_TRUE(BL.AjouterPlageIP("192.168.0.0", "192.168.0.255", CategorieAdresseControlee));
  BL.SignalerEtape(EtapeEchangeDonnees, "192.168.0.66", "", true);  // controlled, banned
  BL.SignalerEtape(EtapeEchangeDonnees, "172.16.0.66", "", true);   // outside every range, banned

  struct TCas {
    const char* Adresse;
    bool ParInterdiction, ParAutorisation;
  };
  const TCas Cas[] = {
      {"10.0.0.5", true, true},        // privileged
      {"10.0.1.5", false, false},      // forbidden
      {"192.168.0.5", true, true},     // controlled
      {"192.168.0.66", false, false},  // controlled, banned
      {"172.16.0.5", true, false},     // outside every range
      {"172.16.0.66", false, false},   // outside, banned
      {"pas une adresse", false, false},
  };
  for (const TCas& C : Cas) {
    BL.Reglages().GererParInterdiction = true;
    EXPECT_EQ(BL.AdmettreAdresse(C.Adresse, ""), C.ParInterdiction) << C.Adresse << " par interdiction";
    BL.Reglages().GererParInterdiction = false;
    EXPECT_EQ(BL.AdmettreAdresse(C.Adresse, ""), C.ParAutorisation) << C.Adresse << " par autorisation";
  }
}

TEST_F(TBlackListe, ManagedByAuthorisationWithoutControlledRangeOnlyPrivilegedPass) {
  ASSERT_TRUE(BL.AjouterPlageIP("10.0.0.1", "10.0.0.9", CategorieAdressePrivilegiee));
  BL.Reglages().GererParInterdiction = false;
  EXPECT_TRUE(BL.AdmettreAdresse("10.0.0.1", ""));
  EXPECT_FALSE(BL.AdmettreAdresse("10.0.0.10", ""));
  EXPECT_FALSE(BL.AdmettreAdresse("127.0.0.1", ""));
  // Categories 2 and 4 hold every address under the rule that makes them the default.
  EXPECT_FALSE(BL.AdresseDansCategorie(Ip("1.2.3.4"), CategorieAdresseControlee));
  EXPECT_TRUE(BL.AdresseDansCategorie(Ip("1.2.3.4"), CategorieAdresseInterdite));
  BL.Reglages().GererParInterdiction = true;
  EXPECT_TRUE(BL.AdresseDansCategorie(Ip("1.2.3.4"), CategorieAdresseControlee));
  EXPECT_FALSE(BL.AdresseDansCategorie(Ip("1.2.3.4"), CategorieAdresseInterdite));
}

TEST_F(TBlackListe, KindOfProgramRule) {
  ASSERT_TRUE(BL.AjouterPlageIP("10.0.6.0", "10.0.6.255", CategorieAdresseServeurHttp));
  ASSERT_TRUE(BL.AjouterPlageIP("10.0.7.0", "10.0.7.255", CategorieAdresseRelais));
  ASSERT_TRUE(BL.AjouterPlageIP("10.0.5.0", "10.0.5.255", CategorieAdresseServeur));
  // Workstations may not come from the data servers' addresses.
  ASSERT_TRUE(BL.DefinirCategorie(CategorieAdresseServeur, CategorieAdresseClient));

  struct TCas {
    const char* Adresse;
    int32_t Categorie;
    bool Autorise;
  };
  const TCas Cas[] = {
      {"10.0.6.1", CategorieAdresseServeurHttp, true}, {"10.0.5.1", CategorieAdresseServeurHttp, false},
      {"10.0.7.1", CategorieAdresseRelais, true},      {"10.0.6.1", CategorieAdresseRelais, false},
      {"10.0.9.1", CategorieAdresseServeur, true},     {"10.0.9.1", CategorieAdresseServiceWeb, true},
      {"10.0.5.1", CategorieAdresseClient, false},     {"10.0.6.1", CategorieAdresseClient, true},
      {"10.0.9.1", CategorieAdresseClient, true},
  };
  for (const TCas& C : Cas) {
    BL.Reglages().FiltrageDesApplications = false;
    EXPECT_TRUE(BL.AdresseAutoriseePourGenre(C.Adresse, C.Categorie)) << C.Adresse << " " << C.Categorie;
    BL.Reglages().FiltrageDesApplications = true;
    EXPECT_EQ(BL.AdresseAutoriseePourGenre(C.Adresse, C.Categorie), C.Autorise) << C.Adresse << " " << C.Categorie;
  }
}

// Guessing from more addresses than the table's maximum (1000 at level 3): an address two failed
// identifications took to 201 points keeps them after a thousand newer addresses did the same, and its
// third failure bans it.
TEST_F(TBlackListe, PointsThatStillCountAreNeverForgottenToMakeRoom) {
  BL.AppliquerNiveau(3);
  const auto Deviner = [this](const std::string& Adresse, int Fois) {
    BL.SignalerEtape(EtapeConnexion, Adresse, "", true);
    for (int I = 0; I < Fois; ++I) BL.SignalerEtape(EtapeIdentification, Adresse, "", true);
  };
  Deviner("10.0.0.1", 2);
  for (int I = 0; I < 1000; ++I) {
    Avancer(10);
    Deviner("10.1." + std::to_string(I / 250) + "." + std::to_string(I % 250 + 1), 2);
  }
  EXPECT_EQ(BL.NombreAdressesSurveillees(), 1001u);
  EXPECT_TRUE(BL.AdmettreAdresse("10.0.0.1", ""));
  BL.SignalerEtape(EtapeIdentification, "10.0.0.1", "", true);
  EXPECT_FALSE(BL.AdmettreAdresse("10.0.0.1", "")) << "201 + 100 points reach the limit 300";
  BL.SignalerEtape(EtapeIdentification, "10.1.3.250", "", true);
  EXPECT_FALSE(BL.AdmettreAdresse("10.1.3.250", ""));
}

// What a full table forgets, when it grows and what it refuses, on a table of maximum 3 and bound 5
// at level 3 (1 point per connection, 100 per failed identification, 1 off per authentication).
TEST_F(TBlackListe, AFullTableForgetsEntriesWithoutPointsThenGrowsToItsBoundThenRefusesNewcomers) {
  std::vector<std::pair<TypeNiveauJournal, std::string>> Journal;
  const TInstallation<DefinirRecepteurJournal> Recepteur([&Journal](TypeNiveauJournal N, const std::string& L) {
    if (L.find("table des adresses") != std::string::npos) Journal.emplace_back(N, L);
  });
  BL.AppliquerNiveau(3);
  BL.Reglages().MaximumAdressesSurveillees = 3;
  BL.Reglages().PlafondAdressesSurveillees = 5;
  const auto Etape = [this](const char* Nom, const std::string& Adresse, bool Echec = true) {
    Avancer(1000);
    BL.SignalerEtape(Nom, Adresse, "", Echec);
  };
  const auto Adresses = [this] {
    std::vector<std::string> Liste;
    const std::string Texte = BL.TexteAdressesSurveillees();
    for (std::size_t P = 0; (P = Texte.find(";10.0.0.", P)) != std::string::npos; ++P)
      Liste.push_back(Texte.substr(P + 1, Texte.find(';', P + 1) - P - 1));
    return Liste;
  };
  Etape(EtapeConnexion, "10.0.0.1");  // 1 point, the oldest
  Etape(EtapeConnexion, "10.0.0.2");  // a good client: logged in, no point left
  Etape(EtapeAuthentification, "10.0.0.2", false);
  Etape(EtapeConnexion, "10.0.0.3");  // a client without points, touched last
  Etape(EtapeAuthentification, "10.0.0.3", false);
  Etape(EtapeIdentification, "10.0.0.1");  // 101 points
  // At its maximum, the table forgets the least recently touched entry without points.
  Etape(EtapeConnexion, "10.0.0.4");
  EXPECT_EQ(Adresses(), (std::vector<std::string>{"10.0.0.3", "10.0.0.1", "10.0.0.4"}));
  Etape(EtapeConnexion, "10.0.0.5");
  EXPECT_EQ(Adresses(), (std::vector<std::string>{"10.0.0.1", "10.0.0.4", "10.0.0.5"}));
  // Every entry counts: it grows past its maximum, up to its bound.
  Etape(EtapeConnexion, "10.0.0.6");
  EXPECT_FALSE(BL.TableAdressesPleine());
  EXPECT_TRUE(Journal.empty());
  Etape(EtapeConnexion, "10.0.0.7");
  EXPECT_EQ(BL.NombreAdressesSurveillees(), 5u);
  EXPECT_TRUE(BL.TableAdressesPleine());
  ASSERT_EQ(Journal.size(), 1u);
  EXPECT_EQ(Journal[0].first, NJ_Avertissement);
  EXPECT_EQ(Journal[0].second,
            "Liste noire : la table des adresses surveillées est pleine (5 adresses, dont les points comptent tous "
            "encore) ; toute nouvelle adresse est refusée comme une adresse bannie jusqu'à ce qu'une place se libère.");

  // Full: a newcomer is refused and not watched; the addresses it holds are admitted.
  EXPECT_FALSE(BL.AdmettreAdresse("10.0.0.8", ""));
  EXPECT_FALSE(BL.Instantane()->Admettre(Ip("10.0.0.8"), FHorloge.MillisecondesMonotones()).Admise);
  Etape(EtapeIdentification, "10.0.0.8");
  EXPECT_EQ(BL.NombreAdressesSurveillees(), 5u);
  for (const char* Connue : {"10.0.0.1", "10.0.0.4", "10.0.0.5", "10.0.0.6", "10.0.0.7"})
    EXPECT_TRUE(BL.AdmettreAdresse(Connue, "")) << Connue;
  // Its own points still ban a known address.
  Etape(EtapeIdentification, "10.0.0.1");
  Etape(EtapeIdentification, "10.0.0.1");
  EXPECT_FALSE(BL.AdmettreAdresse("10.0.0.1", ""));

  // An entry left without points makes room: the newcomer takes its place, and the table is full again
  // within the same episode (nothing more is logged).
  Etape(EtapeAuthentification, "10.0.0.4", false);
  EXPECT_FALSE(BL.TableAdressesPleine());
  EXPECT_TRUE(BL.AdmettreAdresse("10.0.0.8", ""));
  Etape(EtapeConnexion, "10.0.0.8");
  EXPECT_EQ(Adresses(), (std::vector<std::string>{"10.0.0.5", "10.0.0.6", "10.0.0.7", "10.0.0.1", "10.0.0.8"}));
  EXPECT_TRUE(BL.TableAdressesPleine());
  EXPECT_FALSE(BL.AdmettreAdresse("10.0.0.9", ""));
  EXPECT_EQ(Journal.size(), 1u);

  // Once the oldest entry (10.0.0.5, touched at 10:00:08) is idle past the forgetting time (31 min),
  // its points no longer count: a newcomer is admitted and takes its place.
  Avancer(31 * 60000 - 7000);
  EXPECT_FALSE(BL.AdmettreAdresse("10.0.0.9", ""));
  Avancer(1);
  EXPECT_TRUE(BL.AdmettreAdresse("10.0.0.9", ""));
  BL.SignalerEtape(EtapeConnexion, "10.0.0.9", "", true);
  EXPECT_EQ(Adresses(), (std::vector<std::string>{"10.0.0.6", "10.0.0.7", "10.0.0.1", "10.0.0.8", "10.0.0.9"}));
  EXPECT_TRUE(BL.TableAdressesPleine());

  // The episode ends when the table is back within its maximum (idle entries forgotten, one per test).
  Avancer(32 * 60000);
  for (int I = 0; I < 2; ++I) EXPECT_TRUE(BL.AdmettreAdresse("10.0.0.10", ""));
  EXPECT_EQ(BL.NombreAdressesSurveillees(), 3u);
  ASSERT_EQ(Journal.size(), 2u);
  EXPECT_EQ(Journal[1], std::make_pair(NJ_Info, std::string("Liste noire : la table des adresses surveillées est "
                                                            "revenue à 3 adresses, sous son maximum ; les nouvelles "
                                                            "adresses sont de nouveau admises.")));
}

// Stations keep the older rule: a full table pushes out the oldest entries that are not running bans,
// and grows past its maximum only while every entry is one.
TEST_F(TBlackListe, StationsAreBoundedTheSameWay) {
  EtapesDuServeur();
  BL.AppliquerNiveau(3);
  BL.Reglages().MaximumPostesSurveilles = 2;
  BL.SignalerEtape(EtapeEchangeDonnees, "10.0.0.1", "BANNI", true);
  Avancer(1000);
  for (int I = 0; I < 5; ++I) BL.SignalerEtape(EtapeConnexion, "10.0.0.2", "P" + std::to_string(I), true);
  EXPECT_EQ(BL.NombrePostesSurveilles(), 2u);
  EXPECT_EQ(BL.TextePostesSurveilles(),
            "En Black-Liste;BANNI;10:00:00;1;500;10.0.0.1;0;No Black-Liste;P4;10:00:01;0;1;10.0.0.2;0;");
  BL.SignalerEtape(EtapeEchangeDonnees, "10.0.0.3", "BANNI2", true);
  BL.SignalerEtape(EtapeEchangeDonnees, "10.0.0.4", "BANNI3", true);
  EXPECT_EQ(BL.NombrePostesSurveilles(), 3u);
  // Once its duration has passed, a ban no longer holds its place.
  Avancer(58000);
  BL.SignalerEtape(EtapeConnexion, "10.0.0.5", "P", true);
  EXPECT_EQ(BL.TextePostesSurveilles(),
            "En Black-Liste;BANNI2;10:00:01;1;500;10.0.0.3;0;En Black-Liste;BANNI3;10:00:01;1;500;10.0.0.4;0;"
            "No Black-Liste;P;10:00:59;0;1;10.0.0.5;0;");
}

TEST_F(TBlackListe, IdleAddressesAreForgottenOnePerTest) {
  EtapesDuServeur();
  BL.AppliquerNiveau(3);  // forgetting time 31 min
  BL.SignalerEtape(EtapeConnexion, "10.0.0.1", "", true);
  BL.SignalerEtape(EtapeConnexion, "10.0.0.2", "", true);
  Avancer(31 * 60000);
  EXPECT_FALSE(BL.EstBlackListee(Ip("10.9.9.9")));
  EXPECT_EQ(BL.NombreAdressesSurveillees(), 2u);  // idle for exactly the forgetting time: kept
  Avancer(1);
  EXPECT_FALSE(BL.EstBlackListee(Ip("10.9.9.9")));
  EXPECT_EQ(BL.NombreAdressesSurveillees(), 1u);
  EXPECT_FALSE(BL.EstBlackListee(Ip("10.9.9.9")));
  EXPECT_EQ(BL.NombreAdressesSurveillees(), 0u);
}

TEST_F(TBlackListe, StationEntriesFollowTheirAddress) {
  EtapesDuServeur();
  BL.AppliquerNiveau(3);
  BL.SignalerEtape(EtapeIdentification, "10.0.0.1", "Poste-A", true);
  Avancer(1000);
  BL.SignalerEtape(EtapeIdentification, "10.0.0.2", "POSTE-A", true);  // same station, another address
  Avancer(1000);
  BL.SignalerEtape(EtapeIdentification, "10.0.0.2", "poste-a", true);  // reaches 300
  EXPECT_EQ(BL.TextePostesSurveilles(), "En Black-Liste;Poste-A;10:00:02;1;300;10.0.0.2;1;");
  // A station's ban never decides an admission.
  EXPECT_TRUE(BL.AdmettreAdresse("10.0.0.1", "Poste-A"));
}

TEST_F(TBlackListe, GoldenTables) {
  EtapesDuServeur();
  BL.AppliquerNiveau(3);
  const std::string TeteAdresses =
      "<TABLE cellspacing=\"0\" cellpadding=\"0\"><TR align=center><TD class=titre width=74px>Heure</TD>"
      "<TD class=titre width=100px>IP</TD><TD class=titre width=34px>Etat</TD>"
      "<TD class=titre width=48px>Nb. sus.</TD><TD class=titreborddroit width=48px>Points</TD></TR>";
  const std::string TetePostes =
      "<TABLE cellspacing=\"0\" cellpadding=\"0\"><TR><TD class=titre width=74px>Heure</TD>"
      "<TD class=titre width=120px>identification</TD><TD class=titre width=100px>Der.IP</TD>"
      "<TD class=titre width=45px>Nb IP</TD><TD class=titre width=33px>Etat</TD>"
      "<TD class=titreborddroit width=47px>Nb. sus.</TD></TR>";
  EXPECT_EQ(BL.TableAdressesHtml(), TeteAdresses + "</TABLE>");
  EXPECT_EQ(BL.TablePostesHtml(), TetePostes + "</TABLE>");

  BL.SignalerEtape(EtapeEchangeDonnees, "10.0.0.7", "<b>&\"x;?", true);
  Avancer(65000);
  BL.SignalerEtape(EtapeIdentification, "192.168.1.20", "POSTE2", true);

  EXPECT_EQ(BL.TableAdressesHtml(),
            TeteAdresses +
                "<TR><TD class=contenubordgauche>10:00:00</TD><TD class=contenu>10.0.0.7</TD>"
                "<TD align=\"center\" bgcolor=\"#FF0000\" class=contenu>S</TD>"
                "<TD align=\"center\" class=contenu>1</TD><TD align=\"center\" class=contenuborddroit>500</TD></TR>"
                "<TR><TD class=contenubordgauche>10:01:05</TD><TD class=contenu>192.168.1.20</TD>"
                "<TD class=contenu>&nbsp;</TD>"
                "<TD align=\"center\" class=contenu>0</TD><TD align=\"center\" class=contenuborddroit>100</TD></TR>"
                "</TABLE>");
  EXPECT_EQ(BL.TablePostesHtml(),
            TetePostes +
                "<TR><TD class=contenuborddroit>10:00:00</TD><TD class=contenu>&lt;b&gt;&amp;&quot;x;?</TD>"
                "<TD class=contenu>10.0.0.7</TD><TD class=contenu>0</TD>"
                "<TD align=\"center\" bgcolor=\"#FF0000\" class=contenu>S</TD>"
                "<TD class=contenubordgauche>1</TD></TR>"
                "<TR><TD class=contenuborddroit>10:01:05</TD><TD class=contenu>POSTE2</TD>"
                "<TD class=contenu>192.168.1.20</TD><TD class=contenu>0</TD><TD class=contenu>&nbsp;</TD>"
                "<TD class=contenubordgauche>0</TD></TR>"
                "</TABLE>");
  // The text lists keep seven fields per station whatever its name holds.
  EXPECT_EQ(BL.TextePostesSurveilles(),
            "En Black-Liste;<b>&\"x__;10:00:00;1;500;10.0.0.7;0;"
            "No Black-Liste;POSTE2;10:01:05;0;100;192.168.1.20;0;");
  EXPECT_EQ(BL.TexteAdressesSurveillees(),
            "En Black-Liste;10.0.0.7;10:00:00;1;500;No Black-Liste;192.168.1.20;10:01:05;0;100;");
}

// ---------------------------------------------------------------------------------------------------
// The snapshot a read's check reads

TEST(InstantaneBlackListe, AReadsCheckOnASnapshotBuiltByHand) {
  using TI = TInstantaneBlackListe;
  const std::array<uint8_t, 4> Banni{192, 168, 1, 7};
  TypeReglagesBlackListage R;
  R.DureeBlackListage = 59.0 / 86400;
  const TI Instantane(7, R,
                      {TI::TPlage{CategorieAdresseInterdite, {10, 0, 0, 20}, {10, 1, 0, 5}},
                       TI::TPlage{CategorieAdressePrivilegiee, {192, 168, 1, 7}, {192, 168, 1, 7}},
                       TI::TPlage{CategorieAdresseControlee, {172, 16, 0, 0}, {172, 16, 255, 255}},
                       TI::TPlage{42, {1, 1, 1, 1}, {1, 1, 1, 1}}},
                      {}, {TI::TEtape{"Identification", 100, 0}},
                      {TI::TBan{Banni, 5000}, TI::TBan{{172, 16, 0, 9}, 5000}});
  EXPECT_EQ(Instantane.Generation(), 7u);
  EXPECT_EQ(Instantane.Plages().size(), 3u) << "a category outside 0 to 9 is left out";
  struct TCas {
    const char* Adresse;
    int64_t Maintenant;
    bool Admise, BanTeste;
  };
  const auto Verifier = [](const TI& I, std::initializer_list<TCas> Cas) {
    for (const TCas& C : Cas) {
      SCOPED_TRACE(std::string(C.Adresse) + " at " + std::to_string(C.Maintenant));
      const TAdmissionAdresse A = I.Admettre(Ip(C.Adresse), C.Maintenant);
      EXPECT_EQ(A.Admise, C.Admise);
      EXPECT_EQ(A.BanTeste, C.BanTeste);
    }
  };
  Verifier(Instantane, {
                           {"10.0.0.200", 0, false, false},            // forbidden: inside the range across octets
                           {"10.1.0.6", 0, true, true},                // just past it
                           {"192.168.1.7", 6000, true, false},         // privileged: its ban is not looked at
                           {"172.16.0.9", 5000 + 58999, false, true},  // its ban runs
                           {"172.16.0.9", 5000 + 59000, true, true},   // its ban ended
                           {"172.16.0.10", 6000, true, true},
                       });
  // Only controlled addresses, not banned, and the privileged ones.
  R.GererParInterdiction = false;
  const TI Controle(8, R,
                    {TI::TPlage{CategorieAdressePrivilegiee, {192, 168, 1, 7}, {192, 168, 1, 7}},
                     TI::TPlage{CategorieAdresseControlee, {172, 16, 0, 0}, {172, 16, 255, 255}}},
                    {}, {}, {TI::TBan{{172, 16, 0, 9}, 5000}});
  Verifier(Controle, {{"10.1.0.6", 0, false, false},
                      {"172.16.0.9", 6000, false, true},
                      {"172.16.0.10", 6000, true, true},
                      {"192.168.1.7", 6000, true, false}});
  // A full watched table: until its oldest entry may be forgotten, an address it does not hold is
  // refused (and calls for the upkeep); a privileged one is not.
  R.GererParInterdiction = true;
  const TI Pleine(9, R, {TI::TPlage{CategorieAdressePrivilegiee, {192, 168, 1, 7}, {192, 168, 1, 7}}}, {}, {},
                  {TI::TBan{{10, 0, 0, 2}, 5000}},
                  TI::TTablePleine{{{10, 0, 0, 3}, {10, 0, 0, 1}, {10, 0, 0, 2}}, 90000});
  EXPECT_TRUE(Pleine.TablePleine());
  Verifier(Pleine, {{"10.0.0.1", 6000, true, true},
                    {"10.0.0.3", 6000, true, true},
                    {"10.0.0.2", 6000, false, true},  // its ban runs
                    {"10.0.0.4", 6000, false, true},
                    {"10.0.0.4", 89999, false, true},
                    {"10.0.0.4", 90000, true, true},
                    {"192.168.1.7", 6000, true, false}});
  // Relaxed: no ban runs, and the full table refuses nobody.
  R.Detendu = true;
  EXPECT_FALSE(TI(10, R, {}, {}, {}, {TI::TBan{Banni, 5000}}).Bannie(Ip("192.168.1.7"), 5001));
  Verifier(TI(11, R, {}, {}, {}, {}, TI::TTablePleine{{{10, 0, 0, 1}}, 90000}), {{"10.0.0.4", 6000, true, true}});

  int32_t Echec = 0, Succes = -1;
  ASSERT_TRUE(Instantane.PointsEtape("IDENTIFICATION", Echec, Succes));
  EXPECT_EQ(Echec, 100);
  EXPECT_EQ(Succes, 0);
  EXPECT_FALSE(Instantane.PointsEtape("Connexion", Echec, Succes));
}

TEST(InstantaneBlackListe, TheKindRuleOnASnapshot) {
  using TI = TInstantaneBlackListe;
  TypeReglagesBlackListage R;
  R.FiltrageDesApplications = true;
  const TI I(1, R,
             {TI::TPlage{CategorieAdresseRelais, {10, 0, 0, 1}, {10, 0, 0, 9}},
              TI::TPlage{CategorieAdresseServeur, {10, 0, 1, 1}, {10, 0, 1, 9}}},
             {TI::TTag{CategorieAdresseServeur, CategorieAdresseClient}}, {}, {});
  EXPECT_TRUE(I.AutoriseePourGenre(Ip("10.0.0.5"), CategorieAdresseRelais));
  EXPECT_FALSE(I.AutoriseePourGenre(Ip("10.0.0.10"), CategorieAdresseRelais));
  EXPECT_FALSE(I.AutoriseePourGenre(Ip("10.0.0.10"), CategorieAdresseServeurHttp));
  EXPECT_FALSE(I.AutoriseePourGenre(Ip("10.0.1.5"), CategorieAdresseClient)) << "closed to workstations";
  EXPECT_TRUE(I.AutoriseePourGenre(Ip("10.0.2.5"), CategorieAdresseClient));
  EXPECT_TRUE(I.AutoriseePourGenre(Ip("10.0.1.5"), CategorieAdresseServiceWeb));
}

// Every kind of change gives a new snapshot that holds it; a test that changes nothing keeps it.
TEST_F(TBlackListe, EveryChangeReplacesTheSnapshot) {
  EtapesDuServeur();
  BL.AppliquerNiveau(3);
  const auto Bans = [this] {
    std::vector<std::string> Texte;
    for (const auto& B : BL.Instantane()->Bans()) Texte.push_back(TIPAddress(B.Octets).VersTexte());
    return Texte;
  };
  using TTexte = std::vector<std::string>;
  struct TCas {
    const char* Nom;
    std::function<void()> Changer;
    std::function<bool(const TInstantaneBlackListe&)> Tenu;
  };
  const std::vector<TCas> Cas = {
      {"a ban the scores decide", [this] { BL.SignalerEtape(EtapeEchangeDonnees, "10.0.0.7", "", true); },
       [&](const TInstantaneBlackListe&) { return Bans() == TTexte{"10.0.0.7"}; }},
      {"a second ban", [this] { BL.SignalerEtape(EtapeEchangeDonnees, "10.0.0.8", "", true); },
       [&](const TInstantaneBlackListe& I) {
         return Bans() == TTexte{"10.0.0.7", "10.0.0.8"} && I.Bannie(Ip("10.0.0.8"), FHorloge.MillisecondesMonotones());
       }},
      {"a ban lifted by the admission test once its time passed",
       [this] {
         Avancer(59000);
         EXPECT_TRUE(BL.AdmettreAdresse("10.0.0.7", ""));
       },
       [&](const TInstantaneBlackListe&) { return Bans() == TTexte{"10.0.0.8"}; }},
      {"a ban lifted by the upkeep after a read's check",
       [this] { BL.NoterAdmission(Ip("10.0.0.8"), FHorloge.MillisecondesMonotones()); },
       [&](const TInstantaneBlackListe&) { return Bans().empty(); }},
      {"a ban reset by a privileged report",
       [&] {
         BL.SignalerEtape(EtapeEchangeDonnees, "10.0.0.9", "", true);
         ASSERT_EQ(Bans(), TTexte{"10.0.0.9"});
         ASSERT_TRUE(BL.AjouterPlageIP("10.0.0.9", "10.0.0.9", CategorieAdressePrivilegiee));
         BL.SignalerEtape(EtapeIdentification, "10.0.0.9", "", true);
       },
       [&](const TInstantaneBlackListe&) { return Bans().empty(); }},
      {"a range added by hand",
       [this] { ASSERT_TRUE(BL.AjouterPlageIP("10.9.0.1", "10.9.0.9", CategorieAdresseInterdite)); },
       [](const TInstantaneBlackListe& I) { return !I.Admettre(Ip("10.9.0.5"), 0).Admise; }},
      {"a tag added by hand", [this] { ASSERT_TRUE(BL.DefinirCategorie(CategorieAdresseServeur, 9)); },
       [](const TInstantaneBlackListe& I) { return I.Tags().size() == 1; }},
      {"the rules emptied", [this] { BL.ViderRegles(); },
       [](const TInstantaneBlackListe& I) { return I.Plages().empty() && I.Tags().empty(); }},
      {"a switch written in the settings", [this] { BL.Reglages().GererParInterdiction = false; },
       [](const TInstantaneBlackListe& I) { return !I.Reglages().GererParInterdiction; }},
      {"a limit written in the settings", [this] { BL.Reglages().LimiteAdresse = 1234; },
       [](const TInstantaneBlackListe& I) { return I.Reglages().LimiteAdresse == 1234; }},
      {"a level applied", [this] { BL.AppliquerNiveau(4); },
       [](const TInstantaneBlackListe& I) {
         return I.Reglages().LimiteAdresse == 300 && DelphiRound(I.Reglages().DureeBlackListage * 86400) == 300;
       }},
      {"the relaxed level", [this] { BL.AppliquerNiveau(1); },
       [](const TInstantaneBlackListe& I) { return I.Reglages().Detendu; }},
      {"a step defined", [this] { BL.DefinirEtape(EtapeConnexion, 0, 0, 7, 3); },
       [](const TInstantaneBlackListe& I) {
         int32_t E = 0, S = 0;
         return I.PointsEtape(EtapeConnexion, E, S) && E == 7 && S == 3;
       }},
  };
  for (const TCas& C : Cas) {
    SCOPED_TRACE(C.Nom);
    const std::shared_ptr<const TInstantaneBlackListe> Avant = BL.Instantane();
    C.Changer();
    const std::shared_ptr<const TInstantaneBlackListe> Apres = BL.Instantane();
    EXPECT_GT(Apres->Generation(), Avant->Generation());
    EXPECT_TRUE(C.Tenu(*Apres));
  }
}

TEST_F(TBlackListe, ForgettingABanThatEndedReplacesTheSnapshot) {
  EtapesDuServeur();
  BL.AppliquerNiveau(3);
  BL.SignalerEtape(EtapeEchangeDonnees, "10.0.0.7", "", true);
  ASSERT_EQ(BL.Instantane()->Bans().size(), 1u);
  // Idle longer than the forgetting time (31 min), its ban long ended: the next test forgets it.
  Avancer(32 * 60000);
  const uint64_t Avant = BL.Instantane()->Generation();
  EXPECT_TRUE(BL.AdmettreAdresse("10.0.0.8", ""));
  EXPECT_EQ(BL.NombreAdressesSurveillees(), 0u);
  EXPECT_GT(BL.Instantane()->Generation(), Avant);
  EXPECT_TRUE(BL.Instantane()->Bans().empty());
}

TEST_F(TBlackListe, ScoresAndTestsThatChangeNoBanKeepTheSnapshot) {
  EtapesDuServeur();
  BL.AppliquerNiveau(3);
  const std::shared_ptr<const TInstantaneBlackListe> Avant = BL.Instantane();
  BL.SignalerEtape(EtapeIdentification, "10.0.0.7", "POSTE", true);
  EXPECT_TRUE(BL.AdmettreAdresse("10.0.0.7", ""));
  BL.Reglages().LimiteAdresse = BL.Reglages().LimiteAdresse;
  EXPECT_EQ(BL.Instantane(), Avant);
}

// ---------------------------------------------------------------------------------------------------
// Datagrams

// One datagram of garbage "from" an address a client logged in from, at level 3: it costs that
// address its datagrams for the ban's length and nothing of what connections are admitted on: no
// watched entry, no ban in the snapshot, no publication, no log line; and a ban a connection earned
// drops no datagram.
TEST_F(TBlackListe, DatagramsAreScoredApartFromTheAddressesConnectionsAreAdmittedOn) {
  std::vector<std::string> Journal;
  const TInstallation<DefinirRecepteurJournal> Recepteur(
      [&Journal](TypeNiveauJournal, const std::string& L) { Journal.push_back(L); });
  BL.AppliquerNiveau(3);
  BL.SignalerEtape(EtapeConnexion, "10.0.0.5", "POSTE", true);
  BL.SignalerEtape(EtapeAuthentification, "10.0.0.5", "POSTE", false);
  const std::string Surveillees = BL.TexteAdressesSurveillees(), Postes = BL.TextePostesSurveilles();
  const std::shared_ptr<const TInstantaneBlackListe> Avant = BL.Instantane();

  for (const char* Adresse : {"10.0.0.5", "10.0.0.9"}) BL.SignalerEtapeDatagramme(EtapeEchangeDonnees, Adresse, true);
  EXPECT_FALSE(BL.DatagrammeAdmis(Ip("10.0.0.5")));
  EXPECT_FALSE(BL.DatagrammeAdmis(Ip("10.0.0.9")));
  EXPECT_TRUE(BL.DatagrammeAdmis(Ip("10.0.0.6")));
  EXPECT_EQ(BL.NombreAdressesDatagrammes(), 2u);
  for (const char* Adresse : {"10.0.0.5", "10.0.0.9"}) {
    EXPECT_TRUE(BL.AdmettreAdresse(Adresse, "")) << Adresse;
    EXPECT_FALSE(BL.EstBlackListee(Ip(Adresse))) << Adresse;
  }
  EXPECT_EQ(BL.Instantane(), Avant);
  EXPECT_EQ(BL.TexteAdressesSurveillees(), Surveillees);
  EXPECT_EQ(BL.TextePostesSurveilles(), Postes);
  EXPECT_EQ(BL.NombreAdressesSurveillees(), 1u);
  EXPECT_EQ(Journal, std::vector<std::string>{});

  BL.SignalerEtape(EtapeEchangeDonnees, "10.0.0.7", "", true);
  ASSERT_FALSE(BL.AdmettreAdresse("10.0.0.7", ""));
  EXPECT_TRUE(BL.DatagrammeAdmis(Ip("10.0.0.7")));
  EXPECT_EQ(BL.NombreAdressesDatagrammes(), 2u);
}

// The rule of the connections' scores, on datagrams: a ban lasts the ban's length (59 s at level 3)
// whatever comes meanwhile, then leaves the residual points (200), which the next report counts on; a
// step the table does not hold, a text that is not an address and a first success change nothing;
// a relaxed list and privileged addresses drop the entry and admit every datagram.
TEST_F(TBlackListe, ADatagramBanRunsItsLengthThenLeavesTheResidualPoints) {
  BL.AppliquerNiveau(3);
  BL.SignalerEtapeDatagramme(EtapeEchangeDonnees, "10.0.0.5", true);
  Avancer(30000);
  BL.SignalerEtapeDatagramme(EtapeAuthentification, "10.0.0.5", false);
  BL.SignalerEtapeDatagramme(EtapeEchangeDonnees, "10.0.0.5", true);
  Avancer(28999);
  EXPECT_FALSE(BL.DatagrammeAdmis(Ip("10.0.0.5")));
  Avancer(1);
  EXPECT_TRUE(BL.DatagrammeAdmis(Ip("10.0.0.5")));
  BL.SignalerEtapeDatagramme(EtapeIdentification, "10.0.0.5", true);  // 200 + 100 reach the limit 300
  EXPECT_FALSE(BL.DatagrammeAdmis(Ip("10.0.0.5")));

  for (const char* Etape : {"Inconnue", EtapeAuthentification}) BL.SignalerEtapeDatagramme(Etape, "10.0.0.6", true);
  EXPECT_EQ(BL.NombreAdressesDatagrammes(), 2u);  // 10.0.0.6 at 100 points
  BL.SignalerEtapeDatagramme("Inconnue", "10.0.0.8", true);
  BL.SignalerEtapeDatagramme(EtapeEchangeDonnees, "10.0.0", true);
  BL.SignalerEtapeDatagramme(EtapeAuthentification, "10.0.0.8", false);
  EXPECT_EQ(BL.NombreAdressesDatagrammes(), 2u);

  ASSERT_TRUE(BL.AjouterPlageIP("10.0.0.5", "10.0.0.5", CategorieAdressePrivilegiee));
  BL.SignalerEtapeDatagramme(EtapeEchangeDonnees, "10.0.0.5", true);
  EXPECT_TRUE(BL.DatagrammeAdmis(Ip("10.0.0.5")));
  EXPECT_EQ(BL.NombreAdressesDatagrammes(), 1u);
  BL.SignalerEtapeDatagramme(EtapeEchangeDonnees, "10.0.0.6", true);
  BL.AppliquerNiveau(1);
  EXPECT_TRUE(BL.DatagrammeAdmis(Ip("10.0.0.6")));
  BL.SignalerEtapeDatagramme(EtapeEchangeDonnees, "10.0.0.6", true);
  EXPECT_EQ(BL.NombreAdressesDatagrammes(), 0u);
}

// The address rules decide datagrams as they decide connections: an address whose datagrams are
// banned is admitted at once when a privileged rule comes to cover it, under either way of managing,
// and stays admitted, whatever its datagrams earn, while the rule holds; without the rule, the ban
// it earned runs again to its end. A forbidden rule, or no controlled range, leaves datagrams to
// their own score (a refused program is told why once it connects: it must find the server first).
TEST_F(TBlackListe, APrivilegedRuleAdmitsDatagramsAtOnceWhateverTheirPoints) {
  BL.AppliquerNiveau(3);
  for (const bool ParInterdiction : {true, false}) {
    const std::string Adresse = ParInterdiction ? "10.0.0.5" : "10.0.0.6";
    BL.Reglages().GererParInterdiction = ParInterdiction;
    BL.SignalerEtapeDatagramme(EtapeEchangeDonnees, Adresse, true);
    ASSERT_FALSE(BL.DatagrammeAdmis(Ip(Adresse.c_str()))) << Adresse;
    ASSERT_TRUE(BL.AjouterPlageIP("10.0.0.1", "10.0.0.9", CategorieAdressePrivilegiee));
    EXPECT_TRUE(BL.DatagrammeAdmis(Ip(Adresse.c_str()))) << Adresse;
    EXPECT_TRUE(BL.AdmettreAdresse(Adresse, "")) << Adresse;
    BL.ViderRegles();
    EXPECT_FALSE(BL.DatagrammeAdmis(Ip(Adresse.c_str()))) << Adresse;
  }
  BL.Reglages().GererParInterdiction = true;
  Avancer(59000);
  EXPECT_TRUE(BL.DatagrammeAdmis(Ip("10.0.0.5")));

  ASSERT_TRUE(BL.AjouterPlageIP("10.0.1.0", "10.0.1.255", CategorieAdresseInterdite));
  EXPECT_TRUE(BL.DatagrammeAdmis(Ip("10.0.1.5")));
  EXPECT_FALSE(BL.AdmettreAdresse("10.0.1.5", ""));
  BL.Reglages().GererParInterdiction = false;
  EXPECT_TRUE(BL.DatagrammeAdmis(Ip("172.16.0.5")));
  EXPECT_FALSE(BL.AdmettreAdresse("172.16.0.5", ""));
}

// Forged sources without end, at level 3 with a watch table of maximum 3 and bound 5 already full of
// addresses whose points count: the datagrams' table keeps its bound (a newcomer takes the place of
// the least recently touched entry), the watched addresses stay as they were, the addresses they hold
// are admitted and a newcomer still refused for want of room, then, once that table has room again,
// a forged source is admitted like any newcomer. An entry idle for longer than the forgetting time
// goes at the next test.
TEST_F(TBlackListe, DatagramEntriesAreBoundedAndNeitherTakeNorFreeARoomOfTheWatchTable) {
  BL.AppliquerNiveau(3);
  BL.Reglages().MaximumAdressesSurveillees = 3;
  BL.Reglages().PlafondAdressesSurveillees = 5;
  for (int I = 1; I <= 5; ++I) BL.SignalerEtape(EtapeIdentification, "10.0.0." + std::to_string(I), "", true);
  ASSERT_TRUE(BL.TableAdressesPleine());
  const std::string Surveillees = BL.TexteAdressesSurveillees();
  const auto Forge = [](uint32_t I) { return "10.1." + std::to_string(I / 250) + "." + std::to_string(I % 250 + 1); };
  const uint32_t Maximum = TClassBlackListageClientServeur::MaximumAdressesDatagrammes;
  // A thousand at each millisecond: the first thousand are the least recently touched.
  for (uint32_t I = 0; I < Maximum + 1000; ++I) {
    if (I % 1000 == 0) Avancer(1);
    BL.SignalerEtapeDatagramme(EtapeEchangeDonnees, Forge(I), true);
  }
  EXPECT_EQ(BL.NombreAdressesDatagrammes(), Maximum);
  EXPECT_TRUE(BL.DatagrammeAdmis(Ip(Forge(999).c_str())));
  EXPECT_FALSE(BL.DatagrammeAdmis(Ip(Forge(1000).c_str())));
  EXPECT_FALSE(BL.DatagrammeAdmis(Ip(Forge(Maximum + 999).c_str())));
  EXPECT_EQ(BL.TexteAdressesSurveillees(), Surveillees);
  EXPECT_TRUE(BL.TableAdressesPleine());
  for (int I = 1; I <= 5; ++I) EXPECT_TRUE(BL.AdmettreAdresse("10.0.0." + std::to_string(I), "")) << I;
  EXPECT_FALSE(BL.AdmettreAdresse(Forge(Maximum), ""));

  // 10.0.0.3 back to 0 points (1 off per authentication) leaves room: the same forged source is admitted.
  for (int I = 0; I < 100; ++I) BL.SignalerEtape(EtapeAuthentification, "10.0.0.3", "", false);
  EXPECT_FALSE(BL.TableAdressesPleine());
  EXPECT_TRUE(BL.AdmettreAdresse(Forge(Maximum), ""));

  Avancer(31 * 60000 + 1);  // idle for longer than the forgetting time, every one of them
  EXPECT_TRUE(BL.DatagrammeAdmis(Ip("10.9.9.9")));
  EXPECT_EQ(BL.NombreAdressesDatagrammes(), Maximum - 1);
}

// ---------------------------------------------------------------------------------------------------
// Publications

// A black list whose subscriber keeps what it is told, in order.
class TPublications : public TBlackListe {
 protected:
  TPublications() {
    BL.SetSurPublication([this](const std::shared_ptr<const TInstantaneBlackListe>& I) { Recues.push_back(I); });
  }
  std::vector<std::shared_ptr<const TInstantaneBlackListe>> Recues;
};

TEST_F(TPublications, EachChangeIsPublishedOnceInOrderAndNoneChangesNothing) {
  struct TCas {
    const char* Nom;
    std::function<void()> Changer;
    std::size_t Publications;
  };
  const std::vector<TCas> Cas = {
      {"a step's points changed", [this] { BL.DefinirEtape(EtapeConnexion, 0, 0, 7, 0); }, 1},
      {"a step defined again with its points", [this] { BL.DefinirEtape(EtapeConnexion, 0, 0, 7, 0); }, 0},
      {"a level applied", [this] { BL.AppliquerNiveau(4); }, 1},
      {"the same level again", [this] { BL.AppliquerNiveau(4); }, 0},
      {"a level that does not exist", [this] { BL.AppliquerNiveau(5); }, 0},
      {"a range added", [this] { ASSERT_TRUE(BL.AjouterPlageIP("10.9.0.1", "10.9.0.9", CategorieAdresseServeur)); }, 1},
      {"a tag added", [this] { ASSERT_TRUE(BL.DefinirCategorie(CategorieAdresseServeur, 9)); }, 1},
      {"the rules emptied", [this] { BL.ViderRegles(); }, 1},
      {"the rules emptied again", [this] { BL.ViderRegles(); }, 0},
      {"a score under the limit", [this] { BL.SignalerEtape(EtapeIdentification, "10.0.0.7", "POSTE", true); }, 0},
      {"an admission that lifts nothing", [this] { EXPECT_TRUE(BL.AdmettreAdresse("10.0.0.7", "")); }, 0},
      {"a ban the scores decide", [this] { BL.SignalerEtape(EtapeEchangeDonnees, "10.0.0.8", "", true); }, 1},
      {"two settings written, noticed at the next test",
       [this] {
         BL.Reglages().LimiteAdresse = 400;
         BL.Reglages().LimitePoste = 400;
         EXPECT_TRUE(BL.AdmettreAdresse("10.0.0.7", ""));
       },
       1},
      {"a setting written back with its value",
       [this] {
         BL.Reglages().LimiteAdresse = 400;
         BL.Instantane();
       },
       0},
      {"a ban lifted once its time passed",
       [this] {
         Avancer(300000);
         EXPECT_TRUE(BL.AdmettreAdresse("10.0.0.8", ""));
       },
       1},
      {"the relaxed level", [this] { BL.AppliquerNiveau(1); }, 1},
  };
  EtapesDuServeur();
  BL.AppliquerNiveau(3);
  uint64_t Derniere = BL.Instantane()->Generation();
  for (const TCas& C : Cas) {
    SCOPED_TRACE(C.Nom);
    const std::size_t Avant = Recues.size();
    C.Changer();
    ASSERT_EQ(Recues.size() - Avant, C.Publications);
    for (std::size_t I = Avant; I < Recues.size(); ++I) {
      EXPECT_GT(Recues[I]->Generation(), Derniere) << "in the order they were built";
      Derniere = Recues[I]->Generation();
    }
    EXPECT_EQ(BL.Instantane()->Generation(), Derniere) << "the last one published is the list as it stands";
    if (C.Publications > 0) {
      EXPECT_EQ(Recues.back(), BL.Instantane());
    }
  }
  EXPECT_TRUE(Recues.back()->Reglages().Detendu);
  EXPECT_EQ(Recues.back()->Reglages().LimiteAdresse, 400);
}

TEST_F(TPublications, AGroupIsOnePublicationAtItsEnd) {
  EtapesDuServeur();
  Recues.clear();
  {
    const TGroupeModificationsBlackListe Groupe(&BL);
    BL.ViderRegles();
    for (int I = 0; I < 5; ++I)
      ASSERT_TRUE(BL.AjouterPlageIP(Format("10.0.%d.1", {I}), Format("10.0.%d.9", {I}), CategorieAdresseInterdite));
    {
      const TGroupeModificationsBlackListe Imbrique(&BL);
      ASSERT_TRUE(BL.DefinirCategorie(CategorieAdresseServeur, CategorieAdresseClient));
      BL.Reglages().FiltrageDesApplications = true;
    }
    EXPECT_TRUE(Recues.empty()) << "a nested group publishes nothing";
    // The list's own tests read it as it stands.
    EXPECT_FALSE(BL.AdmettreAdresse("10.0.4.5", ""));
    EXPECT_EQ(BL.Instantane()->Plages().size(), 5u);
    EXPECT_TRUE(Recues.empty());
  }
  ASSERT_EQ(Recues.size(), 1u);
  EXPECT_EQ(Recues[0], BL.Instantane());
  EXPECT_EQ(Recues[0]->Plages().size(), 5u);
  EXPECT_EQ(Recues[0]->Tags().size(), 1u);
  EXPECT_TRUE(Recues[0]->Reglages().FiltrageDesApplications);

  // The same rules emptied and added back: the list is as published, nothing to tell.
  {
    const TGroupeModificationsBlackListe Groupe(&BL);
    BL.ViderRegles();
    for (int I = 0; I < 5; ++I)
      ASSERT_TRUE(BL.AjouterPlageIP(Format("10.0.%d.1", {I}), Format("10.0.%d.9", {I}), CategorieAdresseInterdite));
    ASSERT_TRUE(BL.DefinirCategorie(CategorieAdresseServeur, CategorieAdresseClient));
  }
  EXPECT_EQ(Recues.size(), 1u);

  // A failure halfway: what the list holds is published all the same, once.
  EXPECT_THROW(
      {
        const TGroupeModificationsBlackListe Groupe(&BL);
        BL.ViderRegles();
        ASSERT_TRUE(BL.AjouterPlageIP("10.1.0.1", "10.1.0.9", CategorieAdresseInterdite));
        throw std::runtime_error("interrompu");
      },
      std::runtime_error);
  ASSERT_EQ(Recues.size(), 2u);
  EXPECT_EQ(Recues[1], BL.Instantane());
  EXPECT_EQ(Recues[1]->Plages().size(), 1u);
  EXPECT_TRUE(Recues[1]->Tags().empty());

  // A failure before any change publishes nothing; a group without a list groups nothing.
  EXPECT_THROW(
      {
        const TGroupeModificationsBlackListe Groupe(&BL);
        throw std::runtime_error("interrompu");
      },
      std::runtime_error);
  { const TGroupeModificationsBlackListe Groupe(nullptr); }
  EXPECT_EQ(Recues.size(), 2u);
}

}  // namespace
}  // namespace kz
