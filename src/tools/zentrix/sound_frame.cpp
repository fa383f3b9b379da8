#include "sound_frame.h"

namespace kiru::zentrix {

std::optional<size_t> mpegAudioFrameBytes(const uint8_t* data, size_t size) {
  size_t at = 0;
  while (at < size && data[at] == 0) ++at;
  if (size - at < 4) return std::nullopt;
  const uint32_t h =
      uint32_t(data[at]) << 24 | uint32_t(data[at + 1]) << 16 | uint32_t(data[at + 2]) << 8 | data[at + 3];
  if ((h >> 21) != 0x7FF) return std::nullopt;  // no frame sync
  const unsigned version = h >> 19 & 3;         // 0: MPEG-2.5, 2: MPEG-2, 3: MPEG-1
  const unsigned layer = 4 - (h >> 17 & 3);     // 4: reserved
  const unsigned bitRateIndex = h >> 12 & 15, rateIndex = h >> 10 & 3, padding = h >> 9 & 1;
  if (version == 1 || layer == 4 || bitRateIndex == 0 || bitRateIndex == 15 || rateIndex == 3) return std::nullopt;
  // Bit rates in kbit/s by index: MPEG-1 Layers I, II, III; MPEG-2 and 2.5 Layer I, then II and III.
  static constexpr unsigned short BitRates[5][15] = {
      {0, 32, 64, 96, 128, 160, 192, 224, 256, 288, 320, 352, 384, 416, 448},
      {0, 32, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 384},
      {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320},
      {0, 32, 48, 56, 64, 80, 96, 112, 128, 144, 160, 176, 192, 224, 256},
      {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160}};
  static constexpr unsigned SampleRates[3] = {44100, 48000, 32000};
  const bool mpeg1 = version == 3;
  const unsigned row = mpeg1 ? layer - 1 : layer == 1 ? 3 : 4;
  const size_t bitRate = size_t(BitRates[row][bitRateIndex]) * 1000;
  const size_t rate = SampleRates[rateIndex] >> (mpeg1 ? 0 : version == 2 ? 1 : 2);
  size_t bytes = 0;
  if (layer == 1)
    bytes = (12 * bitRate / rate + padding) * 4;  // slots of four bytes
  else if (layer == 3 && !mpeg1)
    bytes = 72 * bitRate / rate + padding;  // half as many samples a frame
  else
    bytes = 144 * bitRate / rate + padding;
  return at + bytes;
}

}  // namespace kiru::zentrix
