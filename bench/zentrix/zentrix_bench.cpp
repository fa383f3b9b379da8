// The encoder tool's figures, as medians of several runs:
// - the reference job: a 60 s 720x576 25 fps H.264 (about 3 Mbit/s) + AAC
//   source to MPEG-4 320x240 1200 kbps + AAC 128 kbps 44.1 kHz stereo in
//   MP4: wall time, CPU time, peak resident size, how busy it keeps two
//   cores (wall against CPU/2) and its CPU against decoding the same source
//   alone with the same decoder settings, and how many cores decoding alone
//   keeps busy;
// - 20 s of the same source to 704x576 at 256 kbps, where encoding is the
//   larger part: wall and CPU time and the video's bit rate;
// - a probe of the same source;
// - an exact start an hour into a one-hour MPEG transport stream (no index)
//   against the same job from the start.
// Usage: zentrix_bench [runs (default 5)] [probes (default 15)] [tool folder (default: the build's)]
#include <time.h>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "e2e/tools/zentrix/media_check.h"
#include "e2e/tools/zentrix/tool_process.h"
#include "tools/av_ptr.h"
#include "tools/tool_contract.h"
#include "tools/zentrix/task_thread.h"

extern "C" {
#include <libavutil/cpu.h>
}

using kiru::test::ProgramResult;
using kiru::test::runProgram;
namespace av = kiru::av;

namespace {

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  const size_t n = v.size();
  return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

ProgramResult runChecked(const std::vector<std::string>& argv, int timeout = 600) {
  ProgramResult r = runProgram(argv, timeout);
  if (r.exitCode != 0) {
    std::fprintf(stderr, "failed: %s\n%s\n", argv[0].c_str(), r.output.c_str());
    std::exit(1);
  }
  return r;
}

double processCpuSeconds() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

struct Cost {
  double wall = 0, cpu = 0;
};

// Decodes every picture and sound frame of the source as the tool's
// conversion does (frame and slice threads for the pictures); returns the
// seconds it took and the CPU seconds it used.
Cost decodeAlone(const std::string& source, int threads) {
  AVFormatContext* raw = nullptr;
  if (avformat_open_input(&raw, source.c_str(), nullptr, nullptr) < 0) std::exit(1);
  av::InputPtr input(raw);
  avformat_find_stream_info(raw, nullptr);
  std::vector<av::CodecPtr> decoders(raw->nb_streams);
  for (unsigned i = 0; i < raw->nb_streams; ++i) {
    const AVCodecParameters* par = raw->streams[i]->codecpar;
    const AVCodec* codec = avcodec_find_decoder(par->codec_id);
    if (!codec) continue;
    decoders[i].reset(avcodec_alloc_context3(codec));
    avcodec_parameters_to_context(decoders[i].get(), par);
    decoders[i]->pkt_timebase = raw->streams[i]->time_base;
    const bool video = par->codec_type == AVMEDIA_TYPE_VIDEO;
    decoders[i]->thread_count = video ? threads : 1;
    decoders[i]->thread_type = FF_THREAD_FRAME | FF_THREAD_SLICE;
    if (avcodec_open2(decoders[i].get(), codec, nullptr) < 0) decoders[i].reset();
  }
  const double started = processCpuSeconds();
  const auto wallStarted = std::chrono::steady_clock::now();
  av::PacketPtr pkt = av::makePacket();
  av::FramePtr frame = av::makeFrame();
  auto receive = [&](AVCodecContext* d) {
    while (avcodec_receive_frame(d, frame.get()) == 0) av_frame_unref(frame.get());
  };
  while (av_read_frame(raw, pkt.get()) >= 0) {
    if (AVCodecContext* d = decoders[size_t(pkt->stream_index)].get()) {
      avcodec_send_packet(d, pkt.get());
      receive(d);
    }
    av_packet_unref(pkt.get());
  }
  for (av::CodecPtr& d : decoders)
    if (d) {
      avcodec_send_packet(d.get(), nullptr);
      receive(d.get());
    }
  return {std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStarted).count(),
          processCpuSeconds() - started};
}

std::vector<std::string> job(const std::string& tool, const std::string& source, const std::string& start,
                             const std::string& length, const std::string& output, const std::string& size = "320*240",
                             const std::string& rate = "1200k") {
  return {tool,      std::string(kiru::tools::GuardToken),
          "-y",      "-i",
          source,    "-ss",
          start,     "-t",
          length,    "-vcodec",
          "mpeg4",   "-b",
          rate,      "-acodec",
          "libfaac", "-ac",
          "2",       "-ar",
          "44100",   "-ab",
          "128k",    "-qscale",
          "6",       "-threads",
          "3",       "-s",
          size,      "-vol",
          "100",     output};
}

