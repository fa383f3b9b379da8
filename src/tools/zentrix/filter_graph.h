// A filter chain between one buffer source and one buffer sink.
#pragma once

#include <string>

#include "tools/av_ptr.h"

namespace kiru::zentrix {

class FilterGraph {
 public:
  // sourceArgs: the buffer/abuffer arguments; chain: the filters between.
  // Throws Failure when the chain cannot be set up.
  FilterGraph(bool video, const std::string& sourceArgs, const std::string& chain, int threads);

  // Frames in; the graph takes the frame's data (the frame is left blank).
  void push(AVFrame* frame);
  // End of input at pts (in the source's time base).
  void close(int64_t pts);
  // Next output frame; false when none is ready.
  bool pull(AVFrame* frame);
  AVRational outputTimeBase() const;

 private:
  av::GraphPtr graph_;
  AVFilterContext* source_ = nullptr;
  AVFilterContext* sink_ = nullptr;
};

}  // namespace kiru::zentrix
