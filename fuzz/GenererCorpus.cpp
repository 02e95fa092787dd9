// Writes the seeds of the fuzz targets into <folder>/<target>/, from the system's own encoders and the
// golden values of the unit tests (key "cle-de-session", the CM_DEMANDER_LOGIN record, the directory's
// built-in accounts, the default security settings ...).
//
// Usage: kz_fuzz_corpus <fuzz/corpus folder> <French language module (Francais.kzl)>
#include <arpa/inet.h>

#include <filesystem>
#include <fstream>
#include <iostream>

#include "Fuzz.h"
#include "framework/Formatter.h"
#include "framework/GestionnaireNomsDeClasse.h"
#include "framework/Resultat.h"
#include "framework/Serialisation.h"
#include "network/objects/OrdreReseau.h"
#include "network/transport/CodesOrdres.h"
#include "network/transport/TrameTransport.h"
#include "network/transport/VclCommIp.h"
#include "network/transport/VclCommTcp.h"
#include "network/users/BaseUtilisateurs.h"
#include "network/users/netctrls.h"
#include "platform/os/ConteneurRessources.h"
#include "platform/os/Ressources.h"
#include "platform/os/TexteDrc.h"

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
      {"envoyer-host-client", EncoderEnregistrementOrdre(1, CM_ENVOYER_HOST, {7, 2}, TOctets(Host.begin(), Host.end()))},
      {"deconnexion", EncoderEnregistrementOrdre(1, CM_DECONNEXION, {7, 2}, EncoderDeconnexion(MDA_Silencieux, 45356.5))},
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
  const TOctets Deux = Concat({Trame(CM_DEMANDER_LOGIN, {7, 2}, {1, 0, 0, 0, 2, 0, 0, 0}), Trame(CM_DEMANDER_HOST, {7, 2}, {})});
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

// A record as the dispatch target reads it: its length (u16), then the record.
TOctets AvecLongueur(const TOctets& Enregistrement) {
  return Concat({{static_cast<uint8_t>(Enregistrement.size()), static_cast<uint8_t>(Enregistrement.size() >> 8)},
                 Enregistrement});
}

void SemencesOrdres() {
  const auto Liste = Enregistrements();
  TOctets Tout;
  for (const auto& [Nom, Enregistrement] : Liste) {
    Ecrire("ordres", Nom, AvecLongueur(Enregistrement));
    if (Nom != "deconnexion") Tout = Concat({Tout, AvecLongueur(Enregistrement)});
  }
  Ecrire("ordres", "sequence", Tout);
  // The TCP server's own orders, at the sizes of their windows.
  const std::vector<std::pair<std::string, TOctets>> Serveur = {
      {"infos-version", EncoderEnregistrementOrdre(1, CM_DEMANDER_INFOS_VERSION, {1, 2}, {})},
      {"ident-connexion", EncoderEnregistrementOrdre(1, CM_DEMANDER_IDENT_CONNEXION, {1, 2}, TOctets{5, 0, 0, 0})},
      {"info-client", EncoderEnregistrementOrdre(1, CM_ENVOYER_INFO_CLIENT_CONNECTE, {1, 2}, TOctets(101, 0x20))},
      {"traitement-long", EncoderEnregistrementOrdre(1, CM_ENVOYER_TRAITEMENT_LONG, {1, 2}, TOctets(202, 1))},
      {"sauver-stream", EncoderEnregistrementOrdre(1, CM_SAUVER_STREAM, {1, 2}, TOctets{0})},
      {"ordre-reseau", EncoderEnregistrementOrdre(1, CM_ENVOYER_OrdreReseau, {1, 2},
                                                  EncoderOrdreReseau({1, 2}, "TOrdreDeclencherException", TOctets{1, 2, 3}))},
      {"repondre-requete", EncoderEnregistrementOrdre(1, CM_REPONDRE_REQUETE, {1, 2}, TOctets{9, 9})},
      {"repondre-ordre", EncoderEnregistrementOrdre(1, CM_REPONDRE_OrdreReseau, {1, 2},
                                                    EncoderReponseOrdreReseau("TOrdreDeclencherException", TOctets{4}))},
  };
  TOctets Session = AvecLongueur(Serveur[1].second);
  for (const auto& [Nom, Enregistrement] : Serveur) {
    Ecrire("ordres", Nom, AvecLongueur(Enregistrement));
    Session = Concat({Session, AvecLongueur(Enregistrement)});
  }
  Ecrire("ordres", "session-serveur", Session);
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

// ---- The user directory: empty, with the built-in accounts only, and with a few records of each table.
void SemencesBaseUtilisateurs() {
  namespace BU = BaseUtilisateurs;
  const std::string Chemin = fuzz::Dossier() + "/DudEzuDI2008.Profils";
  Ecrire("base_utilisateurs", "vide", std::string());
  DefinirCheminBaseUtilisateurs(Chemin);
  ChargerBaseUtilisateurs();
  Ecrire("base_utilisateurs", "comptes-internes", fuzz::LireFichier(Chemin));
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
  EnregistrerBaseUtilisateurs();
  const std::string Complet = fuzz::LireFichier(Chemin);
  Ecrire("base_utilisateurs", "annuaire", Complet);
  Ecrire("base_utilisateurs", "annuaire-coupe", Complet.substr(0, Complet.size() / 2));
  FermerFichierBaseUtilisateurs();
  DefinirCheminBaseUtilisateurs("");
}

void SemencesControleurTxt() {
  Ecrire("controleur_txt", "defaut", std::string("version 1.0;NiveauSecurite:3;BOOLEAN:GererParInterdiction:1;"
                                                 "BOOLEAN:FiltrageDesApplications:0;\r\n"));
  Ecrire("controleur_txt", "regles",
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
  const THandleModule Handle = ChargerModuleDonnees(Module);
  if (!Handle || !LireRessource(Handle, "RCDATA", "CHAINES", Chaines)) {
    std::cerr << "no CHAINES resource in " << Module << "\n";
    std::exit(1);
  }
  LibererModule(Handle);
  Ecrire("chaines", "francais", Chaines);
  Ecrire("chaines", "entites", std::string("<chaine cle=\" A&amp;B \">x &lt; y\ret &quot;z&quot;</chaine>"));
  std::string Conteneur, Erreur;
  EncoderConteneurRessources({{"RCDATA", "CHAINES", Chaines.substr(0, 400)},
                              {"DRC", "Controleur", TexteDrc(TableChainesRessources()).substr(0, 200)},
                              {"CURSOR", "CurseurDoubleClic", std::string(32, '\x7F')}},
                             Conteneur, Erreur);
  Ecrire("conteneur", "module", Conteneur);
  EncoderConteneurRessources({}, Conteneur, Erreur);
  Ecrire("conteneur", "vide", Conteneur);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: kz_fuzz_corpus <fuzz/corpus folder> <Francais.kzl>\n";
    return 2;
  }
  Racine = argv[1];
  fuzz::PreparerFuzz({AjouterModulesRtl, AjouterModulesOs, AjouterModulesFramework, AjouterModulesContainers,
                      AjouterModulesDatabase, AjouterModulesLocalisation, AjouterModulesTransport,
                      AjouterModulesObjects, AjouterModulesServer, AjouterModulesUsers});
  SemencesTrame();
  SemencesOrdres();
  SemencesPresence();
  SemencesFormatter();
  SemencesOrdreReseau();
  SemencesBaseUtilisateurs();
  SemencesControleurTxt();
  SemencesLangue(argv[2]);
  return 0;
}
