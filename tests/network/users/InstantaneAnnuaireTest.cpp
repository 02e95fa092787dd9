// The directory's snapshot: what it holds of users, assignments and the default password; that it is
// taken again after every kind of change and only then; that a snapshot held keeps what it held; that
// taking one moves no current record.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "AideBaseUtilisateurs.h"
#include "framework/MotDePasse.h"
#include "framework/VCLRegis.h"
#include "network/users/BaseUtilisateurs.h"
#include "network/users/InstantaneAnnuaire.h"
#include "network/users/netctrls.h"
#include "platform/rtl/ALaSortie.h"

namespace kz {
namespace {

using essai_utilisateurs::AjouterProfilServeur;
using essai_utilisateurs::AjouterUtilisateur;
using essai_utilisateurs::TAnnuaire;
namespace BU = BaseUtilisateurs;

std::string Coder(const std::string& Texte) { return TCustomCodage::Classe<TMotDePasse>().Encoder(Texte, {}); }

// The built-in accounts and the administration profile, then DUP ("secret", administrator on A),
// LEC ("lecture", not a potential administrator, consultation on B), the server profiles A and B.
class InstantaneAnnuaire : public TAnnuaire {
 protected:
  void SetUp() override {
    TAnnuaire::SetUp();
    BU::TerminerChargement({true, true, true, true});
    ASSERT_TRUE(BU::SelectionnerGroupeAdministration());
    Administration = BU::GroupeUtilisateursCourant().Ident;
    ASSERT_TRUE(BU::CreerGroupeUtilisateurs("Lecture"));
    TypeGroupeUtilisateurs G = BU::GroupeUtilisateursCourant();
    G.Genre = GenreConsultation;
    ASSERT_TRUE(BU::ModifierGroupeUtilisateurs(G));
    Lecture = G.Ident;
    A = AjouterProfilServeur("A", "1");
    B = AjouterProfilServeur("B", "2");
    Dup = AjouterUtilisateur("DUP", "secret");
    Lec = AjouterUtilisateur("LEC", "lecture", 0);
    ASSERT_TRUE(BU::AffecterGroupeUtilisateurs(Dup, Administration, A));
    ASSERT_TRUE(BU::AffecterGroupeUtilisateurs(Lec, Lecture, B));
  }
  static void DefinirMotDePasse(uint32_t Ident, const std::string& MotDePasse) {
    ASSERT_TRUE(BU::SelectionnerUtilisateur(Ident));
    TypeUtilisateur U = BU::UtilisateurCourant();
    U.MotDePasse = Coder(MotDePasse);
    ASSERT_TRUE(BU::ModifierUtilisateur(U));
  }
  static std::function<bool()> CodeExiste(const std::string& Code) {
    return [Code] { return kz::InstantaneAnnuaire()->UtilisateurParCode(Code) != nullptr; };
  }
  // One change of each kind (on a saved directory, the file copied for the import), in an order in
  // which each one finds what it needs; Tient tells whether the next read holds it.
  struct TChangement {
    const char* Nom;
    std::function<void()> Changer;
    std::function<bool()> Tient;
  };
  std::vector<TChangement> Changements() {
    DefinirCheminBaseUtilisateurs(Fichier());
    EXPECT_TRUE(EnregistrerBaseUtilisateurs());
    Source = Dossier + "/copie.Profils";
    std::filesystem::copy_file(Fichier(), Source);
    return {
        {"user created",
         [&] {
           ASSERT_TRUE(BU::CreerUtilisateur("NEW"));
           Nouveau = BU::UtilisateurCourant().Ident;
         },
         CodeExiste("NEW")},
        {"user changed", [&] { DefinirMotDePasse(Nouveau, "autre"); },
         [] { return kz::InstantaneAnnuaire()->UtilisateurParCode("NEW")->MotDePasse == "autre"; }},
        {"user profile created",
         [&] {
           ASSERT_TRUE(BU::CreerGroupeUtilisateurs("Modif"));
           Groupe = BU::GroupeUtilisateursCourant().Ident;
         },
         [] { return true; }},
        {"server profile created", [&] { Profil = AjouterProfilServeur("C", "3"); }, [] { return true; }},
        {"assignment created",
         [&] {
           ASSERT_TRUE(BU::AffecterGroupeUtilisateurs(Nouveau, Groupe, Profil));
           Affectation = BU::AffectationUtilisateurCourante().Ident;
         },
         [&] {
           const auto I = kz::InstantaneAnnuaire();
           return I->GenreGroupeAffecte(*I->UtilisateurParCode("NEW"), Profil) == std::optional<uint8_t>(1);
         }},
        {"user profile changed",
         [&] {
           ASSERT_TRUE(BU::SelectionnerGroupeUtilisateurs(Groupe));
           TypeGroupeUtilisateurs G = BU::GroupeUtilisateursCourant();
           G.Genre = GenreModificationRestreinte;
           ASSERT_TRUE(BU::ModifierGroupeUtilisateurs(G));
         },
         [&] {
           const auto I = kz::InstantaneAnnuaire();
           return I->GenreGroupeAffecte(*I->UtilisateurParCode("NEW"), Profil) ==
                  std::optional<uint8_t>(GenreModificationRestreinte);
         }},
        {"assignment changed", [&] { ASSERT_TRUE(BU::AffecterGroupeUtilisateurs(Nouveau, Administration, Profil)); },
         [&] {
           const auto I = kz::InstantaneAnnuaire();
           return I->PeutAdministrerProfilServeur(*I->UtilisateurParCode("NEW"), Profil);
         }},
        {"server profile changed",
         [&] {
           ASSERT_TRUE(BU::SelectionnerProfilServeur(Profil));
           TypeProfilServeur P = BU::ProfilServeurCourant();
           P.Nom = "C2";
           ASSERT_TRUE(BU::ModifierProfilServeur(P));
         },
         [] { return true; }},
        {"assignment deleted",
         [&] {
           ASSERT_TRUE(BU::ChercherAffectationUtilisateur(Nouveau));
           ASSERT_TRUE(BU::SupprimerAffectationCourante(true));
         },
         [&] {
           const auto I = kz::InstantaneAnnuaire();
           return !I->GenreGroupeAffecte(*I->UtilisateurParCode("NEW"), Profil);
         }},
        {"server profile deleted",
         [&] { ASSERT_TRUE(BU::SelectionnerProfilServeur(Profil) && BU::SupprimerProfilServeurCourant(true)); },
         [] { return true; }},
        {"user profile deleted",
         [&] {
           ASSERT_TRUE(BU::SelectionnerGroupeUtilisateurs(Groupe) && BU::SupprimerGroupeUtilisateursCourant(true));
         },
         [] { return true; }},
        {"user deleted",
         [&] { ASSERT_TRUE(BU::SelectionnerUtilisateur(Nouveau) && BU::SupprimerUtilisateurCourant(true)); },
         [&] { return !CodeExiste("NEW")(); }},
        {"default password",
         [] {
           TRegistre Registre;
           Registre.SetRacine("Software\\Velmora\\BaseUtilisateurs");
           Registre.EcrireChaineMachine("Mot De Passe Par Defaut", "Maison1");
         },
         [] {
           const auto I = kz::InstantaneAnnuaire();
           return I->MotDePasseParDefaut() == "Maison1" && I->UtilisateurParCode("SPR")->MotDePasse != "Maison1";
         }},
        {"delete-all of assignments", [] { BU::SupprimerToutesAffectations(); },
         [&] {
           const auto I = kz::InstantaneAnnuaire();
           return !I->GenreGroupeAffecte(*I->UtilisateurParCode("DUP"), A);
         }},
        {"delete-all of server profiles", [] { BU::SupprimerTousProfilsServeur(); }, [] { return true; }},
        {"delete-all of user profiles", [] { BU::SupprimerTousGroupesUtilisateurs(); },
         [] {
           const auto I = kz::InstantaneAnnuaire();
           return !I->GenreGroupeAffecte(*I->UtilisateurParCode("SPR"), 1);
         }},
        {"delete-all of users", [] { BU::SupprimerUtilisateurs(true); }, [&] { return !CodeExiste("DUP")(); }},
        {"import", [&] { ASSERT_TRUE(ImporterBaseUtilisateurs(Source)); }, CodeExiste("LEC")},
    };
  }
  uint32_t Administration = 0, Lecture = 0, A = 0, B = 0, Dup = 0, Lec = 0;
  uint32_t Nouveau = 0, Groupe = 0, Profil = 0, Affectation = 0;
  std::string Source;
};

TEST_F(InstantaneAnnuaire, HoldsWhatTheLoginSequenceReads) {
  const auto I = kz::InstantaneAnnuaire();
  EXPECT_EQ(I->Generation(), BU::Generation());
  EXPECT_EQ(I->MotDePasseParDefaut(), BU::MotDePasseParDefaut());
  std::vector<std::string> Codes;
  for (const auto& U : I->Utilisateurs()) Codes.push_back(U.Code);
  EXPECT_EQ(Codes, (std::vector<std::string>{"SPR", "INV", "DUP", "LEC"}));

  const auto* Spr = I->UtilisateurParCode("SPR");
  const auto* Inv = I->UtilisateurParCode("inv");
  // Cut to 3 and compared ignoring case, as the directory's own search.
  const auto* D = I->UtilisateurParCode("dupont");
  const auto* L = I->UtilisateurParCode("Lec");
  ASSERT_TRUE(Spr && Inv && D && L);
  EXPECT_EQ(I->UtilisateurParCode("XYZ"), nullptr);
  EXPECT_EQ(I->UtilisateurParCode(""), nullptr);
  EXPECT_EQ(D->Ident, Dup);
  EXPECT_EQ(D->MotDePasse, "secret");
  EXPECT_EQ(L->MotDePasse, "lecture");
  EXPECT_EQ(Spr->MotDePasse, BU::MotDePasseParDefaut());
  EXPECT_EQ(D->AdministrateurPotentiel, 1);
  EXPECT_EQ(L->AdministrateurPotentiel, 0);
  EXPECT_TRUE(Inv->Interne && !Inv->Superviseur);
  EXPECT_TRUE(Spr->Superviseur && !Spr->Interne);
  EXPECT_FALSE(D->Interne || D->Superviseur);

  // The assigned profiles' kinds; the supervisor has the administration profile everywhere.
  EXPECT_EQ(I->GenreGroupeAffecte(*D, A), std::optional<uint8_t>(GenreAdministration));
  EXPECT_EQ(I->GenreGroupeAffecte(*D, B), std::nullopt);
  EXPECT_EQ(I->GenreGroupeAffecte(*L, B), std::optional<uint8_t>(GenreConsultation));
  EXPECT_EQ(I->GenreGroupeAffecte(*Spr, 12345), std::optional<uint8_t>(GenreAdministration));
  EXPECT_TRUE(I->PeutAdministrerProfilServeur(*D, A));
  EXPECT_FALSE(I->PeutAdministrerProfilServeur(*D, B));
  EXPECT_FALSE(I->PeutAdministrerProfilServeur(*L, B));
  EXPECT_TRUE(I->PeutAdministrerProfilServeur(*Spr, B));
  EXPECT_FALSE(I->PeutAdministrerProfilServeur(*Inv, A));
}

// Every kind of change gives a new snapshot at the next read, which holds the change; a read with no
// change between gives the same one.
TEST_F(InstantaneAnnuaire, IsTakenAgainAfterEveryKindOfChange) {
  const std::vector<TChangement> Cas = Changements();
  for (const TChangement& C : Cas) {
    SCOPED_TRACE(C.Nom);
    const std::shared_ptr<const TInstantaneAnnuaire> Avant = kz::InstantaneAnnuaire();
    EXPECT_EQ(kz::InstantaneAnnuaire(), Avant);
    C.Changer();
    const std::shared_ptr<const TInstantaneAnnuaire> Apres = kz::InstantaneAnnuaire();
    EXPECT_NE(Apres, Avant);
    EXPECT_EQ(Apres->Generation(), BU::Generation());
    EXPECT_EQ(kz::InstantaneAnnuaire(), Apres);
    EXPECT_TRUE(C.Tient());
  }
}

// With a subscriber, each change is published once, when it ends and before its notifications are
// told (the server broadcasts a change from them), and the read that follows gives that snapshot; a
// Delete-all and an import are one publication each. A default password changed in the settings is
// published by the read that sees it. What changed nothing publishes nothing.
TEST_F(InstantaneAnnuaire, EachChangeIsPublishedOnceBeforeItIsTold) {
  std::vector<std::string> Journal;
  std::vector<std::shared_ptr<const TInstantaneAnnuaire>> Publies;
  SetSurPublicationAnnuaire([&](const std::shared_ptr<const TInstantaneAnnuaire>& I) {
    Publies.push_back(I);
    Journal.push_back("publication");
  });
  const TALaSortie SansAbonne([] { SetSurPublicationAnnuaire(nullptr); });
  const auto Noter = [&Journal](TypeGenreModif, uint32_t, const auto*) { Journal.push_back("notification"); };
  const std::vector<TypeAbonnementBaseUtilisateurs> Abonnements = {
      BU::AjouterNotificationUtilisateurs(Noter), BU::AjouterNotificationGroupesUtilisateurs(Noter),
      BU::AjouterNotificationProfilsServeurs(Noter), BU::AjouterNotificationAffectationsUtilisateurs(Noter)};
  const TALaSortie Desabonner([&Abonnements] {
    for (TypeAbonnementBaseUtilisateurs Abonnement : Abonnements) BU::RetirerNotification(Abonnement);
  });

  for (const TChangement& C : Changements()) {
    SCOPED_TRACE(C.Nom);
    Journal.clear();
    Publies.clear();
    C.Changer();
    const std::shared_ptr<const TInstantaneAnnuaire> Lu = kz::InstantaneAnnuaire();
    EXPECT_TRUE(C.Tient());
    ASSERT_EQ(Publies.size(), 1u);
    EXPECT_EQ(Publies[0], Lu);
    EXPECT_EQ(Lu->Generation(), BU::Generation());
    ASSERT_FALSE(Journal.empty());
    EXPECT_EQ(Journal.front(), "publication");
    EXPECT_EQ(std::count(Journal.begin(), Journal.end(), "publication"), 1);
  }

  // The import brought the assignments back: deleted once, then none are left to delete.
  Publies.clear();
  BU::SupprimerToutesAffectations();
  EXPECT_EQ(Publies.size(), 1u);
  BU::SupprimerToutesAffectations();
  kz::InstantaneAnnuaire();
  EXPECT_EQ(Publies.size(), 1u);
}

// A reader of the tables alone keeps the snapshot across a change of the default password, not across
// a change of the directory.
TEST_F(InstantaneAnnuaire, AReaderOfTheTablesAloneIsNotConcernedByTheDefaultPassword) {
  const auto Avant = kz::InstantaneAnnuaire();
  EXPECT_EQ(InstantaneAnnuaireTables(), Avant);
  TRegistre Registre;
  Registre.SetRacine("Software\\Velmora\\BaseUtilisateurs");
  Registre.EcrireChaineMachine("Mot De Passe Par Defaut", "Maison1");
  EXPECT_EQ(InstantaneAnnuaireTables(), Avant);
  const auto Defaut = kz::InstantaneAnnuaire();
  EXPECT_NE(Defaut, Avant);
  EXPECT_EQ(Defaut->MotDePasseParDefaut(), "Maison1");
  EXPECT_EQ(InstantaneAnnuaireTables(), Defaut);
  DefinirMotDePasse(Dup, "change");
  const auto Apres = InstantaneAnnuaireTables();
  EXPECT_NE(Apres, Defaut);
  EXPECT_EQ(Apres->UtilisateurParCode("DUP")->MotDePasse, "change");
}

TEST_F(InstantaneAnnuaire, ASnapshotHeldKeepsWhatItHeld) {
  const auto Avant = kz::InstantaneAnnuaire();
  DefinirMotDePasse(Dup, "change");
  ASSERT_TRUE(BU::SelectionnerUtilisateur(Lec) && BU::SupprimerUtilisateurCourant(true));
  EXPECT_EQ(Avant->UtilisateurParCode("DUP")->MotDePasse, "secret");
  EXPECT_NE(Avant->UtilisateurParCode("LEC"), nullptr);
  const auto Apres = kz::InstantaneAnnuaire();
  EXPECT_EQ(Apres->UtilisateurParCode("DUP")->MotDePasse, "change");
  EXPECT_EQ(Apres->UtilisateurParCode("LEC"), nullptr);
}

// A screen's edit not yet stored, and a search key, stay in the tables' buffers.
TEST_F(InstantaneAnnuaire, TakingOneMovesNoCurrentRecord) {
  essai_utilisateurs::PoserSaisiesEnCours(Lec, Lecture, B, Dup);
  const auto Avant = essai_utilisateurs::EnregistrementsCourants();
  const auto I = TInstantaneAnnuaire::Prendre();
  EXPECT_EQ(I->Utilisateurs().size(), 4u);
  EXPECT_EQ(essai_utilisateurs::EnregistrementsCourants(), Avant);
}

}  // namespace
}  // namespace kz
