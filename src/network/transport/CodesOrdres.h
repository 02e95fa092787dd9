#pragma once
// The order codes of the protocol, mirrored from docs/protocol.md ("Order codes"), which gives each
// one's accepted data sizes and payload. A code is never reused for another meaning.
//
// Codes group by family in their upper 16 bits (FamilleOrdre); the family says nothing to the
// dispatcher, which looks codes up one by one in its order table.
#include <cstdint>

namespace kz {

constexpr uint32_t FamilleOrdre(uint32_t Code) { return Code >> 16; }

// Family 0x0000: presence, host exchange, server messages.
constexpr uint32_t CM_DEMANDER_PRESENCE = 0x1;
constexpr uint32_t CM_SIGNALER_PRESENCE = 0x2;
constexpr uint32_t CM_DEMANDER_HOST = 0x3;
constexpr uint32_t CM_ENVOYER_HOST = 0x6;
constexpr uint32_t CM_ENVOYER_MESSAGE = 0x12;

// Family 0x0001: the user directory and the connected clients.
constexpr uint32_t CM_DEMANDER_INFOS_UTILISATEURS = 0x10002;
constexpr uint32_t CM_ENVOYER_INFO_CLIENT_CONNECTE = 0x10006;
constexpr uint32_t CM_CREER_UTILISATEUR = 0x10008;
constexpr uint32_t CM_MODIFIER_UTILISATEUR = 0x10009;
constexpr uint32_t CM_SUPPRIMER_UTILISATEUR = 0x10010;
// Sent by the controller and never accepted: one user of the directory, and the end of the directory
// (after the user profiles, the users and the assignments).
constexpr uint32_t CM_ENVOYER_UTILISATEUR = 0x10004;
constexpr uint32_t CM_FIN_ENVOI_BASE_UTILISATEURS = 0x10005;

// Family 0x0004: identification, authentication, login.
constexpr uint32_t CM_DEMANDER_LOGIN = 0x40001;
constexpr uint32_t CM_ANNULER_LOGIN = 0x40002;
constexpr uint32_t CM_DEMANDER_IDENTIFICATION = 0x40101;
constexpr uint32_t CM_DEMANDER_AUTHENTIFICATION = 0x40103;
// Answers the controller sends and never accepts.
constexpr uint32_t CM_REPONSE_LOGIN = 0x40003;
constexpr uint32_t CM_REPONSE_IDENTIFICATION = 0x40102;
constexpr uint32_t CM_REPONSE_AUTHENTIFICATION = 0x40104;

// Family 0x0005: stream transfer.
constexpr uint32_t CM_DEMANDER_STREAM = 0x50001;
constexpr uint32_t CM_STREAM_PRET = 0x50002;
constexpr uint32_t CM_STREAM_REFUSE = 0x50003;
constexpr uint32_t CM_DEMANDER_STREAM_SUIVANT = 0x50004;
constexpr uint32_t CM_ENVOYER_STREAM = 0x50005;
constexpr uint32_t CM_STREAM_BIEN_RECU = 0x50006;

// Family 0x0006: exclusive mode.
constexpr uint32_t CM_DEMANDER_MODE_EXCLUSIF = 0x60001;
constexpr uint32_t CM_QUITTER_MODE_EXCLUSIF = 0x60003;
// Sent by the controller and never accepted: the exclusive mode and its lock changed.
constexpr uint32_t CM_CHANGEMENT_MODE_EXCLUSIF = 0x60005;
constexpr uint32_t CM_CHANGEMENT_VERROU_MODE_EXCLUSIF = 0x60011;

// Family 0x0007: numeric requests and serialised network orders.
constexpr uint32_t CM_ENVOYER_REQUETE = 0x70001;
constexpr uint32_t CM_REPONDRE_REQUETE = 0x70002;
constexpr uint32_t CM_ENVOYER_OrdreReseau = 0x70003;
constexpr uint32_t CM_REPONDRE_OrdreReseau = 0x70004;

// Family 0x0008: stream saving.
constexpr uint32_t CM_SAUVER_STREAM = 0x80001;

// Family 0x0009: the user directory's changes, sent by the controller and never accepted: a change
// told to the connected programs, and the answer to an edit.
constexpr uint32_t CM_MODIFICATION_BASE_UTILISATEURS = 0x90003;
constexpr uint32_t CM_REPONSE_MODIFICATION_BASE = 0x90004;

// Family 0x000A: application-level disconnection.
constexpr uint32_t CM_DECONNEXION = 0xA0001;

// Family 0x000C: long processing.
constexpr uint32_t CM_ENVOYER_TRAITEMENT_LONG = 0xC0001;
// Sent by the controller and never accepted: the answer to CM_ENVOYER_TRAITEMENT_LONG, and the
// server-wide long processing changed.
constexpr uint32_t CM_REPONSE_TRAITEMENT_LONG = 0xC0002;
constexpr uint32_t CM_CHANGEMENT_TRAITEMENT_LONG = 0xC0003;

// Family 0x000D: server profiles.
constexpr uint32_t CM_DEMANDER_PROFILS_SRV = 0xD0001;
constexpr uint32_t CM_CREER_PROFIL_SRV = 0xD0004;
constexpr uint32_t CM_MODIFIER_PROFIL_SRV = 0xD0005;
constexpr uint32_t CM_SUPPRIMER_PROFIL_SRV = 0xD0006;
// Sent by the controller and never accepted: one server profile, and the end of them.
constexpr uint32_t CM_ENVOYER_PROFIL_SRV = 0xD0002;
constexpr uint32_t CM_FIN_ENVOI_PROFILS_SRV = 0xD0003;

// Family 0x000E: user profiles.
constexpr uint32_t CM_CREER_PROFIL_UTIL = 0xE0001;
constexpr uint32_t CM_MODIFIER_PROFIL_UTIL = 0xE0002;
constexpr uint32_t CM_SUPPRIMER_PROFIL_UTIL = 0xE0003;
// Sent by the controller and never accepted: one user profile of the directory.
constexpr uint32_t CM_ENVOYER_PROFIL_UTIL = 0xE0004;

// Family 0x000F: assignments of users to profiles.
constexpr uint32_t CM_CREER_AFFECTATION_UTIL = 0xF0004;
constexpr uint32_t CM_MODIFIER_AFFECTATION_UTIL = 0xF0005;
constexpr uint32_t CM_SUPPRIMER_AFFECTATION_UTIL = 0xF0006;
// Sent by the controller and never accepted: one assignment of the directory.
constexpr uint32_t CM_ENVOYER_AFFECTATION_UTIL = 0xF0002;

// Family 0x0010: version. Its name in the order table ends with a comma:
// "CM_DEMANDER_INFOS_VERSION,".
constexpr uint32_t CM_DEMANDER_INFOS_VERSION = 0x100001;
// The answer: the 272-byte version record.
constexpr uint32_t CM_ENVOYER_INFOS_VERSION = 0x100002;

// Family 0x0011: clients announced by a relay.
constexpr uint32_t CM_DEMANDER_IDENT_CONNEXION = 0x110001;
// Sent to every connection that becomes ready: the relay's number for it and its own number.
constexpr uint32_t CM_ENVOYER_IDENT_CONNEXION = 0x110002;

// Family 0x0012: the HTTP tunnel, switched off throughout the system.
constexpr uint32_t CM_REQUETE_HTTP_VIDE = 0x120001;

}  // namespace kz
