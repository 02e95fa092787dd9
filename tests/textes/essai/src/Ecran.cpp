// The checker's fixture: the forms in which a screen falls back on its French texts.
struct TColonne {
  const char* Cle;
  const char* Titre;
};
// A table of keys and texts; the name of a control before a key is no text.
const TColonne Colonnes[] = {{"EcranEssaiColonne", "Colonne"}, {"ColonneVide", ""}};
void Construire() {
  Libelle("LabelTitre", TexteTraduit("EcranEssaiTitre",
                                     "Titre de l'"
                                     "écran"));
  Libelle("LabelLignes", Texte("EcranEssaiLignes", "Première ligne\r\nSeconde ligne"));
  Commande("MenuAide", "?");
  // TexteTraduit("EcranEssaiCommentaire", "a comment is no text")
  Informer(Texte("EcranEssaiManquant", "Texte absent du module"));
  Informer(ChaineTraduiteApplication("EcranEssaiDifferent", "Texte du code"));
}
// The same key with another text: one of the two places is wrong once the module answers.
void Colonnes() { Colonne("ColEtroite", 40, "EcranEssaiColonne", "Col."); }
