#include "platform/os/JournalMessages.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <utility>

#include "platform/rtl/Horloge.h"
#include "platform/rtl/Windows1252.h"

namespace kz {

namespace {

std::function<void(TypeNiveauJournal, const std::string&)> GRecepteur;

// Reads a decimal number up to Fin; false for no digit or an overflow.
bool LireDecimal(std::string_view& Texte, char Fin, unsigned long long& Valeur) {
  Valeur = 0;
  std::size_t Lus = 0;
  while (Lus < Texte.size() && Texte[Lus] >= '0' && Texte[Lus] <= '9') {
    const unsigned Chiffre = static_cast<unsigned>(Texte[Lus] - '0');
    if (Valeur > (~0ULL - Chiffre) / 10) return false;
    Valeur = Valeur * 10 + Chiffre;
    ++Lus;
  }
  if (Lus == 0) return false;
  Texte.remove_prefix(Lus);
  if (Fin == '\0') return Texte.empty();
  if (Texte.empty() || Texte.front() != Fin) return false;
  Texte.remove_prefix(1);
  return true;
}

// Appends a line of the log with every control character written as its code: a control byte as
// "\xNN" (a line feed "\x0A"), a C1 control (UTF-8 C2 80 to C2 9F) as "\u00NN", and the backslash
// that starts those codes doubled. A name that came from a peer can then neither cut the line, nor
// hide what follows it, nor drive the terminal that shows it, nor pass for another name: every
// backslash of the line either starts a code or is the first of a pair.
// Bytes above 0x7F are left as they are unless C1Utf8 says the text is UTF-8, whose C1 controls are
// then written as codes too.
void AjouterEchappe(std::string& Texte, std::string_view Ligne, bool C1Utf8) {
  static const char Chiffres[] = "0123456789ABCDEF";
  for (std::size_t I = 0; I < Ligne.size(); ++I) {
    const auto Octet = static_cast<uint8_t>(Ligne[I]);
    if (Octet == '\\') {
      Texte.append("\\\\");
    } else if (Octet < 0x20 || Octet == 0x7F) {
      Texte.append("\\x").push_back(Chiffres[Octet >> 4]);
      Texte.push_back(Chiffres[Octet & 0xF]);
    } else if (C1Utf8 && Octet == 0xC2 && I + 1 < Ligne.size() && static_cast<uint8_t>(Ligne[I + 1]) >= 0x80 &&
               static_cast<uint8_t>(Ligne[I + 1]) <= 0x9F) {
      const auto C1 = static_cast<uint8_t>(Ligne[++I]);
      Texte.append("\\u00").push_back(Chiffres[C1 >> 4]);
      Texte.push_back(Chiffres[C1 & 0xF]);
    } else {
      Texte.push_back(Ligne[I]);
    }
  }
}

void EcrireErreurStandard(TypeNiveauJournal Niveau, const std::string& Ligne) {
  const std::string Texte =
      FormaterJournal(FormeJournalErreurStandard(), Niveau, HorlogeCourante().Maintenant(), Cp1252VersUtf8(Ligne));
  std::fwrite(Texte.data(), 1, Texte.size(), stderr);
  std::fflush(stderr);
}

}  // namespace

const char* NomNiveauJournal(TypeNiveauJournal Niveau) {
  switch (Niveau) {
    case NJ_Erreur:
      return "erreur";
    case NJ_Avertissement:
      return "avertissement";
    case NJ_Notice:
      return "notice";
    case NJ_Info:
      return "info";
    case NJ_Debug:
    default:
      return "debug";
  }
}

void Journaliser(TypeNiveauJournal Niveau, const std::string& Ligne) {
  // A copy: the receiver may replace itself while it runs.
  const auto Recepteur = GRecepteur;
  if (Recepteur) return Recepteur(Niveau, Ligne);
  EcrireErreurStandard(Niveau, Ligne);
}

void JournaliserMessage(const std::string& Ligne) { Journaliser(NJ_Notice, Ligne); }

TRecepteurJournal DefinirRecepteurJournalMessages(std::function<void(const std::string& Ligne)> Recepteur) {
  if (!Recepteur) return DefinirRecepteurJournal(nullptr);
  return DefinirRecepteurJournal(
      [Recepteur = std::move(Recepteur)](TypeNiveauJournal, const std::string& Ligne) { Recepteur(Ligne); });
}

TRecepteurJournal DefinirRecepteurJournal(TRecepteurJournal Recepteur) {
  return std::exchange(GRecepteur, std::move(Recepteur));
}

std::string EchapperLigneTrace(std::string_view Texte) {
  std::string Ligne;
  Ligne.reserve(Texte.size());
  AjouterEchappe(Ligne, Texte, false);
  return Ligne;
}

std::string Citer(std::string_view Texte) {
  std::string Cite;
  Cite.reserve(Texte.size() + 2);
  Cite.push_back('"');
  for (const char C : Texte) {
    if (C == '"') Cite.push_back('"');
    Cite.push_back(C);
  }
  Cite.push_back('"');
  return Cite;
}

TypeFormeJournal FormeJournal(const char* JournalStream, dev_t Peripherique, ino_t Inoeud) {
  if (!JournalStream) return FJ_Datee;
  std::string_view Texte(JournalStream);
  unsigned long long Dev = 0, Ino = 0;
  if (!LireDecimal(Texte, ':', Dev) || !LireDecimal(Texte, '\0', Ino)) return FJ_Datee;
  return Dev == static_cast<unsigned long long>(Peripherique) && Ino == static_cast<unsigned long long>(Inoeud)
             ? FJ_Journald
             : FJ_Datee;
}

TypeFormeJournal FormeJournalErreurStandard() {
  const char* Variable = std::getenv("JOURNAL_STREAM");
  if (!Variable) return FJ_Datee;
  struct stat Etat;
  if (::fstat(STDERR_FILENO, &Etat) != 0) return FJ_Datee;
  return FormeJournal(Variable, Etat.st_dev, Etat.st_ino);
}

std::string FormaterJournal(TypeFormeJournal Forme, TypeNiveauJournal Niveau, TDateTime Moment,
                            std::string_view LigneUtf8) {
  std::string Entete;
  if (Forme == FJ_Journald) {
    Entete.append("<").append(std::to_string(static_cast<unsigned>(Niveau))).append(">");
  } else {
    // "yyyy-mm-dd hh:nn:ss", written directly: a line is written for every login.
    int Annee = 0, Mois = 0, Jour = 0, Heure = 0, Minute = 0, Seconde = 0, Milliseconde = 0;
    DecodeDateTime(Moment, Annee, Mois, Jour, Heure, Minute, Seconde, Milliseconde);
    char Date[48];
    const int Longueur =
        std::snprintf(Date, sizeof Date, "%04d-%02d-%02d %02d:%02d:%02d [", Annee, Mois, Jour, Heure, Minute, Seconde);
    Entete.assign(Date, static_cast<std::size_t>(std::max(Longueur, 0)));
    Entete.append(NomNiveauJournal(Niveau)).append("] ");
  }
  // A message is one line of the log. A line break inside it is escaped as every other control
  // character is, before anything could split the message: a message carries texts the program does
  // not choose (a name a peer gave, a path, a system's reason), and this is the one place every one of
  // them passes, where a break of the program's wording and one of such a text look alike. None can
  // start a line that would pass for one of the program's, with its date and level, and two messages
  // that differ give two lines that differ. The breaks that end the message go (the one difference
  // the line does not keep).
  std::string_view Ligne = LigneUtf8;
  while (!Ligne.empty() && (Ligne.back() == '\n' || Ligne.back() == '\r')) Ligne.remove_suffix(1);
  std::string Texte;
  Texte.reserve(Entete.size() + Ligne.size() + 1);
  Texte += Entete;
  AjouterEchappe(Texte, Ligne, true);
  Texte += '\n';
  return Texte;
}

}  // namespace kz
