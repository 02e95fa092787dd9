#pragma once
// The interfaces of a network file (NetFichier.h): one disk file of a network base, the data objects
// stored in it, and its reading, writing and verification through a network formatter.
//
// Every operation that can fail returns an error chain (null on success). Source and Destination of
// Lire, Ecrire and Verifier are optional formatters: when given, the whole file travels as one nested
// stream inside them instead of going to disk.
#include <cstdint>
#include <functional>
#include <string>

#include "framework/Formatter.h"

namespace kz {

class TErreur;
class TNetBase;
class TFichierReseau;
class TCustomNetDonnee;

class INetFichier : public virtual IInterface {
 public:
  KZ_IID("{2383A4CD-9EA5-4F6E-8BBD-B02975A063AF}")
  // The extension (with its dot); the file name takes it in place of its own.
  virtual void SetExtension(const std::string& Extension) = 0;
  virtual std::string GetExtension() = 0;
  virtual std::string GetNomFichier() = 0;
  // Names the file after Nom (see TNetFichier).
  virtual TErreur* DefinirNomFichier(const std::string& Nom, bool PrendreExtension) = 0;
  virtual bool Existe() = 0;
  // True when the file does not exist or was deleted.
  virtual bool Supprimer() = 0;
  // The open formatter, null while the file is closed. The file owns what it is given.
  virtual TFichierReseau* GetFichierReseau() = 0;
  virtual void SetFichierReseau(TFichierReseau* Fichier) = 0;
  virtual TNetBase* GetBase() = 0;
  virtual int32_t NombreDonnees() = 0;
  // Null when Indice is not below the count.
  virtual TCustomNetDonnee* Donnee(int32_t Indice) = 0;
  // Copies the disk file to its sibling of that extension.
  virtual TErreur* CopierVersExtension(const std::string& Extension) = 0;
  // Hands the file's stream (opened for the call when closed), respectively its name, to Cible.
  virtual TErreur* TransmettreFlux(const std::function<void(TStream*)>& Cible) = 0;
  virtual void TransmettreNom(const std::function<void(const std::string&)>& Cible) = 0;
  virtual TErreur* Creer() = 0;
  // Mode 1: read-write, exclusive; otherwise read, others may not write.
  virtual TErreur* Ouvrir(uint8_t Mode, bool Retenter) = 0;
  virtual void Fermer() = 0;
  virtual int64_t Taille() = 0;
  virtual TErreur* Lire(IFormatter* Source, bool SignalerEchecOuverture) = 0;
  virtual TErreur* Ecrire(IFormatter* Destination) = 0;
  virtual TErreur* Verifier(IFormatter* Source) = 0;
};

// A file that keeps parameters of its own after the header. Nothing of the framework implements it;
// the header reading and writing of the database layout and the opening of a base's control file
// call it when the file answers it.
class INetFichierParametres : public virtual INetFichier {
 public:
  KZ_IID("{1897C092-033C-4D61-ABE9-1490655F7CED}")
  // Whether the control file's opening reads the parameters.
  virtual bool ParametresALire() = 0;
  // Nombre: how many parameters at most (MaxInt in every call of the framework).
  virtual TErreur* LireParametres(IFormatter* Formatter, int32_t Nombre) = 0;
  virtual TErreur* EcrireParametres(IFormatter* Formatter, int32_t Nombre) = 0;
};

}  // namespace kz
