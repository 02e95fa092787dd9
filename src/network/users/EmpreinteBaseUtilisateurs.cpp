/*
 * Builds the record that ends the directory's file, and checks one while the file is being read.
 * On both sides the digest takes the sections, then the record's mark and size: in one go when the
 * record is made, piece by piece through Remplir when a file is read. Read and Seek both advance
 * through Remplir, so a skipped byte is digested like one that was asked for. Terminer drains what
 * is left and finishes the digest; a finished digest takes no more bytes, so it comes last.
 */
#include "network/users/EmpreinteBaseUtilisateurs.h"

#include <openssl/evp.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "platform/rtl/Octets.h"
#include "platform/rtl/SysUtils.h"

namespace kz {

namespace {

constexpr std::array<uint8_t, 8> Marque = {'E', 'M', 'P', 'R', 'E', 'I', 'N', 'T'};
// Offsets in the record: the mark takes bytes 0 to 7, the size 8 to 11, the digest 12 to 43, which
// makes 44.
constexpr std::size_t PositionTaille = 8, PositionCondense = 12, TailleCondense = 32;
constexpr int32_t TailleMorceau = 64 * 1024;

// SHA-256 fed a piece at a time.
class TSha256 {
 public:
  TSha256() : FContexte(EVP_MD_CTX_new(), &EVP_MD_CTX_free) {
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
  TSha256 Condense;
  Condense.Ajouter(aSections);
  Condense.Ajouter(Entete);
  const auto Valeur = Condense.Terminer();
  std::array<uint8_t, TailleEmpreinte> Empreinte{};
  std::copy(Entete.begin(), Entete.end(), Empreinte.begin());
  std::copy(Valeur.begin(), Valeur.end(), Empreinte.begin() + PositionCondense);
  return Empreinte;
}

// The header declares this type by name only and so needs no OpenSSL. The destructor is defined
// further down because unique_ptr must see the complete type to delete it.
struct TFluxEmpreinte::TCondense : TSha256 {};

KZ_IMPLEMENTER_CLASSE(TFluxEmpreinte)

TFluxEmpreinte::TFluxEmpreinte(TStream& Source)
    : FSource(Source),
      FTaille(std::max<int64_t>(0, Source.GetSize() - Source.GetPosition())),
      FLimite(FTaille >= static_cast<int64_t>(TailleEmpreinte) ? FTaille - static_cast<int64_t>(TailleEmpreinte) : 0),
      FCondense(std::make_unique<TCondense>()) {}

TFluxEmpreinte::~TFluxEmpreinte() = default;

bool TFluxEmpreinte::Remplir() {
  const int64_t Reste = FTaille - FLus;
  // Once the source has come up short it is not read again, so FLus keeps telling where it
  // stopped.
  if (Reste <= 0 || FCourt) return false;
  FMorceau.resize(static_cast<std::size_t>(std::min<int64_t>(Reste, TailleMorceau)));
  const int32_t Lus = FSource.Read(FMorceau.data(), static_cast<int32_t>(FMorceau.size()));
  // A read may give less than asked: the piece shrinks to what came, and the next call asks for
  // the rest.
  FMorceau.resize(static_cast<std::size_t>(std::max(Lus, 0)));
  FDebutMorceau = FLus;
  FDansMorceau = 0;
  if (FMorceau.empty()) {
    // The source ended before its size (an error, or a file cut meanwhile): nothing more comes.
    FCourt = true;
    return false;
  }
  FLus += static_cast<int64_t>(FMorceau.size());
  // What precedes the record goes through the digest; the record's own bytes are kept.
  const std::span<const uint8_t> Octets(FMorceau);
  // For 100 bytes of data FLimite is 56: a single piece sends 56 bytes to the digest and 44 to
  // FFin. A piece that begins past the limit sends none to the digest.
  const int64_t Couverts = std::clamp<int64_t>(FLimite - FDebutMorceau, 0, static_cast<int64_t>(Octets.size()));
  FCondense->Ajouter(Octets.first(static_cast<std::size_t>(Couverts)));
  for (std::size_t K = static_cast<std::size_t>(Couverts); K < Octets.size(); ++K) {
    // The place in FFin comes from the position in the data, not in the piece, so a record split
    // over two pieces is still put together.
    const int64_t Position = FDebutMorceau + static_cast<int64_t>(K) - FLimite;
    if (Position >= 0 && Position < static_cast<int64_t>(TailleEmpreinte))
      FFin[static_cast<std::size_t>(Position)] = Octets[K];
  }
  return true;
}

int32_t TFluxEmpreinte::Read(void* Buffer, int32_t Count) {
  auto* Sortie = static_cast<uint8_t*>(Buffer);
  int32_t Total = 0;
  while (Total < Count) {
    if (FDansMorceau == FMorceau.size() && !Remplir()) break;
    const std::size_t N = std::min(FMorceau.size() - FDansMorceau, static_cast<std::size_t>(Count - Total));
    // A null buffer is how Seek moves: the bytes are passed over, yet already digested or kept by
    // Remplir.
    if (Sortie) std::memcpy(Sortie + Total, FMorceau.data() + FDansMorceau, N);
    FDansMorceau += N;
    FPosition += static_cast<int64_t>(N);
    Total += static_cast<int32_t>(N);
  }
  return Total;
}

int32_t TFluxEmpreinte::Write(const void*, int32_t) { return 0; }

int64_t TFluxEmpreinte::Seek(int64_t Offset, TSeekOrigin Origin) {
  const int64_t Base = Origin == soBeginning ? 0 : Origin == soCurrent ? FPosition : FTaille;
  // A target past the end stops at the end: at 100 of 300 bytes, seeking to 500 reads 200 and
  // returns 300.
  const int64_t Cible = Base + Offset;
  // Forward only, through the bytes in between.
  for (int64_t Reste = std::min(Cible, FTaille) - FPosition; Reste > 0;) {
    const int32_t Sautes = Read(nullptr, static_cast<int32_t>(std::min<int64_t>(Reste, TailleMorceau)));
    // The source ended early: without this exit the rest would never shrink and the loop would not
    // end.
    if (Sautes <= 0) break;
    Reste -= Sautes;
  }
  return FPosition;
}

void TFluxEmpreinte::SetSize(int64_t) { throw EStreamError("Flux en lecture seule"); }

TLectureEmpreinte TFluxEmpreinte::Terminer() {
  // What the reader of the sections left unread must still reach the digest and FFin.
  Seek(0, soEnd);
  if (FCourt)
    throw EReadError("Fichier des utilisateurs illisible au-delà de l'octet " + std::to_string(FLus) + " sur " +
                     std::to_string(FTaille));
  TLectureEmpreinte Lecture;
  Lecture.TailleSections = FLimite;
  // Data of exactly 44 bytes also has an FLimite of 0: a record with nothing before it is reported
  // as Absente.
  if (FLimite == 0 || !std::equal(Marque.begin(), Marque.end(), FFin.begin())) return Lecture;
  Lecture.Octets = FFin;
  Lecture.TailleAnnoncee = LireU32A(FFin, PositionTaille);
  // The mark is there, so the record is Fausse until its size and then its digest agree; the early
  // return below keeps that state.
  Lecture.Etat = TEtatEmpreinte::Fausse;
  if (Lecture.TailleAnnoncee != static_cast<uint64_t>(FLimite)) return Lecture;
  // The sections, then the record's mark and size: everything before the digest.
  FCondense->Ajouter(std::span<const uint8_t>(FFin.data(), PositionCondense));
  const auto Valeur = FCondense->Terminer();
  if (std::equal(Valeur.begin(), Valeur.end(), FFin.begin() + PositionCondense))
    Lecture.Etat = TEtatEmpreinte::Correcte;
  return Lecture;
}

bool MarqueEmpreinteSuit(IFormatter& aFormatter) {
  std::array<uint8_t, Marque.size()> Octets{};
  // The length is tested first, so nothing is read when fewer than 8 bytes remain.
  return aFormatter.GetTaille() - aFormatter.GetPosition() >= static_cast<int64_t>(Marque.size()) &&
         aFormatter.LireTampon(Octets.data(), static_cast<int32_t>(Octets.size())) ==
             static_cast<int32_t>(Octets.size()) &&
         Octets == Marque;
}

}  // namespace kz
