// The help box over the rich-text editor frame: an HTML help text shown read only (editable in design
// mode, with the design options and the hand over pictures and links), the caption edited in place in
// design mode, a help text read from the design folder, the links a reader clicks opened only for web
// and mail targets, the frame's scroll bars following a long document, and the help box's reference
// picture.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QMouseEvent>
#include <QTest>
#include <QTextBlock>
#include <QTextBrowser>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "framework/CatalogueParametres.h"
#include "framework/EtatTraductionEditeur.h"
#include "platform/gui/EnvironnementGui.h"
#include "platform/gui/ImagesReference.h"
#include "platform/os/Registre.h"
#include "platform/rtl/ALaSortie.h"
#include "platform/rtl/Installation.h"
#include "ui/skin/VMCadreTraductionEditeur.h"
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
  auto* B = Create<TVMMrFicheEditeur>(Application(), VMMVisualisation, nullptr);
  if (!Html.empty()) B->SetTexteHtml(Html);
  if (!Titre.empty()) B->SetCaption(Titre);
  return B;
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

TEST(MrFicheEditeur, ADocumentTallerThanTheFrameShowsBothBarsWhichFollowTheEditor) {
  TPtr<TVMMrFicheEditeur> B(CreerAide(""));
  B->Show();
  TVMSkinCadreEditeur* C = B->Cadre();
  EXPECT_FALSE(C->ScrollBarVert()->Visible());
  EXPECT_FALSE(C->ScrollBarHor()->Visible());
  EXPECT_EQ(C->Editeur()->Width(), C->Width());
  // Long paragraphs that wrap: the document is higher than the frame, so both bars show, and the
  // editor shrinks by 18 pixels each way.
  std::string Long;
  for (int I = 0; I < 60; ++I)
    Long += "<p>Paragraphe " + std::to_string(I) +
            " : un texte assez long pour passer à la ligne plusieurs fois dans la largeur du cadre.</p>";
  C->SetTexteHtml(Long);
  EXPECT_TRUE(C->ScrollBarVert()->Visible());
  EXPECT_TRUE(C->ScrollBarHor()->Visible());
  EXPECT_EQ(C->Editeur()->Width(), C->Width() - 18);
  EXPECT_EQ(C->Editeur()->Height(), C->Height() - 18);
  // Each bar leaves the corner to the other; the horizontal one spans the frame's width.
  EXPECT_EQ(C->ScrollBarVert()->BoundsRect(), Rect(C->Width() - 18, 0, C->Width(), C->Height() - 18));
  EXPECT_EQ(C->ScrollBarHor()->BoundsRect(), Rect(0, C->Height() - 18, C->Width() - 18, C->Height()));
  EXPECT_EQ(C->ScrollBarHor()->MaxValue(), C->Width());
  EXPECT_EQ(C->ScrollBarHor()->PageSize(), C->Width());
  const int32_t PageV = (C->Height() - 18) * C->Height() / C->Editeur()->HauteurDocument();
  EXPECT_EQ(C->ScrollBarVert()->PageSize(), PageV);
  EXPECT_EQ(C->ScrollBarVert()->MaxValue(), C->Editeur()->HauteurDocument() + PageV - C->Editeur()->Height());
  C->ScrollBarVert()->SetValue(100);  // as the user moves it
  EXPECT_EQ(C->Editeur()->PositionVerticale(), 100);
  C->Editeur()->SetPositions(0, 40);  // the editor scrolled by itself
  EXPECT_EQ(C->ScrollBarVert()->Value(), 40);
  C->SetTexteHtml("<p>court</p>");
  EXPECT_FALSE(C->ScrollBarVert()->Visible());
  EXPECT_FALSE(C->ScrollBarHor()->Visible());
  EXPECT_EQ(C->Editeur()->Width(), C->Width());
  EXPECT_EQ(C->Editeur()->Height(), C->Height());
}

TEST(MrFicheEditeur, ALineThatCannotWrapShowsNoBarOfItsOwn) {
  TPtr<TVMMrFicheEditeur> B(CreerAide(""));
  B->Show();
  TVMSkinCadreEditeur* C = B->Cadre();
  // A line kept whole, wider than the frame, in a low document: no bar, the editor takes the frame.
  C->SetTexteHtml("<pre>" + std::string(150, 'M') + "</pre>");
  EXPECT_GT(C->Editeur()->LargeurDocument(), C->Width());
  EXPECT_FALSE(C->ScrollBarVert()->Visible());
  EXPECT_FALSE(C->ScrollBarHor()->Visible());
  EXPECT_EQ(C->Editeur()->Width(), C->Width());
  EXPECT_EQ(C->Editeur()->Height(), C->Height());
  // The same line in a document higher than the frame: both bars, as for any high document.
  std::string Texte = "<pre>" + std::string(150, 'M') + "</pre>";
  for (int I = 0; I < 60; ++I) Texte += "<p>Ligne " + std::to_string(I) + "</p>";
  C->SetTexteHtml(Texte);
  EXPECT_TRUE(C->ScrollBarVert()->Visible());
  EXPECT_TRUE(C->ScrollBarHor()->Visible());
  EXPECT_EQ(C->Editeur()->Width(), C->Width() - 18);
  EXPECT_EQ(C->Editeur()->Height(), C->Height() - 18);
}

