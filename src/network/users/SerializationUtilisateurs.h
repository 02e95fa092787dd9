#pragma once
// The network forms of users and user profiles, and the serialisers that write and read them. Each
// serialiser owns a binary formatter over a memory stream of its own (Formatter.h), into which it
// writes one record, or into which it copies what it is given to read.
//
// TSerializationTypeUtilisateur (the directory's changes to the connected programs), in order:
//   Ident u32 | Nom, Code, Login: string (i32 length, bytes) | password: u32 length, scrambled bytes |
//   MotDePasseModifiable u8 | TexteLibre string | AdministrateurPotentiel u8
// TSerializationTypeUtilisateurCrypte (a user both ways between the controller and its clients):
//   Ident u32 | Nom, Code, Login: u32 length, TLogin scrambled bytes | password: u32 length,
//   TMotDePasse scrambled bytes | MotDePasseModifiable u8 | TexteLibre string | AdministrateurPotentiel u8
// TSerializationTypeGroupeUtilisateursCrypte (a user profile both ways):
//   Ident u32 | Nom: u32 length, TLogin scrambled bytes | Genre u16 | 256 rights bytes (1 granted,
//   0 not; byte 0 always 0) | DeconnexionAutomatique u8 | DelaiDeconnexion u32
//
// Reading what a peer sent: every length is checked against the bytes that are there, and the read
// raises EReadError for a length beyond them, a negative string length, a Genre above 255 or data cut
// short; nothing read is then kept. TexteLibre is cut to 20 characters; right 0 is never granted.
//
// Main thread only.
#include <cstdint>
#include <string>

#include "framework/Formatter.h"
#include "framework/Login.h"
#include "framework/MotDePasse.h"
#include "network/users/TypesBaseUtilisateurs.h"

namespace kz {

// A user with its texts scrambled. Nom, Code and Login are TLogin scrambled texts, MotDePasse a
// TMotDePasse one; each is held as its scrambled text.
struct TypeUtilisateurCrypte {
  uint32_t Ident = 0;
  std::string Nom;
  std::string Code;
  std::string Login;
  std::string MotDePasse;
  uint8_t MotDePasseModifiable = 0;
  ShortString<20> TexteLibre;
  uint8_t AdministrateurPotentiel = 0;
};

// A user profile with its name scrambled (a TLogin scrambled text).
struct TypeGroupeUtilisateursCrypte {
  uint32_t Ident = 0;
  std::string Nom;
  uint8_t Genre = 0;
  TypeDroits Droits;
  uint8_t DeconnexionAutomatique = 0;
  uint32_t DelaiDeconnexion = 0;
};

// Conversions. To the scrambled forms: the texts encoded with TLogin's default key, the password's
// scrambled text copied as it is. Back: the texts decoded and cut to 32, 3 and 30 characters (the
// login is the decoded login), the password copied as it is; the fields of the destination that the
// network form does not carry (Marque) are left as they are.
TypeUtilisateurCrypte ConvertirUtilisateurEnCrypte(const TypeUtilisateur& aUtilisateur);
void ConvertirCrypteEnUtilisateur(const TypeUtilisateurCrypte& aCrypte, TypeUtilisateur& aUtilisateur);
TypeGroupeUtilisateursCrypte ConvertirGroupeEnCrypte(const TypeGroupeUtilisateurs& aGroupe);
void ConvertirCrypteEnGroupe(const TypeGroupeUtilisateursCrypte& aCrypte, TypeGroupeUtilisateurs& aGroupe);

class TFormatterUtilisateur : public TBinaryFormatter {
  KZ_CLASSE(TFormatterUtilisateur, TBinaryFormatter)
 public:
  using TBinaryFormatter::TBinaryFormatter;
};

class TFormatterGroupeUtilisateursCrypte : public TBinaryFormatter {
  KZ_CLASSE(TFormatterGroupeUtilisateursCrypte, TBinaryFormatter)
 public:
  using TBinaryFormatter::TBinaryFormatter;
};

// What the three serialisers share: the formatter and its memory stream.
class TSerializationBaseUtilisateurs : public TObject {
  KZ_CLASSE(TSerializationBaseUtilisateurs, TObject)
 public:
  ~TSerializationBaseUtilisateurs() override;
  TSerializationBaseUtilisateurs(const TSerializationBaseUtilisateurs&) = delete;
  TSerializationBaseUtilisateurs& operator=(const TSerializationBaseUtilisateurs&) = delete;

  // The memory stream the formatter writes to and reads from; owned by the formatter.
  TStream* Flux() const { return FFormatter->Flux(); }
  // The bytes written (or copied in to be read).
  std::string Donnees() const;

 protected:
  explicit TSerializationBaseUtilisateurs(TCustomFormatter* Formatter);
  TCustomFormatter& Formatter() const { return *FFormatter; }
  // Empties the stream before a record is written.
  void Vider();
  // Copies aFlux whole into the stream, positioned at its start for reading.
  void Charger(TStream* aFlux);
  // Raises EReadError when a read came up short.
  void VerifierLecture() const;

 private:
  TCustomFormatter* FFormatter;
};

class TSerializationTypeUtilisateur : public TSerializationBaseUtilisateurs {
  KZ_CLASSE(TSerializationTypeUtilisateur, TSerializationBaseUtilisateurs)
 public:
  TSerializationTypeUtilisateur();
  ~TSerializationTypeUtilisateur() override;

  // Writes the user (its texts in clear, its password scrambled) in place of what the stream held.
  void Ecrire(const TypeUtilisateur& aUtilisateur);

 private:
  TMotDePasse* FMotDePasse;
};

class TSerializationTypeUtilisateurCrypte : public TSerializationBaseUtilisateurs {
  KZ_CLASSE(TSerializationTypeUtilisateurCrypte, TSerializationBaseUtilisateurs)
 public:
  TSerializationTypeUtilisateurCrypte();
  ~TSerializationTypeUtilisateurCrypte() override;

  void Ecrire(const TypeUtilisateurCrypte& aUtilisateur);
  // Copies aFlux whole, then reads one user from it into this object (see the header comment).
  void Lire(TStream* aFlux);
  // What the last Lire read, the scrambled texts as they are.
  void Copier(TypeUtilisateurCrypte& aUtilisateur) const;

 private:
  TLogin* FNom;
  TLogin* FCode;
  TLogin* FLogin;
  TMotDePasse* FMotDePasse;
  TypeUtilisateurCrypte FLu;
};

class TSerializationTypeGroupeUtilisateursCrypte : public TSerializationBaseUtilisateurs {
  KZ_CLASSE(TSerializationTypeGroupeUtilisateursCrypte, TSerializationBaseUtilisateurs)
 public:
  TSerializationTypeGroupeUtilisateursCrypte();
  ~TSerializationTypeGroupeUtilisateursCrypte() override;

  void Ecrire(const TypeGroupeUtilisateursCrypte& aGroupe);
  void Lire(TStream* aFlux);
  void Copier(TypeGroupeUtilisateursCrypte& aGroupe) const;

 private:
  TLogin* FNom;
  TypeGroupeUtilisateursCrypte FLu;
};

}  // namespace kz
