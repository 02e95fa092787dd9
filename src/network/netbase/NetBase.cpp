/*
 * Runs a network base as an ordered list of files plus the data objects stored in them, and passes
 * reading, writing, saving and verification on to those files and tables. ObtenirFichier brings
 * objects in: it finds or creates the file of an extension, then AjouterDonneeBase lists the
 * object by attachment, by name and, for a table, by rank. SetEnteteBase may empty these lists
 * while Lire is walking the files, which is why walks use copies or bounds read afresh and why
 * dropped files are freed late. Saved tables go through SauverTables, then RestaurerTables or
 * LibererTablesSauvees, under one flag.
 */
#include "network/netbase/NetBase.h"

#include <dirent.h>

#include <algorithm>

#include "containers/AssociationStringObject.h"
#include "framework/ArrayOfBit.h"
#include "framework/Resultat.h"
#include "framework/ServiceVerifiables.h"
#include "framework/VMFile.h"
#include "network/netbase/CustomNetDonnee.h"
#include "network/netbase/CustomNetTable.h"
#include "network/netbase/NetFichier.h"
#include "network/netbase/NetSessionDeTravail.h"
#include "network/netbase/VerifiableDelegue.h"
#include "platform/os/Collation.h"
#include "platform/os/Repertoires.h"
#include "platform/rtl/ALaSortie.h"
#include "platform/rtl/Windows1252.h"

