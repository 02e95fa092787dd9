/*
 * Ties a named data object to its base and file, and frames its reading, writing and verification
 * with events. Derived classes supply the header and content steps; the methods here fix their
 * order. Sauver is the separate path for a modification: it asks the derived class for a command,
 * appends it to the object's file and then announces it. Two helper objects, for partial sending
 * and for verification, are made on first use and belong to the data object.
 */
#include "network/netbase/CustomNetDonnee.h"

#include "framework/Resultat.h"
#include "network/netbase/ApplicationNetBases.h"
#include "network/netbase/NetBase.h"
#include "network/netbase/NetDatabaseFormatter.h"
#include "network/netbase/NetFichier.h"
#include "network/netbase/VerifiableDelegue.h"
#include "network/objects/FichierReseau.h"
#include "platform/rtl/ALaSortie.h"
#include "platform/rtl/Format.h"

namespace kz {

TypeEventId EvtNetDonneeAvantLecture = 0;
TypeEventId EvtNetDonneeApresLecture = 0;
TypeEventId EvtNetDonneeAvantEcriture = 0;
TypeEventId EvtNetDonneeApresEcriture = 0;
TypeEventId EvtNetDonneeAvantVerification = 0;
TypeEventId EvtNetDonneeApresVerification = 0;
TypeEventId EvtNetDonneeModification = 0;

// The loop runs over the addresses of the variables, so each receives its own id. Until it has
// run, all of them are 0 and cannot be told apart.
void InitialiserEvenementsNetDonnee() {
  for (TypeEventId* Evenement :
       {&EvtNetDonneeAvantLecture, &EvtNetDonneeApresLecture, &EvtNetDonneeAvantEcriture, &EvtNetDonneeApresEcriture,
        &EvtNetDonneeAvantVerification, &EvtNetDonneeApresVerification, &EvtNetDonneeModification})
    *Evenement = TObjetAbonnant::NouvelEventId();
}

KZ_IMPLEMENTER_CLASSE(TCustomNetDonnee)

TCustomNetDonnee::TCustomNetDonnee(TNetBase* Base, const std::string& Nom, const std::string& Extension,
                                   IControleBase* Controle)
    : TObjetEvent(nullptr), FControle(Controle), FNom(Nom), FExtension(Extension), FBase(Base) {}

void TCustomNetDonnee::AfterConstruction() {
  TObjetEvent::AfterConstruction();
  // FichierReseau is virtual and hands this object to the base, so the call waits until the
  // derived class is fully constructed.
  FFichier = FichierReseau(FExtension);
  ApresCreation();
}

void TCustomNetDonnee::BeforeDestruction() {
  // Set first so that the destructor does not run these steps again.
  FDetruite = true;
  FreeAndNil(FVerifiable);
  // The file and the base may each have gone first, in which case OublierFichier or OublierBase
  // has already cleared the pointer.
  if (FFichier) FFichier->RetirerDonnee(this);
  // Not in the system: a base kept the object listed until it emptied its lists, and then handed out
  // a freed object by its name.
  if (FBase) FBase->RetirerDonneeBase(this);
  FreeAndNil(FEnvoiPartiel);
  FControle = nullptr;
  FFichier = nullptr;
  TObjetEvent::BeforeDestruction();
}

// Covers an object destroyed without BeforeDestruction. The two frees that follow matter even when
// it did run: the helpers are made on demand, so one requested since then would exist again.
TCustomNetDonnee::~TCustomNetDonnee() {
  if (!FDetruite) TCustomNetDonnee::BeforeDestruction();
  FreeAndNil(FVerifiable);
  FreeAndNil(FEnvoiPartiel);
}

// A base other than the object's own is ignored. The subscription is ended before the pointer is
// dropped.
void TCustomNetDonnee::OublierBase(TNetBase* Base) {
  if (FBase != Base) return;
  if (Base) Desabonner(Base);
  FBase = nullptr;
}

void TCustomNetDonnee::OublierFichier(TNetFichier* Fichier) {
  if (FFichier == Fichier) FFichier = nullptr;
}

void* TCustomNetDonnee::GetInterface(const TGUID& Guid) {
  // Answered from the control given at construction, even when that is null: the request does not
  // fall through to the inherited lookup.
  if (Guid == IControleBase::IID) return FControle;
  if (Guid == IVerifiable::IID) return static_cast<IVerifiable*>(DelegueVerifiable());
  if (void* Trouvee = detail::TrouverInterface<IEnvoiPartiel, ISerializable, INetDonneeCommandee>(this, Guid))
    return Trouvee;
  return TObjetEvent::GetInterface(Guid);
}

TNetEnvoiPartiel* TCustomNetDonnee::DelegueEnvoiPartiel() {
  if (!FEnvoiPartiel) FEnvoiPartiel = Create<TNetEnvoiPartiel>(static_cast<IEnvoiPartiel*>(this));
  return FEnvoiPartiel;
}

TVerifiableDelegue* TCustomNetDonnee::DelegueVerifiable() {
  // The lambda calls the virtual Verifier, so the derived class's check is the one that runs. It
  // captures this object, which is why the delegate is freed with it.
  if (!FVerifiable)
    FVerifiable = Create<TVerifiableDelegue>(static_cast<IEnvoiPartiel*>(this),
                                             [this](TOptionsVerification* Options) { return Verifier(Options); });
  return FVerifiable;
}

bool TCustomNetDonnee::GetEnvoiPartiel() { return DelegueEnvoiPartiel()->GetEnvoiPartiel(); }

void TCustomNetDonnee::SetEnvoiPartiel(bool Valeur) { DelegueEnvoiPartiel()->SetEnvoiPartiel(Valeur); }

// Without a base there is no file, and Sauver then journals nothing.
TNetFichier* TCustomNetDonnee::FichierReseau(const std::string& Extension) {
  return FBase ? FBase->ObtenirFichier(Extension, &TNetFichier::StaticClass(), this) : nullptr;
}

// Header before content, the order in which Lire takes them back.
void TCustomNetDonnee::Ecrire(IFormatter* Formatter) {
  AvantEcritureDonnee();
  EcrireEnteteDonnee(Formatter);
  EcrireContenu(Formatter);
  ApresEcritureDonnee();
}

void TCustomNetDonnee::Lire(IFormatter* Formatter) {
  AvantLectureDonnee();
  LireEnteteDonnee(Formatter);
  LireContenu(Formatter);
  ApresLectureDonnee();
}

// Format is ignored: the object has a single layout of its own, whichever format is asked for.
void TCustomNetDonnee::Serialiser(IFormatter* Formatter, TClassRef Format) {
  (void)Format;
  Ecrire(Formatter);
}

void TCustomNetDonnee::Deserialiser(IFormatter* Formatter, TClassRef Format) {
  (void)Format;
  Lire(Formatter);
}

TErreur* TCustomNetDonnee::AvantLectureDonnee() {
  Annoncer(EvtNetDonneeAvantLecture);
  return nullptr;
}

TErreur* TCustomNetDonnee::ApresLectureDonnee() {
  Annoncer(EvtNetDonneeApresLecture);
  return nullptr;
}

TErreur* TCustomNetDonnee::AvantEcritureDonnee() {
  Annoncer(EvtNetDonneeAvantEcriture);
  return nullptr;
}

TErreur* TCustomNetDonnee::ApresEcritureDonnee() {
  Annoncer(EvtNetDonneeApresEcriture);
  return nullptr;
}

TErreur* TCustomNetDonnee::AvantVerificationDonnee() {
  Annoncer(EvtNetDonneeAvantVerification);
  return nullptr;
}

TErreur* TCustomNetDonnee::ApresVerificationDonnee() {
  Annoncer(EvtNetDonneeApresVerification);
  return nullptr;
}

TErreur* TCustomNetDonnee::VerifierFichier(IFormatter* Formatter) {
  const std::string Titre =
      Format("%s.VerifierFichier : Erreur sur vérification de la donnée '%s'", {ClassName(), FNom});
  TErreur* Chaine = nullptr;
  AvantVerificationDonnee();
  TErreur::Chainer(VerifierEnteteDonnee(Formatter), Chaine, Titre);
  // The content is checked only after a header without error. ApresVerificationDonnee is called in
  // both cases, so listeners see the closing event after a failure too.
  if (!Chaine) TErreur::Chainer(VerifierContenu(Formatter), Chaine, Titre);
  ApresVerificationDonnee();
  return Chaine;
}

TErreur* TCustomNetDonnee::Verifier(TOptionsVerification* Options) {
  (void)Options;
  return nullptr;
}

// Creates the delegate if there is none yet, so the setting is in place when the verification is
// first requested.
void TCustomNetDonnee::SuspendreVerification() { DelegueVerifiable()->SetVerificationActive(false); }

TErreur* TCustomNetDonnee::AppliquerCommande(TCommandeModification* Commande) {
  (void)Commande;
  return nullptr;
}

TErreur* TCustomNetDonnee::Sauver() {
  // These three tests come before AvantSauvegarde, so a suppressed save calls neither of the two
  // save hooks.
  if (FControle && FControle->GetInhibee()) return nullptr;
  if (TNetBase* Application = NetBaseApplication(IndiceBaseApplication))
    if (Application->ContientEtat(ENB_SauvegardeSuspendue)) return nullptr;
  if (FBase && FBase->ContientEtat(ENB_Lecture)) return nullptr;
  AvantSauvegarde();
  TErreur* Resultat = nullptr;
  // Two controls take part: the object's own decides whether saving is inhibited, while the base's
  // decides whether the change is journaled.
  IControleBase* ControleBase = FBase ? Supports<IControleBase>(FBase) : nullptr;
  if (ControleBase && ControleBase->GetJournalisee() && FFichier) {
    ControleBase->Ouvrir(true, 1, 0);
    // Closes the control however the block is left, by exception too. Declared before the file's
    // guard, it runs after it, so the file is closed while the control is still open.
    const TALaSortie FermerControle([ControleBase] { ControleBase->Fermer(false); });
    if (TCommandeModification* Commande = CreerCommande()) {
      TPtr<TCommandeModification> Garde(Commande);
      // Garde frees the command at the end of the block; left in the garbage collector as well, it
      // would have two owners.
      if (Commande->DansRamasseMiettes()) Commande->RetirerDuRamasseMiettes();
      // The file may be open already (the control file, which the control holds exclusively):
      // the command then goes through that opening.
      TFichierReseau* Ouvert = FFichier->GetFichierReseau();
      TFichierReseau* OuvertIci = nullptr;
      if (!Ouvert) {
        try {
          OuvertIci = Create<TFichierReseau>(FFichier->GetNomFichier(), true, false, false,
                                             &TBinaryFormatter::StaticClass(), 1);
        } catch (const std::exception&) {
          Resultat = Create<TErreur>(
              Format("%s.Sauver : Impossible d'ouvrir le fichier %s", {ClassName(), FFichier->GetNomFichier()}));
        }
        // After a failed opening this stores null, which is what the file already held, and the
        // writing below is skipped.
        FFichier->SetFichierReseau(OuvertIci);
      }
      // Either opening will do, but only one made here is closed here; a file that was already
      // open stays open for its holder.
      if (Ouvert || OuvertIci) {
        // The file opened here is closed once the change is told.
        const TALaSortie FermerFichier([&] {
          if (!OuvertIci) return;
          FFichier->SetFichierReseau(nullptr);
          kz::Free(OuvertIci);
        });
        {
          // The inner block destroys the formatter before the event is raised and before the file
          // is closed.
          TPtr<TNetDatabaseFormatter> Formatter(Create<TNetDatabaseFormatter>(static_cast<INetFichier*>(FFichier)));
          Formatter->EcrireCommande(Commande);
        }
        // The command is lent to the listeners: Garde frees it soon after, so none may keep the
        // pointer.
        Declencher(EvtNetDonneeModification, static_cast<TObject*>(Commande));
      }
    }
  }
  // Reached whenever AvantSauvegarde was called and nothing threw out of the block: also when the
  // base is not journaled, no command was made or the file could not be opened.
  ApresSauvegarde();
  return Resultat;
}

}  // namespace kz
