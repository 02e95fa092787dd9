/*
 * Joins two independent parts, a skinned box and a check-box interface, without the box classes
 * having to implement the interface themselves. TAvecNCheckBox is laid over a box class and owns a
 * TVMCustomNCheckBox, which holds a plain pointer back to that box. A query for INCheckBox on the
 * box is answered with the delegate; its calls then travel from the delegate through the box to
 * the frame inside. Callers therefore create the box, ask it for INCheckBox, fill in the texts and
 * controls, and show it last. The four classes at the end differ in their base and constructor
 * arguments.
 */
#pragma once
// The message boxes whose content is a TFrameNCheckBox, reached through INCheckBox: the general
// skinned box, the confirmation, the information and the help box. Each answers INCheckBox through a
// TVMCustomNCheckBox, which works on the box's frame (a getter answers empty, False or 0 and a setter
// does nothing when the frame is not one) and sizes the box to its frame after every change.
#include <string>
#include <type_traits>
#include <utility>

#include "framework/ObjetInterfacable.h"
#include "ui/skin/VMMessages.h"
#include "ui/skin/VMMrFiche.h"
#include "ui/skin/VMSkinBoiteDeDialogue.h"
#include "ui/skin/VMSkinCadreNCheckBox.h"

namespace kz {

// IInterface is a virtual base, so a class that reaches it by two routes still holds a single
// IInterface part. The members are pure, which lets the display code fill in any box that answers
// this interface without knowing its class: AfficherBoiteTexte sets the title and message this
// way, and skips both when the box does not answer it.
class INCheckBox : public virtual IInterface {
 public:
  // This identifier is what TAvecNCheckBox::GetInterface compares with, so changing it changes
  // which queries the boxes answer.
  KZ_IID("{AD9A1CDA-A97F-4F4F-8E42-B47B917A2C1F}")
  virtual std::string GetMessage() = 0;
  virtual std::string GetMessageQuestion() = 0;
  virtual std::string GetTexteCheckBoxBas() = 0;
  virtual std::string GetTitreMessage() = 0;
  virtual std::string GetTitreQuestion() = 0;
  virtual void SetMessage(const std::string& Texte) = 0;
  virtual void SetMessageQuestion(const std::string& Texte) = 0;
  virtual void SetTexteCheckBoxBas(const std::string& Texte) = 0;
  virtual void SetTitreMessage(const std::string& Texte) = 0;
  virtual void SetTitreQuestion(const std::string& Texte) = 0;
  virtual bool GetCheckBoxBasCoche() = 0;
  virtual void SetCheckBoxBasCoche(bool Valeur) = 0;
  virtual bool GetCoche(const std::string& Nom) = 0;
  virtual bool GetActif(const std::string& Nom) = 0;
  virtual int32_t GetGroupeIndex(const std::string& Nom) = 0;
  virtual TNotifyEvent GetSurClic(const std::string& Nom) = 0;
  virtual void SetCoche(const std::string& Nom, bool Valeur) = 0;
  virtual void SetActif(const std::string& Nom, bool Valeur) = 0;
  virtual void SetGroupeIndex(const std::string& Nom, int32_t Valeur) = 0;
  virtual void SetSurClic(const std::string& Nom, TNotifyEvent Evenement) = 0;
  virtual int32_t NombreControlesVisibles() = 0;
  virtual std::string NomControleVisible(int32_t N) = 0;
  virtual void SetHauteurMin(int32_t Valeur) = 0;
  virtual int32_t GetHauteurMin() = 0;
  virtual void SetHauteurMax(int32_t Valeur) = 0;
  virtual int32_t GetHauteurMax() = 0;
  virtual void SetLargeur(int32_t Valeur) = 0;
  virtual int32_t GetLargeur() = 0;
  virtual void AjouterCheckBox(const std::string& Nom, const std::string& Texte, TNotifyEvent SurClic, bool Coche,
                               int32_t Retrait, int32_t Position) = 0;
  virtual void AjouterRadioButton(const std::string& Nom, const std::string& Texte, TNotifyEvent SurClic, bool Coche,
                                  int32_t Retrait, int32_t Position) = 0;
  virtual void AjouterBouton(const std::string& Nom, const std::string& Texte, TNotifyEvent SurClic,
                             int32_t Position) = 0;
  virtual void SupprimerControle(const std::string& Nom) = 0;
  virtual void SupprimerControle2(const std::string& Nom) = 0;
};

// Keeps no text, check state or size of its own: its one field is the box, so a getter has to read
// the frame at the time of the call. Nothing here can go stale when the frame is changed by
// another route, and the object is of no use without a box.
class TVMCustomNCheckBox : public TObjetInterfacable, public INCheckBox {
  KZ_CLASSE(TVMCustomNCheckBox, TObjetInterfacable)
  KZ_INTERFACES(INCheckBox)
 public:
  explicit TVMCustomNCheckBox(TVMCustomBoiteDeDialogue* Boite) : FBoite(Boite) {}

