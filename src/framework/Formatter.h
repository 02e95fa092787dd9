#pragma once
// The binary object stream: the formatter interface through which every writer and reader of the
// system goes, and its one implementation, TBinaryFormatter, which fixes the byte layout.
//
// Layout (all numbers little-endian; no alignment, padding, tag or version byte):
//   Boolean, Char, ShortInt, Byte   1 byte (a Boolean as 0 or 1)
//   SmallInt, Word                  2 bytes
//   Integer, Cardinal               4 bytes
//   Int64, Double                   8 bytes (Double in IEEE 754 binary64)
//   Extended                        10 bytes, the x87 80-bit extended format, packed from and
//                                   unpacked to a double (Octets.h)
//   string                          Int32 length L, then the L bytes as held (Windows-1252), no terminator
//   wide string                     Int32 count N of UTF-16 code units, then 2N bytes (UTF-16LE)
//   buffer, memory                  the bytes alone
//   nested stream                   every byte of the stream from its first one, no length
//   object                          the string "NIL" for null; otherwise the string of the class name,
//                                   the string of the format class's name or "NIL", then the data
//                                   written by the format class or by the object's own Serialiser
//
// Short reads and writes. Every operation answers the number of bytes it moved. A raw read that gets
// fewer bytes than asked sets LectureIncomplete and leaves the rest of a fixed-size variable as it
// was; with LeverExceptions set, a short read raises EReadError "Erreur de lecture du flux" and a
// short write EReadError "Erreur d'écriture dans le flux" (the read error class for both, as the
// callers expect).
//
// Damaged input. The stream carries files and orders from peers, so what it reads is never trusted:
// a string length beyond the bytes left is not allocated (the string gets the bytes that are there
// and the read is short), and LireObjet raises EReadError for a name that is not a registered class
// of the kind expected, for a truncated name and for objects nested deeper than
// ProfondeurObjetsMaximale. Readers of counts check them against OctetsRestants (VerifierNombreLu).
//
// A formatter and its stream belong to one thread at a time.
#include <cstdint>
#include <string>
#include <type_traits>

#include "framework/ObjetInterfacable.h"
#include "platform/rtl/Streams.h"

namespace kz {

class IFormatter : public virtual IInterface {
 public:
  KZ_IID("{C69B3581-A8CD-40B4-A22A-2E1B4DFB30B3}")
  virtual int64_t GetPosition() = 0;
  virtual void SetPosition(int32_t Position) = 0;
  virtual int64_t GetTaille() = 0;
  virtual TStream* GetFlux() = 0;
  virtual bool GetLectureIncomplete() = 0;
  // Format: a format class (see TCustomFormatSerialisation) or null for the object's own form.
  // An object that does not support ISerializable is not written at all.
  virtual void EcrireObjet(TObject* Objet, TClassRef Format) = 0;
  // Format is not used: the stream names the format. The object read must be of ClasseAttendue or
  // derived from it (null: any serialisable class); otherwise EReadError. The caller owns the result.
  virtual TObject* LireObjet(TClassRef Format, TClassRef ClasseAttendue = nullptr) = 0;

  virtual int32_t EcrireTampon(const void* Buffer, int32_t Count) = 0;
  virtual int32_t LireTampon(void* P, int32_t Count) = 0;
  virtual int32_t EcrireMemoire(const void* P, int32_t Count) = 0;
  virtual int32_t LireMemoire(void* P, int32_t Count) = 0;
  virtual int32_t EcrireBooleen(bool Valeur) = 0;
  virtual int32_t LireBooleen(bool& Valeur) = 0;
  virtual int32_t EcrireChar(char Valeur) = 0;
  virtual int32_t LireChar(char& Valeur) = 0;
  virtual int32_t EcrireShortInt(int8_t Valeur) = 0;
  virtual int32_t LireShortInt(int8_t& Valeur) = 0;
  virtual int32_t EcrireSmallInt(int16_t Valeur) = 0;
  virtual int32_t LireSmallInt(int16_t& Valeur) = 0;
  virtual int32_t EcrireInteger(int32_t Valeur) = 0;
  virtual int32_t LireInteger(int32_t& Valeur) = 0;
  virtual int32_t EcrireInt64(int64_t Valeur) = 0;
  virtual int32_t LireInt64(int64_t& Valeur) = 0;
  virtual int32_t EcrireByte(uint8_t Valeur) = 0;
  virtual int32_t LireByte(uint8_t& Valeur) = 0;
  virtual int32_t EcrireWord(uint16_t Valeur) = 0;
  virtual int32_t LireWord(uint16_t& Valeur) = 0;
  virtual int32_t EcrireCardinal(uint32_t Valeur) = 0;
  virtual int32_t LireCardinal(uint32_t& Valeur) = 0;
  virtual int32_t EcrireDouble(double Valeur) = 0;
  virtual int32_t LireDouble(double& Valeur) = 0;
  virtual int32_t EcrireExtended(double Valeur) = 0;
  virtual int32_t LireExtended(double& Valeur) = 0;
  // Strings answer the bytes of the text alone; a length read that is zero or negative gives the
  // empty string and is the answer.
  virtual int32_t EcrireChaine(const std::string& Valeur) = 0;
  virtual int32_t LireChaine(std::string& Valeur) = 0;
  virtual int32_t EcrireChaineUnicode(const std::u16string& Valeur) = 0;
  virtual int32_t LireChaineUnicode(std::u16string& Valeur) = 0;
  // EcrireFlux: the whole of S from its first byte. LireFlux: the whole of this formatter's stream
  // from its first byte, whatever its position, into S at S's position; this stream ends at its end.
  virtual int64_t EcrireFlux(TStream* S) = 0;
  virtual int64_t LireFlux(TStream* S) = 0;
  virtual int32_t Reserve1() = 0;
  virtual int32_t Reserve2() = 0;
  virtual int32_t Reserve3() = 0;

