// The editor frame's rules: its scroll bars for a document, and the links it opens.
#include <gtest/gtest.h>

#include "ui/skin/VMSkinCadreEditeur.h"

namespace kz {
namespace {

TEST(CadreEditeur, ScrollBarsFollowTheDocument) {
  // A document taller than the frame whose text wraps to the editor's width (404 pixels once the
  // vertical bar is there): the vertical bar alone, as high as the frame, the editor 18 pixels
  // narrower. Its page is the frame's part of the document (288 x 288 / 600), its range what is out
  // of sight (600 - 288), its large change the frame's height in twips.
  EXPECT_EQ(CalculerAscenseursEditeur(422, 288, 4320, 404, 600, 0, 40),
            (TAscenseursEditeur{true, false, 404, 288, 288, 138, 600 + 138 - 288, 138, 4320, 40}));
  // Something 700 pixels wide that cannot wrap: both bars, the editor 18 pixels smaller each way; the
  // horizontal page is the editor's part of the document (404 x 404 / 700), its range what the editor
  // does not show (700 - 404).
  EXPECT_EQ(CalculerAscenseursEditeur(422, 288, 4320, 700, 600, 30, 40),
            (TAscenseursEditeur{true, true, 404, 270, 270, 129, 600 + 129 - 270, 129, 4320, 40, 404, 233,
                                700 + 233 - 404, 30}));
  // A document that fits: no bar, the editor takes the frame.
  EXPECT_EQ(CalculerAscenseursEditeur(422, 288, 4320, 422, 288, 0, 0), (TAscenseursEditeur{false, false, 422, 288}));
}

TEST(CadreEditeur, EachBarShowsForItsOwnDirection) {
  struct TCas {
    int32_t LargeurDocument, HauteurDocument;
    bool Vertical, Horizontal;
    const char* Quoi;
  };
  const TCas Cas[] = {
      {422, 288, false, false, "fits exactly"},
      {404, 289, true, false, "one pixel too high, wraps once the vertical bar is there"},
      {423, 200, false, true, "one pixel too wide, low enough to keep its height above the bar"},
      {423, 271, true, true, "too wide, and the horizontal bar would hide its last pixel"},
      {423, 270, false, true, "too wide, and its height just above the horizontal bar"},
      {405, 289, true, true, "wider than the editor the vertical bar leaves"},
      {0, 0, false, false, "empty"},
  };
  for (const TCas& K : Cas) {
    const TAscenseursEditeur A = CalculerAscenseursEditeur(422, 288, 4320, K.LargeurDocument, K.HauteurDocument, 0, 0);
    EXPECT_EQ(A.Vertical, K.Vertical) << K.Quoi;
    EXPECT_EQ(A.Horizontal, K.Horizontal) << K.Quoi;
    EXPECT_EQ(A.LargeurEditeur, 422 - (K.Vertical ? 18 : 0)) << K.Quoi;
    EXPECT_EQ(A.HauteurEditeur, 288 - (K.Horizontal ? 18 : 0)) << K.Quoi;
  }
}

TEST(CadreEditeur, EmptyOrUnsizedDocumentsDivideByNothing) {
  EXPECT_EQ(CalculerAscenseursEditeur(0, 0, 0, 0, 0, 0, 0), (TAscenseursEditeur{false, false, 0, 0}));
  // A frame of no height below a document: a bar with an empty page, never a division by zero.
  const TAscenseursEditeur A = CalculerAscenseursEditeur(18, -5, 0, 0, 1, 0, 0);
  EXPECT_TRUE(A.Vertical);
  EXPECT_EQ(A.LargeurEditeur, 0);
  EXPECT_EQ(A.PageH, 0);
  // A frame narrower than the vertical bar beside a document of no width: an empty horizontal page.
  const TAscenseursEditeur B = CalculerAscenseursEditeur(10, 0, 0, 0, 1, 0, 0);
  EXPECT_TRUE(B.Horizontal);
  EXPECT_EQ(B.PageH, 0);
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
