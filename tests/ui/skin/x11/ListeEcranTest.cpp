// A skinned list as the screen shows it in a skinned form: sort band with both cursors, the vertical
// panel's tool and level buttons over its bar, the counters beside the horizontal bar, a selection, in
// the build's skin. Compared with its reference picture, which docs/images shows too.
#include <gtest/gtest.h>

#include <array>

#include "platform/gui/DrawText.h"
#include "platform/gui/EnvironnementGui.h"
#include "platform/gui/ImagesReference.h"
#include "ui/skin/FormeSkinneeEssai.h"
#include "ui/skin/VMSkinListe.h"

namespace kz {
namespace {

constexpr std::array<std::array<const char*, 5>, 8> Utilisateurs = {{
    {"adupont", "Dupont", "Anne", "Administrateur", "Lyon"},
    {"bmartin", "Martin", "Bruno", "Opérateur", "Nantes"},
    {"cleroy", "Leroy", "Claire", "Opérateur", "Lille"},
    {"dmoreau", "Moreau", "David", "Lecteur", "Rennes"},
    {"efournier", "Fournier", "Élodie", "Administrateur", "Dijon"},
    {"fgirard", "Girard", "François", "Lecteur", "Tours"},
    {"gbonnet", "Bonnet", "Gaëlle", "Opérateur", "Metz"},
    {"hlambert", "Lambert", "Hugo", "Lecteur", "Brest"},
}};

class ListeEcran : public TFormeSkinnee {
 protected:
  ListeEcran() : TFormeSkinnee(460, 250, 250) {}
};

TEST_F(ListeEcran, AFullSkinnedListWithItsPanels) {
  auto* S = Create<TVMSkinListe>(F);
  S->SetParent(P);
  S->SetBounds(10, 10, 440, 230);
  S->Liste()->Font()->SetName("Arial");
  S->Liste()->Font()->SetSize(8);
  const char* const Colonnes[] = {"Identifiant", "Nom", "Prénom", "Profil", "Ville"};
  const int32_t Largeurs[] = {80, 80, 70, 100, 70};
  // The title row shows the column's name, the rows the users of the table.
  const TDessinerCelluleListe Ecrire = [](TZelStringList* L, int32_t Col, int32_t Row, TListZelDrawState, TRect& R) {
    TTypeNomColonne Nom;
    L->NomColonneAffichee(Col + 1, Nom);
    const auto N = static_cast<size_t>(L->NumeroColonneNommee(Nom) - 1);
    const std::string Texte = Row == 0 ? Nom.Chaine() : Utilisateurs[static_cast<size_t>(Row - 1) % 8][N];
    TCanvas& C = *L->Canvas();
    C.SetBkMode(TRANSPARENT);
    TRect T = R;
    T.Left += 4;
    DrawText(C, Texte, T, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
  };
  for (int32_t I = 0; I < 5; ++I) S->AjouterColonne(Colonnes[I], Largeurs[I], Ecrire, nullptr, Ecrire, nullptr, "");
  S->SetFixedCols(0);
  S->SetNombreLignes(24, 1, 0);
  S->SetNombreTris(2);
  S->PlacerCurseurTri(1, "Nom");
  S->PlacerCurseurTri(2, "Profil");
  S->SetAvecBoutonCle(true);
  S->SetAvecBoutonDeploiement(true);
  S->SetAvecBoutonStat(true);
  S->SetNombreNiveaux(3);
  S->SetAvecBoutonSansCumul(true);
  S->SelectionnerLigne(2);
  S->SelectionnerLigne(4);
  F->Show();
  const QImage I = CapturerEcran(*F);
  EXPECT_TRUE(ConformeAReference(I, "tests/ui/skin/references/liste-habillee-ecran.png", TTolerance::TexteLisse()));
}

}  // namespace
}  // namespace kz
