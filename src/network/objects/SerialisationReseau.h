#pragma once
// The format classes of the network layer: which face of an object goes into the binary object stream
// (Formatter.h). The stream writes an object as its class name, the format class's name, then what the
// format class writes; the reader takes the format from the stream, so a writer may choose a format
// (for example to send only an identity) without any agreement beyond the class-name registry.
//
//   format class            the object answers        and the format calls
//   TFSModeRequete          IFSModeRequete            EcrireRequete / LireRequete
//   TFSModeReponse          IFSModeReponse            EcrireReponse / LireReponse
//   TFSDeclarationObjet     IFSDeclarationObjet       EcrireDeclaration / LireDeclaration
//   TFSObjetParReference    IFSObjetParReference      EcrireReference / LireReference
//   TFSContenuObjet         IFSContenuObjet           EcrireContenu / LireContenu
//
// An object that does not answer the format's interface is written as nothing (its class name and the
// format's name only) and read as nothing.
#include "framework/Formatter.h"
#include "framework/Serialisation.h"

namespace kz {

class IFSModeRequete : public virtual IInterface {
 public:
  KZ_IID("{996E4361-DF3D-42FD-82F5-9656048B55F3}")
  virtual void EcrireRequete(IFormatter* Formatter) = 0;
  virtual void LireRequete(IFormatter* Formatter) = 0;
};

class IFSModeReponse : public virtual IInterface {
 public:
  KZ_IID("{A8AC5D7E-55D8-4FDD-A093-77EE9A12AF22}")
  virtual void EcrireReponse(IFormatter* Formatter) = 0;
  virtual void LireReponse(IFormatter* Formatter) = 0;
};

class IFSDeclarationObjet : public virtual IInterface {
 public:
  KZ_IID("{172D96E9-5178-47D6-B241-3A8380A8679F}")
  virtual void EcrireDeclaration(IFormatter* Formatter) = 0;
  virtual void LireDeclaration(IFormatter* Formatter) = 0;
};

class IFSObjetParReference : public virtual IInterface {
 public:
  KZ_IID("{10B668D8-8FE3-49E0-B890-97FB53B1254A}")
  virtual void EcrireReference(IFormatter* Formatter) = 0;
  virtual void LireReference(IFormatter* Formatter) = 0;
};

class IFSContenuObjet : public virtual IFSObjetParReference {
 public:
  KZ_IID("{27537A10-2366-48AA-8E6D-2BB0092A9C05}")
  virtual void EcrireContenu(IFormatter* Formatter) = 0;
  virtual void LireContenu(IFormatter* Formatter) = 0;
};

// Reading a new object in the request, response and declaration formats: a blank instance of Classe,
// read through the format's interface when it answers it, then its AfterConstruction; freed if any of
// it raises. The caller owns the result.
class TFSModeRequete : public TCustomFormatSerialisation {
  KZ_CLASSE(TFSModeRequete, TCustomFormatSerialisation)
 public:
  static void Ecrire(TObject* Objet, IInterface* Formatter);
  static void Lire(TObject* Objet, IInterface* Formatter);
  static TObject* LireNouvelObjet(TClassRef Classe, IInterface* Formatter);
};

class TFSModeReponse : public TCustomFormatSerialisation {
  KZ_CLASSE(TFSModeReponse, TCustomFormatSerialisation)
 public:
  static void Ecrire(TObject* Objet, IInterface* Formatter);
  static void Lire(TObject* Objet, IInterface* Formatter);
  static TObject* LireNouvelObjet(TClassRef Classe, IInterface* Formatter);
};

class TFSDeclarationObjet : public TCustomFormatSerialisation {
  KZ_CLASSE(TFSDeclarationObjet, TCustomFormatSerialisation)
 public:
  static void Ecrire(TObject* Objet, IInterface* Formatter);
  static void Lire(TObject* Objet, IInterface* Formatter);
  static TObject* LireNouvelObjet(TClassRef Classe, IInterface* Formatter);
};

// By reference: the writer writes the object's reference (EcrireReference). The reader makes a blank
// temporary of Classe, reads it with its own Deserialiser in this format, and answers the object
// registered under the temporary's network identifier (TGestionnaireIdentificationReseau), null when
// there is none or when Classe is not a network object; the temporary is given the null identifier
// and freed, and no registration changes. The answer is NOT owned by the caller: it is the shared
// object itself.
class TFSObjetParReference : public TCustomFormatSerialisation {
  KZ_CLASSE(TFSObjetParReference, TCustomFormatSerialisation)
 public:
  static void Ecrire(TObject* Objet, IInterface* Formatter);
  static void Lire(TObject* Objet, IInterface* Formatter);
  static TObject* LireNouvelObjet(TClassRef Classe, IInterface* Formatter);

 protected:
  // The registered object of the identity read (see above).
  static TObject* LireObjetReference(TClassRef Classe, IFormatter* Formatter);
};

// By reference, then the content: the writer writes EcrireContenu (the identity the reader's
// Deserialiser expects, then the content); the reader finds the registered object as by reference
// and lets it read the content that follows into itself (LireContenu). Since the content's length is
// not known, a content that no registered object can read leaves the rest of the stream unreadable:
// that is refused with EReadError.
class TFSContenuObjet : public TFSObjetParReference {
  KZ_CLASSE(TFSContenuObjet, TFSObjetParReference)
 public:
  static void Ecrire(TObject* Objet, IInterface* Formatter);
  static void Lire(TObject* Objet, IInterface* Formatter);
  static TObject* LireNouvelObjet(TClassRef Classe, IInterface* Formatter);
};

// The formatter behind the interface a format class receives; EInvalidCast when it is not one.
IFormatter* FormatterDe(IInterface* Formatter);

}  // namespace kz
