#pragma once
// Pictures from the program's resources, the list of resources that have a colour-blind variant,
// and text written across a resource picture.
//
// Pictures come from the program's resource module (the language module when one is installed):
// TBitmap from type "BITMAP", TIcon from "ICON", TVMPngObject (and any PNG class) from "PNG",
// TJPEGImage from "JPEG". A resource that cannot be loaded never raises: the caller gets a 2 x 2
// picture of the class asked. No colour-blind display mode exists: names are always used as given.
#include <cstdint>
#include <string>

#include "platform/gui/Graphics.h"
#include "platform/gui/Jpeg.h"
#include "platform/os/Ressources.h"

namespace kz {

// A new picture of that class (a TGraphic class) from the resource of that name. The caller frees it.
TGraphic* ChargerGraphiqueRessource(TGraphicClass Classe, const std::string& NomRessource);
template <class T>
T* ChargerGraphiqueRessource(const std::string& NomRessource) {
  return static_cast<T*>(ChargerGraphiqueRessource(&T::StaticClass(), NomRessource));
}

// Loads Image from the resource of that name and type "JPEG" of Module; EResNotFound when absent,
// EInvalidGraphic when it is not a JPEG picture.
void ChargerJPEGRessource(THandleModule Module, const std::string& NomRessource, TJPEGImage* Image);

// Adds "<class name>-#<resource name>" to the colour-blind list (made on first use).
void EnregistrerVarianteDaltonien(TGraphicClass Classe, const std::string& NomRessource);
bool EstVarianteDaltonien(const std::string& Entree);
bool AVarianteDaltonien(TGraphicClass Classe, const std::string& NomRessource);
// Frees the list (module end).
void LibererVariantesDaltonien();

// Writes Texte across Graphique, centred, in that font (Taille in points). A picture that is not a
// bitmap is first laid on a magenta bitmap and takes the result back; a PNG then has magenta as its
// transparent colour, so what lay outside its drawing stays transparent.
void EcrireTexteSurGraphique(TGraphic* Graphique, const std::string& Texte, const std::string& NomPolice,
                             TFontStyles Style, TColor Couleur, int32_t Taille);

class TTraitementImage : public TObject {
  KZ_CLASSE(TTraitementImage, TObject)
 public:
  // A new picture, owned by the caller.
  virtual TGraphic* Appliquer() = 0;
};

class TTraitementImageEcriture : public TTraitementImage {
  KZ_CLASSE(TTraitementImageEcriture, TTraitementImage)
 public:
  TTraitementImageEcriture(TGraphicClass Classe, const std::string& NomRessource, const std::string& Texte,
                           const std::string& NomPolice, int32_t Taille, TColor Couleur, TFontStyles Style);
  // The resource picture with the text written across it; always a picture (2 x 2 when the resource
  // could not be loaded).
  TGraphic* Appliquer() override;

 private:
  TGraphicClass FClasse;
  std::string FTexte;
  std::string FNomRessource;
  std::string FNomPolice;
  int32_t FTaille;
  TColor FCouleur;
  TFontStyles FStyle;
};

}  // namespace kz
