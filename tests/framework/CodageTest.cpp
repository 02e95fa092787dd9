#include <gtest/gtest.h>
#include <unistd.h>

#include <array>
#include <bit>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "framework/Codage.h"
#include "framework/Cryptage.h"
#include "framework/Formatter.h"
#include "framework/GestionnaireNomsDeClasse.h"
#include "framework/Login.h"
#include "framework/MotDePasse.h"
#include "framework/VCLRegis.h"
#include "platform/os/Registre.h"
#include "platform/rtl/Horloge.h"
#include "platform/rtl/Installation.h"

namespace kz {
namespace {

// 15/03/2024 10:30:00.123: day 45366. The literal is the exact double of that instant.
constexpr TDateTime Instant = 45366.437501423614;

// The built-in default keys, as every program of the suite has them.
const std::string CodageIntegree = "Kz7#";
const std::string LoginIntegree = "Lq4%";

std::string Hex(const std::string& Octets) {
  std::string Texte;
  char Tampon[4];
  for (std::size_t K = 0; K < Octets.size(); ++K) {
    std::snprintf(Tampon, sizeof Tampon, K ? " %02X" : "%02X", static_cast<uint8_t>(Octets[K]));
    Texte += Tampon;
  }
  return Texte;
}
std::string Hex(TCustomFormatter& F) {
  return Hex(std::string(reinterpret_cast<const char*>(F.GetMemoire()), static_cast<std::size_t>(F.GetTaille())));
}

// The text part in clear: the code unscrambled with its own first four bytes.
std::string Clair(const std::string& Code) {
  std::string Resultat;
  TEncryption::Crypter(Code, 4, Resultat);
  return Resultat;
}

// The salt an encoding at Instant makes from a key: the key scrambled with the instant's first four
// bytes in memory.
std::string SelAttendu(const std::string& Cle) {
  const uint64_t Bits = std::bit_cast<uint64_t>(Instant);
  std::string Prefixe;
  for (int I = 0; I < 4; ++I) Prefixe += static_cast<char>((Bits >> (8 * I)) & 0xFF);
  return Clair(Prefixe + Cle).substr(4);
}

// A fake clock at Instant and an empty settings store of its own; both put back afterwards.
class Codage : public ::testing::Test {
 protected:
  void SetUp() override {
    char Modele[] = "/tmp/kz-codage-XXXXXX";
    ASSERT_NE(::mkdtemp(Modele), nullptr);
    FDossier = Modele;
    FRegistre = CreerRegistreFichiers((FDossier / "machine").string(), (FDossier / "utilisateur").string());
    FInstallationRegistre.emplace(FRegistre.get());
    FHorloge = std::make_unique<THorlogeFactice>(Instant);
    FInstallationHorloge.emplace(FHorloge.get());
  }
  void TearDown() override {
    FInstallationHorloge.reset();
    FInstallationRegistre.reset();
    std::filesystem::remove_all(FDossier);
  }

  void DefinirCle(const char* NomValeur, const char* Valeur, TypeRacineRegistre Racine = RR_Machine) {
    TRegistre Registre;
    Registre.SetRacine("Software\\Velmora\\Codage");
    if (Racine == RR_Machine)
      Registre.EcrireChaineMachine(NomValeur, Valeur);
    else
      Registre.EcrireChaineUtilisateur(NomValeur, Valeur);
    ASSERT_FALSE(Registre.Erreur());
  }

