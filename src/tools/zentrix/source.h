// An opened source file: its streams, length and picture geometry.
#pragma once

#include <string>

#include "tools/av_ptr.h"

namespace kiru::zentrix {

struct Source {
  av::InputPtr format;
  int videoIndex = -1;   // -1: no video (a cover picture does not count)
  int audioIndex = -1;   // -1: no audio
  int alphaIndex = -1;   // the video's transparency as a picture track of its own (AVIF), or -1
  double duration = 0;   // seconds, from the container or measured
  double startTime = 0;  // seconds of the container's first timestamp
  int clockJumps = 0;    // parts joined end to end whose clocks jump (clock_splice.h)
  int rotation = 0;      // clockwise degrees to turn for display: 0, 90, 180, 270
  // Size of the decoded frame after the rotation, and the shape of its pixels.
  int turnedWidth = 0, turnedHeight = 0;
  AVRational turnedSar{1, 1};
  // What a player shows, in square pixels; odd sides stay odd.
  int displayWidth = 0, displayHeight = 0;
  bool interlaced = false;  // the container or codec says so

  AVStream* video() const { return videoIndex >= 0 ? format->streams[videoIndex] : nullptr; }
  AVStream* audio() const { return audioIndex >= 0 ? format->streams[audioIndex] : nullptr; }
  AVStream* alpha() const { return alphaIndex >= 0 ? format->streams[alphaIndex] : nullptr; }
};

// Opens and examines a source. Throws Failure with a plain reason.
Source openSource(const std::string& path);

// Back to the source's first packet.
void rewindSource(Source& s);

// A decoder for one of the source's streams. Throws Failure.
av::CodecPtr openDecoder(const AVStream* st, int threads);

// Rounds to the nearest even number, at least 2.
int evenSide(double v);

}  // namespace kiru::zentrix
