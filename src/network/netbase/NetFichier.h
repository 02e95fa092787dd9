#pragma once
// A network file: one disk file of a network base, named after the base's path with its own fixed
// extension, the list of the data objects stored in it (in attachment order, not owned), and the
// reading, writing and verification of the whole file through the network formatter that its header
// (reading) or its nature (writing) selects (NetFormatter.h).
//
// A file is closed (no open formatter) or open. It is open only inside an operation, unless a caller
// opened it (Ouvrir) or attached an open formatter (SetFichierReseau). Lire keeps an already open file
// open; Verifier closes it. Every failure comes back as an error chain; the reading, writing and
// verification headings name TNetFichier.
//
// Main thread only.
#include <cstdint>
#include <functional>
#include <string>
#include <type_traits>
#include <vector>

#include "framework/ObjetEvent.h"
#include "network/netbase/I_NetFichier.h"
#include "network/netbase/NetEnvoiPartiel.h"

namespace kz {

class TArrayOfTNetDonnee;
class TNetFormatter;
class TVerifiableDelegue;

// The file's events (data: the file), allocated by the module's initialisation in this order.
extern TypeEventId EvtNetFichierAvantLecture;
extern TypeEventId EvtNetFichierApresLecture;
extern TypeEventId EvtNetFichierAvantEcriture;
extern TypeEventId EvtNetFichierApresEcriture;
extern TypeEventId EvtNetFichierAvantVerification;
extern TypeEventId EvtNetFichierApresVerification;
void InitialiserEvenementsNetFichier();

// The extension of a name with its dot ("" when none), and the name with its extension replaced.
std::string ExtensionDeFichier(const std::string& Nom);
std::string ChangerExtensionFichier(const std::string& Nom, const std::string& Extension);
// Whether the file exists and nobody may write it (no write permission bit).
bool FichierEnLectureSeule(const std::string& Nom);

class TNetFichier : public TObjetEvent, public virtual INetFichier, public IEnvoiPartiel {
 public:
  // The virtual constructor through which a base makes a file of a chosen class.
  struct TMetaclasse : TClass {
    using TClass::TClass;
    virtual TNetFichier* Creer(TNetBase* Base, const std::string& Extension, TClassRef ClasseFormatter) const = 0;
  };
  template <class T, class Base = TMetaclasse>
  struct TMetaclasseDe : TObjetEvent::TMetaclasseDe<T, Base> {
    using TObjetEvent::TMetaclasseDe<T, Base>::TMetaclasseDe;
    TNetFichier* Creer(TNetBase* B, const std::string& Extension, TClassRef ClasseFormatter) const override {
      if constexpr (std::is_abstract_v<T>)
        AbstractError((this->ClassName() + ".Create").c_str());
      else
        return kz::Create<T>(B, Extension, ClasseFormatter);
    }
  };

  KZ_CLASSE(TNetFichier, TObjetEvent)
 public:
  TNetFichier() : TNetFichier(nullptr, std::string(), nullptr) {}
  // No name yet. ClasseFormatter: the class of the file formatters it opens (null: TBinaryFormatter).
  TNetFichier(TNetBase* Base, const std::string& Extension, TClassRef ClasseFormatter);
  // Frees the current network formatter, the list, the open file and both delegates.
  void BeforeDestruction() override;
  ~TNetFichier() override;

  // IVerifiable through the verification delegate (made on first request); INetFichier and
  // IEnvoiPartiel itself.
  void* GetInterface(const TGUID& Guid) override;

  TClassRef ClasseFormatter() const { return FClasseFormatter; }
  // The network formatter of the operation under way, null otherwise.
  TNetFormatter* FormatterCourant() const { return FFormatter; }

  // Appends Donnee; its rank plus one, 0 when an object of the same name (letter case aside) is there.
  int32_t AjouterDonnee(TCustomNetDonnee* Donnee);
  // Removes Donnee itself when it is there; the later objects move down one rank.
  void RetirerDonnee(TCustomNetDonnee* Donnee);

  // --- INetFichier

