#pragma once
// TEtatTraductionEditeur: the stored form of a help box, what the help frame (TVMTraductionEditeur,
// ui/skin/VMCadreTraductionEditeur.h) writes of itself and is rebuilt from. The build writes one per
// help text into the language module as a resource of type "DFM" named after the help identifier
// (tools/aides); the program reads it back with ChargerRessourceFiche. It lives in this layer so that
// the build tool writes it with the very code that reads it, without the user interface.
//
// Serialised data, after the class name "TEtatTraductionEditeur" and the format "NIL" (Formatter.h):
//   Header          six Integers: page width and height, left, top, right and bottom margins (pixels)
//   TexteRiche      string: the help text, HTML, Windows-1252
//   Titre           string: the box's caption
//   LargeurEditeur  Integer, HauteurEditeur Integer: the content's size (0: the box's own)
//   five kinds      per kind, none, box, information, confirmation, help in that order: Possible
//                   (Boolean), Boutons (Word, bit n for button n)
//   TypeCourant     Byte: 0 none .. 4 help
// A read that comes short, or a kind beyond 4, raises EReadError: a damaged help text shows nothing.
#include <array>
#include <cstdint>
#include <string>

#include "framework/Serialisation.h"

namespace kz {

// The editor's page: its size and margins, in pixels.
struct TEnteteEditeur {
  int32_t LargeurPage = 0, HauteurPage = 0;
  int32_t MargeGauche = 0, MargeHaut = 0, MargeDroite = 0, MargeBas = 0;
  friend bool operator==(const TEnteteEditeur&, const TEnteteEditeur&) = default;
};

// One kind of box: whether it may be shown, and its buttons.
struct TEditeurPossible {
  bool Possible = false;
  uint16_t Boutons = 0;
  friend bool operator==(const TEditeurPossible&, const TEditeurPossible&) = default;
};

constexpr int NombreTypesEditeur = 5;  // none, box, information, confirmation, help

// The page of every help text, in pixels: the content size of the stored help boxes.
constexpr int32_t LargeurPageAide = 480;
constexpr int32_t HauteurPageAide = 320;

class TEtatTraductionEditeur : public TCustomSerializable {
  KZ_CLASSE(TEtatTraductionEditeur, TCustomSerializable)
 public:
  TEtatTraductionEditeur() = default;

  TEnteteEditeur Header;
  std::string TexteRiche;
  std::string Titre;
  int32_t LargeurEditeur = 0, HauteurEditeur = 0;
  std::array<TEditeurPossible, NombreTypesEditeur> Types{};
  uint8_t TypeCourant = 4;

  void Serialiser(IFormatter* Formatter, TClassRef Format) override;
  void Deserialiser(IFormatter* Formatter, TClassRef Format) override;

  // The whole object stream of the state (class name first), and the state read from such a stream:
  // null when the bytes do not hold one whole TEtatTraductionEditeur. The caller owns the result.
  std::string VersFlux();
  static TEtatTraductionEditeur* DepuisFlux(const std::string& Octets);
};

}  // namespace kz
