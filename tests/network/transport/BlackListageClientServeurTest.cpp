#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "network/transport/BlackListageClientServeur.h"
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

TEST_F(TBlackListe, AFullTableNeverPushesOutARunningBan) {
  EtapesDuServeur();
  BL.AppliquerNiveau(3);
  BL.Reglages().MaximumAdressesSurveillees = 3;
  BL.SignalerEtape(EtapeEchangeDonnees, "10.0.0.1", "", true);  // banned, the oldest
  Avancer(1000);
  BL.SignalerEtape(EtapeIdentification, "10.0.0.2", "", true);
  Avancer(1000);
  BL.SignalerEtape(EtapeIdentification, "10.0.0.3", "", true);
  Avancer(1000);
  // A flood of new addresses pushes out the oldest entries that are not banned.
  for (int I = 10; I < 20; ++I) BL.SignalerEtape(EtapeConnexion, "10.0.1." + std::to_string(I), "", true);
  EXPECT_EQ(BL.NombreAdressesSurveillees(), 3u);
  EXPECT_TRUE(BL.EstBlackListee(Ip("10.0.0.1")));

  // Only running bans left: the table grows past its maximum rather than drop one.
  BL.Reglages().MaximumAdressesSurveillees = 1;
  BL.SignalerEtape(EtapeEchangeDonnees, "10.0.0.4", "", true);
  BL.SignalerEtape(EtapeEchangeDonnees, "10.0.0.5", "", true);
  EXPECT_TRUE(BL.EstBlackListee(Ip("10.0.0.1")));
  EXPECT_TRUE(BL.EstBlackListee(Ip("10.0.0.4")));
  EXPECT_TRUE(BL.EstBlackListee(Ip("10.0.0.5")));

  // Once its duration has passed, a ban no longer holds its place.
  Avancer(59000);
  BL.SignalerEtape(EtapeConnexion, "10.0.0.6", "", true);
  EXPECT_EQ(BL.NombreAdressesSurveillees(), 1u);
  EXPECT_EQ(BL.TexteAdressesSurveillees(), "No Black-Liste;10.0.0.6;10:01:02;0;1;");
}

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

}  // namespace
}  // namespace kz
