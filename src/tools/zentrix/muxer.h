// The output container: its streams, the encoders that feed them, and the
// progress lines.
#pragma once

#include <chrono>
#include <mutex>
#include <string>

#include "output_file.h"
#include "tools/av_ptr.h"

namespace kiru::zentrix {

class Muxer {
 public:
  // Chooses the container by format name (-f) or else by the output's
  // extension. Throws Failure for an unknown one.
  Muxer(const std::string& path, const std::string& formatName);

  const AVOutputFormat* format() const { return context_->oformat; }
  bool isPicture() const;  // a still-image output such as BMP

  // Adds a stream fed by an opened encoder; returns its index.
  int addStream(AVCodecContext* encoder);
  // Creates the file and writes the header. Throws Failure.
  void open(OutputFile& file);
  // Sends a frame (nullptr: flush) to the encoder of a stream and writes
  // what comes out. Returns the number of packets written. Streams may be
  // encoded on different threads; writing is one at a time.
  int encode(int stream, AVCodecContext* encoder, AVFrame* frame);
  // Finishes the file. Throws Failure.
  void finish();

  // "time=... bitrate=..." at most every half second (force: now).
  void reportProgress(bool force);
  // The final line of a successful run.
  std::string summary() const;
  double writtenSeconds() const { return seconds_; }

 private:
  void checkWrite(int err);

  av::OutputPtr context_;
  std::mutex writing_;
  int64_t bytes_[2] = {0, 0};  // video, audio payload
  double seconds_ = 0;
  int64_t frames_ = 0;
  std::chrono::steady_clock::time_point lastReport_{};
};

}  // namespace kiru::zentrix
