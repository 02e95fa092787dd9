/*
 * Handles files as bare object data by passing this formatter to each data object, whose own Lire
 * and Ecrire settle the bytes.
 */
#include "network/netbase/NetOldXiFormatter.h"

#include "network/netbase/CustomNetDonnee.h"
#include "network/netbase/I_ControleBase.h"

namespace kz {

KZ_IMPLEMENTER_CLASSE(TNetOldXiFormatter)

bool TNetOldXiFormatter::MagiqueReconnu(uint16_t Magique, const std::string& Extension) {
  (void)Extension;
  return Magique == MagiqueFormatNu;
}

bool TNetOldXiFormatter::FichierAccepte(INetFichier* Fichier) { return Fichier && !Supports<IControleBase>(Fichier); }

TErreur* TNetOldXiFormatter::LireEnteteFichier() {
  FNombreEnregistrements = 0;
  return nullptr;
}

// The post-increment tests the old value: 0 answers true and leaves 1, so the next call answers
// false until LireEnteteFichier resets it.
bool TNetOldXiFormatter::DonneeSuivante() { return FNombreEnregistrements++ == 0; }

TErreur* TNetOldXiFormatter::LireDonnee(TCustomNetDonnee*& Donnee) {
  Donnee = FFichier->Donnee(0);
  if (Donnee) Donnee->Lire(this);
  return nullptr;
}

TErreur* TNetOldXiFormatter::EcrireDonnee(TCustomNetDonnee* Donnee) {
  if (Donnee) Donnee->Ecrire(this);
  return nullptr;
}

}  // namespace kz