namespace kz {

TypeEventId EvtNetBaseAvantLecture = 0;
TypeEventId EvtNetBaseApresLecture = 0;
TypeEventId EvtNetBaseLectureFichier = 0;
TypeEventId EvtNetBaseEcritureFichier = 0;
TypeEventId EvtNetBaseRenommee = 0;
TypeEventId EvtNetBaseAvantSauvegarde = 0;
TypeEventId EvtNetBaseApresSauvegarde = 0;
TypeEventId EvtNetBaseAvantRestauration = 0;
TypeEventId EvtNetBaseApresRestauration = 0;
TypeEventId EvtNetBaseAvantLiberation = 0;
TypeEventId EvtNetBaseApresLiberation = 0;
TypeEventId EvtNetBaseInterrogationA = 0;
TypeEventId EvtNetBaseInterrogationB = 0;

// Must run before a base raises or subscribes to these events, since the identifiers are 0 until
// then. They are drawn in list order.
void InitialiserEvenementsNetBase() {
  for (TypeEventId* Evenement :
       {&EvtNetBaseAvantLecture, &EvtNetBaseApresLecture, &EvtNetBaseLectureFichier, &EvtNetBaseEcritureFichier,
        &EvtNetBaseRenommee, &EvtNetBaseAvantSauvegarde, &EvtNetBaseApresSauvegarde, &EvtNetBaseAvantRestauration,
        &EvtNetBaseApresRestauration, &EvtNetBaseAvantLiberation, &EvtNetBaseApresLiberation, &EvtNetBaseInterrogationA,
        &EvtNetBaseInterrogationB})
    *Evenement = TObjetAbonnant::NouvelEventId();
}

// Shared by all bases: each TNetBase::Lire overwrites it on finishing, so it tells only how the
// latest read ended.
bool ErreurLectureBase = false;
uint8_t NiveauOuvertureBase = 0;
int32_t IndiceBaseApplication = 0;
bool LectureParametresInhibee = false;

// A function-local static is built at the first call, so it can be used during the initialisation
// of other globals. The reference is writable: changing it affects bases constructed afterwards,
// which copy it into FVersion.
TypeVersion& VersionBaseCourante() {
  static TypeVersion Version;
  return Version;
}

// Written by SetEnteteBase only when a header differs from the version the base already holds;
// reading a header of the same version leaves it alone.
TypeVersion& DerniereVersionBaseLue() {
  static TypeVersion Version;
  return Version;
}

// --- TParametreInterrogation, TOptionsVerificationBase

KZ_IMPLEMENTER_CLASSE(TParametreInterrogation)
KZ_IMPLEMENTER_CLASSE(TOptionsVerificationBase)

TOptionsVerificationBase::TOptionsVerificationBase(TypeGenreVerification GenreVerification,
                                                   TypeOptionsVerification OptionsVerification, TNetBase* Base,
                                                   int32_t NombreTables)
    : TOptionsVerification(GenreVerification, OptionsVerification, false),
      FBase(Base),
      FTables(Create<TArrayOfBit>(NombreTables)) {}

TOptionsVerificationBase::~TOptionsVerificationBase() { FreeAndNil(FTables); }

// --- TNetBase

KZ_IMPLEMENTER_CLASSE(TNetBase)

TNetBase::TNetBase(const std::string& Chemin)
    : TObjetEvent(nullptr),
      FVersion(VersionBaseCourante()),
      FChemin(Chemin),
      FNoms(Create<TAssociationStringObject>(false, false)) {
  TSingletonVerifiables::AjouterInterface(static_cast<IInterface*>(this));
}

void TNetBase::BeforeDestruction() {
  // Set first, so that the destructor does not run this teardown a second time.
  FDetruite = true;
  if (FVerifiable) TSingletonVerifiables::RetirerInterface(static_cast<IInterface*>(this));
  // The data objects outlive the base: they forget it, and it stops listening to them.
  FTables.clear();
  FreeAndNil(FNoms);
  // The list is moved out before the walk, so an object that detaches itself through
  // RetirerDonneeBase during OublierBase does not disturb the iteration. FNoms is already null by
  // then, which RetirerDonneeBase tests for.
  std::vector<TCustomNetDonnee*> Rattachees;
  Rattachees.swap(FRattachees);
  for (TCustomNetDonnee* Donnee : Rattachees) Donnee->OublierBase(this);
  LibererFichiersRetires();
  // Walks a copy, so the loop does not depend on FFichiers staying unchanged while a file is being
  // freed.
  for (TNetFichier* F : std::vector<TNetFichier*>(FFichiers)) kz::Free(F);
  FFichiers.clear();
  FParametres = nullptr;
  FControle = nullptr;
  FreeAndNil(FSession);
  FreeAndNil(FVerifiable);
  TObjetEvent::BeforeDestruction();
}

TNetBase::~TNetBase() {
  // A base not freed through Free (one on the stack) still lets its objects and files go.
  if (!FDetruite) TNetBase::BeforeDestruction();
  FreeAndNil(FNoms);
  FreeAndNil(FSession);
  FreeAndNil(FVerifiable);
}

void* TNetBase::GetInterface(const TGUID& Guid) {
  // Answers for parts the base holds as well as for itself. Asking for the session or the
  // verifiable interface may create that part; the parameters and the control are null when the
  // base has none.
  if (Guid == INetFichierParametres::IID) return FParametres;
  if (Guid == IControleBase::IID) return FControle ? Supports<IControleBase>(FControle) : nullptr;
  if (Guid == ISessionDeTravail::IID) {
    TObject* S = Session();
    return S ? S->GetInterface(Guid) : nullptr;
  }
  if (Guid == IVerifiable::IID) return static_cast<IVerifiable*>(DelegueVerifiable());
  return TObjetEvent::GetInterface(Guid);
}

TVerifiableDelegue* TNetBase::DelegueVerifiable() {
  // Created on first use. The callback captures this base, so the delegate must not outlive it;
  // BeforeDestruction frees it.
  if (!FVerifiable)
    FVerifiable = Create<TVerifiableDelegue>(static_cast<IInterface*>(this),
                                             [this](TOptionsVerification* Options) { return Verifier(Options); });
  return FVerifiable;
}

IControleBase* TNetBase::Controle() { return FControle ? Supports<IControleBase>(FControle) : nullptr; }

TObject* TNetBase::Session() {
  if (!FSession && FClasseSession) {
    const auto* Meta = MetaclasseSi<TNetSessionDeTravail::TMetaclasse>(FClasseSession);
    // Without a session class, or with one that is not a TNetSessionDeTravail class, the base
    // simply has no session and the answer is null.
    if (!Meta) return nullptr;
    TNetSessionDeTravail* S = Meta->Creer(static_cast<IInterface*>(this));
    // Stored before SetDonneeSession, so that a request for the session made during that call
    // finds this one instead of creating another.
    FSession = S;
    S->SetDonneeSession(this);
  }
  return FSession;
}

template <class F>
void TNetBase::PourChaqueTable(F Action) {
  // Works on a copy, so an action may add or remove tables. Added tables are not visited and
  // removed ones still are, so an action must not free a table that is yet to come.
  for (TCustomNetTable* Table : std::vector<TCustomNetTable*>(FTables)) Action(Table);
}

// --- Files and data objects

TNetFichier* TNetBase::Fichier(int32_t Rang) const {
  return Rang >= 0 && Rang < NombreFichiers() ? FFichiers[static_cast<std::size_t>(Rang)] : nullptr;
}

TNetFichier* TNetBase::FichierParExtension(const std::string& Extension) const {
  // Case is ignored, so ".abc" and ".ABC" name the same file. The list order decides if several
  // match.
  for (TNetFichier* F : FFichiers)
    if (ComparerTextesLocale(F->GetExtension(), Extension, COLLATION_IGNORER_CASSE) == 0) return F;
  return nullptr;
}

TNetFichier* TNetBase::ObtenirFichier(const std::string& Extension, TClassRef ClasseFichier, TCustomNetDonnee* Donnee) {
  TNetFichier* F = FichierParExtension(Extension);
  if (!F) {
    // The class counts only when the file is created; a file already listed under this extension
    // is returned whatever its class. A class of the wrong kind throws before the list is touched.
    const auto* Meta = MetaclasseNetFichier(ClasseFichier ? ClasseFichier : &TNetFichier::StaticClass());
    if (!Meta) throw EInvalidCast("TNetBase.ObtenirFichier : classe de fichier attendue");
    F = Meta->Creer(this, Extension, FClasseFormatterFichier);
    F->DefinirNomFichier(FChemin, false);
    FFichiers.push_back(F);
  }
  if (Donnee) {
    AjouterDonneeBase(Donnee);
    F->AjouterDonnee(Donnee);
  }
  return F;
}

void TNetBase::AjouterDonneeBase(TCustomNetDonnee* Donnee) {
  // An object may be added again: the searches here and below keep it from being listed twice, and
  // a table keeps its rank.
  if (std::find(FRattachees.begin(), FRattachees.end(), Donnee) == FRattachees.end()) FRattachees.push_back(Donnee);
  FNoms->Associer(Donnee->Nom(), Donnee);
  if (auto* Table = dynamic_cast<TCustomNetTable*>(Donnee)) {
    if (std::find(FTables.begin(), FTables.end(), Table) == FTables.end()) {
      FTables.push_back(Table);
      // The rank is the table's index in FTables: the third table gets 2.
      Table->SetRangTable(static_cast<int32_t>(FTables.size()) - 1);
    }
  }
  SAbonner(static_cast<IObjetAbonnant*>(Donnee), {EvtNetDonneeModification});
}

void TNetBase::RetirerDonneeBase(TCustomNetDonnee* Donnee) {
  FRattachees.erase(std::remove(FRattachees.begin(), FRattachees.end(), Donnee), FRattachees.end());
  // The name is cleared only while it still leads to this object, so another object that has since
  // taken the same name stays reachable.
  if (FNoms && FNoms->Valeur(Donnee->Nom()) == Donnee) FNoms->Associer(Donnee->Nom(), nullptr);
  // Compares addresses instead of casting Donnee to a table, which would give null if its table
  // part were already destroyed.
  auto Trouve = std::find_if(FTables.begin(), FTables.end(),
                             [Donnee](TCustomNetTable* T) { return static_cast<TCustomNetDonnee*>(T) == Donnee; });
  if (Trouve == FTables.end()) return;
  FTables.erase(Trouve);
  // Closes the gap so that rank and index agree again: with ranks 0, 1, 2, removing rank 1 turns 2
  // into 1.
  for (std::size_t i = 0; i < FTables.size(); ++i) FTables[i]->SetRangTable(static_cast<int32_t>(i));
}

TCustomNetDonnee* TNetBase::TrouverDonnee(const std::string& Nom) const {
  return FNoms ? dynamic_cast<TCustomNetDonnee*>(FNoms->Valeur(Nom)) : nullptr;
}

void TNetBase::ViderDonnees() {
  // FRattachees is left alone: the objects still point to this base, and BeforeDestruction needs
  // that list to make them forget it.
  FTables.clear();
  if (FNoms) FNoms->Vider();
}

void TNetBase::GarderFichiers(bool UnSeul) {
  // Files leave from the back, so the one kept is the first. With three files and UnSeul, index 2
  // goes, then 1, and 0 stays. Each is unlisted before it is freed.
  const std::size_t Reste = UnSeul ? 1 : 0;
  while (FFichiers.size() > Reste) {
    TNetFichier* F = FFichiers.back();
    FFichiers.pop_back();
    // A read may be walking this very file: it is freed once the read is over.
    if (ContientEtat(ENB_Lecture))
      FFichiersRetires.push_back(F);
    else
      kz::Free(F);
  }
}

void TNetBase::LibererFichiersRetires() {
  std::vector<TNetFichier*> Retires;
  Retires.swap(FFichiersRetires);
  for (TNetFichier* F : Retires) kz::Free(F);
}

TCustomNetTable* TNetBase::Table(int32_t Rang) const {
  return Rang >= 0 && Rang < NombreTables() ? FTables[static_cast<std::size_t>(Rang)] : nullptr;
}

// --- Version and states

void TNetBase::SetEnteteBase(const TypeVersion& Version) {
  // A header of the version already held changes nothing, so the tables and files survive repeated
  // reads of the same version.
  if (VersionsEgales(Version, FVersion, 3)) return;
  FVersion = Version;
  DerniereVersionBaseLue() = Version;
  if (VersionsEgales(FVersion, VersionBaseCourante(), 3)) {
    // Back at the current version there is nothing to convert: the old tables and the files after
    // the first are dropped, and no information is carried over.
    ViderDonnees();
    GarderFichiers(true);
    return;
  }
  // Order matters: the information is collected while FTables still lists the old tables, then the
  // lists are emptied, ConvertirVersion sets up the tables of the other version, and these look up
  // their information by name. The default ConvertirVersion adds none, so nothing is restored
  // then.
  TPtr<TAssociationStringObject> Informations(Create<TAssociationStringObject>(true, false));
  PourChaqueTable([&](TCustomNetTable* T) { T->SauverDansAssociation(Informations.get()); });
  ViderDonnees();
  GarderFichiers(true);
  ConvertirVersion(FVersion);
  PourChaqueTable([&](TCustomNetTable* T) { T->RestaurerDepuisAssociation(Informations.get()); });
}

void TNetBase::InclureEtat(uint8_t Etat) {
  // FEtats holds eight bits, so a higher state is ignored. State 3 sets the bit of value 8.
  // ENB_EnvoiPartiel is also copied to the files listed at that moment.
  if (Etat >= 8) return;
  FEtats = static_cast<uint8_t>(FEtats | (1u << Etat));
  if (Etat == ENB_EnvoiPartiel)
    for (TNetFichier* F : FFichiers) F->SetEnvoiPartiel(true);
}

void TNetBase::ExclureEtat(uint8_t Etat) {
  if (Etat >= 8) return;
  FEtats = static_cast<uint8_t>(FEtats & ~(1u << Etat));
  if (Etat == ENB_EnvoiPartiel)
    for (TNetFichier* F : FFichiers) F->SetEnvoiPartiel(false);
}

// --- Virtual operations

bool TNetBase::Notifier(TObject* Emetteur, TypeEventId Evenement, void* Donnee) {
  (void)Emetteur;
  // Relays a modification from a data object, subscribed to in AjouterDonneeBase, to the base's
  // own subscribers with the same identifier and data. They can thus follow every attached object
  // through the base alone.
  if (Evenement == EvtNetDonneeModification) Declencher(Evenement, Donnee);
  return true;
}

TErreur* TNetBase::AvantLectureBase() {
  // Like the seven hooks that follow, this raises its event with the base as data and reports no
  // error. An override that does not call it silences the event for subscribers.
  Declencher(EvtNetBaseAvantLecture, static_cast<TObject*>(this));
  return nullptr;
}

TErreur* TNetBase::ApresLectureBase() {
  Declencher(EvtNetBaseApresLecture, static_cast<TObject*>(this));
  return nullptr;
}

TErreur* TNetBase::AvantSauvegardeTables() {
  Declencher(EvtNetBaseAvantSauvegarde, static_cast<TObject*>(this));
  return nullptr;
}

TErreur* TNetBase::ApresSauvegardeTables() {
  Declencher(EvtNetBaseApresSauvegarde, static_cast<TObject*>(this));
  return nullptr;
}

TErreur* TNetBase::AvantRestaurationTables(bool Garder) {
  (void)Garder;
  Declencher(EvtNetBaseAvantRestauration, static_cast<TObject*>(this));
  return nullptr;
}

TErreur* TNetBase::ApresRestaurationTables(bool Garder) {
  (void)Garder;
  Declencher(EvtNetBaseApresRestauration, static_cast<TObject*>(this));
  return nullptr;
}

TErreur* TNetBase::AvantLiberationTables() {
  Declencher(EvtNetBaseAvantLiberation, static_cast<TObject*>(this));
  return nullptr;
}

TErreur* TNetBase::ApresLiberationTables() {
  Declencher(EvtNetBaseApresLiberation, static_cast<TObject*>(this));
  return nullptr;
}

int32_t TNetBase::InterrogerAbonnesA(TParametreInterrogation* Parametre) {
  Declencher(EvtNetBaseInterrogationA, static_cast<TObject*>(Parametre));
  return Parametre ? Parametre->Reponse : 0;
}

int32_t TNetBase::InterrogerAbonnesB(TParametreInterrogation* Parametre) {
  Declencher(EvtNetBaseInterrogationB, static_cast<TObject*>(Parametre));
  return Parametre ? Parametre->Reponse : 0;
}

void TNetBase::ConvertirVersion(const TypeVersion& AncienneVersion) { (void)AncienneVersion; }

void TNetBase::SuspendreVerification(TOptionsVerification* Options, TErreur* Resultat) {
  (void)Options;
  (void)Resultat;
  // By default a failed verification switches verification off: later calls to Verifier return
  // null until it is made active again.
  DelegueVerifiable()->SetVerificationActive(false);
}

TErreur* TNetBase::TraiterAvantVerifier(TOptionsVerification* Options) {
  (void)Options;
  return nullptr;
}

TErreur* TNetBase::TraiterApresVerifier(TOptionsVerification* Options) {
  (void)Options;
  return nullptr;
}

TErreur* TNetBase::Lire(IFormatter* Source) {
  AvantLectureBase();
  // The control takes part only in a read from disk; a read from a formatter leaves its indicator
  // untouched. The previous value is kept so that Terminer can put it back.
  IControleBase* C = Source ? nullptr : Controle();
  const bool Indicateur = C && C->GetIndicateurLecture();
  if (C) C->SetIndicateurLecture(false);
  // While this state is set, GarderFichiers sets dropped files aside instead of freeing them,
  // since the file being read may be among them.
  InclureEtat(ENB_Lecture);
  TErreur* Erreur = nullptr;
  bool Echec = false;
  // Shared by the normal end and the exceptional one. The state is cleared before the tables are
  // refreshed, and the files set aside are freed last, when no file's Lire is running any more.
  auto Terminer = [&] {
    ErreurLectureBase = Echec || Erreur != nullptr;
    ExclureEtat(ENB_Lecture);
    ApresLectureDonnees();
    if (C) C->SetIndicateurLecture(Indicateur);
    ApresLectureBase();
    LibererFichiersRetires();
  };
  // Runs only if an exception leaves the loop. Echec makes ErreurLectureBase true in that case,
  // since Erreur is still null.
  TALaSortie EnCasDEchec([&] {
    Echec = true;
    Terminer();
  });
  // The list is read again at every step: a header of another version may shorten it.
  for (int32_t i = 0; i < NombreFichiers() && !Erreur; ++i) {
    TNetFichier* F = Fichier(i);
    Declencher(EvtNetBaseLectureFichier, static_cast<TObject*>(F));
    Erreur = F->Lire(Source, !ContientEtat(ENB_EchecsOuvertureMuets));
  }
  // Disarmed before the direct call, otherwise Terminer would run twice.
  EnCasDEchec.Annuler();
  Terminer();
  return Erreur;
}

TErreur* TNetBase::Ecrire(IFormatter* Destination) {
  IControleBase* C = Controle();
  // Opens the control only if nobody has, and closes only what was opened here, so a caller's own
  // opening survives the write.
  const bool OuvertIci = C && !C->EstOuverte();
  if (OuvertIci) C->Ouvrir(true, 1, 0);
  TErreur* Erreur = nullptr;
  // Declared after the opening, so the control is closed on an error or an exception in the loop,
  // but not when Ouvrir itself throws.
  const TALaSortie Fermer([C, OuvertIci] {
    if (OuvertIci) C->Fermer(false);
  });
  for (int32_t i = 0; i < NombreFichiers() && !Erreur; ++i) {
    TNetFichier* F = Fichier(i);
    Declencher(EvtNetBaseEcritureFichier, static_cast<TObject*>(F));
    Erreur = F->Ecrire(Destination);
    // The session is ended after each file written without error, not once for the whole base.
    // Asking for the interface goes through GetInterface and may create the session.
    if (!Erreur)
      if (auto* S = Supports<ISessionDeTravail>(this)) S->TerminerSession();
  }
  return Erreur;
}

bool TNetBase::SupprimerFichiers() {
  for (TNetFichier* F : FFichiers)
    if (!F->Supprimer()) return false;
  // The siblings the base leaves beside its files: "<path>.??" and "<path>.SPR".
  const std::size_t Barre = FChemin.rfind('/');
  // For "data/base.abc" the folder is "data/" and the stem "base"; for a bare "base.abc" the
  // folder searched is ".".
  const std::string Dossier = Barre == std::string::npos ? std::string(".") : FChemin.substr(0, Barre + 1);
  const std::string Souche =
      ChangerExtensionFichier(Barre == std::string::npos ? FChemin : FChemin.substr(Barre + 1), std::string());
  // An empty stem would match any name beginning with a dot: ".ab" would be taken for a sibling
  // and deleted.
  if (Souche.empty()) return true;
  if (DIR* Repertoire = ::opendir(CheminVersSysteme(Dossier).c_str())) {
    // Names are gathered first and deleted after closedir, so the directory does not change while
    // it is being listed.
    std::vector<std::string> ASupprimer;
    while (const dirent* Entree = ::readdir(Repertoire)) {
      const std::string Nom = CheminDepuisSysteme(Entree->d_name);
      // The length test comes first so that the character after the stem exists. "base2.ab" is
      // rejected because "2" stands where the dot must be.
      if (Nom.size() <= Souche.size() || Nom.compare(0, Souche.size(), Souche) != 0 || Nom[Souche.size()] != '.')
        continue;
      const std::string Extension = Nom.substr(Souche.size());
      // The length of 3 includes the dot: "base.ab" is deleted, "base.abc" is kept. "base.spr"
      // goes too, since that extension is compared in upper case.
      if ((Extension.size() == 3 && Extension.find('.', 1) == std::string::npos) || UpperCase(Extension) == ".SPR")
        ASupprimer.push_back((Barre == std::string::npos ? std::string() : Dossier) + Nom);
    }
    ::closedir(Repertoire);
    for (const std::string& Nom : ASupprimer) ::unlink(CheminVersSysteme(Nom).c_str());
  }
  return true;
}

void TNetBase::EnteteBase(TypeVersion& Version) { Version = VersionBaseCourante(); }

TErreur* TNetBase::SauverTables() {
  // An earlier save is released first; if that fails, its error is returned and nothing new is
  // saved.
  if (TErreur* Erreur = LibererTablesSauvees()) return Erreur;
  AvantSauvegardeTables();
  TErreur* Erreur = nullptr;
  for (TCustomNetTable* T : std::vector<TCustomNetTable*>(FTables))
    if ((Erreur = T->SauverTable())) break;
  // Set even after an error, so the copies already made can still be reached by a restore or a
  // release.
  FTablesSauvees = true;
  ApresSauvegardeTables();
  return Erreur;
}

TErreur* TNetBase::RestaurerTables(bool Garder) {
  // Restoring without a save is not an error at this level, unlike in
  // TCustomNetTable::RestaurerTable. A table added since the save has no copy, and its error stops
  // the walk.
  if (!FTablesSauvees) return nullptr;
  AvantRestaurationTables(Garder);
  TErreur* Erreur = nullptr;
  for (TCustomNetTable* T : std::vector<TCustomNetTable*>(FTables))
    if ((Erreur = T->RestaurerTable(Garder))) break;
  // With Garder the saved copies remain and can be restored again; without it they have been
  // handed over to the tables, so a second call does nothing.
  FTablesSauvees = Garder;
  ApresRestaurationTables(Garder);
  return Erreur;
}

TErreur* TNetBase::LibererTablesSauvees() {
  if (!FTablesSauvees) return nullptr;
  AvantLiberationTables();
  TErreur* Erreur = nullptr;
  for (TCustomNetTable* T : std::vector<TCustomNetTable*>(FTables))
    if ((Erreur = T->LibererTableSauvee())) break;
  FTablesSauvees = false;
  ApresLiberationTables();
  return Erreur;
}

void TNetBase::PreparerDonnees() {
  PourChaqueTable([](TCustomNetTable* T) { T->PreparerTable(); });
}

void TNetBase::TerminerDonnees() {
  PourChaqueTable([](TCustomNetTable* T) { T->TerminerTable(); });
}

void TNetBase::ApresLectureDonnees() {
  // Lire comes here after a failed read too, so ApresChargement must cope with tables that were
  // only partly read.
  PourChaqueTable([](TCustomNetTable* T) { T->ApresChargement(); });
}

void TNetBase::AvantVerificationDonnees() {
  PourChaqueTable([](TCustomNetTable* T) { T->AvantVerificationTable(); });
}

void TNetBase::ApresVerificationDonnees() {
  PourChaqueTable([](TCustomNetTable* T) { T->ApresVerificationTable(); });
}

bool TNetBase::EnregistrerSous(const std::string& NomFichier, bool AvecEcriture) {
  const std::string Ancien = FChemin;
  std::string Complet;
  TFile::NomComplet(NomFichier, Complet);
  if (FFichiers.empty()) {
    FChemin = Complet;
  } else {
    // A non-null result is an error: the first file is then given its former name back and FChemin
    // stays unchanged.
    if (FFichiers[0]->DefinirNomFichier(Complet, true)) {
      FFichiers[0]->DefinirNomFichier(Ancien, true);
      return false;
    }
    for (std::size_t i = 1; i < FFichiers.size(); ++i)
      if (FFichiers[i]->DefinirNomFichier(NomFichier, false)) return false;
    FChemin = FFichiers[0]->GetNomFichier();
  }
  // The path is compared after the files have been named, so saving under the present name raises
  // no event, though it may still write.
  if (FChemin != Ancien) Declencher(EvtNetBaseRenommee, static_cast<TObject*>(this));
  if (AvecEcriture) return Ecrire(nullptr) == nullptr;
  return true;
}

TErreur* TNetBase::Verifier(TOptionsVerification* Options) {
  if (!Options || !DelegueVerifiable()->GetVerificationActive()) return nullptr;
  // Keeps only options both enabled for this kind and requested: enabled 6 and requested 3 leave
  // 2. If none remain, not even the before and after hooks run.
  const auto Actives =
      static_cast<TypeOptionsVerification>(DelegueVerifiable()->GetOptions(Options->Genre) & Options->Options);
  if (Actives == 0) return nullptr;
  TPtr<TOptionsVerificationBase> OptionsBase(
      Create<TOptionsVerificationBase>(Options->Genre, Actives, this, NombreTables()));
  TErreur* Chaine = nullptr;
  // Armed before AvantVerificationDonnees, so the closing step also runs when that call or a
  // table's check throws.
  const TALaSortie Apres([this] { ApresVerificationDonnees(); });
  AvantVerificationDonnees();
  TErreur::Chainer(TraiterAvantVerifier(OptionsBase.get()), Chaine, "TNetBase.Verifier : TraiterAvantVerifier");
  // The copy keeps index i tied to the same table throughout, so bit i marks the table that had
  // that rank at the start.
  const std::vector<TCustomNetTable*> Tables(FTables);
  for (std::size_t i = 0; i < Tables.size(); ++i) {
    // Unlike a read, an error does not stop the loop: each table is checked, failing ones are
    // marked and their errors join one chain.
    if (TErreur* Erreur = Tables[i]->Verifier(OptionsBase.get())) {
      OptionsBase->Tables()->ActiverBit(static_cast<int32_t>(i));
      TErreur::Chainer(Erreur, Chaine, "TNetBase.Verifier : Erreur de vérification");
    }
  }
  TErreur::Chainer(TraiterApresVerifier(OptionsBase.get()), Chaine, "TNetBase.Verifier : TraiterApresVerifier");
  if (Chaine) SuspendreVerification(OptionsBase.get(), Chaine);
  return Chaine;
}

}  // namespace kz
