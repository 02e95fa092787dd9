// The help frame: a new frame shows a help box; only allowed kinds are shown; a box of each kind is
// stored whole in the object stream and rebuilt from it; a stream that cannot be read leaves the frame
// as it was.
#include <gtest/gtest.h>

#include <QApplication>

#include "platform/gui/Forms.h"
#include "ui/skin/VMCadreTraductionEditeur.h"
#include "ui/skin/VMMessages.h"
#include "ui/skin/VMMrFicheEditeur.h"
#include "ui/skin/VMSkinBoiteDeDialogue.h"

namespace kz {
namespace {

// Puts the help frame through its public calls alone: a test builds one with NouvelEditeur, says
// which kinds are allowed with SetPossible, picks one with SetTypeCourant, then looks at the box
// and at the editor inside it. The permissions rule the rest: asking for a kind that is not
// allowed changes nothing, and withdrawing the kind on show makes the frame move by itself. The
// box can be null while the inner editor is still there, so the two are checked apart.
TVMTraductionEditeur* NouvelEditeur(bool Detache = true) {
  return Create<TVMTraductionEditeur>(Application(), Detache, nullptr);
}

// Looks for a fragment, not the whole text, so what the editor adds around it does not matter. A
// frame without an inner editor gives false instead of a null access.
bool Texte(const TVMTraductionEditeur& E, const std::string& Morceau) {
  return E.Cadre() && E.Cadre()->Editeur()->Texte().find(Morceau) != std::string::npos;
}

TEST(TraductionEditeur, ANewFrameShowsAHelpBoxWithACloseButton) {
  TPtr<TVMTraductionEditeur> E(NouvelEditeur());
  EXPECT_EQ(E->TypeCourant(), VMAide);
  ASSERT_NE(dynamic_cast<TVMMrFicheEditeur*>(E->Boite()), nullptr);
  EXPECT_EQ(E->Boite()->Boutons(), BD(VMBFermer));
  EXPECT_EQ(E->Boite()->Name(), "BoiteDialogue");
  ASSERT_NE(E->Cadre(), nullptr);
  EXPECT_EQ(E->Cadre()->TypeEditeur(), VMAide);
  EXPECT_TRUE(E->Cadre()->Editeur()->ReadOnly());
  // Only the help kind is allowed at creation.
  for (TVMTypeEditeur T : {VMAucun, VMBoite, VMInformation, VMConfirmation}) EXPECT_FALSE(E->Possible(T).Possible);
  // A kind that is not allowed still has its buttons. The stream test below relies on this when it
  // allows a kind with the buttons it already has.
  EXPECT_EQ(E->Possible(VMConfirmation).Boutons, BD(VMBCancel) | BD(VMBOK));
}

TEST(TraductionEditeur, AKindNotAllowedLeavesTheBoxAsItWas) {
  TPtr<TVMTraductionEditeur> E(NouvelEditeur());
  TVMCustomBoiteDeDialogue* Avant = E->Boite();
  E->SetTypeCourant(VMConfirmation);
  EXPECT_EQ(E->TypeCourant(), VMAide);
  EXPECT_EQ(E->Boite(), Avant) << "not rebuilt";
  E->SetTypeCourant(VMBoite);
  EXPECT_EQ(E->Boite(), Avant);
}

TEST(TraductionEditeur, DisallowingTheOnlyKindShowsTheBareEditor) {
  TPtr<TVMTraductionEditeur> E(NouvelEditeur(false));
  // Information is allowed before help is withdrawn, so the frame has a kind to move to. No call
  // to SetTypeCourant is needed: SetPossible changes the kind on show.
  E->SetPossible(VMInformation, {true, BD(VMBFermer)});
  E->SetPossible(VMAide, {false, BD(VMBFermer)});
  EXPECT_EQ(E->TypeCourant(), VMInformation);
  EXPECT_NE(dynamic_cast<TVMInformation*>(E->Boite()), nullptr);
  // The last allowed kind goes: the box disappears, but the inner editor survives and is now a
  // direct child of the frame.
  E->SetPossible(VMInformation, {false, BD(VMBFermer)});
  EXPECT_EQ(E->TypeCourant(), VMAucun);
  EXPECT_EQ(E->Boite(), nullptr);
  ASSERT_NE(E->Cadre(), nullptr);
  EXPECT_EQ(E->Cadre()->Parent(), E.get()) << "placed in the frame";
  EXPECT_EQ(E->Cadre()->TypeEditeur(), VMAucun);
}

TEST(TraductionEditeur, NewButtonsOfTheGeneralBoxShownReplaceItsButtonsAtOnce) {
  TPtr<TVMTraductionEditeur> E(NouvelEditeur());
  // Must come before SetTypeCourant, which would otherwise ignore the request.
  E->SetPossible(VMBoite, {true, BD(VMBFermer)});
  E->SetTypeCourant(VMBoite);
  ASSERT_NE(dynamic_cast<TVMSkinBoiteDeDialogue*>(E->Boite()), nullptr);
  TVMCustomBoiteDeDialogue* Boite = E->Boite();
  // The mask replaces the old one and is not added to it: the close button is gone afterwards. The
  // box is the same object, so pointers to it stay valid.
  E->SetPossible(VMBoite, {true, static_cast<uint16_t>(BD(VMBYes) | BD(VMBNo))});
  EXPECT_EQ(E->Boite(), Boite);
  EXPECT_EQ(Boite->Boutons(), BD(VMBYes) | BD(VMBNo));
  EXPECT_NE(Boite->Bouton(VMBYes), nullptr);
  EXPECT_EQ(Boite->Bouton(VMBFermer), nullptr);
}

// A box of each kind, stored and rebuilt by another frame: the kind, the box's class, its caption,
// buttons, text and size come back.
TEST(TraductionEditeur, EachKindIsStoredAndRebuiltFromItsStream) {
  struct TCas {
    TVMTypeEditeur Type;
    // Null for the kind that shows no box.
    const TClass* Classe;
    TVMBDBoutons Boutons;
    bool TitreGarde;  // the general and help boxes carry the stored title; the others their own
  };
  const TCas Cas[] = {
      {VMAucun, nullptr, 0, false},
      {VMBoite, &TVMSkinBoiteDeDialogue::StaticClass(), static_cast<TVMBDBoutons>(BD(VMBOK) | BD(VMBRetry)), true},
      {VMInformation, &TVMInformation::StaticClass(), BD(VMBFermer), false},
      {VMConfirmation, &TVMConfirmation::StaticClass(), static_cast<TVMBDBoutons>(BD(VMBCancel) | BD(VMBOK)), false},
      {VMAide, &TVMMrFicheEditeur::StaticClass(), BD(VMBFermer), true},
  };
  for (const TCas& C : Cas) {
    SCOPED_TRACE(static_cast<int>(C.Type));
    // Declared outside the block: the frame that wrote it is freed at the closing brace, so the
    // second frame has only this string to rebuild from.
    std::string Flux;
    {
      TPtr<TVMTraductionEditeur> E(NouvelEditeur());
      E->SetTitre("Aide - Essai");
      // The literal is cut after \xE9 because the next letter, c, is a hexadecimal digit and would
      // be read as part of the escape.
      E->SetTexteRiche(
          "<p>Un texte d'aide \xE9"
          "crit ici.</p>");
      if (C.Type == VMBoite) E->SetPossible(VMBoite, {true, C.Boutons});
      // Keeps the buttons and only turns the permission on; for the general box these are the
      // case's buttons, set just above.
      if (C.Type != VMAucun) E->SetPossible(C.Type, {true, E->Possible(C.Type).Boutons});
      E->SetTypeCourant(C.Type);
      // Help is withdrawn only once the wanted kind is on show. In the VMAucun case this leaves no
      // allowed kind at all, which is how the frame comes to the bare editor.
      if (C.Type != VMAide) E->SetPossible(VMAide, {false, BD(VMBFermer)});
      ASSERT_EQ(E->TypeCourant(), C.Type);
      E->SetLargeurEditeur(360);
      E->SetHauteurEditeur(140);
      TPtr<TEtatTraductionEditeur> Etat(E->Etat());
      Flux = Etat->VersFlux();
    }
    TPtr<TVMTraductionEditeur> Relu(NouvelEditeur());
    ASSERT_TRUE(Relu->ChargerDepuisFlux(Flux));
    EXPECT_EQ(Relu->TypeCourant(), C.Type);
    if (C.Classe) {
      ASSERT_NE(Relu->Boite(), nullptr);
      // Compares the class objects by address, so a descendant of the expected class would fail
      // where a dynamic_cast would let it through.
      EXPECT_EQ(&Relu->Boite()->ClassType(), C.Classe);
      EXPECT_EQ(Relu->Boite()->Boutons(), C.Boutons);
      if (C.TitreGarde) {
        EXPECT_EQ(Relu->Boite()->Titre(), "Aide - Essai");
      }
      EXPECT_EQ(Relu->Boite()->ContenuLargeur(), 360);
      EXPECT_EQ(Relu->Boite()->ContenuHauteur(), 140);
    } else {
      EXPECT_EQ(Relu->Boite(), nullptr);
      // With no box to hold the content size, the width is read on the inner editor's own frame.
      EXPECT_EQ(Relu->Cadre()->Width(), 360);
    }
    EXPECT_EQ(Relu->Titre(), "Aide - Essai");
    EXPECT_TRUE(Texte(*Relu,
                      "Un texte d'aide \xE9"
                      "crit ici."))
        << Relu->Cadre()->Editeur()->Texte();
    EXPECT_EQ(Relu->Cadre()->TypeEditeur(), C.Type);
  }
}

TEST(TraductionEditeur, AStreamThatCannotBeReadLeavesTheFrameAsItWas) {
  TPtr<TVMTraductionEditeur> E(NouvelEditeur());
  E->SetTexteRiche("<p>Avant</p>");
  TVMCustomBoiteDeDialogue* Avant = E->Boite();
  // Three failures: an empty stream, an object with no properties, and a resource name that does
  // not exist. Each must answer false without raising.
  EXPECT_FALSE(E->ChargerDepuisFlux(""));
  EXPECT_FALSE(E->ChargerDepuisFlux("object Aide: TVMTraductionEditeur\r\nend\r\n"));
  EXPECT_FALSE(E->ChargerRessourceFiche("AideQuiNExistePas"));
  EXPECT_EQ(E->Boite(), Avant);
  EXPECT_TRUE(Texte(*E, "Avant"));
}

}  // namespace
}  // namespace kz
