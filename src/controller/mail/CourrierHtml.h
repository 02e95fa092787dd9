#pragma once
// TCourrierHtml: an HTML message laid out as nested MIME entities, which prepares the SMTP client for
// its sending.
//
// For a boundary B the message is "multipart/mixed" (boundary B) whose first part PartieCorps is
// "multipart/related" of type "text/html" (boundary B + "_Corps"), whose first part PartieHtml is the
// HTML in UTF-8, quoted-printable. Attachments go beside PartieCorps, related resources beside
// PartieHtml (AjouterPartie); while there are none the message is written as its HTML part alone.
//
// Addresses: Adresses(0) the direct recipients ("TO" header), Adresses(1) the copies ("CC"),
// Adresses(2) the blind copies (recipients only, no header).
//
// Main thread only.
#include <array>
#include <string>
#include <vector>

#include "controller/mail/ObjetMime.h"
#include "platform/rtl/DateTime.h"

namespace kz {

class TClientSmtp;

class TCourrierHtml : public TObjetMime {
  KZ_CLASSE(TCourrierHtml, TObjetMime)
 public:
  TCourrierHtml() = default;
  explicit TCourrierHtml(const std::string& Limite);

  std::vector<std::string>& Adresses(std::size_t Indice) { return FAdresses.at(Indice); }
  std::string& Sujet() { return FSujet; }
  std::string& Logiciel() { return FLogiciel; }
  std::string& IdentifiantMessage() { return FIdentifiantMessage; }
  TDateTime DateCourrier() const { return FDateCourrier; }
  void SetDateCourrier(TDateTime Valeur) { FDateCourrier = Valeur; }
  TObjetMime* PartieCorps() const { return Partie(0); }
  TObjetMime* PartieHtml() const { return PartieCorps()->Partie(0); }
  // The content of PartieHtml (Windows-1252 text).
  void DefinirHtml(const std::string& Texte) { PartieHtml()->Corps() = Texte; }

  // Gives the client the written message (its own headers: From, Reply-To, TO, CC, Subject, Date,
  // X-Mailer, Message-Id), and its recipients: the three lists merged, sorted, without duplicates
  // (letter case ignored). A CR or LF of the subject becomes a blank.
  virtual void PreparerEnvoi(TClientSmtp& Client);

  // "ddd, d mmm yyyy hh:mm:ss +hhmm" of a local time, with the offset from UTC that the time zone
  // rules give it.
  static std::string DateRfc822(TDateTime Date);
  // The header lines of an address list: none for an empty list; "NOM: a" for one; "NOM: a,",
  // TAB "b,", ... TAB "z" for several.
  static std::vector<std::string> EnTetesAdresses(const std::string& Nom, const std::vector<std::string>& Adresses);

 private:
  std::array<std::vector<std::string>, 3> FAdresses;
  std::string FSujet;
  std::string FLogiciel;
  std::string FIdentifiantMessage;
  TDateTime FDateCourrier = 0;
};

}  // namespace kz
