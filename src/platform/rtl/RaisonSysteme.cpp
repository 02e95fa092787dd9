#include "platform/rtl/RaisonSysteme.h"

#include <locale.h>
#include <string.h>

#include "platform/rtl/Windows1252.h"

namespace kz {

namespace {

// The locale the system's reasons are asked in, made once and kept for the process: French in UTF-8
// where the machine has it, else the untranslated messages. The process's own locale (the user's, which
// the toolkit sets) decides nothing: under "C" the reasons would be English inside French sentences,
// under another codeset they would come in an encoding the conversion below does not read.
locale_t LocaleRaisons() {
  static const locale_t Locale = [] {
    for (const char* Nom : {"fr_FR.UTF-8", "C.UTF-8", "C"})
      if (const locale_t L = ::newlocale(LC_ALL_MASK, Nom, static_cast<locale_t>(nullptr))) return L;
    return static_cast<locale_t>(nullptr);
  }();
  return Locale;
}

}  // namespace

std::string SysErrorMessage(int Erreur) {
  const locale_t Locale = LocaleRaisons();
  // strerror_l answers from the C library's tables or from a buffer of the calling thread: nothing
  // writes over it before it is copied.
  const char* Texte = Locale ? ::strerror_l(Erreur, Locale) : nullptr;
  if (!Texte) return "erreur système " + std::to_string(Erreur);
  return Utf8VersCp1252(Texte);
}

}  // namespace kz
