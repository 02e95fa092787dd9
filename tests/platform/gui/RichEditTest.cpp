// The rich-text control over Qt's text browser: HTML given before and after its window exists, read
// only or editable, scroll positions kept within the document, and the link opener's rule.
#include <gtest/gtest.h>

#include <QTextBrowser>

#include "platform/gui/ComCtrls.h"
#include "platform/gui/EnvironnementGui.h"
#include "platform/rtl/Installation.h"

namespace kz {
namespace {

TEST(RichEdit, HtmlReadOnlyAndScrollPositions) {
  TForm* F = Create<TForm>(Application());
  F->SetBounds(0, 0, 200, 100);
  auto* R = Create<TRichEdit>(F);
  R->SetParent(F);
  R->SetBounds(0, 0, 200, 100);
  R->SetHtml("<p>avant la fenêtre</p>");
  F->Show();
  EXPECT_EQ(R->Texte(), "avant la fenêtre");
  EXPECT_TRUE(R->ReadOnly());
  EXPECT_TRUE(static_cast<QTextBrowser*>(R->Widget())->isReadOnly());
  R->SetReadOnly(false);
  EXPECT_FALSE(static_cast<QTextBrowser*>(R->Widget())->isReadOnly());
  std::string Long;
  for (int I = 0; I < 40; ++I) Long += "<p>ligne " + std::to_string(I) + "</p>";
  int Defilements = 0;
  R->OnDefilement = [&](TObject*) { ++Defilements; };
  R->SetHtml(Long);
  EXPECT_GT(R->HauteurDocument(), 300);
  R->SetPositions(0, 50);
  EXPECT_EQ(R->PositionVerticale(), 50);
  EXPECT_GT(Defilements, 0);
  R->SetPositions(0, 100000);  // kept within the document
  EXPECT_LT(R->PositionVerticale(), R->HauteurDocument());
  R->SetHtml("<p>court</p>");  // from the top again
  EXPECT_EQ(R->PositionVerticale(), 0);
  F->Free();
}

TEST(RichEdit, OnlyWebAndMailLinksReachTheOpener) {
  std::vector<std::string> Ouverts;
  const TInstallation<DefinirOuvreurUrl> Ouvreur([&](const std::string& Url) {
    Ouverts.push_back(Url);
    return true;
  });
  struct TCas {
    const char* Url;
    bool Ouvert;
  };
  const TCas Cas[] = {
      {"http://a.fr", true},   {"https://a.fr", true}, {"mailto:x@a.fr", true}, {"MailTo:x@a.fr", true},
      {"mailto:", false},      {"file:///etc", false}, {"ftp://a.fr", false},   {"javascript:alert()", false},
      {"a.fr/http://b", false}};
  for (const TCas& K : Cas) EXPECT_EQ(OuvrirUrl(K.Url), K.Ouvert) << K.Url;
  EXPECT_EQ(Ouverts.size(), 4u);
}

}  // namespace
}  // namespace kz
