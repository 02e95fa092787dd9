#pragma once
// HTTP downloads (what the platform's Internet library gave), over libcurl.
//
// One GET, without proxy (the environment's proxy settings are ignored, as the original's direct
// access did), following at most five redirections, http and https only. The whole answer is kept in
// memory, so the caller bounds it.
//
// Thread rules: any thread; each call is independent.
#include <cstdint>
#include <string>

namespace kz {

struct TOptionsHttp {
  std::string Agent;                         // the User-Agent text, Windows-1252
  int32_t DelaiMs = 30000;                   // for the connection and for the whole exchange
  uint64_t TailleMax = 64u * 1024u * 1024u;  // a longer body (announced or received) is a failure
};

struct TReponseHttp {
  int32_t Statut = 0;     // the HTTP status of the last answer
  int64_t Longueur = -1;  // its Content-Length, -1 when the server sent none
  std::string Corps;      // the body's bytes
};

// Fetches Url (Windows-1252; sent as UTF-8). True when an answer came in whole, whatever its status;
// False with the reason in Erreur when there was no server, no complete answer in time, a body above
// TailleMax, or a body shorter than its announced length.
bool HttpObtenir(const std::string& Url, const TOptionsHttp& Options, TReponseHttp& Reponse, std::string& Erreur);

}  // namespace kz
