#include "ui/skin/VMMrFicheEditeur.h"

#include "framework/EtatTraductionEditeur.h"
#include "platform/os/Ressources.h"

namespace kz {

KZ_IMPLEMENTER_CLASSE(TVMMrFicheEditeur)

TVMMrFicheEditeur::TVMMrFicheEditeur(TComponent* Owner, TVMModeEditeur Mode, TVMbsSkinData* SkinData,
                                     const std::string& Html, const std::string& Titre)
    : TVMCustomMrFiche(Owner, Titre, &TVMSkinCadreEditeur::StaticClass(), SkinData), FMode(Mode), FHtmlInitial(Html) {}

void TVMMrFicheEditeur::AfterConstruction() {
  TVMCustomMrFiche::AfterConstruction();
  if (TVMSkinCadreEditeur* C = Cadre()) C->SetTypeEditeur(VMAide);
  SetMode(FMode);
  if (!FHtmlInitial.empty()) SetTexteHtml(FHtmlInitial);
  FHtmlInitial.clear();
}

TVMSkinCadreEditeur* TVMMrFicheEditeur::Cadre() const { return dynamic_cast<TVMSkinCadreEditeur*>(Frame()); }

void TVMMrFicheEditeur::SetMode(TVMModeEditeur V) {
  FMode = V;
  if (TVMSkinCadreEditeur* C = Cadre()) C->SetMode(V);
}

void TVMMrFicheEditeur::SetTexteHtml(const std::string& Html) {
  if (TVMSkinCadreEditeur* C = Cadre()) C->SetTexteHtml(Html);
}

bool TVMMrFicheEditeur::ChargerAide(const std::string& Nom) {
  std::string Octets;
  if (!LireRessource(FindResourceHInstance(HInstance()), "DFM", Nom, Octets) &&
      !LireRessource(HInstance(), "DFM", Nom, Octets))
    return false;
  TPtr<TEtatTraductionEditeur> Etat(TEtatTraductionEditeur::DepuisFlux(Octets));
  if (!Etat) return false;
  SetTexteHtml(Etat->TexteRiche);
  if (!Etat->Titre.empty()) SetTitre(Etat->Titre);
  return true;
}

}  // namespace kz