std::string made(const std::string& path, const std::vector<std::string>& options) {
  if (std::filesystem::exists(path)) return path;
  std::printf("making %s ...\n", path.c_str());
  std::fflush(stdout);
  std::vector<std::string> argv = {KIRU_TEST_BIN "/mediagen"};
  argv.insert(argv.end(), options.begin(), options.end());
  const std::filesystem::path p(path), part = p.parent_path() / ("making-" + p.filename().string());
  argv.push_back(part);
  runChecked(argv, 3600);
  std::filesystem::rename(part, p);
  return path;
}

}  // namespace

int main(int argc, char** argv) {
  const int runs = argc > 1 ? std::atoi(argv[1]) : 5;
  const int probes = argc > 2 ? std::atoi(argv[2]) : 15;
  const std::string tool = std::string(argc > 3 ? argv[3] : KIRU_APPDIR) + "/zentrix";
  const std::string dir = KIRU_BENCH_DIR;
  std::filesystem::create_directories(dir);
  av_log_set_level(AV_LOG_QUIET);
  const std::string source =
      made(dir + "/reference-60s-720x576-3M-pan.mp4",
           {"--duration", "60", "--size", "720x576", "--rate", "25", "--pan", "--vbitrate", "3000", "--acodec", "aac"});
  const std::string output = dir + "/reference-out.mp4";

  std::vector<double> wall, cpu, peak, busy, decodeWall, decodeCpu;
  for (int i = 0; i < runs; ++i) {
    const ProgramResult r = runChecked(job(tool, source, "00:00:00", "00:01:00", output));
    wall.push_back(r.wallSeconds);
    cpu.push_back(r.cpuSeconds);
    peak.push_back(r.peakKib / 1024.0);
    busy.push_back(r.wallSeconds / (r.cpuSeconds / 2));
    const Cost decoding = decodeAlone(source, kiru::zentrix::shareCores(3, av_cpu_count(), 720, 576).decoding);
    decodeWall.push_back(decoding.wall);
    decodeCpu.push_back(decoding.cpu);
    std::printf(
        "run %d: wall %.2f s, cpu %.2f s, peak %.1f MiB, wall/(cpu/2) %.2f, decoding alone %.2f s wall, %.2f s cpu\n",
        i + 1, wall.back(), cpu.back(), peak.back(), busy.back(), decodeWall.back(), decodeCpu.back());
  }
  // A large picture at the settings' lowest rate: there the encoder quantises
  // with more care per picture to hold the rate.
  std::vector<double> lowWall, lowCpu, lowKbps;
  for (int i = 0; i < runs; ++i) {
    const std::string out = dir + "/low-rate-out.mp4";
    const ProgramResult r = runChecked(job(tool, source, "00:00:00", "00:00:20", out, "704*576", "256k"));
    lowWall.push_back(r.wallSeconds);
    lowCpu.push_back(r.cpuSeconds);
    lowKbps.push_back(std::stod(kiru::test::mediaInfo(out, "Video;%BitRate%")) / 1000);
  }

  std::vector<double> probeMs;
  for (int i = 0; i < probes; ++i)
    probeMs.push_back(
        runChecked({tool, std::string(kiru::tools::GuardToken), "-y", "-i", source, "-t", "0.001", dir + "/inadd.wmv"})
            .wallSeconds *
        1000);

  // An hour of small pictures is cheap to make and as hard to seek in.
  const std::string hour = made(dir + "/hour-192x144.ts", {"--duration", "3610", "--size", "192x144", "--preset",
                                                           "ultrafast", "--gop", "50", "--acodec", "mp2"});
  std::vector<double> fromStart, fromHour;
  for (int i = 0; i < runs; ++i) {
    fromStart.push_back(runChecked(job(tool, hour, "00:00:00", "00:00:05", dir + "/hour-out.mp4")).wallSeconds);
    fromHour.push_back(runChecked(job(tool, hour, "01:00:00", "00:00:05", dir + "/hour-out.mp4")).wallSeconds);
  }

  std::printf(
      "\nreference job, median of %d: wall %.2f s, cpu %.2f s, peak %.1f MiB, cpu/wall %.2f\n"
      "  wall / (cpu / 2) %.2f (target <= 1.05), cpu / decoding alone (%.2f s) %.2f (target <= 1.25)\n"
      "  decoding alone: wall %.2f s, %.2f cores busy\n",
      runs, median(wall), median(cpu), median(peak), median(cpu) / median(wall), median(busy), median(decodeCpu),
      median(cpu) / median(decodeCpu), median(decodeWall), median(decodeCpu) / median(decodeWall));
  std::printf("20 s to 704x576 at 256 kbps, median of %d: wall %.2f s, cpu %.2f s, video %.0f kbps\n", runs,
              median(lowWall), median(lowCpu), median(lowKbps));
  std::printf("probe, median of %d: %.1f ms\n", probes, median(probeMs));
  std::printf("5 s from 01:00:00 of a one-hour MPEG-TS: %.2f s, from the start %.2f s: %.2f s more (target <= 1.5)\n",
              median(fromHour), median(fromStart), median(fromHour) - median(fromStart));
  return 0;
}
