#pragma once
// The program's user input as a whole: an observer sees every key, mouse button, wheel turn and mouse
// move that reaches any window of the program, whatever control it goes to. Used by code that watches
// activity rather than handling input (the automatic lock).
//
// Observers are called on the user-interface thread, before the event is delivered; they
// must not free the control the event goes to. An event that goes up to the window's parents may be
// seen once per window it visits: observers watch activity, they do not count events. Without an
// application nothing is reported.
#include <cstdint>
#include <functional>

#include "platform/gui/Types.h"

namespace kz {

enum TypeEntreeUtilisateur : uint8_t {
  EU_Clavier,            // a key pressed or released
  EU_BoutonSouris,       // a mouse button pressed, released or double-clicked
  EU_Molette,            // the wheel
  EU_DeplacementSouris,  // the pointer moved over a window of the program
};

struct TEntreeUtilisateur {
  TypeEntreeUtilisateur Genre = EU_Clavier;
  // The pointer, in screen coordinates, for the mouse kinds.
  TPoint Position;
  // Whether the program is the active one (one of its windows has the keyboard).
  bool ApplicationActive = false;
};

using TObservateurEntrees = std::function<void(const TEntreeUtilisateur&)>;

// Adds an observer; the answer names it for RetirerObservateurEntrees. REQUIRES: the application
// exists (an observer added without one is kept but sees nothing until another one is added with it).
int32_t AjouterObservateurEntrees(TObservateurEntrees Observateur);
// Removes it (an unknown number is ignored); safe from inside an observer.
void RetirerObservateurEntrees(int32_t Numero);

}  // namespace kz
