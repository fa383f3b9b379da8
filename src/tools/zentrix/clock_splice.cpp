#include "clock_splice.h"

#include <algorithm>
#include <cmath>

namespace kiru::zentrix {

ClockSplice::ClockSplice(const AVFormatContext* fc, const std::vector<int>& streams, bool fromStart)
    : enabled_(fc->iformat && (fc->iformat->flags & AVFMT_TS_DISCONT)) {
  for (int index : streams) {
    if (index < 0) continue;
    const AVStream* st = fc->streams[index];
    Track k;
    k.index = index;
    k.timeBase = st->time_base;
    // Transport streams often leave a picture's duration out: one frame.
    k.picture = st->codecpar->codec_type == AVMEDIA_TYPE_VIDEO;
    k.awaitsKey = !fromStart;
    if (k.picture && st->avg_frame_rate.num > 0 && st->avg_frame_rate.den > 0)
      k.frameTime = 1 / av_q2d(st->avg_frame_rate);
    tracks_.push_back(k);
  }
}

double ClockSplice::nextPartStart(const Track& jumped) const {
  double start = 0;
  for (const Track& k : tracks_) {
    if (!k.seen) continue;
    const bool mayHoldBack = &k != &jumped && k.part == jumped.part;
    start = std::max(start, k.end + (mayHoldBack ? k.lastDuration : 0.0));
  }
  return start;
}

void ClockSplice::place(AVPacket* pkt) {
  auto it = std::find_if(tracks_.begin(), tracks_.end(), [&](const Track& k) { return k.index == pkt->stream_index; });
  if (it == tracks_.end()) return;
  Track& k = *it;
  const int64_t clock = pkt->dts != AV_NOPTS_VALUE ? pkt->dts : pkt->pts;
  if (clock == AV_NOPTS_VALUE) return;
  const double unit = av_q2d(k.timeBase);
  if (enabled_ && k.seen) {
    const double step = double(clock - k.lastDts) * unit;
    if (step < -BackwardJump || step > ForwardJump) {
      // The first stream to meet the jump fixes where the new part begins;
      // the others follow it there, so the parts keep their own sync.
      if (k.part + 1 == offsets_.size()) {
        const int64_t first = pkt->pts != AV_NOPTS_VALUE ? pkt->pts : clock;
        offsets_.push_back(nextPartStart(k) - double(first) * unit);
      }
      ++k.part;
      k.partFirst = HUGE_VAL;
      k.partPictures = 0;
      k.awaitsKey = false;
    }
  }
  k.seen = true;
  k.lastDts = clock;
  const int64_t shift = std::llround(offsets_[k.part] / unit);
  if (pkt->pts != AV_NOPTS_VALUE) pkt->pts += shift;
  if (pkt->dts != AV_NOPTS_VALUE) pkt->dts += shift;
  const double duration = pkt->duration > 0 ? double(pkt->duration) * unit : k.frameTime;
  if (duration > 0) k.lastDuration = duration;
  const int64_t shown = pkt->pts != AV_NOPTS_VALUE ? pkt->pts : pkt->dts;
  k.end = std::max(k.end, double(shown) * unit + duration);
  // A reading that begins within a part counts from a key picture with a
  // time: no picture after it is shown before the earliest time from there on.
  if (k.picture && k.awaitsKey && (pkt->flags & AV_PKT_FLAG_KEY) && pkt->pts != AV_NOPTS_VALUE) k.awaitsKey = false;
  if (k.picture && !k.awaitsKey && k.partPictures >= 0) {
    k.partFirst = std::min(k.partFirst, double(shown) * unit);
    k.partPictures = pkt->duration > 0 ? k.partPictures + duration : -1;
    if (k.partPictures > 0) k.end = std::max(k.end, k.partFirst + k.partPictures);
  }
  end_ = std::max(end_, k.end);
}

bool clockLooksContinuous(const std::vector<ClockSample>& samples) {
  std::vector<double> pace;  // seconds per byte between neighbours
  for (size_t i = 1; i < samples.size(); ++i) {
    const double step = samples[i].seconds - samples[i - 1].seconds;
    const int64_t bytes = samples[i].byte - samples[i - 1].byte;
    if (step < -ClockSplice::BackwardJump) return false;
    if (step > 0 && bytes > 0) pace.push_back(step / double(bytes));
  }
  if (pace.empty()) return true;
  std::nth_element(pace.begin(), pace.begin() + pace.size() / 2, pace.end());
  const double middle = pace[pace.size() / 2];
  // A rate that varies fourfold between quiet and busy scenes is common.
  constexpr double RateSpread = 4;
  for (size_t i = 1; i < samples.size(); ++i) {
    const double step = samples[i].seconds - samples[i - 1].seconds;
    const double bytes = double(samples[i].byte - samples[i - 1].byte);
    if (step > ClockSplice::ForwardJump + RateSpread * middle * bytes) return false;
  }
  return true;
}

}  // namespace kiru::zentrix
