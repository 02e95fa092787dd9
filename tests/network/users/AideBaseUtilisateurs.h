#pragma once
// Helpers of the user directory tests: expected bytes built field by field, file access, and a
// fixture that gives each test an empty directory, a folder and a settings store of its own.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "framework/MotDePasse.h"
#include "network/users/BaseUtilisateurs.h"
#include "network/users/netctrls.h"
#include "platform/os/Registre.h"
#include "platform/rtl/Installation.h"

namespace kz::essai_utilisateurs {

// The expected bytes, field by field, little-endian.
class TOctets {
 public:
  TOctets& U8(unsigned Valeur) {
    FTexte += static_cast<char>(Valeur & 0xFF);
    return *this;
  }
  TOctets& U16(unsigned Valeur) { return U8(Valeur).U8(Valeur >> 8); }
  TOctets& U32(uint32_t Valeur) { return U16(Valeur & 0xFFFF).U16(Valeur >> 16); }
  TOctets& Zeros(std::size_t Nombre) {
    FTexte.append(Nombre, '\0');
    return *this;
  }
  // string[N]: length byte, text, zeros up to N.
  TOctets& Court(std::size_t N, const std::string& Texte) {
    U8(static_cast<unsigned>(Texte.size()));
    FTexte += Texte;
    return Zeros(N - Texte.size());
  }
  TOctets& Brut(const std::string& Octets) {
    FTexte += Octets;
    return *this;
  }
  // A string of the binary formatter: Int32 length, bytes.
  TOctets& Chaine(const std::string& Texte) { return U32(static_cast<uint32_t>(Texte.size())).Brut(Texte); }
  const std::string& Texte() const { return FTexte; }
  std::size_t Taille() const { return FTexte.size(); }
  operator std::string() const { return FTexte; }

