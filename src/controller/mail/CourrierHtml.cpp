/*
 * Builds an HTML message as a fixed tree of two multiparts around one HTML leaf, and loads the
 * result into an SMTP client. The constructor makes the tree; callers then fill the leaf, the
 * addresses and the other fields through the accessors. PreparerEnvoi turns those fields into
 * header lines, has the inherited Generer write everything into the client's message buffer, then
 * rebuilds the client's recipient list. It can run again for the next message on the same client,
 * since it replaces both.
 */
#include "controller/mail/CourrierHtml.h"

#include <ctime>

#include "controller/mail/ClientSmtp.h"
#include "platform/rtl/Windows1252.h"

namespace kz {

KZ_IMPLEMENTER_CLASSE(TCourrierHtml)

TCourrierHtml::TCourrierHtml(const std::string& Limite)
    : TObjetMime("multipart/mixed; boundary=\"" + Limite + "\"", std::string()) {
  // Generer writes the separators from Frontiere and never reads the Content-Type, so both must
  // hold the same boundary.
  Frontiere() = Limite;
  SetPartieUniqueDirecte(true);
  TObjetMime* Corps =
      AjouterPartie("multipart/related; type=\"text/html\"; boundary=\"" + Limite + "_Corps\"", std::string());
  Corps->Frontiere() = Limite + "_Corps";
  Corps->SetPartieUniqueDirecte(true);
  // French text: UTF-8, quoted-printable, so that it reaches every server as it was written.
  Corps->AjouterPartie("text/html; charset=\"utf-8\"", "quoted-printable");
}

std::string TCourrierHtml::DateRfc822(TDateTime Date) {
  static constexpr const char* Jours[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
  static constexpr const char* Mois[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                         "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  int Annee, M, J, H, Mn, S, Ms;
  DecodeDateTime(Date, Annee, M, J, H, Mn, S, Ms);
  const std::time_t Instant = DateTimeVersTimeT(Date);
  std::tm Local = {};
  // Kept when the conversion to local time fails; in mail dates "-0000" says that the offset is
  // unknown.
  std::string Decalage = "-0000";
  if (::localtime_r(&Instant, &Local)) {
    // tm_gmtoff is in seconds. The sign is taken off before dividing, so -12600 gives -210
    // minutes, then '-', 03 and 30: "-0330".
    const long Minutes = Local.tm_gmtoff / 60;
    const long Absolu = Minutes < 0 ? -Minutes : Minutes;
    char Tampon[32];
    std::snprintf(Tampon, sizeof Tampon, "%c%02ld%02ld", Minutes < 0 ? '-' : '+', Absolu / 60, Absolu % 60);
    Decalage = Tampon;
  }
  char Texte[64];
  // DayOfWeek counts from 1 for Sunday. The names come from the tables above, not from the locale,
  // because mail dates are in English.
  std::snprintf(Texte, sizeof Texte, "%s, %d %s %04d %02d:%02d:%02d %s", Jours[DayOfWeek(Date) - 1], J, Mois[M - 1],
                Annee, H, Mn, S, Decalage.c_str());
  return Texte;
}

std::vector<std::string> TCourrierHtml::EnTetesAdresses(const std::string& Nom,
                                                        const std::vector<std::string>& Adresses) {
  std::vector<std::string> Lignes;
  for (std::size_t I = 0; I < Adresses.size(); ++I) {
    const std::string Suite = I + 1 < Adresses.size() ? "," : "";
    // Each address is a separate line because Generer turns a CR LF inside a line into blanks; the
    // leading tab makes it a continuation of the header.
    Lignes.push_back((I == 0 ? Nom + ": " : std::string("\t")) + Adresses[I] + Suite);
  }
  return Lignes;
}

void TCourrierHtml::PreparerEnvoi(TClientSmtp& Client) {
  std::string SujetPropre = FSujet;
  for (char& C : SujetPropre)
    if (C == '\r' || C == '\n') C = ' ';
  std::vector<std::string> EnTetes = {"From: " + Client.FromName()};
  if (!Client.HdrReplyTo().empty()) EnTetes.push_back("Reply-To: " + Client.HdrReplyTo());
  for (const std::string& Ligne : EnTetesAdresses("TO", FAdresses[0])) EnTetes.push_back(Ligne);
  for (const std::string& Ligne : EnTetesAdresses("CC", FAdresses[1])) EnTetes.push_back(Ligne);
  EnTetes.push_back("Subject: " + SujetPropre);
  EnTetes.push_back("Date: " + DateRfc822(FDateCourrier));
  EnTetes.push_back("X-Mailer: " + FLogiciel);
  EnTetes.push_back("Message-Id: <" + FIdentifiantMessage + ">");
  // The blind copies, FAdresses[2], are in no header; they enter only the recipient list below.
  Generer(&EnTetes, true, Client.MailMessage());
  Client.SetOwnHeaders(true);

  // One sorted list without duplicates, letter case ignored (a stable insertion keeps the first seen).
  std::vector<std::string>& Destinataires = Client.RcptName();
  // The client serves several messages in turn: without this, the recipients of the previous one
  // would also get this one.
  Destinataires.clear();
  for (const auto& Liste : FAdresses)
    for (const std::string& Adresse : Liste) {
      const std::string Cle = AnsiUpperCase(Adresse);
      auto Position = Destinataires.begin();
      while (Position != Destinataires.end() && AnsiUpperCase(*Position) < Cle) ++Position;
      // For "b@x", "A@x", "B@x" the list ends as "A@x", "b@x": the third stops at "b@x", whose key
      // is equal, and is dropped.
      if (Position == Destinataires.end() || AnsiUpperCase(*Position) != Cle) Destinataires.insert(Position, Adresse);
    }
}

}  // namespace kz
