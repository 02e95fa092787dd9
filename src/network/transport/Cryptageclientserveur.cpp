#include "network/transport/Cryptageclientserveur.h"

// The digest uses the library's MD5 functions themselves, which it marks as superseded by its generic
// digest layer; see MD5 below.
#define OPENSSL_SUPPRESS_DEPRECATED
#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/md5.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <initializer_list>
#include <memory>
#include <unordered_map>

#include "platform/os/SourceAleatoire.h"
#include "platform/rtl/Octets.h"
#include "platform/rtl/SysUtils.h"

namespace kz {

KZ_IMPLEMENTER_CLASSE(TClassCryptageClientServeur)

namespace {

[[noreturn]] void ErreurBibliotheque() { throw Exception("Erreur de la bibliothèque de chiffrement"); }

// The algorithm, looked up once for the program: each use of the library's named shortcuts looks it
// up again, which costs as much as enciphering a short frame. Kept for the program's life.
const EVP_CIPHER* AlgorithmeAesEcb() {
  static const EVP_CIPHER* const Algorithme = [] {
    const EVP_CIPHER* A = EVP_CIPHER_fetch(nullptr, "AES-128-ECB", nullptr);
    return A ? A : EVP_aes_128_ecb();
  }();
  return Algorithme;
}

// The MD5 of the parts put end to end, on a context of the caller's stack, through the library's MD5
// functions: the generic digest layer's dispatch cost a third more than the digest of a short text
// (the identification digests one key text of 30 to 60 bytes per user tried), and nothing else
// changes: same bytes, no allocation, no state shared between threads. After the last step the
// context holds nothing but the digest (the library wipes the text it buffered); Cle: the digest is a
// key, wiped from the context too.
std::array<uint8_t, 16> MD5(std::initializer_list<std::span<const uint8_t>> Parties, bool Cle = false) {
  MD5_CTX Contexte;
  std::array<uint8_t, 16> Condense{};
  bool Correct = MD5_Init(&Contexte) == 1;
  for (const auto& P : Parties) Correct = Correct && (P.empty() || MD5_Update(&Contexte, P.data(), P.size()) == 1);
  Correct = Correct && MD5_Final(Condense.data(), &Contexte) == 1;
  if (Cle) OPENSSL_cleanse(&Contexte, sizeof Contexte);
  if (!Correct) ErreurBibliotheque();
  return Condense;
}

}  // namespace

// ---------------------------------------------------------------------------------------------------

std::array<uint8_t, TypeParametresCryptage::TailleEncodee> TypeParametresCryptage::Encoder() const {
  std::array<uint8_t, TailleEncodee> Octets{};
  Octets[0] = Mode;
  const auto Texte = Cle.Encoder();
  std::memcpy(Octets.data() + 1, Texte.data(), Texte.size());
  return Octets;
}

TypeParametresCryptage TypeParametresCryptage::Decoder(std::span<const uint8_t> Octets) {
  TLecteurOctets Lecteur(Octets);
  TypeParametresCryptage Resultat;
  Resultat.Mode = Lecteur.LireU8();
  Resultat.Cle = Lecteur.LireShortString<66>();
  return Resultat;
}

// ---------------------------------------------------------------------------------------------------

// What a key text gives: the AES schedule of the text's MD5 and the initial counter (the encryption of
// a zero block under that key). The counter mode is run on the kept schedule block by block: setting a
// library counter-mode context back to its first counter costs more than enciphering a short frame, and
// every buffer starts again from the initial counter.
struct TClassCryptageClientServeur::TCleDerivee {
  EVP_CIPHER_CTX* Ecb = nullptr;
  std::array<uint8_t, 16> Compteur{};

