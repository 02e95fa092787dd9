#pragma once
// The language choice and the language module.
//
// "Config.lng", taken from the data folder when it is there, else from the installation folders
// (platform/os/Repertoires.h), says which language module serves which language: lines "name=value"
// where the name is a language and country ("fr-FR"), a language ("fr") or "Defaut", and the value
// the module's file, looked up the same way; the first line whose name matches decides. A line "CheminMiseAJour=prefix"
// (not the first line) gives the address prefix from which the module is refreshed before it is loaded. Lines end in CR
// LF; a bare LF is taken as well. The file is read once (at most 1 MiB; missing or unreadable: empty) and kept until
// LibererConfigurationLangue.
//
// A language change loads the module as data (platform/os/Ressources.h), asks every subscriber in
// subscription order whether it accepts it, installs it as the resource module of every module of the
// program's module list, then tells the subscribers to switch. A refusal stops the change: the module
// is freed and every program module keeps the resource module it had (subscribers asked before keep
// what they prepared, uncommitted).
//
// Locales are POSIX names ("fr_FR.UTF-8"); the empty name is the user's locale (platform/os/Locale.h).
//
// Thread rules: a change runs on the thread that asks for it (the main thread); the subscriber list
// and the kept "Config.lng" text are guarded by locks. Subscribers do their own locking.
#include <cstdint>
#include <string>

#include "framework/ObjetInterfacable.h"
#include "localisation/Rapporteur.h"
#include "platform/os/Locale.h"
#include "platform/os/Ressources.h"

namespace kz {

class INotifiableChangementDeLangue : public virtual IInterface {
 public:
  KZ_IID("{5E0C7A2D-91B4-4F3E-8C6A-3D2B7F1E9A40}")
  // Whether the subscriber accepts Module; it prepares what it needs from it without switching yet.
  virtual bool PreparerChangementDeLangue(THandleModule Module) = 0;
  // Every subscriber accepted and Module is installed: switch to what was prepared.
  virtual void ValiderChangementDeLangue(THandleModule Module) = 0;
};

// A language module file on its way to being installed.
class TModuleDeRessources : public TObject {
  KZ_CLASSE(TModuleDeRessources, TObject)
 public:
  static constexpr int32_t DelaiMiseAJourMs = 30000;
  static constexpr uint64_t TailleMaxMiseAJour = 64u * 1024u * 1024u;

  TModuleDeRessources() = default;
  TModuleDeRessources(const std::string& NomFichier, TRapporteur Rapporteur);
  // Frees the module when the object still holds it.
  ~TModuleDeRessources() override;

  const std::string& NomFichier() const { return FNomFichier; }
  THandleModule Handle() const { return FHandle; }

  // Downloads Url followed by the module's file name (without folder) and puts the body in place of
  // the module file. Only a complete answer is taken: status 200, a Content-Length equal to the body,
  // within DelaiMs and TailleMax, a body that does not begin with "<!DOCTYPE" (an error page) and that
  // is a valid resource container. The new file is written beside the old one and renamed over it, so
  // that the module file is either the old one, byte for byte, or the whole new one. Reports the
  // outcome to the reporter (a failure, without a reporter, to the journal as a warning).
  bool MettreAJour(const std::string& Url, int32_t DelaiMs = DelaiMiseAJourMs, uint64_t TailleMax = TailleMaxMiseAJour);
  // The module's handle, loading the file first when the object holds none (0 when it cannot be
  // loaded: why is reported, to the reporter or, without one, to the journal as a warning). With
  // Detacher the handle becomes the caller's and the object holds none any more, so the
  // next call loads the file again.
  THandleModule Charger(bool Detacher);
  // Makes the module the resource module of every module of the program's module list: a resource
  // module each held before (other than the module itself) is freed; the first program module takes
  // the handle already loaded, each next one a handle of its own.
  void Installer();

 private:
  void Rapporter(const std::string& Texte) const {
    if (FRapporteur) FRapporteur(Texte);
  }
  // A failure is said once: to the reporter, or without one to the journal as a warning.
  void RapporterEchec(const std::string& Texte) const;

  std::string FNomFichier;
  TRapporteur FRapporteur;
  THandleModule FHandle = 0;
};

class TChangementDeLangue : public TClasseNonInstanciable {
  KZ_CLASSE(TChangementDeLangue, TClasseNonInstanciable)
 public:
  // Adds a subscriber at the end (True), or does nothing when it is already subscribed (False).
  static bool Abonner(INotifiableChangementDeLangue* Abonne);
  static void Desabonner(INotifiableChangementDeLangue* Abonne);
  // The whole change for a locale (empty: the user's). True when a module was loaded and every
  // subscriber accepted it.
  static bool ChangerLangue(const std::string& NomLocale, const TRapporteur& Rapporteur);
};

// The change with a given module file, refreshed first from the "CheminMiseAJour" address when
// "Config.lng" gives one (a failed refresh does not stop the change). The refresh writes the module
// into the data folder; when it fails and the data folder has no copy, the given file is loaded.
bool ChargerModuleDeLangue(const std::string& NomFichier, const TRapporteur& Rapporteur);
// The module chosen for a locale (empty: the user's): the value of the first matching line of
// "Config.lng" in the data folder when it is there, else in the installation folders, else (to be
// reported missing) in the data folder; empty when no line matches.
void NomModuleDeLangue(const std::string& NomLocale, std::string& NomFichier);
// Why no module could be loaded for a locale, naming the file and the folders looked in (for the
// message that the installation is incomplete).
std::string DiagnosticModuleDeLangue(const std::string& NomLocale = std::string());
// The "CheminMiseAJour" value of "Config.lng", empty when absent.
void CheminMiseAJour(std::string& Chemin);

// The two readings of a "Config.lng" text, apart from the file. ChoisirModuleDeLangue answers False
// when no line matches.
bool ChoisirModuleDeLangue(const std::string& Configuration, const TNomLocale& Locale, std::string& Valeur);
void ExtraireCheminMiseAJour(const std::string& Configuration, std::string& Chemin);

// The "Config.lng" text as kept; LibererConfigurationLangue forgets it, so that the next use reads the
// file again (the module's finalisation, and tests).
std::string ConfigurationLangue();
void LibererConfigurationLangue();

}  // namespace kz
