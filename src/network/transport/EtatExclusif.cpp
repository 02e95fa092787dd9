/*
 * Applies requests to change the exclusive mode, the lock or the long processing. A Definir method
 * decides whether the value may change and stores it; after a true answer the matching Changer
 * method raises the event and calls the sender. A client-scope request also leads back into the
 * same Changer method with server scope, so one request can raise two events. The lock gates both
 * scopes of the exclusive mode. Without a client table the Definir methods answer false, which is
 * why the Changer methods use FClients without testing it.
 */
#include "network/transport/EtatExclusif.h"

#include <vector>

#include "network/transport/CodesOrdres.h"
#include "network/transport/VclCommTcp.h"
#include "platform/rtl/Octets.h"

namespace kz {

bool TEtatExclusif::ChangerModeExclusif(bool Valeur, TypeGenreProcess Portee, uint32_t Connexion) {
  bool Change = false;
  TypeInfosEchange Destination;
  if (Portee == GP_Serveur) {
    Change = DefinirModeExclusif(Valeur);
    Destination = FCommunication.DestinataireOrdre();
  } else if (Portee == GP_Client) {
    Change = DefinirModeExclusifConnexion(Valeur, Connexion);
    Destination = FCommunication.DestinataireConnexion(Connexion);
  }
  if (Change) {
    // The handler runs after the value is stored. In client scope it still reads the former
    // server-wide mode from ModeExclusif(), because the recomputation comes next.
    if (FSurChangementModeExclusif)
      FSurChangementModeExclusif(&FCommunication, Valeur, Portee, Destination.IdentConnexion, FValiderDemande,
                                 FActionExclusive, FConnexionDemandeur, FInfosDemandeur);
    // If the server-wide mode changes here, its event and order go out before this connection's
    // own order below.
    if (Portee == GP_Client)
      ChangerModeExclusif(FClients->UnClientA(TypeDrapeauClient::ModeExclusif, true), GP_Serveur, 0);
    EnvoyerChangementModeExclusif(Valeur, Portee, Destination);
  }
  return Change;
}

bool TEtatExclusif::ChangerVerrou(bool Valeur, TypeGenreProcess Portee, uint32_t Connexion) {
  bool Change = false;
  TypeInfosEchange Destination;
  if (Portee == GP_Serveur) {
    Change = DefinirVerrou(Valeur);
    Destination = FCommunication.DestinataireOrdre();
  } else if (Portee == GP_Client) {
    // Unlike the other two states, the lock has its server-wide value recomputed inside this call,
    // so a server-wide lock event precedes the client's event.
    Change = DefinirVerrouConnexion(Valeur, Connexion);
    Destination = Connexion ? FCommunication.DestinataireConnexion(Connexion) : FCommunication.DestinataireParDefaut();
  }
  if (Change) {
    if (FSurChangementVerrouModeExclusif) FSurChangementVerrouModeExclusif(&FCommunication, Valeur, Portee, Connexion);
    EnvoyerChangementVerrou(Valeur, Portee, Destination);
  }
  return Change;
}

bool TEtatExclusif::ChangerTraitementLong(bool Valeur, TypeGenreProcess Portee, uint32_t Connexion) {
  bool Change = false;
  TypeInfosEchange Destination;
  if (Portee == GP_Serveur) {
    Change = DefinirTraitementLong(Valeur);
    Destination = FCommunication.DestinataireOrdre();
  } else if (Portee == GP_Client) {
    Change = DefinirTraitementLongConnexion(Valeur, Connexion);
    Destination = Connexion ? FCommunication.DestinataireConnexion(Connexion) : FCommunication.DestinataireParDefaut();
  }
  if (Change) {
    if (FSurChangementTraitementLongEnCours)
      FSurChangementTraitementLongEnCours(&FCommunication, Valeur, Portee, Connexion);
    // With two clients in long processing, the first to finish raises its own event, but UnClientA
    // still answers true, equal to FTraitementLong, so the server-wide state stays and nothing is
    // sent. When the second finishes, the answer becomes false and the server-wide change is
    // announced.
    if (Portee == GP_Client)
      ChangerTraitementLong(FClients->UnClientA(TypeDrapeauClient::TraitementLong, true), GP_Serveur, 0);
    EnvoyerChangementTraitementLong(Valeur, Portee, Destination);
  }
  return Change;
}

void TEtatExclusif::Recalculer() {
  if (!FClients) return;
  // Refused while the lock is set: the mode then keeps its value, whatever the clients' flags say,
  // until a recomputation made after the lock is released.
  ChangerModeExclusif(FClients->UnClientA(TypeDrapeauClient::ModeExclusif, true), GP_Serveur, 0);
  ChangerTraitementLong(FClients->UnClientA(TypeDrapeauClient::TraitementLong, true), GP_Serveur, 0);
}

// UnClientA reads the table as it stands, so the client must be out of it before this call;
// otherwise its own flag would keep the lock set.
void TEtatExclusif::ClientParti(const TypeConnexionClient& Client) {
  if (FClients && Client.VerrouDemande)
    ChangerVerrou(FClients->UnClientA(TypeDrapeauClient::Verrou, false), GP_Serveur, 0);
}

void TEtatExclusif::EnvoyerEtat(uint32_t Connexion) {
  if (FClients && FModeExclusif)
    EnvoyerChangementModeExclusif(true, GP_Serveur, FCommunication.DestinataireConnexion(Connexion));
}

void TEtatExclusif::Desactiver() {
  // Clearing matters for the next activation: a value left at true would make a later request for
  // true look like no change, and it would be neither raised nor sent.
  FModeExclusif = false;
  FTraitementLong = false;
}

// --- the state itself

bool TEtatExclusif::DefinirModeExclusif(bool Valeur) {
  if (!FClients || Valeur == FModeExclusif || FVerrou) return false;
  FModeExclusif = Valeur;
  return true;
}

bool TEtatExclusif::DefinirModeExclusifConnexion(bool Valeur, uint32_t Connexion) {
  const TClientTcp* Client = FClients ? FClients->Client(Connexion) : nullptr;
  if (FVerrou || !Client || Client->Valeurs().ModeExclusifDemande == Valeur) return false;
  // The flag is changed on a copy of the record and handed to the table through Ecrire; a null
  // answer from it counts as no change, so no event follows.
  TypeConnexionClient C = Client->Valeurs();
  C.ModeExclusifDemande = Valeur;
  return FClients->Ecrire(C) != nullptr;
}

bool TEtatExclusif::DefinirVerrou(bool Valeur) {
  if (!FClients || Valeur == FVerrou) return false;
  FVerrou = Valeur;
  return true;
}

bool TEtatExclusif::DefinirVerrouConnexion(bool Valeur, uint32_t Connexion) {
  if (!FClients) return false;
  // The numbers are gathered first so that the writes below do not happen while the table is being
  // iterated; each client is then looked up again and skipped if absent.
  std::vector<uint32_t> Numeros;
  if (Connexion == 0) {
    for (const auto& [N, Client] : FClients->Clients()) Numeros.push_back(N);
  } else {
    Numeros.push_back(Connexion);
  }
  bool Change = false;
  for (uint32_t N : Numeros) {
    const TClientTcp* Client = FClients->Client(N);
    if (!Client) continue;
    TypeConnexionClient C = Client->Valeurs();
    if (!C.EstLogue() || C.GenreProcess != GP_Client || C.VerrouDemande == Valeur) continue;
    C.VerrouDemande = Valeur;
    if (FClients->Ecrire(C)) Change = true;
  }
  // Runs even when no flag changed. A lock set through server scope alone is therefore released
  // here if no client holds its flag.
  ChangerVerrou(FClients->UnClientA(TypeDrapeauClient::Verrou, false), GP_Serveur, 0);
  return Change;
}

bool TEtatExclusif::DefinirTraitementLong(bool Valeur) {
  if (!FClients || Valeur == FTraitementLong) return false;
  FTraitementLong = Valeur;
  return true;
}

bool TEtatExclusif::DefinirTraitementLongConnexion(bool Valeur, uint32_t Connexion) {
  const TClientTcp* Client = FClients ? FClients->Client(Connexion) : nullptr;
  if (!Client || Client->Valeurs().TraitementLongEnCours == Valeur) return false;
  TypeConnexionClient C = Client->Valeurs();
  C.TraitementLongEnCours = Valeur;
  return FClients->Ecrire(C) != nullptr;
}

// --- what the clients are told

void TEtatExclusif::EnvoyerChangementModeExclusif(bool Valeur, TypeGenreProcess Portee,
                                                  const TypeInfosEchange& Destination) {
  if (!FCommunication.Active()) return;
  // The fields add up to the 212 bytes of TailleChangementModeExclusif: four single bytes, a
  // 4-byte number, 201 for the short string (its length byte and 200 characters) and 3 zeros. A
  // change to any field must keep that total.
  TEcrivainOctets E;
  E.EcrireU8(Portee);
  E.EcrireU8(Valeur ? 1 : 0);
  E.EcrireU8(FValiderDemande ? 1 : 0);
  E.EcrireU8(FActionExclusive);
  E.EcrireU32(static_cast<uint32_t>(FConnexionDemandeur));
  E.EcrireShortString(FInfosDemandeur);
  E.EcrireZeros(3);
  FCommunication.EnvoyerOrdreAvecDonnees(Destination, CM_CHANGEMENT_MODE_EXCLUSIF, E.Octets());
}

void TEtatExclusif::EnvoyerChangementVerrou(bool Valeur, TypeGenreProcess Portee, const TypeInfosEchange& Destination) {
  const uint8_t Donnees[TailleChangementVerrou] = {Portee, static_cast<uint8_t>(Valeur ? 1 : 0)};
  FCommunication.EnvoyerOrdreAvecDonnees(Destination, CM_CHANGEMENT_VERROU_MODE_EXCLUSIF, Donnees);
}

void TEtatExclusif::EnvoyerChangementTraitementLong(bool Valeur, TypeGenreProcess Portee,
                                                    const TypeInfosEchange& Destination) {
  // A client-scope change thus reaches the clients through the nested server-scope call, and only
  // if that call changes the server-wide state.
  if (Portee != GP_Serveur) return;
  std::vector<uint8_t> Donnees(TailleEtatTraitementLong, 0);
  Donnees[0] = Valeur ? 1 : 0;
  FCommunication.EnvoyerOrdreAvecDonnees(Destination, CM_CHANGEMENT_TRAITEMENT_LONG, Donnees);
}

}  // namespace kz
