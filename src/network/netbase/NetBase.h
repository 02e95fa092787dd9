#pragma once
// A network base: the network data objects of a product (CustomNetDonnee.h) stored in network files
// (NetFichier.h), one file per extension, all named after the base's path. It reads and writes its
// files in turn, keeps the version read from their headers and converts itself when it changes, saves
// and restores the state of its tables, verifies them, renames the whole base, and answers the
// control of its opening (IControleBase) through its control object.
//
// Ownership: the base owns its files (files made by ObtenirFichier, the control file among them when
// the product makes it that way). It lists its data objects without owning them: their creator frees
// them, and a data object that goes takes itself out of its base and its file. The control object is
// dropped, not freed (it is one of the files); the parameters interface is released, not freed.
//
// Main thread only.
#include <cstdint>
#include <string>
#include <vector>

#include "framework/ObjetEvent.h"
#include "framework/OptionsVerification.h"
#include "framework/Version.h"
#include "network/netbase/I_ControleBase.h"
#include "network/netbase/I_NetFichier.h"

namespace kz {

class TNetFichier;
class TCustomNetDonnee;
class TCustomNetTable;
class TAssociationStringObject;
class TArrayOfBit;
class TVerifiableDelegue;

// The base's events, allocated by the module's initialisation in this order. The data is the base
// (a TObject*) unless said otherwise.
extern TypeEventId EvtNetBaseAvantLecture;
extern TypeEventId EvtNetBaseApresLecture;
extern TypeEventId EvtNetBaseLectureFichier;   // data: the file about to be read
extern TypeEventId EvtNetBaseEcritureFichier;  // data: the file about to be written
extern TypeEventId EvtNetBaseRenommee;
extern TypeEventId EvtNetBaseAvantSauvegarde;
extern TypeEventId EvtNetBaseApresSauvegarde;
extern TypeEventId EvtNetBaseAvantRestauration;
extern TypeEventId EvtNetBaseApresRestauration;
extern TypeEventId EvtNetBaseAvantLiberation;
extern TypeEventId EvtNetBaseApresLiberation;
extern TypeEventId EvtNetBaseInterrogationA;  // data: the TParametreInterrogation
extern TypeEventId EvtNetBaseInterrogationB;
void InitialiserEvenementsNetBase();

// Program-wide values of the framework.
// True when the last TNetBase::Lire failed; cleared by the first opening of a control file.
extern bool ErreurLectureBase;
// The highest opening level asked since the control file was opened; 0 once it is closed.
extern uint8_t NiveauOuvertureBase;
// The rank of the application's network base that the data objects consult (0 at start).
extern int32_t IndiceBaseApplication;
// When True, opening a control file does not read its parameters.
extern bool LectureParametresInhibee;

// The current base version of the program (all zero unless a product sets it): files are written with
// it, and versions read are compared with it on their first three parts.
TypeVersion& VersionBaseCourante();
// The version read last from a file header of another version than the base's.
TypeVersion& DerniereVersionBaseLue();

// The states of a base (bits of one byte).
enum TypeEtatNetBase : uint8_t {
  ENB_Lecture = 0,               // during TNetBase::Lire
  ENB_SauvegardeSuspendue = 1,   // the data objects do not journal (checked on the application's base)
  ENB_EchecsOuvertureMuets = 4,  // a file that cannot be opened during a read is not reported
  ENB_SansActualisation = 5,     // the tables do not refresh after loading
  ENB_EnvoiPartiel = 6           // partial sending on every file
};

// The object handed to the subscribers of an interrogation: an option byte they read and an answer
// they fill.
class TParametreInterrogation : public TObjetTemporaire {
  KZ_CLASSE(TParametreInterrogation, TObjetTemporaire)
 public:
  TParametreInterrogation() = default;
  explicit TParametreInterrogation(uint8_t Valeur, bool AvecRamasseMiettes = false)
      : TObjetTemporaire(AvecRamasseMiettes), Option(Valeur) {}

