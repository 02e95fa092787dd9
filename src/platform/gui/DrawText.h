#pragma once
// The platform's DrawText: text in a rectangle with alignment, word breaking, accelerator prefixes
// and tab expansion, with the flag values of the platform.
//
// The line cutting and placing are pure functions (DecouperLignes, DisposerTexte) over a width
// measure, so their arithmetic is tested without a display; DrawText measures with the canvas font.
//
//  - "&x" shows x underlined (the accelerator), "&&" shows "&", a last lone "&" shows nothing;
//    DT_NOPREFIX shows every "&".
//  - Unless DT_SINGLELINE, CR LF, CR and LF break lines; with DT_SINGLELINE they are left out.
//  - DT_WORDBREAK (without DT_SINGLELINE) breaks lines between words when the next word would pass
//    the rectangle's width; the blanks at a break are dropped; a word wider than the rectangle stands
//    alone on its line, whole. As French typography wants, a blank before "?", "!", ":", ";" or "»"
//    never breaks: the mark stays with the word before it.
//  - DT_EXPANDTABS turns a tab into blanks up to the next multiple of 8 characters of its line.
//  - Lines are placed from the top; DT_VCENTER and DT_BOTTOM act with DT_SINGLELINE only. DT_CENTER
//    and DT_RIGHT place each line, (width - line width) div 2 from the left or against the right.
//  - DT_CALCRECT draws nothing and sets R's Right to Left + the widest line and Bottom to Top + the
//    height of the lines (zero lines for an empty text).
//  - Unless DT_NOCLIP the drawing is clipped to R. The text cell is filled with the canvas brush when
//    the canvas's background mode is OPAQUE and the brush solid.
//  - The answer is the height of the lines.
// DT_RTLREADING is accepted and changes nothing: the screens' texts are French.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/gui/Graphics.h"
#include "platform/gui/Types.h"

namespace kz {

constexpr uint32_t DT_TOP = 0x0;
constexpr uint32_t DT_LEFT = 0x0;
constexpr uint32_t DT_CENTER = 0x1;
constexpr uint32_t DT_RIGHT = 0x2;
constexpr uint32_t DT_VCENTER = 0x4;
constexpr uint32_t DT_BOTTOM = 0x8;
constexpr uint32_t DT_WORDBREAK = 0x10;
constexpr uint32_t DT_SINGLELINE = 0x20;
constexpr uint32_t DT_EXPANDTABS = 0x40;
constexpr uint32_t DT_NOCLIP = 0x100;
constexpr uint32_t DT_CALCRECT = 0x400;
constexpr uint32_t DT_NOPREFIX = 0x800;
constexpr uint32_t DT_RTLREADING = 0x20000;

using TMesureTexte = std::function<int32_t(std::string_view Texte)>;

struct TLigneTexte {
  std::string Texte;          // as shown: prefixes taken out, tabs expanded
  int32_t Soulignement = -1;  // index in Texte of the underlined accelerator, -1 when none
  int32_t Largeur = 0;
  friend bool operator==(const TLigneTexte&, const TLigneTexte&) = default;
};

std::vector<TLigneTexte> DecouperLignes(std::string_view Texte, uint32_t Format, int32_t LargeurMax,
                                        const TMesureTexte& Mesurer);

struct TDispositionTexte {
  std::vector<TLigneTexte> Lignes;
  std::vector<TPoint> Positions;  // top-left corner of each line
  TRect Calcul;                   // R as DT_CALCRECT leaves it
  int32_t Hauteur = 0;            // height of the lines
};

TDispositionTexte DisposerTexte(std::string_view Texte, const TRect& R, uint32_t Format, int32_t HauteurLigne,
                                const TMesureTexte& Mesurer);

int32_t DrawText(TCanvas& Canevas, const std::string& Texte, TRect& R, uint32_t Format);

}  // namespace kz
