#pragma once
// The clipboard of the platform, for text (Windows-1252 in the program, Unicode on the desktop).
#include <cstdint>
#include <string>

#include "platform/rtl/System.h"

namespace kz {

constexpr uint16_t CF_TEXT = 1;

class TClipboard : public TObject {
  KZ_CLASSE(TClipboard, TObject)
 public:
  // The text held, empty when none.
  std::string AsText() const;
  void SetAsText(const std::string& Texte);
  // Whether the clipboard holds that format (CF_TEXT: a text, even empty).
  bool HasFormat(uint16_t Format) const;
  void Clear();
};

// The clipboard; needs the application.
TClipboard* Clipboard();

}  // namespace kz
