/*
 * Raises EAbstractError, naming the abstract operation that was reached.
 */
#include "platform/rtl/SysUtils.h"

namespace kz {

void AbstractError(const char* Operation) { throw EAbstractError(std::string("Erreur abstraite : ") + Operation); }

}  // namespace kz
