#include "network/users/BaseUtilisateurs.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <limits>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "framework/CatalogueParametres.h"
#include "framework/Comparai.h"
#include "framework/MotDePasse.h"
#include "framework/VCLRegis.h"
#include "framework/Xi.h"
#include "network/transport/VMIPAddress.h"
#include "network/users/InstantaneAnnuaire.h"
#include "network/users/TextesBaseUtilisateurs.h"
#include "network/users/netctrls.h"
#include "platform/net/Sockets.h"
#include "platform/os/JournalMessages.h"
#include "platform/rtl/ALaSortie.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/Octets.h"
#include "platform/rtl/Windows1252.h"

namespace kz::BaseUtilisateurs {

namespace {

// The users' record in its table (the other three tables hold their records in the byte form of
// TypesBaseUtilisateurs.h, which is also what the wire carries):
//   0   Ident                     u32
//   4   Nom                       string[32]
//   37  Code                      string[3]
//   41  Login                     string[30]
//   72  MotDePasse                string[16]: the scrambled text, 16 bytes for a password
//   89  MotDePasseModifiable      u8
//   90  TexteLibre                string[20]
//   111 AdministrateurPotentiel   u8
//   112 Marque                    u8
//   113 padding
constexpr int32_t TailleXiUtilisateur = 114;
constexpr std::size_t U_Code = 37, U_Nom = 4, U_Login = 41, U_TexteLibre = 90;
constexpr std::size_t G_Nom = 4, G_Genre = 37;
constexpr std::size_t S_Nom = 4, S_PortTcp = 37, S_BaseChargee = 372, S_BasePubliee = 373;
constexpr std::size_t A_ProfilServeur = 4, A_Groupe = 8, A_Utilisateur = 12;
constexpr std::size_t LongueurMotDePasse = 12;
constexpr uint32_t DelaiDeconnexionParDefaut = 900;
constexpr uint16_t PremierPortPropose = 49152;

// What undoes one change of a table: the record inserted under that number goes, or the record that
// stood under it comes back (modified, or deleted) with the bytes it had.
enum class TGenreAnnulation : uint8_t { Insertion, Modification, Suppression };
struct TAnnulation {
  TypeTableBaseUtilisateurs Table;
  TGenreAnnulation Genre;
  uint32_t Numero;
  std::vector<uint8_t> Avant;
};

template <class R>
using TListeAbonnes =
    std::vector<std::pair<TypeAbonnementBaseUtilisateurs, std::function<void(TypeGenreModif, uint32_t, const R*)>>>;

struct TEtat {
  std::array<uint8_t*, 4> Tables{};
  std::array<uint32_t, 4> Compteurs{};
  // Written on main, read by the network loops (Generation).
  std::atomic<uint64_t> Generation = 0;
  bool EnChargement = false;
  bool SauvegardesSuspendues = false;
  // The operation under way (Operation): how deep, whether it asked for a save, what undoes it, the
  // notifications it holds back until it is on disk, and what it found when it began.
  int32_t ProfondeurOperation = 0;
  bool SauvegardeDemandee = false;
  bool JournaliserRefus = true;  // False: the caller of the outermost operation logs its refusal
  std::vector<TAnnulation> Annulations;
  std::vector<std::function<void()>> Notifications;
  std::array<uint32_t, 4> CompteursAvant{};
  std::array<uint32_t, 4> CourantsAvant{};
  uint32_t IdentGroupeAdministrationAvant = 0;
  uint64_t NombreRefus = 0;
  std::string RaisonRefus;
  uint64_t NombreRefusRegle = 0;
  std::string RaisonRefusRegle;
  std::string MotDePasseComptesInternes;
  std::string NomAdministration, NomModification, NomConsultation;
  uint32_t IdentGroupeAdministration = 0;
  TListeAbonnes<TypeProfilServeur> AbonnesProfilsServeur;
  TListeAbonnes<TypeUtilisateur> AbonnesUtilisateurs;
  TListeAbonnes<TypeGroupeUtilisateurs> AbonnesGroupes;
  TListeAbonnes<TypeAffectationUtilisateur> AbonnesAffectations;
  TypeAbonnementBaseUtilisateurs DernierAbonnement = 0;
  // While a user's modification is told: the record as it stood before (UtilisateurAvantModification).
  const TypeUtilisateur* UtilisateurAvant = nullptr;
  std::array<std::array<TCrochetBaseUtilisateurs, 2>, 4> Crochets;
  TResolveurServiceTcp Resolveur;
  TAdresseLocale AdresseLocale;
};

TEtat& Etat() {
  static TEtat E;
  return E;
}

template <std::size_t N>
void PoserTexte(std::span<uint8_t> Enregistrement, std::size_t Position, std::string_view Texte) {
  EcrireOctetsA(Enregistrement, Position, ShortString<N>(Texte).Encoder());
}

std::string CoderMotDePasse(const std::string& Texte) {
  return TCustomCodage::Classe<TMotDePasse>().Encoder(Texte, {});
}

bool EstCode(std::string_view Code, const char* Attendu) { return AnsiUpperCase(Code) == Attendu; }

// ---- The rule of the records (DefautEnregistrement, DefautTextesEdition).

// A text an edit writes: refused when it holds a control character and is not what is stored.
void JugerTexte(std::string& Defaut, const char* Champ, std::string_view Nouveau, const std::string_view* Stocke) {
  if (!Defaut.empty() || (Stocke && *Stocke == Nouveau) || !ContientCaractereControle(Nouveau)) return;
  Defaut = std::string(Champ) + " contient un caractère de contrôle";
}

// Notes a refusal by the rule for the screens (NombreRefusRegle), and answers False.
bool RefuserParRegle(const std::string& Raison) {
  Etat().RaisonRefusRegle = Raison;
  ++Etat().NombreRefusRegle;
  return false;
}

// ---- Records in their tables.

template <class R>
struct TTraits;

template <>
struct TTraits<TypeUtilisateur> {
  static constexpr TypeTableBaseUtilisateurs Table = TBU_Utilisateurs;
  static constexpr int32_t Taille = TailleXiUtilisateur;
  static constexpr int32_t IndexIdent = 1;
  // The assignments' column that names a record of this table, 0 for none.
  static constexpr std::size_t ColonneAffectation = A_Utilisateur;
  static TListeAbonnes<TypeUtilisateur>& Abonnes() { return Etat().AbonnesUtilisateurs; }
  static void Ecrire(std::span<uint8_t> P, const TypeUtilisateur& U) {
    TEcrivainOctets E;
    E.EcrireU32(U.Ident);
    E.EcrireShortString(U.Nom);
    E.EcrireShortString(U.Code);
    E.EcrireShortString(U.Login);
    E.EcrireShortString(ShortString<16>(U.MotDePasse));
    E.EcrireU8(U.MotDePasseModifiable);
    E.EcrireShortString(U.TexteLibre);
    E.EcrireU8(U.AdministrateurPotentiel);
    E.EcrireU8(U.Marque);
    std::fill(P.begin(), P.end(), 0);
    EcrireOctetsA(P, 0, E.Octets());
  }
  static TypeUtilisateur Lire(const uint8_t* P) {
    TLecteurOctets L(std::span<const uint8_t>(P, Taille));
    TypeUtilisateur U;
    U.Ident = L.LireU32();
    U.Nom = L.LireShortString<32>();
    U.Code = L.LireShortString<3>();
    U.Login = L.LireShortString<30>();
    U.MotDePasse = L.LireShortString<16>().Chaine();
    U.MotDePasseModifiable = L.LireU8();
    U.TexteLibre = L.LireShortString<20>();
    U.AdministrateurPotentiel = L.LireU8();
    U.Marque = L.LireU8();
    return U;
  }
};

template <>
struct TTraits<TypeGroupeUtilisateurs> {
  static constexpr TypeTableBaseUtilisateurs Table = TBU_GroupesUtilisateurs;
  static constexpr int32_t Taille = TailleGroupeUtilisateurs;
  static constexpr int32_t IndexIdent = 3;
  static constexpr std::size_t ColonneAffectation = A_Groupe;
  static TListeAbonnes<TypeGroupeUtilisateurs>& Abonnes() { return Etat().AbonnesGroupes; }
  static void Ecrire(std::span<uint8_t> P, const TypeGroupeUtilisateurs& G) {
    const auto Octets = EncoderGroupeUtilisateurs(G);
    EcrireOctetsA(P, 0, Octets);
  }
  static TypeGroupeUtilisateurs Lire(const uint8_t* P) {
    return DecoderGroupeUtilisateurs(std::span<const uint8_t>(P, Taille));
  }
};

template <>
struct TTraits<TypeProfilServeur> {
  static constexpr TypeTableBaseUtilisateurs Table = TBU_ProfilsServeur;
  static constexpr int32_t Taille = TailleProfilServeur;
  static constexpr int32_t IndexIdent = 2;
  static constexpr std::size_t ColonneAffectation = A_ProfilServeur;
  static TListeAbonnes<TypeProfilServeur>& Abonnes() { return Etat().AbonnesProfilsServeur; }
  static void Ecrire(std::span<uint8_t> P, const TypeProfilServeur& S) {
    const auto Octets = EncoderProfilServeur(S);
    EcrireOctetsA(P, 0, Octets);
  }
  static TypeProfilServeur Lire(const uint8_t* P) { return DecoderProfilServeur(std::span<const uint8_t>(P, Taille)); }
};

template <>
struct TTraits<TypeAffectationUtilisateur> {
  static constexpr TypeTableBaseUtilisateurs Table = TBU_Affectations;
  static constexpr int32_t Taille = TailleAffectationUtilisateur;
  static constexpr int32_t IndexIdent = 1;
  static constexpr std::size_t ColonneAffectation = 0;
  static TListeAbonnes<TypeAffectationUtilisateur>& Abonnes() { return Etat().AbonnesAffectations; }
  static void Ecrire(std::span<uint8_t> P, const TypeAffectationUtilisateur& A) {
    const auto Octets = EncoderAffectationUtilisateur(A);
    EcrireOctetsA(P, 0, Octets);
  }
  static TypeAffectationUtilisateur Lire(const uint8_t* P) {
    return DecoderAffectationUtilisateur(std::span<const uint8_t>(P, Taille));
  }
};

using TU = TypeUtilisateur;
using TG = TypeGroupeUtilisateurs;
using TS = TypeProfilServeur;
using TA = TypeAffectationUtilisateur;

template <class R>
uint8_t* T() {
  return Etat().Tables[TTraits<R>::Table];
}

// The record buffer of a table that exists.
template <class R>
std::span<uint8_t> Tampon() {
  return {T<R>(), static_cast<std::size_t>(TTraits<R>::Taille)};
}

template <class R>
R Courant() {
  return TTraits<R>::Lire(T<R>());
}

template <class R>
void DefinirCourant(const R& Enregistrement) {
  if (T<R>()) TTraits<R>::Ecrire(Tampon<R>(), Enregistrement);
}

// Saves the table's position and restores it when the scope ends.
class TPosition {
 public:
  explicit TPosition(uint8_t* Table) : FTable(Table) { XiEmpiler(FTable); }
  ~TPosition() { XiDepiler(FTable); }
  TPosition(const TPosition&) = delete;
  TPosition& operator=(const TPosition&) = delete;