QTextBrowser* Navigateur(TVMSkinCadreEditeur& Cadre) { return static_cast<QTextBrowser*>(Cadre.Editeur()->Widget()); }

// The viewport's cursor once the pointer moved to P.
Qt::CursorShape CurseurEn(TVMSkinCadreEditeur& Cadre, QPoint P) {
  QWidget* Vue = Navigateur(Cadre)->viewport();
  QTest::mouseMove(Vue, P);
  QApplication::processEvents();
  return Vue->cursor().shape();
}

// Each mode sets the editor's options and its cursor over the document's objects, and the user's keys
// change the text only in design mode.
TEST(MrFicheEditeur, EachModeSetsTheEditorsOptionsAndCursor) {
  // The pointer goes back where it was, so that no later window finds it over itself.
  const QPoint Pointeur = QCursor::pos();
  const TALaSortie Retour([&] { QCursor::setPos(Pointeur); });
  TPtr<TVMMrFicheEditeur> B(
      CreerAide("<p>Texte au d\xE9"
                "but de la page.</p>"
                "<p><img src='absente.png' width='60' height='40'></p>"
                "<p><a href='https://aide.velmora.fr/'>LIENLIENLIENLIENLIEN</a></p>"));
  B->Show();
  QApplication::processEvents();
  TVMSkinCadreEditeur& C = *B->Cadre();
  QTextBrowser* N = Navigateur(C);
  // Where the text, the picture and the link lie in the viewport.
  const QRect Texte = N->cursorRect(QTextCursor(N->document()));
  QTextCursor Image(N->document());
  ASSERT_TRUE(N->find(QString::fromUtf8("LIENLIEN")));
  const QPoint Lien = N->cursorRect().center() - QPoint(20, 0);
  Image.setPosition(N->document()->findBlockByNumber(1).position());
  const QPoint SurImage = N->cursorRect(Image).topLeft() + QPoint(30, 10);
  N->moveCursor(QTextCursor::Start);
  struct TCas {
    TVMModeEditeur Mode;
    bool LectureSeule;
    TOptionsEdition Options;
    TCursor CurseurObjets;
    Qt::TextInteractionFlags Drapeaux;
    bool Tabulations, Deposer, Annuler;
    Qt::CursorShape SurTexte, SurImage, SurLien;
    bool Saisie;
  };
  const TCas Cas[] = {
      {VMMConception, false, OptionsEditionConception, crHandPoint,
       Qt::TextEditorInteraction | Qt::LinksAccessibleByMouse, true, true, true, Qt::IBeamCursor,
       Qt::PointingHandCursor, Qt::PointingHandCursor, true},
      {VMMVisualisation, true, OptionsEditionVisualisation, crDefault, Qt::TextBrowserInteraction, false, false, false,
       Qt::ArrowCursor, Qt::ArrowCursor, Qt::PointingHandCursor, false},
  };
  for (const TCas& K : Cas) {
    B->SetMode(K.Mode);
    const int M = K.Mode;
    EXPECT_EQ(C.Mode(), K.Mode);
    EXPECT_EQ(C.Editeur()->ReadOnly(), K.LectureSeule) << M;
    EXPECT_EQ(C.Editeur()->OptionsEdition(), K.Options) << M;
    EXPECT_EQ(C.Editeur()->CurseurObjets(), K.CurseurObjets) << M;
    EXPECT_EQ(N->textInteractionFlags(), K.Drapeaux) << M;
    EXPECT_EQ(N->isReadOnly(), K.LectureSeule) << M;
    EXPECT_EQ(N->tabChangesFocus(), !K.Tabulations) << M;
    EXPECT_EQ(N->acceptDrops(), K.Deposer) << M;
    EXPECT_EQ(N->isUndoRedoEnabled(), K.Annuler) << M;
    EXPECT_EQ(CurseurEn(C, Texte.center() + QPoint(20, 0)), K.SurTexte) << M;
    EXPECT_EQ(CurseurEn(C, SurImage), K.SurImage) << M;
    EXPECT_EQ(CurseurEn(C, Lien), K.SurLien) << M;
    EXPECT_EQ(CurseurEn(C, Texte.center() + QPoint(20, 0)), K.SurTexte) << M << " once the pointer left them";
    // Keys typed at the start of the text.
    const std::string Avant = C.Editeur()->Texte();
    N->setFocus();
    N->moveCursor(QTextCursor::Start);
    QTest::keyClicks(N, "XYZ");
    EXPECT_EQ(C.Editeur()->Texte(), K.Saisie ? "XYZ" + Avant : Avant) << M;
  }
}

