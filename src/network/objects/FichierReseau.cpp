/*
 * Opens a formatter over a stream or a file and holds it for the object's lifetime. Both
 * constructors first resolve the formatter class, then let its metaclass create the formatter with
 * this object as controller. The file form can delete the old file and repeats a refused opening a
 * few times.
 */
#include "network/objects/FichierReseau.h"

#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <thread>
#include <vector>

#include "framework/VMFile.h"
#include "platform/os/Repertoires.h"
#include "platform/rtl/Streams.h"

namespace kz {

namespace {

// A class that does not make formatters raises EInvalidCast here, before the file constructor has
// touched the file.
const TCustomFormatter::TMetaclasse& ClasseDeFormatter(TClassRef Classe) {
  if (!Classe) Classe = &TBinaryFormatter::StaticClass();
  const auto* Meta = MetaclasseSi<TCustomFormatter::TMetaclasse>(Classe);
  if (!Meta) throw EInvalidCast(Classe->ClassName() + " n'est pas une classe de formatter");
  return *Meta;
}

// Deletes an existing file unless somebody holds it: on the original platform a held file could not
// be deleted, and unlinking it here would let two holders work on two different files.
void SupprimerFichier(const std::string& Chemin) {
  // Opened only to find out whether somebody holds the file; Verrou lives until the function ends,
  // thus past the unlink.
  TPtr<TFileStream> Verrou(Create<TFileStream>(Chemin, fmOpenRead | fmShareExclusive));
  // ENOENT is accepted because a file that is already gone is the wanted result.
  if (::unlink(CheminVersSysteme(Chemin).c_str()) != 0 && errno != ENOENT)
    throw EFOpenError("Impossible d'ouvrir le fichier " + Chemin);
}

}  // namespace

KZ_IMPLEMENTER_CLASSE(TFichierReseau)

TFichierReseau::TFichierReseau(TStream* Flux, TClassRef ClasseFormatter, bool LibererFlux)
    : TObjetInterfacable(nullptr) {
  FFormatter = ClasseDeFormatter(ClasseFormatter).Creer(Flux, LibererFlux, this);
}

TFichierReseau::TFichierReseau(const std::string& Chemin, bool Retenter, bool Supprimer, bool Creer,
                               TClassRef ClasseFormatter, uint8_t Mode)
    : TObjetInterfacable(nullptr) {
  const auto& Classe = ClasseDeFormatter(ClasseFormatter);
  // Tested once, outside the loop: a missing file is not worth retrying.
  if (!Creer && !TFile::Existe(Chemin))
    throw EFCreateError("Impossible de créer le fichier " + CheminDeveloppe(Chemin));
  const uint16_t Partage = Mode == 1 ? fmOpenReadWrite | fmShareExclusive : fmOpenRead | fmShareDenyWrite;
  // Tentative starts at 1, so four attempts have three pauses between them, and the fourth refusal
  // is rethrown.
  for (int32_t Tentative = 1;; ++Tentative) {
    try {
      // Deletion is part of the attempt, so a file held at this point is retried like a refused
      // opening.
      if (Supprimer && TFile::Existe(Chemin)) SupprimerFichier(Chemin);
      FFormatter = Classe.CreerFichier({Chemin, Partage}, this);
      return;
    } catch (const EFOpenError&) {
      if (!Retenter || Tentative >= NombreTentatives) throw;
    } catch (const EFCreateError&) {
      if (!Retenter || Tentative >= NombreTentatives) throw;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(PauseRetentativeMs));
  }
}

TFichierReseau::~TFichierReseau() { FreeAndNil(FFormatter); }

void* TFichierReseau::GetInterface(const TGUID& Guid) {
  // While the formatter is being created FFormatter is still null, so a query it sends back at
  // that time gets null.
  if (Guid == IFormatter::IID) return FFormatter ? static_cast<IFormatter*>(FFormatter) : nullptr;
  return TObjetInterfacable::GetInterface(Guid);
}

std::string TFichierReseau::CheminDeveloppe(const std::string& Chemin) {
  if (!Chemin.empty() && Chemin.front() == '/') return Chemin;
  std::vector<char> Tampon(4096);
  // The buffer doubles (4096, 8192 and so on) only while it is too small; on another error the
  // name is returned as given.
  while (::getcwd(Tampon.data(), Tampon.size()) == nullptr) {
    if (errno != ERANGE) return Chemin;
    Tampon.resize(Tampon.size() * 2);
  }
  std::string Repertoire = CheminDepuisSysteme(Tampon.data());
  // Avoids a double slash at the root: "/" and "a" give "/a", "/home" and "a" give "/home/a".
  if (Repertoire.empty() || Repertoire.back() != '/') Repertoire += '/';
  return Repertoire + Chemin;
}

}  // namespace kz
