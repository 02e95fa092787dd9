#pragma once
// Conversions between a duration and text.
//
// TFormateurDureePourDebogage writes the text used by traces and by the database's text of a
// duration: the number itself (general format, 15 significant digits, "." as decimal separator)
// followed by its breakdown into days, hours, minutes, seconds and milliseconds, for example
// "1.5 soit 1 jour 12 heures". Reading takes the number before the first blank and ignores the rest,
// so every text it writes reads back as its number. "NAN", "+ infini" and "- infini" stand for the
// non-numbers. The separator is always ".", whatever the user's settings.
//
// Until the results and errors module exists, TexteEnDuree hands its error over as an owned
// TErreurChaineEnDuree deriving from TObject; it will become a TErreur held by the garbage collector.
#include <string>

#include "framework/Duree.h"
#include "platform/rtl/System.h"

namespace kz {

inline constexpr char FormateurDuree_RS_ErreurChaineEnDuree_S[] =
    "Impossible de convertir en durée la chaîne \"%s\".";

// The error of a text that is not a duration.
class TErreurChaineEnDuree : public TObject {
  KZ_CLASSE(TErreurChaineEnDuree, TObject)
 public:
  // The message names Texte, followed by a blank and Complement when Complement is not empty.
  TErreurChaineEnDuree(const std::string& Texte, const std::string& Complement);

  const std::string& LeMessage() const { return FMessage; }

 private:
  std::string FMessage;
};

using TErreurDuree = TPtr<TErreurChaineEnDuree>;

class TCustomFormateurDuree : public TObject {
  KZ_CLASSE(TCustomFormateurDuree, TObject)
 public:
  virtual std::string DureeEnTexte(TypeDuree Duree) const = 0;
  // Duree receives the value read, or a NaN on failure. Returns the error, or null on success.
  virtual TErreurDuree TexteEnDuree(const std::string& Texte, TypeDuree& Duree) const = 0;
};

// Holds no state: create one, convert, free it.
class TFormateurDureePourDebogage : public TCustomFormateurDuree {
  KZ_CLASSE(TFormateurDureePourDebogage, TCustomFormateurDuree)
 public:
  // The format settings of both conversions: every setting zero but the decimal separator.
  static constexpr char SeparateurDecimal = '.';

  std::string DureeEnTexte(TypeDuree Duree) const override;
  TErreurDuree TexteEnDuree(const std::string& Texte, TypeDuree& Duree) const override;
};

}  // namespace kz
