/*
 * Gives formatters their stream, writes and rebuilds objects by class name, and fixes how each
 * typed value becomes bytes. A typed operation turns its value into bytes and passes them to
 * EcrireBrut or LireBrut, which compare the count moved with the count asked. EcrireFlux and
 * LireFlux bypass that pair and copy whole streams block by block. LireObjet reads names through
 * the same typed operations, finds the class, then lets the object or a format class read its own
 * data, which may call LireObjet again on the same formatter. Values carry no tag, so reads must
 * follow the exact order and types of the writes.
 */
#include "framework/Formatter.h"

#include <unistd.h>

#include <algorithm>
#include <array>
#include <bit>
#include <limits>
#include <span>
#include <type_traits>
#include <vector>

#include "framework/GestionnaireNomsDeClasse.h"
#include "framework/Serialisation.h"
#include "platform/os/Repertoires.h"
#include "platform/rtl/Octets.h"

namespace kz {

namespace {

const char* const TexteErreurLecture = "Erreur de lecture du flux";
const char* const TexteErreurEcriture = "Erreur d'écriture dans le flux";
// Written for a null object and also for an absent format, so no class registered under this name
// could be read back: LireObjet tests for it before looking up a class.
const std::string NomNul = "NIL";

[[noreturn]] void ErreurFluxLu(const char* Detail = nullptr) {
  throw EReadError(Detail ? std::string(TexteErreurLecture) + " : " + Detail : std::string(TexteErreurLecture));
}

// Copies Nombre bytes from Source's position to Destination's position; answers the count copied,
// which is short when either side stops.
int64_t CopierFlux(TStream* Source, TStream* Destination, int64_t Nombre) {
  // The buffer is the smaller of Nombre and this size, so every request fits in it. Copying 100000
  // bytes makes two requests, 61440 then 38560.
  constexpr int32_t TailleTampon = 0xF000;
  std::vector<uint8_t> Tampon(static_cast<std::size_t>(std::min<int64_t>(Nombre, TailleTampon)));
  int64_t Copie = 0;
  while (Copie < Nombre) {
    const int32_t Demande = static_cast<int32_t>(std::min<int64_t>(Nombre - Copie, TailleTampon));
    const int32_t Lu = Source->Read(Tampon.data(), Demande);
    const int32_t Ecrit = Lu > 0 ? Destination->Write(Tampon.data(), Lu) : 0;
    Copie += Ecrit;
    // The partial block has already been added to Copie, so the caller detects a stop by comparing
    // the answer with Nombre.
    if (Lu != Demande || Ecrit != Lu) break;
  }
  return Copie;
}

// Keeps the nesting count of LireObjet right whatever leaves it.
struct TNiveauObjet {
  explicit TNiveauObjet(int32_t& Profondeur) : FProfondeur(Profondeur) { ++FProfondeur; }
  ~TNiveauObjet() { --FProfondeur; }
  TNiveauObjet(const TNiveauObjet&) = delete;
  TNiveauObjet& operator=(const TNiveauObjet&) = delete;
  int32_t& FProfondeur;
};

}  // namespace

void VerifierNombreLu(IFormatter& Formatter, int64_t Nombre, int64_t TailleMinimale) {
  if (Nombre < 0) ErreurFluxLu();
  // Dividing the bytes left, rather than multiplying the count, cannot overflow on a huge count.
  // With 10 bytes left and elements of at least 4 bytes, 10 / 4 gives 2, so a count of 3 is
  // refused. A minimal size of zero or less skips this test.
  if (TailleMinimale > 0 && Nombre > Formatter.OctetsRestants() / TailleMinimale) ErreurFluxLu();
}

// --- TCustomFormatter

KZ_IMPLEMENTER_CLASSE(TCustomFormatter)

TCustomFormatter::TCustomFormatter(TStream* Flux, bool LibererFlux, IInterface* Controleur)
    : TObjetInterfacable(Controleur), FLibererFlux(LibererFlux || Flux == nullptr), FFlux(Flux) {
  // The initialiser list has already set FLibererFlux for a null Flux, so the stream made here is
  // freed by the destructor.
  if (!FFlux) FFlux = Create<TMemoryStream>();
}

TCustomFormatter::TCustomFormatter(const TFichier& Fichier, IInterface* Controleur)
    : TObjetInterfacable(Controleur), FLibererFlux(true), FFlux(nullptr) {
  // Creation is limited to a missing file because fmCreate would empty an existing one. Freeing
  // that first stream closes the file before it is opened again with the caller's mode.
  if (::access(CheminVersSysteme(Fichier.NomFichier).c_str(), F_OK) != 0)
    Create<TFileStream>(Fichier.NomFichier, fmCreate)->Free();
  FFlux = Create<TFileStream>(Fichier.NomFichier, Fichier.Mode);
}

TCustomFormatter::~TCustomFormatter() {
  // The flag is consulted only here, so SetLibererFlux can hand over or take back the stream at
  // any time before destruction.
  if (FLibererFlux) kz::Free(FFlux);
}

uint8_t* TCustomFormatter::GetMemoire() {
  auto* Memoire = dynamic_cast<TMemoryStream*>(FFlux);
  return Memoire ? Memoire->Memory() : nullptr;
}

int64_t TCustomFormatter::GetPosition() { return FFlux->GetPosition(); }
void TCustomFormatter::SetPosition(int32_t Position) { FFlux->SetPosition(Position); }
int64_t TCustomFormatter::GetTaille() { return FFlux->GetSize(); }

int64_t TCustomFormatter::OctetsRestants() { return std::max<int64_t>(0, FFlux->GetSize() - FFlux->GetPosition()); }

void TCustomFormatter::EcrireObjet(TObject* Objet, TClassRef Format) {
  if (!Objet) {
    EcrireChaine(NomNul);
    return;
  }
  auto* Serialisable = Supports<ISerializable>(Objet);
  if (!Serialisable) return;
  const TCustomFormatSerialisation::TMetaclasse* MetaFormat = nullptr;
  // The format class is checked before the first name is written, so a wrong one raises without
  // leaving half an object in the stream.
  if (Format && !(MetaFormat = MetaclasseFormat(Format)))
    throw EInvalidCast(Format->ClassName() + " n'est pas une classe de format");
  EcrireChaine(Objet->ClassName());
  if (MetaFormat) {
    EcrireChaine(Format->ClassName());
    MetaFormat->Ecrire(Objet, static_cast<IFormatter*>(this));
  } else {
    EcrireChaine(NomNul);
    Serialisable->Serialiser(this, nullptr);
  }
}

TObject* TCustomFormatter::LireObjet(TClassRef Format, TClassRef ClasseAttendue) {
  (void)Format;  // the stream names the format
  // Counts the LireObjet calls still open on this formatter, from 0: with 1000 open, the next one
  // is refused. The guard below lowers the count on exceptions too, so a failed read does not use
  // up depth for later ones.
  if (FProfondeur >= ProfondeurObjetsMaximale) ErreurFluxLu("objets trop imbriqués");
  TNiveauObjet Niveau(FProfondeur);
  std::string Nom;
  LireChaine(Nom);
  // Tested explicitly because LeverExceptions is off by default: a truncated name would otherwise
  // be looked up as if it were whole.
  if (FLectureIncomplete) ErreurFluxLu();
  if (Nom == NomNul) return nullptr;
  return LireObjetNomme(Nom, ClasseAttendue);
}

TObject* TCustomFormatter::LireObjetNomme(const std::string& Nom, TClassRef ClasseAttendue) {
  const TClass* Classe = TGestionnaireNomsDeClasse::TrouverClasse(Nom, true);
  if (!Classe) ErreurFluxLu("classe inconnue");
  // Only a concrete object class may be named here: never a format class, never an abstract one.
  if (!Classe->Instanciable() || MetaclasseFormat(Classe)) ErreurFluxLu("classe inattendue");
  if (ClasseAttendue && !Classe->InheritsFrom(ClasseAttendue)) ErreurFluxLu("classe inattendue");

  std::string NomFormat;
  LireChaine(NomFormat);
  if (FLectureIncomplete) ErreurFluxLu();
  if (NomFormat != NomNul) {
    const auto* MetaFormat = MetaclasseFormat(TGestionnaireNomsDeClasse::TrouverClasse(NomFormat, true));
    if (!MetaFormat) ErreurFluxLu("format inconnu");
    // The format class both makes and fills the object; the steps below serve only objects that
    // read their own form.
    return MetaFormat->LireNouvelObjet(Classe, static_cast<IFormatter*>(this));
  }

  // TPtr owns the instance until release, so an exception raised while its data is read frees the
  // half-filled object.
  TPtr<TObject> Objet(Classe->NouvelleInstance());
  if (!Objet) ErreurFluxLu("classe inattendue");  // a factory that makes nothing: an abstract class
  auto* Serialisable = Supports<ISerializable>(Objet.get());
  if (!Serialisable) ErreurFluxLu("classe inattendue");
  Serialisable->Deserialiser(this, nullptr);
  // Runs after Deserialiser, so that AfterConstruction sees the fields as read.
  Objet->AfterConstruction();
  return Objet.release();
}

// --- TBinaryFormatter

KZ_IMPLEMENTER_CLASSE(TBinaryFormatter)

int32_t TBinaryFormatter::ConclureEcriture(int32_t Ecrit, int64_t Demande) {
  // With LeverExceptions off, the answer is the only sign of a short write: no flag is kept for
  // writing.
  if (Ecrit != Demande && LeverExceptions()) throw EReadError(TexteErreurEcriture);
  return Ecrit;
}

int32_t TBinaryFormatter::ConclureLecture(int32_t Lu, int64_t Demande) {
  // Assigned, not accumulated: a complete read clears the mark of an earlier short one. A caller
  // reading several values must test the flag after each, or set LeverExceptions first.
  FLectureIncomplete = Lu != Demande;
  if (FLectureIncomplete && LeverExceptions()) throw EReadError(TexteErreurLecture);
  return Lu;
}

int32_t TBinaryFormatter::EcrireBrut(const void* Buffer, int32_t Count) {
  // A count of zero succeeds without touching the stream; a negative one moves 0 bytes, differs
  // from the count asked and is treated as short.
  return ConclureEcriture(Count > 0 ? Flux()->Write(Buffer, Count) : 0, Count);
}

int32_t TBinaryFormatter::LireBrut(void* P, int32_t Count) {
  return ConclureLecture(Count > 0 ? Flux()->Read(P, Count) : 0, Count);
}

template <class T>
int32_t TBinaryFormatter::EcrireEntier(T Valeur) {
  std::array<uint8_t, sizeof(T)> Octets;
  EcrireEntierA(std::span<uint8_t>(Octets), 0, Valeur);
  return EcrireBrut(Octets.data(), sizeof(T));
}

// The caller's variable is encoded first, so that a short read leaves its remaining bytes as they were.
template <class T>
int32_t TBinaryFormatter::LireEntier(T& Valeur) {
  std::array<uint8_t, sizeof(T)> Octets;
  EcrireEntierA(std::span<uint8_t>(Octets), 0, Valeur);
  // Example: a variable holding 0x11223344 is encoded as 44 33 22 11; if only the byte AA is left
  // in the stream, the result is 0x112233AA and the answer is 1.
  const int32_t Lu = LireBrut(Octets.data(), sizeof(T));
  Valeur = LireEntierA<T>(Octets, 0);
  return Lu;
}

int32_t TBinaryFormatter::EcrireBooleen(bool Valeur) { return EcrireEntier<uint8_t>(Valeur ? 1 : 0); }
int32_t TBinaryFormatter::LireBooleen(bool& Valeur) {
  uint8_t Octet = Valeur ? 1 : 0;
  const int32_t Lu = LireEntier(Octet);
  // Any non-zero byte reads as true, though EcrireBooleen writes only 0 or 1.
  Valeur = Octet != 0;
  return Lu;
}
int32_t TBinaryFormatter::EcrireChar(char Valeur) { return EcrireEntier(Valeur); }
int32_t TBinaryFormatter::LireChar(char& Valeur) { return LireEntier(Valeur); }
int32_t TBinaryFormatter::EcrireShortInt(int8_t Valeur) { return EcrireEntier(Valeur); }
int32_t TBinaryFormatter::LireShortInt(int8_t& Valeur) { return LireEntier(Valeur); }
int32_t TBinaryFormatter::EcrireSmallInt(int16_t Valeur) { return EcrireEntier(Valeur); }
int32_t TBinaryFormatter::LireSmallInt(int16_t& Valeur) { return LireEntier(Valeur); }
int32_t TBinaryFormatter::EcrireInteger(int32_t Valeur) { return EcrireEntier(Valeur); }
int32_t TBinaryFormatter::LireInteger(int32_t& Valeur) { return LireEntier(Valeur); }
int32_t TBinaryFormatter::EcrireInt64(int64_t Valeur) { return EcrireEntier(Valeur); }
int32_t TBinaryFormatter::LireInt64(int64_t& Valeur) { return LireEntier(Valeur); }
int32_t TBinaryFormatter::EcrireByte(uint8_t Valeur) { return EcrireEntier(Valeur); }
int32_t TBinaryFormatter::LireByte(uint8_t& Valeur) { return LireEntier(Valeur); }
int32_t TBinaryFormatter::EcrireWord(uint16_t Valeur) { return EcrireEntier(Valeur); }
int32_t TBinaryFormatter::LireWord(uint16_t& Valeur) { return LireEntier(Valeur); }
int32_t TBinaryFormatter::EcrireCardinal(uint32_t Valeur) { return EcrireEntier(Valeur); }
int32_t TBinaryFormatter::LireCardinal(uint32_t& Valeur) { return LireEntier(Valeur); }

int32_t TBinaryFormatter::EcrireDouble(double Valeur) { return EcrireEntier(std::bit_cast<uint64_t>(Valeur)); }
int32_t TBinaryFormatter::LireDouble(double& Valeur) {
  // The bit pattern travels as an integer, which shares the byte order and short-read behaviour of
  // LireEntier.
  uint64_t Bits = std::bit_cast<uint64_t>(Valeur);
  const int32_t Lu = LireEntier(Bits);
  Valeur = std::bit_cast<double>(Bits);
  return Lu;
}

int32_t TBinaryFormatter::EcrireExtended(double Valeur) {
  const auto Octets = EncoderExtended(Valeur);
  return EcrireBrut(Octets.data(), static_cast<int32_t>(Octets.size()));
}
int32_t TBinaryFormatter::LireExtended(double& Valeur) {
  // Encoded first for the same reason as in LireEntier: bytes that do not arrive keep the
  // variable's own encoding.
  auto Octets = EncoderExtended(Valeur);
  const int32_t Lu = LireBrut(Octets.data(), static_cast<int32_t>(Octets.size()));
  Valeur = DecoderExtended(Octets);
  return Lu;
}

int32_t TBinaryFormatter::EcrireChaine(const std::string& Valeur) {
  // The length is stored as a signed 32-bit number; refusing here comes before anything is
  // written.
  if (Valeur.size() > static_cast<std::size_t>(std::numeric_limits<int32_t>::max()))
    throw ERangeError("Chaîne trop longue pour le flux");
  const int32_t L = static_cast<int32_t>(Valeur.size());
  EcrireInteger(L);
  // The four length bytes are not counted in the answer: "abc" puts 7 bytes in the stream and
  // answers 3.
  return L > 0 ? EcrireBrut(Valeur.data(), L) : L;
}

int32_t TBinaryFormatter::LireChaine(std::string& Valeur) {
  int32_t N = 0;
  LireInteger(N);
  // A length missing altogether leaves N at 0 and ends here with the flag still set, which tells
  // it from a stored empty string.
  if (N <= 0) {
    Valeur.clear();
    return N;
  }
  // Never more than the stream still holds: a damaged length must not size the string.
  const int32_t Possible = static_cast<int32_t>(std::min<int64_t>(N, OctetsRestants()));
  Valeur.assign(static_cast<std::size_t>(Possible), '\0');
  int32_t Lu = LireBrut(Valeur.data(), Possible);
  Valeur.resize(static_cast<std::size_t>(Lu));
  // LireBrut judged only the reduced size and cleared the flag, so the read is judged again
  // against the stored length. With N = 10 and 4 bytes left, it reads 4 of 4, then this call marks
  // the read incomplete and answers 4.
  if (Possible < N) Lu = ConclureLecture(Lu, N);
  return Lu;
}

int32_t TBinaryFormatter::EcrireChaineUnicode(const std::u16string& Valeur) {
  // Half the limit of the plain string, because the byte count 2 * N passed to EcrireBrut must
  // also fit in 32 bits.
  if (Valeur.size() > static_cast<std::size_t>(std::numeric_limits<int32_t>::max() / 2))
    throw ERangeError("Chaîne trop longue pour le flux");
  const int32_t N = static_cast<int32_t>(Valeur.size());
  EcrireInteger(N);
  if (N <= 0) return N;
  std::vector<uint8_t> Octets(2 * static_cast<std::size_t>(N));
  for (std::size_t K = 0; K < Valeur.size(); ++K) EcrireU16A(Octets, 2 * K, Valeur[K]);
  return EcrireBrut(Octets.data(), 2 * N);
}

int32_t TBinaryFormatter::LireChaineUnicode(std::u16string& Valeur) {
  int32_t N = 0;
  LireInteger(N);
  if (N <= 0) {
    Valeur.clear();
    return N;
  }
  const int64_t Demande = 2 * static_cast<int64_t>(N);
  // An even ceiling, so that reducing a huge request to it never splits a code unit.
  const int64_t Maximum = std::numeric_limits<int32_t>::max() - 1;
  const int32_t Possible = static_cast<int32_t>(std::min({Demande, OctetsRestants(), Maximum}));
  std::vector<uint8_t> Octets(static_cast<std::size_t>(Possible));
  int32_t Lu = LireBrut(Octets.data(), Possible);
  // An odd last byte is consumed but dropped: 5 bytes read give 2 code units, while the answer
  // stays 5.
  Valeur.resize(static_cast<std::size_t>(Lu / 2));
  for (std::size_t K = 0; K < Valeur.size(); ++K) Valeur[K] = static_cast<char16_t>(LireU16A(Octets, 2 * K));
  if (Possible < Demande) Lu = ConclureLecture(Lu, Demande);
  return Lu;
}

int64_t TBinaryFormatter::EcrireFlux(TStream* S) {
  const int64_t N = S ? S->GetSize() : 0;
  if (N <= 0) return N;
  // Rewinds S, so its earlier position does not matter and is not restored.
  S->SetPosition(0);
  if (CopierFlux(S, Flux(), N) != N && LeverExceptions()) throw EReadError(TexteErreurEcriture);
  return N;
}

int64_t TBinaryFormatter::LireFlux(TStream* S) {
  // As a nested stream has no length of its own, the whole stream is taken, including anything
  // already read from it.
  const int64_t N = Flux()->GetSize();
  if (N <= 0) return N;
  Flux()->SetPosition(0);
  const int64_t Copie = CopierFlux(Flux(), S, N);
  // Placed before the error test, so the position is at the end even when the copy falls short and
  // raises.
  Flux()->Seek(0, soEnd);
  if (Copie != N && LeverExceptions()) throw EReadError(TexteErreurLecture);
  return N;
}

}  // namespace kz
