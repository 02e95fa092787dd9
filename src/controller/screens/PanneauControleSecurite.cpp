/*
 * Turns the security settings' three lists into one data text, loads such a text into three Xi
 * record tables, and gives the panel its sort indexes, resource keys and cells. Charger empties
 * the tables, splits the text on "?" and then on ";", converts each group of tokens, dates the
 * times and adds the records. The accessors then bring a record back by index and rank and return
 * a copy, which the cell functions turn into text and colours. Each table pointer is also that
 * table's record buffer: adding writes the fields there and positioning fills it, so its content
 * lasts only until the next operation on the table.
 */
#include "controller/screens/PanneauControleSecurite.h"

#include <span>
#include <vector>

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

// ---------------------------------------------------------------------------------------------------
// Record layouts (little-endian fields at fixed offsets).

// Saturations, 8 bytes: 0 DateHeure TDateTime. Index 1: DateHeure.
constexpr int32_t TailleSaturation = 8;
constexpr std::size_t PosSaDateHeure = 0;

// Watched addresses, 32 bytes: 0 Heure TDateTime   8 Octet1 .. 20 Octet4 Integer   24 Suspendu byte
// 28 NombreSuspensions Integer.
constexpr int32_t TaillePosteIP = 32;
// The four octets take 4 bytes each, at 8, 12, 16 and 20, so the flag starts at 24. It takes one
// byte, and the next Integer is aligned on 28.
constexpr std::size_t PosIpHeure = 0, PosIpOctets = 8, PosIpSuspendu = 24, PosIpSuspensions = 28;

// Identified posts, 56 bytes: 0 Heure TDateTime   8 Identifiant string[16]   28 Octet1 .. 40 Octet4
// Integer   44 NombreChangementsIP Integer   48 PlusAcces byte   52 NombreSuspensions Integer.
constexpr int32_t TaillePosteIdentifie = 56;
// In characters: the stored field takes one byte more for the length, so it runs from 8 to 24 and
// the octets start on the next multiple of 4, 28.
constexpr std::size_t CapaciteIdentifiant = 16;
constexpr std::size_t PosIdHeure = 0, PosIdIdentifiant = 8, PosIdOctets = 28, PosIdChangements = 44,
                      PosIdPlusAcces = 48, PosIdSuspensions = 52;

// Compared whole with the state token of a group; any other text counts as not suspended.
constexpr const char* EtatSuspendu = "En Black-Liste";

// Xi receives the field's address inside the record buffer, not its offset, hence Table +
// Position.
void Colonne(uint8_t* Table, int32_t Index, int32_t Numero, std::size_t Position, int32_t Taille,
             TComparateur Comparateur) {
  XiDefinirColonne(Table, Index, Numero, Table + Position, Taille, Comparateur);
}

// One index on a single field.
void IndexSimple(uint8_t* Table, int32_t Index, std::size_t Position, int32_t Taille, TComparateur Comparateur) {
  // The last argument is the uniqueness flag: false lets several records share a key, which times,
  // flags and counts need.
  XiDefinirIndex(Table, Index, 1, false);
  Colonne(Table, Index, 1, Position, Taille, Comparateur);
}

// One index on four Integers in a row (the address bytes).
void IndexAdresse(uint8_t* Table, int32_t Index, std::size_t Position) {
  XiDefinirIndex(Table, Index, 4, false);
  for (int32_t I = 0; I < 4; ++I)
    Colonne(Table, Index, I + 1, Position + 4 * static_cast<std::size_t>(I), 4, ComparerCardinal);
}

// Must keep the same 4-byte step as LireOctetsAdresse and IndexAdresse, as all three address the
// same fields.
void EcrireOctetsAdresse(std::span<uint8_t> Enregistrement, std::size_t Position,
                         const std::array<int32_t, 4>& Octets) {
  for (std::size_t I = 0; I < 4; ++I) EcrireI32A(Enregistrement, Position + 4 * I, Octets[I]);
}

std::array<int32_t, 4> LireOctetsAdresse(std::span<const uint8_t> Enregistrement, std::size_t Position) {
  std::array<int32_t, 4> Octets{};
  for (std::size_t I = 0; I < 4; ++I) Octets[I] = LireI32A(Enregistrement, Position + 4 * I);
  return Octets;
}

