/*
 * Checks how the security panel turns the text it is sent into sorted tables and then into cell
 * texts. The text holds three sections, watched addresses, identified stations and saturations,
 * each made of fields ended by semicolons, and the tests build it by hand or from live security
 * objects. It is loaded together with the moment of the refresh, because a time without a date can
 * only be dated from that moment. Rows are then read by a sort index and a rank counted from 1,
 * and separate functions format a cell or choose the reminder for a security level. Apart from one
 * test under a fake clock, the tests pass fixed dates in March 2008.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "controller/screens/PanneauControleSecurite.h"
#include "network/transport/BlackListageClientServeur.h"
#include "network/transport/VclCommUdp.h"
#include "network/users/ParametreSecuriteClientServeur.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/Horloge.h"
#include "platform/rtl/Installation.h"

namespace kz {
namespace {

// A TDateTime counts days, with the time as the fraction of a day, so a date and a time are simply
// added.
TDateTime Le(int Jour, int Heure, int Minute, int Seconde) {
  return EncodeDate(2008, 3, Jour) + EncodeTime(Heure, Minute, Seconde, 0);
}

// The octets are kept as numbers, so the tests rebuild the dotted form to compare addresses as
// text.
std::string Adresse(const std::array<int32_t, 4>& O) {
  return IntToStr(O[0]) + "." + IntToStr(O[1]) + "." + IntToStr(O[2]) + "." + IntToStr(O[3]);
}

// The addresses of the watched-address list in the order of an index.
std::string Ordre(const TDonneesPanneauSecurite& D, int32_t Index) {
  // A space follows each address, the last one included, so the expected orders end with a space
  // too. The rank stays within the row count, because the row returned is dereferenced without a
  // test.
  std::string Texte;
  for (uint32_t Rang = 1; Rang <= D.NombrePostesIP(); ++Rang) Texte += Adresse(D.PosteIP(Index, Rang)->Octets) + " ";
  return Texte;
}

TEST(PanneauControleSecurite, DataTextOfTheSettingsObject) {
  // A settings object bound to nothing still yields the three section names, each with an empty
  // value between its question marks. The reader can therefore expect the same layout with or
  // without data.
  TClassParametreSecuriteClientServeur NonLie;
  EXPECT_EQ(TexteDonneesPanneauSecurite(NonLie), "IPPosteConnecte??PosteConnecteIdentifie??DateHeureSaturation??");
  EXPECT_EQ(TexteDonneesPanneauSecurite("a;", "b;", "c;"),
            "IPPosteConnecte?a;?PosteConnecteIdentifie?b;?DateHeureSaturation?c;?");

  // Empty texts: empty tables, nothing left out.
  TDonneesPanneauSecurite D;
  EXPECT_TRUE(D.Charger(TexteDonneesPanneauSecurite(NonLie), Le(7, 12, 0, 0)));
  EXPECT_EQ(D.NombreSaturations(), 0u);
  EXPECT_EQ(D.NombrePostesIP(), 0u);
  EXPECT_EQ(D.NombrePostesIdentifies(), 0u);
  // A rank past the last row gives an empty result, which is why callers compare with the row
  // count before they dereference.
  EXPECT_FALSE(D.PosteIP(IndexPostesIPHeure, 1));
}

// The black list writes the texts; the panel reads them back, an identified station included, and
// keeps each time's date across midnight.
TEST(PanneauControleSecurite, RoundTripFromTheBlackListAcrossMidnight) {
  THorlogeFactice Horloge{Le(7, 23, 59, 30), 1000000};
  // The fake clock is put in place before the black list exists, so the times stamped below are
  // known to the second.
  const TInstallation<DefinirHorlogeCourante> InstallationHorloge{&Horloge};
  TClassBlackListageClientServeur BL;
  BL.DefinirEtape(EtapeConnexion, 0, 0, 25, 0);
  BL.DefinirEtape(EtapeIdentification, 0, 0, 100, 0);
  BL.DefinirEtape(EtapeAuthentification, 0, 0, 330, 25);
  BL.DefinirEtape(EtapeEchangeDonnees, 0, 0, 500, 0);
  TClassLimitationDemandeDePresence Limitation;
  TClassParametreSecuriteClientServeur Parametres;
  Parametres.Lier(&BL, &Limitation);

  BL.SignalerEtape(EtapeIdentification, "10.0.0.7", "POSTE-UN", true);
  Horloge.Avancer(60000);  // 00:00:30 the next day
  BL.SignalerEtape(EtapeEchangeDonnees, "10.0.0.2", "POSTE-DEUX", true);
  ASSERT_TRUE(BL.EstBlackListee(*AdresseDepuisTexte("10.0.0.2")));
  Horloge.Avancer(5000);
  Limitation.SetMaximumParSeconde(1);
  // Three requests with no clock advance between them, against a maximum of one per second, count
  // as one saturation and not as two. It falls at 00:00:35, the 00:00:30 of the second signal plus
  // 5000 ms.
  for (int I = 0; I < 3; ++I) Limitation.Admettre();
  ASSERT_EQ(Limitation.NombreSaturations(), 1u);

  TDonneesPanneauSecurite D;
  // The refresh happens at 00:00:35 on the 8th. The address seen at 23:59:30 must come back dated
  // the 7th, and the one seen at 00:00:30 dated the 8th.
  ASSERT_TRUE(D.Charger(TexteDonneesPanneauSecurite(Parametres), Horloge.Maintenant()));

  ASSERT_EQ(D.NombrePostesIP(), 2u);
  const auto Premier = D.PosteIP(IndexPostesIPHeure, 1), Second = D.PosteIP(IndexPostesIPHeure, 2);
  EXPECT_EQ(Adresse(Premier->Octets), "10.0.0.7");
  EXPECT_EQ(DateTimeToStr(Premier->Heure), "07/03/2008 23:59:30");
  EXPECT_FALSE(Premier->Suspendu);
  EXPECT_EQ(Premier->NombreSuspensions, 0);
  EXPECT_EQ(Adresse(Second->Octets), "10.0.0.2");
  EXPECT_EQ(DateTimeToStr(Second->Heure), "08/03/2008 00:00:30");
  EXPECT_TRUE(Second->Suspendu);
  EXPECT_EQ(Second->NombreSuspensions, 1);

  ASSERT_EQ(D.NombrePostesIdentifies(), 2u);
  const auto Un = D.PosteIdentifie(IndexIdentifiesHeure, 1), Deux = D.PosteIdentifie(IndexIdentifiesHeure, 2);
  EXPECT_EQ(Un->Identifiant, "POSTE-UN");
  EXPECT_EQ(Adresse(Un->Octets), "10.0.0.7");
  EXPECT_EQ(DateTimeToStr(Un->Heure), "07/03/2008 23:59:30");
  EXPECT_FALSE(Un->PlusAcces);
  EXPECT_EQ(Deux->Identifiant, "POSTE-DEUX");
  EXPECT_EQ(Adresse(Deux->Octets), "10.0.0.2");
  EXPECT_TRUE(Deux->PlusAcces);
  EXPECT_EQ(Deux->NombreSuspensions, 1);
  EXPECT_EQ(Deux->NombreChangementsIP, 0);
  // By name POSTE-DEUX comes before POSTE-UN, the reverse of the time order, so this shows that
  // the index really changes the order.
  EXPECT_EQ(D.PosteIdentifie(IndexIdentifiesIdentifiant, 1)->Identifiant, "POSTE-DEUX");

  ASSERT_EQ(D.NombreSaturations(), 1u);
  EXPECT_EQ(DateTimeToStr(D.Saturation(1)->DateHeure), "08/03/2008 00:00:35");
}

TEST(PanneauControleSecurite, TimesTakeTheirDateFromTheRefresh) {
  struct TCas {
    std::vector<const char*> Heures;  // the watched addresses' times, oldest first
    TDateTime Maintenant;
    std::vector<const char*> Attendu;
  };
  // The expected dates follow from walking back from the refresh: a time later than the one that
  // follows it belongs to the day before. In the third case 00:20 and 00:10 precede 00:30 and stay
  // on the 8th, but 23:40 is later than 00:10 and falls on the 7th. In the last case 23:00 is
  // later than 01:00 on the 5th, so it is dated the 4th.
  const TCas Cas[] = {
      {{"10:00:00", "11:00:00"}, Le(7, 11, 30, 0), {"07/03/2008 10:00:00", "07/03/2008 11:00:00"}},
      // The newest is later than the refresh: it was the day before.
      {{"23:40:00", "23:50:00"}, Le(8, 0, 5, 0), {"07/03/2008 23:40:00", "07/03/2008 23:50:00"}},
      {{"23:40:00", "00:10:00", "00:20:00"},
       Le(8, 0, 30, 0),
       {"07/03/2008 23:40:00", "08/03/2008 00:10:00", "08/03/2008 00:20:00"}},
      // Equal times stay on one day; a time with its own date keeps it and dates those before it.
      {{"12:00:00", "12:00:00"}, Le(7, 12, 0, 0), {"07/03/2008 12:00:00", "07/03/2008 12:00:00"}},
      {{"23:00:00", "05/03/2008 01:00:00", "10:00:00"},
       Le(7, 11, 0, 0),
       {"04/03/2008 23:00:00", "05/03/2008 01:00:00", "07/03/2008 10:00:00"}},
  };
  for (const TCas& C : Cas) {
    std::string Texte;
    for (std::size_t I = 0; I < C.Heures.size(); ++I)
      Texte += "No Black-Liste;10.0.0." + IntToStr(I + 1) + ";" + C.Heures[I] + ";0;0;";
    TDonneesPanneauSecurite D;
    ASSERT_TRUE(D.Charger(TexteDonneesPanneauSecurite(Texte, "", ""), C.Maintenant)) << Texte;
    ASSERT_EQ(D.NombrePostesIP(), C.Attendu.size()) << Texte;
    for (uint32_t I = 0; I < C.Attendu.size(); ++I) {
      const auto P = D.PosteIP(IndexPostesIPAdresse, I + 1);
      EXPECT_EQ(DateTimeToStr(P->Heure), C.Attendu[I]) << Texte << " #" << I + 1;
    }
  }
}

TEST(PanneauControleSecurite, SortByColumnWithItsFallback) {
  // Each address group has five fields: state, address, time, number of suspensions and points.
  // The values are chosen so that the four columns give four different orders.
  const std::string Adresses =
      "No Black-Liste;192.168.1.20;09:00:00;3;0;"
      "En Black-Liste;10.0.0.200;09:10:00;1;500;"
      "No Black-Liste;10.0.0.30;09:20:00;0;12;"
      "En Black-Liste;10.0.0.4;09:30:00;2;400;";
  TDonneesPanneauSecurite D;
  ASSERT_TRUE(D.Charger(TexteDonneesPanneauSecurite(Adresses, "", ""), Le(7, 10, 0, 0)));
  struct TCas {
    const char* Colonne;
    const char* ColonneRetenue;
    const char* Ordre;
  };
  // Sorting by state puts the free addresses before the suspended ones, and equal states keep the
  // time order: 09:00 and 09:20, then 09:10 and 09:30.
  const TCas Cas[] = {
      {"ColPosteconnecteHeure", "ColPosteconnecteHeure", "192.168.1.20 10.0.0.200 10.0.0.30 10.0.0.4 "},
      // Address bytes as numbers, not as text.
      {"ColPosteconnecteIP", "ColPosteconnecteIP", "10.0.0.4 10.0.0.30 10.0.0.200 192.168.1.20 "},
      {"ColPosteconnecteEtat", "ColPosteconnecteEtat", "192.168.1.20 10.0.0.30 10.0.0.200 10.0.0.4 "},
      {"ColPosteconnecteNbSusp", "ColPosteconnecteNbSusp", "10.0.0.30 10.0.0.200 10.0.0.4 192.168.1.20 "},
      {"ColInconnue", "ColPosteconnecteHeure", "192.168.1.20 10.0.0.200 10.0.0.30 10.0.0.4 "},
      {"", "ColPosteconnecteHeure", "192.168.1.20 10.0.0.200 10.0.0.30 10.0.0.4 "},
  };
  for (const TCas& C : Cas) {
    // The column name is passed as a variable because the call rewrites it: an unknown or empty
    // name is replaced by the time column, whose index is returned.
    std::string Colonne = C.Colonne;
    const int32_t Index = IndexTriPostesIP(Colonne);
    EXPECT_EQ(Colonne, C.ColonneRetenue);
    EXPECT_EQ(Ordre(D, Index), C.Ordre) << C.Colonne;
  }
}

TEST(PanneauControleSecurite, IdentifiedPostsIndexes) {
  // A station group has seven fields, the address and the number of address changes coming after
  // the five that an address group also has, with the name in the address's place.
  const std::string Postes =
      "No Black-Liste;Zeta;09:00:00;0;0;10.0.0.9;4;"
      "En Black-Liste;alpha;09:10:00;2;300;10.0.0.1;0;"
      "No Black-Liste;UN-NOM-DE-PLUS-DE-SEIZE;09:20:00;1;0;10.0.0.5;2;";
  TDonneesPanneauSecurite D;
  ASSERT_TRUE(D.Charger(TexteDonneesPanneauSecurite("", Postes, ""), Le(7, 10, 0, 0)));
  auto Noms = [&D](int32_t Index) {
    std::string T;
    for (uint32_t R = 1; R <= D.NombrePostesIdentifies(); ++R) T += D.PosteIdentifie(Index, R)->Identifiant + " ";
    return T;
  };
  // The long name is cut to its first 16 characters when loaded.
  EXPECT_EQ(Noms(IndexIdentifiesHeure), "Zeta alpha UN-NOM-DE-PLUS-D ");
  // Names sort without regard to case: by character codes, the lower-case alpha would come last.
  EXPECT_EQ(Noms(IndexIdentifiesIdentifiant), "alpha UN-NOM-DE-PLUS-D Zeta ");
  EXPECT_EQ(Noms(IndexIdentifiesAdresse), "alpha UN-NOM-DE-PLUS-D Zeta ");
  EXPECT_EQ(Noms(IndexIdentifiesChangements), "alpha UN-NOM-DE-PLUS-D Zeta ");
  EXPECT_EQ(Noms(IndexIdentifiesPlusAcces), "Zeta UN-NOM-DE-PLUS-D alpha ");
  EXPECT_EQ(Noms(IndexIdentifiesSuspensions), "Zeta UN-NOM-DE-PLUS-D alpha ");
  // Unlike an unknown column name, an index outside the known ones has no fallback: 0 and 7 give
  // an empty result, as does rank 4 in a table of three rows.
  EXPECT_FALSE(D.PosteIdentifie(0, 1));
  EXPECT_FALSE(D.PosteIdentifie(7, 1));
  EXPECT_FALSE(D.PosteIdentifie(IndexIdentifiesHeure, 4));
}

// A token that does not convert leaves its group out; the rest is shown.
TEST(PanneauControleSecurite, GroupsThatDoNotConvertAreLeftOut) {
  struct TCas {
    const char* Nom;
    std::string Adresses, Postes, Saturations;
    uint32_t NombreIP, NombrePostes, NombreSaturations;
  };
  const std::string BonneAdresse = "No Black-Liste;10.0.0.1;09:00:00;0;0;";
  const std::string BonPoste = "No Black-Liste;P;09:00:00;0;0;10.0.0.1;0;";
  // Where a good group follows a bad one, it is still read. A bad field therefore costs its whole
  // group and the reading resumes at the next group's first field, not in the middle.
  const TCas Cas[] = {
      {"address", "No Black-Liste;10.0.0.300;09:00:00;0;0;" + BonneAdresse, "", "", 1, 0, 0},
      {"time", "No Black-Liste;10.0.0.2;25:00:00;0;0;" + BonneAdresse, "", "", 1, 0, 0},
      {"count", "No Black-Liste;10.0.0.2;09:00:00;x;0;" + BonneAdresse, "", "", 1, 0, 0},
      {"negative count", "No Black-Liste;10.0.0.2;09:00:00;-1;0;" + BonneAdresse, "", "", 1, 0, 0},
      {"incomplete group", BonneAdresse + "No Black-Liste;10.0.0.2;", "", "", 1, 0, 0},
      // Read in groups of six, a station's fields would be misread: the address in the points' place.
      {"station in six", "", "No Black-Liste;P;09:00:00;0;10.0.0.1;0;", "", 0, 0, 0},
      {"station address", "", "No Black-Liste;P;09:00:00;0;0;adresse;0;" + BonPoste, "", 0, 1, 0},
      {"station changes", "", BonPoste + "No Black-Liste;Q;09:00:00;0;0;10.0.0.1;;", "", 0, 1, 0},
      {"saturation", "", "", "07/03/2008 09:00:00;31/02/2008 09:00:00;hier;", 0, 0, 1},
  };
  for (const TCas& C : Cas) {
    TDonneesPanneauSecurite D;
    // A false return does not mean that nothing was loaded: it reports that something was left
    // out, and the counts below show the rows kept.
    EXPECT_FALSE(D.Charger(TexteDonneesPanneauSecurite(C.Adresses, C.Postes, C.Saturations), Le(7, 10, 0, 0))) << C.Nom;
    EXPECT_EQ(D.NombrePostesIP(), C.NombreIP) << C.Nom;
    EXPECT_EQ(D.NombrePostesIdentifies(), C.NombrePostes) << C.Nom;
    EXPECT_EQ(D.NombreSaturations(), C.NombreSaturations) << C.Nom;
  }
  // A new load starts from empty tables.
  TDonneesPanneauSecurite D;
  // A saturation may be a date alone. This load fills all three tables, so the next one would show
  // any row left behind.
  ASSERT_TRUE(D.Charger(TexteDonneesPanneauSecurite(BonneAdresse, BonPoste, "07/03/2008;"), Le(7, 10, 0, 0)));
  ASSERT_TRUE(D.Charger(TexteDonneesPanneauSecurite(BonneAdresse, "", ""), Le(7, 10, 0, 0)));
  EXPECT_EQ(D.NombrePostesIP(), 1u);
  EXPECT_EQ(D.NombrePostesIdentifies(), 0u);
  EXPECT_EQ(D.NombreSaturations(), 0u);
}

TEST(PanneauControleSecurite, DatesAndTimesAsTheSystemWritesThem) {
  struct TCas {
    const char* Texte;
    bool Lu;
    bool AvecDate;
    const char* Attendu;
  };
  // Day, month and hour may have one digit and the seconds may be missing, but the year needs four
  // digits and nothing may follow the value. Dates must exist: 2007 is not a leap year, so
  // 29/02/2007 is refused.
  const TCas Cas[] = {
      {"07/03/2008 09:05:03", true, true, "07/03/2008 09:05:03"},
      {"7/3/2008 9:05", true, true, "07/03/2008 09:05:00"},
      {"07/03/2008", true, true, "07/03/2008"},
      {"23:59:59", true, false, "23:59:59"},
      {"00:00:00", true, false, "00:00:00"},
      {"24:00:00", false, false, ""},
      {"29/02/2007 10:00:00", false, false, ""},
      {"07/03/08", false, false, ""},
      {"07/03/2008 ", false, false, ""},
      {"07/03/2008 10:00:00x", false, false, ""},
      {"10:00:", false, false, ""},
      {"", false, false, ""},
  };
  for (const TCas& C : Cas) {
    TDateTime Valeur = 0;
    bool AvecDate = false;
    ASSERT_EQ(LireDateHeurePanneau(C.Texte, Valeur, AvecDate), C.Lu) << C.Texte;
    // A refused text has no value to compare, and its expected text is left empty.
    if (!C.Lu) continue;
    EXPECT_EQ(AvecDate, C.AvecDate) << C.Texte;
    // A value read without a date is written as a time only. DateTimeToStr leaves out a midnight
    // time, which is why 07/03/2008 comes back without hours.
    EXPECT_EQ(AvecDate ? DateTimeToStr(Valeur) : TimeToStr(Valeur), C.Attendu) << C.Texte;
  }
}

TEST(PanneauControleSecurite, CellTexts) {
  const TSaturationPanneau Saturation{Le(8, 0, 0, 35)};
  EXPECT_EQ(CelluleSaturation("ColSaturationDate", Saturation), (TCellulePanneau{"08/03/2008"}));
  EXPECT_EQ(CelluleSaturation("ColSaturationHeure", Saturation), (TCellulePanneau{"00:00:35"}));

  const TPosteIPPanneau Libre{Le(7, 9, 5, 0), {10, 0, 0, 7}, false, 0};
  const TPosteIPPanneau Suspendu{Le(7, 9, 5, 0), {192, 168, 1, 20}, true, 3};
  struct TCas {
    const char* Colonne;
    // Only a reference is held, so the two stations are named variables declared before the table
    // and outlive it.
    const TPosteIPPanneau& Poste;
    TCellulePanneau Attendu;
  };
  // A free address and a count of zero give empty cells, not a word or a 0, and an unknown column
  // gives an empty cell as well.
  const TCas Cas[] = {
      {"ColPosteconnecteHeure", Libre, {"09:05:00"}},
      {"ColPosteconnecteIP", Suspendu, {"192.168.1.20"}},
      {"ColPosteconnecteEtat", Libre, {}},
      {"ColPosteconnecteEtat", Suspendu, {"S", true, false}},
      {"ColPosteconnecteNbSusp", Libre, {}},
      {"ColPosteconnecteNbSusp", Suspendu, {"3", false, true}},
      {"ColAutre", Suspendu, {}},
  };
  for (const TCas& C : Cas) EXPECT_EQ(CellulePosteIP(C.Colonne, C.Poste), C.Attendu) << C.Colonne;

  // The changes (2) and the suspensions (1) differ, so swapping the two columns would be noticed.
  const TPosteIdentifiePanneau Poste{Le(7, 9, 5, 0), "POSTE", {10, 0, 0, 7}, 2, true, 1};
  EXPECT_EQ(CellulePosteIdentifie("ColHeure", Poste), (TCellulePanneau{"09:05:00"}));
  EXPECT_EQ(CellulePosteIdentifie("ColIdentification", Poste), (TCellulePanneau{"POSTE"}));
  EXPECT_EQ(CellulePosteIdentifie("ColDerIp", Poste), (TCellulePanneau{"10.0.0.7"}));
  EXPECT_EQ(CellulePosteIdentifie("ColNbIp", Poste), (TCellulePanneau{"2"}));
  // The state of an identified station shows no letter, only the first flag, whereas a suspended
  // address shows S with that same flag.
  EXPECT_EQ(CellulePosteIdentifie("ColEtat", Poste), (TCellulePanneau{"", true, false}));
  EXPECT_EQ(CellulePosteIdentifie("ColNbSus", Poste), (TCellulePanneau{"1"}));
}

TEST(PanneauControleSecurite, LevelReminder) {
  const std::string Base = "EcrPanneauControleSecuriteClientServeur";
  struct TCas {
    int32_t Niveau;
    std::string Rappel, Titre;
  };
  // Levels 2 and 3 have their own reminder but share one title key. Levels just outside the range,
  // 0 and 5, give two empty keys.
  const TCas Cas[] = {
      {1, Base + "RappelDesactive", Base + "DernieresConnexion60"},
      {2, Base + "RappelFaible", Base + "DernieresConnexion30"},
      {3, Base + "RappelMoyen", Base + "DernieresConnexion30"},
      {4, Base + "RappelEleve", Base + "DernieresConnexion10"},
      {0, "", ""},
      {5, "", ""},
  };
  for (const TCas& C : Cas) {
    const TRappelNiveauSecurite R = RappelNiveauSecurite(C.Niveau);
    EXPECT_EQ(R.CleRappel, C.Rappel) << C.Niveau;
    EXPECT_EQ(R.CleTitreAdresses, C.Titre) << C.Niveau;
  }
}

}  // namespace
}  // namespace kz
