// Picture quality per bit of the encoder tool: clips that stand for real
// content, each converted to 320x240 at the settings dialog's rates, judged
// against the source scaled to 320x240 with the Lanczos scaler. For every
// job: the actual video rate, Y-PSNR and SSIM (means over every picture) and
// the encode's wall time. A run can be saved and a later one compared with
// it: the Bjontegaard-style difference is the mean PSNR gap between the two
// curves (PSNR against the logarithm of the rate, linear between points)
// over the rates both cover.
//
// Usage: quality_bench [--codec mpeg4|h264|both] [--tool FOLDER] [--save FILE] [--against FILE]
//                      [--clips NAME,NAME...]
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "e2e/tools/zentrix/tool_process.h"
#include "tools/av_ptr.h"
#include "tools/tool_contract.h"

extern "C" {
#include <libswscale/swscale.h>
}

namespace av = kiru::av;
using kiru::test::ProgramResult;
using kiru::test::runProgram;

namespace {

// Every encode is asked for this size and every picture, source or output, is scaled to it before
// comparison, so each luma buffer holds Width*Height bytes.
constexpr int Width = 320, Height = 240;

// A test source: its name appears in file names, rows and the --clips filter; options are appended
// after the common mediagen arguments in madeClip.
struct Clip {
  const char* name;
  const char* what;
  std::vector<std::string> options;  // mediagen's
};

// Built once on first call as a function-local static and shared by every later call.
const std::vector<Clip>& Clips() {
  static const std::vector<Clip> clips = {
      {"camera10",
       "a still scene at 10 fps under a camera's sensor noise, only a counter moving",
       {"--still", "grain", "--rate", "10", "--size", "640x480", "--duration", "30"}},
      {"room10",
       "a fixed camera on a room at 10 fps: light sensor noise and a small part swaying slowly",
       {"--still", "room", "--rate", "10", "--size", "640x480", "--duration", "30"}},
      {"film24",
       "film-like motion at 24 fps: a textured pan and a moving object",
       {"--pan", "--rate", "24", "--size", "720x576", "--duration", "10"}},
      {"fastpan",
       "a fast pan over fine detail at 25 fps",
       {"--pan", "--pan-speed", "16", "--rate", "25", "--size", "640x480", "--duration", "10"}},
      {"dark",
       "a dark low-contrast still scene at 25 fps",
       {"--still", "dark", "--rate", "25", "--size", "640x480", "--duration", "10"}},
      {"cartoon",
       "flat colours and a moving shape at 25 fps",
       {"--rate", "25", "--size", "640x480", "--duration", "10"}},
  };
  return clips;
}

// Requested video rates in kbit/s, passed as -b Nk; each clip and codec gets one point per rate,
// five points forming one curve.
constexpr int Rates[] = {128, 256, 512, 768, 1000};

// One job's result: asked is the requested rate, kbps the rate measured from the output; the field
// order matches the saved file's columns.
struct Point {
  std::string clip, codec;
  int asked = 0;
  double kbps = 0, psnr = 0, ssim = 0, wall = 0;
};

[[noreturn]] void fail(const std::string& what) {
  std::fprintf(stderr, "quality_bench: %s\n", what.c_str());
  std::exit(1);
}

// Every picture of the first video stream as 8-bit luma at Width x Height,
// scaled with the Lanczos scaler (a copy when the size is already that).
std::vector<std::vector<uint8_t>> lumaPictures(const std::string& file) {
  AVFormatContext* raw = nullptr;
  if (avformat_open_input(&raw, file.c_str(), nullptr, nullptr) < 0) fail("cannot open " + file);
  av::InputPtr input(raw);
  if (avformat_find_stream_info(raw, nullptr) < 0) fail("cannot read " + file);
  const int stream = av_find_best_stream(raw, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
  if (stream < 0) fail("no picture in " + file);
  const AVCodecParameters* par = raw->streams[stream]->codecpar;
  const AVCodec* codec = avcodec_find_decoder(par->codec_id);
  av::CodecPtr dec(avcodec_alloc_context3(codec));
  avcodec_parameters_to_context(dec.get(), par);
  dec->thread_count = 2;
  if (avcodec_open2(dec.get(), codec, nullptr) < 0) fail("cannot decode " + file);
  std::vector<std::vector<uint8_t>> pictures;
  SwsContext* sws = nullptr;
  av::FramePtr frame = av::makeFrame();
  av::PacketPtr pkt = av::makePacket();
  // Drains every frame the decoder has ready, each becoming one gray plane; the cached scaler
  // context is rebuilt only when input size or format changes.
  auto receive = [&] {
    while (avcodec_receive_frame(dec.get(), frame.get()) == 0) {
      sws = sws_getCachedContext(sws, frame->width, frame->height, AVPixelFormat(frame->format), Width, Height,
                                 AV_PIX_FMT_GRAY8, SWS_LANCZOS | SWS_ACCURATE_RND, nullptr, nullptr, nullptr);
      // A new zeroed buffer of 76800 bytes per picture; GRAY8 has a single plane of one byte per
      // pixel, so a stride of Width fits.
      std::vector<uint8_t>& y = pictures.emplace_back(size_t(Width) * Height);
      uint8_t* planes[4] = {y.data()};
      int strides[4] = {Width};
      sws_scale(sws, frame->data, frame->linesize, 0, frame->height, planes, strides);
      av_frame_unref(frame.get());
    }
  };
  while (av_read_frame(raw, pkt.get()) >= 0) {
    // Packets of other streams, and ones the decoder refuses, are skipped.
    if (pkt->stream_index == stream && avcodec_send_packet(dec.get(), pkt.get()) >= 0) receive();
    av_packet_unref(pkt.get());
  }
  // A null packet puts the decoder into draining mode, so the last receive collects frames it
  // still holds back.
  avcodec_send_packet(dec.get(), nullptr);
  receive();
  sws_freeContext(sws);
  return pictures;
}

// The video stream's bits over its length, in kbit/s.
double videoKbps(const std::string& file) {
  // Sums the payload bytes of the video stream's packets over a duration of frame count divided by
  // average frame rate: e.g. 300 packets at 25 fps is 12 s, and 1.5 MB in them is 12 Mbit, giving
  // 1000 kbps. Container overhead and other streams are not counted.
  AVFormatContext* raw = nullptr;
  if (avformat_open_input(&raw, file.c_str(), nullptr, nullptr) < 0) fail("cannot open " + file);
  av::InputPtr input(raw);
  avformat_find_stream_info(raw, nullptr);
  const int stream = av_find_best_stream(raw, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
  int64_t bytes = 0, frames = 0;
  av::PacketPtr pkt = av::makePacket();
  while (av_read_frame(raw, pkt.get()) >= 0) {
    if (pkt->stream_index == stream) bytes += pkt->size, ++frames;
    av_packet_unref(pkt.get());
  }
  const AVRational rate = raw->streams[stream]->avg_frame_rate;
  // Zero when no video packet was read or the stream reports no frame rate.
  return frames > 0 && rate.num > 0 ? bytes * 8.0 / (double(frames) / av_q2d(rate)) / 1000 : 0;
}

// Luma PSNR of two equal-size pictures; identical ones, with an MSE of 0, are given 100 dB. E.g.
// an MSE of 6.5 gives 10·log10(65025/6.5) ≈ 40.0 dB.
double psnr(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
  double sum = 0;
  // Bytes are promoted to int before subtracting, so negative differences square correctly.
  for (size_t i = 0; i < a.size(); ++i) sum += double(a[i] - b[i]) * (a[i] - b[i]);
  const double mse = sum / double(a.size());
  return mse <= 0 ? 100 : 10 * std::log10(255.0 * 255.0 / mse);
}

// SSIM over 8x8 windows, four pixels apart.
double ssim(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
  // Stabilising constants for 8-bit data: 6.5025 and 58.5225.
  constexpr double C1 = (0.01 * 255) * (0.01 * 255), C2 = (0.03 * 255) * (0.03 * 255);
  double total = 0;
  int windows = 0;
  // Windows overlap by half: 59 rows by 79 columns, 4661 windows at 320x240, each weighted equally
  // in the mean.
  for (int y = 0; y + 8 <= Height; y += 4)
    for (int x = 0; x + 8 <= Width; x += 4) {
      double sa = 0, sb = 0, saa = 0, sbb = 0, sab = 0;
      for (int j = 0; j < 8; ++j)
        for (int i = 0; i < 8; ++i) {
          const double p = a[size_t(y + j) * Width + x + i], q = b[size_t(y + j) * Width + x + i];
          sa += p, sb += q, saa += p * p, sbb += q * q, sab += p * q;
        }
      const double n = 64, ma = sa / n, mb = sb / n;
      // Variance and covariance as mean of products minus product of means over the 64 pixels.
      const double va = saa / n - ma * ma, vb = sbb / n - mb * mb, cov = sab / n - ma * mb;
      total += (2 * ma * mb + C1) * (2 * cov + C2) / ((ma * ma + mb * mb + C1) * (va + vb + C2));
      ++windows;
    }
  return total / windows;
}

// Generates a clip once and reuses it in later runs; mediagen writes to a side name that is
// renamed only after success, so the exists test sees only finished clips.
std::string madeClip(const std::string& dir, const Clip& c) {
  const std::string path = dir + "/quality-" + c.name + ".mkv";
  if (std::filesystem::exists(path)) return path;
  std::vector<std::string> argv = {
      KIRU_TEST_BIN "/mediagen", "--acodec", "none", "--vcodec", "h264", "--preset", "slow", "--vbitrate", "8000"};
  argv.insert(argv.end(), c.options.begin(), c.options.end());
  const std::string part = dir + "/making-quality.mkv";
  argv.push_back(part);
  const ProgramResult r = runProgram(argv, 1800);
  // A failed generation exits before the rename, and the side file is overwritten on the next
  // attempt.
  if (r.exitCode != 0) fail("mediagen: " + r.output);
  std::filesystem::rename(part, path);
  return path;
}

// Encodes the source at one codec and rate, decodes the result back to luma, and averages PSNR and
// SSIM against the reference picture by picture; every job writes the same output file, which -y
// overwrites.
Point measure(const std::string& tool, const std::string& dir, const Clip& c, const std::string& source,
              const std::vector<std::vector<uint8_t>>& reference, const std::string& codec, int kbps) {
  const std::string out = dir + "/quality-out.mp4";
  const ProgramResult r = runProgram({tool, std::string(kiru::tools::GuardToken), "-y", "-i", source, "-vcodec", codec,
                                      "-b", std::to_string(kbps) + "k", "-threads", "3", "-s", "320*240", out},
                                     1800);
  if (r.exitCode != 0) fail("zentrix: " + r.output);
  const std::vector<std::vector<uint8_t>> made = lumaPictures(out);
  // Differing picture counts are reported but not fatal; only the first n pairs, matched by
  // position, are compared.
  if (made.size() != reference.size())
    std::fprintf(stderr, "%s %s %d: %zu pictures out of %zu\n", c.name, codec.c_str(), kbps, made.size(),
                 reference.size());
  // Aggregate order is clip, codec, asked, kbps, psnr, ssim, wall; the two quality sums start at
  // 0.
  Point p{c.name, codec, kbps, videoKbps(out), 0, 0, r.wallSeconds};
  const size_t n = std::min(made.size(), reference.size());
  for (size_t i = 0; i < n; ++i) {
    p.psnr += psnr(reference[i], made[i]);
    p.ssim += ssim(reference[i], made[i]);
  }
  p.psnr /= double(n);
  p.ssim /= double(n);
  return p;
}

// PSNR at a rate, on the curve through the points (log rate, linear between
// them); points within 1 % of the rate before them (an encoder that cannot
// spend more) add nothing to the curve.
double psnrAt(const std::vector<Point>& curve, double logRate) {
  std::vector<const Point*> points;
  for (const Point& p : curve)
    if (points.empty() || std::log(p.kbps) > std::log(points.back()->kbps) + 0.01) points.push_back(&p);
  // No usable point gives NaN; a single one gives a flat curve at its PSNR.
  if (points.size() < 2) return points.empty() ? NAN : points.front()->psnr;
  for (size_t i = 1; i < points.size(); ++i) {
    const double l0 = std::log(points[i - 1]->kbps), l1 = std::log(points[i]->kbps);
    if (logRate <= l1 || i + 1 == points.size())
      return points[i - 1]->psnr + (points[i]->psnr - points[i - 1]->psnr) * (logRate - l0) / (l1 - l0);
  }
  return points.back()->psnr;
}

// Mean PSNR of b above a over the rates both cover; NaN when they do not meet.
double bjontegaard(std::vector<Point> a, std::vector<Point> b) {
  auto byRate = [](const Point& x, const Point& y) { return x.kbps < y.kbps; };
  std::sort(a.begin(), a.end(), byRate);
  std::sort(b.begin(), b.end(), byRate);
  if (a.size() < 2 || b.size() < 2) return NAN;
  // The common range runs from the higher of the two lowest rates to the lower of the two highest,
  // in log rate; e.g. 100–1000 kbps against 200–800 kbps gives log 200 to log 800.
  const double low = std::log(std::max(a.front().kbps, b.front().kbps));
  const double high = std::log(std::min(a.back().kbps, b.back().kbps));
  if (high <= low) return NAN;
  constexpr int Steps = 200;
  double sum = 0;
  for (int i = 0; i <= Steps; ++i) {
    // 201 evenly spaced samples including both ends; their mean gap approximates the integral of b
    // minus a over the range divided by its width.
    const double at = low + (high - low) * i / Steps;
    sum += psnrAt(b, at) - psnrAt(a, at);
  }
  return sum / (Steps + 1);
}

// Reads the --save format, skipping blank lines and the '#' header; a line that fails to parse as
// all seven fields is dropped, and a file with no points ends the program.
std::vector<Point> load(const std::string& file) {
  std::vector<Point> points;
  std::ifstream in(file);
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream fields(line);
    Point p;
    fields >> p.clip >> p.codec >> p.asked >> p.kbps >> p.psnr >> p.ssim >> p.wall;
    if (fields) points.push_back(p);
  }
  if (points.empty()) fail("no points in " + file);
  return points;
}

// Keeps matching points in their stored order, which need not be sorted by actual rate.
std::vector<Point> curveOf(const std::vector<Point>& points, const std::string& clip, const std::string& codec) {
  std::vector<Point> curve;
  for (const Point& p : points)
    if (p.clip == clip && p.codec == codec) curve.push_back(p);
  return curve;
}

}  // namespace

int main(int argc, char** argv) {
  std::string codecs = "mpeg4", tool = std::string(KIRU_APPDIR) + "/zentrix", save, against, only;
  // Options come in pairs, so a trailing option without a value is ignored.
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string a = argv[i], v = argv[i + 1];
    if (a == "--codec")
      codecs = v;
    else if (a == "--tool")
      tool = v + "/zentrix";
    else if (a == "--save")
      save = v;
    else if (a == "--against")
      against = v;
    else if (a == "--clips")
      only = "," + v + ",";
    else
      fail("unknown option " + a);
  }
  // Any value other than both is used as a single codec name as given.
  const std::vector<std::string> codecList =
      codecs == "both" ? std::vector<std::string>{"mpeg4", "h264"} : std::vector<std::string>{codecs};
  const std::string dir = KIRU_BENCH_DIR;
  std::filesystem::create_directories(dir);
  // Library log messages are silenced so they do not mix with the table.
  av_log_set_level(AV_LOG_QUIET);

