// The limiter before the sound encoder: sound under the ceiling passes
// sample for sample, sound over it comes out with its true peak at the
// ceiling, in step with the input and as long as it.
#include "tools/zentrix/peak_limiter.h"

#include <gtest/gtest.h>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

using kiru::zentrix::PeakLimiter;

namespace {

constexpr int Rate = 44100;
using Channels = std::vector<std::vector<float>>;

// Runs the channels through a limiter in uneven pieces, as the steps hand
// their frames over, and takes what is ready after each.
Channels limited(const Channels& in, double ceiling = PeakLimiter::DefaultCeiling) {
  const int channels = int(in.size());
  PeakLimiter limiter(channels, Rate, ceiling);
  Channels out(in.size());
  auto takeReady = [&] {
    const size_t n = limiter.ready();
    std::vector<float*> planes;
    for (auto& c : out) {
      c.resize(c.size() + n);
      planes.push_back(c.data() + c.size() - n);
    }
    limiter.take(planes.data(), n);
  };
  const size_t total = in[0].size();
  static const size_t Pieces[] = {1024, 1, 333, 4096, 7, 1152};
  for (size_t at = 0, i = 0; at < total; ++i) {
    const size_t n = std::min(Pieces[i % std::size(Pieces)], total - at);
    std::vector<const float*> planes;
    for (const auto& c : in) planes.push_back(c.data() + at);
    limiter.push(planes.data(), n);
    at += n;
    takeReady();
  }
  limiter.finish();
  takeReady();
  return out;
}

// The true peak as a meter of our own reads it: fifteen points between
// samples, by a longer Hann-windowed sinc than the limiter's.
double truePeak(const std::vector<float>& x) {
  constexpr int Oversample = 16, Half = 32;
  static const std::vector<std::vector<double>> taps = [] {
    std::vector<std::vector<double>> t(Oversample, std::vector<double>(2 * Half));
    for (int p = 1; p < Oversample; ++p)
      for (int k = -Half + 1; k <= Half; ++k) {
        const double d = double(k) - double(p) / Oversample;
        t[size_t(p)][size_t(k + Half - 1)] = std::sin(M_PI * d) / (M_PI * d) * (0.5 + 0.5 * std::cos(M_PI * d / Half));
      }
    return t;
  }();
  double peak = 0;
  for (size_t n = 0; n < x.size(); ++n) {
    peak = std::max(peak, double(std::fabs(x[n])));
    for (int p = 1; p < Oversample; ++p) {
      double v = 0;
      for (int k = -Half + 1; k <= Half; ++k) {
        const long i = long(n) + k;
        if (i >= 0 && i < long(x.size())) v += x[size_t(i)] * taps[size_t(p)][size_t(k + Half - 1)];
      }
      peak = std::max(peak, std::fabs(v));
    }
  }
  return peak;
}

std::vector<float> tone(double seconds, double hz, double level) {
  std::vector<float> x(size_t(seconds * Rate));
  for (size_t i = 0; i < x.size(); ++i) x[i] = float(level * std::sin(2 * M_PI * hz * double(i) / Rate));
  return x;
}

// Noise of the given level from a fixed seed, as damaged frames decode.
void addNoise(std::vector<float>& x, size_t from, size_t to, double level, uint32_t seed) {
  for (size_t i = from; i < to && i < x.size(); ++i) {
    seed = seed * 1664525u + 1013904223u;
    x[i] += float(level * (double(seed >> 8) / double(1 << 24) * 2 - 1));
  }
}

}  // namespace

TEST(PeakLimiter, SoundUnderTheCeilingPassesSampleForSample) {
  // Music-like: tones and noise, up to just under the ceiling (peaks
  // between the samples included).
  Channels in = {tone(1, 997, 0.5), tone(1, 3001, 0.45)};
  addNoise(in[0], 0, in[0].size(), 0.15, 1);
  addNoise(in[1], 0, in[1].size(), 0.17, 2);
  ASSERT_LT(std::max(truePeak(in[0]), truePeak(in[1])), PeakLimiter::DefaultCeiling);
  const Channels out = limited(in);
  ASSERT_EQ(out.size(), in.size());
  for (size_t ch = 0; ch < in.size(); ++ch) EXPECT_EQ(out[ch], in[ch]) << "channel " << ch;
}