  static TCleDerivee De(const std::string& Texte) {
    TCleDerivee Nouvelle;
    std::array<uint8_t, 16> Clef = MD5({{reinterpret_cast<const uint8_t*>(Texte.data()), Texte.size()}}, true);
    std::array<uint8_t, 16> Zeros{};
    int Longueur = 0;
    Nouvelle.Ecb = EVP_CIPHER_CTX_new();
    const bool Correct =
        Nouvelle.Ecb && EVP_EncryptInit_ex(Nouvelle.Ecb, AlgorithmeAesEcb(), nullptr, Clef.data(), nullptr) == 1 &&
        EVP_CIPHER_CTX_set_padding(Nouvelle.Ecb, 0) == 1 &&
        EVP_EncryptUpdate(Nouvelle.Ecb, Nouvelle.Compteur.data(), &Longueur, Zeros.data(), 16) == 1 && Longueur == 16;
    OPENSSL_cleanse(Clef.data(), Clef.size());
    if (!Correct) {
      EVP_CIPHER_CTX_free(Nouvelle.Ecb);
      ErreurBibliotheque();
    }
    return Nouvelle;
  }

  // Wipes the counter and frees the schedule (wiped by the library).
  void Effacer() {
    EVP_CIPHER_CTX_free(Ecb);
    Ecb = nullptr;
    OPENSSL_cleanse(Compteur.data(), Compteur.size());
  }
};

struct TClassCryptageClientServeur::TContexte {
  // A slot: its text and what it gives (no schedule while empty).
  struct TEmplacement {
    std::string Texte;
    TCleDerivee Cle;

    // The text and what it gave, wiped.
    void Effacer() {
      OPENSSL_cleanse(Texte.data(), Texte.size());
      Cle.Effacer();
    }
  };

  std::unordered_map<std::string, TCleDerivee> Cles;
  std::vector<std::unique_ptr<TEmplacement>> Emplacements;

  // Every key kept by text goes, its text, schedule and counter wiped.
  void OublierTextes() {
    while (!Cles.empty()) {
      auto Noeud = Cles.extract(Cles.begin());
      OPENSSL_cleanse(Noeud.key().data(), Noeud.key().size());
      Noeud.mapped().Effacer();
    }
  }

  void Oublier() {
    OublierTextes();
    for (auto& E : Emplacements)
      if (E) E->Effacer();
    Emplacements.clear();
  }

  std::size_t NombreEmplacements() const {
    return static_cast<std::size_t>(
        std::count_if(Emplacements.begin(), Emplacements.end(), [](const auto& E) { return E && E->Cle.Ecb; }));
  }

  // The derived key of a text, made on its first use.
  const TCleDerivee& Cle(const std::string& Texte) {
    if (const auto Trouvee = Cles.find(Texte); Trouvee != Cles.end()) return Trouvee->second;
    if (Cles.size() >= CapaciteCles) OublierTextes();
    return Cles.emplace(Texte, TCleDerivee::De(Texte)).first->second;
  }

