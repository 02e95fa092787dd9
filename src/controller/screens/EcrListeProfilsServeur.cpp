/*
 * Shows the directory's server profiles as a list and lets the operator edit their name, post,
 * administrators and port in its cells. Actualiser copies the profiles into a model, and the cells
 * are drawn from that model alone; hints, edits and the details panel read the directory again
 * through the profile's ident. An edit passes ModificationPermise, then its own state checks and
 * entry, is stored where the entry calls for it, and ends in a new Actualiser if the frame still
 * exists. The details panel also needs a search function installed through
 * DefinirChercheServeurDonnees. InitialiserDepuisRessource has to build the controls before the
 * rest can work.
 */
#include "controller/screens/EcrListeProfilsServeur.h"

#include <algorithm>
#include <utility>

#include "controller/screens/EcranSelection.h"
#include "controller/screens/OutilsEcrans.h"
#include "controller/screens/VclSaisiePort.h"
#include "framework/GestionnaireNomsDeClasse.h"
#include "framework/Xi.h"
#include "network/users/BaseUtilisateurs.h"
#include "network/users/Utilisateur.h"
#include "platform/gui/DrawText.h"
#include "platform/os/ServiceMessages.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/SysUtils.h"
#include "ui/controls/RessourcesImages.h"
#include "ui/controls/Saisies.h"
#include "ui/controls/TexteTraduit.h"
#include "ui/controls/VMPNGImage.h"

