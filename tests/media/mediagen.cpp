// mediagen: writes short test clips for the tests of the converter, its
// encoder tool and its player. The picture is a test pattern with a
// burnt-in frame counter (frame_counter.h reads it back); the sound is a sine
// tone. Run with --help for the options.
#include "frame_counter.h"
#include "tools/av_ptr.h"

extern "C" {
#include <libavutil/channel_layout.h>
#include <libavutil/display.h>
#include <libavutil/opt.h>
}

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace {

using namespace kiru;
using namespace kiru::testmedia;

// Printed by --help. parseOptions enforces the pairings of options it describes.
const char* const Usage =
    "usage: mediagen [options] OUTPUT\n"
    "Writes a test clip: colour bars, a burnt-in frame counter and a sine tone.\n"
    "The container follows OUTPUT's extension: .mp4 .mov .mkv .avi .ts .mpg .wmv .mp3 .dv .flac (also .m4v .3gp).\n"
    ".avif writes an animated AVIF without sound: AV1 4:4:4 pictures, flat white, and an alpha track\n"
    "that holds the whole drawing (the pattern's luma), as image tools write animated stickers;\n"
    "only a reader that composites the alpha shows the pattern. Sides may be odd.\n"
    "  --duration S       length in seconds (default 2)\n"
    "  --size WxH         picture size as displayed (default 320x240)\n"
    "  --rate R           frame rate, e.g. 25, 29.97 or 30000/1001 (default 25)\n"
    "  --vcodec C         h264, mpeg4, mpeg1, mpeg2, wmv2, mjpeg or dv (default h264; dv wants\n"
    "                     --size 720x576 --rate 25 and, in .dv, --acodec pcm or none)\n"
    "  --vbitrate N       video bit rate in kbit/s (default: the codec's quality default)\n"
    "  --acodec C         aac, ac3, pcm, mp2, mp3, wma, flac or none (default aac)\n"
    "  --no-video         audio only\n"
    "  --tone HZ          tone frequency (default 1000)\n"
    "  --level A          tone amplitude, 0..1 of full scale (default 0.25)\n"
    "  --sample-rate N    audio sample rate (default 48000)\n"
    "  --bits N           bits a sample: 16, or 24 with --acodec flac (default 16)\n"
    "  --channels N       1, 2 or 6 (5.1; every channel carries the tone) (default 2)\n"
    "  --channel-tones    each channel its own tone: --tone times 1, 5/4, 3/2, 7/4, ... in\n"
    "                     channel order, so the channels are unrelated, as a film's\n"
    "                     dialogue, music and ambience are\n"
    "  --sar N:D          sample aspect ratio; the stored width is --size's width / (N/D)\n"
    "  --rotate DEG       rotation metadata 90, 180 or 270 (clockwise for display); the\n"
    "                     stored frames are turned so that the display is upright\n"
    "  --interlaced       interlaced coding, top field first, moving box differs per field\n"
    "  --vfr              variable frame rate: frame durations cycle 1, 0.5, 1.5 frame times\n"
    "  --busy             add noise to the picture (for bit rate tests)\n"
    "  --pan              add a fine texture that pans across the picture, as a camera\n"
    "                     moving over detail does (costs a decoder what real video does)\n"
    "  --pan-speed PX     how far the texture moves each frame (default 3)\n"
    "  --ramp             instead of the pattern, a luma ramp down the picture: row r of\n"
    "                     h has luma 40 + 180 * r / (h - 1), the same across (crop tests)\n"
    "  --still KIND       instead of the pattern, one photo-like picture with detail down\n"
    "                     to single pixels (a slide show, a paused capture); only the\n"
    "                     frame counter changes. KIND: photo; grain (the photo under\n"
    "                     heavy sensor noise, new every frame); dark (the photo in the darkest sixth of the\n"
    "                     range). With --interlaced the odd lines are shifted 3 pixels,\n"
    "                     as a capture paused on motion combs\n"
    "  --gop N            key frame interval in frames (default 12)\n"
    "  --open-gop         H.264 with open GOPs: B-frames before a key frame refer across it\n"
    "  --preset P         x264 preset (default veryfast)\n"
    "  --start S          first timestamp of every stream, in seconds (default 0)\n"
    "  --audio-start S    first timestamp of the sound (default: --start)\n"
    "  --size-change T:WxH  from second T on the pictures are WxH (a new key frame and\n"
    "                     stream header; for .ts and .mpg)\n"
    "  --beep             sync marks: the tone sounds for the first 0.1 s of each second\n"
    "                     only, and the picture flashes white on the first frame of it\n"
    "  --first-counter N  the first picture's frame counter (default 0): the second\n"
    "                     part of a joined stream goes on counting where the first ended\n"
    "  --yuv444           4:4:4 pictures (H.264 High 4:4:4), which may have odd sides\n"
    "  --ten-bit          10-bit 4:2:0 pictures (H.264 High 10)\n"
    "  --packed           .avi with --vcodec mpeg4: B-pictures packed the way the AVI tools\n"
    "                     most such files come from store them: an anchor picture and\n"
    "                     the B-picture after it share one chunk, a not-coded\n"
    "                     placeholder takes the anchor's turn, user data says packed\n"
    "  --faststart        .mp4 and .mov: the index at the front, so a file cut short still\n"
    "                     states its whole length (a download or copy that stopped)\n"
    "  --format NAME      the container by its libavformat name instead of by the extension\n"
    "                     (svcd: a Super Video CD's program stream)\n"
    "  --cut-last-sound-frame  .mpg with --acodec mp2: the file ends inside its last MP2\n"
    "                     frame, just after the frame's bit allocation, as a recording\n"
    "                     stopped mid-frame\n"
    "  --sound-burst S    from second S on, 64 ms of noise at 300 times full scale over the\n"
    "                     tone in every channel, as a damaged frame decodes (AC-3 keeps such\n"
    "                     peaks: they decode at hundreds of times full scale)\n"
    "  --help             this text\n";

// Every command-line setting with its default. audioStart stays -1 until parseOptions copies start
// into it; changeAt and burstAt use -1 for off.
struct Options {
  double duration = 2.0;
  int width = 320, height = 240;
  AVRational rate{25, 1};
  std::string vcodec = "h264";
  int vbitrate = 0;
  std::string acodec = "aac";
  bool video = true;
  double tone = 1000, level = 0.25;
  int sampleRate = 48000, channels = 2;
  int bits = 16;  // --bits
  bool channelTones = false;
  AVRational sar{1, 1};
  int rotate = 0;
  bool interlaced = false, vfr = false, busy = false, ramp = false, pan = false;
  int panSpeed = 3;
  std::string still;  // --still: photo, grain, dark or room
  int gop = 12;
  bool openGop = false, beep = false;
  std::string preset = "veryfast";
  double start = 0, audioStart = -1;
  double changeAt = -1;  // --size-change
  int changeWidth = 0, changeHeight = 0;
  int firstCounter = 0;
  bool yuv444 = false;
  bool tenBit = false;  // --ten-bit
  std::string output;
  bool faststart = false;  // --faststart
  bool packed = false;     // --packed
  std::string format;      // --format
  bool cutLastSoundFrame = false;
  double burstAt = -1;  // --sound-burst
};

// Every error path ends here: the message goes to standard error and the process exits with 1,
// leaving the output as far as it got.
[[noreturn]] void fail(const std::string& what) {
  std::fprintf(stderr, "mediagen: %s\n", what.c_str());
  std::exit(1);
}

// Reads two positive integers split by sep, e.g. "320x240" with 'x' or "30000/1001" with '/'. The
// trailing %c only matches when more text follows; sscanf then returns 3, so input like "320x240p"
// is rejected.
bool parsePair(const char* text, char sep, int& a, int& b) {
  char tail = 0;
  // Builds the format "%d<sep>%d%c" at run time, so one helper serves every separator.
  const char fmt[] = {'%', 'd', sep, '%', 'd', '%', 'c', 0};
  return std::sscanf(text, fmt, &a, &b, &tail) == 2 && a > 0 && b > 0;
}

// True only for a name longer than the extension that ends in ".avif"; the check is case
// sensitive.
bool isAvif(const Options& o) { return o.output.size() > 5 && o.output.substr(o.output.size() - 5) == ".avif"; }

// Walks argv once, taking an option's value through value(), then checks the combinations. A bare
// word is the output, and a later one replaces an earlier one.
Options parseOptions(int argc, char** argv) {
  Options o;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    // Advances i past the value it consumes, so the loop's own ++i lands on the next option.
    auto value = [&]() -> const char* {
      if (i + 1 >= argc) fail("missing value after " + a);
      return argv[++i];
    };
    if (a == "--help" || a == "-h") {
      std::fputs(Usage, stdout);
      std::exit(0);
    } else if (a == "--duration") {
      o.duration = std::atof(value());
    } else if (a == "--size") {
      if (!parsePair(value(), 'x', o.width, o.height)) fail("bad --size");
    } else if (a == "--rate") {
      const char* v = value();
      if (std::strchr(v, '/')) {
        if (!parsePair(v, '/', o.rate.num, o.rate.den)) fail("bad --rate");
      } else {
        // A decimal rate becomes a fraction with a denominator of at most 100000; 29.97 and 23.976
        // are then replaced by the exact ratios 30000/1001 and 24000/1001.
        o.rate = av_d2q(std::atof(v), 100000);
        if (std::fabs(std::atof(v) - 29.97) < 1e-6) o.rate = {30000, 1001};
        if (std::fabs(std::atof(v) - 23.976) < 1e-3) o.rate = {24000, 1001};
      }
    } else if (a == "--vcodec") {
      o.vcodec = value();
    } else if (a == "--vbitrate") {
      o.vbitrate = std::atoi(value());
    } else if (a == "--acodec") {
      o.acodec = value();
    } else if (a == "--no-video") {
      o.video = false;
    } else if (a == "--tone") {
      o.tone = std::atof(value());
    } else if (a == "--level") {
      o.level = std::atof(value());
    } else if (a == "--sample-rate") {
      o.sampleRate = std::atoi(value());
    } else if (a == "--bits") {
      o.bits = std::atoi(value());
    } else if (a == "--channels") {
      o.channels = std::atoi(value());
    } else if (a == "--channel-tones") {
      o.channelTones = true;
    } else if (a == "--sar") {
      if (!parsePair(value(), ':', o.sar.num, o.sar.den)) fail("bad --sar");
    } else if (a == "--rotate") {
      o.rotate = std::atoi(value());
    } else if (a == "--interlaced") {
      o.interlaced = true;
    } else if (a == "--vfr") {
      o.vfr = true;
    } else if (a == "--busy") {
      o.busy = true;
    } else if (a == "--pan") {
      o.pan = true;
    } else if (a == "--pan-speed") {
      o.panSpeed = std::atoi(value());
    } else if (a == "--ramp") {
      o.ramp = true;
    } else if (a == "--still") {
      o.still = value();
      if (o.still != "photo" && o.still != "grain" && o.still != "dark" && o.still != "room")
        fail("--still must be photo, grain, dark or room");
    } else if (a == "--gop") {
      o.gop = std::atoi(value());
    } else if (a == "--open-gop") {
      o.openGop = true;
    } else if (a == "--preset") {
      o.preset = value();
    } else if (a == "--start") {
      o.start = std::atof(value());
    } else if (a == "--audio-start") {
      o.audioStart = std::atof(value());
    } else if (a == "--size-change") {
      char tail = 0;
      // Accepts T:WxH only with nothing after it. The new sides must be even, because the 4:2:0
      // canvas halves them.
      if (std::sscanf(value(), "%lf:%dx%d%c", &o.changeAt, &o.changeWidth, &o.changeHeight, &tail) != 3 ||
          o.changeAt <= 0 || o.changeWidth <= 0 || o.changeHeight <= 0 || o.changeWidth % 2 || o.changeHeight % 2)
        fail("bad --size-change");
    } else if (a == "--beep") {
      o.beep = true;
    } else if (a == "--first-counter") {
      o.firstCounter = std::atoi(value());
    } else if (a == "--yuv444") {
      o.yuv444 = true;
    } else if (a == "--ten-bit") {
      o.tenBit = true;
    } else if (a == "--packed") {
      o.packed = true;
    } else if (a == "--faststart") {
      o.faststart = true;
    } else if (a == "--format") {
      o.format = value();
    } else if (a == "--cut-last-sound-frame") {
      o.cutLastSoundFrame = true;
    } else if (a == "--sound-burst") {
      o.burstAt = std::atof(value());
    } else if (!a.empty() && a[0] == '-') {
      fail("unknown option " + a + " (see --help)");
    } else {
      o.output = a;
    }
  }
  if (o.output.empty()) fail("no output file (see --help)");
  if (o.duration <= 0) fail("--duration must be positive");
  if (o.rotate != 0 && o.rotate != 90 && o.rotate != 180 && o.rotate != 270) fail("--rotate must be 0, 90, 180 or 270");
  if (o.channels != 1 && o.channels != 2 && o.channels != 6) fail("--channels must be 1, 2 or 6");
  if (!o.video && o.acodec == "none") fail("neither video nor audio");
  if (o.bits != 16 && !(o.bits == 24 && o.acodec == "flac")) fail("--bits must be 16, or 24 with --acodec flac");
  // 4:2:0 output halves each side for chroma, so odd sides are refused unless the picture is 4:4:4
  // or AVIF.
  if ((o.width % 2 || o.height % 2) && !o.yuv444 && !isAvif(o))
    fail("--size must be even (odd sides need --yuv444 or .avif)");
  if (o.yuv444 && (o.vcodec != "h264" || o.rotate || o.sar.num != o.sar.den || o.changeAt > 0))
    fail("--yuv444 takes H.264 without --rotate, --sar or --size-change");
  if (o.packed && (o.vcodec != "mpeg4" || o.output.size() < 4 || o.output.substr(o.output.size() - 4) != ".avi" ||
                   o.changeAt > 0 || o.vfr))
    fail("--packed takes .avi with --vcodec mpeg4, without --size-change or --vfr");
  if (o.tenBit && (o.vcodec != "h264" || o.yuv444 || o.rotate))
    fail("--ten-bit takes H.264 without --yuv444 or --rotate");
  if (o.cutLastSoundFrame &&
      (o.acodec != "mp2" || o.output.size() < 4 || o.output.substr(o.output.size() - 4) != ".mpg"))
    fail("--cut-last-sound-frame takes .mpg with --acodec mp2");
  if (o.panSpeed < 0) fail("--pan-speed must not be negative");
  if (o.firstCounter < 0) fail("--first-counter must not be negative");
  if (o.start < 0) fail("--start must not be negative");
  // -1 means not given: the sound then starts with the other streams.
  if (o.audioStart < 0) o.audioStart = o.start;
  return o;
}

