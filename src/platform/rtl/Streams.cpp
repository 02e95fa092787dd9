/*
 * Moves bytes between callers and either a growable memory block or a POSIX file descriptor,
 * behind one stream interface. Read and Write of the two concrete streams report how much they
 * moved; ReadBuffer and WriteBuffer turn a short count into an exception, and CopyFrom is built on
 * them. Each transfer starts at the current position and advances it, so the order of calls on a
 * stream matters. File streams opened by name also take a non-blocking flock, which decides
 * whether the opening succeeds.
 */
#include "platform/rtl/Streams.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <limits>
#include <new>

#include "platform/rtl/Windows1252.h"

namespace kz {

namespace {

constexpr int64_t TailleMaximaleMemoire = std::numeric_limits<int32_t>::max();

[[noreturn]] void ErreurLecture() { throw EReadError("Erreur de lecture du flux"); }
[[noreturn]] void ErreurEcriture() { throw EWriteError("Erreur d'écriture dans le flux"); }
[[noreturn]] void ErreurMemoire() { throw EStreamError("Mémoire insuffisante lors de l'expansion du flux mémoire"); }

}  // namespace

// --- TStream

KZ_IMPLEMENTER_CLASSE(TStream)

int64_t TStream::GetSize() {
  // Measures by seeking to the end and back, so the position must be restored before returning;
  // the memory and file streams override this with direct answers.
  const int64_t Position = Seek(0, soCurrent);
  const int64_t Taille = Seek(0, soEnd);
  Seek(Position, soBeginning);
  return Taille;
}

void TStream::ReadBuffer(void* Buffer, int32_t Count) {
  // A zero Count succeeds without calling Read, so it cannot fail even at the end of the data.
  if (Count != 0 && Read(Buffer, Count) != Count) ErreurLecture();
}

void TStream::WriteBuffer(const void* Buffer, int32_t Count) {
  if (Count != 0 && Write(Buffer, Count) != Count) ErreurEcriture();
}

int64_t TStream::CopyFrom(TStream* Source, int64_t Count) {
  if (Count == 0) {
    // The rewind is what makes Count 0 mean the whole source, wherever it stood; the source is
    // left at its end.
    Source->SetPosition(0);
    Count = Source->GetSize();
  }
  const int64_t Resultat = Count;
  constexpr int32_t TailleTampon = 0xF000;
  // The buffer is no larger than the copy needs, and at least one byte for an empty source. A
  // Count of 100000 goes as blocks of 61440 and 38560 bytes; if a later block fails, the earlier
  // ones stay written.
  std::vector<uint8_t> Tampon(static_cast<std::size_t>(std::clamp<int64_t>(Count, 1, TailleTampon)));
  while (Count > 0) {
    const int32_t N = static_cast<int32_t>(std::min<int64_t>(Count, TailleTampon));
    Source->ReadBuffer(Tampon.data(), N);
    WriteBuffer(Tampon.data(), N);
    Count -= N;
  }
  return Resultat;
}

// --- TMemoryStream

KZ_IMPLEMENTER_CLASSE(TMemoryStream)

int32_t TMemoryStream::Read(void* Buffer, int32_t Count) {
  const int64_t Taille = GetSize();
  // Seek may leave the position negative or past the end; both read as no data, and this test
  // keeps the pointer arithmetic below inside the block.
  if (FPosition < 0 || Count <= 0 || FPosition >= Taille) return 0;
  const int32_t N = static_cast<int32_t>(std::min<int64_t>(Count, Taille - FPosition));
  std::memcpy(Buffer, FDonnees.data() + FPosition, static_cast<std::size_t>(N));
  FPosition += N;
  return N;
}

int32_t TMemoryStream::Write(const void* Buffer, int32_t Count) {
  if (FPosition < 0 || Count <= 0) return 0;
  // Compared by subtraction because FPosition can be as large as the int64_t maximum after a
  // saturated seek, where adding Count would overflow.
  if (FPosition > TailleMaximaleMemoire - Count) ErreurMemoire();
  const int64_t Fin = FPosition + Count;
  if (Fin > GetSize()) {
    const int64_t Position = FPosition;
    // With 10 bytes held, writing 5 at position 15 grows the block to 20, and bytes 10 to 14 stay
    // zero.
    SetSize(Fin);
    FPosition = Position;
  }
  std::memcpy(FDonnees.data() + FPosition, Buffer, static_cast<std::size_t>(Count));
  FPosition = Fin;
  return Count;
}

int64_t TMemoryStream::Seek(int64_t Offset, TSeekOrigin Origin) {
  const int64_t Base = Origin == soBeginning ? 0 : Origin == soCurrent ? FPosition : GetSize();
  // Saturated rather than wrapped: a far position simply lies past the end.
  if (__builtin_add_overflow(Base, Offset, &FPosition))
    FPosition = Offset < 0 ? std::numeric_limits<int64_t>::min() : std::numeric_limits<int64_t>::max();
  return FPosition;
}

void TMemoryStream::SetSize(int64_t Taille) {
  if (Taille < 0 || Taille > TailleMaximaleMemoire) ErreurMemoire();
  try {
    FDonnees.resize(static_cast<std::size_t>(Taille));
  } catch (const std::bad_alloc&) {
    // A failed resize leaves the vector as it was, so the stream keeps its contents and position.
    ErreurMemoire();
  }
  if (FPosition > Taille) FPosition = Taille;
}

void TMemoryStream::Clear() {
  FDonnees.clear();
  // clear alone keeps the capacity; this asks for the memory to be given back.
  FDonnees.shrink_to_fit();
  FPosition = 0;
}

// --- TFileStream

KZ_IMPLEMENTER_CLASSE(TFileStream)

namespace {

// The flock operation standing for a share mode, 0 for none; see the header.
int VerrouDuPartage(uint16_t Mode) {
  if (Mode == fmCreate) return LOCK_EX;
  const uint16_t Acces = Mode & 0x000F;
  switch (Mode & 0x00F0) {
    case fmShareDenyNone:
      return 0;
    case fmShareDenyWrite:
      // Mode 0x0020 (read, deny write) gives a shared lock; 0x0022 (read and write, deny write)
      // gives an exclusive one.
      return Acces == fmOpenRead ? LOCK_SH : LOCK_EX;
    default:
      return LOCK_EX;
  }
}

bool Verrouiller(int Descripteur, int Verrou) {
  if (Verrou == 0) return true;
  int Resultat;
  // LOCK_NB makes a conflicting lock fail at once instead of blocking the thread; only an
  // interrupted call is tried again.
  do Resultat = ::flock(Descripteur, Verrou | LOCK_NB);
  while (Resultat != 0 && errno == EINTR);
  return Resultat == 0;
}

}  // namespace

TFileStream::TFileStream(const std::string& NomFichier, uint16_t Mode) : FNomFichier(NomFichier) {
  // Paths cross into the file system as UTF-8, as CheminVersSysteme converts them.
  const std::string Chemin = Cp1252VersUtf8(NomFichier);
  const int Verrou = VerrouDuPartage(Mode);
  if (Mode == fmCreate) {
    // Emptied only once the lock is held, so that a refused creation leaves the other owner's file whole.
    FDescripteur = ::open(Chemin.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
    if (FDescripteur < 0 || !Verrouiller(FDescripteur, Verrou) || ::ftruncate(FDescripteur, 0) != 0) {
      // The destructor does not run when a constructor throws, so the descriptor is closed here,
      // which also drops any lock taken.
      if (FDescripteur >= 0) ::close(FDescripteur);
      FDescripteur = -1;
      throw EFCreateError("Impossible de créer le fichier " + NomFichier);
    }
    return;
  }
  int Drapeaux = O_RDONLY;
  switch (Mode & 0x000F) {
    case fmOpenWrite:
      Drapeaux = O_WRONLY;
      break;
    case fmOpenReadWrite:
      Drapeaux = O_RDWR;
      break;
    default:
      break;
  }
  FDescripteur = ::open(Chemin.c_str(), Drapeaux | O_CLOEXEC);
  if (FDescripteur < 0 || !Verrouiller(FDescripteur, Verrou)) {
    if (FDescripteur >= 0) ::close(FDescripteur);
    FDescripteur = -1;
    throw EFOpenError("Impossible d'ouvrir le fichier " + NomFichier);
  }
}

TFileStream::TFileStream(TDescripteur Descripteur, const std::string& NomFichier)
    : FNomFichier(NomFichier), FDescripteur(Descripteur.Liberer()) {}

TFileStream::~TFileStream() {
  if (FDescripteur >= 0) ::close(FDescripteur);
}

int32_t TFileStream::Read(void* Buffer, int32_t Count) {
  int32_t Total = 0;
  auto* Octets = static_cast<uint8_t*>(Buffer);
  while (Total < Count) {
    // One read may return less than asked, so the loop goes on until Count is reached, the file
    // ends or an error occurs; bytes already read still count.
    const ssize_t N = ::read(FDescripteur, Octets + Total, static_cast<std::size_t>(Count - Total));
    if (N < 0 && errno == EINTR) continue;
    if (N <= 0) break;
    Total += static_cast<int32_t>(N);
  }
  return Total;
}

int32_t TFileStream::Write(const void* Buffer, int32_t Count) {
  int32_t Total = 0;
  const auto* Octets = static_cast<const uint8_t*>(Buffer);
  while (Total < Count) {
    const ssize_t N = ::write(FDescripteur, Octets + Total, static_cast<std::size_t>(Count - Total));
    if (N < 0 && errno == EINTR) continue;
    // If the disk fills after 4096 of 10000 bytes, the answer is 4096 and WriteBuffer raises.
    if (N <= 0) break;
    Total += static_cast<int32_t>(N);
  }
  return Total;
}

int64_t TFileStream::Seek(int64_t Offset, TSeekOrigin Origin) {
  const int Depuis = Origin == soBeginning ? SEEK_SET : Origin == soCurrent ? SEEK_CUR : SEEK_END;
  const off_t Position = ::lseek(FDescripteur, static_cast<off_t>(Offset), Depuis);
  // A refused seek (before the start) leaves the position where it was, as the original's did.
  return Position < 0 ? static_cast<int64_t>(::lseek(FDescripteur, 0, SEEK_CUR)) : static_cast<int64_t>(Position);
}

int64_t TFileStream::GetSize() {
  struct stat Etat {};
  // Asks the descriptor directly, so the position does not move; a failure answers 0.
  if (::fstat(FDescripteur, &Etat) != 0) return 0;
  return static_cast<int64_t>(Etat.st_size);
}

void TFileStream::SetSize(int64_t Taille) {
  if (Taille < 0 || ::ftruncate(FDescripteur, static_cast<off_t>(Taille)) != 0)
    throw EStreamError("Impossible de modifier la taille du fichier " + FNomFichier);
  // ftruncate leaves the file offset alone, so a position beyond the new end has to be brought
  // back here.
  if (GetPosition() > Taille) SetPosition(Taille);
}

}  // namespace kz
