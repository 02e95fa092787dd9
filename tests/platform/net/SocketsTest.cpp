/*
 * Exercises the socket helpers first as pure text conversions, then over real loopback sockets.
 * The TCP case runs both ends in one thread: event loop callbacks accept, write, close and read in
 * turn, sharing the test's local variables by reference until the server side sees the end of the
 * stream. The UDP case needs no loop and polls the receiving socket directly.
 */
#include <arpa/inet.h>
#include <gtest/gtest.h>

#include <string>

#include "platform/net/BoucleEvenements.h"
#include "platform/net/Sockets.h"

namespace kz {
namespace {

TEST(Sockets, PortTexts) {
  struct {
    const char* Texte;
    bool Attendu;
    uint16_t Port;
  } Cas[] = {{"49300", true, 49300},
             {"0", true, 0},
             {"65535", true, 65535},
             {"65536", false, 0},
             {"", false, 0},
             {"-1", false, 0},
             {"pas-un-service-connu", false, 0}};
  // Port 0 is a valid result, so only the return value tells success from failure; the port is
  // compared only for accepted texts.
  for (auto& C : Cas) {
    uint16_t Port = 0;
    EXPECT_EQ(ResoudrePort(C.Texte, "tcp", Port), C.Attendu) << C.Texte;
    if (C.Attendu) {
      EXPECT_EQ(Port, C.Port);
    }
  }
}

TEST(Sockets, AddressTexts) {
  sockaddr_in A{};
  ASSERT_TRUE(AdresseDepuisTexte("127.0.0.1", 80, A));
  EXPECT_EQ(TexteAdresse(A), "127.0.0.1");
  EXPECT_FALSE(AdresseDepuisTexte("127.0.0", 80, A));
  EXPECT_FALSE(AdresseDepuisTexte("localhost", 80, A));
  for (const char* Texte : {"0.0.0.0", "255.255.255.255", "10.0.100.9", "192.168.1.254", "1.23.200.99"}) {
    ASSERT_TRUE(AdresseDepuisTexte(Texte, 0, A)) << Texte;
    EXPECT_EQ(TexteAdresse(A), Texte);
  }
  // Every octet value in every place, as the system writes them.
  for (uint32_t Valeur = 0; Valeur < 256; ++Valeur)
    for (const int Decalage : {0, 8, 16, 24}) {
      A.sin_addr.s_addr = htonl((Valeur << Decalage) | (Decalage == 0 ? 0x7F000000u : 1u));
      char Systeme[INET_ADDRSTRLEN] = {};
      ASSERT_NE(::inet_ntop(AF_INET, &A.sin_addr, Systeme, sizeof Systeme), nullptr);
      EXPECT_EQ(TexteAdresse(A), Systeme);
    }
}

TEST(Sockets, LoopbackTcpExchangeThroughTheEventLoop) {
  auto Boucle = CreerBoucleEvenementsSysteme();
  sockaddr_in Adresse{};
  ASSERT_TRUE(AdresseDepuisTexte("127.0.0.1", 0, Adresse));
  TDescripteur Ecoute = EcouterTcp(Adresse);
  // Binding to port 0 lets the system choose, so the real port must be read back before the client
  // can connect.
  Adresse.sin_port = htons(PortLocal(Ecoute.Fd()));

  TDescripteur Client = ConnecterTcp(Adresse);
  TDescripteur Serveur;
  std::string Recu;
  bool Ferme = false;
  // Declared outside the accept callback because the read callback uses it by reference after the
  // accept callback has returned.
  TIdentifiantSurveillance LectureServeur = 0;
  Boucle->SurveillerDescripteur(Ecoute.Fd(), TypeSurveillance::Lecture, [&] {
    sockaddr_in Distante{};
    Serveur = AccepterTcp(Ecoute.Fd(), Distante);
    ASSERT_TRUE(Serveur.Valide());
    EXPECT_EQ(TexteAdresse(Distante), "127.0.0.1");
    LectureServeur = Boucle->SurveillerDescripteur(Serveur.Fd(), TypeSurveillance::Lecture, [&] {
      char Tampon[64];
      long n = LireSocket(Serveur.Fd(), Tampon, sizeof Tampon);
      if (n > 0) Recu.append(Tampon, static_cast<size_t>(n));
      // Zero means the peer closed; an ended stream stays readable, so the watch is stopped.
      if (n == 0) {
        Ferme = true;
        Boucle->Arreter(LectureServeur);
      }
    });
  });
  TIdentifiantSurveillance Ecriture = 0;
  Ecriture = Boucle->SurveillerDescripteur(Client.Fd(), TypeSurveillance::Ecriture, [&] {
    Boucle->Arreter(Ecriture);
    // Writability only says that the connection attempt has ended; the pending error tells whether
    // it succeeded.
    ASSERT_EQ(ErreurEnAttente(Client.Fd()), 0);
    EXPECT_EQ(EcrireSocket(Client.Fd(), "bonjour", 7), 7);
    Client.Fermer();
  });
  // Gives the loop a way out if Ferme never becomes true.
  Boucle->DemarrerMinuterie(5000, false, [&] { Boucle->Quitter(); });
  EXPECT_TRUE(Boucle->ExecuterJusqua([&] { return Ferme; }));
  EXPECT_EQ(Recu, "bonjour");
}

TEST(Sockets, LoopbackUdpKnowsTheSender) {
  sockaddr_in Adresse{};
  ASSERT_TRUE(AdresseDepuisTexte("127.0.0.1", 0, Adresse));
  TDescripteur A = OuvrirUdp(Adresse, false);
  TDescripteur B = OuvrirUdp(Adresse, true);
  sockaddr_in VersA = Adresse;
  VersA.sin_port = htons(PortLocal(A.Fd()));
  ASSERT_EQ(EnvoyerUdp(B.Fd(), "abc", 3, VersA), 3);
  char Tampon[16];
  sockaddr_in Source{};
  long n = kBloquerait;
  // Retries a bounded number of times, since the datagram may not be readable at once.
  for (int i = 0; i < 1000 && n == kBloquerait; ++i) n = RecevoirUdp(A.Fd(), Tampon, sizeof Tampon, Source);
  ASSERT_EQ(n, 3);
  EXPECT_EQ(ntohs(Source.sin_port), PortLocal(B.Fd()));
  // Only one datagram was sent, so the queue must now be empty.
  EXPECT_EQ(RecevoirUdp(A.Fd(), Tampon, sizeof Tampon, Source), kBloquerait);
  EXPECT_FALSE(AdressesLocales().empty());
  EXPECT_FALSE(NomMachine().empty());
}

}  // namespace
}  // namespace kz
