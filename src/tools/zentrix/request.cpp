/*
 * Turns the tool's argument words into a Request. parseRequest walks the words against the shared
 * encoder option table. A flag row is stored at once; any other option takes the next word, which
 * readValue checks by the row's form and range, and the row's entry in Stores writes it into the
 * Request. Words that are not options collect as outputs. Stores must hold one entry per table
 * row, in the table's order, and a static_assert checks this at compile time.
 */
#include "request.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <utility>

#include "tools/tool_options.h"

namespace kiru::zentrix {

namespace {

// The whole text must be an integer with an optional leading minus. Empty text, a plus sign,
// spaces, trailing characters and a value beyond long all give nullopt.
std::optional<long> parseWhole(const std::string& text) {
  long v = 0;
  const char* end = text.data() + text.size();
  auto [p, ec] = std::from_chars(text.data(), end, v);
  if (ec != std::errc() || p != end) return std::nullopt;
  return v;
}

// from_chars also reads "inf" and "nan", and the isfinite test turns them away.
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
  // "1200kbps" becomes "1200" and is then read as a plain number below. "kbps" alone is not
  // stripped, so it fails.
  if (text.size() > 4 && text.ends_with("kbps")) text.resize(text.size() - 4);
  if (!text.empty() && (text.back() == 'k' || text.back() == 'K')) {
    text.pop_back();
    return parseWhole(text);
  }
  // A plain 128000 gives 128, and 128900 also gives 128 because the division truncates; 9999 stays
  // 9999 kbps.
  auto bits = parseWhole(text);
  if (!bits) return std::nullopt;
  return *bits >= 10000 ? *bits / 1000 : *bits;  // a plain number is bits unless it is small
}

using tools::EncoderOption;
using tools::ValueForm;
using Row = tools::OptionRow<EncoderOption>;

bool inRange(long long value, tools::ValueRange range) { return value >= range.low && value <= range.high; }

// "640x480" gives 640 by 480, and each side must lie in the row's range. "640x" fails because an
// empty side does not parse.
std::optional<FrameSize> parseSize(const std::string& text, tools::ValueRange range) {
  const auto sep = text.find_first_of("*xX");
  if (sep == std::string::npos) return std::nullopt;
  auto w = parseWhole(text.substr(0, sep)), h = parseWhole(text.substr(sep + 1));
  if (!w || !h || !inRange(*w, range) || !inRange(*h, range)) return std::nullopt;
  return FrameSize{int(*w), int(*h)};
}

// Without a colon the second number is empty, so "16" is refused while "16:9" passes. Nothing is
// kept.
bool isRatio(const std::string& text) {
  const auto colon = text.find(':');
  auto w = parseWhole(text.substr(0, colon)), h = parseWhole(colon == std::string::npos ? "" : text.substr(colon + 1));
  return w && h && *w > 0 && *h > 0;
}

// One option's value, read by the form of its row.
struct Value {
  std::string text;               // Path, Text
  long number = 0;                // Whole, BitRate
  std::optional<double> seconds;  // Time; nothing for "not known"
  FrameSize size;                 // FrameSize
  std::pair<int, int> rate;       // FrameRate
};

// Throws BadRequest naming the option on any mismatch. Only the member for the row's form is
// filled.
Value readValue(const Row& row, const std::string& v) {
  const std::string name(row.name);
  Value value;
  switch (row.form) {
    case ValueForm::None:
      break;
    case ValueForm::Path:
    case ValueForm::Text:
      value.text = v;
      break;
    case ValueForm::Whole: {
      const auto n = parseWhole(v);
      if (!n || !inRange(*n, row.range)) throw BadRequest{"Incorrect value of option " + name};
      value.number = *n;
      break;
    }
    case ValueForm::Time:
      // "--:--:--" is what the main window holds for an unknown length.
      if (!v.empty() && v.find_first_not_of("-:") == std::string::npos) break;
      // An empty word is not taken for unknown: it fails here.
      value.seconds = parseTimeText(v);
      if (!value.seconds) throw BadRequest{"Incorrect time value of option " + name};
      break;
    case ValueForm::BitRate: {
      const auto k = parseKbps(v);
      if (!k || !inRange(*k, row.range)) throw BadRequest{"Incorrect bit rate of option " + name};
      value.number = *k;
      break;
    }
    case ValueForm::FrameRate: {
      const auto rate = parseFrameRate(v);
      if (!rate) throw BadRequest{"Incorrect frame rate of option " + name};
      value.rate = *rate;
      break;
    }
    case ValueForm::FrameSize: {
      const auto size = parseSize(v, row.range);
      if (!size) throw BadRequest{"Incorrect frame size of option " + name};
      value.size = *size;
      break;
    }
    // Validated only; the Aspect entry of Stores discards it.
    case ValueForm::Ratio:
      if (!isRatio(v)) throw BadRequest{"Incorrect value of option " + name};
      break;
  }
  return value;
}

using Store = void (*)(Request&, Value&&);

// Where each option's value goes, in the order of the table's rows.
constexpr std::pair<EncoderOption, Store> Stores[] = {
    {EncoderOption::Overwrite, [](Request& r, Value&&) { r.overwrite = true; }},
    {EncoderOption::Input, [](Request& r, Value&& v) { r.input = std::move(v.text); }},
    {EncoderOption::Start, [](Request& r, Value&& v) { r.start = v.seconds.value_or(0.0); }},
    {EncoderOption::Length, [](Request& r, Value&& v) { r.length = v.seconds; }},
    {EncoderOption::VideoCodec, [](Request& r, Value&& v) { r.videoCodec = std::move(v.text); }},
    {EncoderOption::AudioCodec, [](Request& r, Value&& v) { r.audioCodec = std::move(v.text); }},
    {EncoderOption::Format, [](Request& r, Value&& v) { r.format = std::move(v.text); }},
    {EncoderOption::VideoBitRate, [](Request& r, Value&& v) { r.videoKbps = v.number; }},
    {EncoderOption::AudioBitRate, [](Request& r, Value&& v) { r.audioKbps = v.number; }},
    {EncoderOption::FrameRate, [](Request& r, Value&& v) { r.frameRate = v.rate; }},
    {EncoderOption::Channels, [](Request& r, Value&& v) { r.channels = int(v.number); }},
    {EncoderOption::SampleRate, [](Request& r, Value&& v) { r.sampleRate = int(v.number); }},
    {EncoderOption::Quality, [](Request& r, Value&& v) { r.qscale = int(v.number); }},
    {EncoderOption::Threads, [](Request& r, Value&& v) { r.threads = int(v.number); }},
    {EncoderOption::Volume, [](Request& r, Value&& v) { r.volume = int(v.number); }},
    {EncoderOption::PadTop, [](Request& r, Value&& v) { r.pad.top = int(v.number); }},
    {EncoderOption::PadBottom, [](Request& r, Value&& v) { r.pad.bottom = int(v.number); }},
    {EncoderOption::PadLeft, [](Request& r, Value&& v) { r.pad.left = int(v.number); }},
    {EncoderOption::PadRight, [](Request& r, Value&& v) { r.pad.right = int(v.number); }},
    {EncoderOption::CropTop, [](Request& r, Value&& v) { r.crop.top = int(v.number); }},
    {EncoderOption::CropBottom, [](Request& r, Value&& v) { r.crop.bottom = int(v.number); }},
    {EncoderOption::CropLeft, [](Request& r, Value&& v) { r.crop.left = int(v.number); }},
    {EncoderOption::CropRight, [](Request& r, Value&& v) { r.crop.right = int(v.number); }},
    {EncoderOption::Size, [](Request& r, Value&& v) { r.size = v.size; }},
    // Checked but not applied: output pixels are always square, so the shape
    // comes from -s and the pads alone.
    {EncoderOption::Aspect, [](Request&, Value&&) {}},
};

// Adding, removing or reordering a row without the matching entry stops the build.
constexpr bool storesFollowRows() {
  if (std::size(Stores) != tools::EncoderOptions.size()) return false;
  for (std::size_t i = 0; i < std::size(Stores); ++i)
    if (Stores[i].first != tools::EncoderOptions[i].id) return false;
  return true;
}
static_assert(storesFollowRows(), "every option has one place in the request, in the table's order");

// Indexes by the id's numeric value, so it relies on ids numbering the rows from zero in row
// order.
Store StoreOf(EncoderOption id) { return Stores[static_cast<std::size_t>(id)].second; }

}  // namespace

