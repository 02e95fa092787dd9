#pragma once
// TClassBlackListageClientServeur decides which remote addresses the controller talks to.
//
// Two mechanisms meet here:
// - address rules: IPv4 ranges put in categories by the security settings (ParametreSecurite-
//   ClientServeur), plus category tags used by the kind-of-program filter;
// - a score per watched address and per watched station name, fed by the protocol steps (a failed
//   identification, a malformed frame...). An address whose points reach the limit is banned for the
//   ban duration; the first admission test after that lifts the ban and leaves it the residual points.
//
// The watched addresses are bounded by their maximum, but an address's points are never forgotten to
// make room while they still count: a new address past the maximum takes the place of the least
// recently touched entry that holds no points (no point, no ban), else of the oldest one idle for
// longer than the forgetting time (not a running ban); when every entry still counts the table grows
// past its maximum, up to its bound (PlafondAdressesSurveillees). A table at its bound whose entries
// all count is full: outside a relaxed list, an address it does not hold is then refused as a banned
// one is, until room comes back (an entry forgotten by the upkeep, or one left without points); the
// log says so once per episode (from the table full to the table back within its maximum). Watched
// stations keep the older rule: a new name past the maximum pushes out the oldest entry that is not
// under a running ban, and the table grows past its maximum only while every entry is one.
//
// A datagram proves nothing about its source: anybody on the network sends one in the name of any
// address. What the UDP side reports is therefore scored apart (SignalerEtapeDatagramme), on the same
// steps and settings, in a table of its own that decides only whether later datagrams of that address
// are taken (DatagrammeAdmis); nothing of it reaches the watched addresses, their snapshot, the
// admission of connections or the stations. That table is bounded (MaximumAdressesDatagrammes): a new
// address past it takes the place of the least recently touched entry.
//
// Durations and the order of the watched entries are measured on the monotonic clock of
// HorlogeCourante(), so a change of the wall time neither lifts nor prolongs a ban; the times shown
// in the lists are the wall time of the last change.
//
// The server component owns one instance and hands it to its communications. Main thread only, but
// for its snapshot (TInstantaneBlackListe): what a read's check needs, immutable, replaced on every
// change, which any thread may read once it holds it. Each new snapshot is a publication, which the
// owner may be told of (SetSurPublication); a change made of several steps (a security level, the
// security settings applied) is one publication (TGroupeModificationsBlackListe).
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "network/transport/VMIPAddress.h"
#include "platform/rtl/ALaSortie.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/System.h"

namespace kz {

// The categories of the address rules (the level numbers of the security settings file). Rules hold
// categories 0 to 9; anything else is ignored.
constexpr int32_t CategorieAdresseControlee = 2;
constexpr int32_t CategorieAdressePrivilegiee = 3;
constexpr int32_t CategorieAdresseInterdite = 4;
constexpr int32_t CategorieAdresseServeur = 5;
constexpr int32_t CategorieAdresseServeurHttp = 6;
constexpr int32_t CategorieAdresseRelais = 7;
constexpr int32_t CategorieAdresseServiceWeb = 8;
constexpr int32_t CategorieAdresseClient = 9;
constexpr int32_t NombreCategories = 10;

// The protocol steps that the server component registers and the security level rewrites.
inline constexpr const char* EtapeConnexion = "Connexion";
inline constexpr const char* EtapeIdentification = "Identification";
inline constexpr const char* EtapeAuthentification = "Authentification";
inline constexpr const char* EtapeEchangeDonnees = "EchangeDonnées";

struct TypeReglagesBlackListage {
  // True: every address is allowed unless forbidden or banned. False: only privileged addresses and
  // controlled addresses that are not banned are allowed.
  bool GererParInterdiction = true;
  // Checks the kind of program per address (AdresseAutoriseePourGenre).
  bool FiltrageDesApplications = false;
  int32_t MaximumAdressesSurveillees = 500;
  int32_t MaximumPostesSurveilles = 500;
  // How far the watched addresses grow past their maximum while every entry still counts: the
  // addresses of a /16 network, the largest a LAN is given (about 5 MiB of table; controleur(8)).
  int32_t PlafondAdressesSurveillees = 65536;
  // Points at which an address or a station is banned. An entry with no point is never banned.
  int32_t LimiteAdresse = 0;
  int32_t LimitePoste = 0;
  // Points an address keeps when its ban ends. The station's is kept but not used: a station is
  // never unbanned by the admission test.
  int32_t PointsResiduelsAdresse = 0;
  int32_t PointsResiduelsPoste = 0;
  TDateTime DureeBlackListage = 1.0 / 1440;  // 1 minute
  // The duration announced to a banned client when its connection is closed.
  TDateTime DureeAnnoncee = 1.0 / 1440;
  // An address idle for longer than this is forgotten (one per admission test).
  TDateTime DureeOubli = 10.0 / 1440;
  // Scores nothing and bans nothing.
  bool Detendu = false;
  // Between the fields of the text lists.
  std::string Separateur = ";";

