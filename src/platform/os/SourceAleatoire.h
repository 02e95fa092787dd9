#pragma once
// The system's random source (getrandom): what the challenges, session keys and fresh identifiers are
// drawn from. Any thread.
#include <cstdint>
#include <span>

namespace kz {

// Fills Octets with random bytes of the system's source, waiting for it once at start-up if it is
// not ready yet. Raises EOSError when the source is unavailable.
void TirerOctetsAleatoires(std::span<uint8_t> Octets);

// Returns once the system's source is ready (right after the machine booted it may not be yet; then it
// always is), drawing one byte that it wipes. Raises EOSError when the source is unavailable. What a
// program calls at start, so that the wait, or the failure, comes before it serves.
void AttendreSourceAleatoire();

// The same bytes, served from a reserve of the calling thread that is filled from the system's
// source 4 KiB at a time: one system call for many envelopes' fillers. A byte leaves the reserve
// (wiped there) when it is served; the reserve itself goes with its thread. Raises as above.
void TirerOctetsAleatoiresEnReserve(std::span<uint8_t> Octets);

}  // namespace kz
