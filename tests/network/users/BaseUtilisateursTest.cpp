#include <arpa/inet.h>
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "AideBaseUtilisateurs.h"
#include "framework/MotDePasse.h"
#include "framework/VCLRegis.h"
#include "framework/Xi.h"
#include "network/users/BaseUtilisateurs.h"
#include "network/users/BureauWindows.h"
#include "network/users/NetUser.h"
#include "network/users/Utilisateur.h"
#include "platform/os/JournalMessages.h"
#include "platform/os/Repertoires.h"
#include "platform/rtl/Installation.h"

namespace kz {
namespace {

using essai_utilisateurs::CodeFixe;
using essai_utilisateurs::LireFichier;
using essai_utilisateurs::TAnnuaire;
namespace BU = BaseUtilisateurs;

// The password every new user receives when the settings name none.
const std::string MotDePasseIntegre = "@palmeçon82#";

std::string Coder(const std::string& Texte) { return TCustomCodage::Classe<TMotDePasse>().Encoder(Texte, {}); }
std::string Decoder(const std::string& Code) { return TCustomCodage::Classe<TMotDePasse>().Decoder(Code); }

// Every notification of the four tables, in order, as "table kind ident" ("U0 3": user 3 created).
class TJournal {
 public:
  TJournal() {
    FAbonnements.push_back(BU::AjouterNotificationUtilisateurs(
        [this](TypeGenreModif G, uint32_t I, const TypeUtilisateur* P) { Noter("U", G, I, P && P->Ident == I); }));
    FAbonnements.push_back(BU::AjouterNotificationGroupesUtilisateurs(
        [this](TypeGenreModif G, uint32_t I, const TypeGroupeUtilisateurs* P) {
          Noter("G", G, I, P && P->Ident == I);
        }));
    FAbonnements.push_back(BU::AjouterNotificationProfilsServeurs(
        [this](TypeGenreModif G, uint32_t I, const TypeProfilServeur* P) { Noter("S", G, I, P && P->Ident == I); }));
    FAbonnements.push_back(BU::AjouterNotificationAffectationsUtilisateurs(
        [this](TypeGenreModif G, uint32_t I, const TypeAffectationUtilisateur* P) {
          Noter("A", G, I, P && P->Ident == I);
        }));
  }
  ~TJournal() {
    for (auto Id : FAbonnements) BU::RetirerNotification(Id);
  }
  std::vector<std::string> Vider() { return std::exchange(FLignes, {}); }

