/*
 * Implements the preview player's sound and the playback clock built on it. open() sets up the
 * decoder, and beginOpeningDevice() and finishOpeningDevice() open the SDL device on a worker
 * thread. SDL then calls callback(), which runs fill(): fill pulls packets from the shared
 * PacketBuffer through decodeMore(), append() and the resampler into pending_, lines them up
 * against the timeline counter next_, and writes sound or silence. Each callback then records,
 * under clockMutex_, how far the timeline has got and when. now() turns that record into seconds
 * for the picture, and setPaused() freezes and restarts the clock.
 */
#include "tools/preview/audio_output.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <thread>

namespace kiru::player {
namespace {
// Samples whose timestamp is within this of where the sound stands are
// played as continuous; a larger gap is filled with silence.
constexpr int GapToleranceDivisor = 200;  // 5 ms

// Rounds to the nearest frame; 1.5 s at 48000 Hz gives 72000.
int64_t framesFor(double seconds, int rate) { return std::llround(seconds * rate); }
}  // namespace

AudioOutput::AudioOutput(const MediaInput& input, double startSecond, PacketBuffer& buffer)
    : input_(input),
      stream_(input.audioStream()),
      start_(startSecond),
      buffer_(buffer),
      frozen_(startSecond),
      lastReported_(startSecond) {}

AudioOutput::~AudioOutput() {
  // The opener thread writes into this object, so it is joined before anything is torn down.
  if (opener_.joinable()) opener_.join();
  if (device_) SDL_CloseAudioDevice(device_);
  av_channel_layout_uninit(&resamplerLayout_);
}

bool AudioOutput::open(std::string& error) {
  const AVCodec* decoder = avcodec_find_decoder(stream_->codecpar->codec_id);
  codec_.reset(avcodec_alloc_context3(decoder));
  if (!codec_ || avcodec_parameters_to_context(codec_.get(), stream_->codecpar) < 0) {
    error = "cannot set up the audio decoder";
    return false;
  }
  // Decoded timestamps then stay in the stream's time base, which append() uses to convert
  // best_effort_timestamp.
  codec_->pkt_timebase = stream_->time_base;
  if (avcodec_open2(codec_.get(), decoder, nullptr) < 0) {
    error = "cannot open the audio decoder";
    return false;
  }
  return true;
}

void AudioOutput::beginOpeningDevice() {
  opener_ = std::thread([this] {
    // deviceOpened_ and openError_ are plain fields, read only after finishOpeningDevice joins the
    // thread; settled_ is atomic so deviceSettled() can poll without joining.
    deviceOpened_ = openDevice(openError_);
    settled_ = true;
  });
}

bool AudioOutput::finishOpeningDevice(std::string& error) {
  if (opener_.joinable()) opener_.join();
  error = openError_;
  return deviceOpened_;
}

bool AudioOutput::openDevice(std::string& error) {
  SDL_AudioSpec want{};
  // An unknown rate asks for 48000, other rates are clamped to 8000..192000, and anything beyond
  // mono asks for stereo.
  want.freq = codec_->sample_rate > 0 ? std::clamp(codec_->sample_rate, 8000, 192000) : 48000;
  want.format = AUDIO_S16SYS;
  want.channels = codec_->ch_layout.nb_channels == 1 ? 1 : 2;
  // About 20 ms per callback: short enough for a steady clock.
  want.samples = 256;
  while (want.samples * 2 <= want.freq / 50) want.samples *= 2;
  want.callback = &AudioOutput::callback;
  want.userdata = this;
  // Rate and channel count may differ from the request; the sample format may not, which is
  // checked below.
  const int changes = SDL_AUDIO_ALLOW_FREQUENCY_CHANGE | SDL_AUDIO_ALLOW_CHANNELS_CHANGE;

  SDL_AudioSpec have{};
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) == 0) {
    device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, changes);
    // The subsystem is shut down so the dummy attempt below starts a fresh init.
    if (!device_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
  }
  if (!device_) {
    // No sound device: play silently with the same timing.
    SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, "dummy", SDL_HINT_OVERRIDE);
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) == 0) {
      device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, changes);
    }
  }
  if (!device_) {
    error = SDL_GetError();
    return false;
  }
  const char* driver = SDL_GetCurrentAudioDriver();
  // Decides whether the callback paces itself with holdToWallClock().
  dummy_ = driver && std::strcmp(driver, "dummy") == 0;
  rate_ = have.freq;
  channels_ = std::clamp<int>(have.channels, 1, 2);
  // The channel count must already be 1 or 2 and the format must be signed 16-bit; otherwise the
  // device is closed again.
  if (have.channels != channels_ || have.format != AUDIO_S16SYS) {
    SDL_CloseAudioDevice(device_);
    device_ = 0;
    error = "the sound device wants an unusual format";
    return false;
  }
  bufferFrames_ = have.samples;
  // Starting one buffer ahead makes now(), which subtracts bufferFrames_, report start_ before the
  // first callback.
  handedOut_ = bufferFrames_;
  return true;
}

