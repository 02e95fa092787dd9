/*
 * Lays text out as lines and paints them on a canvas. DrawText wraps the font metrics in a measure
 * function and passes it to DisposerTexte, which gets its lines from DecouperLignes and gives each
 * a top-left corner. The text goes through prefix removal, splitting at hard breaks, tab expansion
 * and word breaking, in that order. The accelerator travels along as a byte index that each step
 * must rebase, since each may change or cut the string before it.
 */
#include "platform/gui/DrawText.h"

#include <QFontMetrics>

#include "platform/gui/PontQt.h"

namespace kz {

namespace {

struct TSegment {
  std::string Texte;
  int32_t Soulignement = -1;
};

// Takes the prefixes out; Soulignement is the index of the accelerator in the result.
TSegment RetirerPrefixes(std::string_view Texte, bool SansPrefixe) {
  TSegment R;
  if (SansPrefixe) {
    R.Texte = std::string(Texte);
    return R;
  }
  // "A&&B&C" becomes "A&BC" with Soulignement 3: the pair adds one "&", and the index is the
  // length of the result just before "C" is added.
  for (size_t I = 0; I < Texte.size(); ++I) {
    if (Texte[I] != '&') {
      R.Texte += Texte[I];
      continue;
    }
    if (I + 1 >= Texte.size()) break;  // a lone last "&" shows nothing
    if (Texte[I + 1] == '&') {
      R.Texte += '&';
    } else {
      // The first accelerator wins. Later ones lose their "&" but are not underlined.
      if (R.Soulignement < 0) R.Soulignement = static_cast<int32_t>(R.Texte.size());
      R.Texte += Texte[I + 1];
    }
    ++I;
  }
  return R;
}

TLigneTexte Ligne(std::string Texte, int32_t Soulignement, const TMesureTexte& Mesurer) {
  TLigneTexte L;
  // Measured before the move, which leaves the parameter's content unspecified.
  L.Largeur = Mesurer(Texte);
  L.Texte = std::move(Texte);
  L.Soulignement = Soulignement;
  return L;
}

// Soulignement is read as an index into Texte and rewritten as an index into the result; -1
// matches no character and stays -1. In "a\tbc" with index 2, the tab adds 8 - 1 % 8 = 7 blanks,
// so "b" lands at index 8. A tab already on a multiple of 8 adds 8 blanks.
std::string DevelopperTabulations(const std::string& Texte, int32_t& Soulignement) {
  std::string R;
  int32_t Nouveau = -1;
  for (size_t I = 0; I < Texte.size(); ++I) {
    if (static_cast<int32_t>(I) == Soulignement) Nouveau = static_cast<int32_t>(R.size());
    if (Texte[I] == '\t')
      R.append(8 - R.size() % 8, ' ');
    else
      R += Texte[I];
  }
  Soulignement = Nouveau;
  return R;
}

// French typography: the blank before a high punctuation mark is not a place to break the line, the
// mark stays with the word before it.
bool PonctuationHaute(char C) { return C == '?' || C == '!' || C == ':' || C == ';' || C == '\xBB'; }

// Cuts one paragraph (no line break inside) at blanks so that each line fits in LargeurMax.
void CouperParagraphe(const std::string& Texte, int32_t Soulignement, int32_t LargeurMax, const TMesureTexte& Mesurer,
                      std::vector<TLigneTexte>& Lignes) {
  size_t Debut = 0;
  while (true) {
    // The longest run of whole words from Debut that fits; at least one word.
    size_t Fin = Debut;  // end of the last word that fits
    size_t Curseur = Debut;
    // The first word is taken without testing its width, so every turn of the outer loop moves
    // Debut forward, even when LargeurMax is zero or negative.
    bool UnMot = false;
    while (Curseur < Texte.size()) {
      // Blanks before a word count as part of it, so those that open the paragraph stay on its
      // first line.
      size_t FinMot = Curseur;
      while (FinMot < Texte.size() && Texte[FinMot] == ' ') ++FinMot;
      // Extends the word over blanks followed by high punctuation. For "Oui ?" the word first ends
      // at 3, Suite is 4 and finds "?", and the next turn ends the word at 5. Looping also covers
      // several marks in a row.
      while (true) {
        while (FinMot < Texte.size() && Texte[FinMot] != ' ') ++FinMot;
        size_t Suite = FinMot;
        while (Suite < Texte.size() && Texte[Suite] == ' ') ++Suite;
        if (Suite == FinMot || Suite >= Texte.size() || !PonctuationHaute(Texte[Suite])) break;
        FinMot = Suite;
      }
      // The whole run from Debut is measured, not word by word, so the blanks between words count.
      // A run exactly LargeurMax wide fits.
      if (UnMot && Mesurer(std::string_view(Texte).substr(Debut, FinMot - Debut)) > LargeurMax) break;
      Fin = FinMot;
      Curseur = FinMot;
      UnMot = true;
    }
    // Rebases the accelerator on this line: with Debut 6, Fin 11 and index 8 it becomes 2. An
    // index outside the line gives -1.
    const int32_t S = Soulignement >= static_cast<int32_t>(Debut) && Soulignement < static_cast<int32_t>(Fin)
                          ? Soulignement - static_cast<int32_t>(Debut)
                          : -1;
    Lignes.push_back(Ligne(Texte.substr(Debut, Fin - Debut), S, Mesurer));
    // The blanks at the break are dropped.
    Debut = Fin;
    while (Debut < Texte.size() && Texte[Debut] == ' ') ++Debut;
    // Stopping here keeps blanks at the end of the paragraph from making an empty extra line.
    if (Debut >= Texte.size()) break;
  }
}

}  // namespace

std::vector<TLigneTexte> DecouperLignes(std::string_view Texte, uint32_t Format, int32_t LargeurMax,
                                        const TMesureTexte& Mesurer) {
  std::vector<TLigneTexte> Lignes;
  // Only an empty input gives zero lines. A text that becomes empty later, such as a lone "&",
  // still gives one empty line.
  if (Texte.empty()) return Lignes;
  const TSegment Propre = RetirerPrefixes(Texte, Format & DT_NOPREFIX);
  const bool UneLigne = Format & DT_SINGLELINE;
  // Hard lines, each with the accelerator index relative to it.
  std::vector<std::pair<std::string, int32_t>> Paragraphes;
  std::string Courant;
  int32_t SoulignementCourant = -1;
  const std::string& T = Propre.Texte;
  for (size_t I = 0; I < T.size(); ++I) {
    const char C = T[I];
    if (C == '\r' || C == '\n') {
      if (!UneLigne) {
        Paragraphes.emplace_back(std::move(Courant), SoulignementCourant);
        // A moved-from string has no guaranteed content, so it is cleared before reuse.
        Courant.clear();
        SoulignementCourant = -1;
        if (C == '\r' && I + 1 < T.size() && T[I + 1] == '\n') ++I;
      }
      continue;
    }
    // The index comes from Courant and not from I, because breaks left out earlier shift the
    // characters.
    if (static_cast<int32_t>(I) == Propre.Soulignement) SoulignementCourant = static_cast<int32_t>(Courant.size());
    Courant += C;
  }
  // The last paragraph is added even when empty, so "A\n" gives two lines, "A" and "".
  Paragraphes.emplace_back(std::move(Courant), SoulignementCourant);

  for (auto& [Paragraphe, Soulignement] : Paragraphes) {
    std::string P = Paragraphe;
    int32_t S = Soulignement;
    // Tabs are expanded before the word breaking, so widths are measured on the shown text and tab
    // stops count from the start of the hard line.
    if (Format & DT_EXPANDTABS) P = DevelopperTabulations(P, S);
    if ((Format & DT_WORDBREAK) && !UneLigne && !P.empty())
      CouperParagraphe(P, S, LargeurMax, Mesurer, Lignes);
    else
      Lignes.push_back(Ligne(std::move(P), S, Mesurer));
  }
  return Lignes;
}

TDispositionTexte DisposerTexte(std::string_view Texte, const TRect& R, uint32_t Format, int32_t HauteurLigne,
                                const TMesureTexte& Mesurer) {
  TDispositionTexte D;
  D.Lignes = DecouperLignes(Texte, Format, R.Width(), Mesurer);
  const int32_t N = static_cast<int32_t>(D.Lignes.size());
  D.Hauteur = N * HauteurLigne;
  int32_t Y = R.Top;
  // With Top 10, height 41 and a line height of 13, DT_VCENTER gives Y = 10 + 28 / 2 = 24. A line
  // taller than R starts above it.
  if (Format & DT_SINGLELINE) {
    if (Format & DT_VCENTER)
      Y = R.Top + (R.Height() - HauteurLigne) / 2;
    else if (Format & DT_BOTTOM)
      Y = R.Bottom - HauteurLigne;
  }
  int32_t LargeurMax = 0;
  for (const auto& L : D.Lignes) {
    int32_t X = R.Left;
    if (Format & DT_CENTER)
      X = R.Left + (R.Width() - L.Largeur) / 2;
    else if (Format & DT_RIGHT)
      X = R.Right - L.Largeur;
    D.Positions.push_back({X, Y});
    Y += HauteurLigne;
    LargeurMax = std::max(LargeurMax, L.Largeur);
  }
  // Keeps R's Left and Top whatever the alignment; only the size comes from the lines.
  D.Calcul = Rect(R.Left, R.Top, R.Left + LargeurMax, R.Top + D.Hauteur);
  return D;
}

int32_t DrawText(TCanvas& Canevas, const std::string& Texte, TRect& R, uint32_t Format) {
  const QFont Police = PoliceQt(*Canevas.Font());
  const QFontMetrics Metriques(Police);
  const TMesureTexte Mesurer = [&](std::string_view T) { return Metriques.horizontalAdvance(TexteAfficheQt(T)); };
  const TDispositionTexte D = DisposerTexte(Texte, R, Format, Metriques.height(), Mesurer);
  // Leaves before a painter is made, since measuring needs only the font.
  if (Format & DT_CALCRECT) {
    R = D.Calcul;
    return D.Hauteur;
  }
  TCanvas::TPeintre P(Canevas);
  if (!P || D.Lignes.empty()) return D.Hauteur;
  if (!(Format & DT_NOCLIP)) P->setClipRect(RectQt(R), Qt::IntersectClip);
  const bool Opaque = Canevas.BkMode() == OPAQUE && Canevas.Brush()->Style() == bsSolid;
  const QColor Fond = CouleurQt(Canevas.Brush()->Color());
  const QColor Encre = CouleurQt(Canevas.Font()->Color());
  P->setFont(Police);
  P->setPen(Encre);
  for (size_t I = 0; I < D.Lignes.size(); ++I) {
    const TLigneTexte& L = D.Lignes[I];
    const TPoint Pos = D.Positions[I];
    if (Opaque) P->fillRect(Pos.X, Pos.Y, L.Largeur, Metriques.height(), Fond);
    // Qt places text by its baseline, hence the ascent added to the top of the line.
    P->drawText(Pos.X, Pos.Y + Metriques.ascent(), TexteAfficheQt(L.Texte));
    if (L.Soulignement >= 0 && L.Soulignement < static_cast<int32_t>(L.Texte.size())) {
      // The underline starts after the width of the text before the accelerator.
      const int32_t X = Pos.X + Mesurer(std::string_view(L.Texte).substr(0, L.Soulignement));
      const int32_t W = Mesurer(std::string_view(L.Texte).substr(L.Soulignement, 1));
      P->fillRect(X, Pos.Y + Metriques.ascent() + 1, std::max(1, W), 1, Encre);
    }
  }
  return D.Hauteur;
}

}  // namespace kz
