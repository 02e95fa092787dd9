/*
 * Keeps a five-picture strip in FBande and composes in FAffichage the picture actually shown: the
 * slice for the current states with the caption over it. Mouse, click, enabled and group events
 * change bits in FEtats through ChangerEtat, then call Rendre, which rebuilds FAffichage and
 * invalidates; Paint only copies the result. Changing the transparency settings drops FAffichage,
 * and the next Paint or Affichage builds it again. Latching spreads between buttons of one parent
 * through PrevenirGroupe and BoutonDuGroupeChange.
 */
#include "ui/skin/VMFlatBoutonImage.h"

#include "platform/gui/DrawText.h"
#include "platform/gui/PngImage.h"
#include "platform/os/Ressources.h"
#include "platform/rtl/Format.h"
#include "ui/controls/RessourcesImages.h"
#include "ui/controls/VMPNGImage.h"
#include "ui/skin/VMUtilitairesAffichage.h"

namespace kz {

KZ_IMPLEMENTER_CLASSE(TVMFlatBoutonImage)

int32_t IndexImageBouton(TEtatsBouton Etats) {
  // The order of the tests is the priority: several bits may be set together. States 1 + 8 + 16
  // (up, down, hot) give picture 3, and adding 2 (disabled) gives 1.
  if (Etats & ebInactif) return 1;
  if (Etats & ebEnfonce) return 3;
  if (Etats & ebPresse) return 2;
  if (Etats & ebSurvole) return 4;
  return 0;
}

TVMFlatBoutonImage::TVMFlatBoutonImage(TComponent* Owner) : TGraphicControl(Owner) {
  SetControlStyle(ControlStyle() | csReplicatable);
  SetParentFont(false);
  TVMFlatBoutonImage::SetBounds(0, 0, 20, 20);
}

TVMFlatBoutonImage::~TVMFlatBoutonImage() = default;

void TVMFlatBoutonImage::ChargerImageRessource(const std::string& Nom) {
  std::string Donnees;
  if (!LireRessource(FindResourceHInstance(HInstance()), "PNG", Nom, Donnees))
    throw EResNotFound(Format("Ressource %s non trouvée", {Nom}));
  // The picture is only lent to SetImage, which makes its own strip from it; Image can go at the
  // end of the method.
  TPtr<TGraphic> Image(ChargerGraphiqueRessource<TVMPngObject>(Nom));
  SetImage(Image.get());
}

void TVMFlatBoutonImage::SetImage(const TGraphic* Graphique) {
  if (!Graphique) {
    FBande.reset();
    FAffichage.reset();
    Invalidate();
    return;
  }
  FBande.reset(Create<TBitmap>());
  if (FTransparent && Graphique->InheritsFrom(TPNGObject::StaticClass()))
    DessinerSurFondTransparent(Graphique, FBande.get(), FTransparentColor);
  else
    FBande->Assign(Graphique);
  // The size must be set before Rendre, which takes the slice width from Width(). A strip of 100 x
  // 20 makes a button of 20 x 20.
  SetBounds(Left(), Top(), Graphique->Width() / 5, Graphique->Height());
  FAffichage.reset();
  Rendre();
}

const TBitmap* TVMFlatBoutonImage::Affichage() {
  if (!FAffichage) Rendre();
  return FAffichage.get();
}

// Slices are counted in button widths: at width 20, picture 3 starts at column 60. Pixels outside
// the strip take the transparent colour, so a button resized beyond its strip reads nothing out of
// bounds.
void TVMFlatBoutonImage::Rendre() {
  if (!FBande) return;
  const int32_t L = Width(), H = Height();
  if (!FAffichage) FAffichage.reset(Create<TBitmap>());
  FAffichage->SetSize(L, H);
  // A plain copy of the picture's part of the strip, pixel for pixel.
  const int32_t X0 = IndexImageBouton(FEtats) * L;
  const uint32_t Cle = ColorToRGB(FTransparentColor);
  // TColor holds red in its low byte while the bitmap's pixels hold blue there, so both are
  // swapped and alpha is made opaque: 0x000000FF becomes 0xFFFF0000.
  const uint32_t Fond = 0xFF000000u | ((Cle & 0xFF) << 16) | (Cle & 0xFF00) | ((Cle >> 16) & 0xFF);
  for (int32_t Y = 0; Y < H; ++Y) {
    uint32_t* Destination = FAffichage->ScanLine(Y);
    const uint32_t* Source = Y < FBande->Height() ? FBande->ScanLine(Y) : nullptr;
    for (int32_t X = 0; X < L; ++X) Destination[X] = Source && X0 + X < FBande->Width() ? Source[X0 + X] : Fond;
  }
  FAffichage->SetTransparentMode(tmFixed);
  FAffichage->SetTransparentColor(FTransparentColor);
  FAffichage->SetTransparent(FTransparent);
  FAffichage->Changed();
  if (!Caption().empty()) {
    TCanvas& C = *FAffichage->Canvas();
    C.Font()->Assign(*Font());
    const TRect Zone = FZoneTexte.Vide() ? ClientRect() : FZoneTexte;
    TVMEcrireTexte::Ecrire(C, Zone, DT_CENTER | DT_VCENTER, Caption());
  }
  Invalidate();
}

void TVMFlatBoutonImage::Paint() {
  if (!FAffichage) Rendre();
  if (FAffichage) Canvas()->Draw(0, 0, FAffichage.get());
}

// Changes the bits only; the caller must call Rendre for the change to be seen.
void TVMFlatBoutonImage::ChangerEtat(TEtatsBouton Etat, bool Present) {
  FEtats = Present ? (FEtats | Etat) : (FEtats & ~Etat);
}

// Only a button with a group can latch here, and the group is told only then. Coming up by code
// does not depend on AllowAllUp.
void TVMFlatBoutonImage::SetDown(bool Valeur) {
  if (FGroupIndex != 0 && Valeur) {
    if (EstEnfonce()) return;
    ChangerEtat(ebEnfonce, true);
    Rendre();
    PrevenirGroupe();
  } else if (EstEnfonce()) {
    ChangerEtat(ebEnfonce, false);
    Rendre();
  }
}

void TVMFlatBoutonImage::SetTransparent(bool Valeur) {
  if (Valeur == FTransparent) return;
  FTransparent = Valeur;
  FAffichage.reset();
  Invalidate();
}

void TVMFlatBoutonImage::SetTransparentColor(TColor Valeur) {
  if (Valeur == FTransparentColor) return;
  FTransparentColor = Valeur;
  FAffichage.reset();
  Invalidate();
}

void TVMFlatBoutonImage::SetAllowAllUp(bool Valeur) {
  if (Valeur == FAllowAllUp) return;
  FAllowAllUp = Valeur;
  PrevenirGroupe();
}

void TVMFlatBoutonImage::SetZoneTexte(const TRect& Zone) {
  FZoneTexte = Zone;
  Rendre();
}

void TVMFlatBoutonImage::EnabledChanged() {
  ChangerEtat(ebInactif, !Enabled());
  Rendre();
  TGraphicControl::EnabledChanged();
}

void TVMFlatBoutonImage::TextChanged() { Rendre(); }

// A font change draws nothing by itself; the next Rendre takes the current font.
void TVMFlatBoutonImage::FontChanged() {}

void TVMFlatBoutonImage::MouseEnter() {
  ChangerEtat(ebSurvole, true);
  Rendre();
  if (OnMouseEnter) OnMouseEnter(this);
}

void TVMFlatBoutonImage::MouseLeave() {
  ChangerEtat(ebSurvole, false);
  Rendre();
  if (OnMouseLeave) OnMouseLeave(this);
}

void TVMFlatBoutonImage::MouseDown(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y) {
  if (Button == mbLeft && Enabled() && !EstEnfonce()) {
    ChangerEtat(ebPresse, true);
    ChangerEtat(ebSurvole, false);
    Rendre();
    // Remembers that this press set the pressed bit, so MouseUp clears it even if the button was
    // disabled meanwhile.
    FAppuye = true;
  }
  TGraphicControl::MouseDown(Button, Shift, X, Y);
}

void TVMFlatBoutonImage::MouseUp(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y) {
  if (FAppuye) {
    FAppuye = false;
    ChangerEtat(ebPresse, false);
    Rendre();
  }
  TGraphicControl::MouseUp(Button, Shift, X, Y);
}

void TVMFlatBoutonImage::Click() {
  if (FGroupIndex == 0)
    ChangerEtat(ebEnfonce, false);
  else if (!EstEnfonce())
    ChangerEtat(ebEnfonce, true);
  else if (FAllowAllUp)
    ChangerEtat(ebEnfonce, false);
  // The new state is drawn and the group settled before the inherited Click, so whatever that runs
  // already finds this button latched and its neighbour up.
  Rendre();
  PrevenirGroupe();
  TGraphicControl::Click();
}

void TVMFlatBoutonImage::PrevenirGroupe() {
  TWinControl* P = Parent();
  if (FGroupIndex == 0 || !P) return;
  // A copy: a button may leave meanwhile.
  std::vector<TVMFlatBoutonImage*> Freres;
  for (int32_t I = 0; I < P->ControlCount(); ++I)
    if (auto* B = dynamic_cast<TVMFlatBoutonImage*>(P->Controls(I)); B && B != this) Freres.push_back(B);
  for (TVMFlatBoutonImage* B : Freres) B->BoutonDuGroupeChange(*this);
}

void TVMFlatBoutonImage::BoutonDuGroupeChange(const TVMFlatBoutonImage& Emetteur) {
  if (Emetteur.FGroupIndex != FGroupIndex) return;
  if (EstEnfonce() && Emetteur.EstEnfonce()) {
    ChangerEtat(ebEnfonce, false);
    Rendre();
  }
  // Written to the field directly: SetAllowAllUp would tell the group again from each receiver.
  FAllowAllUp = Emetteur.FAllowAllUp;
}

}  // namespace kz
