#pragma once
// Links opened with the desktop's own handler (the web browser, the mail program). The layer opens what
// it is given: the caller decides which links may open (only web and mail links in this system).
// Tests install an opener of their own. Main thread only.
#include <functional>
#include <string>

namespace kz {

// Opens Url (Windows-1252). The desktop's opener (xdg-open), when this machine has one, is run without
// a shell, in a session of its own, its output and errors read into the desktop's trace (TraceBureau.h):
// what it writes is no line of the log. Its end status decides: one that ends within
// DelaiVerdictOuvreurMs with a status other than 0 (3: nothing on this machine opens the link) is
// logged in the program's words, then said in the box (DireLienNonOuvert); one still running then
// (a browser it waits for) opened the link, and is left running whatever the program does. False,
// logged, when the opener could not be started, or when without one the toolkit found nothing to open
// the link (its own words go to the trace): the caller says so in the box.
bool OuvrirLien(const std::string& Url);
constexpr int DelaiVerdictOuvreurMs = 10000;
// The box that says a link the user clicked could not be opened, and gives its address to be opened
// by hand.
void DireLienNonOuvert(const std::string& Url);
// OuvrirLien, then that box when the link could not be opened; answers whether it opened.
bool OuvrirLienOuDire(const std::string& Url);

using TOuvreurLiens = std::function<bool(const std::string& Url)>;
// Replaces the opener (empty: the desktop's again); answers the one it replaces.
TOuvreurLiens DefinirOuvreurLiens(TOuvreurLiens Ouvreur);

}  // namespace kz
