/*
 * Translates between the set of rights a profile stores and the options of the profiles screen,
 * and works out the rows of the category list. One table pairs each option's member with its
 * right; the indexed access and both conversions go through it. Reading masks the current
 * profile's set by its kind, then migrates and converts it. Storing migrates the full set first,
 * then replaces just the rights that are both in the table and in the kind's mask.
 */
#include "controller/screens/DroitsFonctionnels.h"

#include <array>
#include <bit>

#include "network/users/BaseUtilisateurs.h"
#include "network/users/Utilisateur.h"
#include "platform/rtl/SysUtils.h"

namespace kz {

namespace {

struct TOptionDroit {
  bool TypeOptionsDroits::*Champ;
  int Droit;
};

using O = TypeOptionsDroits;

// The screen's options in their order and the right each stands for. The rights are read by every
// program of the suite: they never move.
constexpr std::array<TOptionDroit, NombreOptionsDroits> OptionsDroits{{
    {&O::ActiverUsageExclusif, 1},
    {&O::CreationSuppressionCours, 2},
    {&O::ReservationDeSalles, 3},
    {&O::RechercheDeSalles, 4},
    {&O::AccesSallesDesCoursProteges, 5},
    {&O::ConsultationProfs, 100},
    {&O::ConsultationOccProfs, 102},
    {&O::ConsultationCours, 101},
    {&O::ServicesMatieres, 50},
    {&O::ServicesEnseignants, 51},
    {&O::ServicesDiplomes, 52},
    {&O::ServicesSalles, 53},
    {&O::CreerMatiere, 6},
    {&O::SupprimerMatiere, 7},
    {&O::ModifierMatiere, 8},
    {&O::CreerProf, 9},
    {&O::SupprimerProf, 10},
    {&O::ModifierProf, 11},
    {&O::CreerDiplome, 12},
    {&O::SupprimerDiplome, 13},
    {&O::ModifierDiplome, 14},
    {&O::CreerTD, 15},
    {&O::SupprimerTD, 16},
    {&O::ModifierTD, 17},
    {&O::CreerEleve, 18},
    {&O::SupprimerEleve, 19},
    {&O::ModifierEleve, 20},
    {&O::CreerSalle, 21},
    {&O::SupprimerSalle, 22},
    {&O::ModifierSalle, 23},
    {&O::CreerCours, 24},
    {&O::SupprimerCours, 25},
    {&O::ModifierCours, 26},
    {&O::PlacementAutomatique, 27},
    {&O::RepartirSalles, 33},
    {&O::ActivationServiceWeb, 28},
    {&O::VisualisationReservationSalle, 103},
    {&O::ActivationEnvoiMails, 29},
    {&O::CreerCursus, 30},
    {&O::SupprimerCursus, 31},
    {&O::ModifierCursus, 32},
    {&O::DroitsEtendus, DroitEtendu},
}};

// The test comes before the cast, which would turn -1 into a huge index. Option 5, for instance,
// gives right 100.
const TOptionDroit& OptionDroit(int aOption) {
  if (aOption < 0 || aOption >= NombreOptionsDroits) throw ERangeError("Option de droits hors limites");
  return OptionsDroits[static_cast<std::size_t>(aOption)];
}

// Both ends are included, so Droits(26, 26) is right 26 alone.
TypeDroits Droits(int aPremier, int aDernier) {
  TypeDroits D;
  for (int N = aPremier; N <= aDernier; ++N) D.set(static_cast<std::size_t>(N));
  return D;
}

constexpr uint8_t MasqueCategoriesConsultation = 0b0111110;  // categories 1-5
constexpr uint8_t MasqueCategoriesModification = 0b1111111;  // categories 0-6

}  // namespace

int DroitDeLOption(int aOption) { return OptionDroit(aOption).Droit; }
bool Option(const TypeOptionsDroits& aOptions, int aOption) { return aOptions.*OptionDroit(aOption).Champ; }
void DefinirOption(TypeOptionsDroits& aOptions, int aOption, bool aValeur) {
  aOptions.*OptionDroit(aOption).Champ = aValeur;
}

TypeDroits DroitsDesOptions() {
  TypeDroits D;
  for (const auto& O : OptionsDroits) D.set(static_cast<std::size_t>(O.Droit));
  return D;
}

bool AfficheCommeConsultation(uint8_t aGenre) { return aGenre != GenreAdministration && aGenre != GenreModification; }

// Right 54 is in both masks on purpose: LireOptionsDroits masks before it converts, and a current
// set that lost its mark there would be migrated again, giving back rights 6-23 that had been
// unticked.
TypeDroits MasqueDroits(uint8_t aGenre) {
  return AfficheCommeConsultation(aGenre) ? Droits(50, 54) | Droits(100, 103) : Droits(1, 33) | Droits(50, 54);
}

void MigrerDroits(TypeDroits& aDroits) {
  if (aDroits.test(DroitEtendu)) return;
  aDroits |= Droits(6, 23) | Droits(26, 26) | Droits(30, 32) | Droits(DroitEtendu, DroitEtendu) | Droits(103, 103);
  if (aDroits.test(DroitUsageExclusif)) aDroits |= Droits(27, 27) | Droits(33, 33);
  if (aDroits.test(DroitCreationSuppressionCours)) aDroits |= Droits(24, 25);
}

TypeDroits ConvertirOptionsEnDroits(const TypeOptionsDroits& aOptions) {
  TypeDroits D;
  for (const auto& O : OptionsDroits)
    if (aOptions.*O.Champ) D.set(static_cast<std::size_t>(O.Droit));
  return D;
}

// The set is taken by value, so the migration stays out of the caller's copy. DroitsEtendus always
// comes out true.
TypeOptionsDroits ConvertirDroitsEnOptions(TypeDroits aDroits) {
  MigrerDroits(aDroits);
  TypeOptionsDroits Options;
  for (const auto& O : OptionsDroits) Options.*O.Champ = aDroits.test(static_cast<std::size_t>(O.Droit));
  return Options;
}

// aOptions must keep DroitsEtendus true, as ConvertirDroitsEnOptions gives it: right 54 is among
// the edited rights, so options built from the defaults would store an unmarked set, which the
// next reading would migrate again.
TypeDroits AppliquerOptionsDroits(const TypeDroits& aDroits, uint8_t aGenre, const TypeOptionsDroits& aOptions) {
  TypeDroits Resultat = aDroits;
  MigrerDroits(Resultat);
  const TypeDroits Edites = DroitsDesOptions() & MasqueDroits(aGenre);
  return (Resultat & ~Edites) | (ConvertirOptionsEnDroits(aOptions) & Edites);
}

TypeOptionsDroits LireOptionsDroits() {
  if (!BaseUtilisateurs::Table(TBU_GroupesUtilisateurs))
    return ConvertirDroitsEnOptions(Droits(1, 255) & MasqueDroits(GenreModification));
  const TypeGroupeUtilisateurs Groupe = GroupeUtilisateursCourant();
  return ConvertirDroitsEnOptions(Groupe.Droits & MasqueDroits(Groupe.Genre));
}

// The kind is read again here, so the current profile must still be the one whose options were
// read.
bool EnregistrerOptionsDroits(const TypeOptionsDroits& aOptions) {
  TypeGroupeUtilisateurs Groupe = GroupeUtilisateursCourant();
  Groupe.Droits = AppliquerOptionsDroits(Groupe.Droits, Groupe.Genre, aOptions);
  return ModifierGroupeUtilisateurs(Groupe);
}

void ConvertirDroitsAnciens(uint32_t aVersion, TypeDroits& aDroits) {
  if (aVersion == 1) aDroits.set(DroitAccesSallesDesCoursProteges);
}

uint8_t MasqueCategories(uint8_t aGenre) {
  return AfficheCommeConsultation(aGenre) ? MasqueCategoriesConsultation : MasqueCategoriesModification;
}

int NombreRangsCategories(uint8_t aMasque) { return std::popcount(aMasque); }

// (2u << C) - 1 keeps bits 0 to C. With mask 62 and category 3: 62 & 15 = 14, three bits, so row
// 3.
int RangCategorie(uint8_t aMasque, int aCategorie) {
  if (aCategorie < 0 || aCategorie >= 8 || !(aMasque >> aCategorie & 1)) return 0;
  return std::popcount(static_cast<uint8_t>(aMasque & ((2u << aCategorie) - 1)));
}

// Rang advances on held categories only. With mask 62, row 1 is category 1, and row 0 or 9 falls
// back to the lowest bit, 1 as well. An empty mask would give 8, which is no category.
int CategorieDuRang(uint8_t aMasque, int aRang) {
  int Rang = 0;
  for (int C = 0; C < 8; ++C)
    if (aMasque >> C & 1 && ++Rang == aRang) return C;
  return std::countr_zero(aMasque);
}

int CategorieRetenue(uint8_t aGenre, int aCategorie) {
  const uint8_t Masque = MasqueCategories(aGenre);
  return RangCategorie(Masque, aCategorie) ? aCategorie : CategorieDuRang(Masque, 1);
}

}  // namespace kz
