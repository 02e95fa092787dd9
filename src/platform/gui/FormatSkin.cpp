/*
 * Decodes a skin: a binary index of image names and elements, kept in a resource container beside
 * its PNG images. DecoderFichierSkin finds the index, has DecoderIndexSkin read it, attaches the
 * bytes of each named image, then checks the rectangles against the image sizes. While the index
 * is read, a refusal is thrown as ESkinInvalide from any depth, and DecoderIndexSkin turns it into
 * a failure value. Names are compared with MemeNom both when duplicates are refused and when they
 * are looked up, so a decoded name has a single match.
 */
#include "platform/gui/FormatSkin.h"

#include "platform/rtl/SysUtils.h"

namespace kz {

namespace {

namespace F = FormatSkin;

bool CaractereIdentifiant(char C) {
  return (C >= 'A' && C <= 'Z') || (C >= 'a' && C <= 'z') || (C >= '0' && C <= '9') || C == '_';
}

// A linear search over pairs of name and value, kept in file order; it gives the end iterator when
// the name is absent.
template <class Liste>
auto TrouverSlot(const Liste& L, std::string_view Slot) {
  for (auto It = L.begin(); It != L.end(); ++It)
    if (ConteneurRessources::MemeNom(It->first, Slot)) return It;
  return L.end();
}

// Raised inside the decoder and turned into its False answer with the reason.
KZ_EXCEPTION(ESkinInvalide, Exception)

class TLecteurIndex {
 public:
  explicit TLecteurIndex(std::span<const uint8_t> Octets) : FLecteur(Octets) {}

  // A name of 1 to Max characters, identifiers only or printable ASCII.
  std::string Nom(std::size_t Max, bool Identifiant, const char* Quoi) {
    // One length byte comes first, so a name never exceeds 255 bytes whatever Max is. The length
    // is checked before the characters are read.
    const std::size_t Longueur = FLecteur.LireU8();
    if (Longueur == 0 || Longueur > Max) Refuser(std::string("longueur de ") + Quoi + " invalide");
    std::string N = FLecteur.LireChaine(Longueur);
    for (char C : N) {
      // Bytes above 0x7E fail both tests whether char is signed or not: as negative values they
      // are below 0x20.
      const bool Valide = Identifiant ? CaractereIdentifiant(C) : (C >= 0x20 && C <= 0x7E);
      if (!Valide) Refuser(std::string(Quoi) + " invalide");
    }
    return N;
  }
  TLecteurOctets& operator*() { return FLecteur; }
  TLecteurOctets* operator->() { return &FLecteur; }
  // Static so that VerifierUnique can refuse without a reader. As it never returns, the code after
  // a failed check may rely on the condition.
  [[noreturn]] static void Refuser(const std::string& Raison) { throw ESkinInvalide(Raison); }