  std::string GetMessage() override;
  std::string GetMessageQuestion() override;
  std::string GetTexteCheckBoxBas() override;
  std::string GetTitreMessage() override;
  std::string GetTitreQuestion() override;
  void SetMessage(const std::string& Texte) override;
  void SetMessageQuestion(const std::string& Texte) override;
  void SetTexteCheckBoxBas(const std::string& Texte) override;
  void SetTitreMessage(const std::string& Texte) override;
  void SetTitreQuestion(const std::string& Texte) override;
  bool GetCheckBoxBasCoche() override;
  void SetCheckBoxBasCoche(bool Valeur) override;
  bool GetCoche(const std::string& Nom) override;
  bool GetActif(const std::string& Nom) override;
  int32_t GetGroupeIndex(const std::string& Nom) override;
  TNotifyEvent GetSurClic(const std::string& Nom) override;
  void SetCoche(const std::string& Nom, bool Valeur) override;
  void SetActif(const std::string& Nom, bool Valeur) override;
  void SetGroupeIndex(const std::string& Nom, int32_t Valeur) override;
  void SetSurClic(const std::string& Nom, TNotifyEvent Evenement) override;
  int32_t NombreControlesVisibles() override;
  std::string NomControleVisible(int32_t N) override;
  void SetHauteurMin(int32_t Valeur) override;
  int32_t GetHauteurMin() override;
  void SetHauteurMax(int32_t Valeur) override;
  int32_t GetHauteurMax() override;
  void SetLargeur(int32_t Valeur) override;
  int32_t GetLargeur() override;
  void AjouterCheckBox(const std::string& Nom, const std::string& Texte, TNotifyEvent SurClic, bool Coche,
                       int32_t Retrait, int32_t Position) override;
  void AjouterRadioButton(const std::string& Nom, const std::string& Texte, TNotifyEvent SurClic, bool Coche,
                          int32_t Retrait, int32_t Position) override;
  void AjouterBouton(const std::string& Nom, const std::string& Texte, TNotifyEvent SurClic, int32_t Position) override;
  void SupprimerControle(const std::string& Nom) override;
  // Both removal names end in the same code, so a change to SupprimerControle holds for the two of
  // them.
  void SupprimerControle2(const std::string& Nom) override { SupprimerControle(Nom); }

 private:
  // Reaches the frame through FBoite, since no frame pointer is stored here. The result is null
  // when the box's frame is of another class, so it has to be tested before use.
  TFrameNCheckBox* Frame() const;
  // Runs Action on the frame, then sizes the box to it.
  template <class F>
  void Modifier(F&& Action);

