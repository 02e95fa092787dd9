/*
 * Loads pictures from the program's resources, writes text on them and keeps a register of
 * colour-blind variants. A picture class decides which resource type is read, and a failed load
 * yields a tiny picture instead of an exception, except in ChargerJPEGRessource, which throws.
 * TTraitementImageEcriture stores a load and a text together and carries them out when Appliquer
 * is called. The variant register is a list of strings shared by the whole program, created on
 * first registration and freed at module end.
 */
#include "ui/controls/RessourcesImages.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "platform/gui/PngImage.h"
#include "platform/rtl/Format.h"
#include "ui/controls/VMPNGImage.h"

namespace kz {

KZ_IMPLEMENTER_CLASSE(TTraitementImage)
KZ_IMPLEMENTER_CLASSE(TTraitementImageEcriture)

namespace {

// A static inside the function is built at the first call, so a registration made while other
// globals are being built still finds it ready.
std::unique_ptr<std::vector<std::string>>& VariantesDaltonien() {
  static std::unique_ptr<std::vector<std::string>> Liste;
  return Liste;
}

// The key is the class name, "-#" and the resource name. Registration and lookup both build it
// here, so they cannot differ; the comparison is exact, case included.
std::string EntreeDaltonien(TGraphicClass Classe, const std::string& NomRessource) {
  return Format("%s-#%s", {Classe ? Classe->ClassName() : std::string(), NomRessource});
}

// A derived class gets the type of its ancestor. Null means no resource type is known, and
// ChargerGraphiqueRessource then returns the picture as created, without reading anything.
const char* TypeRessource(TGraphicClass Classe) {
  if (Classe->InheritsFrom(&TBitmap::StaticClass())) return "BITMAP";
  if (Classe->InheritsFrom(&TIcon::StaticClass())) return "ICON";
  if (Classe->InheritsFrom(&TPNGObject::StaticClass())) return "PNG";
  if (Classe->InheritsFrom(&TJPEGImage::StaticClass())) return "JPEG";
  return nullptr;
}

}  // namespace

TGraphic* ChargerGraphiqueRessource(TGraphicClass Classe, const std::string& NomRessource) {
  // Tested before anything is created, and outside the try: a wrong class reaches the caller as an
  // exception, unlike a missing resource.
  if (!Classe || !Classe->InheritsFrom(&TGraphic::StaticClass()))
    throw EInvalidCast("ChargerGraphiqueRessource : la classe n'est pas une classe d'image");
  auto* Graphique = static_cast<TGraphic*>(Classe->Create());
  try {
    if (const char* Type = TypeRessource(Classe)) {
      std::string Donnees;
      if (!LireRessource(FindResourceHInstance(HInstance()), Type, NomRessource, Donnees))
        throw EResNotFound(Format("Ressource %s non trouvée", {NomRessource}));
      Graphique->ChargerOctets(std::span(reinterpret_cast<const uint8_t*>(Donnees.data()), Donnees.size()));
    }
  } catch (const Exception&) {
    // The caller always gets a picture: a tiny one when the resource is missing or unreadable.
    if (Classe->InheritsFrom(&TPNGObject::StaticClass())) {
      // A PNG object takes its size from a 2 by 2 bitmap assigned to it; the other classes are
      // sized directly.
      TPtr<TBitmap> Petit(Create<TBitmap>());
      Petit->SetSize(2, 2);
      Graphique->Assign(Petit.get());
    } else {
      Graphique->SetSize(2, 2);
    }
  }
  return Graphique;
}

// The resource is read before Image is looked at, so a missing one throws even when Image is null.
void ChargerJPEGRessource(THandleModule Module, const std::string& NomRessource, TJPEGImage* Image) {
  std::string Donnees;
  if (!LireRessource(Module, "JPEG", NomRessource, Donnees))
    throw EResNotFound(Format("Ressource %s non trouvée", {NomRessource}));
  if (Image) Image->ChargerOctets(std::span(reinterpret_cast<const uint8_t*>(Donnees.data()), Donnees.size()));
}

void EnregistrerVarianteDaltonien(TGraphicClass Classe, const std::string& NomRessource) {
  auto& Liste = VariantesDaltonien();
  if (!Liste) Liste = std::make_unique<std::vector<std::string>>();
  // Duplicates are not filtered: an entry registered twice is stored twice, which does not change
  // the answer of a lookup.
  Liste->push_back(EntreeDaltonien(Classe, NomRessource));
}

bool EstVarianteDaltonien(const std::string& Entree) {
  const auto& Liste = VariantesDaltonien();
  return Liste && std::find(Liste->begin(), Liste->end(), Entree) != Liste->end();
}

bool AVarianteDaltonien(TGraphicClass Classe, const std::string& NomRessource) {
  return EstVarianteDaltonien(EntreeDaltonien(Classe, NomRessource));
}

// Resetting the pointer leaves the register usable: lookups answer false and a later registration
// starts a new list.
void LibererVariantesDaltonien() { VariantesDaltonien().reset(); }

void EcrireTexteSurGraphique(TGraphic* Graphique, const std::string& Texte, const std::string& NomPolice,
                             TFontStyles Style, TColor Couleur, int32_t Taille) {
  if (!Graphique) return;
  // A bitmap is written on in place. Any other picture is first drawn on a temporary bitmap, then
  // replaced by it.
  auto* Bitmap = dynamic_cast<TBitmap*>(Graphique);
  TPtr<TBitmap> Separe;
  if (!Bitmap) {
    Separe.reset(Create<TBitmap>());
    Bitmap = Separe.get();
    Bitmap->SetSize(Graphique->Width(), Graphique->Height());
    Bitmap->Canvas()->Brush()->SetStyle(bsSolid);
    // Fuchsia marks the parts the picture leaves transparent; for a PNG it is declared the
    // transparent colour at the end, which makes those parts see-through again.
    Bitmap->Canvas()->Brush()->SetColor(clFuchsia);
    Bitmap->Canvas()->FillRect(Rect(0, 0, Bitmap->Width(), Bitmap->Height()));
    Bitmap->Canvas()->Draw(0, 0, Graphique);
  }
  TCanvas& C = *Bitmap->Canvas();
  C.Font()->SetName(NomPolice);
  C.Font()->SetSize(Taille);
  C.Font()->SetColor(Couleur);
  C.Font()->SetStyle(Style);
  // A clear brush keeps TextOut from painting a box behind the letters.
  C.Brush()->SetStyle(bsClear);
  const TSize T = C.TextExtent(Texte);
  // Each half is rounded down on its own: a bitmap 101 wide and a text 40 wide give 50 - 20 = 30.
  // A text wider than the picture starts at a negative position and is cut on both sides.
  C.TextOut(Bitmap->Width() / 2 - T.cx / 2, Bitmap->Height() / 2 - T.cy / 2, Texte);
  if (Separe) {
    Graphique->Assign(Bitmap);
    if (auto* Png = dynamic_cast<TPNGObject*>(Graphique)) Png->SetTransparentColor(clFuchsia);
  }
}

TTraitementImageEcriture::TTraitementImageEcriture(TGraphicClass Classe, const std::string& NomRessource,
                                                   const std::string& Texte, const std::string& NomPolice,
                                                   int32_t Taille, TColor Couleur, TFontStyles Style)
    : FClasse(Classe),
      FTexte(Texte),
      FNomRessource(NomRessource),
      FNomPolice(NomPolice),
      FTaille(Taille),
      FCouleur(Couleur),
      FStyle(Style) {}

// Loads a fresh picture at each call, so texts never pile up on one another, and hands it to the
// caller. When the resource cannot be read, the text is drawn on the 2 by 2 replacement.
TGraphic* TTraitementImageEcriture::Appliquer() {
  TGraphic* Graphique = ChargerGraphiqueRessource(FClasse, FNomRessource);
  if (Graphique) EcrireTexteSurGraphique(Graphique, FTexte, FNomPolice, FStyle, FCouleur, FTaille);
  return Graphique;
}

}  // namespace kz
