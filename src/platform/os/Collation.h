#pragma once
// The locale comparison of texts, in place of the platform's CompareStringA / CompareStringW.
//
// Every comparison of the system that the original made "in the user's locale" comes here. The
// locale is fixed to French (France), so an order never depends on the machine the controller runs
// on: a sorted table, an index or a file written on one machine sorts the same way on another.
//
// Options are the platform's flag values, so callers keep the numbers they were written with:
// - COLLATION_IGNORER_CASSE (NORM_IGNORECASE, 1): letter case never makes two texts differ; accents
//   and every other difference the collation sees still do (e < é < f, and é = É).
// - COLLATION_TRI_CHAINES (SORT_STRINGSORT, 0x1000): hyphens and apostrophes compare as ordinary
//   symbols. Without it ("word sort") they weigh nothing at first, so "coop" and "co-op" stay
//   together; two texts that differ only by them are then ordered as with the flag.
// Other bits are ignored.
//
// Results are -1, 0 or 1 (the platform's CSTR_LESS_THAN, CSTR_EQUAL, CSTR_GREATER_THAN minus 2).
// The comparison never fails: should the collation data be missing, texts are compared by their
// UTF-16 code units (case-folded when case is ignored), which is still a total order, so an index
// sorted with it never sees contradictory answers.
//
// Texts are taken with their full length; a NUL character does not end them.
// Thread-safe: the collators are made on first use and then only read.
#include <cstdint>
#include <string_view>

namespace kz {

constexpr uint32_t COLLATION_IGNORER_CASSE = 0x00000001;  // NORM_IGNORECASE
constexpr uint32_t COLLATION_TRI_CHAINES = 0x00001000;    // SORT_STRINGSORT

// Texts of Windows-1252 bytes, as every std::string of the core.
int32_t ComparerTextesLocale(std::string_view A, std::string_view B, uint32_t Options);
// Wide texts (WideString).
int32_t ComparerTextesLocale(std::u16string_view A, std::u16string_view B, uint32_t Options);

}  // namespace kz
