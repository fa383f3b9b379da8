/*
 * Builds a libavfilter graph from a buffer source labelled "in" through the parsed chain to a
 * buffer sink labelled "out", configured once in the constructor. Decoded frames go in with
 * push(), close() ends the input, and pull() is then called until it returns false.
 */
#include "filter_graph.h"

#include "console.h"

extern "C" {
#include <libavfilter/buffersink.h>
#include <libavfilter/buffersrc.h>
}

namespace kiru::zentrix {

namespace {

struct InOutFreer {
  void operator()(AVFilterInOut* io) const { avfilter_inout_free(&io); }
};
using InOutPtr = std::unique_ptr<AVFilterInOut, InOutFreer>;

}  // namespace

FilterGraph::FilterGraph(bool video, const std::string& sourceArgs, const std::string& chain, int threads)
    : graph_(avfilter_graph_alloc()) {
  const Failure broken{"Could not set up the picture or sound steps for this source"};
  if (!graph_) throw broken;
  graph_->nb_threads = threads;
  const AVFilter* src = avfilter_get_by_name(video ? "buffer" : "abuffer");
  const AVFilter* sink = avfilter_get_by_name(video ? "buffersink" : "abuffersink");
  if (avfilter_graph_create_filter(&source_, src, "in", sourceArgs.c_str(), nullptr, graph_.get()) < 0 ||
      avfilter_graph_create_filter(&sink_, sink, "out", nullptr, nullptr, graph_.get()) < 0)
    throw broken;
  InOutPtr outputs(avfilter_inout_alloc()), inputs(avfilter_inout_alloc());
  if (!outputs || !inputs) throw broken;
  outputs->name = av_strdup("in");
  outputs->filter_ctx = source_;
  inputs->name = av_strdup("out");
  inputs->filter_ctx = sink_;
  // avfilter_graph_parse_ptr takes these lists and may leave unlinked entries in them, so they are
  // released to raw pointers and freed after parsing, whether it succeeded or not.
  AVFilterInOut* in = inputs.release();
  AVFilterInOut* out = outputs.release();
  const int parsed = avfilter_graph_parse_ptr(graph_.get(), chain.c_str(), &in, &out, nullptr);
  avfilter_inout_free(&in);
  avfilter_inout_free(&out);
  if (parsed < 0 || avfilter_graph_config(graph_.get(), nullptr) < 0) throw broken;
}

void FilterGraph::push(AVFrame* frame) {
  // KEEP_REF makes the source take its own reference, so the caller's frame can be unreferenced
  // here and reused blank.
  if (av_buffersrc_add_frame_flags(source_, frame, AV_BUFFERSRC_FLAG_KEEP_REF) < 0)
    throw Failure{"Could not pass a decoded frame to the picture or sound steps"};
  av_frame_unref(frame);
}

// PUSH sends the buffered frames through the graph at once, so pull() can drain them straight
// after.
void FilterGraph::close(int64_t pts) { av_buffersrc_close(source_, pts, AV_BUFFERSRC_FLAG_PUSH); }

bool FilterGraph::pull(AVFrame* frame) { return av_buffersink_get_frame(sink_, frame) >= 0; }

AVRational FilterGraph::outputTimeBase() const { return av_buffersink_get_time_base(sink_); }

}  // namespace kiru::zentrix
