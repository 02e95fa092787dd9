#pragma once
// The ghost window of the grid list: a small frameless window above the others, shown in two roles,
// the drag ghost that follows the mouse while a row is dragged out of the list or moved, and the title
// hint that shows a column's hint text (with a tail pointing at it, when the list is skinned). There
// is at most one ghost at a time (Fantome()); it is made when needed and freed when its role ends.
// It never takes the keyboard.
//
// Its shape and place are pure functions (RegionFantome, PlacerFantome), tested without a window.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/gui/Forms.h"

namespace kz {

class TZelCustomList;

// Where the ghost goes and which way its tail points: its window rectangle (screen), and, for a
// skinned tooltip, whether the arrow is on the right.
struct TPlacementFantome {
  int32_t Left = 0;
  int32_t Top = 0;
  int32_t Width = 0;
  bool FlecheADroite = false;
  friend bool operator==(const TPlacementFantome&, const TPlacementFantome&) = default;
};

// Places a ghost Largeur x Hauteur pixels whose caption is LargeurTexte wide at the screen point P,
// inside the area M (the work area of the nearest monitor for a skinned ghost, of the desktop
// otherwise); its new width follows its caption.
TPlacementFantome PlacerFantome(TPoint P, int32_t Largeur, int32_t LargeurTexte, int32_t Hauteur, bool Skinne,
                                bool Bulle, const TRect& M);

// The rectangles of a skinned ghost's shape (window coordinates): a rounded rectangle of radius 16
// (the smaller side when below 16), and for a tooltip a pointing triangle at the bottom corner of the
// arrow's side.
std::vector<TRect> RectanglesRegionFantome(int32_t Largeur, int32_t Hauteur, bool Bulle, bool FlecheADroite);
int32_t RayonFantome(int32_t Largeur, int32_t Hauteur);

class TFantome : public TForm {
  KZ_CLASSE(TFantome, TForm)
 public:
  explicit TFantome(TComponent* Owner);
  ~TFantome() override;
  void BeforeDestruction() override;

  // The ghost of a drag: red during a removal drag, green otherwise, the list's font in white.
  static TFantome* CreerFantomeGlissement(TZelCustomList* Liste, bool Suppression);
  // The title hint: black "Arial" on white (skinned) or pale yellow.
  static TFantome* CreerBulleTitre(TZelCustomList* Liste);

  bool Skinne() const { return FSkinne; }
  bool Bulle() const { return FBulle; }
  bool Encadre() const { return FEncadre; }
  bool FlecheADroite() const { return FFlecheADroite; }
  int32_t LargeurTexte();

  // Places the ghost at a screen point (as a tooltip with Bulle).
  void Placer(TPoint Ecran, bool Bulle);
  // Places it as a drag ghost, yellow with black text while Souris (list coordinates) lies inside
  // (0, 0, LargeurListe, HauteurListe), red with white text otherwise.
  void PlacerSuivantLignes(TPoint Ecran, TPoint Souris, int32_t LargeurListe, int32_t HauteurListe);

  void CreateParams(TCreateParams& Params) const override;
  void Paint() override;
  void Resize() override;

 private:
  void FaireRegion();
  bool FSkinne = false;
  bool FBulle = false;
  bool FEncadre = false;
  bool FSansBord = true;
  bool FFlecheADroite = false;
  bool FRegionAFaire = true;
};

// The ghost shown, null when none.
TFantome* Fantome();
// Hides and frees the ghost; nothing when none.
void DetruireFantome();

}  // namespace kz
