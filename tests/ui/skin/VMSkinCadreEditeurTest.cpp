// The editor frame's rules: its scroll bars for a document, and the links it opens.
#include <gtest/gtest.h>

#include "ui/skin/VMSkinCadreEditeur.h"

namespace kz {
namespace {

TEST(CadreEditeur, ScrollBarsFollowTheDocument) {
  // A document taller than the frame shows both bars; the editor shrinks by 18 pixels each way.
  const TAscenseursEditeur A = CalculerAscenseursEditeur(422, 288, 4320, 600, 0, 40);
  EXPECT_TRUE(A.Vertical);
  EXPECT_TRUE(A.Horizontal);
  EXPECT_EQ(A.LargeurEditeur, 404);
  EXPECT_EQ(A.HauteurEditeur, 270);
  EXPECT_EQ(A.HauteurBarreV, 270);
  EXPECT_EQ(A.PageV, 270 * 288 / 600);
  EXPECT_EQ(A.MaxV, 600 + 129 - 270);
  EXPECT_EQ(A.PetitPasV, 129);
  EXPECT_EQ(A.GrandPasV, 4320);
  EXPECT_EQ(A.PositionV, 40);
  EXPECT_EQ(A.LargeurBarreH, 404);
  EXPECT_EQ(A.MaxH, 422);
  EXPECT_EQ(A.PageH, 404 * 422 / 404);
  // A document that fits: no bar, the editor takes the frame.
  const TAscenseursEditeur B = CalculerAscenseursEditeur(422, 288, 4320, 288, 0, 0);
  EXPECT_EQ(B, (TAscenseursEditeur{false, false, 422, 288}));
}

TEST(CadreEditeur, EmptyOrUnsizedDocumentsDivideByNothing) {
  EXPECT_EQ(CalculerAscenseursEditeur(0, 0, 0, 0, 0, 0), (TAscenseursEditeur{false, false, 0, 0}));
  // A frame of no height below a document: a bar with an empty page, never a division by zero.
  const TAscenseursEditeur A = CalculerAscenseursEditeur(18, -5, 0, 1, 0, 0);
  EXPECT_TRUE(A.Vertical);
  EXPECT_EQ(A.LargeurEditeur, 0);
  EXPECT_EQ(A.PageH, 0);
}

TEST(CadreEditeur, OnlyWebAndMailLinksOpen) {
  struct TCas {
    const char* Url;
    bool Ouvrable;
  };
  const TCas Cas[] = {
      {"http://exemple.fr/aide", true},
      {"https://exemple.fr", true},
      {"HTTPS://EXEMPLE.FR", true},
      {"mailto:support@exemple.fr", true},
      {"file:///etc/passwd", false},
      {"javascript:alert(1)", false},
      {"/usr/bin/xterm", false},
      {"ftp://exemple.fr", false},
      {"vnc://http://x", false},
      {"http:", false},
      {"", false},
      {" http://exemple.fr", false},
  };
  for (const TCas& K : Cas) EXPECT_EQ(LienOuvrable(K.Url), K.Ouvrable) << K.Url;
}

}  // namespace
}  // namespace kz
