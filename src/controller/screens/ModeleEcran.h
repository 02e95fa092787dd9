#pragma once
// TModeleEcran: what a list of a directory screen shows, as copies. The rows in the screen's order,
// each a plain value T (the record's identifier, Ident, and the fields the list draws, already
// worked out) read from the directory when the screen rebuilds. A list's painting, hints and ghost
// texts read only this model: they never move a table's current record, whose position and buffer
// others read (the desktop's operator is the users' current record; the server reads the directory
// between two paints).
//
// Who fills it: the screen's Actualiser, whole, and ActualiserEnregistrement, one row, on the change
// the directory told (FicheActualisable.h; the main window passes on every change it receives). The
// screens' edits never write a row back: they take an identifier and go through ModifierParIdent
// below, which reads the record as the directory holds it then.
//
// Main thread only.
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

#include "network/users/TypesBaseUtilisateurs.h"

namespace kz {

template <class T>
class TModeleEcran {
 public:
  void Remplir(std::vector<T> Lignes) { FLignes = std::move(Lignes); }
  void Vider() { FLignes.clear(); }
  int32_t Nombre() const { return static_cast<int32_t>(FLignes.size()); }
  const std::vector<T>& Lignes() const { return FLignes; }
  // Row Rang (1 up); null outside the rows.
  const T* Ligne(int32_t Rang) const {
    return Rang >= 1 && Rang <= Nombre() ? &FLignes[static_cast<std::size_t>(Rang - 1)] : nullptr;
  }
  // The rank (1 up) of the first row Concerne answers True for, 0 when none.
  template <class P>
  int32_t Trouver(P&& Concerne) const {
    for (std::size_t I = 0; I < FLignes.size(); ++I)
      if (Concerne(FLignes[I])) return static_cast<int32_t>(I) + 1;
    return 0;
  }
  // The rank of the row of that identifier, 0 when none.
  int32_t Rang(uint32_t Ident) const {
    return Trouver([Ident](const T& L) { return L.Ident == Ident; });
  }
  // Row Rang takes Valeur; False outside the rows.
  bool Remplacer(int32_t Rang, T Valeur) {
    if (!Ligne(Rang)) return false;
    FLignes[static_cast<std::size_t>(Rang - 1)] = std::move(Valeur);
    return true;
  }

 private:
  std::vector<T> FLignes;
};

// The screens' edits of one record: the record of that identifier as the directory holds it now,
// changed by Changer (False from Changer: nothing is stored), then stored through the directory's
// routine, which saves it as one operation, tells it, and undoes it whole when the save fails. The
// table's current record is the same afterwards. False when the record is gone, Changer declined or
// the directory refused.
bool ModifierUtilisateurParIdent(uint32_t Ident, const std::function<bool(TypeUtilisateur&)>& Changer);
bool ModifierGroupeUtilisateursParIdent(uint32_t Ident, const std::function<bool(TypeGroupeUtilisateurs&)>& Changer);
bool ModifierProfilServeurParIdent(uint32_t Ident, const std::function<bool(TypeProfilServeur&)>& Changer);

}  // namespace kz