namespace kz {

namespace {

constexpr int32_t LongueurNomProfil = 32;
constexpr int32_t MargeTitre = 5;

// A local static exists from its first use, so the search can be installed at any moment of the
// start-up. It is empty until then, which ActualiserInfos tests.
TChercheServeurDonnees& RechercheServeurDonnees() {
  static TChercheServeurDonnees Recherche;
  return Recherche;
}

// The table may be null, and the loops below test it before they walk it.
uint8_t* TableProfils() { return BaseUtilisateurs::Table(TBU_ProfilsServeur); }
uint8_t* TableUtilisateurs() { return BaseUtilisateurs::Table(TBU_Utilisateurs); }

void Informer(const std::string& Texte, const std::string& Titre = std::string()) {
  AfficherMessage(true, Texte, Titre, GM_Information, BM_OK);
}

// The address is held in network order, so its bytes in memory are already in the order they are
// written, whatever the processor's byte order.
std::string Adresse(const sockaddr_in& A) {
  const auto* O = reinterpret_cast<const uint8_t*>(&A.sin_addr.s_addr);
  return Format("%d.%d.%d.%d", {O[0], O[1], O[2], O[3]});
}

}  // namespace

// ---- Rows.

int32_t EtatProfilServeur(const TypeProfilServeur& Profil) {
  // A base counts as published only when it is also loaded: BasePubliee 1 with BaseChargee 0 still
  // gives state 0. The states are 0 not loaded, 1 loaded but stopped, 2 loaded and in service.
  if (Profil.BaseChargee != 1) return 0;
  return Profil.BasePubliee == 1 ? 2 : 1;
}

const char* ImageEtatProfilServeur(int32_t Etat) {
  return Etat == 2 ? "PlanningPublie" : Etat == 1 ? "PlanningCharge" : "PlanningNonCharge";
}

std::string TexteEtatProfilServeur(int32_t Etat) {
  if (Etat == 2)
    return TexteTraduit("ListeProfilsServeurEslPrincipalPlanningChargeEtBaseEnService",
                        "Planning chargé, base en service");
  if (Etat == 1) return TexteTraduit("ListeProfilsServeurEslPrincipalPlanningArrete", "Planning chargé, base arrêtée");
  return TexteTraduit("ListeProfilsServeurEslPrincipalPlanningNonCharge", "Planning non chargé");
}

// The address decides, not the name: a profile with a machine name but a zero address shows an
// empty cell.
std::string TextePosteProfilServeur(const TypeProfilServeur& Profil) {
  if (Profil.AdresseServeur.sin_addr.s_addr == 0) return std::string();
  return Format("%s (%s)", {Profil.NomMachineServeur.Chaine(), Adresse(Profil.AdresseServeur)});
}

// Both separators are accepted, and the last one counts: "Bases\2024/lycee" gives "lycee". A path
// without a separator is given whole, and one that ends with a separator gives the empty text.
std::string NomBaseProfilServeur(const TypeProfilServeur& Profil) {
  const std::string Chemin = Profil.CheminBase.Chaine();
  const std::size_t Separateur = Chemin.find_last_of("\\/");
  return Separateur == std::string::npos ? Chemin : Chemin.substr(Separateur + 1);
}

// This serves the drawing only. Whether an edit goes through is decided by ModificationPermise and
// by the Editer methods, so a change of the rule has to be made in both places. The administrators
// stay open in every state, the name and the port until the base is published.
bool CelluleFigee(int32_t Etat, TypeColonneProfils Colonne) {
  switch (Etat) {
    case 2:
      return Colonne != CP_Administrateurs;
    case 1:
      return Colonne != CP_Nom && Colonne != CP_Administrateurs && Colonne != CP_PortTcp;
    default:
      return Colonne == CP_Base || Colonne == CP_Poste;
  }
}

// ---- The directory.

std::string TexteAdministrateursProfil(uint32_t IdentProfilServeur) {
  // The users are walked by rank in index 1 and their codes joined with ", ". Supervisors are left
  // out of the text even though they may administer. The guard is taken before the first move
  // because the loop changes the current user.
  uint8_t* Table = TableUtilisateurs();
  if (!Table) return std::string();
  const BaseUtilisateurs::TCourantGarde Garde(TBU_Utilisateurs);
  std::string Texte;
  for (uint32_t Rang = 1; Rang <= XiNombre(Table); ++Rang) {
    // The positioning has to succeed first: the two tests after it, and the code added below, all
    // read the current user.
    if (!XiPositionner(Table, 1, Rang) || BaseUtilisateurs::EstSuperviseur() ||
        !BaseUtilisateurs::PeutAdministrerProfilServeur(IdentProfilServeur))
      continue;
    Texte += (Texte.empty() ? "" : ", ") + BaseUtilisateurs::UtilisateurCourant().Code.Chaine();
  }
  return Texte;
}

bool OperateurAdministre(uint32_t IdentOperateur, uint32_t IdentProfilServeur) {
  return BaseUtilisateurs::UtilisateurPeutAdministrerProfilServeur(IdentOperateur, IdentProfilServeur);
}

// Answers the ident of another profile with this port, or 0 when there is none; the profile being
// edited is passed over so that it does not clash with itself. Ports are compared as the numbers
// NumeroPort gives, not as texts. A negative number matches nobody, so two ports that both read as
// negative are not taken for the same one.
uint32_t ProfilDuPort(int32_t Port, uint32_t IdentProfilServeur) {
  uint8_t* Table = TableProfils();
  if (!Table || Port < 0) return 0;
  const BaseUtilisateurs::TCourantGarde Garde(TBU_ProfilsServeur);
  for (uint32_t Rang = 1; Rang <= XiNombre(Table); ++Rang) {
    if (!XiPositionner(Table, 1, Rang)) continue;
    const TypeProfilServeur P = BaseUtilisateurs::ProfilServeurCourant();
    if (P.Ident != IdentProfilServeur && NumeroPort(P.PortTcp.Chaine(), 1) == Port) return P.Ident;
  }
  return 0;
}

// The caller gets the former search back and can install it again later. Installing an empty
// function keeps the details panel hidden from the next ActualiserInfos on.
TChercheServeurDonnees DefinirChercheServeurDonnees(TChercheServeurDonnees Recherche) {
  return std::exchange(RechercheServeurDonnees(), std::move(Recherche));
}

// ---- The screen.

KZ_IMPLEMENTER_CLASSE(TFrameListeProfilsServeur)

TFrameListeProfilsServeur::TFrameListeProfilsServeur(TComponent* Owner) : TVMSkinFrame(Owner) {}

TLabel* TFrameListeProfilsServeur::Libelle(TWinControl* Parent, const char* Nom, const std::string& Texte,
                                           int32_t Gauche, int32_t Haut) {
  return NouveauLibelleEcran(this, Parent, Nom, Texte, Gauche, Haut);
}

bool TFrameListeProfilsServeur::InitialiserDepuisRessource() {
  SetBounds(0, 0, 894, 627);
  FPanelPrincipal = Create<TVMSkinPanel>(this);
  FPanelPrincipal->SetName("PanelPrincipal");
  FPanelPrincipal->SetParent(this);
  FPanelPrincipal->SetAlign(alClient);
  FPanelPrincipal->SetBorderWidth(2);
  // A resize may come while the controls are still being built, which is why PanelPrincipalResize
  // begins by testing FListe.
  FPanelPrincipal->OnResize = [this](TObject*) { PanelPrincipalResize(); };
  FPanelTitre = Create<TVMSkinPanelTitre>(this);
  FPanelTitre->SetName("PanelTitreListe");
  FPanelTitre->SetParent(FPanelPrincipal);
  FPanelTitre->SetAlign(alTop);
  FPanelTitre->SetHeight(24);
  FPanelTitre->SetCaption(std::string(" ").append(TexteTraduit("ListeProfilsServeurPlannings", "Liste des plannings")));

  FListe = Create<TVMSkinListe>(this);
  FListe->SetName("ListeProfils");
  FListe->SetParent(FPanelPrincipal);
  FListe->Liste()->SetShowHint(true);
  // The columns' titles show their hint under the right button.
  FListe->Liste()->SetShowZelHint(true);

  // The details of the selected profile's data server, at the bottom.
  FPanelInfos = Create<TVMSkinPanel>(this);
  FPanelInfos->SetName("ZelPanelInfos");
  FPanelInfos->SetParent(FPanelPrincipal);
  // PanelPrincipalResize reads this height back each time it places the panel, so it is set here
  // and nowhere else.
  FPanelInfos->SetHeight(84);
  FPanelInfos->Hide();
  FLabelServeurSelectionne = Libelle(FPanelInfos, "LabelServeurSelectionne", std::string(), 10, 6);
  FLabelServeurSelectionne->Font()->SetStyle(Styles({fsBold}));
  Libelle(FPanelInfos, "LabelTitreApplication",
          TexteTraduit("ListeProfilsServeurEslPrincipalTitreApplication", "Application :"), 20, 26);
  FLabelVersion = Libelle(FPanelInfos, "LabelVersionApplication", std::string(), 150, 26);
  Libelle(FPanelInfos, "LabelTitreOridinateurHote", TexteTraduit("ListeProfilsServeurEslPrincipalPoste", "Poste :"), 20,
          44);
  FLabelAdresse = Libelle(FPanelInfos, "LabelAdresseHote", std::string(), 150, 44);
  Libelle(FPanelInfos, "LabelTitreConnexion",
          TexteTraduit("ListeProfilsServeurEslPrincipalBasePublieeDepuis", "Base publiée depuis :"), 20, 62);
  FLabelHeure = Libelle(FPanelInfos, "LabelHeureConnexion", std::string(), 150, 62);

  FLabel1 = Libelle(FPanelPrincipal, "Label1", std::string(), 10, 10);
  FLabel1->Hide();

  AjouterColonnes();
  // The operator is noted once, and later moves of the current user do not change it. It must be
  // known before Actualiser, which works out for each row whether the operator administers it; 0
  // stands for no particular operator, and every row then counts as administered.
  FOperateur = BaseUtilisateurs::UtilisateurCourant().Ident;
  if (XiNombre(TableProfils()) == 0) {
    FListe->Hide();
    // The label was created at height 10, inside the title's 24 pixels; it goes down to 24 + 10 =
    // 34 before it is shown.
    FLabel1->SetTop(FPanelTitre->Height() + 10);
    FLabel1->SetCaption(TexteTraduit("ListeProfilsServeurAucunPlanningCree", "Aucun planning n'a encore été créé.") +
                        "\r\n\r\n" +
                        TexteTraduit("ListeProfilsServeurCreationPlanningsSurServeurKZ",
                                     "Les plannings se créent sur les serveurs Kalzane : chacun paraît ici dès que "
                                     "son serveur s'est connecté au contrôleur."));
    FLabel1->Show();
  }
  Actualiser();
  return true;
}

// The position of an entry in the table is its TypeColonneProfils value, so the table and the
// enumeration must keep the same order.
void TFrameListeProfilsServeur::AjouterColonnes() {
  struct TColonne {
    const char* Cle;
    const char* Titre;
    int32_t Largeur;
    const char* CleBulle;  // the title's hint, null when none
    const char* Bulle;
  };
  static constexpr TColonne Colonnes[CP_Nombre] = {
      {"ListeProfilsServeurEtat", "", 16, "ListeProfilsServeurEslPrincipalEtatConnexion", "État du planning"},
      {"ListeProfilsServeurLabel", "Planning", 150, nullptr, nullptr},
      {"ListeProfilsServeurBaseAssociee", "Base associée", 150, nullptr, nullptr},
      {"ListeProfilsServeurEcrClientNouveauPoste", "Poste", 100, nullptr, nullptr},
      {"ListeProfilsServeurAdminist", "Administ.", 60, "ListeProfilsServeurEslPrincipalAdministrateurs",
       "Administrateurs du planning"},
      {"ListeProfilsServeurEcrParametresServeurPortTCP", "Port TCP", 60, nullptr, nullptr},
  };
  for (int32_t I = 0; I < CP_Nombre; ++I) {
    const std::string Titre = TexteTraduit(Colonnes[I].Cle, Colonnes[I].Titre);
    // Only two columns have a hint; the key is tested first because the others hold null pointers
    // for both texts.
    const std::string Bulle = Colonnes[I].CleBulle ? TexteTraduit(Colonnes[I].CleBulle, Colonnes[I].Bulle) : "";
    // The title is captured by value, since the drawing function is called long after this turn of
    // the loop has ended.
    const TDessinerCelluleListe DessinerTitre = [Titre](TZelStringList* L, int32_t, int32_t, TListZelDrawState,
                                                        TRect& R) {
      TCanvas& C = *L->Canvas();
      C.Font()->SetStyle(Styles({fsBold}));
      C.SetBkMode(TRANSPARENT);
      TRect T = R;
      DrawText(C, Titre, T, DT_SINGLELINE | DT_VCENTER | DT_CENTER | DT_NOPREFIX);
      C.Font()->SetStyle(0);
    };
    const TDessinerCelluleListe Dessiner = [this](TZelStringList*, int32_t Col, int32_t Row, TListZelDrawState State,
                                                  TRect& R) { DessinerCellule(Col, Row, State, R); };
    const auto Colonne = static_cast<TypeColonneProfils>(I);
    TEditerCelluleListe Editer = [this, Colonne](TZelStringList* L, int32_t, int32_t Row, bool& Continuer,
                                                 TypeToucheDeValidation&) {
      Continuer = false;
      const int32_t Ligne = Row - L->FixedRows() + 1;
      switch (Colonne) {
        case CP_Nom:
          EditerNom(Ligne);
          break;
        case CP_Poste:
          EditerPoste(Ligne);
          break;
        case CP_Administrateurs:
          EditerAdministrateurs(Ligne);
          break;
        case CP_PortTcp:
          EditerPortTcp(Ligne);
          break;
        default:
          break;
      }
    };
    // The column's name is "0" followed by its number, "00" to "05", which holds for ten columns
    // at most. DessinerCellule turns the name back into the column type, and "00", "01" and "02"
    // are also written out in the hint rule and the resizing, so a new order must be carried there
    // too. State and base get no editor.
    FListe->AjouterColonne(std::string{'0', static_cast<char>('0' + I)}, Colonnes[I].Largeur, DessinerTitre, nullptr,
                           Dessiner, I == CP_Etat || I == CP_Base ? nullptr : Editer, Bulle);
  }
  FListe->SetFixedCols(0);
  FListe->SetFixedRows(1);
  FListe->SetZelOptions(AvecModification);
  // The rows follow the profiles' name index, drawn from the model: the list puts no cursor on them.
  FListe->SurSelection = [this](TObject*) { ActualiserInfos(); };
  FListe->SurRequeteModification = [this](TObject*, TListCoord Cellule) {
    return ModificationPermise(static_cast<TypeColonneProfils>(Cellule.X), Cellule.Y - FListe->FixedRows() + 1);
  };
  FListe->SurAccederInfoFantome = [this](TObject*, int32_t, int32_t Row) {
    const TLigneProfilServeur* P = FModele.Ligne(Row - FListe->FixedRows() + 1);
    return P ? P->Nom : std::string();
  };
  FListe->SurTerminerEdition = [](TZelCustomList*) {};
  // A cell's hint is its whole text: always for the state and the base, otherwise when it is cut.
  FListe->SurAccederHint = [this](TObject*, uint32_t Colonne, uint32_t Ligne, TTypeNomColonne&, int32_t&) {
    // The hint's columns count from 1 and the types from 0, hence the - 1; the line is already the
    // model's.
    return TexteHint(static_cast<TypeColonneProfils>(Colonne - 1), static_cast<int32_t>(Ligne));
  };
  FListe->SurAutoriserHint = [](TObject*, uint32_t, const TTypeNomColonne& Nom) {
    return Nom.Chaine() == "00" || Nom.Chaine() == "02";
  };
}

// 0 means no such line. Callers either test it or hand it to LireProfilServeur and give up when
// the reading fails.
uint32_t TFrameListeProfilsServeur::ProfilDeLigne(int32_t Ligne) const {
  const TLigneProfilServeur* P = FModele.Ligne(Ligne);
  return P ? P->Ident : 0;
}

void TFrameListeProfilsServeur::DessinerCellule(int32_t Col, int32_t Row, TListZelDrawState State, TRect& Rect) {
  const TLigneProfilServeur* P = FModele.Ligne(Row - FListe->FixedRows() + 1);
  if (!P) return;
  TZelStringList* L = FListe->Liste();
  TCanvas& C = *L->Canvas();
  TTypeNomColonne Nom;
  // The content follows the column's name, not its position: a column named "04" draws the
  // administrators wherever it stands. Positions count from 1 in this call and from 0 in Col.
  FListe->NomColonneAffichee(Col + 1, Nom);
  const auto Colonne = static_cast<TypeColonneProfils>(StrToIntDef(Nom.Chaine(), 0));
  const int32_t Etat = P->Etat;
  // The creation colour marks what the operator cannot change: a cell frozen by the profile's
  // state, or a whole row the operator does not administer. A selected row keeps its selection
  // background so that it stays recognisable.
  if (!(State & gdSelected) && (CelluleFigee(Etat, Colonne) || (FOperateur != 0 && !P->Administre))) {
    C.Brush()->SetColor(TVMSkinListe::CouleurCreationListe(L));
    C.FillRect(Rect);
  }
  if (Colonne == CP_Etat) {
    // The image is loaded for this one drawing and centred across the cell: one 12 pixels wide in
    // a cell of 16 starts 2 pixels in.
    TPtr<TVMPngObject> Image(ChargerGraphiqueRessource<TVMPngObject>(ImageEtatProfilServeur(Etat)));
    C.Draw(Rect.Left + (Rect.Width() - Image->Width()) / 2, Rect.Top + 2, Image.get());
    return;
  }
  std::string Texte;
  switch (Colonne) {
    case CP_Nom:
      Texte = P->Nom;
      break;
    case CP_Base:
      Texte = P->NomBase;
      break;
    case CP_Poste:
      Texte = P->Poste;
      break;
    case CP_Administrateurs:
      Texte = P->Administrateurs;
      break;
    case CP_PortTcp:
      Texte = P->PortTcp;
      break;
    default:
      break;
  }
  // Italics mark a loaded planning, published or not. The style is put back to 0 at the end
  // because the canvas also serves the other cells.
  C.Font()->SetStyle(Etat != 0 ? Styles({fsItalic}) : TFontStyles{0});
  if (State & gdSelected) C.Font()->SetColor(clHighlightText);
  C.SetBkMode(TRANSPARENT);
  TRect T = Rect;
  T.Left += 3;
  DrawText(C, Texte, T, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
  C.Font()->SetStyle(0);
}

// Everything is read from the directory at this moment, so a hint may be more recent than the cell
// under it. For the base it gives the full path where the cell has only the file's name. A profile
// that has gone since the last Actualiser gives no hint.
std::string TFrameListeProfilsServeur::TexteHint(TypeColonneProfils Colonne, int32_t Ligne) {
  TypeProfilServeur P;
  if (!BaseUtilisateurs::LireProfilServeur(ProfilDeLigne(Ligne), P)) return std::string();
  switch (Colonne) {
    case CP_Etat:
      return TexteEtatProfilServeur(EtatProfilServeur(P));
    case CP_Nom:
      return P.Nom.Chaine();
    case CP_Base:
      return P.CheminBase.Chaine();
    case CP_Poste:
      return TextePosteProfilServeur(P);
    case CP_Administrateurs:
      return TexteAdministrateursProfil(P.Ident);
    case CP_PortTcp:
      return P.PortTcp.Chaine();
    default:
      return std::string();
  }
}

// This answer can open a message box: a refusal is explained when the operator does not administer
// the profile, while the state column and a line without profile are refused silently. The
// profile's own state is not looked at here; the Editer methods do that.
bool TFrameListeProfilsServeur::ModificationPermise(TypeColonneProfils Colonne, int32_t Ligne) {
  if (Colonne == CP_Etat) return false;
  const uint32_t Profil = ProfilDeLigne(Ligne);
  if (!Profil) return false;
  if (OperateurAdministre(FOperateur, Profil)) return true;
  // The code stays empty when the operator's record cannot be read, and the message is then shown
  // without it.
  std::string Code;
  if (TypeUtilisateur Operateur; BaseUtilisateurs::LireUtilisateur(FOperateur, Operateur))
    Code = Operateur.Code.Chaine();
  Informer(TexteTraduit("ListeProfilsServeurLUtilisateur", "L'utilisateur") + " " + Code + " " +
           TexteTraduit("ListeProfilsServeurNEstPasAdministrateurDuServeur", "n'administre pas ce planning."));
  return false;
}

// The change is given as a function on the profile's ident, not as a record: the copy an editor
// read before its entry may be old by the time the user validates, and writing it back would undo
// changes made meanwhile. Changer therefore touches its own fields only. Refus is a named local
// because it must live for the whole call.
bool TFrameListeProfilsServeur::Enregistrer(uint32_t Profil, const std::function<bool(TypeProfilServeur&)>& Changer) {
  const TRefusAnnuaireSignale Refus;
  return ModifierProfilServeurParIdent(Profil, Changer);
}

void TFrameListeProfilsServeur::EditerNom(int32_t Ligne) {
  TypeProfilServeur P;
  if (!BaseUtilisateurs::LireProfilServeur(ProfilDeLigne(Ligne), P)) return;
  // A published planning keeps its name, and nothing is said; one that is loaded but stopped can
  // still be renamed.
  if (EtatProfilServeur(P) == 2) return;
  std::string Texte = P.Nom.Chaine();
  TypeToucheDeValidation Touche = tvAucune;
  // The user may take any time in the entry, and the frame can be destroyed meanwhile. After the
  // entry no member may be used until Moi has been tested.
  const TReferenceFaible<TFrameListeProfilsServeur> Moi(this);
  // A name another profile bears is said, and given back in the entry to be corrected.
  const TIssueSaisieCorrigee Issue =
      SaisirTexteCelluleCorrigee(FListe->Liste(), 0, CP_Nom, Ligne + FListe->FixedRows() - 1, LongueurNomProfil, true,
                                 true, nullptr, Touche, Texte, [&](const std::string& Saisie) {
                                   const std::string Nom = Trim(Saisie);
                                   // Looking the name up changes the current profile, so the guard
                                   // is taken first and covers the reading of its ident.
                                   const BaseUtilisateurs::TCourantGarde Garde(TBU_ProfilsServeur);
                                   // An empty text is let through here and dropped after the
                                   // entry, where nothing is stored for it. Finding the profile's
                                   // own name is no clash either.
                                   if (Nom.empty() || !BaseUtilisateurs::SelectionnerProfilServeurParNom(Nom) ||
                                       BaseUtilisateurs::ProfilServeurCourant().Ident == P.Ident)
                                     return true;
                                   Informer(TexteTraduit("ListeProfilsServeurEslEditionProfilsServeurNomDejaUtilise",
                                                         "Ce nom est déjà celui d'un autre planning."));
                                   return false;
                                 });
  if (!Moi) return;
  // The entry gives back the text as typed, so it is trimmed again to store exactly what was
  // judged. With the name "Lycee", typing " Lycee " therefore writes nothing.
  Texte = Trim(Texte);
  if (Issue == ISC_Acceptee && !Texte.empty() && Texte != P.Nom.Chaine())
    Enregistrer(P.Ident, [&Texte](TypeProfilServeur& Modifie) {
      Modifie.Nom = Texte;
      return true;
    });
  // The store came in between, so the reference is tested once more before the frame is used. The
  // list is refreshed even when nothing was stored.
  if (Moi) Actualiser();
}

// The post is not typed in: the only change offered is to remove the association. A loaded
// planning refuses it, a profile without a machine name just gets the explanation, and otherwise
// the user is asked.
void TFrameListeProfilsServeur::EditerPoste(int32_t Ligne) {
  TypeProfilServeur P;
  if (!BaseUtilisateurs::LireProfilServeur(ProfilDeLigne(Ligne), P)) return;
  const std::string Titre =
      TexteTraduit("ListeProfilsServeurEslPrincipalImpossibleModiferPoste", "Poste associé au planning");
  const std::string Explications = TexteTraduit(
      "ListeProfilsServeurEslPrincipalExplicationsPosteAssocie",
      "Un planning reste associé au poste du serveur qui l'a chargé : un autre poste ne peut pas le charger.");
  if (P.BaseChargee == 1) {
    Informer(TexteTraduit("ListeProfilsServeurPlanningCharge",
                          "Le planning est chargé : son poste ne peut pas être modifié."),
             TexteTraduit("SupEditeModificationImpossible", "Modification impossible"));
    return;
  }
  if (P.NomMachineServeur.Vide()) {
    Informer(Explications, Titre);
    return;
  }
  const TReferenceFaible<TFrameListeProfilsServeur> Moi(this);
  const int32_t Reponse = AfficherMessage(true,
                                          Explications + " " +
                                              TexteTraduit("ListeProfilsServeurEslPrincipalVoulezVousSupprimer",
                                                           "Voulez-vous supprimer cette association ?"),
                                          Titre, GM_Confirmation, BM_Oui | BM_Non);
  // Any answer but yes leaves the association in place.
  if (!Moi || Reponse != mrYes) return;
  // Name and address go together: this method recognises an association by the name, while the
  // cell is filled according to the address. Clearing one alone would leave the two in
  // disagreement.
  Enregistrer(P.Ident, [](TypeProfilServeur& Modifie) {
    Modifie.NomMachineServeur = "";
    Modifie.AdresseServeur = sockaddr_in{};
    return true;
  });
  Actualiser();
}

// No state is checked, since administrators can be changed even while the base is in service. The
// choice runs first and Moi is tested after it, in that order.
void TFrameListeProfilsServeur::EditerAdministrateurs(int32_t Ligne) {
  const uint32_t Profil = ProfilDeLigne(Ligne);
  if (!Profil) return;
  const TReferenceFaible<TFrameListeProfilsServeur> Moi(this);
  // Placed against the list's left edge.
  if (ChoisirAdministrateurs(FListe, Profil, false) && Moi) Actualiser();
}

void TFrameListeProfilsServeur::EditerPortTcp(int32_t Ligne) {
  TypeProfilServeur P;
  if (!BaseUtilisateurs::LireProfilServeur(ProfilDeLigne(Ligne), P)) return;
  // Only a published base refuses the change; a planning that is loaded but stopped can still take
  // another port.
  if (EtatProfilServeur(P) == 2) {
    Informer(TexteTraduit("ListeProfilsServeurPlanningEnService",
                          "Le planning est en service : son port ne peut pas être modifié."),
             TexteTraduit("SupEditeModificationImpossible", "Modification impossible"));
    return;
  }
  std::string Texte = P.PortTcp.Chaine();
  const TReferenceFaible<TFrameListeProfilsServeur> Moi(this);
  // A port another profile has is said, and given back in the entry as a port the judgement refuses.
  const bool Valide = SaisirPortCellule(
      FListe->Liste(), CP_PortTcp, Ligne + FListe->FixedRows() - 1, 1, Texte, [&](const std::string& Port) {
        // The unchanged text is accepted before any search, so a profile whose port already
        // clashes with another can still leave the entry without altering it.
        if (Port == P.PortTcp.Chaine() || ProfilDuPort(NumeroPort(Port, 1), P.Ident) == 0) return true;
        Informer(TexteTraduit("ListeProfilsServeurEslEditionProfilsServeurPortTCPDejaUtilise",
                              "Ce port est déjà celui d'un autre planning."));
        return false;
      });
  if (!Moi) return;
  // The text is stored as entered, and only when it differs from the port read before the entry.
  if (Valide && Texte != P.PortTcp.Chaine())
    Enregistrer(P.Ident, [&Texte](TypeProfilServeur& Modifie) {
      Modifie.PortTcp = Texte;
      return true;
    });
  if (Moi) Actualiser();
}

// Rebuilds the rows from the directory, and is called after the edits as well as at the start.
// Before the list exists it does nothing.
void TFrameListeProfilsServeur::Actualiser() {
  if (!FListe) return;
  std::vector<TLigneProfilServeur> Lignes;
  {
    // The block ends the guard's life once the profiles are read, before the list is touched.
    const BaseUtilisateurs::TCourantGarde Garde(TBU_ProfilsServeur);
    uint8_t* Table = TableProfils();
    // The walk follows index 1, which fixes the order of the rows; a null table gives an empty
    // list. Each row also goes through all the users for its administrators, so 20 profiles and
    // 200 users mean 4,000 rights checks per refresh.
    for (bool Ok = Table && XiPremier(Table, 1); Ok; Ok = XiSuivant(Table, 1)) {
      const TypeProfilServeur P = BaseUtilisateurs::ProfilServeurCourant();
      // The values are given by position, so they must follow the order of the fields of
      // TLigneProfilServeur.
      Lignes.push_back({P.Ident, EtatProfilServeur(P), FOperateur == 0 || OperateurAdministre(FOperateur, P.Ident),
                        P.Nom.Chaine(), NomBaseProfilServeur(P), TextePosteProfilServeur(P),
                        TexteAdministrateursProfil(P.Ident), P.PortTcp.Chaine()});
    }
  }
  // The model is replaced before the list learns its new number of lines, because the drawing
  // reads the model. The details come last, as they look up the selected line in the new rows.
  FModele.Remplir(std::move(Lignes));
  FListe->SetNombreLignes(FModele.Nombre(), 1, 0);
  FListe->Invalidate();
  ActualiserInfos();
}

// The panel appears when exactly one line is selected, a search is installed, the profile can
// still be read and the search finds its data server. When one of these fails it is hidden and its
// old captions stay unseen.
void TFrameListeProfilsServeur::ActualiserInfos() {
  bool Montrer = false;
  if (FListe->NombreLignesSelectionnees() == 1 && RechercheServeurDonnees()) {
    const int32_t Ligne = static_cast<int32_t>(FListe->LigneSelectionnee(1));
    TInfosServeurDonnees Infos;
    if (TypeProfilServeur P; BaseUtilisateurs::LireProfilServeur(ProfilDeLigne(Ligne), P)) {
      if (RechercheServeurDonnees()(P.Ident, Infos)) {
        Montrer = true;
        FLabelServeurSelectionne->SetCaption(P.Nom.Chaine());
        // The time is shown for a published base only, since its title reads "published since".
        FLabelHeure->SetCaption(P.BasePubliee == 1 ? DateTimeToStr(Infos.HeureConnexion) : std::string());
        FLabelAdresse->SetCaption(
            Format(TexteTraduit("ListeProfilsServeurEslPrincipalAdresseHote", "%s"), {Infos.AdresseDistante}));
        FLabelVersion->SetCaption(Infos.TitreVersion);
      }
    }
  }
  // Showing or hiding the panel does not change the main panel's size, so no resize event can be
  // counted on and the layout is called directly.
  FPanelInfos->SetVisible(Montrer);
  PanelPrincipalResize();
}

// Stacks the title, the list and, when visible, the details panel. With a zone 600 high, a title
// of 24 at the top and margins of 5, the list starts at 29 and is 600 - 24 - 10 = 566 high; the
// details panel takes 84 + 5 more, leaving 477.
void TFrameListeProfilsServeur::PanelPrincipalResize() {
  if (!FListe || !FPanelPrincipal) return;
  const TRect Zone = FPanelPrincipal->ClientRect();
  const int32_t Haut = FPanelTitre->Top() + FPanelTitre->Height() + MargeTitre;
  int32_t Hauteur = Zone.Height() - FPanelTitre->Height() - 2 * MargeTitre;
  if (FPanelInfos->Visible()) {
    FPanelInfos->SetBounds(Zone.Left, Zone.Bottom - FPanelInfos->Height(), Zone.Width(), FPanelInfos->Height());
    Hauteur -= FPanelInfos->Height() + MargeTitre;
  }
  // A very small window would give a negative height, hence the floor at 0. The bounds are set
  // before the name's column is widened, because the width left for it depends on the list's new
  // width; it keeps at least 60 even if the columns then overflow.
  FListe->SetBounds(Zone.Left, Haut, Zone.Width(), std::max(0, Hauteur));
  // The name takes the width the other columns leave.
  FListe->SetLargeurColonneNommee("01", std::max(60, FListe->LargeurPourRemplirColonneNommee("01")));
}

void InitialiserModuleEcrListeProfilsServeur() { TGestionnaireNomsDeClasse::Enregistrer<TFrameListeProfilsServeur>(); }

}  // namespace kz