  friend bool operator==(const TypeReglagesBlackListage&, const TypeReglagesBlackListage&) = default;
};

// What an admission test decided, and whether it looked at the address's ban (the watched table's
// upkeep follows such a test: TClassBlackListageClientServeur::NoterAdmission).
struct TAdmissionAdresse {
  bool Admise = false;
  bool BanTeste = false;
};

// The black list as main last published it: the settings (the security level's limits and durations),
// the steps' points, the address rules and the addresses under a ban. Nothing in it changes; main
// builds a new one on every change (a ban decided or lifted, an edit of the rules or settings, a level
// applied) and whoever checks reads against it keeps the last one it was given.
class TInstantaneBlackListe {
 public:
  struct TPlage {
    uint8_t Categorie = 0;
    std::array<uint8_t, 4> Debut{}, Fin{};
    friend bool operator==(const TPlage&, const TPlage&) = default;
  };
  // A category closed to the kind of program of another category (DefinirCategorie).
  struct TTag {
    uint8_t Categorie = 0, Valeur = 0;
    friend bool operator==(const TTag&, const TTag&) = default;
  };
  struct TEtape {
    std::string Nom;
    int32_t PointsEchec = 0, PointsSucces = 0;
    friend bool operator==(const TEtape&, const TEtape&) = default;
  };
  // An address flagged as banned, since the monotonic instant (ms) of its last change: the ban runs
  // while the ban duration has not passed since then.
  struct TBan {
    std::array<uint8_t, 4> Octets{};
    int64_t Instant = 0;
    friend bool operator==(const TBan&, const TBan&) = default;
  };

  // The watched addresses when the table is full: until the monotonic instant Jusqua (ms), when its
  // oldest entry may be forgotten, every other address is refused as a banned one is (not under a
  // relaxed list).
  struct TTablePleine {
    std::vector<std::array<uint8_t, 4>> Adresses;
    int64_t Jusqua = 0;
    friend bool operator==(const TTablePleine&, const TTablePleine&) = default;
  };

  // The ranges in any order, ends in either order; a category outside 0 to 9 is left out. The full
  // table's addresses in any order.
  TInstantaneBlackListe(uint64_t Generation, TypeReglagesBlackListage Reglages, std::vector<TPlage> Plages,
                        std::vector<TTag> Tags, std::vector<TEtape> Etapes, std::vector<TBan> Bans,
                        std::optional<TTablePleine> TablePleine = std::nullopt);

  // Counts the snapshots the black list built: a newer one has a higher number.
  uint64_t Generation() const { return FGeneration; }
  const TypeReglagesBlackListage& Reglages() const { return FReglages; }
  const std::vector<TPlage>& Plages() const { return FPlages; }
  const std::vector<TTag>& Tags() const { return FTags; }
  const std::vector<TEtape>& Etapes() const { return FEtapes; }
  const std::vector<TBan>& Bans() const { return FBans; }
  bool TablePleine() const { return FTablePleine.has_value(); }