  // The bytes between the position and the end of the stream, 0 past the end.
  virtual int64_t OctetsRestants() = 0;
};

// Raises EReadError unless Nombre elements of at least TailleMinimale bytes each can still be read:
// a count read from a stream is checked before anything is sized by it. A negative count is refused.
void VerifierNombreLu(IFormatter& Formatter, int64_t Nombre, int64_t TailleMinimale);

// The abstract formatter over a platform stream.
class TCustomFormatter : public TObjetInterfacable, public IFormatter {
 public:
  // The name and mode of the file that CreateFichier opens.
  struct TFichier {
    std::string NomFichier;
    uint16_t Mode;
  };

  // The two constructors as class-level operations, so that a formatter class chosen at run time (a
  // class reference) can be made: Metaclasse<TCustomFormatter::TMetaclasse>(*Classe).Creer(...). An
  // abstract class raises EAbstractError.
  struct TMetaclasse : TClass {
    using TClass::TClass;
    virtual TCustomFormatter* Creer(TStream* Flux, bool LibererFlux, IInterface* Controleur) const = 0;
    virtual TCustomFormatter* CreerFichier(const TFichier& Fichier, IInterface* Controleur) const = 0;
  };
  template <class T, class Base = TMetaclasse>
  struct TMetaclasseDe : TObjetInterfacable::TMetaclasseDe<T, Base> {
    using TObjetInterfacable::TMetaclasseDe<T, Base>::TMetaclasseDe;
    TCustomFormatter* Creer(TStream* Flux, bool LibererFlux, IInterface* Controleur) const override {
      if constexpr (std::is_abstract_v<T>)
        AbstractError((this->ClassName() + ".Create").c_str());
      else
        return Create<T>(Flux, LibererFlux, Controleur);
    }
    TCustomFormatter* CreerFichier(const TFichier& Fichier, IInterface* Controleur) const override {
      if constexpr (std::is_abstract_v<T>)
        AbstractError((this->ClassName() + ".CreateFichier").c_str());
      else
        return Create<T>(Fichier, Controleur);
    }
  };

  KZ_CLASSE(TCustomFormatter, TObjetInterfacable)
  KZ_INTERFACES(IFormatter)
 public:
  // Objects nested deeper than this in one LireObjet are refused (a damaged or hostile stream would
  // otherwise exhaust the call stack).
  static constexpr int32_t ProfondeurObjetsMaximale = 1000;

  // Over Flux; null Flux: a memory stream of its own, always freed with the formatter.
  explicit TCustomFormatter(TStream* Flux = nullptr, bool LibererFlux = false, IInterface* Controleur = nullptr);
  // CreateFichier: a missing file is created (fmCreate) and closed at once, then the file is opened
  // with Mode and owned. An existing file keeps its content; writing starts at its first byte and
  // does not shorten it. Errors of the platform stream (EFCreateError, EFOpenError) reach the caller.
  explicit TCustomFormatter(const TFichier& Fichier, IInterface* Controleur = nullptr);
  ~TCustomFormatter() override;

