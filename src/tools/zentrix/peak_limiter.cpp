#include "peak_limiter.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace kiru::zentrix {

namespace {

// The waveform between two samples is read at seven points, an eighth of a
// sample apart, by a Kaiser-windowed sinc over 48 samples. A broadcast
// meter's filter (four points over twelve samples) reads a burst of noise,
// whose energy reaches half the sample rate, up to a decibel low; this one
// stays within a fifth of a decibel of a far longer filter.
constexpr int Phases = 8;
constexpr int Taps = 48;
constexpr double KaiserBeta = 6;
constexpr size_t Before = Taps / 2 - 1;  // samples before the one weighed that the filter reads
constexpr size_t After = Taps / 2;       // and after it
// A sample counts in the interpolated points this many samples either side.
constexpr size_t Reach = Taps / 2;

struct Filter {
  std::array<std::array<double, Taps>, Phases> taps{};
  // The most any point can reach, as a multiple of the largest sample the
  // filter reads: sound that stays below the ceiling by that much needs no
  // interpolation.
  double gainBound = 1;
};

Filter makeFilter() {
  Filter f;
  for (size_t p = 1; p < Phases; ++p) {
    const double offset = double(p) / Phases;
    std::array<double, Taps>& taps = f.taps[p];
    double sum = 0;
    for (size_t k = 0; k < Taps; ++k) {
      const double t = double(k) - double(Before) - offset;  // the sample's distance from the point
      const double sinc = std::sin(M_PI * t) / (M_PI * t);
      const double across = t / (Taps / 2);  // -1 to 1 over the filter
      const double window = std::cyl_bessel_i(0.0, KaiserBeta * std::sqrt(std::max(0.0, 1 - across * across))) /
                            std::cyl_bessel_i(0.0, KaiserBeta);
      taps[k] = sinc * window;
      sum += taps[k];
    }
    double reach = 0;
    for (double& tap : taps) {
      tap /= sum;  // a constant stays itself
      reach += std::fabs(tap);
    }
    f.gainBound = std::max(f.gainBound, reach);
  }
  return f;
}

const Filter& interpolation() {
  static const Filter filter = makeFilter();
  return filter;
}

}  // namespace

PeakLimiter::PeakLimiter(int channels, int rate, double ceiling)
    : channels_(std::max(1, channels)),
      ceiling_(ceiling),
      lookAhead_(std::max<size_t>(1, size_t(std::lround(rate * LookAheadSeconds)))),
      release_(std::exp(-1.0 / (ReleaseSeconds * std::max(1, rate)))),
      leading_(lookAhead_ + Reach),
      samples_(size_t(channels_)),
      ramp_(lookAhead_, 1.0),
      rampSum_(double(lookAhead_)),
      out_(size_t(channels_)) {
  // Silence before the start, not handed out, so that the first samples'
  // gains come down on time like any others'. Its first samples lack the
  // history the filter reads: they allow a gain of 1 unmeasured.
  for (auto& channel : samples_) channel.assign(leading_, 0.0f);
  pushed_ = leading_;
  nextPeak_ = windowEnd_ = Before;
}

void PeakLimiter::push(const float* const* planes, size_t count) {
  if (finished_) return;
  for (int ch = 0; ch < channels_; ++ch)
    samples_[size_t(ch)].insert(samples_[size_t(ch)].end(), planes[ch], planes[ch] + count);
  pushed_ += count;
  realSamples_ += count;
  step();
}

void PeakLimiter::finish() {
  if (finished_) return;
  // Silence after the end, not handed out either, lets the last samples be
  // weighed like the others.
  const size_t padding = lookAhead_ + 2 * Reach + Taps;
  for (auto& channel : samples_) channel.insert(channel.end(), padding, 0.0f);
  pushed_ += padding;
  finished_ = true;
  step();
}

