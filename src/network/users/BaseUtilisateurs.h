#pragma once
// BaseUtilisateurs: the user directory. Users, user profiles (groups of rights), server profiles
// (one per data server) and the assignments that give a user one user profile on one server
// profile, each in an Xi record table (framework/Xi.h) whose record buffer is that table's current
// record. The procedural routines the screens call are in Utilisateur.h, BureauWindows.h, NetUser.h
// and netctrls.h; this header holds the operations they forward to, the change notifications, the
// built-in accounts and the end of every load.
//
// Rules shared by every operation:
// - Refusals answer False and never raise. A refused insertion clears the current record; a refused
//   update (unique key taken, record gone) changes nothing and notifies nothing.
// - An operation that searches saves the table's position first and restores it afterwards, unless
//   it says that it leaves a record current.
// - Every accepted change is saved (EnregistrerBaseUtilisateurs, netctrls.h) unless a file is being
//   loaded, and only once it is on disk is it told to the table's subscribers, in subscription order,
//   with the kind, the identifier and the changed record (null for a deletion). Deleting a user, a user
//   profile or a server profile also deletes every assignment naming it (in record order); the
//   deletion and its cascade are saved once, as one change, and told in that order, the record's own
//   deletion first. A save writes the whole file, so a save per deleted assignment would make such a
//   deletion quadratic in the directory.
// - A change whose save fails is refused: the tables go back to what they held before it (records
//   under their own numbers, the counters, the current records), nothing is told, the operation
//   answers False, NombreRefusEnregistrement counts it and RaisonDernierRefus says why. The failure
//   is logged here, once, at error level; the screens and the server show or send the reason without
//   logging it again (an import, which says what failed as an import, logs it itself:
//   EnUneOperation). What is acknowledged is therefore always on disk.
// - Identifiers come from one counter per table: a new record takes counter + 1, even when the
//   insertion is then refused, and the counter is saved with the file; a creation whose save fails
//   gives its identifier back with the rest, so no identifier that was ever acknowledged is given
//   again while the file lives.
// - Codes, logins and names compare in the French locale ignoring case: "spr" finds "SPR".
//
// The four tables exist from the module's initialisation to its finalisation; before and after, every
// operation answers False (or nothing) without touching anything.
//
// Main thread only.
#include <netinet/in.h>

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "network/users/TypesBaseUtilisateurs.h"

