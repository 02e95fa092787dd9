// The skin file: decoded from its bytes, then loaded into a skin data as the program loads it (every
// picture decoded), and the elements read back.
//
// Input: the file's bytes.
#include "Fuzz.h"
#include "platform/gui/DonneesSkin.h"
#include "platform/gui/FormatSkin.h"

// Runs two readers over the same bytes and compares them: the bare decoder's result is the
// reference for what TDonneesSkin loads. Agreement is required one way only, since the loader may
// refuse a file the decoder accepted, but not the reverse.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
  kz::fuzz::PreparerFuzz();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Donnees, size_t Taille) {
  using namespace kz;
  const std::span<const uint8_t> Octets(Donnees, Taille);
  const TOuEchec<TFichierSkin> Decode = DecoderFichierSkin(Octets);
  const bool Valide = Decode.Reussi();
  const TFichierSkin Fichier = Decode.ValeurOu({});
  if (!Valide && Decode.Echec().Message.empty()) fuzz::Echec("a refused skin says no reason");
  if (Valide) {
    // The PNG data must point into the input buffer itself, so Fichier is usable only while
    // Donnees lives.
    for (const TImageFichierSkin& I : Fichier.Images)
      if (I.Png.data() < Donnees || I.Png.data() + I.Png.size() > Donnees + Taille)
        fuzz::Echec("a picture lies outside the file");
    for (const TElementSkin& E : Fichier.Index.Elements)
      for (const auto& [Slot, R] : E.Rectangles) {
        // at() throws on an image number out of range, which ends the run as a failure.
        const TImageFichierSkin& I = Fichier.Images.at(static_cast<size_t>(E.Image));
        // Right and Bottom are exclusive: in a picture 2 wide, Right may be 2 but not 3.
        if (R.Left < 0 || R.Top < 0 || R.Right > I.Largeur || R.Bottom > I.Hauteur)
          fuzz::Echec("a rectangle lies outside its picture");
      }
  }
  TPtr<TDonneesSkin> Skin(Create<TDonneesSkin>(nullptr));
  const bool Charge = Skin->ChargerOctets(Octets).Reussi();
  if (Charge && !Valide) fuzz::Echec("the skin data took a file the decoder refused");
  if (!Charge && !Skin->Vide()) fuzz::Echec("a refused skin left elements");
  if (Charge) {
    if (Skin->Images().Count() != static_cast<int32_t>(Fichier.Images.size())) fuzz::Echec("pictures lost");
    for (int32_t I = 0; I < Skin->NombreElements(); ++I) {
      const TElementSkin* E = Skin->Element(I);
      // Two elements sharing a name would fail here, as one name yields one index.
      if (Skin->IndexElement(E->Nom) != I) fuzz::Echec("an element is not found by its name");
      // Bounds are checked again because the decoded bitmap's size may differ from the declared
      // Largeur and Hauteur; a null bitmap is skipped.
      if (TBitmap* B = Skin->ImageElement(E->Image))
        for (const auto& [Slot, R] : E->Rectangles)
          if (R.Right > B->Width() || R.Bottom > B->Height()) fuzz::Echec("a rectangle outside its decoded picture");
    }
  }
  return 0;
}