  // The derived key of the text in slot Emplacement, made again when the slot held another text.
  const TCleDerivee& Cle(std::size_t Emplacement, const std::string& Texte) {
    if (Emplacement >= Emplacements.size()) Emplacements.resize(Emplacement + 1);
    std::unique_ptr<TEmplacement>& E = Emplacements[Emplacement];
    if (!E) E = std::make_unique<TEmplacement>();
    if (E->Cle.Ecb && E->Texte == Texte) return E->Cle;
    E->Effacer();
    E->Texte = Texte;
    E->Cle = TCleDerivee::De(Texte);
    return E->Cle;
  }
};

TClassCryptageClientServeur::TClassCryptageClientServeur() : FContexte(std::make_unique<TContexte>()) {
  // The library sets itself up on the first thread that uses it and keeps some of that thread's state
  // for the program's life: the servers make their encryptors on the main thread, which then does it,
  // rather than a network loop whose first connection is enciphered there.
  AlgorithmeAesEcb();
}

TClassCryptageClientServeur::~TClassCryptageClientServeur() {
  FContexte->Oublier();
  if (!FTampon.empty()) OPENSSL_cleanse(FTampon.data(), FTampon.size());
}

void TClassCryptageClientServeur::OublierCles() {
  FContexte->Oublier();
  FCleEmplacement = nullptr;
}

std::size_t TClassCryptageClientServeur::NombreClesGardees() const {
  return FContexte->Cles.size() + FContexte->NombreEmplacements();
}

void TClassCryptageClientServeur::SetCleEmplacement(std::size_t Emplacement, const std::string& Valeur) {
  FCle.assign(Valeur);
  FCleEmplacement = &FContexte->Cle(Emplacement, Valeur);
}

std::array<uint8_t, 16> TClassCryptageClientServeur::CondenseMD5(
    std::initializer_list<std::span<const uint8_t>> Parties) {
  return MD5(Parties);
}

std::array<uint8_t, 16> TClassCryptageClientServeur::CondenseMD5Bloc(std::span<const uint8_t, 64> Bloc) {
  // The block is read in place: the context ends holding the state words alone, which are the digest.
  MD5_CTX Contexte;
  if (MD5_Init(&Contexte) != 1) ErreurBibliotheque();
  MD5_Transform(&Contexte, Bloc.data());
  std::array<uint8_t, 16> Condense{};
  const std::span<uint8_t> Sortie(Condense);
  EcrireU32A(Sortie, 0, Contexte.A);
  EcrireU32A(Sortie, 4, Contexte.B);
  EcrireU32A(Sortie, 8, Contexte.C);
  EcrireU32A(Sortie, 12, Contexte.D);
  return Condense;
}

namespace {

// One 32-bit word per lane, four lanes side by side: the compiler makes each operation one vector
// instruction where the processor has them, and scalar ones elsewhere.
using TMotsParVoie = uint32_t __attribute__((vector_size(16)));

// The MD5 step constants: the integer part of 2^32 times |sin(i + 1)|, computed once (a double holds
// them exactly enough; the tests compare every digest with the library's).
const std::array<uint32_t, 64>& ConstantesMD5() {
  static const std::array<uint32_t, 64> Constantes = [] {
    std::array<uint32_t, 64> K{};
    for (std::size_t I = 0; I < K.size(); ++I)
      K[I] = static_cast<uint32_t>(std::floor(std::fabs(std::sin(static_cast<double>(I + 1))) * 4294967296.0));
    return K;
  }();
  return Constantes;
}

}  // namespace

void TClassCryptageClientServeur::CondenseMD5Blocs(std::span<const std::array<uint8_t, 64>, BlocsMD5ParLot> Blocs,
                                                   std::span<std::array<uint8_t, 16>, BlocsMD5ParLot> Condenses) {
  static constexpr std::array<int, 16> Decalages = {7, 12, 17, 22, 5, 9, 14, 20, 4, 11, 16, 23, 6, 10, 15, 21};
  const std::array<uint32_t, 64>& K = ConstantesMD5();
  std::array<TMotsParVoie, 16> M;
  for (std::size_t Mot = 0; Mot < 16; ++Mot)
    for (std::size_t Voie = 0; Voie < BlocsMD5ParLot; ++Voie) M[Mot][Voie] = LireU32A(Blocs[Voie], 4 * Mot);
  const TMotsParVoie A0 = TMotsParVoie{} + 0x67452301u;
  const TMotsParVoie B0 = TMotsParVoie{} + 0xefcdab89u;
  const TMotsParVoie C0 = TMotsParVoie{} + 0x98badcfeu;
  const TMotsParVoie D0 = TMotsParVoie{} + 0x10325476u;
  TMotsParVoie A = A0, B = B0, C = C0, D = D0;
  // One step: the round's function F of B, C and D, the message word G, the rotation R; the words
  // then move round. The four rounds' loops are unrolled, so that G and R are constants.
  const auto Pas = [&](std::size_t I, const TMotsParVoie& F, std::size_t G, int R) {
    // The sum rotated left, written in place (a function taking these vectors by value would change the
    // calling convention with the processor's options).
    const TMotsParVoie Somme = A + F + K[I] + M[G];
    const TMotsParVoie Suivant = B + ((Somme << R) | (Somme >> (32 - R)));
    A = D;
    D = C;
    C = B;
    B = Suivant;
  };
#pragma GCC unroll 16
  for (std::size_t I = 0; I < 16; ++I) Pas(I, D ^ (B & (C ^ D)), I, Decalages[I % 4]);
#pragma GCC unroll 16
  for (std::size_t I = 16; I < 32; ++I) Pas(I, C ^ (D & (B ^ C)), (5 * I + 1) % 16, Decalages[4 + I % 4]);
#pragma GCC unroll 16
  for (std::size_t I = 32; I < 48; ++I) Pas(I, B ^ C ^ D, (3 * I + 5) % 16, Decalages[8 + I % 4]);
#pragma GCC unroll 16
  for (std::size_t I = 48; I < 64; ++I) Pas(I, C ^ (B | ~D), (7 * I) % 16, Decalages[12 + I % 4]);
  A += A0;
  B += B0;
  C += C0;
  D += D0;
  for (std::size_t Voie = 0; Voie < BlocsMD5ParLot; ++Voie) {
    const std::span<uint8_t> Sortie(Condenses[Voie]);
    EcrireU32A(Sortie, 0, A[Voie]);
    EcrireU32A(Sortie, 4, B[Voie]);
    EcrireU32A(Sortie, 8, C[Voie]);
    EcrireU32A(Sortie, 12, D[Voie]);
  }
}

void TClassCryptageClientServeur::DefinirGenerateurAleatoire(TGenerateurAleatoire Generateur) {
  FGenerateur = std::move(Generateur);
}

void TClassCryptageClientServeur::Tirer(std::span<uint8_t> Octets) {
  if (FGenerateur) {
    FGenerateur(Octets);
    return;
  }
  // Each byte 0 to 254: a drawn 255 is drawn again, so the others stay equally likely. The bytes come
  // from the thread's reserve: a call of the system's generator costs far more than its bytes, and an
  // envelope is made for every recipient of a broadcast.
  if (Octets.empty()) return;
  TirerOctetsAleatoiresEnReserve(Octets);
  for (uint8_t& Octet : Octets)
    while (Octet == 255) TirerOctetsAleatoiresEnReserve({&Octet, 1});
}

void TClassCryptageClientServeur::DefinirEntree(const uint8_t* Tampon, std::size_t Taille,
                                                const std::array<uint8_t, 16>* Condense) {
  FEntree = Tampon;
  FTailleEntree = Tampon ? Taille : 0;
  FCondenseEntree = Condense;
}

bool TClassCryptageClientServeur::EnveloppeValide() const {
  if (FTailleEntree < TailleMinimale) return false;
  const std::size_t T = LireU32A({FEntree, FTailleEntree}, 16);
  const std::size_t P = LireU32A({FEntree, FTailleEntree}, 20);
  return T == FTailleEntree && P <= T - TailleEntete;
}

std::size_t TClassCryptageClientServeur::TailleSortie() const {
  if (FAction == Action_Cryptage) return TailleEnveloppe(FTailleEntree);
  return EnveloppeValide() ? LireU32A({FEntree, FTailleEntree}, 20) : 0;
}

uint8_t* TClassCryptageClientServeur::PreparerTampon(std::size_t Besoin) {
  if (Besoin > FTailleTampon) {
    if (!FTampon.empty()) OPENSSL_cleanse(FTampon.data(), FTampon.size());
    FTampon = std::vector<uint8_t>(Besoin);
    FTailleTampon = Besoin;
    FUsagesPlusPetits = 0;
  } else if (Besoin == FTailleTampon) {
    FUsagesPlusPetits = 0;
  } else if (++FUsagesPlusPetits > LimiteUsagesPlusPetits) {
    // This call still uses the large buffer; the next one reallocates to its own need.
    FTailleTampon = 0;
    FUsagesPlusPetits = 0;
  }
  return FTampon.data();
}

// AES-128-CTR over Taille bytes, the key being the MD5 of the key text and the initial counter the
// encryption of a zero block, incremented as one 128-bit big-endian number per block; the key text's
// schedule and counter are kept (TContexte::Cle), and each buffer starts again from the initial
// counter. The counter blocks of up to a kilobyte are enciphered in one call, then laid over the input.
void TClassCryptageClientServeur::Chiffrer(const uint8_t* Entree, uint8_t* Sortie, std::size_t Taille) {
  constexpr std::size_t BlocsParPassage = 64;
  const TCleDerivee& Cle = FCleEmplacement ? *FCleEmplacement : FContexte->Cle(FCle);
  std::array<uint8_t, 16> Compteur = Cle.Compteur;
  uint8_t Blocs[BlocsParPassage * 16];
  uint8_t Flux[BlocsParPassage * 16];
  const std::size_t Utilise = std::min(sizeof Flux, (Taille + 15) / 16 * 16);
  for (std::size_t Fait = 0; Fait < Taille;) {
    const std::size_t Part = std::min(Taille - Fait, sizeof Flux);
    const std::size_t NombreBlocs = (Part + 15) / 16;
    for (std::size_t B = 0; B < NombreBlocs; ++B) {
      std::memcpy(Blocs + 16 * B, Compteur.data(), 16);
      for (std::size_t K = 16; K-- > 0 && ++Compteur[K] == 0;) {
      }
    }
    int Longueur = 0;
    if (EVP_EncryptUpdate(Cle.Ecb, Flux, &Longueur, Blocs, static_cast<int>(NombreBlocs * 16)) != 1 ||
        static_cast<std::size_t>(Longueur) != NombreBlocs * 16)
      ErreurBibliotheque();
    for (std::size_t K = 0; K < Part; ++K) Sortie[Fait + K] = static_cast<uint8_t>(Entree[Fait + K] ^ Flux[K]);
    Fait += Part;
  }
  OPENSSL_cleanse(Flux, Utilise);
}

void TClassCryptageClientServeur::Crypter(uint8_t* Sortie) {
  const std::size_t P = FTailleEntree;
  if (P > UINT32_MAX - TailleMinimale) throw ERangeError("Tampon trop grand pour une enveloppe");
  const std::size_t T = TailleEnveloppe(P);
  const std::size_t Chiffres = T - TailleEntete;
  Tirer(FQueueAleatoire);
  if (FIgnorerLeMD5DuFlux)
    Tirer(FMD5Flux);
  else if (FCondenseEntree)
    FMD5Flux = *FCondenseEntree;
  else
    FMD5Flux = MD5({{FEntree, P}});
  std::memcpy(Sortie, FMD5Flux.data(), 16);
  const std::span<uint8_t> Entete(Sortie, TailleEntete);
  EcrireU32A(Entete, 16, static_cast<uint32_t>(T));
  EcrireU32A(Entete, 20, static_cast<uint32_t>(P));
  uint8_t* Tampon = PreparerTampon(Chiffres);
  if (FGenre == Genre_Cryptage_AES) {
    std::memcpy(Tampon + Chiffres - 16, FQueueAleatoire.data(), 16);
    if (P) std::memcpy(Tampon, FEntree, P);
    Chiffrer(Tampon, Sortie + TailleEntete, Chiffres);
  } else {
    std::memset(Tampon, 0, Chiffres);
    if (P) std::memcpy(Tampon, FEntree, P);
    std::memcpy(Sortie + TailleEntete, Tampon, Chiffres);
  }
  OPENSSL_cleanse(Tampon, Chiffres);
}

bool TClassCryptageClientServeur::Decrypter(uint8_t* Sortie) {
  if (!EnveloppeValide()) return false;
  std::memcpy(FMD5Flux.data(), FEntree, 16);
  const std::size_t T = FTailleEntree;
  const std::size_t P = LireU32A({FEntree, FTailleEntree}, 20);
  if (FGenre == Genre_Cryptage_AES) {
    const std::size_t Chiffres = T - TailleEntete;
    uint8_t* Tampon = PreparerTampon(Chiffres);
    Chiffrer(FEntree + TailleEntete, Tampon, Chiffres);
    if (P) std::memcpy(Sortie, Tampon, P);
    OPENSSL_cleanse(Tampon, Chiffres);
  } else if (P) {
    std::memcpy(Sortie, FEntree + TailleEntete, P);
  }
  if (FIgnorerLeMD5DuFlux) return true;
  FMD5Calcule = MD5({{Sortie, P}});
  return CRYPTO_memcmp(FMD5Calcule.data(), FMD5Flux.data(), 16) == 0;
}

bool TClassCryptageClientServeur::CrypterTampon(uint8_t* Sortie) {
  if (FAction == Action_Cryptage) {
    Crypter(Sortie);
    return true;
  }
  return Decrypter(Sortie);
}

}  // namespace kz
