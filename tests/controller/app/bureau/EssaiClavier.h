// What the keyboard tests share: the real program on its own X server, without a window manager or
// under openbox (the parameter), driven by clicks and keys, and the checks of where a Return goes.
#pragma once

#include "EssaiBureau.h"
#include "network/users/BaseUtilisateurs.h"

namespace kz::essai {

inline constexpr uint32_t XK_Echap = 0xFF1B, XK_Bas = 0xFF54, XK_Haut = 0xFF52, XK_Effacer = 0xFF08;

// The log's start and stop lines, each "<product> <state> (programme) : port UDP ...".
inline const char* const Arrete = " arr\xc3\xaat\xc3\xa9 (programme) : port UDP ";
inline const char* const EnService = " en service (programme) : port UDP ";

// Without a window manager and under openbox (the parameter).
class TEssaiClavier : public TEssaiBureauGestionnaires {
 protected:
  // The box that shows over the main window, answered with the key; its picture kept under Nom.
  void Repondre(uint32_t Touche, const char* Nom = nullptr) {
    const auto Boite = EcranLance->AttendreAutreFenetre(LargeurFenetre, HauteurFenetre, DelaiMs);
    ASSERT_TRUE(Boite) << Lance->Erreurs();
    if (Nom && GetParam()) Garder(EcranLance->Capturer(*Boite), Nom);
    EcranLance->Taper(Touche);
    ASSERT_TRUE(EcranLance->AttendreFermeture(Boite->Id, DelaiMs));
  }
  // The controller stopped with its button (no program connected: nothing is asked).
  void Arreter() {
    Cliquer(767, 39);
    ASSERT_TRUE(Attendre([&] { return !Accepte(Env.PortTcp); }, DelaiMs)) << Lance->Erreurs();
  }
  std::size_t Compte(const std::string& Texte) { return Occurrences(Lance->Erreurs(), Texte); }
  // The directory opened here with DUP, an administrator of Compta ("secret"), and a second planning,
  // Paie on TCP port 50002: the grid of the plannings has two rows. The caller closes it.
  void OuvrirAnnuaireComptaEtPaie() {
    ASSERT_NO_FATAL_FAILURE(OuvrirAnnuaire(Env.Annuaire()));
    AjouterAdministrateurCompta("DUP", "secret");
    TypeProfilServeur Paie;
    BaseUtilisateurs::InitialiserProfilServeur(Paie);
    Paie.Nom = "Paie";
    Paie.PortTcp = "50002";
    ASSERT_TRUE(BaseUtilisateurs::CreerProfilServeur(Paie));
  }
  // The window closed by Fermer, then Return typed in the main window and Suite, whose effect shows in R:
  // the keys went where the user had the keyboard before; no question came, the controller still
  // serves.
  void FermerPuisRetour(const TEcranX::TFenetre& Fenetre, const std::function<void()>& Fermer, const QRect& R,
                        const std::function<void()>& Suite) {
    Fermer();
    ASSERT_TRUE(EcranLance->AttendreFermeture(Fenetre.Id, DelaiMs));
    ASSERT_TRUE(EcranLance->AttendreDessinee(FenetreLancee, DelaiMs));
    RetourPuis(R, Suite);
  }
  void RetourPuis(const QRect& R, const std::function<void()>& Suite) {
    const QImage Avant = Zone(R);
    EcranLance->Taper(XK_Retour);
    Suite();
    // A question over the main window would change what the screen shows there too.
    EXPECT_TRUE(Attendre([&] { return FenetresSansBulles() == 1 && Zone(R) != Avant; }, DelaiMs))
        << "the keys went elsewhere " << Lance->Erreurs();
    EXPECT_EQ(FenetresSansBulles(), 1u) << "a question came after Return";
    EXPECT_TRUE(Accepte(Env.PortTcp)) << Lance->Erreurs();
    EXPECT_EQ(Compte(Arrete), 0u) << Lance->Erreurs();
    // A question that came is answered "Non": the next case starts from the same place.
    if (FenetresSansBulles() > 1) {
      EcranLance->Taper(XK_Echap);
      Attendre([&] { return FenetresSansBulles() == 1; }, DelaiMs);
    }
  }
  // The program's windows shown, but those that bypass a window manager: the hint of a button the
  // pointer was left over (the help button clicked) comes and goes by itself, and is no question.
  std::size_t FenetresSansBulles() {
    const auto Liste = EcranLance->Fenetres();
    return static_cast<std::size_t>(
        std::count_if(Liste.begin(), Liste.end(), [](const TEcranX::TFenetre& F) { return !F.Surgissante; }));
  }
};

}  // namespace kz::essai
