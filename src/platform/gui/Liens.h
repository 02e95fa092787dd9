#pragma once
// Links opened with the desktop's own handler (the web browser, the mail program). The layer opens what
// it is given: the caller decides which links may open (only web and mail links in this system).
// Tests install an opener of their own. Main thread only.
#include <functional>
#include <string>

namespace kz {

// Opens Url (Windows-1252); False when the desktop refused it.
bool OuvrirLien(const std::string& Url);

using TOuvreurLiens = std::function<bool(const std::string& Url)>;
// Replaces the opener (empty: the desktop's again); answers the one it replaces.
TOuvreurLiens DefinirOuvreurLiens(TOuvreurLiens Ouvreur);

}  // namespace kz
