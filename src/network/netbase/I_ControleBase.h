#pragma once
// The control of a network base's opening (NetControleBase.h): an open counter and three flags.
// Inhibee turns Ouvrir and Fermer into no-operations and stops data objects from saving; Journalisee
// lets data objects append their modification commands and the opening read the parameters;
// IndicateurLecture is cleared for the duration of a read. A flag stays set until changed.
#include <cstdint>

#include "framework/ObjetInterfacable.h"

namespace kz {

class IControleBase : public virtual IInterface {
 public:
  KZ_IID("{1CD102C6-5150-4AA3-910F-4811F606704D}")
  virtual int32_t NombreOuvertures() = 0;
  // The counter is above 0.
  virtual bool EstOuverte() = 0;
  virtual bool GetInhibee() = 0;
  virtual void SetInhibee(bool Valeur) = 0;
  virtual bool GetIndicateurLecture() = 0;
  virtual void SetIndicateurLecture(bool Valeur) = 0;
  virtual bool GetJournalisee() = 0;
  virtual void SetJournalisee(bool Valeur) = 0;
  virtual void Ouvrir(bool Attendre, uint8_t Mode, uint8_t Niveau) = 0;
  virtual void Fermer(bool Tout) = 0;
};

}  // namespace kz
