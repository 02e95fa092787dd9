#pragma once
// TInstantaneAnnuaire: what the login sequence reads of the user directory, as one immutable value.
//
// The handshake's steps (identification, authentication, login) never read the directory's tables:
// they read the snapshot they were given, which any thread may hold and read at once. Per user it
// keeps the code, the clear password, the potential-administrator flag and whether it is the internal
// account or the supervisor; per (user, server profile) the kind of the user profile assigned; the
// default password; and the directory's generation it was taken at. A change of the directory never
// touches a snapshot: the main thread takes a new one (InstantaneAnnuaire), and a step that already
// holds the old one finishes with it.
//
// Whoever keeps snapshots away from main may subscribe (SetSurPublicationAnnuaire): the directory then
// takes a new one at the end of each change it accepts and tells the subscriber before the change's
// notifications.
//
// Its clear passwords are wiped when the last holder lets it go.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace kz {

class TInstantaneAnnuaire {
 public:
  struct TUtilisateur {
    uint32_t Ident = 0;
    // As stored (at most 3 characters).
    std::string Code;
    // In clear.
    std::string MotDePasse;
    uint8_t AdministrateurPotentiel = 0;
    // The internal account ("INV") and the supervisor ("SPR"), whatever the case of the stored code.
    bool Interne = false;
    bool Superviseur = false;
    bool operator==(const TUtilisateur&) const = default;
  };
  // One assignment whose user profile exists: that profile's Genre for (user, server profile).
  struct TAffectation {
    uint32_t IdentUtilisateur = 0;
    uint32_t IdentProfilServeur = 0;
    uint8_t GenreGroupe = 0;
  };

  // Users in the directory's insertion order. GenreAdmin: the Genre of the administration
  // user profile the supervisor receives on every server profile, none when the directory has none.
  TInstantaneAnnuaire(uint64_t Generation, std::string MotDePasseParDefaut, std::vector<TUtilisateur> Utilisateurs,
                      const std::vector<TAffectation>& Affectations, std::optional<uint8_t> GenreAdmin);
  ~TInstantaneAnnuaire();
  TInstantaneAnnuaire(const TInstantaneAnnuaire&) = delete;
  TInstantaneAnnuaire& operator=(const TInstantaneAnnuaire&) = delete;

  uint64_t Generation() const { return FGeneration; }
  const std::string& MotDePasseParDefaut() const { return FMotDePasseParDefaut; }
  const std::vector<TUtilisateur>& Utilisateurs() const { return FUtilisateurs; }
  // The user the directory's search by code finds (cut to 3, compared in the French locale ignoring
  // case); null when none.
  const TUtilisateur* UtilisateurParCode(std::string_view Code) const;
  // The Genre of the user profile assigned to (user, server profile), the administration profile's for
  // the supervisor; none when there is no such profile.
  std::optional<uint8_t> GenreGroupeAffecte(const TUtilisateur& Utilisateur, uint32_t IdentProfilServeur) const;
  // Never the internal account; always the supervisor; otherwise an administration profile assigned
  // on that server profile.
  bool PeutAdministrerProfilServeur(const TUtilisateur& Utilisateur, uint32_t IdentProfilServeur) const;
  // Whether both hold the same users, assignments and default password, whatever their generations.
  bool MemeContenu(const TInstantaneAnnuaire& Autre) const;

  // The directory as it stands (main thread): every table's current record is as it was.
  static std::shared_ptr<const TInstantaneAnnuaire> Prendre();

 private:
  uint64_t FGeneration;
  std::string FMotDePasseParDefaut;
  std::vector<TUtilisateur> FUtilisateurs;
  // Ranks in FUtilisateurs, in the order of the directory's index on codes.
  std::vector<std::size_t> FParCode;
  std::unordered_map<uint64_t, uint8_t> FGenresAffectes;
  std::optional<uint8_t> FGenreAdministration;
};

// The snapshot of the directory as it now stands, for the main thread: the one taken last while the
// directory's generation and the default password are those it was taken with, a new one otherwise.
std::shared_ptr<const TInstantaneAnnuaire> InstantaneAnnuaire();
// The same for a reader of what the tables hold only, never of a password: the one taken last while
// the directory's generation is the one it was taken with, whatever the default password now is (a
// setting, whose reading looks at the settings file).
std::shared_ptr<const TInstantaneAnnuaire> InstantaneAnnuaireTables();

// Told of each new snapshot, on main, once, in the order they were taken.
using TSurPublicationAnnuaire = std::function<void(const std::shared_ptr<const TInstantaneAnnuaire>&)>;
// The subscriber told of every publication; null: nobody. With one, the directory takes a new snapshot
// at the end of each operation that changed it and was accepted (saved when it asked to be: a creation,
// a modification, a deletion with its cascade, a Delete-all, an import are each one), before that
// operation's notifications are told; nothing for an operation undone by a failed save or that changed
// nothing. A read (InstantaneAnnuaire, InstantaneAnnuaireTables) that takes a new snapshot publishes
// it when it holds something the last one did not: a default password changed in the settings, the
// tables changed outside an operation. Not told of the snapshot in force when it is set. Without one,
// snapshots are taken only when read.
void SetSurPublicationAnnuaire(TSurPublicationAnnuaire SurPublication);
// The end of an accepted operation that changed the directory (BaseUtilisateurs): with a subscriber, a
// new snapshot, published; without one, nothing (the next read takes it).
void PublierInstantaneAnnuaire();

}  // namespace kz
