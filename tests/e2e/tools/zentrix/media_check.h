// Looking at outputs from outside: the independent readers mediainfo and
// gst-discoverer-1.0, and decoded pictures and sound for pixel and level checks.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace kiru::test {

// mediainfo --Inform=TEMPLATE FILE, trimmed. E.g. "Video;%Width%".
std::string mediaInfo(const std::string& file, const std::string& inform);
// gst-discoverer-1.0 -v FILE: the full report.
std::string discover(const std::string& file);

// A decoded picture as 8-bit luma.
struct Picture {
  int width = 0, height = 0;
  double seconds = 0;  // its timestamp
  std::vector<uint8_t> luma;
  int at(int x, int y) const { return luma[size_t(y) * width + x]; }
  // Mean luma of a rectangle.
  double mean(int x0, int y0, int x1, int y1) const;
  // The frame counter drawn by mediagen, read from the rectangle where the
  // source picture lies (whole picture by default).
  int counter(int x0 = 0, int y0 = 0, int w = 0, int h = 0) const;
  // mediagen --beep: the background between the bars and the counter's box
  // flashes white on the first picture of each second.
  bool flashed() const;
};

// The size in bits of each packet of the first video stream, in stream order.
std::vector<int64_t> videoPacketBits(const std::string& file);
// The timestamps, in seconds, of the first video stream's key pictures.
std::vector<double> keyPictureTimes(const std::string& file);

// Up to maxFrames pictures of the first video stream (BMP files too).
std::vector<Picture> decodePictures(const std::string& file, int maxFrames = 1000);

// The first audio stream mixed to mono floats.
struct Sound {
  int rate = 0;
  double start = 0;  // timestamp of the first sample
  std::vector<float> samples;
  double rms(double fromSecond, double toSecond) const;
  // mediagen --beep: the timestamps where the tone sets in after silence.
  std::vector<double> onsets() const;
};

// Peak and RMS level of one channel, as parts of full scale.
struct ChannelLevel {
  double peak = 0, rms = 0;
};
// Each channel of the first audio stream, unmixed, over the samples whose
// timestamps lie from `from` to `to` seconds.
std::vector<ChannelLevel> channelLevels(const std::string& file, double from, double to);
// The amplitude of each of `tones` (Hz) in each channel of the first audio
// stream, as parts of full scale, over the same span: [channel][tone]. The
// span holds whole periods of each tone, so that they do not leak into one
// another.
std::vector<std::vector<double>> toneLevels(const std::string& file, double from, double to,
                                            const std::vector<double>& tones);

// How far the sound's beeps lie from the pictures' flashes, at most, over
// the flashes from `from` seconds on (each matched with its nearest beep);
// a large number when there are none to compare.
double worstSyncError(const std::vector<Picture>& pictures, const Sound& sound, double from = 0.5);
Sound decodeSound(const std::string& file);

}  // namespace kiru::test
