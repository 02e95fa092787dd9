/*
 * Draws a button with an optional glyph and caption, and runs its mouse, keyboard and group
 * behaviour. Input and property changes set FState; Paint corrects it for the enabled state, takes
 * positions from Disposition, which hands the settings to DisposerBouton, and picks background,
 * glyph image and bevel direction by FState. Glyph images are made at their first drawing and held
 * in lists shared between buttons, so a TButtonGlyph gives its slots back before its picture,
 * image count or transparent colour changes. Grouped buttons have no common object: they find each
 * other through the parent's control list and compare group numbers.
 */
#include "ui/controls/VCLBtns.h"

#include <algorithm>
#include <vector>

#include "platform/gui/ActnList.h"
#include "platform/gui/DrawText.h"
#include "platform/gui/Forms.h"

namespace kz {

KZ_IMPLEMENTER_CLASSE(TGlyphList)
KZ_IMPLEMENTER_CLASSE(TZelSpeedButton)

// ---------------------------------------------------------------------------------------------------
// Layout

namespace {

// blGlyphCenter is neither horizontal nor vertical, so the layout code handles it separately
// wherever it matters.
bool Horizontal(TZelButtonLayout L) { return L == blGlyphLeft || L == blGlyphRight; }
bool Vertical(TZelButtonLayout L) { return L == blGlyphTop || L == blGlyphBottom; }

}  // namespace

// Computes everything as if the client rectangle started at 0,0 and adds its origin only at the
// end. Margins are used as given, so a margin of -1 reaches one pixel outside the client
// rectangle.
TDispositionBouton DisposerBouton(const TParametresDisposition& P, const TMesureLegende& Mesurer) {
  const int32_t W = P.Client.Width(), H = P.Client.Height();
  const int32_t gw = P.Glyphe.cx, gh = P.Glyphe.cy;
  const int32_t gx = P.GlyphHorizMargin, gy = P.GlyphVertMargin;
  const int32_t cx = P.CaptionHorizMargin, cy = P.CaptionVertMargin;
  int32_t S = P.Spacing;
  TZelButtonLayout Layout = P.Layout;
  if (P.DroiteAGauche) {
    if (Layout == blGlyphLeft)
      Layout = blGlyphRight;
    else if (Layout == blGlyphRight)
      Layout = blGlyphLeft;
  }
  // Equal alignments make glyph and caption one block that moves together; different ones place
  // each against its own edge, and Layout then plays no part in the positions.
  const bool MemeAlignement = P.GlyphAlign == P.CaptionAlign;
  auto Mesure = [&](int32_t Largeur) { return P.LegendeVide ? TSize{} : Mesurer(Largeur); };

  // 2. The caption's room and size.
  TRect Zone = Rect(cx, cy, W - cx, H - cy);
  int32_t DispoL = Zone.Width(), DispoH = Zone.Height();
  // Measured first at the full width between the margins. With separate alignments it is measured
  // again if it does not fit beside the glyph; in the one-block case this first measure stays and
  // is only cut to the room left.
  TSize Texte = Mesure(DispoL);
  if (gw > 0) {
    // A spacing of -1 reserves the caption's own margin as the gap.
    const int32_t hs = S == -1 ? cx : S;
    const int32_t vs = S == -1 ? cy : S;
    if (MemeAlignement) {
      if (Horizontal(Layout)) DispoL = W - cx - gx - hs - gw;
      if (Vertical(Layout)) DispoH = H - cy - gy - vs - gh;
    } else {
      switch (P.GlyphAlign) {
        case baLeft:
          Zone.Left = hs + gx + gw;
          break;
        case baRight:
          Zone.Right = W - gx - hs - gw;
          break;
        case baTop:
          Zone.Top = vs + gy + gh;
          break;
        case baBottom:
          Zone.Bottom = H - gy - vs - gh;
          break;
        default:
          break;
      }
      DispoL = Zone.Width();
      DispoH = Zone.Height();
      if (Texte.cx > DispoL || Texte.cy > DispoH) Texte = Mesure(DispoL);
    }
  }
  // The size is cut to the room and never goes negative, even when margins and glyph leave no room
  // at all.
  const int32_t tw = std::max(0, std::min(Texte.cx, DispoL));
  const int32_t th = std::max(0, std::min(Texte.cy, DispoH));

  int32_t gX = 0, gY = 0, cX = 0, cY = 0;
  TDispositionBouton R;
  if (!MemeAlignement) {
    // 3. Each placed on its own.
    gX = (W - gw + 1) / 2;
    // The +1 rounds an odd remainder up: H = 22 and gh = 15 give (22 - 15 + 1) / 2 = 4.
    gY = (H - gh + 1) / 2;
    cX = (W - tw + 1) / 2;
    cY = (H - th + 1) / 2;
    switch (P.CaptionAlign) {
      case baLeft:
        cX = cx;
        break;
      case baRight:
        cX = W - cx - tw;
        break;
      case baTop:
        cY = cy;
        break;
      case baBottom:
        cY = H - cy - th;
        break;
      default:
        break;
    }
    switch (P.GlyphAlign) {
      case baLeft:
        gX = gx;
        break;
      case baRight:
        gX = W - gx - gw;
        break;
      case baTop:
        gY = gy;
        break;
      case baBottom:
        gY = H - gy - gh;
        break;
      default:
        break;
    }
    // Horizontally the rectangle covers the whole zone and not just the measured width, so the DT_
    // alignment flag used by Paint acts across all the room beside the glyph.
    R.RectTexte = Rect(Zone.Left, cY, Zone.Right, cY + th);
  } else {
    // 4. One block.
    if (Horizontal(Layout) || Layout == blGlyphCenter) {
      gY = (H - gh + 1) / 2;
      cY = (H - th + 1) / 2;
    }
    if (Vertical(Layout) || Layout == blGlyphCenter) {
      gX = (W - gw + 1) / 2;
      cX = (W - tw + 1) / 2;
    }
    // A lone glyph or caption needs no gap; keeping one would push it off centre.
    if (tw == 0 || gw == 0) S = 0;
    int32_t TotL, TotH, m;
    if (S == -1) {
      TotL = gw + tw;
      TotH = gh + th;
      m = Horizontal(Layout) ? (W - TotL) / 3 : (H - TotH) / 3;
      S = cx;
    } else {
      // With W = 100, gw = 16, S = 4 and tw = 40, TotL is 60 and m is 20: blGlyphLeft puts the
      // glyph at 20 and the caption at 40, blGlyphRight puts the glyph at 64 and the caption at
      // 20.
      TotL = gw + S + tw;
      TotH = gh + S + th;
      m = Horizontal(Layout) ? (W - TotL + 1) / 2 : (H - TotH + 1) / 2;
    }
    switch (Layout) {
      case blGlyphLeft:
        gX = m;
        cX = m + gw + S;
        break;
      case blGlyphRight:
        gX = W - m - gw;
        cX = gX - S - tw;
        break;
      case blGlyphTop:
        gY = m;
        cY = m + gh + S;
        break;
      case blGlyphBottom:
        gY = H - m - gh;
        cY = gY - S - th;
        break;
      default:
        break;
    }
    // Across the layout direction the two lie side by side, so the block is as large there as the
    // larger of them, not their sum. The edge rules below rely on these totals.
    if (Horizontal(Layout)) TotH = std::max(gh, th);
    if (Vertical(Layout)) TotL = std::max(gw, tw);
    if (Layout == blGlyphCenter) {
      TotL = std::max(gw, tw);
      TotH = std::max(gh, th);
    }
    // Both elements move by the same amount, which keeps the gap and the centring between them.
    auto DeplacerX = [&](int32_t D) {
      gX += D;
      cX += D;
    };
    auto DeplacerY = [&](int32_t D) {
      gY += D;
      cY += D;
    };
    // The element that starts first sits at its own margin (the larger when level).
    auto AuDebut = [](int32_t G, int32_t C, int32_t MargeG, int32_t MargeC) {
      // Glyph at 20, caption at 40 and a glyph margin of 3 give a move of -17, so the glyph lands
      // on 3.
      return G < C ? MargeG - G : C < G ? MargeC - C : std::max(MargeG, MargeC) - G;
    };
    // The block ends at the far margin of the element that ends last (the larger when level).
    auto ALaFin = [](int32_t G, int32_t Lg, int32_t C, int32_t Lc, int32_t Taille, int32_t Total, int32_t MargeG,
                     int32_t MargeC) {
      // Glyph 20 to 36 and caption 40 to 80 in a width of 100, with a caption margin of 5: the
      // move is 100 - 5 - 60 - 20 = 15, and the caption ends at 95.
      const int32_t FinG = G + Lg, FinC = C + Lc;
      const int32_t Marge = FinG > FinC ? MargeG : FinC > FinG ? MargeC : std::max(MargeG, MargeC);
      return Taille - Marge - Total - std::min(G, C);
    };
    // Moves across only when the block does not fit (the rules of baLeft and baTop).
    auto Rentrer = [](int32_t& G, int32_t Lg, int32_t& C, int32_t Lc, int32_t Taille, int32_t Total, int32_t MargeG,
                      int32_t MargeC, const std::function<void(int32_t)>& Deplacer) {
      // G and C refer to the very variables Deplacer changes, so the second test sees the position
      // after the first move. The near margin is tested last and wins: a block that is too large
      // runs over the far edge, not the near one.
      if (G < C) {
        if (G + Lg > Taille - MargeG) Deplacer(Taille - MargeG - Total - G);
        if (G < MargeG) Deplacer(MargeG - G);
      } else {
        if (C + Lc > Taille - MargeC) Deplacer(Taille - MargeC - Total - C);
        // The original compares the glyph with its margin and places the caption at its own.
        if (G < MargeG) Deplacer(MargeC - C);
      }
    };
    // Testing CaptionAlign alone is enough, because GlyphAlign is equal to it in this branch.
    // baCenter leaves the block centred.
    switch (P.CaptionAlign) {
      case baLeft:
        DeplacerX(AuDebut(gX, cX, gx, cx));
        Rentrer(gY, gh, cY, th, H, TotH, gy, cy, DeplacerY);
        break;
      case baRight:
        DeplacerX(ALaFin(gX, gw, cX, tw, W, TotL, gx, cx));
        break;
      case baTop:
        DeplacerY(AuDebut(gY, cY, gy, cy));
        Rentrer(gX, gw, cX, tw, W, TotL, gx, cx, DeplacerX);
        break;
      case baBottom:
        DeplacerY(ALaFin(gY, gh, cY, th, H, TotH, gy, cy));
        break;
      default:
        break;
    }
    R.RectTexte = Rect(cX, cY, cX + tw, cY + th);
  }
  // 5. Into the client rectangle, with the press offset.
  const int32_t Dx = P.Client.Left + P.Decalage.X, Dy = P.Client.Top + P.Decalage.Y;
  R.PositionGlyphe = {gX + Dx, gY + Dy};
  OffsetRect(R.RectTexte, Dx, Dy);
  R.TailleTexte = {tw, th};
  return R;
}

// ---------------------------------------------------------------------------------------------------
// Glyph lists

namespace {

int32_t GNombreBoutons = 0;

// The vector is built on the first call, so it is ready whichever code asks for it first.
std::vector<TGlyphList*>& ListesGlyphes() {
  static std::vector<TGlyphList*> Listes;
  return Listes;
}

// Finds the list of this image size or creates it. A new list counts no used slot until
// AjouterMasquee is called on it, so the caller should add its image straight away.
TGlyphList* PrendreListe(int32_t Largeur, int32_t Hauteur) {
  for (TGlyphList* L : ListesGlyphes())
    if (L->Width() == Largeur && L->Height() == Hauteur) return L;
  auto* L = Create<TGlyphList>(Largeur, Hauteur);
  ListesGlyphes().push_back(L);
  return L;
}

// Does nothing while another glyph still holds a slot. The pointer leaves the vector before the
// list is freed, so that PrendreListe cannot hand out a dead list.
void RendreListe(TGlyphList* Liste) {
  if (!Liste || Liste->NombreUtilises() > 0) return;
  auto& Listes = ListesGlyphes();
  Listes.erase(std::remove(Listes.begin(), Listes.end(), Liste), Listes.end());
  Liste->Free();
}

}  // namespace

int32_t NombreListesGlyphes() { return static_cast<int32_t>(ListesGlyphes().size()); }
int32_t NombreBoutonsZel() { return GNombreBoutons; }

// FLibres runs parallel to the images, true marking a free slot. If slot 1 of 0, 1, 2 was freed,
// the next image replaces slot 1; with no free slot the image is appended and FLibres grows to
// match.
int32_t TGlyphList::AjouterMasquee(const TBitmap* Image, TColor CouleurMasque) {
  ++FUtilises;
  for (size_t I = 0; I < FLibres.size(); ++I) {
    if (!FLibres[I]) continue;
    ReplaceMasked(static_cast<int32_t>(I), Image, CouleurMasque);
    FLibres[I] = false;
    return static_cast<int32_t>(I);
  }
  const int32_t Index = AddMasked(Image, CouleurMasque);
  FLibres.resize(static_cast<size_t>(Count()), false);
  return Index;
}

void TGlyphList::Liberer(int32_t Index) {
  // Freeing a slot twice is ignored; otherwise FUtilises would fall too low and RendreListe could
  // free a list still in use.
  if (Index < 0 || Index >= static_cast<int32_t>(FLibres.size()) || FLibres[static_cast<size_t>(Index)]) return;
  FLibres[static_cast<size_t>(Index)] = true;
  --FUtilises;
}

// ---------------------------------------------------------------------------------------------------
// Button glyph

TButtonGlyph::TButtonGlyph() : FOriginal(Create<TBitmap>()) {}

TButtonGlyph::~TButtonGlyph() { Invalider(); }

// Without a list no image has been made and the indexes are still -1, so there is nothing to undo.
// FListe is cleared before RendreListe, which may destroy the list.
void TButtonGlyph::Invalider() {
  if (!FListe) return;
  for (int32_t& I : FIndex) {
    if (I >= 0) FListe->Liberer(I);
    I = -1;
  }
  TGlyphList* L = FListe;
  FListe = nullptr;
  RendreListe(L);
}

void TButtonGlyph::SetOriginal(const TBitmap* Image) {
  // The old slots must go first: the new picture may have another image size and so belong in
  // another list.
  Invalider();
  if (Image)
    FOriginal->Assign(Image);
  else
    FOriginal->SetSize(0, 0);
  // A glyph as wide as a whole number of its heights gives its image count, as the platform did.
  if (!FOriginal->Empty() && FOriginal->Width() % FOriginal->Height() == 0) {
    // A 64 x 16 picture gives 4 images and a 16 x 16 one gives 1. An 80 x 16 one would give 5,
    // which is out of range, so the previous count stays.
    const int32_t N = FOriginal->Width() / FOriginal->Height();
    if (N >= 1 && N <= 4) FNombre = N;
  }
}

void TButtonGlyph::SetNumGlyphs(TZelNumGlyphs Nombre) {
  if (Nombre < 1 || Nombre > 4 || Nombre == FNombre) return;
  Invalider();
  FNombre = Nombre;
}

void TButtonGlyph::SetTransparentColor(TColor Couleur) {
  if (Couleur == FCouleurTransparente) return;
  Invalider();
  FCouleurTransparente = Couleur;
}

TSize TButtonGlyph::TailleImage() const {
  if (FOriginal->Empty()) return {};
  // The division drops any remainder: 50 pixels for 3 images make images 16 wide, and the last 2
  // columns are not used.
  return {FOriginal->Width() / FNombre, FOriginal->Height()};
}

// Returns the cached slot or builds the image. States without a picture of their own fall back to
// the up image before the cache is read, so they share its slot instead of adding a copy.
int32_t TButtonGlyph::Image(TZelButtonState Etat) {
  const TSize T = TailleImage();
  if (T.cx <= 0 || T.cy <= 0) return -1;
  if (Etat == bsDown && FNombre < 3) Etat = bsUp;
  if (Etat == bsExclusive && FNombre < 4) Etat = bsUp;
  // A reference, so the assignments to Index below fill the cache.
  int32_t& Index = FIndex[Etat];
  if (Index >= 0) return Index;
  if (!FListe) FListe = PrendreListe(T.cx, T.cy);
  TPtr<TBitmap> Morceau(Create<TBitmap>());
  Morceau->SetSize(T.cx, T.cy);
  if (Etat != bsDisabled || FNombre > 1) {
    // Columns run up, disabled, down, exclusive, in the order of the state values: with images 16
    // wide, the down image starts at x = 32.
    const int32_t Colonne = Etat == bsDisabled ? 1 : static_cast<int32_t>(Etat);
    // Copies the column of the state, pixel for pixel.
    for (int32_t Y = 0; Y < T.cy; ++Y)
      for (int32_t X = 0; X < T.cx; ++X)
        Morceau->Canvas()->SetPixel(X, Y, FOriginal->Canvas()->Pixel(Colonne * T.cx + X, Y));
    Index = FListe->AjouterMasquee(Morceau.get(), FCouleurTransparente);
    return Index;
  }
  // Disabled without an image of its own: the ink of the up image (what is neither the transparent
  // colour nor near white), embossed: highlight one pixel right and down, shadow in place.
  const uint32_t Cle = ColorToRGB(FCouleurTransparente);
  std::vector<bool> Encre(static_cast<size_t>(T.cx * T.cy));
  for (int32_t Y = 0; Y < T.cy; ++Y)
    for (int32_t X = 0; X < T.cx; ++X) {
      const uint32_t C = static_cast<uint32_t>(FOriginal->Canvas()->Pixel(X, Y));
      // The sum of the three colour bytes, compared with 3 * 0xC0 = 576: a grey of 0x80 sums to
      // 384 and is ink, a grey of 0xC0 sums to 576 and is not.
      const int32_t Lum = static_cast<int32_t>((C & 0xFF) + ((C >> 8) & 0xFF) + ((C >> 16) & 0xFF));
      Encre[static_cast<size_t>(Y * T.cx + X)] = C != Cle && Lum < 3 * 0xC0;
    }
  // Filling with the transparent colour first makes all but the embossed pixels see-through once
  // the image is added with that mask.
  const TColor Fond = FCouleurTransparente;
  for (int32_t Y = 0; Y < T.cy; ++Y)
    for (int32_t X = 0; X < T.cx; ++X) Morceau->Canvas()->SetPixel(X, Y, Fond);
  // Stops one row and one column early so that X + 1 and Y + 1 stay inside the image.
  for (int32_t Y = 0; Y + 1 < T.cy; ++Y)
    for (int32_t X = 0; X + 1 < T.cx; ++X)
      if (Encre[static_cast<size_t>(Y * T.cx + X)]) Morceau->Canvas()->SetPixel(X + 1, Y + 1, clBtnHighlight);
  // Drawn after the highlight so that the shadow wins where the two overlap.
  for (int32_t Y = 0; Y < T.cy; ++Y)
    for (int32_t X = 0; X < T.cx; ++X)
      if (Encre[static_cast<size_t>(Y * T.cx + X)]) Morceau->Canvas()->SetPixel(X, Y, clBtnShadow);
  Index = FListe->AjouterMasquee(Morceau.get(), Fond);
  return Index;
}

void TButtonGlyph::Dessiner(TCanvas& Canevas, TPoint Position, TZelButtonState Etat) {
  // Image must run before FListe is read, since it may be what sets it.
  const int32_t I = Image(Etat);
  if (I >= 0 && FListe) FListe->Draw(Canevas, Position.X, Position.Y, I);
}

// ---------------------------------------------------------------------------------------------------
// Speed button

TZelSpeedButton::TZelSpeedButton(TComponent* Owner) : TGraphicControl(Owner) {
  // csOpaque is left out to agree with FTransparent, which starts as true.
  SetControlStyle(csCaptureMouse | csDoubleClicks);
  TZelSpeedButton::SetBounds(0, 0, 23, 22);
  SetColor(clBtnFace);
  ++GNombreBoutons;
}

TZelSpeedButton::~TZelSpeedButton() { --GNombreBoutons; }

// Shared by the four margin setters, which pass their field by reference; a refused or unchanged
// value causes no repaint.
void TZelSpeedButton::DefinirMarge(int32_t& Marge, int32_t V) {
  if (V < -1 || V == Marge) return;
  Marge = V;
  Invalidate();
}

void TZelSpeedButton::SetGlyph(const TBitmap* Image) {
  // Tells FGlypheAction that the glyph now comes from the caller. ActionChange writes to FGlyphe
  // directly and so skips this call.
  FGlypheAction.GlyphePropre();
  FGlyphe.SetOriginal(Image);
  Invalidate();
}

void TZelSpeedButton::SetNumGlyphs(TZelNumGlyphs V) {
  FGlyphe.SetNumGlyphs(V);
  Invalidate();
}

void TZelSpeedButton::SetTransparent(bool V) {
  FTransparent = V;
  // csOpaque must follow the flag: only a button that is not transparent fills its whole client
  // rectangle in Paint.
  SetControlStyle(V ? ControlStyle() & ~csOpaque : ControlStyle() | csOpaque);
  Invalidate();
}

void TZelSpeedButton::SetDefault(bool V) {
  if (V == FDefault) return;
  FDefault = V;
  if (TCustomForm* F = GetParentForm(this)) F->Perform(CM_FOCUSCHANGED, 0, 0);
}

void TZelSpeedButton::SetAllowAllUp(bool V) {
  if (V == FAllowAllUp) return;
  FAllowAllUp = V;
  // Passes the new value on to the siblings of the same group through BoutonEnfonce, so the group
  // agrees on it.
  MettreAJourExclusif();
}

void TZelSpeedButton::SetGroupIndex(int32_t V) {
  if (V == FGroupIndex) return;
  FGroupIndex = V;
  // If this button is down when it joins the group, the group's other down button is released.
  MettreAJourExclusif();
}

void TZelSpeedButton::SetDown(bool V) {
  if (FGroupIndex == 0) V = false;
  if (V == FDown) return;
  // V differs from FDown here, so a down button means a release is being asked for. Pressing a
  // sibling still releases this one, because BoutonEnfonce clears FDown without coming through
  // here.
  if (FDown && !FAllowAllUp) return;
  FDown = V;
  if (V) {
    if (FState == bsUp) Invalidate();
    FState = bsExclusive;
  } else {
    FState = bsUp;
    Repaint();
  }
  // Comes after FDown is set, because the siblings read it from this button.
  if (V) MettreAJourExclusif();
}

void TZelSpeedButton::MettreAJourExclusif() {
  if (FGroupIndex == 0 || !Parent()) return;
  // A copy: a sibling may change the parent's list.
  std::vector<TZelSpeedButton*> Freres;
  for (int32_t I = 0; I < Parent()->ControlCount(); ++I)
    if (auto* B = dynamic_cast<TZelSpeedButton*>(Parent()->Controls(I)); B && B != this) Freres.push_back(B);
  for (TZelSpeedButton* B : Freres) B->BoutonEnfonce(this);
}

// Called on each sibling button: gives way if both are down in the same group, and takes over the
// sender's AllowAllUp. Buttons of other groups ignore the call.
void TZelSpeedButton::BoutonEnfonce(TZelSpeedButton* Emetteur) {
  if (Emetteur == this || Emetteur->FGroupIndex != FGroupIndex) return;
  if (Emetteur->FDown && FDown) {
    FDown = false;
    FState = bsUp;
    Invalidate();
  }
  FAllowAllUp = Emetteur->FAllowAllUp;
}

void TZelSpeedButton::EnabledChanged() {
  if (!Enabled()) {
    FMouseInControl = false;
    FState = bsDisabled;
  } else if (FState == bsDisabled) {
    // FDown survives while the button is disabled, so a grouped down button comes back as
    // exclusive. Paint applies the same rule.
    FState = FDown && FGroupIndex != 0 ? bsExclusive : bsUp;
  }
  Repaint();
}

void TZelSpeedButton::Click() {
  // Set before the inherited click, so a handler run from there finds the result already on the
  // form.
  if (TCustomForm* F = GetParentForm(this)) F->SetModalResult(FModalResult);
  TGraphicControl::Click();
}

void TZelSpeedButton::ActionChange(TAction* Sender) {
  TGraphicControl::ActionChange(Sender);
  TPtr<TBitmap> Image(Create<TBitmap>());
  switch (FGlypheAction.Suivre(*Sender, FGlyphe.Original()->Empty(), *Image)) {
    case TGlypheAction::Garder:
      return;
    case TGlypheAction::Prendre:
      // The fuchsia around the picture must not show: it is the glyph's transparent colour.
      FGlyphe.SetTransparentColor(clFuchsia);
      FGlyphe.SetOriginal(Image.get());
      // Must follow SetOriginal, which guesses a count from the proportions: a 32 x 16 action
      // picture would otherwise be split into two images.
      FGlyphe.SetNumGlyphs(1);
      break;
    case TGlypheAction::Retirer:
      FGlyphe.SetOriginal(nullptr);
      break;
  }
  Invalidate();
}

// Depends on FState for the press offset, so Paint settles the state before calling it. It also
// puts the control's font back on the canvas, which undoes the colour Paint leaves there after a
// disabled caption.
TDispositionBouton TZelSpeedButton::Disposition() {
  TRect R = ClientRect();
  if (FFlat) InflateRect(R, -1, -1);
  TParametresDisposition P;
  P.Client = R;
  if (FState == bsDown || FState == bsExclusive) P.Decalage = {FInnerWidth + FOuterWidth, FInnerWidth + FOuterWidth};
  P.Glyphe = FGlyphe.TailleImage();
  P.LegendeVide = Caption().empty();
  P.Layout = FLayout;
  P.GlyphAlign = FGlyphAlign;
  P.CaptionAlign = FCaptionAlign;
  P.GlyphHorizMargin = FGlyphHorizMargin;
  P.GlyphVertMargin = FGlyphVertMargin;
  P.CaptionHorizMargin = FCaptionHorizMargin;
  P.CaptionVertMargin = FCaptionVertMargin;
  P.Spacing = FSpacing;
  P.DroiteAGauche = UseRightToLeftReading();
  TCanvas& C = *Canvas();
  C.Font()->Assign(*Font());
  // Indexed by FCaptionAlignment, so the order must follow the TAlignment values; Paint holds the
  // same table.
  const uint32_t Alignements[] = {DT_LEFT, DT_RIGHT, DT_CENTER};
  const uint32_t Format =
      Alignements[FCaptionAlignment] | (FWordWrap ? DT_WORDBREAK : 0) | (UseRightToLeftReading() ? DT_RTLREADING : 0);
  return DisposerBouton(P, [&](int32_t Largeur) {
    TRect Calcul = Rect(0, 0, Largeur, 0);
    // DT_CALCRECT only measures. Without word wrap the width may exceed Largeur, and
    // DisposerBouton then cuts it.
    DrawText(C, Caption(), Calcul, Format | DT_CALCRECT);
    return TSize{Calcul.Width(), Calcul.Height()};
  });
}

// Draws border, outer bevel and inner bevel in that order, leaving out those that are off or have
// no width. A pressed button swaps the two colours of each, which makes it look sunk.
void TZelSpeedButton::DessinerCadre(TCanvas& C, TRect R, bool Enfonce) {
  if (FBordure == bsSingle) {
    if (Enfonce)
      Frame3D(C, R, clBlack, clWhite, 1);
    else
      Frame3D(C, R, clWhite, clBlack, 1);
  }
  if (FOuterWidth > 0) {
    if (Enfonce)
      Frame3D(C, R, FOuterShadow, FOuterLight, FOuterWidth);
    else
      Frame3D(C, R, FOuterLight, FOuterShadow, FOuterWidth);
  }
  if (FInnerWidth > 0) {
    if (Enfonce)
      Frame3D(C, R, FInnerShadow, FInnerLight, FInnerWidth);
    else
      Frame3D(C, R, FInnerLight, FInnerShadow, FInnerWidth);
  }
}

void TZelSpeedButton::Paint() {
  // The state is settled first because the colour, the layout and the glyph image below all depend
  // on it. Disabling also ends a press in progress.
  if (!Enabled()) {
    FState = bsDisabled;
    FDragging = false;
  } else if (FState == bsDisabled) {
    FState = FDown && FGroupIndex != 0 ? bsExclusive : bsUp;
  }
  TCanvas& C = *Canvas();
  if (!FTransparent) {
    C.Brush()->SetStyle(bsSolid);
    C.Brush()->SetColor(FCouleurs[FState]);
    C.FillRect(ClientRect());
  }
  const TDispositionBouton D = Disposition();
  FGlyphe.Dessiner(C, D.PositionGlyphe, FState);
  if (!Caption().empty()) {
    C.Brush()->SetStyle(bsClear);
    TRect R = D.RectTexte;
    const uint32_t Alignements[] = {DT_LEFT, DT_RIGHT, DT_CENTER};
    const uint32_t Format = Alignements[FCaptionAlignment] | (FWordWrap ? DT_WORDBREAK : 0) | DT_VCENTER |
                            (UseRightToLeftReading() ? DT_RTLREADING : 0);
    // The highlight copy goes down first, one pixel right and down; the rectangle then moves back
    // and the shadow copy is drawn over it.
    if (FState == bsDisabled && FWithFontDisabled) {
      OffsetRect(R, 1, 1);
      C.Font()->SetColor(clBtnHighlight);
      DrawText(C, Caption(), R, Format);
      OffsetRect(R, -1, -1);
      C.Font()->SetColor(clBtnShadow);
    }
    DrawText(C, Caption(), R, Format);
  }
  const bool Enfonce = FState == bsDown || FState == bsExclusive;
  // A flat button has a frame only while pressed or under the mouse.
  if (!FFlat)
    DessinerCadre(C, ClientRect(), Enfonce);
  else if (Enfonce)
    DessinerCadre(C, ClientRect(), true);
  else if (FMouseInControl)
    DessinerCadre(C, ClientRect(), false);
}

void TZelSpeedButton::MouseDown(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y) {
  TGraphicControl::MouseDown(Button, Shift, X, Y);
  if (Button == mbLeft && Enabled()) {
    // A button already down keeps its exclusive look, but the press is still followed so that
    // MouseUp can release it.
    if (!FDown) {
      FState = bsDown;
      Invalidate();
    }
    FDragging = true;
  }
}

void TZelSpeedButton::MouseMove(TShiftState Shift, int32_t X, int32_t Y) {
  TGraphicControl::MouseMove(Shift, X, Y);
  if (!FDragging) return;
  // Dragging out of the button shows its resting state and dragging back in shows it pressed
  // again, so the look tells whether letting go will click.
  TZelButtonState Nouvel = FDown ? bsExclusive : bsUp;
  if (PtInRect(ClientRect(), {X, Y})) Nouvel = FDown ? bsExclusive : bsDown;
  if (Nouvel != FState) {
    FState = Nouvel;
    Invalidate();
  }
}

void TZelSpeedButton::MouseUp(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y) {
  TGraphicControl::MouseUp(Button, Shift, X, Y);
  if (!FDragging) return;
  FDragging = false;
  const bool Clic = PtInRect(ClientRect(), {X, Y});
  if (FGroupIndex == 0) {
    FState = bsUp;
    FMouseInControl = Clic;
    Invalidate();
  } else if (Clic) {
    // SetDown may refuse, so the code below reads FDown again instead of assuming that it changed.
    SetDown(!FDown);
    if (FDown) Repaint();
    // A down button that may not be released stays exclusive.
    FState = FDown ? bsExclusive : bsUp;
    Invalidate();
  } else {
    if (FDown) FState = bsExclusive;
    Repaint();
  }
  // Comes last, so handlers see the final Down value. A click whose release was refused still
  // counts as a click.
  if (Clic) Click();
}

void TZelSpeedButton::DoubleClicSouris(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y) {
  TGraphicControl::DoubleClicSouris(Button, Shift, X, Y);
  if (FDown) DblClick();
}

void TZelSpeedButton::MouseEnter() {
  TGraphicControl::MouseEnter();
  // While some control holds the mouse capture, passing over this button does not light it up.
  if (!FMouseInControl && Enabled() && !GetCaptureControl()) {
    FMouseInControl = true;
    if (FFlat) Repaint();
  }
}

void TZelSpeedButton::MouseLeave() {
  TGraphicControl::MouseLeave();
  // A drag keeps the flag even outside the button; for a button without a group, MouseUp then sets
  // it from the release point.
  if (FMouseInControl && !FDragging) {
    FMouseInControl = false;
    if (FFlat) Invalidate();
  }
}

// Return needs FDefault and Escape needs FCancel, both without Shift, Ctrl or Alt. True tells the
// caller the key was used. Click is called directly, so a grouped button does not change its Down
// value.
bool TZelSpeedButton::DialogKey(uint16_t Key, TShiftState Shift) {
  const bool Touche = (Key == VK_RETURN && FDefault) || (Key == VK_ESCAPE && FCancel);
  if (!Touche || (Shift & (ssShift | ssCtrl | ssAlt)) || !Enabled() || !Visible()) return false;
  Click();
  return true;
}

// The caption's accelerator also goes straight to Click and leaves Down alone; the shift state is
// not looked at.
bool TZelSpeedButton::DialogChar(char Caractere, TShiftState) {
  if (!Enabled() || !Visible() || !IsAccel(Caractere, Caption())) return false;
  Click();
  return true;
}

}  // namespace kz
