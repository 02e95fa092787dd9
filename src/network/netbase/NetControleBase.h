#pragma once
// The control of a network base's opening: a network file of the base (its control file) that keeps
// an open counter and the three flags of IControleBase, and may keep parameters after its header
// (INetFichierParametres). The base answers IControleBase through it; its data objects journal their
// commands only while it is open and Journalisee.
//
// Opening (Ouvrir) raises NiveauOuvertureBase to the level asked; the first opening opens the control
// file (creating it when missing) and reads its parameters when it keeps some, the next ones only
// count. Closing (Fermer) counts down and closes the file with the last one. A control file that the
// system refuses is not reported: the counter stays where it was.
//
// Main thread only.
#include <cstdint>
#include <string>

#include "network/netbase/I_ControleBase.h"
#include "network/netbase/NetFichier.h"

namespace kz {

// Raised by the control file (data: the control file) when it opens and when it closes.
extern TypeEventId EvtControleBaseOuverte;
extern TypeEventId EvtControleBaseFermee;
void InitialiserEvenementsControleBase();

class TNetControleBase : public TNetFichier, public IControleBase, public INetFichierParametres {
  KZ_CLASSE(TNetControleBase, TNetFichier)
 public:
  TNetControleBase() = default;
  TNetControleBase(TNetBase* Base, const std::string& Extension, TClassRef ClasseFormatter)
      : TNetFichier(Base, Extension, ClasseFormatter) {}

  void* GetInterface(const TGUID& Guid) override;

  // --- IControleBase

  int32_t NombreOuvertures() override { return FNombreOuvertures; }
  bool EstOuverte() override { return FNombreOuvertures > 0; }
  bool GetInhibee() override { return FInhibee; }
  void SetInhibee(bool Valeur) override { FInhibee = Valeur; }
  bool GetIndicateurLecture() override { return FIndicateurLecture; }
  void SetIndicateurLecture(bool Valeur) override { FIndicateurLecture = Valeur; }
  bool GetJournalisee() override { return FJournalisee; }
  void SetJournalisee(bool Valeur) override { FJournalisee = Valeur; }
  // Nothing while Inhibee (NiveauOuvertureBase included). When the file cannot be opened at once and
  // Attendre is set: a read-only file is reported, then the opening is tried again behind the wait
  // screen ("netbasesVeu", AttendreOuvertureBase) until it succeeds or the wait gives up.
  void Ouvrir(bool Attendre, uint8_t Mode, uint8_t Niveau) override;
  // Nothing while Inhibee or closed. Tout closes whatever the counter.
  void Fermer(bool Tout) override;

  // --- INetFichierParametres: no parameters here.

  bool ParametresALire() override { return false; }
  TErreur* LireParametres(IFormatter* Formatter, int32_t Nombre) override;
  TErreur* EcrireParametres(IFormatter* Formatter, int32_t Nombre) override;

  // INetFichier's own Ouvrir and Fermer stay reachable under these names.
  TErreur* OuvrirFichier(uint8_t Mode, bool Retenter) { return TNetFichier::Ouvrir(Mode, Retenter); }
  void FermerFichier() { TNetFichier::Fermer(); }

 protected:
  // The closing hook, run when the second-to-last opening closes and the last read did not fail.
  virtual void FermetureBase() {}
  // Opens the control file on its name (read-write exclusive for Mode 1, else read) and attaches the
  // open formatter; the system's error reaches the caller.
  virtual void OuvrirFichierControle(uint8_t Mode, bool Creer, bool Retenter);

 private:
  // The file's own Ouvrir and Fermer, reached through OuvrirFichier and FermerFichier only.
  using TNetFichier::Fermer;
  using TNetFichier::Ouvrir;
  // After a successful opening: parameters, counter, event.
  void ApresOuverture();

  int32_t FNombreOuvertures = 0;
  bool FInhibee = false;
  bool FIndicateurLecture = false;
  bool FJournalisee = false;
};

}  // namespace kz