// --size is the display size; stored pixels are narrower by the SAR (and
// the frame is turned by the rotation).
int unsqueezedWidth(const Options& o, int width) {
  // Stored width = display width × den / num, rounded and then forced even. For example, 320 at
  // --sar 4:3 gives 240; at 3:2 it gives 213.3, then 213, then 212.
  return int(std::lround(width * double(o.sar.den) / o.sar.num)) & ~1;
}

// The stored frame's width and height for pictures of this display size.
std::pair<int, int> storedSize(const Options& o, int width, int height) {
  // 4:4:4 keeps the display size as it is; parseOptions refuses --yuv444 with --sar or --rotate.
  if (o.yuv444) return {width, height};
  const bool turned = o.rotate == 90 || o.rotate == 270;
  // A quarter turn swaps the sides: a 320x240 display at --rotate 90 is stored 240 wide and 320
  // high.
  return turned ? std::pair{height, unsqueezedWidth(o, width)} : std::pair{unsqueezedWidth(o, width), height};
}

// The canvas is drawn in 4:2:0 on even sides; a 4:4:4 frame of odd sides
// takes its top left part.
int canvasSide(int side) { return (side + 1) & ~1; }

// A 4:2:0 picture in display orientation, drawn before it is turned into the
// stored frame.
struct Canvas {
  int w, h;
  std::vector<uint8_t> y, u, v;
  // Chroma planes take halved sides rounded down, a quarter of the luma samples, so an odd side
  // has no chroma for its last column or row.
  Canvas(int w_, int h_) : w(w_), h(h_), y(size_t(w) * h), u(size_t(w / 2) * (h / 2)), v(u.size()) {}
  // Paints a rectangle, clipped to the canvas, in all three planes. Chroma covers every 2x2 block
  // the rectangle touches, so an odd edge also colours the chroma of the pixel beside it.
  void fill(int x0, int y0, int x1, int y1, uint8_t cy, uint8_t cu, uint8_t cv) {
    x0 = std::max(x0, 0), y0 = std::max(y0, 0), x1 = std::min(x1, w), y1 = std::min(y1, h);
    // max(0, …) stops a rectangle that lies wholly outside the canvas from giving memset a
    // negative length.
    for (int r = y0; r < y1; ++r) std::memset(&y[size_t(r) * w + x0], cy, size_t(std::max(0, x1 - x0)));
    // (y1 + 1) / 2 rounds the end up, so a one-line fill at row 5 still sets chroma row 2.
    for (int r = y0 / 2; r < (y1 + 1) / 2; ++r)
      for (int c = x0 / 2; c < (x1 + 1) / 2; ++c) {
        u[size_t(r) * (w / 2) + c] = cu;
        v[size_t(r) * (w / 2) + c] = cv;
      }
  }
};

