#pragma once
// One flag of the entry fields: set, it counts as an entry in progress for the in-place entry hook.
// Nothing in the program sets it; the module's start clears it.
namespace kz {

extern bool SaisieVCLEditEnCours;

void InitialiserModuleVCLEdit();

}  // namespace kz
