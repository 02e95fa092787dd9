#pragma once
// TFile: class-level helpers for files, and the file copy. Paths are Windows-1252 text (see
// platform/os/Repertoires.h).
#include <cstdint>
#include <string>

namespace kz {

class TFile {
 public:
  TFile() = delete;

  // True when NomFichier names an existing file that is not a directory.
  static bool Existe(const std::string& NomFichier);
  // The file's size. Raises EFOpenError when the file cannot be opened for reading (or is a
  // directory).
  static int64_t Taille(const std::string& NomFichier);
  // A name with a directory part ("/" in it) as it is; a bare name prefixed by the current directory.
  static void NomComplet(const std::string& NomFichier, std::string& Resultat);
};

// Copies Source to Destination, keeping its permission bits. Only a regular file is copied (opened as
// platform/os/FichierAtomique.h checks it: a FIFO or a device is never read), and no more than the size
// it had when opened. An existing Destination is replaced only when Ecraser is True. The copy is
// written to a temporary file beside Destination and then moved into place, so Destination is never
// seen half-written. Returns success; on a failure errno tells why (EEXIST: Destination exists and
// Ecraser is False).
bool CopierFichier(const std::string& Source, const std::string& Destination, bool Ecraser);

}  // namespace kz
