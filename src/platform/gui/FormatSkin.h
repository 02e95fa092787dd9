#pragma once
// The skin file ("KZSkin2008.skn"): a resource container (platform/os/ConteneurRessources.h) holding
// the element index, RCDATA "SKIN", and the skin's pictures, one PNG resource each. docs/design.md
// ("The skin file") gives it byte by byte. The index, little-endian:
//
//   header    "KZSK", version (u16) 1, options (u16), picture count P (u16), element count E (u16)
//   pictures  P names (u8 length, bytes): the PNG resource of each picture, in picture order
//   elements  E times: name (u8 length, bytes), kind (u8), picture (i16, -1 none), mask picture
//             (i16, -1 none), size mode (u8); then rectangles: count (u8), each a slot name and four
//             i16 left, top, right, bottom; colours: count (u8), each a slot name and u32 0x00BBGGRR;
//             integers: count (u8), each a slot name and i32; font: present (u8 0 or 1), then its name,
//             height (i16) and style (u8)
//
// Every name is a short text: u8 length then the bytes. Element and slot names are 1 to 32 characters
// among A-Z, a-z, 0-9 and "_"; picture and font names 1 to 64 bytes of 0x20 to 0x7E. Nothing may follow
// the last element.
//
// The encoders are header-only (the build's drawing tool writes the skin file with them and links
// only kz_rtl); the decoder, which checks everything a file taken from a user's folder can get wrong,
// lives in kz_gui and needs no display.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/gui/Types.h"
#include "platform/os/ConteneurRessources.h"
#include "platform/rtl/Echec.h"
#include "platform/rtl/Octets.h"

namespace kz {

namespace FormatSkin {

inline constexpr char Signature[4] = {'K', 'Z', 'S', 'K'};
inline constexpr uint16_t Version = 1;
// The container's resources.
inline constexpr const char* TypeIndex = "RCDATA";
inline constexpr const char* NomIndex = "SKIN";
inline constexpr const char* TypeImage = "PNG";
// Options.
inline constexpr uint16_t OptionPolicesSkin = 0x0001;  // controls that may use the skin's fonts do
inline constexpr uint16_t OptionsConnues = OptionPolicesSkin;
// Limits.
inline constexpr std::size_t TailleMaxFichier = 16u * 1024u * 1024u;
inline constexpr std::size_t NombreMaxImages = 256;
inline constexpr std::size_t NombreMaxElements = 256;
inline constexpr std::size_t LongueurMaxNomElement = 32;
inline constexpr std::size_t LongueurMaxNomImage = 64;
inline constexpr int32_t CoteMaxImage = 2048;
inline constexpr int64_t PixelsMaxImages = 8 * 1024 * 1024;  // all pictures together
inline constexpr int16_t HauteurMaxPolice = 100;             // |height| in pixels, 0 refused
inline constexpr uint8_t StylesPolice = 0x0F;                // bold, italic, underline, strike-out

}  // namespace FormatSkin

// Element kinds, and the slots each kind's elements carry in the skin the build draws.
enum TGenreElementSkin : uint8_t {
  gesBouton = 1,     // "button": Normal, Survol, Enfonce, Inactif, Client; Texte, TexteSurvol, TexteEnfonce
  gesAscenseur = 2,  // "hscrollbar", "vscrollbar": Piste, PisteInactive, Curseur*, Haut*, Bas*
  gesJauge = 3,      // "gauge": Piste, Barre
  gesPuce = 4,       // "puce": Image; Transparente
  gesPanneau = 5,    // "panel": Cadre; Fond
  gesSaisie = 6,     // "edit": Cadre, CadreActif; Texte, Fond, FondActif
  gesGlissiere = 7,  // "slider": Piste, Curseur, CurseurSurvol
};
inline constexpr uint8_t GenreElementMax = gesGlissiere;

// How an element's picture comes to a control's size: copied part by part (its margins kept, the
// middle repeated), stretched (margins kept, the middle stretched), stretched whole, or never resized.
enum TModeTailleSkin : uint8_t { mtsCopie = 0, mtsEtirement = 1, mtsEtirementComplet = 2, mtsTailleFixe = 3 };
inline constexpr uint8_t ModeTailleMax = mtsTailleFixe;

struct TPoliceSkin {
  std::string Nom;
  int16_t Hauteur = -11;  // pixels, as TFont::Height
  uint8_t Style = 0;      // TFontStyles bits
  friend bool operator==(const TPoliceSkin&, const TPoliceSkin&) = default;
};

// One element of the skin: a named look with its rectangles in a picture, colours, numbers and font.
struct TElementSkin {
  std::string Nom;
  uint8_t Genre = 0;
  int16_t Image = -1;  // picture number, -1 for none
  int16_t Masque = -1;
  uint8_t ModeTaille = mtsEtirement;
  std::vector<std::pair<std::string, TRect>> Rectangles;
  std::vector<std::pair<std::string, uint32_t>> Couleurs;
  std::vector<std::pair<std::string, int32_t>> Entiers;
  bool AvecPolice = false;
  TPoliceSkin Police;