struct Yuv {
  uint8_t y, u, v;
};
// BT.601 limited range, 75% bars keep the colours legal after any scaler.
constexpr Yuv Bars[8] = {{235, 128, 128}, {162, 44, 142}, {131, 156, 44}, {112, 72, 58},
                         {84, 184, 198},  {65, 100, 212}, {35, 212, 114}, {180, 128, 128}};
// Neutral chroma 128 makes these three levels grey; 16 and 235 are the ends of limited-range luma.
constexpr Yuv Grey{100, 128, 128}, Black{16, 128, 128}, White{235, 128, 128};

// A fixed seed shared by every caller, so each run draws the same noise sequence and the clips
// come out the same.
uint32_t noiseState = 12345;
uint8_t noise() {
  // Linear congruential step. The top byte is returned because the low bits of such a generator
  // repeat quickly.
  noiseState = noiseState * 1664525u + 1013904223u;
  return uint8_t(noiseState >> 24);
}

// Value noise summed over octaves from 256-pixel cells down to single pixels,
// each octave weaker than the one above, as the detail of a photograph falls
// off with its scale without ever ending.
std::vector<double> octaveNoise(int w, int h, int finestCell) {
  // One accumulator per pixel, summed over every octave.
  std::vector<double> sum(size_t(w) * h, 0.0);
  // Cell sizes halve from 256 down to finestCell: 256 to 1 gives nine octaves, 256 to 16 gives
  // five.
  for (int cell = 256; cell >= finestCell; cell /= 2) {
    // Two extra grid points on each axis supply the right and bottom neighbours that the last cell
    // interpolates towards.
    const int gw = w / cell + 2, gh = h / cell + 2;
    std::vector<double> grid(size_t(gw) * gh);
    for (double& g : grid) g = noise() / 255.0 - 0.5;
    // Weights fall slowly with scale: 1 at 256, about 0.44 at 16 and about 0.19 at 1.
    const double amplitude = std::pow(cell / 256.0, 0.3);
    for (int r = 0; r < h; ++r)
      for (int x = 0; x < w; ++x) {
        const int gx = x / cell, gy = r / cell;
        const double fx = double(x % cell) / cell, fy = double(r % cell) / cell;
        const auto at = [&](int i, int j) { return grid[size_t(gy + j) * gw + gx + i]; };
        // Bilinear interpolation between the four grid values around the pixel, first across, then
        // down.
        const double top = at(0, 0) + (at(1, 0) - at(0, 0)) * fx, bottom = at(0, 1) + (at(1, 1) - at(0, 1)) * fx;
        sum[size_t(r) * w + x] += amplitude * (top + (bottom - top) * fy);
      }
  }
  return sum;
}

// Maps values to [low, high] by their own extremes.
void spread(const std::vector<double>& values, double low, double high, std::vector<uint8_t>& out) {
  // The lowest value maps to low and the highest to high. The 1e-9 floor keeps a flat input from
  // dividing by zero; every sample then gets low.
  const auto [minIt, maxIt] = std::minmax_element(values.begin(), values.end());
  const double scale = (high - low) / std::max(1e-9, *maxIt - *minIt);
  for (size_t i = 0; i < values.size(); ++i) out[i] = uint8_t(std::lround(low + (values[i] - *minIt) * scale));
}

// Builds the still once per size and returns the cached one afterwards, so every frame starts from
// the same picture. The options are read only when it builds.
const Canvas& stillPicture(int w, int h, const Options& o) {
  static std::optional<Canvas> still;
  if (still && still->w == w && still->h == h) return *still;
  still.emplace(w, h);
  const bool dark = o.still == "dark";
  // Luma detail reaches single pixels and spans 16..235, or 16..52 for dark, the darkest sixth of
  // that range.
  spread(octaveNoise(w, h, 1), 16, dark ? 52 : 235, still->y);
  // Each odd line is rotated 3 pixels to the left, its first three wrapping to its end, which
  // combs every edge.
  if (o.interlaced)
    for (int r = 1; r < h; r += 2)
      std::rotate(&still->y[size_t(r) * w], &still->y[size_t(r) * w + 3], &still->y[size_t(r + 1) * w]);
  // Chroma gets coarser noise (cells of 16 and up) in a narrow band around 128, so colour varies
  // gently; dark narrows it to 118..138.
  spread(octaveNoise(w / 2, h / 2, 16), dark ? 118 : 88, dark ? 138 : 168, still->u);
  spread(octaveNoise(w / 2, h / 2, 16), dark ? 118 : 88, dark ? 138 : 168, still->v);
  return *still;
}

// Fills the canvas for one frame with one of three pictures: a still and its variants, the luma
// ramp, or the bar pattern with its options. All but the ramp get the frame counter on top.
// movePhase places the moving box, and flash whitens the background.
void drawPattern(Canvas& c, int frameNo, double movePhase, bool flash, const Options& o) {
  const int w = c.w, h = c.h;
  if (!o.still.empty()) {
    const Canvas& still = stillPicture(w, h, o);
    // Copying the cached planes every frame keeps the grain and room changes from building up on
    // the still.
    c.y = still.y, c.u = still.u, c.v = still.v;
    if (o.still == "grain") {
      // Heavy sensor noise, new every frame, as a dark scene shot with high gain
      // gives; it comes in clumps of 3 pixels, as demosaicing and a capture
      // card's filters leave it, so scaling the picture down keeps much of it.
      constexpr int Clump = 3;
      for (int r = 0; r < h; r += Clump)
        for (int x = 0; x < w; x += Clump) {
          // Two noise bytes minus 255 span -255..255, peaking at 0; divided by 6 that is at most
          // about ±42 levels.
          const int offset = (int(noise()) + int(noise()) - 255) / 6;
          for (int i = r; i < std::min(h, r + Clump); ++i)
            for (int j = x; j < std::min(w, x + Clump); ++j) {
              uint8_t& p = c.y[size_t(i) * w + j];
              // Clamped to limited-range luma, so bright or dark spots stay legal.
              p = uint8_t(std::clamp(int(p) + offset, 16, 235));
            }
        }
    }
    if (o.still == "room") {
      // A patch of the picture (someone at a desk, below the counter) sways a
      // few pixels to and fro, about once every four seconds at 10 pictures
      // a second.
      const int pw = w / 4 & ~1, ph = h / 4 & ~1, px = w / 2 & ~1, py = h * 7 / 10 & ~1;
      // dx swings between -4 and 4 pixels and dy between -2 and 2, always even, so chroma
      // positions stay whole.
      const int dx = 2 * int(std::lround(2.0 * std::sin(frameNo * 0.16)));
      const int dy = 2 * int(std::lround(std::sin(frameNo * 0.11)));
      // A patch a quarter of each side, placed from half the width and 70% of the height, shows
      // the still's region that starts a tenth of the way in on each side.
      for (int r = 0; r < ph; ++r)
        for (int x = 0; x < pw; ++x)
          c.y[size_t(py + dy + r) * w + px + dx + x] = still.y[size_t(h / 10 + r) * w + w / 10 + x];
      for (int r = 0; r < ph / 2; ++r)
        for (int x = 0; x < pw / 2; ++x) {
          // Halved coordinates index the chroma planes, whose rows are w / 2 wide.
          const size_t to = size_t((py + dy) / 2 + r) * (w / 2) + (px + dx) / 2 + x;
          const size_t from = size_t(h / 20 + r) * (w / 2) + w / 20 + x;
          c.u[to] = still.u[from], c.v[to] = still.v[from];
        }
      // Sensor noise, new every frame, as a camera in a lit room gives: a
      // third of the grain's strength, in pairs of pixels.
      for (int r = 0; r < h; r += 2)
        for (int x = 0; x < w; x += 2) {
          // A third of the grain's spread, about ±14 levels, drawn in 2x2 clumps.
          const int offset = (int(noise()) + int(noise()) - 255) / 18;
          for (int i = r; i < std::min(h, r + 2); ++i)
            for (int j = x; j < std::min(w, x + 2); ++j) {
              uint8_t& p = c.y[size_t(i) * w + j];
              p = uint8_t(std::clamp(int(p) + offset, 16, 235));
            }
        }
    }
    // The black box and lit cells are drawn last, so the number stays readable over any still.
    c.fill(int(BoxLeft * w), int(BoxTop * h), int(BoxRight * w), int(BoxBottom * h), Black.y, Black.u, Black.v);
    forEachLitCell(frameNo, w, h, [&](CellRect r) { c.fill(r.x0, r.y0, r.x1, r.y1, White.y, White.u, White.v); });
    return;
  }
  if (o.ramp) {
    // One row at a time, with the ramp luma rounded: row 0 gets 40 and the last row 220.
    for (int r = 0; r < h; ++r) c.fill(0, r, w, r + 1, uint8_t(RampLuma(r, h) + 0.5), 128, 128);
    return;
  }
  // With --beep the whole background flashes white; bars, box and counter are drawn over it.
  const Yuv back = flash ? White : Grey;
  c.fill(0, 0, w, h, back.y, back.u, back.v);
  const int barsBottom = int(BarsBottom * h);
  // Bar edges come from b * w / 8, so the eight bars fill the width without a gap even when w is
  // not a multiple of 8.
  for (int b = 0; b < 8; ++b) c.fill(b * w / 8, 0, (b + 1) * w / 8, barsBottom, Bars[b].y, Bars[b].u, Bars[b].v);
  if (o.busy) {
    // Noise luma spans 60..145 below the bars; the bars themselves stay clean.
    for (int r = barsBottom; r < h; ++r)
      for (int x = 0; x < w; ++x) c.y[size_t(r) * w + x] = uint8_t(60 + noise() / 3);
  }
  if (o.pan) {
    // One texture, twice as wide as the picture, moving --pan-speed pixels a frame.
    static std::vector<uint8_t> texture;
    // Made on first use and again only when the canvas size changes, so the same detail keeps
    // panning.
    if (texture.size() != size_t(2 * w) * h) {
      texture.resize(size_t(2 * w) * h);
      // Texture luma spans 50..135.
      for (uint8_t& t : texture) t = uint8_t(50 + noise() / 3);
    }
    // The offset wraps at the picture width, so copying w pixels from a row 2w wide stays inside
    // it. For example, frame 110 at speed 3 on a 320-wide picture starts at 10.
    const int shift = frameNo * o.panSpeed % w;
    for (int r = barsBottom; r < h; ++r)
      std::memcpy(&c.y[size_t(r) * w], &texture[size_t(r) * 2 * w + shift], size_t(w));
  }
  // A box that travels along the bottom band; with --interlaced the odd
  // lines show it half a frame later, as a real interlaced camera would.
  const int box = std::max(4, h / 10);
  // The box is square, a tenth of the height but at least 4 pixels, and starts at 78% of the
  // height; its rows stop at the picture's bottom.
  const int travel = std::max(1, w - box);
  for (int r = int(0.78 * h); r < int(0.78 * h) + box && r < h; ++r) {
    const double phase = movePhase + ((o.interlaced && (r & 1)) ? 0.5 : 0.0);
    // x advances w / 25 pixels a frame and wraps at w - box, so the box never crosses the right
    // edge. In interlaced mode the odd rows run half a frame ahead.
    const int x = int(std::fmod(phase * w / 25.0, travel));
    std::memset(&c.y[size_t(r) * w + x], White.y, size_t(box));
  }
  // Drawn after the bars, noise, texture and moving box, so none of them covers the counter.
  c.fill(int(BoxLeft * w), int(BoxTop * h), int(BoxRight * w), int(BoxBottom * h), Black.y, Black.u, Black.v);
  forEachLitCell(frameNo, w, h, [&](CellRect r) { c.fill(r.x0, r.y0, r.x1, r.y1, White.y, White.u, White.v); });
}

