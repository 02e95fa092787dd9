#pragma once
// The open-file dialog: a modal window of the toolkit's own (never the desktop's, so that it looks
// and behaves the same everywhere) that runs a nested loop until the user chooses a file or cancels,
// the application terminates, or the dialog's owner is freed. The program's other windows are
// disabled meanwhile.
//
// Paths are the file system's bytes as they are; the title and the filter are Windows-1252 texts.
// Main thread only.
#include <string>

#include "platform/gui/Composants.h"

namespace kz {

class TOpenDialog : public TComponent {
  KZ_CLASSE(TOpenDialog, TComponent)
 public:
  explicit TOpenDialog(TComponent* Owner) : TComponent(Owner) {}

  // The file proposed, then the file chosen (a full path once Execute answered True).
  std::string FileName;
  // The folder shown first; the proposed file's own folder, else the working folder, when empty.
  std::string InitialDir;
  // Pairs "description|patterns" separated by "|", the patterns of a pair by ";".
  std::string Filter;
  std::string Title;

  // True when a file was chosen (FileName then names it).
  bool Execute();
};

// The toolkit's name filters of a filter text: "Fichiers (*.a;*.b)|*.a;*.b" gives one filter per
// pair, "description (pattern pattern)". Pure, for the tests.
std::string FiltresDialogue(const std::string& Filter);

}  // namespace kz
