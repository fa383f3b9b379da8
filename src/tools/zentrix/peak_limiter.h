// The last sound step before the encoder: a look-ahead limiter that keeps
// the sound's true peak (the peak of the waveform a player rebuilds, which
// lies between the samples as often as on them) at or below a ceiling.
// Sound can leave the decoder over full scale (a loud MP3, a damaged AC-3
// frame) or be pushed there by the volume step; an encoder or a player
// would clip it into a crackle.
//
// Sound whose true peak stays below the ceiling comes out sample for sample
// as it went in. Above it, the gain falls over the look-ahead before each
// peak, so the peak is met at the ceiling without a clipped edge, and it
// rises again evenly in decibels. The further a peak goes over, the more
// room it gets under the ceiling (up to 1 dB, 6 dB over): sound limited
// that hard is dense, and a lossy encoder's ripple on it reached over full
// scale from -1 dBFS.
#pragma once

#include <cstddef>
#include <deque>
#include <vector>

namespace kiru::zentrix {

class PeakLimiter {
 public:
  // -1 dBFS, which leaves room for the encoder's own ripple.
  static constexpr double DefaultCeiling = 0.891250938;
  // The room under the ceiling a peak gets at most, and how far over it
  // must go for all of it, in decibels.
  static constexpr double HeavyRoomDb = 1, HeavyOverDb = 6;
  // How far ahead the gain looks, and how fast it recovers (the time in
  // which a reduction in decibels falls to 1/e of itself: a burst leaves no
  // hole, a held reduction no pumping).
  static constexpr double LookAheadSeconds = 0.005;
  static constexpr double ReleaseSeconds = 0.05;

  PeakLimiter(int channels, int rate, double ceiling = DefaultCeiling);

  // Takes `count` samples of each channel (planes[channel][i]).
  void push(const float* const* planes, size_t count);
  // No more input: the samples held for the look-ahead become ready.
  void finish();
  // Samples of each channel ready to be taken; they lag the input by the
  // look-ahead until finish(), and then all of them are out.
  size_t ready() const { return ready_; }
  // Moves `count` (at most ready()) samples of each channel to planes.
  void take(float* const* planes, size_t count);

 private:
  void step();
  // The largest magnitude of the waveform, over all channels, from the
  // held sample n (counted from base_) up to the next.
  double truePeakAt(size_t n) const;

  const int channels_;
  const double ceiling_;
  const size_t lookAhead_;  // samples over which the gain falls to a peak
  const double release_;    // a reduction in decibels is multiplied by this each sample
  const size_t leading_;    // samples of silence before the first one pushed
  size_t pushed_ = 0;       // samples of each channel held or handed out, silence included
  size_t realSamples_ = 0;  // samples of each channel pushed by the caller
  bool finished_ = false;

  // Samples of each channel from sample number base_ on, enough history
  // before the one being weighed for the interpolation filter.
  std::vector<std::deque<float>> samples_;
  size_t base_ = 0;
  size_t nextPeak_ = 0;  // the next sample whose true peak is measured
  // The gain each sample allows, from sample number windowEnd_ on...
  std::deque<double> measured_;
  // ...and, before it, the least of them over the reach of the sample whose
  // gain is set next: the samples' numbers and values, rising front to back.
  std::deque<std::pair<size_t, double>> window_;
  size_t windowEnd_ = 0;
  size_t nextGain_ = 0;  // the next sample whose gain is set
  double held_ = 1;      // the held gain after release
  // The held gains of the last lookAhead_ samples, averaged into a ramp.
  std::deque<double> ramp_;
  double rampSum_ = 0;
  size_t rampBelowOne_ = 0;
  std::vector<std::deque<float>> out_;
  size_t ready_ = 0;
};

}  // namespace kiru::zentrix
