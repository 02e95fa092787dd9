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
// A text that is not a duration gives a TErreurChaineEnDuree, held by the garbage collector as every
// error is (Resultat.h).
#include <string>

#include "framework/Duree.h"
#include "framework/Resultat.h"
#include "platform/rtl/System.h"

namespace kz {

inline constexpr char FormateurDuree_RS_ErreurChaineEnDuree_S[] = "Impossible de convertir en durée la chaîne \"%s\".";

// The error of a text that is not a duration.
class TErreurChaineEnDuree : public TErreur {
  KZ_CLASSE(TErreurChaineEnDuree, TErreur)
 public:
  // The blank error the stream fills.
  TErreurChaineEnDuree() = default;
  // The message names Texte, followed by a blank and Complement when Complement is not empty.
  TErreurChaineEnDuree(const std::string& Texte, const std::string& Complement)
      : TErreurChaineEnDuree(StaticClass(), Texte, Complement) {}
  TErreurChaineEnDuree(const TClass& Classe, const std::string& Texte, const std::string& Complement);
};

class TCustomFormateurDuree : public TObject {
  KZ_CLASSE(TCustomFormateurDuree, TObject)
 public:
  virtual std::string DureeEnTexte(TypeDuree Duree) const = 0;
  // Duree receives the value read, or a NaN on failure. Returns the error (held by the collector), or
  // null on success.
  virtual TErreur* TexteEnDuree(const std::string& Texte, TypeDuree& Duree) const = 0;
};

// Holds no state: create one, convert, free it.
class TFormateurDureePourDebogage : public TCustomFormateurDuree {
  KZ_CLASSE(TFormateurDureePourDebogage, TCustomFormateurDuree)
 public:
  // The format settings of both conversions: every setting zero but the decimal separator.
  static constexpr char SeparateurDecimal = '.';

  std::string DureeEnTexte(TypeDuree Duree) const override;
  TErreur* TexteEnDuree(const std::string& Texte, TypeDuree& Duree) const override;
};

// Module FormateurDuree: registers TErreurChaineEnDuree by name.
void InitialiserFormateurDuree();

}  // namespace kz