// In design mode the caption is edited in place in the title band, then given back to the caption
// when the mode is left.
TEST(MrFicheEditeur, TheCaptionIsEditedInTheTitleBandInDesignMode) {
  TPtr<TVMMrFicheEditeur> B(CreerAide(TexteAide, "Aide - Utilisateurs"));
  B->Show();
  QApplication::processEvents();
  TVMCustomPanelTitre* Bande = B->PanelTitre();
  ASSERT_NE(Bande, nullptr);
  EXPECT_EQ(B->EditionTitre(), nullptr);
  EXPECT_EQ(B->Caption(), "Aide - Utilisateurs");
  B->SetMode(VMMConception);
  TEdit* E = B->EditionTitre();
  ASSERT_NE(E, nullptr);
  EXPECT_EQ(E->Parent(), Bande);
  // As wide as the band less 32, as high as a line of its text (auto-size) rather than the band.
  EXPECT_TRUE(E->AutoSize());
  TCanvas Mesure;
  Mesure.Font()->Assign(*Bande->Font());
  EXPECT_EQ(E->BoundsRect(), Rect(24, 2, Bande->Width() - 8, 2 + Mesure.TextHeight("Ag")));
  EXPECT_LT(E->Height(), Bande->Height() - 2);
  EXPECT_EQ(E->Text(), "Aide - Utilisateurs");
  EXPECT_TRUE(E->ParentColor());
  EXPECT_EQ(E->Color(), Bande->Color());
  EXPECT_EQ(E->BorderStyle(), bsNone);
  EXPECT_EQ(E->Font()->Name(), Bande->Font()->Name());
  EXPECT_EQ(E->Font()->Size(), Bande->Font()->Size());
  EXPECT_EQ(E->Font()->Color(), Bande->Font()->Color());
  EXPECT_EQ(E->Font()->Style(), Bande->Font()->Style());
  B->SetMode(VMMConception);
  EXPECT_EQ(B->EditionTitre(), E) << "made once";

  // The author types a new caption: the caption reads it, the band keeps the old one meanwhile.
  auto* Saisie = static_cast<QLineEdit*>(E->Widget());
  Saisie->setFocus();
  QTest::keyClick(Saisie, Qt::Key_End);
  QTest::keyClicks(Saisie, " (brouillon)");
  EXPECT_EQ(B->Caption(), "Aide - Utilisateurs (brouillon)");
  EXPECT_EQ(Bande->Caption(), "Aide - Utilisateurs");
  B->SetCaption("Aide - Les utilisateurs");
  EXPECT_EQ(E->Text(), "Aide - Les utilisateurs");
  EXPECT_EQ(Bande->Caption(), "Aide - Utilisateurs");

  // Leaving design mode: the text goes to the caption (the band's and the window's) and the edit goes.
  B->SetMode(VMMVisualisation);
  EXPECT_EQ(B->EditionTitre(), nullptr);
  EXPECT_EQ(Bande->Caption(), "Aide - Les utilisateurs");
  EXPECT_EQ(B->Titre(), "Aide - Les utilisateurs");
  EXPECT_EQ(B->Caption(), "Aide - Les utilisateurs");
  for (int32_t I = 0; I < Bande->ControlCount(); ++I) EXPECT_EQ(dynamic_cast<TEdit*>(Bande->Controls(I)), nullptr);
  B->SetCaption("Aide");
  EXPECT_EQ(Bande->Caption(), "Aide");
}