double PeakLimiter::truePeakAt(size_t n) const {
  double loudest = 0;
  for (const auto& channel : samples_)
    for (size_t i = n - Before; i <= n + After; ++i) loudest = std::max(loudest, double(std::fabs(channel[i])));
  const Filter& filter = interpolation();
  if (loudest * filter.gainBound <= ceiling_) return loudest;  // no point between can reach the ceiling
  double peak = 0;
  for (const auto& channel : samples_) {
    peak = std::max(peak, double(std::fabs(channel[n])));
    for (size_t p = 1; p < Phases; ++p) {
      double v = 0;
      for (size_t k = 0; k < Taps; ++k) v += filter.taps[p][k] * channel[n - Before + k];
      peak = std::max(peak, std::fabs(v));
    }
  }
  return peak;
}

void PeakLimiter::step() {
  // The gain each sample allows, as far as the samples after it are in.
  while (nextPeak_ + After < pushed_) {
    const double peak = truePeakAt(nextPeak_ - base_);
    double allowed = 1;
    if (peak > ceiling_) {
      const double overDb = 20 * std::log10(peak / ceiling_);
      allowed = ceiling_ / peak * std::pow(10.0, -HeavyRoomDb * std::min(1.0, overDb / HeavyOverDb) / 20);
    }
    measured_.push_back(allowed);
    ++nextPeak_;
  }
  // A sample's gain is held at the least that any peak within its reach,
  // or within the look-ahead after it, allows.
  while (nextGain_ + lookAhead_ + Reach <= nextPeak_ && nextGain_ < pushed_) {
    for (const size_t last = nextGain_ + lookAhead_ + Reach; windowEnd_ < last; ++windowEnd_) {
      const double allowed = measured_.front();
      measured_.pop_front();
      while (!window_.empty() && window_.back().second >= allowed) window_.pop_back();
      window_.emplace_back(windowEnd_, allowed);
    }
    while (!window_.empty() && window_.front().first + Reach < nextGain_) window_.pop_front();
    const double limit = window_.empty() ? 1.0 : window_.front().second;
    // Recovering: the reduction in decibels shrinks by a constant factor.
    double released = held_ >= 1 ? 1.0 : std::pow(held_, release_);
    if (released > 1 - 1e-6) released = 1;
    held_ = std::min(limit, released);
    // The gain applied is the average held gain over the look-ahead: a
    // ramp down to each peak that reaches its held value on time.
    ramp_.push_back(held_);
    rampSum_ += held_;
    if (held_ < 1) ++rampBelowOne_;
    if (ramp_.front() < 1) --rampBelowOne_;
    rampSum_ -= ramp_.front();
    ramp_.pop_front();
    if (rampBelowOne_ == 0) rampSum_ = double(lookAhead_);  // no drift: untouched sound stays exact
    const double gain = rampSum_ / double(lookAhead_);
    if (nextGain_ >= leading_ && nextGain_ < leading_ + realSamples_) {
      for (int ch = 0; ch < channels_; ++ch) {
        const float in = samples_[size_t(ch)][nextGain_ - base_];
        out_[size_t(ch)].push_back(float(in * gain));  // exact at a gain of 1
      }
      ++ready_;
    }
    ++nextGain_;
  }
  // History the filter still needs.
  const size_t keepFrom = std::min(nextGain_, nextPeak_ - Before);
  if (keepFrom > base_) {
    for (auto& channel : samples_) channel.erase(channel.begin(), channel.begin() + long(keepFrom - base_));
    base_ = keepFrom;
  }
}

void PeakLimiter::take(float* const* planes, size_t count) {
  count = std::min(count, ready_);
  for (int ch = 0; ch < channels_; ++ch) {
    auto& channel = out_[size_t(ch)];
    std::copy(channel.begin(), channel.begin() + long(count), planes[ch]);
    channel.erase(channel.begin(), channel.begin() + long(count));
  }
  ready_ -= count;
}

}  // namespace kiru::zentrix
