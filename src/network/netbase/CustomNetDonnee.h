#pragma once
// A network data object: a named piece of a network base stored in one network file of that base. It
// writes, reads and verifies its own data through the file's formatter, and journals each
// modification as a command appended to its file (Sauver). The content operations are the product's:
// this class is abstract.
//
// Life: made by its creator, which keeps and frees it. Once made (AfterConstruction) it is attached to
// its base and to its file, made on demand (FichierReseau). When it goes it leaves both. A base or a
// file that goes first tells it to forget them.
//
// Its own data, as it stands in a data record or in the bare layout, is what EcrireEnteteDonnee and
// EcrireContenu write; in the bare layout it must begin with FF FF (NetOldXiFormatter.h).
//
// Main thread only.
#include <cstdint>
#include <string>
#include <type_traits>

#include "framework/ObjetEvent.h"
#include "framework/Serialisation.h"
#include "network/netbase/I_ControleBase.h"
#include "network/netbase/NetEnvoiPartiel.h"
#include "network/objects/OrdreReseau.h"

namespace kz {

class TNetBase;
class TNetFichier;
class TVerifiableDelegue;
class TOptionsVerification;

// The data object's events, allocated by the module's initialisation in this order (data: the object,
// except EvtNetDonneeModification, whose data is the command appended).
extern TypeEventId EvtNetDonneeAvantLecture;
extern TypeEventId EvtNetDonneeApresLecture;
extern TypeEventId EvtNetDonneeAvantEcriture;
extern TypeEventId EvtNetDonneeApresEcriture;
extern TypeEventId EvtNetDonneeAvantVerification;
extern TypeEventId EvtNetDonneeApresVerification;
extern TypeEventId EvtNetDonneeModification;
void InitialiserEvenementsNetDonnee();

class TCustomNetDonnee : public TObjetEvent, public IEnvoiPartiel, public ISerializable, public INetDonneeCommandee {
 public:
  // The virtual constructor of a data object class.
  struct TMetaclasse : TClass {
    using TClass::TClass;
    virtual TCustomNetDonnee* Creer(TNetBase* Base, const std::string& Nom, const std::string& Extension,
                                    IControleBase* Controle) const = 0;
  };
  template <class T, class Base = TMetaclasse>
  struct TMetaclasseDe : TObjetEvent::TMetaclasseDe<T, Base> {
    using TObjetEvent::TMetaclasseDe<T, Base>::TMetaclasseDe;
    TCustomNetDonnee* Creer(TNetBase* B, const std::string& Nom, const std::string& Extension,
                            IControleBase* Controle) const override {
      if constexpr (std::is_abstract_v<T>)
        AbstractError((this->ClassName() + ".Create").c_str());
      else
        return kz::Create<T>(B, Nom, Extension, Controle);
    }
  };

  KZ_CLASSE(TCustomNetDonnee, TObjetEvent)
 public:
  // Controle: answered as the object's own IControleBase (may be null).
  TCustomNetDonnee(TNetBase* Base, const std::string& Nom, const std::string& Extension, IControleBase* Controle);
  // Takes its file (FichierReseau), which attaches it to the base and to the file; then ApresCreation.
  void AfterConstruction() override;
  // Leaves its file and its base.
  void BeforeDestruction() override;
  ~TCustomNetDonnee() override;

  // IControleBase (the control given), IVerifiable (the delegate, whose Verifier is the object's),
  // IEnvoiPartiel and ISerializable itself.
  void* GetInterface(const TGUID& Guid) override;

  const std::string& Nom() const { return FNom; }
  const std::string& Extension() const { return FExtension; }
  TNetBase* Base() const { return FBase; }
  TNetFichier* Fichier() const { return FFichier; }
  IControleBase* Controle() const { return FControle; }
  int32_t RangTable() const { return FRangTable; }
  void SetRangTable(int32_t Rang) { FRangTable = Rang; }
  // The base, respectively the file, goes: the object forgets it.
  void OublierBase(TNetBase* Base);
  void OublierFichier(TNetFichier* Fichier);

