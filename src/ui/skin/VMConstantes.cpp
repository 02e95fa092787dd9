/*
 * Keeps the colour schemes in one shared table and compares, tests and signs schemes. Table copies
 * the colours from Definitions on its first call, while the names stay empty until
 * InitialiserModuleVMConstantes loads them; FinaliserModuleVMConstantes empties them again and
 * leaves the colours. The accessors hand out references into that same table, so a scheme obtained
 * before the names are loaded shows them afterwards.
 */
#include "ui/skin/VMConstantes.h"

#include "platform/os/ChainesRessources.h"
#include "platform/os/Ressources.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/Modules.h"

namespace kz {

namespace {

// A row's position in Definitions is its scheme's index: IndexJeuCouleursDefaut and
// IndexJeuCouleursSkin select by it, so reordering the rows changes which schemes they give.
struct TDefinitionJeu {
  const TResStringRec& Nom;
  std::array<TColor, 7> Couleurs;
};

// Colours as TColor values (0x00BBGGRR), lightest first.
const std::array<TDefinitionJeu, NombreJeuxCouleurs> Definitions = {{
    {VMConstantes_RS_Souris, {0xF2F2F2, 0xD9D9D9, 0xCCCCCC, 0xB3B3B3, 0x999999, 0x737373, 0x4D4D4D}},
    {VMConstantes_RS_Ardoise, {0xFFF0F1, 0xE5CFD1, 0xD6C3C5, 0xBBABAD, 0xA49395, 0x826B6D, 0x604F51}},
    {VMConstantes_RS_Tomette, {0xF2F4FF, 0xCED3F2, 0xB8BDE5, 0x8D96D9, 0x606BBF, 0x364199, 0x1D2773}},
    {VMConstantes_RS_Olive, {0xE5FFFE, 0xC2F2F1, 0x8DD9D6, 0x66CCC9, 0x3EB3AF, 0x1C8C89, 0x0A6663}},
    {VMConstantes_RS_Caramel, {0xF2F9FF, 0xCCE7FF, 0x8CC6FF, 0x66B2FF, 0x3D97F2, 0x1369BF, 0x004C99}},
    {VMConstantes_RS_Iris, {0xFFF4F2, 0xFADDD9, 0xF2BDB6, 0xF29D91, 0xCC7B70, 0xB35447, 0x8C362A}},
    {VMConstantes_RS_Menthe, {0xF5FFF2, 0xD5F2CE, 0xC1E5B8, 0xA5D998, 0x7ABF69, 0x50993D, 0x327322}},
    {VMConstantes_RS_Givre, {0xFFFCF2, 0xF2EACE, 0xE5DAAC, 0xD9C782, 0xBFAA56, 0x99842E, 0x736017}},
    {VMConstantes_RS_Violette, {0xFFF2FA, 0xF9D8EC, 0xE5B8D4, 0xE5A1CB, 0xCC70A9, 0xA64280, 0x80265D}},
    {VMConstantes_RS_Chocolat, {0xF2F8FF, 0xCEDFF2, 0xA1BDE5, 0x7FA4D7, 0x5682BF, 0x2E5B99, 0x173D73}},
    {VMConstantes_RS_Noisette, {0xE5F7FF, 0xC3DBE5, 0x8FBACC, 0x71AEC8, 0x4B8AA6, 0x1C617E, 0x014664}},
    {VMConstantes_RS_Amande, {0xF2FFFB, 0xCFE5DF, 0xAAD1C6, 0x8CCCB8, 0x63A692, 0x367D68, 0x11644B}},
    {VMConstantes_RS_Bonbon, {0xF9F2FF, 0xE0CEF2, 0xD7B2FB, 0xC893FB, 0xAB63F1, 0x852CDE, 0x6600CC}},
    {VMConstantes_RS_Mauve, {0xFFF2FF, 0xEFCDEF, 0xDFA1DE, 0xD683D5, 0xBF60BE, 0xA41FA1, 0x870285}},
    {VMConstantes_RS_Bleuet, {0xFFF6F2, 0xFCD5C6, 0xFCB89E, 0xFEA380, 0xFB7743, 0xFC4B05, 0x993B00}},
    {VMConstantes_RS_Mandarine, {0xEDF5FF, 0xC8DEFC, 0xA1C7FB, 0x80B6FE, 0x4392FD, 0x0266EE, 0x0044CC}},
    {VMConstantes_RS_Prairie, {0xE5FFE5, 0xC8EFC8, 0x8CD88C, 0x6DD06D, 0x36A836, 0x177317, 0x015901}},
    {VMConstantes_RS_Fraise, {0xF2F2FF, 0xDADAF2, 0xAAAAF2, 0x9999FA, 0x5555E7, 0x2525CC, 0x080899}},
    {VMConstantes_RS_Chamois, {0xEEFBFA, 0xD7EEED, 0xB2D7D6, 0x99CAC8, 0x7CB5B3, 0x619896, 0x517E7C}},
    {VMConstantes_RS_Banquise, {0xFFF7E5, 0xE2D4B6, 0xE3CFA3, 0xE2C17A, 0xE3B44F, 0xB18525, 0xB07902}},
    {VMConstantes_RS_Azur, {0xFFF2E6, 0xF3D8C2, 0xE6C1A1, 0xE6A873, 0xD4853F, 0xD37320, 0xD46300}},
}};

std::array<TJeuxCouleurs, NombreJeuxCouleurs>& Table() {
  // A local static is built once, on the first call, and C++ makes concurrent first calls wait for
  // it.
  static std::array<TJeuxCouleurs, NombreJeuxCouleurs> Jeux = [] {
    std::array<TJeuxCouleurs, NombreJeuxCouleurs> J;
    // Shade numbers start at 1 and array indexes at 0: N = 1 stores Couleurs[0], the lightest, as
    // Couleur1.
    for (size_t I = 0; I < J.size(); ++I)
      for (int N = 1; N <= 7; ++N) J[I].SetCouleur(N, Definitions[I].Couleurs[static_cast<size_t>(N - 1)]);
    return J;
  }();
  return Jeux;
}

}  // namespace

TColor TJeuxCouleurs::Couleur(int Numero) const {
  // Pointers in number order let the loops over 1 to 7 reach separate members: Numero 3 reads
  // C[2], Couleur3.
  const TColor* C[] = {&Couleur1, &Couleur2, &Couleur3, &Couleur4, &Couleur5, &Couleur6, &Couleur7};
  return *C[Numero - 1];
}

void TJeuxCouleurs::SetCouleur(int Numero, TColor Valeur) {
  TColor* C[] = {&Couleur1, &Couleur2, &Couleur3, &Couleur4, &Couleur5, &Couleur6, &Couleur7};
  *C[Numero - 1] = Valeur;
}

bool TJeuxCouleurs::Vide() const {
  for (int N = 1; N <= 7; ++N)
    if (Couleur(N) != 0) return false;
  return true;
}

bool TJeuxCouleurs::MemesCouleurs(const TJeuxCouleurs& Autre) const {
  for (int N = 1; N <= 7; ++N)
    if (Couleur(N) != Autre.Couleur(N)) return false;
  return true;
}

const std::array<TJeuxCouleurs, NombreJeuxCouleurs>& JeuxCouleursNommes() { return Table(); }
const TJeuxCouleurs& JeuCouleursDefaut() { return Table()[IndexJeuCouleursDefaut]; }
const TJeuxCouleurs& JeuCouleursSkin() { return Table()[IndexJeuCouleursSkin]; }

void DonnerPoliceControles(TControl& Controle) {
  // The parent's font is given up first, so that the one set below is the control's own.
  Controle.SetParentFont(false);
  TFont Police;
  Police.SetName("Arial");
  Police.SetSize(8);
  Police.SetColor(clBlack);
  Controle.SetFont(Police);
}

std::string SignatureJeuCouleurs(const TJeuxCouleurs& Jeu) {
  // The "Souris" scheme gives "4D4D4D737373999999B3B3B3CCCCCCD9D9D9F2F2F2". Leading zeros are
  // lost, so the darkest shade of "Prairie", 0x015901, contributes only "15901" and signatures
  // differ in length.
  return Format("%x%x%x%x%x%x%x",
                {Jeu.Couleur7, Jeu.Couleur6, Jeu.Couleur5, Jeu.Couleur4, Jeu.Couleur3, Jeu.Couleur2, Jeu.Couleur1});
}

void InitialiserModuleVMConstantes() {
  MessageDebug("Initialisation du module VMConstantes.");
  for (size_t I = 0; I < Table().size(); ++I) Table()[I].Nom = LoadResString(Definitions[I].Nom);
}

void FinaliserModuleVMConstantes() {
  for (TJeuxCouleurs& J : Table()) J.Nom.clear();
}

}  // namespace kz
