#pragma once
// The trace writer: indented debugging text that objects write about themselves.
//
// Each call of Ecrire writes one block of lines: an optional number "[ %5d ] ", an optional date
// "dd/mm/yy hh:nn:ss | " (read from the process clock, HorlogeCourante), then the text indented by
// Niveau x Decalage spaces, every CR LF inside it followed by the same indentation, and a final CR LF.
// The block is written byte for byte to the writer's stream and also returned, so that callers
// concatenate the pieces into an object's trace.
//
// A null writer writes nothing and yields the empty text: call the free functions below (OuvrirBloc,
// Ecrire, EcrireValeur...) when the writer may be null.
//
// Not thread-safe: the default writer is shared by the whole program, on the main thread.
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <string>

#include "framework/ObjetInterfacable.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/Streams.h"

namespace kz {

class TCustomTraceur : public TObject {
  KZ_CLASSE(TCustomTraceur, TObject)
 public:
  using TSurEcriture = std::function<void(TCustomTraceur* Sender, const std::string& Texte)>;

  // Empty name: the lines stay in a memory stream. Otherwise the file (a relative name is taken in the
  // data folder, Repertoires.h), opened for writing with other writers refused, created when missing
  // and emptied once it is held, so that no stale bytes of an older, longer trace remain. A file that
  // cannot be opened or created silently gives a memory stream.
  explicit TCustomTraceur(const std::string& NomFichier = std::string());
  ~TCustomTraceur() override;

  // "Nom" is not written: the block's first line is Valeur. Callers pass "classe" with a class name,
  // "Element" with an element's type name, "Parametre" with a parameter's kind.
  virtual std::string OuvrirBloc(const std::string& Nom, const std::string& Valeur);
  virtual std::string Ecrire(const std::string& Texte);
  // Ecrire of Format(FormatTexte, Arguments).
  virtual std::string EcrireFormat(const std::string& FormatTexte, std::initializer_list<TVarRec> Arguments);
  // Writes nothing; the empty text.
  virtual std::string FermerBloc(const std::string& Nom);
  // Ecrire of Nom + " = " + Valeur.
  virtual std::string EcrireValeur(const std::string& Nom, const std::string& Valeur);

  bool Actif() const { return FActif; }
  void SetActif(bool Valeur) { FActif = Valeur; }
  int32_t Niveau() const { return FNiveau; }
  // A negative level becomes 0.
  void SetNiveau(int32_t Valeur) { FNiveau = Valeur < 0 ? 0 : Valeur; }
  int32_t Decalage() const { return FDecalage; }
  void SetDecalage(int32_t Valeur) { FDecalage = Valeur; }
  int32_t NombreLignes() const { return FNombreLignes; }
  bool AvecNumeros() const { return FAvecNumeros; }
  void SetAvecNumeros(bool Valeur) { FAvecNumeros = Valeur; }
  bool AvecDate() const { return FAvecDate; }
  void SetAvecDate(bool Valeur) { FAvecDate = Valeur; }
  // Called after each block written, with the writer and the block.
  void SetSurEcriture(TSurEcriture Evenement) { FSurEcriture = std::move(Evenement); }
  // The writer's stream, owned by it.
  TStream* Flux() const { return FFlux; }

 private:
  bool FActif = true;
  int32_t FNiveau = 0;
  int32_t FDecalage = 2;
  TStream* FFlux = nullptr;
  int32_t FNombreLignes = 0;
  bool FAvecNumeros = false;
  bool FAvecDate = false;
  TSurEcriture FSurEcriture;
};

// The operations of a writer that may be null.
std::string OuvrirBloc(TCustomTraceur* Traceur, const std::string& Nom, const std::string& Valeur);
std::string Ecrire(TCustomTraceur* Traceur, const std::string& Texte);
std::string EcrireFormat(TCustomTraceur* Traceur, const std::string& FormatTexte,
                         std::initializer_list<TVarRec> Arguments);
std::string FermerBloc(TCustomTraceur* Traceur, const std::string& Nom);
std::string EcrireValeur(TCustomTraceur* Traceur, const std::string& Nom, const std::string& Valeur);

// Owns the program-wide default writer, whose lines stay in memory until the program ends.
class TTraceurParDefaut : public TClasseFinalisable {
  KZ_CLASSE(TTraceurParDefaut, TClasseFinalisable)
 public:
  // Frees the default writer; a later use makes a new one.
  static void Finaliser();
};

// The default writer, made on first use (and then registered for finalisation).
TCustomTraceur* TraceurParDefaut();

// Hooks around the skinned list's mouse handlers; they do nothing.
void TracerEntree(const std::string& Routine, int32_t Niveau);
void TracerSortie(const std::string& Routine, int32_t Niveau);

}  // namespace kz
