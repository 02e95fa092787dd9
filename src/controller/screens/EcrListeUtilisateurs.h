#pragma once
// TFicheListeUtilisateurs: the users screen of the main window's users tab. One row per user of the
// directory but the guest account, in code order; the operator creates a user on the creation row,
// changes codes, names and passwords in place, grants the potential-administrator mark (the
// supervisor only), locks passwords, deletes users, and can replace the whole directory by the base of
// an older installation. Every change goes through the directory's routines (Utilisateur.h), which
// save and broadcast it; the main window calls Actualiser on every change of the directory.
//
// The list reads a model of its rows (ModeleEcran.h): painting, continuing an edit downwards and the
// ghost never move the users table's current record, which stays the operator's; an editor takes its
// row's identifier and reads the user as the directory holds it.
//
// The operator is taken once, at creation: the users table's current record then (the user logged in
// at the controller). Main thread only.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "controller/screens/FicheActualisable.h"
#include "controller/screens/ModeleEcran.h"
#include "network/users/TypesBaseUtilisateurs.h"
#include "platform/gui/StdCtrls.h"
#include "ui/controls/ZelPanel.h"
#include "ui/skin/VMSkinFrame.h"
#include "ui/skin/VMSkinListe.h"
#include "ui/skin/VMSkinPanelTitre.h"
#include "ui/skin/VMbsSkinCtrls.h"

namespace kz {

// ---- The screen's rules, apart from its controls.

// Whether a cell of a user's row is one the operator may not change, shaded in the list's creation
// colour: on the supervisor's row every column but the password, and the password unless the operator
// is the supervisor; on other rows the potential-administrator mark unless the operator is the
// supervisor.
bool CelluleUtilisateurProtegee(const TTypeNomColonne& Colonne, bool LigneSuperviseur, bool OperateurSuperviseur);
// The password as the list shows it: empty for the default password, one "*" per character otherwise.
std::string MotDePasseAffiche(const std::string& TexteCode);

// A row of the list: what it shows of a user, read from the directory when the screen refreshes. The
// password is kept as shown (masked), never as stored.
struct TLigneUtilisateur {
  uint32_t Ident = 0;
  std::string Code;
  std::string Nom;
  bool Superviseur = false;
  bool AdministrateurPotentiel = false;
  bool MotDePasseParDefaut = false;
  std::string MotDePasseAffiche;
  bool MotDePasseVerrouille = false;  // MotDePasseModifiable 0
};
TLigneUtilisateur LigneEcranUtilisateur(const TypeUtilisateur& Utilisateur);

// Whether a user is complete in that column, so that an edit continuing downwards passes over it: a
// code, a name, a password other than the default one; the two marks are always complete.
bool UtilisateurCompletDansColonne(const TLigneUtilisateur& Ligne, const TTypeNomColonne& Colonne);
bool UtilisateurCompletDansColonne(const TypeUtilisateur& Utilisateur, const TTypeNomColonne& Colonne);

// An older installation's user base the screen can import.
struct TAncienneBaseUtilisateurs {
  const char* NomFichier;  // the file proposed
  const char* CleAvertissement;
  const char* Avertissement;
};
extern const TAncienneBaseUtilisateurs AncienneBaseKZ50;
extern const TAncienneBaseUtilisateurs AncienneBaseKZ40;
// The import's question: what the file replaces (the server profiles and their plannings included),
// then, while the server serves, that it stops and the connected programs are cut, then "Confirmez-vous ?".
std::string QuestionImport(const TAncienneBaseUtilisateurs& Base, bool ServeurActif);

class TFicheListeUtilisateurs : public TVMSkinFrame, public IFicheActualisable {
  KZ_CLASSE(TFicheListeUtilisateurs, TVMSkinFrame)
  KZ_INTERFACES(IFicheActualisable)
 public:
  explicit TFicheListeUtilisateurs(TComponent* Owner);
  bool InitialiserDepuisRessource() override;