  std::filesystem::path FDossier;
  std::unique_ptr<IRegistre> FRegistre;
  std::unique_ptr<THorlogeFactice> FHorloge;
  std::optional<TInstallation<DefinirRegistreProcessus>> FInstallationRegistre;
  std::optional<TInstallation<DefinirHorlogeCourante>> FInstallationHorloge;
};

// --- Lengths, layout and round trips

TEST_F(Codage, LengthsAndRoundTrips) {
  const std::string Douze = "abcdefghijkl";
  const std::string Trente2(32, 'z');
  struct TCas {
    const TClass& Classe;
    std::string Texte;
    std::size_t Longueur;
    std::string Decode;
  } Cas[] = {
      {TMotDePasse::StaticClass(), "", 16, ""},
      {TLogin::StaticClass(), "", 35, ""},  // 4 + NUL + six five-digit day numbers
      {TMotDePasse::StaticClass(), "secret", 16, "secret"},
      {TMotDePasse::StaticClass(), Douze, 16, Douze},
      {TMotDePasse::StaticClass(), Douze + "m", 16, Douze},
      {TCustomCodage::StaticClass(), Douze + "m", 16, Douze},
      {TLogin::StaticClass(), "bob", 36, "bob"},
      {TLogin::StaticClass(), Trente2, 36, Trente2},
      {TLogin::StaticClass(), Trente2 + "+", 36, Trente2},
      {TLogin::StaticClass(), "Zoé Ærø\x01", 36, "Zoé Ærø\x01"},
  };
  for (const TCas& C : Cas) {
    SCOPED_TRACE(C.Classe.ClassName() + " \"" + C.Texte + "\"");
    TPtr<TCustomCodage> Objet(static_cast<TCustomCodage*>(C.Classe.Create()));
    Objet->SetTexte(C.Texte);
    EXPECT_EQ(Objet->Code().size(), C.Longueur);
    EXPECT_EQ(Objet->Texte(), C.Decode);
    std::string Lu;
    Objet->GetTexte(Lu);
    EXPECT_EQ(Lu, C.Decode);
    // A text that fills the text part leaves no room for the NUL.
    if (C.Texte.size() >= static_cast<std::size_t>(Objet->ClasseCodage().LongueurCodee())) {
      EXPECT_EQ(Clair(Objet->Code()).find('\0', 4), std::string::npos);
    }
  }
}

TEST_F(Codage, TheTextPartIsTheTextANulAndTheDayNumbers) {
  TPtr<TLogin> Login(Create<TLogin>("bob"));
  EXPECT_EQ(Login->Code().substr(0, 4), SelAttendu(LoginIntegree));
  EXPECT_EQ(Clair(Login->Code()).substr(4), std::string("bob\0", 4) + "4536645366453664536645366453");

  TPtr<TMotDePasse> MotDePasse(Create<TMotDePasse>("secret"));
  EXPECT_EQ(MotDePasse->Code().substr(0, 4), SelAttendu(CodageIntegree));
  EXPECT_EQ(Clair(MotDePasse->Code()).substr(4), std::string("secret\0", 7) + "45366");
}

// Other programs of the suite decode these bytes: they pin the start values, the default keys and
// every step of the scheme. Derived outside this implementation, from the description of the scheme.
TEST_F(Codage, GoldenEncodings) {
  TPtr<TMotDePasse> MotDePasse(Create<TMotDePasse>("secret"));
  EXPECT_EQ(Hex(MotDePasse->Code()), "90 AB FA 82 0C 0D 12 83 A3 52 12 61 6D 63 D3 6C");
  TPtr<TLogin> Login(Create<TLogin>("bob"));
  EXPECT_EQ(Hex(Login->Code()),
            "97 A0 F9 84 9B 87 82 D6 57 FC 72 6E DA C1 82 13 BC 99 FA 06 9F 99 ED 31 6C 40 08 66 6F 62 7B "
            "EE 9E F2 EB FA");
}

TEST_F(Codage, TwoEncodingsOfOneTextDifferAndDecodeAlike) {
  TPtr<TMotDePasse> Premier(Create<TMotDePasse>("motdepasse"));
  FHorloge->Avancer(1);
  TPtr<TMotDePasse> Second(Create<TMotDePasse>("motdepasse"));
  EXPECT_NE(Premier->Code().substr(0, 4), Second->Code().substr(0, 4));
  EXPECT_NE(Premier->Code(), Second->Code());
  EXPECT_EQ(Premier->Texte(), "motdepasse");
  EXPECT_EQ(Second->Texte(), "motdepasse");
  EXPECT_EQ(Premier->Comparer(Second.get(), 0), 0);

  // The same instant gives the same code: the salt comes from the clock alone.
  FHorloge->Definir(Instant);
  TPtr<TMotDePasse> Troisieme(Create<TMotDePasse>("motdepasse"));
  EXPECT_EQ(Troisieme->Code(), Premier->Code());
}

TEST_F(Codage, ClassLevelOperations) {
  const auto& MotDePasse = TCustomCodage::Classe<TMotDePasse>();
  const auto& Login = TCustomCodage::Classe<TLogin>();
  EXPECT_EQ(TCustomCodage::Classe<TCustomCodage>().LongueurCodee(), 12);
  EXPECT_EQ(MotDePasse.LongueurCodee(), 12);
  EXPECT_EQ(Login.LongueurCodee(), 32);

  // A stored code is decoded through the class, and any class decodes any code.
  const std::string Code = Login.Encoder("dupont", {});
  EXPECT_EQ(Code.size(), 36u);
  EXPECT_EQ(Login.Decoder(Code), "dupont");
  EXPECT_EQ(MotDePasse.Decoder(Code), "dupont");

  // A given key replaces the default one; a key of another length is cut or padded to four bytes.
  EXPECT_EQ(MotDePasse.Encoder("x", "WXYZ").substr(0, 4), SelAttendu("WXYZ"));
  EXPECT_EQ(Login.Encoder("x", "WXYZ").substr(0, 4), SelAttendu("WXYZ"));
  EXPECT_EQ(MotDePasse.Encoder("x", "WXYZ++").substr(0, 4), SelAttendu("WXYZ"));
  EXPECT_EQ(MotDePasse.Encoder("x", "W").substr(0, 4), SelAttendu(std::string("W\0\0\0", 4)));
  EXPECT_EQ(MotDePasse.Decoder(MotDePasse.Encoder("x", "W")), "x");
}

TEST_F(Codage, DefaultKeysAreMachineSettings) {
  struct TCas {
    const char* Nom;
    const char* Valeur;
    TypeRacineRegistre Racine;
    std::string CleCodage, CleLogin;
  } Cas[] = {
      {"Cle Codage", "AbCd", RR_Machine, "AbCd", LoginIntegree},
      {"Cle Login", "Wx9!", RR_Machine, CodageIntegree, "Wx9!"},
      {"Cle Codage", "AbCd", RR_Utilisateur, CodageIntegree, LoginIntegree},
      {"Cle Codage", "trop longue", RR_Machine, CodageIntegree, LoginIntegree},
      {"Cle Codage", "", RR_Machine, CodageIntegree, LoginIntegree},
  };
  for (const TCas& C : Cas) {
    SCOPED_TRACE(std::string(C.Nom) + " = \"" + C.Valeur + "\"");
    TearDown();
    SetUp();
    DefinirCle(C.Nom, C.Valeur, C.Racine);
    EXPECT_EQ(TCustomCodage::CleParDefaut(), C.CleCodage);
    EXPECT_EQ(TLogin::CleParDefaut(), C.CleLogin);
    TPtr<TMotDePasse> MotDePasse(Create<TMotDePasse>("pw"));
    TPtr<TLogin> Login(Create<TLogin>("lg"));
    EXPECT_EQ(MotDePasse->Code().substr(0, 4), SelAttendu(C.CleCodage));
    EXPECT_EQ(Login->Code().substr(0, 4), SelAttendu(C.CleLogin));
    EXPECT_EQ(MotDePasse->Texte(), "pw");
    EXPECT_EQ(Login->Texte(), "lg");
  }
}

// Within one settings instant (a socket event of the network) the default key is read once; a write
// of this process still counts at once, another process's change from the next instant.
TEST_F(Codage, WithinOneSettingsInstantTheDefaultKeyIsReadOnce) {
  DefinirCle("Cle Codage", "AbCd");
  {
    const TInstantaneRegistre Moment;
    EXPECT_EQ(TCustomCodage::CleParDefaut(), "AbCd");
    std::filesystem::remove_all(FDossier / "machine");
    EXPECT_EQ(TCustomCodage::CleParDefaut(), "AbCd");
    // Another setting is read for itself.
    EXPECT_EQ(TLogin::CleParDefaut(), LoginIntegree);
    EXPECT_EQ(TCustomCodage::CleParDefaut(), "AbCd");
    DefinirCle("Cle Codage", "Wxyz");
    EXPECT_EQ(TCustomCodage::CleParDefaut(), "Wxyz");
    TPtr<TMotDePasse> MotDePasse(Create<TMotDePasse>("pw"));
    EXPECT_EQ(MotDePasse->Code().substr(0, 4), SelAttendu("Wxyz"));
  }
  std::filesystem::remove_all(FDossier / "machine");
  EXPECT_EQ(TCustomCodage::CleParDefaut(), CodageIntegree);
  {
    const TInstantaneRegistre Moment;
    EXPECT_EQ(TCustomCodage::CleParDefaut(), CodageIntegree);
  }
}

// --- Codes taken as they are

TEST_F(Codage, MalformedCodesDecodeWithinTheirBytes) {
  const auto& Classe = TCustomCodage::Classe<TMotDePasse>();
  for (const std::string& Code : {std::string(), std::string("a"), std::string("abcd"), std::string(4, '\0')})
    EXPECT_EQ(Classe.Decoder(Code), "") << Hex(Code);
  EXPECT_EQ(Classe.Decoder("abcde").size(), 1u);

  // No NUL: the text runs to the end, whatever its length.
  std::string SansNul;
  TEncryption::Crypter("SALTxyz", 4, SansNul);
  EXPECT_EQ(Classe.Decoder(SansNul), "xyz");
  const std::string Long = "SALT" + std::string(100, 'q');
  TEncryption::Crypter(Long, 4, SansNul);
  EXPECT_EQ(Classe.Decoder(SansNul), std::string(100, 'q'));
  // The NUL is looked for from the text part on: NULs in the salt do not end it.
  TEncryption::Crypter(std::string("\0\0\0\0ab\0cd", 9), 4, SansNul);
  EXPECT_EQ(Classe.Decoder(SansNul), "ab");
}

TEST_F(Codage, AffecterCodeAndChargerCode) {
  TPtr<TMotDePasse> Source(Create<TMotDePasse>("secret"));
  TPtr<TMotDePasse> Copie(Create<TMotDePasse>());
  EXPECT_EQ(Copie->Code(), "");
  EXPECT_EQ(Copie->Texte(), "");
  Copie->AffecterCode(Source->Code());
  EXPECT_EQ(Copie->Code(), Source->Code());
  EXPECT_EQ(Copie->Texte(), "secret");

  // A 16-byte password field of a record, as the user directory reads it.
  std::array<uint8_t, 16> Champ{};
  std::copy(Source->Code().begin(), Source->Code().end(), Champ.begin());
  TPtr<TMotDePasse> Charge(Create<TMotDePasse>());
  Charge->ChargerCode(Champ, 15);
  EXPECT_EQ(Charge->Code(), Source->Code());
  EXPECT_EQ(Charge->Texte(), "secret");

  std::array<uint8_t, 40> Tampon;
  for (std::size_t I = 0; I < Tampon.size(); ++I) Tampon[I] = static_cast<uint8_t>(I + 1);
  auto Octets = [&](std::size_t Copies, std::size_t Longueur) {
    std::string Attendu(Longueur, '\0');
    for (std::size_t I = 0; I < Copies; ++I) Attendu[I] = static_cast<char>(I + 1);
    return Attendu;
  };
  struct TCas {
    const TClass& Classe;
    std::size_t TailleTampon;
    int32_t DernierIndice;
    std::string Attendu;
  } Cas[] = {
      {TMotDePasse::StaticClass(), 40, 7, Octets(8, 16)},  // the rest is zeros
      {TMotDePasse::StaticClass(), 40, 15, Octets(16, 16)},
      {TMotDePasse::StaticClass(), 40, 16, Octets(16, 16)},  // cut to the code's last byte
      {TMotDePasse::StaticClass(), 40, 1000, Octets(16, 16)},
      {TMotDePasse::StaticClass(), 5, 15, Octets(5, 16)},  // cut to the buffer's last byte
      {TMotDePasse::StaticClass(), 40, -1, Octets(0, 16)},
      {TMotDePasse::StaticClass(), 0, 0, Octets(0, 16)},
      {TLogin::StaticClass(), 40, 35, Octets(36, 36)},
      {TLogin::StaticClass(), 40, 15, Octets(16, 36)},
  };
  for (const TCas& C : Cas) {
    SCOPED_TRACE(C.Classe.ClassName() + " " + std::to_string(C.TailleTampon) + " " + std::to_string(C.DernierIndice));
    TPtr<TCustomCodage> Objet(static_cast<TCustomCodage*>(C.Classe.Create()));
    Objet->SetTexte("remplace");
    Objet->ChargerCode(std::span<const uint8_t>(Tampon.data(), C.TailleTampon), C.DernierIndice);
    EXPECT_EQ(Hex(Objet->Code()), Hex(C.Attendu));
  }
}

// --- Serialised form

TEST_F(Codage, SerialisedFormGoldenBytesAndReadBack) {
  TPtr<TMotDePasse> MotDePasse(Create<TMotDePasse>());
  MotDePasse->AffecterCode(std::string("AB\0D\xFF", 5));
  TPtr<TBinaryFormatter> F(Create<TBinaryFormatter>());
  MotDePasse->Serialiser(F.get(), nullptr);
  EXPECT_EQ(Hex(*F), "05 00 00 00 41 42 00 44 FF");

  TPtr<TBinaryFormatter> G(Create<TBinaryFormatter>());
  G->EcrireObjet(MotDePasse.get(), nullptr);
  const std::string Nom = "0B 00 00 00 54 4D 6F 74 44 65 50 61 73 73 65";  // "TMotDePasse"
  EXPECT_EQ(Hex(*G), Nom + " 03 00 00 00 4E 49 4C 05 00 00 00 41 42 00 44 FF");

  G->SetPosition(0);
  G->SetLeverExceptions(true);
  TPtr<TObject> Lu(G->LireObjet(nullptr, &TCustomCodage::StaticClass()));
  ASSERT_NE(Lu, nullptr);
  EXPECT_EQ(Lu->ClassName(), "TMotDePasse");
  EXPECT_EQ(static_cast<TCustomCodage*>(Lu.get())->Code(), MotDePasse->Code());
  EXPECT_EQ(G->OctetsRestants(), 0);

  // An empty code is its length alone.
  TPtr<TLogin> Vide(Create<TLogin>());
  TPtr<TBinaryFormatter> H(Create<TBinaryFormatter>());
  Vide->Serialiser(H.get(), nullptr);
  EXPECT_EQ(Hex(*H), "00 00 00 00");

  // A real code travels unchanged and decodes on the other side.
  TPtr<TLogin> Login(Create<TLogin>("durand"));
  TPtr<TBinaryFormatter> I(Create<TBinaryFormatter>());
  I->EcrireObjet(Login.get(), nullptr);
  I->SetPosition(0);
  TPtr<TObject> LoginLu(I->LireObjet(nullptr, &TCustomCodage::StaticClass()));
  ASSERT_NE(LoginLu, nullptr);
  EXPECT_EQ(LoginLu->ClassName(), "TLogin");
  EXPECT_EQ(static_cast<TCustomCodage*>(LoginLu.get())->Texte(), "durand");
}

TEST_F(Codage, DamagedSerialisedForms) {
  auto Formatter = [](const std::string& Octets) {
    TPtr<TBinaryFormatter> F(Create<TBinaryFormatter>());
    F->EcrireTampon(Octets.data(), static_cast<int32_t>(Octets.size()));
    F->SetPosition(0);
    return F;
  };
  // A length beyond the bytes left is refused before anything is sized by it.
  for (const std::string& Octets : {std::string("\x10\x00\x00\x00"
                                                "abc",
                                                7),
                                    std::string("\xFF\xFF\xFF\xFF"
                                                "a",
                                                5)}) {
    SCOPED_TRACE(Hex(Octets));
    auto F = Formatter(Octets);
    TPtr<TMotDePasse> Objet(Create<TMotDePasse>());
    EXPECT_THROW(Objet->Deserialiser(F.get(), nullptr), EReadError);
  }
  // A truncated length reads as an empty code, and the read is marked short.
  auto F = Formatter(std::string("\x05\x00", 2));
  TPtr<TMotDePasse> Objet(Create<TMotDePasse>());
  Objet->AffecterCode("ancien");
  Objet->Deserialiser(F.get(), nullptr);
  EXPECT_EQ(Objet->Code(), "");
  EXPECT_TRUE(F->GetLectureIncomplete());
}

TEST(CodageModule, ClassesAreRegisteredAtStartUp) {
  EXPECT_EQ(TGestionnaireNomsDeClasse::TrouverClasse("TCustomCodage"), &TCustomCodage::StaticClass());
  EXPECT_EQ(TGestionnaireNomsDeClasse::TrouverClasse("TMotDePasse"), &TMotDePasse::StaticClass());
  EXPECT_EQ(TGestionnaireNomsDeClasse::TrouverClasse("TLogin"), &TLogin::StaticClass());
}

// --- Comparisons

TEST_F(Codage, ComparisonsOfTheClearTexts) {
  struct TCas {
    const char* A;
    const char* B;
    int8_t Attendu;
  } Cas[] = {
      {"abc", "ABC", -1},  // letter case counts: lower case first in the locale's order
      {"ABC", "abc", 1},  {"abc", "abc", 0}, {"a", "b", -1}, {"b", "a", 1},
      {"", "a", -1},      {"e", "é", -1},    {"é", "f", -1}, {"", "", 0},
  };
  for (const TCas& C : Cas) {
    SCOPED_TRACE(std::string(C.A) + " / " + C.B);
    TPtr<TMotDePasse> A(Create<TMotDePasse>(C.A));
    FHorloge->Avancer(1);
    TPtr<TLogin> B(Create<TLogin>(C.B));
    auto* Comparable = Supports<IComparable>(A.get());
    ASSERT_NE(Comparable, nullptr);
    EXPECT_EQ(Comparable->Comparer(B.get(), 0), C.Attendu);
    EXPECT_EQ(TCustomComparable::ComparerInstances(B.get(), A.get(), 0), -C.Attendu);
  }
}

TEST_F(Codage, ComparingWithAnotherKindOfObjectIsAnInvalidCast) {
  TPtr<TMotDePasse> A(Create<TMotDePasse>("abc"));
  TPtr<TRegistre> Autre(Create<TRegistre>());
  EXPECT_THROW(A->Comparer(Autre.get(), 0), EInvalidCast);
  EXPECT_THROW(A->Comparer(nullptr, 0), EInvalidCast);
}

}  // namespace
}  // namespace kz
