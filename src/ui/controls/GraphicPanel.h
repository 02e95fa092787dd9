#pragma once
// TGraphicPanel, a panel whose owner paints on it (OnPaint after the panel's own painting), and the
// text routines the lists and message boxes draw with.
//
// The rectangle arithmetic of the routines is given as pure functions, tested without a display.
#include <cstdint>
#include <string>

#include "platform/gui/ExtCtrls.h"

namespace kz {

class TGraphicPanel : public TPanel {
  KZ_CLASSE(TGraphicPanel, TPanel)
 public:
  explicit TGraphicPanel(TComponent* Owner) : TPanel(Owner) {}
  TNotifyEvent OnPaint;
  void Paint() override;
};

// Where DessinerTexteCentre draws a text of size Texte: R shrunk on the left and right by
// (free width - A) / 2 when the free width (width - text width - 4) is positive, and at the top and
// bottom by (free height - A) / 2 when the free height (height - text height) is positive; A is 1 for
// an active text, 0 otherwise.
TRect RectTexteCentre(TRect R, TSize Texte, bool Actif);

// The rectangle and flags DessinerTexteDansRect draws with: a centred text wider than the rectangle
// (width + 1 < text width + 4) gets the rectangle shrunk by 3 on each side and loses its centring,
// unless it may wrap; DT_SINGLELINE is added unless DT_WORDBREAK is there; DT_NOPREFIX always.
void PreparerTexteDansRect(TRect& R, uint32_t& Format, int32_t LargeurTexte);

// Fills R with the brush, then draws Texte word-wrapped and centred in it, on a transparent
// background; an inactive text is embossed (highlight one pixel right and down, shadow in place).
void DessinerTexteCentre(TCanvas& Canevas, const TRect& R, const std::string& Texte, bool Actif);
// Fills R with the brush, then DessinerTexteDansRect in R moved in by MargeX on the left and right
// and by MargeHaut at the top.
void DessinerTexteCellule(TCanvas& Canevas, const TRect& R, int32_t MargeX, int32_t MargeHaut, const std::string& Texte,
                          uint16_t Format);
// Draws Texte in R with Format (as PreparerTexteDansRect adjusts them) on a transparent background.
void DessinerTexteDansRect(TCanvas& Canevas, const TRect& R, const std::string& Texte, uint16_t Format);

}  // namespace kz
