// TVmClientServeur: network orders, numeric requests and the sending of the user directory (the
// declarations are in VclClientServeur.h).
#include <algorithm>

#include "framework/Formatter.h"
#include "framework/Xi.h"
#include "network/server/VclClientServeur.h"
#include "network/users/SerializationUtilisateurs.h"
#include "platform/net/BoucleEvenements.h"
#include "platform/rtl/ALaSortie.h"

namespace kz {

namespace {

// Turns orders into serialised bodies for the TCP communication, takes their answers back in, and
// streams the user directory record by record. A synchronous send parks in the event loop;
// meanwhile ReponseRequete, in mode 0, lets ReceptionReponseRequete fill FTamponReponse and set
// FReponseArrivee, which ends the wait so that the send can decode the buffer. FEnvoiEnCours marks
// that shared state as in use from start to clean-up. Received orders go the other way: they are
// executed here and answered to the connection they came from.
std::span<const uint8_t> Octets(const std::string& Texte) {
  return {reinterpret_cast<const uint8_t*>(Texte.data()), Texte.size()};
}

// Loads Octets into a new formatter, positioned at the start.
TPtr<TBinaryFormatter> FormatterSur(std::span<const uint8_t> Octets) {
  TPtr<TBinaryFormatter> F(Create<TBinaryFormatter>());
  // The formatter takes a signed 32-bit size, so a larger buffer would become a wrong count in the
  // cast below; it is refused before anything is copied.
  if (Octets.size() > static_cast<std::size_t>(INT32_MAX)) throw EReadError("Erreur de lecture du flux");
  if (!Octets.empty()) F->EcrireTampon(Octets.data(), static_cast<int32_t>(Octets.size()));
  // Writing leaves the position after the last byte, where a read would find nothing.
  F->SetPosition(0);
  return F;
}

}  // namespace

// ---------------------------------------------------------------------------------------------------
// Sending orders

void TVmClientServeur::AvantEnvoiSynchrone(TypeInfosEnvoiSynchrone&) {}
void TVmClientServeur::ApresEnvoiSynchrone(TypeInfosEnvoiSynchrone&) {}

TErreur* TVmClientServeur::EnvoyerOrdreReseauSynchrone(TOrdreReseau* Ordre, uint8_t Attente) {
  // The event loop run below can dispatch code that sends again. The nested call must leave here,
  // before it resets the buffer and flag the outer send is waiting on.
  if (FEnvoiEnCours || !Ordre) return nullptr;
  FEnvoiEnCours = true;
  TypeInfosEnvoiSynchrone Infos{Attente, nullptr};
  // Whatever happens (an answer that cannot be read raises), the next send may go.
  AvantEnvoiSynchrone(Infos);
  // Runs on return and on an exception alike; after an exception the hook sees a null result. The
  // in-progress flag drops last, so a send started from ApresEnvoiSynchrone is still turned away.
  const TALaSortie Fin([this, &Infos] {
    FTamponReponse.clear();
    FTamponReponse.shrink_to_fit();
    ApresEnvoiSynchrone(Infos);
    FEnvoiEnCours = false;
  });
  // DesactivationTcp sets this flag even when no send waits. Left over from an earlier
  // disconnection, it would end the wait below at once, so it is cleared before sending.
  FReponseArrivee = false;
  FStatutReponse = 0;
  FTamponReponse.clear();

  // Octets only gives a view of this string, which therefore has to outlive the sending call.
  const std::string Corps = CorpsRequete(Ordre);
  const bool Attendre = Ordre->AttenteReponse() != 0;
  bool Envoye = false;
  if (FCommunicationTcp && FCommunicationTcp->Active()) {
    FCommunicationTcp->EnvoyerOrdreReseau(FCommunicationTcp->DestinataireOrdre(), Ordre->ClassName(), Octets(Corps));
    Envoye = true;
  }
  // Without a current loop nothing waits: the buffer is still empty below and an order that
  // expects an answer gets the error.
  if (IBoucleEvenements* Boucle = BoucleCourante()) {
    if (!Attendre) {
      Boucle->TraiterEnAttente();
    } else if (Envoye) {
      // Nothing sent means no answer can come: waiting would never end.
      Boucle->ExecuterJusqua([this] { return FReponseArrivee; });
    }
  }

  TErreur* Resultat = nullptr;
  // Empty covers a disconnection, a loop asked to quit, and an answer made of the status byte
  // alone.
  if (!FTamponReponse.empty()) {
    TPtr<TBinaryFormatter> F = FormatterSur(FTamponReponse);
    TPtr<TOrdreReseau> Reponse(
        static_cast<TOrdreReseau*>(F->LireObjet(&TFSModeReponse::StaticClass(), &TOrdreReseau::StaticClass())));
    if (!Reponse) throw EReadError("TVmClientServeur.EnvoyerOrdreReseauSynchrone : réponse absente");
    // This class carries an error in place of a response, so the caller's order is left as it was.
    if (auto* Exception = dynamic_cast<TOrdreDeclencherException*>(Reponse.get())) {
      Resultat = Exception->ErreurTransmise();
      // The transmitted error belongs to the answering order: it lives until the next collection.
      Exception->AjouterAuRamasseMiettes();
      (void)Reponse.release();
    } else {
      TPtr<TBinaryFormatter> Copie(Create<TBinaryFormatter>());
      // The answer's own data (without its class), read over the caller's order.
      Reponse->Serialiser(Copie.get(), &TFSModeReponse::StaticClass());
      Copie->SetPosition(0);
      Ordre->Deserialiser(Copie.get(), &TFSModeReponse::StaticClass());
      // Null when the order has no result, and also when its result is not a TErreur.
      Resultat = dynamic_cast<TErreur*>(Ordre->Resultat());
    }
  } else if (Attendre) {
    // Tells a missing answer apart from an order that succeeded with a null result.
    Resultat = Create<TErreur>(std::string("TVmClientServeur.EnvoyerOrdreReseauSynchrone : BufferReponse = NIL"));
  }
  // Set before returning because the exit block hands Infos to ApresEnvoiSynchrone.
  Infos.Resultat = Resultat;
  return Resultat;
}

void TVmClientServeur::EnvoyerOrdreReseauAsynchrone(TOrdreReseau* Ordre, int32_t Destinataire) {
  if (!Ordre || !FCommunicationTcp) return;
  const std::string Corps = CorpsRequete(Ordre);
  TypeInfosEchange Infos;
  // Any value but 0 is a connection number, negative ones included: -1 becomes 4294967295.
  if (Destinataire != 0)
    Infos = FCommunicationTcp->DestinataireConnexion(static_cast<uint32_t>(Destinataire));
  else if (Ordre->InheritsFrom(TCommandeReseau::StaticClass()))
    Infos = FCommunicationTcp->DestinataireCommande();
  else
    Infos = FCommunicationTcp->DestinataireOrdre();
  FCommunicationTcp->EnvoyerOrdreReseau(Infos, Ordre->ClassName(), Octets(Corps));
}

// ---------------------------------------------------------------------------------------------------
// Answers and requests

void TVmClientServeur::ReceptionReponseRequete(uint32_t, const uint8_t* Donnees, uint32_t Taille) {
  // An answer that comes when no send waits is dropped, so it cannot leave bytes behind.
  if (!FEnvoiEnCours) return;
  if (Taille != 0) {
    FStatutReponse = Donnees[0];
    // With Taille 5, byte 0 is the status and the 4 bytes after it are copied. With Taille 1 the
    // body is empty.
    FTamponReponse.assign(Donnees + 1, Donnees + Taille);
  } else {
    FStatutReponse = 0;
    FTamponReponse.clear();
  }
  // Set for an empty answer too, otherwise the send would go on waiting; it comes after the buffer
  // is filled.
  FReponseArrivee = true;
}

// When relaying, DestinationAmont replaces the local connection number with the one the upstream
// knows. In mode 1, or with the upstream inactive, TcpAmontActive is null and the answer goes no
// further.
void TVmClientServeur::ReponseRequete(uint32_t Connexion, const uint8_t* Donnees, uint32_t Taille) {
  if (FMode == ModeClientServeurServir) {
    ReceptionReponseRequete(Connexion, Donnees, Taille);
  } else if (auto* Amont = TcpAmontActive()) {
    Amont->EnvoyerReponseRequete(DestinationAmont(Connexion), {Donnees, Taille});
  }
}

void TVmClientServeur::ExecuterRequete(TCommunicationTcp* Sender, uint32_t Connexion, uint32_t CodeRequete,
                                       uint32_t Valeur, const uint8_t* Donnees, uint32_t Taille) {
  if (FMode == ModeClientServeurServir) {
    // Without a handler the request ends here and nothing is sent back.
    if (FExecuterRequete) FExecuterRequete(Sender, Connexion, CodeRequete, Valeur, Donnees, Taille);
  } else if (auto* Amont = TcpAmontActive()) {
    Amont->EnvoyerRequete(DestinationAmont(Connexion), CodeRequete, Valeur, {Donnees, Taille});
  }
}

// ---------------------------------------------------------------------------------------------------
// Received orders

bool TVmClientServeur::ExecuterOrdreReseau(TCommunicationTcp*, const TypeInfosEchange& Infos, const std::string&,
                                           const uint8_t* Donnees, uint32_t Taille) {
  // The name the frame gave is not trusted: the body says which class it is, and only order classes
  // are made from it.
  const TReponseOrdreReseau Reponse = ExecuterOrdreReseauRecu(Donnees, Taille);
  // Only the connection the order came from is answered, not every client.
  if (Reponse.AEnvoyer && FCommunicationTcp)
    FCommunicationTcp->EnvoyerReponseOrdreReseau(FCommunicationTcp->DestinataireConnexion(Infos.IdentConnexion),
                                                 Reponse.NomOrdre, Octets(Reponse.Corps));
  return true;
}

// Does not test AEnvoyer as ExecuterOrdreReseau does: the caller decides that a response is due.
void TVmClientServeur::RepondreOrdreReseau(TOrdreReseau* Ordre, uint32_t Connexion) {
  if (!Ordre || !FCommunicationTcp) return;
  const TReponseOrdreReseau Reponse = ReponseOrdreReseau(Ordre);
  FCommunicationTcp->EnvoyerReponseOrdreReseau(FCommunicationTcp->DestinataireConnexion(Connexion), Reponse.NomOrdre,
                                               Octets(Reponse.Corps));
}

void TVmClientServeur::TraiterOrdreReseau(TCommunicationTcp*, const TypeInfosEchange&, const std::string&,
                                          const uint8_t*, uint32_t) {}

void TVmClientServeur::TraiterReponseOrdreReseau(const TypeInfosEchange&, const std::string&, const uint8_t*,
                                                 uint32_t) {}

// ---------------------------------------------------------------------------------------------------
// The user directory

void TVmClientServeur::EnvoyerProfilsServeurs(const TypeInfosEchange& Infos) {
  if (!FCommunicationTcp) return;
  TCommunicationTcpServeur& Tcp = *FCommunicationTcp;
  BaseUtilisateurs::ParcourirProfilsServeur(
      [&Tcp, &Infos](void*) {
        const auto Octets = EncoderProfilServeur(BaseUtilisateurs::ProfilServeurCourant());
        Tcp.EnvoyerOrdreAvecDonnees(Infos, CM_ENVOYER_PROFIL_SRV, Octets);
        // False lets the walk go on to the next record; the same holds in the walks below.
        return false;
      },
      nullptr);
  // Sent even when there is no profile, so the receiver still learns that the list is over.
  Tcp.EnvoyerOrdre(Infos, CM_FIN_ENVOI_PROFILS_SRV);
}

void TVmClientServeur::EnvoyerBaseUtilisateurs(const TypeInfosEchange& Infos, bool SansMotsDePasse,
                                               uint32_t IdentGarde) {
  if (!FCommunicationTcp) return;
  TCommunicationTcpServeur& Tcp = *FCommunicationTcp;
  {
    TPtr<TSerializationTypeGroupeUtilisateursCrypte> S(Create<TSerializationTypeGroupeUtilisateursCrypte>());
    // The directory has no walk of its user profiles: the table is walked on its index 0, as its own
    // walks do, and its current record given back however the sending ends.
    if (uint8_t* Table = BaseUtilisateurs::Table(TBU_GroupesUtilisateurs)) {
      const BaseUtilisateurs::TCourantGarde Garde(TBU_GroupesUtilisateurs);
      // Positions start at 1 and each successful call moves the current record read below. With 3
      // records, 1 to 3 are sent and the call for 4 fails, ending the loop.
      for (uint32_t Position = 1; XiPositionner(Table, 0, Position); ++Position) {
        S->Ecrire(ConvertirGroupeEnCrypte(BaseUtilisateurs::GroupeUtilisateursCourant()));
        Tcp.EnvoyerOrdreAvecDonnees(Infos, CM_ENVOYER_PROFIL_UTIL, Octets(S->Donnees()));
      }
    }
  }
  {
    TPtr<TSerializationTypeUtilisateurCrypte> S(Create<TSerializationTypeUtilisateurCrypte>());
    BaseUtilisateurs::ParcourirUtilisateurs(
        [&](void*) {
          const TypeUtilisateur U = BaseUtilisateurs::UtilisateurCourant();
          TypeUtilisateurCrypte Crypte = ConvertirUtilisateurEnCrypte(U);
          // Clears only the copy being sent, so it must come before Ecrire. With IdentGarde 7,
          // user 7 keeps the password and user 8 loses it; with 0 every user loses it.
          if (SansMotsDePasse && (IdentGarde == 0 || U.Ident != IdentGarde)) Crypte.MotDePasse.clear();
          S->Ecrire(Crypte);
          Tcp.EnvoyerOrdreAvecDonnees(Infos, CM_ENVOYER_UTILISATEUR, Octets(S->Donnees()));
          return false;
        },
        nullptr);
  }
  BaseUtilisateurs::ParcourirAffectations(
      [&](void*) {
        const auto Octets = EncoderAffectationUtilisateur(BaseUtilisateurs::AffectationUtilisateurCourante());
        Tcp.EnvoyerOrdreAvecDonnees(Infos, CM_ENVOYER_AFFECTATION_UTIL, Octets);
        return false;
      },
      nullptr);
  // Must stay last: it closes all three lists, even if they were empty.
  Tcp.EnvoyerOrdre(Infos, CM_FIN_ENVOI_BASE_UTILISATEURS);
}

}  // namespace kz
