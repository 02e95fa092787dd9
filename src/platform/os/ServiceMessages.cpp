/*
 * Routes message requests to an installed handler, or to a plain default that writes them to the
 * message log and answers without asking anyone. The two handler variables are the shared state:
 * the setters swap them, and each entry point reads its own at every call, so a new handler takes
 * effect from the next message. They have no lock, which is why everything here stays on the main
 * thread.
 */
#include "platform/os/ServiceMessages.h"

namespace kz {

namespace {

TGestionnaireAfficherMessage GGestionnaire;
TGestionnaireAfficherMessageAvecDelai GGestionnaireAvecDelai;

// Yes is tested first, so a set holding both Yes and OK (0x09) gives 6; Cancel alone (0x04) falls
// through to 1.
int32_t BoutonParDefaut(TypeBoutonsMessage Boutons) {
  if (Boutons & BM_Oui) return mrYes;
  return mrOk;
}

std::string LigneMessage(const std::string& Titre, const std::string& Texte) {
  return Titre.empty() ? Texte : Titre + " : " + Texte;
}

// An alert is a fault someone should look at; the other kinds are what a user would have been told.
TypeNiveauJournal NiveauMessage(TypeGenreMessage Genre) { return Genre == GM_Alerte ? NJ_Avertissement : NJ_Notice; }

}  // namespace

int32_t AfficherMessage(bool Afficher, const std::string& Texte, const std::string& Titre, TypeGenreMessage Genre,
                        TypeBoutonsMessage Boutons, TObject* Controle, int32_t Param1, int32_t Param2, int32_t Param3,
                        bool Immediat) {
  // A copy: the handler may replace itself while it runs.
  const TGestionnaireAfficherMessage Gestionnaire = GGestionnaire;
  // Calling an empty std::function would throw, so the default has to be chosen here.
  if (!Gestionnaire)
    return AfficherMessageParDefaut(Afficher, Texte, Titre, Genre, Boutons, Controle, Param1, Param2, Param3, Immediat);
  return Gestionnaire(Afficher, Texte, Titre, Genre, Boutons, Controle, Param1, Param2, Param3, Immediat);
}

void AfficherMessageAvecDelai(const std::string& Texte, const std::string& Titre, int32_t DelaiMs,
                              TypeGenreMessage Genre, TypeBoutonsMessage Boutons, int32_t Param, bool Immediat) {
  // Copied for the same reason as in AfficherMessage: a swap during the call would otherwise
  // destroy the function being run.
  const TGestionnaireAfficherMessageAvecDelai Gestionnaire = GGestionnaireAvecDelai;
  if (!Gestionnaire) return AfficherMessageAvecDelaiParDefaut(Texte, Titre, DelaiMs, Genre, Boutons, Param, Immediat);
  Gestionnaire(Texte, Titre, DelaiMs, Genre, Boutons, Param, Immediat);
}

TGestionnaireAfficherMessage DefinirGestionnaireAfficherMessage(TGestionnaireAfficherMessage Gestionnaire) {
  // After the swap the parameter holds the previous handler, which is what goes back to the
  // caller.
  std::swap(GGestionnaire, Gestionnaire);
  return Gestionnaire;
}

bool GestionnaireAfficherMessageInstalle() { return static_cast<bool>(GGestionnaire); }

TGestionnaireAfficherMessageAvecDelai DefinirGestionnaireAfficherMessageAvecDelai(
    TGestionnaireAfficherMessageAvecDelai Gestionnaire) {
  std::swap(GGestionnaireAvecDelai, Gestionnaire);
  return Gestionnaire;
}

int32_t AfficherMessageParDefaut(bool Afficher, const std::string& Texte, const std::string& Titre,
                                 TypeGenreMessage Genre, TypeBoutonsMessage Boutons, TObject* Controle, int32_t Param1,
                                 int32_t Param2, int32_t Param3, bool Immediat) {
  (void)Controle, (void)Param1, (void)Param2, (void)Param3, (void)Immediat;
  // Here OK is tested first, unlike in BoutonParDefaut: a set of 0x09 answers 1 when hidden and 6
  // when shown, and an empty set answers 6 when hidden and 1 when shown.
  if (!Afficher) return (Boutons & BM_OK) ? mrOk : mrYes;
  Journaliser(NiveauMessage(Genre), LigneMessage(Titre, Texte));
  return BoutonParDefaut(Boutons);
}

void AfficherMessageAvecDelaiParDefaut(const std::string& Texte, const std::string& Titre, int32_t DelaiMs,
                                       TypeGenreMessage Genre, TypeBoutonsMessage Boutons, int32_t Param,
                                       bool Immediat) {
  (void)DelaiMs, (void)Boutons, (void)Param, (void)Immediat;
  Journaliser(NiveauMessage(Genre), LigneMessage(Titre, Texte));
}

}  // namespace kz