 private:
  std::string FTexte;
};

inline std::string Hex(const std::string& Octets) {
  std::string Texte;
  char Tampon[4];
  for (std::size_t K = 0; K < Octets.size(); ++K) {
    std::snprintf(Tampon, sizeof Tampon, K % 16 ? " %02X" : "\n%02X", static_cast<uint8_t>(Octets[K]));
    Texte += Tampon;
  }
  return Texte;
}

inline std::string LireFichier(const std::string& Chemin) {
  std::ifstream F(Chemin, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(F), {});
}

inline void EcrireFichier(const std::string& Chemin, const std::string& Octets) {
  std::ofstream(Chemin, std::ios::binary) << Octets;
}

// The rights of a new profile: every right but 0.
inline std::string DroitsParDefaut() { return std::string(1, '\xFE') + std::string(31, '\xFF'); }

// A scrambled password of 16 bytes that no clock changes (the directory copies it as it is).
inline std::string CodeFixe(char Depart) {
  std::string Code;
  for (int K = 0; K < 16; ++K) Code += static_cast<char>(Depart + K);
  return Code;
}

// A user with that code and clear password (empty: the default one); its identifier. It stays current.
inline uint32_t AjouterUtilisateur(const std::string& Code, const std::string& MotDePasse,
                                   uint8_t AdministrateurPotentiel = 1) {
  EXPECT_TRUE(BaseUtilisateurs::CreerUtilisateur(Code));
  TypeUtilisateur U = BaseUtilisateurs::UtilisateurCourant();
  if (!MotDePasse.empty()) U.MotDePasse = TMotDePasse(MotDePasse).Code();
  U.AdministrateurPotentiel = AdministrateurPotentiel;
  EXPECT_TRUE(BaseUtilisateurs::ModifierUtilisateur(U));
  EXPECT_TRUE(BaseUtilisateurs::SelectionnerUtilisateurParCode(Code));
  return BaseUtilisateurs::UtilisateurCourant().Ident;
}

// A server profile with that name and port text; its identifier.
inline uint32_t AjouterProfilServeur(const std::string& Nom, const std::string& Port) {
  TypeProfilServeur P;
  BaseUtilisateurs::InitialiserProfilServeur(P);
  P.Nom = Nom;
  P.PortTcp = Port;
  EXPECT_TRUE(BaseUtilisateurs::CreerProfilServeur(P));
  return BaseUtilisateurs::ProfilServeurCourant().Ident;
}

// Current records as a screen leaves them: user Utilisateur with a name typed but not stored, user
// profile Groupe and server profile Profil current, and in the assignments' buffer a search key for
// the user Cle.
inline void PoserSaisiesEnCours(uint32_t Utilisateur, uint32_t Groupe, uint32_t Profil, uint32_t Cle) {
  ASSERT_TRUE(BaseUtilisateurs::SelectionnerUtilisateur(Utilisateur));
  TypeUtilisateur U = BaseUtilisateurs::UtilisateurCourant();
  U.Nom = "en cours de saisie";
  BaseUtilisateurs::DefinirUtilisateurCourant(U);
  ASSERT_TRUE(BaseUtilisateurs::SelectionnerGroupeUtilisateurs(Groupe));
  ASSERT_TRUE(BaseUtilisateurs::SelectionnerProfilServeur(Profil));
  TypeAffectationUtilisateur A;
  A.IdentUtilisateur = Cle;
  BaseUtilisateurs::DefinirAffectationUtilisateurCourante(A);
}

// What the four tables' current records hold, to compare before and after.
inline std::vector<std::string> EnregistrementsCourants() {
  const TypeUtilisateur U = BaseUtilisateurs::UtilisateurCourant();
  const TypeAffectationUtilisateur A = BaseUtilisateurs::AffectationUtilisateurCourante();
  return {std::to_string(U.Ident),
          U.Nom.Chaine(),
          U.Code.Chaine(),
          std::to_string(BaseUtilisateurs::GroupeUtilisateursCourant().Ident),
          std::to_string(BaseUtilisateurs::ProfilServeurCourant().Ident),
          std::to_string(A.Ident),
          std::to_string(A.IdentUtilisateur)};
}

// The user profile "Profs" and the server profiles "A" (port "1") and "B" (port "2"), made in this
// order: what the tests of cascades start from.
inline void CreerProfsEtServeursAB() {
  ASSERT_TRUE(BaseUtilisateurs::CreerGroupeUtilisateurs("Profs"));
  TypeProfilServeur P;
  P.Nom = "A";
  P.PortTcp = "1";
  ASSERT_TRUE(BaseUtilisateurs::CreerProfilServeur(P));
  P.Nom = "B";
  P.PortTcp = "2";
  ASSERT_TRUE(BaseUtilisateurs::CreerProfilServeur(P));
}

// An empty directory without file, in a folder and with a settings store of its own; every seam
// back to the system's afterwards.
class TAnnuaire : public ::testing::Test {
 protected:
  void SetUp() override {
    char Modele[] = "/tmp/kz-annuaire-XXXXXX";
    ASSERT_NE(::mkdtemp(Modele), nullptr);
    Dossier = Modele;
    FRegistre = CreerRegistreFichiers(Dossier + "/machine", Dossier + "/utilisateur");
    FInstallationRegistre.emplace(FRegistre.get());
    Reinitialiser();
  }
  void TearDown() override {
    Reinitialiser();
    FInstallationRegistre.reset();
    std::filesystem::remove_all(Dossier);
  }
  // The directory as the program starts it: tables empty, no file, no subscriber, no hook.
  static void Reinitialiser() {
    FermerFichierBaseUtilisateurs();
    DefinirCheminBaseUtilisateurs("");
    BaseUtilisateurs::Finaliser();
    BaseUtilisateurs::Initialiser();
    BaseUtilisateurs::DefinirResolveurServiceTcp(nullptr);
    BaseUtilisateurs::DefinirAdresseLocale(nullptr);
  }
  std::string Fichier(const std::string& Nom = "DudEzuDI2008.Profils") const { return Dossier + "/" + Nom; }

  std::string Dossier;
  std::unique_ptr<IRegistre> FRegistre;

 private:
  std::optional<TInstallation<DefinirRegistreProcessus>> FInstallationRegistre;
};

}  // namespace kz::essai_utilisateurs
