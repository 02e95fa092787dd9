/*
 * Checks IPv4 addresses and end points: lenient and strict parsing, splitting into octets, byte
 * order, and the bytes an end point has as a socket address and in a binary stream. Most checks
 * compare with literal texts or bytes, so they pin the format itself and not just a round trip.
 * The stream tests write an end point, move the formatter back and read it into another object,
 * first by a direct call and then as an object found by its class name.
 */
#include <arpa/inet.h>
#include <gtest/gtest.h>

#include <cstring>

#include "framework/Formatter.h"
#include "framework/GestionnaireNomsDeClasse.h"
#include "network/transport/VMIPAddress.h"
#include "network/transport/VMIPEndPoint.h"

namespace kz {
namespace {

TEST(TIPAddress, ParsingTable) {
  struct TCas {
    const char* Texte;
    const char* Attendu;  // null: not an address
  };
  const TCas Table[] = {
      {"192.168.1.10", "192.168.1.10"},
      {"  192.168.1.10  ", "192.168.1.10"},
      {"192. 168 .1.10", "192.168.1.10"},
      {"255.255.255.255", "255.255.255.255"},
      {"0.0.0.0", "0.0.0.0"},
      {"010.000.000.001", "10.0.0.1"},  // leading zeros are decimal, never octal
      {"10.0.0", nullptr},
      {"10.0.0.256", nullptr},
      {"10..0.1", nullptr},
      {"10.0.0.1.", nullptr},
      {"1.2.3.4.5", nullptr},
      {"0x7f.0.0.1", nullptr},
      {"167772161", nullptr},
      {"-1.0.0.1", nullptr},
      {"10.0.0.1\t", nullptr},
      {"", nullptr},
  };
  for (const auto& Cas : Table) {
    const auto Adresse = AdresseDepuisTexte(Cas.Texte);
    if (Cas.Attendu) {
      ASSERT_TRUE(Adresse.has_value()) << Cas.Texte;
      EXPECT_EQ(Adresse->VersTexte(), Cas.Attendu) << Cas.Texte;
    } else {
      EXPECT_FALSE(Adresse.has_value()) << Cas.Texte;
    }
  }
}

// Unlike AdresseDepuisTexte, this check refuses blanks around the address. Leading zeros pass
// whatever their number, and 99999999999 has to be refused rather than wrapped into 32 bits.
TEST(TIPAddress, StrictValidity) {
  const std::pair<const char*, bool> Table[] = {
      {"10.0.0.1", true},          {"010.000.000.001", true}, {"255.255.255.255", true}, {"0000000.0.0.0", true},
      {"10.0.0", false},           {"10.0.0.256", false},     {"10..0.1", false},        {" 10.0.0.1", false},
      {"+10.0.0.1", false},        {"10.0.0.1 ", false},      {"a.b.c.d", false},        {"", false},
      {"99999999999.0.0.1", false}};
  for (auto [Texte, Valide] : Table) EXPECT_EQ(EstAdresseIpValide(Texte), Valide) << Texte;
}

TEST(TIPAddress, NetworkOrderValueAndConstants) {
  EXPECT_EQ(AdresseBoucleLocale().Adresse(), htonl(0x7F000001));
  EXPECT_EQ(TIPAddress(inet_addr("192.168.1.10")).VersTexte(), "192.168.1.10");
  EXPECT_EQ(AdresseDiffusion().Adresse(), 0xFFFFFFFFu);
  EXPECT_EQ(AdresseQuelconque().Adresse(), 0u);
  EXPECT_EQ(AdresseQuelconque().Famille(), 2);
  // Loopback is the whole 127 block, so the first octet alone decides.
  EXPECT_TRUE(AdresseDepuisTexte("127.8.9.10")->EstBoucleLocale());
  EXPECT_FALSE(AdresseDepuisTexte("128.0.0.1")->EstBoucleLocale());
  EXPECT_EQ(PortVersReseau(49300), htons(49300));
  EXPECT_EQ(PortVersHote(htons(49300)), 49300);
}

TEST(TIPAddress, DecomposerGivesTheFirstOctetFirst) {
  int32_t A, B, C, D;
  DecomposerAdresseIp("192.168.1.20", A, B, C, D);
  EXPECT_EQ((std::array<int32_t, 4>{A, B, C, D}), (std::array<int32_t, 4>{192, 168, 1, 20}));
  // Splitting only converts, it does not check ranges: 300 comes out as it is, where parsing
  // refuses 256.
  DecomposerAdresseIp("010.0.0.300", A, B, C, D);
  EXPECT_EQ(A, 10);
  EXPECT_EQ(D, 300);

  try {
    DecomposerAdresseIp("1.2.x.4", A, B, C, D);
    FAIL();
  } catch (const EConvertError& E) {
    EXPECT_EQ(E.Message(), "'x' is not a valid integer value");
  }
  // A missing fourth part and hexadecimal notation both throw, as a letter does.
  EXPECT_THROW(DecomposerAdresseIp("1.2.3", A, B, C, D), EConvertError);
  EXPECT_THROW(DecomposerAdresseIp("1.2.3.0x4", A, B, C, D), EConvertError);
}

TEST(TIPAddress, ExtraireJeton) {
  std::string Texte = "10.0.0.1", Jeton;
  // The token is cut from the front of the text together with its separator. Without a separator
  // the whole text is the token and nothing remains.
  ExtraireJetonIp(Texte, '.', Jeton);
  EXPECT_EQ(Jeton, "10");
  EXPECT_EQ(Texte, "0.0.1");
  Texte = "sans";
  ExtraireJetonIp(Texte, '.', Jeton);
  EXPECT_EQ(Jeton, "sans");
  EXPECT_EQ(Texte, "");
  Texte = ".x";
  ExtraireJetonIp(Texte, '.', Jeton);
  EXPECT_EQ(Jeton, "");
  EXPECT_EQ(Texte, "x");
}

TEST(TIPEndPoint, TextSocketAddressAndSerialisedBytes) {
  TIPEndPoint Point(*AdresseDepuisTexte("10.0.0.1"), 49300);
  EXPECT_EQ(Point.VersTexte(), "10.0.0.1:49300");
  EXPECT_EQ(Point.Famille(), 2);

  const sockaddr_in S = Point.VersSockAddr();
  ASSERT_EQ(sizeof S, 16u);
  uint8_t Octets[16];
  std::memcpy(Octets, &S, 16);
  // 49300 is 0xC094 and goes high byte first; the family is in host order, so its 2 comes first on
  // a little-endian machine.
  const uint8_t Attendu[16] = {2, 0, 0xC0, 0x94, 10, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0};
  EXPECT_EQ(std::memcmp(Octets, Attendu, 16), 0);

  TPtr<TBinaryFormatter> F(Create<TBinaryFormatter>());
  // Six bytes: four of address and two of port, both in network order, without the family.
  Point.Serialiser(F.get(), nullptr);
  ASSERT_EQ(F->GetTaille(), 6);
  EXPECT_EQ(std::vector<uint8_t>(F->GetMemoire(), F->GetMemoire() + 6),
            (std::vector<uint8_t>{10, 0, 0, 1, 0xC0, 0x94}));

  TIPEndPoint Relu;
  F->SetPosition(0);
  Relu.Deserialiser(F.get(), nullptr);
  EXPECT_EQ(Relu.VersTexte(), "10.0.0.1:49300");

  // Cut short: the formatter says so and the value is left as it was.
  TIPEndPoint Intact(inet_addr("1.2.3.4"), 7);
  // From position 1 five bytes remain, enough for the address but not for the port; the address
  // alone must not be taken over.
  F->SetPosition(1);
  Intact.Deserialiser(F.get(), nullptr);
  EXPECT_TRUE(F->GetLectureIncomplete());
  EXPECT_EQ(Intact.VersTexte(), "1.2.3.4:7");
}

TEST(TIPEndPoint, TravelsByNameInTheObjectStream) {
  // The object stream finds the class by this name, so reading back depends on the registration.
  EXPECT_EQ(TGestionnaireNomsDeClasse::TrouverClasse("TIPEndPoint"), &TIPEndPoint::StaticClass());
  TIPEndPoint Point(*AdresseDepuisTexte("192.168.1.10"), 80);
  TPtr<TBinaryFormatter> F(Create<TBinaryFormatter>());
  F->EcrireObjet(&Point, nullptr);
  F->SetPosition(0);
  TPtr<TObject> Relu(F->LireObjet(nullptr, &TIPEndPoint::StaticClass()));
  ASSERT_NE(Relu, nullptr);
  EXPECT_EQ(static_cast<TIPEndPoint*>(Relu.get())->VersTexte(), "192.168.1.10:80");
}

}  // namespace
}  // namespace kz
