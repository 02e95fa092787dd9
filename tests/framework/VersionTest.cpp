/*
 * Checks how versions compare, how they are stored as a fixed block of bytes, and the messages
 * some modules send when started and stopped. The comparisons are driven by tables of cases that
 * vary the number of parts looked at. The storage test builds the expected bytes by hand, then
 * reads them back through TypeVersion::Decoder.
 */
#include <gtest/gtest.h>

#include <vector>

#include "framework/ModulesFramework.h"
#include "framework/Version.h"
#include "platform/rtl/Installation.h"
#include "platform/rtl/Modules.h"

namespace kz {

namespace {

TypeVersion Version(uint32_t A, uint32_t B, uint32_t C, uint32_t D, const char* Nom = "") {
  TypeVersion V;
  V.Nom = Nom;
  V.Parties = {A, B, C, D};
  return V;
}

TEST(Version, VersionsEgalesComparesTheFirstPartsOnly) {
  const TypeVersion A = Version(1, 2, 3, 4, "A");
  struct {
    TypeVersion B;
    int32_t NombreParties;
    bool Attendu;
  } const Cas[] = {
      {Version(1, 2, 3, 4, "B"), 0, false},                                       // 0 parts: never equal
      {Version(1, 2, 3, 4), -1, false},     {Version(1, 2, 3, 4, "B"), 4, true},  // names never count
      {Version(1, 2, 3, 9), 3, true},                                             // the fourth part is ignored
      {Version(1, 2, 3, 9), 4, false},      {Version(1, 2, 3, 9), 5, true},       // 5 and more compare three parts
      {Version(1, 2, 9, 4), 5, false},      {Version(1, 9, 9, 9), 1, true},
      {Version(1, 9, 9, 9), 2, false},      {Version(0, 2, 3, 4), 1, false},
  };
  for (const auto& C : Cas) EXPECT_EQ(VersionsEgales(A, C.B, C.NombreParties), C.Attendu) << C.NombreParties;
}

TEST(Version, VersionInferieureAndVersionEgalePartiesFollowTheSameIndexRules) {
  struct {
    TypeVersion V;
    TypePartiesVersion P;
    // The index of the last part compared, not a count: 2 covers three parts, 3 covers all four.
    // With -1 nothing is compared and both answers are false.
    int32_t DernierIndice;
    bool Inferieure, Egale;
  } const Cas[] = {
      {Version(1, 2, 3, 4), {1, 2, 3, 5}, 3, true, false},
      {Version(1, 2, 3, 4), {1, 2, 3, 5}, 2, false, true},
      {Version(1, 2, 3, 4), {1, 2, 3, 5}, 4, false, true},  // 4 and more: three parts
      {Version(1, 2, 3, 4), {1, 2, 3, 4}, 3, false, true},
      {Version(1, 2, 3, 4), {1, 3, 0, 0}, 1, true, false},
      {Version(1, 2, 3, 4), {1, 3, 0, 0}, 0, false, true},
      {Version(1, 2, 3, 4), {0, 9, 9, 9}, 3, false, false},  // the first difference decides
      {Version(1, 2, 3, 4), {1, 2, 3, 4}, -1, false, false},
      {Version(0x80000000u, 0, 0, 0), {1, 0, 0, 0}, 0, false, false},  // unsigned, not signed
      {Version(1, 0, 0, 0), {0xFFFFFFFFu, 0, 0, 0}, 0, true, false},
      {Version(1, 2, 3, 4), {1, 2, 3, 5}, INT32_MAX, false, true},
  };
  for (const auto& C : Cas) {
    EXPECT_EQ(VersionInferieure(C.V, C.P, C.DernierIndice), C.Inferieure) << C.DernierIndice;
    EXPECT_EQ(VersionEgaleParties(C.V, C.P, C.DernierIndice), C.Egale) << C.DernierIndice;
  }
}

TEST(Version, EncodesAs272Bytes) {
  // The last part has four different bytes, so a wrong byte order would show; 0x01020304 is stored
  // as 4, 3, 2, 1.
  const auto Octets = Version(1, 2, 3, 0x01020304, "KZ 2008").Encoder();
  ASSERT_EQ(Octets.size(), 272u);
  // 272 is 256 bytes for the name, a length byte and up to 255 characters, plus four parts of 4
  // bytes each.
  std::vector<uint8_t> Attendu(272, 0);
  Attendu[0] = 7;
  for (int I = 0; I < 7; ++I) Attendu[1 + I] = static_cast<uint8_t>("KZ 2008"[I]);
  const uint8_t Parties[16] = {1, 0, 0, 0, 2, 0, 0, 0, 3, 0, 0, 0, 4, 3, 2, 1};
  std::copy(std::begin(Parties), std::end(Parties), Attendu.begin() + 256);
  EXPECT_EQ(std::vector<uint8_t>(Octets.begin(), Octets.end()), Attendu);

  // Bytes after the name are padding, whatever they hold.
  std::vector<uint8_t> Lus = Attendu;
  // Lies past the 7 characters of the name, which end at offset 7, and before the parts at offset
  // 256.
  Lus[200] = 0xAA;
  const TypeVersion V = TypeVersion::Decoder(Lus);
  EXPECT_EQ(V.Nom, "KZ 2008");
  EXPECT_EQ(V.Parties, (TypePartiesVersion{1, 2, 3, 0x01020304}));
  // One byte short of the full block is enough to be refused.
  Lus.resize(271);
  EXPECT_THROW(TypeVersion::Decoder(Lus), EReadError);
}

TEST(Version, ModulesAnnounceThemselves) {
  TListeModules Liste;
  AjouterModulesFramework(Liste);
  std::vector<std::string> Messages;
  {
    // Collects the messages in order; it refers to Messages, which is therefore declared outside
    // the block.
    const TInstallation<DefinirRecepteurMessageDebug> Recepteur(
        [&](const std::string& Texte) { Messages.push_back(Texte); });
    for (const auto& Module : Liste)
      if (Module.Nom == "Version" || Module.Nom == "VMDirectory" || Module.Nom == "VMPath") {
        // Either hook may be empty, so each is tested before the call. Both run before the next
        // module, which gives the paired order expected below.
        if (Module.Initialisation) Module.Initialisation();
        if (Module.Finalisation) Module.Finalisation();
      }
  }
  // Version announces only its start, so it has one message where the two others have two.
  EXPECT_EQ(Messages, (std::vector<std::string>{
                          "Initialisation du module Version.",
                          "Initialisation du module VMDirectory.",
                          "Finalisation du module VMDirectory.",
                          "Initialisation du module VMPath.",
                          "Finalisation du module VMPath.",
                      }));
}

}  // namespace
}  // namespace kz
