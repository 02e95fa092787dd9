#include <arpa/inet.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <linux/capability.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "AideBaseUtilisateurs.h"
#include "framework/Xi.h"
#include "network/objects/FichierReseau.h"
#include "network/users/BureauWindows.h"
#include "network/users/EmpreinteBaseUtilisateurs.h"
#include "network/users/SectionsBaseUtilisateurs.h"
#include "network/users/Utilisateur.h"
#include "network/users/netctrls.h"
#include "platform/os/FichierAtomique.h"
#include "platform/os/JournalMessages.h"
#include "platform/rtl/Descripteur.h"
#include "platform/rtl/Installation.h"
#include "platform/rtl/RaisonSysteme.h"
#include "platform/rtl/Streams.h"

namespace kz {
namespace {

using essai_utilisateurs::CodeFixe;
using essai_utilisateurs::CreerProfsEtServeursAB;
using essai_utilisateurs::DroitsParDefaut;
using essai_utilisateurs::EcrireFichier;
using essai_utilisateurs::Hex;
using essai_utilisateurs::LireFichier;
using essai_utilisateurs::TAnnuaire;
using essai_utilisateurs::TOctets;
namespace BU = BaseUtilisateurs;

// ---- Sections and records as the file holds them, built by hand.

std::string Section(uint32_t Version, uint32_t Compteur, const std::vector<std::string>& Enregistrements,
                    uint32_t Fin) {
  TOctets O;
  O.U32(Version).U32(static_cast<uint32_t>(Enregistrements.size())).U32(Compteur);
  for (const auto& E : Enregistrements) O.Brut(E);
  return O.U32(Fin);
}
std::string SectionProfils(const std::vector<std::string>& E = {}, uint32_t Compteur = 0, uint32_t Version = 4) {
  return Section(Version, Compteur, E, 555);
}
std::string SectionUtilisateurs(const std::vector<std::string>& E = {}, uint32_t Compteur = 0, uint32_t Version = 7) {
  return Section(Version, Compteur, E, 666);
}
std::string SectionGroupes(const std::vector<std::string>& E = {}, uint32_t Compteur = 0, uint32_t Version = 7) {
  return Section(Version, Compteur, E, 666);
}
std::string SectionAffectations(const std::vector<std::string>& E = {}, uint32_t Compteur = 0) {
  return Section(1, Compteur, E, 555);
}

std::string ProfilV4(uint32_t Ident, const std::string& Nom, const std::string& Port, int O1 = 0, int O2 = 0) {
  return TOctets()
      .U32(Ident)
      .Court(32, Nom)
      .Court(30, Port)
      .Court(255, "")
      .Court(30, "")
      .Zeros(1 + 16 + 82)
      .U8(O1)
      .U8(O2);
}
// Versions 1 and 2 (Reserve: 24 or 74) and 3.
std::string ProfilV12(uint32_t Ident, const std::string& Nom, uint16_t Port, std::size_t Reserve, int O1, int O2) {
  TOctets O;
  O.U32(Ident).Court(32, Nom).Zeros(1).U16(Port).Court(255, "C:\\Ancien").Court(30, "MACHINE").Zeros(1);
  O.U16(2).U8(0x1F).U8(0x90).U8(10).U8(0).U8(0).U8(1).Zeros(8);  // 10.0.0.1, port 8080
  O.Zeros(Reserve).U8(O1).U8(O2);
  if (Reserve == 24) O.Zeros(2);
  return O;
}
std::string ProfilV3(uint32_t Ident, const std::string& Nom, const std::string& Port, int O1, int O2) {
  return TOctets()
      .U32(Ident)
      .Court(32, Nom)
      .Court(30, Port)
      .Court(255, "")
      .Court(30, "")
      .Zeros(1 + 16 + 74)
      .U8(O1)
      .U8(O2);
}
std::string UtilisateurV7(uint32_t Ident, const std::string& Nom, const std::string& Code, const std::string& Login,
                          const std::string& MotDePasse, int Modifiable, const std::string& Texte, int Admin) {
  return TOctets()
      .U32(Ident)
      .Court(32, Nom)
      .Court(3, Code)
      .Court(30, Login)
      .Brut(MotDePasse)
      .U8(Modifiable)
      .Court(20, Texte)
      .U8(Admin)
      .Zeros(1);
}
std::string UtilisateurV1(uint32_t Ident, const std::string& Nom, const std::string& Code,
                          const std::string& MotDePasse, int Modifiable, const std::string& Texte, int Admin) {
  return TOctets().U32(Ident).Court(32, Nom).Court(3, Code).Brut(MotDePasse).U8(Modifiable).Court(20, Texte).U8(Admin);
}
std::string GroupeV7(uint32_t Ident, const std::string& Nom, int Genre, const std::string& Droits, int Deco,
                     uint32_t Delai) {
  return TOctets().U32(Ident).Court(32, Nom).U8(Genre).Brut(Droits).U8(Deco).Zeros(1).U32(Delai);
}
std::string GroupeV6(uint32_t Ident, const std::string& Nom, int Genre, const std::string& Droits) {
  return TOctets().U32(Ident).Court(32, Nom).U8(Genre).Brut(Droits).Zeros(2);
}
std::string Affectation(uint32_t Ident, uint32_t Profil, uint32_t Groupe, uint32_t Utilisateur) {
  return TOctets().U32(Ident).U32(Profil).U32(Groupe).U32(Utilisateur);
}

std::string FichierComplet(const std::string& Profils, const std::string& Utilisateurs, const std::string& Groupes,
                           const std::string& Affectations) {
  return Profils + Utilisateurs + Groupes + Affectations;
}

uint32_t Nombre(TypeTableBaseUtilisateurs Table) { return XiNombre(BU::Table(Table)); }

// The sections followed by their integrity record, as a save writes them.
std::string Scelle(const std::string& Sections) {
  const auto Empreinte =
      EmpreinteBaseUtilisateurs({reinterpret_cast<const uint8_t*>(Sections.data()), Sections.size()});
  return Sections + std::string(Empreinte.begin(), Empreinte.end());
}

// The supervisor's record as a save writes it.
std::string SuperviseurV7(uint32_t Ident = 1, char MotDePasse = 's') {
  return UtilisateurV7(Ident, "Superviseur", "SPR", "SPR", CodeFixe(MotDePasse), 1, "", 1);
}

void FixerMotDePasse(const char* Code, char Depart) {
  ASSERT_TRUE(SelectionnerUtilisateurParCode(Code));
  TypeUtilisateur U = UtilisateurCourant();
  U.MotDePasse = CodeFixe(Depart);
  ASSERT_TRUE(ModifierUtilisateur(U));
}

class FichierBaseUtilisateurs : public TAnnuaire {
 protected:
  // Loads Octets written at the directory's path, with a rights converter that notes its calls.
  TOuEchec<> Charger(const std::string& Octets) {
    EcrireFichier(Fichier(), Octets);
    DefinirCheminBaseUtilisateurs(Fichier());
    Conversions.clear();
    return ChargerBaseUtilisateurs([this](uint32_t Version, TypeDroits& Droits) {
      Conversions.push_back(Version);
      Droits.set(5);
    });
  }

