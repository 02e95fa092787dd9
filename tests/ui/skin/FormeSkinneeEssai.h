#pragma once
// For the skinned controls' tests: a frameless form covered by a skinned panel holding the build's
// skin in its first scheme; controls placed on the panel take that skin data.
#include <gtest/gtest.h>

#include <QApplication>

#include "platform/gui/EnvironnementGui.h"
#include "ui/skin/ApplicationSkinEssai.h"
#include "ui/skin/VMSkinPanel.h"

namespace kz {

class TFormeSkinnee : public ::testing::Test {
 protected:
  TFormeSkinnee(int32_t Largeur, int32_t Hauteur, int32_t HauteurPanneau)
      : F(Create<TForm>(Application())), Skin(SkinConstruit(true)), P(Create<TVMSkinPanel>(F)) {
    F->SetBorderStyle(bsNone);
    F->SetBounds(0, 0, Largeur, Hauteur);
    P->SetParent(F);
    P->SetBounds(0, 0, Largeur, HauteurPanneau);
    P->SetBevelOuter(bvNone);
    P->VMSkinInformations()->SetVMSkinData(Skin.get());
  }
  ~TFormeSkinnee() override { F->Free(); }
  // Shows and activates the form.
  void Montrer() {
    F->Show();
    F->Widget()->activateWindow();
    QApplication::processEvents();
  }
  TForm* F;
  TPtr<TVMbsSkinData> Skin;
  TVMSkinPanel* P;
};

}  // namespace kz
