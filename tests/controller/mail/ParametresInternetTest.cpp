/*
 * Checks how the mail settings are stored, read back, judged complete and asked for. Each test
 * works on registry roots of its own in a temporary folder, so it starts with no settings and
 * leaves the user's alone. Records go in through EnregistrerParametresInternet, or value by value
 * through Ecrire to imitate older or partial keys, and come out through
 * ImporterParametresInternet. The hook before the file's replacement and the handler that asks the
 * user are shared by the whole process, and have to be taken off before the locals they refer to
 * are gone.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <vector>

#include "ServeurSmtpEssai.h"
#include "controller/mail/ParametresInternet.h"
#include "framework/MotDePasse.h"
#include "platform/os/Registre.h"

namespace kz {
namespace {

namespace fs = std::filesystem;

// The settings roots in a temporary folder for each test.
class ParametresInternet : public ::testing::Test {
 protected:
  // The handler set by a test may hold references to that test's locals, so it must not outlive
  // it.
  void TearDown() override { DefinirDemandeParametresInternet(nullptr); }
  // The key is created first so that the value has a place to go. A failed ASSERT in here leaves
  // this helper, not the test that called it.
  void Ecrire(const char* Cle, const char* Nom, TValeurRegistre Valeur) {
    RegistreProcessus().CreerCle(RR_Utilisateur, Cle);
    ASSERT_EQ(RegistreProcessus().EcrireValeur(RR_Utilisateur, Cle, Nom, Valeur), RG_Succes);
  }

  // A complete record with both options on, so that each test can spoil one field at a time. The
  // password takes more than one block of twelve characters, and it and the sender's name hold
  // accented letters.
  static TypeParametresInternet Exemple() {
    TypeParametresInternet P;
    P.Valide = true;
    P.NomServeur = "smtp.exemple.fr";
    P.PortIpServeur = 587;
    P.NomExpediteur = "Contrôleur KZ";
    P.AdresseExpediteur = "controleur@exemple.fr";
    P.AdresseReponse = "support@exemple.fr";
    P.AvecAuthentification = true;
    P.Identifiant = "controleur";
    P.MotDePasse = "Un très long mot de passe, bien au-delà de douze caractères";
    P.UtiliserProxy = true;
    P.NomProxy = "proxy";
    P.PortIpProxy = 3128;
    return P;
  }

  // Built before the test's body and destroyed after TearDown, so the roots point to the temporary
  // folder for the whole test.
  essai::TRegistreTemporaire Registre;
};

TEST_F(ParametresInternet, RoundTripWithTheLongPasswordWholeAndNeverInTheClear) {
  const TypeParametresInternet P = Exemple();
  ASSERT_TRUE(EnregistrerParametresInternet(P));
  TypeParametresInternet Lus;
  ImporterParametresInternet(Lus);
  EXPECT_EQ(Lus, P);

  // The store's file: owner-only, in an owner-only folder, and the password nowhere in it.
  const fs::path Fichier = Registre.Dossier() / "utilisateur" / "registre.kzr";
  struct stat Etat = {};
  ASSERT_EQ(::stat(Fichier.c_str(), &Etat), 0);
  // The mask keeps the permission bits, as st_mode holds the type of the file too.
  EXPECT_EQ(Etat.st_mode & 0777, 0600u);
  ASSERT_EQ(::stat((Registre.Dossier() / "utilisateur").c_str(), &Etat), 0);
  EXPECT_EQ(Etat.st_mode & 0777, 0700u);
  const std::string Texte = essai::LireTexte(Fichier);
  EXPECT_NE(Texte.find("[Software\\Velmora\\Parametres SMTP]"), std::string::npos) << Texte;
  // Short pieces are searched, since a password left partly readable would not be found as a
  // whole. They are plain ASCII: "Un tr" stops before the "è", so its encoding does not matter.
  for (const char* Morceau : {"long mot", "passe", "douze", "Un tr"})
    EXPECT_EQ(Texte.find(Morceau), std::string::npos) << Morceau;
  EXPECT_NE(Texte.find("MotDePasse=hex:"), std::string::npos);
}

TEST_F(ParametresInternet, TheRecordIsSavedInOneWriteOfTheUserRoot) {
  // A reader of the store (another process) must never find a part of the record: the file is
  // replaced once, with every value in it.
  std::vector<std::string> Remplacements;
  // The hook gets the path of the new file before it takes the old one's place, and reads it while
  // it is still there. Returning true lets the replacement go on, false refuses it.
  DefinirCrochetAvantRemplacementRegistre([&](const std::string& Temporaire) {
    Remplacements.push_back(essai::LireTexte(Temporaire));
    return true;
  });
  // The result is kept and checked after the hook is removed: an ASSERT that failed earlier would
  // leave the hook in place with a reference to a dead vector.
  const bool Enregistre = EnregistrerParametresInternet(Exemple());
  DefinirCrochetAvantRemplacementRegistre(nullptr);
  ASSERT_TRUE(Enregistre);
  // An ASSERT, because the loop below reads element 0.
  ASSERT_EQ(Remplacements.size(), 1u);
  // The "\n" put before each name ties the match to the start of a line, so the end of a longer
  // name cannot pass for it.
  for (const char* Nom :
       {"NomServeur=", "PortIpServeur=", "NomExpediteur=", "AdresseExpediteur=", "AdresseReponse=",
        "AvecAuthentification=", "Identifiant=", "MotDePasse=", "UtiliserProxy=", "NomProxy=", "PortIpProxy="})
    EXPECT_NE(Remplacements[0].find(std::string("\n") + Nom), std::string::npos) << Nom;

  // A store that refuses the write: nothing of the record is there, and the save says so.
  DefinirCrochetAvantRemplacementRegistre([](const std::string&) { return false; });
  // One field differs from the stored record, enough to tell the two apart: reading must give back
  // the earlier record whole, not a mix.
  TypeParametresInternet Autre = Exemple();
  Autre.NomServeur = "autre.exemple.fr";
  EXPECT_FALSE(EnregistrerParametresInternet(Autre));
  DefinirCrochetAvantRemplacementRegistre(nullptr);
  TypeParametresInternet Lus;
  ImporterParametresInternet(Lus);
  EXPECT_EQ(Lus, Exemple());
}

TEST_F(ParametresInternet, PasswordsAreStoredAsTheScramblersCodesOfTwelveCharacters) {
  for (const std::string& MotDePasse :
       std::vector<std::string>{"", "court", "douze-carac.", "treize-carac.", std::string(40, 'x')}) {
    const std::string Code = CoderMotDePasseSmtp(MotDePasse);
    // Each block of up to twelve characters gives 16 characters of code, and an empty password
    // still takes one block. Rounding up: 5 and 12 characters give 16, 13 give (13+11)/12 = 2
    // blocks or 32, and 40 give 51/12 = 4 blocks or 64.
    EXPECT_EQ(Code.size(), 16 * std::max<std::size_t>(1, (MotDePasse.size() + 11) / 12)) << MotDePasse;
    EXPECT_EQ(DecoderMotDePasseSmtp(Code), MotDePasse);
  }
  // A password the scrambler alone wrote (at most 12 characters) reads the same.
  EXPECT_EQ(DecoderMotDePasseSmtp(TCustomCodage::Classe<TMotDePasse>().Encoder("ancien", "")), "ancien");
}

TEST_F(ParametresInternet, TheOlderKeyAndWhatMakesAKeyCount) {
  TypeParametresInternet Lus;
  ImporterParametresInternet(Lus);
  EXPECT_EQ(Lus, ParametresInternetParDefaut);  // nothing: the defaults, not valid
  EXPECT_EQ(Lus.PortIpServeur, 25);
  EXPECT_EQ(Lus.PortIpProxy, 8080);
  EXPECT_FALSE(Lus.Valide);

  // The older key: ports as text, the password in upper-case hexadecimal.
  std::string Hexadecimal;
  // The bytes are taken as unsigned: a negative char would make C >> 4 a negative index. 0xE9, for
  // one, gives "E" then "9".
  for (unsigned char C : CoderMotDePasseSmtp("secret")) {
    static constexpr char Chiffres[] = "0123456789ABCDEF";
    Hexadecimal += Chiffres[C >> 4];
    Hexadecimal += Chiffres[C & 15];
  }
  Ecrire(CatalogueParametres::CleInternet, "SMTP", {VR_Chaine, "mail.ancien.fr"});
  Ecrire(CatalogueParametres::CleInternet, "PortSMTP", {VR_Chaine, "2525"});
  Ecrire(CatalogueParametres::CleInternet, "Name", {VR_Chaine, "Ancien"});
  Ecrire(CatalogueParametres::CleInternet, "Email", {VR_Chaine, "ancien@ancien.fr"});
  // The number is stored as four bytes, the lowest first. The length is given because the string
  // would otherwise stop at the first zero byte.
  Ecrire(CatalogueParametres::CleInternet, "UtiliserAuthentificationSMTP", {VR_Entier, std::string("\1\0\0\0", 4)});
  Ecrire(CatalogueParametres::CleInternet, "StockageParametresInternet", {VR_Chaine, "compte"});
  Ecrire(CatalogueParametres::CleInternet, "MotDePasseSMTP", {VR_Chaine, Hexadecimal});
  // A port that is not a number does not spoil the record: the default 8080 is kept for it and the
  // rest is still read.
  Ecrire(CatalogueParametres::CleInternet, "PortProxy", {VR_Chaine, "pas un port"});
  ImporterParametresInternet(Lus);
  EXPECT_TRUE(Lus.Valide);
  EXPECT_EQ(Lus.NomServeur, "mail.ancien.fr");
  EXPECT_EQ(Lus.PortIpServeur, 2525);
  EXPECT_EQ(Lus.NomExpediteur, "Ancien");
  EXPECT_TRUE(Lus.AvecAuthentification);
  EXPECT_EQ(Lus.Identifiant, "compte");
  EXPECT_EQ(Lus.MotDePasse, "secret");
  EXPECT_EQ(Lus.PortIpProxy, 8080);

  // A controller key without its binary password does not count: the older key is read.
  Ecrire(CatalogueParametres::CleSmtp, "NomServeur", {VR_Chaine, "nouveau"});
  // The key written above holds a server name and no password. Were it taken, the name would be
  // "nouveau"; values of the two keys are not mixed either.
  ImporterParametresInternet(Lus);
  EXPECT_EQ(Lus.NomServeur, "mail.ancien.fr");
  // A password in lower-case or odd hexadecimal makes the older key not count either.
  for (const std::string& Mauvais : {std::string("abcd"), Hexadecimal + "0"}) {
    Ecrire(CatalogueParametres::CleInternet, "MotDePasseSMTP", {VR_Chaine, Mauvais});
    ImporterParametresInternet(Lus);
    // The other values of the key are still there and readable, yet none is used: Lus, full from
    // the import before, goes back to the defaults whole.
    EXPECT_EQ(Lus, ParametresInternetParDefaut) << Mauvais;
  }
}

TEST_F(ParametresInternet, WhatIsIncomplete) {
  const TypeParametresInternet P = Exemple();
  EXPECT_FALSE(ParametresIncomplets(P));
  // Each entry spoils one field. The lambdas capture nothing, which is what lets them convert to
  // plain function pointers.
  const std::vector<void (*)(TypeParametresInternet&)> Manques = {
      [](TypeParametresInternet& Q) { Q.Valide = false; },
      [](TypeParametresInternet& Q) { Q.NomServeur.clear(); },
      [](TypeParametresInternet& Q) { Q.PortIpServeur = 0; },
      [](TypeParametresInternet& Q) { Q.NomExpediteur.clear(); },
      [](TypeParametresInternet& Q) { Q.AdresseExpediteur.clear(); },
      [](TypeParametresInternet& Q) { Q.Identifiant.clear(); },
      [](TypeParametresInternet& Q) { Q.MotDePasse.clear(); },
      [](TypeParametresInternet& Q) { Q.NomProxy.clear(); },
      [](TypeParametresInternet& Q) { Q.PortIpProxy = 0; },
  };
  for (std::size_t I = 0; I < Manques.size(); ++I) {
    // A fresh copy for each turn, so that one lack alone has to be enough. The index printed on
    // failure gives the entry, 0 for Valide up to 8 for PortIpProxy.
    TypeParametresInternet Q = P;
    Manques[I](Q);
    EXPECT_TRUE(ParametresIncomplets(Q)) << I;
  }
  // With both options off, their fields may be empty: the identifier and password count with
  // authentication, the proxy's name with the proxy.
  TypeParametresInternet SansOptions = P;
  SansOptions.AvecAuthentification = SansOptions.UtiliserProxy = false;
  SansOptions.Identifiant = SansOptions.MotDePasse = SansOptions.NomProxy = "";
  EXPECT_FALSE(ParametresIncomplets(SansOptions));
}

TEST_F(ParametresInternet, IncompleteSettingsAreAskedForAndWhatWasValidatedIsStored) {
  TypeParametresInternet P;
  DemanderParametresInternet(P);  // nobody to ask
  EXPECT_TRUE(ParametresIncomplets(P));

  int Demandes = 0;
  // The handler fills the record on both calls, even when it then answers false. What it wrote on
  // a cancel must therefore be dropped by the caller, which the check after the first call shows.
  DefinirDemandeParametresInternet([&](TypeParametresInternet& Q) {
    ++Demandes;
    EXPECT_FALSE(Q.Valide);
    Q = Exemple();
    return Demandes == 2;  // the first time the user cancels
  });
  DemanderParametresInternet(P);
  EXPECT_TRUE(ParametresIncomplets(P));
  // The cancel stored nothing, so the question is put again. This time the answer is true, and the
  // record is both handed back and stored.
  DemanderParametresInternet(P);
  EXPECT_EQ(P, Exemple());
  DemanderParametresInternet(P);  // stored: nobody is asked again
  EXPECT_EQ(Demandes, 2);
  EXPECT_EQ(P, Exemple());
}

}  // namespace
}  // namespace kz
