// Transport and program streams joined end to end (recorder segments and
// camera clips put together with cat) carry a clock that jumps where one
// part ends and the next begins: back to where the next part's recorder
// started it, or far ahead. Such a jump is a splice, not a pause: each part
// goes on where the one before ended, so the length is the sum of the parts
// and no gap is filled with a frozen picture and silence.
#pragma once

#include <cmath>
#include <cstdint>
#include <vector>

extern "C" {
#include <libavformat/avformat.h>
}

namespace kiru::zentrix {

class ClockSplice {
 public:
  // A clock that steps back more than this, or ahead by more than
  // ForwardJump, between two packets of one stream has jumped; within one
  // clock a stream's packets follow each other by fractions of a second.
  static constexpr double BackwardJump = 1.0;
  static constexpr double ForwardJump = 10.0;

  // Follows the given streams of a source (-1 entries are skipped). Only
  // containers whose clock may jump are spliced; others pass unchanged.
  // fromStart: the packets come from the source's first on, so the first
  // part's pictures are all seen.
  ClockSplice(const AVFormatContext* fc, const std::vector<int>& streams, bool fromStart = true);

  // Moves the packet's timestamps onto the joined time line, in place.
  void place(AVPacket* pkt);

  // How many jumps were joined so far.
  int splices() const { return int(offsets_.size()) - 1; }
  // The end of the latest packet placed, in seconds of the joined time line.
  double end() const { return end_; }

 private:
  struct Track {
    int index = -1;
    AVRational timeBase{1, 1};
    double frameTime = 0;  // a picture's duration where packets leave it out
    bool seen = false;
    int64_t lastDts = 0;      // the clock's own reading, in timeBase
    double lastDuration = 0;  // seconds
    double end = 0;           // end of its latest packet on the joined line, seconds
    size_t part = 0;          // which part of the source it is in
    // Pictures of one part follow each other without a gap, while a picture
    // sent ahead of those shown before it may carry no time (MPEG's reference
    // pictures): a part lasts at least its pictures' durations from its
    // earliest. Unknown once a packet leaves its duration out.
    bool picture = false;
    bool awaitsKey = false;       // the reading began within the part: counting starts at a key picture
    double partFirst = HUGE_VAL;  // earliest time of the part's pictures, joined line, seconds
    double partPictures = 0;      // durations of the part's pictures so far, seconds; < 0 unknown
  };
  // Where a new part begins: after the end of every stream so far, leaving
  // room for another stream's last packet of the old part, which the reader
  // may still hold back until it sees that stream's next packet.
  double nextPartStart(const Track& jumped) const;

  bool enabled_ = false;
  std::vector<Track> tracks_;
  std::vector<double> offsets_{0.0};  // seconds added to each part's clock
  double end_ = 0;
};

// Where a stream's clock stood at a byte position of the file.
struct ClockSample {
  int64_t byte = 0;
  double seconds = 0;
};

// Whether readings taken across a file, in byte order, can come from one
// clock: none steps back, and none runs further ahead than the file's own
// pace (the middle of its seconds per byte, with room for a varying rate)
// plus a jump's threshold allows.
bool clockLooksContinuous(const std::vector<ClockSample>& samples);

}  // namespace kiru::zentrix