namespace kz {

// The change notifications, one per table. aPointeur is the record as it now stands, for a deletion
// as it stood (its name, for the log: nothing of it is sent to the peers); it is valid during the call
// only.
using TypeNotifierChangementUtilisateurs =
    std::function<void(TypeGenreModif aCommande, uint32_t aIdent, const TypeUtilisateur* aPointeur)>;
using TypeNotifierChangementGroupesUtilisateurs =
    std::function<void(TypeGenreModif aCommande, uint32_t aIdent, const TypeGroupeUtilisateurs* aPointeur)>;
using TypeNotifierChangementProfilsServeurs =
    std::function<void(TypeGenreModif aCommande, uint32_t aIdent, const TypeProfilServeur* aPointeur)>;
using TypeNotifierChangementAffectationsUtilisateurs =
    std::function<void(TypeGenreModif aCommande, uint32_t aIdent, const TypeAffectationUtilisateur* aPointeur)>;
// What an add routine gives back and the matching remove routine takes; never 0.
using TypeAbonnementBaseUtilisateurs = uint32_t;

// A hook of the application, called at the end of every load with True when its table held no
// record once the file had been read.
using TCrochetBaseUtilisateurs = std::function<void(bool aTableVide)>;
// A traversal's treatment: True stops the traversal.
using TTraitementParcours = std::function<bool(void* aDonnee)>;
// Converts the rights of a user profile read from an older file version (file loads, netctrls.h).
using TConvertirDroits = std::function<void(uint32_t aVersion, TypeDroits& aDroits)>;
// Follows a load: how many of the records read have been added to the tables, and how many there are.
using TProgressionChargement = std::function<void(int64_t aFait, int64_t aTotal)>;

enum TypeTableBaseUtilisateurs : uint8_t {
  TBU_ProfilsServeur = 0,
  TBU_Utilisateurs = 1,
  TBU_GroupesUtilisateurs = 2,
  TBU_Affectations = 3,
};

// The codes of the two built-in accounts: the supervisor and the internal (guest) account.
constexpr const char* CodeSuperviseur = "SPR";
constexpr const char* CodeUtilisateurInterne = "INV";

// The password every new user receives, which also stands for "no password chosen", is the setting
// CatalogueParametres::MotDePasseParDefaut (framework/CatalogueParametres.h), whose default is the
// built-in text; a value that is not a text, empty or longer than a password's 12 characters gives the
// built-in text, with a warning (LireParametreTexte, framework/VCLRegis.h). The controller's start holds
// the value for the run: a store damaged or changed meanwhile does not change it.

namespace BaseUtilisateurs {

// The module's initialisation (the four tables, empty; the translated profile names) and
// finalisation (every record deleted and told, without saving; tables freed; subscribers dropped).
void Initialiser();
void Finaliser();

// The table's handle (its current-record buffer), for the screens' own Xi searches; null outside the
// module's life. Its byte layout is this module's: read and write records through the functions below.
uint8_t* Table(TypeTableBaseUtilisateurs aTable);

// The current records, decoded from and encoded into the tables' buffers (a record the table does
// not hold yet, or a search key, may be written this way before an Xi call).
TypeUtilisateur UtilisateurCourant();
void DefinirUtilisateurCourant(const TypeUtilisateur& aUtilisateur);
TypeGroupeUtilisateurs GroupeUtilisateursCourant();
void DefinirGroupeUtilisateursCourant(const TypeGroupeUtilisateurs& aGroupe);
TypeProfilServeur ProfilServeurCourant();
void DefinirProfilServeurCourant(const TypeProfilServeur& aProfil);
TypeAffectationUtilisateur AffectationUtilisateurCourante();
void DefinirAffectationUtilisateurCourante(const TypeAffectationUtilisateur& aAffectation);

// ---- Users.
// Defaults into the current record: all zero, AdministrateurPotentiel 1, Marque 1.
void InitialiserUtilisateurCourant();
// A new user with that code (also its login), the default password, MotDePasseModifiable 1 for the
// supervisor only, a potential administrator when aAdministrateurPotentiel (always for the
// supervisor). Stays current. False when the code is taken. One change, told and saved once.
bool CreerUtilisateur(const TypeCodeUtilisateur& aCode, bool aAdministrateurPotentiel = true);
// The stored user with aUtilisateur.Ident takes its name, code (and login), scrambled password as it
// is, MotDePasseModifiable, TexteLibre and Marque; AdministrateurPotentiel is 1 when aUtilisateur
// has it, for the supervisor, and for a user holding an administration profile somewhere. Stays
// current.
bool ModifierUtilisateur(const TypeUtilisateur& aUtilisateur);
// Deletes the current user (and its assignments); saves when aSauver.
bool SupprimerUtilisateurCourant(bool aSauver);
// Deletes every user in insertion order without saving, except the supervisor when asked. The
// assignments that go with them are saved once, at the end (so are those of the other Delete-alls).
void SupprimerUtilisateurs(bool aGarderSuperviseur);
// Nothing and False for the supervisor; otherwise SupprimerUtilisateurCourant(True).
bool SupprimerUtilisateurCourantSaufSuperviseur();
// The found user stays current.
bool SelectionnerUtilisateur(uint32_t aIdent);
bool SelectionnerUtilisateurParCode(const std::string& aCode);    // cut to 3
bool SelectionnerUtilisateurParLogin(const std::string& aLogin);  // cut to 30
// Predicates on the current record.
bool EstSuperviseur();
bool EstUtilisateurInterne();
bool PeutAdministrerProfilServeur(uint32_t aIdentProfilServeur);
bool EstAdministrateurDUnProfilServeur();
bool EstAdministrateurPotentiel();
bool EstUtilisateurAffecte();
// Whether a scrambled password decodes to the default password.
bool EstMotDePasseParDefaut(const std::string& aTexteCode);
// Checks a code and a password: LoginInconnu (False) for an unknown code; otherwise both passwords
// upper-cased, a stored default password counting as empty, must be equal (LoginOk, True) or not
// (MotDePasseIncorrect, False). With aAccepterMotDePasseParDefaut, a stored default password accepts
// anything.
bool VerifierLogin(const std::string& aCode, const std::string& aMotDePasse, bool aAccepterMotDePasseParDefaut,
                   TypeResultatReponseLogin& aReponse);
// Each user current in turn, in insertion order, until aTraitement answers True (the answer).
bool ParcourirUtilisateurs(const TTraitementParcours& aTraitement, void* aDonnee);

// ---- Reading without moving anything (the screens, the server's rights checks): a copy of the record
// into the caller's value; every table's current record is as it was (TCourantGarde). False, and the
// value untouched, when there is no such record.
bool LireUtilisateur(uint32_t aIdent, TypeUtilisateur& aUtilisateur);
bool LireUtilisateurParCode(const std::string& aCode, TypeUtilisateur& aUtilisateur);    // cut to 3
bool LireUtilisateurParLogin(const std::string& aLogin, TypeUtilisateur& aUtilisateur);  // cut to 30
bool LireGroupeUtilisateurs(uint32_t aIdent, TypeGroupeUtilisateurs& aGroupe);
bool LireProfilServeur(uint32_t aIdent, TypeProfilServeur& aProfil);
// The predicates above for the user of that identifier rather than the current one.
bool UtilisateurPeutAdministrerProfilServeur(uint32_t aIdentUtilisateur, uint32_t aIdentProfilServeur);
bool UtilisateurAdministreUnProfilServeur(uint32_t aIdentUtilisateur);

// ---- User profiles.
// Defaults into the current record: Genre 1, every right but 0, DelaiDeconnexion 900, Marque 1.
void InitialiserGroupeUtilisateursCourant();
bool CreerGroupeUtilisateurs(const ShortString<32>& aNom);
// The stored profile with aGroupe.Ident takes Nom, Genre, Droits, DeconnexionAutomatique,
// DelaiDeconnexion and Marque.
bool ModifierGroupeUtilisateurs(const TypeGroupeUtilisateurs& aGroupe);
bool SupprimerGroupeUtilisateursCourant(bool aSauver);
void SupprimerTousGroupesUtilisateurs();
bool SelectionnerGroupeUtilisateurs(uint32_t aIdent);
bool SelectionnerGroupeUtilisateursParNom(const std::string& aNom);  // cut to 32
bool EstGroupeAdministration();
bool GroupeUtilisateursNonAffecte();
// Makes the administration user profile current: the first profile of Genre 0 in insertion order,
// remembered on the first success and looked for again once it is gone.
bool SelectionnerGroupeAdministration();

// ---- Server profiles.
// The defaults of a new server profile: all zero, Marque 1.
void InitialiserProfilServeur(TypeProfilServeur& aProfil);
void InitialiserProfilServeurCourant();
// A new profile with aProfil's Nom, PortTcp, Option1 and Option2; False when the name or the port
// text is taken.
bool CreerProfilServeur(const TypeProfilServeur& aProfil);
// The edit of a screen or a client: what a loaded or published base fixes is kept (see the source).
bool ModifierProfilServeur(const TypeProfilServeur& aProfil);
// Writes aProfil over the stored profile of the same identifier, as it is.
bool ModifierProfilServeurBase(const TypeProfilServeur& aProfil);
bool SupprimerProfilServeurCourant(bool aSauver);
void SupprimerTousProfilsServeur();
bool SelectionnerProfilServeur(uint32_t aIdent);
bool SelectionnerProfilServeurParNom(const std::string& aNom);  // cut to 32
// The address a data server announces for aProfil: a loopback address stands for the host's first
// IPv4 address. Accepted (True, aProfil.AdresseServeur := it) when aProfil already holds that IPv4
// address or holds no address at all.
bool EnregistrerAdresseServeur(TypeProfilServeur& aProfil, const sockaddr_in& aAdresse);
// A TCP port for a new server profile: aPortParDefaut when there is none; otherwise one above the
// highest port in use (at least 49153), or one below the lowest when 65535 is taken, or the first
// free one from the lowest up. Positions are kept.
uint16_t ProposerPortProfilServeur(uint16_t aPortParDefaut);
bool ParcourirProfilsServeur(const TTraitementParcours& aTraitement, void* aDonnee);

// ---- Assignments.
void InitialiserAffectationCourante();
// Refused unless the user profile and the user exist and, for an administration profile, the user
// is a potential administrator; a second assignment for the same (server profile, user) is refused.
bool CreerAffectation(const TypeAffectationUtilisateur& aAffectation);
bool ModifierAffectation(const TypeAffectationUtilisateur& aAffectation);
// Creates the assignment, or changes the user profile of the existing one; nothing when unchanged.
// True when the assignment is as asked (also when it already was).
bool AffecterGroupeUtilisateurs(uint32_t aIdentUtilisateur, uint32_t aIdentGroupe, uint32_t aIdentProfilServeur);
bool SupprimerAffectationCourante(bool aSauver);
void SupprimerToutesAffectations();
// Makes the user profile assigned to (user, server profile) current (the administration profile for
// the supervisor); the assignment stays current, the users' position is kept.
bool SelectionnerGroupeAffecte(uint32_t aIdentUtilisateur, uint32_t aIdentProfilServeur);
// Whether an assignment names the user.
bool ChercherAffectationUtilisateur(uint32_t aIdentUtilisateur);
bool ParcourirAffectations(const TTraitementParcours& aTraitement, void* aDonnee);

// ---- What a record must be to stand in the directory: one rule for the load of a file
// (SectionsBaseUtilisateurs.h) and for every edit, so that no edit is ever acknowledged that the next
// load would not keep. The answer is why the record cannot stand (French, for the log and the load's
// failure), empty when it can: identifier 0; an empty code (users) or name (user profiles, server
// profiles); for an assignment, a server profile, user profile or user that the directory does not
// hold. A record that a unique key already names is refused by the tables' indexes, at the load as at
// an edit.
std::string DefautEnregistrement(const TypeUtilisateur& aUtilisateur);
std::string DefautEnregistrement(const TypeGroupeUtilisateurs& aGroupe);
std::string DefautEnregistrement(const TypeProfilServeur& aProfil);
std::string DefautEnregistrement(const TypeAffectationUtilisateur& aAffectation);
// What an edit may not write besides (a record read from a file is not judged by it): a name or code
// holding a control character (EstCaractereControle, Windows1252.h): a user's name and code, a user
// profile's name, a server profile's name, TCP port text and machine name. Only the texts the edit
// changes count, so that a record stored before this rule can still be edited, and renamed. Empty
// when the edit may be made.
std::string DefautTextesEdition(const TypeUtilisateur& aNouveau, const TypeUtilisateur* aStocke);
std::string DefautTextesEdition(const TypeGroupeUtilisateurs& aNouveau, const TypeGroupeUtilisateurs* aStocke);
std::string DefautTextesEdition(const TypeProfilServeur& aNouveau, const TypeProfilServeur* aStocke);
// The last edit the rules above refused, and why (the screens' box). Counted like the refusals of a
// failed save, apart from them.
uint64_t NombreRefusRegle();
const std::string& RaisonDernierRefusRegle();

// ---- The current record kept across a scope.
// Saves a table's current record (its number; its buffer, which may hold an edit or a search key not
// yet stored; XiStatut) and gives it back when the scope ends. The buffer and the status come back
// only when nothing was written to the directory meanwhile (Generation): after a write the record is
// read again as stored, and a record deleted meanwhile leaves none current. The current index is not
// kept. Scopes nest; main thread only.
class TCourantGarde {
 public:
  explicit TCourantGarde(TypeTableBaseUtilisateurs aTable);
  ~TCourantGarde();
  TCourantGarde(const TCourantGarde&) = delete;
  TCourantGarde& operator=(const TCourantGarde&) = delete;