// Each field must be a non-negative decimal, at most three of them, and each is worth 60 of the
// next. "01:02:03.5" gives (1*60+2)*60+3.5 = 3723.5. Fields are not held under 60, so "1:75" gives
// 135. "1:" fails on its empty field.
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
  const tools::ValueRange range = tools::Row(EncoderOption::FrameRate).range;
  // Matched as exact text first, so "29.97" gives 30000/1001 rather than 2997/100.
  if (text == "23.97" || text == "23.976") return std::pair{24000, 1001};
  if (text == "29.97") return std::pair{30000, 1001};
  if (text == "59.94") return std::pair{60000, 1001};
  if (const auto slash = text.find('/'); slash != std::string::npos) {
    auto n = parseWhole(text.substr(0, slash)), d = parseWhole(text.substr(slash + 1));
    if (!n || !d || *n <= range.low || *d <= 0 || double(*n) / double(*d) > double(range.high)) return std::nullopt;
    return std::pair{int(*n), int(*d)};
  }
  auto v = parseDecimal(text);
  if (!v || *v <= double(range.low) || *v > double(range.high)) return std::nullopt;
  // Keep two decimals exactly: 12.5 -> 25/2, 14.99 -> 1499/100.
  int num = int(std::lround(*v * 100)), den = 100;
  // The factors multiply to 100, so the loop leaves lowest terms. For example, 25 runs 2500/100,
  // 1250/50, 625/25, 125/5 and ends at 25/1.
  for (int f : {2, 2, 5, 5}) {
    if (num % f == 0 && den % f == 0) num /= f, den /= f;
  }
  return std::pair{num, den};
}

std::string formatDuration(double seconds) {
  if (!(seconds > 0)) seconds = 0;
  // Rounding once, before the split, lets carries reach the seconds: 59.999 becomes 6000
  // hundredths and prints as 00:01:00.00. Hours do not wrap.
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
    const Row* row = tools::FindEncoderOption(a);
    // The table lookup comes before the dash test, so a flag never takes the next word.
    if (row && row->form == ValueForm::None) {
      StoreOf(row->id)(r, {});
      continue;
    }
    if (a.size() < 2 || a[0] != '-') {
      loose.push_back(a);
      continue;
    }
    // This test runs before the unknown-option check, so an unknown last word is reported as
    // lacking a value. The value word is taken even when it begins with a dash.
    if (i + 1 >= args.size()) throw BadRequest{"Incorrect command line: an option has no value"};
    const std::string& v = args[++i];
    if (!row) throw BadRequest{"Unknown option " + a};
    StoreOf(row->id)(r, readValue(*row, v));
  }
  if (r.input.empty()) throw BadRequest{"no file given to read (option -i)"};
  if (loose.empty()) throw BadRequest{"no file given to write"};
  if (loose.size() > 1) throw BadRequest{"Incorrect command line: more than one output"};
  r.output = loose.front();
  return r;
}

}  // namespace kiru::zentrix
