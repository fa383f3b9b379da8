/*
 * Wraps one libavformat output: the constructor picks the container, addStream copies each opened
 * encoder's settings into a new stream, open points the output at the partial file and writes the
 * header, encode drains an encoder into interleaved packets, and finish writes the trailer and
 * closes the file. The header written by open covers the streams added before it. The byte, frame
 * and seconds counters are shared between encode, which may run on several threads, and
 * reportProgress under the writing_ mutex. Write errors come both from return codes and from the
 * I/O context's lasting error, and become Failure messages through writeProblem.
 */
#include "muxer.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <new>

#include "console.h"
#include "tools/tool_contract.h"
#include "watchdog.h"

namespace kiru::zentrix {

Muxer::Muxer(const std::string& path, const std::string& formatName) {
  // A given format name wins; otherwise libavformat guesses from the path's extension, so
  // "out.mkv" picks Matroska.
  const AVOutputFormat* fmt = formatName.empty() ? av_guess_format(nullptr, path.c_str(), nullptr)
                                                 : av_guess_format(formatName.c_str(), nullptr, nullptr);
  if (!fmt) throw Failure{"Unknown output type: the output name has no known extension"};
  AVFormatContext* raw = nullptr;
  // The path here is only provisional; open replaces the url with the partial file's path.
  if (avformat_alloc_output_context2(&raw, fmt, nullptr, path.c_str()) < 0 || !raw)
    throw Failure{"Could not prepare the output"};
  context_.reset(raw);
  // The libraries ask this before every read and write of the output, also
  // while they rewrite the whole file to put its index at the front: each
  // transfer is headway, however slow the disk.
  context_->interrupt_callback = {[](void*) {
                                    watchdogBeat();
                                    // Returning 0 never interrupts anything; the callback exists
                                    // only to beat the watchdog.
                                    return 0;
                                  },
                                  nullptr};
}

bool Muxer::isPicture() const {
  const char* name = context_->oformat->name;
  // These are libavformat's still-image muxers; open asks them to keep rewriting one file.
  return std::strcmp(name, "image2") == 0 || std::strcmp(name, "image2pipe") == 0;
}

int Muxer::addStream(AVCodecContext* encoder) {
  AVStream* st = avformat_new_stream(context_.get(), nullptr);
  // Copying parameters needs an encoder that is already opened; a null stream or a failed copy
  // throws Failure.
  if (!st || avcodec_parameters_from_context(st->codecpar, encoder) < 0) throw Failure{"Could not prepare the output"};
  // This is only a hint; writing the header may change the stream's time base, which is why encode
  // rescales every packet.
  st->time_base = encoder->time_base;
  if (encoder->codec_type == AVMEDIA_TYPE_VIDEO) {
    st->sample_aspect_ratio = encoder->sample_aspect_ratio;
    st->avg_frame_rate = encoder->framerate;
  }
  return st->index;
}

void Muxer::open(OutputFile& file) {
  AVFormatContext* oc = context_.get();
  av_freep(&oc->url);
  // Writing goes to the partial file, never directly to the final name.
  oc->url = av_strdup(file.writingPath().c_str());
  if (!oc->url) throw std::bad_alloc();
  // Formats with AVFMT_NOFILE do their own I/O and leave pb null, so checkWrite and finish test pb
  // first.
  if (!(oc->oformat->flags & AVFMT_NOFILE)) {
    const int err = avio_open2(&oc->pb, oc->url, AVIO_FLAG_WRITE, &oc->interrupt_callback, nullptr);
    if (err < 0) throw Failure{writeProblem(err)};
  }
  AVDictionary* opts = nullptr;
  // The index at the front lets players start at once.
  const std::string name = oc->oformat->name;
  if (name == "mp4" || name == "mov" || name == "ipod" || name == "3gp" || name == "3g2")
    av_dict_set(&opts, "movflags", "+faststart", 0);
  if (isPicture()) av_dict_set(&opts, "update", "1", 0);
  av_dict_set(&oc->metadata, "encoder", nullptr, 0);
  const int err = avformat_write_header(oc, &opts);
  // The header call removes the options it used; the leftovers are freed here.
  av_dict_free(&opts);
  if (err < 0)
    throw Failure{err == AVERROR(ENOSPC) || err == AVERROR(EIO) ? writeProblem(err)
                                                                : "Could not write the output with these settings"};
  // A buffered write may fail without an error return; this reads the lasting error on pb.
  checkWrite(0);
  lastReport_ = std::chrono::steady_clock::now();
}

void Muxer::checkWrite(int err) {
  // A non-negative result can hide an earlier write failure kept in pb->error, which then wins.
  if (err >= 0 && context_->pb && context_->pb->error < 0) err = context_->pb->error;
  if (err < 0) throw Failure{writeProblem(err)};
}

int Muxer::encode(int stream, AVCodecContext* encoder, AVFrame* frame) {
  // On a flush (null frame) a refusal, such as an encoder already flushed, is ignored and the loop
  // only drains.
  if (avcodec_send_frame(encoder, frame) < 0 && frame) throw Failure{"Could not encode a frame"};
  AVStream* st = context_->streams[stream];
  av::PacketPtr packet = av::makePacket();
  int written = 0;
  for (;;) {
    const int r = avcodec_receive_packet(encoder, packet.get());
    // EAGAIN means the encoder wants more input, EOF that a flush is complete; neither is an
    // error.
    if (r == AVERROR(EAGAIN) || r == AVERROR_EOF) break;
    if (r < 0) throw Failure{"Could not encode a frame"};
    watchdogBeat();
    const bool video = encoder->codec_type == AVMEDIA_TYPE_VIDEO;
    // Video time bases are one frame; some encoders leave the duration out.
    if (packet->duration <= 0 && video) packet->duration = 1;
    // For example, pts 3 in 1/25 becomes 1536 in a 1/12800 stream base.
    av_packet_rescale_ts(packet.get(), encoder->time_base, st->time_base);
    packet->stream_index = stream;
    // The lock covers the counters and the write, so packets from different threads go out one at
    // a time.
    std::lock_guard lock(writing_);
    bytes_[video ? 0 : 1] += packet->size;
    if (video) ++frames_;
    // The end of the latest packet: pts 1536 plus duration 512 in 1/12800 gives 0.16 s. The
    // maximum is kept because pts need not rise packet by packet.
    if (packet->pts != AV_NOPTS_VALUE)
      seconds_ = std::max(seconds_, (packet->pts + packet->duration) * av_q2d(st->time_base));
    // The write takes the packet's data and leaves it blank, so the same packet is reused for the
    // next receive.
    checkWrite(av_interleaved_write_frame(context_.get(), packet.get()));
    ++written;
  }
  return written;
}

void Muxer::finish() {
  checkWrite(av_write_trailer(context_.get()));
  // Flushing first lets a buffered write error surface through checkWrite(0) before the close.
  if (context_->pb && !(context_->oformat->flags & AVFMT_NOFILE)) {
    avio_flush(context_->pb);
    checkWrite(0);
    checkWrite(avio_closep(&context_->pb));
  }
}

void Muxer::reportProgress(bool force) {
  std::lock_guard lock(writing_);
  const auto now = std::chrono::steady_clock::now();
  // Without force, a call 300 ms after the last report returns at once.
  if (!force && now - lastReport_ < std::chrono::milliseconds(500)) return;
  lastReport_ = now;
  // For example, 250000 bytes over 10 s is 2000 kilobits, shown as 200.0kbits/s.
  const double kbits = (bytes_[0] + bytes_[1]) * 8 / 1000.0;
  // The main window reads the time and the rate by these words.
  static const std::string format = "frame=%lld size=%.0fkB " + std::string(kiru::tools::ProgressTimeTag) + "%.2f " +
                                    std::string(kiru::tools::ProgressRateTag) + "=%.1fkbits/s";
  char line[160];
  std::snprintf(line, sizeof line, format.c_str(), (long long)frames_, (bytes_[0] + bytes_[1]) / 1024.0, seconds_,
                seconds_ > 0 ? kbits / seconds_ : 0.0);
  say(line);
}

std::string Muxer::summary() const {
  // The main window takes the summary's word as the sign of success.
  static const std::string format =
      "video:%.0fkB audio:%.0fkB " + std::string(kiru::tools::SuccessWord) + " headers:%.0fkB";
  char line[200];
  // Only payload is counted, so the headers figure is always 0.
  std::snprintf(line, sizeof line, format.c_str(), bytes_[0] / 1024.0, bytes_[1] / 1024.0, 0.0);
  return line;
}

}  // namespace kiru::zentrix
