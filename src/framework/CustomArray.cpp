/*
 * Gathers the throws shared by the array code, so that a bad cast, a damaged stream or exhausted
 * memory raises one exception class each.
 */
#include "framework/CustomArray.h"

#include <string>

#include "framework/TemplateArrayFormes.h"

namespace kz {

KZ_IMPLEMENTER_CLASSE(TCustomArray)

namespace detail {

void TranstypageTableauIncorrect() { throw EInvalidCast("Transtypage de classe incorrect"); }

void FluxTableauInvalide(const char* Quoi) { throw EReadError(std::string("Tableau invalide dans le flux : ") + Quoi); }

void MemoireInsuffisante() { throw EOutOfMemory("Mémoire insuffisante"); }

}  // namespace detail

}  // namespace kz
