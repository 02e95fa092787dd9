// What the desktop tests share: an X client that sees the program's windows, types and clicks as a
// user would and captures what the screen shows; TCP probes of the controller's port; the fixture that
// starts the real program on an X server of its own, on a data folder of its own, and logs the
// supervisor in.
#pragma once

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <xcb/xcb.h>
#include <xcb/xtest.h>

#include <QImage>
#include <QString>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <thread>
#include <vector>

#include "AideControleur.h"
#include "network/users/netctrls.h"
#include "platform/gui/ServeurXvfb.h"
#include "platform/os/Registre.h"
#include "platform/rtl/Descripteur.h"

namespace kz::essai {

namespace fs = std::filesystem;

// The Enter key's keysym, for Taper.
inline constexpr uint32_t XK_Retour = 0xFF0D;

// What a window manager would see of the program's windows: the mapped top-level windows with their
// titles, and the closing a user asks with the window's close button.
class TEcranX {
 public:
  explicit TEcranX(const std::string& Affichage) {
    FConnexion = xcb_connect(Affichage.c_str(), nullptr);
    FRacine = xcb_setup_roots_iterator(xcb_get_setup(FConnexion)).data->root;
    FLargeurEcran = xcb_setup_roots_iterator(xcb_get_setup(FConnexion)).data->width_in_pixels;
    FProtocoles = Atome("WM_PROTOCOLS");
    FFermer = Atome("WM_DELETE_WINDOW");
    FEtatWm = Atome("WM_STATE");
    FVerificationWm = Atome("_NET_SUPPORTING_WM_CHECK");
  }
  ~TEcranX() { xcb_disconnect(FConnexion); }
  TEcranX(const TEcranX&) = delete;
  TEcranX& operator=(const TEcranX&) = delete;

