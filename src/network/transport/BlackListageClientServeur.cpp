/*
 * Scores addresses and station names by the outcome of each step they go through, bans for a time
 * those that reach a limit, and decides which addresses may connect. The working state is in Xi
 * tables, whose single record buffer is at once the search key and the current record, so each
 * search or walk replaces what the buffer held. Connections are judged on an immutable snapshot of
 * rules, steps and bans: Actualiser rebuilds it when something in it changed, Annoncer hands it to
 * the subscriber. SignalerEtape adds or removes points and publishes; NoterAdmission then lifts
 * ended bans and forgets idle entries. Datagram scores have their own table, read directly and
 * kept out of the snapshot.
 */
#include "network/transport/BlackListageClientServeur.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <limits>
#include <optional>
#include <tuple>
#include <vector>

#include "framework/Comparai.h"
#include "framework/Xi.h"
#include "platform/os/Collation.h"
#include "platform/os/JournalMessages.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/Horloge.h"
#include "platform/rtl/Html.h"
#include "platform/rtl/Octets.h"

namespace kz {

KZ_IMPLEMENTER_CLASSE(TClassBlackListageClientServeur)

namespace {

// ---------------------------------------------------------------------------------------------------
// Record layouts of the four Xi tables (little-endian fields at fixed offsets).

// Steps, 44 bytes. Index 1: Nom, unique, without regard to case.
//   0 Nom string[32]   33 Reglage1 byte   34 Reglage2 byte   36 PointsEchec Integer
//   40 PointsSucces Integer
constexpr int32_t TailleEtape = 44;
// A name field takes one byte more than its capacity, for the length: 32 + 1 bytes from position
// 0, so the next field starts at 33.
constexpr std::size_t CapaciteNomEtape = 32;
constexpr std::size_t PosEtNom = 0, PosEtReglage1 = 33, PosEtReglage2 = 34, PosEtEchec = 36, PosEtSucces = 40;

// Address rules, 12 bytes: one record per range (both ends) or per tag.
// Index 1: Categorie, Genre, Debut - a category's ranges in ascending order of their first address.
//   0 Categorie byte   1 Genre byte (0 range, 2 tag)   2 Debut 4 octets   6 Fin 4 octets
//   10 ValeurCategorie byte (tags)
constexpr int32_t TailleRegle = 12;
// A tag leaves Debut and Fin at zero; its Genre, 2 against 0, places it after the ranges of its
// category in index 1.
constexpr std::size_t PosRgCategorie = 0, PosRgGenre = 1, PosRgDebut = 2, PosRgFin = 6, PosRgValeur = 10;
constexpr uint8_t GenrePlage = 0, GenreTag = 2;

// Watched addresses, 32 bytes. Index 1: Octets, unique. Index 2: Instant. Index 3: Compte, Instant (the
// entries without points first, least recently touched first).
//   0 Octets 4 octets   4 Banni byte   5 Compte byte (1: points or a ban)   8 Points Integer
//   12 NombreBans Integer   16 Heure TDateTime (wall time of the last change)
//   24 Instant Int64 (monotonic ms of it)
constexpr int32_t TailleAdresse = 32;
// The datagram table shares this layout but has no index 3, so Compte stays at zero there.
constexpr std::size_t PosAdOctets = 0, PosAdBanni = 4, PosAdCompte = 5, PosAdPoints = 8, PosAdBans = 12,
                      PosAdHeure = 16, PosAdInstant = 24;

// Watched stations, 56 bytes. Index 1: Nom, unique, without regard to case. Index 2: Instant.
//   0 Nom string[16]   17 Octets 4 octets (last address)   21 Banni byte
//   24 Changements Integer (changes of address)   28 Points Integer   32 NombreBans Integer
//   40 Heure TDateTime   48 Instant Int64
constexpr int32_t TaillePoste = 56;
constexpr std::size_t CapaciteNomPoste = 16;
// The ban, the points and the instant sit at other offsets than in an address entry. This is why
// BanEnCours is given its positions and why Cumuler and LeverBan, bound to the address layout,
// cannot be used on a station.
constexpr std::size_t PosPoNom = 0, PosPoOctets = 17, PosPoBanni = 21, PosPoChangements = 24, PosPoPoints = 28,
                      PosPoBans = 32, PosPoHeure = 40, PosPoInstant = 48;

// The record buffers of the four tables, for the positional accessors of platform/rtl/Octets.h.
std::span<uint8_t> Etape(uint8_t* Table) { return {Table, TailleEtape}; }
std::span<uint8_t> Regle(uint8_t* Table) { return {Table, TailleRegle}; }
std::span<uint8_t> AdresseSurveillee(uint8_t* Table) { return {Table, TailleAdresse}; }
std::span<uint8_t> PosteSurveille(uint8_t* Table) { return {Table, TaillePoste}; }

template <std::size_t Capacite>
void PoserNom(std::span<uint8_t> Enregistrement, std::size_t Position, const std::string& Nom) {
  EcrireOctetsA(Enregistrement, Position, ShortString<Capacite>(Nom).Encoder());
}
// Reads back what PoserNom wrote: the length byte and the Capacite characters after it, hence the
// extra byte in the span.
template <std::size_t Capacite>
std::string LireNom(std::span<const uint8_t> Enregistrement, std::size_t Position) {
  return ShortString<Capacite>::Decoder(Enregistrement.subspan(Position, Capacite + 1)).Chaine();
}

std::array<uint8_t, 4> LireOctets(std::span<const uint8_t> Enregistrement, std::size_t Position) {
  std::array<uint8_t, 4> Octets{};
  TLecteurOctets(Enregistrement.subspan(Position)).LireDans(Octets);
  return Octets;
}

// Signed 64-bit field, little-endian.
int32_t ComparerInt64(const uint8_t* A, const uint8_t* B, int32_t) {
  // Compared, not subtracted: the difference of two 64-bit instants may not fit the 32-bit result.
  const int64_t VA = LireI64A({A, 8}, 0), VB = LireI64A({B, 8}, 0);
  return VA < VB ? -1 : (VA > VB ? 1 : 0);
}

// A TDateTime duration is counted in days, a day being 86 400 000 ms: 59 / 86400 gives 59000.
// Rounding matters because such a fraction has no exact binary form and cutting it could lose a
// millisecond.
int64_t EnMillisecondes(TDateTime Duree) { return DelphiRound(Duree * 86400000.0); }

// Durations are measured on the monotonic clock, so setting the machine's clock neither shortens
// nor prolongs a ban.
int64_t InstantCourant() { return HorlogeCourante().MillisecondesMonotones(); }

// An address entry changed now: the wall time shown, the monotonic instant Instant (ms) measured.
void Dater(std::span<uint8_t> Enregistrement, int64_t Instant) {
  EcrireDoubleA(Enregistrement, PosAdHeure, HorlogeCourante().Maintenant());
  // The instant comes from the caller, so that the entry bears the same one its tests were made
  // with.
  EcrireI64A(Enregistrement, PosAdInstant, Instant);
}

// Takes a 64-bit sum so that callers can add before bounding: 2147483600 + 100 stays at 2147483647
// instead of wrapping, and 3 - 10 gives 0.
int32_t Borner(int64_t Points) {
  return static_cast<int32_t>(std::clamp<int64_t>(Points, 0, std::numeric_limits<int32_t>::max()));
}

// A table's maximum or bound from its setting.
uint32_t AuMoinsUn(int32_t Valeur) { return static_cast<uint32_t>(std::max<int32_t>(Valeur, 1)); }

// Also guards memory: the category is an index into the snapshot's map and is stored in a single
// byte of the rule records.
bool CategorieValide(int32_t Categorie) { return Categorie >= 0 && Categorie < NombreCategories; }

std::string Etat(bool Banni) { return Banni ? "En Black-Liste" : "No Black-Liste"; }

// Qui: "adresse 10.0.0.7 bannie", or "poste ... banni".
void SignalerBan(const std::string& Qui, int32_t Points, int32_t Limite) {
  Journaliser(NJ_Avertissement, Format("Liste noire : %s (%d points, limite %d).", {Qui, Points, Limite}));
}

std::string CelluleEtatHtml(bool Banni) {
  return Banni ? "<TD align=\"center\" bgcolor=\"#FF0000\" class=contenu>S</TD>" : "<TD class=contenu>&nbsp;</TD>";
}

std::string TexteAdresse(const std::array<uint8_t, 4>& Octets) { return TIPAddress(Octets).VersTexte(); }

// Indexes 1 (the key) and 2 (the time of the last change) of NombreIndex.
void CreerTableSurveillance(uint8_t*& Table, int32_t Taille, std::size_t PosCle, int32_t TailleCle,
                            TComparateur Comparateur, std::size_t PosInstant, int32_t NombreIndex) {
  // The table must be created first: each index column below is given as an address inside its
  // record buffer. A caller asking for a third index defines it itself afterwards.
  XiCreer(Table, 0, Taille, NombreIndex);
  XiDefinirIndex(Table, 1, 1, true);
  XiDefinirColonne(Table, 1, 1, Table + PosCle, TailleCle, Comparateur);
  // Not unique, since several entries can change within the same millisecond.
  XiDefinirIndex(Table, 2, 1, false);
  XiDefinirColonne(Table, 2, 1, Table + PosInstant, 8, ComparerInt64);
}

}  // namespace

// ---------------------------------------------------------------------------------------------------
// The snapshot

TInstantaneBlackListe::TInstantaneBlackListe(uint64_t Generation, TypeReglagesBlackListage Reglages,
                                             std::vector<TPlage> Plages, std::vector<TTag> Tags,
                                             std::vector<TEtape> Etapes, std::vector<TBan> Bans,
                                             std::optional<TTablePleine> TablePleine)
    : FGeneration(Generation),
      FReglages(std::move(Reglages)),
      FTags(std::move(Tags)),
      FEtapes(std::move(Etapes)),
      FBans(std::move(Bans)),
      FTablePleine(std::move(TablePleine)) {
  for (TPlage P : Plages) {
    // A category out of range is dropped here, as it would be written outside the map.
    if (!CategorieValide(P.Categorie)) continue;
    // Octets compare in reading order, which is the numeric order of the addresses.
    if (P.Fin < P.Debut) std::swap(P.Debut, P.Fin);
    FPlages.push_back(P);
    // Every address of the range shares the octets before the first one where the ends differ; at
    // that position it takes a value between the ends' octets; after it, any value (10.0.0.20 -
    // 10.1.0.5 holds 10.0.0.200). Marking only the values between the ends' octets at every position
    // would leave such addresses out.
    auto Marquer = [&](int Position, int Octet) {
      // One byte per position, octet value and category, the categories of one octet being side by
      // side. Octet 5 at position 1 is cell (1 * 256 + 5) * NombreCategories + category.
      FCarte[(static_cast<std::size_t>(Position) * 256 + static_cast<std::size_t>(Octet)) * NombreCategories +
             P.Categorie] = 1;
    };
    // Stays at 4 when both ends are the same address, whose own four octets are then the ones
    // marked.
    int Difference = 0;
    while (Difference < 4 && P.Debut[Difference] == P.Fin[Difference]) ++Difference;
    for (int Position = 0; Position < 4; ++Position) {
      if (Position < Difference) {
        Marquer(Position, P.Debut[Position]);
      } else if (Position == Difference) {
        // V is an int and not an octet: with an end of 255, an 8-bit counter would wrap to 0 and
        // the loop would not finish.
        for (int V = P.Debut[Position]; V <= P.Fin[Position]; ++V) Marquer(Position, V);
      } else {
        for (int V = 0; V < 256; ++V) Marquer(Position, V);
      }
    }
  }
  // DansPlage bisects on this order, category first and then first address.
  std::stable_sort(FPlages.begin(), FPlages.end(), [](const TPlage& A, const TPlage& B) {
    return std::tie(A.Categorie, A.Debut) < std::tie(B.Categorie, B.Debut);
  });
  // The black list gives them in order.
  const auto ParAdresse = [](const TBan& A, const TBan& B) { return A.Octets < B.Octets; };
  // Bannie bisects this list, so an unsorted one would miss bans. The test spares the sort in the
  // ordinary case.
  if (!std::is_sorted(FBans.begin(), FBans.end(), ParAdresse)) std::sort(FBans.begin(), FBans.end(), ParAdresse);
  if (FTablePleine && !std::is_sorted(FTablePleine->Adresses.begin(), FTablePleine->Adresses.end()))
    std::sort(FTablePleine->Adresses.begin(), FTablePleine->Adresses.end());
}

bool TInstantaneBlackListe::DansPlage(const TIPAddress& Adresse, int32_t Categorie) const {
  if (!CategorieValide(Categorie)) return false;
  const std::array<uint8_t, 4>& Octets = Adresse.Octets();
  for (std::size_t P = 0; P < 4; ++P)
    if (!FCarte[(P * 256 + Octets[P]) * NombreCategories + static_cast<std::size_t>(Categorie)]) return false;
  // The category's ranges that start at the address or before it.
  const auto Premiere = std::lower_bound(FPlages.begin(), FPlages.end(), Categorie,
                                         [](const TPlage& P, int32_t C) { return P.Categorie < C; });
  // An upper bound, so that a range starting exactly at the address is among the candidates.
  const auto Apres = std::upper_bound(Premiere, FPlages.end(), std::make_pair(Categorie, Octets),
                                      [](const std::pair<int32_t, std::array<uint8_t, 4>>& Cle, const TPlage& P) {
                                        return std::tie(Cle.first, Cle.second) < std::tie(P.Categorie, P.Debut);
                                      });
  return std::any_of(Premiere, Apres, [&](const TPlage& P) { return P.Fin >= Octets; });
}

bool TInstantaneBlackListe::DansCategorie(const TIPAddress& Adresse, int32_t Categorie) const {
  // Of the two opposite lists one is in force, and the other is taken to hold every address: when
  // managing by prohibition each address counts as controlled, otherwise each counts as forbidden,
  // without looking at the ranges.
  if (Categorie == CategorieAdresseControlee && FReglages.GererParInterdiction) return true;
  if (Categorie == CategorieAdresseInterdite && !FReglages.GererParInterdiction) return true;
  return DansPlage(Adresse, Categorie);
}

bool TInstantaneBlackListe::AutoriseePourGenre(const TIPAddress& Adresse, int32_t Categorie) const {
  // With the filter on, the two server kinds are closed by default and need a range of their own
  // category, workstations are open except in the ranges of a category tagged for them, and other
  // kinds pass.
  if (!FReglages.FiltrageDesApplications) return true;
  switch (Categorie) {
    case CategorieAdresseServeurHttp:
    case CategorieAdresseRelais:
      return DansPlage(Adresse, Categorie);
    case CategorieAdresseClient:
      // The categories whose ranges are closed to workstations.
      return std::none_of(FTags.begin(), FTags.end(), [&](const TTag& T) {
        return T.Valeur == CategorieAdresseClient && DansPlage(Adresse, T.Categorie);
      });
    default:
      return true;
  }
}

bool TInstantaneBlackListe::Bannie(const TIPAddress& Adresse, int64_t Maintenant) const {
  if (FReglages.Detendu) return false;
  const auto Ban = std::lower_bound(FBans.begin(), FBans.end(), Adresse.Octets(),
                                    [](const TBan& B, const std::array<uint8_t, 4>& O) { return B.Octets < O; });
  // The bound is strict: a ban decided at instant 1000 for 59 s holds up to 59999 and is over at
  // 60000, even if the table entry still has its ban flag.
  return Ban != FBans.end() && Ban->Octets == Adresse.Octets() &&
         Maintenant - Ban->Instant < EnMillisecondes(FReglages.DureeBlackListage);
}

bool TInstantaneBlackListe::SansPlace(const TIPAddress& Adresse, int64_t Maintenant) const {
  // While the table is full, an address that is not watched is refused, because its failures could
  // not be counted; those already watched go on. From Jusqua onwards this refusal lapses by
  // itself, without waiting for a new snapshot.
  return FTablePleine && !FReglages.Detendu && Maintenant < FTablePleine->Jusqua &&
         !std::binary_search(FTablePleine->Adresses.begin(), FTablePleine->Adresses.end(), Adresse.Octets());
}

TAdmissionAdresse TInstantaneBlackListe::Admettre(const TIPAddress& Adresse, int64_t Maintenant) const {
  // Tested first, so a privileged address passes whatever the prohibitions, bans and full table
  // say. The second value, false here, tells the caller that no ban was looked at and no upkeep is
  // due.
  if (DansCategorie(Adresse, CategorieAdressePrivilegiee)) return {true, false};
  // By prohibition, an address is refused when it lies in a forbidden range; otherwise it is
  // refused when it lies in no controlled range. In that second mode an empty rule table admits
  // nobody.
  if (FReglages.GererParInterdiction ? DansCategorie(Adresse, CategorieAdresseInterdite)
                                     : !DansCategorie(Adresse, CategorieAdresseControlee))
    return {false, false};
  // Refused for want of room, the address calls for the upkeep as a banned one does: it may free some.
  return {!Bannie(Adresse, Maintenant) && !SansPlace(Adresse, Maintenant), true};
}

bool TInstantaneBlackListe::PointsEtape(std::string_view Nom, int32_t& PointsEchec, int32_t& PointsSucces) const {
  // The name sought goes through the same short string as the stored ones, so that both sides
  // compare in the same form.
  const std::string Cle = ShortString<CapaciteNomEtape>(std::string(Nom)).Chaine();
  for (const TEtape& E : FEtapes) {
    // The two results are written only on a match; for an unknown step the caller's variables keep
    // their values.
    if (ComparerTextesLocale(E.Nom, Cle, COLLATION_IGNORER_CASSE | COLLATION_TRI_CHAINES) != 0) continue;
    PointsEchec = E.PointsEchec;
    PointsSucces = E.PointsSucces;
    return true;
  }
  return false;
}

// The generation is left out on purpose: a rebuilt snapshot carries a new one, and comparing it
// would make two snapshots of the same content differ.
bool TInstantaneBlackListe::MemeContenu(const TInstantaneBlackListe& Autre) const {
  // The map follows from the ranges.
  return FReglages == Autre.FReglages && FPlages == Autre.FPlages && FTags == Autre.FTags && FEtapes == Autre.FEtapes &&
         FBans == Autre.FBans && FTablePleine == Autre.FTablePleine;
}

// ---------------------------------------------------------------------------------------------------
// Publication

void TClassBlackListageClientServeur::Actualiser() const {
  // The settings are compared as well because they can change without the flag, as at level 1 of
  // AppliquerNiveau. During construction there is no snapshot yet: the flag, already set, keeps
  // the right-hand side from being evaluated.
  if (!FModifie && FReglages == FInstantane->Reglages()) return;
  std::vector<TInstantaneBlackListe::TPlage> Plages;
  std::vector<TInstantaneBlackListe::TTag> Tags;
  // The two walks below move the current record of the rules and of the steps. Code that prepares
  // a record in either table must have written it before anything asks for the snapshot.
  for (bool Ok = XiPremier(FRegles, 0); Ok; Ok = XiSuivant(FRegles, 0)) {
    if (FRegles[PosRgGenre] == GenreTag)
      Tags.push_back({FRegles[PosRgCategorie], FRegles[PosRgValeur]});
    else
      Plages.push_back(
          {FRegles[PosRgCategorie], LireOctets(Regle(FRegles), PosRgDebut), LireOctets(Regle(FRegles), PosRgFin)});
  }
  std::vector<TInstantaneBlackListe::TEtape> Etapes;
  for (bool Ok = XiPremier(FEtapes, 0); Ok; Ok = XiSuivant(FEtapes, 0))
    Etapes.push_back({LireNom<CapaciteNomEtape>(Etape(FEtapes), PosEtNom), LireI32A(Etape(FEtapes), PosEtEchec),
                      LireI32A(Etape(FEtapes), PosEtSucces)});
  // The watched addresses are kept aside in order: a table of tens of thousands is not walked.
  std::optional<TInstantaneBlackListe::TTablePleine> Pleine;
  // The watched addresses are copied only while the table is full; at other times they are not
  // part of the content, and a newly watched address does not cause a publication.
  if (FTablePleine) Pleine = TInstantaneBlackListe::TTablePleine{FOctetsSurveilles, *FTablePleine};
  auto Nouvel =
      std::make_shared<const TInstantaneBlackListe>(FGeneration + 1, FReglages, std::move(Plages), std::move(Tags),
                                                    std::move(Etapes), FBansSurveilles, std::move(Pleine));
  FModifie = false;
  // A rebuild that changes nothing is thrown away before the generation is counted. From
  // generation 7 the candidate is 8; if the content is the same, the old snapshot stays, the
  // counter stays at 7 and the subscriber hears nothing.
  if (FInstantane && Nouvel->MemeContenu(*FInstantane)) return;
  ++FGeneration;
  FInstantane = std::move(Nouvel);
}

void TClassBlackListageClientServeur::Annoncer() const {
  if (FGroupes > 0 || FInstantane->Generation() == FGenerationPubliee) return;
  // Noted before the call, so that a subscriber which asks for the snapshot in turn does not get
  // the same generation announced again.
  FGenerationPubliee = FInstantane->Generation();
  // The subscriber's own copy: what it does may replace the snapshot.
  if (FSurPublication) FSurPublication(std::shared_ptr<const TInstantaneBlackListe>(FInstantane));
}

void TClassBlackListageClientServeur::Publier() const {
  // Inside a group the rebuild is put off too, so that a series of edits costs one snapshot at the
  // end.
  if (FGroupes > 0) return;
  Actualiser();
  Annoncer();
}

const std::shared_ptr<const TInstantaneBlackListe>& TClassBlackListageClientServeur::Instantane() const {
  // A reader inside a group still gets the changes made so far; only the announcement waits for
  // the group's end. The reference is to the member itself, which a later change replaces: copy
  // the pointer to keep one state.
  Actualiser();
  Annoncer();
  return FInstantane;
}

// Groups may nest: the list counts them, and the end of the last one publishes. With a null list
// the group does nothing.
TGroupeModificationsBlackListe::TGroupeModificationsBlackListe(TClassBlackListageClientServeur* Liste)
    : FFin(TFin{Liste}) {
  if (Liste) ++Liste->FGroupes;
}

void TGroupeModificationsBlackListe::TFin::operator()() const {
  if (!Liste) return;
  // The count must come down first, since Publier returns at once while a group is open.
  --Liste->FGroupes;
  Liste->Publier();
}

TClassBlackListageClientServeur::TClassBlackListageClientServeur() {
  XiCreer(FEtapes, 0, TailleEtape, 1);
  XiDefinirIndex(FEtapes, 1, 1, true);
  // The column covers the length byte as well as the text, as the comparison works on whole short
  // strings.
  XiDefinirColonne(FEtapes, 1, 1, FEtapes + PosEtNom, CapaciteNomEtape + 1, ComparerChaines);

  XiCreer(FRegles, 0, TailleRegle, 1);
  // Not unique: ranges of one category may start at the same address, and a category may carry
  // several tags.
  XiDefinirIndex(FRegles, 1, 3, false);
  XiDefinirColonne(FRegles, 1, 1, FRegles + PosRgCategorie, 1, ComparerByte);
  XiDefinirColonne(FRegles, 1, 2, FRegles + PosRgGenre, 1, ComparerByte);
  XiDefinirColonne(FRegles, 1, 3, FRegles + PosRgDebut, 4, ComparerOctets);

  CreerTableSurveillance(FAdresses, TailleAdresse, PosAdOctets, 4, ComparerOctets, PosAdInstant, 3);
  // Serves AdresseRemplacable: entries with neither points nor ban come first, the longest
  // untouched at the head.
  XiDefinirIndex(FAdresses, 3, 2, false);
  XiDefinirColonne(FAdresses, 3, 1, FAdresses + PosAdCompte, 1, ComparerByte);
  XiDefinirColonne(FAdresses, 3, 2, FAdresses + PosAdInstant, 8, ComparerInt64);
  CreerTableSurveillance(FPostes, TaillePoste, PosPoNom, CapaciteNomPoste + 1, ComparerChaines, PosPoInstant, 2);
  CreerTableSurveillance(FDatagrammes, TailleAdresse, PosAdOctets, 4, ComparerOctets, PosAdInstant, 2);
  // Forces the first build, without which FInstantane would stay null and the other methods would
  // dereference it.
  FModifie = true;
  Actualiser();
  // The first snapshot counts as already announced, so the subscriber is told of changes from
  // there on.
  FGenerationPubliee = FInstantane->Generation();
}

TClassBlackListageClientServeur::~TClassBlackListageClientServeur() {
  XiLiberer(FEtapes);
  XiLiberer(FRegles);
  XiLiberer(FAdresses);
  XiLiberer(FPostes);
  XiLiberer(FDatagrammes);
}

// ---------------------------------------------------------------------------------------------------
// Security levels

void TClassBlackListageClientServeur::AppliquerNiveau(int32_t Niveau) {
  // The row of figures a level stands for. Durations are in seconds and minutes here and become
  // fractions of a day when copied to the settings.
  struct TNiveau {
    int32_t DureeSecondes, OubliMinutes, Maximum, Limite, Residuel, PointsConnexion, PointsSuccesAuth;
  };
  // The settings and the four steps are one publication.
  const TGroupeModificationsBlackListe Groupe(this);
  TNiveau N;
  switch (Niveau) {
    case 1:
      // The relaxed level replaces only the forgetting time. Limits and steps keep their values,
      // but bans no longer refuse anyone and SignalerEtape sets back to zero the scores of those
      // it meets.
      FReglages.Detendu = true;
      FReglages.DureeOubli = 59.0 / 1440;
      SuivreTablePleine();
      return;
    case 2:
      // Here five failed identifications of 100 points reach the limit of 500 and ban for 59 s.
      // The address then restarts at 300, so two more failures ban it again.
      N = {59, 31, 1000, 500, 300, 1, 1};
      break;
    case 3:
      N = {59, 31, 1000, 300, 200, 1, 1};
      break;
    case 4:
      // With a limit of 300 the third failed identification bans, for 300 s. The entry restarts at
      // 200, so a single further failure is enough.
      N = {300, 11, 500, 300, 200, 2, 2};
      break;
    default:
      // An unknown level leaves settings and steps as they are.
      return;
  }
  FReglages.Detendu = false;
  FReglages.DureeBlackListage = N.DureeSecondes / 86400.0;
  FReglages.DureeAnnoncee = N.DureeSecondes / 86400.0;
  FReglages.DureeOubli = N.OubliMinutes / 1440.0;
  FReglages.MaximumAdressesSurveillees = N.Maximum;
  FReglages.MaximumPostesSurveilles = N.Maximum;
  FReglages.LimiteAdresse = N.Limite;
  FReglages.LimitePoste = N.Limite;
  FReglages.PointsResiduelsAdresse = N.Residuel;
  FReglages.PointsResiduelsPoste = N.Residuel;
  DefinirEtape(EtapeConnexion, 0, 0, N.PointsConnexion, 0);
  DefinirEtape(EtapeIdentification, 0, 0, 100, 0);
  // The one step whose success takes points off, 1 or 2 by level; a failure still costs 100.
  DefinirEtape(EtapeAuthentification, 0, 0, 100, N.PointsSuccesAuth);
  // 500 points reach even the highest of the limits above, so one failure here bans at once.
  DefinirEtape(EtapeEchangeDonnees, 0, 0, 500, 0);
  // The maximum may just have changed, and with it whether the table counts as full. Still inside
  // the group, the result goes out with the rest.
  SuivreTablePleine();
}

// ---------------------------------------------------------------------------------------------------
// Steps

void TClassBlackListageClientServeur::DefinirEtape(const std::string& Nom, uint8_t Reglage1, uint8_t Reglage2,
                                                   int32_t PointsEchec, int32_t PointsSucces) {
  // The key is written into the record buffer itself, which is how the search receives it.
  PoserNom<CapaciteNomEtape>(Etape(FEtapes), PosEtNom, Nom);
  XiChercher(FEtapes, 1);
  const bool Existe = XiStatut == 1;
  // A successful search makes the step found the current record, the one XiModifier will
  // overwrite. Clearing the buffer removes its old fields but not that position, and the name has
  // to be put back.
  std::memset(FEtapes, 0, TailleEtape);
  PoserNom<CapaciteNomEtape>(Etape(FEtapes), PosEtNom, Nom);
  FEtapes[PosEtReglage1] = Reglage1;
  FEtapes[PosEtReglage2] = Reglage2;
  EcrireI32A(Etape(FEtapes), PosEtEchec, PointsEchec);
  EcrireI32A(Etape(FEtapes), PosEtSucces, PointsSucces);
  if (Existe)
    XiModifier(FEtapes);
  else
    XiAjouter(FEtapes);
  FModifie = true;
  Publier();
}

bool TClassBlackListageClientServeur::LireEtape(const std::string& Nom, int32_t& PointsEchec,
                                                int32_t& PointsSucces) const {
  PoserNom<CapaciteNomEtape>(Etape(FEtapes), PosEtNom, Nom);
  XiChercher(FEtapes, 1);
  // On failure the results are untouched. In both cases the steps' current record has moved, even
  // though the method is const.
  if (XiStatut != 1) return false;
  PointsEchec = LireI32A(Etape(FEtapes), PosEtEchec);
  PointsSucces = LireI32A(Etape(FEtapes), PosEtSucces);
  return true;
}

// ---------------------------------------------------------------------------------------------------
// Address rules

bool TClassBlackListageClientServeur::AjouterPlageIP(const std::string& Adresse1, const std::string& Adresse2,
                                                     int32_t Categorie) {
  if (!CategorieValide(Categorie)) return false;
  // The ends may be given in either order, but both must read as addresses; otherwise nothing is
  // added and the answer is False.
  const std::optional<TIPAddress> A1 = AdresseDepuisTexte(Adresse1), A2 = AdresseDepuisTexte(Adresse2);
  if (!A1 || !A2) return false;
  // Octets compare in reading order, which is the numeric order of the addresses.
  const std::array<uint8_t, 4> Debut = std::min(A1->Octets(), A2->Octets());
  const std::array<uint8_t, 4> Fin = std::max(A1->Octets(), A2->Octets());

  // The buffer still holds the last record read, whose tag value would otherwise end up in the new
  // range.
  std::memset(FRegles, 0, TailleRegle);
  FRegles[PosRgCategorie] = static_cast<uint8_t>(Categorie);
  FRegles[PosRgGenre] = GenrePlage;
  EcrireOctetsA(Regle(FRegles), PosRgDebut, Debut);
  EcrireOctetsA(Regle(FRegles), PosRgFin, Fin);
  if (!XiAjouter(FRegles)) return false;
  FModifie = true;
  Publier();
  return true;
}

bool TClassBlackListageClientServeur::DefinirCategorie(int32_t Categorie, int32_t ValeurCategorie) {
  if (!CategorieValide(Categorie) || !CategorieValide(ValeurCategorie)) return false;
  std::memset(FRegles, 0, TailleRegle);
  FRegles[PosRgCategorie] = static_cast<uint8_t>(Categorie);
  FRegles[PosRgGenre] = GenreTag;
  // Attaches a value to the ranges of a category. AutoriseePourGenre looks for
  // CategorieAdresseClient among these values, to close such ranges to workstations. Tags add up:
  // a new one does not replace an earlier one.
  FRegles[PosRgValeur] = static_cast<uint8_t>(ValeurCategorie);
  if (!XiAjouter(FRegles)) return false;
  FModifie = true;
  Publier();
  return true;
}

// Ranges and tags go together. Taking the first record until none is left avoids walking a table
// that shrinks. Until new ranges are added, management by prohibition forbids no address, while
// the other mode refuses everybody; put the clearing and the refill in one group so that this
// state is not announced.
void TClassBlackListageClientServeur::ViderRegles() {
  while (XiPremier(FRegles, 0)) XiSupprimer(FRegles);
  FModifie = true;
  Publier();
}

uint32_t TClassBlackListageClientServeur::NombreRegles() const { return XiNombre(FRegles); }

bool TClassBlackListageClientServeur::AdresseDansPlage(const TIPAddress& Adresse, int32_t Categorie) const {
  return Instantane()->DansPlage(Adresse, Categorie);
}

bool TClassBlackListageClientServeur::AdresseDansCategorie(const TIPAddress& Adresse, int32_t Categorie) const {
  return Instantane()->DansCategorie(Adresse, Categorie);
}

// ---------------------------------------------------------------------------------------------------
// Admission

bool TClassBlackListageClientServeur::AdmettreAdresse(const std::string& Adresse, const std::string& Poste) {
  (void)Poste;
  const std::optional<TIPAddress> A = AdresseDepuisTexte(Adresse);
  // A text that cannot be read as an address is refused and leaves no trace in the tables.
  if (!A) return false;
  const int64_t Maintenant = InstantCourant();
  const TAdmissionAdresse Admission = Instantane()->Admettre(*A, Maintenant);
  // The decision is taken before the upkeep, which may replace the snapshot. Nothing is lost by
  // this order: the snapshot already disregards a ban whose time is up, and NoterAdmission then
  // brings the table into line.
  if (Admission.BanTeste) NoterAdmission(*A, Maintenant);
  return Admission.Admise;
}

bool TClassBlackListageClientServeur::AdresseAutoriseePourGenre(const std::string& Adresse, int32_t Categorie) const {
  // With the filter off the text is not even parsed, so one that is no address passes too; with it
  // on, such a text is refused.
  if (!FReglages.FiltrageDesApplications) return true;
  const std::optional<TIPAddress> A = AdresseDepuisTexte(Adresse);
  return A && Instantane()->AutoriseePourGenre(*A, Categorie);
}

// ---------------------------------------------------------------------------------------------------
// Scores

bool TClassBlackListageClientServeur::BanEnCours(std::span<const uint8_t> Enregistrement, std::size_t PosBanni,
                                                 std::size_t PosInstant, int64_t Maintenant) const {
  // The flag alone does not mean banned: it stays set after the time is up, until something lifts
  // the ban.
  return LireU8A(Enregistrement, PosBanni) != 0 &&
         Maintenant - LireI64A(Enregistrement, PosInstant) < EnMillisecondes(FReglages.DureeBlackListage);
}

// An entry may be dropped once it has been idle for strictly longer than the forgetting time and
// no ban is running: with 31 minutes, from 1 860 001 ms on. A ban longer than the forgetting time
// therefore keeps its entry.
bool TClassBlackListageClientServeur::AdresseOubliable(std::span<const uint8_t> Enregistrement,
                                                       int64_t Maintenant) const {
  return Maintenant - LireI64A(Enregistrement, PosAdInstant) > EnMillisecondes(FReglages.DureeOubli) &&
         !BanEnCours(Enregistrement, PosAdBanni, PosAdInstant, Maintenant);
}

bool TClassBlackListageClientServeur::Cumuler(std::span<uint8_t> Enregistrement, bool Echec, int32_t Points) const {
  // Widened to 64 bits before adding, so that the sum cannot overflow ahead of its bounding.
  const int64_t Avant = LireI32A(Enregistrement, PosAdPoints);
  const int32_t Total = Borner(Echec ? Avant + Points : Avant - Points);
  EcrireI32A(Enregistrement, PosAdPoints, Total);
  // The first test matters when the limit is zero or negative: an entry without points is still
  // not banned. With a limit of 500, 450 + 100 gives 550 and bans.
  if (Total <= 0 || Total < FReglages.LimiteAdresse) return false;
  Enregistrement[PosAdBanni] = 1;
  // Counts bans over the life of the entry; neither lifting a ban nor resetting the points brings
  // it down.
  EcrireI32A(Enregistrement, PosAdBans, LireI32A(Enregistrement, PosAdBans) + 1);
  return true;
}

// Changes only the record handed in; the caller must write it back. The entry keeps the residual
// points, and its new date starts the forgetting time again from the lifting.
void TClassBlackListageClientServeur::LeverBan(std::span<uint8_t> Enregistrement, int64_t Maintenant) const {
  Enregistrement[PosAdBanni] = 0;
  EcrireI32A(Enregistrement, PosAdPoints, Borner(FReglages.PointsResiduelsAdresse));
  Dater(Enregistrement, Maintenant);
}

uint32_t TClassBlackListageClientServeur::MaximumAdresses() const {
  return AuMoinsUn(FReglages.MaximumAdressesSurveillees);
}

// Two bounds work together. Above the maximum, entries that can go are removed; up to the ceiling,
// the table may grow with entries that still count. The ceiling is held at or above the maximum
// even if set lower.
uint32_t TClassBlackListageClientServeur::PlafondAdresses() const {
  return std::max(MaximumAdresses(), AuMoinsUn(FReglages.PlafondAdressesSurveillees));
}

// Callers rely on the record this leaves current: on True the entry to remove, on False the one
// untouched for longest. Swapping the two tests would break both uses.
bool TClassBlackListageClientServeur::AdresseRemplacable(int64_t Maintenant) const {
  if (XiPremier(FAdresses, 3) && FAdresses[PosAdCompte] == 0) return true;
  return XiPremier(FAdresses, 2) && AdresseOubliable(AdresseSurveillee(FAdresses), Maintenant);
}

// A loop and not a single removal, because a level may have lowered the maximum, say from 1000 to
// 500. It stops at the first entry that still counts; the new address then fits as long as the
// ceiling is not reached.
bool TClassBlackListageClientServeur::PlacePourAdresse(int64_t Maintenant) {
  while (XiNombre(FAdresses) >= MaximumAdresses() && AdresseRemplacable(Maintenant)) SupprimerAdresse();
  return XiNombre(FAdresses) < PlafondAdresses();
}

void TClassBlackListageClientServeur::SuivreTablePleine() {
  const uint32_t Nombre = XiNombre(FAdresses);
  std::optional<int64_t> Jusqua;
  // The last test must stay last: it moves the current record, and its False leaves the oldest
  // entry there for the lines below.
  if (!FReglages.Detendu && Nombre >= PlafondAdresses() && !AdresseRemplacable(InstantCourant())) {
    // The oldest entry (current) may be forgotten once idle past the forgetting time and out of its ban.
    const int64_t Instant = LireI64A(AdresseSurveillee(FAdresses), PosAdInstant);
    // One millisecond is added because forgetting needs strictly more than its duration, whereas a
    // ban is over exactly at the end of its own. The later of the two decides: 31 minutes idle and
    // a 59 s ban give 1 860 001 ms after the entry's instant.
    Jusqua = Instant + std::max(EnMillisecondes(FReglages.DureeOubli) + 1,
                                FAdresses[PosAdBanni] ? EnMillisecondes(FReglages.DureeBlackListage) : 0);
  }
  const bool Pleine = Jusqua.has_value();
  // A new end time alone also makes the snapshot out of date, since refusals last until the time
  // it holds.
  if (Jusqua != FTablePleine) {
    FTablePleine = Jusqua;
    FModifie = true;
  }
  // One warning per episode. The episode closes only when the count is back to the maximum, not as
  // soon as one place is free, so a table hovering at its ceiling does not fill the journal.
  if (Pleine && !FEpisodeTablePleine) {
    FEpisodeTablePleine = true;
    Journaliser(NJ_Avertissement,
                Format("Liste noire : la table des adresses surveillées est pleine (%d adresses, dont les points "
                       "comptent tous encore) ; toute nouvelle adresse est refusée comme une adresse bannie jusqu'à "
                       "ce qu'une place se libère.",
                       {static_cast<int32_t>(Nombre)}));
  } else if (FEpisodeTablePleine && !Pleine && Nombre <= MaximumAdresses()) {
    FEpisodeTablePleine = false;
    Journaliser(NJ_Info, Format("Liste noire : la table des adresses surveillées est revenue à %d adresses, sous "
                                "son maximum ; les nouvelles adresses sont de nouveau admises.",
                                {static_cast<int32_t>(Nombre)}));
  }
}

void TClassBlackListageClientServeur::FaireDeLaPlacePostes() {
  const int64_t Maintenant = InstantCourant();
  while (XiNombre(FPostes) >= AuMoinsUn(FReglages.MaximumPostesSurveilles)) {
    bool Retire = false;
    // The station untouched for longest goes first, with or without points, provided its ban is
    // not running. The walk stops at the removal and the outer loop starts a new one.
    for (bool Ok = XiPremier(FPostes, 2); Ok; Ok = XiSuivant(FPostes, 2)) {
      if (!BanEnCours(PosteSurveille(FPostes), PosPoBanni, PosPoInstant, Maintenant)) {
        XiSupprimer(FPostes);
        Retire = true;
        break;
      }
    }
    if (!Retire) break;  // only running bans left: they stay
  }
}

namespace {

// The position of Octets in a list sorted by address, and whether it is there.
template <typename T, typename Projection>
std::pair<typename std::vector<T>::iterator, bool> Rechercher(std::vector<T>& Liste,
                                                              const std::array<uint8_t, 4>& Octets, Projection Cle) {
  const auto Position = std::lower_bound(Liste.begin(), Liste.end(), Octets,
                                         [&](const T& E, const std::array<uint8_t, 4>& O) { return Cle(E) < O; });
  // The position is also where to insert when the address is absent, which keeps the list sorted.
  // It is valid only until the list changes.
  return {Position, Position != Liste.end() && Cle(*Position) == Octets};
}

const std::array<uint8_t, 4>& OctetsDe(const std::array<uint8_t, 4>& O) { return O; }
const std::array<uint8_t, 4>& OctetsDuBan(const TInstantaneBlackListe::TBan& B) { return B.Octets; }

}  // namespace

// Writes the current entry and keeps the two sorted lists in step with the table. Additions and
// changes of watched addresses go through here and removals through SupprimerAdresse; writing the
// table directly would leave the snapshot with wrong bans.
void TClassBlackListageClientServeur::EcrireAdresse(bool Ajout) {
  const std::array<uint8_t, 4> Octets = LireOctets(AdresseSurveillee(FAdresses), PosAdOctets);
  const bool Banni = FAdresses[PosAdBanni] != 0;
  // Worked out before the write because index 3 sorts on it: an entry with points or a ban must
  // leave the group of those replaced first.
  FAdresses[PosAdCompte] = Banni || LireI32A(AdresseSurveillee(FAdresses), PosAdPoints) > 0;
  if (Ajout) {
    // If the table refuses the entry, the lists must not mention it either.
    if (!XiAjouter(FAdresses)) return;
    const auto [Position, Present] = Rechercher(FOctetsSurveilles, Octets, OctetsDe);
    if (!Present) FOctetsSurveilles.insert(Position, Octets);
  } else if (!XiModifier(FAdresses)) {
    return;
  }
  // A ban keeps the instant of the change that decided it: a banned entry changes no more.
  const auto [Ban, Present] = Rechercher(FBansSurveilles, Octets, OctetsDuBan);
  // Only a ban set or lifted concerns the snapshot. Ordinary points stop here without raising the
  // flag, which saves a rebuild at each step reported.
  if (Banni == Present) return;
  if (Banni)
    FBansSurveilles.insert(Ban, {Octets, LireI64A(AdresseSurveillee(FAdresses), PosAdInstant)});
  else
    FBansSurveilles.erase(Ban);
  FModifie = true;
}

void TClassBlackListageClientServeur::SupprimerAdresse() {
  // Read before the removal, after which the buffer can no longer be relied on to hold this entry.
  const std::array<uint8_t, 4> Octets = LireOctets(AdresseSurveillee(FAdresses), PosAdOctets);
  if (!XiSupprimer(FAdresses)) return;
  if (const auto [Position, Present] = Rechercher(FOctetsSurveilles, Octets, OctetsDe); Present)
    FOctetsSurveilles.erase(Position);
  if (const auto [Ban, Present] = Rechercher(FBansSurveilles, Octets, OctetsDuBan); Present) {
    FBansSurveilles.erase(Ban);
    FModifie = true;
  }
}

namespace {

// A blank entry of the watched addresses' layout for the address: no point, no ban.
void NouvelleAdresse(std::span<uint8_t> Enregistrement, const TIPAddress& Adresse) {
  std::fill(Enregistrement.begin(), Enregistrement.end(), uint8_t{0});
  EcrireOctetsA(Enregistrement, PosAdOctets, Adresse.Octets());
}

// Makes current the entry of a table of the watched addresses' layout that holds Octets.
bool ChercherOctets(uint8_t* Table, const std::array<uint8_t, 4>& Octets) {
  // Overwrites the key in the buffer, so unsaved changes to the previous entry are lost. When
  // nothing is found the other fields mean nothing, and the callers that add an entry blank it
  // first.
  EcrireOctetsA(AdresseSurveillee(Table), PosAdOctets, Octets);
  XiChercher(Table, 1);
  return XiStatut == 1;
}

}  // namespace

bool TClassBlackListageClientServeur::ChercherAdresse(const std::array<uint8_t, 4>& Octets) const {
  return ChercherOctets(FAdresses, Octets);
}

bool TClassBlackListageClientServeur::ChercherDatagrammes(const std::array<uint8_t, 4>& Octets) const {
  return ChercherOctets(FDatagrammes, Octets);
}

bool TClassBlackListageClientServeur::ChercherPoste(const std::string& Nom) const {
  PoserNom<CapaciteNomPoste>(PosteSurveille(FPostes), PosPoNom, Nom);
  XiChercher(FPostes, 1);
  return XiStatut == 1;
}

void TClassBlackListageClientServeur::NoterAdresse(const TIPAddress& Adresse, bool Reinitialiser, bool Echec,
                                                   int32_t Points) {
  const int64_t Instant = InstantCourant();
  const bool Nouvelle = !ChercherAdresse(Adresse.Octets());
  if (Nouvelle) {
    // A full table watches no new address: the snapshot refuses it.
    if (!PlacePourAdresse(Instant)) {
      // Records until when the table stays full, so that the next snapshot refuses addresses it
      // does not watch.
      SuivreTablePleine();
      return;
    }
    NouvelleAdresse(AdresseSurveillee(FAdresses), Adresse);
  } else if (FAdresses[PosAdBanni] && !Reinitialiser) {
    // A banned entry is left frozen, its date included: further attempts do not prolong the ban,
    // which ends its set duration after the step that caused it.
    return;
  }
  if (Reinitialiser) {
    // Clears ban and points but keeps the number of past bans.
    FAdresses[PosAdBanni] = 0;
    EcrireI32A(AdresseSurveillee(FAdresses), PosAdPoints, 0);
  } else if (Cumuler(AdresseSurveillee(FAdresses), Echec, Points)) {
    SignalerBan("adresse " + Adresse.VersTexte() + " bannie", LireI32A(AdresseSurveillee(FAdresses), PosAdPoints),
                FReglages.LimiteAdresse);
  }
  Dater(AdresseSurveillee(FAdresses), Instant);
  // Even a first success is recorded. Such an entry has no points, so it is among the first to
  // give way when room is needed.
  EcrireAdresse(Nouvelle);
  // Comes after the write because it moves the current record.
  SuivreTablePleine();
}

void TClassBlackListageClientServeur::NoterPoste(const std::string& Nom, const TIPAddress& Adresse, bool Reinitialiser,
                                                 bool Echec, int32_t Points) {
  const TDateTime Heure = HorlogeCourante().Maintenant();
  const int64_t Instant = InstantCourant();
  const int32_t Limite = FReglages.LimitePoste;
  if (!ChercherPoste(Nom)) {
    // Must come before the buffer is filled: looking for a station to remove loads other records
    // into it.
    FaireDeLaPlacePostes();
    // A station first seen on a success starts at zero; there is nothing to take points from.
    const int32_t Total = Reinitialiser || !Echec ? 0 : Borner(Points);
    const bool Banni = Total > 0 && Total >= Limite;
    if (Banni) SignalerBan("poste " + Citer(Nom) + " (" + Adresse.VersTexte() + ") banni", Total, Limite);
    std::memset(FPostes, 0, TaillePoste);
    PoserNom<CapaciteNomPoste>(PosteSurveille(FPostes), PosPoNom, Nom);
    EcrireOctetsA(PosteSurveille(FPostes), PosPoOctets, Adresse.Octets());
    FPostes[PosPoBanni] = Banni ? 1 : 0;
    EcrireI32A(PosteSurveille(FPostes), PosPoPoints, Total);
    EcrireI32A(PosteSurveille(FPostes), PosPoBans, Banni ? 1 : 0);
    EcrireDoubleA(PosteSurveille(FPostes), PosPoHeure, Heure);
    EcrireI64A(PosteSurveille(FPostes), PosPoInstant, Instant);
    XiAjouter(FPostes);
    return;
  }
  if (Reinitialiser) {
    FPostes[PosPoBanni] = 0;
    EcrireI32A(PosteSurveille(FPostes), PosPoPoints, 0);
  } else {
    // Leaves before the address is compared, so a banned station's moves are not counted.
    if (FPostes[PosPoBanni]) return;
    const int64_t Avant = LireI32A(PosteSurveille(FPostes), PosPoPoints);
    // The same arithmetic as Cumuler, repeated for the station's own offsets and limit.
    const int32_t Total = Borner(Echec ? Avant + Points : Avant - Points);
    EcrireI32A(PosteSurveille(FPostes), PosPoPoints, Total);
    if (Total > 0 && Total >= Limite) {
      SignalerBan("poste " + Citer(Nom) + " (" + Adresse.VersTexte() + ") banni", Total, Limite);
      FPostes[PosPoBanni] = 1;
      EcrireI32A(PosteSurveille(FPostes), PosPoBans, LireI32A(PosteSurveille(FPostes), PosPoBans) + 1);
    }
  }
  // Compared with the last address only: a station seen at A, then B, then A again counts two
  // changes. The first sighting counts none.
  if (LireOctets(PosteSurveille(FPostes), PosPoOctets) != Adresse.Octets()) {
    EcrireOctetsA(PosteSurveille(FPostes), PosPoOctets, Adresse.Octets());
    EcrireI32A(PosteSurveille(FPostes), PosPoChangements, LireI32A(PosteSurveille(FPostes), PosPoChangements) + 1);
  }
  EcrireDoubleA(PosteSurveille(FPostes), PosPoHeure, Heure);
  EcrireI64A(PosteSurveille(FPostes), PosPoInstant, Instant);
  XiModifier(FPostes);
}

void TClassBlackListageClientServeur::SignalerEtape(const std::string& Etape, const std::string& Adresse,
                                                    const std::string& Poste, bool Echec) {
  int32_t PointsEchec = 0, PointsSucces = 0;
  // A step that was not defined scores nothing. The points are copied out now because the category
  // test below may rebuild the snapshot, which walks the steps.
  if (!LireEtape(Etape, PointsEchec, PointsSucces)) return;
  const std::optional<TIPAddress> A = AdresseDepuisTexte(Adresse);
  if (!A) return;
  // When relaxed, or for a privileged address, the report wipes the score and any ban instead of
  // adding to it, for the address and the station alike.
  const bool Reinitialiser = FReglages.Detendu || AdresseDansCategorie(*A, CategorieAdressePrivilegiee);
  // Both figures are amounts; Echec decides whether they are added or taken off.
  const int32_t Points = Echec ? PointsEchec : PointsSucces;
  NoterAdresse(*A, Reinitialiser, Echec, Points);
  if (!Poste.empty()) NoterPoste(Poste, *A, Reinitialiser, Echec, Points);
  // A ban the scores decided reaches the snapshot at once.
  Publier();
}

bool TClassBlackListageClientServeur::EstBlackListee(const TIPAddress& Adresse) {
  if (FReglages.Detendu) return false;
  const int64_t Maintenant = InstantCourant();
  // The answer is kept before the upkeep runs. It concerns the ban alone: prohibitions, privileges
  // and a full table are the business of Admettre.
  const bool Bannie = Instantane()->Bannie(Adresse, Maintenant);
  NoterAdmission(Adresse, Maintenant);
  return Bannie;
}

void TClassBlackListageClientServeur::NoterAdmission(const TIPAddress& Adresse, int64_t Maintenant) {
  if (FReglages.Detendu) return;
  // At most one entry is forgotten per admission, which keeps the cost of each small while the
  // table still empties over time. It precedes the search, since both use the same record buffer.
  if (XiPremier(FAdresses, 2) && AdresseOubliable(AdresseSurveillee(FAdresses), Maintenant)) SupprimerAdresse();
  // Only here does a watched address leave an ended ban for its residual points; until then the
  // flag remains, without effect on admission.
  if (ChercherAdresse(Adresse.Octets()) && FAdresses[PosAdBanni] &&
      !BanEnCours(AdresseSurveillee(FAdresses), PosAdBanni, PosAdInstant, Maintenant)) {
    LeverBan(AdresseSurveillee(FAdresses), Maintenant);
    EcrireAdresse(false);
  }
  SuivreTablePleine();
  Publier();
}

void TClassBlackListageClientServeur::SignalerEtapeDatagramme(const std::string& Etape, const std::string& Adresse,
                                                              bool Echec) {
  int32_t PointsEchec = 0, PointsSucces = 0;
  if (!LireEtape(Etape, PointsEchec, PointsSucces)) return;
  const std::optional<TIPAddress> A = AdresseDepuisTexte(Adresse);
  if (!A) return;
  const bool Connue = ChercherDatagrammes(A->Octets());
  if (FReglages.Detendu || AdresseDansCategorie(*A, CategorieAdressePrivilegiee)) {
    // Where a connection's entry would be reset to zero, this one is simply removed: an absent
    // address is admitted anyway.
    if (Connue) XiSupprimer(FDatagrammes);
    return;
  }
  // A banned entry changes no more until its ban is lifted; a success scores no new address.
  if (Connue ? FDatagrammes[PosAdBanni] != 0 : !Echec) return;
  if (!Connue) {
    // The bound is strict: the entry untouched for longest goes whatever its score, so a new
    // address always finds room, unlike in the table for connections.
    while (XiNombre(FDatagrammes) >= MaximumAdressesDatagrammes && XiPremier(FDatagrammes, 2))
      XiSupprimer(FDatagrammes);
    NouvelleAdresse(AdresseSurveillee(FDatagrammes), *A);
  }
  // The result is not needed, as the ban is already marked in the record; bans on datagrams are
  // not journalled.
  Cumuler(AdresseSurveillee(FDatagrammes), Echec, Echec ? PointsEchec : PointsSucces);
  Dater(AdresseSurveillee(FDatagrammes), InstantCourant());
  if (Connue)
    XiModifier(FDatagrammes);
  else
    XiAjouter(FDatagrammes);
}

bool TClassBlackListageClientServeur::DatagrammeAdmis(const TIPAddress& Adresse) {
  if (FReglages.Detendu) return true;
  // As for connections: a privileged address passes whatever its score, and the score stays as it is.
  if (AdresseDansCategorie(Adresse, CategorieAdressePrivilegiee)) return true;
  const int64_t Maintenant = InstantCourant();
  if (XiPremier(FDatagrammes, 2) && AdresseOubliable(AdresseSurveillee(FDatagrammes), Maintenant))
    XiSupprimer(FDatagrammes);
  // Unknown and merely scored addresses pass. The table itself is read, so a ban applies from the
  // next datagram without any publication.
  if (!ChercherDatagrammes(Adresse.Octets()) || !FDatagrammes[PosAdBanni]) return true;
  if (BanEnCours(AdresseSurveillee(FDatagrammes), PosAdBanni, PosAdInstant, Maintenant)) return false;
  // The ban's time is up: the address passes but restarts from the residual points, which must be
  // written back to count.
  LeverBan(AdresseSurveillee(FDatagrammes), Maintenant);
  XiModifier(FDatagrammes);
  return true;
}

uint32_t TClassBlackListageClientServeur::NombreAdressesDatagrammes() const { return XiNombre(FDatagrammes); }

uint32_t TClassBlackListageClientServeur::NombreAdressesSurveillees() const { return XiNombre(FAdresses); }
uint32_t TClassBlackListageClientServeur::NombrePostesSurveilles() const { return XiNombre(FPostes); }

// ---------------------------------------------------------------------------------------------------
// Lists

std::string TClassBlackListageClientServeur::TexteAdressesSurveillees() const {
  const std::string& S = FReglages.Separateur;
  std::string Texte;
  // Least recently changed first. Each entry gives five fields, every one followed by the
  // separator, the last included, so a reader splitting the text finds an empty piece at the end.
  for (bool Ok = XiPremier(FAdresses, 2); Ok; Ok = XiSuivant(FAdresses, 2)) {
    Texte += Etat(FAdresses[PosAdBanni] != 0) + S +
             TexteAdresse(LireOctets(AdresseSurveillee(FAdresses), PosAdOctets)) + S +
             TimeToStr(LireDoubleA(AdresseSurveillee(FAdresses), PosAdHeure)) + S +
             IntToStr(LireI32A(AdresseSurveillee(FAdresses), PosAdBans)) + S +
             IntToStr(LireI32A(AdresseSurveillee(FAdresses), PosAdPoints)) + S;
  }
  return Texte;
}

std::string TClassBlackListageClientServeur::TextePostesSurveilles() const {
  const std::string& S = FReglages.Separateur;
  std::string Texte;
  for (bool Ok = XiPremier(FPostes, 2); Ok; Ok = XiSuivant(FPostes, 2)) {
    std::string Nom = LireNom<CapaciteNomPoste>(PosteSurveille(FPostes), PosPoNom);
    // The name is free text and must not add fields to the list. Each character found anywhere in
    // the separator is replaced, as is the question mark: with the separator ";" the name "A;B"
    // becomes "A_B".
    for (char& C : Nom)
      if (C == '?' || (!S.empty() && S.find(C) != std::string::npos)) C = '_';
    Texte += Etat(FPostes[PosPoBanni] != 0) + S + Nom + S +
             TimeToStr(LireDoubleA(PosteSurveille(FPostes), PosPoHeure)) + S +
             IntToStr(LireI32A(PosteSurveille(FPostes), PosPoBans)) + S +
             IntToStr(LireI32A(PosteSurveille(FPostes), PosPoPoints)) + S +
             TexteAdresse(LireOctets(PosteSurveille(FPostes), PosPoOctets)) + S +
             IntToStr(LireI32A(PosteSurveille(FPostes), PosPoChangements)) + S;
  }
  return Texte;
}

std::string TClassBlackListageClientServeur::TableAdressesHtml() const {
  std::string Html =
      "<TABLE cellspacing=\"0\" cellpadding=\"0\">"
      "<TR align=center>"
      "<TD class=titre width=74px>Heure</TD>"
      "<TD class=titre width=100px>IP</TD>"
      "<TD class=titre width=34px>Etat</TD>"
      "<TD class=titre width=48px>Nb. sus.</TD>"
      "<TD class=titreborddroit width=48px>Points</TD>"
      "</TR>";
  for (bool Ok = XiPremier(FAdresses, 2); Ok; Ok = XiSuivant(FAdresses, 2)) {
    // The cells follow the order of the header above; a column added to one must be added to the
    // other.
    Html += "<TR><TD class=contenubordgauche>" + TimeToStr(LireDoubleA(AdresseSurveillee(FAdresses), PosAdHeure)) +
            "</TD><TD class=contenu>" + TexteAdresse(LireOctets(AdresseSurveillee(FAdresses), PosAdOctets)) + "</TD>" +
            CelluleEtatHtml(FAdresses[PosAdBanni] != 0) + "<TD align=\"center\" class=contenu>" +
            IntToStr(LireI32A(AdresseSurveillee(FAdresses), PosAdBans)) +
            "</TD><TD align=\"center\" class=contenuborddroit>" +
            IntToStr(LireI32A(AdresseSurveillee(FAdresses), PosAdPoints)) + "</TD></TR>";
  }
  Html += "</TABLE>";
  return Html;
}

std::string TClassBlackListageClientServeur::TablePostesHtml() const {
  std::string Html =
      "<TABLE cellspacing=\"0\" cellpadding=\"0\">"
      "<TR>"
      "<TD class=titre width=74px>Heure</TD>"
      "<TD class=titre width=120px>identification</TD>"
      "<TD class=titre width=100px>Der.IP</TD>"
      "<TD class=titre width=45px>Nb IP</TD>"
      "<TD class=titre width=33px>Etat</TD>"
      "<TD class=titreborddroit width=47px>Nb. sus.</TD>"
      "</TR>";
  for (bool Ok = XiPremier(FPostes, 2); Ok; Ok = XiSuivant(FPostes, 2)) {
    // The name is the only free text in the row and is escaped, so that markup in it shows as
    // text. The points are not shown in this table, unlike in the one for addresses.
    Html += "<TR><TD class=contenuborddroit>" + TimeToStr(LireDoubleA(PosteSurveille(FPostes), PosPoHeure)) +
            "</TD><TD class=contenu>" + EchapperHtml(LireNom<CapaciteNomPoste>(PosteSurveille(FPostes), PosPoNom)) +
            "</TD><TD class=contenu>" + TexteAdresse(LireOctets(PosteSurveille(FPostes), PosPoOctets)) +
            "</TD><TD class=contenu>" + IntToStr(LireI32A(PosteSurveille(FPostes), PosPoChangements)) + "</TD>" +
            CelluleEtatHtml(FPostes[PosPoBanni] != 0) + "<TD class=contenubordgauche>" +
            IntToStr(LireI32A(PosteSurveille(FPostes), PosPoBans)) + "</TD></TR>";
  }
  Html += "</TABLE>";
  return Html;
}

}  // namespace kz
