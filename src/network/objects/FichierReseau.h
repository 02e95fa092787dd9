#pragma once
// TFichierReseau: a formatter of a chosen class over a memory stream or over a file, offered as
// IFormatter. The user directory keeps its file open through it; the network bases use it for theirs.
//
// Querying the object for IFormatter answers the formatter's own interface (the formatter is created
// with this object as its controller, so the formatter's queries come back here and find it again).
// The object owns the formatter and is freed by its owner.
#include <cstdint>
#include <string>

#include "framework/Formatter.h"
#include "framework/ObjetInterfacable.h"

namespace kz {

class TFichierReseau : public TObjetInterfacable {
  KZ_CLASSE(TFichierReseau, TObjetInterfacable)
 public:
  // An opening that the system refuses (another holder of the file) is tried this many times in all
  // when the caller asks for retries, at most PauseRetentativeMs apart: the program's one thread must
  // not wait long, so a file that stays held is reported with the system's error.
  static constexpr int32_t NombreTentatives = 4;
  static constexpr int32_t PauseRetentativeMs = 1;

  // Over Flux (a memory stream; null: the formatter's own). ClasseFormatter: a TCustomFormatter class
  // (null: TBinaryFormatter). LibererFlux: whether the formatter frees Flux.
  TFichierReseau(TStream* Flux, TClassRef ClasseFormatter, bool LibererFlux);
  // Over the file Chemin:
  //  - missing and not Creer: EFCreateError "Impossible de créer le fichier <expanded path>";
  //  - Supprimer: an existing file is deleted first, so the formatter starts on an empty file;
  //  - Mode 1: read-write, exclusive; any other Mode: read-only, others may not write;
  //  - a missing file is created empty, then opened in that sharing;
  //  - a refused opening (EFOpenError, EFCreateError) is retried as above when Retenter, else raised.
  // On any error nothing is left open and the error reaches the caller.
  TFichierReseau(const std::string& Chemin, bool Retenter, bool Supprimer, bool Creer, TClassRef ClasseFormatter,
                 uint8_t Mode);
  ~TFichierReseau() override;

  TCustomFormatter* Formatter() const { return FFormatter; }
  // The formatter as IFormatter (what a query for IFormatter answers).
  IFormatter* GetFormatter() const { return FFormatter; }

  void* GetInterface(const TGUID& Guid) override;

  // The file's full name as the missing-file error gives it: an absolute name as it is, a relative one
  // against the current directory.
  static std::string CheminDeveloppe(const std::string& Chemin);

 private:
  TCustomFormatter* FFormatter = nullptr;
};

}  // namespace kz
