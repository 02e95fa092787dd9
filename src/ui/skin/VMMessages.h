#pragma once
// The message boxes on the dialog base: TVMCustomMessage (white rounded content, the scheme's
// colours, the default button focused when shown) and its information and confirmation descendants.
//
// A differable box (the information boxes) waits in a queue while another message box is on screen,
// or when it is not asked for at once; the application's idle step (AfficherMessageEnAttente) and the
// end of each box show the queued ones, oldest first. A queued box must stay alive until it has been
// shown: the queue forgets a box that is freed meanwhile.
#include <string>

#include "ui/skin/VMBoiteDeDialogue.h"

namespace kz {

class TVMCustomMessage : public TVMCustomBoiteDeDialogue {
  KZ_CLASSE(TVMCustomMessage, TVMCustomBoiteDeDialogue)
 public:
  TVMCustomMessage(TComponent* Owner, TVMBDBoutons Boutons, const std::string& Caption, const TClass* ClasseFrame,
                   TVMbsSkinData* SkinData);
  ~TVMCustomMessage() override;

  bool Differable() const { return FDifferable; }
  // At once when no message box is on screen and Immediat, or when the box is not differable (then
  // the oldest queued box follows); otherwise at the end of the queue.
  void Afficher(bool Immediat) override;
  // Waits in the queue.
  bool EnAttente() const;
  // Leaves the queue without being shown.
  void RetirerDeFile();

  // A box taken from the queue and shown is freed afterwards (boxes nobody else holds).
  bool LibererApresFile() const { return FLibererApresFile; }
  void SetLibererApresFile(bool V) { FLibererApresFile = V; }

 protected:
  void Construire(TVMBDBoutons Boutons, const std::string& Caption, const TClass* ClasseFrame, const TGraphic* Image,
                  TVMbsSkinData* SkinData) override;
  // Title close button off, black bold 9-point title, white rounded content with a 6-pixel border, a
  // 3-pixel border around the box; the colours from the skin's scheme or the default one.
  virtual void AppliquerStyle();
  virtual void ChargerImage() {}
  virtual void FocaliserBoutonDefaut();
  void DoShow() override;
  void SetDifferable(bool V) { FDifferable = V; }
  // The title band's colour (Couleur3 by default); the descendants choose theirs.
  void Recolorer(TVMbsSkinData* SkinData);

 private:
  bool FDifferable = false;
  bool FLibererApresFile = false;
};

// The boxes that answer with the Close button, title close button on.
class TVMMessagesInformations : public TVMCustomMessage {
  KZ_CLASSE(TVMMessagesInformations, TVMCustomMessage)
 public:
  TVMMessagesInformations(TComponent* Owner, const std::string& Caption, const TClass* ClasseFrame,
                          TVMbsSkinData* SkinData);

 protected:
  void FocaliserBoutonDefaut() override;
  void AppliquerStyle() override;
};

// "Information - <application>": green title, the information picture, differable.
class TVMCustomInformation : public TVMMessagesInformations {
  KZ_CLASSE(TVMCustomInformation, TVMMessagesInformations)
 public:
  explicit TVMCustomInformation(TComponent* Owner, const TClass* ClasseFrame = nullptr,
                                TVMbsSkinData* SkinData = nullptr);

 protected:
  void AppliquerStyle() override;
  void ChargerImage() override;
};

class TVMInformation : public TVMCustomInformation {
  KZ_CLASSE(TVMInformation, TVMCustomInformation)
 public:
  using TVMCustomInformation::TVMCustomInformation;
};

// "Confirmation - <application>": red title, the confirmation picture, Yes and No by default.
class TVMcustomConfirmation : public TVMCustomMessage {
  KZ_CLASSE(TVMcustomConfirmation, TVMCustomMessage)
 public:
  explicit TVMcustomConfirmation(TComponent* Owner, TVMBDBoutons Boutons = BD(VMBYes) | BD(VMBNo),
                                 const TClass* ClasseFrame = nullptr, TVMbsSkinData* SkinData = nullptr);

 protected:
  void AppliquerStyle() override;
  void ChargerImage() override;
};

class TVMConfirmation : public TVMcustomConfirmation {
  KZ_CLASSE(TVMConfirmation, TVMcustomConfirmation)
 public:
  using TVMcustomConfirmation::TVMcustomConfirmation;
};

// The number of message boxes shown modally at this moment.
int32_t NombreMessagesAffiches();
// The number of boxes waiting in the queue.
int32_t NombreMessagesEnAttente();
// The idle step: True while a message box is on screen; else shows the oldest queued box (True), or
// answers False when none waits.
bool AfficherMessageEnAttente();

}  // namespace kz