  // The rule tests of TClassBlackListageClientServeur, on these rules.
  bool DansPlage(const TIPAddress& Adresse, int32_t Categorie) const;
  bool DansCategorie(const TIPAddress& Adresse, int32_t Categorie) const;
  bool AutoriseePourGenre(const TIPAddress& Adresse, int32_t Categorie) const;
  // Whether the address's ban runs at the monotonic instant Maintenant (ms). Never under a relaxed list.
  bool Bannie(const TIPAddress& Adresse, int64_t Maintenant) const;
  // Whether the address is one the full watched table has no room for at the monotonic instant
  // Maintenant (ms). Never under a relaxed list.
  bool SansPlace(const TIPAddress& Adresse, int64_t Maintenant) const;
  // The admission of TClassBlackListageClientServeur::AdmettreAdresse, at the monotonic instant
  // Maintenant (ms).
  TAdmissionAdresse Admettre(const TIPAddress& Adresse, int64_t Maintenant) const;
  // False when there is no such step (the name compares without regard to case).
  bool PointsEtape(std::string_view Nom, int32_t& PointsEchec, int32_t& PointsSucces) const;
  // The same settings, rules, steps and bans, whatever the generations.
  bool MemeContenu(const TInstantaneBlackListe& Autre) const;

 private:
  uint64_t FGeneration;
  TypeReglagesBlackListage FReglages;
  // By category, then first address.
  std::vector<TPlage> FPlages;
  std::vector<TTag> FTags;
  std::vector<TEtape> FEtapes;
  // By address.
  std::vector<TBan> FBans;
  // Its addresses by address.
  std::optional<TTablePleine> FTablePleine;
  // Cell (position * 256 + octet) * 10 + category: some range of the category lets that octet value
  // appear at that position. Answers most rule tests without a search.
  std::array<uint8_t, 4 * 256 * NombreCategories> FCarte{};
};

// Told of each new snapshot, on main, once, in the order they were built.
using TSurPublicationBlackListe = std::function<void(const std::shared_ptr<const TInstantaneBlackListe>&)>;

class TClassBlackListageClientServeur : public TObject {
  KZ_CLASSE(TClassBlackListageClientServeur, TObject)
 public:
  // Default settings, no step, no rule, nothing watched.
  TClassBlackListageClientServeur();
  ~TClassBlackListageClientServeur() override;

  // Settings written here reach the snapshot at the next call to Instantane, or to a member that tests
  // or scores an address (each one looks at them first): however many fields were written, that is one
  // publication.
  TypeReglagesBlackListage& Reglages() { return FReglages; }
  const TypeReglagesBlackListage& Reglages() const { return FReglages; }

  // The last snapshot: a new one replaces it after every change of the bans, rules or steps, and
  // here, first, when the settings changed since it was built. A change that leaves the list as the
  // snapshot holds it (a step defined again with its points, the rules emptied when there are none)
  // makes none.
  const std::shared_ptr<const TInstantaneBlackListe>& Instantane() const;

  // The owner's subscriber, told of every publication: a new snapshot, once the change that made it
  // is whole (outside any TGroupeModificationsBlackListe), called before the member that made the
  // change returns. Not told of the snapshot in force when it is set. Null: nobody is told.
  void SetSurPublication(TSurPublicationBlackListe SurPublication) { FSurPublication = std::move(SurPublication); }

  // Applies the black-list settings of a security level (1 to 4); another level changes nothing.
  // Level 1 relaxes the list; levels 2 to 4 set the durations, limits and maxima and rewrite the four
  // steps' points. One publication, with the settings written through Reglages() before.
  void AppliquerNiveau(int32_t Niveau);

  // Creates or replaces a step (the name compares without regard to case). Reglage1 and Reglage2 are
  // stored and never read.
  void DefinirEtape(const std::string& Nom, uint8_t Reglage1, uint8_t Reglage2, int32_t PointsEchec,
                    int32_t PointsSucces);
  // False when there is no such step.
  bool LireEtape(const std::string& Nom, int32_t& PointsEchec, int32_t& PointsSucces) const;

  // Adds the range between two addresses, given in either order, to a category. False (nothing added)
  // when a text is not an address or the category is outside 0 to 9.
  bool AjouterPlageIP(const std::string& Adresse1, const std::string& Adresse2, int32_t Categorie);
  // Tags a category with a value category (read by the workstation rule). False outside 0 to 9.
  bool DefinirCategorie(int32_t Categorie, int32_t ValeurCategorie);
  // Deletes every range and tag; watched entries and steps stay.
  void ViderRegles();
  uint32_t NombreRegles() const;