void AudioOutput::setPaused(bool paused) {
  // Without a device, frozen_ is the position at the last pause and handedAt_ the moment of the
  // last change. A call that changes nothing returns early, so the wall clock is not restarted.
  if (!device_) {
    std::lock_guard lock(clockMutex_);
    if (paused == !running_) return;
    if (paused) frozen_ = wallPositionLocked();
    handedAt_ = Clock::now();
    running_ = !paused;
    return;
  }
  if (paused) {
    // Read before taking clockMutex_, because now() locks it itself.
    const double position = now();
    SDL_PauseAudioDevice(device_, 1);
    std::lock_guard lock(clockMutex_);
    frozen_ = position;
    running_ = false;
    return;
  }
  // Holding the device lock keeps the callback from running while the clock and the pace origin
  // are reset.
  SDL_LockAudioDevice(device_);
  {
    std::lock_guard lock(clockMutex_);
    if (running_) {
      SDL_UnlockAudioDevice(device_);
      return;
    }
    handedAt_ = Clock::now();
    // The counter is rebuilt from frozen_. With start 10 s, frozen 12 s, 48000 Hz and a 512-frame
    // buffer it becomes 96000 + 512, so now() reads 12 s right after resuming.
    handedOut_ = framesFor(frozen_ - start_, rate_) + bufferFrames_;
    // Lowered to the frozen position so the max in now() can't hold a value from before the pause.
    lastReported_ = frozen_;
    running_ = true;
  }
  paceOrigin_ = Clock::now();
  // The dummy pacing measures from this wall time and this timeline frame.
  paceOriginFrame_ = next_;
  SDL_UnlockAudioDevice(device_);
  SDL_PauseAudioDevice(device_, 0);
}

double AudioOutput::wallPositionLocked() const {
  const std::chrono::duration<double> run = Clock::now() - handedAt_;
  return frozen_ + run.count();
}

double AudioOutput::now() const {
  std::lock_guard lock(clockMutex_);
  if (!running_) return frozen_;
  if (!device_) return wallPositionLocked();
  // The newest buffer starts playing when it is handed over; between two
  // callbacks the position runs on with the wall clock, for two buffers at most.
  const double bufferSeconds = static_cast<double>(bufferFrames_) / rate_;
  const std::chrono::duration<double> since = Clock::now() - handedAt_;
  const double run = std::clamp(since.count(), 0.0, 2 * bufferSeconds);
  const double position = start_ + static_cast<double>(handedOut_ - bufferFrames_) / rate_ + run;
  // Keeps the reported position from ever stepping back between calls.
  lastReported_ = std::max(lastReported_, position);
  return lastReported_;
}

