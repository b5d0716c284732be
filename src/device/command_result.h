#pragma once
// Results of protocol and device operations. Callers test for kCommandOk.

namespace tr70 {

inline constexpr int kCommandOk = 1;
// The channel is not opened, or no reply was read in time.
inline constexpr int kCommandNoReply = 0;
// The request was not written (or was refused before anything was sent).
inline constexpr int kCommandNotWritten = -1;
// The device answered with status 0xFF.
inline constexpr int kCommandRefused = -102;
// The device answered with status 0xFE.
inline constexpr int kCommandRefusedRange = -103;
// A profile index outside 0..4; nothing was sent.
inline constexpr int kCommandBadProfile = -201;

// A short English name of a result, for tools and logs.
const char* CommandResultName(int result);

}  // namespace tr70
