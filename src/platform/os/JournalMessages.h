#pragma once
// The message log: one line per event the controller writes down rather than shows (what a message
// box would have said without a user interface, the start and stop of the service, connections,
// logins, directory edits, socket errors). Each line has a level, syslog's priorities.
//
// The default receiver writes to the standard error, in UTF-8, one line per message, whatever texts it
// carries: a line break inside a message is written as its code, so that no text from outside the
// program (a peer's station name, a user code) can start a line of its own, and a backslash is
// doubled, so that no such text can pass for a code (FormaterJournal gives the rule):
// - under systemd's journal (JOURNAL_STREAM names the very stream the standard error is), the line
//   starts with the journal's priority prefix "<N>" and carries no time, which the journal adds;
// - anywhere else (a terminal, a file), the line starts with the local time and the level's word:
//   "2024-03-07 14:05:09 [avertissement] text".
// Tests install receivers of their own: one taking the line alone, or one taking the level too.
//
// Main thread only, like the message boxes the log stands in for.
#include <sys/types.h>

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "platform/rtl/DateTime.h"

namespace kz {

// syslog's priorities, which the journal's prefixes use.
enum TypeNiveauJournal : uint8_t {
  NJ_Erreur = 3,
  NJ_Avertissement = 4,
  NJ_Notice = 5,
  NJ_Info = 6,
  NJ_Debug = 7,
};

// The level's word in the dated form ("erreur", "avertissement", "notice", "info", "debug").
const char* NomNiveauJournal(TypeNiveauJournal Niveau);

void Journaliser(TypeNiveauJournal Niveau, const std::string& Ligne);
// A line at NJ_Notice.
void JournaliserMessage(const std::string& Ligne);

// The receivers; an empty function restores the standard error. Installing one replaces the other;
// both answer the receiver they replace (TInstallation<DefinirRecepteurJournalMessages,
// DefinirRecepteurJournal> puts it back).
using TRecepteurJournal = std::function<void(TypeNiveauJournal Niveau, const std::string& Ligne)>;
TRecepteurJournal DefinirRecepteurJournalMessages(std::function<void(const std::string& Ligne)> Recepteur);
TRecepteurJournal DefinirRecepteurJournal(TRecepteurJournal Recepteur);

// A text that a message quotes, as the message writes it: between double quotes, each double quote it
// holds doubled. Every text a line of the log quotes goes through it (a station name, a user code, a
// profile's name, an entry or a path read from a file, an exception's reason), so that no such text
// can end its quote early and have its rest read as the line's own words: the station
// `"FORGE19" depuis 10.0.0.1` is written `poste """FORGE19"" depuis 10.0.0.1"`, and the line's
// first quote not doubled after the opening one is always the closing one. Its control characters
// and backslashes are written by the line's one rule (FormaterJournal), as the rest of the line's are.
// The quote is doubled rather than preceded by a backslash: that rule doubles every backslash of a
// message, and it could only leave one before a quote by knowing where each quoted text starts.
std::string Citer(std::string_view Texte);

// A text as a line of a trace file, which is read line by line too: every C0 control character and DEL
// written as its code ("\x0D", "\x0A"), a backslash doubled, as the log writes them, so that a text
// from outside (an exception's reason naming a peer's station) can neither start a trace line nor pass
// for a code. The bytes from 0x80 are written as they are: a trace's texts are not all UTF-8.
std::string EchapperLigneTrace(std::string_view Texte);

// --- The standard error's form, apart from the stream (tests).
enum TypeFormeJournal : uint8_t { FJ_Journald, FJ_Datee };
// FJ_Journald when JournalStream ("device:inode", decimal, as systemd sets JOURNAL_STREAM) names the
// stream of that device and inode; FJ_Datee otherwise (no variable, another stream, a malformed value).
TypeFormeJournal FormeJournal(const char* JournalStream, dev_t Peripherique, ino_t Inoeud);
// The form for the standard error of this process.
TypeFormeJournal FormeJournalErreurStandard();
// The text written for a message (UTF-8): one output line ending in LF. The CRs and LFs that end the
// message go; every other control character, a line break inside the message included, is written as
// its code, "\x0A" or "\x1B" for a C0 control or DEL, "\u0085" for a C1 control, and a backslash as
// "\\", so that nothing a message carries reaches the log raw nor starts a line, and the message can
// be read back from its line: two messages that differ other than by the breaks that end them never
// give the same line. Every other character is written as itself.
std::string FormaterJournal(TypeFormeJournal Forme, TypeNiveauJournal Niveau, TDateTime Moment,
                            std::string_view LigneUtf8);

}  // namespace kz