 private:
  TLecteurOctets FLecteur;
};

template <class Liste>
void VerifierUnique(const Liste& L, const std::string& Nom, const char* Quoi) {
  if (TrouverSlot(L, Nom) != L.end()) TLecteurIndex::Refuser(std::string(Quoi) + " en double : " + Nom);
}

// The order of the reads is the layout of the file. There are no field markers, so a read moved,
// added or left out shifts everything after it.
void LireElement(TLecteurIndex& L, std::size_t NombreImages, TElementSkin& El) {
  El.Nom = L.Nom(F::LongueurMaxNomElement, true, "nom d'élément");
  El.Genre = L->LireU8();
  if (El.Genre == 0 || El.Genre > GenreElementMax) L.Refuser("genre d'élément inconnu : " + El.Nom);
  El.Image = L->LireI16();
  El.Masque = L->LireI16();
  // -1 stands for no image. With 3 images, -1 to 2 are accepted. The cast keeps the comparison
  // signed; against an unsigned count, -1 would become a huge value.
  for (const int16_t I : {El.Image, El.Masque})
    if (I < -1 || I >= static_cast<int64_t>(NombreImages)) L.Refuser("image hors de la liste : " + El.Nom);
  El.ModeTaille = L->LireU8();
  if (El.ModeTaille > ModeTailleMax) L.Refuser("mode de taille inconnu : " + El.Nom);
  const std::size_t NombreRectangles = L->LireU8();
  // Rectangles are measured against El.Image later, and DecoderFichierSkin skips elements without
  // one, so they would go unchecked.
  if (NombreRectangles > 0 && El.Image < 0) L.Refuser("rectangles sans image : " + El.Nom);
  for (std::size_t I = 0; I < NombreRectangles; ++I) {
    std::string Slot = L.Nom(F::LongueurMaxNomElement, true, "nom de rectangle");
    VerifierUnique(El.Rectangles, Slot, "rectangle");
    TRect R;
    R.Left = L->LireI16();
    R.Top = L->LireI16();
    R.Right = L->LireI16();
    R.Bottom = L->LireI16();
    // Empty rectangles pass, inverted ones do not. The upper limits wait for DecoderFichierSkin,
    // because the index holds no image sizes.
    if (R.Left < 0 || R.Top < 0 || R.Right < R.Left || R.Bottom < R.Top)
      L.Refuser("rectangle invalide : " + El.Nom + "." + Slot);
    El.Rectangles.emplace_back(std::move(Slot), R);
  }
  const std::size_t NombreCouleurs = L->LireU8();
  for (std::size_t I = 0; I < NombreCouleurs; ++I) {
    std::string Slot = L.Nom(F::LongueurMaxNomElement, true, "nom de couleur");
    VerifierUnique(El.Couleurs, Slot, "couleur");
    const uint32_t C = L->LireU32();
    // Only the low 24 bits may be used.
    if (C > 0xFFFFFF) L.Refuser("couleur invalide : " + El.Nom + "." + Slot);
    El.Couleurs.emplace_back(std::move(Slot), C);
  }
  const std::size_t NombreEntiers = L->LireU8();
  for (std::size_t I = 0; I < NombreEntiers; ++I) {
    std::string Slot = L.Nom(F::LongueurMaxNomElement, true, "nom de nombre");
    VerifierUnique(El.Entiers, Slot, "nombre");
    El.Entiers.emplace_back(std::move(Slot), L->LireI32());
  }
  const uint8_t Police = L->LireU8();
  if (Police > 1) L.Refuser("police invalide : " + El.Nom);
  El.AvecPolice = Police == 1;
  if (El.AvecPolice) {
    El.Police.Nom = L.Nom(F::LongueurMaxNomImage, false, "nom de police");
    El.Police.Hauteur = L->LireI16();
    El.Police.Style = L->LireU8();
    // The height may have either sign but not be zero, and a style bit outside StylesPolice is
    // refused.
    if (El.Police.Hauteur == 0 || El.Police.Hauteur > F::HauteurMaxPolice || El.Police.Hauteur < -F::HauteurMaxPolice ||
        (El.Police.Style & ~F::StylesPolice))
      L.Refuser("police invalide : " + El.Nom);
  }
}

// Fills Index as it reads, so a throw leaves it partly filled; DecoderIndexSkin then returns the
// failure instead of it.
void LireIndex(std::span<const uint8_t> Octets, TIndexSkin& Index) {
  TLecteurIndex L(Octets);
  if (L->LireChaine(4) != std::string_view(F::Signature, 4)) L.Refuser("signature de skin absente");
  if (L->LireU16() != F::Version) L.Refuser("version de skin inconnue");
  Index.Options = L->LireU16();
  if (Index.Options & ~F::OptionsConnues) L.Refuser("options de skin inconnues");
  const std::size_t NombreImages = L->LireU16();
  const std::size_t NombreElements = L->LireU16();
  // Both counts are limited before the loops that allocate for them.
  if (NombreImages > F::NombreMaxImages) L.Refuser("trop d'images");
  if (NombreElements > F::NombreMaxElements) L.Refuser("trop d'éléments");
  for (std::size_t I = 0; I < NombreImages; ++I) {
    std::string Nom = L.Nom(F::LongueurMaxNomImage, false, "nom d'image");
    // Images are found in the container by name, so two equal names would lead to the same entry.
    for (const std::string& Autre : Index.Images)
      if (ConteneurRessources::MemeNom(Autre, Nom)) L.Refuser("image en double : " + Nom);
    Index.Images.push_back(std::move(Nom));
  }
  // Elements come after the images and refer to them by position, which is why LireElement needs
  // NombreImages.
  for (std::size_t I = 0; I < NombreElements; ++I) {
    TElementSkin El;
    LireElement(L, NombreImages, El);
    for (const TElementSkin& Autre : Index.Elements)
      if (ConteneurRessources::MemeNom(Autre.Nom, El.Nom)) L.Refuser("élément en double : " + El.Nom);
    Index.Elements.push_back(std::move(El));
  }
  // The index must end exactly at the last element.
  if (L->Restant() != 0) L.Refuser("octets après le dernier élément");
}

// The size a PNG's header announces: signature, then the IHDR chunk first, 13 bytes long.
bool TaillePng(std::span<const uint8_t> Png, int32_t& Largeur, int32_t& Hauteur) {
  static constexpr uint8_t SignaturePng[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
  // The signature, the chunk's length and type, its 13 data bytes and its checksum: 33 bytes,
  // which covers every offset read below. The checksum itself is not verified.
  if (Png.size() < 8 + 8 + 13 + 4) return false;
  for (int I = 0; I < 8; ++I)
    if (Png[static_cast<std::size_t>(I)] != SignaturePng[I]) return false;
  auto Be32 = [&](std::size_t P) {
    // PNG numbers are big-endian: 00 00 01 2C gives 256 + 44 = 300. Widening before the shift
    // keeps a high first byte from overflowing int.
    return (uint32_t{Png[P]} << 24) | (uint32_t{Png[P + 1]} << 16) | (uint32_t{Png[P + 2]} << 8) | Png[P + 3];
  };
  if (Be32(8) != 13 || Png[12] != 'I' || Png[13] != 'H' || Png[14] != 'D' || Png[15] != 'R') return false;
  const uint32_t L = Be32(16), H = Be32(20);
  // Limits are tested while still unsigned, so a value such as 0x80000000 is refused and not cast
  // to a negative size. The outputs are written only on success.
  if (L == 0 || H == 0 || L > static_cast<uint32_t>(F::CoteMaxImage) || H > static_cast<uint32_t>(F::CoteMaxImage))
    return false;
  Largeur = static_cast<int32_t>(L);
  Hauteur = static_cast<int32_t>(H);
  return true;
}

}  // namespace

// An absent name gives a default rectangle, not an error; ARectangle tells an absent one from a
// stored one.
TRect TElementSkin::Rectangle(std::string_view Slot) const {
  const auto It = TrouverSlot(Rectangles, Slot);
  return It == Rectangles.end() ? TRect{} : It->second;
}

bool TElementSkin::ARectangle(std::string_view Slot) const { return TrouverSlot(Rectangles, Slot) != Rectangles.end(); }

uint32_t TElementSkin::Couleur(std::string_view Slot, uint32_t Defaut) const {
  const auto It = TrouverSlot(Couleurs, Slot);
  return It == Couleurs.end() ? Defaut : It->second;
}

int32_t TElementSkin::Entier(std::string_view Slot, int32_t Defaut) const {
  const auto It = TrouverSlot(Entiers, Slot);
  return It == Entiers.end() ? Defaut : It->second;
}

TOuEchec<TIndexSkin> DecoderIndexSkin(std::span<const uint8_t> Octets) {
  TIndexSkin Index;
  try {
    LireIndex(Octets, Index);
    return Index;
  } catch (const ESkinInvalide& E) {
    // Both catches answer CE_Invalide: a refusal keeps its own reason, while a read past the end
    // gets a general one. Other exceptions pass through.
    return TEchec{CE_Invalide, E.Message()};
  } catch (const EReadError&) {
    return TEchec{CE_Invalide, "index de skin tronqué"};
  }
}

TOuEchec<TFichierSkin> DecoderFichierSkin(std::span<const uint8_t> Octets) {
  TFichierSkin Fichier;
  auto Refuser = [](std::string Raison) { return TEchec{CE_Invalide, std::move(Raison)}; };
  // Tested before the container is parsed, so an oversized input costs nothing more.
  if (Octets.size() > F::TailleMaxFichier) return Refuser("fichier de skin trop grand");
  const TOuEchec<std::vector<TEntreeConteneur>> Conteneur = DecoderConteneurRessources(Octets);
  if (!Conteneur) return Refuser(Conteneur.Echec().Message);
  const std::vector<TEntreeConteneur>& Entrees = *Conteneur;
  // Type and name must both match; the first entry in container order wins.
  auto Trouver = [&](std::string_view Type, std::string_view Nom) -> const TEntreeConteneur* {
    for (const TEntreeConteneur& E : Entrees)
      if (ConteneurRessources::MemeNom(E.Type, Type) && ConteneurRessources::MemeNom(E.Nom, Nom)) return &E;
    return nullptr;
  };
  const TEntreeConteneur* Index = Trouver(F::TypeIndex, F::NomIndex);
  if (!Index) return Refuser("index de skin absent");
  // subspan does not check its range: Position and Taille must lie within Octets, which this code
  // expects of the container decoder.
  TOuEchec<TIndexSkin> IndexLu = DecoderIndexSkin(Octets.subspan(Index->Position, Index->Taille));
  if (!IndexLu) return IndexLu.Echec();
  Fichier.Index = *IndexLu;
  int64_t Pixels = 0;
  for (const std::string& Nom : Fichier.Index.Images) {
    const TEntreeConteneur* E = Trouver(F::TypeImage, Nom);
    if (!E) return Refuser("image absente : " + Nom);
    // subspan gives a view of Octets and copies nothing, so the bytes must outlive any use of that
    // view.
    TImageFichierSkin Image{Nom, Octets.subspan(E->Position, E->Taille), 0, 0};
    if (!TaillePng(Image.Png, Image.Largeur, Image.Hauteur)) return Refuser("image PNG invalide : " + Nom);
    // Multiplied and summed in 64 bits, and tested after each image so that the loop stops as soon
    // as the total passes the limit.
    Pixels += int64_t{Image.Largeur} * Image.Hauteur;
    if (Pixels > F::PixelsMaxImages) return Refuser("images trop grandes");
    // Added in the order of Index.Images, so an element's image number also indexes
    // Fichier.Images.
    Fichier.Images.push_back(Image);
  }
  for (const TElementSkin& El : Fichier.Index.Elements) {
    if (El.Image < 0) continue;
    // LireElement has already refused numbers past the last image, so this index is in range.
    const TImageFichierSkin& Image = Fichier.Images[static_cast<std::size_t>(El.Image)];
    // Right and Bottom may equal the size: in an image 32 wide, Right = 32 passes and 33 is
    // refused.
    for (const auto& [Slot, R] : El.Rectangles)
      if (R.Right > Image.Largeur || R.Bottom > Image.Hauteur)
        return Refuser("rectangle hors de l'image : " + El.Nom + "." + Slot);
  }
  return Fichier;
}

}  // namespace kz
