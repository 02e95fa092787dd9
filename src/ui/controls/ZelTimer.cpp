#include "ui/controls/ZelTimer.h"

namespace kz {

KZ_IMPLEMENTER_CLASSE(TZelTimer)

}  // namespace kz
