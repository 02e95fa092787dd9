/*
 * Writes a tree of MIME parts as mail text. Generer walks the tree recursively: it gathers a
 * part's headers, folds them with Replier, encodes them with EncoderEnTete, then writes either the
 * children between boundaries or the part's own content. Header words and bodies use two different
 * quoted-printable forms, the header one being stricter. Text held in the parts is Windows-1252
 * and becomes UTF-8 just before it is encoded.
 */
#include "controller/mail/ObjetMime.h"

#include "platform/rtl/Windows1252.h"

namespace kz {

namespace {

constexpr std::string_view Saut = "\r\n";
constexpr std::string_view DebutMotEncode = "=?utf-8?Q?";
constexpr std::string_view FinMotEncode = "?=";
// The limit RFC 2047 sets for one encoded word, its delimiters included.
constexpr std::size_t LongueurMaxMotEncode = 75;
constexpr std::size_t LongueurMaxLigneCorps = 76;

bool Blanc(char C) { return C == ' ' || C == '\t'; }

// Delphi's Trim: the bytes up to the blank at both ends go.
std::string SansBlancsAuxBouts(const std::string& Texte) {
  // The bytes are compared as unsigned, otherwise accented letters would be negative and be cut
  // off as blanks. A text of blanks only gives an empty string.
  std::size_t Debut = 0, Fin = Texte.size();
  while (Debut < Fin && static_cast<unsigned char>(Texte[Debut]) <= ' ') ++Debut;
  while (Fin > Debut && static_cast<unsigned char>(Texte[Fin - 1]) <= ' ') --Fin;
  return Texte.substr(Debut, Fin - Debut);
}

std::string Hexadecimal(unsigned char Octet) {
  static constexpr char Chiffres[] = "0123456789ABCDEF";
  return {'=', Chiffres[Octet >> 4], Chiffres[Octet & 0x0F]};
}

// A run of blanks or of non-blanks from a header line, in both forms, so that the choice between
// them can be made after the whole line is cut.
struct TTroncon {
  std::string Texte;
  std::string Encode;
  bool AEncoder = false;
};

// The encoded form cut into characters: a safe byte, or the "=XX" of every byte of one UTF-8
// character (a continuation byte 0x80-0xBF stays with the byte before it).
std::vector<std::string> CaracteresEncodes(const std::string& Encode) {
  std::vector<std::string> Caracteres;
  for (std::size_t I = 0; I < Encode.size();) {
    // Relies on EncoderQuotedPrintable never leaving a bare "=": each one starts a group of three
    // characters.
    const std::size_t Longueur = Encode[I] == '=' ? 3 : 1;
    const std::string Jeton = Encode.substr(I, Longueur);
    // A first hex digit of 8 to B means the bits 10xxxxxx, a UTF-8 continuation byte. So "=C3=A9"
    // comes out as one character and is never split between two words.
    const bool Suite = Longueur == 3 && (Jeton[1] == '8' || Jeton[1] == '9' || Jeton[1] == 'A' || Jeton[1] == 'B');
    if (Suite && !Caracteres.empty())
      Caracteres.back() += Jeton;
    else
      Caracteres.push_back(Jeton);
    I += Longueur;
  }
  return Caracteres;
}

// Encoded words for one run of encoded text, each of at most 75 characters.
std::string MotsEncodes(const std::string& Encode) {
  // 75 - 10 - 2 leaves 63 characters of encoded text per word.
  const std::size_t Place = LongueurMaxMotEncode - DebutMotEncode.size() - FinMotEncode.size();
  std::string Mots, Mot;
  auto Fermer = [&] {
    // Decoders drop the white space between two adjacent encoded words, so this fold adds nothing
    // to the text.
    if (!Mots.empty()) Mots += "\r\n ";
    Mots += std::string(DebutMotEncode) + Mot + std::string(FinMotEncode);
    Mot.clear();
  };
  for (const std::string& Caractere : CaracteresEncodes(Encode)) {
    // A character that does not fit goes whole into the next word: ten "=C3=A9" take 60
    // characters, an eleventh would make 66, so the word closes at 60.
    if (!Mot.empty() && Mot.size() + Caractere.size() > Place) Fermer();
    Mot += Caractere;
  }
  if (!Mot.empty() || Mots.empty()) Fermer();
  return Mots;
}

// The header lines of the block, folded after "; " (the blank kept at the start of the next line).
std::vector<std::string> Replier(const std::vector<std::string>& Lignes) {
  std::vector<std::string> Repliees;
  for (std::string Ligne : Lignes) {
    for (char& C : Ligne)
      if (C == '\r' || C == '\n') C = ' ';
    std::size_t Debut = 0;
    for (std::size_t I = 0; I + 1 < Ligne.size(); ++I) {
      if (Ligne[I] != ';' || Ligne[I + 1] != ' ' || (I > 0 && Blanc(Ligne[I - 1]))) continue;
      // The ";" ends this line and the blank starts the next: "a; b" gives "a;" and " b". That
      // blank is what marks the second line as a continuation.
      Repliees.push_back(Ligne.substr(Debut, I + 1 - Debut));
      Debut = I + 1;
    }
    Repliees.push_back(Ligne.substr(Debut));
  }
  return Repliees;
}

}  // namespace

KZ_IMPLEMENTER_CLASSE(TObjetMime)

TObjetMime::TObjetMime(const std::string& TypeContenu, const std::string& Encodage) : FEncodage(Encodage) {
  FEnTetes.push_back("Content-Type: " + TypeContenu);
  // The multiparts pass an empty encoding and so get no such header.
  if (!Encodage.empty()) FEnTetes.push_back("Content-Transfer-Encoding: " + Encodage);
}

TObjetMime::~TObjetMime() {
  for (TObjetMime* Partie : FParties) kz::Free(Partie);
}

TObjetMime* TObjetMime::AjouterPartie(const std::string& TypeContenu, const std::string& Encodage) {
  FParties.push_back(Create<TObjetMime>(TypeContenu, Encodage));
  return FParties.back();
}

std::string TObjetMime::EncoderQuotedPrintable(const std::string& Texte) {
  // Blanks, "=", "?", "_" and quotes are left out because they have a meaning inside an encoded
  // word or around it.
  static constexpr std::string_view Surs = "!*+-/0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
  std::string Encode;
  for (char C : Texte) {
    if (Surs.find(C) != std::string_view::npos)
      Encode += C;
    else
      Encode += Hexadecimal(static_cast<unsigned char>(C));
  }
  return Encode;
}

// Cuts the line into alternating runs of blanks and non-blanks, marks those with bytes of 0x80 and
// above, widens the marking twice, then writes marked neighbours as one encoded text and the rest
// unchanged.
std::string TObjetMime::EncoderEnTete(const std::string& Ligne) {
  std::vector<TTroncon> Troncons;
  for (std::size_t I = 0; I < Ligne.size();) {
    std::size_t Fin = I;
    while (Fin < Ligne.size() && Blanc(Ligne[Fin]) == Blanc(Ligne[I])) ++Fin;
    TTroncon T;
    T.Texte = Ligne.substr(I, Fin - I);
    for (char C : T.Texte) T.AEncoder = T.AEncoder || static_cast<unsigned char>(C) >= 0x80;
    // Computed for plain runs too, since the cost of joining them is measured from it below.
    T.Encode = EncoderQuotedPrintable(Cp1252VersUtf8(T.Texte));
    Troncons.push_back(std::move(T));
    I = Fin;
  }
  // A quoted text partly encoded is encoded whole, its quotes with it.
  bool GuillemetEncode = false;
  for (const TTroncon& T : Troncons)
    GuillemetEncode = GuillemetEncode || (T.AEncoder && T.Texte.find('"') != std::string::npos);
  if (GuillemetEncode)
    for (TTroncon& T : Troncons) T.AEncoder = T.AEncoder || T.Texte.find('"') != std::string::npos;
  // What lies between two encoded runs joins them when encoding it costs fewer than 12 characters.
  std::vector<std::size_t> Encodes;
  for (std::size_t I = 0; I < Troncons.size(); ++I)
    if (Troncons[I].AEncoder) Encodes.push_back(I);
  for (std::size_t K = 1; K < Encodes.size(); ++K) {
    std::size_t Surcout = 0;
    // A blank costs 2, as it becomes "=20". Between two accented words " et " costs 2 + 0 + 2 = 4,
    // so all of it becomes one encoded text.
    for (std::size_t I = Encodes[K - 1] + 1; I < Encodes[K]; ++I)
      Surcout += Troncons[I].Encode.size() - Troncons[I].Texte.size();
    if (Encodes[K] > Encodes[K - 1] + 1 && Surcout < 12)
      for (std::size_t I = Encodes[K - 1] + 1; I < Encodes[K]; ++I) Troncons[I].AEncoder = true;
  }
  std::string Resultat, Encode;
  for (const TTroncon& T : Troncons) {
    if (T.AEncoder) {
      Encode += T.Encode;
      continue;
    }
    // Plain text closes the encoded text gathered so far; the same is done after the loop for a
    // line that ends encoded.
    if (!Encode.empty()) Resultat += MotsEncodes(Encode);
    Encode.clear();
    Resultat += T.Texte;
  }
  if (!Encode.empty()) Resultat += MotsEncodes(Encode);
  return Resultat;
}

std::string TObjetMime::EncoderCorpsQuotedPrintable(const std::string& Octets) {
  std::string Resultat;
  std::size_t Debut = 0;
  // "<=" gives a text ending in a line feed one last empty line, which ends the loop through
  // Dernier. An empty text also passes once and gives an empty result.
  while (Debut <= Octets.size()) {
    std::size_t Fin = Octets.find('\n', Debut);
    const bool Dernier = Fin == std::string::npos;
    if (Dernier) Fin = Octets.size();
    std::size_t FinLigne = Fin;
    // CR LF and a lone LF both count as one line break and are written as CR LF.
    if (!Dernier && FinLigne > Debut && Octets[FinLigne - 1] == '\r') --FinLigne;
    std::string Ligne;
    std::size_t Longueur = 0;  // of the current output line
    for (std::size_t I = Debut; I < FinLigne; ++I) {
      const unsigned char C = static_cast<unsigned char>(Octets[I]);
      // A blank that ends its line is encoded, because mail transport may strip trailing white
      // space.
      const bool Litteral = (C >= 33 && C <= 126 && C != '=') || ((C == ' ' || C == '\t') && I + 1 < FinLigne);
      const std::string Jeton = Litteral ? std::string(1, static_cast<char>(C)) : Hexadecimal(C);
      // A soft break leaves room for its "=" (and for the "=XX" of a last blank).
      if (Longueur + Jeton.size() > LongueurMaxLigneCorps - 1) {
        // An "=XX" is never cut: at 74 characters "=E9" would reach 77, so the line closes with
        // "=" at 75.
        Ligne += "=\r\n";
        Longueur = 0;
      }
      Ligne += Jeton;
      Longueur += Jeton.size();
    }
    Resultat += Ligne;
    if (Dernier) break;
    Resultat += Saut;
    Debut = Fin + 1;
  }
  return Resultat;
}

void TObjetMime::Generer(const std::vector<std::string>* EnTetesSupplementaires, bool Principal, std::string& Texte) {
  if (FPartieUniqueDirecte && FParties.size() == 1) {
    // This part's own headers are not written. The child receives the supplementary headers and
    // Principal, so it becomes the message itself, and it may in turn give way to its only child.
    FParties[0]->Generer(EnTetesSupplementaires, Principal, Texte);
    return;
  }
  std::vector<std::string> Bloc;
  if (Principal) Bloc.push_back("MIME-Version: 1.0");
  Bloc.insert(Bloc.end(), FEnTetes.begin(), FEnTetes.end());
  if (EnTetesSupplementaires) Bloc.insert(Bloc.end(), EnTetesSupplementaires->begin(), EnTetesSupplementaires->end());
  Texte.clear();
  // Folding comes first because Replier turns CR and LF into blanks; after EncoderEnTete it would
  // destroy the folds between encoded words.
  for (const std::string& Ligne : Replier(Bloc)) Texte += EncoderEnTete(Ligne) + std::string(Saut);
  if (!FParties.empty()) {
    if (Principal) Texte += std::string(Saut) + "This is a multi-part message in MIME format." + std::string(Saut);
    for (TObjetMime* Partie : FParties) {
      std::string TextePartie;
      // Each child needs its own string, as Generer clears its target. The supplementary headers
      // and "MIME-Version" belong to the message alone, hence null and false.
      Partie->Generer(nullptr, false, TextePartie);
      Texte += std::string(Saut) + "--" + FFrontiere + std::string(Saut) + TextePartie;
    }
    Texte += std::string(Saut) + "--" + FFrontiere + "--" + std::string(Saut);
    return;
  }
  const std::string Contenu = SansBlancsAuxBouts(FCorps);
  // The last header already ended with CR LF, so this one makes the empty line that separates
  // headers from content. The encoding must be spelled exactly "quoted-printable" to be applied.
  Texte += std::string(Saut) +
           (FEncodage == "quoted-printable" ? EncoderCorpsQuotedPrintable(Cp1252VersUtf8(Contenu)) : Contenu) +
           std::string(Saut);
}

}  // namespace kz