 private:
  uint8_t* FTable;
};

// The record numbers of a table in insertion order (index 0). Moves the current record.
std::vector<uint32_t> Numeros(uint8_t* Table) {
  std::vector<uint32_t> Resultat;
  if (!Table) return Resultat;
  Resultat.reserve(XiNombre(Table));
  for (uint32_t Position = 1; XiPositionner(Table, 0, Position); ++Position) Resultat.push_back(XiNumeroCourant(Table));
  return Resultat;
}

// Searches the key that Poser writes into the emptied buffer; True on an exact match, which stays
// current.
template <class R, class F>
bool Chercher(int32_t Index, F&& Poser) {
  uint8_t* Table = T<R>();
  if (!Table) return false;
  const std::span<uint8_t> Enregistrement = Tampon<R>();
  std::fill(Enregistrement.begin(), Enregistrement.end(), 0);
  Poser(Enregistrement);
  XiChercher(Table, Index);
  return XiStatut == 1;
}

template <class R>
bool ChercherIdent(uint32_t Ident) {
  return Chercher<R>(TTraits<R>::IndexIdent, [&](std::span<uint8_t> P) { EcrireU32A(P, 0, Ident); });
}

bool ChercherAffectation(uint32_t IdentProfilServeur, uint32_t IdentUtilisateur) {
  return Chercher<TA>(2, [&](std::span<uint8_t> P) {
    EcrireU32A(P, A_ProfilServeur, IdentProfilServeur);
    EcrireU32A(P, A_Utilisateur, IdentUtilisateur);
  });
}

// The next identifier of a table, or 0 once the counter is exhausted (0 is never an identifier).
uint32_t NouvelIdent(TypeTableBaseUtilisateurs Table) {
  uint32_t& Compteur = Etat().Compteurs[Table];
  if (Compteur == std::numeric_limits<uint32_t>::max()) return 0;
  return ++Compteur;
}

void Sauver() { Etat().SauvegardeDemandee = true; }

// Notes what undoes a change, when an operation is under way (a load's records have nothing to undo).
void Noter(TypeTableBaseUtilisateurs Table, TGenreAnnulation Genre, uint32_t Numero, std::span<const uint8_t> Avant) {
  TEtat& E = Etat();
  if (E.ProfondeurOperation == 0) return;
  E.Annulations.push_back({Table, Genre, Numero, std::vector<uint8_t>(Avant.begin(), Avant.end())});
}

void Commencer() {
  TEtat& E = Etat();
  E.SauvegardeDemandee = false;
  E.Annulations.clear();
  E.Notifications.clear();
  E.CompteursAvant = E.Compteurs;
  E.IdentGroupeAdministrationAvant = E.IdentGroupeAdministration;
  for (std::size_t t = 0; t < E.Tables.size(); ++t) E.CourantsAvant[t] = E.Tables[t] ? XiNumeroCourant(E.Tables[t]) : 0;
}

// Puts the tables back as the operation found them, newest change first: every record under its own
// number, the counters (so no identifier the file does not know was handed out) and the current
// records. Nothing is told.
void Defaire() {
  TEtat& E = Etat();
  for (auto It = E.Annulations.rbegin(); It != E.Annulations.rend(); ++It) {
    uint8_t* Table = E.Tables[It->Table];
    if (!Table) continue;
    switch (It->Genre) {
      case TGenreAnnulation::Insertion:
        if (XiAller(Table, It->Numero)) XiSupprimer(Table);
        break;
      case TGenreAnnulation::Modification:
        if (XiAller(Table, It->Numero)) {
          std::memcpy(Table, It->Avant.data(), It->Avant.size());
          XiModifier(Table);
        }
        break;
      case TGenreAnnulation::Suppression:
        std::memcpy(Table, It->Avant.data(), It->Avant.size());
        XiRetablir(Table, It->Numero);
        break;
    }
  }
  E.Annulations.clear();
  E.Notifications.clear();
  E.Compteurs = E.CompteursAvant;
  E.IdentGroupeAdministration = E.IdentGroupeAdministrationAvant;
  ++E.Generation;
  for (std::size_t t = 0; t < E.Tables.size(); ++t)
    if (E.Tables[t]) XiAller(E.Tables[t], E.CourantsAvant[t]);
}

// The end of the outermost operation. Asked for a save (and not loading, nor finalising, and a file
// to write): once the directory is on disk the directory's snapshot is published when the operation
// changed a record, then the held-back notifications are told, in the order of the changes, and the
// current records are those the operation left; when the save fails everything is undone, nothing is
// published or told, and the answer is False with the reason kept for RaisonDernierRefus.
bool Terminer(bool Resultat) {
  TEtat& E = Etat();
  // Every write an operation makes is noted to be undone.
  const bool Change = !E.Annulations.empty();
  if (std::exchange(E.SauvegardeDemandee, false) && !E.EnChargement && !E.SauvegardesSuspendues &&
      !CheminBaseUtilisateurs().empty()) {
    const bool NonEnregistreeAvant = BaseUtilisateursNonEnregistree();
    if (const TOuEchec<> Enregistre = EnregistrerBaseUtilisateurs(); !Enregistre) {
      Defaire();
      // The tables are again what the file holds (or what they held before, had an earlier save failed).
      DefinirBaseUtilisateursNonEnregistree(NonEnregistreeAvant);
      // Said once here, whoever asked for the change; the screen or the peer is shown the reason.
      if (E.JournaliserRefus)
        Journaliser(NJ_Erreur, Format("%s : %s ; la modification est annulée.",
                                      {Enregistre.Echec().Message, Citer(CheminBaseUtilisateurs())}));
      E.RaisonRefus = Enregistre.Echec().Message;
      ++E.NombreRefus;
      return false;
    }
  }
  E.Annulations.clear();
  if (Change) PublierInstantaneAnnuaire();
  if (E.Notifications.empty()) return Resultat;
  const std::vector<std::function<void()>> Notifications = std::move(E.Notifications);
  E.Notifications.clear();
  std::array<uint32_t, 4> Courants{};
  for (std::size_t t = 0; t < E.Tables.size(); ++t) Courants[t] = E.Tables[t] ? XiNumeroCourant(E.Tables[t]) : 0;
  for (const auto& Notification : Notifications) Notification();
  for (std::size_t t = 0; t < E.Tables.size(); ++t)
    if (E.Tables[t]) XiAller(E.Tables[t], Courants[t]);
  return Resultat;
}

// Runs Corps as one change of the directory: the changes it makes (and those of the operations it
// calls, which join it) are saved once when it ends, told only once they are on disk, and undone
// together when that save fails (Terminer). A save writes the whole file, so saving after each record
// of a deletion with its cascade, or of a Delete-all, would make it quadratic in the directory's size.
template <class F>
bool Operation(F&& Corps) {
  TEtat& E = Etat();
  if (E.ProfondeurOperation++ == 0) Commencer();
  // Corps raised: the operation ends there, and the outermost one undoes everything it changed.
  TALaSortie SiException([&E] {
    if (--E.ProfondeurOperation == 0) Defaire();
  });
  const bool Resultat = Corps();
  SiException.Annuler();
  if (--E.ProfondeurOperation != 0) return Resultat;
  return Terminer(Resultat);
}

template <class R>
bool SupprimerCourantT(bool aSauver);

// The assignments' index whose first key column is Colonne: (server profile, user), user profile, user.
int32_t IndexAffectationsPar(std::size_t Colonne) {
  switch (Colonne) {
    case A_ProfilServeur:
      return 2;
    case A_Groupe:
      return 3;
    default:
      return 4;
  }
}

// Deletes every assignment whose column at Colonne names Ident, in record-number order, each told and
// saved. They are found through the index that starts with that column, not by reading every
// assignment: deleting a user or a whole table must not cost a pass over all assignments per record.
void SupprimerAffectationsNommant(std::size_t Colonne, uint32_t Ident) {
  uint8_t* Table = T<TA>();
  if (!Table) return;
  TPosition Position(Table);
  const int32_t Index = IndexAffectationsPar(Colonne);
  std::vector<uint32_t> Cibles;
  const std::span<uint8_t> Enregistrement = Tampon<TA>();
  std::fill(Enregistrement.begin(), Enregistrement.end(), 0);
  EcrireU32A(Enregistrement, Colonne, Ident);
  // The first record whose key is not before (Ident, 0...), then every one that still names Ident.
  for (uint32_t P = XiChercher(Table, Index);
       XiPositionner(Table, Index, P) && LireU32A(Enregistrement, Colonne) == Ident; ++P)
    Cibles.push_back(XiNumeroCourant(Table));
  std::sort(Cibles.begin(), Cibles.end());
  for (uint32_t N : Cibles)
    if (XiAller(Table, N)) SupprimerCourantT<TA>(true);
}

// Tells the table's subscribers of one change, the record made current again (it may have moved
// since the change); a deletion gives the record as it was. A user's modification is told with the
// record as it stood before (Avant), for UtilisateurAvantModification.
template <class R>
void Annoncer(TypeGenreModif Genre, uint32_t Ident, uint32_t Numero, const R& Copie, const R* Avant) {
  if (Numero && T<R>()) XiAller(T<R>(), Numero);
  const TypeUtilisateur* AvantExterieur = Etat().UtilisateurAvant;
  if constexpr (std::is_same_v<R, TypeUtilisateur>) Etat().UtilisateurAvant = Avant;
  const TALaSortie Retablir([AvantExterieur] { Etat().UtilisateurAvant = AvantExterieur; });
  // A subscriber may add or remove subscriptions: each one is looked up again before it is called,
  // so that a removed one is never reached.
  std::vector<TypeAbonnementBaseUtilisateurs> Identifiants;
  for (const auto& Abonne : TTraits<R>::Abonnes()) Identifiants.push_back(Abonne.first);
  for (TypeAbonnementBaseUtilisateurs Id : Identifiants) {
    auto& Liste = TTraits<R>::Abonnes();
    for (const auto& Abonne : Liste) {
      if (Abonne.first != Id) continue;
      const auto Fonction = Abonne.second;
      if (Fonction) Fonction(Genre, Ident, &Copie);
      break;
    }
  }
}

// The notification step: the change is held back until the operation is on disk (Terminer); for a
// deletion (Ancien: the record as it was) the assignments that name the record go as well; then the
// save when asked. A modification's Ancien is the record as it stood before.
template <class R>
void Notifier(TypeGenreModif Genre, uint32_t Ident, bool aSauver, const R* Ancien = nullptr) {
  const bool Suppression = Genre == GM_Suppression;
  const uint32_t Numero = Suppression ? 0 : XiNumeroCourant(T<R>());
  std::optional<R> Avant;
  if (Genre == GM_Modification && Ancien) Avant = *Ancien;
  Etat().Notifications.push_back([Genre, Ident, Numero, Copie = Suppression ? (Ancien ? *Ancien : R{}) : Courant<R>(),
                                  Avant] { Annoncer<R>(Genre, Ident, Numero, Copie, Avant ? &*Avant : nullptr); });
  if constexpr (TTraits<R>::ColonneAffectation != 0)
    if (Suppression) SupprimerAffectationsNommant(TTraits<R>::ColonneAffectation, Ident);
  if (aSauver) Sauver();
}

// Adds R as a new record, current afterwards. Told and saved, as one operation, when Notifie (a
// record read from a file is neither).
template <class R>
bool Inserer(const R& Enregistrement, bool Notifie) {
  uint8_t* Table = T<R>();
  if (!Table) return false;
  const auto Ajouter = [&] {
    if (Notifie) {
      std::string Defaut = DefautEnregistrement(Enregistrement);
      if constexpr (!std::is_same_v<R, TypeAffectationUtilisateur>)
        if (Defaut.empty()) Defaut = DefautTextesEdition(Enregistrement, nullptr);
      if (!Defaut.empty()) {
        XiAller(Table, 0);
        return RefuserParRegle(Defaut);
      }
    }
    TTraits<R>::Ecrire(Tampon<R>(), Enregistrement);
    ++Etat().Generation;
    if (!XiAjouter(Table)) {
      XiAller(Table, 0);
      return false;
    }
    const uint32_t Numero = XiNumeroCourant(Table);
    Noter(TTraits<R>::Table, TGenreAnnulation::Insertion, Numero, {});
    if (Notifie) {
      Notifier<R>(GM_Creation, Enregistrement.Ident, true);
      XiAller(Table, Numero);
    }
    return true;
  };
  return Notifie ? Operation(Ajouter) : Ajouter();
}

// A new record under the table's next identifier, told and saved; the identifier is taken inside the
// operation, so that a refused save gives it back. A table whose counter is exhausted takes nothing.
template <class R>
bool Creer(R Enregistrement) {
  return Operation([&] {
    Enregistrement.Ident = NouvelIdent(TTraits<R>::Table);
    if (!Enregistrement.Ident) {
      XiAller(T<R>(), 0);
      return false;
    }
    return Inserer(Enregistrement, true);
  });
}

// Writes R over the current record, told and saved; on a refusal the stored record is current again,
// unchanged.
template <class R>
bool MettreAJour(const R& Enregistrement) {
  uint8_t* Table = T<R>();
  const uint32_t Numero = Table ? XiNumeroCourant(Table) : 0;
  if (!Numero || !XiAller(Table, Numero)) return false;
  if constexpr (!std::is_same_v<R, TypeAffectationUtilisateur>) {
    const R Ancien = Courant<R>();
    std::string Defaut = DefautEnregistrement(Enregistrement);
    if (Defaut.empty()) Defaut = DefautTextesEdition(Enregistrement, &Ancien);
    if (!Defaut.empty()) return RefuserParRegle(Defaut);
  } else if (std::string Defaut = DefautEnregistrement(Enregistrement); !Defaut.empty()) {
    XiAller(Table, Numero);
    return RefuserParRegle(Defaut);
  }
  return Operation([&] {
    const std::span<uint8_t> Stocke = Tampon<R>();
    const std::vector<uint8_t> Avant(Stocke.begin(), Stocke.end());
    const R Ancien = Courant<R>();
    TTraits<R>::Ecrire(Stocke, Enregistrement);
    ++Etat().Generation;
    if (!XiModifier(Table)) {
      XiAller(Table, Numero);
      return false;
    }
    Noter(TTraits<R>::Table, TGenreAnnulation::Modification, Numero, Avant);
    Notifier<R>(GM_Modification, Enregistrement.Ident, true, &Ancien);
    XiAller(Table, Numero);
    return true;
  });
}

template <class R>
bool SupprimerCourantT(bool aSauver) {
  uint8_t* Table = T<R>();
  const uint32_t Numero = Table ? XiNumeroCourant(Table) : 0;
  // The stored record decides, whatever the buffer was given meanwhile.
  if (!Numero || !XiAller(Table, Numero)) return false;
  return Operation([&] {
    const std::span<uint8_t> Stocke = Tampon<R>();
    const std::vector<uint8_t> Avant(Stocke.begin(), Stocke.end());
    const uint32_t Ident = LireU32A(Stocke, 0);
    const R Supprime = Courant<R>();
    ++Etat().Generation;
    if (!XiSupprimer(Table)) return false;
    Noter(TTraits<R>::Table, TGenreAnnulation::Suppression, Numero, Avant);
    Notifier<R>(GM_Suppression, Ident, aSauver, &Supprime);
    return true;
  });
}

// Deletes, without saving, every record in insertion order that Garder does not keep. The saves the
// deletions of assignments ask for are made once, at the end.
template <class R, class F>
void SupprimerTous(F&& Garder) {
  Operation([&] {
    uint8_t* Table = T<R>();
    for (uint32_t N : Numeros(Table))
      if (XiAller(Table, N) && !Garder()) SupprimerCourantT<R>(false);
    return true;
  });
}

template <class R>
bool Parcourir(const TTraitementParcours& aTraitement, void* aDonnee) {
  uint8_t* Table = T<R>();
  if (!Table || !aTraitement) return false;
  TPosition Position(Table);
  for (uint32_t N : Numeros(Table))
    if (XiAller(Table, N) && aTraitement(aDonnee)) return true;
  return false;
}

template <class R>
TypeAbonnementBaseUtilisateurs Abonner(std::function<void(TypeGenreModif, uint32_t, const R*)> Fonction) {
  const TypeAbonnementBaseUtilisateurs Id = ++Etat().DernierAbonnement;
  TTraits<R>::Abonnes().emplace_back(Id, std::move(Fonction));
  return Id;
}

template <class R>
bool Desabonner(TypeAbonnementBaseUtilisateurs Id) {
  auto& Liste = TTraits<R>::Abonnes();
  for (auto It = Liste.begin(); It != Liste.end(); ++It) {
    if (It->first != Id) continue;
    Liste.erase(It);
    return true;
  }
  return false;
}

template <class R>
void AjusterCompteur() {
  uint8_t* Table = T<R>();
  if (!Table) return;
  TPosition Position(Table);
  uint32_t& Compteur = Etat().Compteurs[TTraits<R>::Table];
  // Index of the identifier: its last record holds the highest one.
  if (XiDernier(Table, TTraits<R>::IndexIdent)) Compteur = std::max(Compteur, LireU32A(Tampon<R>(), 0));
}

// ---- Tables.

uint8_t* CreerTable(int32_t Taille, int32_t NombreIndex) {
  uint8_t* Table = nullptr;
  ++Etat().Generation;
  XiCreer(Table, 0, Taille, NombreIndex);
  return Table;
}

void Colonne(uint8_t* Table, int32_t Index, int32_t Numero, std::size_t Position, int32_t Taille,
             TComparateur Comparateur) {
  XiDefinirColonne(Table, Index, Numero, Table + Position, Taille, Comparateur);
}

uint8_t* CreerTableUtilisateurs() {
  uint8_t* Table = CreerTable(TailleXiUtilisateur, 5);
  XiDefinirIndex(Table, 1, 1, true);
  Colonne(Table, 1, 1, 0, 4, ComparerCardinal);
  XiDefinirIndex(Table, 2, 1, true);
  Colonne(Table, 2, 1, U_Code, 4, ComparerChaines);
  XiDefinirIndex(Table, 3, 1, false);
  Colonne(Table, 3, 1, U_Nom, 33, ComparerChaines);
  XiDefinirIndex(Table, 4, 1, false);
  Colonne(Table, 4, 1, U_TexteLibre, 21, ComparerChaines);
  XiDefinirIndex(Table, 5, 1, true);
  Colonne(Table, 5, 1, U_Login, 31, ComparerChaines);
  return Table;
}

uint8_t* CreerTableGroupes() {
  uint8_t* Table = CreerTable(TailleGroupeUtilisateurs, 3);
  XiDefinirIndex(Table, 1, 1, true);
  Colonne(Table, 1, 1, G_Nom, 33, ComparerChaines);
  XiDefinirIndex(Table, 2, 1, false);
  Colonne(Table, 2, 1, G_Genre, 1, ComparerByte);
  XiDefinirIndex(Table, 3, 1, true);
  Colonne(Table, 3, 1, 0, 4, ComparerCardinal);
  return Table;
}

uint8_t* CreerTableProfilsServeur() {
  uint8_t* Table = CreerTable(TailleProfilServeur, 4);
  XiDefinirIndex(Table, 1, 1, true);
  Colonne(Table, 1, 1, S_Nom, 33, ComparerChaines);
  XiDefinirIndex(Table, 2, 1, true);
  Colonne(Table, 2, 1, 0, 4, ComparerCardinal);
  XiDefinirIndex(Table, 3, 1, true);
  Colonne(Table, 3, 1, S_PortTcp, 31, ComparerChaines);
  XiDefinirIndex(Table, 4, 2, false);
  Colonne(Table, 4, 1, S_BasePubliee, 1, ComparerByteDecroissant);
  Colonne(Table, 4, 2, S_BaseChargee, 1, ComparerByteDecroissant);
  return Table;
}

uint8_t* CreerTableAffectations() {
  uint8_t* Table = CreerTable(TailleAffectationUtilisateur, 4);
  XiDefinirIndex(Table, 1, 1, true);
  Colonne(Table, 1, 1, 0, 4, ComparerCardinal);
  XiDefinirIndex(Table, 2, 2, true);
  Colonne(Table, 2, 1, A_ProfilServeur, 4, ComparerCardinal);
  Colonne(Table, 2, 2, A_Utilisateur, 4, ComparerCardinal);
  XiDefinirIndex(Table, 3, 1, false);
  Colonne(Table, 3, 1, A_Groupe, 4, ComparerCardinal);
  XiDefinirIndex(Table, 4, 1, false);
  Colonne(Table, 4, 1, A_Utilisateur, 4, ComparerCardinal);
  return Table;
}

void LibererTable(TypeTableBaseUtilisateurs Table) {
  ++Etat().Generation;
  XiLiberer(Etat().Tables[Table]);
  Etat().Tables[Table] = nullptr;
}

// ---- Rules across tables.

// Whether the user profile that the assignment (server profile, user) gives has Genre 0.
bool GroupeAffecteAdministration(uint32_t IdentUtilisateur, uint32_t IdentProfilServeur) {
  uint8_t* Affectations = T<TA>();
  uint8_t* Groupes = T<TG>();
  if (!Affectations || !Groupes) return false;
  TPosition PositionAffectations(Affectations);
  if (!ChercherAffectation(IdentProfilServeur, IdentUtilisateur)) return false;
  const uint32_t IdentGroupe = LireU32A(Tampon<TA>(), A_Groupe);
  TPosition PositionGroupes(Groupes);
  return ChercherIdent<TG>(IdentGroupe) && Groupes[G_Genre] == GenreAdministration;
}

// Whether some server profile gives the user an administration profile.
bool AdministreUnProfilServeur(uint32_t IdentUtilisateur) {
  uint8_t* Profils = T<TS>();
  if (!Profils) return false;
  TPosition Position(Profils);
  for (uint32_t N : Numeros(Profils))
    if (XiAller(Profils, N) && GroupeAffecteAdministration(IdentUtilisateur, LireU32A(Tampon<TS>(), 0))) return true;
  return false;
}

// The edits' own rule on top of DefautEnregistrement (which MettreAJour and Inserer apply): an
// administration profile only for a potential administrator.
bool AdmettreAffectation(const TA& Affectation) {
  uint8_t* Groupes = T<TG>();
  uint8_t* Utilisateurs = T<TU>();
  if (!Groupes || !Utilisateurs) return false;
  TPosition PositionGroupes(Groupes);
  TPosition PositionUtilisateurs(Utilisateurs);
  if (!ChercherIdent<TG>(Affectation.IdentGroupe) || !ChercherIdent<TU>(Affectation.IdentUtilisateur)) return false;
  return Groupes[G_Genre] != GenreAdministration || Courant<TU>().AdministrateurPotentiel == 1;
}

// The value a port text counts for in the proposal.
int64_t ValeurPort(std::string_view Texte) {
  std::size_t Chiffres = 0;
  int64_t Valeur = 0;
  while (Chiffres < Texte.size() && Texte[Chiffres] >= '0' && Texte[Chiffres] <= '9') {
    if (Valeur <= 65535) Valeur = Valeur * 10 + (Texte[Chiffres] - '0');
    ++Chiffres;
  }
  if (Chiffres == 0 || Chiffres < Texte.size()) {
    uint16_t Port = 0;
    const auto& Resolveur = Etat().Resolveur;
    const bool Service =
        Resolveur ? Resolveur(std::string(Texte), Port) : ResoudrePort(std::string(Texte), "tcp", Port);
    if (Service) return Port;
  }
  return std::min<int64_t>(Valeur, 65535);
}

bool PortUtilise(int64_t Port) {
  return Chercher<TS>(3, [&](std::span<uint8_t> P) { PoserTexte<30>(P, S_PortTcp, IntToStr(Port)); });
}

bool AdresseLocaleSysteme(uint32_t& Adresse) {
  for (const sockaddr_in& Locale : AdressesLocales()) {
    if (TIPAddress(Locale.sin_addr.s_addr).EstBoucleLocale()) continue;
    Adresse = Locale.sin_addr.s_addr;
    return true;
  }
  return false;
}

bool AdresseVide(const sockaddr_in& Adresse) {
  return Adresse.sin_family == 0 && Adresse.sin_port == 0 && Adresse.sin_addr.s_addr == 0;
}

// A built-in account: created when no user has the code, then named and given its password. True when
// it was made.
bool AssurerCompteInterne(const char* Code, const std::string& Nom, bool Administrateur) {
  if (SelectionnerUtilisateurParCode(Code) || !CreerUtilisateur(TypeCodeUtilisateur(Code))) return false;
  TU Compte = Courant<TU>();
  Compte.Nom = Nom;
  const std::string& MotDePasse = Etat().MotDePasseComptesInternes;
  Compte.MotDePasse = CoderMotDePasse(MotDePasse.empty() ? MotDePasseParDefaut() : MotDePasse);
  Compte.AdministrateurPotentiel = Administrateur ? 1 : 0;
  ModifierUtilisateur(Compte);
  return true;
}

void AssurerGroupeAdministration() {
  if (SelectionnerGroupeAdministration() || !CreerGroupeUtilisateurs(Etat().NomAdministration)) return;
  TG Groupe = Courant<TG>();
  Groupe.Genre = GenreAdministration;
  ModifierGroupeUtilisateurs(Groupe);
}

void AppelerCrochet(TypeTableBaseUtilisateurs Table, bool Vide) {
  const auto Crochet = Etat().Crochets[Table][0];
  if (Crochet) Crochet(Vide);
}

}  // namespace

// ---- Module.

void Initialiser() {
  TEtat& E = Etat();
  E.Tables[TBU_Utilisateurs] = CreerTableUtilisateurs();
  E.Tables[TBU_GroupesUtilisateurs] = CreerTableGroupes();
  E.Tables[TBU_ProfilsServeur] = CreerTableProfilsServeur();
  E.Tables[TBU_Affectations] = CreerTableAffectations();
  E.Compteurs = {};
  E.EnChargement = false;
  E.SauvegardesSuspendues = false;
  E.MotDePasseComptesInternes.clear();
  E.IdentGroupeAdministration = 0;
  E.NomAdministration = TexteGroupeUtilisateursAdministration();
  E.NomModification = TexteGroupeUtilisateursModification();
  E.NomConsultation = TexteGroupeUtilisateursConsultation();
}

void Finaliser() {
  TEtat& E = Etat();
  E.SauvegardesSuspendues = true;
  SupprimerUtilisateurs(false);
  SupprimerTousGroupesUtilisateurs();
  SupprimerTousProfilsServeur();
  SupprimerToutesAffectations();
  for (auto Table : {TBU_Utilisateurs, TBU_GroupesUtilisateurs, TBU_ProfilsServeur, TBU_Affectations})
    LibererTable(Table);
  E.MotDePasseComptesInternes.clear();
  E.NomAdministration.clear();
  E.NomModification.clear();
  E.NomConsultation.clear();
  E.IdentGroupeAdministration = 0;
  E.AbonnesUtilisateurs.clear();
  E.AbonnesGroupes.clear();
  E.AbonnesProfilsServeur.clear();
  E.AbonnesAffectations.clear();
  E.Crochets = {};
  E.SauvegardesSuspendues = false;
}

uint8_t* Table(TypeTableBaseUtilisateurs aTable) {
  return aTable <= TBU_Affectations ? Etat().Tables[aTable] : nullptr;
}

TypeUtilisateur UtilisateurCourant() { return T<TU>() ? Courant<TU>() : TU{}; }
void DefinirUtilisateurCourant(const TypeUtilisateur& aUtilisateur) { DefinirCourant(aUtilisateur); }
TypeGroupeUtilisateurs GroupeUtilisateursCourant() { return T<TG>() ? Courant<TG>() : TG{}; }
void DefinirGroupeUtilisateursCourant(const TypeGroupeUtilisateurs& aGroupe) { DefinirCourant(aGroupe); }
TypeProfilServeur ProfilServeurCourant() { return T<TS>() ? Courant<TS>() : TS{}; }
void DefinirProfilServeurCourant(const TypeProfilServeur& aProfil) { DefinirCourant(aProfil); }
TypeAffectationUtilisateur AffectationUtilisateurCourante() { return T<TA>() ? Courant<TA>() : TA{}; }
void DefinirAffectationUtilisateurCourante(const TypeAffectationUtilisateur& aAffectation) {
  DefinirCourant(aAffectation);
}

// ---- Users.

void InitialiserUtilisateurCourant() {
  TU Defauts;
  Defauts.AdministrateurPotentiel = 1;
  Defauts.Marque = 1;
  DefinirCourant(Defauts);
}

bool CreerUtilisateur(const TypeCodeUtilisateur& aCode, bool aAdministrateurPotentiel) {
  if (!T<TU>()) return false;
  InitialiserUtilisateurCourant();
  TU Utilisateur = Courant<TU>();
  Utilisateur.AdministrateurPotentiel = (aAdministrateurPotentiel || EstCode(aCode.Vue(), CodeSuperviseur)) ? 1 : 0;
  Utilisateur.Code = aCode;
  Utilisateur.Login = aCode.Vue();
  Utilisateur.MotDePasseModifiable = EstCode(aCode.Vue(), CodeSuperviseur) ? 1 : 0;
  Utilisateur.MotDePasse = CoderMotDePasse(MotDePasseParDefaut());
  return Creer(Utilisateur);
}

bool ModifierUtilisateur(const TypeUtilisateur& aUtilisateur) {
  if (!ChercherIdent<TU>(aUtilisateur.Ident)) return false;
  TU Utilisateur = Courant<TU>();
  const bool Administrateur = aUtilisateur.AdministrateurPotentiel != 0 ||
                              EstCode(aUtilisateur.Code.Vue(), CodeSuperviseur) ||
                              AdministreUnProfilServeur(Utilisateur.Ident);
  Utilisateur.Nom = aUtilisateur.Nom;
  Utilisateur.Code = aUtilisateur.Code;
  Utilisateur.Login = aUtilisateur.Code.Vue();
  Utilisateur.MotDePasse = aUtilisateur.MotDePasse;
  Utilisateur.MotDePasseModifiable = aUtilisateur.MotDePasseModifiable;
  Utilisateur.TexteLibre = aUtilisateur.TexteLibre;
  Utilisateur.Marque = aUtilisateur.Marque;
  Utilisateur.AdministrateurPotentiel = Administrateur ? 1 : 0;
  return MettreAJour(Utilisateur);
}

bool SupprimerUtilisateurCourant(bool aSauver) { return SupprimerCourantT<TU>(aSauver); }

void SupprimerUtilisateurs(bool aGarderSuperviseur) {
  SupprimerTous<TU>([&] { return aGarderSuperviseur && EstSuperviseur(); });
}

bool SupprimerUtilisateurCourantSaufSuperviseur() {
  if (!T<TU>() || EstSuperviseur()) return false;
  return SupprimerUtilisateurCourant(true);
}

bool SelectionnerUtilisateur(uint32_t aIdent) { return ChercherIdent<TU>(aIdent); }

bool SelectionnerUtilisateurParCode(const std::string& aCode) {
  return Chercher<TU>(2, [&](std::span<uint8_t> P) { PoserTexte<3>(P, U_Code, aCode); });
}

bool SelectionnerUtilisateurParLogin(const std::string& aLogin) {
  return Chercher<TU>(5, [&](std::span<uint8_t> P) { PoserTexte<30>(P, U_Login, aLogin); });
}

bool EstSuperviseur() { return T<TU>() && EstCode(Courant<TU>().Code.Vue(), CodeSuperviseur); }

bool EstUtilisateurInterne() { return T<TU>() && EstCode(Courant<TU>().Code.Vue(), CodeUtilisateurInterne); }

bool PeutAdministrerProfilServeur(uint32_t aIdentProfilServeur) {
  if (!T<TU>() || EstUtilisateurInterne()) return false;
  if (EstSuperviseur()) return true;
  return GroupeAffecteAdministration(Courant<TU>().Ident, aIdentProfilServeur);
}

bool EstAdministrateurDUnProfilServeur() {
  if (!T<TU>()) return false;
  return EstSuperviseur() || AdministreUnProfilServeur(Courant<TU>().Ident);
}

bool EstAdministrateurPotentiel() { return T<TU>() && Courant<TU>().AdministrateurPotentiel == 1; }

bool EstUtilisateurAffecte() {
  if (!T<TU>() || !T<TA>()) return false;
  if (EstSuperviseur()) return true;
  return ChercherAffectationUtilisateur(Courant<TU>().Ident);
}

bool EstMotDePasseParDefaut(const std::string& aTexteCode) {
  return TCustomCodage::Classe<TMotDePasse>().Decoder(aTexteCode) == MotDePasseParDefaut();
}

namespace {

// What a stored (scrambled) password is compared as at a login: its clear text upper-cased, the
// default password Defaut standing for "no password chosen", that is the empty one.
std::string MotDePasseCompare(const std::string& Code, const std::string& Defaut) {
  std::string Stocke = TCustomCodage::Classe<TMotDePasse>().Decoder(Code);
  if (Stocke == Defaut) Stocke.clear();
  return AnsiUpperCase(Stocke);
}

// The codes of the users, in insertion order, whose stored password Garder keeps.
template <class F>
std::vector<std::string> CodesSelonMotDePasse(F&& Garder) {
  std::vector<std::string> Codes;
  uint8_t* Table = T<TU>();
  if (!Table) return Codes;
  TPosition Position(Table);
  for (uint32_t N : Numeros(Table)) {
    if (!XiAller(Table, N)) continue;
    const TU U = Courant<TU>();
    if (Garder(U.MotDePasse)) Codes.push_back(U.Code.Chaine());
  }
  return Codes;
}

}  // namespace

bool VerifierLogin(const std::string& aCode, const std::string& aMotDePasse, bool aAccepterMotDePasseParDefaut,
                   TypeResultatReponseLogin& aReponse) {
  aReponse = LoginInconnu;
  uint8_t* Table = T<TU>();
  if (!Table) return false;
  TPosition Position(Table);
  if (!SelectionnerUtilisateurParCode(aCode)) return false;
  const std::string Code = Courant<TU>().MotDePasse;
  const std::string Defaut = MotDePasseParDefaut();
  const bool Accepte = (aAccepterMotDePasseParDefaut && EstMotDePasseParDefaut(Code)) ||
                       MotDePasseCompare(Code, Defaut) == AnsiUpperCase(aMotDePasse);
  aReponse = Accepte ? LoginOk : MotDePasseIncorrect;
  return Accepte;
}

bool ParcourirUtilisateurs(const TTraitementParcours& aTraitement, void* aDonnee) {
  return Parcourir<TU>(aTraitement, aDonnee);
}

// ---- Reading without moving anything.

namespace {

// The record the search Trouver makes current, copied into Valeur; the table's current record kept.
template <class R, class F>
bool LireSans(R& Valeur, F&& Trouver) {
  if (!T<R>()) return false;
  const TCourantGarde Garde(TTraits<R>::Table);
  if (!Trouver()) return false;
  Valeur = Courant<R>();
  return true;
}

}  // namespace

bool LireUtilisateur(uint32_t aIdent, TypeUtilisateur& aUtilisateur) {
  return LireSans(aUtilisateur, [&] { return ChercherIdent<TU>(aIdent); });
}

bool LireUtilisateurParCode(const std::string& aCode, TypeUtilisateur& aUtilisateur) {
  return LireSans(aUtilisateur, [&] { return SelectionnerUtilisateurParCode(aCode); });
}

bool LireUtilisateurParLogin(const std::string& aLogin, TypeUtilisateur& aUtilisateur) {
  return LireSans(aUtilisateur, [&] { return SelectionnerUtilisateurParLogin(aLogin); });
}

bool LireGroupeUtilisateurs(uint32_t aIdent, TypeGroupeUtilisateurs& aGroupe) {
  return LireSans(aGroupe, [&] { return ChercherIdent<TG>(aIdent); });
}

bool LireProfilServeur(uint32_t aIdent, TypeProfilServeur& aProfil) {
  return LireSans(aProfil, [&] { return ChercherIdent<TS>(aIdent); });
}

bool UtilisateurPeutAdministrerProfilServeur(uint32_t aIdentUtilisateur, uint32_t aIdentProfilServeur) {
  TU Utilisateur;
  if (!LireUtilisateur(aIdentUtilisateur, Utilisateur) || EstCode(Utilisateur.Code.Vue(), CodeUtilisateurInterne))
    return false;
  if (EstCode(Utilisateur.Code.Vue(), CodeSuperviseur)) return true;
  const TCourantGarde GardeAffectations(TBU_Affectations);
  const TCourantGarde GardeGroupes(TBU_GroupesUtilisateurs);
  return GroupeAffecteAdministration(aIdentUtilisateur, aIdentProfilServeur);
}

bool UtilisateurAdministreUnProfilServeur(uint32_t aIdentUtilisateur) {
  TU Utilisateur;
  if (!LireUtilisateur(aIdentUtilisateur, Utilisateur)) return false;
  if (EstCode(Utilisateur.Code.Vue(), CodeSuperviseur)) return true;
  const TCourantGarde GardeProfils(TBU_ProfilsServeur);
  const TCourantGarde GardeAffectations(TBU_Affectations);
  const TCourantGarde GardeGroupes(TBU_GroupesUtilisateurs);
  return AdministreUnProfilServeur(aIdentUtilisateur);
}

namespace {

std::size_t TailleEnregistrement(TypeTableBaseUtilisateurs aTable) {
  switch (aTable) {
    case TBU_ProfilsServeur:
      return TTraits<TS>::Taille;
    case TBU_Utilisateurs:
      return TTraits<TU>::Taille;
    case TBU_GroupesUtilisateurs:
      return TTraits<TG>::Taille;
    case TBU_Affectations:
      return TTraits<TA>::Taille;
  }
  return 0;
}

}  // namespace

TCourantGarde::TCourantGarde(TypeTableBaseUtilisateurs aTable)
    : FTable(Etat().Tables[aTable]), FTableNumero(aTable), FGeneration(Etat().Generation), FStatut(XiStatut) {
  if (!FTable) return;
  FTampon.assign(FTable, FTable + TailleEnregistrement(aTable));
  XiEmpiler(FTable);
}

TCourantGarde::~TCourantGarde() {
  // A table freed meanwhile (the module's end) has nothing left to give back.
  if (!FTable || Etat().Tables[FTableNumero] != FTable) return;
  XiDepiler(FTable);
  // Nothing written meanwhile: the buffer as it was (an unsaved edit, a search key) and the status.
  if (Etat().Generation == FGeneration) {
    std::copy(FTampon.begin(), FTampon.end(), FTable);
    XiStatut = FStatut;
  }
}

// ---- The rule of the records.

std::string DefautEnregistrement(const TypeUtilisateur& aUtilisateur) {
  if (aUtilisateur.Ident == 0) return "identifiant 0";
  if (aUtilisateur.Code.Vide()) return "code vide";
  return {};
}

std::string DefautEnregistrement(const TypeGroupeUtilisateurs& aGroupe) {
  if (aGroupe.Ident == 0) return "identifiant 0";
  if (aGroupe.Nom.Vide()) return "nom vide";
  return {};
}

std::string DefautEnregistrement(const TypeProfilServeur& aProfil) {
  if (aProfil.Ident == 0) return "identifiant 0";
  if (aProfil.Nom.Vide()) return "nom vide";
  return {};
}

std::string DefautEnregistrement(const TypeAffectationUtilisateur& aAffectation) {
  if (aAffectation.Ident == 0) return "identifiant 0";
  const auto Absent = [](const char* Quoi, uint32_t Ident) {
    return std::string(Quoi) + " " + std::to_string(Ident) + " absent de l'annuaire";
  };
  if (!T<TS>() || !T<TG>() || !T<TU>()) return "tables absentes";
  TPosition PositionProfils(T<TS>());
  TPosition PositionGroupes(T<TG>());
  TPosition PositionUtilisateurs(T<TU>());
  if (!ChercherIdent<TS>(aAffectation.IdentProfilServeur))
    return Absent("profil serveur", aAffectation.IdentProfilServeur);
  if (!ChercherIdent<TG>(aAffectation.IdentGroupe)) return Absent("profil d'utilisateurs", aAffectation.IdentGroupe);
  if (!ChercherIdent<TU>(aAffectation.IdentUtilisateur)) return Absent("utilisateur", aAffectation.IdentUtilisateur);
  return {};
}

std::string DefautTextesEdition(const TypeUtilisateur& aNouveau, const TypeUtilisateur* aStocke) {
  std::string Defaut;
  const std::string_view Nom = aStocke ? aStocke->Nom.Vue() : std::string_view(),
                         Code = aStocke ? aStocke->Code.Vue() : std::string_view();
  JugerTexte(Defaut, "Le nom", aNouveau.Nom.Vue(), aStocke ? &Nom : nullptr);
  JugerTexte(Defaut, "Le code", aNouveau.Code.Vue(), aStocke ? &Code : nullptr);
  return Defaut;
}

std::string DefautTextesEdition(const TypeGroupeUtilisateurs& aNouveau, const TypeGroupeUtilisateurs* aStocke) {
  std::string Defaut;
  const std::string_view Nom = aStocke ? aStocke->Nom.Vue() : std::string_view();
  JugerTexte(Defaut, "Le nom", aNouveau.Nom.Vue(), aStocke ? &Nom : nullptr);
  return Defaut;
}

std::string DefautTextesEdition(const TypeProfilServeur& aNouveau, const TypeProfilServeur* aStocke) {
  std::string Defaut;
  const std::string_view Nom = aStocke ? aStocke->Nom.Vue() : std::string_view(),
                         Port = aStocke ? aStocke->PortTcp.Vue() : std::string_view(),
                         Machine = aStocke ? aStocke->NomMachineServeur.Vue() : std::string_view();
  JugerTexte(Defaut, "Le nom", aNouveau.Nom.Vue(), aStocke ? &Nom : nullptr);
  JugerTexte(Defaut, "Le port TCP", aNouveau.PortTcp.Vue(), aStocke ? &Port : nullptr);
  JugerTexte(Defaut, "Le nom de machine", aNouveau.NomMachineServeur.Vue(), aStocke ? &Machine : nullptr);
  return Defaut;
}

uint64_t NombreRefusRegle() { return Etat().NombreRefusRegle; }
const std::string& RaisonDernierRefusRegle() { return Etat().RaisonRefusRegle; }

// ---- User profiles.

void InitialiserGroupeUtilisateursCourant() {
  TG Defauts;
  Defauts.Genre = GenreModification;
  Defauts.Droits.set();
  Defauts.Droits.reset(0);
  Defauts.DelaiDeconnexion = DelaiDeconnexionParDefaut;
  Defauts.Marque = 1;
  DefinirCourant(Defauts);
}

bool CreerGroupeUtilisateurs(const ShortString<32>& aNom) {
  if (!T<TG>()) return false;
  InitialiserGroupeUtilisateursCourant();
  TG Groupe = Courant<TG>();
  Groupe.Nom = aNom;
  return Creer(Groupe);
}

bool ModifierGroupeUtilisateurs(const TypeGroupeUtilisateurs& aGroupe) {
  if (!ChercherIdent<TG>(aGroupe.Ident)) return false;
  TG Groupe = Courant<TG>();
  Groupe.Nom = aGroupe.Nom;
  Groupe.Genre = aGroupe.Genre;
  Groupe.Droits = aGroupe.Droits;
  Groupe.DeconnexionAutomatique = aGroupe.DeconnexionAutomatique;
  Groupe.DelaiDeconnexion = aGroupe.DelaiDeconnexion;
  Groupe.Marque = aGroupe.Marque;
  return MettreAJour(Groupe);
}

bool SupprimerGroupeUtilisateursCourant(bool aSauver) { return SupprimerCourantT<TG>(aSauver); }

void SupprimerTousGroupesUtilisateurs() {
  SupprimerTous<TG>([] { return false; });
}

bool SelectionnerGroupeUtilisateurs(uint32_t aIdent) { return ChercherIdent<TG>(aIdent); }

bool SelectionnerGroupeUtilisateursParNom(const std::string& aNom) {
  return Chercher<TG>(1, [&](std::span<uint8_t> P) { PoserTexte<32>(P, G_Nom, aNom); });
}

bool EstGroupeAdministration() { return T<TG>() && T<TG>()[G_Genre] == GenreAdministration; }

bool GroupeUtilisateursNonAffecte() {
  if (!T<TG>() || !T<TA>()) return false;
  const uint32_t Ident = LireU32A(Tampon<TG>(), 0);
  TPosition Position(T<TA>());
  return !Chercher<TA>(3, [&](std::span<uint8_t> P) { EcrireU32A(P, A_Groupe, Ident); });
}

bool SelectionnerGroupeAdministration() {
  uint8_t* Table = T<TG>();
  if (!Table) return false;
  uint32_t& Memoire = Etat().IdentGroupeAdministration;
  if (Memoire != 0) {
    if (ChercherIdent<TG>(Memoire)) return true;
    // Gone (deleted by an edit): look again rather than fail for ever.
    Memoire = 0;
  }
  for (uint32_t N : Numeros(Table)) {
    if (XiAller(Table, N) && Table[G_Genre] == GenreAdministration) {
      Memoire = LireU32A(Tampon<TG>(), 0);
      return true;
    }
  }
  XiAller(Table, 0);
  return false;
}

// ---- Server profiles.

void InitialiserProfilServeur(TypeProfilServeur& aProfil) {
  aProfil = TS{};
  aProfil.Marque = 1;
}

void InitialiserProfilServeurCourant() {
  TS Defauts;
  InitialiserProfilServeur(Defauts);
  DefinirCourant(Defauts);
}

bool CreerProfilServeur(const TypeProfilServeur& aProfil) {
  if (!T<TS>()) return false;
  TS Profil;
  InitialiserProfilServeur(Profil);
  Profil.Nom = aProfil.Nom;
  Profil.PortTcp = aProfil.PortTcp;
  Profil.Option1 = aProfil.Option1;
  Profil.Option2 = aProfil.Option2;
  return Creer(Profil);
}

// What a loaded base fixes (its data server's machine and address, and Option2 only while loaded)
// and what a published base fixes (its name, port and path) cannot be changed by an edit.
bool ModifierProfilServeur(const TypeProfilServeur& aProfil) {
  if (!ChercherIdent<TS>(aProfil.Ident)) return false;
  const TS Stocke = Courant<TS>();
  TS Profil = aProfil;
  Profil.Ident = Stocke.Ident;
  Profil.Reserve380 = Stocke.Reserve380;
  if (Stocke.BaseChargee == 1) {
    Profil.NomMachineServeur = Stocke.NomMachineServeur;
    EnregistrerAdresseServeur(Profil, Stocke.AdresseServeur);
  }
  if (Stocke.BasePubliee == 1) {
    Profil.PortTcp = Stocke.PortTcp;
    Profil.Nom = Stocke.Nom;
    Profil.CheminBase = Stocke.CheminBase;
  }
  if (Stocke.BaseChargee == 0) Profil.Option2 = Stocke.Option2;
  if (Profil.CheminBase.Vide() || Profil.BaseChargee == 0) Profil.BasePubliee = 0;
  return ModifierProfilServeurBase(Profil);
}

bool ModifierProfilServeurBase(const TypeProfilServeur& aProfil) {
  if (!ChercherIdent<TS>(aProfil.Ident)) return false;
  return MettreAJour(aProfil);
}

bool SupprimerProfilServeurCourant(bool aSauver) { return SupprimerCourantT<TS>(aSauver); }

void SupprimerTousProfilsServeur() {
  SupprimerTous<TS>([] { return false; });
}

bool SelectionnerProfilServeur(uint32_t aIdent) { return ChercherIdent<TS>(aIdent); }

bool SelectionnerProfilServeurParNom(const std::string& aNom) {
  return Chercher<TS>(1, [&](std::span<uint8_t> P) { PoserTexte<32>(P, S_Nom, aNom); });
}

bool EnregistrerAdresseServeur(TypeProfilServeur& aProfil, const sockaddr_in& aAdresse) {
  sockaddr_in Annoncee = aAdresse;
  if (TIPAddress(Annoncee.sin_addr.s_addr).EstBoucleLocale()) {
    uint32_t Locale = 0;
    const auto& Fournisseur = Etat().AdresseLocale;
    if (Fournisseur ? Fournisseur(Locale) : AdresseLocaleSysteme(Locale)) Annoncee.sin_addr.s_addr = Locale;
  }
  const bool Acceptee =
      aProfil.AdresseServeur.sin_addr.s_addr == Annoncee.sin_addr.s_addr || AdresseVide(aProfil.AdresseServeur);
  if (Acceptee) aProfil.AdresseServeur = Annoncee;
  return Acceptee;
}

uint16_t ProposerPortProfilServeur(uint16_t aPortParDefaut) {
  uint8_t* Table = T<TS>();
  if (!Table || XiNombre(Table) == 0) return aPortParDefaut;
  TPosition Position(Table);
  int64_t Haut = PremierPortPropose, Bas = 65535;
  for (uint32_t N : Numeros(Table)) {
    if (!XiAller(Table, N)) continue;
    const int64_t Valeur = ValeurPort(Courant<TS>().PortTcp.Vue());
    Haut = std::max(Haut, Valeur);
    Bas = std::min(Bas, Valeur);
  }
  if (Haut < 65535) return static_cast<uint16_t>(Haut + 1);
  if (Bas >= PremierPortPropose + 1) return static_cast<uint16_t>(Bas - 1);
  // Port 0 is no port: the search starts at 1 at the lowest.
  for (int64_t Candidat = std::max<int64_t>(Bas, 1); Candidat <= 65535; ++Candidat)
    if (!PortUtilise(Candidat)) return static_cast<uint16_t>(Candidat);
  return aPortParDefaut;
}

bool ParcourirProfilsServeur(const TTraitementParcours& aTraitement, void* aDonnee) {
  return Parcourir<TS>(aTraitement, aDonnee);
}

// ---- Assignments.

void InitialiserAffectationCourante() {
  TA Defauts;
  Defauts.Marque = 1;
  DefinirCourant(Defauts);
}

bool CreerAffectation(const TypeAffectationUtilisateur& aAffectation) {
  if (!T<TA>() || !AdmettreAffectation(aAffectation)) return false;
  TA Affectation;
  Affectation.Marque = 1;
  Affectation.IdentProfilServeur = aAffectation.IdentProfilServeur;
  Affectation.IdentGroupe = aAffectation.IdentGroupe;
  Affectation.IdentUtilisateur = aAffectation.IdentUtilisateur;
  return Creer(Affectation);
}

bool ModifierAffectation(const TypeAffectationUtilisateur& aAffectation) {
  if (!T<TA>() || !AdmettreAffectation(aAffectation) || !ChercherIdent<TA>(aAffectation.Ident)) return false;
  TA Affectation = Courant<TA>();
  Affectation.IdentProfilServeur = aAffectation.IdentProfilServeur;
  Affectation.IdentGroupe = aAffectation.IdentGroupe;
  Affectation.IdentUtilisateur = aAffectation.IdentUtilisateur;
  Affectation.Marque = aAffectation.Marque;
  return MettreAJour(Affectation);
}

bool AffecterGroupeUtilisateurs(uint32_t aIdentUtilisateur, uint32_t aIdentGroupe, uint32_t aIdentProfilServeur) {
  if (!T<TA>()) return false;
  if (ChercherAffectation(aIdentProfilServeur, aIdentUtilisateur)) {
    TA Affectation = Courant<TA>();
    if (Affectation.IdentGroupe == aIdentGroupe) return true;
    Affectation.IdentGroupe = aIdentGroupe;
    return ModifierAffectation(Affectation);
  }
  TA Affectation;
  Affectation.IdentProfilServeur = aIdentProfilServeur;
  Affectation.IdentGroupe = aIdentGroupe;
  Affectation.IdentUtilisateur = aIdentUtilisateur;
  return CreerAffectation(Affectation);
}

bool SupprimerAffectationCourante(bool aSauver) { return SupprimerCourantT<TA>(aSauver); }

void SupprimerToutesAffectations() {
  SupprimerTous<TA>([] { return false; });
}

bool SelectionnerGroupeAffecte(uint32_t aIdentUtilisateur, uint32_t aIdentProfilServeur) {
  uint8_t* Utilisateurs = T<TU>();
  if (!Utilisateurs || !T<TA>() || !T<TG>()) return false;
  TPosition Position(Utilisateurs);
  if (!SelectionnerUtilisateur(aIdentUtilisateur)) return false;
  if (EstSuperviseur()) return SelectionnerGroupeAdministration();
  if (!ChercherAffectation(aIdentProfilServeur, aIdentUtilisateur)) return false;
  return ChercherIdent<TG>(LireU32A(Tampon<TA>(), A_Groupe));
}

bool ChercherAffectationUtilisateur(uint32_t aIdentUtilisateur) {
  if (!T<TA>()) return false;
  TPosition Position(T<TA>());
  return Chercher<TA>(4, [&](std::span<uint8_t> P) { EcrireU32A(P, A_Utilisateur, aIdentUtilisateur); });
}

bool ParcourirAffectations(const TTraitementParcours& aTraitement, void* aDonnee) {
  return Parcourir<TA>(aTraitement, aDonnee);
}

// ---- Built-in accounts and settings.

void DefinirMotDePasseComptesInternes(const std::string& aMotDePasse) {
  TEtat& E = Etat();
  E.MotDePasseComptesInternes = aMotDePasse;
  if (!E.Tables[TBU_Utilisateurs]) return;
  SupprimerTousGroupesUtilisateurs();
  SupprimerUtilisateurs(false);
  LibererTable(TBU_GroupesUtilisateurs);
  LibererTable(TBU_Utilisateurs);
  E.Tables[TBU_GroupesUtilisateurs] = CreerTableGroupes();
  E.Tables[TBU_Utilisateurs] = CreerTableUtilisateurs();
  E.IdentGroupeAdministration = 0;
}

std::string MotDePasseParDefaut() {
  return LireParametreTexte(CatalogueParametres::MotDePasseParDefaut, [](const std::string& Texte) -> const char* {
    if (Texte.empty()) return "vide";
    // A longer text could not be held by a password, so it would never be recognised as the default.
    if (Texte.size() > LongueurMotDePasse) return "plus de 12 caractères";
    return nullptr;
  });
}

bool MotDePasseParDefautIntegre() { return MotDePasseParDefaut() == CatalogueParametres::MotDePasseParDefaut.Defaut; }

std::vector<std::string> ComptesAuMotDePasseIntegre() {
  const std::string Integre = CatalogueParametres::MotDePasseParDefaut.Defaut;
  return CodesSelonMotDePasse(
      [&](const std::string& Code) { return TCustomCodage::Classe<TMotDePasse>().Decoder(Code) == Integre; });
}

std::vector<std::string> ComptesOuvertsParMotDePasseVide() {
  const std::string Defaut = MotDePasseParDefaut();
  return CodesSelonMotDePasse([&](const std::string& Code) { return MotDePasseCompare(Code, Defaut).empty(); });
}

bool EnUneOperation(const std::function<bool()>& aCorps, bool aJournaliserRefus) {
  TEtat& E = Etat();
  if (E.ProfondeurOperation > 0) return Operation(aCorps);
  E.JournaliserRefus = aJournaliserRefus;
  const TALaSortie Retablir([&E] { E.JournaliserRefus = true; });
  return Operation(aCorps);
}

void DemanderEnregistrement() { Sauver(); }

uint64_t NombreRefusEnregistrement() { return Etat().NombreRefus; }
const std::string& RaisonDernierRefus() { return Etat().RaisonRefus; }

const std::string& NomGroupeAdministration() { return Etat().NomAdministration; }
const std::string& NomGroupeModification() { return Etat().NomModification; }
const std::string& NomGroupeConsultation() { return Etat().NomConsultation; }

// ---- Subscribers and hooks.

TypeAbonnementBaseUtilisateurs AjouterNotificationUtilisateurs(TypeNotifierChangementUtilisateurs aNotifier) {
  return Abonner<TU>(std::move(aNotifier));
}
const TypeUtilisateur* UtilisateurAvantModification() { return Etat().UtilisateurAvant; }
TypeAbonnementBaseUtilisateurs AjouterNotificationGroupesUtilisateurs(
    TypeNotifierChangementGroupesUtilisateurs aNotifier) {
  return Abonner<TG>(std::move(aNotifier));
}
TypeAbonnementBaseUtilisateurs AjouterNotificationProfilsServeurs(TypeNotifierChangementProfilsServeurs aNotifier) {
  return Abonner<TS>(std::move(aNotifier));
}
TypeAbonnementBaseUtilisateurs AjouterNotificationAffectationsUtilisateurs(
    TypeNotifierChangementAffectationsUtilisateurs aNotifier) {
  return Abonner<TA>(std::move(aNotifier));
}

void RetirerNotification(TypeAbonnementBaseUtilisateurs aAbonnement) {
  Desabonner<TU>(aAbonnement) || Desabonner<TG>(aAbonnement) || Desabonner<TS>(aAbonnement) ||
      Desabonner<TA>(aAbonnement);
}

void DefinirCrochets(TypeTableBaseUtilisateurs aTable, TCrochetBaseUtilisateurs aFinChargement,
                     TCrochetBaseUtilisateurs aSecond) {
  if (aTable > TBU_Affectations) return;
  Etat().Crochets[aTable] = {std::move(aFinChargement), std::move(aSecond)};
}

// ---- Loading.

bool EnChargement() { return Etat().EnChargement; }
void DefinirEnChargement(bool aEnChargement) { Etat().EnChargement = aEnChargement; }

uint64_t Generation() { return Etat().Generation; }

uint32_t Compteur(TypeTableBaseUtilisateurs aTable) {
  return aTable <= TBU_Affectations ? Etat().Compteurs[aTable] : 0;
}

void DefinirCompteur(TypeTableBaseUtilisateurs aTable, uint32_t aValeur) {
  if (aTable <= TBU_Affectations) Etat().Compteurs[aTable] = aValeur;
}

void AjusterCompteurs() {
  AjusterCompteur<TS>();
  AjusterCompteur<TU>();
  AjusterCompteur<TG>();
  AjusterCompteur<TA>();
}

namespace {

std::string Pris(const char* Cle) { return std::string(Cle) + " déjà pris par un autre enregistrement"; }

// Which unique key of the table another record already holds.
std::string Doublon(const TU& U) {
  TPosition Position(T<TU>());
  if (ChercherIdent<TU>(U.Ident)) return Pris("identifiant");
  if (SelectionnerUtilisateurParCode(U.Code.Chaine())) return Pris(("code " + Citer(U.Code.Vue())).c_str());
  return Pris("code");
}

std::string Doublon(const TG& G) {
  TPosition Position(T<TG>());
  if (ChercherIdent<TG>(G.Ident)) return Pris("identifiant");
  return Pris(("nom " + Citer(G.Nom.Vue())).c_str());
}

std::string Doublon(const TS& S) {
  TPosition Position(T<TS>());
  if (ChercherIdent<TS>(S.Ident)) return Pris("identifiant");
  if (SelectionnerProfilServeurParNom(S.Nom.Chaine())) return Pris(("nom " + Citer(S.Nom.Vue())).c_str());
  return Pris(("port TCP " + Citer(S.PortTcp.Vue())).c_str());
}

std::string Doublon(const TA& A) {
  TPosition Position(T<TA>());
  if (ChercherIdent<TA>(A.Ident)) return Pris("identifiant");
  return Pris("couple (profil serveur, utilisateur)");
}

template <class R>
std::string AjouterCharge(const R& Enregistrement) {
  if (!T<R>()) return "table absente";
  if (std::string Defaut = DefautEnregistrement(Enregistrement); !Defaut.empty()) return Defaut;
  if (Inserer(Enregistrement, false)) return {};
  return Doublon(Enregistrement);
}

}  // namespace

std::string AjouterUtilisateurCharge(const TypeUtilisateur& aUtilisateur) { return AjouterCharge(aUtilisateur); }
std::string AjouterGroupeUtilisateursCharge(const TypeGroupeUtilisateurs& aGroupe) { return AjouterCharge(aGroupe); }
std::string AjouterProfilServeurCharge(const TypeProfilServeur& aProfil) { return AjouterCharge(aProfil); }
std::string AjouterAffectationChargee(const TypeAffectationUtilisateur& aAffectation) {
  return AjouterCharge(aAffectation);
}

TComptesInternesCrees TerminerChargement(const std::array<bool, 4>& aTablesVides) {
  TComptesInternesCrees Crees;
  AppelerCrochet(TBU_ProfilsServeur, aTablesVides[TBU_ProfilsServeur]);
  Crees.Superviseur = AssurerCompteInterne(CodeSuperviseur, TexteUtilisateurSupConstSuperviseur(), true);
  Crees.Interne = AssurerCompteInterne(CodeUtilisateurInterne, TexteUtilisateurIn(), false);
  AppelerCrochet(TBU_Utilisateurs, aTablesVides[TBU_Utilisateurs]);
  AssurerGroupeAdministration();
  AppelerCrochet(TBU_GroupesUtilisateurs, aTablesVides[TBU_GroupesUtilisateurs]);
  AppelerCrochet(TBU_Affectations, aTablesVides[TBU_Affectations]);
  return Crees;
}

void DefinirResolveurServiceTcp(TResolveurServiceTcp aResolveur) { Etat().Resolveur = std::move(aResolveur); }
void DefinirAdresseLocale(TAdresseLocale aAdresseLocale) { Etat().AdresseLocale = std::move(aAdresseLocale); }

}  // namespace kz::BaseUtilisateurs