// Copies the canvas into the stored frame, turned against the display
// rotation (clockwise degrees) so that a player that honours it shows the
// canvas upright.
void storeCanvas(const Canvas& c, AVFrame* f, int rotate) {
  // Walks every display pixel of one plane and writes it where the rotation puts it. sw and sh are
  // the display plane's sides; the stored plane's sides are swapped for 90 and 270.
  auto plane = [&](const std::vector<uint8_t>& src, int sw, int sh, int p) {
    uint8_t* dst = f->data[p];
    const int ls = f->linesize[p];
    for (int y = 0; y < sh; ++y)
      for (int x = 0; x < sw; ++x) {
        // (x, y) is a display pixel; find where it lies in the stored frame.
        int dx = x, dy = y;
        // On a 4x2 display plane at 90, display (0,0) lands at stored (0,3) and display (3,1) at
        // stored (1,0).
        if (rotate == 90)
          dx = y, dy = sw - 1 - x;
        else if (rotate == 180)
          dx = sw - 1 - x, dy = sh - 1 - y;
        else if (rotate == 270)
          dx = sh - 1 - y, dy = x;
        dst[dy * ls + dx] = src[size_t(y) * sw + x];
      }
  };
  plane(c.y, c.w, c.h, 0);
  // The chroma planes are turned the same way at half size.
  plane(c.u, c.w / 2, c.h / 2, 1);
  plane(c.v, c.w / 2, c.h / 2, 2);
}

// Copies the canvas into a 4:4:4 frame, each chroma sample covering the
// 2x2 pixels it stood for.
void storeCanvas444(const Canvas& c, AVFrame* f) {
  // Walks the frame's own sides, which may be odd and one smaller than the even canvas; the
  // canvas's extra row or column is dropped.
  for (int y = 0; y < f->height; ++y)
    for (int x = 0; x < f->width; ++x) {
      f->data[0][y * f->linesize[0] + x] = c.y[size_t(y) * c.w + x];
      // y / 2 and x / 2 repeat each chroma sample over the 2x2 block it stood for.
      f->data[1][y * f->linesize[1] + x] = c.u[size_t(y / 2) * (c.w / 2) + x / 2];
      f->data[2][y * f->linesize[2] + x] = c.v[size_t(y / 2) * (c.w / 2) + x / 2];
    }
}

// --ten-bit: the canvas in a 10-bit 4:2:0 frame, each sample four times its value.
void storeCanvasTenBit(const Canvas& c, AVFrame* f) {
  auto plane = [&](const std::vector<uint8_t>& src, int w, int h, int p) {
    for (int y = 0; y < h; ++y) {
      // Rows are addressed by linesize in bytes before the cast, since each 10-bit sample takes
      // two bytes.
      auto* row = reinterpret_cast<uint16_t*>(f->data[p] + ptrdiff_t(y) * f->linesize[p]);
      // Shifting left by 2 maps the 8-bit range 16..235 onto the 10-bit range 64..940, the same
      // levels.
      for (int x = 0; x < w; ++x) row[x] = uint16_t(src[size_t(y) * w + x] << 2);
    }
  };
  plane(c.y, c.w, c.h, 0);
  plane(c.u, c.w / 2, c.h / 2, 1);
  plane(c.v, c.w / 2, c.h / 2, 2);
}

// Writes MPEG-4 pictures into an AVI the way DivX-era tools did, one chunk
// per picture time with the B-pictures packed: the anchor (I or P) that a
// B-picture follows in coding order shares its chunk, the B-pictures after
// the first get their own, and where the anchor is shown stands a not-coded
// placeholder picture. User data "DivX503b1393p" marks the stream as packed.
class PackedWriter {
 public:
  // Takes the encoder's packets in coding order.
  void add(AVFormatContext* oc, AVStream* st, const AVCodecContext* e, const AVPacket* pkt) {
    // The bytes are copied so that an anchor can be held and extended after the encoder reuses its
    // packet.
    std::vector<uint8_t> data(pkt->data, pkt->data + pkt->size);
    const int type = pictureType(data);
    // A B-picture joins a held anchor, and both go out as one chunk, which leaves a placeholder
    // owed. A B-picture with nothing held gets a chunk of its own.
    if (type == BPicture) {
      if (holding_) {
        anchor_.insert(anchor_.end(), data.begin(), data.end());
        write(oc, st, e, anchor_, anchorKey_);
        holding_ = false;
        // The owed placeholder is written by the next flushAnchor, in the chunk slot where the
        // paired anchor is shown.
        placeholderDue_ = true;
      } else {
        write(oc, st, e, data, false);
      }
      return;
    }
    // On any non-B picture: the placeholder owed from the last pair goes out first, then any
    // anchor still held without a B-picture, and then this picture becomes the held anchor.
    flushAnchor(oc, st, e);
    // Only key pictures carry the packed marker, inserted before their first VOP.
    if (pkt->flags & AV_PKT_FLAG_KEY) markPacked(data);
    anchor_ = std::move(data);
    anchorKey_ = pkt->flags & AV_PKT_FLAG_KEY;
    anchorPts_ = pkt->pts;
    holding_ = true;
  }
  void finish(AVFormatContext* oc, AVStream* st, const AVCodecContext* e) { flushAnchor(oc, st, e); }