  // Not owned. The box owns this delegate through FNCheckBox, so the pointer stays valid for the
  // delegate's life; an owning pointer here would make the two hold each other.
  TVMCustomBoiteDeDialogue* FBoite;
};

// What the four boxes add to their base: the delegate, created before the base builds the box, and
// INCheckBox answered through it. It stays out of the class tree.
template <class Base>
class TAvecNCheckBox : public Base {
 public:
  // Takes whatever arguments Base takes and forwards them unchanged. The requires clause removes
  // this constructor from overload resolution when Base cannot be built from them, so a wrong
  // argument list is reported at the call and not deep inside the template. Base is initialised
  // first and the delegate second, so code run by Base's constructor cannot use FNCheckBox yet.
  template <class... Args>
  requires std::is_constructible_v<Base, Args...>
  explicit TAvecNCheckBox(Args&&... Arguments)
      : Base(std::forward<Args>(Arguments)...), FNCheckBox(Create<TVMCustomNCheckBox>(this)) {}
  // The cast to INCheckBox* must come before the conversion to void*: the delegate has several
  // bases, and the address of its INCheckBox part can differ from that of the whole object. Other
  // identifiers go to Base, so the box keeps the interfaces it already answers.
  void* GetInterface(const TGUID& IID) override {
    if (IID == INCheckBox::IID) return static_cast<INCheckBox*>(FNCheckBox.get());
    return Base::GetInterface(IID);
  }
  // Direct access for code that knows the box's type and needs no interface query. The pointer is
  // borrowed and ends with the box.
  INCheckBox* NCheckBox() const { return FNCheckBox.get(); }

 private:
  // Belongs to the derived part of the box, so it is destroyed before Base is.
  TPtr<TVMCustomNCheckBox> FNCheckBox;
};

// KZ_CLASSE names TVMCustomSkinBoiteDeDialogue as the parent, not the TAvecNCheckBox layer that
// C++ inherits from; the other three boxes do likewise.
class TVMSkinBoiteDeDialogueNCheckBox : public TAvecNCheckBox<TVMCustomSkinBoiteDeDialogue> {
  KZ_CLASSE(TVMSkinBoiteDeDialogueNCheckBox, TVMCustomSkinBoiteDeDialogue)
 public:
  TVMSkinBoiteDeDialogueNCheckBox(TComponent* Owner, TVMBDBoutons Boutons, const std::string& Caption,
                                  TVMbsSkinData* SkinData);
  // Built from an owner alone, the box has an empty button set, an empty caption and no skin data.
  explicit TVMSkinBoiteDeDialogueNCheckBox(TComponent* Owner)
      : TVMSkinBoiteDeDialogueNCheckBox(Owner, 0, "", nullptr) {}
};

class TVMConfirmationNCheckBox : public TAvecNCheckBox<TVMcustomConfirmation> {
  KZ_CLASSE(TVMConfirmationNCheckBox, TVMcustomConfirmation)
 public:
  TVMConfirmationNCheckBox(TComponent* Owner, TVMBDBoutons Boutons, TVMbsSkinData* SkinData);
  // A confirmation asked for without buttons gets Yes and No, the two bits joined into one set.
  explicit TVMConfirmationNCheckBox(TComponent* Owner)
      : TVMConfirmationNCheckBox(Owner, BD(VMBYes) | BD(VMBNo), nullptr) {}
};

class TVMInformationNCheckBox : public TAvecNCheckBox<TVMCustomInformation> {
  KZ_CLASSE(TVMInformationNCheckBox, TVMCustomInformation)
 public:
  explicit TVMInformationNCheckBox(TComponent* Owner, TVMbsSkinData* SkinData = nullptr);
};

class TVMMrFicheNCheckBox : public TAvecNCheckBox<TVMMrFiche> {
  KZ_CLASSE(TVMMrFicheNCheckBox, TVMMrFiche)
 public:
  explicit TVMMrFicheNCheckBox(TComponent* Owner, const std::string& Caption = "", TVMbsSkinData* SkinData = nullptr);
};

}  // namespace kz
