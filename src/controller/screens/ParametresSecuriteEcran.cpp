/*
 * Keeps the security settings being edited (address ranges, check boxes, two flags and a level),
 * converts them to and from the settings text, and works out what the screen shows for them.
 * TTablePlagesAdresses stores the ranges in an Xi table whose buffer serves in turn as the record
 * to add, the search key and the record read. TSaisiePlage builds a range from two successive
 * entries and adds it to the model. Adding through it and SupprimerPlage both end in Notifier,
 * which hands the complete settings text to SurModification; loading a text does not notify.
 */
#include "controller/screens/ParametresSecuriteEcran.h"

#include <algorithm>

#include "framework/Comparai.h"
#include "framework/Xi.h"
#include "network/transport/VMIPAddress.h"
#include "network/users/ConversionChaine.h"
#include "network/users/ParametreSecuriteClientServeur.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/Octets.h"
#include "platform/rtl/ShortString.h"

namespace kz {

namespace {

// Ranges, 40 bytes: 0 De string[15]   16 A string[15]   32 Categorie Integer   36 Niveau Integer.
// Index 1: Categorie. Index 2, unique: De, A, Categorie, Niveau.
constexpr int32_t TaillePlage = 40;
constexpr std::size_t CapaciteAdresse = 15;
constexpr std::size_t PosDe = 0, PosA = 16, PosCategorie = 32, PosNiveau = 36;

// Same order as the model's Cases, as both are read with one index. In the text a box is known by
// its pair of category and value, not by its name, so each pair must stay unique.
constexpr TDefinitionCase DefinitionsCases[CPS_Nombre] = {
    {"CheckBoxkalzaneNetPourServeurServeurhttp", CategorieAdresseServeur, CategorieAdresseServeurHttp},
    {"CheckBoxkalzaneNetPourServeurClient", CategorieAdresseServeur, CategorieAdresseClient},
    {"CheckBoxkalzaneNetPourServeurInterdireServiceweb", CategorieAdresseServeur, CategorieAdresseServiceWeb},
    {"CheckBoxkalzaneNetInterdireClient", CategorieAdresseServeurHttp, CategorieAdresseClient},
    {"CheckBoxServicewebInterdireClient", CategorieAdresseServiceWeb, CategorieAdresseClient},
};

// The table pointer is the address of its record buffer; the span limits access to one record.
std::span<uint8_t> Enregistrement(uint8_t* Table) { return {Table, TaillePlage}; }

std::string LireAdresse(std::span<const uint8_t> E, std::size_t Position) {
  return ShortString<CapaciteAdresse>::Decoder(E.subspan(Position, CapaciteAdresse + 1)).Chaine();
}

// Returns copies, which stay valid when the table moves to another record.
TPlageAdresses LirePlage(uint8_t* Table) {
  const std::span<const uint8_t> E = Enregistrement(Table);
  return {LireAdresse(E, PosDe), LireAdresse(E, PosA), LireI32A(E, PosCategorie), LireI32A(E, PosNiveau)};
}

// A category number of the text: its name's number, 7 bits kept.
int32_t CategorieDuTexte(std::string_view Nom) { return NiveauSecuriteParNom(Nom) & 0x7F; }

// One title for each level from 1 to 4. The three tables below start at level 2, as level 1 has
// texts of its own.
const char* const ClesTitres[4] = {
    "EcrParametreSecuriteClientServeurDesactive",
    "EcrParametreSecuriteClientServeurNiveauFaible",
    "EcrParametreSecuriteClientServeurNiveauMoyen",
    "EcrParametreSecuriteClientServeurNiveauEleve",
};
const char* const ClesBlocage[3] = {
    "EcrParametreSecuriteClientServeur1MinuteBlocage5essais",
    "EcrParametreSecuriteClientServeur1MinuteBlocage3essais",
    "EcrParametreSecuriteClientServeur5MinuteBlocage3essais",
};
const char* const ClesJournal[3] = {
    "EcrParametreSecuriteClientServeurJournalisationSaturationServeur30",
    "EcrParametreSecuriteClientServeurJournalisationSaturationServeur30",
    "EcrParametreSecuriteClientServeurJournalisationSaturationServeur10",
};
const char* const Tentatives[3] = {" (200)", " (100)", " (50)"};

}  // namespace

// ---------------------------------------------------------------------------------------------------
// TTablePlagesAdresses

TTablePlagesAdresses::TTablePlagesAdresses() {
  XiCreer(FTable, 0, TaillePlage, 2);
  XiDefinirIndex(FTable, 1, 1, false);
  XiDefinirColonne(FTable, 1, 1, FTable + PosCategorie, 4, ComparerCardinal);
  // Uniqueness covers the four fields together: the same two addresses may appear again under
  // another category or level, but not twice under the same ones.
  XiDefinirIndex(FTable, 2, 4, true);
  XiDefinirColonne(FTable, 2, 1, FTable + PosDe, CapaciteAdresse + 1, ComparerOctets);
  XiDefinirColonne(FTable, 2, 2, FTable + PosA, CapaciteAdresse + 1, ComparerOctets);
  XiDefinirColonne(FTable, 2, 3, FTable + PosCategorie, 4, ComparerCardinal);
  XiDefinirColonne(FTable, 2, 4, FTable + PosNiveau, 4, ComparerCardinal);
}

TTablePlagesAdresses::~TTablePlagesAdresses() { XiLiberer(FTable); }

// False when the table refuses the record, as for a range already present. Addresses are cut to 15
// characters to fit their fields.
bool TTablePlagesAdresses::Ajouter(const TPlageAdresses& Plage) {
  const std::span<uint8_t> E = Enregistrement(FTable);
  EcrireOctetsA(E, PosDe, ShortString<CapaciteAdresse>(Plage.De.substr(0, CapaciteAdresse)).Encoder());
  EcrireOctetsA(E, PosA, ShortString<CapaciteAdresse>(Plage.A.substr(0, CapaciteAdresse)).Encoder());
  EcrireI32A(E, PosCategorie, Plage.Categorie);
  EcrireI32A(E, PosNiveau, Plage.Niveau);
  return XiAjouter(FTable);
}

void TTablePlagesAdresses::Vider() {
  while (XiPremier(FTable, 0)) XiSupprimer(FTable);
}

uint32_t TTablePlagesAdresses::Nombre() const { return XiNombre(FTable); }

// Makes current the range at Rang, from 1, among those of the category that carry the level
// NiveauPlageEcran. The other accessors of the list rely on this position.
bool TTablePlagesAdresses::Positionner(int32_t Categorie, uint32_t Rang) const {
  if (Rang == 0) return false;
  // XiChercher takes its key from the record buffer, so the category is written there first;
  // whatever the buffer held is lost, even though the method is const.
  EcrireI32A(Enregistrement(FTable), PosCategorie, Categorie);
  const uint32_t Total = XiNombre(FTable);
  uint32_t Vus = 0;
  for (uint32_t Position = XiChercher(FTable, 1); Position >= 1 && Position <= Total; ++Position) {
    if (!XiPositionner(FTable, 1, Position)) return false;
    const std::span<const uint8_t> E = Enregistrement(FTable);
    // Index 1 is sorted by category, so the first different one ends the list.
    if (LireI32A(E, PosCategorie) != Categorie) return false;
    // Ranges of another level share the index but are not counted: with the levels screen, other,
    // screen, rank 2 is the third record.
    if (LireI32A(E, PosNiveau) == NiveauPlageEcran && ++Vus == Rang) return true;
  }
  return false;
}

uint32_t TTablePlagesAdresses::NombreDeLaListe(int32_t Categorie) const {
  // Tries ranks from 1 until one is missing. Each try searches again from the start of the
  // category, so the cost grows with the square of the list's length.
  uint32_t N = 0;
  while (Positionner(Categorie, N + 1)) ++N;
  return N;
}

std::optional<TPlageAdresses> TTablePlagesAdresses::PlageDeLaListe(int32_t Categorie, uint32_t Rang) const {
  if (!Positionner(Categorie, Rang)) return std::nullopt;
  return LirePlage(FTable);
}

bool TTablePlagesAdresses::SupprimerDeLaListe(int32_t Categorie, uint32_t Rang) {
  // The deletion applies to the current record, so it must follow a successful Positionner
  // directly. The ranks after it then move down by one.
  return Positionner(Categorie, Rang) && XiSupprimer(FTable);
}

void TTablePlagesAdresses::Parcourir(const std::function<void(const TPlageAdresses&)>& Action) const {
  // Goes through every range, whatever its level, in category order. The total is read once and
  // the position is a rank, so Action must not add or delete ranges.
  const uint32_t Total = XiNombre(FTable);
  for (uint32_t Position = 1; Position <= Total; ++Position) {
    if (!XiPositionner(FTable, 1, Position)) break;
    Action(LirePlage(FTable));
  }
}

// ---------------------------------------------------------------------------------------------------
// Check boxes

std::span<const TDefinitionCase> CasesParametresSecurite() { return DefinitionsCases; }

bool TagLuParLaListeNoire(int32_t Categorie, int32_t Valeur) {
  (void)Categorie;
  // Only the value counts: true for the three check boxes that concern the client, false for the
  // two others.
  return Valeur == CategorieAdresseClient;
}

// ---------------------------------------------------------------------------------------------------
// TModeleParametresSecurite

std::string TModeleParametresSecurite::TexteParametresEcran() const {
  std::string Texte = std::string(TClassParametreSecuriteClientServeur::EnTeteVersion) + ";" + "NiveauSecurite" + ":" +
                      IntToStr(Niveau) + ";" + "BOOLEAN:GererParInterdiction:" + (ParInterdiction ? "1" : "0") + ";" +
                      "BOOLEAN:FiltrageDesApplications:" + (Filtrage ? "1" : "0") + ";";
  Plages.Parcourir([&Texte](const TPlageAdresses& P) {
    // An entry with both addresses empty means a check box when read back, so a range that lacks
    // an address is not written.
    if (P.De.empty() || P.A.empty()) return;
    Texte += "IP:" + P.De + ":" + P.A + ":" + NomNiveauSecurite(P.Categorie) + ":" + NomNiveauSecurite(P.Niveau) + ";";
  });
  // Only ticked boxes are written, with two empty addresses; a box missing from the text is
  // therefore read as not ticked.
  for (int I = 0; I < CPS_Nombre; ++I)
    if (Cases[I])
      Texte += "IP:" + std::string(":") + ":" + NomNiveauSecurite(DefinitionsCases[I].Categorie) + ":" +
               NomNiveauSecurite(DefinitionsCases[I].Valeur) + ";";
  // The last entry already ends with ";", so this one adds an empty entry, which marks the end for
  // ChargerParametresEcran.
  return Texte + ";";
}

void TModeleParametresSecurite::ChargerParametresEcran(const std::string& Texte) {
  for (bool& Case : Cases) Case = false;
  std::string Reste = Texte, Entree;
  TMethodesConversionChaine::ExtraireJeton(Reste, ";", Entree);
  // A text with another header stops here, before the ranges are emptied and before the level or
  // the flags change.
  if (Entree != TClassParametreSecuriteClientServeur::EnTeteVersion) return;
  Plages.Vider();
  for (;;) {
    TMethodesConversionChaine::ExtraireJeton(Reste, ";", Entree);
    // The only way out of the loop: the first empty entry ends the reading, and anything after it
    // is ignored.
    if (Entree.empty()) return;
    std::string Genre;
    TMethodesConversionChaine::ExtraireJeton(Entree, ":", Genre);
    if (Genre == "BOOLEAN") {
      std::string Nom;
      TMethodesConversionChaine::ExtraireJeton(Entree, ":", Nom);
      if (Nom == "FiltrageDesApplications")
        Filtrage = Entree == "1";
      else if (Nom == "GererParInterdiction")
        ParInterdiction = Entree == "1";
    } else if (Genre == "IP") {
      std::string De, A, Nom1, Nom2;
      TMethodesConversionChaine::ExtraireJeton(Entree, ":", De);
      TMethodesConversionChaine::ExtraireJeton(Entree, ":", A);
      TMethodesConversionChaine::ExtraireJeton(Entree, ":", Nom1);
      TMethodesConversionChaine::ExtraireJeton(Entree, ":", Nom2);
      // Both names go through the same conversion, which keeps 7 bits, so the second one gives a
      // level for a range and a category for a check box.
      const int32_t Categorie = CategorieDuTexte(Nom1), Valeur = CategorieDuTexte(Nom2);
      if (De.empty() && A.empty()) {
        for (int I = 0; I < CPS_Nombre; ++I)
          if (DefinitionsCases[I].Categorie == Categorie && DefinitionsCases[I].Valeur == Valeur) Cases[I] = true;
      } else {
        // A range that appears twice in the text is refused by the unique index the second time,
        // and loading goes on.
        Plages.Ajouter({De.substr(0, CapaciteAdresse), A.substr(0, CapaciteAdresse), Categorie, Valeur});
      }
    } else if (Genre == "NiveauSecurite") {
      int32_t Valeur = 0;
      // "7" gives 4 and "0" gives 1; a text that is not a number leaves the level as it was.
      if (TryStrToInt(Entree, Valeur)) Niveau = std::clamp(Valeur, 1, 4);  // the slider's range
    }
  }
}

void TModeleParametresSecurite::Notifier() const {
  // The whole settings text is rebuilt at each change, and only if someone listens.
  if (SurModification) SurModification(TexteParametresEcran());
}

int32_t TModeleParametresSecurite::CategorieControlees() const {
  // One list on the screen serves two categories, and the mode decides which one it shows and
  // edits.
  return ParInterdiction ? CategorieAdresseInterdite : CategorieAdresseControlee;
}

bool TModeleParametresSecurite::AutorisationSansPlageControlee() const {
  // Only ranges of the screen's level count, so one of another level does not prevent a true
  // result.
  return !ParInterdiction && Plages.NombreDeLaListe(CategorieAdresseControlee) == 0;
}

bool TModeleParametresSecurite::SupprimerPlage(int32_t Categorie, uint32_t Rang) {
  if (!Plages.SupprimerDeLaListe(Categorie, Rang)) return false;
  Notifier();
  return true;
}

TEtatsActifsSecurite EtatsActifsSecurite(const TModeleParametresSecurite& Modele, bool ServeurActif) {
  // Nothing can be edited while the server runs; the two filtering states also need the filter to
  // be on.
  const bool Libre = !ServeurActif;
  return {Libre, Libre && Modele.Filtrage, Libre && Modele.Filtrage, Libre, Modele.CategorieControlees()};
}

TCouleurPlage CouleurPlage(int32_t Categorie, bool Filtrage) {
  switch (Categorie) {
    case CategorieAdresseControlee:
      return CPL_Vert;
    case CategorieAdressePrivilegiee:
      return CPL_Bleu;
    case CategorieAdresseInterdite:
      return CPL_Rouge;
    case CategorieAdresseServeur:
    case CategorieAdresseServeurHttp:
    case CategorieAdresseRelais:
    case CategorieAdresseServiceWeb:
      // These categories matter only when applications are filtered, so they turn grey when the
      // filter is off. The three above keep their colour in both cases.
      return Filtrage ? CPL_Vert : CPL_Gris;
    default:
      return CPL_Noir;
  }
}

TTextesNiveauSecurite TextesNiveauSecurite(int32_t Niveau,
                                           const std::function<std::string(std::string_view)>& Traduire) {
  if (Niveau < 1 || Niveau > 4) return {};
  const std::string Tiret = "- ";
  if (Niveau == 1)
    return {Traduire(ClesTitres[0]),
            Tiret + Traduire("EcrParametreSecuriteClientServeurSRVAucuneProtectionIdentifiantsMotsPasse"),
            Tiret + Traduire("EcrParametreSecuriteClientServeurSRVAucuneJournalisationSaturationServeur"),
            Tiret + Traduire("EcrParametreSecuriteClientServeurSRVAucuneProtectionContreTentativesSaturationServeur")};
  // Levels 2 to 4 become 0 to 2 in the tables without a level 1: level 3 takes the title at 2, but
  // the lockout text and " (100)" at 1.
  const int I = Niveau - 2;
  return {Traduire(ClesTitres[Niveau - 1]),
          Tiret + Traduire("EcrParametreSecuriteClientServeurProtectionIdentifiantsMotPasseUtilisateurs") + " (" +
              Traduire(ClesBlocage[I]) + ")",
          Tiret + Traduire(ClesJournal[I]),
          Tiret + Traduire("EcrParametreSecuriteClientServeurLimitationNombreTentatives") + Tentatives[I]};
}

// ---------------------------------------------------------------------------------------------------
// TSaisiePlage

TResultatSaisiePlage TSaisiePlage::Valider(TModeleParametresSecurite& Modele, int32_t Categorie, int32_t Colonne,
                                           const std::string& Texte) {
  // The length is tested as well because Ajouter would cut a longer text. A refused text leaves a
  // pending first address in place.
  if (Texte.size() > CapaciteAdresse || !EstAdresseIpValide(Texte)) return RSP_AdresseInvalide;
  // An entry in column 1 always starts a range again, replacing a pending address; in another
  // column, the text is the second address only if a first one is waiting.
  if (Colonne == 1 || FDebutEnCours.empty()) {
    FDebutEnCours = Texte;
    return RSP_PremiereEnAttente;
  }
  std::string Debut = FDebutEnCours, Fin = Texte;
  // Cleared before the range is added, so a duplicate also makes the next entry start a new range.
  FDebutEnCours.clear();
  const std::optional<TIPAddress> A = AdresseDepuisTexte(Debut), B = AdresseDepuisTexte(Fin);
  const bool Inversee = A && B && B->Octets() < A->Octets();
  if (Inversee) std::swap(Debut, Fin);
  const bool Ajoutee = Modele.Plages.Ajouter({Debut, Fin, Categorie, NiveauPlageEcran});
  Modele.Notifier();
  if (!Ajoutee) return RSP_Doublon;
  // The caller can thus tell the user that the two addresses were put in order.
  return Inversee ? RSP_AjouteeDansLOrdre : RSP_Ajoutee;
}

}  // namespace kz
