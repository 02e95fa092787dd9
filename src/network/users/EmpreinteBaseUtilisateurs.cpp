#include "network/users/EmpreinteBaseUtilisateurs.h"

#include <openssl/evp.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

#include "platform/rtl/Octets.h"
#include "platform/rtl/SysUtils.h"

namespace kz {

namespace {

constexpr std::array<uint8_t, 8> Marque = {'E', 'M', 'P', 'R', 'E', 'I', 'N', 'T'};
constexpr std::size_t PositionTaille = 8, PositionCondense = 12, TailleCondense = 32;
constexpr int32_t TailleMorceau = 64 * 1024;

// SHA-256 fed a piece at a time.
class TCondense {
 public:
  TCondense() : FContexte(EVP_MD_CTX_new(), &EVP_MD_CTX_free) {
    if (!FContexte || EVP_DigestInit_ex(FContexte.get(), EVP_sha256(), nullptr) != 1) Echouer();
  }
  void Ajouter(std::span<const uint8_t> Octets) {
    if (!Octets.empty() && EVP_DigestUpdate(FContexte.get(), Octets.data(), Octets.size()) != 1) Echouer();
  }
  std::array<uint8_t, TailleCondense> Terminer() {
    std::array<uint8_t, TailleCondense> Resultat{};
    unsigned int Taille = 0;
    if (EVP_DigestFinal_ex(FContexte.get(), Resultat.data(), &Taille) != 1 || Taille != TailleCondense) Echouer();
    return Resultat;
  }

 private:
  [[noreturn]] static void Echouer() { throw Exception("Empreinte SHA-256 impossible à calculer"); }
  std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> FContexte;
};

// The record's mark and size for sections of that size.
std::array<uint8_t, PositionCondense> EnteteEmpreinte(uint64_t TailleSections) {
  std::array<uint8_t, PositionCondense> Entete{};
  std::copy(Marque.begin(), Marque.end(), Entete.begin());
  EcrireU32A(Entete, PositionTaille, static_cast<uint32_t>(TailleSections));
  return Entete;
}

}  // namespace

std::array<uint8_t, TailleEmpreinte> EmpreinteBaseUtilisateurs(std::span<const uint8_t> aSections) {
  const auto Entete = EnteteEmpreinte(aSections.size());
  TCondense Condense;
  Condense.Ajouter(aSections);
  Condense.Ajouter(Entete);
  const auto Valeur = Condense.Terminer();
  std::array<uint8_t, TailleEmpreinte> Empreinte{};
  std::copy(Entete.begin(), Entete.end(), Empreinte.begin());
  std::copy(Valeur.begin(), Valeur.end(), Empreinte.begin() + PositionCondense);
  return Empreinte;
}

TLectureEmpreinte LireEmpreinteBaseUtilisateurs(IFormatter& aFormatter) {
  TLectureEmpreinte Lecture;
  const int64_t Taille = aFormatter.GetTaille();
  if (Taille < static_cast<int64_t>(TailleEmpreinte)) return Lecture;
  const int64_t Debut = Taille - static_cast<int64_t>(TailleEmpreinte);
  std::array<uint8_t, TailleEmpreinte> Empreinte{};
  aFormatter.SetPosition(static_cast<int32_t>(Debut));
  if (aFormatter.LireTampon(Empreinte.data(), static_cast<int32_t>(TailleEmpreinte)) !=
          static_cast<int32_t>(TailleEmpreinte) ||
      !std::equal(Marque.begin(), Marque.end(), Empreinte.begin()))
    return Lecture;
  Lecture.Etat = TEtatEmpreinte::Fausse;
  if (LireU32A(Empreinte, PositionTaille) != static_cast<uint64_t>(Debut)) return Lecture;
  // The sections, then the record's mark and size: everything before the digest.
  TCondense Condense;
  std::vector<uint8_t> Morceau(static_cast<std::size_t>(TailleMorceau));
  aFormatter.SetPosition(0);
  for (int64_t Reste = Debut; Reste > 0;) {
    const int32_t Voulu = static_cast<int32_t>(std::min<int64_t>(Reste, TailleMorceau));
    if (aFormatter.LireTampon(Morceau.data(), Voulu) != Voulu) return Lecture;
    Condense.Ajouter(std::span<const uint8_t>(Morceau.data(), static_cast<std::size_t>(Voulu)));
    Reste -= Voulu;
  }
  Condense.Ajouter(std::span<const uint8_t>(Empreinte.data(), PositionCondense));
  const auto Valeur = Condense.Terminer();
  if (!std::equal(Valeur.begin(), Valeur.end(), Empreinte.begin() + PositionCondense)) return Lecture;
  Lecture.Etat = TEtatEmpreinte::Correcte;
  Lecture.TailleSections = Debut;
  return Lecture;
}

bool MarqueEmpreinteSuit(IFormatter& aFormatter) {
  std::array<uint8_t, Marque.size()> Octets{};
  return aFormatter.GetTaille() - aFormatter.GetPosition() >= static_cast<int64_t>(Marque.size()) &&
         aFormatter.LireTampon(Octets.data(), static_cast<int32_t>(Octets.size())) ==
             static_cast<int32_t>(Octets.size()) &&
         Octets == Marque;
}

}  // namespace kz
