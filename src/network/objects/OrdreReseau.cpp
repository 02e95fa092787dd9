/*
 * Carries a network order through its whole life: built with its parameters, written as a request,
 * rebuilt and run on the receiving side, then written back as a response holding its result.
 * Executer picks the route from a behaviour class: local execution goes through Traiter and stores
 * the outcome in the order, while the default behaviour passes the order to its interlocutor.
 * ExecuterOrdreReseauRecu is the receiving entry point and turns what it catches into an exception
 * order when the sender waits for an answer. Each writing method has a reading twin that must take
 * the same fields in the same order, base class part first.
 */
#include "network/objects/OrdreReseau.h"

#include <exception>

#include "framework/Formatter.h"
#include "platform/rtl/Format.h"

namespace kz {

// --- TResultatOKOrdreReseau

KZ_IMPLEMENTER_CLASSE(TResultatOKOrdreReseau)

std::string TResultatOKOrdreReseau::GetMessage() { return "Traitement de l'ordre réseau : pas d'erreur"; }

// --- TOrdreReseau

KZ_IMPLEMENTER_CLASSE(TOrdreReseau)

TOrdreReseau::TOrdreReseau(const TClass& Classe, TInterlocuteurReseau* Interlocuteur)
    : TSerializable(Classe, true), FAttenteReponse(1), FReponseAttendue(1), FInterlocuteur(Interlocuteur) {
  // The default interlocutor replaces a null one. The cast gives null when there is no default or
  // when it is not a network interlocutor, so FInterlocuteur can still be null afterwards and
  // ExecuterParDefaut tests for it.
  if (!FInterlocuteur)
    FInterlocuteur = dynamic_cast<TInterlocuteurReseau*>(TGestionnaireTypesInterlocuteur::InterlocuteurParDefaut());
}

TOrdreReseau::~TOrdreReseau() { FreeAndNil(FResultat); }

TListeParametresPublies* TOrdreReseau::CreerListeParametres(const TClass& Classe) {
  auto* Liste = Create<TListeParametresPubliesReseau>(&Classe, nullptr);
  // Every published parameter starts in mode 1. A derived class changes the mode after calling
  // this method, as TOrdreDeclencherException does.
  for (int32_t r = 0; r < Liste->GetNombreElements(); ++r)
    if (auto* Parametre = Liste->ParametreReseau(r)) Parametre->DefinirMode(1, nullptr);
  return Liste;
}

TParametrePublieReseau* TOrdreReseau::ParametreReseau(TListeParametresPublies* Liste, int32_t Rang) {
  auto* Reseau = dynamic_cast<TListeParametresPubliesReseau*>(Liste);
  return Reseau ? Reseau->ParametreReseau(Rang) : nullptr;
}

TListeParametresPublies* TOrdreReseau::ListeCreee() {
  // The list is made on first use through the metaclass of the object's real class, so a derived
  // CreerListeParametres is the one that runs.
  if (!FListeParametres) FListeParametres = Metaclasse<TSerializable::TMetaclasse>(ClassType()).CreerListeParametres();
  return FListeParametres;
}

void TOrdreReseau::DefinirResultat(TResultat* Resultat) {
  // Without this test, storing the result already held would free it and then keep a dangling
  // pointer.
  if (Resultat == FResultat) return;
  FreeAndNil(FResultat);
  FResultat = Resultat;
  // The order owns it: the collector must not free it under the order.
  if (FResultat && FResultat->DansRamasseMiettes()) FResultat->RetirerDuRamasseMiettes();
}

void TOrdreReseau::Serialiser(IFormatter* Formatter, TClassRef Format) {
  // A format class without a matching metaclass writes nothing and reports nothing; Deserialiser
  // treats it the same way.
  if (const auto* Meta = MetaclasseFormat(Format)) Meta->Ecrire(this, Formatter);
}

void TOrdreReseau::Deserialiser(IFormatter* Formatter, TClassRef Format) {
  if (const auto* Meta = MetaclasseFormat(Format)) Meta->Lire(this, Formatter);
}

TResultat* TOrdreReseau::Traiter() { AbstractError((ClassName() + ".Traiter").c_str()); }

void TOrdreReseau::SerialiserRequete(IFormatter* Formatter) {
  if (FListeParametres) FListeParametres->Serialiser(Formatter, &TFSModeRequete::StaticClass());
  Formatter->EcrireBooleen(FAttenteReponse != 0);
}

void TOrdreReseau::DeserialiserRequete(IFormatter* Formatter) {
  ListeCreee()->Deserialiser(Formatter, &TFSModeRequete::StaticClass());
  // The flag is read into a local and checked before it reaches the member.
  bool Attente = false;
  Formatter->LireBooleen(Attente);
  detail::VerifierLecture(Formatter);
  FAttenteReponse = Attente ? 1 : 0;
  FDeserialise = true;
}

void TOrdreReseau::SerialiserReponse(IFormatter* Formatter) {
  if (FListeParametres) FListeParametres->Serialiser(Formatter, &TFSModeReponse::StaticClass());
  Formatter->EcrireObjet(FResultat, nullptr);
}

void TOrdreReseau::DeserialiserReponse(IFormatter* Formatter) {
  ListeCreee()->Deserialiser(Formatter, &TFSModeReponse::StaticClass());
  // The old result goes before the new one is read, so a failed read does not leave a stale result
  // in the order. The cast below relies on the TResultat class given to LireObjet.
  FreeAndNil(FResultat);
  DefinirResultat(static_cast<TResultat*>(Formatter->LireObjet(nullptr, &TResultat::StaticClass())));
  FDeserialise = true;
}

TResultat* TOrdreReseau::ExecuterLocalement() {
  TResultat* Resultat = Traiter();
  // Null from Traiter means success and becomes an explicit OK result, so FResultat is set
  // whenever this method returns. If Traiter throws, the previous result stays in place.
  if (!Resultat) Resultat = TResultatOKOrdreReseau::Creer();
  DefinirResultat(Resultat);
  return FResultat;
}

TErreur* TOrdreReseau::Executer(TClassRef Comportement) {
  // Null means the default behaviour. Local execution is handled here directly, other behaviour
  // classes run through their metaclass, and a class that is no behaviour gives the unimplemented
  // error.
  if (!Comportement) Comportement = &TComportementOrdreParDefaut::StaticClass();
  if (Comportement == &TComportementLocal::StaticClass()) return ExecuterLocalement(this);
  if (const auto* Meta = MetaclasseComportement(Comportement)) return Meta->Executer(this, nullptr);
  return TComportementCS::ErreurNonImplemente(Comportement, this);
}

// An ordinary order has nothing to raise; TOrdreDeclencherException overrides this with a version
// that always throws.
void TOrdreReseau::LeverErreurTransmise() {}

TErreur* TOrdreReseau::ExecuterLocalement(TOrdreReseau* Ordre) {
  (void)Ordre;
  TResultat* Resultat = ExecuterLocalement();
  // The error returned is the order's own FResultat, so it lives only until the order is freed or
  // gets another result, and the caller must not free it. A result that is not an error gives
  // null.
  return Resultat && Resultat->EstErreur() ? dynamic_cast<TErreur*>(Resultat) : nullptr;
}

TErreur* TOrdreReseau::ExecuterParDefaut(TOrdreReseau* Ordre) {
  (void)Ordre;
  if (!FInterlocuteur) return TComportementCS::ErreurNonImplemente(&TComportementOrdreParDefaut::StaticClass(), this);
  return FInterlocuteur->EnvoyerOrdre(this);
}

// --- TCommandeReseau, TNotificationReseau, TRequeteReseau

KZ_IMPLEMENTER_CLASSE(TCommandeReseau)

TCommandeReseau::TCommandeReseau(const TClass& Classe, TInterlocuteurReseau* Interlocuteur)
    : TOrdreReseau(Classe, Interlocuteur) {
  // The flag written with the request is 0, so the receiver runs a command and sends nothing back,
  // even when it fails.
  FAttenteReponse = 0;
  FReponseAttendue = 0;
}

KZ_IMPLEMENTER_CLASSE(TNotificationReseau)

TErreur* TNotificationReseau::EnvoyerNotification() {
  TInterlocuteurReseau* I = Interlocuteur();
  // The notification leaves only when the interlocutor's behaviour is exactly
  // TComportementAsynchrone. Otherwise nothing is sent and the answer is null, the same as for no
  // error.
  if (I && I->Comportement() == &TComportementAsynchrone::StaticClass()) return I->EnvoyerOrdre(this);
  return nullptr;
}

TErreur* TNotificationReseau::ExecuterAsynchrone(TOrdreReseau* Ordre) {
  (void)Ordre;
  return EnvoyerNotification();
}

KZ_IMPLEMENTER_CLASSE(TRequeteReseau)

// --- TOrdreDeclencherException

KZ_IMPLEMENTER_CLASSE_PUBLIEE(
    TOrdreDeclencherException,
    ProprieteIndexee<&TSerializable::GetParametreObjet, &TSerializable::SetParametreObjet>("ErreurPourException",
                                                                                           "TErreur", tkClass, 0)
        .DeClasse(TErreur::StaticClass()),
    ProprieteIndexee<&TSerializable::GetParametreObjet, &TSerializable::SetParametreObjet>("ExceptionSerialisable",
                                                                                           "Exception", tkClass, 1))

TOrdreDeclencherException::TOrdreDeclencherException(const Exception& E)
    : TOrdreDeclencherException(E.ClassName(), E.Message()) {}

TOrdreDeclencherException::TOrdreDeclencherException(const std::string& NomClasse, const std::string& Message)
    : TCommandeReseau(StaticClass(), nullptr) {
  // A command without interlocutor, not even the default one.
  SetInterlocuteur(nullptr);
  // Parameter 0 is ErreurPourException. Class "EReadError" with message "fin" gives the text
  // "EReadError : fin".
  SetParametreObjet(0, Create<TErreur>(NomClasse + " : " + Message));
}

TListeParametresPublies* TOrdreDeclencherException::CreerListeParametres(const TClass& Classe) {
  TListeParametresPublies* Liste = TCommandeReseau::CreerListeParametres(Classe);
  // Both published parameters, indices 0 and 1, move from the base class's mode 1 to mode 3.
  for (int32_t r = 0; r < 2; ++r)
    if (auto* Parametre = ParametreReseau(Liste, r)) Parametre->DefinirMode(3, nullptr);
  return Liste;
}

TErreur* TOrdreDeclencherException::ErreurTransmise() { return ErreurPourException(); }

TResultat* TOrdreDeclencherException::Traiter() {
  LeverErreurTransmise();
  return nullptr;
}

void TOrdreDeclencherException::LeverErreurTransmise() {
  if (TErreur* Erreur = ErreurTransmise()) Erreur->LeverException();
  // Reached when no error was transmitted: the method still throws, so Traiter never gets to its
  // return.
  throw EResultat(nullptr);
}

// --- TCommandeModification

KZ_IMPLEMENTER_CLASSE(TCommandeModification)

namespace {
TCommandeModification::TRechercheNetDonnee& RechercheNetDonnee() {
  // A local static is built on first use, so the search can be installed during static
  // initialisation of another unit.
  static TCommandeModification::TRechercheNetDonnee Recherche;
  return Recherche;
}
}  // namespace

TCommandeModification::TCommandeModification(const TClass& Classe, TInterlocuteurReseau* Interlocuteur,
                                             TObject* NetDonnee)
    : TNotificationReseau(Classe, Interlocuteur), FNetDonnee(NetDonnee) {}

std::string TCommandeModification::NomNetDonnee() const {
  // The name given by the live target wins; the name read from the request serves only when there
  // is no such target.
  if (auto* Cible = Supports<INetDonneeCommandee>(FNetDonnee)) return Cible->NomNetDonnee();
  return FNomNetDonnee;
}

TCommandeModification::TRechercheNetDonnee TCommandeModification::DefinirRechercheNetDonnee(
    TRechercheNetDonnee Recherche) {
  // The previous search is handed back so that the caller can restore it later.
  TRechercheNetDonnee Ancienne = std::move(RechercheNetDonnee());
  RechercheNetDonnee() = std::move(Recherche);
  return Ancienne;
}

TResultat* TCommandeModification::Traiter() {
  if (auto* Cible = Supports<INetDonneeCommandee>(FNetDonnee)) return Cible->AppliquerCommande(this);
  // A missing target is returned as an error result, not thrown, so it is stored in the order and
  // travels in its response.
  return Create<TErreur>(Format("%s.Traiter : FNetDonnee non trouvée", {ClassName()}));
}

void TCommandeModification::SerialiserRequete(IFormatter* Formatter) {
  TNotificationReseau::SerialiserRequete(Formatter);
  Formatter->EcrireChaine(NomNetDonnee());
}

void TCommandeModification::DeserialiserRequete(IFormatter* Formatter) {
  TNotificationReseau::DeserialiserRequete(Formatter);
  std::string Nom;
  Formatter->LireChaine(Nom);
  detail::VerifierLecture(Formatter);
  FNomNetDonnee = std::move(Nom);
  // The name is kept even when the search finds nothing or none is installed. FNetDonnee is then
  // null and the failure shows up later, in Traiter.
  FNetDonnee = RechercheNetDonnee() ? RechercheNetDonnee()(FNomNetDonnee) : nullptr;
}

// --- TCommandeModificationArticle

KZ_IMPLEMENTER_CLASSE_PUBLIEE(
    TCommandeModificationArticle,
    ProprieteIndexee<&TSerializable::GetParametreInteger, &TSerializable::SetParametreInteger>("Ident", "Integer",
                                                                                               tkInteger, 0),
    ProprieteIndexee<&TSerializable::GetParametreInteger, &TSerializable::SetParametreInteger>("_Commande", "Integer",
                                                                                               tkInteger, 1))

void TCommandeModificationArticle::SerialiserRequete(IFormatter* Formatter) {
  TCommandeModification::SerialiserRequete(Formatter);
  // The size goes first, then the bytes: 3 bytes give the integer 3 and those 3 bytes, an empty
  // buffer only the integer 0.
  Formatter->EcrireInteger(static_cast<int32_t>(FTampon.size()));
  if (!FTampon.empty()) Formatter->EcrireTampon(FTampon.data(), static_cast<int32_t>(FTampon.size()));
}

void TCommandeModificationArticle::DeserialiserRequete(IFormatter* Formatter) {
  TCommandeModification::DeserialiserRequete(Formatter);
  int32_t Taille = 0;
  Formatter->LireInteger(Taille);
  detail::VerifierLecture(Formatter);
  // The size comes from the peer: nothing is allocated beyond the bytes actually there.
  VerifierNombreLu(*Formatter, Taille, 1);
  std::vector<uint8_t> Tampon(static_cast<std::size_t>(Taille));
  if (Taille > 0) Formatter->LireTampon(Tampon.data(), Taille);
  detail::VerifierLecture(Formatter);
  // The member is replaced only after the last check, so FTampon never holds a half-read buffer.
  FTampon = std::move(Tampon);
}

// --- The serialised-order message

namespace {

std::string OctetsDe(TBinaryFormatter& F) {
  const uint8_t* M = F.GetMemoire();
  // The explicit length keeps zero bytes inside the body; a formatter without memory gives an
  // empty string.
  return M ? std::string(reinterpret_cast<const char*>(M), static_cast<std::size_t>(F.GetTaille())) : std::string();
}

std::string NomMessage(const std::string& Nom) { return Nom.substr(0, LongueurMaxNomOrdre); }

// The response of an exception order made from what was caught.
TReponseOrdreReseau ReponseException(const std::string& NomClasse, const std::string& Message) {
  TPtr<TOrdreDeclencherException> Exception(Create<TOrdreDeclencherException>(NomClasse, Message));
  TPtr<TBinaryFormatter> F(Create<TBinaryFormatter>());
  F->EcrireObjet(Exception.get(), &TFSModeReponse::StaticClass());
  return {true, NomMessage(Exception->ClassName()), OctetsDe(*F)};
}

}  // namespace

std::string CorpsRequete(TOrdreReseau* Ordre) {
  TPtr<TBinaryFormatter> F(Create<TBinaryFormatter>());
  F->EcrireObjet(Ordre, &TFSModeRequete::StaticClass());
  return OctetsDe(*F);
}

TReponseOrdreReseau ReponseOrdreReseau(TOrdreReseau* Ordre) {
  try {
    TPtr<TBinaryFormatter> F(Create<TBinaryFormatter>());
    F->EcrireObjet(Ordre, &TFSModeReponse::StaticClass());
    return {true, NomMessage(Ordre->ClassName()), OctetsDe(*F)};
  } catch (const Exception& E) {
    // The partly written formatter is dropped and the response starts afresh as an exception
    // order.
    return ReponseException(E.ClassName(), E.Message());
  }
}

TReponseOrdreReseau ExecuterOrdreReseauRecu(const uint8_t* Donnees, std::size_t Taille) {
  // Unknown until the request has been read: an order that cannot even be read is answered, so that a
  // sender waiting for it is not left waiting.
  bool Repondre = true;
  std::string NomClasse, Message;
  try {
    TPtr<TBinaryFormatter> F(Create<TBinaryFormatter>());
    // The formatter counts in int32_t: a size of 3000000000 would turn into -1294967296 in the
    // cast below.
    if (Taille > static_cast<std::size_t>(INT32_MAX)) throw EReadError("Erreur de lecture du flux");
    if (Taille > 0) F->EcrireTampon(Donnees, static_cast<int32_t>(Taille));
    // Writing moved the position to the end; reading must start again from the first byte.
    F->SetPosition(0);
    TPtr<TOrdreReseau> Ordre(
        static_cast<TOrdreReseau*>(F->LireObjet(&TFSModeRequete::StaticClass(), &TOrdreReseau::StaticClass())));
    if (!Ordre) throw EReadError("Erreur de lecture du flux : ordre absent");
    // Taken before execution, so that an order nobody waits for stays unanswered even if Traiter
    // throws.
    Repondre = Ordre->AttenteReponse() != 0;
    // The returned error can be ignored here because the order keeps it as its result, which
    // ReponseOrdreReseau writes.
    Ordre->Executer(&TComportementLocal::StaticClass());
    if (!Repondre) return {};
    return ReponseOrdreReseau(Ordre.get());
  } catch (const Exception& E) {
    NomClasse = E.ClassName();
    Message = E.Message();
  } catch (const std::exception& E) {
    // Not one of the system's exceptions (memory, the standard library): still never the end of the
    // program because of a peer's order.
    NomClasse = "Exception";
    Message = E.what();
  }
  if (!Repondre) return {};
  return ReponseException(NomClasse, Message);
}

}  // namespace kz