void SDLCALL AudioOutput::callback(void* self, Uint8* stream, int length) {
  auto* out = static_cast<AudioOutput*>(self);
  // length is in bytes; 2048 bytes of stereo 16-bit audio make 512 frames.
  const int64_t frames = length / (static_cast<int64_t>(sizeof(int16_t)) * out->channels_);
  out->fill(reinterpret_cast<int16_t*>(stream), frames);
  if (out->dummy_) out->holdToWallClock();
  std::lock_guard lock(out->clockMutex_);
  // next_ already includes the buffer just filled, which is why now() subtracts one buffer.
  out->handedOut_ = out->next_;
  out->handedAt_ = Clock::now();
}

void AudioOutput::holdToWallClock() {
  const std::chrono::duration<double> run = Clock::now() - paceOrigin_;
  const int64_t due = paceOriginFrame_ + framesFor(run.count(), rate_);
  // With a 512-frame buffer: more than 512 frames behind jumps ahead, and more than 1024 ahead
  // sleeps. For example, next_ = due + 2000 waits 1488 frames, about 31 ms at 48000 Hz.
  if (next_ < due - bufferFrames_) {
    // The dummy device is late: skip what it should have played already.
    next_ = due;
  } else if (next_ > due + 2 * bufferFrames_) {
    // Early: wait until this buffer's time has come.
    const double wait = static_cast<double>(next_ - due - bufferFrames_) / rate_;
    std::this_thread::sleep_for(std::chrono::duration<double>(wait));
  }
}

// pending_ holds interleaved samples, so its size is divided by channels_ to count frames.
int64_t AudioOutput::pendingFrames() const { return static_cast<int64_t>(pending_.size()) / channels_ - pendingRead_; }

void AudioOutput::fill(int16_t* out, int64_t frames) {
  const int64_t tolerance = rate_ / GapToleranceDivisor;
  while (frames > 0) {
    const int64_t available = pendingFrames();
    if (available == 0) {
      if (decodeMore()) continue;
      // Nothing decoded in time, or the end: silence, and time goes on.
      std::memset(out, 0, frames * channels_ * sizeof(int16_t));
      next_ += frames;
      return;
    }
    // Frames before next_ overlap sound already played and are dropped.
    if (pendingStart_ < next_) {
      const int64_t late = std::min(available, next_ - pendingStart_);
      pendingRead_ += late;
      pendingStart_ += late;
      continue;
    }
    // A gap larger than the tolerance becomes silence up to the frames' start, at most up to the
    // end of this buffer.
    if (pendingStart_ > next_ + tolerance) {
      const int64_t gap = std::min(frames, pendingStart_ - next_);
      std::memset(out, 0, gap * channels_ * sizeof(int16_t));
      out += gap * channels_;
      frames -= gap;
      next_ += gap;
      continue;
    }
    // Within the tolerance the frames are snapped to next_, so small jitter neither cuts nor pads.
    pendingStart_ = next_;
    const int64_t n = std::min(frames, available);
    std::memcpy(out, pending_.data() + pendingRead_ * channels_, n * channels_ * sizeof(int16_t));
    out += n * channels_;
    frames -= n;
    next_ += n;
    pendingRead_ += n;
    pendingStart_ += n;
  }
}

bool AudioOutput::decodeMore() {
  av::FramePtr frame = av::makeFrame();
  for (;;) {
    // The decoder is drained first; a frame append() rejects is dropped and the next one is tried.
    const int rc = avcodec_receive_frame(codec_.get(), frame.get());
    if (rc == 0) {
      if (append(frame.get())) return true;
      av_frame_unref(frame.get());
      continue;
    }
    // Any other code, including the end after flushing, ends decoding for now; fill() then writes
    // silence.
    if (rc != AVERROR(EAGAIN)) return false;  // the end of the stream
    av::PacketPtr packet;
    switch (buffer_.take(Lane::Audio, packet, false)) {
      case Take::Packet:
        // A damaged packet is skipped; the next one decodes on.
        avcodec_send_packet(codec_.get(), packet.get());
        break;
      case Take::End:
        // The first End sends the null packet that flushes frames the decoder still holds; a
        // second End ends decoding.
        if (flushed_) return false;
        flushed_ = true;
        avcodec_send_packet(codec_.get(), nullptr);
        break;
      case Take::Empty:
      case Take::Aborted:
        return false;
    }
  }
}

