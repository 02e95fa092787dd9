/*
 * Reads, writes and deletes settings under one key path, FRacine, in two roots of the process's
 * store, the machine's and the user's. The public calls reduce to a few shared routines that clear
 * the error flag, call the store and record a failure for MessageErreur. Reads can layer the two
 * roots by priority, while writes and deletions that name no root act on the user's root and then
 * the machine's. Refused reads and writes are also journaled, with a state per root that keeps
 * repeated reads from repeating the line. The last part reads text settings and can hold them for
 * the run, under a mutex.
 */
#include "framework/VCLRegis.h"

#include <array>
#include <atomic>
#include <mutex>
#include <utility>
#include <vector>

#include "platform/os/JournalMessages.h"
#include "platform/os/Repertoires.h"
#include "platform/rtl/Octets.h"

namespace kz {

KZ_IMPLEMENTER_CLASSE(TRegistre)

namespace {

// What the registry call of the original declared available: 255 bytes for a text, 4 for an integer.
constexpr std::size_t CapaciteChaine = 255;
constexpr std::size_t CapaciteEntier = 4;

// What was last said of each root: nothing, that it cannot be read (until a read of it succeeds), or
// that it is skipped as another account's (until a read finds it readable or failing).
enum TypeEtatSignale : uint8_t { ES_Rien, ES_Illisible, ES_Ignoree };
// Index 0 is the machine's root, 1 the user's. Static storage starts both at zero, which is
// ES_Rien.
std::atomic<uint8_t> EtatSignale[2];

std::atomic<uint8_t>& SignaleePour(TypeRacineRegistre Racine) { return EtatSignale[Racine == RR_Machine ? 0 : 1]; }

// A read of the key Cle that the store refused (RG_EchecAcces), or one it answered.
void SignalerLecture(TypeRacineRegistre Racine, const std::string& Cle, TypeResultatRegistre Resultat) {
  // Any result but a refusal, an absent key included, counts as an answer. It resets the state
  // unless the root is skipped, so a failure that comes back later is journaled again.
  if (Resultat != RG_EchecAcces) {
    SignalerRacineIgnoree(Racine);
    return;
  }
  // exchange stores the new state and returns the old one in a single step, so when several
  // threads fail together only one writes the line. Relaxed order is enough because the state
  // guards no other data.
  if (SignaleePour(Racine).exchange(ES_Illisible, std::memory_order_relaxed) == ES_Illisible) return;
  Journaliser(NJ_Avertissement, "Magasin de paramètres : lecture de [" + Cle + "] impossible, " +
                                    RaisonEchecRegistre(Racine) +
                                    ". Les réglages lus maintenant y prennent leur valeur par défaut ; ceux retenus "
                                    "au démarrage restent en vigueur.");
}

// A write of the key Cle that the store refused. A root this account may not write (an ordinary user
// and the machine's root) is no fault: the line says where the value did not go, below the warnings.
void SignalerEcriture(TypeRacineRegistre Racine, const std::string& Cle, TypeResultatRegistre Resultat) {
  // Other failure codes are not journaled; they reach the caller through Echec.
  if (Resultat != RG_EchecAcces) return;
  if (RegistreProcessus().EcritureInterdite(Racine))
    Journaliser(NJ_Info, "Magasin de paramètres : [" + Cle + "] n'est pas enregistré dans la racine " +
                             (Racine == RR_Machine ? "de la machine" : "de l'utilisateur") +
                             ", que ce compte n'a pas le droit d'écrire (" + RaisonEchecRegistre(Racine) + ").");
  else
    Journaliser(NJ_Erreur, "Magasin de paramètres : enregistrement de [" + Cle + "] impossible, " +
                               RaisonEchecRegistre(Racine) + ".");
}

}  // namespace

std::string NomRacineRegistre(TypeRacineRegistre Racine) {
  return Racine == RR_Machine ? "la racine de la machine" : "la racine de l'utilisateur";
}

std::string RaisonEchecRegistre(TypeRacineRegistre Racine) {
  std::string Raison = RegistreProcessus().RaisonEchec(Racine);
  // The store's own reason is preferred; the root's file is named only when the store gives none.
  if (Raison.empty()) Raison = Citer(CheminDepuisSysteme(FichierRegistre(Racine))) + " est illisible";
  return Raison;
}

void SignalerRacineIgnoree(TypeRacineRegistre Racine) {
  const std::string Raison = RegistreProcessus().RacineIgnoree(Racine);
  // An empty reason means the root is not skipped. Clearing the state here lets a later skip or
  // failure be reported anew.
  if (Raison.empty()) {
    SignaleePour(Racine).store(ES_Rien, std::memory_order_relaxed);
    return;
  }
  // Repeated reads of a skipped root give one line. A root last reported as unreadable still gets
  // this one, since its state differs.
  if (SignaleePour(Racine).exchange(ES_Ignoree, std::memory_order_relaxed) == ES_Ignoree) return;
  Journaliser(NJ_Info, "Magasin de paramètres : " + NomRacineRegistre(Racine) +
                           ", que ce compte n'a pas le droit de lire, est ignorée (" + Raison +
                           ") : les réglages viennent de " +
                           NomRacineRegistre(Racine == RR_Machine ? RR_Utilisateur : RR_Machine) +
                           " et des valeurs par défaut, et rien n'y est enregistré.");
}

TRegistre::TRegistre(TObject* Proprietaire) { (void)Proprietaire; }

void TRegistre::Echec(std::string Message) {
  FErreur = true;
  FMessageErreur = std::move(Message);
  // The message is already complete, so MessageErreur must return it as it stands instead of
  // building one from an earlier failed read.
  FLectureRatee = TLectureRatee::Aucune;
}

// Keeps only the parts of the message and leaves the formatting to MessageErreur, so a failed read
// whose message is not asked for builds no text. The path is kept apart from FRacine, which may
// have changed by the time the message is read.
void TRegistre::EchecLecture(TLectureRatee Genre, const TypeNomCle& NomValeur) {
  FErreur = true;
  FLectureRatee = Genre;
  FRacineRatee = FRacine;
  FNomRate = NomValeur;
}

// Builds the text of a pending read failure on the first call, then marks it done so that later
// calls return the stored text. Although const, it changes fields, so threads sharing one object
// must lock around it.
const std::string& TRegistre::MessageErreur() const {
  switch (FLectureRatee) {
    case TLectureRatee::Ouverture:
      FMessageErreur = "OpenKey failed for path " + Citer(FRacineRatee.Vue());
      break;
    case TLectureRatee::Valeur:
      FMessageErreur = "Key " + Citer(FNomRate.Vue()) + " not found in path " + Citer(FRacineRatee.Vue());
      break;
    case TLectureRatee::Aucune:
      break;
  }
  FLectureRatee = TLectureRatee::Aucune;
  return FMessageErreur;
}

// One elementary read: the value's bytes when the key opens and the value fits.
bool TRegistre::Lire(TypeRacineRegistre Racine, const TypeNomCle& NomValeur, std::size_t Capacite,
                     std::string& Octets) {
  // Only the flag is cleared. The message of an earlier failure stays, so MessageErreur speaks of
  // the latest operation only while the flag is set.
  FErreur = false;
  TValeurRegistre Valeur;
  const TypeResultatRegistre Resultat = RegistreProcessus().LireValeur(Racine, FRacine, NomValeur, Valeur);
  SignalerLecture(Racine, FRacine, Resultat);
  // These results concern the key itself, so the message names the path alone; the failures below
  // also name the value.
  if (Resultat == RG_CleAbsente || Resultat == RG_EchecAcces || Resultat == RG_Invalide) {
    EchecLecture(TLectureRatee::Ouverture, NomValeur);
    return false;
  }
  // A value over the capacity is refused whole, not cut: an integer read, limited to 4 bytes,
  // fails on 5 and yields the default.
  if (Resultat != RG_Succes || Valeur.Donnees.size() > Capacite) {
    EchecLecture(TLectureRatee::Valeur, NomValeur);
    return false;
  }
  Octets = std::move(Valeur.Donnees);
  return true;
}

// Sets no capacity limit and leaves FErreur as it was: the caller judges by the returned code and
// checks the value's type itself.
TypeResultatRegistre TRegistre::LireValeurTypee(TypeRacineRegistre Racine, const TypeNomCle& NomValeur,
                                                TValeurRegistre& Valeur) const {
  const TypeResultatRegistre Resultat =
      RegistreProcessus().LireValeur(Racine, FRacine.Chaine(), NomValeur.Chaine(), Valeur);
  SignalerLecture(Racine, FRacine, Resultat);
  return Resultat;
}

std::string TRegistre::LireChaineRacine(TypeRacineRegistre Racine, const TypeNomCle& NomValeur,
                                        const std::string& Defaut) {
  std::string Octets;
  if (!Lire(Racine, NomValeur, CapaciteChaine, Octets)) return Defaut;
  // The text ends at the first zero byte, as in the zero-filled buffer of the original.
  const std::size_t Zero = Octets.find('\0');
  if (Zero != std::string::npos) Octets.resize(Zero);
  return Octets;
}

int32_t TRegistre::LireEntierRacine(TypeRacineRegistre Racine, const TypeNomCle& NomValeur, int32_t Defaut) {
  std::string Octets;
  if (!Lire(Racine, NomValeur, CapaciteEntier, Octets)) return Defaut;
  // A value of fewer than 4 bytes reads zero-extended.
  std::array<uint8_t, 4> Entier{};
  // Bytes fill the array from index 0 and the rest stay zero: a stored 2C 01 becomes 2C 01 00 00.
  // The value's type is not checked, so a text of up to 4 bytes is read as a number too.
  for (std::size_t K = 0; K < Octets.size() && K < Entier.size(); ++K) Entier[K] = static_cast<uint8_t>(Octets[K]);
  return LireI32A(Entier, 0);
}

std::string TRegistre::LireChaineMachine(const TypeNomCle& NomValeur, const std::string& Defaut) {
  return LireChaineRacine(RR_Machine, NomValeur, Defaut);
}

std::string TRegistre::LireChaineUtilisateur(const TypeNomCle& NomValeur, const std::string& Defaut) {
  return LireChaineRacine(RR_Utilisateur, NomValeur, Defaut);
}

int32_t TRegistre::LireEntierMachine(const TypeNomCle& NomValeur, int32_t Defaut) {
  return LireEntierRacine(RR_Machine, NomValeur, Defaut);
}

int32_t TRegistre::LireEntierUtilisateur(const TypeNomCle& NomValeur, int32_t Defaut) {
  return LireEntierRacine(RR_Utilisateur, NomValeur, Defaut);
}

std::string TRegistre::LireChaine(const TypeNomCle& NomValeur, const std::string& Defaut, uint8_t Priorite) {
  switch (Priorite) {
    case 0:
      // The inner call runs first, and its result serves as the default of the outer one, so the
      // user's value wins. With the machine's value "A", none for the user and "B" as Defaut, the
      // result is "A". FErreur then tells of the user's read, though a value was found.
      return LireChaineUtilisateur(NomValeur, LireChaineMachine(NomValeur, Defaut));
    case 1:
      return LireChaineMachine(NomValeur, LireChaineUtilisateur(NomValeur, Defaut));
    default:
      // Any other priority reads neither root and leaves FErreur as it was.
      return Defaut;
  }
}

int32_t TRegistre::LireEntier(const TypeNomCle& NomValeur, int32_t Defaut, uint8_t Priorite) {
  // Same nesting as LireChaine: 0 lets the user's value win, 1 the machine's, and Defaut comes
  // back only when both reads fail.
  switch (Priorite) {
    case 0:
      return LireEntierUtilisateur(NomValeur, LireEntierMachine(NomValeur, Defaut));
    case 1:
      return LireEntierMachine(NomValeur, LireEntierUtilisateur(NomValeur, Defaut));
    default:
      return Defaut;
  }
}

void TRegistre::Ecrire(TypeRacineRegistre Racine, const TypeNomCle& NomValeur, const TValeurRegistre& Valeur) {
  FErreur = false;
  IRegistre& Registre = RegistreProcessus();
  // The key is created ahead of the value, so a caller can write under a path that does not exist
  // yet. A failure here ends the call with nothing written.
  if (const TypeResultatRegistre R = Registre.CreerCle(Racine, FRacine); R != RG_Succes) {
    SignalerEcriture(Racine, FRacine, R);
    Echec("CreateKey failed for path " + Citer(FRacine.Vue()));
    return;
  }
  if (const TypeResultatRegistre R = Registre.EcrireValeur(Racine, FRacine, NomValeur, Valeur); R != RG_Succes) {
    SignalerEcriture(Racine, FRacine, R);
    Echec("RegSetValueEx failed for path " + Citer(FRacine.Vue()) + " key " + Citer(NomValeur.Vue()));
  }
}

void TRegistre::EcrireChaineMachine(const TypeNomCle& NomValeur, const TypeNomCle& Valeur) {
  Ecrire(RR_Machine, NomValeur, {VR_Chaine, Valeur.Chaine()});
}

void TRegistre::EcrireChaineUtilisateur(const TypeNomCle& NomValeur, const TypeNomCle& Valeur) {
  Ecrire(RR_Utilisateur, NomValeur, {VR_Chaine, Valeur.Chaine()});
}

void TRegistre::EcrireEntierMachine(const TypeNomCle& NomValeur, int32_t Valeur) {
  Ecrire(RR_Machine, NomValeur, ValeurRegistreEntier(Valeur));
}

void TRegistre::EcrireEntierUtilisateur(const TypeNomCle& NomValeur, int32_t Valeur) {
  Ecrire(RR_Utilisateur, NomValeur, ValeurRegistreEntier(Valeur));
}

void TRegistre::EcrireChaine(const TypeNomCle& NomValeur, const TypeNomCle& Valeur) {
  // The second write is tried whatever the first gave. Each one resets FErreur, so afterwards the
  // flag tells of the machine's root; the same holds for the other calls that act on both roots.
  EcrireChaineUtilisateur(NomValeur, Valeur);
  EcrireChaineMachine(NomValeur, Valeur);
}

void TRegistre::EcrireEntier(const TypeNomCle& NomValeur, int32_t Valeur) {
  EcrireEntierUtilisateur(NomValeur, Valeur);
  EcrireEntierMachine(NomValeur, Valeur);
}

void TRegistre::EcrireGroupeRacine(TypeRacineRegistre Racine, std::vector<TChangementValeur> Changements) {
  FErreur = false;
  for (TChangementValeur& C : Changements) {
    // Names and texts pass through TypeNomCle so that a group stores them in the same form as the
    // single writes, whose parameters have that type. Changements is a by-value copy, so the
    // caller's list is not altered.
    C.Nom = TypeNomCle(C.Nom).Chaine();
    if (!C.Supprimer && C.Valeur.Type == VR_Chaine) C.Valeur.Donnees = TypeNomCle(C.Valeur.Donnees).Chaine();
  }
  // The whole list goes to the store in one call, with no CreerCle before it, and a failure
  // message names the path but no value.
  if (const TypeResultatRegistre R = RegistreProcessus().EcrireGroupe(Racine, FRacine, Changements); R != RG_Succes) {
    SignalerEcriture(Racine, FRacine, R);
    Echec("RegSetValueEx failed for path " + Citer(FRacine.Vue()));
  }
}

void TRegistre::EcrireGroupeMachine(const std::vector<TChangementValeur>& Changements) {
  EcrireGroupeRacine(RR_Machine, Changements);
}

void TRegistre::EcrireGroupeUtilisateur(const std::vector<TChangementValeur>& Changements) {
  EcrireGroupeRacine(RR_Utilisateur, Changements);
}

void TRegistre::EcrireGroupe(const std::vector<TChangementValeur>& Changements) {
  EcrireGroupeUtilisateur(Changements);
  EcrireGroupeMachine(Changements);
}

// A failed deletion shows only in FErreur and its message; unlike a write, it is not journaled.
// The key is opened first so that the message can tell an unreachable path from a subkey that
// could not be deleted.
void TRegistre::Supprimer(TypeRacineRegistre Racine, const TypeNomCle& NomSousCle) {
  FErreur = false;
  IRegistre& Registre = RegistreProcessus();
  if (Registre.OuvrirCle(Racine, FRacine) != RG_Succes) {
    Echec("OpenKey failed for path " + Citer(FRacine.Vue()));
    return;
  }
  // A subkey name made of separators only would name `Racine` itself, which is not a subkey.
  const std::string SousCle = NomSousCle;
  const bool Vide = SousCle.find_first_not_of('\\') == std::string::npos;
  // Vide is tested first, so the store is not called at all for such a name. With FRacine "A\B"
  // and the subkey "C", the path passed is "A\B\C".
  if (Vide || Registre.SupprimerCle(Racine, FRacine.Chaine() + '\\' + SousCle) != RG_Succes)
    Echec("RegDeleteKey failed for path " + Citer(FRacine.Vue()) + " key " + Citer(NomSousCle.Vue()));
}

void TRegistre::SupprimerCleMachine(const TypeNomCle& NomSousCle) { Supprimer(RR_Machine, NomSousCle); }

void TRegistre::SupprimerCleUtilisateur(const TypeNomCle& NomSousCle) { Supprimer(RR_Utilisateur, NomSousCle); }

void TRegistre::SupprimerCle(const TypeNomCle& NomSousCle) {
  SupprimerCleUtilisateur(NomSousCle);
  SupprimerCleMachine(NomSousCle);
}

void TRegistre::SupprimerValeurRacine(TypeRacineRegistre Racine, const TypeNomCle& NomValeur) {
  FErreur = false;
  IRegistre& Registre = RegistreProcessus();
  if (Registre.OuvrirCle(Racine, FRacine) != RG_Succes) {
    Echec("OpenKey failed for path " + Citer(FRacine.Vue()));
    return;
  }
  // Reached only when the key opened, so this failure concerns the value and its message names it.
  if (Registre.SupprimerValeur(Racine, FRacine, NomValeur) != RG_Succes)
    Echec("RegDeleteValue failed for path " + Citer(FRacine.Vue()) + " key " + Citer(NomValeur.Vue()));
}

void TRegistre::SupprimerValeurMachine(const TypeNomCle& NomValeur) { SupprimerValeurRacine(RR_Machine, NomValeur); }

void TRegistre::SupprimerValeurUtilisateur(const TypeNomCle& NomValeur) {
  SupprimerValeurRacine(RR_Utilisateur, NomValeur);
}

void TRegistre::SupprimerValeur(const TypeNomCle& NomValeur) {
  SupprimerValeurUtilisateur(NomValeur);
  SupprimerValeurMachine(NomValeur);
}

namespace {

// The text settings held for the run (RetenirParametresTexte).
struct TParametresRetenus {
  // Guards both fields below, which calls from several threads may share.
  std::mutex Verrou;
  bool Retenir = false;
  // Entries are found by the address of the descriptor, not by its name, so a descriptor must stay
  // alive and in place while its value is held.
  std::vector<std::pair<const TParametreStockeTexte*, std::string>> Valeurs;
};

TParametresRetenus& ParametresRetenus() {
  static TParametresRetenus Retenus;
  return Retenus;
}

}  // namespace

// Answers with the held value when there is one; otherwise reads the machine's root and falls back
// on Parametre.Defaut when the read fails or the value is refused. Refus receives the text and
// returns null to accept it, or the reason for refusing it.
std::string LireParametreTexte(const TParametreStockeTexte& Parametre, const char* (*Refus)(const std::string&)) {
  TParametresRetenus& Retenus = ParametresRetenus();
  std::unique_lock Garde(Retenus.Verrou);
  for (const auto& [Retenu, Valeur] : Retenus.Valeurs)
    if (Retenu == &Parametre) return Valeur;
  const bool Retenir = Retenus.Retenir;
  // The lock is dropped during the read, the call to Refus and the journal line, so that they do
  // not hold up other threads. Two threads may then add the same setting; the search above answers
  // with the first entry.
  Garde.unlock();

  TRegistre Registre;
  Registre.SetRacine(Parametre.Cle);
  TValeurRegistre Lue;
  std::string Valeur = Parametre.Defaut;
  const TypeResultatRegistre Resultat = Registre.LireValeurTypee(RR_Machine, Parametre.Nom, Lue);
  if (Resultat == RG_Succes) {
    // Refus is asked only about texts. Null accepts the value; any other pointer leads to the
    // warning and leaves the default in Valeur.
    const char* Pourquoi = Lue.Type != VR_Chaine ? "" : Refus(Lue.Donnees);
    if (!Pourquoi) {
      Valeur = std::move(Lue.Donnees);
    } else {
      const std::string Motif =
          *Pourquoi ? std::string(Pourquoi)
                    : std::string(Lue.Type == VR_Entier ? "un entier" : "des octets") + ", pas un texte";
      Journaliser(NJ_Avertissement, "Magasin de paramètres : la valeur " + Citer(Parametre.Nom) + " de " +
                                        Citer(CheminDepuisSysteme(FichierRegistre(RR_Machine))) + " [" + Parametre.Cle +
                                        "] est inutilisable (" + Motif +
                                        ") ; elle est ignorée, sa valeur par défaut sert.");
    }
  }
  // The default is held too when it had to serve, so its warning is not repeated and a later
  // change in the store has no effect while values are held.
  if (Retenir) {
    Garde.lock();
    Retenus.Valeurs.emplace_back(&Parametre, Valeur);
  }
  return Valeur;
}

void RetenirParametresTexte(bool Retenir) {
  TParametresRetenus& Retenus = ParametresRetenus();
  const std::lock_guard Garde(Retenus.Verrou);
  Retenus.Retenir = Retenir;
  // Turning holding on reads nothing: each setting is held from its next read. Turning it off
  // drops the held values, so the next read goes back to the store.
  if (!Retenir) Retenus.Valeurs.clear();
}

}  // namespace kz
