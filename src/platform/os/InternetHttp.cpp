/*
 * Performs one blocking HTTP GET through libcurl and gathers the answer in memory. HttpObtenir
 * sets up a session of its own per call; during the transfer libcurl hands each piece of the body
 * to Recevoir, which appends it to the answer or stops everything once the limit would be passed.
 * Status and length are read only after a successful transfer.
 */
#include "platform/os/InternetHttp.h"

#include <curl/curl.h>

#include <memory>
#include <mutex>

#include "platform/rtl/Windows1252.h"

namespace kz {

namespace {

struct TReception {
  std::string* Corps;
  uint64_t TailleMax;
  bool TropGrand = false;
};

// Returning fewer bytes than were offered makes libcurl abort. With a limit of 100 and 90 bytes
// held, a piece of 20 is refused whole.
size_t Recevoir(char* Donnees, size_t Taille, size_t Nombre, void* Contexte) {
  auto* R = static_cast<TReception*>(Contexte);
  const size_t n = Taille * Nombre;
  if (R->Corps->size() + n > R->TailleMax) {
    R->TropGrand = true;
    return 0;  // aborts the transfer
  }
  R->Corps->append(Donnees, n);
  return n;
}

struct TLibererCurl {
  void operator()(CURL* c) const { curl_easy_cleanup(c); }
};

}  // namespace

TOuEchec<TReponseHttp> HttpObtenir(const std::string& Url, const TOptionsHttp& Options) {
  static std::once_flag Initialisation;
  // The library's global set-up must run once, before any session exists; call_once makes
  // concurrent first callers wait for it.
  std::call_once(Initialisation, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });

  TReponseHttp Reponse;
  std::unique_ptr<CURL, TLibererCurl> Session(curl_easy_init());
  if (!Session) return TEchec{CE_Refuse, "bibliothèque HTTP indisponible"};
  CURL* c = Session.get();
  const std::string UrlSysteme = Cp1252VersUtf8(Url);
  const std::string AgentSysteme = Cp1252VersUtf8(Options.Agent);
  TReception Reception{&Reponse.Corps, Options.TailleMax};
  char Message[CURL_ERROR_SIZE] = {};

  curl_easy_setopt(c, CURLOPT_URL, UrlSysteme.c_str());
  curl_easy_setopt(c, CURLOPT_USERAGENT, AgentSysteme.c_str());
  curl_easy_setopt(c, CURLOPT_PROXY, "");
  curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(c, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(c, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(c, CURLOPT_MAXREDIRS, 5L);
  // Keeps libcurl from using signals for its timeouts, which would disturb a program with several
  // threads.
  curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(c, CURLOPT_TIMEOUT_MS, static_cast<long>(Options.DelaiMs));
  curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(Options.DelaiMs));
  // Stops a body whose announced length is too large; Recevoir applies the same limit to the bytes
  // that arrive, for servers that announce none.
  curl_easy_setopt(c, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(Options.TailleMax));
  curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, &Recevoir);
  curl_easy_setopt(c, CURLOPT_WRITEDATA, &Reception);
  curl_easy_setopt(c, CURLOPT_ERRORBUFFER, Message);

  const CURLcode Resultat = curl_easy_perform(c);
  // A status such as 404 is still a success here: only a failed transfer enters this branch.
  if (Resultat != CURLE_OK) {
    // An abort by Recevoir comes back as a general write error, so the flag is what identifies it.
    if (Reception.TropGrand || Resultat == CURLE_FILESIZE_EXCEEDED) return TEchec{CE_Invalide, "réponse trop grande"};
    return TEchec{CE_Illisible, Utf8VersCp1252(Message[0] ? Message : curl_easy_strerror(Resultat))};
  }
  long Statut = 0;
  curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &Statut);
  curl_off_t Longueur = -1;
  curl_easy_getinfo(c, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &Longueur);
  Reponse.Statut = static_cast<int32_t>(Statut);
  Reponse.Longueur = static_cast<int64_t>(Longueur);
  return Reponse;
}

}  // namespace kz