 private:
  static constexpr int BPicture = 2;

  // The coding type of the first picture (VOP) in the data: 0 I, 1 P, 2 B.
  static int pictureType(const std::vector<uint8_t>& d) {
    // Finds the first 00 00 01 B6 start code; the top two bits of the byte after it give the
    // coding type. Data without such a code counts as I.
    for (size_t i = 0; i + 4 < d.size(); ++i)
      if (d[i] == 0 && d[i + 1] == 0 && d[i + 2] == 1 && d[i + 3] == 0xB6) return d[i + 4] >> 6;
    return 0;
  }
  static void markPacked(std::vector<uint8_t>& d) {
    // A user-data start code followed by the marker text.
    static const uint8_t UserData[] = {0, 0, 1, 0xB2, 'D', 'i', 'v', 'X', '5', '0', '3', 'b', '1', '3', '9', '3', 'p'};
    for (size_t i = 0; i + 3 < d.size(); ++i)
      if (d[i] == 0 && d[i + 1] == 0 && d[i + 2] == 1 && d[i + 3] == 0xB6) {
        // Inserted just before the VOP, so any headers ahead of it in the key packet stay first.
        d.insert(d.begin() + std::ptrdiff_t(i), std::begin(UserData), std::end(UserData));
        return;
      }
  }
  // A P-VOP header with vop_coded 0 at the time of the anchor it stands for.
  std::vector<uint8_t> placeholder(const AVCodecContext* e) const {
    // The time increment field is as wide as den - 1 needs: den 25 gives 5 bits, den 30000 gives
    // 15.
    const int den = e->time_base.den;
    const int bits = den > 1 ? av_log2(unsigned(den - 1)) + 1 : 1;
    // The anchor's position inside its second, in time-base ticks: pts 27 at 1/25 gives 2.
    const int64_t increment = anchorPts_ * e->time_base.num % den;
    std::vector<bool> b = {false, true, false, true};  // P, no whole second passed, marker
    // Increment bits go in most significant first.
    for (int i = bits - 1; i >= 0; --i) b.push_back((increment >> i) & 1);
    b.push_back(true);   // marker
    b.push_back(false);  // not coded
    b.push_back(false);  // stuffing: a zero, then ones to the byte's end
    while (b.size() % 8) b.push_back(true);
    // With 5 increment bits the header has 12 bits, padded to 16: two bytes after the start code.
    std::vector<uint8_t> d = {0, 0, 1, 0xB6};
    for (size_t i = 0; i < b.size(); i += 8) {
      uint8_t byte = 0;
      // Packs eight flags into each byte, the first flag in the top bit.
      for (size_t k = 0; k < 8; ++k) byte = uint8_t(byte << 1 | b[i + k]);
      d.push_back(byte);
    }
    return d;
  }
  void flushAnchor(AVFormatContext* oc, AVStream* st, const AVCodecContext* e) {
    // The placeholder goes before a held anchor, because it stands in for the earlier anchor's
    // display slot.
    if (placeholderDue_) write(oc, st, e, placeholder(e), false);
    placeholderDue_ = false;
    if (holding_) write(oc, st, e, anchor_, anchorKey_);
    holding_ = false;
  }
  void write(AVFormatContext* oc, AVStream* st, const AVCodecContext* e, const std::vector<uint8_t>& data, bool key) {
    av::PacketPtr pkt = av::makePacket();
    if (av_new_packet(pkt.get(), int(data.size())) < 0) fail("out of memory");
    std::copy(data.begin(), data.end(), pkt->data);
    // Chunks get consecutive picture times whatever the encoder's timestamps: pts equals dts, one
    // frame interval per chunk.
    pkt->pts = pkt->dts = av_rescale_q(chunks_++, av_inv_q(e->framerate), st->time_base);
    if (key) pkt->flags |= AV_PKT_FLAG_KEY;
    pkt->stream_index = st->index;
    if (av_interleaved_write_frame(oc, pkt.get()) < 0) fail("cannot write the output");
  }

  std::vector<uint8_t> anchor_;
  bool holding_ = false, anchorKey_ = false, placeholderDue_ = false;
  int64_t anchorPts_ = 0, chunks_ = 0;
};

// One output stream and its encoder; main compares the streams' next values to choose which one to
// feed.
struct Stream {
  AVStream* st = nullptr;
  av::CodecPtr enc;
  int64_t next = 0;  // pts of the next frame in the encoder's time base
  bool done = false;
  // Set only for --packed video; its packets then go through PackedWriter instead of straight to
  // the muxer.
  std::optional<PackedWriter> packed;
};

// Sends one frame, or null to drain, then writes every packet the encoder returns until it asks
// for more input (EAGAIN) or is drained (EOF).
void encodeAndWrite(AVFormatContext* oc, Stream& s, AVFrame* frame) {
  if (avcodec_send_frame(s.enc.get(), frame) < 0) fail("encoder refused a frame");
  av::PacketPtr pkt = av::makePacket();
  for (;;) {
    const int r = avcodec_receive_packet(s.enc.get(), pkt.get());
    // Draining also finishes the packed writer, so its held anchor and any owed placeholder reach
    // the file.
    if (r == AVERROR_EOF && s.packed) s.packed->finish(oc, s.st, s.enc.get());
    if (r == AVERROR(EAGAIN) || r == AVERROR_EOF) return;
    if (r < 0) fail("encoding failed: " + av::errorText(r));
    if (s.packed) {
      s.packed->add(oc, s.st, s.enc.get(), pkt.get());
      // The packed writer has copied the bytes, so the packet is released for the next receive.
      av_packet_unref(pkt.get());
      continue;
    }
    // Timestamps move from the encoder's time base to the one the muxer settled on for the stream.
    av_packet_rescale_ts(pkt.get(), s.enc->time_base, s.st->time_base);
    pkt->stream_index = s.st->index;
    if (av_interleaved_write_frame(oc, pkt.get()) < 0) fail("cannot write the output");
  }
}

// Used for the sound: global headers are requested when the container wants them, and the stream
// is created from the opened context, so its parameters include what opening set.
void openEncoder(AVFormatContext* oc, Stream& s, const AVCodec* codec) {
  if (oc->oformat->flags & AVFMT_GLOBALHEADER) s.enc->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
  if (avcodec_open2(s.enc.get(), codec, nullptr) < 0) fail(std::string("cannot open encoder ") + codec->name);
  s.st = avformat_new_stream(oc, nullptr);
  avcodec_parameters_from_context(s.st->codecpar, s.enc.get());
  // The muxer may change this when it writes the header; packets are rescaled to whatever it
  // becomes.
  s.st->time_base = s.enc->time_base;
}

