#pragma once
// Links opened with the desktop's own handler (the web browser, the mail program). The layer opens what
// it is given: the caller decides which links may open (only web and mail links in this system).
// Tests install an opener of their own. Main thread only.
#include <functional>
#include <string>

namespace kz {

// Opens Url (Windows-1252); False when the desktop refused it (nothing on this machine opens it). The
// desktop's opener (xdg-open) is started with its output and its errors sent nowhere: what it writes
// would reach the program's log raw, without its time and level.
bool OuvrirLien(const std::string& Url);
// The box that says a link the user clicked could not be opened, and gives its address to be opened
// by hand.
void DireLienNonOuvert(const std::string& Url);
// OuvrirLien, then that box when the link could not be opened; answers whether it opened.
bool OuvrirLienOuDire(const std::string& Url);

using TOuvreurLiens = std::function<bool(const std::string& Url)>;
// Replaces the opener (empty: the desktop's again); answers the one it replaces.
TOuvreurLiens DefinirOuvreurLiens(TOuvreurLiens Ouvreur);

}  // namespace kz
