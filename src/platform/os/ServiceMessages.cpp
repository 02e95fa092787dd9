#include "platform/os/ServiceMessages.h"

#include <cstdio>

#include "platform/rtl/Windows1252.h"

namespace kz {

namespace {

TGestionnaireAfficherMessage GGestionnaire;
TGestionnaireAfficherMessageAvecDelai GGestionnaireAvecDelai;
std::function<void(const std::string&)> GRecepteurJournal;

int32_t BoutonParDefaut(TypeBoutonsMessage Boutons) {
  if (Boutons & BM_Oui) return mrYes;
  return mrOk;
}

std::string LigneMessage(const std::string& Titre, const std::string& Texte) {
  return Titre.empty() ? Texte : Titre + " : " + Texte;
}

}  // namespace

int32_t AfficherMessage(bool Afficher, const std::string& Texte, const std::string& Titre, TypeGenreMessage Genre,
                        TypeBoutonsMessage Boutons, TObject* Controle, int32_t Param1, int32_t Param2, int32_t Param3,
                        bool Immediat) {
  // A copy: the handler may replace itself while it runs.
  const TGestionnaireAfficherMessage Gestionnaire = GGestionnaire;
  if (!Gestionnaire)
    return AfficherMessageParDefaut(Afficher, Texte, Titre, Genre, Boutons, Controle, Param1, Param2, Param3, Immediat);
  return Gestionnaire(Afficher, Texte, Titre, Genre, Boutons, Controle, Param1, Param2, Param3, Immediat);
}

void AfficherMessageAvecDelai(const std::string& Texte, const std::string& Titre, int32_t DelaiMs,
                              TypeGenreMessage Genre, TypeBoutonsMessage Boutons, int32_t Param, bool Immediat) {
  const TGestionnaireAfficherMessageAvecDelai Gestionnaire = GGestionnaireAvecDelai;
  if (!Gestionnaire) return AfficherMessageAvecDelaiParDefaut(Texte, Titre, DelaiMs, Genre, Boutons, Param, Immediat);
  Gestionnaire(Texte, Titre, DelaiMs, Genre, Boutons, Param, Immediat);
}

TGestionnaireAfficherMessage DefinirGestionnaireAfficherMessage(TGestionnaireAfficherMessage Gestionnaire) {
  std::swap(GGestionnaire, Gestionnaire);
  return Gestionnaire;
}

TGestionnaireAfficherMessageAvecDelai DefinirGestionnaireAfficherMessageAvecDelai(
    TGestionnaireAfficherMessageAvecDelai Gestionnaire) {
  std::swap(GGestionnaireAvecDelai, Gestionnaire);
  return Gestionnaire;
}

int32_t AfficherMessageParDefaut(bool Afficher, const std::string& Texte, const std::string& Titre,
                                 TypeGenreMessage Genre, TypeBoutonsMessage Boutons, TObject* Controle, int32_t Param1,
                                 int32_t Param2, int32_t Param3, bool Immediat) {
  (void)Genre, (void)Controle, (void)Param1, (void)Param2, (void)Param3, (void)Immediat;
  if (!Afficher) return (Boutons & BM_OK) ? mrOk : mrYes;
  JournaliserMessage(LigneMessage(Titre, Texte));
  return BoutonParDefaut(Boutons);
}

void AfficherMessageAvecDelaiParDefaut(const std::string& Texte, const std::string& Titre, int32_t DelaiMs,
                                       TypeGenreMessage Genre, TypeBoutonsMessage Boutons, int32_t Param,
                                       bool Immediat) {
  (void)DelaiMs, (void)Genre, (void)Boutons, (void)Param, (void)Immediat;
  JournaliserMessage(LigneMessage(Titre, Texte));
}

void JournaliserMessage(const std::string& Ligne) {
  const auto Recepteur = GRecepteurJournal;
  if (Recepteur) return Recepteur(Ligne);
  const std::string Texte = Cp1252VersUtf8(Ligne) + "\n";
  std::fwrite(Texte.data(), 1, Texte.size(), stderr);
  std::fflush(stderr);
}

void DefinirRecepteurJournalMessages(std::function<void(const std::string& Ligne)> Recepteur) {
  GRecepteurJournal = std::move(Recepteur);
}

}  // namespace kz