 public:
  std::vector<uint32_t> Conversions;
};

// ---- The file this program writes.

TEST_F(FichierBaseUtilisateurs, UnPetitAnnuaireSEcritOctetPourOctetEtSeRechargeSansDoublon) {
  DefinirCheminBaseUtilisateurs(Fichier());
  const TOuEchec<> Cree = ChargerBaseUtilisateurs();
  ASSERT_TRUE(Cree) << Cree.Echec().Message;  // missing: created, built-in accounts
  FixerMotDePasse("SPR", 'A');
  FixerMotDePasse("INV", 'a');
  TypeProfilServeur P;
  InitialiserProfilServeur(P);
  P.Nom = "Salle A";
  P.PortTcp = "49200";
  P.Option1 = 5;
  P.Option2 = 6;
  ASSERT_TRUE(CreerProfilServeur(P));
  ASSERT_TRUE(CreerUtilisateur("ABC"));
  TypeUtilisateur U = UtilisateurCourant();
  U.Nom = "Alice";
  U.MotDePasse = CodeFixe('0');
  U.TexteLibre = "note";
  ASSERT_TRUE(ModifierUtilisateur(U));
  AffecterGroupeUtilisateurs(3, 1, 1);

  const std::string Attendu =
      TOctets()
          .Brut(SectionProfils({TOctets()
                                    .U32(1)
                                    .Court(32, "Salle A")
                                    .Court(30, "49200")
                                    .Court(255, "")
                                    .Court(30, "")
                                    .Zeros(1 + 16 + 82)
                                    .U8(5)
                                    .U8(6)},
                               1))
          .Brut(SectionUtilisateurs({UtilisateurV7(1, "Superviseur", "SPR", "SPR", CodeFixe('A'), 1, "", 1),
                                     UtilisateurV7(2, "Invité", "INV", "INV", CodeFixe('a'), 0, "", 0),
                                     UtilisateurV7(3, "Alice", "ABC", "ABC", CodeFixe('0'), 0, "note", 1)},
                                    3))
          .Brut(SectionGroupes({GroupeV7(1, "Administration", 0, DroitsParDefaut(), 0, 900)}, 1))
          .Brut(SectionAffectations({Affectation(1, 1, 1, 3)}, 1));
  ASSERT_EQ(Attendu.size(), 3 * 4 + 456 + 4 + 3 * 4 + 3 * 112 + 4 + 3 * 4 + 76 + 4 + 3 * 4 + 16 + 4);
  EXPECT_EQ(Hex(LireFichier(Fichier())), Hex(Scelle(Attendu)));
  EXPECT_EQ(std::filesystem::status(Fichier()).permissions(),
            std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);

  // The file stays held between saves.
  EXPECT_TRUE(FichierBaseUtilisateursOuvert());
  EXPECT_THROW(TPtr<TFichierReseau>(Create<TFichierReseau>(Fichier(), false, false, false, nullptr, 1)), EFOpenError);

  Reinitialiser();
  DefinirCheminBaseUtilisateurs(Fichier());
  // The load tells how far it has got: each of the six records read, in turn, out of six.
  std::vector<std::pair<int64_t, int64_t>> Etapes;
  const TOuEchec<> Recharge =
      ChargerBaseUtilisateurs({}, [&](int64_t Fait, int64_t Total) { Etapes.emplace_back(Fait, Total); });
  ASSERT_TRUE(Recharge) << Recharge.Echec().Message;
  EXPECT_EQ(Etapes, (std::vector<std::pair<int64_t, int64_t>>{{1, 6}, {2, 6}, {3, 6}, {4, 6}, {5, 6}, {6, 6}}));
  EXPECT_EQ(Nombre(TBU_Utilisateurs), 3u);
  EXPECT_EQ(Nombre(TBU_GroupesUtilisateurs), 1u);
  EXPECT_EQ(Nombre(TBU_ProfilsServeur), 1u);
  EXPECT_EQ(Nombre(TBU_Affectations), 1u);
  EXPECT_EQ(BU::Compteur(TBU_Utilisateurs), 3u);
  EXPECT_EQ(Hex(LireFichier(Fichier())), Hex(Scelle(Attendu)));
  ASSERT_TRUE(SelectionnerProfilServeur(1));
  EXPECT_EQ(ProfilServeurCourant().Marque, 1);
  ASSERT_TRUE(SelectionnerGroupeAffecte(3, 1));
  EXPECT_EQ(GroupeUtilisateursCourant().Nom, "Administration");
}

// The integrity record of the four empty sections, byte for byte: the mark, the sections' size, and the
// SHA-256 of every byte before the digest (the sections, the mark and the size).
TEST_F(FichierBaseUtilisateurs, LEmpreinteOctetPourOctet) {
  const std::string Sections =
      FichierComplet(SectionProfils(), SectionUtilisateurs(), SectionGroupes(), SectionAffectations());
  ASSERT_EQ(Sections.size(), 64u);
  const std::string Condense =
      "\xE5\x8A\xCB\xA9\x84\x30\x08\x42\x2A\x81\x20\xE8\xF3\xC6\x6E\xFB"
      "\xBB\x05\xE3\x7F\x17\x70\xDB\x22\x1C\x97\x8F\x87\x15\xED\x8F\x5A";
  const std::string Attendue = TOctets().Brut("EMPREINT").U32(64).Brut(Condense);
  EXPECT_EQ(Hex(Scelle(Sections).substr(64)), Hex(Attendue));
}

// A deletion and its cascade, and a Delete-all, are one change of the file: every deletion is told
// while the file still holds the directory as it was, and the whole operation is saved once, at its
// end (a save per deleted record would make them quadratic in the size of the directory).
TEST_F(FichierBaseUtilisateurs, UneSuppressionEnCascadeEstEnregistreeUneFoisALaFin) {
  DefinirCheminBaseUtilisateurs(Fichier());
  ASSERT_TRUE(ChargerBaseUtilisateurs());
  ASSERT_NO_FATAL_FAILURE(CreerProfsEtServeursAB());
  ASSERT_TRUE(CreerUtilisateur("ABC"));
  AffecterGroupeUtilisateurs(3, 2, 1);
  AffecterGroupeUtilisateurs(3, 2, 2);
  ASSERT_TRUE(CreerUtilisateur("DEF"));
  AffecterGroupeUtilisateurs(4, 2, 1);
  // Each save replaces the file: a new file, so a new inode.
  const auto Inode = [&] {
    struct stat Etat {};
    return ::stat(Fichier().c_str(), &Etat) == 0 ? Etat.st_ino : 0;
  };
  const auto Taille = LireFichier(Fichier()).size();
  std::vector<std::size_t> Tailles;
  std::vector<ino_t> Inodes;
  const auto Id =
      BU::AjouterNotificationAffectationsUtilisateurs([&](TypeGenreModif, uint32_t, const TypeAffectationUtilisateur*) {
        Tailles.push_back(LireFichier(Fichier()).size());
        Inodes.push_back(Inode());
      });
  const ino_t Avant = Inode();
  ASSERT_TRUE(SelectionnerGroupeUtilisateursParNom("Profs"));
  ASSERT_TRUE(SupprimerGroupeUtilisateursCourant());
  // Told once on disk: each of the three assignments' deletions finds the one file written for all.
  EXPECT_EQ(Tailles, std::vector<std::size_t>(3, Taille - 76 - 3 * 16));
  ASSERT_EQ(Inodes.size(), 3u);
  EXPECT_NE(Inodes[0], Avant);
  EXPECT_EQ(Inodes, std::vector<ino_t>(3, Inode()));

  // Delete-all saves nothing of its own; the deletions of assignments it causes are saved once.
  AffecterGroupeUtilisateurs(3, 1, 1);
  AffecterGroupeUtilisateurs(4, 1, 2);
  const auto TailleAvantVidage = LireFichier(Fichier()).size();
  const ino_t AvantVidage = Inode();
  Inodes.clear();
  SupprimerUtilisateurs(true);
  BU::RetirerNotification(Id);
  ASSERT_EQ(Inodes.size(), 2u);
  EXPECT_NE(Inodes[0], AvantVidage);
  EXPECT_EQ(Inodes, std::vector<ino_t>(2, Inode()));
  EXPECT_EQ(LireFichier(Fichier()).size(), TailleAvantVidage - 3 * 112 - 2 * 16);
  EXPECT_EQ(XiNombre(BU::Table(TBU_Utilisateurs)), 1u);

  // Without any assignment to delete, Delete-all leaves the file as it was.
  const ino_t Fin = Inode();
  SupprimerTousProfilsServeur();
  EXPECT_EQ(Inode(), Fin);
}

// ---- Files of every version still read.

TEST_F(FichierBaseUtilisateurs, VersionsAnciennes) {
  const std::string Mdp = CodeFixe('k');
  struct TCas {
    const char* Nom;
    std::string Octets;
    std::function<void(FichierBaseUtilisateurs&)> Verifier;
  };
  const std::vector<TCas> Cas = {
      {"profil serveur v1, port numérique",
       FichierComplet(SectionProfils({ProfilV12(3, "Ancien", 8080, 24, 1, 2)}, 3, 1),
                      SectionUtilisateurs({SuperviseurV7()}, 1), SectionGroupes(), SectionAffectations()),
       [](FichierBaseUtilisateurs&) {
         ASSERT_TRUE(SelectionnerProfilServeur(3));
         const TypeProfilServeur P = ProfilServeurCourant();
         EXPECT_EQ(P.PortTcp, "8080");
         EXPECT_EQ(P.CheminBase, "C:\\Ancien");
         EXPECT_EQ(P.NomMachineServeur, "MACHINE");
         EXPECT_EQ(P.AdresseServeur.sin_addr.s_addr, inet_addr("10.0.0.1"));
         EXPECT_EQ(ntohs(P.AdresseServeur.sin_port), 8080);
         EXPECT_EQ(P.Option1, 1);
         EXPECT_EQ(P.Option2, 2);
         EXPECT_EQ(P.BaseChargee, 0);
         EXPECT_EQ(P.BasePubliee, 0);
         EXPECT_EQ(P.Marque, 1);
       }},
      {"profil serveur v2",
       FichierComplet(SectionProfils({ProfilV12(4, "Deux", 9000, 74, 7, 8)}, 4, 2),
                      SectionUtilisateurs({SuperviseurV7()}, 1), SectionGroupes(), SectionAffectations()),
       [](FichierBaseUtilisateurs&) {
         ASSERT_TRUE(SelectionnerProfilServeur(4));
         EXPECT_EQ(ProfilServeurCourant().PortTcp, "9000");
         EXPECT_EQ(ProfilServeurCourant().Option1, 7);
         EXPECT_EQ(ProfilServeurCourant().Option2, 8);
       }},
      {"profil serveur v3, port nommé",
       FichierComplet(SectionProfils({ProfilV3(5, "Trois", "kzsrv", 3, 4)}, 5, 3),
                      SectionUtilisateurs({SuperviseurV7()}, 1), SectionGroupes(), SectionAffectations()),
       [](FichierBaseUtilisateurs&) {
         ASSERT_TRUE(SelectionnerProfilServeurParNom("trois"));
         EXPECT_EQ(ProfilServeurCourant().PortTcp, "kzsrv");
         EXPECT_EQ(ProfilServeurCourant().Option2, 4);
       }},
      {"utilisateur v1 sans login",
       FichierComplet(SectionProfils(),
                      SectionUtilisateurs({UtilisateurV1(1, "Superviseur", "SPR", Mdp, 1, "", 1),
                                           UtilisateurV1(4, "Bob", "BOB", Mdp, 1, "libre", 0)},
                                          4, 1),
                      SectionGroupes(), SectionAffectations()),
       [Mdp](FichierBaseUtilisateurs&) {
         ASSERT_TRUE(SelectionnerUtilisateurParCode("BOB"));
         const TypeUtilisateur U = UtilisateurCourant();
         EXPECT_EQ(U.Ident, 4u);
         EXPECT_EQ(U.Nom, "Bob");
         EXPECT_EQ(U.Login, "BOB");
         EXPECT_EQ(U.MotDePasse, Mdp);
         EXPECT_EQ(U.MotDePasseModifiable, 1);
         EXPECT_EQ(U.TexteLibre, "libre");
         EXPECT_EQ(U.AdministrateurPotentiel, 0);
         EXPECT_EQ(U.Marque, 1);
       }},
      {"utilisateur v2: le login est le code",
       FichierComplet(
           SectionProfils(),
           SectionUtilisateurs({SuperviseurV7(), UtilisateurV7(4, "Bob", "BOB", "AUTRE", Mdp, 0, "", 1)}, 4, 2),
           SectionGroupes(), SectionAffectations()),
       [](FichierBaseUtilisateurs&) {
         ASSERT_TRUE(BU::SelectionnerUtilisateurParLogin("BOB"));
         EXPECT_FALSE(BU::SelectionnerUtilisateurParLogin("AUTRE"));
       }},
      {"superviseur lu: nom traduit, administrateur, pas de doublon",
       FichierComplet(SectionProfils(), SectionUtilisateurs({UtilisateurV7(9, "Chef", "SPR", "SPR", Mdp, 1, "", 0)}, 9),
                      SectionGroupes(), SectionAffectations()),
       [Mdp](FichierBaseUtilisateurs&) {
         ASSERT_TRUE(SelectionnerUtilisateurParCode("SPR"));
         EXPECT_EQ(UtilisateurCourant().Ident, 9u);
         EXPECT_EQ(UtilisateurCourant().Nom, "Superviseur");
         EXPECT_EQ(UtilisateurCourant().AdministrateurPotentiel, 1);
         EXPECT_EQ(UtilisateurCourant().MotDePasse, Mdp);
         EXPECT_EQ(Nombre(TBU_Utilisateurs), 2u);  // and INV
       }},
      {"profils v2: genres convertis, délai par défaut, droits convertis",
       FichierComplet(
           SectionProfils(), SectionUtilisateurs({SuperviseurV7()}, 1),
           SectionGroupes({GroupeV6(1, "G0", 0, std::string(32, '\0')), GroupeV6(2, "G1", 1, std::string(32, '\0')),
                           GroupeV6(3, "G2", 2, std::string(32, '\0')), GroupeV6(4, "G3", 3, std::string(32, '\0'))},
                          4, 2),
           SectionAffectations()),
       [](FichierBaseUtilisateurs& F) {
         const int Genres[] = {0, 0, 1, 3};
         for (uint32_t I = 1; I <= 4; ++I) {
           ASSERT_TRUE(SelectionnerGroupeUtilisateurs(I));
           EXPECT_EQ(GroupeUtilisateursCourant().Genre, Genres[I - 1]) << I;
           EXPECT_EQ(GroupeUtilisateursCourant().DelaiDeconnexion, 900u);
           EXPECT_EQ(GroupeUtilisateursCourant().DeconnexionAutomatique, 0);
           EXPECT_TRUE(GroupeUtilisateursCourant().Droits.test(5));
         }
         EXPECT_EQ(F.Conversions, std::vector<uint32_t>({2, 2, 2, 2}));
         EXPECT_EQ(Nombre(TBU_GroupesUtilisateurs), 4u);  // G0 is the administration profile
       }},
      {"profil v6: genre gardé",
       FichierComplet(SectionProfils(), SectionUtilisateurs({SuperviseurV7()}, 1),
                      SectionGroupes({GroupeV6(1, "Restreint", 2, DroitsParDefaut())}, 1, 6), SectionAffectations()),
       [](FichierBaseUtilisateurs& F) {
         ASSERT_TRUE(SelectionnerGroupeUtilisateurs(1));
         EXPECT_EQ(GroupeUtilisateursCourant().Genre, GenreModificationRestreinte);
         EXPECT_EQ(GroupeUtilisateursCourant().DelaiDeconnexion, 900u);
         EXPECT_EQ(F.Conversions, std::vector<uint32_t>({6}));
       }},
      {"profil v7: déconnexion lue, pas de conversion",
       FichierComplet(SectionProfils(), SectionUtilisateurs({SuperviseurV7()}, 1),
                      SectionGroupes({GroupeV7(1, "Profs", 1, std::string(32, '\0'), 1, 60)}, 1),
                      SectionAffectations()),
       [](FichierBaseUtilisateurs& F) {
         ASSERT_TRUE(SelectionnerGroupeUtilisateurs(1));
         EXPECT_EQ(GroupeUtilisateursCourant().DeconnexionAutomatique, 1);
         EXPECT_EQ(GroupeUtilisateursCourant().DelaiDeconnexion, 60u);
         EXPECT_FALSE(GroupeUtilisateursCourant().Droits.test(5));
         EXPECT_TRUE(F.Conversions.empty());
       }},
      {"profil de version inconnue: la forme de 76 octets",
       FichierComplet(SectionProfils(), SectionUtilisateurs({SuperviseurV7()}, 1),
                      SectionGroupes({GroupeV7(1, "Neuf", 3, std::string(32, '\0'), 1, 120)}, 1, 9),
                      SectionAffectations()),
       [](FichierBaseUtilisateurs& F) {
         ASSERT_TRUE(SelectionnerGroupeUtilisateurs(1));
         EXPECT_EQ(GroupeUtilisateursCourant().DelaiDeconnexion, 120u);
         EXPECT_EQ(F.Conversions, std::vector<uint32_t>({9}));
       }},
      {"compteur inférieur au plus grand identifiant",
       FichierComplet(SectionProfils({ProfilV4(7, "Sept", "7")}, 2),
                      SectionUtilisateurs({SuperviseurV7(2), UtilisateurV7(5, "Cinq", "CIN", "", Mdp, 0, "", 0)}, 1),
                      SectionGroupes(), SectionAffectations()),
       [](FichierBaseUtilisateurs&) {
         EXPECT_EQ(BU::Compteur(TBU_ProfilsServeur), 7u);
         ASSERT_TRUE(SelectionnerUtilisateurParCode("INV"));
         EXPECT_EQ(UtilisateurCourant().Ident, 6u);
         EXPECT_EQ(BU::Compteur(TBU_Utilisateurs), 6u);
       }},
  };
  for (const TCas& C : Cas) {
    SCOPED_TRACE(C.Nom);
    Reinitialiser();
    const TOuEchec<> Charge = Charger(C.Octets);
    ASSERT_TRUE(Charge) << Charge.Echec().Message;
    C.Verifier(*this);
    // The closing save wrote the current versions, which read back to the same tables.
    const std::string Ecrit = LireFichier(Fichier());
    const uint32_t Utilisateurs = Nombre(TBU_Utilisateurs), Groupes = Nombre(TBU_GroupesUtilisateurs);
    Reinitialiser();
    const TOuEchec<> Recharge = Charger(Ecrit);
    ASSERT_TRUE(Recharge) << Recharge.Echec().Message;
    EXPECT_EQ(Nombre(TBU_Utilisateurs), Utilisateurs);
    EXPECT_EQ(Nombre(TBU_GroupesUtilisateurs), Groupes);
    EXPECT_EQ(LireFichier(Fichier()), Ecrit);
  }
}

TEST_F(FichierBaseUtilisateurs, LesOctetsApresLaDerniereSectionDisparaissentALEnregistrement) {
  const std::string Propre = FichierComplet(SectionProfils(), SectionUtilisateurs({SuperviseurV7()}, 1),
                                            SectionGroupes(), SectionAffectations());
  ASSERT_TRUE(Charger(Propre + std::string(5000, '\x77')));
  const std::string Ecrit = LireFichier(Fichier());
  EXPECT_EQ(Ecrit.size(), 3 * 4 + 4 + 3 * 4 + 2 * 112 + 4 + 3 * 4 + 76 + 4 + 3 * 4 + 4 + TailleEmpreinte);
  // Scrambled passwords may hold a stray 0x77 byte; the stale tail is a long run of them.
  EXPECT_EQ(Ecrit.find(std::string(16, '\x77')), std::string::npos);
}

// ---- Damaged files.

TEST_F(FichierBaseUtilisateurs, UnFichierEndommageResteIntactEtUneCopieEstGardee) {
  const std::string Valide = FichierComplet(
      SectionProfils({ProfilV4(1, "Lycée", "49200")}, 1),
      SectionUtilisateurs({UtilisateurV7(1, "Alice", "ABC", "ABC", CodeFixe('k'), 0, "", 1),
                           UtilisateurV7(2, "Bob", "BOB", "BOB", CodeFixe('k'), 0, "", 1), SuperviseurV7(3)},
                          3),
      SectionGroupes({GroupeV7(1, "Administration", 0, DroitsParDefaut(), 0, 900)}, 1),
      SectionAffectations({Affectation(1, 1, 1, 1)}, 1));
  const std::size_t DebutUtilisateurs = 12 + 456 + 4;
  std::string CompteExcessif = Valide;
  CompteExcessif[DebutUtilisateurs + 4] = '\x05';
  std::string VersionServeurs = Valide;
  VersionServeurs[0] = '\x05';
  std::string VersionUtilisateurs = Valide;
  VersionUtilisateurs[DebutUtilisateurs] = '\x03';
  std::string CompteGeant = Valide;
  CompteGeant[DebutUtilisateurs + 7] = '\x7F';
  struct TCas {
    const char* Nom;
    std::string Octets;
    uint32_t ProfilsLus;  // sections read whole before the damage stay
  };
  const TCas Cas[] = {
      {"coupé dans un enregistrement d'utilisateur", Valide.substr(0, DebutUtilisateurs + 12 + 50), 1},
      {"coupé entre deux sections", Valide.substr(0, DebutUtilisateurs), 1},
      {"coupé dans une en-tête", Valide.substr(0, 6), 0},
      {"marque de fin absente", Valide.substr(0, Valide.size() - 2), 1},
      {"plus d'enregistrements que d'octets", CompteExcessif, 1},
      {"compte gigantesque", CompteGeant, 1},
      {"version de profils serveur inconnue", VersionServeurs, 0},
      {"version d'utilisateurs inconnue", VersionUtilisateurs, 1},
  };
  for (const TCas& C : Cas) {
    SCOPED_TRACE(C.Nom);
    Reinitialiser();
    std::filesystem::remove(Fichier() + ".illisible");
    const TOuEchec<> Charge = Charger(C.Octets);
    ASSERT_FALSE(Charge);
    EXPECT_EQ(Charge.Echec().Code, CE_Invalide);
    const std::string& Erreur = Charge.Echec().Message;
    EXPECT_NE(Erreur.find("endommagé"), std::string::npos) << Erreur;
    EXPECT_NE(Erreur.find(".illisible"), std::string::npos) << Erreur;
    EXPECT_EQ(LireFichier(Fichier()), C.Octets);
    EXPECT_EQ(LireFichier(Fichier() + ".illisible"), C.Octets);
    EXPECT_EQ(Nombre(TBU_ProfilsServeur), C.ProfilsLus);
    // The end-of-load steps ran: the directory stays usable.
    EXPECT_TRUE(SelectionnerUtilisateurParCode("SPR"));
    EXPECT_TRUE(BU::SelectionnerGroupeAdministration());
    EXPECT_FALSE(BU::EnChargement());
  }

  // A second damaged load keeps its own copy; the first one is never overwritten.
  Reinitialiser();
  const TOuEchec<> Second = Charger(VersionServeurs);
  ASSERT_FALSE(Second);
  EXPECT_NE(Second.Echec().Message.find(".illisible2"), std::string::npos) << Second.Echec().Message;
  EXPECT_EQ(LireFichier(Fichier() + ".illisible"), VersionUtilisateurs);
  EXPECT_EQ(LireFichier(Fichier() + ".illisible2"), VersionServeurs);

  // Nothing is ever written over it: an edit is refused, the file and its copy stay as they were.
  EXPECT_FALSE(CreerUtilisateur("NEW"));
  EXPECT_FALSE(EnregistrerBaseUtilisateurs());
  EXPECT_EQ(LireFichier(Fichier()), VersionServeurs);
  // Until a file loads whole.
  Reinitialiser();
  const TOuEchec<> Apres = Charger(Valide);
  ASSERT_TRUE(Apres) << Apres.Echec().Message;
  ASSERT_TRUE(CreerUtilisateur("NEW"));
  EXPECT_NE(LireFichier(Fichier()), Valide);
}

// Only a regular file is read, and only a path where nothing at all is starts a new directory. A link
// that leads nowhere is not a missing file (a new directory written in its place would serve "SPR"
// with the default password), a FIFO is never waited on, a device is neither an empty file nor an
// endless one: each is refused as it is, named, neither copied nor written over.
TEST_F(FichierBaseUtilisateurs, SeulUnFichierOrdinaireEstLuEtCeQuiNEnEstPasUnResteEnPlace) {
  namespace fs = std::filesystem;
  const struct {
    const char* Nom;
    std::function<void(const std::string&)> Faire;
    const char* Genre;
  } Cas[] = {
      {"lien cassé", [&](const std::string& C) { fs::create_symlink(Dossier + "/ancien.Profils", C); },
       "un lien symbolique vers un chemin absent"},
      {"boucle de liens", [](const std::string& C) { fs::create_symlink(C, C); },
       "un lien symbolique qui ne mène à aucun fichier (boucle de liens)"},
      {"tube", [](const std::string& C) { ASSERT_EQ(::mkfifo(C.c_str(), 0600), 0); }, "un tube nommé (FIFO)"},
      {"/dev/zero", [](const std::string& C) { fs::create_symlink("/dev/zero", C); },
       "un périphérique en mode caractère"},
      {"/dev/urandom", [](const std::string& C) { fs::create_symlink("/dev/urandom", C); },
       "un périphérique en mode caractère"},
      {"/dev/null", [](const std::string& C) { fs::create_symlink("/dev/null", C); },
       "un périphérique en mode caractère"},
      {"dossier", [](const std::string& C) { fs::create_directory(C); }, "un dossier"},
  };
  for (const auto& C : Cas) {
    SCOPED_TRACE(C.Nom);
    Reinitialiser();
    fs::remove_all(Fichier());
    C.Faire(Fichier());
    // A writer held on the FIFO, with bytes in it: were it opened, it would be read, not waited for.
    TDescripteur Ecrivain;
    if (std::string(C.Nom) == "tube") {
      Ecrivain = TDescripteur(::open(Fichier().c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC));
      ASSERT_TRUE(Ecrivain.Valide());
      ASSERT_EQ(::write(Ecrivain.Fd(), "abcd", 4), 4);
    }
    const auto Avant = fs::symlink_status(Fichier()).type();
    DefinirCheminBaseUtilisateurs(Fichier());
    const TOuEchec<> Charge = ChargerBaseUtilisateurs();
    ASSERT_FALSE(Charge);
    EXPECT_EQ(Charge.Echec().Code, CE_Invalide);
    EXPECT_EQ(Charge.Echec().Message, "Fichier des utilisateurs " + Fichier() + " : " + C.Genre +
                                          ", pas un fichier ordinaire ; il n'est pas lu et reste tel quel");
    // Nothing was served, made, copied or written in its place, now or at a later save.
    EXPECT_EQ(Nombre(TBU_Utilisateurs), 0u);
    EXPECT_FALSE(EnregistrerBaseUtilisateurs());
    EXPECT_EQ(fs::symlink_status(Fichier()).type(), Avant);
    EXPECT_FALSE(fs::exists(Dossier + "/ancien.Profils"));
    EXPECT_FALSE(fs::exists(fs::symlink_status(Fichier() + ".illisible")));
  }

  // A path this account cannot reach (a regular file where a folder is expected on the way) is a file
  // it may not read, whatever lies there: said as such, never as "not a regular file".
  Reinitialiser();
  fs::remove_all(Fichier());
  EcrireFichier(Fichier(), "");
  const std::string Inaccessible = Fichier() + "/DudEzuDI2008.Profils";
  DefinirCheminBaseUtilisateurs(Inaccessible);
  const TOuEchec<> Refus = ChargerBaseUtilisateurs();
  ASSERT_FALSE(Refus);
  EXPECT_EQ(Refus.Echec().Code, CE_Illisible);
  EXPECT_EQ(Refus.Echec().Message, "Fichier des utilisateurs " + Inaccessible + " : un chemin inaccessible (" +
                                       SysErrorMessage(ENOTDIR) + ") ; il n'est pas lu et reste tel quel");
  EXPECT_EQ(LireFichier(Fichier()), "");
  fs::remove(Fichier());

  // A link to a regular file is followed: the directory is read through it.
  Reinitialiser();
  fs::remove_all(Fichier());
  EcrireFichier(
      Fichier("ailleurs.Profils"),
      FichierComplet(
          SectionProfils(),
          SectionUtilisateurs({SuperviseurV7(), UtilisateurV7(7, "Alice", "ABC", "ABC", CodeFixe('k'), 0, "", 0)}, 7),
          SectionGroupes(), SectionAffectations()));
  fs::create_symlink(Fichier("ailleurs.Profils"), Fichier());
  DefinirCheminBaseUtilisateurs(Fichier());
  const TOuEchec<> Charge = ChargerBaseUtilisateurs();
  ASSERT_TRUE(Charge) << Charge.Echec().Message;
  EXPECT_TRUE(SelectionnerUtilisateurParCode("ABC"));
}

// ---- What proves a file whole: its integrity record, and the supervisor.
//
// Each case is a file and how it comes (a directory's own file that exists, none at all, or a base an
// import reads) and what becomes of it. A file with a record must match it; one without (an earlier
// installation's) is read as it stands; a directory's own file without "SPR" lost it, since nothing
// deletes the supervisor nor changes its code, while an import keeps the directory's own.

TEST_F(FichierBaseUtilisateurs, CeQueLaVerificationDuFichierAccepte) {
  std::vector<std::pair<TypeNiveauJournal, std::string>> Journal;
  const TInstallation<DefinirRecepteurJournal> Recepteur(
      [&](TypeNiveauJournal Niveau, const std::string& Ligne) { Journal.emplace_back(Niveau, Ligne); });
  const std::string Inv = UtilisateurV7(2, "Invité", "INV", "INV", CodeFixe('i'), 0, "", 0);
  const std::string Bob = UtilisateurV7(3, "Bob", "BOB", "BOB", CodeFixe('b'), 0, "", 1);
  const auto Annuaire = [](const std::vector<std::string>& Utilisateurs) {
    return FichierComplet(SectionProfils(), SectionUtilisateurs(Utilisateurs, 3),
                          SectionGroupes({GroupeV7(1, "Administration", 0, DroitsParDefaut(), 0, 900)}, 1),
                          SectionAffectations());
  };
  // As a save writes it, so that the load's own save writes it again unchanged.
  const std::string Avec = Annuaire({SuperviseurV7(), Inv, Bob});
  const std::string Sans = Annuaire({Inv, Bob});
  const std::string SansInterne = Annuaire({SuperviseurV7(), Bob});
  // One byte of SPR's scrambled password, of its code ("SPR" becomes "TPR"), of the record's size.
  const std::size_t Spr = 16 + 12, MotDePasseSpr = Spr + 72, CodeSpr = Spr + 38;
  std::string MotDePasseChange = Scelle(Avec);
  MotDePasseChange[MotDePasseSpr] ^= 0x01;
  std::string CodeChange = Avec;
  ASSERT_EQ(CodeChange.substr(CodeSpr, 3), "SPR");
  CodeChange[CodeSpr] = 'T';
  std::string TailleFausse = Scelle(Avec);
  TailleFausse[Avec.size() + 8] ^= 0x04;
  // What was found: the size the record gives, and the bytes before it.
  const std::string TailleDite = "son empreinte ne correspond pas à son contenu : elle couvre " +
                                 std::to_string(Avec.size() ^ 0x04) + " octets de sections, le fichier en a " +
                                 std::to_string(Avec.size()) + " avant elle";
  // A record that matches what precedes it, but bytes stand between the sections and it.
  const std::string Intercale = Scelle(Avec + "\x77\x77\x77\x77");
  // The record cut short (a copy that stopped early), or bytes after it: the sections are whole, but
  // the record no longer ends the file.
  const std::string Coupee = Scelle(Avec).substr(0, Avec.size() + 14);
  const std::string Suivie = Scelle(Avec) + "\x77\x77\x77\x77";

  enum TOrigine { Absent, Existant, Importe };
  struct TCas {
    const char* Nom;
    TOrigine Origine;
    std::string Octets;
    const char* Refus;   // what the damage says; null: read
    bool InterneRefait;  // the warning that INV was made again
  };
  const TCas Cas[] = {
      {"aucun fichier: un annuaire neuf", Absent, "", nullptr, false},
      {"empreinte juste", Existant, Scelle(Avec), nullptr, false},
      {"sans empreinte", Existant, Avec, nullptr, false},
      {"empreinte fausse: un octet du mot de passe de SPR", Existant, MotDePasseChange,
       "son empreinte ne correspond pas à son contenu", false},
      {"empreinte fausse: sa taille", Existant, TailleFausse, TailleDite.c_str(), false},
      {"empreinte juste, des octets avant elle", Existant, Intercale,
       "ses sections ne finissent pas où commence son empreinte", false},
      {"empreinte coupée", Existant, Coupee, "son empreinte est coupée ou n'est pas à la fin", false},
      {"des octets après l'empreinte", Existant, Suivie, "son empreinte est coupée ou n'est pas à la fin", false},
      {"import, empreinte coupée", Importe, Coupee, "son empreinte est coupée ou n'est pas à la fin", false},
      {"sans SPR, empreinte juste", Existant, Scelle(Sans), "le superviseur « SPR » n'y figure pas", false},
      {"sans SPR, sans empreinte", Existant, Sans, "le superviseur « SPR » n'y figure pas", false},
      {"SPR devenu TPR, sans empreinte", Existant, CodeChange, "le superviseur « SPR » n'y figure pas", false},
      {"sans INV", Existant, Scelle(SansInterne), nullptr, true},
      {"import, empreinte juste", Importe, Scelle(Avec), nullptr, false},
      {"import, sans empreinte", Importe, Avec, nullptr, false},
      {"import, empreinte fausse", Importe, MotDePasseChange, "son empreinte ne correspond pas à son contenu", false},
      {"import sans SPR, sans empreinte", Importe, Sans, nullptr, false},
      {"import sans SPR, empreinte juste", Importe, Scelle(Sans), nullptr, false},
      {"import sans INV", Importe, Scelle(SansInterne), nullptr, true},
  };
  const std::string Source = Dossier + "/SrvLicKZ2007.Profils";
  const std::string Copie = Fichier() + ".illisible";
  for (const TCas& C : Cas) {
    SCOPED_TRACE(C.Nom);
    Reinitialiser();
    std::filesystem::remove(Fichier());
    std::filesystem::remove(Copie);
    TOuEchec<> Resultat;
    std::string Avant;
    if (C.Origine == Importe) {
      // Into a directory of its own, whose supervisor has a password of its own.
      DefinirCheminBaseUtilisateurs(Fichier());
      ASSERT_TRUE(ChargerBaseUtilisateurs());
      FixerMotDePasse("SPR", 'A');
      Avant = LireFichier(Fichier());
      EcrireFichier(Source, C.Octets);
      Journal.clear();
      Resultat = ImporterBaseUtilisateurs(Source);
      EXPECT_EQ(LireFichier(Source), C.Octets);
    } else {
      Journal.clear();
      if (C.Origine == Absent) {
        DefinirCheminBaseUtilisateurs(Fichier());
        Resultat = ChargerBaseUtilisateurs();
      } else {
        Resultat = Charger(C.Octets);
      }
    }
    // Said of the file it comes from: the directory's own at a load, the other base at an import.
    const std::string Origine =
        C.Origine == Importe ? "Import de " + Citer(Source) : "Annuaire des utilisateurs " + Citer(Fichier());
    const bool InterneRefait = std::any_of(Journal.begin(), Journal.end(), [&](const auto& L) {
      return L.first == NJ_Avertissement &&
             L.second.find(Origine + " : le compte interne « INV » en était absent, il est recréé") !=
                 std::string::npos;
    });
    EXPECT_EQ(InterneRefait, C.InterneRefait);
    if (C.Refus) {
      EXPECT_FALSE(Resultat);
      if (Resultat) continue;
      EXPECT_EQ(Resultat.Echec().Code, CE_Invalide);
      EXPECT_NE(Resultat.Echec().Message.find(std::string("Fichier des utilisateurs endommagé : ") + C.Refus),
                std::string::npos)
          << Resultat.Echec().Message;
      if (C.Origine == Importe) {
        // Nothing changed: the directory, its file.
        EXPECT_EQ(LireFichier(Fichier()), Avant);
        EXPECT_FALSE(SelectionnerUtilisateurParCode("BOB"));
      } else {
        EXPECT_EQ(LireFichier(Fichier()), C.Octets);
        EXPECT_EQ(LireFichier(Copie), C.Octets);
        EXPECT_FALSE(EnregistrerBaseUtilisateurs());
      }
      continue;
    }
    ASSERT_TRUE(Resultat) << Resultat.Echec().Message;
    ASSERT_TRUE(SelectionnerUtilisateurParCode("SPR"));
    if (C.Origine == Importe) {
      EXPECT_EQ(UtilisateurCourant().MotDePasse, CodeFixe('A'));  // the directory's own
    }
    EXPECT_EQ(SelectionnerUtilisateurParCode("BOB"), C.Origine != Absent);
    EXPECT_TRUE(SelectionnerUtilisateurParCode("INV"));
    // What the file now holds ends with the record of what precedes it, and reads back the same.
    const std::string Ecrit = LireFichier(Fichier());
    ASSERT_GT(Ecrit.size(), TailleEmpreinte);
    EXPECT_EQ(Ecrit, Scelle(Ecrit.substr(0, Ecrit.size() - TailleEmpreinte)));
    // A file read as it stands is written as it was, with the record it lacked.
    if (C.Origine == Existant && !C.InterneRefait) {
      EXPECT_EQ(Hex(Ecrit), Hex(Scelle(Avec)));
    }
  }
}

// ---- One rule for the load and the edits: what the load would not keep, no edit makes. Each case
// is a directory file holding one record the rule refuses, and the edit that would make such a record
// in the same directory read whole.

TEST_F(FichierBaseUtilisateurs, UneMemeRegleDecideDuChargementEtDesEditions) {
  const std::string Mdp = CodeFixe('m');
  // The directory: server profile 3 "Bon" on port "3", user 5 "BON", user profile 8 "Profs", and
  // assignment 3 of BON to Profs on Bon. Each case adds its record at the end of one section.
  struct TAjouts {
    std::vector<std::string> Profils, Utilisateurs, Groupes, Affectations;
  };
  const auto Fichier = [&](const TAjouts& A) {
    std::vector<std::string> P = {ProfilV4(3, "Bon", "3")}, U = {UtilisateurV7(5, "Bon", "BON", "", Mdp, 0, "", 1)},
                             G = {GroupeV7(8, "Profs", 1, DroitsParDefaut(), 0, 900)}, Af = {Affectation(3, 3, 8, 5)};
    P.insert(P.end(), A.Profils.begin(), A.Profils.end());
    U.insert(U.end(), A.Utilisateurs.begin(), A.Utilisateurs.end());
    G.insert(G.end(), A.Groupes.begin(), A.Groupes.end());
    Af.insert(Af.end(), A.Affectations.begin(), A.Affectations.end());
    U.push_back(SuperviseurV7(7));  // last, so that the ranks below are those of the records added
    return FichierComplet(SectionProfils(P, 9), SectionUtilisateurs(U, 9), SectionGroupes(G, 9),
                          SectionAffectations(Af, 9));
  };
  const auto Profil = [](const char* Nom, const char* Port) {
    TypeProfilServeur Nouveau;
    InitialiserProfilServeur(Nouveau);
    Nouveau.Nom = Nom;
    Nouveau.PortTcp = Port;
    return Nouveau;
  };
  const auto Renommer = [](const char* Code) {
    if (!SelectionnerUtilisateurParCode("BON")) return false;
    TypeUtilisateur U = UtilisateurCourant();
    U.Code = Code;
    return ModifierUtilisateur(U);
  };
  const auto RenommerGroupe = [](const char* Nom) {
    if (!SelectionnerGroupeUtilisateurs(8)) return false;
    TypeGroupeUtilisateurs G = GroupeUtilisateursCourant();
    G.Nom = Nom;
    return ModifierGroupeUtilisateurs(G);
  };
  const auto RenommerProfil = [](const char* Nom) {
    if (!SelectionnerProfilServeur(3)) return false;
    TypeProfilServeur P = ProfilServeurCourant();
    P.Nom = Nom;
    return ModifierProfilServeur(P);
  };
  const auto Affecter = [](uint32_t IdentProfil, uint32_t Groupe, uint32_t Utilisateur) {
    TypeAffectationUtilisateur A;
    A.IdentProfilServeur = IdentProfil;
    A.IdentGroupe = Groupe;
    A.IdentUtilisateur = Utilisateur;
    return BU::CreerAffectation(A);
  };
  struct TCas {
    const char* Nom;
    TAjouts Ajout;
    const char* Raison;  // in the load's failure, after the section and rank
    std::function<bool()> Edition;
  };
  const TCas Cas[] = {
      {"code vide",
       {{}, {UtilisateurV7(6, "Sans", "", "", Mdp, 0, "", 1)}, {}, {}},
       "section des utilisateurs, enregistrement 2 (identifiant 6) : code vide",
       [] { return CreerUtilisateur(""); }},
      {"code vidé",
       {{}, {UtilisateurV7(6, "Sans", "", "", Mdp, 0, "", 1)}, {}, {}},
       "code vide",
       [&] { return Renommer(""); }},
      {"identifiant 0",
       {{}, {UtilisateurV7(0, "Zero", "ZER", "", Mdp, 0, "", 1)}, {}, {}},
       "section des utilisateurs, enregistrement 2 (identifiant 0) : identifiant 0",
       [] {
         BU::DefinirCompteur(TBU_Utilisateurs, 0xFFFFFFFF);
         return CreerUtilisateur("ZER");
       }},
      {"code en double",
       {{}, {UtilisateurV7(6, "Autre", "bon", "", Mdp, 0, "", 1)}, {}, {}},
       "code \"bon\" déjà pris",
       [] { return CreerUtilisateur("bon"); }},
      {"identifiant en double",
       {{}, {UtilisateurV7(5, "Autre", "AUT", "", Mdp, 0, "", 1)}, {}, {}},
       "enregistrement 2 (identifiant 5) : identifiant déjà pris",
       [&] { return Renommer("SPR"); }},
      {"nom de profil vide",
       {{}, {}, {GroupeV7(9, "", 1, DroitsParDefaut(), 0, 900)}, {}},
       "section des profils d'utilisateurs, enregistrement 2 (identifiant 9) : nom vide",
       [] { return CreerGroupeUtilisateurs(""); }},
      {"nom de profil vidé",
       {{}, {}, {GroupeV7(9, "", 1, DroitsParDefaut(), 0, 900)}, {}},
       "nom vide",
       [&] { return RenommerGroupe(""); }},
      {"nom de profil en double",
       {{}, {}, {GroupeV7(9, "PROFS", 1, DroitsParDefaut(), 0, 900)}, {}},
       "nom \"PROFS\" déjà pris",
       [] { return CreerGroupeUtilisateurs("PROFS"); }},
      {"profil serveur sans nom",
       {{ProfilV4(4, "", "4")}, {}, {}, {}},
       "section des profils serveur, enregistrement 2 (identifiant 4) : nom vide",
       [&] { return CreerProfilServeur(Profil("", "4")); }},
      {"profil serveur vidé de son nom",
       {{ProfilV4(4, "", "4")}, {}, {}, {}},
       "nom vide",
       [&] { return RenommerProfil(""); }},
      {"port en double",
       {{ProfilV4(4, "Autre", "3")}, {}, {}, {}},
       "port TCP \"3\" déjà pris",
       [&] { return CreerProfilServeur(Profil("Autre", "3")); }},
      {"affectation à un profil serveur absent",
       {{}, {}, {}, {Affectation(4, 7, 8, 5)}},
       "section des affectations, enregistrement 2 (identifiant 4) : profil serveur 7 absent",
       [&] { return Affecter(7, 8, 5); }},
      {"affectation d'un utilisateur absent",
       {{}, {}, {}, {Affectation(4, 3, 8, 99)}},
       "utilisateur 99 absent",
       [&] { return Affecter(3, 8, 99); }},
      {"deuxième affectation sur un profil serveur",
       {{}, {}, {}, {Affectation(4, 3, 8, 5)}},
       "couple (profil serveur, utilisateur) déjà pris",
       [&] { return Affecter(3, 8, 5); }},
  };
  int Annonces = 0;  // outlives the subscriptions, which the next case's reset tells of its deletions
  for (const TCas& C : Cas) {
    SCOPED_TRACE(C.Nom);
    // The load: not served, the file as it was, the reason names the section and the record.
    Reinitialiser();
    const std::string Endommage = Fichier(C.Ajout);
    const TOuEchec<> Charge = Charger(Endommage);
    ASSERT_FALSE(Charge);
    EXPECT_EQ(Charge.Echec().Code, CE_Invalide);
    EXPECT_NE(Charge.Echec().Message.find(C.Raison), std::string::npos) << Charge.Echec().Message;
    EXPECT_EQ(LireFichier(this->Fichier()), Endommage);
    std::filesystem::remove(this->Fichier() + ".illisible");

    // The edit: refused, nothing told, nothing written.
    Reinitialiser();
    const TOuEchec<> Sain = Charger(Fichier({}));
    ASSERT_TRUE(Sain) << Sain.Echec().Message;
    const std::string Avant = LireFichier(this->Fichier());
    Annonces = 0;
    BU::AjouterNotificationUtilisateurs([&](TypeGenreModif, uint32_t, const TypeUtilisateur*) { ++Annonces; });
    BU::AjouterNotificationGroupesUtilisateurs(
        [&](TypeGenreModif, uint32_t, const TypeGroupeUtilisateurs*) { ++Annonces; });
    BU::AjouterNotificationProfilsServeurs([&](TypeGenreModif, uint32_t, const TypeProfilServeur*) { ++Annonces; });
    BU::AjouterNotificationAffectationsUtilisateurs(
        [&](TypeGenreModif, uint32_t, const TypeAffectationUtilisateur*) { ++Annonces; });
    EXPECT_FALSE(C.Edition());
    EXPECT_EQ(Annonces, 0);
    EXPECT_EQ(LireFichier(this->Fichier()), Avant);
  }
}

// An edit never writes a name or code holding a control character; a record stored before the rule
// can still be edited in its other fields.
TEST_F(FichierBaseUtilisateurs, UneEditionRefuseLesCaracteresDeControleDansLesNomsEtLesCodes) {
  DefinirCheminBaseUtilisateurs(Fichier());
  ASSERT_TRUE(ChargerBaseUtilisateurs());
  ASSERT_TRUE(CreerUtilisateur("BON"));
  const uint32_t Bon = UtilisateurCourant().Ident;
  ASSERT_TRUE(CreerGroupeUtilisateurs("Profs"));
  const uint32_t Profs = GroupeUtilisateursCourant().Ident;
  TypeProfilServeur P;
  InitialiserProfilServeur(P);
  P.Nom = "Salle";
  P.PortTcp = "49200";
  ASSERT_TRUE(CreerProfilServeur(P));
  const uint32_t Salle = ProfilServeurCourant().Ident;
  const std::string Avant = LireFichier(Fichier());
  const std::string Nul("SPX\0\0", 5);
  const auto ModifierU = [Bon](const std::function<void(TypeUtilisateur&)>& Changer) {
    EXPECT_TRUE(SelectionnerUtilisateur(Bon));
    TypeUtilisateur U = UtilisateurCourant();
    Changer(U);
    return ModifierUtilisateur(U);
  };
  const auto ModifierP = [Salle](const std::function<void(TypeProfilServeur&)>& Changer) {
    EXPECT_TRUE(SelectionnerProfilServeur(Salle));
    TypeProfilServeur Q = ProfilServeurCourant();
    Changer(Q);
    return BU::ModifierProfilServeurBase(Q);
  };
  const struct {
    const char* Nom;
    std::function<bool()> Edition;
  } Cas[] = {
      {"code avec NUL", [] { return CreerUtilisateur(std::string("A\0B", 3)); }},
      {"code avec tabulation", [] { return CreerUtilisateur("A\tB"); }},
      {"code avec DEL", [&] { return ModifierU([](TypeUtilisateur& U) { U.Code = "B\x7F"; }); }},
      {"nom d'utilisateur avec saut de ligne",
       [&] { return ModifierU([](TypeUtilisateur& U) { U.Nom = "Bob\nroot"; }); }},
      {"nom d'utilisateur avec échappement", [&] { return ModifierU([](TypeUtilisateur& U) { U.Nom = "\x1B[2J"; }); }},
      {"nom d'utilisateur avec contrôle C1", [&] { return ModifierU([](TypeUtilisateur& U) { U.Nom = "Bo\x9D"; }); }},
      {"nom de profil", [&] { return CreerGroupeUtilisateurs(Nul); }},
      {"nom de profil modifié",
       [&] {
         EXPECT_TRUE(SelectionnerGroupeUtilisateurs(Profs));
         TypeGroupeUtilisateurs G = GroupeUtilisateursCourant();
         G.Nom = "Pro\rfs";
         return ModifierGroupeUtilisateurs(G);
       }},
      {"nom de profil serveur",
       [&] {
         TypeProfilServeur Q;
         InitialiserProfilServeur(Q);
         Q.Nom = Nul;
         Q.PortTcp = "49300";
         return CreerProfilServeur(Q);
       }},
      {"port de profil serveur", [&] { return ModifierP([](TypeProfilServeur& Q) { Q.PortTcp = "49\x01"; }); }},
      {"machine de profil serveur",
       [&] { return ModifierP([](TypeProfilServeur& Q) { Q.NomMachineServeur = "PC\x07"; }); }},
  };
  for (const auto& C : Cas) {
    SCOPED_TRACE(C.Nom);
    const uint64_t Refus = BU::NombreRefusRegle();
    EXPECT_FALSE(C.Edition());
    EXPECT_EQ(BU::NombreRefusRegle(), Refus + 1);
    EXPECT_NE(BU::RaisonDernierRefusRegle().find("caractère de contrôle"), std::string::npos);
    EXPECT_EQ(LireFichier(Fichier()), Avant);
  }
  // Printable Windows-1252 texts go (the euro sign and the accents stand where C1 controls would).
  EXPECT_TRUE(ModifierU([](TypeUtilisateur& U) { U.Nom = "Zoé \x80 \x9C"; }));

  // A name stored before the rule (here written straight into the file) keeps the user editable.
  Reinitialiser();
  const std::string Ancien = FichierComplet(
      SectionProfils(),
      SectionUtilisateurs({SuperviseurV7(), UtilisateurV7(5, "Bo\x01b", "BOB", "", CodeFixe('m'), 0, "", 1)}, 5),
      SectionGroupes(), SectionAffectations());
  ASSERT_TRUE(Charger(Ancien));
  ASSERT_TRUE(SelectionnerUtilisateurParCode("BOB"));
  TypeUtilisateur U = UtilisateurCourant();
  U.TexteLibre = "libre";
  EXPECT_TRUE(ModifierUtilisateur(U));
  U.Nom = "Bob";
  EXPECT_TRUE(ModifierUtilisateur(U));
}

// The import of an older installation's base keeps what it can and says, record by record, what it
// left out.
TEST_F(FichierBaseUtilisateurs, UnImportEcarteCeQueLAnnuaireNeGardePasEtLeDit) {
  std::vector<std::pair<TypeNiveauJournal, std::string>> Journal;
  const TInstallation<DefinirRecepteurJournal> Recepteur(
      [&](TypeNiveauJournal Niveau, const std::string& Ligne) { Journal.emplace_back(Niveau, Ligne); });
  DefinirCheminBaseUtilisateurs(Fichier());
  ASSERT_TRUE(ChargerBaseUtilisateurs());
  const std::string Mdp = CodeFixe('m');
  const std::string Source = Dossier + "/SrvLicKZ2007.Profils";
  EcrireFichier(
      Source,
      FichierComplet(
          SectionProfils({ProfilV4(0, "Zero", "1"), ProfilV4(2, "", "2"), ProfilV4(3, "Bon", "3")}, 3),
          SectionUtilisateurs(
              {UtilisateurV7(0, "Zero", "ZER", "", Mdp, 0, "", 0), UtilisateurV7(4, "SansCode", "", "", Mdp, 0, "", 0),
               UtilisateurV7(5, "Bon", "BON", "", Mdp, 0, "", 0), UtilisateurV7(6, "Double", "bon", "", Mdp, 0, "", 0)},
              6),
          SectionGroupes(
              {GroupeV7(7, "", 1, DroitsParDefaut(), 0, 900), GroupeV7(8, "Profs", 1, DroitsParDefaut(), 0, 900)}, 8),
          SectionAffectations({Affectation(0, 3, 8, 5), Affectation(1, 3, 8, 99), Affectation(2, 9, 8, 5),
                               Affectation(3, 3, 8, 5), Affectation(4, 3, 8, 5)},
                              4)));
  Journal.clear();
  const TOuEchec<> Importe = ImporterBaseUtilisateurs(Source);
  ASSERT_TRUE(Importe) << Importe.Echec().Message;
  EXPECT_EQ(Nombre(TBU_ProfilsServeur), 1u);
  EXPECT_EQ(Nombre(TBU_Utilisateurs), 3u);         // BON, SPR, INV
  EXPECT_EQ(Nombre(TBU_GroupesUtilisateurs), 2u);  // Profs and the administration profile
  uint32_t Gardee = 0;
  BU::ParcourirAffectations([&](void*) { return (Gardee = AffectationUtilisateurCourante().Ident) != 0; }, nullptr);
  EXPECT_EQ(Gardee, 3u);
  EXPECT_FALSE(SelectionnerUtilisateurParCode("ZER"));
  const std::vector<std::string> Attendus = {
      "section des profils serveur, enregistrement 1 (identifiant 0) : identifiant 0",
      "section des profils serveur, enregistrement 2 (identifiant 2) : nom vide",
      "section des utilisateurs, enregistrement 1 (identifiant 0) : identifiant 0",
      "section des utilisateurs, enregistrement 2 (identifiant 4) : code vide",
      "section des utilisateurs, enregistrement 4 (identifiant 6) : code \"bon\" déjà pris",
      "section des profils d'utilisateurs, enregistrement 1 (identifiant 7) : nom vide",
      "section des affectations, enregistrement 1 (identifiant 0) : identifiant 0",
      "section des affectations, enregistrement 2 (identifiant 1) : utilisateur 99 absent",
      "section des affectations, enregistrement 3 (identifiant 2) : profil serveur 9 absent",
      "section des affectations, enregistrement 5 (identifiant 4) : couple (profil serveur, utilisateur) déjà pris",
  };
  // The base has no internal account: made again, and said first.
  ASSERT_EQ(Journal.size(), 1 + Attendus.size());
  EXPECT_EQ(Journal[0].first, NJ_Avertissement);
  EXPECT_NE(Journal[0].second.find("Import de " + Citer(Source) + " : le compte interne « INV » en était absent"),
            std::string::npos)
      << Journal[0].second;
  for (std::size_t I = 0; I < Attendus.size(); ++I) {
    EXPECT_EQ(Journal[I + 1].first, NJ_Avertissement);
    EXPECT_NE(Journal[I + 1].second.find("Import de " + Citer(Source) + " : enregistrement écarté, " + Attendus[I]),
              std::string::npos)
        << Journal[I + 1].second;
  }
}

TEST_F(FichierBaseUtilisateurs, SansCheminRienNEstLuNiEcrit) {
  const TOuEchec<> Charge = ChargerBaseUtilisateurs();
  ASSERT_FALSE(Charge);
  EXPECT_EQ(Charge.Echec().Code, CE_Absent);
  EXPECT_FALSE(Charge.Echec().Message.empty());
  const TOuEchec<> Ecrit = EnregistrerBaseUtilisateurs();
  ASSERT_FALSE(Ecrit);
  EXPECT_EQ(Ecrit.Echec().Code, CE_Refuse);
  EXPECT_FALSE(OuvrirFichierBaseUtilisateurs(true));
}

// ---- A save that fails: the caller learns why, and the failure is logged once, by the level that
// decides what it means (the save itself logs nothing).

TEST_F(FichierBaseUtilisateurs, UnEnregistrementImpossibleDitPourquoiEtNEstJournaliseQuUneFois) {
  std::vector<std::pair<TypeNiveauJournal, std::string>> Journal;
  const TInstallation<DefinirRecepteurJournal> Recepteur(
      [&](TypeNiveauJournal Niveau, const std::string& Ligne) { Journal.emplace_back(Niveau, Ligne); });
  DefinirCheminBaseUtilisateurs(Fichier());
  ASSERT_TRUE(ChargerBaseUtilisateurs());
  const std::string Sauve = LireFichier(Fichier());
  const std::string Disque = SysErrorMessage(ENOSPC);
  struct TCas {
    const char* Nom;
    std::function<std::string()> Action;  // the reason the caller was given
    const char* Journalise;               // in the one error line, with the reason; null: no line
  };
  const TCas Cas[] = {
      {"the save alone",
       [] {
         EcrireFichier(CheminBaseUtilisateurs(), "autre");  // the file no longer holds the directory
         const TOuEchec<> Ecrit = EnregistrerBaseUtilisateurs();
         if (Ecrit) return std::string();
         EXPECT_EQ(Ecrit.Echec().Code, CE_Ecriture);
         return Ecrit.Echec().Message;
       },
       nullptr},
      {"an edit refused",
       [] {
         EXPECT_FALSE(CreerUtilisateur("NEW"));
         return BU::RaisonDernierRefus();
       },
       "la modification est annulée"},
      {"the save at the end of a load",
       [this, &Sauve] {
         // A file of an earlier installation: read whole, it is to be saved with its integrity record.
         Reinitialiser();
         EcrireFichier(Fichier(), Sauve.substr(0, Sauve.size() - TailleEmpreinte));
         DefinirCheminBaseUtilisateurs(Fichier());
         const TOuEchec<> Charge = ChargerBaseUtilisateurs();
         EXPECT_TRUE(Charge);  // the load itself went well
         EXPECT_TRUE(BaseUtilisateursNonEnregistree());
         return std::string("Le fichier des utilisateurs n'a pas pu être enregistré (") + SysErrorMessage(ENOSPC) + ")";
       },
       "mais pas enregistré"},
      {"the save at the stop",
       [] {
         EXPECT_TRUE(BaseUtilisateursNonEnregistree());
         EXPECT_FALSE(TerminerBaseUtilisateurs());
         return std::string("Le fichier des utilisateurs n'a pas pu être enregistré (") + SysErrorMessage(ENOSPC) + ")";
       },
       "sont perdues"},
  };
  for (const TCas& C : Cas) {
    SCOPED_TRACE(C.Nom);
    Journal.clear();
    DefinirPanneEcritureAtomique([](const std::string&) -> std::optional<std::size_t> { return 0; });
    const std::string Raison = C.Action();
    DefinirPanneEcritureAtomique(nullptr);
    EXPECT_NE(Raison.find("Le fichier des utilisateurs n'a pas pu être enregistré"), std::string::npos) << Raison;
    EXPECT_NE(Raison.find(Disque), std::string::npos) << Raison;
    std::vector<std::string> Erreurs, Avertissements;
    for (const auto& [Niveau, Ligne] : Journal) {
      if (Niveau == NJ_Erreur) Erreurs.push_back(Ligne);
      if (Niveau == NJ_Avertissement) Avertissements.push_back(Ligne);
    }
    EXPECT_EQ(Avertissements, std::vector<std::string>{});
    if (!C.Journalise) {
      EXPECT_EQ(Erreurs, std::vector<std::string>{});
      continue;
    }
    ASSERT_EQ(Erreurs.size(), 1u) << ::testing::PrintToString(Erreurs);
    EXPECT_NE(Erreurs[0].find(C.Journalise), std::string::npos) << Erreurs[0];
    EXPECT_NE(Erreurs[0].find(Raison), std::string::npos) << Erreurs[0];
    EXPECT_NE(Erreurs[0].find(Fichier()), std::string::npos) << Erreurs[0];
  }
}

// An operation whose body raises is undone whole, the exception reaches the caller, and the next
// operation is an outermost one again (saved and told when it ends).
TEST_F(FichierBaseUtilisateurs, UneOperationInterrompueParUneExceptionEstDefaite) {
  DefinirCheminBaseUtilisateurs(Fichier());
  ASSERT_TRUE(ChargerBaseUtilisateurs());
  const std::string Avant = LireFichier(Fichier());
  int Annonces = 0;
  const auto Abonnement =
      BU::AjouterNotificationUtilisateurs([&](TypeGenreModif, uint32_t, const TypeUtilisateur*) { ++Annonces; });
  EXPECT_THROW(BU::EnUneOperation([] {
                 EXPECT_TRUE(CreerUtilisateur("ABC"));
                 EXPECT_TRUE(BU::EnUneOperation([] { return CreerUtilisateur("DEF"); }));
                 throw EInvalidOperation("interrompue");
                 return true;
               }),
               EInvalidOperation);
  EXPECT_FALSE(SelectionnerUtilisateurParCode("ABC"));
  EXPECT_FALSE(SelectionnerUtilisateurParCode("DEF"));
  EXPECT_EQ(Annonces, 0);
  EXPECT_EQ(LireFichier(Fichier()), Avant);

  EXPECT_TRUE(CreerUtilisateur("GHI"));
  EXPECT_EQ(Annonces, 1);
  EXPECT_NE(LireFichier(Fichier()), Avant);
  BU::RetirerNotification(Abonnement);
}

// A save reads every table through its current record, and leaves each as it found it: the record,
// what its buffer held (an edit not yet stored), and the status of the last search.
TEST_F(FichierBaseUtilisateurs, UnEnregistrementLaisseLesEnregistrementsCourantsCommeIlsEtaient) {
  DefinirCheminBaseUtilisateurs(Fichier());
  ASSERT_TRUE(ChargerBaseUtilisateurs());
  ASSERT_TRUE(CreerUtilisateur("ABC"));
  ASSERT_TRUE(CreerUtilisateur("DEF"));
  ASSERT_TRUE(SelectionnerUtilisateurParCode("ABC"));
  TypeUtilisateur Saisie = UtilisateurCourant();
  Saisie.Nom = "En cours de saisie";
  DefinirUtilisateurCourant(Saisie);
  EXPECT_FALSE(SelectionnerGroupeUtilisateursParNom("Absent"));
  const int32_t Statut = XiStatut;
  const uint32_t Numero = XiNumeroCourant(BU::Table(TBU_Utilisateurs));
  ASSERT_TRUE(EnregistrerBaseUtilisateurs());
  EXPECT_EQ(XiNumeroCourant(BU::Table(TBU_Utilisateurs)), Numero);
  EXPECT_EQ(UtilisateurCourant().Nom, "En cours de saisie");
  EXPECT_EQ(XiStatut, Statut);
}

// ---- A new directory: written whole by its first save, or not at all.

// The names in the test's folder that belong to the directory's file (the file, its temporaries, its
// copies), sorted.
std::vector<std::string> FichiersAnnuaire(const std::string& Dossier) {
  std::vector<std::string> Noms;
  for (const auto& E : std::filesystem::directory_iterator(Dossier)) {
    const std::string Nom = E.path().filename().string();
    if (Nom.rfind("DudEzuDI2008", 0) == 0) Noms.push_back(Nom);
  }
  std::sort(Noms.begin(), Noms.end());
  return Noms;
}

TEST_F(FichierBaseUtilisateurs, UnAnnuaireNeufSEcritEntierOuPasDuTout) {
  namespace fs = std::filesystem;
  // The disk refuses the first save: the load fails with the reason, and nothing is left behind.
  DefinirCheminBaseUtilisateurs(Fichier());
  DefinirPanneEcritureAtomique([](const std::string&) -> std::optional<std::size_t> { return 0; });
  const TOuEchec<> Refuse = ChargerBaseUtilisateurs();
  DefinirPanneEcritureAtomique(nullptr);
  ASSERT_FALSE(Refuse);
  EXPECT_EQ(Refuse.Echec().Code, CE_Ecriture);
  const std::string& Raison = Refuse.Echec().Message;
  EXPECT_NE(Raison.find(std::string("n'a pas pu être enregistré (") + SysErrorMessage(ENOSPC) + ")"), std::string::npos)
      << Raison;
  EXPECT_NE(Raison.find("l'annuaire neuf n'est pas créé, rien n'est écrit à " + Fichier()), std::string::npos)
      << Raison;
  EXPECT_EQ(FichiersAnnuaire(Dossier), std::vector<std::string>{});
  // Nor at the stop: nothing of it was ever served.
  EXPECT_FALSE(BaseUtilisateursNonEnregistree());
  EXPECT_TRUE(TerminerBaseUtilisateurs());
  EXPECT_EQ(FichiersAnnuaire(Dossier), std::vector<std::string>{});

  // The disk takes it: the whole file at once, owner-only whatever the umask, and it loads again.
  Reinitialiser();
  DefinirCheminBaseUtilisateurs(Fichier());
  const mode_t Masque = ::umask(0);
  const TOuEchec<> Cree = ChargerBaseUtilisateurs();
  ::umask(Masque);
  ASSERT_TRUE(Cree) << Cree.Echec().Message;
  EXPECT_EQ(fs::status(Fichier()).permissions(), fs::perms::owner_read | fs::perms::owner_write);
  const std::string Ecrit = LireFichier(Fichier());
  ASSERT_GT(Ecrit.size(), TailleEmpreinte);
  EXPECT_EQ(Ecrit, Scelle(Ecrit.substr(0, Ecrit.size() - TailleEmpreinte)));
  Reinitialiser();
  DefinirCheminBaseUtilisateurs(Fichier());
  ASSERT_TRUE(ChargerBaseUtilisateurs());
  EXPECT_TRUE(SelectionnerUtilisateurParCode("SPR"));
  EXPECT_EQ(FichiersAnnuaire(Dossier), std::vector<std::string>{"DudEzuDI2008.Profils"});
}

// Once renamed, the file is replaced: a folder that then cannot be synced leaves the save made (the
// edit acknowledged, the next load has it), and the one error line says the rename may not survive a
// power cut.
TEST_F(FichierBaseUtilisateurs, UnDossierQuiNeSeSynchronisePasEstDit) {
  DefinirCheminBaseUtilisateurs(Fichier());
  ASSERT_TRUE(ChargerBaseUtilisateurs());
  std::vector<std::pair<TypeNiveauJournal, std::string>> Journal;
  const TInstallation<DefinirRecepteurJournal> Recepteur(
      [&](TypeNiveauJournal Niveau, const std::string& Ligne) { Journal.emplace_back(Niveau, Ligne); });
  std::vector<std::string> Synchronises;
  {
    const TInstallation<DefinirPanneSynchroDossier> Panne([&](const std::string& Chemin) {
      Synchronises.push_back(Chemin);
      return EIO;
    });
    ASSERT_TRUE(CreerUtilisateur("NEW"));
  }
  EXPECT_EQ(Synchronises, std::vector<std::string>{Fichier()});
  ASSERT_EQ(Journal.size(), 1u);
  EXPECT_EQ(Journal[0].first, NJ_Erreur);
  EXPECT_NE(Journal[0].second.find("Le fichier des utilisateurs " + Citer(Fichier()) +
                                   " est enregistré, mais son dossier n'a pas pu être synchronisé (" +
                                   SysErrorMessage(EIO) + ")"),
            std::string::npos)
      << Journal[0].second;
  Reinitialiser();
  DefinirCheminBaseUtilisateurs(Fichier());
  ASSERT_TRUE(ChargerBaseUtilisateurs());
  EXPECT_TRUE(SelectionnerUtilisateurParCode("NEW"));
}

// ---- A file this program may not read, or not hold.

// While it lives, the process is held to the files' modes as any account is: root's bypass of them
// (CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH) leaves its effective set, and comes back at the end. Nothing
// to do for another user.
class TModesAppliques {
 public:
  TModesAppliques() {
    if (::geteuid() != 0 || ::syscall(SYS_capget, &FEntete, FAvant) != 0) return;
    __user_cap_data_struct Sans[2] = {FAvant[0], FAvant[1]};
    Sans[0].effective &= ~((1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH));
    FActif = ::syscall(SYS_capset, &FEntete, Sans) == 0;
  }
  ~TModesAppliques() {
    if (FActif) ::syscall(SYS_capset, &FEntete, FAvant);
  }
  TModesAppliques(const TModesAppliques&) = delete;
  TModesAppliques& operator=(const TModesAppliques&) = delete;