  struct TFenetre {
    xcb_window_t Id;
    std::string Titre;
    int X, Y, Largeur, Hauteur;
    // It bypasses a window manager (a menu, a list that drops down, a hint), as the look that found it
    // saw: a list may be gone, its attributes with it, by the time they are asked again.
    bool Surgissante = false;
  };
  std::vector<TFenetre> Fenetres() {
    std::vector<TFenetre> Liste;
    xcb_query_tree_reply_t* Arbre = xcb_query_tree_reply(FConnexion, xcb_query_tree(FConnexion, FRacine), nullptr);
    if (!Arbre) return Liste;
    const xcb_window_t* Enfants = xcb_query_tree_children(Arbre);
    // A window manager's own window (1 x 1, off the screen) is none of the program's.
    const xcb_window_t Temoin = Propriete(FRacine, FVerificationWm, XCB_ATOM_WINDOW);
    for (int I = 0; I < xcb_query_tree_children_length(Arbre); ++I) {
      if (Temoin && Enfants[I] == Temoin) continue;
      auto* Attributs =
          xcb_get_window_attributes_reply(FConnexion, xcb_get_window_attributes(FConnexion, Enfants[I]), nullptr);
      const bool Visible = Attributs && Attributs->map_state == XCB_MAP_STATE_VIEWABLE;
      const bool Surgissante = Attributs && Attributs->override_redirect;
      free(Attributs);
      if (!Visible) continue;
      // Under a window manager, the program's window inside the frame the manager made for it.
      const std::optional<xcb_window_t> Cadree = FenetreCadree(Enfants[I]);
      // A frame that holds none (the window it framed has just gone, or is not yet inside) is shown a
      // moment longer: it is no window of the program, and taken for one it would be a new window
      // (a box) that closes at once.
      if (Temoin && !Cadree && !Surgissante && !Propriete(Enfants[I], FEtatWm, XCB_GET_PROPERTY_TYPE_ANY, true))
        continue;
      const xcb_window_t Id = Cadree.value_or(Enfants[I]);
      auto* Geometrie = xcb_get_geometry_reply(FConnexion, xcb_get_geometry(FConnexion, Id), nullptr);
      auto* Place = xcb_translate_coordinates_reply(FConnexion,
                                                    xcb_translate_coordinates(FConnexion, Id, FRacine, 0, 0), nullptr);
      auto* Nom = xcb_get_property_reply(
          FConnexion, xcb_get_property(FConnexion, 0, Id, XCB_ATOM_WM_NAME, XCB_GET_PROPERTY_TYPE_ANY, 0, 256),
          nullptr);
      TFenetre F{Id, {}, 0, 0, 0, 0};
      if (Nom)
        F.Titre.assign(static_cast<const char*>(xcb_get_property_value(Nom)), xcb_get_property_value_length(Nom));
      if (Geometrie && Place) F = {Id, F.Titre, Place->dst_x, Place->dst_y, Geometrie->width, Geometrie->height};
      F.Surgissante = Surgissante;
      free(Nom);
      free(Place);
      free(Geometrie);
      Liste.push_back(F);
    }
    free(Arbre);
    return Liste;
  }
  // A plain window of the test's own, shown over the others (the stack's top), filled with Fond
  // (0xRRGGBB) when given; it goes with the connection, or with DetruireFenetre.
  xcb_window_t CreerFenetre(int X, int Y, int Largeur, int Hauteur, std::optional<uint32_t> Fond = std::nullopt) {
    const xcb_window_t Id = xcb_generate_id(FConnexion);
    const uint32_t Valeurs[] = {Fond.value_or(0)};
    xcb_create_window(FConnexion, XCB_COPY_FROM_PARENT, Id, FRacine, static_cast<int16_t>(X), static_cast<int16_t>(Y),
                      static_cast<uint16_t>(Largeur), static_cast<uint16_t>(Hauteur), 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                      XCB_COPY_FROM_PARENT, Fond ? XCB_CW_BACK_PIXEL : 0, Fond ? Valeurs : nullptr);
    xcb_map_window(FConnexion, Id);
    xcb_flush(FConnexion);
    return Id;
  }
  void DetruireFenetre(xcb_window_t Id) {
    xcb_destroy_window(FConnexion, Id);
    xcb_flush(FConnexion);
  }
  // Puts a window of the test's own back on top of the stack.
  void Lever(xcb_window_t Id) {
    const uint32_t Mode[] = {XCB_STACK_MODE_ABOVE};
    xcb_configure_window(FConnexion, Id, XCB_CONFIG_WINDOW_STACK_MODE, Mode);
    xcb_flush(FConnexion);
  }
  // Whether Id is Ancetre or one of the windows inside it.
  bool Dans(xcb_window_t Id, xcb_window_t Ancetre) {
    for (int Profondeur = 0; Id != 0 && Id != FRacine && Profondeur < 32; ++Profondeur) {
      if (Id == Ancetre) return true;
      auto* Arbre = xcb_query_tree_reply(FConnexion, xcb_query_tree(FConnexion, Id), nullptr);
      Id = Arbre ? Arbre->parent : 0;
      free(Arbre);
    }
    return false;
  }
  // The window that has the keyboard.
  xcb_window_t Clavier() {
    auto* R = xcb_get_input_focus_reply(FConnexion, xcb_get_input_focus(FConnexion), nullptr);
    const xcb_window_t Id = R ? R->focus : 0;
    free(R);
    return Id;
  }
  // What a window is, for a failure's message: it and each window it is inside up to the root, each
  // with its title, place, size, whether it is shown (viewable, unviewable: inside one that is not,
  // unmapped; "gone" once destroyed) and whether it bypasses a window manager.
  std::string Decrire(xcb_window_t Id) {
    std::string Texte;
    for (int Profondeur = 0; Id != 0 && Id != FRacine && Profondeur < 32; ++Profondeur) {
      auto* Attributs = xcb_get_window_attributes_reply(FConnexion, xcb_get_window_attributes(FConnexion, Id), nullptr);
      auto* Geometrie = xcb_get_geometry_reply(FConnexion, xcb_get_geometry(FConnexion, Id), nullptr);
      auto* Nom = xcb_get_property_reply(
          FConnexion, xcb_get_property(FConnexion, 0, Id, XCB_ATOM_WM_NAME, XCB_GET_PROPERTY_TYPE_ANY, 0, 64), nullptr);
      auto* Arbre = xcb_query_tree_reply(FConnexion, xcb_query_tree(FConnexion, Id), nullptr);
      Texte += (Texte.empty() ? "" : " in ") + std::to_string(Id);
      if (Nom && xcb_get_property_value_length(Nom) > 0)
        Texte +=
            " \"" +
            std::string(static_cast<const char*>(xcb_get_property_value(Nom)), xcb_get_property_value_length(Nom)) +
            "\"";
      if (Geometrie)
        Texte += " " + std::to_string(Geometrie->width) + "x" + std::to_string(Geometrie->height) + "+" +
                 std::to_string(Geometrie->x) + "+" + std::to_string(Geometrie->y);
      if (!Attributs)
        Texte += " gone";
      else {
        static const char* const Etats[] = {"unmapped", "unviewable", "viewable"};
        Texte += std::string(" ") + (Attributs->map_state < 3 ? Etats[Attributs->map_state] : "?");
        if (Attributs->_class == XCB_WINDOW_CLASS_INPUT_ONLY) Texte += " input-only";
        if (Attributs->override_redirect) Texte += " bypasses";
      }
      Id = Arbre ? Arbre->parent : 0;
      free(Arbre);
      free(Nom);
      free(Geometrie);
      free(Attributs);
    }
    return !Texte.empty() ? Texte : Id == FRacine ? "the root" : std::to_string(Id);
  }
  // The window a window belongs to (WM_TRANSIENT_FOR, which a window manager obeys: it keeps the
  // window above that one and raises it with it); 0 for none.
  xcb_window_t Proprietaire(xcb_window_t Id) {
    auto* R = xcb_get_property_reply(
        FConnexion, xcb_get_property(FConnexion, 0, Id, XCB_ATOM_WM_TRANSIENT_FOR, XCB_ATOM_WINDOW, 0, 1), nullptr);
    xcb_window_t Proprietaire = 0;
    if (R && xcb_get_property_value_length(R) == 4)
      Proprietaire = *static_cast<const xcb_window_t*>(xcb_get_property_value(R));
    free(R);
    return Proprietaire;
  }
  // The place of a shown window in the stack, from 0 at the bottom (Fenetres() keeps that order); -1
  // when it is not shown.
  int RangDansLaPile(xcb_window_t Id) {
    const auto Liste = Fenetres();
    for (std::size_t I = 0; I < Liste.size(); ++I)
      if (Liste[I].Id == Id) return static_cast<int>(I);
    return -1;
  }
  // The windows seen within the delay (at least one), once each of them is painted.
  std::vector<TFenetre> AttendreFenetres(int Millisecondes) {
    const auto Fin = std::chrono::steady_clock::now() + std::chrono::milliseconds(Millisecondes);
    while (std::chrono::steady_clock::now() < Fin) {
      if (!Fenetres().empty()) {
        for (const TFenetre& F : Fenetres()) AttendrePeinte(F, Restant(Fin));
        return Fenetres();
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return {};
  }
  void Fermer(xcb_window_t Fenetre) {
    xcb_client_message_event_t M = {};
    M.response_type = XCB_CLIENT_MESSAGE;
    M.format = 32;
    M.window = Fenetre;
    M.type = FProtocoles;
    M.data.data32[0] = FFermer;
    M.data.data32[1] = XCB_CURRENT_TIME;
    xcb_send_event(FConnexion, 0, Fenetre, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&M));
    xcb_flush(FConnexion);
  }
  // A key pressed and released as the keyboard would (keysym: XK_Return 0xFF0D, a letter its code).
  void Taper(uint32_t Keysym) {
    const xcb_keycode_t Code = CodeTouche(Keysym);
    xcb_test_fake_input(FConnexion, XCB_KEY_PRESS, Code, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
    xcb_test_fake_input(FConnexion, XCB_KEY_RELEASE, Code, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
    xcb_flush(FConnexion);
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
  }
  void Ecrire(const std::string& Texte) {
    for (const char C : Texte) Taper(static_cast<unsigned char>(C));
  }
  // A key pressed, or released: held down between the two, the X server repeats its press.
  void Appuyer(uint32_t Keysym) { Toucher(XCB_KEY_PRESS, Keysym); }
  void Relacher(uint32_t Keysym) { Toucher(XCB_KEY_RELEASE, Keysym); }
  // A key pressed and released with Shift held (Shift+Tab).
  void TaperMaj(uint32_t Keysym) {
    const xcb_keycode_t Maj = CodeTouche(0xFFE1);  // Shift_L
    xcb_test_fake_input(FConnexion, XCB_KEY_PRESS, Maj, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
    Taper(Keysym);
    xcb_test_fake_input(FConnexion, XCB_KEY_RELEASE, Maj, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
    xcb_flush(FConnexion);
  }
  // Types Texte as the keyboard would, Shift held for a character on a key's shifted level ("@").
  void Saisir(const std::string& Texte) {
    for (const char C : Texte) {
      bool Majuscule = false;
      const xcb_keycode_t Code = CodeTouche(static_cast<unsigned char>(C), &Majuscule);
      const xcb_keycode_t Maj = CodeTouche(0xFFE1);  // Shift_L
      if (Majuscule) xcb_test_fake_input(FConnexion, XCB_KEY_PRESS, Maj, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
      xcb_test_fake_input(FConnexion, XCB_KEY_PRESS, Code, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
      xcb_test_fake_input(FConnexion, XCB_KEY_RELEASE, Code, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
      if (Majuscule) xcb_test_fake_input(FConnexion, XCB_KEY_RELEASE, Maj, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
      xcb_flush(FConnexion);
      std::this_thread::sleep_for(std::chrono::milliseconds(30));
    }
  }
  // Puts Keysym on the last key of the keyboard (none of the test server's layout), as a user's layout
  // would hold it (a Cyrillic letter): Taper then types it.
  void AjouterTouche(uint32_t Keysym) {
    const xcb_setup_t* Setup = xcb_get_setup(FConnexion);
    auto* Table = xcb_get_keyboard_mapping_reply(FConnexion,
                                                 xcb_get_keyboard_mapping(FConnexion, Setup->max_keycode, 1), nullptr);
    const uint8_t Niveaux = Table ? Table->keysyms_per_keycode : 2;
    free(Table);
    const std::vector<xcb_keysym_t> Symboles(Niveaux, Keysym);
    xcb_change_keyboard_mapping(FConnexion, 1, Setup->max_keycode, Niveaux, Symboles.data());
    // Once the server answers with the new mapping it has sent its mapping notice to the program, ahead
    // of any key typed from now on, so the program reads those keys with it.
    free(xcb_get_keyboard_mapping_reply(FConnexion, xcb_get_keyboard_mapping(FConnexion, Setup->max_keycode, 1),
                                        nullptr));
  }
  // A left click at (X, Y) of the screen.
  void Cliquer(int X, int Y) { Presser(X, Y, 1); }
  // A double click at (X, Y) of the screen, its four events sent together: two clicks sent one after
  // the other can come further apart than the double-click delay when the machine is loaded, and they
  // are then two single clicks.
  void DoubleCliquer(int X, int Y) { Presser(X, Y, 2); }
  // The pointer moved to (X, Y) of the screen, no button held.
  void Survoler(int X, int Y) {
    xcb_test_fake_input(FConnexion, XCB_MOTION_NOTIFY, 0, XCB_CURRENT_TIME, FRacine, static_cast<int16_t>(X),
                        static_cast<int16_t>(Y), 0);
    xcb_flush(FConnexion);
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  // A left press at (X1, Y1) of the screen, the pointer moved in steps to (X2, Y2) and released there.
  // The program shows a ghost of what is dragged under the pointer once the drag has begun: as a user
  // does, the button is let go once the ghost shows, and the drag ends once the ghost has gone, the drop
  // handled. Taken for a box the drop opens, the ghost would get what is meant for the box (a loaded
  // program may still show it a while after the release is sent).
  void Glisser(int X1, int Y1, int X2, int Y2) {
    const auto Bouger = [this](int X, int Y) {
      xcb_test_fake_input(FConnexion, XCB_MOTION_NOTIFY, 0, XCB_CURRENT_TIME, FRacine, static_cast<int16_t>(X),
                          static_cast<int16_t>(Y), 0);
      xcb_flush(FConnexion);
      std::this_thread::sleep_for(std::chrono::milliseconds(30));
    };
    std::vector<xcb_window_t> Avant;
    for (const TFenetre& F : Fenetres()) Avant.push_back(F.Id);
    Bouger(X1, Y1);
    const bool Gestionnaire = Gere();
    if (!Gestionnaire) DonnerClavier(X1, Y1);
    xcb_test_fake_input(FConnexion, XCB_BUTTON_PRESS, 1, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
    xcb_flush(FConnexion);
    if (Gestionnaire) DonnerClavier(X1, Y1);
    for (int Pas = 1; Pas <= 8; ++Pas) Bouger(X1 + (X2 - X1) * Pas / 8, Y1 + (Y2 - Y1) * Pas / 8);
    const auto Fantome = AttendreApparition(Avant, DelaiMs);
    xcb_test_fake_input(FConnexion, XCB_BUTTON_RELEASE, 1, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
    xcb_flush(FConnexion);
    if (Gestionnaire) AttendreClicPasse(X2, Y2);
    if (Fantome) AttendreFermeture(Fantome->Id, DelaiMs);
  }
  // Gives the window the keyboard, as a window manager does when a window is clicked (a bare X server
  // has none).
  void Activer(const TFenetre& F) {
    xcb_set_input_focus(FConnexion, XCB_INPUT_FOCUS_POINTER_ROOT, F.Id, XCB_CURRENT_TIME);
    xcb_flush(FConnexion);
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  // Waits until the window is no longer shown.
  bool AttendreFermeture(xcb_window_t Id, int Millisecondes) {
    const auto Fin = std::chrono::steady_clock::now() + std::chrono::milliseconds(Millisecondes);
    while (std::chrono::steady_clock::now() < Fin) {
      if (!Fenetre(Id)) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
  }
  // The window of that id as the screen shows it now (its place and size), when it is shown.
  std::optional<TFenetre> Fenetre(xcb_window_t Id) {
    for (const TFenetre& F : Fenetres())
      if (F.Id == Id) return F;
    return std::nullopt;
  }
  // The window of that size, when the screen shows one.
  std::optional<TFenetre> FenetreDeTaille(int Largeur, int Hauteur) {
    for (const TFenetre& F : Fenetres())
      if (F.Largeur == Largeur && F.Hauteur == Hauteur) return F;
    return std::nullopt;
  }
  // Waits until a window other than the one of that size shows (a dialog over the main window), drawn
  // and still (only painted for a window that moves all the time: Immobile false); then it has the
  // keyboard, as a window manager gives it to a window it shows.
  std::optional<TFenetre> AttendreAutreFenetre(int Largeur, int Hauteur, int Millisecondes, bool Immobile = true) {
    const auto Fin = std::chrono::steady_clock::now() + std::chrono::milliseconds(Millisecondes);
    while (std::chrono::steady_clock::now() < Fin) {
      for (const TFenetre& F : Fenetres())
        if (F.Largeur != Largeur || F.Hauteur != Hauteur) return Montree(F, Fin, Immobile);
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return std::nullopt;
  }
  // Waits until a window other than the known ones shows (the top one when several do), drawn and still
  // (only painted for a window that moves all the time: Immobile false); then it has the keyboard, as a
  // window manager gives it to a window it shows. Surgissantes false passes over the windows that bypass
  // the manager (a menu, a list dropped down): one that outlives its field a moment would be taken for
  // the window looked for.
  std::optional<TFenetre> AttendreNouvelle(const std::vector<xcb_window_t>& Connues, int Millisecondes,
                                           bool Immobile = true, bool Surgissantes = true) {
    const auto Fin = std::chrono::steady_clock::now() + std::chrono::milliseconds(Millisecondes);
    const auto Trouvee = AttendreApparition(Connues, Millisecondes, Surgissantes);
    if (!Trouvee) return std::nullopt;
    return Montree(*Trouvee, Fin, Immobile);
  }
  // Waits until a window other than the known ones shows (the top one when several do), as it is found:
  // not yet drawn, the keyboard left where it is.
  std::optional<TFenetre> AttendreApparition(const std::vector<xcb_window_t>& Connues, int Millisecondes,
                                             bool Surgissantes = true) {
    const auto Fin = std::chrono::steady_clock::now() + std::chrono::milliseconds(Millisecondes);
    std::optional<TFenetre> Trouvee;
    while (!Trouvee && std::chrono::steady_clock::now() < Fin) {
      for (const TFenetre& F : Fenetres())
        if ((Surgissantes || !F.Surgissante) && std::find(Connues.begin(), Connues.end(), F.Id) == Connues.end())
          Trouvee = F;
      if (!Trouvee) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return Trouvee;
  }
  // Waits until the program has drawn the window (what the screen shows of it is not one plain colour,
  // as a window mapped but not yet painted is) and it stays the same over two looks 150 ms apart: the
  // program takes input (a click sent before that may reach nothing under load).
  bool AttendreDessinee(const TFenetre& F, int Millisecondes) {
    const auto Fin = std::chrono::steady_clock::now() + std::chrono::milliseconds(Millisecondes);
    QImage Avant = Capturer(F);
    while (std::chrono::steady_clock::now() < Fin) {
      std::this_thread::sleep_for(std::chrono::milliseconds(150));
      QImage Apres = Capturer(F);
      if (!Apres.isNull() && Apres == Avant && !Unie(Apres)) return true;
      if (!Fenetre(F.Id)) return false;  // gone (what is left where it was may be still)
      Avant = std::move(Apres);
    }
    return false;
  }
  // Runs Action (a click, keys) and waits until the window shows something else than before it, drawn:
  // the program has handled it. False when nothing changed within the delay.
  bool AttendreReaction(const TFenetre& F, const std::function<void()>& Action, int Millisecondes) {
    const auto Fin = std::chrono::steady_clock::now() + std::chrono::milliseconds(Millisecondes);
    const QImage Avant = Capturer(F);
    Action();
    while (Capturer(F) == Avant) {
      if (std::chrono::steady_clock::now() >= Fin) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return AttendreDessinee(F, Restant(Fin));
  }
  // Waits until the program has painted the window: what the screen shows of it is no longer one plain
  // colour (a window that moves all the time, as a wait screen's gauge, is never still).
  bool AttendrePeinte(const TFenetre& F, int Millisecondes) {
    const auto Fin = std::chrono::steady_clock::now() + std::chrono::milliseconds(Millisecondes);
    for (;;) {
      const QImage Image = Capturer(F);
      if (!Image.isNull() && !Unie(Image)) return true;
      if (std::chrono::steady_clock::now() >= Fin || !Fenetre(F.Id)) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
  }
  // Milliseconds left until Fin (0 once past).
  static int Restant(std::chrono::steady_clock::time_point Fin) {
    const auto Reste = std::chrono::duration_cast<std::chrono::milliseconds>(Fin - std::chrono::steady_clock::now());
    return Reste.count() > 0 ? static_cast<int>(Reste.count()) : 0;
  }
  // An image of one colour.
  static bool Unie(const QImage& Image) {
    for (int Y = 0; Y < Image.height(); ++Y)
      for (int X = 0; X < Image.width(); ++X)
        if (Image.pixel(X, Y) != Image.pixel(0, 0)) return false;
    return true;
  }
  // What the screen shows of a window (24-bit screen).
  QImage Capturer(const TFenetre& F) {
    auto* Image =
        xcb_get_image_reply(FConnexion,
                            xcb_get_image(FConnexion, XCB_IMAGE_FORMAT_Z_PIXMAP, FRacine, static_cast<int16_t>(F.X),
                                          static_cast<int16_t>(F.Y), static_cast<uint16_t>(F.Largeur),
                                          static_cast<uint16_t>(F.Hauteur), ~0u),
                            nullptr);
    if (!Image) return {};
    QImage Copie(xcb_get_image_data(Image), F.Largeur, F.Hauteur, F.Largeur * 4, QImage::Format_RGB32);
    QImage Resultat = Copie.copy();
    free(Image);
    return Resultat;
  }

  // The keyboard to a top-level window the manager would give it to (not a menu or another window that
  // bypasses the manager), as a manager does when it shows a window: the program's own request for it
  // may reach the server after keys typed once the window is drawn, which would go to the window below.
  // Keys sent afterwards on this connection reach the program after its focus event.
  // A window manager gives it itself: the keys wait until it has (a while at most: it may keep it where
  // it is).
  void DonnerClavierA(xcb_window_t Id) {
    auto* Attributs = xcb_get_window_attributes_reply(FConnexion, xcb_get_window_attributes(FConnexion, Id), nullptr);
    const bool SansGestionnaire = !Attributs || Attributs->override_redirect;
    free(Attributs);
    if (SansGestionnaire) return;
    if (Gere()) {
      const xcb_window_t Avant = Clavier();
      const auto Fin = std::chrono::steady_clock::now() + std::chrono::milliseconds(2000);
      while (Clavier() != Id && Clavier() == Avant && std::chrono::steady_clock::now() < Fin)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
      return;
    }
    xcb_set_input_focus(FConnexion, XCB_INPUT_FOCUS_POINTER_ROOT, Id, XCB_CURRENT_TIME);
    xcb_flush(FConnexion);
  }

 private:
  // Clics left clicks at (X, Y) of the screen, their events sent in one flush; the keyboard goes to
  // the window under the pointer, as a manager gives it at the press.
  void Presser(int X, int Y, int Clics) {
    // A click on the spot of the last one within the toolkit's double-click delay (400 ms, 5 pixels)
    // would be read as a double click, as a user's would: it comes once the delay is over, as a user
    // who clicks twice on purpose does, counted from when the server took the last click.
    if (std::abs(X - FClicX) <= 5 && std::abs(Y - FClicY) <= 5)
      std::this_thread::sleep_until(FDernierClic + std::chrono::milliseconds(450));
    xcb_test_fake_input(FConnexion, XCB_MOTION_NOTIFY, 0, XCB_CURRENT_TIME, FRacine, static_cast<int16_t>(X),
                        static_cast<int16_t>(Y), 0);
    const bool Gestionnaire = Gere();
    if (!Gestionnaire) DonnerClavier(X, Y);
    for (int I = 0; I < Clics; ++I) {
      xcb_test_fake_input(FConnexion, XCB_BUTTON_PRESS, 1, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
      xcb_test_fake_input(FConnexion, XCB_BUTTON_RELEASE, 1, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
    }
    xcb_flush(FConnexion);
    free(xcb_get_input_focus_reply(FConnexion, xcb_get_input_focus(FConnexion), nullptr));
    FDernierClic = std::chrono::steady_clock::now();
    FClicX = X;
    FClicY = Y;
    if (Gestionnaire) {
      AttendreClicPasse(X, Y);
      DonnerClavier(X, Y);  // a manager gives it at the press
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  // A window manager sees a click on a window before the window does (to give it the keyboard and
  // raise it): the X server holds the pointer's events until the manager lets them through, while keys
  // go on to the window that has the keyboard. A manager slow to run (a loaded machine) would let keys
  // typed after the click reach the program before it, as no user's hand is quick enough to see. The
  // pointer is moved a pixel aside: the server shows it there once it has passed on what it held, the
  // click first; then it goes back.
  void AttendreClicPasse(int X, int Y) {
    const int X2 = X + 1 < FLargeurEcran ? X + 1 : X - 1;
    const auto Placer = [this](int A, int B) {
      xcb_test_fake_input(FConnexion, XCB_MOTION_NOTIFY, 0, XCB_CURRENT_TIME, FRacine, static_cast<int16_t>(A),
                          static_cast<int16_t>(B), 0);
      xcb_flush(FConnexion);
    };
    Placer(X2, Y);
    const auto Fin = std::chrono::steady_clock::now() + std::chrono::milliseconds(DelaiMs);
    while (std::chrono::steady_clock::now() < Fin) {
      auto* R = xcb_query_pointer_reply(FConnexion, xcb_query_pointer(FConnexion, FRacine), nullptr);
      const bool Passe = !R || (R->root_x == X2 && R->root_y == Y);
      free(R);
      if (Passe) break;
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    Placer(X, Y);
  }
  // A window just found shown, once drawn and still (only painted: Immobile false), with the keyboard;
  // or gone meanwhile (a box the program closed at once), said at once.
  TFenetre Montree(const TFenetre& F, std::chrono::steady_clock::time_point Fin, bool Immobile) {
    if (Immobile)
      AttendreDessinee(F, Restant(Fin));
    else
      AttendrePeinte(F, Restant(Fin));
    // A window that bypasses the manager (a completer's list that outlives its field a moment, a menu
    // that grabs the keys itself) is never given the keyboard, as a manager gives it none.
    if (!F.Surgissante) DonnerClavierA(F.Id);
    return F;
  }
  // What a window manager does at a press: the top-level window under the pointer gets the keyboard
  // (menus and other windows that bypass the manager excepted). A bare X server has no manager, and the
  // keys typed right after a click would go where the keyboard was when they are typed, whether the
  // program has handled the click yet or not. The same connection sends the focus and then the keys,
  // so the server takes them in that order.
  void DonnerClavier(int X, int Y) {
    std::optional<xcb_window_t> Dessus;
    for (const TFenetre& F : Fenetres())  // bottom to top
      if (X >= F.X && X < F.X + F.Largeur && Y >= F.Y && Y < F.Y + F.Hauteur) Dessus = F.Id;
    if (Dessus) DonnerClavierA(*Dessus);
  }
  // Whether a window manager manages the screen: the root names its check window.
  bool Gere() { return Propriete(FRacine, FVerificationWm, XCB_ATOM_WINDOW) != 0; }
  // The window a manager framed inside a top-level window of the screen (the one that carries WM_STATE,
  // which the manager sets), none for a window shown without a manager or a frame without one.
  std::optional<xcb_window_t> FenetreCadree(xcb_window_t Haut, int Profondeur = 0) {
    if (Propriete(Haut, FEtatWm, XCB_GET_PROPERTY_TYPE_ANY, true))
      return Profondeur > 0 ? std::optional<xcb_window_t>(Haut) : std::nullopt;
    if (Profondeur >= 3) return std::nullopt;
    std::optional<xcb_window_t> Trouvee;
    if (auto* Arbre = xcb_query_tree_reply(FConnexion, xcb_query_tree(FConnexion, Haut), nullptr)) {
      const xcb_window_t* Enfants = xcb_query_tree_children(Arbre);
      for (int I = 0; I < xcb_query_tree_children_length(Arbre) && !Trouvee; ++I)
        Trouvee = FenetreCadree(Enfants[I], Profondeur + 1);
      free(Arbre);
    }
    return Trouvee;
  }
  // The first 32-bit value of a window's property (with Present, 1 for any property there), 0 for none.
  uint32_t Propriete(xcb_window_t Id, xcb_atom_t Nom, xcb_atom_t Type, bool Present = false) {
    auto* R = xcb_get_property_reply(FConnexion, xcb_get_property(FConnexion, 0, Id, Nom, Type, 0, 1), nullptr);
    uint32_t Valeur = 0;
    if (R && R->type != XCB_NONE)
      Valeur = Present                                 ? 1
               : xcb_get_property_value_length(R) >= 4 ? *static_cast<const uint32_t*>(xcb_get_property_value(R))
                                                       : 0;
    free(R);
    return Valeur;
  }
  void Toucher(uint8_t Genre, uint32_t Keysym) {
    xcb_test_fake_input(FConnexion, Genre, CodeTouche(Keysym), XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
    xcb_flush(FConnexion);
  }
  // The key of a keysym; Majuscule, when given, tells whether it is on the key's shifted level.
  xcb_keycode_t CodeTouche(uint32_t Keysym, bool* Majuscule = nullptr) {
    const xcb_setup_t* Setup = xcb_get_setup(FConnexion);
    const uint8_t Premier = Setup->min_keycode;
    const uint8_t Nombre = static_cast<uint8_t>(Setup->max_keycode - Premier + 1);
    auto* Table =
        xcb_get_keyboard_mapping_reply(FConnexion, xcb_get_keyboard_mapping(FConnexion, Premier, Nombre), nullptr);
    xcb_keycode_t Code = 0;
    if (Table) {
      const xcb_keysym_t* Symboles = xcb_get_keyboard_mapping_keysyms(Table);
      for (int I = 0; I < Nombre && !Code; ++I)
        for (int J = 0; J < Table->keysyms_per_keycode; ++J)
          if (Symboles[I * Table->keysyms_per_keycode + J] == Keysym) {
            Code = static_cast<xcb_keycode_t>(Premier + I);
            if (Majuscule) *Majuscule = J == 1;
            break;
          }
      free(Table);
    }
    return Code;
  }
  xcb_atom_t Atome(const char* Nom) {
    auto* R = xcb_intern_atom_reply(FConnexion, xcb_intern_atom(FConnexion, 0, static_cast<uint16_t>(strlen(Nom)), Nom),
                                    nullptr);
    const xcb_atom_t A = R ? R->atom : 0;
    free(R);
    return A;
  }
  xcb_connection_t* FConnexion = nullptr;
  xcb_window_t FRacine = 0;
  int FLargeurEcran = 0;
  std::chrono::steady_clock::time_point FDernierClic;  // when the server took the last click, and where
  int FClicX = -1000, FClicY = -1000;
  xcb_atom_t FProtocoles = 0, FFermer = 0;
  xcb_atom_t FEtatWm = 0, FVerificationWm = 0;
};

// A window manager on the test's X server, as an administrator's desktop has one: openbox with
// Debian's configuration, ready once it manages the screen (the root names its check window, which
// names itself: _NET_SUPPORTING_WM_CHECK); stopped with this object. It frames the program's windows
// and gives the keyboard in its own way (to a window shown, to the window clicked, to another one when
// a window goes): TEcranX then looks through the frames and leaves the keyboard to it.
class TGestionnaireFenetres {
 public:
  explicit TGestionnaireFenetres(const std::string& Affichage) {
    std::vector<std::string> Arguments = {"openbox", "--sm-disable", "--config-file", "/etc/xdg/openbox/rc.xml"};
    std::vector<char*> Argv;
    for (std::string& A : Arguments) Argv.push_back(A.data());
    Argv.push_back(nullptr);
    std::vector<std::string> Variables = {"DISPLAY=" + Affichage};
    for (char** V = environ; *V; ++V)
      if (std::strncmp(*V, "DISPLAY=", 8) != 0) Variables.emplace_back(*V);
    std::vector<char*> Envp;
    for (std::string& V : Variables) Envp.push_back(V.data());
    Envp.push_back(nullptr);
    posix_spawn_file_actions_t Actions;
    posix_spawn_file_actions_init(&Actions);
    posix_spawn_file_actions_addopen(&Actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&Actions, 2, "/dev/null", O_WRONLY, 0);
    const int R = posix_spawnp(&FPid, "openbox", &Actions, nullptr, Argv.data(), Envp.data());
    posix_spawn_file_actions_destroy(&Actions);
    if (R != 0) throw std::runtime_error("openbox cannot start (is the openbox package installed?)");
    xcb_connection_t* Connexion = xcb_connect(Affichage.c_str(), nullptr);
    const xcb_window_t Racine = xcb_setup_roots_iterator(xcb_get_setup(Connexion)).data->root;
    auto* Atome =
        xcb_intern_atom_reply(Connexion, xcb_intern_atom(Connexion, 0, 24, "_NET_SUPPORTING_WM_CHECK"), nullptr);
    const xcb_atom_t Verification = Atome ? Atome->atom : 0;
    free(Atome);
    const auto Verifiee = [&](xcb_window_t Id) -> xcb_window_t {
      auto* P = xcb_get_property_reply(
          Connexion, xcb_get_property(Connexion, 0, Id, Verification, XCB_ATOM_WINDOW, 0, 1), nullptr);
      const xcb_window_t V =
          P && xcb_get_property_value_length(P) == 4 ? *static_cast<const xcb_window_t*>(xcb_get_property_value(P)) : 0;
      free(P);
      return V;
    };
    const auto Fin = std::chrono::steady_clock::now() + std::chrono::milliseconds(DelaiMs);
    while (!FPret && std::chrono::steady_clock::now() < Fin && waitpid(FPid, nullptr, WNOHANG) == 0) {
      const xcb_window_t Temoin = Verifiee(Racine);
      FPret = Temoin != 0 && Verifiee(Temoin) == Temoin;
      if (!FPret) std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    xcb_disconnect(Connexion);
    if (!FPret) {
      Arreter();
      throw std::runtime_error("openbox did not take the screen");
    }
  }
  ~TGestionnaireFenetres() { Arreter(); }
  TGestionnaireFenetres(const TGestionnaireFenetres&) = delete;
  TGestionnaireFenetres& operator=(const TGestionnaireFenetres&) = delete;

  // The manager stopped for Millisecondes from now, as a loaded machine leaves it waiting for the
  // processor: what it holds (a click on a window, which it sees first) waits as long.
  void Suspendre(int Millisecondes) {
    if (FPid <= 0) return;
    Reprendre();
    kill(FPid, SIGSTOP);
    FReprise = std::thread([Pid = FPid, Millisecondes] {
      std::this_thread::sleep_for(std::chrono::milliseconds(Millisecondes));
      kill(Pid, SIGCONT);
    });
  }

 private:
  void Reprendre() {
    if (FReprise.joinable()) FReprise.join();
  }
  void Arreter() {
    if (FPid <= 0) return;
    Reprendre();
    kill(FPid, SIGTERM);
    while (waitpid(FPid, nullptr, 0) < 0 && errno == EINTR) {
    }
    FPid = 0;
  }
  pid_t FPid = 0;
  bool FPret = false;
  std::thread FReprise;  // the end of a Suspendre
};

// A TCP connection to the controller's port on 127.0.0.1, from the loopback address Source, invalid
// when refused.
inline TDescripteur Connecter(uint16_t Port, uint32_t Source = INADDR_LOOPBACK) {
  TDescripteur S(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
  sockaddr_in A{};
  A.sin_family = AF_INET;
  A.sin_addr.s_addr = htonl(Source);
  if (::bind(S.Fd(), reinterpret_cast<sockaddr*>(&A), sizeof A) != 0) return TDescripteur();
  A.sin_port = htons(Port);
  A.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (::connect(S.Fd(), reinterpret_cast<sockaddr*>(&A), sizeof A) != 0) return TDescripteur();
  return S;
}

// Whether the controller listens for TCP connections on its port, as the system's table of sockets
// says. It connects nothing: a probe's connection would count as a program connected to the controller,
// and a stop clicked meanwhile would ask whether to cut it.
inline bool Accepte(uint16_t Port) {
  for (const char* Table : {"/proc/net/tcp", "/proc/net/tcp6"}) {
    std::ifstream Fichier(Table);
    std::string Ligne;
    std::getline(Fichier, Ligne);  // the titles
    while (std::getline(Fichier, Ligne)) {
      // "  0: 00000000:5BA5 00000000:0000 0A ...": the local address and port, the remote one, the state
      // (0A: listening).
      std::istringstream Champs(Ligne);
      std::string Rang, Locale, Distante, Etat;
      if (!(Champs >> Rang >> Locale >> Distante >> Etat) || Etat != "0A") continue;
      const auto DeuxPoints = Locale.rfind(':');
      if (DeuxPoints != std::string::npos && std::stoul(Locale.substr(DeuxPoints + 1), nullptr, 16) == Port)
        return true;
    }
  }
  return false;
}

// The dark pixels (text) of a rectangle of a capture.
inline int PixelsSombres(const QImage& Image, int X, int Y, int Largeur, int Hauteur) {
  int N = 0;
  for (int J = Y; J < Y + Hauteur && J < Image.height(); ++J)
    for (int I = X; I < X + Largeur && I < Image.width(); ++I)
      if (qGray(Image.pixel(I, J)) < 80) ++N;
  return N;
}

// Waits until Condition holds, asking again every 50 ms, at most Millisecondes: whether it held. Asked
// once more after it held, it could answer otherwise (a hint shown meanwhile).
inline bool Attendre(const std::function<bool()>& Condition, int Millisecondes) {
  const auto Fin = std::chrono::steady_clock::now() + std::chrono::milliseconds(Millisecondes);
  for (;;) {
    if (Condition()) return true;
    if (std::chrono::steady_clock::now() >= Fin) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
}

inline bool AttendreService(uint16_t Port, TControleur& C) {
  const auto Fin = std::chrono::steady_clock::now() + std::chrono::milliseconds(DelaiMs);
  while (std::chrono::steady_clock::now() < Fin && C.EnVie()) {
    if (Accepte(Port)) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return false;
}

// A program connected to the controller, from 127.0.0.2, returned once the controller's log shows it
// taken: a question about the programs connected counts it only then. The probes that wait for the
// service come from 127.0.0.1, so their log lines, however late, are not taken for this one's.
// Invalid when refused or not taken within the delay.
inline TDescripteur ConnecterProgramme(uint16_t Port, TControleur& C) {
  const std::string Prise =
      "de 127.0.0.2 accept\xc3\xa9"
      "e.";
  const std::size_t Avant = Occurrences(C.Erreurs(), Prise);
  TDescripteur S = Connecter(Port, INADDR_LOOPBACK + 1);
  if (!S.Valide() || !Attendre([&] { return Occurrences(C.Erreurs(), Prise) > Avant; }, DelaiMs)) return TDescripteur();
  return S;
}

// Chemin typed in the open-file window Dialogue (its file name field has the keyboard once it is
// drawn), then one Return, and the window waited for until it closes; whether it closed. The list of
// completions that typing a path opens (once the folder is read) does not keep the Return from the
// window, which closes with the list shown. The Return comes once the list has shown (a moment at
// most), as a user's does who sees it. It is typed once: a window merely slow to close under load
// would give a second one to the window that follows it (the import's question, where Return is Oui).
// The pointer waits in the screen's corner, where no hint (a window of the same kind as the list) shows.
inline bool ChoisirFichier(TEcranX& Ecran, const TEcranX::TFenetre& Dialogue, const fs::path& Chemin) {
  Ecran.Survoler(1020, 764);
  Ecran.Taper(0xFF57);                                                               // End
  for (std::size_t I = 0; I < Chemin.string().size() + 8; ++I) Ecran.Taper(0xFF08);  // Backspace
  Ecran.Ecrire(Chemin.string());
  if (!Ecran.AttendreDessinee(Dialogue, DelaiMs)) return false;
  Attendre(
      [&] {
        const auto Liste = Ecran.Fenetres();
        return std::any_of(Liste.begin(), Liste.end(), [](const TEcranX::TFenetre& F) { return F.Surgissante; });
      },
      3000);
  Ecran.Taper(XK_Retour);
  return Ecran.AttendreFermeture(Dialogue.Id, DelaiMs);
}

// The directory as the program starts it: no file, empty tables (what a test that prepared or read the
// program's directory in its own process leaves behind).
inline void FermerAnnuaire() {
  LibererAnnuaire();
  BaseUtilisateurs::Initialiser();
}

constexpr int LargeurFenetre = 840;
constexpr int HauteurFenetre = 606;

class TEssaiBureau : public ::testing::Test {
 protected:
  // The supervisor's login comes before anything is served: the dialog (its code "SPR" locked, the
  // focus on the empty password of a fresh directory) is answered with Enter; then the server serves
  // and the main window's title names the supervisor.
  void ConnecterSuperviseur(TEcranX& Ecran, TControleur& C, const char* ImageDialogue = nullptr) {
    const auto Dialogue = Ecran.AttendreAutreFenetre(LargeurFenetre, HauteurFenetre, DelaiMs);
    ASSERT_TRUE(Dialogue) << C.Erreurs();
    if (ImageDialogue) Garder(Ecran.Capturer(*Dialogue), ImageDialogue);
    EXPECT_FALSE(Accepte(Env.PortTcp)) << "nothing is served before the supervisor's login";
    Ecran.Taper(XK_Retour);
    ASSERT_TRUE(AttendreService(Env.PortTcp, C)) << C.Erreurs();
    const auto Fin = std::chrono::steady_clock::now() + std::chrono::milliseconds(DelaiMs);
    auto Fenetre = Ecran.FenetreDeTaille(LargeurFenetre, HauteurFenetre);
    for (; !Fenetre && std::chrono::steady_clock::now() < Fin;
         Fenetre = Ecran.FenetreDeTaille(LargeurFenetre, HauteurFenetre))
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    ASSERT_TRUE(Fenetre) << C.Erreurs();
    EXPECT_NE(Fenetre->Titre.find("SPR"), std::string::npos) << Fenetre->Titre;
  }
  // KZ_REGENERER_REFERENCES=1 keeps what the screen shows in docs/images.
  static void Garder(const QImage& Capture, const char* Nom) {
    if (std::getenv("KZ_REGENERER_REFERENCES") && std::getenv("KZ_SOURCE_DIR"))
      Capture.save(QString::fromStdString(std::string(std::getenv("KZ_SOURCE_DIR")) + "/docs/images/" + Nom));
  }

  void SetUp() override {
    // The program in a folder of its own (a hard link, on the build's file system): the build's skin
    // file beside the built program must not be found.
    Programme = fs::path(KZ_DOSSIER_CONSTRUCTION) / ("essai-bureau-" + std::to_string(::getpid()));
    fs::create_directories(Programme);
    Programme /= "controleur";
    fs::remove(Programme);
    ASSERT_EQ(::link(KZ_CONTROLEUR, Programme.c_str()), 0);
  }
  void TearDown() override {
    std::error_code E;
    fs::remove_all(Programme.parent_path(), E);
  }
  std::map<std::string, std::optional<std::string>> Environnement() {
    auto V = Env.Environnement(false);
    V["DISPLAY"] = X.Affichage();
    V["QT_QPA_PLATFORM"] = "xcb";
    V["WAYLAND_DISPLAY"] = std::nullopt;
    // The toolkit's D-Bus connection is never freed before the process ends.
    if (const char* Sources = std::getenv("KZ_SOURCE_DIR"))
      V["LSAN_OPTIONS"] = std::string("suppressions=") + Sources + "/tests/platform/gui/x11/lsan.supp";
    return V;
  }
  void EcrireDossierSkin(const fs::path& Dossier) {
    auto Registre = CreerRegistreFichiers(Env.Dossier.Sous("machine"), Env.Dossier.Sous("utilisateur"));
    ASSERT_EQ(Registre->CreerCle(RR_Utilisateur, "Software\\Velmora\\Skin"), RG_Succes);
    ASSERT_EQ(Registre->EcrireValeur(RR_Utilisateur, "Software\\Velmora\\Skin", "KZSkin2008",
                                     TValeurRegistre{VR_Chaine, Dossier.string() + std::string(1, '\0')}),
              RG_Succes);
  }

  // The program started on its data folder as it stands, the supervisor logged in and the main
  // window drawn: Lance, EcranLance, FenetreLancee.
  // V: the program's environment (Environnement() by default), Sortie: the file of its log.
  void Lancer() { Lancer(Environnement()); }
  // Lancer on a directory that holds the user AB and the user profile Paie: a code and a name another
  // may not take, for the refused entries.
  void LancerAvecABEtPaie() {
    ASSERT_NO_FATAL_FAILURE(OuvrirAnnuaire(Env.Annuaire()));
    ASSERT_TRUE(BaseUtilisateurs::CreerUtilisateur(TypeCodeUtilisateur("AB")));
    ASSERT_TRUE(BaseUtilisateurs::CreerGroupeUtilisateurs(ShortString<32>("Paie")));
    FermerAnnuaire();
    ASSERT_NO_FATAL_FAILURE(Lancer());
  }
  void Lancer(const std::map<std::string, std::optional<std::string>>& V, const char* Sortie = "bureau.txt") {
    Lance.emplace(std::vector<std::string>{}, V, Env.Sortie(Sortie), fs::path(), Programme.string());
    EcranLance.emplace(X.Affichage());
    ASSERT_NO_FATAL_FAILURE(ConnecterSuperviseur(*EcranLance, *Lance));
    FenetreLancee = *EcranLance->FenetreDeTaille(LargeurFenetre, HauteurFenetre);
    ASSERT_TRUE(EcranLance->AttendreDessinee(FenetreLancee, DelaiMs));
  }

  // Once Lancer has shown the main window: a click at (Gauche, Haut) of it.
  void Cliquer(int Gauche, int Haut) { EcranLance->Cliquer(FenetreLancee.X + Gauche, FenetreLancee.Y + Haut); }
  // The command at Haut in the menu at XMenu on the bar: the window it opens, drawn, with the keyboard.
  std::optional<TEcranX::TFenetre> Commande(int XMenu, int Haut) {
    Cliquer(XMenu, 10);
    const auto Menu = EcranLance->AttendreNouvelle({FenetreLancee.Id}, DelaiMs);
    if (!Menu) return std::nullopt;
    EcranLance->Cliquer(Menu->X + 20, Menu->Y + Haut);
    return EcranLance->AttendreNouvelle({FenetreLancee.Id, Menu->Id}, DelaiMs);
  }

  // Openbox on the test's X server, for a test that runs under a window manager as well as without.
  void DemarrerGestionnaireFenetres() { Gestionnaire.emplace(X.Affichage()); }

  TServeurXvfb X;
  std::optional<TGestionnaireFenetres> Gestionnaire;
  TEnvironnementControleur Env;
  fs::path Programme;
  std::optional<TControleur> Lance;
  std::optional<TEcranX> EcranLance;
  TEcranX::TFenetre FenetreLancee{};
};

// A desktop test run twice, without a window manager and under openbox (the parameter), the build's
// skin in the program's data folder; the directory this process opened is closed at the end.
class TEssaiBureauGestionnaires : public TEssaiBureau, public ::testing::WithParamInterface<bool> {
 public:
  // The name of each run: INSTANTIATE_TEST_SUITE_P(, Suite, ::testing::Bool(), Suite::NomGestionnaire).
  static std::string NomGestionnaire(const ::testing::TestParamInfo<bool>& I) {
    return I.param ? "Openbox" : "SansGestionnaire";
  }

 protected:
  void SetUp() override {
    TEssaiBureau::SetUp();
    if (GetParam()) {
      ASSERT_NO_FATAL_FAILURE(DemarrerGestionnaireFenetres());
    }
    std::ofstream(Env.Donnees / "KZSkin2008.skn", std::ios::binary)
        << LireFichier(fs::path(KZ_DOSSIER_CONSTRUCTION) / "KZSkin2008.skn");
  }
  void TearDown() override {
    FermerAnnuaire();
    TEssaiBureau::TearDown();
  }

  // What the tests that drive the main window (FenetreLancee, once Lancer or a login has shown it) share.
  // What the main window shows in that rectangle.
  QImage Zone(const QRect& R) { return EcranLance->Capturer(FenetreLancee).copy(R); }
  // Waits until the rectangle shows something else than Avant.
  bool Change(const QRect& R, const QImage& Avant) {
    return Attendre([&] { return Zone(R) != Avant; }, DelaiMs);
  }
  // A click on a tab (or on one of its displays' buttons), once the screen below shows another screen,
  // drawn.
  void Onglet(int Gauche, int Haut) {
    const QImage Avant = Zone(ZoneEcran);
    Cliquer(Gauche, Haut);
    ASSERT_TRUE(Change(ZoneEcran, Avant)) << Lance->Erreurs();
    ASSERT_TRUE(EcranLance->AttendreDessinee(FenetreLancee, DelaiMs));
  }
  // The screen below the tabs.
  const QRect ZoneEcran{0, 100, LargeurFenetre, 400};
};

}  // namespace kz::essai