// Writing the caption lays the box out again, unless the box is being loaded (by itself or by the
// help frame that owns it).
TEST(MrFicheEditeur, WritingTheCaptionLaysTheBoxOutUnlessItIsBeingLoaded) {
  TPtr<TVMMrFicheEditeur> B(CreerAide(TexteAide, "Aide"));
  B->Show();
  int Dispositions = 0;
  B->OnResize = [&](TObject*) { ++Dispositions; };
  B->SetCaption("Aide - Utilisateurs");
  EXPECT_EQ(Dispositions, 1);
  {
    const TChargementComposant Chargement(*B);
    B->SetCaption("Aide - Profils");
  }
  EXPECT_EQ(Dispositions, 1) << "being loaded";
  EXPECT_EQ(B->Caption(), "Aide - Profils");
  TPtr<TVMTraductionEditeur> T(Create<TVMTraductionEditeur>(Application(), true, nullptr));
  auto* Aide = dynamic_cast<TVMMrFicheEditeur*>(T->Boite());
  ASSERT_NE(Aide, nullptr);
  int DispositionsAide = 0;
  Aide->OnResize = [&](TObject*) { ++DispositionsAide; };
  {
    const TChargementComposant Chargement(*T);
    Aide->SetCaption("Aide - Serveurs");
  }
  EXPECT_EQ(DispositionsAide, 0) << "its owner being loaded";
  Aide->SetCaption("Aide");
  EXPECT_EQ(DispositionsAide, 1);
}

// The help frame stores the caption being typed in design mode.
TEST(MrFicheEditeur, TheHelpFrameStoresTheCaptionBeingEdited) {
  TPtr<TVMTraductionEditeur> T(Create<TVMTraductionEditeur>(Application(), true, nullptr));
  T->SetTitre("Aide - Profils");
  auto* B = dynamic_cast<TVMMrFicheEditeur*>(T->Boite());
  ASSERT_NE(B, nullptr);
  B->SetMode(VMMConception);
  ASSERT_NE(B->EditionTitre(), nullptr);
  EXPECT_EQ(B->EditionTitre()->Text(), "Aide - Profils");
  B->EditionTitre()->SetText("Aide - Les profils");
  TPtr<TEtatTraductionEditeur> Etat(T->Etat());
  EXPECT_EQ(Etat->Titre, "Aide - Les profils");
  T->SetTitre("Aide");
  EXPECT_EQ(B->EditionTitre()->Text(), "Aide");
}

// The design folder the help texts being written are read from, named by the user's setting.
class DossierConception : public ::testing::Test {
 protected:
  DossierConception() {
    char Modele[] = "/tmp/kz-aides-XXXXXX";
    Racine = mkdtemp(Modele);
    std::filesystem::create_directories(Racine + "/aides");
    std::filesystem::create_directories(Racine + "/utilisateur");
    FRegistre = CreerRegistreFichiers(Racine + "/machine", Racine + "/utilisateur");
    FInstallation.emplace(FRegistre.get());
  }
  ~DossierConception() override {
    FInstallation.reset();
    std::filesystem::remove_all(Racine);
  }
  void Nommer(const std::string& Dossier) {
    const auto& P = CatalogueParametres::DossierConceptionAides;
    FRegistre->CreerCle(RR_Utilisateur, P.Cle);
    FRegistre->EcrireValeur(RR_Utilisateur, P.Cle, P.Nom, {VR_Chaine, Dossier});
  }
  void Ecrire(const std::string& Nom, const std::string& Texte) {
    std::ofstream(Racine + "/aides/" + Nom, std::ios::binary) << Texte;
  }
  std::string Racine;
  std::unique_ptr<IRegistre> FRegistre;
  std::optional<TInstallation<DefinirRegistreProcessus>> FInstallation;
};

TEST_F(DossierConception, AHelpTextIsReadFromTheDesignFolderAndTheBoxTakesItsPage) {
  Nommer(Racine + "/aides");
  // The help texts' source: UTF-8.
  Ecrire("MFicheEssai.html",
         "<title>Essai</title><p>Cl\xC3\xA9 de l'aide en cours d'\xC3\xA9"
         "criture.</p>");
  TPtr<TVMMrFicheEditeur> B(CreerAide("<p>Avant</p>"));
  B->SetMode(VMMConception);
  B->Show();
  B->SetFichierRTF("MFicheEssai");
  EXPECT_EQ(B->FichierRTF(), "MFicheEssai");
  EXPECT_EQ(B->Cadre()->Editeur()->Texte(),
            "Cl\xE9 de l'aide en cours d'\xE9"
            "criture.");
  EXPECT_EQ(B->ContenuLargeur(), LargeurPageAide);
  EXPECT_EQ(B->ContenuHauteur(), HauteurPageAide);
  EXPECT_EQ(B->Cadre()->Width(), LargeurPageAide);
  EXPECT_EQ(B->Cadre()->Height(), HauteurPageAide);
  // The caption edit follows the wider band.
  ASSERT_NE(B->EditionTitre(), nullptr);
  EXPECT_EQ(B->EditionTitre()->Width(), B->PanelTitre()->Width() - 32);
  // The same in view mode.
  B->SetMode(VMMVisualisation);
  B->SetContenuLargeur(300);
  B->SetFichierRTF("MFicheEssai");
  EXPECT_EQ(B->FichierRTF(), "MFicheEssai");
  EXPECT_EQ(B->ContenuLargeur(), LargeurPageAide);

  // A name with no file is cleared; the text and the size stay.
  B->SetContenuLargeur(300);
  for (const char* Nom : {"MFicheAbsente", "MFicheEssai.html", ""}) {
    B->SetFichierRTF(Nom);
    EXPECT_EQ(B->FichierRTF(), "") << Nom;
    EXPECT_EQ(B->Cadre()->Editeur()->Texte(),
              "Cl\xE9 de l'aide en cours d'\xE9"
              "criture.")
        << Nom;
    EXPECT_EQ(B->ContenuLargeur(), 300) << Nom;
  }
}

