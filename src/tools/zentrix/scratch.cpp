/*
 * Writes a probe's output: the source's first decoded picture, else its first sound frame, encoded
 * once. writeScratch picks a stream the output format can carry, decodes one frame with
 * firstFrame, and converts it with toPicture or toSound. It then encodes that frame at time 0,
 * drains the encoder and finishes the muxer.
 */
#include "scratch.h"

#include "console.h"
#include "encoders.h"
#include "muxer.h"
#include "output_file.h"
#include "watchdog.h"

extern "C" {
#include <libavutil/samplefmt.h>
}

namespace kiru::zentrix {

namespace {

// Decodes the stream's first frame; false when there is none.
bool firstFrame(Source& s, AVStream* in, AVCodecContext* dec, AVFrame* frame) {
  av::PacketPtr pkt = av::makePacket();
  while (av_read_frame(s.format.get(), pkt.get()) >= 0) {
    watchdogBeat();
    const bool ours = pkt->stream_index == in->index;
    if (ours) avcodec_send_packet(dec, pkt.get());
    av_packet_unref(pkt.get());
    // Returns at the decoder's first frame; packets of other streams are dropped.
    if (ours && avcodec_receive_frame(dec, frame) == 0) return true;
  }
  // A decoder may still hold frames at the end of input; the null packet drains it for one last
  // try.
  avcodec_send_packet(dec, nullptr);
  return avcodec_receive_frame(dec, frame) == 0;
}

void toPicture(const AVFrame* from, AVFrame* to, const AVCodecContext* enc) {
  to->format = enc->pix_fmt;
  to->width = enc->width;
  to->height = enc->height;
  av::SwsPtr sws(sws_getContext(from->width, from->height, AVPixelFormat(from->format), to->width, to->height,
                                enc->pix_fmt, SWS_BICUBIC, nullptr, nullptr, nullptr));
  if (!sws || av_frame_get_buffer(to, 0) < 0) throw Failure{"Unable to read the source's pictures"};
  sws_scale(sws.get(), from->data, from->linesize, 0, from->height, to->data, to->linesize);
}

void toSound(const AVFrame* from, AVFrame* to, const AVCodecContext* enc) {
  to->format = enc->sample_fmt;
  to->sample_rate = enc->sample_rate;
  av_channel_layout_copy(&to->ch_layout, &enc->ch_layout);
  // An encoder reporting frame_size 0 gets 1024 samples.
  to->nb_samples = enc->frame_size > 0 ? enc->frame_size : 1024;
  SwrContext* raw = nullptr;
  AVChannelLayout outLayout{}, inLayout{};
  av_channel_layout_copy(&outLayout, &enc->ch_layout);
  av_channel_layout_copy(&inLayout, &from->ch_layout);
  swr_alloc_set_opts2(&raw, &outLayout, enc->sample_fmt, enc->sample_rate, &inLayout, AVSampleFormat(from->format),
                      from->sample_rate, 0, nullptr);
  av_channel_layout_uninit(&outLayout);
  av_channel_layout_uninit(&inLayout);
  av::SwrPtr swr(raw);
  if (!swr || swr_init(raw) < 0 || av_frame_get_buffer(to, 0) < 0) throw Failure{"Unable to read the source's sound"};
  // The frame is made silent first, so whatever swr_convert does not deliver stays silent; the
  // frame is still sent at its full length.
  av_samples_set_silence(to->extended_data, 0, to->nb_samples, to->ch_layout.nb_channels, enc->sample_fmt);
  swr_convert(raw, to->extended_data, to->nb_samples, const_cast<const uint8_t**>(from->extended_data),
              from->nb_samples);
}

}  // namespace

bool isProbe(const Request& r) {
  // Bit rates, channels, sample rate, quality and threads are not checked.
  return r.length && *r.length <= 0.01 && r.start == 0 && r.format.empty() && r.videoCodec.empty() &&
         r.audioCodec.empty() && !r.size && !r.frameRate && !r.crop.any() && !r.pad.any() && r.volume == 100;
}

void writeScratch(const Request& r, Source& s) {
  OutputFile file(r.output, r.input, r.overwrite);
  Muxer muxer(r.output, r.format);
  const AVOutputFormat* fmt = muxer.format();
  // An audio-only container on a video source takes the sound.
  const bool video = s.video() && fmt->video_codec != AV_CODEC_ID_NONE;
  if (!video && !(s.audio() && fmt->audio_codec != AV_CODEC_ID_NONE))
    throw Failure{"Incorrect output type for this source"};
  AVStream* in = video ? s.video() : s.audio();
  av::CodecPtr dec = openDecoder(in, 1);
  av::CodecPtr enc =
      video ? openVideoEncoder(r, fmt, {evenSide(s.displayWidth), evenSide(s.displayHeight), outputFrameRate(r, in)})
            : openAudioEncoder(r, fmt, *in->codecpar);
  const int index = muxer.addStream(enc.get());
  muxer.open(file);
  av::FramePtr frame = av::makeFrame(), out = av::makeFrame();
  if (!firstFrame(s, in, dec.get(), frame.get()))
    throw Failure{video ? "Unable to decode any picture from the source"
                        : "Unable to decode any sound from the source"};
  if (video)
    toPicture(frame.get(), out.get(), enc.get());
  else
    toSound(frame.get(), out.get(), enc.get());
  out->pts = 0;
  muxer.encode(index, enc.get(), out.get());
  muxer.encode(index, enc.get(), nullptr);
  muxer.finish();
  // Reached only after finish, so every Failure above comes before this.
  file.keep();
  muxer.reportProgress(true);
  say(muxer.summary());
}

}  // namespace kiru::zentrix
