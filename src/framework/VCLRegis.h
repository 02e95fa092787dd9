#pragma once
// TRegistre: the system's one way into the settings store (platform/os/Registre.h), which stands for
// the Windows registry.
//
// Every operation works on the key `Racine` below the machine root or the user root. A read that
// fails answers its default; a write creates the key when missing; nothing raises. Each elementary
// access first clears `Erreur`; a failure sets it and puts the message in `MessageErreur`, which a
// success does not clear. The two-root operations run two accesses, so `Erreur` then tells the outcome
// of the second one only.
//
// Limits kept from the registry calls of the original: value names, written texts and `Racine` are
// short strings (cut to 255 bytes); a value of more than 255 bytes cannot be read as a string, nor one
// of more than 4 bytes as an integer (the default is answered, with the not-found message). The
// value's stored type is not checked: a read takes its bytes as they are.
//
// Reads open the key for reading only, so the machine root can be read without the right to write
// there. The store used is the process's (RegistreProcessus), looked up at each access.
//
// A root the store cannot read (its file damaged, unreadable) is said in the message log at warning
// level, naming the file and the store's reason, the first time a read of it fails and again after a
// read of it succeeded; a write refused is logged each time, with the file and the reason: at error
// level, or at info level when the system refuses this account the write (IRegistre::EcritureInterdite:
// an ordinary user and the machine's root), which is no fault of the root. The read still answers its
// default: a setting that must not fall back to it is read at the start and held (LireParametreTexte
// below). A root the store skips as another account's that this one may not read
// (IRegistre::RacineIgnoree) is no fault either: it reads as an empty root, and the first read that
// finds it so says it once at info level, with the file and whose it is (SignalerRacineIgnoree).
#include <cstdint>
#include <string>
#include <vector>

#include "framework/CatalogueParametres.h"
#include "platform/os/Registre.h"
#include "platform/rtl/ShortString.h"
#include "platform/rtl/System.h"

namespace kz {

using TypeNomCle = ShortString<255>;

class TRegistre : public TObject {
  KZ_CLASSE(TRegistre, TObject)
 public:
  // The owner plays no part here: the creator frees the object.
  explicit TRegistre(TObject* Proprietaire = nullptr);

  std::string Racine() const { return FRacine.Chaine(); }
  void SetRacine(const TypeNomCle& Valeur) { FRacine = Valeur; }
  bool Erreur() const { return FErreur; }
  const std::string& MessageErreur() const;

  std::string LireChaineMachine(const TypeNomCle& NomValeur, const std::string& Defaut);
  std::string LireChaineUtilisateur(const TypeNomCle& NomValeur, const std::string& Defaut);
  int32_t LireEntierMachine(const TypeNomCle& NomValeur, int32_t Defaut);
  int32_t LireEntierUtilisateur(const TypeNomCle& NomValeur, int32_t Defaut);

  // Both roots. Priorite 0: the machine's value is the default of the user read (the user value wins,
  // then the machine's, then Defaut). Priorite 1: the reverse (the machine value wins). Any other
  // value: Defaut, without reading anything.
  std::string LireChaine(const TypeNomCle& NomValeur, const std::string& Defaut, uint8_t Priorite);
  int32_t LireEntier(const TypeNomCle& NomValeur, int32_t Defaut, uint8_t Priorite);

  void EcrireChaineMachine(const TypeNomCle& NomValeur, const TypeNomCle& Valeur);
  void EcrireChaineUtilisateur(const TypeNomCle& NomValeur, const TypeNomCle& Valeur);
  void EcrireEntierMachine(const TypeNomCle& NomValeur, int32_t Valeur);
  void EcrireEntierUtilisateur(const TypeNomCle& NomValeur, int32_t Valeur);
  // The user root, then the machine root.
  void EcrireChaine(const TypeNomCle& NomValeur, const TypeNomCle& Valeur);
  void EcrireEntier(const TypeNomCle& NomValeur, int32_t Valeur);

  // The value NomValeur of `Racine` as stored, with its type, and the store's own answer (RG_Succes,
  // RG_CleAbsente, RG_ValeurAbsente, RG_EchecAcces for a root that cannot be read, said in the log as
  // by every read...), for a caller that checks what it reads. Erreur and MessageErreur are left as
  // they are.
  TypeResultatRegistre LireValeurTypee(TypeRacineRegistre Racine, const TypeNomCle& NomValeur,
                                       TValeurRegistre& Valeur) const;

