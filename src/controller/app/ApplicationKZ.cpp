#include "controller/app/ApplicationKZ.h"

#include "controller/app/TraductionApplication.h"
#include "network/transport/VclCommTcp.h"
#include "platform/os/Ressources.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/SysUtils.h"
#include "platform/rtl/Windows1252.h"

namespace kz {

namespace {

std::string TexteTraduit(const char* Cle) { return ChaineTraduiteApplication(Cle); }

std::string TextePartie(uint32_t Partie) { return IntToStr(static_cast<int32_t>(Partie)); }

// The character of a code read in a form resource: a byte up to 255, else the Windows-1252 form of that
// UTF-16 unit ("?" when it has none).
char CaractereCode(uint32_t Code) {
  if (Code <= 0xFF) return static_cast<char>(Code);
  if (Code > 0xFFFF) return '?';
  const std::string Texte = Utf16VersCp1252(std::u16string(1, static_cast<char16_t>(Code)));
  return Texte.size() == 1 ? Texte[0] : '?';
}

}  // namespace

TypeVersion& VersionProduit() {
  static TypeVersion Version;
  return Version;
}

void RemplirIdentiteProduit(TypeVersion& Version) {
  Version.Nom = "KALZANE";
  Version.Parties = {6, 0, 7, 2};
}

void FormaterTitreProduit(const TypeVersion& Version, int32_t NombreParties, bool AvecGenre, std::string& Titre,
                          uint8_t Genre, bool AvecNom) {
  Titre = AvecNom ? Version.Nom.Chaine() : std::string();
  if (AvecGenre) {
    if (Genre == 0) Genre = 2;
    switch (Genre) {
      case 1:
        Titre = Titre + " " + TexteTraduit("SupConstMonoposte1") + " ";
        break;
      case 2:
        Titre = TexteTraduit("SupVersionControleur") + " " + Titre + " ";
        break;
      case 3:
        Titre = TexteTraduit("SupVersionServeur") + " " + Titre + " ";
        break;
      case 4:
        Titre = TexteTraduit("SupVersionClient") + " " + Titre + " ";
        break;
      case 5:
        Titre = Titre + TexteTraduit("SupVersionNet") + " ";
        break;
      case 6:
        Titre = TexteTraduit("SupVersionServiceWeb") + " " + Titre + " ";
        break;
      default:
        break;
    }
  } else {
    Titre += " ";
  }
  const int32_t Premiere = static_cast<int32_t>(Version.Parties[0]);
  if (NombreParties >= 1) {
    switch (Premiere) {
      case 4:
        Titre += "2006";
        break;
      case 5:
        Titre += "2007";
        break;
      case 6:
        Titre += "2008";
        break;
      default:
        // A plain number is not a year: the second part must follow it.
        Titre += TextePartie(Version.Parties[0]);
        if (NombreParties == 1) NombreParties = 2;
        break;
    }
  }
  // Appended piece by piece: GCC 12 warns falsely (-Wrestrict) on a literal + a temporary string.
  if (NombreParties >= 2) Titre.append(Premiere < 4 ? "." : " - ").append(TextePartie(Version.Parties[1]));
  if (NombreParties >= 3) Titre.append(".").append(TextePartie(Version.Parties[2]));
  if (NombreParties >= 4) Titre.append(".").append(TextePartie(Version.Parties[3]));
}

std::string ExtraireTitreDfm(const std::string& Texte) {
  static const std::string Motif = "\r\n  Titre = '";
  const std::size_t Debut = Texte.find(Motif);
  if (Debut == std::string::npos) return {};
  std::size_t i = Debut + Motif.size();
  if (i < Texte.size() && Texte[i] == ' ') ++i;

  enum { Cite, ApresCite, Code } Etat = Cite;
  std::string Titre;
  uint32_t Valeur = 0;
  bool Chiffres = false;
  for (; i < Texte.size(); ++i) {
    const char C = Texte[i];
    switch (Etat) {
      case Cite:
        if (C == '\'')
          Etat = ApresCite;
        else
          Titre += C;
        break;
      case ApresCite:
        if (C == '\'') {
          // A doubled quote is a quote of the text.
          Titre += '\'';
          Etat = Cite;
        } else if (C == '#') {
          Etat = Code;
          Valeur = 0;
          Chiffres = false;
        } else if (C == '\r') {
          return Titre;
        } else {
          return {};
        }
        break;
      case Code:
        if (C >= '0' && C <= '9') {
          Chiffres = true;
          if (Valeur <= 0x10FFFF) Valeur = Valeur * 10 + static_cast<uint32_t>(C - '0');
          break;
        }
        if (!Chiffres) return {};
        // A code ends at the quote of the next run, at the next code or at the end of the line.
        Titre += CaractereCode(Valeur);
        if (C == '\'') {
          Etat = Cite;
        } else if (C == '#') {
          Valeur = 0;
          Chiffres = false;
        } else if (C == '\r') {
          return Titre;
        } else {
          return {};
        }
        break;
    }
  }
  if (Etat == Code && Chiffres) Titre += CaractereCode(Valeur);
  return Titre;
}

KZ_IMPLEMENTER_CLASSE(TApplicationKZ)

TApplicationKZ::~TApplicationKZ() { kz::Free(FDefinitionImpression); }

void TApplicationKZ::Initialiser() {
  // The version the server answers to its peers comes from this hook, for the program's life.
  DefinirCrochetVersion(RemplirIdentiteProduit);
  RemplirIdentiteProduit(VersionProduit());
  std::string Titre;
  FormaterTitreProduit(VersionProduit(), 1, false, Titre, 0, true);
  SetTitre(Titre);
  TApplicationCommuneVelmora::Initialiser();
  DefinitionImpressionCourante()->Initialiser();
}

void TApplicationKZ::Finaliser() {
  FreeAndNil(FDefinitionImpression);
  TApplicationCommuneVelmora::Finaliser();
}

void TApplicationKZ::TitreDepuisRessource(const std::string& NomRessource, std::string& Titre) {
  Titre.clear();
  try {
    std::string Texte;
    if (!LireRessource(FindResourceHInstance(HInstance()), "DFM", NomRessource, Texte)) return;
    Titre = ExtraireTitreDfm(Texte);
  } catch (...) {
    Titre.clear();
  }
}

TClassRef TApplicationKZ::ClasseDefinitionImpression() { return &TDefinitionImpression::StaticClass(); }

TDefinitionImpression* TApplicationKZ::DefinitionImpressionCourante() {
  if (!FDefinitionImpression) {
    TObject* Objet = ClasseDefinitionImpression()->Create();
    FDefinitionImpression = dynamic_cast<TDefinitionImpression*>(Objet);
    if (!FDefinitionImpression) {
      kz::Free(Objet);
      throw EInvalidCast("Invalid class typecast");
    }
  }
  return FDefinitionImpression;
}

TApplicationKZ* ApplicationKZCourante() { return ApplicationCouranteDe<TApplicationKZ>(); }

}  // namespace kz