  uint8_t Option = 0;
  int32_t Reponse = 0;
};

// The options of one verification of a base: the run's kind and active options, the base, and one bit
// per table, set for each table that failed.
class TOptionsVerificationBase : public TOptionsVerification {
  KZ_CLASSE(TOptionsVerificationBase, TOptionsVerification)
 public:
  TOptionsVerificationBase() = default;
  TOptionsVerificationBase(TypeGenreVerification Genre, TypeOptionsVerification Options, TNetBase* Base,
                           int32_t NombreTables);
  ~TOptionsVerificationBase() override;

  TNetBase* Base() const { return FBase; }
  TArrayOfBit* Tables() const { return FTables; }

 private:
  TNetBase* FBase = nullptr;
  TArrayOfBit* FTables = nullptr;
};

class TNetBase : public TObjetEvent {
  KZ_CLASSE(TNetBase, TObjetEvent)
 public:
  // Chemin: the base path (the full name of its first file). No file, no data object, no state; the
  // version is the current base version; registered with the verification service.
  explicit TNetBase(const std::string& Chemin = std::string());
  // Leaves the verification service, forgets its data objects, frees its files, releases the
  // parameters, drops the control object, frees the delegates.
  void BeforeDestruction() override;
  ~TNetBase() override;

  // INetFichierParametres (the parameters), IControleBase (the control object), ISessionDeTravail (the
  // session, made on first request from the session class) and IVerifiable (the delegate, whose
  // Verifier is the base's).
  void* GetInterface(const TGUID& Guid) override;

  const std::string& Chemin() const { return FChemin; }
  const TypeVersion& Version() const { return FVersion; }
  uint8_t Etats() const { return FEtats; }
  bool ContientEtat(uint8_t Etat) const { return Etat < 8 && (FEtats & (1u << Etat)) != 0; }
  bool TablesSauvees() const { return FTablesSauvees; }
  TClassRef ClasseFormatterFichier() const { return FClasseFormatterFichier; }
  TObject* ObjetControle() const { return FControle; }

  // --- Files and data objects

  int32_t NombreFichiers() const { return static_cast<int32_t>(FFichiers.size()); }
  // Null past the end.
  TNetFichier* Fichier(int32_t Rang) const;
  // Letter case aside (the user's locale); null when none.
  TNetFichier* FichierParExtension(const std::string& Extension) const;
  // The file of that extension; when there is none, one made with ClasseFichier's virtual constructor,
  // named after the base path (without taking the path's extension) and appended. Donnee, when given,
  // is attached to the base and to the file. REQUIRES: ClasseFichier is a TNetFichier class.
  TNetFichier* ObtenirFichier(const std::string& Extension, TClassRef ClasseFichier, TCustomNetDonnee* Donnee);
  // Names[Donnee's name] := Donnee; a table is appended to the tables and told its rank; the base
  // subscribes to its EvtNetDonneeModification.
  void AjouterDonneeBase(TCustomNetDonnee* Donnee);
  // Takes Donnee out of the names and tables when it is listed there, and out of the base (a data
  // object that goes).
  void RetirerDonneeBase(TCustomNetDonnee* Donnee);
  TCustomNetDonnee* TrouverDonnee(const std::string& Nom) const;
  // Forgets every data object (they stay alive and attached to their files).
  void ViderDonnees();
  // Removes files from the end until one (UnSeul) or none remains. During a read the removed files
  // stay alive until the read ends.
  void GarderFichiers(bool UnSeul);
  int32_t NombreTables() const { return static_cast<int32_t>(FTables.size()); }
  TCustomNetTable* Table(int32_t Rang) const;

  // --- Version and states

  // Called by the database layout after a header: see the version control in NetBase.cpp.
  void SetEnteteBase(const TypeVersion& Version);
  void InclureEtat(uint8_t Etat);
  void ExclureEtat(uint8_t Etat);

  // --- Virtual operations