// Takes its text by value because ExtraireJeton consumes it; the loop ends once nothing is left.
// An empty text gives no token, so an empty list loads as complete.
std::vector<std::string> Jetons(std::string Texte) {
  std::vector<std::string> Resultat;
  std::string Jeton;
  while (!Texte.empty()) {
    TMethodesConversionChaine::ExtraireJeton(Texte, ";", Jeton);
    Resultat.push_back(Jeton);
  }
  return Resultat;
}

// A negative number is refused like a text that is not a number, and the caller then drops the
// whole group.
bool LireCompte(const std::string& Texte, int32_t& Valeur) { return TryStrToInt(Texte, Valeur) && Valeur >= 0; }

// The text is checked before it is split, so Octets keeps its former content when the result is
// false.
bool LireAdresse(const std::string& Texte, std::array<int32_t, 4>& Octets) {
  if (!EstAdresseIpValide(Texte)) return false;
  DecomposerAdresseIp(Texte, Octets[0], Octets[1], Octets[2], Octets[3]);
  return true;
}

// A time of a group as read: the time of day alone, or with its date.
struct THeureLue {
  TDateTime Valeur = 0;
  bool AvecDate = false;
};

// Dates the times written without their date, newest last (see the head of the header).
void DaterHeures(std::vector<THeureLue>& Heures, TDateTime Maintenant) {
  // Jour and Suivante describe the entry just after the current one in time; the refresh itself
  // plays that part for the newest entry.
  double Jour = static_cast<double>(Trunc(Maintenant));
  double Suivante = Frac(Maintenant);
  for (auto It = Heures.rbegin(); It != Heures.rend(); ++It) {
    // An entry with its own date becomes the new reference: older entries without a date are
    // counted back from its day and time, no longer from the refresh.
    if (It->AvecDate) {
      Jour = static_cast<double>(Trunc(It->Valeur));
      Suivante = Frac(It->Valeur);
      continue;
    }
    // With a refresh at 00:10 on day D and the times 23:50, 23:58, 00:05: 00:05 is not later than
    // 00:10 and stays on D, 23:58 is later than 00:05 and goes to D-1, 23:50 is not later than
    // 23:58 and stays on D-1.
    if (It->Valeur > Suivante) Jour -= 1;
    Suivante = It->Valeur;
    It->Valeur = Jour + It->Valeur;
    It->AvecDate = true;
  }
}

// Reads at most MaxChiffres digits and leaves P after them; false when there is none. A digit too
// many is left for the next separator test to refuse: in "123:00" the hour is read as 12 and the
// ":" is then missing. The limit, 4 at most here, also keeps the sum far from overflow.
bool LireNombreDate(std::string_view Texte, std::size_t& P, std::size_t MaxChiffres, int& Valeur) {
  const std::size_t Debut = P;
  Valeur = 0;
  while (P < Texte.size() && P - Debut < MaxChiffres && Texte[P] >= '0' && Texte[P] <= '9')
    Valeur = Valeur * 10 + (Texte[P++] - '0');
  return P > Debut;
}

// P moves only when the character matches.
bool LireCaractere(std::string_view Texte, std::size_t& P, char C) {
  if (P >= Texte.size() || Texte[P] != C) return false;
  ++P;
  return true;
}

// "h:n[:s]" from P to the end.
bool LireHeure(std::string_view Texte, std::size_t P, TDateTime& Valeur) {
  int Heure = 0, Minute = 0, Seconde = 0;
  if (!LireNombreDate(Texte, P, 2, Heure) || !LireCaractere(Texte, P, ':') || !LireNombreDate(Texte, P, 2, Minute))
    return false;
  // The seconds are optional, but whatever follows the minutes must be ":" and at least one digit:
  // "8:05" is read as 8:05:00, while "8:05:" is refused.
  if (P < Texte.size() && (!LireCaractere(Texte, P, ':') || !LireNombreDate(Texte, P, 2, Seconde))) return false;
  // The whole text must have been used, so trailing characters are refused; TryEncodeTime then
  // rejects values out of range, such as 25:00.
  return P == Texte.size() && TryEncodeTime(Heure, Minute, Seconde, 0, Valeur);
}

