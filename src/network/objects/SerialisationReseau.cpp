/*
 * Links each format class to the interface through which an object writes and reads itself in that
 * format. A shared template finds the interface and calls its method, and does nothing when the
 * object lacks it. Request, response and declaration fill a new instance from the stream.
 * Reference and content instead read an identity and answer the object already registered under
 * it, content then being read into that object.
 */
#include "network/objects/SerialisationReseau.h"

#include "network/objects/IdentifiantReseau.h"

namespace kz {

namespace {

// The three operations of a format class whose object answers the interface I through the two methods
// given.
template <class I, void (I::*Ecriture)(IFormatter*), void (I::*Lecture)(IFormatter*)>
struct TFormatParInterface {
  static void Ecrire(TObject* Objet, IInterface* Formatter) {
    // The formatter is converted only once the object is known to answer I, so an unsuitable
    // formatter raises only in that case.
    if (auto* Interface = Supports<I>(Objet)) (Interface->*Ecriture)(FormatterDe(Formatter));
  }
  static void Lire(TObject* Objet, IInterface* Formatter) {
    if (auto* Interface = Supports<I>(Objet)) (Interface->*Lecture)(FormatterDe(Formatter));
  }
  static TObject* LireNouvelObjet(TClassRef Classe, IInterface* Formatter) {
    TPtr<TObject> Objet(Classe->NouvelleInstance());
    Lire(Objet.get(), Formatter);
    Objet->AfterConstruction();
    return Objet.release();
  }
};

using TRequete = TFormatParInterface<IFSModeRequete, &IFSModeRequete::EcrireRequete, &IFSModeRequete::LireRequete>;
using TReponse = TFormatParInterface<IFSModeReponse, &IFSModeReponse::EcrireReponse, &IFSModeReponse::LireReponse>;
using TDeclaration = TFormatParInterface<IFSDeclarationObjet, &IFSDeclarationObjet::EcrireDeclaration,
                                         &IFSDeclarationObjet::LireDeclaration>;
using TReference = TFormatParInterface<IFSObjetParReference, &IFSObjetParReference::EcrireReference,
                                       &IFSObjetParReference::LireReference>;
using TContenu = TFormatParInterface<IFSContenuObjet, &IFSContenuObjet::EcrireContenu, &IFSContenuObjet::LireContenu>;

}  // namespace

// Raises instead of answering null, so callers can pass the result straight on without a test.
IFormatter* FormatterDe(IInterface* Formatter) {
  auto* Resultat = Supports<IFormatter>(Formatter);
  if (!Resultat) throw EInvalidCast("Le formatter ne supporte pas IFormatter");
  return Resultat;
}

KZ_IMPLEMENTER_CLASSE(TFSModeRequete)
void TFSModeRequete::Ecrire(TObject* Objet, IInterface* Formatter) { TRequete::Ecrire(Objet, Formatter); }
void TFSModeRequete::Lire(TObject* Objet, IInterface* Formatter) { TRequete::Lire(Objet, Formatter); }
// For an order this leads through LireRequete to DeserialiserRequete, on a blank instance that has
// no parameter list yet.
TObject* TFSModeRequete::LireNouvelObjet(TClassRef Classe, IInterface* Formatter) {
  return TRequete::LireNouvelObjet(Classe, Formatter);
}

KZ_IMPLEMENTER_CLASSE(TFSModeReponse)
void TFSModeReponse::Ecrire(TObject* Objet, IInterface* Formatter) { TReponse::Ecrire(Objet, Formatter); }
void TFSModeReponse::Lire(TObject* Objet, IInterface* Formatter) { TReponse::Lire(Objet, Formatter); }
// This makes a separate order holding the response; to fill the order that was sent, Lire is the
// one to call.
TObject* TFSModeReponse::LireNouvelObjet(TClassRef Classe, IInterface* Formatter) {
  return TReponse::LireNouvelObjet(Classe, Formatter);
}

KZ_IMPLEMENTER_CLASSE(TFSDeclarationObjet)
void TFSDeclarationObjet::Ecrire(TObject* Objet, IInterface* Formatter) { TDeclaration::Ecrire(Objet, Formatter); }
void TFSDeclarationObjet::Lire(TObject* Objet, IInterface* Formatter) { TDeclaration::Lire(Objet, Formatter); }
TObject* TFSDeclarationObjet::LireNouvelObjet(TClassRef Classe, IInterface* Formatter) {
  return TDeclaration::LireNouvelObjet(Classe, Formatter);
}

KZ_IMPLEMENTER_CLASSE(TFSObjetParReference)
void TFSObjetParReference::Ecrire(TObject* Objet, IInterface* Formatter) { TReference::Ecrire(Objet, Formatter); }
void TFSObjetParReference::Lire(TObject* Objet, IInterface* Formatter) { TReference::Lire(Objet, Formatter); }
// The template's version is not used here because it would answer the temporary itself and not the
// registered object.
TObject* TFSObjetParReference::LireNouvelObjet(TClassRef Classe, IInterface* Formatter) {
  return LireObjetReference(Classe, FormatterDe(Formatter));
}

TObject* TFSObjetParReference::LireObjetReference(TClassRef Classe, IFormatter* Formatter) {
  // The temporary is never completed (no AfterConstruction): it only carries the identity read.
  TPtr<TObject> Temporaire(Classe->NouvelleInstance());
  auto* Serialisable = Supports<ISerializable>(Temporaire.get());
  // Nothing has been read yet at this point, whereas the null answer further down comes after the
  // identity has been consumed.
  if (!Serialisable) return nullptr;
  Serialisable->Deserialiser(Formatter, &TFSObjetParReference::StaticClass());
  auto* ObjetReseau = Supports<IObjetReseau>(Temporaire.get());
  if (!ObjetReseau) return nullptr;
  TGUID Identifiant;
  ObjetReseau->GetIdentifiant(Identifiant);
  // So that freeing the temporary disturbs no registration.
  ObjetReseau->SetIdentifiant(IdentifiantNul);
  // The lookup uses the copy taken before the identifier was cleared. The object answered existed
  // before the reading and was not made for the caller, so it is not the caller's to free.
  return TGestionnaireIdentificationReseau::Trouver(Identifiant);
}

KZ_IMPLEMENTER_CLASSE(TFSContenuObjet)
void TFSContenuObjet::Ecrire(TObject* Objet, IInterface* Formatter) { TContenu::Ecrire(Objet, Formatter); }
void TFSContenuObjet::Lire(TObject* Objet, IInterface* Formatter) { TContenu::Lire(Objet, Formatter); }
TObject* TFSContenuObjet::LireNouvelObjet(TClassRef Classe, IInterface* Formatter) {
  IFormatter* F = FormatterDe(Formatter);
  TObject* Objet = LireObjetReference(Classe, F);
  auto* Contenu = Supports<IFSContenuObjet>(Objet);
  // Covers both an identity that leads to no object and an object that cannot read content. Going
  // on would leave the content unread, and the next reading would start in the middle of it.
  if (!Contenu) throw EReadError("Erreur de lecture du flux : objet réseau introuvable");
  // The values go into the registered object itself, so everyone who holds it sees the change.
  Contenu->LireContenu(F);
  return Objet;
}

}  // namespace kz
