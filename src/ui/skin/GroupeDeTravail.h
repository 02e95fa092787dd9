#pragma once
// TGroupeDeTravail: the root of a display tree. Its children are tabs (TOnglets); its colour scheme
// gives the colours of the whole tree: selection and background Couleur4, highlight Couleur6, light
// Couleur1.
#include <string>

#include "ui/skin/ObjetAffichage.h"
#include "ui/skin/VMConstantes.h"

namespace kz {

class TOnglets;

class TGroupeDeTravail : public TObjetAffichage {
  KZ_CLASSE(TGroupeDeTravail, TObjetAffichage)
 public:
  // Also makes its (empty) tab collection.
  explicit TGroupeDeTravail(const std::string& ACle);

  TOnglets* Onglets() const;
  const TJeuxCouleurs& JeuxCouleurs() const { return FJeuxCouleurs; }
  // Copies the scheme.
  virtual void SetJeuxCouleurs(const TJeuxCouleurs& Couleurs) { FJeuxCouleurs = Couleurs; }
  // Copies the scheme to the caller.
  virtual void GetJeuxCouleurs(TJeuxCouleurs& Couleurs) const { Couleurs = FJeuxCouleurs; }

  TColor CouleurSelection() const override { return FJeuxCouleurs.Couleur4; }
  TColor CouleurFond() const override { return FJeuxCouleurs.Couleur4; }
  TColor CouleurSurbrillance() const override { return FJeuxCouleurs.Couleur6; }
  TColor CouleurClaire() const override { return FJeuxCouleurs.Couleur1; }

 private:
  TJeuxCouleurs FJeuxCouleurs;
};

}  // namespace kz