// One row for each level from 1 to 4: the reminder's key, then the key of the addresses list's
// title. Levels 2 and 3 share the same title.
const char* const NomsRappels[4][2] = {
    {"EcrPanneauControleSecuriteClientServeurRappelDesactive",
     "EcrPanneauControleSecuriteClientServeurDernieresConnexion60"},
    {"EcrPanneauControleSecuriteClientServeurRappelFaible",
     "EcrPanneauControleSecuriteClientServeurDernieresConnexion30"},
    {"EcrPanneauControleSecuriteClientServeurRappelMoyen",
     "EcrPanneauControleSecuriteClientServeurDernieresConnexion30"},
    {"EcrPanneauControleSecuriteClientServeurRappelEleve",
     "EcrPanneauControleSecuriteClientServeurDernieresConnexion10"},
};

std::string TexteAdresse(const std::array<int32_t, 4>& Octets) {
  return IntToStr(Octets[0]) + "." + IntToStr(Octets[1]) + "." + IntToStr(Octets[2]) + "." + IntToStr(Octets[3]);
}

// A count shown in red when it is not 0, else nothing.
TCellulePanneau CelluleCompte(int32_t Compte) {
  if (Compte == 0) return {};
  return {IntToStr(Compte), false, true};
}

}  // namespace

std::string TexteDonneesPanneauSecurite(const std::string& Adresses, const std::string& Postes,
                                        const std::string& Saturations) {
  // "?" separates both keys and values, so none of the three texts may hold one: Charger would
  // take what follows it for the next key.
  return "IPPosteConnecte?" + Adresses + "?" + "PosteConnecteIdentifie" + "?" + Postes + "?" + "DateHeureSaturation" +
         "?" + Saturations + "?";
}

std::string TexteDonneesPanneauSecurite(const TClassParametreSecuriteClientServeur& Parametres) {
  return TexteDonneesPanneauSecurite(Parametres.TexteAdressesSurveillees(), Parametres.TextePostesSurveilles(),
                                     Parametres.TexteSaturations());
}

bool LireDateHeurePanneau(std::string_view Texte, TDateTime& Valeur, bool& AvecDate) {
  // The "/" alone decides between the two forms; without it the text must be a time and nothing
  // else.
  if (Texte.find('/') == std::string_view::npos) {
    AvecDate = false;
    return LireHeure(Texte, 0, Valeur);
  }
  std::size_t P = 0;
  int Jour = 0, Mois = 0, Annee = 0;
  if (!LireNombreDate(Texte, P, 2, Jour) || !LireCaractere(Texte, P, '/') || !LireNombreDate(Texte, P, 2, Mois) ||
      !LireCaractere(Texte, P, '/'))
    return false;
  const std::size_t DebutAnnee = P;
  // LireNombreDate stops at four digits but accepts fewer, so the length is checked as well:
  // "05/03/24" is refused.
  if (!LireNombreDate(Texte, P, 4, Annee) || P - DebutAnnee != 4) return false;
  TDateTime LaDate = 0, Heures = 0;
  if (!TryEncodeDate(Annee, Mois, Jour, LaDate)) return false;
  // The time may be missing, in which case Heures stays 0 and the value is midnight. Once
  // something follows the year, it must be one space and a full time.
  if (P < Texte.size() && (!LireCaractere(Texte, P, ' ') || !LireHeure(Texte, P, Heures))) return false;
  // A TDateTime counts days, with the time as a fraction of a day, so the sum joins both: noon
  // adds 0.5.
  Valeur = LaDate + Heures;
  AvecDate = true;
  return true;
}

// ---------------------------------------------------------------------------------------------------
// TDonneesPanneauSecurite

