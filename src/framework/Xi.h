#pragma once
// Xi: in-memory tables of fixed-size records with any number of sorted indexes. The system's general
// keyed table (user directory, order and connection tables, black lists, message-box queue, the lists
// behind the screens).
//
// A table is reached through its handle, which is at the same time the address of the table's record
// buffer: one record of the table's (even) record size. The caller encodes a record's fields into the
// buffer at fixed offsets, asks the table to add, find or update it, and decodes the fields of the
// record that became current from the same buffer. Records are plain bytes: never copy a C++ object
// into the buffer or out of it.
//
// Records are numbered from 1; a new record takes the smallest free number, else count + 1. Index 0
// lists the live records in number order; indexes 1..n are sorted by their key columns (compared in
// declaration order, the first non-zero answer deciding), equal keys in ascending record number.
// Positions in an index are 1-based. A stored record never moves in memory until it is deleted.
//
// Status. Every operation leaves its outcome in XiStatut, a per-thread value (thread_local: a status
// read right after an operation is the calling thread's own, whatever other threads do):
//   XiCreer                                        0 created
//   XiAller, XiDepiler (after a pop)               1 the record is live and current
//                                                  0 not live: no current record, buffer zeroed
//   XiPositionner, XiPremier, XiDernier,           1 a record is current and its key on the index
//   XiSuivant, XiPrecedent, XiChercher               equals what the buffer held (always on index 0)
//                                                  2 a record is current with another key
//                                                  0 no record there: none current, buffer zeroed
//   XiAjouter                                      1 added; -1 the table is full; -2 a unique index
//                                                    holds the key (XiIndexEnConflit names it)
//   XiSupprimer                                    0 deleted; -3 no live current record
//   XiModifier                                     0 written; -4 no live current record; -5 a unique
//                                                    index holds the new key for another record
//   any operation given a bad argument             XI_ARGUMENT_INVALIDE (-7), nothing changed: a null
//     (index or column number out of range, field    handle where one is required, an index outside
//     outside the record, null comparator...)        0..n (1..n to declare), a column outside its
//                                                    index, a declaration once records exist
// XiRang, XiNumeroCourant, XiNombre, XiEmpiler, XiDefinirIndex, XiDefinirColonne and XiLiberer leave
// XiStatut as it was when their arguments are good; so does XiDepiler when it pops nothing. Refusals
// never raise; storage that cannot be obtained raises EOutOfMemory and leaves the table as it was.
//
// Calling order: XiCreer; XiDefinirIndex for each index 1..n, each followed by XiDefinirColonne for
// each of its columns, all before the first record is added; then any operation; XiLiberer last.
//
// Comparators must answer -1, 0 or 1 (Comparai.h); a search reads any other answer as "sorts before".
// Whatever a comparator answers, an index always holds each live record exactly once: the operations
// that look a record up by number check what the search found and fall back to a scan.
//
// Threads: a table has no lock; its users take their own around each sequence of operations.
#include <cstdint>

#include "framework/Comparai.h"

namespace kz {

// Outcome of the calling thread's last operation (see above). 0 when a thread starts.
extern thread_local int32_t XiStatut;
// The unique index that refused the calling thread's last insertion or modification, 0 when none did.
extern thread_local int32_t XiIndexEnConflit;

constexpr int32_t XI_ARGUMENT_INVALIDE = -7;

// Creates an empty table with indexes 0..NombreIndex and sets Table to its buffer; XiStatut 0.
// Maximum: the most records the table may hold, 0 or -1 for unlimited. TailleEnregistrement: 1 to
// 262144 bytes, rounded up to even. On a bad argument Table is null and XiStatut is -7.
void XiCreer(uint8_t*& Table, int32_t Maximum, int32_t TailleEnregistrement, int32_t NombreIndex);
// Declares index NumIndex (1..n) with NombreColonnes key columns.
void XiDefinirIndex(uint8_t* Table, int32_t NumIndex, int32_t NombreColonnes, bool Unique);
// Column NumColonne (1..column count) of index NumIndex: the field at AdresseChamp, inside the
// table's buffer (kept as its offset from the buffer start), Taille bytes, ordered by Comparateur.
void XiDefinirColonne(uint8_t* Table, int32_t NumIndex, int32_t NumColonne, const uint8_t* AdresseChamp, int32_t Taille,
                      TComparateur Comparateur);
// Frees the whole table; null is ignored. The caller clears its own handle.
void XiLiberer(uint8_t* Table);

// Makes record Numero current, without a current index. Numero 0 clears the buffer and drops the
// current record.
bool XiAller(uint8_t* Table, uint32_t Numero);
// Makes NumIndex current and the record at Position in it current.
bool XiPositionner(uint8_t* Table, int32_t NumIndex, uint32_t Position);
// Searches the key held in the buffer on NumIndex and positions at the first record whose key is not
// before it; returns that position (record count + 1 when every key is before it, 0 on index 0).
uint32_t XiChercher(uint8_t* Table, int32_t NumIndex);
// The position of the current record in NumIndex (0 when none); NumIndex becomes current. On the
// index already current, the position as it stands (kept across a deletion).
uint32_t XiRang(uint8_t* Table, int32_t NumIndex);
bool XiPremier(uint8_t* Table, int32_t NumIndex);
bool XiDernier(uint8_t* Table, int32_t NumIndex);
// The next record; after running past the end, the first again.
bool XiSuivant(uint8_t* Table, int32_t NumIndex);
// The previous record; with no position on the index, the last.
bool XiPrecedent(uint8_t* Table, int32_t NumIndex);

// Adds the buffer as a new record, which becomes current without a current index.
bool XiAjouter(uint8_t* Table);
// Adds the buffer as record Numero, a number no live record holds, which becomes current without a
// current index: the undo of that record's deletion, which puts it back in its place in index 0
// whatever was freed meanwhile. Statuses as XiAjouter; XI_ARGUMENT_INVALIDE for 0 or a live number.
bool XiRetablir(uint8_t* Table, uint32_t Numero);
// Deletes the current record; the buffer is zeroed and no record is current.
bool XiSupprimer(uint8_t* Table);
// Writes the buffer over the current record, which stays current without a current index.
bool XiModifier(uint8_t* Table);

// The current record's number, 0 when none.
uint32_t XiNumeroCourant(uint8_t* Table);
// Live records; 0 for a null handle.
uint32_t XiNombre(uint8_t* Table);

// Saves the current record number (0 when none) on the table's position stack; null is ignored.
void XiEmpiler(uint8_t* Table);
// Takes the last saved number back and goes to it as XiAller does (a record deleted meanwhile gives
// False, status 0 and a zeroed buffer). False without any change for a null handle or an empty stack.
bool XiDepiler(uint8_t* Table);

}  // namespace kz