  // A group of values of `Racine` written, and older values deleted, in one write of the root
  // (IRegistre::EcrireGroupe): a reader sees the whole group or none of it. Names and texts are cut as
  // by the single writes.
  void EcrireGroupeMachine(const std::vector<TChangementValeur>& Changements);
  void EcrireGroupeUtilisateur(const std::vector<TChangementValeur>& Changements);
  // The user root, then the machine root.
  void EcrireGroupe(const std::vector<TChangementValeur>& Changements);

  // Deletes the subkey NomSousCle of `Racine` (which must have no subkeys of its own).
  void SupprimerCleMachine(const TypeNomCle& NomSousCle);
  void SupprimerCleUtilisateur(const TypeNomCle& NomSousCle);
  // The user root, then the machine root.
  void SupprimerCle(const TypeNomCle& NomSousCle);

  // Deletes the value NomValeur of `Racine` (the connection settings drop their older values).
  void SupprimerValeurMachine(const TypeNomCle& NomValeur);
  void SupprimerValeurUtilisateur(const TypeNomCle& NomValeur);
  // The user root, then the machine root.
  void SupprimerValeur(const TypeNomCle& NomValeur);

 private:
  bool Lire(TypeRacineRegistre Racine, const TypeNomCle& NomValeur, std::size_t Capacite, std::string& Octets);
  std::string LireChaineRacine(TypeRacineRegistre Racine, const TypeNomCle& NomValeur, const std::string& Defaut);
  int32_t LireEntierRacine(TypeRacineRegistre Racine, const TypeNomCle& NomValeur, int32_t Defaut);
  void Ecrire(TypeRacineRegistre Racine, const TypeNomCle& NomValeur, const TValeurRegistre& Valeur);
  void EcrireGroupeRacine(TypeRacineRegistre Racine, std::vector<TChangementValeur> Changements);
  void Supprimer(TypeRacineRegistre Racine, const TypeNomCle& NomSousCle);
  void SupprimerValeurRacine(TypeRacineRegistre Racine, const TypeNomCle& NomValeur);
  void Echec(std::string Message);
  // A read that failed: its message is written when asked for. Most settings are read for their
  // default, missing from the store, and nobody asks.
  enum class TLectureRatee : uint8_t { Aucune, Ouverture, Valeur };
  void EchecLecture(TLectureRatee Genre, const TypeNomCle& NomValeur);

  TypeNomCle FRacine;
  bool FErreur = false;
  mutable std::string FMessageErreur;
  // The failed read whose message is still to be written, with the names it gives.
  mutable TLectureRatee FLectureRatee = TLectureRatee::Aucune;
  TypeNomCle FRacineRatee, FNomRate;
};

// "la racine de la machine" or "la racine de l'utilisateur", as the log's lines name a root.
std::string NomRacineRegistre(TypeRacineRegistre Racine);
// Why the store could not reach the root at its last failed access, naming its file or folder (the
// store's reason; "<file> est illisible" when it gave none).
std::string RaisonEchecRegistre(TypeRacineRegistre Racine);

// Says at info level, once while it stays so, that the store skipped the root at its last read as
// another account's that this one may not read, naming the file and whose it is; nothing otherwise.
// The reads call it; the controller's start too, once it checked the roots.
void SignalerRacineIgnoree(TypeRacineRegistre Racine);

// ---- Text settings read checked, and held for the run.
//
// The machine root's text setting Parametre (a key, a password: a secret), checked: a value stored
// with another type than a text, or one Refus refuses (it answers why, null to take the text), is set
// aside with a warning naming the store's file, the key, the value and why (never the text itself),
// and the setting's default serves; so does a root that cannot be read (said by the read, above).
// While the settings are held, the value the first read took is answered from then on and the store
// is not read again: a store damaged, mended or changed while the program runs changes none of them.
// The system never writes these settings, so nothing replaces a value held. Any thread.
std::string LireParametreTexte(const TParametreStockeTexte& Parametre, const char* (*Refus)(const std::string&));
// Held from now: the next read of each setting is kept for the rest of the run (the controller's start
// reads them all once the store is checked). False lets every value go, and reads again (tests).
void RetenirParametresTexte(bool Retenir);

}  // namespace kz
