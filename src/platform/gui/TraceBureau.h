#pragma once
// The desktop's trace: what the toolkit and the programs of the desktop the user interface runs (the
// link opener) say in their own words. Those are no lines of the message log, which says in the
// program's words what failed; they go where the program sends them (its network trace), and nowhere
// until it sends them somewhere. Tests install a receiver of their own.
//
// Main thread only, but for the toolkit's messages, which a thread of the toolkit may send: they are
// posted to the main thread.
#include <functional>
#include <string>

namespace kz {

// A line of the trace (Windows-1252), as the desktop's part said it.
using TRecepteurTraceBureau = std::function<void(const std::string& Ligne)>;
// Installs the receiver (empty: lines dropped); answers the one it replaces.
TRecepteurTraceBureau DefinirTraceBureau(TRecepteurTraceBureau Recepteur);
void TracerBureau(const std::string& Ligne);

// Sends the toolkit's own messages ("QStandardPaths: XDG_RUNTIME_DIR not set…", a browser it did not
// find) to the trace, each as "Boîte à outils : <text>". A fatal one ends the process: it also goes to
// the log, at error level, so that the log says why the program ended.
void TracerMessagesBoiteAOutils();

}  // namespace kz
