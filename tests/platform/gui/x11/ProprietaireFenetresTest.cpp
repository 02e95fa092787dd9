// Whom a form's window belongs to, as the X server sees it (WM_TRANSIENT_FOR, which a window manager
// obeys: it keeps the window above its owner and raises it with it): a form opened while the main form
// is active belongs to the main form, a box opened from it to it, a modal form to the window it was
// opened from (chosen before the others were disabled); the main form belongs to none.
#include <gtest/gtest.h>
#include <xcb/xcb.h>

#include "platform/gui/EnvironnementGui.h"

namespace kz {
namespace {

// The window WM_TRANSIENT_FOR names on the X server (0: none), asked on a connection of the test's own.
xcb_window_t TransitoirePour(TWinControl& Fenetre) {
  xcb_connection_t* X = xcb_connect(nullptr, nullptr);
  const auto Id = static_cast<xcb_window_t>(Fenetre.Widget()->winId());
  auto* Reponse =
      xcb_get_property_reply(X, xcb_get_property(X, 0, Id, XCB_ATOM_WM_TRANSIENT_FOR, XCB_ATOM_WINDOW, 0, 1), nullptr);
  xcb_window_t Proprietaire = 0;
  if (Reponse && xcb_get_property_value_length(Reponse) == 4)
    Proprietaire = *static_cast<const xcb_window_t*>(xcb_get_property_value(Reponse));
  free(Reponse);
  xcb_disconnect(X);
  return Proprietaire;
}

xcb_window_t Id(TWinControl& Fenetre) { return static_cast<xcb_window_t>(Fenetre.Widget()->winId()); }

bool Active(TCustomForm* F) { return QApplication::activeWindow() == F->Widget(); }

TForm* Fiche(int X, const char* Titre) {
  auto* F = Create<TForm>(Application());
  F->SetBorderStyle(bsNone);
  F->SetBounds(X, 60, 200, 120);
  F->SetCaption(Titre);
  return F;
}

TEST(ProprietaireFenetres, EachFormBelongsToTheWindowItWasOpenedFromAndTheMainFormToNone) {
  TForm* Principale = Fiche(40, "Principale");
  TCustomForm* Avant = Application()->MainForm();
  Application()->SetMainForm(Principale);
  Principale->Show();
  ASSERT_TRUE(TournerJusqua([&] { return Active(Principale); }, 10000));
  EXPECT_EQ(TransitoirePour(*Principale), 0u);

  TForm* Dialogue = Fiche(120, "Dialogue");
  Dialogue->Show();
  ASSERT_TRUE(TournerJusqua([&] { return TransitoirePour(*Dialogue) == Id(*Principale); }, 10000))
      << TransitoirePour(*Dialogue);
  ASSERT_TRUE(TournerJusqua([&] { return Active(Dialogue); }, 10000));

  // A modal box opened from the dialog belongs to the dialog, though the dialog is disabled while it
  // runs; closed, it is asked again the next time it shows.
  TForm* Boite = Fiche(200, "Boite");
  xcb_window_t VuModale = 1;
  Application()->Boucle().Poster([&] {
    TournerJusqua([&] { return TransitoirePour(*Boite) != 0; }, 10000);
    VuModale = TransitoirePour(*Boite);
    Boite->SetModalResult(mrOk);
  });
  Boite->ShowModal();
  EXPECT_EQ(VuModale, Id(*Dialogue));

  // Opened while the main form is active again, it belongs to the main form.
  Dialogue->Hide();
  Principale->Show();
  AmenerAuPremierPlan(Principale);
  ASSERT_TRUE(TournerJusqua([&] { return Active(Principale); }, 10000));
  Boite->Show();
  EXPECT_TRUE(TournerJusqua([&] { return TransitoirePour(*Boite) == Id(*Principale); }, 10000));

  Boite->Free();
  Dialogue->Free();
  Principale->Free();
  Application()->SetMainForm(Avant);
}

}  // namespace
}  // namespace kz
