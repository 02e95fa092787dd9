#pragma once
// TObjetMime: a MIME entity that writes itself as text: its header lines, then either its content or
// its child parts between boundaries. Header lines are folded after "; " and their words outside
// US-ASCII become encoded words (RFC 2047, UTF-8, the "Q" form).
//
// Writing (Generer):
// - a part marked PartieUniqueDirecte that has exactly one child is written as that child;
// - the header block: "MIME-Version: 1.0" for the message itself (Principal), the part's headers, then
//   the supplementary ones; a CR or LF inside a header line becomes a blank (nothing can add a header);
//   each "; " not preceded by a blank is folded as ";" CR LF " " (unfolding gives the same text back);
//   each resulting line goes through EncoderEnTete and ends with CR LF;
// - a part with children: for the message the line "This is a multi-part message in MIME format.",
//   then each child after CR LF "--" boundary CR LF, then CR LF "--" boundary "--" CR LF;
// - a part without children: CR LF, its content without the blanks and controls at its ends, CR LF.
//   A part whose transfer encoding is "quoted-printable" writes its content (Windows-1252) as UTF-8
//   in quoted-printable (EncoderCorpsQuotedPrintable); any other content is written as it is.
//
// Main thread only.
#include <string>
#include <vector>

#include "platform/rtl/System.h"

namespace kz {

class TObjetMime : public TObject {
  KZ_CLASSE(TObjetMime, TObject)
 public:
  TObjetMime() = default;
  // Headers "Content-Type: " + TypeContenu, then "Content-Transfer-Encoding: " + Encodage when given.
  TObjetMime(const std::string& TypeContenu, const std::string& Encodage);
  ~TObjetMime() override;  // frees the children
  TObjetMime(const TObjetMime&) = delete;
  TObjetMime& operator=(const TObjetMime&) = delete;

  // A new child at the end, owned by this part.
  TObjetMime* AjouterPartie(const std::string& TypeContenu, const std::string& Encodage);
  // The child at that 0-based position. REQUIRES: Indice < NombreParties().
  TObjetMime* Partie(std::size_t Indice) const { return FParties[Indice]; }
  std::size_t NombreParties() const { return FParties.size(); }

  std::vector<std::string>& EnTetes() { return FEnTetes; }
  std::string& Corps() { return FCorps; }
  std::string& Frontiere() { return FFrontiere; }
  bool PartieUniqueDirecte() const { return FPartieUniqueDirecte; }
  void SetPartieUniqueDirecte(bool Valeur) { FPartieUniqueDirecte = Valeur; }

  // The entity as text (see above); EnTetesSupplementaires may be null.
  virtual void Generer(const std::vector<std::string>* EnTetesSupplementaires, bool Principal, std::string& Texte);

  // Every byte outside "!*+-/", digits and ASCII letters as "=" and two upper-case hex digits.
  static std::string EncoderQuotedPrintable(const std::string& Texte);
  // One header line with its words outside US-ASCII as encoded words of at most 75 characters; a
  // longer run is cut into several words at character boundaries, joined by CR LF and a blank (a
  // folding that decoders read back as the same text).
  static std::string EncoderEnTete(const std::string& Ligne);
  // A body in quoted-printable (RFC 2045): CR LF line breaks kept, lines of at most 76 characters
  // with soft breaks, "=", controls, bytes of 0x80 and above and blanks before a line break encoded,
  // and a "." at the start of a line encoded too.
  static std::string EncoderCorpsQuotedPrintable(const std::string& Octets);

 private:
  std::vector<std::string> FEnTetes;
  std::string FCorps;
  std::vector<TObjetMime*> FParties;
  std::string FFrontiere;
  std::string FEncodage;
  bool FPartieUniqueDirecte = false;
};

}  // namespace kz
