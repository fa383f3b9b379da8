#include "tools/preview/media_input.h"

#include <chrono>
#include <cmath>
#include <cstring>

extern "C" {
#include <libavutil/display.h>
}

namespace kiru::player {
namespace {

std::string libavError(int code) {
  char text[AV_ERROR_MAX_STRING_SIZE] = {};
  av_strerror(code, text, sizeof text);
  return text;
}

// A stream we can decode, or nothing. Cover art is not a video to play.
AVStream* usableStream(AVFormatContext* format, AVMediaType type) {
  const int index = av_find_best_stream(format, type, -1, -1, nullptr, 0);
  if (index < 0) return nullptr;
  AVStream* stream = format->streams[index];
  if (stream->disposition & AV_DISPOSITION_ATTACHED_PIC) return nullptr;
  if (!avcodec_find_decoder(stream->codecpar->codec_id)) return nullptr;
  return stream;
}

}  // namespace

int MediaInput::interrupted(void* self) { return static_cast<MediaInput*>(self)->stopping_.load() ? 1 : 0; }

std::unique_ptr<MediaInput> MediaInput::open(const std::string& path, double startSecond, std::string& error) {
  std::unique_ptr<MediaInput> input(new MediaInput);
  AVFormatContext* raw = avformat_alloc_context();
  if (!raw) {
    error = "out of memory";
    return nullptr;
  }
  raw->interrupt_callback = {&MediaInput::interrupted, input.get()};
  // avformat_open_input frees the context itself when it fails.
  if (int rc = avformat_open_input(&raw, path.c_str(), nullptr, nullptr); rc < 0) {
    error = libavError(rc);
    return nullptr;
  }
  input->format_.reset(raw);
  // libavformat would show any text file as scrolling text art: not a clip.
  if (std::strcmp(raw->iformat->name, "tty") == 0) {
    error = "not a video or sound file";
    return nullptr;
  }
  if (int rc = avformat_find_stream_info(raw, nullptr); rc < 0) {
    error = libavError(rc);
    return nullptr;
  }
  input->audio_ = usableStream(raw, AVMEDIA_TYPE_AUDIO);
  input->video_ = usableStream(raw, AVMEDIA_TYPE_VIDEO);
  if (!input->audio_ && !input->video_) {
    error = "no picture or sound that can be decoded";
    return nullptr;
  }
  for (unsigned i = 0; i < raw->nb_streams; ++i) {
    AVStream* s = raw->streams[i];
    if (s != input->audio_ && s != input->video_) s->discard = AVDISCARD_ALL;
  }
  if (raw->start_time != AV_NOPTS_VALUE) {
    input->origin_ = static_cast<double>(raw->start_time) / AV_TIME_BASE;
  }
  if (startSecond > 0) {
    // To the key frame at or before the start; the decoders skip the rest.
    // A source that cannot seek is read from its beginning instead.
    const auto target = static_cast<int64_t>((input->origin_ + startSecond) * AV_TIME_BASE);
    if (avformat_seek_file(raw, -1, INT64_MIN, target, target, 0) < 0) {
      av_seek_frame(raw, -1, target, AVSEEK_FLAG_BACKWARD);
    }
  }
  return input;
}

MediaInput::~MediaInput() { stop(); }

int MediaInput::videoQuarterTurns() const {
  if (!video_) return 0;
  size_t size = 0;
  const uint8_t* matrix = av_stream_get_side_data(video_, AV_PKT_DATA_DISPLAYMATRIX, &size);
  if (!matrix || size < 9 * sizeof(int32_t)) return 0;
  // The matrix turns the picture counter-clockwise by this angle to show it.
  const double counterClockwise = av_display_rotation_get(reinterpret_cast<const int32_t*>(matrix));
  if (std::isnan(counterClockwise)) return 0;
  const long turns = std::lround(-counterClockwise / 90.0);
  return static_cast<int>(((turns % 4) + 4) % 4);
}

double MediaInput::secondsOf(int64_t timestamp, AVRational timeBase) const {
  return static_cast<double>(timestamp) * av_q2d(timeBase) - origin_;
}

void MediaInput::start(PacketBuffer& buffer) {
  thread_ = std::thread([this, &buffer] { demux(buffer); });
}

void MediaInput::stop() {
  stopping_ = true;
  if (thread_.joinable()) thread_.join();
}

void MediaInput::demux(PacketBuffer& buffer) {
  int retries = 0;
  while (!stopping_) {
    av::PacketPtr packet = av::makePacket();
    const int rc = av_read_frame(format_.get(), packet.get());
    if (rc == AVERROR(EAGAIN) && retries++ < 200) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
      continue;
    }
    if (rc < 0) break;  // the end, or a damaged rest: play what we have
    retries = 0;
    Lane lane;
    if (audio_ && packet->stream_index == audio_->index) {
      lane = Lane::Audio;
    } else if (video_ && packet->stream_index == video_->index) {
      lane = Lane::Video;
    } else {
      continue;
    }
    if (!buffer.push(lane, std::move(packet))) return;
  }
  buffer.finish();
}

}  // namespace kiru::player
