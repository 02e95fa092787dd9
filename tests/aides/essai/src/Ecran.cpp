// Names a help identifier with a text, one without, and shows one directly.
void Ecran() {
  Titre->SetIdentifiantAide("AvecTexte");
  Titre->SetIdentifiantAide("SansTexte");
  AfficherTexte("Direct");
  AfficherTexte(Variable);  // not a literal: not checked
}
void Autres() {
  Titre->SetIdentifiantAide("SansTitre");
  Titre->SetIdentifiantAide("Symbole");
}