  void SetExtension(const std::string& Extension) override;
  std::string GetExtension() override { return FExtension; }
  std::string GetNomFichier() override { return FNomFichier; }
  // Nothing for an empty Nom. With PrendreExtension, Nom's extension (when it has one) becomes the
  // file's; the name becomes Nom with the file's extension. When that file exists read-only, the
  // message "netbasesA" + extension + "NetBases)" is shown at once (title "netbasesI", OK) and
  // returned as the error; the name stays changed.
  TErreur* DefinirNomFichier(const std::string& Nom, bool PrendreExtension) override;
  bool Existe() override;
  bool Supprimer() override;
  TFichierReseau* GetFichierReseau() override { return FFichierReseau; }
  // Takes Fichier as the open formatter without freeing the one held (the caller handles it).
  void SetFichierReseau(TFichierReseau* Fichier) override { FFichierReseau = Fichier; }
  TNetBase* GetBase() override { return FBase; }
  int32_t NombreDonnees() override;
  TCustomNetDonnee* Donnee(int32_t Indice) override;
  // Null when the file does not exist or the sibling is the file itself; otherwise the copy
  // (overwriting), "Impossible de copier le fichier <file> en <sibling>" on failure.
  TErreur* CopierVersExtension(const std::string& Extension) override;
  TErreur* TransmettreFlux(const std::function<void(TStream*)>& Cible) override;
  void TransmettreNom(const std::function<void(const std::string&)>& Cible) override;
  TErreur* Creer() override { return CreerFichier(); }
  // Null when already open; "Le fichier <file> n'existe pas"; "Impossible d'ouvrir le fichier <file>"
  // when the opening (retried a bounded number of times with Retenter) fails.
  TErreur* Ouvrir(uint8_t Mode, bool Retenter) override;
  void Fermer() override;
  // The open stream's size, else the disk file's (EFOpenError for a missing file).
  int64_t Taille() override;
  TErreur* Lire(IFormatter* Source, bool SignalerEchecOuverture) override;
  TErreur* Ecrire(IFormatter* Destination) override;
  TErreur* Verifier(IFormatter* Source) override;

  // --- IEnvoiPartiel

  void DebuterEnvoiPartiel() override;
  void TerminerEnvoiPartiel() override;
  bool GetEnvoiPartiel() override;
  void SetEnvoiPartiel(bool Valeur) override;

  // --- Steps of the operations, for descendants

  virtual TErreur* LireEntete();
  virtual TErreur* LireDonnees();
  virtual TErreur* LireCommandes();
  virtual TErreur* AvantLecture();
  virtual TErreur* ApresLecture();
  virtual TErreur* EcrireEntete();
  virtual TErreur* EcrireDonnees();
  virtual TErreur* AvantEcriture();
  virtual TErreur* ApresEcriture();
  virtual TErreur* VerifierEntete() { return nullptr; }
  virtual TErreur* VerifierDonnees();
  virtual TErreur* AvantVerification();
  virtual TErreur* ApresVerification();
  // Recreates the disk file (an existing one deleted) and keeps it open in mode 1; the opening's
  // exception reaches the caller.
  virtual TErreur* CreerFichier();

 private:
  TNetEnvoiPartiel* DelegueEnvoiPartiel();
  TVerifiableDelegue* DelegueVerifiable();
  // Opens the file read from Source in a memory file that takes the open file's place (kept in
  // Ecarte); false when Source's stream is empty.
  bool OuvrirDepuisSource(IFormatter* Source, TFichierReseau*& Ecarte, TStream*& Memoire);
  void RestaurerApresSource(TFichierReseau* Ecarte, TStream* Memoire);

  TVerifiableDelegue* FVerifiable = nullptr;
  TNetEnvoiPartiel* FEnvoiPartiel = nullptr;
  std::string FExtension;
  TClassRef FClasseFormatter = nullptr;
  std::string FNomFichier;
  TArrayOfTNetDonnee* FDonnees = nullptr;
  TNetFormatter* FFormatter = nullptr;
  TNetBase* FBase = nullptr;
  TFichierReseau* FFichierReseau = nullptr;
  // Every data object that took this file, listed or refused for its name: told when the file goes.
  std::vector<TCustomNetDonnee*> FConnues;
  bool FDetruit = false;
};

// The virtual constructor of a file class, or null when Classe is not one.
inline const TNetFichier::TMetaclasse* MetaclasseNetFichier(TClassRef Classe) {
  return MetaclasseSi<TNetFichier::TMetaclasse>(Classe);
}

}  // namespace kz
