#pragma once
// The small skin of the format's tests (and of the fuzz target's seeds): one button element over a
// 2 x 1 picture, and its encoding.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/gui/FormatSkin.h"

namespace kz::essai {

// A 2 x 1 PNG: one olive pixel, one magenta.
inline const std::vector<uint8_t> Png = {
    0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A, 0x00, 0x00, 0x00, 0x0D, 0x49, 0x48, 0x44, 0x52, 0x00, 0x00, 0x00,
    0x02, 0x00, 0x00, 0x00, 0x01, 0x08, 0x06, 0x00, 0x00, 0x00, 0xF4, 0x22, 0x7F, 0x8A, 0x00, 0x00, 0x00, 0x11, 0x49,
    0x44, 0x41, 0x54, 0x78, 0xDA, 0x63, 0xE8, 0xBC, 0xD9, 0xFB, 0xFF, 0x3F, 0xC3, 0xFF, 0xFF, 0x00, 0x19, 0x82, 0x05,
    0xEC, 0x23, 0x92, 0xFB, 0xA1, 0x00, 0x00, 0x00, 0x00, 0x49, 0x45, 0x4E, 0x44, 0xAE, 0x42, 0x60, 0x82};

inline TIndexSkin PetitIndex() {
  TIndexSkin I;
  I.Options = FormatSkin::OptionPolicesSkin;
  I.Images = {"bouton"};
  TElementSkin E;
  E.Nom = "button";
  E.Genre = gesBouton;
  E.Image = 0;
  E.Masque = -1;
  E.ModeTaille = mtsEtirement;
  E.Rectangles = {{"Normal", Rect(0, 0, 1, 1)}, {"Survol", Rect(1, 0, 2, 1)}};
  E.Couleurs = {{"Texte", 0x000000}};
  E.Entiers = {{"Marge", 3}};
  E.AvecPolice = true;
  E.Police = {"Arial", -11, 1};
  I.Elements = {E};
  return I;
}

// clang-format off
inline const std::vector<uint8_t> IndexAttendu = {
    0x4B, 0x5A, 0x53, 0x4B,                          // "KZSK"
    0x01, 0x00, 0x01, 0x00, 0x01, 0x00, 0x01, 0x00,  // version 1, options 1, 1 picture, 1 element
    0x06, 'b', 'o', 'u', 't', 'o', 'n',              // picture 0: PNG "bouton"
    0x06, 'b', 'u', 't', 't', 'o', 'n',              // element "button"
    0x01, 0x00, 0x00, 0xFF, 0xFF, 0x01,              // kind 1, picture 0, no mask, size mode 1
    0x02,                                            // two rectangles
    0x06, 'N', 'o', 'r', 'm', 'a', 'l', 0x00, 0x00, 0x00, 0x00, 0x01, 0x00, 0x01, 0x00,
    0x06, 'S', 'u', 'r', 'v', 'o', 'l', 0x01, 0x00, 0x00, 0x00, 0x02, 0x00, 0x01, 0x00,
    0x01, 0x05, 'T', 'e', 'x', 't', 'e', 0x00, 0x00, 0x00, 0x00,  // one colour: black
    0x01, 0x05, 'M', 'a', 'r', 'g', 'e', 0x03, 0x00, 0x00, 0x00,  // one number: 3
    0x01, 0x05, 'A', 'r', 'i', 'a', 'l', 0xF5, 0xFF, 0x01,        // font Arial, height -11, bold
};
// clang-format on

// The whole file (the golden test checks that the encoder takes it).
inline std::vector<uint8_t> PetitFichier() {
  std::string Octets, Erreur;
  EncoderFichierSkin(PetitIndex(), {std::string(Png.begin(), Png.end())}, Octets, Erreur);
  return {Octets.begin(), Octets.end()};
}

}  // namespace kz::essai
