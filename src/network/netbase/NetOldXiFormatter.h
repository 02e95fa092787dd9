#pragma once
// The bare layout: no header and no tags, the data of the file's data objects one after the other.
// A file in it is recognised by its first two bytes FF FF, which the first data object's own data
// must therefore start with. Reading takes the file's first data object only; commands appended to
// such a file are never read back.
//
// Writing asks this class first, and it takes every file that does not answer IControleBase.
#include <cstdint>
#include <string>

#include "network/netbase/NetFormatter.h"

namespace kz {

constexpr uint16_t MagiqueFormatNu = 0xFFFF;

class TNetOldXiFormatter : public TNetFormatter {
  KZ_CLASSE(TNetOldXiFormatter, TNetFormatter)
 public:
  TNetOldXiFormatter() = default;
  using TNetFormatter::TNetFormatter;

  // True for FF FF (the value read as signed is -1).
  static bool MagiqueReconnu(uint16_t Magique, const std::string& Extension);
  // True when the file does not answer IControleBase.
  static bool FichierAccepte(INetFichier* Fichier);

  int32_t NombreEnregistrements() const { return FNombreEnregistrements; }

  // The record counter back to 0.
  TErreur* LireEnteteFichier() override;
  // True at the first call after LireEnteteFichier only.
  bool DonneeSuivante() override;
  // The file's data object of rank 0 reads its own data (none: nothing read).
  TErreur* LireDonnee(TCustomNetDonnee*& Donnee) override;
  // The object writes its own data.
  TErreur* EcrireDonnee(TCustomNetDonnee* Donnee) override;

 private:
  int32_t FNombreEnregistrements = 0;
};

}  // namespace kz
