#include "framework/FormateurDuree.h"

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <string_view>

#include "platform/rtl/Format.h"

namespace kz {

namespace {

// The NaN that "NAN" reads as: quiet, sign bit set.
constexpr uint64_t BitsNAN = 0xFFF8000000000000ull;

struct TUnite {
  int32_t Facteur;
  const char* Pluriel;
  const char* Singulier;
};

// Each factor converts the remainder of the unit before into this one.
constexpr TUnite Unites[] = {
    {1, "jours", "jour"},
    {24, "heures", "heure"},
    {60, "minutes", "minute"},
    {60, "secondes", "seconde"},
    {1000, "milli-secondes", "milli-seconde"},
};

// The decimal text of a whole number held in a double. The number of days may exceed any integer
// type; every unit after it is below 1000.
std::string TexteEntier(double Entier) {
  char Tampon[400];
  std::snprintf(Tampon, sizeof Tampon, "%.0f", Entier);
  return Tampon;
}

}  // namespace

KZ_IMPLEMENTER_CLASSE(TErreurChaineEnDuree)

TErreurChaineEnDuree::TErreurChaineEnDuree(const TClass& Classe, const std::string& Texte,
                                           const std::string& Complement)
    : TErreur(Classe, Format(FormateurDuree_RS_ErreurChaineEnDuree_S, {Texte}) +
                          (Complement.empty() ? std::string() : " " + Complement)) {}

KZ_IMPLEMENTER_CLASSE(TCustomFormateurDuree)

KZ_IMPLEMENTER_CLASSE(TFormateurDureePourDebogage)

std::string TFormateurDureePourDebogage::DureeEnTexte(TypeDuree Duree) const {
  if (DureeNAN(Duree)) return "NAN";
  if (DureeInfinie(Duree)) return DureeSuperieureReel(Duree, 0) ? "+ infini" : "- infini";
  if (DureeEgaleReel(Duree, 0)) return "0";
  std::string Texte = FloatToStr(Duree, SeparateurDecimal) + " soit";
  if (Duree < 0) {
    Texte += "- ";
    Duree = -Duree;
  }
  double Reste = Duree;
  for (const TUnite& Unite : Unites) {
    Reste = MultiplierDuree(Reste, Unite.Facteur);
    const double Nombre = std::trunc(Reste);
    if (Nombre == 1)
      Texte += std::string(" 1 ") + Unite.Singulier;
    else if (Nombre > 1)
      Texte.append(" ").append(TexteEntier(Nombre)).append(" ").append(Unite.Pluriel);
    Reste -= Nombre;
  }
  return Texte;
}

TErreur* TFormateurDureePourDebogage::TexteEnDuree(const std::string& Texte, TypeDuree& Duree) const {
  if (Texte == "NAN") {
    Duree = std::bit_cast<double>(BitsNAN);
    return nullptr;
  }
  if (Texte == "+ infini") {
    Duree = std::numeric_limits<double>::infinity();
    return nullptr;
  }
  if (Texte == "- infini") {
    Duree = -std::numeric_limits<double>::infinity();
    return nullptr;
  }
  // The number ends at the first blank: what follows is the breakdown that DureeEnTexte appends.
  const std::string_view Nombre = std::string_view(Texte).substr(0, Texte.find(' '));
  double Valeur = 0;
  if (TryStrToFloat(Nombre, Valeur, SeparateurDecimal)) {
    Duree = Valeur;
    return nullptr;
  }
  Duree = std::bit_cast<double>(BitsNAN);
  return Create<TErreurChaineEnDuree>(Texte, std::string());
}

void InitialiserFormateurDuree() { TSerializable::Enregistrer<TErreurChaineEnDuree>(); }

}  // namespace kz
