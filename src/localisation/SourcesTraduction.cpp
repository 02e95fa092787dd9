/*
 * Extracts translation entries from two text formats by searching for fixed markers, without a
 * real parser. AnalyserChaines reads a whole resource in one call and returns its entries.
 * TAnalyseurDrc keeps two independent positions in one text, so a caller can alternate between the
 * next definition and the string-table text of its name.
 */
#include "localisation/SourcesTraduction.h"

#include "framework/RetourChariot.h"
#include "localisation/FragmentSgml.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/SysUtils.h"

namespace kz {

std::vector<TEntreeChaines> AnalyserChaines(const std::string& Ressource, const TRapporteur& Rapporteur) {
  static constexpr std::string_view Attribut = "cle=\"";
  static constexpr std::string_view FinBalise = "\">";
  static constexpr std::string_view BaliseFermante = "</chaine>";
  std::vector<TEntreeChaines> Entrees;
  std::size_t Position = 0;
  for (;;) {
    const std::size_t DebutAttribut = Ressource.find(Attribut, Position);
    if (DebutAttribut == std::string::npos) break;
    const std::size_t DebutCle = DebutAttribut + Attribut.size();
    // The key runs to the first quote directly followed by ">", so cle has to be the last
    // attribute of its tag.
    const std::size_t FinCle = Ressource.find(FinBalise, DebutCle);
    if (FinCle == std::string::npos) break;
    const std::size_t DebutTexte = FinCle + FinBalise.size();
    const std::size_t FinTexte = Ressource.find(BaliseFermante, DebutTexte);
    // An incomplete element stops the loop, but the entries already read are still returned.
    if (FinTexte == std::string::npos) break;

    TEntreeChaines Entree;
    // Needs no entity table: the two decoding methods used here know their four references
    // themselves.
    TFragmentSgml Fragment;
    Fragment.SetTexteUTF8(Ressource.substr(DebutCle, FinCle - DebutCle));
    Fragment.TexteDecode(1252, Entree.Cle);
    if (Rapporteur && Trim(Entree.Cle) != Entree.Cle)
      Rapporteur("    Il y a des espaces en début ou en fin de la clé '" + Entree.Cle + "'");

    std::string Texte;
    ConvertirRetoursChariot(Ressource.substr(DebutTexte, FinTexte - DebutTexte), 0, Texte);
    Fragment.SetTexteUTF8(Texte);
    Fragment.TexteDecodeUTF8(Entree.TexteUTF8);
    Entrees.push_back(std::move(Entree));
    Position = FinTexte + BaliseFermante.size();
  }
  return Entrees;
}

bool TAnalyseurDrc::Suivant(std::string& Nom, int32_t& Identifiant) {
  static constexpr std::string_view Define = "#define ";
  const std::size_t Debut = FTexte.find(Define, FPosition);
  if (Debut == std::string::npos) {
    // Parks the search at the end, so further calls also answer false.
    FPosition = FTexte.size();
    return false;
  }
  const std::size_t DebutNom = Debut + Define.size();
  const std::size_t Blanc = FTexte.find(' ', DebutNom);
  if (Blanc == std::string::npos) {
    FPosition = FTexte.size();
    return false;
  }
  // Skips the blank, the five identifier characters and one more. Moving before StrToInt means
  // that a line which raises is not read again; a position past the end simply finds nothing.
  FPosition = Blanc + 7;
  Nom = FTexte.substr(DebutNom, Blanc - DebutNom);
  Identifiant = StrToInt(std::string_view(FTexte).substr(Blanc + 1, 5));
  return true;
}

bool TAnalyseurDrc::TexteDe(const std::string& Nom, std::string& Texte) {
  Texte.clear();
  // The tab and the comma delimit the name, so "NOM" does not match the line of "NOM2".
  const std::string Motif = "\t" + Nom + ",\t\"";
  // Names must be asked for in string-table order: a line before the last text read is no longer
  // found.
  const std::size_t Ligne = FTexte.find(Motif, FPositionTable);
  if (Ligne == std::string::npos) return false;
  std::size_t i = Ligne + Motif.size();
  std::string Brut;
  while (i < FTexte.size() && FTexte[i] != '"') {
    // Taking the pair together keeps an escaped quote from ending the text.
    if (FTexte[i] == '\\' && i + 1 < FTexte.size()) {
      const char Suivant = FTexte[i + 1];
      Brut += Suivant == 'r' ? '\r' : Suivant == 'n' ? '\n' : Suivant;
      i += 2;
    } else {
      Brut += FTexte[i++];
    }
  }
  // Past the closing quote; a text left open runs to the end.
  FPositionTable = i < FTexte.size() ? i + 1 : i;
  ConvertirRetoursChariot(Brut, 0, Texte);
  return true;
}

}  // namespace kz
