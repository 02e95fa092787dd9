#pragma once
// TVMSkinCadreEditeur: the frame that shows a help text (HTML) in the platform's rich-text control,
// read only or editable, with two skinned scroll bars of its own, and opens the web and mail links a
// reader clicks (OuvrirUrl: http, https and mailto only). Its rules are pure functions below.
#include <cstdint>
#include <string>

#include "platform/gui/ComCtrls.h"
#include "ui/controls/VMFrame.h"

namespace kz {

// What the frame's two skinned scroll bars show.
struct TAscenseursEditeur {
  bool Vertical = false;                           // shown when the document is higher than the frame
  bool Horizontal = false;                         // shown exactly with the vertical bar
  int32_t LargeurEditeur = 0, HauteurEditeur = 0;  // 18 pixels less each way while the bars show
  int32_t HauteurBarreV = 0, PageV = 0, MaxV = 0, PetitPasV = 0, GrandPasV = 0, PositionV = 0;
  int32_t LargeurBarreH = 0, PageH = 0, MaxH = 0, PositionH = 0;
  friend bool operator==(const TAscenseursEditeur&, const TAscenseursEditeur&) = default;
};
constexpr int32_t EpaisseurAscenseurEditeur = 18;

// The frame is Largeur x Hauteur pixels (HauteurPageTw in twips), the document HauteurDocument high as
// laid out in the editor, the editor scrolled to (PositionX, PositionY). The bars show together,
// exactly when the frame is lower than the document; each takes 18 pixels from the editor and leaves
// the other room at the corner. Vertical: its page is the bar's part of the frame's part of the
// document (bar height x frame height / document height), its range the document and a page less the
// editor, its small change a page, its large change the frame's height in twips. Horizontal: the text
// wraps to the editor's width, so its range is the frame's width and its page the bar's part of the
// frame over the editor (bar width x frame width / editor width). An empty or unsized document or
// editor gives an empty page rather than a division by zero.
TAscenseursEditeur CalculerAscenseursEditeur(int32_t Largeur, int32_t Hauteur, int32_t HauteurPageTw,
                                             int32_t HauteurDocument, int32_t PositionX, int32_t PositionY);

enum TVMModeEditeur : uint8_t { VMMVisualisation, VMMConception };
enum TVMTypeEditeur : uint8_t { VMAucun, VMBoite, VMInformation, VMConfirmation, VMAide };

// The editor's options in each mode: reading a help text (read only, select with the mouse, links
// with the mouse and the keys, the editor's own cursor), and writing one (editable, select and move
// with the keys too, drop, undo, type tabs, the hand over pictures and links).
constexpr TOptionsEdition OptionsEditionVisualisation = oeSelectionSouris | oeLiensSouris | oeLiensClavier;
constexpr TOptionsEdition OptionsEditionConception =
    oeSelectionSouris | oeSelectionClavier | oeLiensSouris | oeDeposer | oeAnnuler | oeTabulations;
constexpr TCursor CurseurObjetsConception = crHandPoint;

// The folder the help texts being written are read from in design mode (TVMSkinCadreEditeur::
// SetFichierRTF): the user's setting CatalogueParametres::DossierConceptionAides, empty when unset.
std::string DossierConceptionAides();

class TVMbsSkinScrollBar;

// 422 x 288 at creation, read only, of no box kind. The scroll bars stand at the right edge and the
// bottom, 18 pixels thick, both shown when the document is higher than the frame
// (CalculerAscenseursEditeur).
class TVMSkinCadreEditeur : public TVMFrame {
  KZ_CLASSE(TVMSkinCadreEditeur, TVMFrame)
 public:
  explicit TVMSkinCadreEditeur(TComponent* Owner);
  bool InitialiserDepuisRessource() override;

  TRichEdit* Editeur() const { return FEditeur; }
  TVMbsSkinScrollBar* ScrollBarVert() const { return FBarreV; }
  TVMbsSkinScrollBar* ScrollBarHor() const { return FBarreH; }
  TVMModeEditeur Mode() const { return FMode; }
  // Visualisation: read only; conception: editable (the options and cursor above).
  void SetMode(TVMModeEditeur V);
  // The help text being written, by name: Nom.html (UTF-8, the help texts' source) in the design
  // folder (DossierConceptionAides) is shown, and the frame, or the box around it, takes the page of a
  // help text (LargeurPageAide x HauteurPageAide). A name with no such file is cleared, the text and
  // size left as they were. The running system sets no file.
  const std::string& FichierRTF() const { return FFichierRTF; }
  void SetFichierRTF(const std::string& Nom);
  // The frame sized to a page of Largeur x Hauteur pixels: of no box kind, the frame itself; else the
  // content of the dialog box around it. Then laid out.
  void TaillerDepuisPage(int32_t Largeur, int32_t Hauteur);
  TVMTypeEditeur TypeEditeur() const { return FTypeEditeur; }
  void SetTypeEditeur(TVMTypeEditeur V) { FTypeEditeur = V; }
  // The help text; the document shows from its top and the bars follow it.
  void SetTexteHtml(const std::string& Html);
  std::string TexteHtml() { return FEditeur->Html(); }

  // The layout: the bars hidden and placed, the editor given the frame, then the bars set from the
  // document and the editor sized between them.
  void Disposer();
  void Resize() override;

 private:
  void MettreAJourAscenseurs();
  TRichEdit* FEditeur = nullptr;
  TVMbsSkinScrollBar* FBarreV = nullptr;
  TVMbsSkinScrollBar* FBarreH = nullptr;
  TVMModeEditeur FMode = VMMVisualisation;
  TVMTypeEditeur FTypeEditeur = VMAucun;
  std::string FFichierRTF;
  bool FDepuisEditeur = false;  // the bars are being set from the editor's positions
};

}  // namespace kz
