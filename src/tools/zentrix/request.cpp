#include "request.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <map>

namespace kiru::zentrix {

namespace {

std::optional<long> parseWhole(const std::string& text) {
  long v = 0;
  const char* end = text.data() + text.size();
  auto [p, ec] = std::from_chars(text.data(), end, v);
  if (ec != std::errc() || p != end) return std::nullopt;
  return v;
}

std::optional<double> parseDecimal(const std::string& text) {
  if (text.empty()) return std::nullopt;
  double v = 0;
  const char* end = text.data() + text.size();
  auto [p, ec] = std::from_chars(text.data(), end, v);
  if (ec != std::errc() || p != end || !std::isfinite(v)) return std::nullopt;
  return v;
}

// "1200k", "1200" or "1200kbps" -> kilobits per second.
std::optional<long> parseKbps(std::string text) {
  if (text == "k" || text == "K") return 0;  // a rate field without digits: the codec's default
  if (text.size() > 4 && text.ends_with("kbps")) text.resize(text.size() - 4);
  if (!text.empty() && (text.back() == 'k' || text.back() == 'K')) {
    text.pop_back();
    return parseWhole(text);
  }
  auto bits = parseWhole(text);
  if (!bits) return std::nullopt;
  return *bits >= 10000 ? *bits / 1000 : *bits;  // a plain number is bits unless it is small
}

std::optional<FrameSize> parseSize(const std::string& text) {
  const auto sep = text.find_first_of("*xX");
  if (sep == std::string::npos) return std::nullopt;
  auto w = parseWhole(text.substr(0, sep)), h = parseWhole(text.substr(sep + 1));
  if (!w || !h || *w <= 0 || *h <= 0 || *w > 8192 || *h > 8192) return std::nullopt;
  return FrameSize{int(*w), int(*h)};
}

}  // namespace

std::optional<double> parseTimeText(const std::string& text) {
  double total = 0;
  size_t begin = 0;
  int fields = 0;
  for (;;) {
    const size_t colon = text.find(':', begin);
    const std::string part = text.substr(begin, colon == std::string::npos ? std::string::npos : colon - begin);
    auto v = parseDecimal(part);
    if (!v || *v < 0 || ++fields > 3) return std::nullopt;
    total = total * 60 + *v;
    if (colon == std::string::npos) break;
    begin = colon + 1;
  }
  return total;
}

std::optional<std::pair<int, int>> parseFrameRate(const std::string& text) {
  if (text == "23.97" || text == "23.976") return std::pair{24000, 1001};
  if (text == "29.97") return std::pair{30000, 1001};
  if (text == "59.94") return std::pair{60000, 1001};
  if (const auto slash = text.find('/'); slash != std::string::npos) {
    auto n = parseWhole(text.substr(0, slash)), d = parseWhole(text.substr(slash + 1));
    if (!n || !d || *n <= 0 || *d <= 0 || double(*n) / double(*d) > 240) return std::nullopt;
    return std::pair{int(*n), int(*d)};
  }
  auto v = parseDecimal(text);
  if (!v || *v <= 0 || *v > 240) return std::nullopt;
  // Keep two decimals exactly: 12.5 -> 25/2, 14.99 -> 1499/100.
  int num = int(std::lround(*v * 100)), den = 100;
  for (int f : {2, 2, 5, 5}) {
    if (num % f == 0 && den % f == 0) num /= f, den /= f;
  }
  return std::pair{num, den};
}

std::string formatDuration(double seconds) {
  if (!(seconds > 0)) seconds = 0;
  const long long hundredths = std::llround(seconds * 100);
  const long long s = hundredths / 100;
  char buf[40];
  std::snprintf(buf, sizeof buf, "%02lld:%02lld:%02lld.%02lld", s / 3600, s / 60 % 60, s % 60, hundredths % 100);
  return buf;
}

Request parseRequest(const std::vector<std::string>& args) {
  Request r;
  std::vector<std::string> loose;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (a == "-y") {
      r.overwrite = true;
      continue;
    }
    if (a.size() < 2 || a[0] != '-') {
      loose.push_back(a);
      continue;
    }
    if (i + 1 >= args.size()) throw BadRequest{"Incorrect command line: an option has no value"};
    const std::string& v = args[++i];
    auto whole = [&](int lo, int hi) {
      auto n = parseWhole(v);
      if (!n || *n < lo || *n > hi) throw BadRequest{"Incorrect value of option " + a};
      return int(*n);
    };
    auto time = [&]() -> std::optional<double> {
      // "--:--:--" is what the main window holds for an unknown length.
      if (!v.empty() && v.find_first_not_of("-:") == std::string::npos) return std::nullopt;
      auto t = parseTimeText(v);
      if (!t) throw BadRequest{"Incorrect time value of option " + a};
      return *t;
    };
    auto kbps = [&] {
      auto k = parseKbps(v);
      if (!k || *k < 0 || *k > 200000) throw BadRequest{"Incorrect bit rate of option " + a};
      return *k;
    };
    if (a == "-i")
      r.input = v;
    else if (a == "-ss")
      r.start = time().value_or(0.0);
    else if (a == "-t")
      r.length = time();
    else if (a == "-vcodec")
      r.videoCodec = v;
    else if (a == "-acodec")
      r.audioCodec = v;
    else if (a == "-f")
      r.format = v;
    else if (a == "-b")
      r.videoKbps = kbps();
    else if (a == "-ab")
      r.audioKbps = kbps();
    else if (a == "-ac")
      r.channels = whole(1, 8);
    else if (a == "-ar")
      r.sampleRate = whole(8000, 192000);
    else if (a == "-qscale")
      r.qscale = whole(1, 31);
    else if (a == "-threads")
      r.threads = whole(0, 16);
    else if (a == "-vol")
      r.volume = whole(0, 400);
    else if (a == "-padtop")
      r.pad.top = whole(0, 4096);
    else if (a == "-padbottom")
      r.pad.bottom = whole(0, 4096);
    else if (a == "-padleft")
      r.pad.left = whole(0, 4096);
    else if (a == "-padright")
      r.pad.right = whole(0, 4096);
    else if (a == "-croptop")
      r.crop.top = whole(0, 8192);
    else if (a == "-cropbottom")
      r.crop.bottom = whole(0, 8192);
    else if (a == "-cropleft")
      r.crop.left = whole(0, 8192);
    else if (a == "-cropright")
      r.crop.right = whole(0, 8192);
    else if (a == "-s") {
      r.size = parseSize(v);
      if (!r.size) throw BadRequest{"Incorrect frame size of option -s"};
    } else if (a == "-r") {
      r.frameRate = parseFrameRate(v);
      if (!r.frameRate) throw BadRequest{"Incorrect frame rate of option -r"};
    } else if (a == "-aspect") {
      // Checked but not applied: output pixels are always square, so the
      // shape comes from -s and the pads alone.
      const auto colon = v.find(':');
      auto w = parseWhole(v.substr(0, colon)), h = parseWhole(colon == std::string::npos ? "" : v.substr(colon + 1));
      if (!w || !h || *w <= 0 || *h <= 0) throw BadRequest{"Incorrect value of option -aspect"};
    } else {
      throw BadRequest{"Unknown option " + a};
    }
  }
  if (r.input.empty()) throw BadRequest{"no file given to read (option -i)"};
  if (loose.empty()) throw BadRequest{"no file given to write"};
  if (loose.size() > 1) throw BadRequest{"Incorrect command line: more than one output"};
  r.output = loose.front();
  return r;
}

}  // namespace kiru::zentrix