 private:
  __user_cap_header_struct FEntete{_LINUX_CAPABILITY_VERSION_3, 0};
  __user_cap_data_struct FAvant[2]{};
  bool FActif = false;
};

// Neither read nor written over, now or at a later save; the temporary file beside it stays, since
// whoever holds the file may be replacing it; no copy; the reason names the file, what it is and why.
TEST_F(FichierBaseUtilisateurs, UnFichierQueCeProgrammeNePeutLireNiTenirResteEnPlaceEtDitPourquoi) {
  namespace fs = std::filesystem;
  DefinirCheminBaseUtilisateurs(Fichier());
  ASSERT_TRUE(ChargerBaseUtilisateurs());
  const std::string Sauve = LireFichier(Fichier());
  const std::string Interdit = SysErrorMessage(EACCES);
  const struct {
    const char* Nom;
    mode_t Droits;
    bool Tenu;  // by another holder
    std::string Description;
  } Cas[] = {
      {"sans droit de lecture", 0000, false, "un fichier ordinaire illisible (" + Interdit + ")"},
      {"en lecture seule", 0400, false,
       "un fichier ordinaire que ce programme ne peut pas modifier (" + Interdit + ")"},
      {"tenu par un autre programme", 0600, true, "un fichier ordinaire tenu par un autre programme"},
  };
  const std::string Temporaire = Fichier() + SuffixeTemporaire + "abc123";
  for (const auto& C : Cas) {
    SCOPED_TRACE(C.Nom);
    Reinitialiser();
    EcrireFichier(Fichier(), Sauve);
    EcrireFichier(Temporaire, "ce qu'un enregistrement interrompu a laissé");
    TPtr<TFileStream> Autre;
    if (C.Tenu) Autre.reset(Create<TFileStream>(Fichier(), fmOpenReadWrite | fmShareExclusive));
    ASSERT_EQ(::chmod(Fichier().c_str(), C.Droits), 0);
    TOuEchec<> Charge;
    {
      const TModesAppliques Modes;
      DefinirCheminBaseUtilisateurs(Fichier());
      EXPECT_NO_THROW(Charge = ChargerBaseUtilisateurs());
      EXPECT_FALSE(EnregistrerBaseUtilisateurs());
    }
    ASSERT_EQ(::chmod(Fichier().c_str(), 0600), 0);
    ASSERT_FALSE(Charge);
    EXPECT_EQ(Charge.Echec().Code, CE_Illisible);
    EXPECT_EQ(Charge.Echec().Message,
              "Fichier des utilisateurs " + Fichier() + " : " + C.Description + " ; il n'est pas lu et reste tel quel");
    EXPECT_EQ(LireFichier(Fichier()), Sauve);
    EXPECT_TRUE(fs::exists(Temporaire));
    EXPECT_FALSE(fs::exists(Fichier() + ".illisible"));
    EXPECT_EQ(Nombre(TBU_Utilisateurs), 0u);
  }
}

// ---- A damaged file: one copy kept aside, however many loads meet it.

TEST_F(FichierBaseUtilisateurs, UnFichierEndommageDejaCopieNEstPasCopieDeNouveau) {
  const std::string Sections = FichierComplet(SectionProfils(), SectionUtilisateurs({SuperviseurV7()}, 1),
                                              SectionGroupes(), SectionAffectations());
  const std::string Coupe = Sections.substr(0, 40), Autre = Sections.substr(0, 30);
  const struct {
    const std::string& Octets;
    const char* Copie;
    bool Faite;  // now, rather than by an earlier load
  } Chargements[] = {
      {Coupe, ".illisible", true},  {Coupe, ".illisible", false}, {Coupe, ".illisible", false},
      {Autre, ".illisible2", true}, {Coupe, ".illisible", false}, {Autre, ".illisible2", false},
  };
  int Rang = 0;
  for (const auto& C : Chargements) {
    SCOPED_TRACE("chargement " + std::to_string(++Rang));
    Reinitialiser();
    const TOuEchec<> Charge = Charger(C.Octets);
    ASSERT_FALSE(Charge);
    const std::string Dit =
        "(copie conservée : " + Fichier() + C.Copie + (C.Faite ? ")" : ", déjà faite à un chargement précédent)");
    EXPECT_NE(Charge.Echec().Message.find(Dit), std::string::npos) << Charge.Echec().Message;
  }
  EXPECT_EQ(FichiersAnnuaire(Dossier),
            (std::vector<std::string>{"DudEzuDI2008.Profils", "DudEzuDI2008.Profils.illisible",
                                      "DudEzuDI2008.Profils.illisible2"}));
  EXPECT_EQ(LireFichier(Fichier() + ".illisible"), Coupe);
  EXPECT_EQ(LireFichier(Fichier() + ".illisible2"), Autre);
}

// ---- A file that another program of the format saved in place.

// Such a program writes its sections from the first byte without shortening the file: a shorter
// directory leaves the end of the one this program saved after it, its integrity record last, which no
// longer matches. The refusal says what was found and what to do; done, the file is read as an earlier
// installation's and sealed.
TEST_F(FichierBaseUtilisateurs, UnFichierEnregistreEnPlaceParUnAutreProgrammeDitCommentLeReprendre) {
  const std::string Inv = UtilisateurV7(2, "Invité", "INV", "INV", CodeFixe('i'), 0, "", 0);
  const std::string Bob = UtilisateurV7(3, "Bob", "BOB", "BOB", CodeFixe('b'), 0, "", 1);
  const auto Annuaire = [](const std::vector<std::string>& Utilisateurs) {
    return FichierComplet(SectionProfils(), SectionUtilisateurs(Utilisateurs, 3),
                          SectionGroupes({GroupeV7(1, "Administration", 0, DroitsParDefaut(), 0, 900)}, 1),
                          SectionAffectations());
  };
  const std::string Notre = Scelle(Annuaire({SuperviseurV7(), Inv, Bob}));
  const std::string Sien = Annuaire({SuperviseurV7(), Inv});
  const std::string EnPlace = Sien + Notre.substr(Sien.size());
  const std::string N = std::to_string(Sien.size());
  const TOuEchec<> Charge = Charger(EnPlace);
  ASSERT_FALSE(Charge);
  const std::string& Raison = Charge.Echec().Message;
  EXPECT_NE(Raison.find("Fichier des utilisateurs endommagé : son empreinte ne correspond pas à son contenu ; ses "
                        "quatre sections se lisent pourtant en entier sur ses " +
                        N + " premiers octets"),
            std::string::npos)
      << Raison;
  EXPECT_NE(Raison.find("(truncate -s " + N + ")"), std::string::npos) << Raison;
  EXPECT_EQ(LireFichier(Fichier()), EnPlace);

  ASSERT_EQ(::truncate(Fichier().c_str(), static_cast<off_t>(Sien.size())), 0);
  Reinitialiser();
  DefinirCheminBaseUtilisateurs(Fichier());
  const TOuEchec<> Repris = ChargerBaseUtilisateurs();
  ASSERT_TRUE(Repris) << Repris.Echec().Message;
  EXPECT_TRUE(SelectionnerUtilisateurParCode("INV"));
  EXPECT_FALSE(SelectionnerUtilisateurParCode("BOB"));
  EXPECT_EQ(Hex(LireFichier(Fichier())), Hex(Scelle(Sien)));

  // Sections that do not read whole: nothing of the kind is suggested.
  std::string Abime = Notre;
  Abime[16 + 7] = '\x7F';  // the users' count
  Reinitialiser();
  const TOuEchec<> Refuse = Charger(Abime);
  ASSERT_FALSE(Refuse);
  EXPECT_NE(Refuse.Echec().Message.find("son empreinte ne correspond pas à son contenu"), std::string::npos);
  EXPECT_EQ(Refuse.Echec().Message.find("truncate"), std::string::npos) << Refuse.Echec().Message;
}

// ---- What a load costs in reads.

// The bytes this process has read so far, and its read calls (/proc/self/io).
struct TLectures {
  int64_t Octets = 0;
  int64_t Appels = 0;
};
TLectures LecturesDuProcessus() {
  std::ifstream Fichier("/proc/self/io");
  TLectures L;
  std::string Nom;
  int64_t Valeur = 0;
  while (Fichier >> Nom >> Valeur) {
    if (Nom == "rchar:") L.Octets = Valeur;
    if (Nom == "syscr:") L.Appels = Valeur;
  }
  return L;
}

// The file is read once, a piece of 64 KiB at a time, its integrity record checked on the way; the
// save that ends the load knows from it that the file already holds the directory.
TEST_F(FichierBaseUtilisateurs, LeChargementLitLeFichierUneFoisParGrandsMorceaux) {
  BU::TerminerChargement({true, true, true, true});
  for (int I = 0; I < 2000; ++I)
    ASSERT_TRUE(CreerUtilisateur(std::string{static_cast<char>('A' + I / 100), static_cast<char>('0' + I / 10 % 10),
                                             static_cast<char>('0' + I % 10)}));
  DefinirCheminBaseUtilisateurs(Fichier());
  ASSERT_TRUE(EnregistrerBaseUtilisateurs());
  const std::string Sauve = LireFichier(Fichier());
  const int64_t Taille = static_cast<int64_t>(Sauve.size());
  struct stat Avant = {};
  ASSERT_EQ(::stat(Fichier().c_str(), &Avant), 0);
  Reinitialiser();
  DefinirCheminBaseUtilisateurs(Fichier());
  const TLectures Debut = LecturesDuProcessus();
  const TOuEchec<> Charge = ChargerBaseUtilisateurs();
  const TLectures Fin = LecturesDuProcessus();
  ASSERT_TRUE(Charge) << Charge.Echec().Message;
  EXPECT_EQ(Nombre(TBU_Utilisateurs), 2002u);
  // The settings the load asks for, and /proc/self/io itself, are the only other reads.
  EXPECT_LT(Fin.Octets - Debut.Octets, Taille + 16 * 1024) << Taille;
  EXPECT_LT(Fin.Appels - Debut.Appels, Taille / (64 * 1024) + 24);
  // Nothing written either: the same file.
  struct stat Apres = {};
  ASSERT_EQ(::stat(Fichier().c_str(), &Apres), 0);
  EXPECT_EQ(Apres.st_ino, Avant.st_ino);
  EXPECT_EQ(LireFichier(Fichier()), Sauve);
}

// ---- Import of another installation's base.

TEST_F(FichierBaseUtilisateurs, UnImportNeReecritJamaisLeFichierImporte) {
  DefinirCheminBaseUtilisateurs(Fichier());
  ASSERT_TRUE(ChargerBaseUtilisateurs());
  FixerMotDePasse("SPR", 'A');
  ASSERT_TRUE(CreerUtilisateur("OLD"));
  const std::string Source = Dossier + "/SrvLicKZ2007.Profils";
  const std::string Ancien =
      FichierComplet(SectionProfils({ProfilV12(2, "Ancien", 8080, 24, 0, 0)}, 2, 1),
                     SectionUtilisateurs({UtilisateurV1(3, "Carla", "CAR", CodeFixe('k'), 0, "", 1),
                                          UtilisateurV1(4, "Chef", "SPR", CodeFixe('z'), 1, "", 1)},
                                         4, 1),
                     SectionGroupes({GroupeV6(5, "Profs", 1, std::string(32, '\0'))}, 5, 1),
                     SectionAffectations({Affectation(1, 2, 5, 3)}, 1));
  EcrireFichier(Source, Ancien);
  std::vector<uint32_t> VersionsConverties;
  const TOuEchec<> Importe =
      ImporterBaseUtilisateurs(Source, [&](uint32_t Version, TypeDroits&) { VersionsConverties.push_back(Version); });
  ASSERT_TRUE(Importe) << Importe.Echec().Message;
  EXPECT_EQ(LireFichier(Source), Ancien);
  EXPECT_EQ(VersionsConverties, std::vector<uint32_t>({1}));
  EXPECT_FALSE(SelectionnerUtilisateurParCode("OLD"));
  ASSERT_TRUE(SelectionnerUtilisateurParCode("SPR"));
  EXPECT_EQ(UtilisateurCourant().MotDePasse, CodeFixe('A'));  // the supervisor stayed
  EXPECT_EQ(Nombre(TBU_Utilisateurs), 3u);                    // SPR, CAR, INV
  EXPECT_EQ(Nombre(TBU_Affectations), 1u);

  // The directory's own file holds the import.
  Reinitialiser();
  DefinirCheminBaseUtilisateurs(Fichier());
  ASSERT_TRUE(ChargerBaseUtilisateurs());
  EXPECT_TRUE(SelectionnerUtilisateurParCode("CAR"));
  EXPECT_TRUE(SelectionnerProfilServeurParNom("Ancien"));
}

TEST_F(FichierBaseUtilisateurs, UnImportImpossibleNeChangeRien) {
  DefinirCheminBaseUtilisateurs(Fichier());
  ASSERT_TRUE(ChargerBaseUtilisateurs());
  ASSERT_TRUE(CreerUtilisateur("OLD"));
  const std::string Avant = LireFichier(Fichier());
  const TOuEchec<> Absent = ImporterBaseUtilisateurs(Dossier + "/absent.Profils");
  ASSERT_FALSE(Absent);
  EXPECT_FALSE(std::filesystem::exists(Dossier + "/absent.Profils"));
  EXPECT_EQ(Absent.Echec().Code, CE_Absent);
  EXPECT_FALSE(Absent.Echec().Message.empty());

  const std::string Source = Dossier + "/abime.Profils";
  const std::string Abime = SectionProfils() + SectionUtilisateurs().substr(0, 10);
  EcrireFichier(Source, Abime);
  const TOuEchec<> Endommage = ImporterBaseUtilisateurs(Source);
  ASSERT_FALSE(Endommage);
  EXPECT_EQ(Endommage.Echec().Code, CE_Invalide);
  EXPECT_NE(Endommage.Echec().Message.find("endommagé"), std::string::npos);
  EXPECT_EQ(LireFichier(Source), Abime);
  EXPECT_TRUE(SelectionnerUtilisateurParCode("OLD"));
  EXPECT_EQ(LireFichier(Fichier()), Avant);

  // A whole file, but the directory's own file cannot be written: the import is undone whole.
  const std::string Ancien =
      FichierComplet(SectionProfils({ProfilV12(2, "Ancien", 8080, 24, 0, 0)}, 2, 1),
                     SectionUtilisateurs({UtilisateurV1(3, "Carla", "CAR", CodeFixe('k'), 0, "", 1)}, 3, 1),
                     SectionGroupes({GroupeV6(5, "Profs", 1, std::string(32, '\0'))}, 5, 1),
                     SectionAffectations({Affectation(1, 2, 5, 3)}, 1));
  EcrireFichier(Source, Ancien);
  const auto Compteurs = std::vector<uint32_t>{BU::Compteur(TBU_Utilisateurs), BU::Compteur(TBU_GroupesUtilisateurs),
                                               BU::Compteur(TBU_ProfilsServeur), BU::Compteur(TBU_Affectations)};
  int Annonces = 0;
  BU::AjouterNotificationUtilisateurs([&](TypeGenreModif, uint32_t, const TypeUtilisateur*) { ++Annonces; });
  DefinirPanneEcritureAtomique([](const std::string&) -> std::optional<std::size_t> { return 0; });
  const TOuEchec<> Importe = ImporterBaseUtilisateurs(Source);
  DefinirPanneEcritureAtomique(nullptr);
  ASSERT_FALSE(Importe);
  EXPECT_EQ(Importe.Echec().Code, CE_Ecriture);
  EXPECT_NE(Importe.Echec().Message.find("Le fichier des utilisateurs n'a pas pu"), std::string::npos)
      << Importe.Echec().Message;
  EXPECT_EQ(Annonces, 0);
  EXPECT_TRUE(SelectionnerUtilisateurParCode("OLD"));
  EXPECT_FALSE(SelectionnerUtilisateurParCode("CAR"));
  EXPECT_FALSE(SelectionnerProfilServeurParNom("Ancien"));
  EXPECT_EQ(Compteurs, (std::vector<uint32_t>{BU::Compteur(TBU_Utilisateurs), BU::Compteur(TBU_GroupesUtilisateurs),
                                              BU::Compteur(TBU_ProfilsServeur), BU::Compteur(TBU_Affectations)}));
  EXPECT_EQ(LireFichier(Fichier()), Avant);
  ASSERT_TRUE(EnregistrerBaseUtilisateurs());
  EXPECT_EQ(LireFichier(Fichier()), Avant);

  // The step before the replacement refuses (the server did not stop): its failure is the import's,
  // and nothing changes, on disk or in memory.
  bool Demande = false;
  const TOuEchec<> Refuse = ImporterBaseUtilisateurs(Source, {}, [&]() -> TOuEchec<> {
    Demande = true;
    return TEchec{CE_Refuse, "pas maintenant"};
  });
  EXPECT_TRUE(Demande);
  ASSERT_FALSE(Refuse);
  EXPECT_EQ(Refuse.Echec().Code, CE_Refuse);
  EXPECT_EQ(Refuse.Echec().Message, "pas maintenant");
  EXPECT_EQ(Annonces, 0);
  EXPECT_TRUE(SelectionnerUtilisateurParCode("OLD"));
  EXPECT_FALSE(SelectionnerUtilisateurParCode("CAR"));
  EXPECT_EQ(Compteurs, (std::vector<uint32_t>{BU::Compteur(TBU_Utilisateurs), BU::Compteur(TBU_GroupesUtilisateurs),
                                              BU::Compteur(TBU_ProfilsServeur), BU::Compteur(TBU_Affectations)}));
  EXPECT_EQ(LireFichier(Fichier()), Avant);
  EXPECT_EQ(LireFichier(Source), Ancien);
}

// An import keeps, table by table, the larger of the directory's identifier counter and the file's:
// an identifier the directory gave (to a record since deleted, whose connection may still be open) is
// given to nothing afterwards, neither to the internal account the import makes again nor to a record
// made after it, also once the directory is read back from its file. A file whose counter is the
// larger gives its own.
TEST_F(FichierBaseUtilisateurs, UnImportGardeLePlusGrandDesCompteursDeChaqueTable) {
  constexpr TypeTableBaseUtilisateurs Tables[] = {TBU_ProfilsServeur, TBU_Utilisateurs, TBU_GroupesUtilisateurs,
                                                  TBU_Affectations};
  for (const uint32_t CompteurFichier : {uint32_t{0}, uint32_t{500}}) {
    SCOPED_TRACE("file's counters " + std::to_string(CompteurFichier));
    Reinitialiser();
    std::filesystem::remove(Fichier());
    DefinirCheminBaseUtilisateurs(Fichier());
    ASSERT_TRUE(ChargerBaseUtilisateurs());
    // Every identifier the directory gives, table by table: eight rounds of a server profile, a user
    // profile, a user and their assignment, each deleted again.
    std::array<uint32_t, 4> Donnes{};
    const auto Noter = [&Donnes](TypeTableBaseUtilisateurs Table, uint32_t Ident) {
      EXPECT_NE(Ident, 0u);
      Donnes[Table] = std::max(Donnes[Table], Ident);
    };
    Noter(TBU_Utilisateurs, BU::Compteur(TBU_Utilisateurs));  // the built-in accounts
    Noter(TBU_GroupesUtilisateurs, BU::Compteur(TBU_GroupesUtilisateurs));
    for (int I = 0; I < 8; ++I) {
      const std::string N = std::to_string(I);
      const uint32_t Profil = essai_utilisateurs::AjouterProfilServeur("P" + N, std::to_string(40000 + I));
      ASSERT_TRUE(CreerGroupeUtilisateurs("G" + N));
      const uint32_t Groupe = GroupeUtilisateursCourant().Ident;
      const uint32_t Utilisateur = essai_utilisateurs::AjouterUtilisateur("U" + N, "");
      ASSERT_TRUE(BU::AffecterGroupeUtilisateurs(Utilisateur, Groupe, Profil));
      Noter(TBU_ProfilsServeur, Profil);
      Noter(TBU_GroupesUtilisateurs, Groupe);
      Noter(TBU_Utilisateurs, Utilisateur);
      Noter(TBU_Affectations, AffectationUtilisateurCourante().Ident);
      ASSERT_TRUE(SelectionnerUtilisateur(Utilisateur));
      ASSERT_TRUE(SupprimerUtilisateurCourantSaufSuperviseur());
      ASSERT_TRUE(SelectionnerGroupeUtilisateurs(Groupe));
      ASSERT_TRUE(SupprimerGroupeUtilisateursCourant());
      ASSERT_TRUE(SelectionnerProfilServeur(Profil));
      ASSERT_TRUE(SupprimerProfilServeurCourant());
    }
    EXPECT_EQ(Nombre(TBU_Affectations), 0u);
    // An older base: its records and counters are below what the directory gave, or far above.
    const auto Compteur = [&](uint32_t Propre) { return std::max(Propre, CompteurFichier); };
    const std::string Source = Dossier + "/SrvLicKZ2007.Profils";
    EcrireFichier(Source,
                  FichierComplet(SectionProfils({ProfilV12(2, "Ancien", 8080, 24, 0, 0)}, Compteur(2), 1),
                                 SectionUtilisateurs({UtilisateurV1(3, "Carla", "CAR", CodeFixe('k'), 0, "", 1),
                                                      UtilisateurV1(4, "Chef", "SPR", CodeFixe('z'), 1, "", 1)},
                                                     Compteur(4), 1),
                                 SectionGroupes({GroupeV6(5, "Profs", 1, std::string(32, '\0'))}, Compteur(5), 1),
                                 SectionAffectations({Affectation(1, 2, 5, 3)}, Compteur(1))));
    const TOuEchec<> Importe = ImporterBaseUtilisateurs(Source);
    ASSERT_TRUE(Importe) << Importe.Echec().Message;
    // Above every identifier given by either: the directory's when it gave more, the file's otherwise.
    std::array<uint32_t, 4> Plancher{};
    for (const auto Table : Tables) Plancher[Table] = std::max(Donnes[Table], CompteurFichier);
    if (CompteurFichier == 0) {
      for (const auto Table : Tables) EXPECT_GT(Donnes[Table], 5u) << "the directory gave more than the file holds";
    }
    // The internal account, absent from the file, is made again under a new identifier.
    ASSERT_TRUE(SelectionnerUtilisateurParCode("INV"));
    EXPECT_GT(UtilisateurCourant().Ident, Plancher[TBU_Utilisateurs]);
    for (const bool Relu : {false, true}) {
      SCOPED_TRACE(Relu ? "read back from its file" : "right after the import");
      if (Relu) {
        Reinitialiser();
        DefinirCheminBaseUtilisateurs(Fichier());
        ASSERT_TRUE(ChargerBaseUtilisateurs());
      }
      const std::string Suffixe = Relu ? "2" : "1";
      const uint32_t Profil = essai_utilisateurs::AjouterProfilServeur("Neuf" + Suffixe, "4100" + Suffixe);
      ASSERT_TRUE(CreerGroupeUtilisateurs("Neufs" + Suffixe));
      const uint32_t Groupe = GroupeUtilisateursCourant().Ident;
      const uint32_t Utilisateur = essai_utilisateurs::AjouterUtilisateur("NE" + Suffixe, "");
      ASSERT_TRUE(BU::AffecterGroupeUtilisateurs(Utilisateur, Groupe, Profil));
      EXPECT_GT(Profil, Plancher[TBU_ProfilsServeur]);
      EXPECT_GT(Groupe, Plancher[TBU_GroupesUtilisateurs]);
      EXPECT_GT(Utilisateur, Plancher[TBU_Utilisateurs]);
      EXPECT_GT(AffectationUtilisateurCourante().Ident, Plancher[TBU_Affectations]);
    }
  }
}

}  // namespace
}  // namespace kz