bool AudioOutput::matchResampler(const AVFrame* frame) {
  if (resampler_ && frame->sample_rate == resamplerRate_ && frame->format == resamplerFormat_ &&
      av_channel_layout_compare(&frame->ch_layout, &resamplerLayout_) == 0) {
    return true;
  }
  resampler_.reset();
  av_channel_layout_uninit(&resamplerLayout_);
  AVChannelLayout inLayout{};
  // An unspecified order or zero channels is replaced by the default layout for that count, at
  // least one channel.
  if (frame->ch_layout.order == AV_CHANNEL_ORDER_UNSPEC || frame->ch_layout.nb_channels == 0) {
    av_channel_layout_default(&inLayout, std::max(1, frame->ch_layout.nb_channels));
  } else if (av_channel_layout_copy(&inLayout, &frame->ch_layout) < 0) {
    return false;
  }
  AVChannelLayout outLayout{};
  av_channel_layout_default(&outLayout, channels_);
  SwrContext* raw = nullptr;
  const int rc = swr_alloc_set_opts2(&raw, &outLayout, AV_SAMPLE_FMT_S16, rate_, &inLayout,
                                     static_cast<AVSampleFormat>(frame->format), frame->sample_rate, 0, nullptr);
  av_channel_layout_uninit(&outLayout);
  av::SwrPtr resampler(raw);
  if (rc < 0 || swr_init(resampler.get()) < 0) {
    av_channel_layout_uninit(&inLayout);
    return false;
  }
  resampler_ = std::move(resampler);
  resamplerRate_ = frame->sample_rate;
  resamplerFormat_ = frame->format;
  // The frame's own layout is stored, not inLayout, so the comparison above matches the next frame
  // with the same layout.
  av_channel_layout_copy(&resamplerLayout_, &frame->ch_layout);
  av_channel_layout_uninit(&inLayout);
  return true;
}

bool AudioOutput::append(const AVFrame* frame) {
  if (frame->nb_samples <= 0 || frame->sample_rate <= 0 || !matchResampler(frame)) return false;
  if (pendingRead_ > 0) {
    // Used samples are erased before appending so the buffer doesn't keep growing; pendingStart_
    // already names the first unused frame.
    pending_.erase(pending_.begin(), pending_.begin() + pendingRead_ * channels_);
    pendingRead_ = 0;
  }
  const bool fresh = pending_.empty();
  // Samples still inside the resampler come out ahead of this frame, so its start is moved back by
  // that many output frames.
  const int64_t delay = swr_get_delay(resampler_.get(), rate_);
  const int room = swr_get_out_samples(resampler_.get(), frame->nb_samples);
  if (room <= 0) return false;
  const std::size_t before = pending_.size();
  // Grown to the upper bound room, then trimmed to the count actually made.
  pending_.resize(before + static_cast<std::size_t>(room) * channels_);
  auto* target = reinterpret_cast<uint8_t*>(pending_.data() + before);
  const int made = swr_convert(resampler_.get(), &target, room, const_cast<const uint8_t**>(frame->extended_data),
                               frame->nb_samples);
  pending_.resize(before + static_cast<std::size_t>(std::max(made, 0)) * channels_);
  if (made <= 0) return false;
  if (fresh) {
    // A new run of sound starts where its timestamp says; one that follows
    // straight on from queued sound just continues it.
    if (frame->best_effort_timestamp != AV_NOPTS_VALUE) {
      const double pts = input_.secondsOf(frame->best_effort_timestamp, stream_->time_base);
      // With pts 12.5 s, start 10 s and 48000 Hz, the run starts at frame 120000 minus the delay.
      pendingStart_ = framesFor(pts - start_, rate_) - delay;
    } else {
      pendingStart_ = next_;
    }
  }
  return true;
}

}  // namespace kiru::player
