/*
 * Returns the user messages about opening a database, each found by key with its French text as
 * fallback. An installed source replaces the standard translation entirely.
 */
#include "network/netbase/TextesNetBases.h"

#include "localisation/Traduction.h"

namespace kz {

namespace {

TSourceTextesNetBases& Source() {
  // Built at first use, so a text can be requested or a source installed during static
  // initialisation.
  static TSourceTextesNetBases Instance;
  return Instance;
}

std::string Texte(const char* Cle, const char* Francais) {
  if (!Source()) return ChaineTraduiteOuFrancais(Cle, Francais);
  std::string Traduit;
  // A source that fails or gives an empty text leads straight to the French, without trying the
  // standard translation.
  if (Source()(Cle, Traduit) && !Traduit.empty()) return Traduit;
  return Francais;
}

}  // namespace

std::string TexteNetbasesA() { return Texte("netbasesA", "Attention : le fichier de la base ("); }
// Closes the parenthesis left open by TexteNetbasesA.
std::string TexteNetBasesFin() {
  return Texte("NetBases)", ") est en lecture seule, les modifications ne pourront pas y être enregistrées.");
}
std::string TexteNetbasesI() { return Texte("netbasesI", "Information"); }
std::string TexteNetbasesV() {
  return Texte("netbasesV", "Votre base de données est en lecture seule ou utilisée par un autre programme.");
}
std::string TexteNetbasesVe() {
  return Texte("netbasesVe", "Vérifiez les droits d'accès au fichier de contrôle de la base.");
}
std::string TexteNetbasesp() { return Texte("netbasesp", "patientez, l'ouverture sera tentée à nouveau."); }
std::string TexteNetbasesVeu() { return Texte("netbasesVeu", "Veuillez patienter pendant l'ouverture de la base..."); }

// Passing an empty source brings the standard translation back.
void DefinirSourceTextesNetBases(TSourceTextesNetBases S) { Source() = std::move(S); }

}  // namespace kz