  // Whether the address falls in the category: in one of its ranges, except that controlled addresses
  // (2) under GererParInterdiction and forbidden addresses (4) without it hold every address.
  bool AdresseDansCategorie(const TIPAddress& Adresse, int32_t Categorie) const;
  // Whether the address falls in one of the category's ranges, with no exception.
  bool AdresseDansPlage(const TIPAddress& Adresse, int32_t Categorie) const;

  // Whether the controller talks to this address. A text that is not an address is refused. The
  // station name is not used.
  bool AdmettreAdresse(const std::string& Adresse, const std::string& Poste);
  // The kind-of-program rule, for categories 5 (data server) to 9 (workstation).
  bool AdresseAutoriseePourGenre(const std::string& Adresse, int32_t Categorie) const;

  // Feeds the score of the address (and of the station when a name is given): a failure adds the
  // step's failure points, a success removes its success points (never below 0). An unknown step or
  // a text that is not an address changes nothing. Privileged addresses and a relaxed list only reset
  // the entries. A new address that a full table has no room for is not watched (it is refused).
  void SignalerEtape(const std::string& Etape, const std::string& Adresse, const std::string& Poste, bool Echec);

  // Whether the address is banned now. Forgets the oldest idle address first (one per test), and
  // lifts a ban whose duration has passed.
  bool EstBlackListee(const TIPAddress& Adresse);
  // The upkeep that follows a ban test made on a snapshot at the monotonic instant Maintenant (ms):
  // forgets the oldest idle address, then lifts the address's ban when its duration has passed (it
  // keeps the residual points).
  void NoterAdmission(const TIPAddress& Adresse, int64_t Maintenant);

  // The scores of datagrams (see the top of this file): a failure adds the step's failure points to
  // the address's entry, created then, and bans its datagrams when they reach the address limit, for
  // the ban duration; a success removes its success points. An unknown step, a text that is not an
  // address or a banned entry changes nothing; a relaxed list or a privileged address drops the entry.
  // Nothing is logged: the source may be anybody's.
  void SignalerEtapeDatagramme(const std::string& Etape, const std::string& Adresse, bool Echec);
  // Whether a datagram from the address is taken now: not while the ban its datagrams earned runs.
  // Forgets the oldest entry idle for longer than the forgetting time first (one per test), and lifts a
  // ban whose duration has passed (the entry keeps the residual points). Always under a relaxed list,
  // and for a privileged address, as AdmettreAdresse admits it (its entry untouched). The forbidden
  // and controlled rules do not apply: a datagram proves nothing about its source, and a program that
  // the rules refuse must find the server to be told why when it connects.
  bool DatagrammeAdmis(const TIPAddress& Adresse);
  static constexpr uint32_t MaximumAdressesDatagrammes = 4096;
  uint32_t NombreAdressesDatagrammes() const;

  uint32_t NombreAdressesSurveillees() const;
  // Whether the watched addresses are at their bound with every entry still counting.
  bool TableAdressesPleine() const { return FTablePleine.has_value(); }
  uint32_t NombrePostesSurveilles() const;

  // Oldest change first, each field followed by the separator: "En Black-Liste" or "No Black-Liste",
  // the address, the time of the last change, the number of bans, the points.
  std::string TexteAdressesSurveillees() const;
  // The same for the stations: state, name, time, number of bans, points, last address, number of
  // changes of address. A separator or a "?" inside a name is written "_" so that the security panel
  // always finds its fields.
  std::string TextePostesSurveilles() const;
  // The tables of the security panel and the connection log (CSS classes of the log page). Station
  // names are HTML-escaped: they come from the network.
  std::string TableAdressesHtml() const;
  std::string TablePostesHtml() const;

 private:
  friend class TGroupeModificationsBlackListe;