  bool LibererFlux() const { return FLibererFlux; }
  void SetLibererFlux(bool Valeur) { FLibererFlux = Valeur; }
  bool LeverExceptions() const { return FLeverExceptions; }
  void SetLeverExceptions(bool Valeur) { FLeverExceptions = Valeur; }
  TStream* Flux() const { return FFlux; }
  // The memory block of the stream when it is a memory stream, else null.
  uint8_t* GetMemoire();

  int64_t GetPosition() override;
  void SetPosition(int32_t Position) override;
  int64_t GetTaille() override;
  TStream* GetFlux() override { return FFlux; }
  bool GetLectureIncomplete() override { return FLectureIncomplete; }
  int64_t OctetsRestants() override;

  void EcrireObjet(TObject* Objet, TClassRef Format) override;
  TObject* LireObjet(TClassRef Format, TClassRef ClasseAttendue = nullptr) override;

 protected:
  bool FLectureIncomplete = false;

 private:
  TObject* LireObjetNomme(const std::string& Nom, TClassRef ClasseAttendue);

  bool FLibererFlux;
  bool FLeverExceptions = false;
  TStream* FFlux;
  int32_t FProfondeur = 0;
};

// The byte layout of the header comment; every typed operation goes through EcrireBrut and LireBrut.
class TBinaryFormatter : public TCustomFormatter {
  KZ_CLASSE(TBinaryFormatter, TCustomFormatter)
 public:
  using TCustomFormatter::TCustomFormatter;

  // A formatter of class T over a file; see TCustomFormatter's file constructor.
  template <class T = TBinaryFormatter>
  static T* CreateFichier(const std::string& NomFichier, uint16_t Mode, IInterface* Controleur = nullptr) {
    return Create<T>(TFichier{NomFichier, Mode}, Controleur);
  }

  int32_t EcrireTampon(const void* Buffer, int32_t Count) override { return EcrireBrut(Buffer, Count); }
  int32_t LireTampon(void* P, int32_t Count) override { return LireBrut(P, Count); }
  int32_t EcrireMemoire(const void* P, int32_t Count) override { return EcrireBrut(P, Count); }
  int32_t LireMemoire(void* P, int32_t Count) override { return LireBrut(P, Count); }
  int32_t EcrireBooleen(bool Valeur) override;
  int32_t LireBooleen(bool& Valeur) override;
  int32_t EcrireChar(char Valeur) override;
  int32_t LireChar(char& Valeur) override;
  int32_t EcrireShortInt(int8_t Valeur) override;
  int32_t LireShortInt(int8_t& Valeur) override;
  int32_t EcrireSmallInt(int16_t Valeur) override;
  int32_t LireSmallInt(int16_t& Valeur) override;
  int32_t EcrireInteger(int32_t Valeur) override;
  int32_t LireInteger(int32_t& Valeur) override;
  int32_t EcrireInt64(int64_t Valeur) override;
  int32_t LireInt64(int64_t& Valeur) override;
  int32_t EcrireByte(uint8_t Valeur) override;
  int32_t LireByte(uint8_t& Valeur) override;
  int32_t EcrireWord(uint16_t Valeur) override;
  int32_t LireWord(uint16_t& Valeur) override;
  int32_t EcrireCardinal(uint32_t Valeur) override;
  int32_t LireCardinal(uint32_t& Valeur) override;
  int32_t EcrireDouble(double Valeur) override;
  int32_t LireDouble(double& Valeur) override;
  int32_t EcrireExtended(double Valeur) override;
  int32_t LireExtended(double& Valeur) override;
  int32_t EcrireChaine(const std::string& Valeur) override;
  int32_t LireChaine(std::string& Valeur) override;
  int32_t EcrireChaineUnicode(const std::u16string& Valeur) override;
  int32_t LireChaineUnicode(std::u16string& Valeur) override;
  int64_t EcrireFlux(TStream* S) override;
  int64_t LireFlux(TStream* S) override;
  int32_t Reserve1() override { return 0; }
  int32_t Reserve2() override { return 0; }
  int32_t Reserve3() override { return 0; }

  // Count bytes to the stream; answers the number written.
  virtual int32_t EcrireBrut(const void* Buffer, int32_t Count);
  // Up to Count bytes from the stream into P; answers the number read and sets LectureIncomplete.
  virtual int32_t LireBrut(void* P, int32_t Count);

 private:
  // A short raw read or write: the flag, and the error when LeverExceptions is set.
  int32_t ConclureLecture(int32_t Lu, int64_t Demande);
  int32_t ConclureEcriture(int32_t Ecrit, int64_t Demande);
  template <class T>
  int32_t EcrireEntier(T Valeur);
  template <class T>
  int32_t LireEntier(T& Valeur);
};

}  // namespace kz
