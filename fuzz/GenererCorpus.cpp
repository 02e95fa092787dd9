// Writes the seeds of the fuzz targets into <folder>/<target>/, from the system's own encoders and the
// golden values of the unit tests (key "cle-de-session", the CM_DEMANDER_LOGIN record, the directory's
// built-in accounts, the default security settings, the login sequences of the order target's users ...).
//
// Usage: kz_fuzz_corpus <fuzz/corpus folder> <French language module (Francais.kzl)>
#include <arpa/inet.h>

#include <filesystem>
#include <fstream>
#include <iostream>

#include "AnnuaireFuzz.h"
#include "Fuzz.h"
#include "framework/Formatter.h"
#include "framework/GestionnaireNomsDeClasse.h"
#include "framework/Resultat.h"
#include "framework/Serialisation.h"
#include "network/objects/OrdreReseau.h"
#include "network/server/DecisionLogin.h"
#include "network/server/IdentificationClientServeur.h"
#include "network/server/VclClientServeur.h"
#include "network/transport/CodesOrdres.h"
#include "network/transport/TrameTransport.h"
#include "network/transport/VclCommIp.h"
#include "network/transport/VclCommTcp.h"
#include "network/users/BaseUtilisateurs.h"
#include "network/users/EmpreinteBaseUtilisateurs.h"
#include "network/users/SerializationUtilisateurs.h"
#include "network/users/netctrls.h"
#include "platform/os/ConteneurRessources.h"
#include "platform/os/Ressources.h"
#include "platform/os/TexteDrc.h"
#include "platform/rtl/Octets.h"
#include "ui/skin/SkinEssai.h"