  // A slot by name (ASCII case ignored); empty, Defaut or false when absent.
  TRect Rectangle(std::string_view Slot) const;
  bool ARectangle(std::string_view Slot) const;
  uint32_t Couleur(std::string_view Slot, uint32_t Defaut) const;
  int32_t Entier(std::string_view Slot, int32_t Defaut) const;
  friend bool operator==(const TElementSkin&, const TElementSkin&) = default;
};

struct TIndexSkin {
  uint16_t Options = 0;
  std::vector<std::string> Images;  // picture names, in picture order
  std::vector<TElementSkin> Elements;
  friend bool operator==(const TIndexSkin&, const TIndexSkin&) = default;
};

// A picture of a decoded skin file: its PNG bytes (inside the caller's buffer) and the size its
// header announces.
struct TImageFichierSkin {
  std::string Nom;
  std::span<const uint8_t> Png;
  int32_t Largeur = 0;
  int32_t Hauteur = 0;
};

struct TFichierSkin {
  TIndexSkin Index;
  std::vector<TImageFichierSkin> Images;  // in picture order
};

// -- Encoding (header-only)

inline void EcrireNomSkin(TEcrivainOctets& E, std::string_view Nom) {
  E.EcrireU8(static_cast<uint8_t>(Nom.size()));
  E.EcrireChaine(Nom);
}

// The index's bytes. REQUIRES: an index the decoder accepts (the build checks by decoding it back).
inline std::vector<uint8_t> EncoderIndexSkin(const TIndexSkin& Index) {
  TEcrivainOctets E;
  E.EcrireChaine(std::string_view(FormatSkin::Signature, 4));
  E.EcrireU16(FormatSkin::Version);
  E.EcrireU16(Index.Options);
  E.EcrireU16(static_cast<uint16_t>(Index.Images.size()));
  E.EcrireU16(static_cast<uint16_t>(Index.Elements.size()));
  for (const std::string& Nom : Index.Images) EcrireNomSkin(E, Nom);
  for (const TElementSkin& El : Index.Elements) {
    EcrireNomSkin(E, El.Nom);
    E.EcrireU8(El.Genre);
    E.EcrireI16(El.Image);
    E.EcrireI16(El.Masque);
    E.EcrireU8(El.ModeTaille);
    E.EcrireU8(static_cast<uint8_t>(El.Rectangles.size()));
    for (const auto& [Slot, R] : El.Rectangles) {
      EcrireNomSkin(E, Slot);
      E.EcrireI16(static_cast<int16_t>(R.Left));
      E.EcrireI16(static_cast<int16_t>(R.Top));
      E.EcrireI16(static_cast<int16_t>(R.Right));
      E.EcrireI16(static_cast<int16_t>(R.Bottom));
    }
    E.EcrireU8(static_cast<uint8_t>(El.Couleurs.size()));
    for (const auto& [Slot, C] : El.Couleurs) {
      EcrireNomSkin(E, Slot);
      E.EcrireU32(C);
    }
    E.EcrireU8(static_cast<uint8_t>(El.Entiers.size()));
    for (const auto& [Slot, V] : El.Entiers) {
      EcrireNomSkin(E, Slot);
      E.EcrireI32(V);
    }
    E.EcrireU8(El.AvecPolice ? 1 : 0);
    if (El.AvecPolice) {
      EcrireNomSkin(E, El.Police.Nom);
      E.EcrireI16(El.Police.Hauteur);
      E.EcrireU8(El.Police.Style);
    }
  }
  return E.Extraire();
}

// The whole file: the index, then the pictures' PNG bytes (Png[i] for picture i); CE_Invalide with
// the reason when the pictures do not match the names or the container refuses them.
inline TOuEchec<std::string> EncoderFichierSkin(const TIndexSkin& Index, const std::vector<std::string>& Png) {
  if (Png.size() != Index.Images.size()) return TEchec{CE_Invalide, "une image par nom d'image"};
  const std::vector<uint8_t> OctetsIndex = EncoderIndexSkin(Index);
  std::vector<TRessourceConteneur> Ressources;
  Ressources.push_back(
      {FormatSkin::TypeIndex, FormatSkin::NomIndex, std::string(OctetsIndex.begin(), OctetsIndex.end())});
  for (std::size_t I = 0; I < Png.size(); ++I) Ressources.push_back({FormatSkin::TypeImage, Index.Images[I], Png[I]});
  return EncoderConteneurRessources(Ressources);
}

// -- Decoding (kz_gui)

// Reads and checks an index: signature, version, known options, counts within the limits and the
// bytes present, every name valid, kinds and size modes known, picture numbers below the picture
// count, rectangles with left <= right and top <= bottom and no negative coordinate, colours without
// a top byte, font heights within the limit and known styles, element names unique and slot names
// unique in their list (ASCII case ignored), nothing left over. The index, or CE_Invalide with the
// reason (French).
TOuEchec<TIndexSkin> DecoderIndexSkin(std::span<const uint8_t> Octets);

// Reads and checks a whole skin file: the container, its index, a PNG resource for every picture
// (the PNG signature and header read, each side 1 to CoteMaxImage, all pictures together within
// PixelsMaxImages) and every rectangle of an element inside its picture. The pictures' pixels are not
// decoded (TDonneesSkin does that). The file, whose pictures' bytes lie in Octets, or CE_Invalide with
// the reason.
TOuEchec<TFichierSkin> DecoderFichierSkin(std::span<const uint8_t> Octets);

}  // namespace kz
