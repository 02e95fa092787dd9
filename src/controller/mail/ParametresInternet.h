#pragma once
// The SMTP settings: the record, its defaults, its storage in the settings store, the reading of the
// maker's older key, and the request for them when they are incomplete.
//
// Storage: the user root's key "Software\Velmora\Parametres SMTP" (Registre.h; the root's file is
// written owner-only, in an owner-only folder), one value per field (names, types and defaults in
// framework/CatalogueParametres.h, Smtp...):
//   "NomServeur" sz, "PortIpServeur" dword, "NomExpediteur" sz, "AdresseExpediteur" sz,
//   "AdresseReponse" sz, "AvecAuthentification" dword 0/1, "Identifiant" sz, "MotDePasse" binary,
//   "UtiliserProxy" dword 0/1, "NomProxy" sz, "PortIpProxy" dword.
// "MotDePasse" is the password scrambled by TMotDePasse (MotDePasse.h), whose codes hold 12
// characters: the password is cut in pieces of 12 characters and the 16-byte codes of the pieces are
// stored one after the other, so a longer password is kept whole and a password of at most 12
// characters is stored exactly as a single code was. Never in the clear.
//
// The older key "Software\Velmora\Internet" (user root) is only read: "SMTP", "PortSMTP" (text),
// "Name", "Email", "ReplyTo", "UtiliserAuthentificationSMTP" (0/1), "StockageParametresInternet"
// (account), "MotDePasseSMTP" (the scrambled password in upper-case hexadecimal), "UtiliserProxy",
// "ServeurProxy", "PortProxy" (text) (CatalogueParametres.h, Internet...).
//
// Settings of other mail programs and the system's proxy are not imported: they do not exist here.
// The proxy fields are kept and stored, but the SMTP client does not use them.
//
// Main thread only (the password scrambler uses the program's shared generator).
#include <cstdint>
#include <functional>
#include <string>

#include "framework/CatalogueParametres.h"

namespace kz {

struct TypeParametresInternet {
  bool Valide = false;  // validated, or read from the controller's own key
  std::string NomServeur = CatalogueParametres::SmtpNomServeur.Defaut;
  int32_t PortIpServeur = CatalogueParametres::SmtpPortIpServeur.Defaut;
  std::string NomExpediteur = CatalogueParametres::SmtpNomExpediteur.Defaut;
  std::string AdresseExpediteur = CatalogueParametres::SmtpAdresseExpediteur.Defaut;
  std::string AdresseReponse = CatalogueParametres::SmtpAdresseReponse.Defaut;
  bool AvecAuthentification = CatalogueParametres::SmtpAvecAuthentification.Defaut != 0;
  std::string Identifiant = CatalogueParametres::SmtpIdentifiant.Defaut;
  std::string MotDePasse = CatalogueParametres::SmtpMotDePasse.Defaut;  // clear in memory only
  bool UtiliserProxy = CatalogueParametres::SmtpUtiliserProxy.Defaut != 0;
  std::string NomProxy = CatalogueParametres::SmtpNomProxy.Defaut;
  int32_t PortIpProxy = CatalogueParametres::SmtpPortIpProxy.Defaut;
  bool operator==(const TypeParametresInternet&) const = default;
};

extern const TypeParametresInternet ParametresInternetParDefaut;

// True unless Valide, NomServeur, PortIpServeur, NomExpediteur and AdresseExpediteur are set,
// Identifiant and MotDePasse when AvecAuthentification, NomProxy and PortIpProxy when UtiliserProxy.
bool ParametresIncomplets(const TypeParametresInternet& Parametres);

// The controller's key, else the older key, else the defaults (not valid). A key counts only when its
// password could be read; anything that goes wrong while reading a key makes it count as absent.
void ImporterParametresInternet(TypeParametresInternet& Parametres);
// Writes the controller's key (created when missing), every value in one write of the user root (a
// reader finds the whole record or the one before); false when the store refused, and then nothing
// of the record was written.
bool EnregistrerParametresInternet(const TypeParametresInternet& Parametres);

// The scrambled form of a password as stored (see above), and back. Decoding a form whose length is
// not a multiple of 16 bytes gives the empty text.
std::string CoderMotDePasseSmtp(const std::string& MotDePasse);
std::string DecoderMotDePasseSmtp(const std::string& Code);

// The request to the user: fills Parametres and answers True when the user validated them. The
// settings dialog of the user interface installs itself here; without one nobody is asked.
using TDemandeParametresInternet = std::function<bool(TypeParametresInternet& Parametres)>;
// Installs the request; answers the one it replaces.
TDemandeParametresInternet DefinirDemandeParametresInternet(TDemandeParametresInternet Demande);

// Imports; when the result is incomplete, asks (the installed request) and stores what was validated.
void DemanderParametresInternet(TypeParametresInternet& Parametres);

}  // namespace kz
