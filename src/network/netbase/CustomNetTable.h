#pragma once
// A network table: a data object made of fixed-size records with an array of indices, which it can
// save before an operation and restore (or release) after it, and which hands information across a
// version conversion of its base. The record content and the table's own operations are the
// product's: this class is abstract.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "network/netbase/CustomNetDonnee.h"

namespace kz {

class TTableauIndices;
class TAssociationStringObject;
class TParametreInterrogation;

// The table's events, allocated by the module's initialisation in this order (data: the table, or
// the interrogation parameter, or the modification's data).
extern TypeEventId EvtNetTableA;
extern TypeEventId EvtNetTableB;
extern TypeEventId EvtNetTableChargee;
extern TypeEventId EvtNetTableInterrogationA;
extern TypeEventId EvtNetTableInterrogationB;
extern TypeEventId EvtNetTableInterrogationC;
extern TypeEventId EvtNetTableInterrogationD;
extern TypeEventId EvtNetTableModification;
void InitialiserEvenementsNetTable();

// The information a table hands over across a version conversion of its base (ExtraireInfo,
// RestaurerInfo). Empty here.
class TInfoCustomNetTable : public TObjetInterfacable {
  KZ_CLASSE(TInfoCustomNetTable, TObjetInterfacable)
};

// A modification record, passed by value: its kind (2 leaves the current record as it is) and the
// modified record's data. Its other fields are the product's.
struct TypeEnregistrementModification {
  static constexpr std::size_t TailleDonnees = 2048;
  uint8_t Genre = 0;
  std::array<uint8_t, TailleDonnees> Donnees{};
};

class TCustomNetTable : public TCustomNetDonnee {
  KZ_CLASSE(TCustomNetTable, TCustomNetDonnee)
 public:
  TCustomNetTable(TNetBase* Base, const std::string& Nom, const std::string& Extension, IControleBase* Controle);
  // Releases the saved indices (an error is dropped), frees the indices and the current record.
  void BeforeDestruction() override;
  ~TCustomNetTable() override;

  int32_t Position() const { return FPosition; }
  uint8_t EtatsAcceptes() const { return FEtatsAcceptes; }
  void SetEtatsAcceptes(uint8_t Etats) { FEtatsAcceptes = Etats; }
  int32_t TailleArticle() const { return FTailleArticle; }
  TTableauIndices* Indices() const { return FIndices; }
  TTableauIndices* IndicesSauves() const { return FIndicesSauves; }
  const std::vector<uint8_t>& ArticleCourant() const { return FArticleCourant; }

  // When Options' option byte is one of the accepted states: InterrogerTableC (byte non-zero) or
  // InterrogerTableB (byte zero); otherwise 0.
  virtual int32_t TraiterSelonOptions(TObject* Parametre, TParametreInterrogation* Options);
  virtual TErreur* DeclencherEvenementA();
  virtual TErreur* DeclencherEvenementB();
  // Unless the application's base does not refresh its tables after loading, ApresChargement; then
  // EvtNetTableChargee.
  virtual TErreur* ApresChargementBase();
  // Raise their event with Options and answer its Reponse.
  virtual int32_t InterrogerTableA(TObject* Parametre, TParametreInterrogation* Options);
  virtual int32_t InterrogerTableB(TObject* Parametre, TParametreInterrogation* Options);
  virtual int32_t InterrogerTableC(TObject* Parametre, TParametreInterrogation* Options);
  virtual int32_t InterrogerTableD(TObject* Parametre, TParametreInterrogation* Options);
  virtual void EnregistrerInfo(TInfoCustomNetTable* Info) { (void)Info; }
  virtual void RestaurerInfo(TInfoCustomNetTable* Info) { (void)Info; }
  // The information to hand over (owned by the caller), null for none.
  virtual TInfoCustomNetTable* ExtraireInfo() { return nullptr; }
  // Unless its kind is 2, the first record-size bytes of the data become the current record.
  virtual TErreur* AppliquerEnregistrement(TypeEnregistrementModification Enregistrement);
  virtual void ApresChargement() {}
  virtual void AvantVerificationTable() {}
  virtual void ApresVerificationTable() {}
  // A copy of the indices, kept until restored or released.
  virtual TErreur* SauverTable();
  // With Garder, a copy of the saved indices (which stay saved); without, the saved ones themselves.
  // "<name>.RestaurerTable : Impossible de restaurer une table non sauvée" when none are saved.
  virtual TErreur* RestaurerTable(bool Garder);
  // "<name>.LibererTableSauvee : Impossible de libérer une table non sauvée" when none are saved.
  virtual TErreur* LibererTableSauvee();
  // The base prepares its tables before their data is read, and ends them.
  virtual void PreparerTable() = 0;
  virtual void TerminerTable() = 0;
  // Raises EvtNetTableModification with Donnee.
  virtual TErreur* NotifierModification(TObject* Parametre, void* Donnee);

  // Version conversion: the table's information under its name, and back.
  void SauverDansAssociation(TAssociationStringObject* Association);
  void RestaurerDepuisAssociation(TAssociationStringObject* Association);

 protected:
  // The inherited event, then ApresChargement when it reported nothing.
  TErreur* ApresLectureDonnee() override;
  // The indices emptied, no current record.
  void ApresCreation() override;
  // The record size; the current record is sized with it.
  void SetTailleArticle(int32_t Taille);
  void SetPosition(int32_t Position) { FPosition = Position; }

 private:
  int32_t FPosition = -1;
  uint8_t FEtatsAcceptes = 0;
  TTableauIndices* FIndicesSauves = nullptr;
  int32_t FTailleArticle = 0;
  TTableauIndices* FIndices = nullptr;
  std::vector<uint8_t> FArticleCourant;
};

}  // namespace kz