namespace {

using namespace kz;
using TOctets = std::vector<uint8_t>;

std::filesystem::path Racine;

void Ecrire(const std::string& Cible, const std::string& Nom, std::string_view Octets) {
  const auto Dossier = Racine / ("fuzz_" + Cible);
  std::filesystem::create_directories(Dossier);
  std::ofstream(Dossier / Nom, std::ios::binary | std::ios::trunc).write(Octets.data(), Octets.size());
}
void Ecrire(const std::string& Cible, const std::string& Nom, const TOctets& Octets) {
  Ecrire(Cible, Nom, std::string_view(reinterpret_cast<const char*>(Octets.data()), Octets.size()));
}
TOctets Concat(std::initializer_list<TOctets> Parties) {
  TOctets V;
  for (const auto& P : Parties) V.insert(V.end(), P.begin(), P.end());
  return V;
}

TOctets Trame(uint32_t Code, TypeInfosEchange Infos, const TOctets& Donnees) {
  TOctets T;
  ConstruireTrameCompressee(EncoderEnregistrementOrdre(1, Code, Infos, Donnees), T);
  return T;
}

TypeParametresCryptage ParametresSession() {
  TypeParametresCryptage P;
  P.Mode = TypeParametresCryptage::ModeAES;
  P.Cle = "cle-de-session";
  return P;
}

// ---- The order records that the communications register, with sizes at both ends of their windows.
std::vector<std::pair<std::string, TOctets>> Enregistrements() {
  TypeHostClient Host{};
  Host[0] = 2;
  const TOctets Login = {1, 0, 0, 0, 2, 0, 0, 0};
  return {
      {"demander-host", EncoderEnregistrementOrdre(1, CM_DEMANDER_HOST, {7, 2}, {})},
      {"envoyer-host-min", EncoderEnregistrementOrdre(1, CM_ENVOYER_HOST, {7, 2}, TOctets(33, 0x41))},
      {"envoyer-host-client",
       EncoderEnregistrementOrdre(1, CM_ENVOYER_HOST, {7, 2}, TOctets(Host.begin(), Host.end()))},
      {"deconnexion",
       EncoderEnregistrementOrdre(1, CM_DECONNEXION, {7, 2}, EncoderDeconnexion(MDA_Silencieux, 45356.5))},
      {"demander-login", EncoderEnregistrementOrdre(1, CM_DEMANDER_LOGIN, {7, 2}, Login)},
      {"demander-presence", EncoderEnregistrementOrdre(1, CM_DEMANDER_PRESENCE, {0, 5}, TOctets(12, 0x43))},
      {"requete", EncoderEnregistrementOrdre(1, CM_ENVOYER_REQUETE, {7, 2}, EncoderRequete({7, 2}, 12, 34, Login))},
      {"code-zero", EncoderEnregistrementOrdre(1, 0, {}, {})},
  };
}

void SemencesTrame() {
  const auto Liste = Enregistrements();
  for (const auto& [Nom, Enregistrement] : Liste) {
    TOctets T;
    ConstruireTrameCompressee(Enregistrement, T);
    Ecrire("trame", Nom, Concat({{0}, T}));
  }
  // Two frames in one read, then arriving 5 bytes at a time.
  const TOctets Deux =
      Concat({Trame(CM_DEMANDER_LOGIN, {7, 2}, {1, 0, 0, 0, 2, 0, 0, 0}), Trame(CM_DEMANDER_HOST, {7, 2}, {})});
  Ecrire("trame", "deux-trames", Concat({{0}, Deux}));
  Ecrire("trame", "deux-trames-par-5", Concat({{5 << 2}, Deux}));
  // The same frames enciphered with the session key, checked and unchecked.
  TPtr<TClassCryptageClientServeur> Crypteur(Create<TClassCryptageClientServeur>());
  for (const auto& [Nom, Enregistrement] : Liste) {
    TOctets Clair, Stockage;
    ConstruireTrameCompressee(Enregistrement, Clair);
    const auto Chiffree = CrypterTrame(*Crypteur, Clair, ParametresSession(), Stockage);
    const TOctets T(Chiffree.begin(), Chiffree.end());
    Ecrire("trame", "aes-" + Nom, Concat({{1}, T}));
    if (Nom == "demander-login") Ecrire("trame", "aes-sans-md5-" + Nom, Concat({{3}, T}));
  }
}

// A record as the order target reads it: its length (u16), then the record.
TOctets AvecLongueur(const TOctets& Enregistrement) {
  return Concat({{static_cast<uint8_t>(Enregistrement.size()), static_cast<uint8_t>(Enregistrement.size() >> 8)},
                 Enregistrement});
}

// The order target's option byte (FuzzOrdres.cpp): the kind of program announced, the connection
// forced to an administrator's login, frames enciphered once the session key is set.
uint8_t OptionsOrdres(uint8_t Genre, bool Administrateur = false, bool Chiffrer = false) {
  return static_cast<uint8_t>(Genre | (Administrateur ? 8 : 0) | (Chiffrer ? 16 : 0));
}

TOctets Sequence(uint8_t Options, const std::vector<TOctets>& Enregistrements) {
  TOctets S{Options};
  for (const auto& E : Enregistrements) S = Concat({S, AvecLongueur(E)});
  return S;
}

TOctets Ordre(uint32_t Code, const TOctets& Donnees = {}) {
  return EncoderEnregistrementOrdre(1, Code, {1, 2}, Donnees);
}

TOctets U32(uint32_t V) {
  TOctets O(4);
  EcrireU32A(O, 0, V);
  return O;
}

template <std::size_t N>
TOctets Court(const std::string& Texte) {
  const auto C = ShortString<N>(Texte).Encoder();
  return TOctets(C.begin(), C.end());
}

template <typename T>
TOctets Octets(const T& Tableau) {
  return TOctets(Tableau.begin(), Tableau.end());
}

// An envelope of the login sequence under a key text (the server reads it with the MD5 check off).
TOctets Envelopper(const TOctets& Clair, const std::string& Cle) {
  TPtr<TClassCryptageClientServeur> C(Create<TClassCryptageClientServeur>());
  C->DefinirGenerateurAleatoire([](std::span<uint8_t> O) { std::fill(O.begin(), O.end(), 0x33); });
  C->SetGenre(Genre_Cryptage_AES);
  C->SetCle(Cle);
  C->SetAction(Action_Cryptage);
  C->DefinirEntree(Clair.data(), Clair.size());
  TOctets E(C->TailleSortie());
  C->CrypterTampon(E.data());
  return E;
}

// A whole login sequence of the order target's "DUP" (or, for a relay, of the internal account for
// the supervisor): identification, authentication answering the challenge the target's random
// source gives (16 bytes 0x5A), login with full access.
std::vector<TOctets> Login(uint8_t Genre, const fuzz::TAnnuaireFuzz& A) {
  const std::string Defaut = BaseUtilisateurs::MotDePasseParDefaut();
  const auto Code = [](const std::string& C) { return NormaliserCodeCle(C); };
  const auto Mdp = [&Defaut](const std::string& M) { return NormaliserMotDePasseCle(M, Defaut); };
  std::string CleIdent, CleCnx;
  switch (Genre) {
    case GP_Client:
    case GP_ServiceWeb:
      CleIdent = ConstruireCleIdentification(Code("DUP"), Mdp(fuzz::MotDePasseDup), "", "");
      CleCnx = ConstruireCleConnexion(Code("DUP"), Mdp(fuzz::MotDePasseDup), "", "");
      break;
    case GP_Relais:
      CleIdent = ConstruireCleIdentification(Code(CodeUtilisateurInterne), "", Code(CodeSuperviseur), "");
      CleCnx = ConstruireCleConnexion(Code(CodeUtilisateurInterne), "", Code(CodeSuperviseur), "");
      break;
    default:
      CleIdent = ConstruireCleIdentification(Code(CodeUtilisateurInterne), "", Code("DUP"), Mdp(fuzz::MotDePasseDup));
      CleCnx = ConstruireCleConnexion(Code(CodeUtilisateurInterne), "", Code("DUP"), Mdp(fuzz::MotDePasseDup));
      break;
  }
  const std::array<uint8_t, 8> Hasard = {1, 2, 3, 4, 5, 6, 7, 8};
  const TypeBloc16 Masque = ConstruireMasqueIdentification(CleIdent, Hasard);
  TypeBloc16 Defi, Nonce;
  Defi.fill(0x5A);
  Nonce.fill(0x09);
  std::array<uint8_t, 32> Remplissage;
  Remplissage.fill(0x11);
  const auto Jeton = ConstruireJetonAuthentification(Defi, Masque, Nonce, Remplissage);
  const bool Programme = Genre != GP_Client && Genre != GP_ServiceWeb;
  TOctets DemandeLogin = U32(Programme ? 0 : A.Compta);
  DemandeLogin.push_back(Programme ? ModeLoginProgramme : 3);
  DemandeLogin.insert(DemandeLogin.end(), 3, 0);
  return {Ordre(CM_DEMANDER_IDENTIFICATION, Envelopper(Octets(Masque), CleIdent)),
          Ordre(CM_DEMANDER_AUTHENTIFICATION, Envelopper(Octets(Jeton), CleCnx)),
          Ordre(CM_DEMANDER_LOGIN, DemandeLogin)};
}

// Every directory order, the edits in an order that makes each one act on what the ones before made.
std::vector<std::pair<std::string, TOctets>> OrdresAnnuaire(const fuzz::TAnnuaireFuzz& A) {
  const uint32_t U = BaseUtilisateurs::Compteur(TBU_Utilisateurs) + 1;
  const uint32_t G = BaseUtilisateurs::Compteur(TBU_GroupesUtilisateurs) + 1;
  const uint32_t P = BaseUtilisateurs::Compteur(TBU_ProfilsServeur) + 1;
  const uint32_t Af = BaseUtilisateurs::Compteur(TBU_Affectations) + 1;

  TypeUtilisateur Utilisateur;
  Utilisateur.Ident = U;
  Utilisateur.Nom = "Nouveau";
  Utilisateur.Code = "NEW";
  Utilisateur.Login = "NEW";
  Utilisateur.MotDePasse = TMotDePasse("abc").Code();
  Utilisateur.TexteLibre = "libre";
  TPtr<TSerializationTypeUtilisateurCrypte> SU(Create<TSerializationTypeUtilisateurCrypte>());
  SU->Ecrire(ConvertirUtilisateurEnCrypte(Utilisateur));
  const std::string UtilisateurCrypte = SU->Donnees();

  TypeGroupeUtilisateurs Groupe;
  Groupe.Ident = G;
  Groupe.Nom = "Saisie";
  Groupe.Genre = GenreConsultation;
  Groupe.Droits.set(3);
  Groupe.DelaiDeconnexion = 900;
  TPtr<TSerializationTypeGroupeUtilisateursCrypte> SG(Create<TSerializationTypeGroupeUtilisateursCrypte>());
  SG->Ecrire(ConvertirGroupeEnCrypte(Groupe));
  const std::string GroupeCrypte = SG->Donnees();

  TypeProfilServeur Profil;
  BaseUtilisateurs::InitialiserProfilServeur(Profil);
  Profil.Nom = "Ventes";
  Profil.PortTcp = "50002";
  TypeProfilServeur Charge = Profil;
  Charge.Ident = P;
  Charge.CheminBase = "/srv/ventes";
  Charge.BaseChargee = 1;
  Charge.BasePubliee = 1;
  const TypeAffectationUtilisateur Affectation{Af, P, G, U, 1};

  TypeMessageStr Message;
  Message.CodeUtilisateur = "LEC";
  Message.Texte = "Bonjour";
  TOctets Exclusif(202, 0);
  Exclusif[0] = 1;
  return {
      {"infos-utilisateurs", Ordre(CM_DEMANDER_INFOS_UTILISATEURS)},
      {"profils-srv", Ordre(CM_DEMANDER_PROFILS_SRV)},
      {"creer-utilisateur", Ordre(CM_CREER_UTILISATEUR, Court<3>("NEW"))},
      {"creer-profil-util", Ordre(CM_CREER_PROFIL_UTIL, Court<32>("Saisie"))},
      {"creer-profil-srv", Ordre(CM_CREER_PROFIL_SRV, Octets(EncoderProfilServeur(Profil)))},
      {"creer-affectation", Ordre(CM_CREER_AFFECTATION_UTIL, Octets(EncoderAffectationUtilisateur(Affectation)))},
      {"modifier-utilisateur",
       Ordre(CM_MODIFIER_UTILISATEUR, TOctets(UtilisateurCrypte.begin(), UtilisateurCrypte.end()))},
      {"modifier-profil-util", Ordre(CM_MODIFIER_PROFIL_UTIL, TOctets(GroupeCrypte.begin(), GroupeCrypte.end()))},
      {"modifier-profil-srv", Ordre(CM_MODIFIER_PROFIL_SRV, Octets(EncoderProfilServeur(Charge)))},
      {"modifier-affectation", Ordre(CM_MODIFIER_AFFECTATION_UTIL, Octets(EncoderAffectationUtilisateur(Affectation)))},
      {"message", Ordre(CM_ENVOYER_MESSAGE, Octets(Message.Encoder()))},
      {"mode-exclusif", Ordre(CM_DEMANDER_MODE_EXCLUSIF, Exclusif)},
      {"quitter-mode-exclusif", Ordre(CM_QUITTER_MODE_EXCLUSIF, TOctets{1, 0})},
      {"demander-stream", Ordre(CM_DEMANDER_STREAM, TOctets{0})},
      {"ordre-reseau",
       Ordre(CM_ENVOYER_OrdreReseau, EncoderOrdreReseau({1, 2}, "TOrdreDeclencherException", TOctets{1, 2, 3}))},
      {"supprimer-affectation", Ordre(CM_SUPPRIMER_AFFECTATION_UTIL, U32(Af))},
      {"supprimer-profil-util", Ordre(CM_SUPPRIMER_PROFIL_UTIL, U32(G))},
      {"supprimer-utilisateur", Ordre(CM_SUPPRIMER_UTILISATEUR, U32(U))},
      {"supprimer-profil-srv", Ordre(CM_SUPPRIMER_PROFIL_SRV, U32(P))},
      {"supprimer-superviseur", Ordre(CM_SUPPRIMER_UTILISATEUR, U32(A.Superviseur))},
      {"supprimer-lec", Ordre(CM_SUPPRIMER_UTILISATEUR, U32(A.Lec))},
  };
}

void SemencesOrdres() {
  const fuzz::TAnnuaireFuzz Annuaire = fuzz::PreparerAnnuaire();
  // The orders of the TCP communication, from a workstation that did not log in.
  const auto Liste = Enregistrements();
  std::vector<TOctets> Tout;
  for (const auto& [Nom, Enregistrement] : Liste) {
    Ecrire("ordres", Nom, Sequence(OptionsOrdres(GP_Client), {Enregistrement}));
    if (Nom != "deconnexion") Tout.push_back(Enregistrement);
  }
  Ecrire("ordres", "sequence", Sequence(OptionsOrdres(GP_Client), Tout));
  // The TCP server's own orders, at the sizes of their windows, from a program that sent no host record.
  const std::vector<std::pair<std::string, TOctets>> Serveur = {
      {"infos-version", Ordre(CM_DEMANDER_INFOS_VERSION)},
      {"ident-connexion", Ordre(CM_DEMANDER_IDENT_CONNEXION, TOctets{5, 0, 0, 0})},
      {"info-client", Ordre(CM_ENVOYER_INFO_CLIENT_CONNECTE, TOctets(101, 0x20))},
      {"traitement-long", Ordre(CM_ENVOYER_TRAITEMENT_LONG, TOctets(202, 1))},
      {"sauver-stream", Ordre(CM_SAUVER_STREAM, TOctets{0})},
      {"repondre-requete", Ordre(CM_REPONDRE_REQUETE, TOctets{9, 9})},
      {"repondre-ordre",
       Ordre(CM_REPONDRE_OrdreReseau, EncoderReponseOrdreReseau("TOrdreDeclencherException", TOctets{4}))},
  };
  std::vector<TOctets> Session = {Serveur[1].second};
  for (const auto& [Nom, Enregistrement] : Serveur) {
    Ecrire("ordres", Nom, Sequence(OptionsOrdres(7), {Enregistrement}));
    Session.push_back(Enregistrement);
  }
  Ecrire("ordres", "session-serveur", Sequence(OptionsOrdres(7), Session));

  // The directory's orders from a connection that starts logged in as an administrator, one by one
  // and all together; the same without the login.
  const auto Ordres = OrdresAnnuaire(Annuaire);
  std::vector<TOctets> Edits;
  for (const auto& [Nom, Enregistrement] : Ordres) {
    Ecrire("ordres", "admin-" + Nom, Sequence(OptionsOrdres(GP_Client, true), {Enregistrement}));
    Edits.push_back(Enregistrement);
  }
  Ecrire("ordres", "admin-tout", Sequence(OptionsOrdres(GP_Client, true, true), Edits));
  Ecrire("ordres", "anonyme-tout", Sequence(OptionsOrdres(GP_Client), Edits));

  // The whole login sequence for each kind of program that logs in, then the directory's orders,
  // then a logout and an edit that must be refused; enciphered for a workstation.
  for (const uint8_t Genre : {GP_Serveur, GP_Client, GP_ServeurHttp, GP_Relais, GP_ServiceWeb}) {
    std::vector<TOctets> S = Login(Genre, Annuaire);
    Ecrire("ordres", "login-" + std::to_string(Genre), Sequence(OptionsOrdres(Genre), S));
    S.insert(S.end(), Edits.begin(), Edits.end());
    S.push_back(Ordre(CM_ANNULER_LOGIN));
    S.push_back(Ordre(CM_CREER_UTILISATEUR, Court<3>("XYZ")));
    Ecrire("ordres", "login-tout-" + std::to_string(Genre),
           Sequence(OptionsOrdres(Genre, false, Genre == GP_Client), S));
  }
  // A relay logged in announces a client (connection 3, the next number after the order target's
  // two), which then identifies, authenticates and logs in as "DUP" through it, and edits.
  {
    std::vector<TOctets> S = Login(GP_Relais, Annuaire);
    S.push_back(Ordre(CM_DEMANDER_IDENT_CONNEXION, U32(7)));
    TOctets Host(305, 0);
    Host[0] = GP_Client;
    std::vector<TOctets> Client = {Ordre(CM_ENVOYER_HOST, Host)};
    for (const TOctets& R : Login(GP_Client, Annuaire)) Client.push_back(R);
    for (const TOctets& R : Client) {
      TOctets Relaye = R;
      Relaye[6] = 3;
      S.push_back(Relaye);
    }
    TOctets Edition = Ordre(CM_CREER_UTILISATEUR, Court<3>("REL"));
    Edition[6] = 3;
    S.push_back(Edition);
    Ecrire("ordres", "relais-client", Sequence(OptionsOrdres(GP_Relais), S));
  }
  // Relays behind relays: each client the relay announces identifies and logs in as a relay through
  // the one before it, then announces the next; with bit 6 (4 clients per connection, 3 relays deep)
  // the fourth level is refused, then the relay's own announcements reach the cap.
  {
    std::vector<TOctets> S = Login(GP_Relais, Annuaire);
    TOctets Host(305, 0);
    Host[0] = GP_Relais;
    uint8_t Porteur = 1;
    for (uint8_t Niveau = 1; Niveau <= 4; ++Niveau) {
      TOctets Annonce = Ordre(CM_DEMANDER_IDENT_CONNEXION, U32(Niveau));
      Annonce[6] = Porteur;
      S.push_back(Annonce);
      // Numbers 1 and 2 are the peer's and the reader's.
      const uint8_t Nouveau = static_cast<uint8_t>(2 + Niveau);
      std::vector<TOctets> Client = {Ordre(CM_ENVOYER_HOST, Host)};
      for (const TOctets& R : Login(GP_Relais, Annuaire)) Client.push_back(R);
      for (TOctets R : Client) {
        R[6] = Nouveau;
        S.push_back(R);
      }
      Porteur = Nouveau;
    }
    for (uint32_t K = 10; K < 13; ++K) S.push_back(Ordre(CM_DEMANDER_IDENT_CONNEXION, U32(K)));
    Ecrire("ordres", "relais-chaine", Sequence(OptionsOrdres(GP_Relais) | 64, S));
  }
  // The hostile chain: a workstation that never identified announces, each frame through the client
  // the previous one would have made.
  {
    std::vector<TOctets> S;
    for (uint8_t K = 0; K < 40; ++K) {
      TOctets Annonce = Ordre(CM_DEMANDER_IDENT_CONNEXION, U32(K));
      Annonce[6] = static_cast<uint8_t>(1 + K);
      S.push_back(Annonce);
    }
    Ecrire("ordres", "relais-chaine-anonyme", Sequence(OptionsOrdres(GP_Client), S));
  }
  // A wrong password, ten times, then the right one (refused without trying).
  std::vector<TOctets> Echecs(10, Ordre(CM_DEMANDER_IDENTIFICATION, Envelopper(TOctets(16, 7), "faux")));
  const auto Bon = Login(GP_Client, Annuaire);
  Echecs.insert(Echecs.end(), Bon.begin(), Bon.end());
  Ecrire("ordres", "echecs-identification", Sequence(OptionsOrdres(GP_Client, false, false) | 32, Echecs));

  FermerFichierBaseUtilisateurs();
  BaseUtilisateurs::Finaliser();
  BaseUtilisateurs::Initialiser();
}

void SemencesPresence() {
  TOctets Presence(12, 0);
  Presence[0] = GP_Client;
  Presence[1] = 2;
  Presence[2] = 'K';
  Presence[3] = 'Z';
  const TOctets Demande = EncoderEnregistrementOrdre(1, CM_DEMANDER_PRESENCE, {0, 5}, Presence);
  Ecrire("presence", "demander-presence", Concat({{1}, Demande}));
  Ecrire("presence", "demander-presence-trame", Concat({{0}, Trame(CM_DEMANDER_PRESENCE, {0, 5}, Presence)}));
  for (const auto& [Nom, Enregistrement] : Enregistrements()) Ecrire("presence", Nom, Concat({{1}, Enregistrement}));
  Ecrire("presence", "deux-trames",
         Concat({{0}, Trame(CM_DEMANDER_PRESENCE, {0, 5}, Presence), Trame(CM_DEMANDER_HOST, {1, 2}, {})}));
}

// ---- Objects of every class the stream may re-create, blank, then a few with content.
std::string Contenu(TCustomFormatter& F) {
  const auto* M = F.GetMemoire();
  return M ? std::string(reinterpret_cast<const char*>(M), static_cast<std::size_t>(F.GetTaille())) : std::string();
}

void SemencesFormatter() {
  for (const TClass* Classe : TGestionnaireNomsDeClasse::ClassesEnregistrees()) {
    if (!Classe->Instanciable()) continue;
    try {
      TPtr<TObject> Objet(Classe->Create());
      if (!Supports<ISerializable>(Objet.get())) continue;
      TPtr<TBinaryFormatter> F(Create<TBinaryFormatter>());
      F->EcrireObjet(Objet.get(), nullptr);
      if (F->GetTaille() > 0) Ecrire("formatter", Classe->ClassName(), std::string(1, '\1') + Contenu(*F));
    } catch (const Exception& E) {
      std::cerr << Classe->ClassName() << ": " << E.Message() << "\n";
    }
  }
  TPtr<TBinaryFormatter> F(Create<TBinaryFormatter>());
  TPtr<TErreur> Erreur(Create<TErreur>("Lecture du fichier"));
  Erreur->AjouterResultat(Create<TErreur>("Fichier absent"));
  F->EcrireObjet(Erreur.get(), nullptr);
  F->EcrireObjet(nullptr, nullptr);
  Ecrire("formatter", "erreurs-et-nil", std::string(1, '\0') + Contenu(*F));
}

void SemencesOrdreReseau() {
  TPtr<TOrdreDeclencherException> Exception(Create<TOrdreDeclencherException>("EConvertError", "valeur invalide"));
  Ecrire("ordre_reseau", "declencher-exception", CorpsRequete(Exception.get()));
  TPtr<TCommandeModificationArticle> Commande(Create<TCommandeModificationArticle>(nullptr, "Utilisateurs"));
  Commande->SetIdent(12);
  Commande->SetCommande(2);
  Commande->SetTampon({1, 2, 3, 4, 5});
  Ecrire("ordre_reseau", "modification-article", CorpsRequete(Commande.get()));
}

// ---- The user directory: empty, with the built-in accounts only, and with a few records of each table;
// as saved (ending with the integrity record), without the record (an earlier installation's file), and
// with a record that does not match: its last byte odd (the target refuses it) or even (the target seals
// it anew, and reads the changed sections).
void SemencesBaseUtilisateurs() {
  namespace BU = BaseUtilisateurs;
  const std::string Chemin = fuzz::Dossier() + "/DudEzuDI2008.Profils";
  Ecrire("base_utilisateurs", "vide", std::string());
  DefinirCheminBaseUtilisateurs(Chemin);
  if (const TOuEchec<> Charge = ChargerBaseUtilisateurs(); !Charge) {
    std::cerr << "the empty directory does not load: " << Charge.Echec().Message << "\n";
    std::exit(1);
  }
  const std::string Internes = fuzz::LireFichier(Chemin);
  Ecrire("base_utilisateurs", "comptes-internes", Internes);
  Ecrire("base_utilisateurs", "comptes-internes-sans-empreinte", Internes.substr(0, Internes.size() - TailleEmpreinte));
  TypeProfilServeur Profil;
  BU::InitialiserProfilServeur(Profil);
  Profil.Nom = "Comptabilite";
  Profil.PortTcp = "49153";
  BU::CreerProfilServeur(Profil);
  const uint32_t IdentProfil = BU::ProfilServeurCourant().Ident;
  BU::CreerGroupeUtilisateurs(ShortString<32>("Saisie"));
  const uint32_t IdentGroupe = BU::GroupeUtilisateursCourant().Ident;
  BU::CreerUtilisateur(TypeCodeUtilisateur("DUP"));
  const uint32_t IdentUtilisateur = BU::UtilisateurCourant().Ident;
  BU::AffecterGroupeUtilisateurs(IdentUtilisateur, IdentGroupe, IdentProfil);
  if (const TOuEchec<> Ecrit = EnregistrerBaseUtilisateurs(); !Ecrit) {
    std::cerr << "the directory is not saved: " << Ecrit.Echec().Message << "\n";
    std::exit(1);
  }
  const std::string Complet = fuzz::LireFichier(Chemin);
  Ecrire("base_utilisateurs", "annuaire", Complet);
  Ecrire("base_utilisateurs", "annuaire-coupe", Complet.substr(0, Complet.size() / 2));
  std::string Faux = Complet;
  Faux[20] = static_cast<char>(Faux[20] ^ 0x01);
  Faux.back() = static_cast<char>(Faux.back() | 0x01);
  Ecrire("base_utilisateurs", "annuaire-empreinte-fausse", Faux);
  Faux.back() = static_cast<char>(Faux.back() & ~0x01);
  Ecrire("base_utilisateurs", "annuaire-a-sceller", Faux);
  FermerFichierBaseUtilisateurs();
  DefinirCheminBaseUtilisateurs("");
}

void SemencesControleurTxt() {
  Ecrire("controleur_txt", "defaut",
         std::string("version 1.0;NiveauSecurite:3;BOOLEAN:GererParInterdiction:1;"
                     "BOOLEAN:FiltrageDesApplications:0;\r\n"));
  Ecrire(
      "controleur_txt", "regles",
      std::string("version 1.0;NiveauSecurite:4;BOOLEAN:GererParInterdiction:0;BOOLEAN:FiltrageDesApplications:1;"
                  "IP:192.168.1.1:192.168.1.50:ParametreSecuriteClientServeur_AdresseInderdite:;"
                  "IP:::ParametreSecuriteClientServeur_AdresseClient:ParametreSecuriteClientServeur_AdresseControlee;"
                  "\r\nligne suivante\r\n"));
  Ecrire("controleur_txt", "niveau-1", std::string("version 1.0;NiveauSecurite:1;\n"));
}

void SemencesLangue(const std::string& Module) {
  Ecrire("config_lng", "defaut", std::string("fr=Francais.kzl\r\nDefaut=Francais.kzl\r\n"));
  Ecrire("config_lng", "mise-a-jour",
         std::string("fr-FR=fr/Francais.kzl\nen=Anglais.kzl\r\nCheminMiseAJour=http://127.0.0.1:8080/langues/\r\n"));
  Ecrire("drc", "programme", TexteDrc(TableChainesRessources()));
  std::string Chaines;
  const THandleModule Handle = ChargerModuleDonnees(Module).ValeurOu(0);
  if (!Handle || !LireRessource(Handle, "RCDATA", "CHAINES", Chaines)) {
    std::cerr << "no CHAINES resource in " << Module << "\n";
    std::exit(1);
  }
  LibererModule(Handle);
  Ecrire("chaines", "francais", Chaines);
  Ecrire("chaines", "entites", std::string("<chaine cle=\" A&amp;B \">x &lt; y\ret &quot;z&quot;</chaine>"));
  Ecrire("conteneur", "module",
         EncoderConteneurRessources({{"RCDATA", "CHAINES", Chaines.substr(0, 400)},
                                     {"DRC", "Controleur", TexteDrc(TableChainesRessources()).substr(0, 200)},
                                     {"CURSOR", "CurseurDoubleClic", std::string(32, '\x7F')}})
             .Valeur());
  Ecrire("conteneur", "vide", EncoderConteneurRessources({}).Valeur());
}

// The format's golden skin (tests/ui/skin/SkinEssai.h), and a skin of every element kind sharing its
// picture.
void SemencesSkin() {
  const std::vector<uint8_t> Petit = essai::PetitFichier();
  Ecrire("skin", "petit", Petit);
  TIndexSkin Index = essai::PetitIndex();
  const char* Noms[] = {"", "button", "hscrollbar", "gauge", "puce", "panel", "edit", "slider"};
  for (uint8_t Genre = gesAscenseur; Genre <= GenreElementMax; ++Genre) {
    TElementSkin E;
    E.Nom = Noms[Genre];
    E.Genre = Genre;
    E.Image = 0;
    E.Masque = 0;
    E.ModeTaille = static_cast<uint8_t>(Genre % 4);
    E.Rectangles = {{"Cadre", Rect(0, 0, 2, 1)}};
    E.Couleurs = {{"Fond", 0xE5FFFE}};
    Index.Elements.push_back(E);
  }
  Ecrire("skin", "tous-genres",
         EncoderFichierSkin(Index, {std::string(essai::Png.begin(), essai::Png.end())}).Valeur());
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: kz_fuzz_corpus <fuzz/corpus folder> <Francais.kzl>\n";
    return 2;
  }
  Racine = argv[1];
  fuzz::PreparerFuzz();
  SemencesTrame();
  SemencesSkin();
  SemencesOrdres();
  SemencesPresence();
  SemencesFormatter();
  SemencesOrdreReseau();
  SemencesBaseUtilisateurs();
  SemencesControleurTxt();
  SemencesLangue(argv[2]);
  return 0;
}
