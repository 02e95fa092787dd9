#include "ui/controls/Times.h"

#include "platform/rtl/Modules.h"

namespace kz {

char SeparateurDecimalTimes = 0;
char SeparateurPoint = 0;
const char* UniteMinutes = "";
char UniteSecondes = 0;

void InitialiserModuleTimes() {
  MessageDebug("Initialisation du module Times.");
  // The program's settings are French, fixed (Format.h): the decimal separator is the comma.
  SeparateurDecimalTimes = ',';
  SeparateurPoint = '.';
  UniteMinutes = "mn";
  UniteSecondes = 's';
}

}  // namespace kz