// A video encoder for pictures of this display size.
av::CodecPtr videoEncoder(const AVFormatContext* oc, const Options& o, int width, int height) {
  // Option names map to encoder names; mpeg4, mjpeg and wmv2 are used as they stand.
  const char* name = o.vcodec == "h264"    ? "libx264"
                     : o.vcodec == "mpeg1" ? "mpeg1video"
                     : o.vcodec == "mpeg2" ? "mpeg2video"
                     : o.vcodec == "dv"    ? "dvvideo"
                                           : o.vcodec.c_str();
  if (o.vcodec != "h264" && o.vcodec != "mpeg4" && o.vcodec != "mjpeg" && o.vcodec != "mpeg1" && o.vcodec != "mpeg2" &&
      o.vcodec != "wmv2" && o.vcodec != "dv")
    fail("unknown --vcodec " + o.vcodec);
  const AVCodec* codec = avcodec_find_encoder_by_name(name);
  if (!codec) fail(std::string("no encoder ") + name);
  av::CodecPtr enc(avcodec_alloc_context3(codec));
  AVCodecContext* e = enc.get();
  // Stored size, not display size: narrowed by the SAR and turned by the rotation.
  std::tie(e->width, e->height) = storedSize(o, width, height);
  e->sample_aspect_ratio = o.sar;
  // mjpeg takes the full-range JPEG pixel format. --yuv444 and --ten-bit never meet here, because
  // parseOptions refuses the pair.
  e->pix_fmt = o.vcodec == "mjpeg" ? AV_PIX_FMT_YUVJ420P
               : o.yuv444          ? AV_PIX_FMT_YUV444P
               : o.tenBit          ? AV_PIX_FMT_YUV420P10LE
                                   : AV_PIX_FMT_YUV420P;
  // --vfr counts in milliseconds so the uneven frame times fit; otherwise one tick is one frame.
  e->time_base = o.vfr ? AVRational{1, 1000} : av_inv_q(o.rate);
  e->framerate = o.rate;
  e->gop_size = o.gop;
  // A new picture size starts a new encoder, whose decoding times must not
  // fall back behind the old one's: no reordering then.
  e->max_b_frames = o.vcodec == "mjpeg" || o.vcodec == "wmv2" || o.vcodec == "dv" || o.changeAt > 0 ? 0 : 2;
  if (o.vbitrate > 0) e->bit_rate = int64_t(o.vbitrate) * 1000;
  // Without --vbitrate these codecs run at a fixed quantiser of 4 (3 for mjpeg below) instead of a
  // target rate.
  if ((o.vcodec == "mpeg4" || o.vcodec == "mpeg1" || o.vcodec == "mpeg2" || o.vcodec == "wmv2") && o.vbitrate <= 0) {
    e->flags |= AV_CODEC_FLAG_QSCALE;
    e->global_quality = FF_QP2LAMBDA * 4;
  }
  if (o.vcodec == "mjpeg") {
    e->flags |= AV_CODEC_FLAG_QSCALE;
    e->global_quality = FF_QP2LAMBDA * 3;
  }
  if (o.vcodec == "h264") {
    av_opt_set(e->priv_data, "preset", o.preset.c_str(), 0);
    if (o.vbitrate <= 0) av_opt_set(e->priv_data, "crf", "20", 0);
    if (o.openGop) {
      av_opt_set(e->priv_data, "x264-params", "open-gop=1", 0);
      e->flags &= ~AV_CODEC_FLAG_CLOSED_GOP;
    }
  }
  if (o.interlaced) {
    e->flags |= AV_CODEC_FLAG_INTERLACED_DCT | AV_CODEC_FLAG_INTERLACED_ME;
    // Top field first, matching the frame flags set in writeVideoFrame and the field order
    // makeVideo gives the stream.
    e->field_order = AV_FIELD_TT;
  }
  // Set before opening, so the encoder puts its headers where the container wants them.
  if (oc->oformat->flags & AVFMT_GLOBALHEADER) e->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
  if (avcodec_open2(e, codec, nullptr) < 0) fail(std::string("cannot open encoder ") + codec->name);
  return enc;
}

// Opened inside videoEncoder; unlike openEncoder, this stream also gets the SAR, the average rate,
// the field order and the rotation.
Stream makeVideo(AVFormatContext* oc, const Options& o) {
  Stream s;
  s.enc = videoEncoder(oc, o, o.width, o.height);
  s.st = avformat_new_stream(oc, nullptr);
  avcodec_parameters_from_context(s.st->codecpar, s.enc.get());
  s.st->time_base = s.enc->time_base;
  s.st->sample_aspect_ratio = o.sar;
  s.st->avg_frame_rate = o.rate;
  if (o.packed) {
    s.packed.emplace();
    // The AVI is tagged with this fourcc rather than the writer's default for the codec.
    s.st->codecpar->codec_tag = MKTAG('D', 'X', '5', '0');
    s.st->codecpar->video_delay = 0;  // one picture a chunk, shown in chunk order
  }
  if (o.interlaced) s.st->codecpar->field_order = AV_FIELD_TT;
  if (o.rotate) {
    auto* m = reinterpret_cast<int32_t*>(av_stream_new_side_data(s.st, AV_PKT_DATA_DISPLAYMATRIX, sizeof(int32_t) * 9));
    if (!m) fail("out of memory");
    // Readers take this matrix as the clockwise turn for display (the
    // demuxer reports -rotate, i.e. rotate degrees clockwise).
    av_display_rotation_set(m, o.rotate);
  }
  return s;
}

// Sound over full scale needs an encoder input that can carry it: floats.
AVSampleFormat soundFormat(const AVCodec* codec, const Options& o) {
  // The encoder's first listed format serves normal levels. A level over 1 or a burst needs the
  // first float format the encoder lists, or the run fails.
  const AVSampleFormat first = codec->sample_fmts ? codec->sample_fmts[0] : AV_SAMPLE_FMT_S16;
  if (o.level <= 1 && o.burstAt < 0) return first;
  for (const AVSampleFormat* f = codec->sample_fmts; f && *f != AV_SAMPLE_FMT_NONE; ++f)
    if (*f == AV_SAMPLE_FMT_FLTP || *f == AV_SAMPLE_FMT_FLT) return *f;
  fail("sound over full scale needs an audio encoder that takes floats");
}

// --sound-burst: at `at` seconds, noise far over full scale, new in every
// channel and sample.
double burstNoise(const Options& o, double at) {
  // Zero outside the 64 ms window that starts at burstAt; inside it, uniform noise within ±300.
  if (o.burstAt < 0 || at < o.burstAt || at >= o.burstAt + 0.064) return 0;
  // A generator of its own, so the burst takes no values from noise(), which the picture draws
  // from.
  static uint32_t state = 2463534242u;
  state = state * 1664525u + 1013904223u;
  // 24 random bits scaled to -1..1, then by 300.
  return 300.0 * (double(state >> 8) / double(1 << 24) * 2 - 1);
}

