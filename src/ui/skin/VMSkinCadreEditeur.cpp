/*
 * Hosts a rich-text editor in a frame and scrolls it with two skinned bars. A pure function works
 * out the sizes and ranges, and MettreAJourAscenseurs applies them after each resize, new text or
 * scroll of the editor. Moving a bar scrolls the editor, and scrolling the editor sets the bars;
 * the flag FDepuisEditeur breaks that loop. InitialiserDepuisRessource creates the editor and bars
 * and must run before any text is loaded.
 */
#include "ui/skin/VMSkinCadreEditeur.h"

#include <filesystem>
#include <fstream>
#include <iterator>

#include "framework/CatalogueParametres.h"
#include "framework/EtatTraductionEditeur.h"
#include "framework/VCLRegis.h"
#include "platform/gui/Forms.h"
#include "platform/gui/Liens.h"
#include "platform/os/Repertoires.h"
#include "platform/rtl/ALaSortie.h"
#include "platform/rtl/Windows1252.h"
#include "ui/skin/VMBoiteDeDialogue.h"
#include "ui/skin/VMbsSkinCtrls.h"

namespace kz {

KZ_IMPLEMENTER_CLASSE(TVMSkinCadreEditeur)

namespace {

// A x B / C, 0 when C is not positive.
int32_t Proportion(int64_t A, int64_t B, int64_t C) { return C > 0 ? static_cast<int32_t>(A * B / C) : 0; }

}  // namespace

TAscenseursEditeur CalculerAscenseursEditeur(int32_t Largeur, int32_t Hauteur, int32_t HauteurPageTw,
                                             int32_t HauteurDocument, int32_t PositionX, int32_t PositionY) {
  constexpr int32_t E = EpaisseurAscenseurEditeur;
  TAscenseursEditeur A;
  // Height alone decides both bars, and a document exactly as high as the frame gets none.
  A.Vertical = A.Horizontal = Hauteur < HauteurDocument;
  A.LargeurEditeur = Largeur - (A.Vertical ? E : 0);
  A.HauteurEditeur = Hauteur - (A.Horizontal ? E : 0);
  if (A.Vertical) {
    A.HauteurBarreV = Hauteur - E;
    A.PageV = Proportion(A.HauteurBarreV, Hauteur, HauteurDocument);
    // MaxV less PageV is the part of the document that does not fit. Taking bars 16 thick, a frame
    // 300 high and a document of 600, the editor is 284 high, PageV is 284 * 300 / 600 = 142 and
    // MaxV is 600 + 142 - 284 = 458; 458 - 142 = 316 = 600 - 284.
    A.MaxV = HauteurDocument + A.PageV - A.HauteurEditeur;
    A.PetitPasV = A.PageV;
    A.GrandPasV = HauteurPageTw;
    A.PositionV = PositionY;
    A.LargeurBarreH = Largeur - E;
    A.MaxH = Largeur;
    // The bar and the editor are equally wide here, so for a frame wider than a bar this gives
    // back Largeur: the page spans the whole range up to MaxH.
    A.PageH = Proportion(A.LargeurBarreH, Largeur, A.LargeurEditeur);
    A.PositionH = PositionX;
  }
  return A;
}

std::string DossierConceptionAides() {
  const auto& P = CatalogueParametres::DossierConceptionAides;
  TPtr<TRegistre> Registre(Create<TRegistre>());
  Registre->SetRacine(P.Cle);
  return Registre->LireChaineUtilisateur(P.Nom, P.Defaut);
}

TVMSkinCadreEditeur::TVMSkinCadreEditeur(TComponent* Owner) : TVMFrame(Owner) {}

bool TVMSkinCadreEditeur::InitialiserDepuisRessource() {
  SetBounds(Left(), Top(), 422, 288);
  FEditeur = Create<TRichEdit>(this);
  FEditeur->SetParent(this);
  FEditeur->SetBounds(0, 0, Width(), Height());
  FEditeur->Font()->SetName("Arial");
  FEditeur->Font()->SetSize(9);
  FEditeur->SetColor(clWhite);
  // A link nothing on this machine opens is said, with its address; one of another kind is not opened.
  FEditeur->OnLien = [](TObject*, const std::string& Url) {
    if (LienOuvrable(Url) && !OuvrirUrl(Url)) DireLienNonOuvert(Url);
  };
  FEditeur->OnDefilement = [this](TObject*) { MettreAJourAscenseurs(); };
  auto Barre = [this](TScrollBarKind Genre) {
    auto* B = Create<TVMbsSkinScrollBar>(this);
    B->SetKind(Genre);
    B->SetParent(this);
    B->Hide();
    B->OnChange = [this](TObject*) {
      // Ignored while MettreAJourAscenseurs is setting the bars, or half-updated values would be
      // sent back to the editor.
      if (!FDepuisEditeur) FEditeur->SetPositions(FBarreH->Value(), FBarreV->Value());
    };
    return B;
  };
  FBarreV = Barre(sbVertical);
  FBarreH = Barre(sbHorizontal);
  // A mode chosen before the editor existed was only remembered; this applies it.
  SetMode(FMode);
  Disposer();
  return true;
}

void TVMSkinCadreEditeur::SetMode(TVMModeEditeur V) {
  FMode = V;
  if (!FEditeur) return;
  const bool Conception = V == VMMConception;
  FEditeur->SetReadOnly(!Conception);
  FEditeur->SetOptionsEdition(Conception ? OptionsEditionConception : OptionsEditionVisualisation);
  FEditeur->SetCurseurObjets(Conception ? CurseurObjetsConception : crDefault);
}

// The name is kept only if its file could be opened; otherwise it is cleared and the text shown
// stays as it was. An empty name leaves the text alone too.
void TVMSkinCadreEditeur::SetFichierRTF(const std::string& Nom) {
  FFichierRTF = Nom;
  if (!Nom.empty()) {
    std::string Dossier = DossierConceptionAides();
    if (!Dossier.empty() && Dossier.back() != '/') Dossier += '/';
    const std::filesystem::path Chemin(CheminVersSysteme(Dossier + Nom + ".html"));
    std::error_code Code;
    std::ifstream Fichier;
    // The overload with an error code reports a missing or unreadable path as false instead of
    // throwing.
    if (!Dossier.empty() && std::filesystem::is_regular_file(Chemin, Code)) Fichier.open(Chemin, std::ios::binary);
    if (Fichier.is_open()) {
      const std::string Texte((std::istreambuf_iterator<char>(Fichier)), std::istreambuf_iterator<char>());
      // The file is read as UTF-8, but the editor is given Windows-1252.
      SetTexteHtml(Utf8VersCp1252(Texte));
      TaillerDepuisPage(LargeurPageAide, HauteurPageAide);
    } else {
      FFichierRTF.clear();
    }
  }
  Invalidate();
}

void TVMSkinCadreEditeur::TaillerDepuisPage(int32_t Largeur, int32_t Hauteur) {
  // Inside a dialog box the box's content is sized rather than the frame; with VMAucun, or when no
  // box is found, the frame sizes itself.
  TVMCustomBoiteDeDialogue* Boite = FTypeEditeur == VMAucun ? nullptr : BoiteDeDialogueParente(this);
  if (Boite) {
    Boite->SetContenuLargeur(Largeur);
    Boite->SetContenuHauteur(Hauteur);
  } else {
    SetBounds(Left(), Top(), Largeur, Hauteur);
  }
  // Called outright, since asking for the size already in place may bring no Resize.
  Disposer();
}

void TVMSkinCadreEditeur::SetTexteHtml(const std::string& Html) {
  FEditeur->SetHtml(Html);
  Disposer();
}

void TVMSkinCadreEditeur::Resize() {
  TVMFrame::Resize();
  Disposer();
}

void TVMSkinCadreEditeur::Disposer() {
  if (!FEditeur) return;
  constexpr int32_t E = EpaisseurAscenseurEditeur;
  FBarreV->Hide();
  FBarreH->Hide();
  FBarreV->SetBounds(Width() - E, 0, E, Height());
  FBarreH->SetBounds(0, Height() - E, Width(), E);
  // The editor gets the full frame back, so a document that has become shorter is measured without
  // the room of the bars.
  FEditeur->SetBounds(0, 0, Width(), Height());
  MettreAJourAscenseurs();
}

void TVMSkinCadreEditeur::MettreAJourAscenseurs() {
  // Resizing the editor below can make it report a scroll, which would lead back here; the flag
  // stops that second entry.
  if (!FEditeur || FDepuisEditeur) return;
  if (!FEditeur->HandleAllocated()) {
    // Nothing laid out yet: the editor fills the frame; its first layout comes back here.
    FEditeur->SetBounds(0, 0, Width(), Height());
    FBarreV->Hide();
    FBarreH->Hide();
    return;
  }
  FDepuisEditeur = true;
  const TALaSortie Fin([this] { FDepuisEditeur = false; });
  // At 96 pixels and 1440 twips to the inch a pixel is 15 twips, so a frame 288 high gives 4320.
  const int32_t HauteurPageTw = Height() * 1440 / 96;
  // The document's size depends on the editor's width, which depends on the bars: laid out twice.
  TAscenseursEditeur A;
  for (int Passe = 0; Passe < 2; ++Passe) {
    A = CalculerAscenseursEditeur(Width(), Height(), HauteurPageTw, FEditeur->HauteurDocument(),
                                  FEditeur->PositionHorizontale(), FEditeur->PositionVerticale());
    FEditeur->SetBounds(0, 0, A.LargeurEditeur, A.HauteurEditeur);
  }
  FBarreV->SetVisible(A.Vertical);
  FBarreH->SetVisible(A.Horizontal);
  if (A.Vertical) {
    FBarreV->SetHeight(A.HauteurBarreV);
    // The range is set before the value, so the position is held against this document's limits
    // and not the previous ones.
    FBarreV->SetMinValue(0);
    FBarreV->SetMaxValue(A.MaxV);
    FBarreV->SetPageSize(A.PageV);
    FBarreV->SetSmallChange(A.PetitPasV);
    FBarreV->SetLargeChange(A.GrandPasV);
    FBarreV->SetValue(A.PositionV);
  }
  if (A.Horizontal) {
    FBarreH->SetWidth(A.LargeurBarreH);
    FBarreH->SetMinValue(0);
    FBarreH->SetMaxValue(A.MaxH);
    FBarreH->SetPageSize(A.PageH);
    FBarreH->SetValue(A.PositionH);
  }
}

}  // namespace kz