  bool Notifier(TObject* Emetteur, TypeEventId Evenement, void* Donnee) override;
  virtual TErreur* AvantLectureBase();
  virtual TErreur* ApresLectureBase();
  virtual TErreur* AvantSauvegardeTables();
  virtual TErreur* ApresSauvegardeTables();
  virtual TErreur* AvantRestaurationTables(bool Garder);
  virtual TErreur* ApresRestaurationTables(bool Garder);
  virtual TErreur* AvantLiberationTables();
  virtual TErreur* ApresLiberationTables();
  virtual int32_t InterrogerAbonnesA(TParametreInterrogation* Parametre);
  virtual int32_t InterrogerAbonnesB(TParametreInterrogation* Parametre);
  // Called when a file of another version than the current one is read. Nothing here.
  virtual void ConvertirVersion(const TypeVersion& AncienneVersion);
  virtual void SuspendreVerification(TOptionsVerification* Options, TErreur* Resultat);
  virtual TErreur* TraiterAvantVerifier(TOptionsVerification* Options);
  virtual TErreur* TraiterApresVerifier(TOptionsVerification* Options);
  // Every file in turn (Source: see INetFichier); the first error stops and is returned as it is.
  virtual TErreur* Lire(IFormatter* Source);
  // Every file in turn, the control opened around it when it was closed.
  virtual TErreur* Ecrire(IFormatter* Destination);
  // Deletes every file, stopping at the first that stays; then the base's siblings with an extension
  // of two characters and with ".SPR". Whether every file went.
  virtual bool SupprimerFichiers();
  // The version files are written with: the current base version.
  virtual void EnteteBase(TypeVersion& Version);
  virtual TErreur* SauverTables();
  virtual TErreur* RestaurerTables(bool Garder);
  virtual TErreur* LibererTablesSauvees();
  virtual void PreparerDonnees();
  virtual void TerminerDonnees();
  virtual void ApresLectureDonnees();
  virtual void AvantVerificationDonnees();
  virtual void ApresVerificationDonnees();
  virtual bool EnregistrerSous(const std::string& NomFichier, bool AvecEcriture);
  // The base's verification (its IVerifiable): the chain of the failing steps under one head.
  virtual TErreur* Verifier(TOptionsVerification* Options);

 protected:
  // What the product's base class supplies.
  void SetClasseFormatterFichier(TClassRef Classe) { FClasseFormatterFichier = Classe; }
  // A TNetSessionDeTravail class, or null for no session.
  void SetClasseSession(TClassRef Classe) { FClasseSession = Classe; }
  // The object that answers IControleBase (typically the base's TNetControleBase file); not owned.
  void SetObjetControle(TObject* Controle) { FControle = Controle; }
  void SetParametres(INetFichierParametres* Parametres) { FParametres = Parametres; }
  void SetChemin(const std::string& Chemin) { FChemin = Chemin; }

 private:
  TVerifiableDelegue* DelegueVerifiable();
  IControleBase* Controle();
  TObject* Session();
  void LibererFichiersRetires();
  template <class F>
  void PourChaqueTable(F Action);

  TVerifiableDelegue* FVerifiable = nullptr;
  TObject* FSession = nullptr;
  TClassRef FClasseSession = nullptr;
  TObject* FControle = nullptr;
  INetFichierParametres* FParametres = nullptr;
  uint8_t FEtats = 0;
  TClassRef FClasseFormatterFichier = nullptr;
  bool FTablesSauvees = false;
  TypeVersion FVersion;
  std::string FChemin;
  std::vector<TNetFichier*> FFichiers;
  TAssociationStringObject* FNoms = nullptr;
  std::vector<TCustomNetTable*> FTables;
  // Every data object attached to this base, listed or forgotten by ViderDonnees: told when the base
  // goes.
  std::vector<TCustomNetDonnee*> FRattachees;
  // Files removed while a read walks the list, freed when it ends.
  std::vector<TNetFichier*> FFichiersRetires;
  bool FDetruite = false;
};

}  // namespace kz
