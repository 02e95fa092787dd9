/*
 * Copies the directory's tables into an immutable value and keeps the last one taken. Prendre
 * walks the users, then the assignments, and the constructor turns them into an index sorted on
 * codes and a map keyed on user and server profile. The two reading functions compare the kept
 * snapshot with the directory and take a new one when it is stale; PublierInstantaneAnnuaire takes
 * one after a change. All three go through Remplacer, which swaps the snapshot and decides whether
 * the subscriber is told. The kept pointer and the subscriber have no lock: only the snapshots
 * themselves may be shared between threads.
 */
#include "network/users/InstantaneAnnuaire.h"

#include <string.h>

#include <algorithm>
#include <utility>

#include "framework/MotDePasse.h"
#include "network/users/BaseUtilisateurs.h"
#include "platform/os/Collation.h"
#include "platform/rtl/Windows1252.h"

namespace kz {

namespace {

// The order of the directory's index on codes.
int32_t ComparerCodes(std::string_view A, std::string_view B) {
  // The sort and the search by code must share this comparison, or the binary search would miss
  // codes.
  return ComparerTextesLocale(A, B, COLLATION_IGNORER_CASSE | COLLATION_TRI_CHAINES);
}

uint64_t Cle(uint32_t IdentUtilisateur, uint32_t IdentProfilServeur) {
  // Two 32-bit identifiers fit in one key without collision: user 2 on server profile 5 gives
  // 0x0000000200000005.
  return (static_cast<uint64_t>(IdentUtilisateur) << 32) | IdentProfilServeur;
}

}  // namespace

TInstantaneAnnuaire::TInstantaneAnnuaire(uint64_t Generation, std::string MotDePasseParDefaut,
                                         std::vector<TUtilisateur> Utilisateurs,
                                         const std::vector<TAffectation>& Affectations,
                                         std::optional<uint8_t> GenreAdmin)
    : FGeneration(Generation),
      FMotDePasseParDefaut(std::move(MotDePasseParDefaut)),
      FUtilisateurs(std::move(Utilisateurs)),
      FGenreAdministration(GenreAdmin) {
  FParCode.resize(FUtilisateurs.size());
  for (std::size_t Rang = 0; Rang < FParCode.size(); ++Rang) FParCode[Rang] = Rang;
  // Ranks are sorted, not the users, which keep their insertion order. The sort is stable, so
  // among codes that compare equal the first inserted comes first and is the one the search finds.
  std::stable_sort(FParCode.begin(), FParCode.end(), [this](std::size_t A, std::size_t B) {
    return ComparerCodes(FUtilisateurs[A].Code, FUtilisateurs[B].Code) < 0;
  });
  FGenresAffectes.reserve(Affectations.size());
  // emplace keeps the first assignment met for a key; a later one for the same pair changes
  // nothing.
  for (const TAffectation& A : Affectations)
    FGenresAffectes.emplace(Cle(A.IdentUtilisateur, A.IdentProfilServeur), A.GenreGroupe);
}

TInstantaneAnnuaire::~TInstantaneAnnuaire() {
  // A plain memset just before the strings are freed could be optimized away; explicit_bzero is
  // not.
  for (TUtilisateur& U : FUtilisateurs) ::explicit_bzero(U.MotDePasse.data(), U.MotDePasse.size());
  ::explicit_bzero(FMotDePasseParDefaut.data(), FMotDePasseParDefaut.size());
}

const TInstantaneAnnuaire::TUtilisateur* TInstantaneAnnuaire::UtilisateurParCode(std::string_view Code) const {
  // Going through the type of stored codes cuts the sought text as they are cut, so that both
  // compare alike.
  const std::string Cherche = TypeCodeUtilisateur(Code).Chaine();
  const auto P = std::lower_bound(
      FParCode.begin(), FParCode.end(), Cherche,
      [this](std::size_t Rang, const std::string& C) { return ComparerCodes(FUtilisateurs[Rang].Code, C) < 0; });
  // lower_bound gives the first code not below the one sought, which may be a different code:
  // hence the equality test.
  if (P == FParCode.end() || ComparerCodes(FUtilisateurs[*P].Code, Cherche) != 0) return nullptr;
  // The pointer is into this snapshot: the caller must hold the snapshot for as long as it uses
  // the user.
  return &FUtilisateurs[*P];
}

std::optional<uint8_t> TInstantaneAnnuaire::GenreGroupeAffecte(const TUtilisateur& Utilisateur,
                                                               uint32_t IdentProfilServeur) const {
  // Assignments the table may hold for the supervisor are not looked at.
  if (Utilisateur.Superviseur) return FGenreAdministration;
  const auto P = FGenresAffectes.find(Cle(Utilisateur.Ident, IdentProfilServeur));
  if (P == FGenresAffectes.end()) return std::nullopt;
  return P->second;
}

bool TInstantaneAnnuaire::PeutAdministrerProfilServeur(const TUtilisateur& Utilisateur,
                                                       uint32_t IdentProfilServeur) const {
  // Tested before the assignments, so that an administration profile assigned to the internal
  // account gives it nothing.
  if (Utilisateur.Interne) return false;
  if (Utilisateur.Superviseur) return true;
  const auto P = FGenresAffectes.find(Cle(Utilisateur.Ident, IdentProfilServeur));
  return P != FGenresAffectes.end() && P->second == GenreAdministration;
}

// The administration profile's Genre counts too. Users are compared in order, so the same users
// inserted in another order make a different content.
bool TInstantaneAnnuaire::MemeContenu(const TInstantaneAnnuaire& Autre) const {
  return FMotDePasseParDefaut == Autre.FMotDePasseParDefaut && FUtilisateurs == Autre.FUtilisateurs &&
         FGenresAffectes == Autre.FGenresAffectes && FGenreAdministration == Autre.FGenreAdministration;
}

std::shared_ptr<const TInstantaneAnnuaire> TInstantaneAnnuaire::Prendre() {
  // The walks and selections below move the current record of these three tables; the guards
  // restore it when they go out of scope.
  const BaseUtilisateurs::TCourantGarde GardeUtilisateurs(TBU_Utilisateurs);
  const BaseUtilisateurs::TCourantGarde GardeGroupes(TBU_GroupesUtilisateurs);
  const BaseUtilisateurs::TCourantGarde GardeAffectations(TBU_Affectations);
  const uint64_t Generation = BaseUtilisateurs::Generation();

  std::vector<TUtilisateur> Utilisateurs;
  BaseUtilisateurs::ParcourirUtilisateurs(
      [&](void*) {
        const TypeUtilisateur U = BaseUtilisateurs::UtilisateurCourant();
        TUtilisateur I;
        I.Ident = U.Ident;
        I.Code = U.Code.Chaine();
        // The table holds the password encoded; it is decoded here once, and the destructor wipes
        // the clear text.
        I.MotDePasse = TCustomCodage::Classe<TMotDePasse>().Decoder(U.MotDePasse);
        I.AdministrateurPotentiel = U.AdministrateurPotentiel;
        const std::string Majuscules = AnsiUpperCase(I.Code);
        I.Interne = Majuscules == CodeUtilisateurInterne;
        I.Superviseur = Majuscules == CodeSuperviseur;
        Utilisateurs.push_back(std::move(I));
        return false;
      },
      nullptr);

  // Each user profile's Genre, read once; an assignment whose profile is gone gives nothing.
  std::unordered_map<uint32_t, std::optional<uint8_t>> Genres;
  const auto Genre = [&Genres](uint32_t IdentGroupe) {
    // A profile that is not found stays in the map as an empty value, so it is not looked up again
    // for the next assignment.
    const auto [P, Nouveau] = Genres.try_emplace(IdentGroupe);
    if (Nouveau)
      if (TypeGroupeUtilisateurs G; BaseUtilisateurs::LireGroupeUtilisateurs(IdentGroupe, G)) P->second = G.Genre;
    return P->second;
  };
  std::vector<TAffectation> Affectations;
  BaseUtilisateurs::ParcourirAffectations(
      [&](void*) {
        const TypeAffectationUtilisateur A = BaseUtilisateurs::AffectationUtilisateurCourante();
        if (const std::optional<uint8_t> G = Genre(A.IdentGroupe))
          Affectations.push_back({A.IdentUtilisateur, A.IdentProfilServeur, *G});
        return false;
      },
      nullptr);

  std::optional<uint8_t> GenreAdmin;
  // When the selection fails GenreAdmin stays empty, and the supervisor then has no Genre on any
  // server profile.
  if (BaseUtilisateurs::SelectionnerGroupeAdministration())
    GenreAdmin = BaseUtilisateurs::GroupeUtilisateursCourant().Genre;

  return std::make_shared<const TInstantaneAnnuaire>(Generation, BaseUtilisateurs::MotDePasseParDefaut(),
                                                     std::move(Utilisateurs), Affectations, GenreAdmin);
}

namespace {

struct TPublication {
  // The last snapshot taken, published or not.
  std::shared_ptr<const TInstantaneAnnuaire> Dernier;
  TSurPublicationAnnuaire SurPublication;
};

TPublication& Publication() {
  // Built at first use, so it does not depend on the order in which other static objects are
  // constructed.
  static TPublication P;
  return P;
}

// A new snapshot replaces the last one; the subscriber is told of it when the change asks for it
// (Toujours) or when it holds something the last one did not.
const std::shared_ptr<const TInstantaneAnnuaire>& Remplacer(std::shared_ptr<const TInstantaneAnnuaire> Nouveau,
                                                            bool Toujours) {
  TPublication& P = Publication();
  // Decided before the swap: afterwards the new snapshot would be compared with itself and found
  // equal.
  const bool Annoncer = P.SurPublication && (Toujours || !P.Dernier || !Nouveau->MemeContenu(*P.Dernier));
  P.Dernier = std::move(Nouveau);
  // The subscriber's own copies: what it does may replace the snapshot or the subscriber.
  if (Annoncer) TSurPublicationAnnuaire(P.SurPublication)(std::shared_ptr<const TInstantaneAnnuaire>(P.Dernier));
  // If the subscriber caused another replacement, this is that newer snapshot, not the one passed
  // in.
  return P.Dernier;
}

}  // namespace

std::shared_ptr<const TInstantaneAnnuaire> InstantaneAnnuaire() {
  const std::shared_ptr<const TInstantaneAnnuaire>& D = Publication().Dernier;
  // The default password is a setting, not a table: the generation alone would not reveal its
  // change, so it is compared separately.
  const std::string Defaut = BaseUtilisateurs::MotDePasseParDefaut();
  if (!D || D->Generation() != BaseUtilisateurs::Generation() || D->MotDePasseParDefaut() != Defaut)
    return Remplacer(TInstantaneAnnuaire::Prendre(), false);
  return D;
}

std::shared_ptr<const TInstantaneAnnuaire> InstantaneAnnuaireTables() {
  const std::shared_ptr<const TInstantaneAnnuaire>& D = Publication().Dernier;
  // The snapshot returned may therefore carry a default password that is no longer the one in
  // force.
  if (!D || D->Generation() != BaseUtilisateurs::Generation()) return Remplacer(TInstantaneAnnuaire::Prendre(), false);
  return D;
}

void SetSurPublicationAnnuaire(TSurPublicationAnnuaire SurPublication) {
  Publication().SurPublication = std::move(SurPublication);
}

void PublierInstantaneAnnuaire() {
  // Announced even when the content equals the last one's. Without a subscriber the kept snapshot
  // just goes stale, and the next read notices it by the generation.
  if (Publication().SurPublication) Remplacer(TInstantaneAnnuaire::Prendre(), true);
}

}  // namespace kz
