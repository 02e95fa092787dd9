// The real program on the desktop: started on an X server of the test's own with a data folder of its
// own, it shows one box when there is no skin file and goes on serving with the built-in look; a
// damaged skin file from the user's skin folder is refused and the local one kept; a second instance
// ends; SIGTERM ends it cleanly and saves the connection settings as the headless controller does.
// Without a display it runs headless and says so once.
#include <unistd.h>
#include <xcb/xcb.h>

#include <QImage>
#include <chrono>
#include <thread>

#include "AideControleur.h"
#include "platform/gui/ServeurXvfb.h"
#include "platform/os/Registre.h"

namespace kz {
namespace {

namespace fs = std::filesystem;
using essai::DelaiMs;
using essai::TControleur;

// What a window manager would see of the program's windows: the mapped top-level windows with their
// titles, and the closing a user asks with the window's close button.
class TEcranX {
 public:
  explicit TEcranX(const std::string& Affichage) {
    FConnexion = xcb_connect(Affichage.c_str(), nullptr);
    FRacine = xcb_setup_roots_iterator(xcb_get_setup(FConnexion)).data->root;
    FProtocoles = Atome("WM_PROTOCOLS");
    FFermer = Atome("WM_DELETE_WINDOW");
  }
  ~TEcranX() { xcb_disconnect(FConnexion); }
  TEcranX(const TEcranX&) = delete;
  TEcranX& operator=(const TEcranX&) = delete;

