#pragma once
// Windows-1252, the code page of every narrow string of the core, and its conversions to Unicode.
//
// The table is our own and does not depend on the system's iconv or locale. The five positions that
// Windows-1252 leaves undefined (0x81, 0x8D, 0x8F, 0x90, 0x9D) map to the C1 control of the same
// number, so every byte survives a round trip through UTF-16 or UTF-8. Conversions happen only at
// the edges (Qt text, log lines, terminal output, wide strings of the binary stream).
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace kz {

// The Unicode code point of one Windows-1252 byte.
char16_t Cp1252VersUnicode(uint8_t Octet);
// The Windows-1252 byte of a code point; false when it has none.
bool UnicodeVersCp1252(char32_t CodePoint, uint8_t& Octet);

std::u16string Cp1252VersUtf16(std::string_view Texte);
// The same into a caller's buffer of at least Texte.size() code units (one per byte).
void Cp1252VersUtf16(std::string_view Texte, char16_t* Sortie);
// Characters with no Windows-1252 byte (a surrogate pair counts as one) become '?': for texts only
// shown (traces, system names); a text to be stored is first checked with CaracteresHorsCp1252.
std::string Utf16VersCp1252(std::u16string_view Texte);
// The characters of Texte that Windows-1252 cannot hold, each once, in their order of appearance (a
// surrogate pair is one character; a lone surrogate counts as itself). Empty: the text can be stored
// as it is.
std::u32string CaracteresHorsCp1252(std::u16string_view Texte);
// How a message names such characters: "U+0414, U+1F600"; with Montrable, each character it accepts
// is shown before its code, "Д (U+0414), U+200B", through CaractereAffiche.
std::string DesignationCaracteres(std::u32string_view Caracteres,
                                  const std::function<bool(char32_t)>& Montrable = nullptr);

// A character Windows-1252 cannot hold, carried by a text only to be shown (a message): the byte 0x81,
// which the code page leaves undefined, the code point in upper-case hexadecimal (2 to 6 digits), 0x81
// again. What is painted (a canvas's texts, DrawText) shows it as the character; everywhere else the
// bytes stay what they are, so it is never for data.
std::string CaractereAffiche(char32_t C);
// A shown text in UTF-16: Windows-1252, each CaractereAffiche sequence (a code point that Windows-1252
// cannot hold, not a surrogate, at most U+10FFFF) as its character.
std::u16string TexteAfficheVersUtf16(std::string_view Texte);

std::string Cp1252VersUtf8(std::string_view Texte);
// Characters with no Windows-1252 byte and malformed UTF-8 sequences become '?'.
std::string Utf8VersCp1252(std::string_view Texte);

// Control characters: the bytes whose Unicode character is a control (C0, DEL, and the five undefined
// positions, which stand for C1 controls). No name or code of the directory holds one, and the log
// never writes one as it is.
bool EstCaractereControle(char Octet);
bool ContientCaractereControle(std::string_view Texte);

// Case mapping of Windows-1252 letters, accented ones included (é <-> É, œ <-> Œ, ÿ <-> Ÿ);
// ß and µ have no single-byte capital and stay as they are.
std::string AnsiUpperCase(std::string_view Texte);
// The same for one byte.
char AnsiUpperCaseCaractere(char Caractere);
std::string AnsiLowerCase(std::string_view Texte);
// ASCII letters only, as Delphi's UpperCase / LowerCase.
std::string UpperCase(std::string_view Texte);
std::string LowerCase(std::string_view Texte);

}  // namespace kz