  std::vector<Point> points;
  std::printf("%-9s %-6s %6s %8s %7s %7s %7s\n", "clip", "codec", "asked", "kbps", "Y-PSNR", "SSIM", "wall s");
  for (const Clip& c : Clips()) {
    // only is the --clips list wrapped in commas, so searching for ,name, matches whole list
    // entries only.
    if (!only.empty() && only.find("," + std::string(c.name) + ",") == std::string::npos) continue;
    const std::string source = madeClip(dir, c);
    // Decoded once per clip; its luma pictures serve every codec and rate.
    const std::vector<std::vector<uint8_t>> reference = lumaPictures(source);
    for (const std::string& codec : codecList)
      for (const int kbps : Rates) {
        const Point p = measure(tool, dir, c, source, reference, codec, kbps);
        std::printf("%-9s %-6s %6d %8.1f %7.2f %7.4f %7.2f\n", p.clip.c_str(), p.codec.c_str(), p.asked, p.kbps, p.psnr,
                    p.ssim, p.wall);
        // Each row is flushed as soon as its job ends, before the next encode starts.
        std::fflush(stdout);
        points.push_back(p);
      }
  }
  if (!save.empty()) {
    std::ofstream out(save);
    // The header starts with '#', which load skips.
    out << "# clip codec asked_kbps actual_kbps y_psnr ssim wall_s\n";
    for (const Point& p : points)
      out << p.clip << ' ' << p.codec << ' ' << p.asked << ' ' << p.kbps << ' ' << p.psnr << ' ' << p.ssim << ' '
          << p.wall << '\n';
  }
  // Used as a sorted set of the clip names measured in this run.
  std::map<std::string, bool> clips;
  for (const Point& p : points) clips[p.clip] = true;
  // mpeg4 is passed as the first curve, so a positive gap means H.264 reaches higher PSNR at the
  // same actual rate.
  if (codecList.size() == 2) {
    std::printf("\nH.264 over MPEG-4 at equal actual rate (mean Y-PSNR gap):\n");
    for (const auto& [clip, _] : clips)
      std::printf("  %-9s %+.2f dB\n", clip.c_str(),
                  bjontegaard(curveOf(points, clip, "mpeg4"), curveOf(points, clip, "h264")));
  }
  if (!against.empty()) {
    const std::vector<Point> stored = load(against);
    std::printf("\nagainst %s (mean Y-PSNR gap at equal actual rate; median wall ratio):\n", against.c_str());
    for (const std::string& codec : codecList)
      for (const auto& [clip, _] : clips) {
        // before comes from the stored file and now from this run; clips absent from the file are
        // skipped.
        const std::vector<Point> before = curveOf(stored, clip, codec), now = curveOf(points, clip, codec);
        if (before.empty()) continue;
        std::vector<double> ratios;
        // Pairs each current job with stored jobs of the same asked rate; the printed ratio is
        // ratios[size/2], the upper middle for an even count, or NaN with no pairs.
        for (const Point& p : now)
          for (const Point& q : before)
            if (q.asked == p.asked && q.wall > 0) ratios.push_back(p.wall / q.wall);
        std::sort(ratios.begin(), ratios.end());
        std::printf("  %-9s %-6s %+.2f dB  wall x%.2f", clip.c_str(), codec.c_str(), bjontegaard(before, now),
                    ratios.empty() ? NAN : ratios[ratios.size() / 2]);
        // An encoder that cannot spend the lowest asked rate on easy content
        // leaves the curves no common range: the lowest points say which is better.
        if (std::isnan(bjontegaard(before, now)))
          std::printf("  (lowest rate: now %.1f kbps %.2f dB, stored %.1f kbps %.2f dB)", now.front().kbps,
                      now.front().psnr, before.front().kbps, before.front().psnr);
        std::printf("\n");
      }
  }
  return 0;
}
