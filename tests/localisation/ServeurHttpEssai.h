#pragma once
// A tiny HTTP server for tests, on 127.0.0.1 and a port of the system's choice, in a thread of its
// own. Every connection gets the same scripted bytes: the test writes the raw answer (status line,
// headers, body), so that it can send what a real server would not (a body shorter than its length,
// no length at all). With Muet, connections are accepted and never answered.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace kz::essai {

class TServeurHttpEssai {
 public:
  explicit TServeurHttpEssai(std::string Reponse, bool Muet = false) : FReponse(std::move(Reponse)), FMuet(Muet) {
    FEcoute = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in Adresse{};
    Adresse.sin_family = AF_INET;
    Adresse.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t Longueur = sizeof Adresse;
    if (FEcoute < 0 || ::bind(FEcoute, reinterpret_cast<sockaddr*>(&Adresse), sizeof Adresse) != 0 ||
        ::listen(FEcoute, 8) != 0 || ::getsockname(FEcoute, reinterpret_cast<sockaddr*>(&Adresse), &Longueur) != 0)
      return;
    FPort = ntohs(Adresse.sin_port);
    FFil = std::thread([this] { Servir(); });
  }
  ~TServeurHttpEssai() {
    FArret = true;
    if (FFil.joinable()) FFil.join();
    if (FEcoute >= 0) ::close(FEcoute);
  }
  TServeurHttpEssai(const TServeurHttpEssai&) = delete;
  TServeurHttpEssai& operator=(const TServeurHttpEssai&) = delete;

  uint16_t Port() const { return FPort; }
  std::string Adresse() const { return "http://127.0.0.1:" + std::to_string(FPort) + "/"; }
  // The requests received so far (request line and headers).
  std::vector<std::string> Requetes() {
    std::lock_guard Verrou(FVerrou);
    return FRequetes;
  }

  // A port on which nothing listens: bound, then closed.
  static uint16_t PortMort() {
    const int s = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in Adresse{};
    Adresse.sin_family = AF_INET;
    Adresse.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t Longueur = sizeof Adresse;
    ::bind(s, reinterpret_cast<sockaddr*>(&Adresse), sizeof Adresse);
    ::getsockname(s, reinterpret_cast<sockaddr*>(&Adresse), &Longueur);
    ::close(s);
    return ntohs(Adresse.sin_port);
  }

 private:
  void Servir() {
    while (!FArret) {
      pollfd p{FEcoute, POLLIN, 0};
      if (::poll(&p, 1, 50) <= 0) continue;
      const int c = ::accept4(FEcoute, nullptr, nullptr, SOCK_CLOEXEC);
      if (c < 0) continue;
      std::string Requete;
      char Tampon[1024];
      while (Requete.find("\r\n\r\n") == std::string::npos) {
        pollfd q{c, POLLIN, 0};
        if (::poll(&q, 1, 2000) <= 0) break;
        const ssize_t n = ::recv(c, Tampon, sizeof Tampon, 0);
        if (n <= 0) break;
        Requete.append(Tampon, static_cast<std::size_t>(n));
      }
      {
        std::lock_guard Verrou(FVerrou);
        FRequetes.push_back(Requete);
      }
      if (FMuet) {
        while (!FArret) ::usleep(20000);
      } else {
        std::size_t Envoyes = 0;
        while (Envoyes < FReponse.size()) {
          const ssize_t n = ::send(c, FReponse.data() + Envoyes, FReponse.size() - Envoyes, MSG_NOSIGNAL);
          if (n <= 0) break;
          Envoyes += static_cast<std::size_t>(n);
        }
      }
      ::shutdown(c, SHUT_WR);
      ::close(c);
    }
  }

  std::string FReponse;
  bool FMuet;
  int FEcoute = -1;
  uint16_t FPort = 0;
  std::atomic<bool> FArret{false};
  std::mutex FVerrou;
  std::vector<std::string> FRequetes;
  std::thread FFil;
};

}  // namespace kz::essai