TEST(PeakLimiter, SoundOverTheCeilingComesOutAtItInStepWithTheInput) {
  struct Case {
    const char* name;
    Channels in;
  };
  // A loud tone at 1.6 times full scale; a quiet tone broken by bursts of
  // noise hundreds of times full scale on one channel; a tone near half the
  // rate, whose peaks fall between the samples.
  Channels bursts = {tone(1.5, 440, 0.3), tone(1.5, 660, 0.3)};
  addNoise(bursts[0], Rate / 2, Rate / 2 + 1536, 400, 3);
  addNoise(bursts[0], Rate, Rate + 300, 250, 4);
  std::vector<float> between(Rate);
  for (size_t i = 0; i < between.size(); ++i) between[i] = float(0.95 * std::sin(M_PI * (double(i) + 0.5) / 2));
  const Case cases[] = {{"loud tone", {tone(1, 1000, 1.6), tone(1, 1000, 1.6)}},
                        {"bursts", bursts},
                        {"peaks between samples", {between}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Channels out = limited(c.in);
    ASSERT_EQ(out.size(), c.in.size());
    for (size_t ch = 0; ch < c.in.size(); ++ch) {
      ASSERT_EQ(out[ch].size(), c.in[ch].size());
      // A fifth of a decibel over the ceiling at most, by a finer meter.
      EXPECT_LE(truePeak(out[ch]), PeakLimiter::DefaultCeiling * 1.023) << "channel " << ch;
      // Only made quieter, never moved in time: each sample keeps its sign
      // and is the input's times one gain for all channels.
      for (size_t i = 0; i < out[ch].size(); ++i) {
        ASSERT_LE(std::fabs(out[ch][i]), std::fabs(c.in[ch][i])) << i;
        ASSERT_GE(double(out[ch][i]) * c.in[ch][i], 0.0) << i;
        if (ch > 0 && std::fabs(c.in[0][i]) > 1e-3 && std::fabs(c.in[ch][i]) > 1e-3) {
          ASSERT_NEAR(out[ch][i] / c.in[ch][i], out[0][i] / c.in[0][i], 1e-5) << i;
        }
      }
    }
  }
  // The loud tone, 5 dB over, is held 0.85 dB under the ceiling, not
  // squashed far below it.
  const Channels loud = limited({tone(1, 1000, 1.6)});
  EXPECT_NEAR(20 * std::log10(truePeak({loud[0].begin() + Rate / 2, loud[0].end()}) / PeakLimiter::DefaultCeiling),
              -PeakLimiter::HeavyRoomDb * 20 * std::log10(1.6 / PeakLimiter::DefaultCeiling) / PeakLimiter::HeavyOverDb,
              0.05);
}

TEST(PeakLimiter, GainRecoversAfterABurstAndNothingChangesLongBeforeIt) {
  Channels in = {tone(3, 440, 0.3)};
  const size_t burst = Rate;  // one second in, 1536 samples of noise at 300 times full scale
  addNoise(in[0], burst, burst + 1536, 300, 5);
  const Channels out = limited(in);
  // Before the look-ahead the sound is untouched.
  const size_t lookAhead = size_t(PeakLimiter::LookAheadSeconds * Rate) + 64;  // and the interpolation's reach
  for (size_t i = 0; i + lookAhead < burst; ++i) ASSERT_EQ(out[0][i], in[0][i]) << i;
  // Half a second later the tone is back at its level (within a tenth of a decibel).
  auto level = [](const std::vector<float>& x, size_t from, size_t to) {
    double peak = 0;
    for (size_t i = from; i < to; ++i) peak = std::max(peak, double(std::fabs(x[i])));
    return peak;
  };
  EXPECT_NEAR(20 * std::log10(level(out[0], burst + Rate / 2, burst + Rate) / 0.3), 0.0, 0.1);
}
