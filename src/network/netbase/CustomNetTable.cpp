/*
 * Keeps the index array and current record of a network table, and announces to subscribers what
 * happens to it. The indices live in two slots: SauverTable copies the working array into the
 * saved slot, which a restore or a release empties again, unless the restore is told to keep it.
 * Interrogations leave as an event carrying a parameter object and come back in that object's
 * Reponse. Event identifiers stay 0 until InitialiserEvenementsNetTable has run, so it must
 * precede the first event raised.
 */
#include "network/netbase/CustomNetTable.h"

#include <algorithm>

#include "containers/AssociationStringObject.h"
#include "database/TableauIndices.h"
#include "framework/Resultat.h"
#include "network/netbase/ApplicationNetBases.h"
#include "network/netbase/NetBase.h"
#include "platform/rtl/Format.h"

namespace kz {

TypeEventId EvtNetTableA = 0;
TypeEventId EvtNetTableB = 0;
TypeEventId EvtNetTableChargee = 0;
TypeEventId EvtNetTableInterrogationA = 0;
TypeEventId EvtNetTableInterrogationB = 0;
TypeEventId EvtNetTableInterrogationC = 0;
TypeEventId EvtNetTableInterrogationD = 0;
TypeEventId EvtNetTableModification = 0;

// Identifiers are drawn in list order, so moving an entry changes which event gets which
// identifier.
void InitialiserEvenementsNetTable() {
  for (TypeEventId* Evenement :
       {&EvtNetTableA, &EvtNetTableB, &EvtNetTableChargee, &EvtNetTableInterrogationA, &EvtNetTableInterrogationB,
        &EvtNetTableInterrogationC, &EvtNetTableInterrogationD, &EvtNetTableModification})
    *Evenement = TObjetAbonnant::NouvelEventId();
}

KZ_IMPLEMENTER_CLASSE(TInfoCustomNetTable)
KZ_IMPLEMENTER_CLASSE(TCustomNetTable)

TCustomNetTable::TCustomNetTable(TNetBase* Base, const std::string& Nom, const std::string& Extension,
                                 IControleBase* Controle)
    : TCustomNetDonnee(Base, Nom, Extension, Controle), FIndices(Create<TTableauIndices>(16)) {}

void TCustomNetTable::BeforeDestruction() {
  // LibererTableSauvee creates an error object when nothing is saved, hence the test. The call is
  // made here rather than in the destructor, where a derived override would no longer be reached.
  if (FIndicesSauves) LibererTableSauvee();
  FreeAndNil(FIndices);
  FArticleCourant.clear();
  TCustomNetDonnee::BeforeDestruction();
}

TCustomNetTable::~TCustomNetTable() {
  // Covers a table destroyed without BeforeDestruction; otherwise both pointers are already null.
  FreeAndNil(FIndicesSauves);
  FreeAndNil(FIndices);
}

void TCustomNetTable::SetTailleArticle(int32_t Taille) {
  // A negative size counts as 0 and gives an empty record. Any size, even an unchanged one, resets
  // the current record to zero bytes.
  FTailleArticle = std::max<int32_t>(Taille, 0);
  FArticleCourant.assign(static_cast<std::size_t>(FTailleArticle), 0);
}

int32_t TCustomNetTable::TraiterSelonOptions(TObject* Parametre, TParametreInterrogation* Options) {
  // The bound keeps the shift within the eight bits of FEtatsAcceptes. With FEtatsAcceptes 5 (bits
  // 0 and 2), option 2 goes to InterrogerTableC, option 0 to InterrogerTableB, and option 1
  // answers 0 without raising an event.
  if (!Options || Options->Option >= 8 || (FEtatsAcceptes & (1u << Options->Option)) == 0) return 0;
  return Options->Option != 0 ? InterrogerTableC(Parametre, Options) : InterrogerTableB(Parametre, Options);
}

TErreur* TCustomNetTable::DeclencherEvenementA() {
  Declencher(EvtNetTableA, static_cast<TObject*>(this));
  return nullptr;
}

TErreur* TCustomNetTable::DeclencherEvenementB() {
  Declencher(EvtNetTableB, static_cast<TObject*>(this));
  return nullptr;
}

TErreur* TCustomNetTable::ApresChargementBase() {
  TNetBase* Application = NetBaseApplication(IndiceBaseApplication);
  // With no application base registered at that index, the table is still refreshed. The event
  // follows in either case, so subscribers see the table after ApresChargement.
  if (!Application || !Application->ContientEtat(ENB_SansActualisation)) ApresChargement();
  Declencher(EvtNetTableChargee, static_cast<TObject*>(this));
  return nullptr;
}

namespace {
// Reponse is read after the event, so a value the caller put there stands when no subscriber
// changes it. Null Options still raises the event and answers 0.
int32_t Interroger(TCustomNetTable* Table, TypeEventId Evenement, TParametreInterrogation* Options) {
  Table->Declencher(Evenement, static_cast<TObject*>(Options));
  return Options ? Options->Reponse : 0;
}
}  // namespace

int32_t TCustomNetTable::InterrogerTableA(TObject* Parametre, TParametreInterrogation* Options) {
  (void)Parametre;
  return Interroger(this, EvtNetTableInterrogationA, Options);
}

int32_t TCustomNetTable::InterrogerTableB(TObject* Parametre, TParametreInterrogation* Options) {
  (void)Parametre;
  return Interroger(this, EvtNetTableInterrogationB, Options);
}

int32_t TCustomNetTable::InterrogerTableC(TObject* Parametre, TParametreInterrogation* Options) {
  (void)Parametre;
  return Interroger(this, EvtNetTableInterrogationC, Options);
}

int32_t TCustomNetTable::InterrogerTableD(TObject* Parametre, TParametreInterrogation* Options) {
  (void)Parametre;
  return Interroger(this, EvtNetTableInterrogationD, Options);
}

TErreur* TCustomNetTable::AppliquerEnregistrement(TypeEnregistrementModification Enregistrement) {
  if (Enregistrement.Genre == 2) return nullptr;
  // The smaller size bounds both buffers: a 100-byte record takes 100 bytes, while a 3000-byte one
  // takes 2048 and keeps its last 952 as they were.
  const std::size_t Taille = std::min(FArticleCourant.size(), TypeEnregistrementModification::TailleDonnees);
  std::copy_n(Enregistrement.Donnees.begin(), Taille, FArticleCourant.begin());
  return nullptr;
}

TErreur* TCustomNetTable::SauverTable() {
  LibererTableSauvee();
  FIndicesSauves = TTableauIndices::CreateCopie(FIndices);
  return nullptr;
}

TErreur* TCustomNetTable::RestaurerTable(bool Garder) {
  if (!FIndicesSauves)
    return Create<TErreur>(Format("%s.RestaurerTable : Impossible de restaurer une table non sauvée", {Nom()}));
  // Freed only once a saved copy is known to exist, so a refused restore leaves the working
  // indices intact.
  FreeAndNil(FIndices);
  if (Garder) {
    FIndices = TTableauIndices::CreateCopie(FIndicesSauves);
  } else {
    // Ownership moves instead of being copied; clearing the saved pointer keeps the same array
    // from being freed twice.
    FIndices = FIndicesSauves;
    FIndicesSauves = nullptr;
  }
  return nullptr;
}

TErreur* TCustomNetTable::LibererTableSauvee() {
  if (!FIndicesSauves)
    return Create<TErreur>(Format("%s.LibererTableSauvee : Impossible de libérer une table non sauvée", {Nom()}));
  FreeAndNil(FIndicesSauves);
  return nullptr;
}

TErreur* TCustomNetTable::NotifierModification(TObject* Parametre, void* Donnee) {
  (void)Parametre;
  Declencher(EvtNetTableModification, Donnee);
  return nullptr;
}

void TCustomNetTable::SauverDansAssociation(TAssociationStringObject* Association) {
  TInfoCustomNetTable* Info = ExtraireInfo();
  if (!Info) return;
  // The information is filled in before it is filed. The table's name is the key, so only a table
  // bearing the same name after the conversion finds it again.
  EnregistrerInfo(Info);
  Association->Associer(Nom(), Info);
}

void TCustomNetTable::RestaurerDepuisAssociation(TAssociationStringObject* Association) {
  if (auto* Info = dynamic_cast<TInfoCustomNetTable*>(Association->Valeur(Nom()))) RestaurerInfo(Info);
}

TErreur* TCustomNetTable::ApresLectureDonnee() {
  TErreur* Erreur = TCustomNetDonnee::ApresLectureDonnee();
  if (!Erreur) ApresChargement();
  return Erreur;
}

void TCustomNetTable::ApresCreation() {
  // Empties the existing array instead of replacing it, so pointers obtained from Indices() stay
  // valid.
  if (FIndices) FIndices->Vider();
  FPosition = -1;
}

}  // namespace kz
