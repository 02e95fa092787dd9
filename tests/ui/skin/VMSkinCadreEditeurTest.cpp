// The editor frame's rules: its scroll bars for a document, and the links it opens.
#include <gtest/gtest.h>

#include "ui/skin/VMSkinCadreEditeur.h"

namespace kz {
namespace {

TEST(CadreEditeur, ScrollBarsFollowTheDocument) {
  // A document taller than the frame: both bars, the editor 18 pixels smaller each way. The vertical
  // bar leaves the corner to the horizontal one (288 - 18); its page is the bar's part of the frame's
  // part of the document (270 x 288 / 600), its range the document and a page less the editor
  // (600 + 129 - 270), its large change the frame's height in twips. The horizontal bar leaves the
  // corner too (422 - 18); its range is the frame's width, its page the bar over the editor's part of
  // the frame (404 x 422 / 404).
  EXPECT_EQ(CalculerAscenseursEditeur(422, 288, 4320, 600, 30, 40),
            (TAscenseursEditeur{true, true, 404, 270, 270, 129, 600 + 129 - 270, 129, 4320, 40, 404, 422, 422, 30}));
  // A document that fits: no bar, the editor takes the frame.
  EXPECT_EQ(CalculerAscenseursEditeur(422, 288, 4320, 288, 0, 0), (TAscenseursEditeur{false, false, 422, 288}));
}

TEST(CadreEditeur, TheHorizontalBarShowsExactlyWithTheVertical) {
  struct TCas {
    int32_t HauteurDocument;
    bool Barres;
    const char* Quoi;
  };
  const TCas Cas[] = {
      {288, false, "fits exactly"},
      {289, true, "one pixel too high"},
      {271, false, "fits the frame, though not the editor the horizontal bar would leave"},
      {100, false, "low"},
      {0, false, "empty"},
  };
  for (const TCas& K : Cas) {
    const TAscenseursEditeur A = CalculerAscenseursEditeur(422, 288, 4320, K.HauteurDocument, 0, 0);
    EXPECT_EQ(A.Vertical, K.Barres) << K.Quoi;
    EXPECT_EQ(A.Horizontal, K.Barres) << K.Quoi;
    EXPECT_EQ(A.LargeurEditeur, 422 - (K.Barres ? 18 : 0)) << K.Quoi;
    EXPECT_EQ(A.HauteurEditeur, 288 - (K.Barres ? 18 : 0)) << K.Quoi;
  }
}

TEST(CadreEditeur, EmptyOrUnsizedDocumentsDivideByNothing) {
  EXPECT_EQ(CalculerAscenseursEditeur(0, 0, 0, 0, 0, 0), (TAscenseursEditeur{false, false, 0, 0}));
  // A frame of no height below a document: bars with empty pages, never a division by zero.
  const TAscenseursEditeur A = CalculerAscenseursEditeur(18, -5, 0, 1, 0, 0);
  EXPECT_TRUE(A.Vertical);
  EXPECT_EQ(A.LargeurEditeur, 0);
  EXPECT_EQ(A.PageH, 0);
  // A frame narrower than the vertical bar: an empty horizontal page.
  const TAscenseursEditeur B = CalculerAscenseursEditeur(10, 0, 0, 1, 0, 0);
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