 private:
  void Noter(const char* Table, TypeGenreModif Genre, uint32_t Ident, bool AvecEnregistrement) {
    // The record goes with every change (a deletion's as it stood), of the change's identifier.
    EXPECT_TRUE(AvecEnregistrement) << Table << int{Genre} << " " << Ident;
    FLignes.push_back(std::string(Table) + std::to_string(Genre) + " " + std::to_string(Ident));
  }
  std::vector<TypeAbonnementBaseUtilisateurs> FAbonnements;
  std::vector<std::string> FLignes;
};

using Lignes = std::vector<std::string>;

// A small directory without file: users ABC (1) and DEF (2), profiles Admin (1, Genre 0) and Profs
// (2), server profiles Lycée (1) and Collège (2).
class BaseUtilisateurs : public TAnnuaire {
 protected:
  void SetUp() override {
    TAnnuaire::SetUp();
    ASSERT_TRUE(CreerUtilisateur("ABC"));
    ASSERT_TRUE(CreerUtilisateur("DEF"));
    ASSERT_TRUE(CreerGroupeUtilisateurs("Admin"));
    auto Admin = GroupeUtilisateursCourant();
    Admin.Genre = GenreAdministration;
    ASSERT_TRUE(ModifierGroupeUtilisateurs(Admin));
    ASSERT_TRUE(CreerGroupeUtilisateurs("Profs"));
    ASSERT_TRUE(CreerProfil("Lycée", "49200"));
    ASSERT_TRUE(CreerProfil("Collège", "49300"));
  }
  static bool CreerProfil(const std::string& Nom, const std::string& Port) {
    TypeProfilServeur P;
    InitialiserProfilServeur(P);
    P.Nom = Nom;
    P.PortTcp = Port;
    return CreerProfilServeur(P);
  }
  static TypeAffectationUtilisateur Affectation(uint32_t Utilisateur, uint32_t Groupe, uint32_t Profil) {
    TypeAffectationUtilisateur A;
    A.IdentUtilisateur = Utilisateur;
    A.IdentGroupe = Groupe;
    A.IdentProfilServeur = Profil;
    return A;
  }
};

TEST_F(BaseUtilisateurs, UnUtilisateurCreeARecuSesValeursEtResteCourant) {
  TJournal Journal;
  ASSERT_TRUE(CreerUtilisateur("GHIJ"));
  EXPECT_EQ(Journal.Vider(), Lignes({"U0 3"}));
  const TypeUtilisateur U = UtilisateurCourant();
  EXPECT_EQ(U.Ident, 3u);
  EXPECT_EQ(U.Code, "GHI");
  EXPECT_EQ(U.Login, "GHI");
  EXPECT_EQ(U.AdministrateurPotentiel, 1);
  EXPECT_EQ(U.MotDePasseModifiable, 0);
  EXPECT_EQ(U.Marque, 1);
  EXPECT_EQ(Decoder(U.MotDePasse), MotDePasseIntegre);
  EXPECT_TRUE(BU::EstMotDePasseParDefaut(U.MotDePasse));
  EXPECT_EQ(XiNumeroCourant(BU::Table(TBU_Utilisateurs)), 3u);
}

TEST_F(BaseUtilisateurs, UnCodePrisEstRefuseSansDemiEnregistrementEtLeCompteurAvance) {
  TJournal Journal;
  EXPECT_FALSE(CreerUtilisateur("abc"));  // codes compare without regard to case
  EXPECT_TRUE(Journal.Vider().empty());
  EXPECT_EQ(XiNombre(BU::Table(TBU_Utilisateurs)), 2u);
  EXPECT_EQ(XiNumeroCourant(BU::Table(TBU_Utilisateurs)), 0u);
  EXPECT_EQ(BU::Compteur(TBU_Utilisateurs), 3u);
  ASSERT_TRUE(CreerUtilisateur("XYZ"));
  EXPECT_EQ(UtilisateurCourant().Ident, 4u);
}

TEST_F(BaseUtilisateurs, LaModificationCopieLesChampsEtCalculeLAdministrateurPotentiel) {
  ASSERT_TRUE(SelectionnerUtilisateurParCode("DEF"));
  TypeUtilisateur U = UtilisateurCourant();
  U.Nom = "Denise";
  U.Code = "DEG";
  U.MotDePasse = CodeFixe('a');
  U.TexteLibre = "note";
  U.AdministrateurPotentiel = 0;
  U.Marque = 0;
  TJournal Journal;
  ASSERT_TRUE(ModifierUtilisateur(U));
  EXPECT_EQ(Journal.Vider(), Lignes({"U1 2"}));
  const TypeUtilisateur Lu = UtilisateurCourant();
  EXPECT_EQ(Lu.Nom, "Denise");
  EXPECT_EQ(Lu.Login, "DEG");
  EXPECT_EQ(Lu.MotDePasse, CodeFixe('a'));
  EXPECT_EQ(Lu.AdministrateurPotentiel, 0);
  EXPECT_EQ(Lu.Marque, 0);
  EXPECT_FALSE(SelectionnerUtilisateurParCode("DEF"));

  // The supervisor's code always makes a potential administrator.
  U.Code = "SPR";
  ASSERT_TRUE(ModifierUtilisateur(U));
  EXPECT_EQ(UtilisateurCourant().AdministrateurPotentiel, 1);

  // So does holding an administration profile somewhere.
  ASSERT_TRUE(SelectionnerUtilisateurParCode("ABC"));
  ASSERT_TRUE(CreerAffectationUtilisateur(Affectation(1, 1, 2)));
  ASSERT_TRUE(SelectionnerUtilisateurParCode("ABC"));
  U = UtilisateurCourant();
  U.AdministrateurPotentiel = 0;
  ASSERT_TRUE(ModifierUtilisateur(U));
  EXPECT_EQ(UtilisateurCourant().AdministrateurPotentiel, 1);
  EXPECT_TRUE(EstAdministrateurDUnProfilServeur());
  EXPECT_TRUE(PeutAdministrerProfilServeur(2));
  EXPECT_FALSE(PeutAdministrerProfilServeur(1));
}

TEST_F(BaseUtilisateurs, UneModificationRefuseeNeChangeRienEtNeNotifieRien) {
  ASSERT_TRUE(SelectionnerUtilisateurParCode("DEF"));
  TypeUtilisateur U = UtilisateurCourant();
  U.Code = "ABC";
  TJournal Journal;
  EXPECT_FALSE(ModifierUtilisateur(U));
  EXPECT_TRUE(Journal.Vider().empty());
  EXPECT_EQ(UtilisateurCourant().Code, "DEF");
  U.Ident = 99;
  EXPECT_FALSE(ModifierUtilisateur(U));
}

TEST_F(BaseUtilisateurs, SupprimerUnProfilSupprimeSesAffectationsChacuneNotifiee) {
  ASSERT_TRUE(CreerAffectationUtilisateur(Affectation(1, 2, 1)));
  ASSERT_TRUE(CreerAffectationUtilisateur(Affectation(2, 2, 2)));
  ASSERT_TRUE(CreerAffectationUtilisateur(Affectation(2, 1, 1)));  // DEF is a potential administrator
  TJournal Journal;
  ASSERT_TRUE(SelectionnerGroupeUtilisateurs(2));
  ASSERT_TRUE(SupprimerGroupeUtilisateursCourant());
  EXPECT_EQ(Journal.Vider(), Lignes({"G2 2", "A2 1", "A2 2"}));
  EXPECT_EQ(XiNombre(BU::Table(TBU_Affectations)), 1u);

  ASSERT_TRUE(SelectionnerProfilServeur(1));
  ASSERT_TRUE(BU::SupprimerProfilServeurCourant(true));
  EXPECT_EQ(Journal.Vider(), Lignes({"S2 1", "A2 3"}));

  ASSERT_TRUE(CreerAffectationUtilisateur(Affectation(1, 1, 2)));
  Journal.Vider();
  ASSERT_TRUE(SelectionnerUtilisateur(1));
  ASSERT_TRUE(SupprimerUtilisateurCourantSaufSuperviseur());
  EXPECT_EQ(Journal.Vider(), Lignes({"U2 1", "A2 4"}));
}

// The cascade finds the assignments through an index but tells their deletions in record-number
// order, as a walk of the table would: on the server profiles' index they sort by user instead.
TEST_F(BaseUtilisateurs, LaCascadeSuitLOrdreDesEnregistrements) {
  ASSERT_TRUE(CreerAffectationUtilisateur(Affectation(2, 2, 1)));  // DEF on the Lycée: 1
  ASSERT_TRUE(CreerAffectationUtilisateur(Affectation(1, 2, 2)));  // ABC on the Collège: 2
  ASSERT_TRUE(CreerAffectationUtilisateur(Affectation(1, 2, 1)));  // ABC on the Lycée: 3
  TJournal Journal;
  ASSERT_TRUE(SelectionnerProfilServeur(1));
  ASSERT_TRUE(BU::SupprimerProfilServeurCourant(true));
  EXPECT_EQ(Journal.Vider(), Lignes({"S2 1", "A2 1", "A2 3"}));
  ASSERT_TRUE(CreerAffectationUtilisateur(Affectation(2, 2, 2)));  // DEF on the Collège: 4
  Journal.Vider();
  ASSERT_TRUE(SelectionnerUtilisateur(1));
  ASSERT_TRUE(SupprimerUtilisateurCourantSaufSuperviseur());
  EXPECT_EQ(Journal.Vider(), Lignes({"U2 1", "A2 2"}));
  EXPECT_EQ(XiNombre(BU::Table(TBU_Affectations)), 1u);
}

TEST_F(BaseUtilisateurs, ToutSupprimerGardeLeSuperviseurSurDemande) {
  ASSERT_TRUE(CreerUtilisateur("SPR"));
  EXPECT_EQ(UtilisateurCourant().MotDePasseModifiable, 1);
  EXPECT_TRUE(EstSuperviseur());
  EXPECT_FALSE(SupprimerUtilisateurCourantSaufSuperviseur());
  EXPECT_TRUE(SelectionnerUtilisateurParCode("spr"));
  TJournal Journal;
  SupprimerUtilisateurs(true);
  EXPECT_EQ(Journal.Vider(), Lignes({"U2 1", "U2 2"}));
  EXPECT_EQ(XiNombre(BU::Table(TBU_Utilisateurs)), 1u);
  SupprimerUtilisateurs(false);
  EXPECT_EQ(XiNombre(BU::Table(TBU_Utilisateurs)), 0u);
}

TEST_F(BaseUtilisateurs, RegleDesAffectations) {
  // DEF may not receive an administration profile once its mark is taken away.
  ASSERT_TRUE(SelectionnerUtilisateurParCode("DEF"));
  auto U = UtilisateurCourant();
  U.AdministrateurPotentiel = 0;
  ASSERT_TRUE(ModifierUtilisateur(U));
  TJournal Journal;
  EXPECT_FALSE(CreerAffectationUtilisateur(Affectation(2, 1, 1)));
  EXPECT_FALSE(CreerAffectationUtilisateur(Affectation(2, 9, 1)));  // no such profile
  EXPECT_FALSE(CreerAffectationUtilisateur(Affectation(9, 2, 1)));  // no such user
  EXPECT_TRUE(Journal.Vider().empty());
  ASSERT_TRUE(CreerAffectationUtilisateur(Affectation(2, 2, 1)));
  EXPECT_FALSE(CreerAffectationUtilisateur(Affectation(2, 2, 1)));  // one profile per (server, user)
  EXPECT_EQ(Journal.Vider(), Lignes({"A0 1"}));

  AffecterGroupeUtilisateurs(2, 2, 1);  // unchanged: nothing
  EXPECT_TRUE(Journal.Vider().empty());
  AffecterGroupeUtilisateurs(1, 1, 1);  // ABC, admin on the Lycée: created
  AffecterGroupeUtilisateurs(1, 2, 1);  // then changed
  EXPECT_EQ(Journal.Vider(), Lignes({"A0 3", "A1 3"}));
  ASSERT_TRUE(SelectionnerGroupeAffecte(1, 1));
  EXPECT_EQ(GroupeUtilisateursCourant().Nom, "Profs");
  EXPECT_EQ(AffectationUtilisateurCourante().Ident, 3u);
  EXPECT_FALSE(SelectionnerGroupeAffecte(1, 2));

  ASSERT_TRUE(SelectionnerUtilisateurParCode("ABC"));
  EXPECT_TRUE(EstUtilisateurAffecte());
  ASSERT_TRUE(SelectionnerGroupeUtilisateurs(1));
  EXPECT_TRUE(GroupeUtilisateursNonAffecte());
  EXPECT_TRUE(EstGroupeAdministration());
  ASSERT_TRUE(SelectionnerGroupeUtilisateurs(2));
  EXPECT_FALSE(GroupeUtilisateursNonAffecte());
}

TEST_F(BaseUtilisateurs, SelectionnerLeGroupeAffecteGardeLaPositionDesUtilisateurs) {
  ASSERT_TRUE(CreerUtilisateur("SPR"));
  ASSERT_TRUE(SelectionnerUtilisateurParCode("DEF"));
  ASSERT_TRUE(SelectionnerGroupeAffecte(3, 2));  // the supervisor: the administration profile
  EXPECT_EQ(GroupeUtilisateursCourant().Nom, "Admin");
  EXPECT_EQ(UtilisateurCourant().Code, "DEF");
}

// A read by identifier, code or login, and the rights of a user named by identifier, leave every
// table's current record as it was: its number, and its buffer with what was written there unsaved.
TEST_F(BaseUtilisateurs, LesLecturesParIdentifiantLaissentLesEnregistrementsCourants) {
  ASSERT_TRUE(CreerUtilisateur("SPR"));
  AffecterGroupeUtilisateurs(1, 1, 2);  // ABC, admin on the Collège
  ASSERT_TRUE(SelectionnerUtilisateurParCode("DEF"));
  TypeUtilisateur Cle = UtilisateurCourant();
  Cle.Nom = "pas encore enregistré";
  DefinirUtilisateurCourant(Cle);
  ASSERT_TRUE(SelectionnerGroupeUtilisateurs(2));
  ASSERT_TRUE(SelectionnerProfilServeur(1));
  const auto Inchanges = [&](const char* Etape) {
    EXPECT_EQ(XiNumeroCourant(BU::Table(TBU_Utilisateurs)), 2u) << Etape;
    EXPECT_EQ(UtilisateurCourant().Nom, "pas encore enregistré") << Etape;
    EXPECT_EQ(GroupeUtilisateursCourant().Ident, 2u) << Etape;
    EXPECT_EQ(ProfilServeurCourant().Ident, 1u) << Etape;
  };
  TypeUtilisateur U;
  ASSERT_TRUE(BU::LireUtilisateur(1, U));
  EXPECT_EQ(U.Code, "ABC");
  Inchanges("LireUtilisateur");
  ASSERT_TRUE(BU::LireUtilisateurParCode("spr", U));
  EXPECT_EQ(U.Ident, 3u);
  ASSERT_TRUE(BU::LireUtilisateurParLogin("ABC", U));
  EXPECT_EQ(U.Ident, 1u);
  Inchanges("par code et login");
  U = {};
  EXPECT_FALSE(BU::LireUtilisateur(9, U));
  EXPECT_EQ(U.Ident, 0u) << "the value is untouched";
  TypeGroupeUtilisateurs G;
  ASSERT_TRUE(BU::LireGroupeUtilisateurs(1, G));
  EXPECT_EQ(G.Nom, "Admin");
  TypeProfilServeur P;
  ASSERT_TRUE(BU::LireProfilServeur(2, P));
  EXPECT_EQ(P.Nom, "Collège");
  Inchanges("groupe et profil");

  struct TCas {
    uint32_t Utilisateur, Profil;
    bool Peut;
  };
  for (const TCas C : {TCas{1, 2, true}, TCas{1, 1, false}, TCas{2, 2, false}, TCas{3, 1, true}, TCas{9, 1, false}})
    EXPECT_EQ(BU::UtilisateurPeutAdministrerProfilServeur(C.Utilisateur, C.Profil), C.Peut)
        << C.Utilisateur << " " << C.Profil;
  EXPECT_TRUE(BU::UtilisateurAdministreUnProfilServeur(1));
  EXPECT_FALSE(BU::UtilisateurAdministreUnProfilServeur(2));
  EXPECT_TRUE(BU::UtilisateurAdministreUnProfilServeur(3));
  Inchanges("droits");
}

// The current record kept across a scope in which the directory changed is read again as stored; one
// deleted meanwhile leaves none current.
TEST_F(BaseUtilisateurs, LaGardeRelitUnEnregistrementChangeEtOublieUnEnregistrementSupprime) {
  ASSERT_TRUE(SelectionnerUtilisateurParCode("DEF"));
  {
    const BU::TCourantGarde Garde(TBU_Utilisateurs);
    TypeUtilisateur U = UtilisateurCourant();
    U.Nom = "Denise";
    ASSERT_TRUE(ModifierUtilisateur(U));
    ASSERT_TRUE(SelectionnerUtilisateurParCode("ABC"));
  }
  EXPECT_EQ(UtilisateurCourant().Code, "DEF");
  EXPECT_EQ(UtilisateurCourant().Nom, "Denise");
  {
    const BU::TCourantGarde Garde(TBU_Utilisateurs);
    ASSERT_TRUE(SupprimerUtilisateurCourantSaufSuperviseur());
  }
  EXPECT_EQ(XiNumeroCourant(BU::Table(TBU_Utilisateurs)), 0u);
}

// An exception that leaves a guarded scope leaves the table as the scope found it: on its record, with
// its buffer (an edit not stored) and its status, and nothing left on its stack of positions.
TEST_F(BaseUtilisateurs, UneExceptionQuiQuitteLaPorteeGardeeRendLeCourant) {
  ASSERT_TRUE(SelectionnerUtilisateurParCode("DEF"));
  TypeUtilisateur Edite = UtilisateurCourant();
  Edite.Nom = "Pas encore enregistré";
  DefinirUtilisateurCourant(Edite);
  const int32_t Statut = XiStatut;
  uint8_t* Table = BU::Table(TBU_Utilisateurs);
  const uint32_t Numero = XiNumeroCourant(Table);
  EXPECT_THROW(
      {
        const BU::TCourantGarde Garde(TBU_Utilisateurs);
        ASSERT_TRUE(SelectionnerUtilisateurParCode("ABC"));
        throw Exception("interrompu");
      },
      Exception);
  EXPECT_EQ(XiNumeroCourant(Table), Numero);
  EXPECT_EQ(UtilisateurCourant().Nom, "Pas encore enregistré");
  EXPECT_EQ(XiStatut, Statut);
  EXPECT_FALSE(XiDepiler(Table)) << "a record number left on the table's stack";
}

TEST_F(BaseUtilisateurs, LeProfilDAdministrationEstRetrouveApresSaSuppression) {
  ASSERT_TRUE(BU::SelectionnerGroupeAdministration());
  EXPECT_EQ(GroupeUtilisateursCourant().Ident, 1u);
  ASSERT_TRUE(CreerGroupeUtilisateurs("Direction"));
  auto G = GroupeUtilisateursCourant();
  G.Genre = GenreAdministration;
  ASSERT_TRUE(ModifierGroupeUtilisateurs(G));
  ASSERT_TRUE(BU::SelectionnerGroupeAdministration());
  EXPECT_EQ(GroupeUtilisateursCourant().Ident, 1u);  // the remembered one
  ASSERT_TRUE(SupprimerGroupeUtilisateursCourant());
  ASSERT_TRUE(BU::SelectionnerGroupeAdministration());
  EXPECT_EQ(GroupeUtilisateursCourant().Nom, "Direction");
}

TEST_F(BaseUtilisateurs, UnProfilPublieGardeSonNomSonPortEtSonChemin) {
  ASSERT_TRUE(SelectionnerProfilServeur(1));
  TypeProfilServeur Stocke = ProfilServeurCourant();
  Stocke.CheminBase = "C:\\Base.kz";
  Stocke.NomMachineServeur = "SRV";
  Stocke.BaseChargee = 1;
  Stocke.BasePubliee = 1;
  Stocke.Option2 = 7;
  Stocke.Reserve380.fill(0x11);
  Stocke.AdresseServeur.sin_family = AF_INET;
  Stocke.AdresseServeur.sin_addr.s_addr = inet_addr("10.0.0.5");
  ASSERT_TRUE(BU::ModifierProfilServeurBase(Stocke));

  TypeProfilServeur Edite = Stocke;
  Edite.Nom = "Autre";
  Edite.PortTcp = "50000";
  Edite.CheminBase = "D:\\X.kz";
  Edite.NomMachineServeur = "PIRATE";
  Edite.AdresseServeur = {};  // a client's record without the address: the stored one stays
  Edite.Option1 = 9;
  Edite.Option2 = 8;
  Edite.Reserve380.fill(0x22);
  TJournal Journal;
  ASSERT_TRUE(ModifierProfilServeur(Edite));
  EXPECT_EQ(Journal.Vider(), Lignes({"S1 1"}));
  const TypeProfilServeur Lu = ProfilServeurCourant();
  EXPECT_EQ(Lu.Nom, "Lycée");
  EXPECT_EQ(Lu.PortTcp, "49200");
  EXPECT_EQ(Lu.CheminBase, "C:\\Base.kz");
  EXPECT_EQ(Lu.NomMachineServeur, "SRV");
  EXPECT_EQ(Lu.AdresseServeur.sin_addr.s_addr, inet_addr("10.0.0.5"));
  EXPECT_EQ(Lu.Option1, 9);
  EXPECT_EQ(Lu.Option2, 8);  // loaded: the option may change
  EXPECT_EQ(Lu.Reserve380[0], 0x11);
  EXPECT_EQ(Lu.BasePubliee, 1);

  // Unloaded: the second option stays, and an unloaded base cannot stay published.
  Edite = Lu;
  Edite.BaseChargee = 0;
  ASSERT_TRUE(BU::ModifierProfilServeurBase(Edite));
  Edite.Nom = "Autre";
  Edite.Option2 = 1;
  Edite.BaseChargee = 0;
  Edite.BasePubliee = 1;
  ASSERT_TRUE(ModifierProfilServeur(Edite));
  EXPECT_EQ(ProfilServeurCourant().Nom, "Lycée");  // still published when the edit came
  EXPECT_EQ(ProfilServeurCourant().Option2, 8);
  EXPECT_EQ(ProfilServeurCourant().BasePubliee, 0);
  ASSERT_TRUE(ModifierProfilServeur(Edite));
  EXPECT_EQ(ProfilServeurCourant().Nom, "Autre");
}

TEST_F(BaseUtilisateurs, AdresseAnnonceeParUnServeurDeDonnees) {
  BU::DefinirAdresseLocale([](uint32_t& A) {
    A = inet_addr("192.168.0.9");
    return true;
  });
  auto Adresse = [](const char* Texte) {
    sockaddr_in A{};
    A.sin_family = AF_INET;
    A.sin_port = htons(4000);
    A.sin_addr.s_addr = inet_addr(Texte);
    return A;
  };
  TypeProfilServeur P;
  EXPECT_TRUE(BU::EnregistrerAdresseServeur(P, Adresse("127.0.0.1")));
  EXPECT_EQ(P.AdresseServeur.sin_addr.s_addr, inet_addr("192.168.0.9"));
  EXPECT_EQ(ntohs(P.AdresseServeur.sin_port), 4000);
  EXPECT_TRUE(BU::EnregistrerAdresseServeur(P, Adresse("192.168.0.9")));
  EXPECT_FALSE(BU::EnregistrerAdresseServeur(P, Adresse("192.168.0.10")));
  EXPECT_EQ(P.AdresseServeur.sin_addr.s_addr, inet_addr("192.168.0.9"));
}

TEST_F(TAnnuaire, PropositionDePort) {
  struct TCas {
    std::vector<std::string> Ports;
    uint16_t Attendu;
  };
  const TCas Cas[] = {
      {{}, 1234},
      {{"49200", "49300"}, 49301},
      {{"kzhaut"}, 50001},
      {{"kzbas"}, 49153},
      {{"80"}, 49153},
      {{"65535"}, 65534},
      {{"65535", "60000"}, 59999},
      {{"65535", "49152", "49153"}, 49154},  // from the lowest up, the first port no profile names
      {{"65535", "8080abc"}, 8080},          // leading digits
      {{"65535", "inconnu", "1"}, 2},        // neither a number nor a service: 0, port 0 skipped
      {{"70000"}, 65534},                    // beyond the last port counts as the last
  };
  for (const TCas& C : Cas) {
    Reinitialiser();
    BU::DefinirResolveurServiceTcp([](const std::string& Nom, uint16_t& Port) {
      if (Nom == "kzhaut")
        Port = 50000;
      else if (Nom == "kzbas")
        Port = 80;
      else
        return false;
      return true;
    });
    for (std::size_t K = 0; K < C.Ports.size(); ++K) {
      TypeProfilServeur P;
      P.Nom = "P" + std::to_string(K);
      P.PortTcp = C.Ports[K];
      ASSERT_TRUE(CreerProfilServeur(P));
    }
    ASSERT_TRUE(SelectionnerProfilServeur(1) || C.Ports.empty());
    const uint32_t Courant = XiNumeroCourant(BU::Table(TBU_ProfilsServeur));
    EXPECT_EQ(ProposerPortProfilServeur(1234), C.Attendu) << (C.Ports.empty() ? "" : C.Ports[0]);
    EXPECT_EQ(XiNumeroCourant(BU::Table(TBU_ProfilsServeur)), Courant);
  }
}

TEST_F(TAnnuaire, VerificationDuLogin) {
  ASSERT_TRUE(CreerUtilisateur("DEF"));  // keeps the default password
  ASSERT_TRUE(CreerUtilisateur("ABC"));
  auto U = UtilisateurCourant();
  U.MotDePasse = Coder("SECRET");
  ASSERT_TRUE(ModifierUtilisateur(U));
  struct TCas {
    const char* Code;
    std::string MotDePasse;
    bool Joker;
    bool Attendu;
    TypeResultatReponseLogin Reponse;
  };
  const TCas Cas[] = {
      {"ABC", "SECRET", false, true, LoginOk},
      {"abc", "secret", false, true, LoginOk},  // upper-case comparison
      {"ABC", "SECRE", false, false, MotDePasseIncorrect},
      {"ABC", "", true, false, MotDePasseIncorrect},
      {"DEF", "", false, true, LoginOk},  // the default password counts as empty
      {"DEF", MotDePasseIntegre, false, false, MotDePasseIncorrect},
      {"DEF", "n'importe", true, true, LoginOk},
      {"DEF", "n'importe", false, false, MotDePasseIncorrect},
      {"XYZ", "", true, false, LoginInconnu},
  };
  for (const TCas& C : Cas) {
    TypeResultatReponseLogin Reponse = GroupeInconnu;
    EXPECT_EQ(BU::VerifierLogin(C.Code, C.MotDePasse, C.Joker, Reponse), C.Attendu) << C.Code << " " << C.MotDePasse;
    EXPECT_EQ(Reponse, C.Reponse) << C.Code << " " << C.MotDePasse;
  }
  TypeResultatReponseLogin Reponse = GroupeInconnu;
  EXPECT_FALSE(VerifierLoginUtilisateur("DEFG", "x", Reponse));
  EXPECT_EQ(Reponse, MotDePasseIncorrect);  // the code is cut to 3: DEF
  // The check keeps the current user.
  ASSERT_TRUE(SelectionnerUtilisateurParCode("ABC"));
  EXPECT_TRUE(VerifierLoginUtilisateur("DEF", "", Reponse));
  EXPECT_EQ(UtilisateurCourant().Code, "ABC");
}

TEST_F(TAnnuaire, LeMotDePasseParDefautEstUnParametre) {
  TRegistre Registre;
  Registre.SetRacine("Software\\Velmora\\BaseUtilisateurs");
  Registre.EcrireChaineMachine("Mot De Passe Par Defaut", "Maison1");
  ASSERT_TRUE(CreerUtilisateur("ABC"));
  EXPECT_EQ(Decoder(UtilisateurCourant().MotDePasse), "Maison1");
  TypeResultatReponseLogin Reponse;
  EXPECT_TRUE(VerifierLoginUtilisateur("ABC", "", Reponse));
  // A text no password can hold stands for the built-in one.
  Registre.EcrireChaineMachine("Mot De Passe Par Defaut", "beaucoup trop long");
  EXPECT_EQ(BU::MotDePasseParDefaut(), MotDePasseIntegre);
}

// A default password stored as an integer (read as the text "\x01" by a plain read) or as bytes, an
// empty one and one no password can hold are set aside with a warning naming the file, the key and
// why, never the text; the built-in one serves.
TEST_F(TAnnuaire, UnMotDePasseParDefautInutilisableEstEcarteAvecUnAvertissement) {
  std::vector<std::pair<TypeNiveauJournal, std::string>> Journal;
  const TInstallation<DefinirRecepteurJournal> InstallationJournal(
      [&](TypeNiveauJournal N, const std::string& L) { Journal.emplace_back(N, L); });
  const TParametreStockeTexte& P = CatalogueParametres::MotDePasseParDefaut;
  const struct {
    TValeurRegistre Valeur;
    const char* Pourquoi;
  } Cas[] = {
      {ValeurRegistreEntier(1), "un entier, pas un texte"},
      {{VR_Binaire, "Maison1"}, "des octets, pas un texte"},
      {ValeurRegistreChaine(""), "vide"},
      {ValeurRegistreChaine("beaucoup trop long"), "plus de 12 caractères"},
  };
  for (const auto& C : Cas) {
    SCOPED_TRACE(C.Pourquoi);
    ASSERT_EQ(RegistreProcessus().CreerCle(RR_Machine, P.Cle), RG_Succes);
    ASSERT_EQ(RegistreProcessus().EcrireValeur(RR_Machine, P.Cle, P.Nom, C.Valeur), RG_Succes);
    Journal.clear();
    EXPECT_EQ(BU::MotDePasseParDefaut(), MotDePasseIntegre);
    ASSERT_EQ(Journal.size(), 1u);
    EXPECT_EQ(Journal[0],
              std::make_pair(NJ_Avertissement, "Magasin de paramètres : la valeur \"Mot De Passe Par Defaut\" de " +
                                                   Citer(CheminDepuisSysteme(FichierRegistre(RR_Machine))) +
                                                   " [Software\\Velmora\\BaseUtilisateurs] est inutilisable (" +
                                                   C.Pourquoi + ") ; elle est ignorée, sa valeur par défaut sert."));
  }
}

TEST_F(TAnnuaire, AbonnementsEtRetrait) {
  std::vector<int> Appels;
  const auto A = BU::AjouterNotificationUtilisateurs(
      [&](TypeGenreModif, uint32_t, const TypeUtilisateur*) { Appels.push_back(1); });
  TypeAbonnementBaseUtilisateurs B = 0;
  // The first subscriber removes the second during the notification: the second is not reached.
  const auto C = BU::AjouterNotificationUtilisateurs([&](TypeGenreModif, uint32_t, const TypeUtilisateur*) {
    Appels.push_back(2);
    BU::RetirerNotification(B);
  });
  B = BU::AjouterNotificationUtilisateurs(
      [&](TypeGenreModif, uint32_t, const TypeUtilisateur*) { Appels.push_back(3); });
  BU::RetirerNotification(12345);  // unknown: nothing
  ASSERT_TRUE(CreerUtilisateur("ABC"));
  EXPECT_EQ(Appels, std::vector<int>({1, 2}));
  BU::RetirerNotification(A);
  BU::RetirerNotification(C);
  ASSERT_TRUE(CreerUtilisateur("DEF"));
  EXPECT_EQ(Appels.size(), 2u);
}

TEST_F(TAnnuaire, LeMotDePasseDesComptesInternesRefaitLesTables) {
  ASSERT_TRUE(CreerUtilisateur("ABC"));
  ASSERT_TRUE(CreerGroupeUtilisateurs("Profs"));
  TJournal Journal;
  DefinirMotDePasseComptesInternes("Interne");
  EXPECT_EQ(Journal.Vider(), Lignes({"G2 1", "U2 1"}));
  EXPECT_EQ(XiNombre(BU::Table(TBU_Utilisateurs)), 0u);
  EXPECT_EQ(XiNombre(BU::Table(TBU_GroupesUtilisateurs)), 0u);
  BU::TerminerChargement({true, true, true, true});
  ASSERT_TRUE(SelectionnerUtilisateurParCode("SPR"));
  EXPECT_EQ(Decoder(UtilisateurCourant().MotDePasse), "Interne");
  ASSERT_TRUE(SelectionnerUtilisateurParCode("INV"));
  EXPECT_EQ(Decoder(UtilisateurCourant().MotDePasse), "Interne");
}

TEST_F(TAnnuaire, FinDeChargementComptesProfilEtCrochets) {
  std::vector<std::string> Appels;
  for (auto Table : {TBU_ProfilsServeur, TBU_Utilisateurs, TBU_GroupesUtilisateurs, TBU_Affectations})
    BU::DefinirCrochets(
        Table,
        [&, Table](bool Vide) {
          Appels.push_back(std::to_string(Table) + (Vide ? "v" : "p") +
                           std::to_string(XiNombre(BU::Table(TBU_Utilisateurs))) +
                           std::to_string(XiNombre(BU::Table(TBU_GroupesUtilisateurs))));
        },
        [&](bool) { Appels.push_back("jamais"); });
  TJournal Journal;
  const BU::TComptesInternesCrees Crees = BU::TerminerChargement({true, true, false, true});
  EXPECT_TRUE(Crees.Superviseur);
  EXPECT_TRUE(Crees.Interne);
  // Each hook after its table's own steps: users after the built-in accounts, profiles after the
  // administration profile.
  EXPECT_EQ(Appels, std::vector<std::string>({"0v00", "1v20", "2p21", "3v21"}));
  EXPECT_EQ(Journal.Vider(), Lignes({"U0 1", "U1 1", "U0 2", "U1 2", "G0 1", "G1 1"}));
  ASSERT_TRUE(SelectionnerUtilisateurParCode("SPR"));
  TypeUtilisateur Spr = UtilisateurCourant();
  EXPECT_EQ(Spr.Nom, "Superviseur");
  EXPECT_EQ(Spr.AdministrateurPotentiel, 1);
  EXPECT_EQ(Spr.MotDePasseModifiable, 1);
  ASSERT_TRUE(SelectionnerUtilisateurParCode("INV"));
  EXPECT_EQ(UtilisateurCourant().Nom, "Invité");
  EXPECT_EQ(UtilisateurCourant().AdministrateurPotentiel, 0);
  EXPECT_FALSE(PeutAdministrerProfilServeur(1));
  ASSERT_TRUE(SelectionnerGroupeUtilisateursParNom("administration"));
  EXPECT_EQ(GroupeUtilisateursCourant().Genre, GenreAdministration);

  // A second end of load adds nothing.
  Journal.Vider();
  const BU::TComptesInternesCrees Aucun = BU::TerminerChargement({false, false, false, true});
  EXPECT_FALSE(Aucun.Superviseur);
  EXPECT_FALSE(Aucun.Interne);
  EXPECT_TRUE(Journal.Vider().empty());
  EXPECT_EQ(XiNombre(BU::Table(TBU_Utilisateurs)), 2u);
  // Only the internal account gone (an administrator may delete it): only it is made again.
  ASSERT_TRUE(SelectionnerUtilisateurParCode("INV"));
  ASSERT_TRUE(BU::SupprimerUtilisateurCourant(true));
  const BU::TComptesInternesCrees Interne = BU::TerminerChargement({false, false, false, true});
  EXPECT_FALSE(Interne.Superviseur);
  EXPECT_TRUE(Interne.Interne);
}

// The accounts whose password is the built-in text, named whatever the setting says: while the setting
// keeps that text they open with the empty password, once it changes they keep it as their password.
TEST_F(TAnnuaire, LesComptesAuMotDePasseIntegreSontNommesQuelQueSoitLeReglage) {
  BU::TerminerChargement({true, true, true, true});  // SPR and INV, on the built-in text
  ASSERT_TRUE(CreerUtilisateur("DEF"));              // the built-in text too
  ASSERT_TRUE(CreerUtilisateur("ABC"));
  TypeUtilisateur U = UtilisateurCourant();
  U.MotDePasse = Coder("SECRET");
  ASSERT_TRUE(ModifierUtilisateur(U));
  EXPECT_EQ(BU::ComptesAuMotDePasseIntegre(), (std::vector<std::string>{"SPR", "INV", "DEF"}));

  TRegistre Registre;
  Registre.SetRacine("Software\\Velmora\\BaseUtilisateurs");
  Registre.EcrireChaineMachine("Mot De Passe Par Defaut", "Maison1");
  ASSERT_TRUE(CreerUtilisateur("NEW"));  // the setting's text: no password chosen, not the built-in one
  ASSERT_TRUE(SelectionnerUtilisateurParCode("DEF"));
  U = UtilisateurCourant();
  U.MotDePasse = Coder("AUTRE");
  ASSERT_TRUE(ModifierUtilisateur(U));
  EXPECT_EQ(BU::ComptesAuMotDePasseIntegre(), (std::vector<std::string>{"SPR", "INV"}));
  // SPR opens with the built-in text, which is no longer "no password".
  TypeResultatReponseLogin Reponse;
  EXPECT_TRUE(VerifierLoginUtilisateur("SPR", MotDePasseIntegre, Reponse));
  // The users' position is kept.
  EXPECT_EQ(UtilisateurCourant().Code, "DEF");
}

// Which accounts the empty password opens is the login's own rule: a stored password that is empty,
// or is the default password as the setting gives it now, stands for no password. Each case stores a
// password under a setting; the start names the account exactly when the empty password logs it in.
TEST_F(TAnnuaire, LesComptesQuUnMotDePasseVideOuvreSontCeuxQueLaVerificationOuvre) {
  const std::string Change = "Xq7!site";
  struct TCas {
    const char* Nom;
    const char* Reglage;  // null: no setting, the built-in text
    std::string MotDePasse;
    bool Ouvert;
  };
  const TCas Cas[] = {
      {"réglage d'origine, mot de passe d'origine", nullptr, MotDePasseIntegre, true},
      {"réglage changé, mot de passe d'origine", Change.c_str(), MotDePasseIntegre, false},
      {"réglage changé, mot de passe du réglage", Change.c_str(), Change, true},
      {"réglage changé, le réglage en minuscules", Change.c_str(), "xq7!site", false},
      {"réglage d'origine, mot de passe vide", nullptr, "", true},
      {"réglage changé, mot de passe vide", Change.c_str(), "", true},
      {"réglage changé, mot de passe propre", Change.c_str(), "PROPRE", false},
      {"réglage trop long: le texte d'origine", "beaucoup trop long", MotDePasseIntegre, true},
  };
  TRegistre Registre;
  Registre.SetRacine("Software\\Velmora\\BaseUtilisateurs");
  for (const TCas& C : Cas) {
    SCOPED_TRACE(C.Nom);
    Reinitialiser();
    if (C.Reglage)
      Registre.EcrireChaineMachine("Mot De Passe Par Defaut", C.Reglage);
    else
      Registre.SupprimerValeurMachine("Mot De Passe Par Defaut");
    ASSERT_TRUE(CreerUtilisateur("PRO"));
    ASSERT_TRUE(CreerUtilisateur("ABC"));
    TypeUtilisateur U = UtilisateurCourant();
    U.MotDePasse = Coder(C.MotDePasse);
    ASSERT_TRUE(ModifierUtilisateur(U));
    ASSERT_TRUE(SelectionnerUtilisateurParCode("PRO"));
    U = UtilisateurCourant();
    U.MotDePasse = Coder("PROPRE");
    ASSERT_TRUE(ModifierUtilisateur(U));
    TypeResultatReponseLogin Reponse;
    EXPECT_EQ(VerifierLoginUtilisateur("ABC", "", Reponse), C.Ouvert);
    EXPECT_EQ(BU::ComptesOuvertsParMotDePasseVide(),
              C.Ouvert ? std::vector<std::string>{"ABC"} : std::vector<std::string>{});
    // The users' position is kept.
    EXPECT_EQ(UtilisateurCourant().Code, "PRO");
  }
}

TEST_F(TAnnuaire, UnCompteurEpuiseNeDonneJamaisLIdentifiantZero) {
  BU::DefinirCompteur(TBU_Utilisateurs, 0xFFFFFFFF);
  EXPECT_FALSE(CreerUtilisateur("ABC"));
  EXPECT_EQ(XiNombre(BU::Table(TBU_Utilisateurs)), 0u);
  EXPECT_EQ(BU::Compteur(TBU_Utilisateurs), 0xFFFFFFFFu);
}

TEST_F(TAnnuaire, ParcoursDansLOrdreDInsertion) {
  for (const char* Code : {"ABC", "DEF", "GHI"}) ASSERT_TRUE(CreerUtilisateur(Code));
  ASSERT_TRUE(SelectionnerUtilisateurParCode("DEF"));
  std::vector<std::string> Vus;
  EXPECT_TRUE(BU::ParcourirUtilisateurs(
      [&](void* Donnee) {
        Vus.push_back(UtilisateurCourant().Code.Chaine());
        return UtilisateurCourant().Code == static_cast<const char*>(Donnee);
      },
      const_cast<char*>("DEF")));
  EXPECT_EQ(Vus, std::vector<std::string>({"ABC", "DEF"}));
  EXPECT_FALSE(BU::ParcourirUtilisateurs([](void*) { return false; }, nullptr));
  EXPECT_EQ(UtilisateurCourant().Code, "DEF");
}

}  // namespace
}  // namespace kz