  // --- Own data (ISerializable: Serialiser is Ecrire, Deserialiser is Lire)

  // AvantEcritureDonnee, EcrireEnteteDonnee, EcrireContenu, ApresEcritureDonnee.
  virtual void Ecrire(IFormatter* Formatter);
  // AvantLectureDonnee, LireEnteteDonnee, LireContenu, ApresLectureDonnee.
  virtual void Lire(IFormatter* Formatter);
  void Serialiser(IFormatter* Formatter, TClassRef Format) override;
  void Deserialiser(IFormatter* Formatter, TClassRef Format) override;

  // The header, then (when it passed) the content, each error under "<class>.VerifierFichier : Erreur
  // sur vérification de la donnée '<name>'"; the events around.
  virtual TErreur* VerifierFichier(IFormatter* Formatter);
  // The object's own verification (its IVerifiable). Nothing here.
  virtual TErreur* Verifier(TOptionsVerification* Options);

  // The journaling of a modification: nothing while the control is Inhibee, while the application's
  // base suspends saving or while the object's base is being read. Otherwise, when the control is
  // Journalisee, the command of the modification (CreerCommande) is appended to the object's file in
  // the database layout inside an opening of the control, and EvtNetDonneeModification is raised with
  // it. Null, or the error of a file that could not be opened (after a bounded number of attempts).
  virtual TErreur* Sauver();

  // --- INetDonneeCommandee

  std::string NomNetDonnee() override { return FNom; }
  // Applies the command to this object. Nothing here.
  TErreur* AppliquerCommande(TCommandeModification* Commande) override;

  // --- IEnvoiPartiel

  void DebuterEnvoiPartiel() override {}
  void TerminerEnvoiPartiel() override {}
  bool GetEnvoiPartiel() override;
  void SetEnvoiPartiel(bool Valeur) override;

 protected:
  virtual void LireEnteteDonnee(IFormatter* Formatter) = 0;
  virtual void LireContenu(IFormatter* Formatter) = 0;
  virtual TErreur* AvantLectureDonnee();
  virtual TErreur* ApresLectureDonnee();
  virtual void EcrireEnteteDonnee(IFormatter* Formatter) = 0;
  virtual void EcrireContenu(IFormatter* Formatter) = 0;
  virtual TErreur* AvantEcritureDonnee();
  virtual TErreur* ApresEcritureDonnee();
  virtual TErreur* VerifierEnteteDonnee(IFormatter* Formatter) = 0;
  virtual TErreur* VerifierContenu(IFormatter* Formatter) = 0;
  virtual TErreur* AvantVerificationDonnee();
  virtual TErreur* ApresVerificationDonnee();
  // The command that describes the pending modification (owned by the caller), or null.
  virtual TCommandeModification* CreerCommande() = 0;
  virtual void SuspendreVerification();
  // The base's file of that extension, made when missing, with this object attached.
  virtual TNetFichier* FichierReseau(const std::string& Extension);
  virtual void ApresCreation() {}
  virtual TErreur* AvantSauvegarde() { return nullptr; }
  virtual TErreur* ApresSauvegarde() { return nullptr; }

 private:
  TNetEnvoiPartiel* DelegueEnvoiPartiel();
  TVerifiableDelegue* DelegueVerifiable();
  void Annoncer(TypeEventId Evenement) { Declencher(Evenement, static_cast<TObject*>(this)); }

  TVerifiableDelegue* FVerifiable = nullptr;
  TNetEnvoiPartiel* FEnvoiPartiel = nullptr;
  IControleBase* FControle = nullptr;
  std::string FNom;
  std::string FExtension;
  int32_t FRangTable = -1;
  TNetBase* FBase = nullptr;
  TNetFichier* FFichier = nullptr;
  bool FDetruite = false;
};

}  // namespace kz
