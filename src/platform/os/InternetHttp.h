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

#include "platform/rtl/Echec.h"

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

// Fetches Url (Windows-1252; sent as UTF-8). The answer when it came in whole, whatever its status;
// otherwise why not: CE_Illisible (no server, no complete answer in time, a body shorter than its
// announced length; the library's own words), CE_Invalide (a body above TailleMax), CE_Refuse (the
// library could not start a session).
TOuEchec<TReponseHttp> HttpObtenir(const std::string& Url, const TOptionsHttp& Options);

}  // namespace kz