  struct TFenetre {
    xcb_window_t Id;
    std::string Titre;
    int X, Y, Largeur, Hauteur;
  };
  std::vector<TFenetre> Fenetres() {
    std::vector<TFenetre> Liste;
    xcb_query_tree_reply_t* Arbre = xcb_query_tree_reply(FConnexion, xcb_query_tree(FConnexion, FRacine), nullptr);
    if (!Arbre) return Liste;
    const xcb_window_t* Enfants = xcb_query_tree_children(Arbre);
    for (int I = 0; I < xcb_query_tree_children_length(Arbre); ++I) {
      auto* Attributs =
          xcb_get_window_attributes_reply(FConnexion, xcb_get_window_attributes(FConnexion, Enfants[I]), nullptr);
      const bool Visible = Attributs && Attributs->map_state == XCB_MAP_STATE_VIEWABLE;
      free(Attributs);
      if (!Visible) continue;
      auto* Geometrie = xcb_get_geometry_reply(FConnexion, xcb_get_geometry(FConnexion, Enfants[I]), nullptr);
      auto* Nom = xcb_get_property_reply(
          FConnexion, xcb_get_property(FConnexion, 0, Enfants[I], XCB_ATOM_WM_NAME, XCB_GET_PROPERTY_TYPE_ANY, 0, 256),
          nullptr);
      TFenetre F{Enfants[I], {}, 0, 0, 0, 0};
      if (Nom)
        F.Titre.assign(static_cast<const char*>(xcb_get_property_value(Nom)), xcb_get_property_value_length(Nom));
      if (Geometrie) F = {Enfants[I], F.Titre, Geometrie->x, Geometrie->y, Geometrie->width, Geometrie->height};
      free(Nom);
      free(Geometrie);
      Liste.push_back(F);
    }
    free(Arbre);
    return Liste;
  }
  // The windows seen within the delay (at least one), once they stay the same for half a second.
  std::vector<TFenetre> AttendreFenetres(int Millisecondes) {
    const auto Fin = std::chrono::steady_clock::now() + std::chrono::milliseconds(Millisecondes);
    while (std::chrono::steady_clock::now() < Fin) {
      auto Liste = Fenetres();
      if (!Liste.empty()) {
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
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

 private:
  xcb_atom_t Atome(const char* Nom) {
    auto* R = xcb_intern_atom_reply(FConnexion, xcb_intern_atom(FConnexion, 0, static_cast<uint16_t>(strlen(Nom)), Nom),
                                    nullptr);
    const xcb_atom_t A = R ? R->atom : 0;
    free(R);
    return A;
  }
  xcb_connection_t* FConnexion = nullptr;
  xcb_window_t FRacine = 0;
  xcb_atom_t FProtocoles = 0, FFermer = 0;
};

// Whether the controller accepts TCP connections on its port.
bool Accepte(uint16_t Port) {
  const int S = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in A{};
  A.sin_family = AF_INET;
  A.sin_port = htons(Port);
  A.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  const bool Ok = ::connect(S, reinterpret_cast<sockaddr*>(&A), sizeof A) == 0;
  ::close(S);
  return Ok;
}

bool AttendreService(uint16_t Port, TControleur& C) {
  const auto Fin = std::chrono::steady_clock::now() + std::chrono::milliseconds(DelaiMs);
  while (std::chrono::steady_clock::now() < Fin && C.EnVie()) {
    if (Accepte(Port)) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return false;
}

class ControleurBureau : public ::testing::Test {
 protected:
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

  TServeurXvfb X;
  essai::TEnvironnementControleur Env;
  fs::path Programme;
};

TEST_F(ControleurBureau, WithoutASkinFileOneBoxThenServingAndSigtermSavesTheSettings) {
  TControleur C({}, Environnement(), Env.Sortie("bureau.txt"), {}, Programme.string());
  TEcranX Ecran(X.Affichage());
  const auto Boites = Ecran.AttendreFenetres(DelaiMs);
  ASSERT_EQ(Boites.size(), 1u) << C.Erreurs();
  EXPECT_FALSE(Accepte(Env.PortTcp)) << "the start waits for the box";
  // The box as the screen shows it; KZ_REGENERER_REFERENCES=1 writes it to docs/images.
  const QImage Capture = Ecran.Capturer(Boites[0]);
  EXPECT_GT(Capture.width(), 100);
  if (std::getenv("KZ_REGENERER_REFERENCES") && std::getenv("KZ_SOURCE_DIR"))
    Capture.save(QString::fromStdString(std::string(std::getenv("KZ_SOURCE_DIR")) +
                                        "/docs/images/controleur-sans-fichier-skin.png"));
  Ecran.Fermer(Boites[0].Id);
  ASSERT_TRUE(AttendreService(Env.PortTcp, C)) << C.Erreurs();
  EXPECT_TRUE(Ecran.Fenetres().empty()) << "the missing file was said once";
  EXPECT_EQ(C.Erreurs().find("sans fen\xc3\xaatre"), std::string::npos) << C.Erreurs();

  ASSERT_TRUE(C.Signaler(SIGTERM));
  EXPECT_EQ(C.Attendre(), 0) << C.Erreurs();
  for (const TypeRacineRegistre Racine : {RR_Machine, RR_Utilisateur}) {
    EXPECT_EQ(Env.LireParametre(Racine, "Port TCP Serveur"), std::to_string(Env.PortTcp));
    EXPECT_TRUE(Env.LireParametre(Racine, "Derniere Sauvegarde"));
  }
}

TEST_F(ControleurBureau, ADamagedSkinFileIsRefusedTheLocalOneKeptAndASecondInstanceEnds) {
  const std::string Bon = essai::LireFichier(fs::path(KZ_DOSSIER_CONSTRUCTION) / "KZSkin2008.skn");
  ASSERT_FALSE(Bon.empty());
  { std::ofstream(Env.Donnees / "KZSkin2008.skn", std::ios::binary) << Bon; }
  const fs::path Dossier = Env.Dossier.Chemin() / "skins";
  fs::create_directories(Dossier);
  { std::ofstream(Dossier / "KZSkin2008.skn", std::ios::binary) << Bon.substr(0, Bon.size() / 2); }
  // Newer than the local file.
  fs::last_write_time(Dossier / "KZSkin2008.skn",
                      fs::last_write_time(Env.Donnees / "KZSkin2008.skn") + std::chrono::hours(1));
  ASSERT_NO_FATAL_FAILURE(EcrireDossierSkin(Dossier));

  TControleur C({}, Environnement(), Env.Sortie("bureau.txt"), {}, Programme.string());
  ASSERT_TRUE(AttendreService(Env.PortTcp, C)) << C.Erreurs();
  TEcranX Ecran(X.Affichage());
  EXPECT_TRUE(Ecran.Fenetres().empty()) << "no box: the local file serves";
  EXPECT_EQ(essai::LireFichier(Env.Donnees / "KZSkin2008.skn"), Bon);

  TControleur Second({}, Environnement(), Env.Sortie("second.txt"), {}, Programme.string());
  EXPECT_EQ(Second.Attendre(), 1) << Second.Erreurs();
  EXPECT_NE(Second.Erreurs().find("Deuxi\xc3\xa8me Contr\xc3\xb4leur !"), std::string::npos) << Second.Erreurs();
  EXPECT_TRUE(C.EnVie());
  ASSERT_TRUE(C.Signaler(SIGTERM));
  EXPECT_EQ(C.Attendre(), 0) << C.Erreurs();
}

TEST_F(ControleurBureau, WithoutADisplayItRunsHeadlessAndSaysSoOnce) {
  auto V = Environnement();
  V["DISPLAY"] = std::nullopt;
  V["QT_QPA_PLATFORM"] = std::nullopt;
  TControleur C({}, V, Env.Sortie("sans-affichage.txt"), {}, Programme.string());
  ASSERT_TRUE(AttendreService(Env.PortTcp, C)) << C.Erreurs();
  ASSERT_TRUE(C.Signaler(SIGTERM));
  EXPECT_EQ(C.Attendre(), 0) << C.Erreurs();
  const std::string Journal = C.Erreurs();
  const std::string Ligne = "Aucun affichage disponible : le contr\xc3\xb4leur fonctionne sans fen\xc3\xaatre.";
  ASSERT_NE(Journal.find(Ligne), std::string::npos) << Journal;
  EXPECT_EQ(Journal.find(Ligne, Journal.find(Ligne) + 1), std::string::npos) << "once";
}

}  // namespace
}  // namespace kz
