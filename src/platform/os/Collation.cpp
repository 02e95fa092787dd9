#include "platform/os/Collation.h"

#include <unicode/uchar.h>
#include <unicode/ucol.h>

#include <cstddef>
#include <limits>
#include <memory>

#include "platform/rtl/Windows1252.h"

namespace kz {

namespace {

// One collator per strength. Settings are made once, before the collator is shared, so that the
// comparisons (const operations) may then run on any thread.
class TCollateurs {
 public:
  TCollateurs() {
    FSansCasse = Ouvrir(UCOL_SECONDARY);
    FAvecCasse = Ouvrir(UCOL_TERTIARY);
  }
  ~TCollateurs() {
    if (FSansCasse) ucol_close(FSansCasse);
    if (FAvecCasse) ucol_close(FAvecCasse);
  }
  TCollateurs(const TCollateurs&) = delete;
  TCollateurs& operator=(const TCollateurs&) = delete;

  // Null when the collation data could not be loaded.
  const UCollator* Collateur(bool IgnorerCasse) const { return IgnorerCasse ? FSansCasse : FAvecCasse; }

 private:
  static UCollator* Ouvrir(UCollationStrength Force) {
    UErrorCode Statut = U_ZERO_ERROR;
    UCollator* C = ucol_open("fr_FR", &Statut);
    if (U_FAILURE(Statut)) {
      if (C) ucol_close(C);
      return nullptr;
    }
    ucol_setStrength(C, Force);
    // Punctuation and symbols are ordinary characters (string sort); the word sort is built on top.
    ucol_setAttribute(C, UCOL_ALTERNATE_HANDLING, UCOL_NON_IGNORABLE, &Statut);
    ucol_setAttribute(C, UCOL_NORMALIZATION_MODE, UCOL_ON, &Statut);
    if (U_FAILURE(Statut)) {
      ucol_close(C);
      return nullptr;
    }
    return C;
  }

  UCollator* FSansCasse = nullptr;
  UCollator* FAvecCasse = nullptr;
};

const TCollateurs& Collateurs() {
  static const TCollateurs Instance;
  return Instance;
}

int32_t Signe(int64_t Valeur) { return Valeur < 0 ? -1 : Valeur > 0 ? 1 : 0; }

// Code-unit order, case-folded when case is ignored: the total order used when collation data is
// missing.
int32_t ComparerCodes(std::u16string_view A, std::u16string_view B, bool IgnorerCasse) {
  const std::size_t N = A.size() < B.size() ? A.size() : B.size();
  for (std::size_t i = 0; i < N; ++i) {
    UChar32 a = A[i], b = B[i];
    if (IgnorerCasse) {
      a = u_foldCase(a, U_FOLD_CASE_DEFAULT);
      b = u_foldCase(b, U_FOLD_CASE_DEFAULT);
    }
    if (a != b) return a < b ? -1 : 1;
  }
  return Signe(static_cast<int64_t>(A.size()) - static_cast<int64_t>(B.size()));
}

int32_t Collationner(std::u16string_view A, std::u16string_view B, bool IgnorerCasse) {
  const UCollator* C = Collateurs().Collateur(IgnorerCasse);
  constexpr std::size_t Limite = static_cast<std::size_t>(std::numeric_limits<int32_t>::max());
  if (!C || A.size() > Limite || B.size() > Limite) return ComparerCodes(A, B, IgnorerCasse);
  switch (ucol_strcoll(C, A.data(), static_cast<int32_t>(A.size()), B.data(), static_cast<int32_t>(B.size()))) {
    case UCOL_LESS:
      return -1;
    case UCOL_GREATER:
      return 1;
    default:
      return 0;
  }
}

// The UTF-16 form of a text for the time of one comparison: on the stack up to a length that covers
// the names and fields the tables compare, on the heap beyond.
class TTexteUtf16 {
 public:
  explicit TTexteUtf16(std::size_t Taille)
      : FTas(Taille > CapacitePile ? std::make_unique_for_overwrite<char16_t[]>(Taille) : nullptr), FTaille(Taille) {}
  TTexteUtf16(const TTexteUtf16&) = delete;
  TTexteUtf16& operator=(const TTexteUtf16&) = delete;

  char16_t* Donnees() { return FTas ? FTas.get() : FPile; }
  // Keeps the first Taille code units (no more than the text holds).
  void Raccourcir(std::size_t Taille) { FTaille = Taille < FTaille ? Taille : FTaille; }
  std::u16string_view Vue() const { return {FTas ? FTas.get() : FPile, FTaille}; }

 private:
  static constexpr std::size_t CapacitePile = 128;
  char16_t FPile[CapacitePile];
  std::unique_ptr<char16_t[]> FTas;
  std::size_t FTaille;
};

bool EstMotSansPoids(char16_t c) { return c == u'-' || c == u'\''; }

// Texte without its hyphens and apostrophes, into Resultat (made as long as Texte).
void OterMotsSansPoids(std::u16string_view Texte, TTexteUtf16& Resultat) {
  char16_t* Sortie = Resultat.Donnees();
  std::size_t Taille = 0;
  for (char16_t c : Texte)
    if (!EstMotSansPoids(c)) Sortie[Taille++] = c;
  Resultat.Raccourcir(Taille);
}

int32_t Comparer(std::u16string_view A, std::u16string_view B, uint32_t Options) {
  const bool IgnorerCasse = (Options & COLLATION_IGNORER_CASSE) != 0;
  if ((Options & COLLATION_TRI_CHAINES) == 0) {
    bool Presents = false;
    for (char16_t c : A) Presents = Presents || EstMotSansPoids(c);
    for (char16_t c : B) Presents = Presents || EstMotSansPoids(c);
    if (Presents) {
      // Word sort: hyphens and apostrophes weigh nothing at first; they only break a tie.
      TTexteUtf16 SansA(A.size()), SansB(B.size());
      OterMotsSansPoids(A, SansA);
      OterMotsSansPoids(B, SansB);
      const int32_t Resultat = Collationner(SansA.Vue(), SansB.Vue(), IgnorerCasse);
      if (Resultat != 0) return Resultat;
    }
  }
  return Collationner(A, B, IgnorerCasse);
}

}  // namespace

// The same code units always collate equal, in either sort and with or without the collation data:
// identical texts are answered without converting or collating them.
int32_t ComparerTextesLocale(std::u16string_view A, std::u16string_view B, uint32_t Options) {
  if (A == B) return 0;
  return Comparer(A, B, Options);
}

int32_t ComparerTextesLocale(std::string_view A, std::string_view B, uint32_t Options) {
  if (A == B) return 0;
  TTexteUtf16 UnicodeA(A.size()), UnicodeB(B.size());
  Cp1252VersUtf16(A, UnicodeA.Donnees());
  Cp1252VersUtf16(B, UnicodeB.Donnees());
  return Comparer(UnicodeA.Vue(), UnicodeB.Vue(), Options);
}

}  // namespace kz
