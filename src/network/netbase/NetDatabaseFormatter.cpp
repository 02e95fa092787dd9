/*
 * Reads and writes the layout of a network base file: a fixed-size header, optional parameters,
 * then records that each start with a text tag announcing a data object or a command. A reader
 * takes the header first, because it gives the base its version and prepares the data objects,
 * then tests the next tag and calls the matching read method. The write methods emit the same
 * fields in the same order, so a change on one side needs its twin on the other.
 */
#include "network/netbase/NetDatabaseFormatter.h"

#include <span>

#include "database/TypesDatabase.h"
#include "framework/Resultat.h"
#include "framework/Version.h"
#include "network/netbase/CustomNetDonnee.h"
#include "network/netbase/NetBase.h"
#include "network/objects/OrdreReseau.h"
#include "platform/os/Collation.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/Octets.h"

namespace kz {

KZ_IMPLEMENTER_CLASSE(TNetDatabaseFormatter)

bool TNetDatabaseFormatter::MagiqueReconnu(uint16_t Magique, const std::string& Extension) {
  (void)Extension;
  return Magique == MagiqueBaseReseau;
}

bool TNetDatabaseFormatter::FichierAccepte(INetFichier* Fichier) {
  return Fichier && ComparerTextesLocale(Fichier->GetExtension(), ExtensionBaseReseau, COLLATION_IGNORER_CASSE) == 0;
}

TErreur* TNetDatabaseFormatter::LireEnteteFichier() {
  // Read into a local buffer so that a short read leaves the previous FEntete untouched.
  std::array<uint8_t, TailleEnteteBaseReseau> Lu{};
  if (LireTampon(Lu.data(), TailleEnteteBaseReseau) != TailleEnteteBaseReseau)
    return Create<TErreur>(Format("LireEnteteFichier %s : Erreur chargement", {FFichier->GetNomFichier()}));
  FEntete = Lu;
  if (TNetBase* Base = FFichier->GetBase()) {
    Base->SetEnteteBase(
        TypeVersion::Decoder(std::span<const uint8_t>(FEntete).subspan(PositionVersionEnteteBaseReseau)));
    Base->PreparerDonnees();
  }
  // The parameters start right after the header, so the stream must not move between the two.
  if (auto* Parametres = Supports<INetFichierParametres>(FFichier)) return Parametres->LireParametres(this, MaxInt);
  return nullptr;
}

bool TNetDatabaseFormatter::EtiquetteSuivante(const char* Etiquette) {
  // A match leaves the stream just past the tag, ready for the record. Otherwise the position is
  // restored so another tag can be tried: on a command, DonneeSuivante fails and rewinds, then
  // CommandeSuivante reads the same text.
  const int64_t Position = GetPosition();
  std::string Lue;
  LireChaine(Lue);
  if (!GetLectureIncomplete() && Lue == Etiquette) return true;
  SetPosition(static_cast<int32_t>(Position));
  return false;
}

bool TNetDatabaseFormatter::DonneeSuivante() { return EtiquetteSuivante(EtiquetteDonneeBaseReseau); }

bool TNetDatabaseFormatter::CommandeSuivante() { return EtiquetteSuivante(EtiquetteCommandeBaseReseau); }

TErreur* TNetDatabaseFormatter::LireDonnee(TCustomNetDonnee*& Donnee) {
  Donnee = nullptr;
  std::string Nom;
  try {
    std::string NomClasse;
    LireChaine(Nom);
    if (!GetLectureIncomplete()) LireChaine(NomClasse);
    if (GetLectureIncomplete()) throw EReadError("Erreur de lecture du flux");
    FNomDonnee = Nom;
    FNomClasseDonnee = NomClasse;
    TNetBase* Base = FFichier->GetBase();
    // Nothing is created here: the data object must already be listed in the base under this name.
    // The class name read is recorded but not compared.
    Donnee = Base ? Base->TrouverDonnee(Nom) : nullptr;
    if (!Donnee) throw EReadError("Donnée inconnue");
    Donnee->Lire(this);
    return nullptr;
  } catch (const std::exception&) {
    // Donnee may already be set when its own Lire throws, so callers have to go by the returned
    // error, not by the pointer.
    return Create<TErreur>(Format("LireDonnee %s : Erreur chargement", {Nom}));
  }
}

TErreur* TNetDatabaseFormatter::LireCommande(TCommandeModification*& Commande) {
  Commande = static_cast<TCommandeModification*>(LireObjet(nullptr, &TCommandeModification::StaticClass()));
  return nullptr;
}

TErreur* TNetDatabaseFormatter::EcrireEnteteFichier() {
  FEntete.fill(0);
  EcrireU16A(FEntete, 0, MagiqueBaseReseau);
  FEntete[2] = 1;
  FEntete[3] = 0;
  TypeVersion Version;
  // EnteteBase supplies the version to write, not the one read from the file; without a base, the
  // default-constructed value is written.
  if (TNetBase* Base = FFichier->GetBase()) Base->EnteteBase(Version);
  const auto Octets = Version.Encoder();
  std::copy(Octets.begin(), Octets.end(), FEntete.begin() + PositionVersionEnteteBaseReseau);
  EcrireTampon(FEntete.data(), TailleEnteteBaseReseau);
  if (auto* Parametres = Supports<INetFichierParametres>(FFichier)) return Parametres->EcrireParametres(this, MaxInt);
  return nullptr;
}

TErreur* TNetDatabaseFormatter::EcrireDonnee(TCustomNetDonnee* Donnee) {
  // Taken before the try, with null handled, so that the error message can always name the data
  // object, if only by an empty text.
  const std::string Nom = Donnee ? Donnee->Nom() : std::string();
  try {
    if (!Donnee) throw EInvalidOperation("Donnée absente");
    EcrireChaine(EtiquetteDonneeBaseReseau);
    EcrireChaine(Nom);
    EcrireChaine(Donnee->ClassName());
    Donnee->Ecrire(this);
    return nullptr;
  } catch (const std::exception&) {
    return Create<TErreur>(Format("EcrireDonnee %s : Erreur écriture", {Nom}));
  }
}

TErreur* TNetDatabaseFormatter::EcrireCommande(TOrdreReseau* Ordre) {
  TStream* Flux = GetFlux();
  // Commands are appended after what the file already holds, wherever the last read or write left
  // the position.
  Flux->Seek(0, soEnd);
  // A command alone would start the file with its tag, which no reader recognises.
  if (Flux->GetSize() == 0)
    if (TErreur* Erreur = EcrireEnteteFichier()) return Erreur;
  EcrireChaine(EtiquetteCommandeBaseReseau);
  EcrireObjet(Ordre, &TFSModeRequete::StaticClass());
  return nullptr;
}

}  // namespace kz