// --cut-last-sound-frame: the program stream ends inside its last MP2
// frame, 20 bytes in: past the header and the bit allocation, before the
// scale factors and samples, which a decoder then reads as zeros.
void cutInsideLastSoundFrame(const std::string& path) {
  std::vector<uint8_t> d;
  {
    std::ifstream in(path, std::ios::binary);
    // Reads the whole finished file; main has closed the output before calling this.
    d.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  // The last PES packet of an MPEG audio stream (ids 0xC0 to 0xDF).
  size_t soundStart = 0, soundEnd = 0;
  // Walks start codes. Each PES packet is skipped by its 16-bit length, so only packet headers are
  // examined, and the range of the last MPEG audio packet is kept.
  for (size_t i = 0; i + 14 <= d.size();) {
    if (d[i] != 0 || d[i + 1] != 0 || d[i + 2] != 1) {
      ++i;
      continue;
    }
    const uint8_t id = d[i + 3];
    if (id == 0xBA) {  // pack header, MPEG-2 or MPEG-1
      // Top bits 01 mark an MPEG-2 pack header, 14 bytes plus the stuffing count in the low 3 bits
      // of byte 13; an MPEG-1 pack header is 12 bytes.
      i += (d[i + 4] >> 6) == 1 ? 14 + (d[i + 13] & 7) : 12;
      continue;
    }
    // Ids below 0xBB that get here, such as the end code, carry no length field, so only their
    // four bytes are skipped.
    if (id < 0xBB) {  // the end code
      i += 4;
      continue;
    }
    // Six bytes of start code, id and length, plus the length; a packet cut short ends at the end
    // of the file.
    const size_t end = std::min(d.size(), i + 6 + (size_t(d[i + 4]) << 8 | d[i + 5]));
    if (id >= 0xC0 && id <= 0xDF) soundStart = i, soundEnd = end;
    i = end;
  }
  // Its last Layer II frame header.
  for (size_t k = soundEnd >= 4 ? soundEnd - 4 : 0; k > soundStart + 6; --k) {
    // A Layer II header: 0xFF, then the sync and layer bits, a bit-rate index neither 0 nor 15,
    // and a sample-rate index other than 3. The search runs backwards from four bytes before the
    // packet's end.
    const bool header = d[k] == 0xFF && (d[k + 1] & 0xE6) == 0xE4 && (d[k + 2] >> 4) != 0 && (d[k + 2] >> 4) != 15 &&
                        ((d[k + 2] >> 2) & 3) != 3;
    if (!header) continue;
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    // Keeps everything up to 20 bytes into that frame and drops the rest of the file, whatever
    // followed.
    out.write(reinterpret_cast<const char*>(d.data()), std::streamsize(k + 20));
    if (!out) fail("cannot cut " + path);
    return;
  }
  // Reached when no MPEG audio packet was found or none of its bytes looked like a frame header.
  fail("no MP2 frame to cut in " + path);
}

Stream makeAudio(AVFormatContext* oc, const Options& o) {
  // Option names map to encoder names; any other name is refused just below.
  const char* name = o.acodec == "aac"    ? "aac"
                     : o.acodec == "ac3"  ? "ac3"
                     : o.acodec == "pcm"  ? "pcm_s16le"
                     : o.acodec == "mp2"  ? "mp2"
                     : o.acodec == "mp3"  ? "libmp3lame"
                     : o.acodec == "wma"  ? "wmav2"
                     : o.acodec == "flac" ? "flac"
                                          : nullptr;
  if (!name) fail("unknown --acodec " + o.acodec);
  const AVCodec* codec = avcodec_find_encoder_by_name(name);
  if (!codec) fail(std::string("no encoder ") + name);
  Stream s;
  s.enc.reset(avcodec_alloc_context3(codec));
  AVCodecContext* e = s.enc.get();
  // Floats when the sound may pass full scale; otherwise the encoder's first listed format.
  e->sample_fmt = soundFormat(codec, o);
  if (o.bits == 24) {
    // 24-bit samples travel in 32-bit words, the low byte unused.
    e->sample_fmt = AV_SAMPLE_FMT_S32;
    e->bits_per_raw_sample = 24;
  }
  e->sample_rate = o.sampleRate;
  // The default layout for the count: mono, stereo, or 5.1 for 6.
  av_channel_layout_default(&e->ch_layout, o.channels);
  // 64 kbit/s a channel keeps the tone clean in every channel of a 5.1 stream.
  e->bit_rate = o.acodec == "pcm" ? 0 : 64000 * std::max(2, o.channels);
  // One tick per sample, so frame pts count samples.
  e->time_base = {1, o.sampleRate};
  openEncoder(oc, s, codec);
  return s;
}

// Whether a frame shown from t for one frame time covers a whole second.
bool coversWholeSecond(double t, AVRational rate) {
  // next is the first whole second at or after t, and the frame covers it when that second comes
  // before the frame ends. At 25 fps, t = 1.0 covers second 1; t = 0.96 does not, because 1.0 is
  // where it ends.
  const double next = std::ceil(t - 1e-9);
  return next < t + av_q2d(av_inv_q(rate)) - 1e-9;
}

void writeVideoFrame(AVFormatContext* oc, Stream& s, const Options& o, int64_t frameNo, Canvas& canvas,
                     AVFrame* frame) {
  // Gives the frame a buffer of its own before drawing, in case the encoder still holds the
  // previous one.
  if (av_frame_make_writable(frame) < 0) fail("out of memory");
  // VFR: frame durations cycle through 1, 0.5 and 1.5 nominal frame times.
  double shownAt = double(frameNo);
  if (o.vfr) {
    static const double Cycle[3] = {1.0, 0.5, 1.5};
    // Each group of three frames spans 3 nominal frame times, starting at 0, 1 and 1.5 within the
    // group: frame 4 shows at 4 and frame 5 at 4.5.
    shownAt = double(frameNo / 3) * 3.0;
    for (int k = 0; k < frameNo % 3; ++k) shownAt += Cycle[k];
  }
  // Display time in seconds, shifted by --start.
  const double seconds = o.start + shownAt / av_q2d(o.rate);
  // The counter shows firstCounter plus the frame number, and shownAt moves the box, so uneven
  // frame times show in its steps. The flash marks the frame that covers a whole second.
  drawPattern(canvas, o.firstCounter + int(frameNo), shownAt, o.beep && coversWholeSecond(seconds, o.rate), o);
  if (o.yuv444)
    storeCanvas444(canvas, frame);
  else if (o.tenBit)
    storeCanvasTenBit(canvas, frame);
  else
    storeCanvas(canvas, frame, o.rotate);
  // pts in encoder ticks. At 25 fps a tick is one frame; under --vfr it is a millisecond, so frame
  // 5, shown at 4.5 frame times, gets 180.
  frame->pts = std::llround(seconds / av_q2d(s.enc->time_base));
  frame->interlaced_frame = o.interlaced;
  frame->top_field_first = o.interlaced;
  // main compares this against the sound's next value to choose what to encode next.
  s.next = frame->pts;
  encodeAndWrite(oc, s, frame);
}

// Gives the frame a fresh buffer in the encoder's pixel format and size; also called when the size
// changes.
void allocPicture(AVFrame* frame, const AVCodecContext* e) {
  av_frame_unref(frame);
  frame->format = e->pix_fmt;
  frame->width = e->width;
  frame->height = e->height;
  if (av_frame_get_buffer(frame, 0) < 0) fail("out of memory");
}

// One sample of every channel at a position of an interleaved or planar frame.
void putSample(AVFrame* f, int i, const std::vector<double>& values) {
  // Interleaved formats put channel ch of sample i at i * channels + ch in plane 0; planar formats
  // index plane ch at i.
  const int channels = int(values.size());
  for (int ch = 0; ch < channels; ++ch) {
    const double v = values[size_t(ch)];
    switch (AVSampleFormat(f->format)) {
      case AV_SAMPLE_FMT_FLTP:
        reinterpret_cast<float*>(f->data[ch])[i] = float(v);
        break;
      case AV_SAMPLE_FMT_FLT:
        reinterpret_cast<float*>(f->data[0])[i * channels + ch] = float(v);
        break;
      case AV_SAMPLE_FMT_S16P:
        // Integer formats scale full scale to the type's maximum; soundFormat chooses floats for
        // sound past full scale.
        reinterpret_cast<int16_t*>(f->data[ch])[i] = int16_t(std::lround(v * 32767));
        break;
      case AV_SAMPLE_FMT_S32P:
        // 24-bit output comes through S32, with the samples in the top 24 bits of each word.
        reinterpret_cast<int32_t*>(f->data[ch])[i] = int32_t(std::lround(v * 2147483647.0));
        break;
      case AV_SAMPLE_FMT_S16:
        reinterpret_cast<int16_t*>(f->data[0])[i * channels + ch] = int16_t(std::lround(v * 32767));
        break;
      case AV_SAMPLE_FMT_S32:
        reinterpret_cast<int32_t*>(f->data[0])[i * channels + ch] = int32_t(std::lround(v * 2147483647.0));
        break;
      default:
        fail("the audio encoder wants a sample format this generator does not write");
    }
  }
}

// An AV1 encoder for pictures of this size and format, quick rather than small.
av::CodecPtr av1Encoder(const AVFormatContext* oc, const Options& o, AVPixelFormat format) {
  const AVCodec* codec = avcodec_find_encoder_by_name("libaom-av1");
  if (!codec) fail("no encoder libaom-av1");
  av::CodecPtr enc(avcodec_alloc_context3(codec));
  AVCodecContext* e = enc.get();
  e->width = o.width;
  e->height = o.height;
  e->pix_fmt = format;
  e->time_base = av_inv_q(o.rate);
  e->framerate = o.rate;
  e->gop_size = o.gop;
  // Real-time use, the fastest speed setting and a modest quality, so clips are made quickly.
  av_opt_set(e->priv_data, "usage", "realtime", 0);
  av_opt_set(e->priv_data, "cpu-used", "8", 0);
  av_opt_set(e->priv_data, "crf", "30", 0);
  if (oc->oformat->flags & AVFMT_GLOBALHEADER) e->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
  if (avcodec_open2(e, codec, nullptr) < 0) fail("cannot open encoder libaom-av1");
  return enc;
}

// .avif: the colour track's pictures are flat white 4:4:4; the alpha
// track's are the test pattern's luma, frame counter included.
void writeAvifWithAlpha(const Options& o) {
  // Two AV1 streams in one container, colour in 4:4:4 and grey alpha, each fed one frame per
  // picture time.
  AVFormatContext* raw = nullptr;
  avformat_alloc_output_context2(&raw, nullptr, nullptr, o.output.c_str());
  if (!raw) fail("unknown container for " + o.output);
  av::OutputPtr oc(raw);
  Stream colour, alpha;
  // Both streams are set up the same way; only the pixel format differs.
  for (auto [s, format] : {std::pair{&colour, AV_PIX_FMT_YUV444P}, std::pair{&alpha, AV_PIX_FMT_GRAY8}}) {
    s->enc = av1Encoder(oc.get(), o, format);
    s->st = avformat_new_stream(oc.get(), nullptr);
    avcodec_parameters_from_context(s->st->codecpar, s->enc.get());
    s->st->time_base = s->enc->time_base;
  }
  if (avio_open(&oc->pb, o.output.c_str(), AVIO_FLAG_WRITE) < 0) fail("cannot create " + o.output);
  if (avformat_write_header(oc.get(), nullptr) < 0) fail("container refused these streams");
  // The canvas has even sides; only the top left part of the output's size is used.
  Canvas canvas(canvasSide(o.width), canvasSide(o.height));
  av::FramePtr white = av::makeFrame(), drawing = av::makeFrame();
  allocPicture(white.get(), colour.enc.get());
  // Every colour frame is the same flat white, luma White.y with both chroma planes 128, filled
  // once before the loop.
  for (int plane = 0; plane < 3; ++plane)
    for (int r = 0; r < o.height; ++r)
      std::memset(white->data[plane] + size_t(r) * white->linesize[plane], plane ? 128 : White.y, size_t(o.width));
  // At least one frame: 2 s at 25 fps gives 50, and 0.01 s gives 1.
  const int64_t frames = std::max<int64_t>(1, std::llround(o.duration * av_q2d(o.rate)));
  for (int64_t n = 0; n < frames; ++n) {
    drawPattern(canvas, o.firstCounter + int(n), double(n), false, o);
    // The alpha frame gets a fresh buffer every picture, rather than being written in place.
    allocPicture(drawing.get(), alpha.enc.get());
    // Only the luma, cropped to the output width, becomes the alpha picture.
    for (int r = 0; r < o.height; ++r)
      std::memcpy(drawing->data[0] + size_t(r) * drawing->linesize[0], &canvas.y[size_t(r) * canvas.w],
                  size_t(o.width));
    // With a time base of 1/rate, pts simply count frames.
    white->pts = drawing->pts = n;
    encodeAndWrite(oc.get(), colour, white.get());
    encodeAndWrite(oc.get(), alpha, drawing.get());
  }
  // Both encoders are drained before the trailer, so their last pictures reach the file.
  encodeAndWrite(oc.get(), colour, nullptr);
  encodeAndWrite(oc.get(), alpha, nullptr);
  if (av_write_trailer(oc.get()) < 0) fail("cannot finish " + o.output);
}

}  // namespace

