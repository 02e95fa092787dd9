#pragma once
// Every value the system keeps in the settings store (platform/os/Registre.h), written once: its key,
// its name, the roots it is read from, its type, its default and who reads it. Readers take the key, the
// name and the default from here; docs/design.md ("The settings catalogue") shows the same table.
//
// A value is declared as a constant of the namespace CatalogueParametres, typed by what it holds:
// TParametreStockeTexte (a text, or bytes for VR_Binaire) or TParametreStockeEntier (a 32-bit integer,
// with the range its reader accepts). ListeCatalogueParametres() lists them all, in the table's order.
//
// What a reader does with a value it cannot use (wrong type, out of range, too long) is its own rule,
// given in its header and in the table's "reader" column; the catalogue only names the value.
#include <cstdint>
#include <limits>
#include <span>
#include <string>

#include "platform/os/Registre.h"

namespace kz {

// The roots a value is read from.
enum TypeRacinesParametre : uint8_t {
  RP_Machine,      // the machine's root only
  RP_Utilisateur,  // the user's root only
  RP_DeuxRacines,  // both, the later saved winning (the connection settings, TslParametre.h)
};

// What the system does with a value.
enum TypeUsageParametre : uint8_t {
  UP_Lu,              // read, never written (set by an administrator)
  UP_LuEcrit,         // read, and written by the system
  UP_Ancien,          // an older value, read when the newer key is missing, never written
  UP_AncienSupprime,  // an older value, read (the newer value wins), deleted at each save
  UP_Supprime,        // an older value the system no longer reads, deleted at each save
};

struct TParametreStocke {
  TypeRacinesParametre Racines;
  // The key below the root, backslash-separated.
  const char* Cle;
  // The value's name. A name in angle brackets is made at run time by its reader, which says how.
  const char* Nom;
  TypeValeurRegistre Type;
  TypeUsageParametre Usage;
  // Who reads it (module and function), for the table.
  const char* Lecteurs;
  // True when the name is made at run time (see Nom).
  constexpr bool NomCalcule() const { return Nom[0] == '<'; }
};

struct TParametreStockeTexte : TParametreStocke {
  // The value used when the setting is missing or set aside; for VR_Binaire, its bytes.
  const char* Defaut;
  constexpr TParametreStockeTexte(TypeRacinesParametre ARacines, const char* ACle, const char* ANom,
                                  TypeUsageParametre AUsage, const char* ADefaut, const char* ALecteurs,
                                  TypeValeurRegistre AType = VR_Chaine)
      : TParametreStocke{ARacines, ACle, ANom, AType, AUsage, ALecteurs}, Defaut(ADefaut) {}
};

struct TParametreStockeEntier : TParametreStocke {
  int32_t Defaut;
  // The range the reader accepts; a value outside it is set aside.
  int32_t Minimum;
  int32_t Maximum;
  constexpr TParametreStockeEntier(TypeRacinesParametre ARacines, const char* ACle, const char* ANom,
                                   TypeUsageParametre AUsage, int32_t ADefaut, const char* ALecteurs,
                                   int32_t AMinimum = std::numeric_limits<int32_t>::min(),
                                   int32_t AMaximum = std::numeric_limits<int32_t>::max())
      : TParametreStocke{ARacines, ACle, ANom, VR_Entier, AUsage, ALecteurs},
        Defaut(ADefaut),
        Minimum(AMinimum),
        Maximum(AMaximum) {}
  constexpr bool Accepte(int32_t Valeur) const { return Valeur >= Minimum && Valeur <= Maximum; }
};

namespace CatalogueParametres {

// ---- Keys.
inline constexpr const char* CleCodage = "Software\\Velmora\\Codage";
inline constexpr const char* CleTraces = "Software\\Velmora\\Traces";
inline constexpr const char* CleBaseUtilisateurs = "Software\\Velmora\\BaseUtilisateurs";
// The main window's key; its connection settings are in its subkey SousCleConnexion.
inline constexpr const char* CleControleur = "Software\\Velmora\\Kalzane\\Controleur";
inline constexpr const char* SousCleConnexion = "Connexion";
inline constexpr const char* CleConnexion = "Software\\Velmora\\Kalzane\\Controleur\\Connexion";
inline constexpr const char* CleSmtp = "Software\\Velmora\\Parametres SMTP";
inline constexpr const char* CleInternet = "Software\\Velmora\\Internet";
inline constexpr const char* CleSkin = "Software\\Velmora\\Skin";
inline constexpr const char* CleAides = "Software\\Velmora\\Aides";

// ---- Scrambled strings (framework/Codage.h): a value not exactly four bytes long gives the default.
inline constexpr TParametreStockeTexte CleCodageParDefaut{
    RP_Machine, CleCodage, "Cle Codage", UP_Lu, "Kz7#", "TCustomCodage, TMotDePasse (framework/Codage)"};
inline constexpr TParametreStockeTexte CleLoginParDefaut{RP_Machine, CleCodage, "Cle Login",
                                                         UP_Lu,      "Lq4%",    "TLogin (framework/Login)"};

// ---- Traces.
inline constexpr TParametreStockeEntier NiveauTraceReseau{
    RP_Machine, CleTraces, "Reseau", UP_Lu, 0, "CreerTraceReseau (network/transport/VclCommIp)"};

// ---- The user directory (network/users/BaseUtilisateurs.h): empty or longer than a password's 12
// characters gives the default.
inline constexpr TParametreStockeTexte MotDePasseParDefaut{
    RP_Machine, CleBaseUtilisateurs, "Mot De Passe Par Defaut",
    UP_Lu,      "@palmeçon82#",      "BaseUtilisateurs::MotDePasseParDefaut"};

// ---- The connection settings (controller/app/TslParametre.h).
inline constexpr TParametreStockeTexte DerniereSauvegarde{
    RP_DeuxRacines, CleConnexion,        "Derniere Sauvegarde",
    UP_LuEcrit,     "5/2/2007 00:00:00", "LireParametresConnexion (controller/app/TslParametre)"};
inline constexpr TParametreStockeEntier ActivationUdp{
    RP_DeuxRacines, CleConnexion, "Activation UDP", UP_LuEcrit, 1, "LireParametresConnexion"};
inline constexpr TParametreStockeTexte PortUdpServeur{RP_DeuxRacines, CleConnexion, "Port UDP Serveur",
                                                      UP_LuEcrit,     "49300",      "LireParametresConnexion"};
inline constexpr TParametreStockeEntier PortUdpEcoute{
    RP_DeuxRacines, CleConnexion, "Port UDP Ecoute", UP_AncienSupprime, 0, "LireParametresConnexion", 1, 65535};
inline constexpr TParametreStockeTexte PortTcpServeur{RP_DeuxRacines, CleConnexion, "Port TCP Serveur",
                                                      UP_LuEcrit,     "49300",      "LireParametresConnexion"};
inline constexpr TParametreStockeEntier PremierPortTcpEcoute{
    RP_DeuxRacines, CleConnexion, "Premier Port TCP Ecoute", UP_AncienSupprime, 0, "LireParametresConnexion", 1, 65535};
inline constexpr TParametreStockeEntier IconifierControleur{
    RP_DeuxRacines, CleConnexion, "Iconifier contrôleur", UP_Supprime, 0, "EcrireParametresConnexion"};
// Seconds; a minute by default.
inline constexpr TParametreStockeEntier DelaiConnexionSilencieuse{
    RP_DeuxRacines, CleConnexion, "Delai Connexion Silencieuse", UP_Lu, 60, "LireParametresConnexion", 1, 86400};
// The most clients one connection may carry (those a relay, a data server or an HTTP server announces
// on it, and those announced behind them); an announcement past it is refused.
inline constexpr TParametreStockeEntier ClientsRelayesParConnexion{
    RP_DeuxRacines, CleConnexion, "Clients Relayes Par Connexion", UP_Lu, 1000, "LireParametresConnexion", 1, 1000000};
// Seconds without input before the desktop's window locks itself; three minutes by default.
inline constexpr TParametreStockeEntier DelaiVerrouillageAutomatique{
    RP_Machine, CleControleur, "Delai Verrouillage Automatique", UP_Lu, 180, "TFormServeurControleur", 1, 86400};
// The network's worker threads (platform/rtl/PoolTravailleurs.h): -1 gives one per processor, 0 none
// (the controller is then single-threaded).
inline constexpr TParametreStockeEntier TravailleursReseau{
    RP_Machine, CleControleur, "Travailleurs Reseau", UP_Lu, -1, "DimensionnerPoolReseau", -1, 256};
// The network loops (platform/net/BouclesReseau.h): -1 one per processor less the main thread's (at
// least one), 0 none (the main thread serves every connection itself), at most 16. They run the
// identifications' scans of a busy server and keep the connections it accepts in a busy turn through
// their host exchange, identification and authentication (VclServeur.h, VclServeurBoucles.cpp,
// network/transport/ConnexionsBoucle.h).
inline constexpr TParametreStockeEntier BouclesReseau{
    RP_Machine, CleControleur, "Boucles Reseau", UP_Lu, -1, "DimensionnerPoolReseau", -1, 16};

// ---- Mail (controller/mail/ParametresInternet.h, ClientSmtp.h).
inline constexpr TParametreStockeTexte DomaineInterne{
    RP_Machine, CleSmtp,   "Domaine Interne",
    UP_Lu,      "velmora", "TClientSmtp::DomaineInterne (controller/mail/ClientSmtp)"};
inline constexpr TParametreStockeTexte SmtpNomServeur{
    RP_Utilisateur, CleSmtp, "NomServeur", UP_LuEcrit, "", "ImporterParametresInternet (controller/mail)"};
inline constexpr TParametreStockeEntier SmtpPortIpServeur{RP_Utilisateur, CleSmtp, "PortIpServeur",
                                                          UP_LuEcrit,     25,      "ImporterParametresInternet"};
inline constexpr TParametreStockeTexte SmtpNomExpediteur{RP_Utilisateur, CleSmtp, "NomExpediteur",
                                                         UP_LuEcrit,     "",      "ImporterParametresInternet"};
inline constexpr TParametreStockeTexte SmtpAdresseExpediteur{RP_Utilisateur, CleSmtp, "AdresseExpediteur",
                                                             UP_LuEcrit,     "",      "ImporterParametresInternet"};
inline constexpr TParametreStockeTexte SmtpAdresseReponse{RP_Utilisateur, CleSmtp, "AdresseReponse",
                                                          UP_LuEcrit,     "",      "ImporterParametresInternet"};
inline constexpr TParametreStockeEntier SmtpAvecAuthentification{RP_Utilisateur, CleSmtp, "AvecAuthentification",
                                                                 UP_LuEcrit,     0,       "ImporterParametresInternet"};
inline constexpr TParametreStockeTexte SmtpIdentifiant{RP_Utilisateur, CleSmtp, "Identifiant",
                                                       UP_LuEcrit,     "",      "ImporterParametresInternet"};
// The scrambled password (ParametresInternet.h); never in the clear.
inline constexpr TParametreStockeTexte SmtpMotDePasse{
    RP_Utilisateur, CleSmtp, "MotDePasse", UP_LuEcrit, "", "ImporterParametresInternet", VR_Binaire};
inline constexpr TParametreStockeEntier SmtpUtiliserProxy{RP_Utilisateur, CleSmtp, "UtiliserProxy",
                                                          UP_LuEcrit,     0,       "ImporterParametresInternet"};
inline constexpr TParametreStockeTexte SmtpNomProxy{RP_Utilisateur, CleSmtp, "NomProxy",
                                                    UP_LuEcrit,     "",      "ImporterParametresInternet"};
inline constexpr TParametreStockeEntier SmtpPortIpProxy{RP_Utilisateur, CleSmtp, "PortIpProxy",
                                                        UP_LuEcrit,     8080,    "ImporterParametresInternet"};
// The older key, read only when the newer one is missing; its defaults are the newer values'.
inline constexpr TParametreStockeTexte InternetSmtp{RP_Utilisateur, CleInternet, "SMTP",
                                                    UP_Ancien,      "",          "ImporterParametresInternet"};
inline constexpr TParametreStockeTexte InternetPortSmtp{RP_Utilisateur, CleInternet, "PortSMTP",
                                                        UP_Ancien,      "25",        "ImporterParametresInternet"};
inline constexpr TParametreStockeTexte InternetName{RP_Utilisateur, CleInternet, "Name",
                                                    UP_Ancien,      "",          "ImporterParametresInternet"};
inline constexpr TParametreStockeTexte InternetEmail{RP_Utilisateur, CleInternet, "Email",
                                                     UP_Ancien,      "",          "ImporterParametresInternet"};
inline constexpr TParametreStockeTexte InternetReplyTo{RP_Utilisateur, CleInternet, "ReplyTo",
                                                       UP_Ancien,      "",          "ImporterParametresInternet"};
inline constexpr TParametreStockeEntier InternetAuthentification{
    RP_Utilisateur, CleInternet, "UtiliserAuthentificationSMTP", UP_Ancien, 0, "ImporterParametresInternet"};
inline constexpr TParametreStockeTexte InternetCompte{RP_Utilisateur, CleInternet, "StockageParametresInternet",
                                                      UP_Ancien,      "",          "ImporterParametresInternet"};
// The scrambled password in upper-case hexadecimal.
inline constexpr TParametreStockeTexte InternetMotDePasse{RP_Utilisateur, CleInternet, "MotDePasseSMTP",
                                                          UP_Ancien,      "",          "ImporterParametresInternet"};
inline constexpr TParametreStockeEntier InternetUtiliserProxy{
    RP_Utilisateur, CleInternet, "UtiliserProxy", UP_Ancien, 0, "ImporterParametresInternet"};
inline constexpr TParametreStockeTexte InternetServeurProxy{RP_Utilisateur, CleInternet, "ServeurProxy",
                                                            UP_Ancien,      "",          "ImporterParametresInternet"};
inline constexpr TParametreStockeTexte InternetPortProxy{RP_Utilisateur, CleInternet, "PortProxy",
                                                         UP_Ancien,      "8080",      "ImporterParametresInternet"};

// ---- The skin's folder (ui/skin/FichierSkin.h): the first of the two names that holds a text.
inline constexpr TParametreStockeTexte DossierSkinProgramme{
    RP_Utilisateur, CleSkin, "<chemin du programme>", UP_Lu, "", "LocaliserFichierSkin (ui/skin/FichierSkin)"};
inline constexpr TParametreStockeTexte DossierSkinFichier{
    RP_Utilisateur, CleSkin, "<nom du fichier de skin sans extension>", UP_Lu, "", "LocaliserFichierSkin"};

// ---- The help texts being written (ui/skin/VMSkinCadreEditeur.h): the folder their sources are read
// from in the help boxes' design mode; empty, none is found.
inline constexpr TParametreStockeTexte DossierConceptionAides{
    RP_Utilisateur, CleAides, "Dossier Conception", UP_Lu, "", "DossierConceptionAides (ui/skin/VMSkinCadreEditeur)"};

}  // namespace CatalogueParametres

// One row of the catalogue: the value and its default as text (decimal for an integer).
struct TEntreeCatalogueParametres {
  const TParametreStocke* Parametre;
  std::string Defaut;
};

// Every value of the namespace above, in its order.
std::span<const TEntreeCatalogueParametres> ListeCatalogueParametres();

}  // namespace kz