TDonneesPanneauSecurite::TDonneesPanneauSecurite() {
  // The last argument is the number of indexes, which must agree with the ones defined just below.
  // They are all set up while the table is still empty.
  XiCreer(FSaturations, 0, TailleSaturation, 1);
  IndexSimple(FSaturations, 1, PosSaDateHeure, 8, ComparerDouble);

  XiCreer(FPostesIP, 0, TaillePosteIP, 4);
  IndexSimple(FPostesIP, IndexPostesIPHeure, PosIpHeure, 8, ComparerDouble);
  IndexAdresse(FPostesIP, IndexPostesIPAdresse, PosIpOctets);
  IndexSimple(FPostesIP, IndexPostesIPSuspendu, PosIpSuspendu, 1, ComparerByte);
  IndexSimple(FPostesIP, IndexPostesIPSuspensions, PosIpSuspensions, 4, ComparerCardinal);

  XiCreer(FPostesIdentifies, 0, TaillePosteIdentifie, 6);
  IndexSimple(FPostesIdentifies, IndexIdentifiesHeure, PosIdHeure, 8, ComparerDouble);
  // The size includes the length byte of the short string, 17 bytes for 16 characters.
  IndexSimple(FPostesIdentifies, IndexIdentifiesIdentifiant, PosIdIdentifiant, CapaciteIdentifiant + 1,
              ComparerChaines);
  IndexAdresse(FPostesIdentifies, IndexIdentifiesAdresse, PosIdOctets);
  IndexSimple(FPostesIdentifies, IndexIdentifiesChangements, PosIdChangements, 4, ComparerCardinal);
  IndexSimple(FPostesIdentifies, IndexIdentifiesPlusAcces, PosIdPlusAcces, 1, ComparerByte);
  IndexSimple(FPostesIdentifies, IndexIdentifiesSuspensions, PosIdSuspensions, 4, ComparerCardinal);
}

TDonneesPanneauSecurite::~TDonneesPanneauSecurite() {
  XiLiberer(FSaturations);
  XiLiberer(FPostesIP);
  XiLiberer(FPostesIdentifies);
}

void TDonneesPanneauSecurite::Vider() {
  // Records are deleted one by one from the first; the tables and their indexes stay in place,
  // ready for the next load.
  for (uint8_t* Table : {FSaturations, FPostesIP, FPostesIdentifies})
    while (XiPremier(Table, 0)) XiSupprimer(Table);
}

