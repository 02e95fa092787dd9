// The stored form of a help box: its bytes in the object stream, read back whole, and a damaged or
// foreign stream refused rather than half read.
#include <gtest/gtest.h>

#include "OctetsFlux.h"
#include "framework/EtatTraductionEditeur.h"

namespace kz {
namespace {

using essai::TOctetsAttendus;

TPtr<TEtatTraductionEditeur> EtatEssai() {
  TPtr<TEtatTraductionEditeur> E(Create<TEtatTraductionEditeur>());
  E->Header = {480, 320, 1, 2, 3, 4};
  E->TexteRiche = "<p>Aide \xE9t\xE9</p>";
  E->Titre = "Aide - Essai";
  E->LargeurEditeur = 400;
  E->HauteurEditeur = 200;
  E->Types = {{{false, 0}, {true, 0x0100}, {false, 0x0100}, {true, 0x0060}, {true, 0x0100}}};
  E->TypeCourant = 3;
  return E;
}

TEST(EtatTraductionEditeur, ItsBytesInTheObjectStream) {
  TOctetsAttendus A;
  A.Objet("TEtatTraductionEditeur");
  for (int32_t V : {480, 320, 1, 2, 3, 4}) A.Entier(V);
  A.Chaine("<p>Aide \xE9t\xE9</p>").Chaine("Aide - Essai").Entier(400).Entier(200);
  // Possible, then the buttons as a little-endian Word, per kind.
  A.Octet(0).Octet(0x00).Octet(0x00);
  A.Octet(1).Octet(0x00).Octet(0x01);
  A.Octet(0).Octet(0x00).Octet(0x01);
  A.Octet(1).Octet(0x60).Octet(0x00);
  A.Octet(1).Octet(0x00).Octet(0x01);
  A.Octet(3);
  const std::string Octets = EtatEssai()->VersFlux();
  EXPECT_EQ(Octets, A.Texte());
  // The framing, spelled out: the class name's length and the first bytes of its name.
  EXPECT_EQ(Octets.substr(0, 8), std::string("\x16\x00\x00\x00TEta", 8));
}

TEST(EtatTraductionEditeur, ReadBackWhole) {
  const std::string Octets = EtatEssai()->VersFlux();
  TPtr<TEtatTraductionEditeur> Lu(TEtatTraductionEditeur::DepuisFlux(Octets));
  ASSERT_TRUE(Lu);
  const TPtr<TEtatTraductionEditeur> E = EtatEssai();
  EXPECT_EQ(Lu->Header, E->Header);
  EXPECT_EQ(Lu->TexteRiche, E->TexteRiche);
  EXPECT_EQ(Lu->Titre, E->Titre);
  EXPECT_EQ(Lu->LargeurEditeur, 400);
  EXPECT_EQ(Lu->HauteurEditeur, 200);
  EXPECT_EQ(Lu->Types, E->Types);
  EXPECT_EQ(Lu->TypeCourant, 3);
}

TEST(EtatTraductionEditeur, ADamagedOrForeignStreamIsRefused) {
  const std::string Octets = EtatEssai()->VersFlux();
  // Cut anywhere: nothing is answered.
  for (std::size_t Taille = 0; Taille < Octets.size(); ++Taille)
    EXPECT_FALSE(TPtr<TEtatTraductionEditeur>(TEtatTraductionEditeur::DepuisFlux(Octets.substr(0, Taille)))) << Taille;
  // Bytes left over, a kind beyond the help kind, a text's length beyond the stream.
  EXPECT_FALSE(TPtr<TEtatTraductionEditeur>(TEtatTraductionEditeur::DepuisFlux(Octets + "x")));
  std::string Genre = Octets;
  Genre.back() = 5;
  EXPECT_FALSE(TPtr<TEtatTraductionEditeur>(TEtatTraductionEditeur::DepuisFlux(Genre)));
  std::string Longueur = Octets;
  const std::size_t Texte = 4 + 22 + 4 + 3 + 24;  // the rich text's length
  Longueur[Texte + 3] = 0x7F;
  EXPECT_FALSE(TPtr<TEtatTraductionEditeur>(TEtatTraductionEditeur::DepuisFlux(Longueur)));
  // A text that is no stream of this class: the former text form of a form resource.
  EXPECT_FALSE(TPtr<TEtatTraductionEditeur>(
      TEtatTraductionEditeur::DepuisFlux("object Aide: TVMTraductionEditeur\r\n  Titre = 'Aide'\r\nend\r\n")));
}

}  // namespace
}  // namespace kz
