/*
 * Shares one opening of a base's control file among nested callers by counting them. Ouvrir tries
 * the file at once and then, if asked, behind a wait; both successes end in ApresOuverture, the
 * one place where the count leaves zero. Fermer undoes one opening or all of them.
 * NiveauOuvertureBase and ErreurLectureBase are program-wide, so they are shared with code outside
 * this object.
 */
#include "network/netbase/NetControleBase.h"

#include "database/TypesDatabase.h"
#include "network/netbase/ApplicationNetBases.h"
#include "network/netbase/NetBase.h"
#include "network/netbase/TextesNetBases.h"
#include "network/objects/FichierReseau.h"
#include "platform/os/ServiceMessages.h"

namespace kz {

TypeEventId EvtControleBaseOuverte = 0;
TypeEventId EvtControleBaseFermee = 0;

void InitialiserEvenementsControleBase() {
  EvtControleBaseOuverte = TObjetAbonnant::NouvelEventId();
  EvtControleBaseFermee = TObjetAbonnant::NouvelEventId();
}

KZ_IMPLEMENTER_CLASSE(TNetControleBase)

void* TNetControleBase::GetInterface(const TGUID& Guid) {
  if (void* Trouvee = detail::TrouverInterface<IControleBase, INetFichierParametres>(this, Guid)) return Trouvee;
  return TNetFichier::GetInterface(Guid);
}

TErreur* TNetControleBase::LireParametres(IFormatter* Formatter, int32_t Nombre) {
  (void)Formatter;
  (void)Nombre;
  return nullptr;
}

TErreur* TNetControleBase::EcrireParametres(IFormatter* Formatter, int32_t Nombre) {
  (void)Formatter;
  (void)Nombre;
  return nullptr;
}

void TNetControleBase::OuvrirFichierControle(uint8_t Mode, bool Creer, bool Retenter) {
  SetFichierReseau(Create<TFichierReseau>(GetNomFichier(), Retenter, false, Creer, nullptr, Mode));
}

void TNetControleBase::ApresOuverture() {
  // FJournalisee has to be set before the first Ouvrir for the parameters to be read, since nested
  // openings don't come through here.
  if (ParametresALire() && FJournalisee && !LectureParametresInhibee)
    LireParametres(GetFichierReseau()->GetFormatter(), MaxInt);
  ++FNombreOuvertures;
  Declencher(EvtControleBaseOuverte, static_cast<TObject*>(this));
}

void TNetControleBase::Ouvrir(bool Attendre, uint8_t Mode, uint8_t Niveau) {
  if (FInhibee) return;
  // The level never drops while the base is open: with 3 in force, a request for 1 stays at 3.
  if (Niveau < NiveauOuvertureBase) Niveau = NiveauOuvertureBase;
  NiveauOuvertureBase = Niveau;
  if (FNombreOuvertures > 0) {
    ++FNombreOuvertures;
    return;
  }
  ErreurLectureBase = false;
  try {
    OuvrirFichierControle(Mode, true, false);
  } catch (const std::exception&) {
    return;
  }
  // A refusal can also show as a null network file instead of an exception; only that case goes on
  // to the wait.
  if (GetFichierReseau()) {
    ApresOuverture();
    return;
  }
  if (!Attendre) return;
  if (FichierEnLectureSeule(GetNomFichier()))
    AfficherMessage(true, TexteNetbasesV() + "\r\n" + TexteNetbasesVe() + "\r\n" + TexteNetbasesp(), std::string(),
                    GM_Information, BM_OK, nullptr, 0, 0, 0, true);
  // Bounded: the wait gives up rather than hold the program's one thread.
  const bool Ouvert = AttendreOuvertureBase(TexteNetbasesVeu(), [&] {
    try {
      OuvrirFichierControle(Mode, false, true);
    } catch (const std::exception&) {
      return false;
    }
    return GetFichierReseau() != nullptr;
  });
  if (Ouvert) ApresOuverture();
}

void TNetControleBase::Fermer(bool Tout) {
  if (FInhibee || FNombreOuvertures == 0) return;
  if (Tout || FNombreOuvertures == 1) NiveauOuvertureBase = 0;
  // Going from 2 to 1 runs the hook while the control file is still open.
  if (FNombreOuvertures == 2 && !ErreurLectureBase) FermetureBase();
  if (Tout || FNombreOuvertures == 1) {
    TNetFichier::Fermer();
    // The count is lowered after this event, so its subscribers still see EstOuverte true.
    Declencher(EvtControleBaseFermee, static_cast<TObject*>(this));
  }
  FNombreOuvertures = Tout ? 0 : FNombreOuvertures - 1;
}

}  // namespace kz