 private:
  uint8_t* FTable;
  TypeTableBaseUtilisateurs FTableNumero;
  std::vector<uint8_t> FTampon;
  uint64_t FGeneration;
  int32_t FStatut;
};

// ---- Refusals by a failed save.
// How many operations a failed save refused since the program started (a caller compares the count
// before and after its edits), and why the last one was: "Le fichier des utilisateurs n'a pas pu être
// enregistré (<the system's reason>)", for the refusal's box or message.
uint64_t NombreRefusEnregistrement();
const std::string& RaisonDernierRefus();

// Runs aCorps as one operation of the directory (an import: Delete-alls, then a file's records): what
// it changes is saved once when it ends, when a change asked for a save or DemanderEnregistrement
// did; told only once on disk; undone whole when that save fails (False, counted and explained as
// above; not logged when the outermost operation's caller says, with aJournaliserRefus False, that it
// logs the refusal itself, once, as what it was). Otherwise aCorps's answer.
bool EnUneOperation(const std::function<bool()>& aCorps, bool aJournaliserRefus = true);
void DemanderEnregistrement();

// ---- Built-in accounts and settings.
// The text the built-in accounts receive when they are created (empty: the default password); then
// the user-profile and user tables are emptied as by the Delete-all routines and made anew.
void DefinirMotDePasseComptesInternes(const std::string& aMotDePasse);
// The default password: the setting, or the built-in text.
std::string MotDePasseParDefaut();
// Whether the default password is the built-in text (the setting is missing, or gives it).
bool MotDePasseParDefautIntegre();
// The codes of the users whose password is the built-in text of the default password, whatever the
// setting now says, in insertion order: the built-in text is known to all, so such an account opens
// with it, or with the empty password while the setting keeps it.
std::vector<std::string> ComptesAuMotDePasseIntegre();
// The codes of the users that the empty password opens (VerifierLogin's rule, and the server's keys':
// a stored password that is empty, or is the default password as the setting now gives it, counts as
// no password), in insertion order.
std::vector<std::string> ComptesOuvertsParMotDePasseVide();
// The translated names of the three standard user profiles, read at initialisation.
const std::string& NomGroupeAdministration();
const std::string& NomGroupeModification();
const std::string& NomGroupeConsultation();

// ---- Subscribers and hooks.
TypeAbonnementBaseUtilisateurs AjouterNotificationUtilisateurs(TypeNotifierChangementUtilisateurs aNotifier);
// While a user's modification is told to the subscribers: the user as it stood before (its code before
// a rename); null at any other time.
const TypeUtilisateur* UtilisateurAvantModification();
TypeAbonnementBaseUtilisateurs AjouterNotificationGroupesUtilisateurs(
    TypeNotifierChangementGroupesUtilisateurs aNotifier);
TypeAbonnementBaseUtilisateurs AjouterNotificationProfilsServeurs(TypeNotifierChangementProfilsServeurs aNotifier);
TypeAbonnementBaseUtilisateurs AjouterNotificationAffectationsUtilisateurs(
    TypeNotifierChangementAffectationsUtilisateurs aNotifier);
// Removes that subscription from whichever list holds it; anything else changes nothing.
void RetirerNotification(TypeAbonnementBaseUtilisateurs aAbonnement);
// The table's two hook slots; the directory calls the first at the end of every load, never the
// second.
void DefinirCrochets(TypeTableBaseUtilisateurs aTable, TCrochetBaseUtilisateurs aFinChargement,
                     TCrochetBaseUtilisateurs aSecond);

// ---- Loading (netctrls.h, SectionsBaseUtilisateurs.h).
// While set, nothing is saved.
bool EnChargement();
void DefinirEnChargement(bool aEnChargement);
uint32_t Compteur(TypeTableBaseUtilisateurs aTable);
void DefinirCompteur(TypeTableBaseUtilisateurs aTable, uint32_t aValeur);
// A number that changes with every write to the directory's tables (a record added, changed or
// deleted, told or not, a table made or freed): what is derived from the directory is still right
// while it has not changed. Any thread may read it (a network loop checks a snapshot it holds).
uint64_t Generation();
// Raises each counter to the table's highest identifier when it is below it.
void AjusterCompteurs();
// Inserts a record read from a file as it is, without notification. Answers why it was not added
// (DefautEnregistrement, or the unique key another record already holds), empty when it was.
std::string AjouterUtilisateurCharge(const TypeUtilisateur& aUtilisateur);
std::string AjouterGroupeUtilisateursCharge(const TypeGroupeUtilisateurs& aGroupe);
std::string AjouterProfilServeurCharge(const TypeProfilServeur& aProfil);
std::string AjouterAffectationChargee(const TypeAffectationUtilisateur& aAffectation);
// The end of every load: the server profiles' hook; the built-in accounts, then the users' hook; the
// administration profile, then the user profiles' hook; the assignments' hook. TablesVides, indexed by
// TypeTableBaseUtilisateurs, tells which tables held no record once the file had been read. Answers
// which built-in accounts it had to make (the caller says so when the directory was not a new one).
struct TComptesInternesCrees {
  bool Superviseur = false;
  bool Interne = false;
};
TComptesInternesCrees TerminerChargement(const std::array<bool, 4>& aTablesVides);

// ---- Seams of the host, for the port proposal and the address step. Null restores the system's.
// The port of a TCP service name; False when the name is unknown.
using TResolveurServiceTcp = std::function<bool(const std::string& aNom, uint16_t& aPort)>;
void DefinirResolveurServiceTcp(TResolveurServiceTcp aResolveur);
// The host's first IPv4 address other than a loopback one (s_addr form); False when it has none.
using TAdresseLocale = std::function<bool(uint32_t& aAdresse)>;
void DefinirAdresseLocale(TAdresseLocale aAdresseLocale);

}  // namespace BaseUtilisateurs

}  // namespace kz