  // The snapshot is what the tables and settings give: a cache that const members may refresh.
  // Actualiser builds a new one when the rules, steps, bans or settings differ from the snapshot's;
  // Annoncer tells the subscriber of a snapshot it was not told of, outside groups; Publier does both
  // after a change, outside groups (inside, the group's end does).
  void Actualiser() const;
  void Annoncer() const;
  void Publier() const;
  bool ChercherAdresse(const std::array<uint8_t, 4>& Octets) const;
  bool ChercherDatagrammes(const std::array<uint8_t, 4>& Octets) const;
  bool ChercherPoste(const std::string& Nom) const;
  void NoterAdresse(const TIPAddress& Adresse, bool Reinitialiser, bool Echec, int32_t Points);
  void NoterPoste(const std::string& Nom, const TIPAddress& Adresse, bool Reinitialiser, bool Echec, int32_t Points);
  // The maximum of the watched addresses, and the bound they grow to while every entry counts.
  uint32_t MaximumAdresses() const;
  uint32_t PlafondAdresses() const;
  // Makes current the entry a new address would take the place of: the least recently touched one
  // without points, else the oldest one whose points no longer count. False when there is none.
  bool AdresseRemplacable(int64_t Maintenant) const;
  // Makes room for one more watched address (see the top of this file); false when the table is full.
  bool PlacePourAdresse(int64_t Maintenant);
  // Pushes out the oldest stations that are not running bans while the table holds its maximum or more.
  void FaireDeLaPlacePostes();
  bool BanEnCours(std::span<const uint8_t> Enregistrement, std::size_t PosBanni, std::size_t PosInstant,
                  int64_t Maintenant) const;
  // Whether an address entry's points no longer count at Maintenant: idle for longer than the
  // forgetting time, and not under a running ban.
  bool AdresseOubliable(std::span<const uint8_t> Enregistrement, int64_t Maintenant) const;
  // The change of a step to an address entry that is not banned (never below 0 points); true when it
  // bans the entry (its number of bans then grows).
  bool Cumuler(std::span<uint8_t> Enregistrement, bool Echec, int32_t Points) const;
  // An address entry whose ban ended: not banned, the residual points, the time now.
  void LeverBan(std::span<uint8_t> Enregistrement, int64_t Maintenant) const;
  // Sets the current watched address's counting flag from its points and ban, then adds it (Ajout) or
  // writes it over the current record; the lists kept aside follow.
  void EcrireAdresse(bool Ajout);
  // Deletes the current watched address; the lists kept aside follow.
  void SupprimerAdresse();
  // Follows whether the watched addresses are full after a change (the snapshot then says which they
  // are) and logs the start and end of each episode.
  void SuivreTablePleine();

  TypeReglagesBlackListage FReglages;
  uint8_t* FEtapes = nullptr;
  uint8_t* FRegles = nullptr;
  uint8_t* FAdresses = nullptr;
  uint8_t* FPostes = nullptr;
  // The scores of datagrams, in the layout of the watched addresses.
  uint8_t* FDatagrammes = nullptr;
  // The watched addresses, and those flagged as banned with the instant of the change that banned them,
  // by address: what a snapshot takes (only EcrireAdresse and SupprimerAdresse change them).
  std::vector<std::array<uint8_t, 4>> FOctetsSurveilles;
  std::vector<TInstantaneBlackListe::TBan> FBansSurveilles;
  // A rule or step was written, a watched address's ban was set, lifted or forgotten, or the table
  // became full or stopped being so, since the last snapshot.
  mutable bool FModifie = false;
  mutable uint64_t FGeneration = 0;
  mutable std::shared_ptr<const TInstantaneBlackListe> FInstantane;
  // The generation of the last snapshot published (the subscriber was told of it, if there was one).
  mutable uint64_t FGenerationPubliee = 0;
  // Groups in progress.
  int32_t FGroupes = 0;
  // The watched addresses are full (SuivreTablePleine): until when (TTablePleine::Jusqua). An episode
  // of it is open in the log.
  std::optional<int64_t> FTablePleine;
  bool FEpisodeTablePleine = false;
  TSurPublicationBlackListe FSurPublication;
};

// The changes made to a black list while one lives (nested ones included) are one publication, made
// when the outermost one ends, however it ends: a failure halfway still publishes what the list then
// holds, and nothing when the list is as its last publication. Meanwhile the list's own tests and
// Instantane() read the list as it stands. Null: groups nothing. Must not outlive the list.
class TGroupeModificationsBlackListe {
 public:
  explicit TGroupeModificationsBlackListe(TClassBlackListageClientServeur* Liste);

 private:
  struct TFin {
    TClassBlackListageClientServeur* Liste;
    void operator()() const;
  };
  TALaSortie<TFin> FFin;
};

}  // namespace kz
