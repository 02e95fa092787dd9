// The help box over the rich-text editor frame: an HTML help text shown read only (editable in design
// mode), the links a reader clicks opened only for web and mail targets, the frame's scroll bars
// following a long document, and the help box's reference picture.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMouseEvent>
#include <QTextBrowser>

#include "platform/gui/EnvironnementGui.h"
#include "platform/gui/ImagesReference.h"
#include "platform/rtl/Installation.h"
#include "ui/skin/VMMrFicheEditeur.h"
#include "ui/skin/VMbsSkinCtrls.h"

namespace kz {
namespace {

const char* const TexteAide =
    "<p style='font-family:Arial;font-size:9pt'><b>Les utilisateurs</b></p>"
    "<p style='font-family:Arial;font-size:9pt'>Chaque utilisateur appartient à un profil qui fixe ses droits. "
    "Un administrateur peut créer, modifier ou supprimer les utilisateurs depuis cet écran.</p>"
    "<p style='font-family:Arial;font-size:9pt'>Pour en savoir plus : "
    "<a href='https://aide.velmora.fr/utilisateurs'>l'aide en ligne</a>.</p>";

TVMMrFicheEditeur* CreerAide(const std::string& Html, const std::string& Titre = "") {
  return Create<TVMMrFicheEditeur>(Application(), VMMVisualisation, nullptr, Html, Titre);
}

// A click on the viewport of the frame's editor, at (X, Y).
void CliquerTexte(TVMSkinCadreEditeur& Cadre, int X, int Y) {
  QWidget* Vue = static_cast<QTextBrowser*>(Cadre.Editeur()->Widget())->viewport();
  const QPointF P(X, Y);
  QMouseEvent Appui(QEvent::MouseButtonPress, P, Vue->mapToGlobal(P), Qt::LeftButton, Qt::LeftButton, {});
  QApplication::sendEvent(Vue, &Appui);
  QMouseEvent Relache(QEvent::MouseButtonRelease, P, Vue->mapToGlobal(P), Qt::LeftButton, Qt::NoButton, {});
  QApplication::sendEvent(Vue, &Relache);
}

TEST(MrFicheEditeur, ShowsAnHtmlHelpTextReadOnlyAndEditableInDesignMode) {
  TPtr<TVMMrFicheEditeur> B(CreerAide(TexteAide));
  ASSERT_NE(B->Cadre(), nullptr);
  EXPECT_EQ(B->Cadre()->TypeEditeur(), VMAide);
  EXPECT_NE(B->Bouton(VMBFermer), nullptr);
  B->Show();
  EXPECT_NE(B->Cadre()->Editeur()->Texte().find("Chaque utilisateur appartient"), std::string::npos);
  EXPECT_TRUE(B->Cadre()->Editeur()->ReadOnly());
  B->SetMode(VMMConception);
  EXPECT_FALSE(B->Cadre()->Editeur()->ReadOnly());
  EXPECT_FALSE(B->ChargerAide("AIDEABSENTE"));
  EXPECT_NE(B->Cadre()->Editeur()->Texte().find("Chaque utilisateur"), std::string::npos) << "left as it was";
}

TEST(MrFicheEditeur, AClickedLinkOpensOnlyForWebAndMailTargets) {
  std::vector<std::string> Ouverts;
  const TInstallation<DefinirOuvreurUrl> Ouvreur([&](const std::string& Url) {
    Ouverts.push_back(Url);
    return true;
  });
  TPtr<TVMMrFicheEditeur> B(CreerAide(""));
  B->Show();
  const char* const Cibles[] = {"http://velmora.fr/",
                                "https://aide.velmora.fr/a",
                                "mailto:support@velmora.fr",
                                "HTTPS://VELMORA.FR/",
                                "file:///etc/passwd",
                                "javascript:alert(1)",
                                "ftp://velmora.fr/",
                                "/usr/bin/xterm",
                                "http:"};
  for (const char* Cible : Cibles) {
    B->Cadre()->SetTexteHtml(std::string("<a href='") + Cible + "'>LIENLIENLIENLIENLIEN</a>");
    CliquerTexte(*B->Cadre(), 20, 10);
  }
  EXPECT_EQ(Ouverts, (std::vector<std::string>{"http://velmora.fr/", "https://aide.velmora.fr/a",
                                               "mailto:support@velmora.fr", "https://velmora.fr/"}));
}

TEST(MrFicheEditeur, ALongDocumentShowsTheVerticalBarWhichFollowsTheEditor) {
  TPtr<TVMMrFicheEditeur> B(CreerAide(""));
  B->Show();
  TVMSkinCadreEditeur* C = B->Cadre();
  EXPECT_FALSE(C->ScrollBarVert()->Visible());
  EXPECT_EQ(C->Editeur()->Width(), C->Width());
  // Long paragraphs that wrap: nothing is wider than the editor, so no horizontal bar.
  std::string Long;
  for (int I = 0; I < 60; ++I)
    Long += "<p>Paragraphe " + std::to_string(I) +
            " : un texte assez long pour passer à la ligne plusieurs fois dans la largeur du cadre.</p>";
  C->SetTexteHtml(Long);
  EXPECT_TRUE(C->ScrollBarVert()->Visible());
  EXPECT_FALSE(C->ScrollBarHor()->Visible());
  EXPECT_EQ(C->Editeur()->Width(), C->Width() - 18);
  EXPECT_EQ(C->Editeur()->Height(), C->Height());
  EXPECT_EQ(C->ScrollBarVert()->Height(), C->Height());
  C->ScrollBarVert()->SetValue(100);  // as the user moves it
  EXPECT_EQ(C->Editeur()->PositionVerticale(), 100);
  C->Editeur()->SetPositions(0, 40);  // the editor scrolled by itself
  EXPECT_EQ(C->ScrollBarVert()->Value(), 40);
  C->SetTexteHtml("<p>court</p>");
  EXPECT_FALSE(C->ScrollBarVert()->Visible());
  EXPECT_EQ(C->Editeur()->Width(), C->Width());
}

TEST(MrFicheEditeur, ALineThatCannotWrapShowsTheHorizontalBar) {
  TPtr<TVMMrFicheEditeur> B(CreerAide(""));
  B->Show();
  TVMSkinCadreEditeur* C = B->Cadre();
  // A line kept whole, wider than the frame, in a document higher than it: both bars.
  std::string Texte = "<pre>" + std::string(150, 'M') + "</pre>";
  for (int I = 0; I < 60; ++I) Texte += "<p>Ligne " + std::to_string(I) + "</p>";
  C->SetTexteHtml(Texte);
  EXPECT_TRUE(C->ScrollBarVert()->Visible());
  EXPECT_TRUE(C->ScrollBarHor()->Visible());
  EXPECT_EQ(C->Editeur()->Width(), C->Width() - 18);
  EXPECT_EQ(C->Editeur()->Height(), C->Height() - 18);
  // The bar reaches the end of the line: its range is what the editor does not show.
  const int32_t Hors = C->Editeur()->LargeurDocument() - C->Editeur()->Width();
  EXPECT_GT(Hors, 0);
  EXPECT_EQ(C->ScrollBarHor()->MaxValue() - C->ScrollBarHor()->PageSize(), Hors);
  C->ScrollBarHor()->SetValue(Hors);  // as the user moves it
  EXPECT_EQ(C->Editeur()->PositionHorizontale(), Hors);
  // The same line alone, in a low document: the horizontal bar alone.
  C->SetTexteHtml("<pre>" + std::string(150, 'M') + "</pre>");
  EXPECT_FALSE(C->ScrollBarVert()->Visible());
  EXPECT_TRUE(C->ScrollBarHor()->Visible());
  EXPECT_EQ(C->Editeur()->Width(), C->Width());
}

TEST(MrFicheEditeur, TheHelpBox) {
  TPtr<TVMMrFicheEditeur> B(CreerAide(TexteAide, "Aide - Utilisateurs"));
  B->SetContenuLargeur(360);
  B->SetContenuHauteur(120);
  B->Show();
  QApplication::processEvents();
  const QImage I = Capturer(*B);
  EXPECT_TRUE(
      ConformeAReference(I, "tests/ui/skin/references/boite-aide.png", TTolerance::TexteLisse(I.width(), I.height())));
}

}  // namespace
}  // namespace kz
