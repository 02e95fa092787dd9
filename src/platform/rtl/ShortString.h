#pragma once
// ShortString<N>: the Delphi string[N], a length byte followed by N bytes of Windows-1252 text.
//
// It appears in fixed-size records of files and of the wire, so its N + 1 byte form is written and
// read explicitly by Encoder / Decoder, never by copying the object. Text longer than N is cut to N
// bytes on assignment, as Delphi does; the bytes after the length are always zero, so two equal
// texts encode to the same bytes. A length byte above N read from outside is clamped to N.
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <string>
#include <string_view>

#include "platform/rtl/SysUtils.h"

namespace kz {

// The text of a short string laid out in Octets (length byte, then the text), whatever its capacity,
// which is Octets.size() - 1: a length byte above it is clamped. Empty for an empty span.
inline std::string_view VueChaineCourte(std::span<const uint8_t> Octets) {
  if (Octets.empty()) return {};
  const std::size_t Longueur = std::min<std::size_t>(Octets[0], Octets.size() - 1);
  return std::string_view(reinterpret_cast<const char*>(Octets.data() + 1), Longueur);
}

template <std::size_t N>
class ShortString {
  static_assert(N >= 1 && N <= 255, "a short string holds 1 to 255 bytes");

 public:
  static constexpr std::size_t Capacite = N;
  static constexpr std::size_t TailleEncodee = N + 1;

  ShortString() = default;
  ShortString(std::string_view Texte) { Affecter(Texte); }
  ShortString(const std::string& Texte) { Affecter(Texte); }
  ShortString(const char* Texte) { Affecter(Texte ? std::string_view(Texte) : std::string_view()); }

  ShortString& operator=(std::string_view Texte) {
    Affecter(Texte);
    return *this;
  }
  ShortString& operator=(const std::string& Texte) {
    Affecter(Texte);
    return *this;
  }
  ShortString& operator=(const char* Texte) {
    Affecter(Texte ? std::string_view(Texte) : std::string_view());
    return *this;
  }

  std::size_t Length() const { return FLongueur; }
  bool Vide() const { return FLongueur == 0; }
  std::string_view Vue() const { return std::string_view(FOctets.data(), FLongueur); }
  std::string Chaine() const { return std::string(Vue()); }
  operator std::string() const { return Chaine(); }

  // The N + 1 byte form: length byte, text, zero padding.
  std::array<uint8_t, N + 1> Encoder() const {
    std::array<uint8_t, N + 1> Resultat{};
    Resultat[0] = FLongueur;
    std::memcpy(Resultat.data() + 1, FOctets.data(), N);
    return Resultat;
  }

  // Reads the N + 1 byte form. REQUIRES: at least N + 1 bytes (EReadError otherwise).
  static ShortString Decoder(std::span<const uint8_t> Octets) {
    if (Octets.size() < N + 1) throw EReadError("Chaîne courte tronquée");
    return ShortString(VueChaineCourte(Octets.first(N + 1)));
  }

  friend bool operator==(const ShortString& A, const ShortString& B) { return A.Vue() == B.Vue(); }
  friend bool operator==(const ShortString& A, std::string_view B) { return A.Vue() == B; }
  friend bool operator==(const ShortString& A, const std::string& B) { return A.Vue() == B; }
  friend bool operator==(const ShortString& A, const char* B) {
    return A.Vue() == (B ? std::string_view(B) : std::string_view());
  }

 private:
  void Affecter(std::string_view Texte) {
    FOctets.fill(0);
    FLongueur = static_cast<uint8_t>(Texte.size() > N ? N : Texte.size());
    std::memcpy(FOctets.data(), Texte.data(), FLongueur);
  }

  uint8_t FLongueur = 0;
  std::array<char, N> FOctets{};
};

}  // namespace kz
