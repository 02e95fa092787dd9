/*
 * Keeps a program-wide list of formatter classes and picks from it the one that reads or writes a
 * given file. Selection walks the list by rank and asks each class's metaclass, so dispatch
 * happens before a formatter exists; the caller gets a class, not an instance. Earlier
 * registrations win, which makes registration order significant. The base formatter answers no to
 * both questions, so a layout class is chosen only through its own statics.
 */
#include "network/netbase/NetFormatter.h"

#include "containers/ArrayOfClasses.h"
#include "network/objects/FichierReseau.h"
#include "platform/rtl/Octets.h"
#include "platform/rtl/Streams.h"

namespace kz {

namespace {
// Null before the first registration and after Finaliser; the accessors then report an empty
// registry. The list holds addresses it does not own.
TArrayOfClasses* GClasses = nullptr;
}  // namespace

// --- TGestionnaireListeClasses

KZ_IMPLEMENTER_CLASSE(TGestionnaireListeClasses)

int32_t TGestionnaireListeClasses::Enregistrer(const TClass& Classe) {
  if (!GClasses) {
    GClasses = Create<TArrayOfClasses>(32, true, false, false);
    GClasses->SetAvecDoublons(false);
    // Inside the creation branch, so finalisation is requested once per list; registering again
    // after Finaliser builds a new list and asks again.
    TClasseFinalisable::Enregistrer<TGestionnaireListeClasses>();
  }
  return GClasses->Ajouter(&Classe);
}

int32_t TGestionnaireListeClasses::Nombre() { return GClasses ? GClasses->GetNombreElements() : 0; }

const TClass* TGestionnaireListeClasses::Classe(int32_t Rang) {
  if (!GClasses || Rang < 0 || Rang >= GClasses->GetNombreElements()) return nullptr;
  return GClasses->GetElement(Rang);
}

void TGestionnaireListeClasses::Finaliser() { FreeAndNil(GClasses); }

// --- TNetFormatter

KZ_IMPLEMENTER_CLASSE(TNetFormatter)

namespace {
// Runs in the initialiser list, before the base constructor, so a closed file raises before any
// formatter is built on a null stream.
TStream* FluxOuvert(INetFichier* Fichier) {
  TFichierReseau* Ouvert = Fichier ? Fichier->GetFichierReseau() : nullptr;
  if (!Ouvert || !Ouvert->GetFormatter()) throw EInvalidOperation("Le fichier réseau n'est pas ouvert");
  return Ouvert->GetFormatter()->GetFlux();
}
}  // namespace

TNetFormatter::TNetFormatter(INetFichier* Fichier) : TBinaryFormatter(FluxOuvert(Fichier), false, nullptr) {
  FFichier = Fichier;
}

bool TNetFormatter::MagiqueReconnu(uint16_t Magique, const std::string& Extension) {
  (void)Magique;
  (void)Extension;
  return false;
}

bool TNetFormatter::FichierAccepte(INetFichier* Fichier) {
  (void)Fichier;
  return false;
}

int32_t TNetFormatter::EnregistrerClasse(const TClass& Classe) {
  return TGestionnaireListeClasses::Enregistrer(Classe);
}

const TClass* TNetFormatter::ClassePourLecture(INetFichier* Fichier) {
  uint16_t Magique = 0;
  TFichierReseau* Ouvert = Fichier ? Fichier->GetFichierReseau() : nullptr;
  if (TStream* Flux = Ouvert && Ouvert->GetFormatter() ? Ouvert->GetFormatter()->GetFlux() : nullptr) {
    if (Flux->GetSize() > 1) {
      // The file's formatter shares this stream, so its position is saved before the jump to the
      // start and restored afterwards, even when the read falls short.
      const int64_t Position = Flux->Seek(0, soCurrent);
      uint8_t Octets[2] = {0, 0};
      Flux->Seek(0, soBeginning);
      if (Flux->Read(Octets, 2) == 2) Magique = LireU16A(Octets, 0);
      Flux->Seek(Position, soBeginning);
    }
  }
  const std::string Extension = Fichier ? Fichier->GetExtension() : std::string();
  // Runs even with Magique 0, as for an empty file, so a class may still decide on the extension
  // alone.
  for (int32_t Rang = 0; Rang < TGestionnaireListeClasses::Nombre(); ++Rang) {
    const TClass* Classe = TGestionnaireListeClasses::Classe(Rang);
    const auto* Meta = MetaclasseNetFormatter(Classe);
    if (Meta && Meta->MagiqueReconnu(Magique, Extension)) return Classe;
  }
  return nullptr;
}

const TClass* TNetFormatter::ClassePourEcriture(INetFichier* Fichier) {
  for (int32_t Rang = 0; Rang < TGestionnaireListeClasses::Nombre(); ++Rang) {
    const TClass* Classe = TGestionnaireListeClasses::Classe(Rang);
    const auto* Meta = MetaclasseNetFormatter(Classe);
    if (Meta && Meta->FichierAccepte(Fichier)) return Classe;
  }
  return nullptr;
}

TErreur* TNetFormatter::LireDonnee(TCustomNetDonnee*& Donnee) {
  Donnee = nullptr;
  return nullptr;
}

TErreur* TNetFormatter::LireCommande(TCommandeModification*& Commande) {
  Commande = nullptr;
  return nullptr;
}

}  // namespace kz