bool TDonneesPanneauSecurite::Charger(const std::string& Texte, TDateTime Maintenant) {
  Vider();
  std::string Reste = Texte, Cle, Valeur;
  std::string Saturations, Adresses, Postes;
  // Tokens are taken in pairs, key then value, so the order of the sections does not matter, and
  // an unknown key is passed over with its value.
  while (!Reste.empty()) {
    TMethodesConversionChaine::ExtraireJeton(Reste, "?", Cle);
    TMethodesConversionChaine::ExtraireJeton(Reste, "?", Valeur);
    if (Cle == "DateHeureSaturation")
      Saturations = Valeur;
    else if (Cle == "IPPosteConnecte")
      Adresses = Valeur;
    else if (Cle == "PosteConnecteIdentifie")
      Postes = Valeur;
  }
  bool Complet = true;

  for (const std::string& Jeton : Jetons(Saturations)) {
    THeureLue Lue;
    // A saturation that cannot be read is skipped and only marks the load as incomplete; the
    // following ones are still added.
    if (!LireDateHeurePanneau(Jeton, Lue.Valeur, Lue.AvecDate)) {
      Complet = false;
      continue;
    }
    EcrireDoubleA({FSaturations, TailleSaturation}, PosSaDateHeure, Lue.Valeur);
    XiAjouter(FSaturations);
  }

  // Watched addresses: state, address, time, suspensions, points.
  {
    const std::vector<std::string> J = Jetons(Adresses);
    // With 12 tokens, the groups at 0 and 5 are read and the last two tokens are left over: the
    // result is false, but both groups are kept.
    if (J.size() % 5 != 0) Complet = false;
    // Records and times wait in two parallel lists because DaterHeures works from the newest back
    // and needs the whole list. A rejected group enters neither, so the same rank always means the
    // same post.
    std::vector<TPosteIPPanneau> Postes5;
    std::vector<THeureLue> Heures;
    for (std::size_t G = 0; G + 5 <= J.size(); G += 5) {
      TPosteIPPanneau Poste;
      THeureLue Heure;
      // The fifth token of the group, the points, is not read.
      if (!LireAdresse(J[G + 1], Poste.Octets) || !LireDateHeurePanneau(J[G + 2], Heure.Valeur, Heure.AvecDate) ||
          !LireCompte(J[G + 3], Poste.NombreSuspensions)) {
        Complet = false;
        continue;
      }
      Poste.Suspendu = J[G] == EtatSuspendu;
      Postes5.push_back(Poste);
      Heures.push_back(Heure);
    }
    DaterHeures(Heures, Maintenant);
    // The span covers the table's own buffer: each turn fills every field of the record, then
    // XiAjouter adds it.
    const std::span<uint8_t> E{FPostesIP, TaillePosteIP};
    for (std::size_t I = 0; I < Postes5.size(); ++I) {
      EcrireDoubleA(E, PosIpHeure, Heures[I].Valeur);
      EcrireOctetsAdresse(E, PosIpOctets, Postes5[I].Octets);
      EcrireU8A(E, PosIpSuspendu, Postes5[I].Suspendu ? 1 : 0);
      EcrireI32A(E, PosIpSuspensions, Postes5[I].NombreSuspensions);
      XiAjouter(FPostesIP);
    }
  }

  // Identified posts: state, name, time, suspensions, points, last address, changes of address.
  {
    const std::vector<std::string> J = Jetons(Postes);
    if (J.size() % 7 != 0) Complet = false;
    std::vector<TPosteIdentifiePanneau> Postes7;
    std::vector<THeureLue> Heures;
    for (std::size_t G = 0; G + 7 <= J.size(); G += 7) {
      TPosteIdentifiePanneau Poste;
      THeureLue Heure;
      // The last address and its changes come after the points, at 5 and 6; the points, at 4, are
      // not read.
      if (!LireDateHeurePanneau(J[G + 2], Heure.Valeur, Heure.AvecDate) ||
          !LireCompte(J[G + 3], Poste.NombreSuspensions) || !LireAdresse(J[G + 5], Poste.Octets) ||
          !LireCompte(J[G + 6], Poste.NombreChangementsIP)) {
        Complet = false;
        continue;
      }
      Poste.PlusAcces = J[G] == EtatSuspendu;
      // Cut to the field's capacity; two longer names with the same first 16 characters then look
      // alike, which the index on names allows.
      Poste.Identifiant = J[G + 1].substr(0, CapaciteIdentifiant);
      Postes7.push_back(Poste);
      Heures.push_back(Heure);
    }
    DaterHeures(Heures, Maintenant);
    const std::span<uint8_t> E{FPostesIdentifies, TaillePosteIdentifie};
    for (std::size_t I = 0; I < Postes7.size(); ++I) {
      EcrireDoubleA(E, PosIdHeure, Heures[I].Valeur);
      EcrireOctetsA(E, PosIdIdentifiant, ShortString<CapaciteIdentifiant>(Postes7[I].Identifiant).Encoder());
      EcrireOctetsAdresse(E, PosIdOctets, Postes7[I].Octets);
      EcrireI32A(E, PosIdChangements, Postes7[I].NombreChangementsIP);
      EcrireU8A(E, PosIdPlusAcces, Postes7[I].PlusAcces ? 1 : 0);
      EcrireI32A(E, PosIdSuspensions, Postes7[I].NombreSuspensions);
      XiAjouter(FPostesIdentifies);
    }
  }
  return Complet;
}

uint32_t TDonneesPanneauSecurite::NombreSaturations() const { return XiNombre(FSaturations); }
uint32_t TDonneesPanneauSecurite::NombrePostesIP() const { return XiNombre(FPostesIP); }
uint32_t TDonneesPanneauSecurite::NombrePostesIdentifies() const { return XiNombre(FPostesIdentifies); }

std::optional<TSaturationPanneau> TDonneesPanneauSecurite::Saturation(uint32_t Rang) const {
  // Ranks start at 1, so 0 is refused before Xi is asked. Positioning also moves the table's
  // current record, although the method is const.
  if (Rang == 0 || !XiPositionner(FSaturations, 1, Rang)) return std::nullopt;
  return TSaturationPanneau{LireDoubleA({FSaturations, TailleSaturation}, PosSaDateHeure)};
}

std::optional<TPosteIPPanneau> TDonneesPanneauSecurite::PosteIP(int32_t Index, uint32_t Rang) const {
  // The index constants follow one another from 1 to 4, so the two bounds are enough to refuse an
  // index this table does not have.
  if (Index < IndexPostesIPHeure || Index > IndexPostesIPSuspensions || Rang == 0 ||
      !XiPositionner(FPostesIP, Index, Rang))
    return std::nullopt;
  const std::span<const uint8_t> E{FPostesIP, TaillePosteIP};
  TPosteIPPanneau Poste;
  Poste.Heure = LireDoubleA(E, PosIpHeure);
  Poste.Octets = LireOctetsAdresse(E, PosIpOctets);
  Poste.Suspendu = LireU8A(E, PosIpSuspendu) != 0;
  Poste.NombreSuspensions = LireI32A(E, PosIpSuspensions);
  return Poste;
}

