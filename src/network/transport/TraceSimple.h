#pragma once
// TTraceSimple: a plain text trace file with levels and indentation. The network classes write one
// line on entering a method ("... --->"), one on leaving it ("... <---") and one per order sent or
// dispatched; the indentation shows the nesting. The network trace (VclCommIp.h) is one of these.
//
// A line is written only when the trace's level is not 0 (off) and is at least the line's level:
//   with timestamps     "dd/mm/yyyy hh:nn:ss : " + indentation + text + CR LF
//   without timestamps  indentation + text + CR LF
// The date is read from HorlogeCourante(). Levels of the network classes: 1 activation and
// deactivation, 2 connections and removals of clients, 9 every order.
//
// The file is opened for each line, appended to (an older file keeps its content and gains lines at
// its end, so no stale bytes can sit behind the new ones) and closed again; a missing file is created
// with its folder. A line that cannot be written is dropped silently: tracing never fails the caller.
// Text is written as it is held, Windows-1252 bytes.
//
// Every trace is kept in a module-level list from its construction to its destruction; the module's
// finalisation frees those still there. Main thread only.
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

#include "platform/rtl/Format.h"
#include "platform/rtl/System.h"

namespace kz {

class TTraceSimple : public TObject {
  KZ_CLASSE(TTraceSimple, TObject)
 public:
  // Level 0 (off), indentation 0. Chemin is the file's full path (Windows-1252). Annonce: level changes
  // are written to the file.
  TTraceSimple(std::string Nom, std::string Chemin, bool AvecHorodatage, bool Annonce);
  // Level 0, then leaves the module list.
  ~TTraceSimple() override;

  const std::string& Nom() const { return FNom; }
  const std::string& Chemin() const { return FChemin; }
  int32_t Niveau() const { return FNiveau; }
  // Number of spaces put before each text.
  int32_t Indentation() const { return FIndentation; }
  // Whether a line of that level would be written now.
  bool Actif(int32_t NiveauLigne) const { return FNiveau > 0 && FNiveau >= NiveauLigne; }

  // When the level changes: stores it and, with the announce flag and a level of at least 1, writes
  // "Trace activée (%d).".
  void DefinirNiveau(int32_t Niveau);
  // Level 0.
  void Desactiver() { FNiveau = 0; }
  // Indentation + 2; Desindenter: - 2, never below 0.
  void Indenter() { FIndentation += 2; }
  void Desindenter();

  void Tracer(std::string_view Texte, int32_t NiveauLigne);
  // The text is formatted only when the line is written.
  void TracerFormat(std::string_view FormatTexte, std::initializer_list<TVarRec> Arguments, int32_t NiveauLigne);
  void TracerSi(std::string_view Texte, bool Condition, int32_t NiveauLigne);

 private:
  void EcrireLigne(std::string_view Texte);

  std::string FNom;
  std::string FChemin;
  int32_t FNiveau = 0;
  int32_t FIndentation = 0;
  bool FAvecHorodatage;
  bool FAnnonce;
};

// The module's finalisation: frees every trace still in the list. Runs after the finalisation of the
// modules that hold traces (VclCommIp frees the network trace itself first).
void LibererTracesSimples();

}  // namespace kz