  // Rebuilds the rows from the directory.
  void Actualiser() override;
  // A user changed in place, its code (the rows' order) the same: its row alone is read again.
  // Anything else rebuilds the rows.
  void ActualiserEnregistrement(TypeTableBaseUtilisateurs Table, TypeGenreModif Genre, uint32_t Ident) override;

  TZelPanel* PanelPrincipal() const { return FPanelPrincipal; }
  TVMSkinPanelTitre* PanelTitre() const { return FPanelTitre; }
  TVMSkinListe* ListeUtilisateurs() const { return FListe; }
  TVMbsSkinButton* BtnRecupererDOV50() const { return FBtnDOV50; }
  TVMbsSkinButton* BtnRecupererDOV40() const { return FBtnDOV40; }
  TVMbsSkinButton* BtnEnvoyerMessage() const { return FBtnMessage; }
  bool OperateurSuperviseur() const { return FOperateurSuperviseur; }
  // The identifiers of the users shown, row after row.
  std::vector<uint32_t> Vue() const;
  const TModeleEcran<TLigneUtilisateur>& Modele() const { return FModele; }
  // The grid row of a user, -1 when it is not shown.
  int32_t LigneUtilisateur(uint32_t Ident) const;

  void BtnRecupererDOV50Click() { Importer(AncienneBaseKZ50); }
  void BtnRecupererDOV40Click() { Importer(AncienneBaseKZ40); }
  void BtnEnvoyerMessageClick();

  // The choice of the file to import (an open-file dialog by default): the proposed file name in,
  // the chosen path out; False when cancelled. Tests replace it.
  std::function<bool(std::string& Chemin)> ChoisirFichier;
  // The text of a message to a user (the multi-line entry, at most 255 characters, by default);
  // False when cancelled. Tests replace it.
  std::function<bool(std::string& Texte)> SaisirMessage;

 private:
  void PanelPrincipalPostResize();
  // The row of that grid row, null when it shows none.
  const TLigneUtilisateur* Ligne(int32_t Row) const;
  // The identifier of the user of that grid row, 0 when it shows none.
  uint32_t IdentLigne(int32_t Row) const;
  void Importer(const TAncienneBaseUtilisateurs& Base);

  void DessinerTitre(TZelStringList* Liste, int32_t Col, int32_t Row, TListZelDrawState State, TRect& Rect);
  void DessinerCellule(TZelStringList* Liste, int32_t Col, int32_t Row, TListZelDrawState State, TRect& Rect);
  void EditerCode(TZelStringList* Liste, int32_t Col, int32_t Row, bool& Continuer, TypeToucheDeValidation& Touche);
  void EditerNom(TZelStringList* Liste, int32_t Col, int32_t Row, bool& Continuer, TypeToucheDeValidation& Touche);
  void EditerAdministrateur(TZelStringList* Liste, int32_t Col, int32_t Row, bool& Continuer,
                            TypeToucheDeValidation& Touche);
  void EditerMotDePasse(TZelStringList* Liste, int32_t Col, int32_t Row, bool& Continuer,
                        TypeToucheDeValidation& Touche);
  void EditerVerrou(TZelStringList* Liste, int32_t Col, int32_t Row, bool& Continuer, TypeToucheDeValidation& Touche);
  void ContinuerEdition(TZelCustomList* Sender, TListCoord Cellule, TypeToucheDeValidation Touche, TListCoord& Offset);
  void Supprimer();
  void SelectionChangee();
  std::string InfoFantome(int32_t Row);

  TZelPanel* FPanelPrincipal = nullptr;
  TVMSkinPanelTitre* FPanelTitre = nullptr;
  TVMSkinListe* FListe = nullptr;
  TVMbsSkinButton* FBtnDOV50 = nullptr;
  TVMbsSkinButton* FBtnDOV40 = nullptr;
  TVMbsSkinButton* FBtnMessage = nullptr;
  bool FOperateurSuperviseur = false;
  TPtr<TGraphic> FImageAdministrateur;
  TPtr<TGraphic> FImageVerrou;
  TModeleEcran<TLigneUtilisateur> FModele;
  uint32_t FUtilisateurCree = 0;  // the user the code step of the creation running made, 0 when none
};

}  // namespace kz
