#pragma once
// The system's reason for an error number (errno), as Windows-1252 text like every other string: the
// one way a system error becomes text for a message, a box or the log.
//
// The reason is the system's French one wherever the machine has it (the C library's translations and
// a French locale generated, as "locale -a" lists them), whatever locale the program runs under;
// elsewhere the system's own untranslated text. A character that Windows-1252 lacks comes out as "?".
// Any thread.
#include <string>

namespace kz {

std::string SysErrorMessage(int Erreur);

}  // namespace kz