// Parses the options and hands .avif to its own writer. Otherwise it builds the container with up
// to two streams and feeds video and sound frames in timestamp order until both are done. It
// finishes the file, and only then cuts it for --cut-last-sound-frame.
int main(int argc, char** argv) {
  const Options o = parseOptions(argc, argv);
  av_log_set_level(AV_LOG_FATAL);  // it reports its own failures
  if (isAvif(o)) {
    writeAvifWithAlpha(o);
    return 0;
  }
  AVFormatContext* raw = nullptr;
  // --format, when given, overrides the container chosen from the extension.
  avformat_alloc_output_context2(&raw, nullptr, o.format.empty() ? nullptr : o.format.c_str(), o.output.c_str());
  if (!raw) fail("unknown container for " + o.output);
  av::OutputPtr oc(raw);

  Stream video, audio;
  if (o.video) video = makeVideo(oc.get(), o);
  if (o.acodec != "none") audio = makeAudio(oc.get(), o);
  // Opened once both streams exist and before the header is written.
  if (avio_open(&oc->pb, o.output.c_str(), AVIO_FLAG_WRITE) < 0) fail("cannot create " + o.output);
  AVDictionary* opts = nullptr;
  // Plain frames only, so that MP3 files can be joined end to end.
  if (std::strcmp(oc->oformat->name, "mp3") == 0) {
    av_dict_set(&opts, "id3v2_version", "0", 0);
    av_dict_set(&opts, "write_xing", "0", 0);
  }
  if (o.faststart) av_dict_set(&opts, "movflags", "+faststart", 0);
  // The sound encoder's lead-in would otherwise shift every stream later, and
  // the AVI writer would fill the first picture's chunk time with an empty one.
  if (o.packed) oc->avoid_negative_ts = AVFMT_AVOID_NEG_TS_DISABLED;
  const int header = avformat_write_header(oc.get(), &opts);
  // Options the muxer did not take stay in the dictionary and are freed here without being
  // checked.
  av_dict_free(&opts);
  if (header < 0) fail("container refused these streams");

  // At least one frame, as in the AVIF writer.
  const int64_t frameCount = std::max<int64_t>(1, std::llround(o.duration * av_q2d(o.rate)));
  // 2 s at 48000 Hz gives 96000 samples.
  const int64_t sampleCount = std::llround(o.duration * o.sampleRate);
  // Frame index where the new size starts: 1.5 s at 25 fps rounds 37.5 to frame 38.
  const int64_t changeFrame = o.changeAt > 0 ? std::llround(o.changeAt * av_q2d(o.rate)) : -1;
  // 4:4:4 draws on an even canvas of the display size. Other formats draw on the display height
  // and the SAR-narrowed width, before any turn.
  Canvas canvas =
      o.yuv444 ? Canvas(canvasSide(o.width), canvasSide(o.height)) : Canvas(unsqueezedWidth(o, o.width), o.height);
  av::FramePtr vframe = av::makeFrame();
  if (o.video) allocPicture(vframe.get(), video.enc.get());
  av::FramePtr aframe = av::makeFrame();
  int64_t framesDone = 0, samplesDone = 0;
  const int64_t audioOffset = std::llround(o.audioStart * o.sampleRate);
  // A stream that is absent starts out done, so the loop waits only on the streams that exist.
  video.done = !o.video;
  audio.done = o.acodec == "none";
  // Starting at the offset lets --audio-start delay the sound in the interleaving as well as in
  // its timestamps.
  audio.next = audioOffset;
  while (!video.done || !audio.done) {
    // Video goes first when its time is not after the sound's; av_compare_ts compares across the
    // two time bases. Video pts 1 at 1/25 (0.04 s) against sound at sample 1920 at 1/48000 (also
    // 0.04 s) goes to video.
    const bool videoNext = !video.done && (audio.done || av_compare_ts(video.next, video.enc->time_base, audio.next,
                                                                       audio.enc->time_base) <= 0);
    if (videoNext) {
      // At the change frame the old encoder is drained and a new one opened for the new size,
      // writing to the same stream; the canvas and frame follow the new size.
      if (framesDone == changeFrame) {
        encodeAndWrite(oc.get(), video, nullptr);
        video.enc = videoEncoder(oc.get(), o, o.changeWidth, o.changeHeight);
        canvas = Canvas(unsqueezedWidth(o, o.changeWidth), o.changeHeight);
        allocPicture(vframe.get(), video.enc.get());
      }
      writeVideoFrame(oc.get(), video, o, framesDone, canvas, vframe.get());
      // Drains the encoder right after the last frame, so its delayed packets come out before the
      // trailer.
      if (++framesDone == frameCount) {
        encodeAndWrite(oc.get(), video, nullptr);
        video.done = true;
      }
      continue;
    }
    AVCodecContext* e = audio.enc.get();
    // An encoder that sets no frame size, as PCM ones do, gets frames of 1024 samples.
    const int frameSize = e->frame_size > 0 ? e->frame_size : 1024;
    // The last frame is shorter: 96000 samples in frames of 1024 leave 768.
    const int n = int(std::min<int64_t>(frameSize, sampleCount - samplesDone));
    av_frame_unref(aframe.get());
    aframe->format = e->sample_fmt;
    aframe->sample_rate = e->sample_rate;
    av_channel_layout_copy(&aframe->ch_layout, &e->ch_layout);
    aframe->nb_samples = n;
    if (av_frame_get_buffer(aframe.get(), 0) < 0) fail("out of memory");
    std::vector<double> values(size_t(o.channels));
    for (int i = 0; i < n; ++i) {
      const double t = double(samplesDone + i) / o.sampleRate;
      const double at = o.audioStart + t;
      // With --beep, sound plays only in the first 0.1 s of each second of sound time; the 1e-9
      // keeps an exact whole second from rounding just below itself.
      const bool sounding = !o.beep || at - std::floor(at + 1e-9) < 0.1;
      for (size_t ch = 0; ch < values.size(); ++ch) {
        // With --channel-tones, channel k sounds at 1 + k/4 times the tone: 1000 Hz gives 1000,
        // 1250, 1500 and 1750.
        const double tone = o.channelTones ? o.tone * (1 + 0.25 * double(ch)) : o.tone;
        // The sine's phase runs from the sound's own start. The burst draws a new value for every
        // channel and sample and adds it over the tone or the silence.
        values[ch] = (sounding ? o.level * std::sin(2.0 * M_PI * tone * t) : 0.0) + burstNoise(o, at);
      }
      putSample(aframe.get(), i, values);
    }
    // pts count samples from the offset, in the encoder's 1/sampleRate base.
    aframe->pts = audioOffset + samplesDone;
    samplesDone += n;
    audio.next = audioOffset + samplesDone;
    encodeAndWrite(oc.get(), audio, aframe.get());
    if (samplesDone >= sampleCount) {
      encodeAndWrite(oc.get(), audio, nullptr);
      audio.done = true;
    }
  }
  if (av_write_trailer(oc.get()) < 0) fail("cannot finish " + o.output);
  // Closes the output first, so the cut reads the finished file.
  oc.reset();
  if (o.cutLastSoundFrame) cutInsideLastSoundFrame(o.output);
  return 0;
}