std::optional<TPosteIdentifiePanneau> TDonneesPanneauSecurite::PosteIdentifie(int32_t Index, uint32_t Rang) const {
  if (Index < IndexIdentifiesHeure || Index > IndexIdentifiesSuspensions || Rang == 0 ||
      !XiPositionner(FPostesIdentifies, Index, Rang))
    return std::nullopt;
  const std::span<const uint8_t> E{FPostesIdentifies, TaillePosteIdentifie};
  TPosteIdentifiePanneau Poste;
  Poste.Heure = LireDoubleA(E, PosIdHeure);
  // The subspan takes the length byte and the 16 characters; Decoder gives back only the name's
  // real characters.
  Poste.Identifiant =
      ShortString<CapaciteIdentifiant>::Decoder(E.subspan(PosIdIdentifiant, CapaciteIdentifiant + 1)).Chaine();
  Poste.Octets = LireOctetsAdresse(E, PosIdOctets);
  Poste.NombreChangementsIP = LireI32A(E, PosIdChangements);
  Poste.PlusAcces = LireU8A(E, PosIdPlusAcces) != 0;
  Poste.NombreSuspensions = LireI32A(E, PosIdSuspensions);
  return Poste;
}

// ---------------------------------------------------------------------------------------------------
// Sort, reminder, cells

int32_t IndexTriPostesIP(std::string& Colonne) {
  if (Colonne == "ColPosteconnecteIP") return IndexPostesIPAdresse;
  if (Colonne == "ColPosteconnecteEtat") return IndexPostesIPSuspendu;
  if (Colonne == "ColPosteconnecteNbSusp") return IndexPostesIPSuspensions;
  // The caller's column is rewritten too, so that its sort cursor shows the order really applied.
  Colonne = "ColPosteconnecteHeure";
  return IndexPostesIPHeure;
}

TRappelNiveauSecurite RappelNiveauSecurite(int32_t Niveau) {
  // Levels start at 1 and the rows at 0; the test keeps the access inside the table and gives
  // empty keys rather than null ones.
  if (Niveau < 1 || Niveau > 4) return {"", ""};
  return {NomsRappels[Niveau - 1][0], NomsRappels[Niveau - 1][1]};
}

TCellulePanneau CelluleSaturation(std::string_view Colonne, const TSaturationPanneau& Saturation) {
  // The date and the time of the same value go to two separate columns.
  if (Colonne == "ColSaturationDate") return {DateToStr(Saturation.DateHeure)};
  if (Colonne == "ColSaturationHeure") return {TimeToStr(Saturation.DateHeure)};
  return {};
}

TCellulePanneau CellulePosteIP(std::string_view Colonne, const TPosteIPPanneau& Poste) {
  if (Colonne == "ColPosteconnecteHeure") return {TimeToStr(Poste.Heure)};
  if (Colonne == "ColPosteconnecteIP") return {TexteAdresse(Poste.Octets)};
  // A suspended post shows "S" on a red background; otherwise the cell is empty.
  if (Colonne == "ColPosteconnecteEtat") return Poste.Suspendu ? TCellulePanneau{"S", true, false} : TCellulePanneau{};
  if (Colonne == "ColPosteconnecteNbSusp") return CelluleCompte(Poste.NombreSuspensions);
  return {};
}

TCellulePanneau CellulePosteIdentifie(std::string_view Colonne, const TPosteIdentifiePanneau& Poste) {
  if (Colonne == "ColHeure") return {TimeToStr(Poste.Heure)};
  if (Colonne == "ColIdentification") return {Poste.Identifiant};
  if (Colonne == "ColDerIp") return {TexteAdresse(Poste.Octets)};
  if (Colonne == "ColNbIp") return {IntToStr(Poste.NombreChangementsIP)};
  // The state has no text here: the red background alone shows that the post no longer has access.
  if (Colonne == "ColEtat") return {"", Poste.PlusAcces, false};
  // Unlike the watched addresses' count, a 0 is written, and never in red.
  if (Colonne == "ColNbSus") return {IntToStr(Poste.NombreSuspensions)};
  return {};
}

}  // namespace kz
