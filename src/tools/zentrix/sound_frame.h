// The length that a sound frame's own header announces. The MPEG audio
// decoder takes a frame cut short (by the end of a file, or a gap in a
// broadcast) as a whole one and reads the missing bytes as zeros, which
// come out as a burst of full-scale noise; a frame shorter than its header
// says is dropped instead.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>

namespace kiru::zentrix {

// The bytes an MPEG audio frame (Layer I, II or III; MPEG-1, 2 or 2.5)
// takes, counted from the start of the data, whose leading zero bytes
// decoders skip; nullopt when the data does not begin with such a header
// or the header does not tell its length (a free-format bit rate).
std::optional<size_t> mpegAudioFrameBytes(const uint8_t* data, size_t size);

}  // namespace kiru::zentrix
