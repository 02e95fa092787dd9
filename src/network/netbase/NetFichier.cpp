/*
 * Reads, writes and checks one file of a network base, on disk or through a caller's formatter by
 * way of a memory stream. Lire, Ecrire and Verifier follow one pattern: put an open file in
 * FFichierReseau, register the cleanup, fire the "Avant" event, let the file select a network
 * formatter into FFormatter, run the header and data steps, then fire the "Apres" event if nothing
 * failed. The steps find their work through those two fields, so they belong to one operation at a
 * time. Data objects are only referenced here, and are told when the file goes away.
 */
#include "network/netbase/NetFichier.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "framework/Resultat.h"
#include "framework/VMFile.h"
#include "network/netbase/ArrayOfTNetDonnee.h"
#include "network/netbase/CustomNetDonnee.h"
#include "network/netbase/NetFormatter.h"
#include "network/netbase/TextesNetBases.h"
#include "network/netbase/VerifiableDelegue.h"
#include "network/objects/ComportementCS.h"
#include "network/objects/FichierReseau.h"
#include "network/objects/OrdreReseau.h"
#include "platform/os/Repertoires.h"
#include "platform/os/ServiceMessages.h"
#include "platform/rtl/ALaSortie.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/Streams.h"

namespace kz {

// The ids stay 0 until InitialiserEvenementsNetFichier runs, so it has to come before a
// subscription to them and before the first operation on a file.
TypeEventId EvtNetFichierAvantLecture = 0;
TypeEventId EvtNetFichierApresLecture = 0;
TypeEventId EvtNetFichierAvantEcriture = 0;
TypeEventId EvtNetFichierApresEcriture = 0;
TypeEventId EvtNetFichierAvantVerification = 0;
TypeEventId EvtNetFichierApresVerification = 0;

void InitialiserEvenementsNetFichier() {
  EvtNetFichierAvantLecture = TObjetAbonnant::NouvelEventId();
  EvtNetFichierApresLecture = TObjetAbonnant::NouvelEventId();
  EvtNetFichierAvantEcriture = TObjetAbonnant::NouvelEventId();
  EvtNetFichierApresEcriture = TObjetAbonnant::NouvelEventId();
  EvtNetFichierAvantVerification = TObjetAbonnant::NouvelEventId();
  EvtNetFichierApresVerification = TObjetAbonnant::NouvelEventId();
}

// Searching for the dot and the slash together keeps a dot in a directory name from counting:
// "jeu/base.ZEL" gives ".ZEL", but in "jeu.v2/base" the last match is the slash, so the result is
// empty.
std::string ExtensionDeFichier(const std::string& Nom) {
  const std::size_t Point = Nom.find_last_of("./");
  if (Point == std::string::npos || Nom[Point] != '.') return std::string();
  return Nom.substr(Point);
}

// Extension must bring its own dot, since none is added: "jeu/base.old" with ".ZEL" gives
// "jeu/base.ZEL", and "jeu.v2/base" gives "jeu.v2/base.ZEL".
std::string ChangerExtensionFichier(const std::string& Nom, const std::string& Extension) {
  const std::size_t Point = Nom.find_last_of("./");
  if (Point == std::string::npos || Nom[Point] != '.') return Nom + Extension;
  return Nom.substr(0, Point) + Extension;
}

// Looks at the permission bits of owner, group and others, not at what the current user may do:
// mode 0444 gives true, 0464 gives false. A missing file or a directory also gives false, so a
// name not yet used on disk passes.
bool FichierEnLectureSeule(const std::string& Nom) {
  struct stat Etat {};
  if (::stat(CheminVersSysteme(Nom).c_str(), &Etat) != 0 || !S_ISREG(Etat.st_mode)) return false;
  return (Etat.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0;
}

namespace {

// The error of a step, under the operation's heading.
TErreur* SousTitre(TErreur* Erreur, const char* Titre) {
  TErreur* Chaine = nullptr;
  TErreur::Chainer(Erreur, Chaine, Titre);
  return Chaine;
}

// The memory files are built with an explicit class, so a null choice is resolved here.
const TClass& ClasseFormatterFichier(TClassRef Classe) { return Classe ? *Classe : TBinaryFormatter::StaticClass(); }

}  // namespace

KZ_IMPLEMENTER_CLASSE(TNetFichier)

TNetFichier::TNetFichier(TNetBase* Base, const std::string& Extension, TClassRef ClasseFormatter)
    : TObjetEvent(nullptr),
      FExtension(Extension),
      FClasseFormatter(ClasseFormatter),
      FDonnees(Create<TArrayOfTNetDonnee>(32, true, false, false)),
      FBase(Base) {
  // With duplicates off, the list refuses a second object of the same name, which AjouterDonnee
  // then reports as 0.
  FDonnees->SetAvecDoublons(false);
}

void TNetFichier::BeforeDestruction() {
  FDetruit = true;
  FreeAndNil(FFormatter);
  // The data objects stay alive: they only forget this file.
  std::vector<TCustomNetDonnee*> Connues;
  // The swap leaves FConnues empty during the loop: an OublierFichier that came back through
  // RetirerDonnee would not disturb the vector being walked. FDonnees is still alive for the same
  // reason, and is freed only after the loop.
  Connues.swap(FConnues);
  for (TCustomNetDonnee* D : Connues) D->OublierFichier(this);
  FreeAndNil(FDonnees);
  FreeAndNil(FFichierReseau);
  FreeAndNil(FEnvoiPartiel);
  FreeAndNil(FVerifiable);
  FExtension.clear();
  TObjetEvent::BeforeDestruction();
}

TNetFichier::~TNetFichier() {
  // Covers an object destroyed without BeforeDestruction having run. The frees that follow also
  // catch a delegate made again by a late interface request, as both are created whenever their
  // pointer is null.
  if (!FDetruit) TNetFichier::BeforeDestruction();
  FreeAndNil(FFormatter);
  FreeAndNil(FDonnees);
  FreeAndNil(FFichierReseau);
  FreeAndNil(FEnvoiPartiel);
  FreeAndNil(FVerifiable);
}

void* TNetFichier::GetInterface(const TGUID& Guid) {
  // Must be answered before the general lookup, because this class does not implement IVerifiable
  // itself.
  if (Guid == IVerifiable::IID) return static_cast<IVerifiable*>(DelegueVerifiable());
  if (void* Trouvee = detail::TrouverInterface<INetFichier, IEnvoiPartiel>(this, Guid)) return Trouvee;
  return TObjetEvent::GetInterface(Guid);
}

TNetEnvoiPartiel* TNetFichier::DelegueEnvoiPartiel() {
  if (!FEnvoiPartiel) FEnvoiPartiel = Create<TNetEnvoiPartiel>(static_cast<INetFichier*>(this));
  return FEnvoiPartiel;
}

TVerifiableDelegue* TNetFichier::DelegueVerifiable() {
  if (!FVerifiable) FVerifiable = Create<TVerifiableDelegue>(static_cast<INetFichier*>(this), nullptr);
  return FVerifiable;
}

int32_t TNetFichier::AjouterDonnee(TCustomNetDonnee* Donnee) {
  if (!Donnee) return 0;
  // Recorded before the list can refuse the object: a refused one may still hold this file and
  // must be told when it goes. The search keeps a repeated call from recording it twice.
  if (std::find(FConnues.begin(), FConnues.end(), Donnee) == FConnues.end()) FConnues.push_back(Donnee);
  const int32_t Rang = FDonnees->Ajouter(Donnee);
  // The first object gets 1, so 0 is free to mean refused. The result is therefore one more than
  // the index Donnee expects: after a 3, the object is Donnee(2).
  return Rang < 0 ? 0 : Rang + 1;
}

void TNetFichier::RetirerDonnee(TCustomNetDonnee* Donnee) {
  // Done even for an object the list had refused; otherwise BeforeDestruction would later call
  // OublierFichier on an object that may be gone.
  FConnues.erase(std::remove(FConnues.begin(), FConnues.end(), Donnee), FConnues.end());
  // By identity: the list compares names, and an object refused for its name must not take out the
  // one of the same name that is there.
  for (int32_t i = 0; i < FDonnees->GetNombreElements(); ++i)
    if (FDonnees->GetElement(i) == Donnee) {
      // The later ranks shift with this removal, so the loop must not go on with its old index.
      FDonnees->Supprimer(i, false);
      return;
    }
}

void TNetFichier::SetExtension(const std::string& Extension) {
  FExtension = Extension;
  // Only the stored name changes; a file already on disk keeps its old name.
  if (!FNomFichier.empty()) FNomFichier = ChangerExtensionFichier(FNomFichier, Extension);
}

TErreur* TNetFichier::DefinirNomFichier(const std::string& Nom, bool PrendreExtension) {
  if (Nom.empty()) return nullptr;
  if (PrendreExtension) {
    const std::string Extension = ExtensionDeFichier(Nom);
    if (!Extension.empty()) FExtension = Extension;
  }
  // The file's own extension wins over the one in Nom: with FExtension ".ZEL", "jeu/base.old"
  // becomes "jeu/base.ZEL", unless PrendreExtension has just made ".old" the extension. The name
  // is set before the read-only test, since the test needs the final path.
  FNomFichier = ChangerExtensionFichier(Nom, FExtension);
  if (!FichierEnLectureSeule(FNomFichier)) return nullptr;
  const std::string Texte = TexteNetbasesA() + FExtension + TexteNetBasesFin();
  AfficherMessage(true, Texte, TexteNetbasesI(), GM_Information, BM_OK, nullptr, 0, 0, 0, true);
  return Create<TErreur>(Texte);
}

bool TNetFichier::Existe() { return !FNomFichier.empty() && TFile::Existe(FNomFichier); }

// True means that no file remains under the name, so a missing file is a success; ENOENT covers
// one that disappears between the test and the unlink.
bool TNetFichier::Supprimer() {
  if (!Existe()) return true;
  return ::unlink(CheminVersSysteme(FNomFichier).c_str()) == 0 || errno == ENOENT;
}

int32_t TNetFichier::NombreDonnees() { return FDonnees->GetNombreElements(); }

TCustomNetDonnee* TNetFichier::Donnee(int32_t Indice) {
  if (Indice < 0 || Indice >= FDonnees->GetNombreElements()) return nullptr;
  return FDonnees->GetElement(Indice);
}

TErreur* TNetFichier::CopierVersExtension(const std::string& Extension) {
  if (!Existe()) return nullptr;
  const std::string Cible = ChangerExtensionFichier(FNomFichier, Extension);
  // Copying the file onto itself would only risk it.
  if (Cible == FNomFichier) return nullptr;
  if (CopierFichier(FNomFichier, Cible, true)) return nullptr;
  return Create<TErreur>(Format("Impossible de copier le fichier %s en %s", {FNomFichier, Cible}));
}

// A file opened here is closed again on return, so Cible must not keep the stream. When the file
// was already open, the stream is handed over at its current position, not rewound.
TErreur* TNetFichier::TransmettreFlux(const std::function<void(TStream*)>& Cible) {
  const bool OuvertIci = !FFichierReseau;
  if (OuvertIci)
    if (TErreur* Erreur = Ouvrir(0, true)) return Erreur;
  const TALaSortie Fin([this, OuvertIci] {
    if (OuvertIci) Fermer();
  });
  if (Cible) Cible(FFichierReseau->GetFormatter()->GetFlux());
  return nullptr;
}

void TNetFichier::TransmettreNom(const std::function<void(const std::string&)>& Cible) {
  if (Cible) Cible(FNomFichier);
}

TErreur* TNetFichier::Ouvrir(uint8_t Mode, bool Retenter) {
  // An open file is kept as it is, whatever Mode and Retenter ask for.
  if (FFichierReseau) return nullptr;
  if (!Existe()) return Create<TErreur>(Format("Le fichier %s n'existe pas", {FNomFichier}));
  try {
    FFichierReseau = Create<TFichierReseau>(FNomFichier, Retenter, false, false, FClasseFormatter, Mode);
  } catch (const std::exception&) {
    return Create<TErreur>(Format("Impossible d'ouvrir le fichier %s", {FNomFichier}));
  }
  return nullptr;
}

TErreur* TNetFichier::CreerFichier() {
  // The current file is released before the new one is made on the same name. If the creation then
  // throws, FFichierReseau is left null rather than pointing at the freed object.
  FreeAndNil(FFichierReseau);
  FFichierReseau = Create<TFichierReseau>(FNomFichier, false, true, true, FClasseFormatter, 1);
  if (!FFichierReseau) return Create<TErreur>(Format("Impossible de créer le fichier %s", {FNomFichier}));
  return nullptr;
}

void TNetFichier::Fermer() { FreeAndNil(FFichierReseau); }

int64_t TNetFichier::Taille() {
  if (FFichierReseau) return FFichierReseau->GetFormatter()->GetTaille();
  return TFile::Taille(FNomFichier);
}

// On false nothing has been replaced, so the caller must return without calling
// RestaurerApresSource. On true that call is required, to free the memory file and put back the
// one in Ecarte.
bool TNetFichier::OuvrirDepuisSource(IFormatter* Source, TFichierReseau*& Ecarte, TStream*& Memoire) {
  TPtr<TMemoryStream> Flux(Create<TMemoryStream>());
  Source->LireFlux(Flux.get());
  if (Flux->GetSize() == 0) return false;
  // The copy leaves the position at the end; reading has to start at the header.
  Flux->SetPosition(0);
  Ecarte = FFichierReseau;
  FFichierReseau = Create<TFichierReseau>(Flux.get(), &ClasseFormatterFichier(FClasseFormatter), false);
  // Released only once the memory file exists: if its creation throws, TPtr still frees the stream
  // and FFichierReseau is unchanged.
  Memoire = Flux.release();
  return true;
}

void TNetFichier::RestaurerApresSource(TFichierReseau* Ecarte, TStream* Memoire) {
  // The memory file goes before the stream it was built on. Ecarte may be null, which leaves the
  // file closed as it was before.
  FreeAndNil(FFichierReseau);
  kz::Free(Memoire);
  FFichierReseau = Ecarte;
}

// The bytes come from Source if given, else from the file already open, rewound, else from the
// disk file opened for this call. An empty Source is not an error: the result is null and no event
// fires. With SignalerEchecOuverture false, a file that is missing or cannot be opened also gives
// null, so null alone does not prove that something was read.
TErreur* TNetFichier::Lire(IFormatter* Source, bool SignalerEchecOuverture) {
  TFichierReseau* Ecarte = nullptr;
  TStream* Memoire = nullptr;
  bool OuvertIci = false;
  if (Source) {
    if (!OuvrirDepuisSource(Source, Ecarte, Memoire)) return nullptr;
  } else if (FFichierReseau) {
    FFichierReseau->GetFormatter()->SetPosition(0);
  } else {
    if (TErreur* Erreur = Ouvrir(0, true))
      return SignalerEchecOuverture ? SousTitre(Erreur, "TNetFichier.Lire : Erreur de lecture") : nullptr;
    OuvertIci = true;
  }

  // Registered once a file is in place, so that each later return, the unknown format included,
  // undoes the opening. FFormatter is freed first because it works on the file that is closed or
  // replaced next.
  const TALaSortie Fin([&] {
    FreeAndNil(FFormatter);
    if (Source)
      RestaurerApresSource(Ecarte, Memoire);
    else if (OuvertIci)
      Fermer();
  });
  if (TErreur* Erreur = AvantLecture()) return SousTitre(Erreur, "TNetFichier.Lire : Erreur de lecture");
  const auto* Meta = MetaclasseNetFormatter(TNetFormatter::ClassePourLecture(this));
  if (!Meta) return Create<TErreur>(std::string("TNetFichier.Lire : Format de fichier inconnu"));
  FFormatter = Meta->CreerSurFichier(this);
  // Each step runs only if the one before it succeeded. Commands come after the data because they
  // modify the objects just loaded, and the "Apres" event is not fired for a failed reading.
  TErreur* Erreur = LireEntete();
  if (!Erreur) Erreur = LireDonnees();
  if (!Erreur) Erreur = LireCommandes();
  if (!Erreur) Erreur = ApresLecture();
  return Erreur ? SousTitre(Erreur, "TNetFichier.Lire : Erreur de lecture") : nullptr;
}

TErreur* TNetFichier::LireEntete() { return FFormatter->LireEnteteFichier(); }

TErreur* TNetFichier::LireDonnees() {
  try {
    // The formatter decides where the data records end. Objects read before a failure keep what
    // they received; nothing is rolled back here.
    while (FFormatter->DonneeSuivante()) {
      TCustomNetDonnee* Donnee = nullptr;
      if (TErreur* Erreur = FFormatter->LireDonnee(Donnee)) return Erreur;
    }
  } catch (const std::exception&) {
    return Create<TErreur>(Format("%s : Erreur de lecture", {FNomFichier}));
  }
  return nullptr;
}

TErreur* TNetFichier::LireCommandes() {
  try {
    while (FFormatter->CommandeSuivante()) {
      TCommandeModification* Commande = nullptr;
      FFormatter->LireCommande(Commande);
      if (!Commande) continue;
      // Frees the command at the end of each turn, and also when Executer throws.
      TPtr<TCommandeModification> Garde(Commande);
      // A command made by a reader starts in the collector: it is freed here, once run.
      if (Commande->DansRamasseMiettes()) Commande->RetirerDuRamasseMiettes();
      // Commands run one by one in file order, so each sees the effects of the earlier ones. An
      // exception stops the replay, leaving those effects in place.
      Commande->Executer(&TComportementLocal::StaticClass());
    }
  } catch (const std::exception&) {
    return Create<TErreur>(Format("%s : Erreur de lecture", {FNomFichier}));
  }
  return nullptr;
}

// Returns null itself; an override that returns an error stops Lire before a format is chosen.
TErreur* TNetFichier::AvantLecture() {
  Declencher(EvtNetFichierAvantLecture, static_cast<TObject*>(this));
  return nullptr;
}

TErreur* TNetFichier::ApresLecture() {
  Declencher(EvtNetFichierApresLecture, static_cast<TObject*>(this));
  return nullptr;
}

// With a Destination, the whole file is first built in memory and the open file is set aside;
// otherwise the disk file is recreated from nothing.
TErreur* TNetFichier::Ecrire(IFormatter* Destination) {
  TFichierReseau* Ecarte = nullptr;
  TStream* Memoire = nullptr;
  bool EtaitOuvert = false;
  if (Destination) {
    Memoire = Create<TMemoryStream>();
    Ecarte = FFichierReseau;
    FFichierReseau = Create<TFichierReseau>(Memoire, &ClasseFormatterFichier(FClasseFormatter), false);
  } else {
    // Noted before CreerFichier replaces the open file. A caller that had the file open gets the
    // new one, still open; otherwise it is closed at the end.
    EtaitOuvert = FFichierReseau != nullptr;
    TErreur* Erreur = nullptr;
    try {
      Erreur = CreerFichier();
    } catch (const std::exception&) {
      Erreur = Create<TErreur>(Format("Impossible de créer le fichier %s", {FNomFichier}));
    }
    if (Erreur) {
      if (!EtaitOuvert) Fermer();
      return SousTitre(Erreur, "TNetFichier.Ecrire : Erreur sur écriture");
    }
  }

  const TALaSortie Fin([&] {
    FreeAndNil(FFormatter);
    if (Destination) {
      // The memory stream is handed over here, before RestaurerApresSource frees it.
      Destination->EcrireFlux(Memoire);
      RestaurerApresSource(Ecarte, Memoire);
    } else if (!EtaitOuvert) {
      Fermer();
    }
  });
  TErreur* Erreur = AvantEcriture();
  if (!Erreur) {
    const auto* Meta = MetaclasseNetFormatter(TNetFormatter::ClassePourEcriture(this));
    if (!Meta) return Create<TErreur>(std::string("TNetFichier.Ecrire : Aucune classe d'écriture trouvée"));
    FFormatter = Meta->CreerSurFichier(this);
    // Only the header and the data objects are written. Command records appended to the previous
    // disk file are not carried over.
    Erreur = EcrireEntete();
    if (!Erreur) Erreur = EcrireDonnees();
    if (!Erreur) Erreur = ApresEcriture();
  }
  return Erreur ? SousTitre(Erreur, "TNetFichier.Ecrire : Erreur sur écriture") : nullptr;
}

TErreur* TNetFichier::EcrireEntete() { return FFormatter->EcrireEnteteFichier(); }

TErreur* TNetFichier::EcrireDonnees() {
  try {
    // Records follow the attachment order, so the order of the AjouterDonnee calls fixes the
    // layout of the file.
    for (int32_t i = 0; i < FDonnees->GetNombreElements(); ++i)
      if (TErreur* Erreur = FFormatter->EcrireDonnee(FDonnees->GetElement(i))) return Erreur;
  } catch (const std::exception&) {
    return Create<TErreur>(Format("%s : Erreur d'écriture", {FNomFichier}));
  }
  return nullptr;
}

TErreur* TNetFichier::AvantEcriture() {
  Declencher(EvtNetFichierAvantEcriture, static_cast<TObject*>(this));
  return nullptr;
}

TErreur* TNetFichier::ApresEcriture() {
  Declencher(EvtNetFichierApresEcriture, static_cast<TObject*>(this));
  return nullptr;
}

// Checks the stored file against the data objects without running its commands. An empty Source or
// a file that cannot be opened gives null, as there is nothing to compare.
TErreur* TNetFichier::Verifier(IFormatter* Source) {
  TFichierReseau* Ecarte = nullptr;
  TStream* Memoire = nullptr;
  if (Source) {
    if (!OuvrirDepuisSource(Source, Ecarte, Memoire)) return nullptr;
  } else if (FFichierReseau) {
    FFichierReseau->GetFormatter()->SetPosition(0);
  } else if (TErreur* Erreur = Ouvrir(0, true)) {
    (void)Erreur;
    return nullptr;
  }

  // Unlike in Lire, a file that the caller had opened is closed too, so the caller must call
  // Ouvrir again before using it further.
  const TALaSortie Fin([&] {
    FreeAndNil(FFormatter);
    if (Source)
      RestaurerApresSource(Ecarte, Memoire);
    else
      Fermer();
  });
  if (TErreur* Erreur = AvantVerification()) return SousTitre(Erreur, "TNetFichier.Verifier : Erreur de lecture");
  const auto* Meta = MetaclasseNetFormatter(TNetFormatter::ClassePourLecture(this));
  if (!Meta) return Create<TErreur>(std::string("TNetFichier.Verifier : Format de fichier inconnu"));
  FFormatter = Meta->CreerSurFichier(this);
  TErreur* Erreur = VerifierEntete();
  if (!Erreur) Erreur = VerifierDonnees();
  if (!Erreur) Erreur = ApresVerification();
  return Erreur ? SousTitre(Erreur, "TNetFichier.Verifier : Erreur de lecture") : nullptr;
}

// Each object does its own comparison through the shared FFormatter, and the first error ends the
// check.
TErreur* TNetFichier::VerifierDonnees() {
  try {
    for (int32_t i = 0; i < FDonnees->GetNombreElements(); ++i)
      if (TErreur* Erreur = FDonnees->GetElement(i)->VerifierFichier(FFormatter)) return Erreur;
  } catch (const std::exception&) {
    return Create<TErreur>(Format("%s : Erreur d'écriture", {FNomFichier}));
  }
  return nullptr;
}

TErreur* TNetFichier::AvantVerification() {
  Declencher(EvtNetFichierAvantVerification, static_cast<TObject*>(this));
  return nullptr;
}

TErreur* TNetFichier::ApresVerification() {
  Declencher(EvtNetFichierApresVerification, static_cast<TObject*>(this));
  return nullptr;
}

// Sets the flag of the data objects that support IEnvoiPartiel and skips the others. The file's
// own flag, held by its delegate, does not change.
void TNetFichier::DebuterEnvoiPartiel() {
  for (int32_t i = 0; i < FDonnees->GetNombreElements(); ++i)
    if (auto* Envoi = Supports<IEnvoiPartiel>(FDonnees->GetElement(i))) Envoi->SetEnvoiPartiel(true);
}

void TNetFichier::TerminerEnvoiPartiel() {
  for (int32_t i = 0; i < FDonnees->GetNombreElements(); ++i)
    if (auto* Envoi = Supports<IEnvoiPartiel>(FDonnees->GetElement(i))) Envoi->SetEnvoiPartiel(false);
}

bool TNetFichier::GetEnvoiPartiel() { return DelegueEnvoiPartiel()->GetEnvoiPartiel(); }

// Changes the file's own flag only; the data objects are reached through DebuterEnvoiPartiel and
// TerminerEnvoiPartiel.
void TNetFichier::SetEnvoiPartiel(bool Valeur) { DelegueEnvoiPartiel()->SetEnvoiPartiel(Valeur); }

}  // namespace kz