// The box is built in its mode, then shows the help text it is given by name (a name with no file
// is cleared).
TEST_F(DossierConception, TheBoxIsBuiltInItsModeShowingTheHelpTextItIsGiven) {
  Nommer(Racine + "/aides");
  Ecrire("MFicheEssai.html", "<p>Essai</p>");
  struct TCas {
    TVMModeEditeur Mode;
    const char* Fichier;
    const char* FichierLu;
    const char* Texte;
  };
  const TCas Cas[] = {
      {VMMConception, "MFicheEssai", "MFicheEssai", "Essai"},
      {VMMVisualisation, "MFicheEssai", "MFicheEssai", "Essai"},
      {VMMConception, "MFicheAbsente", "", ""},
      {VMMVisualisation, "", "", ""},
  };
  for (const TCas& K : Cas) {
    TPtr<TVMMrFicheEditeur> B(Create<TVMMrFicheEditeur>(Application(), K.Mode, nullptr, K.Fichier));
    ASSERT_NE(B->Cadre(), nullptr);
    EXPECT_EQ(B->Cadre()->TypeEditeur(), VMAide) << K.Fichier;
    EXPECT_NE(B->Bouton(VMBFermer), nullptr) << K.Fichier;
    EXPECT_EQ(B->Mode(), K.Mode) << K.Fichier;
    EXPECT_EQ(B->Cadre()->Mode(), K.Mode) << K.Fichier;
    EXPECT_EQ(B->Cadre()->Editeur()->ReadOnly(), K.Mode == VMMVisualisation) << K.Fichier;
    EXPECT_EQ(B->EditionTitre() != nullptr, K.Mode == VMMConception) << K.Fichier;
    EXPECT_EQ(B->FichierRTF(), K.FichierLu) << K.Fichier;
    EXPECT_EQ(B->Cadre()->Editeur()->Texte(), K.Texte) << K.Fichier;
    if (*K.FichierLu) {
      EXPECT_EQ(B->ContenuLargeur(), LargeurPageAide) << K.Fichier;
      EXPECT_EQ(B->ContenuHauteur(), HauteurPageAide) << K.Fichier;
    }
  }
}

// Of no box kind, the bare frame itself takes the page.
TEST_F(DossierConception, TheBareFrameTakesThePageItself) {
  Nommer(Racine + "/aides");
  Ecrire("MFicheEssai.html", "<p>Essai</p>");
  TPtr<TVMTraductionEditeur> T(Create<TVMTraductionEditeur>(Application(), false, nullptr));
  T->SetPossible(VMAide, {false, 0});
  ASSERT_EQ(T->TypeCourant(), VMAucun);
  TVMSkinCadreEditeur* C = T->Cadre();
  ASSERT_NE(C, nullptr);
  C->SetAlign(alNone);
  C->SetFichierRTF("MFicheEssai");
  EXPECT_EQ(C->FichierRTF(), "MFicheEssai");
  EXPECT_EQ(C->Editeur()->Texte(), "Essai");
  EXPECT_EQ(C->Width(), LargeurPageAide);
  EXPECT_EQ(C->Height(), HauteurPageAide);
}

TEST_F(DossierConception, WithoutTheSettingNoFileIsFound) {
  Ecrire("MFicheEssai.html", "<p>Essai</p>");
  TPtr<TVMMrFicheEditeur> B(CreerAide("<p>Avant</p>"));
  B->SetMode(VMMConception);
  B->SetFichierRTF("MFicheEssai");
  EXPECT_EQ(B->FichierRTF(), "");
  EXPECT_EQ(B->Cadre()->Editeur()->Texte(), "Avant");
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
