#pragma once
// Scrambled strings of fixed length: the passwords (MotDePasse.h) and logins (Login.h) that the user
// directory keeps in its file and sends on the wire. The other programs of the suite decode what this
// one encodes, so the layout below never changes.
//
// Encoded layout, L being the class's LongueurCodee:
//   bytes 0-3        the salt S, drawn from the clock and the class's default key
//   bytes 4..L+3     the clear text, one NUL, then the day number of the clock six times in decimal,
//                    cut to L bytes and scrambled with S as key (TEncryption, Cryptage.h)
// The whole is L + 4 bytes, shorter only when text, NUL and digits are shorter than L (an empty login
// gives 35 bytes while day numbers have five digits). A text of L bytes or more keeps its first L
// bytes and no NUL. Decoding needs only the algorithm and the generator's start values: the form is
// reversible by design, since the protocol's keys are made from the clear password. It hides text
// from casual reading; it is not encryption.
//
// The default keys are settings (framework/CatalogueParametres.h: CleCodageParDefaut for this class and
// TMotDePasse, CleLoginParDefaut for TLogin), read checked through LireParametreTexte (VCLRegis.h): a
// value missing, unreadable, not a text or not exactly four bytes long gives the built-in key, the
// setting's default, with a warning for a value set aside. The controller holds what its start read
// for the run (RetenirParametresTexte); elsewhere they are read at each encoding.
//
// Serialised form (Formatter.h): the length of Code as a Cardinal, then its bytes as they are.
//
// Main thread only: encoding and decoding use the program's shared generator.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "framework/CatalogueParametres.h"
#include "framework/Comparable.h"
#include "framework/Serialisation.h"

namespace kz {

class TCustomCodage : public TCustomSerializable, public IComparable {
 public:
  // The class-level operations, reached through a class reference (Classe<T>(), ClasseCodage()).
  struct TMetaclasse : TClass {
    using TClass::TClass;
    // The length L of the text part.
    virtual int32_t LongueurCodee() const = 0;
    // The encoded form of Texte. Cle: four bytes, or empty for the class's default key; another
    // length is cut or padded with zeros to four bytes.
    virtual std::string Encoder(const std::string& Texte, const std::string& Cle) const = 0;
    // The clear text of an encoded form: empty for an empty or too short Code, otherwise the text part
    // unscrambled up to its first NUL. Any bytes are accepted; what was never encoded decodes to
    // whatever the unscrambling gives.
    virtual std::string Decoder(const std::string& Code) const = 0;
  };
  template <class T, class Base = TMetaclasse>
  struct TMetaclasseDe : TCustomSerializable::TMetaclasseDe<T, Base> {
    using TCustomSerializable::TMetaclasseDe<T, Base>::TMetaclasseDe;
    int32_t LongueurCodee() const override { return T::LongueurCodee(); }
    std::string Encoder(const std::string& Texte, const std::string& Cle) const override {
      return T::Encoder(*this, Texte, Cle);
    }
    std::string Decoder(const std::string& Code) const override { return T::Decoder(*this, Code); }
  };

  KZ_CLASSE(TCustomCodage, TCustomSerializable)
  KZ_INTERFACES(IComparable)
 public:
  // The setting of this class's default key.
  static constexpr const TParametreStockeTexte& ParametreCleParDefaut = CatalogueParametres::CleCodageParDefaut;

  // Blank: an empty Code, which decodes to the empty text (the state the object stream fills).
  TCustomCodage() = default;
  // Code := the encoding of Texte with the default key.
  explicit TCustomCodage(const std::string& Texte) : TCustomCodage(Texte, StaticClass()) {}

  // The class-level operations of class T, or of the object's own class.
  template <class T>
  static const TMetaclasse& Classe() {
    return Metaclasse<TMetaclasse>(T::StaticClass());
  }
  const TMetaclasse& ClasseCodage() const { return Metaclasse<TMetaclasse>(ClassType()); }

  // The class-level operations as this class defines them; Classe is the class they are called on
  // (Delphi's Self), through which Encoder reaches LongueurCodee.
  static int32_t LongueurCodee() { return 12; }
  static std::string Encoder(const TMetaclasse& Classe, const std::string& Texte, const std::string& Cle);
  static std::string Decoder(const TMetaclasse& Classe, const std::string& Code);
  // This class's default key: the setting, or the built-in key.
  static std::string CleParDefaut();

  const std::string& Code() const { return FCode; }
  // The clear text, decoded afresh by the object's own class.
  void GetTexte(std::string& Resultat) const { Resultat = Texte(); }
  std::string Texte() const { return ClasseCodage().Decoder(FCode); }
  // Code := the encoding of Texte with the default key.
  void SetTexte(const std::string& Texte);
  // Takes an encoded text as it is, without decoding it.
  void AffecterCode(const std::string& Code);
  // Code gets L + 4 bytes: bytes 0..DernierIndice of Tampon, zeros after. DernierIndice is cut to
  // L + 3 and to the last byte of Tampon; a negative one copies nothing.
  void ChargerCode(std::span<const uint8_t> Tampon, int32_t DernierIndice);

  void Serialiser(IFormatter* Formatter, TClassRef Format) override;
  // A length beyond the bytes left raises EReadError (VerifierNombreLu) before anything is sized; a
  // truncated length gives an empty code and a short read.
  void Deserialiser(IFormatter* Formatter, TClassRef Format) override;

  // Compares the two clear texts, letter case counting, in the locale's order (Collation.h).
  // Autre must be a TCustomCodage: otherwise, null included, EInvalidCast. Critere is not used.
  int8_t Comparer(TObject* Autre, uintptr_t Critere) override;

 protected:
  // Code := the encoding of Texte by Classe, the class being made.
  TCustomCodage(const std::string& Texte, const TClass& Classe);
  // A default key read from its setting (LireParametreTexte); the setting's default when the value is
  // missing, not a text or not four bytes long.
  static std::string LireCleParDefaut(const TParametreStockeTexte& Parametre);

 private:
  std::string FCode;
};

// The module's initialisation: registers TCustomCodage with the class-name registry.
void InitialiserCodage();

}  // namespace kz
