// The command lines the main program writes, read back by the tools' own
// parsers: every option written must be one the tool accepts, with the value
// landing where the job meant it.
#include <gtest/gtest.h>
#include <functional>
#include <set>

#include "convert/encoder_command.h"
#include "fakes/sample_job.h"
#include "jobs/probe_output.h"
#include "platform/command_line.h"
#include "preview/player_start.h"
#include "preview/preview_text.h"
#include "tools/preview/player_args.h"
#include "tools/tool_contract.h"
#include "tools/tool_options.h"
#include "tools/zentrix/request.h"

namespace kiru {
namespace {

using tools::EncoderOption;

// The words after the program and the guard token, as the tool gets them.
std::vector<std::string> ToolArguments(const QString& commandLine, std::string_view program) {
  // QStringList::value returns an empty string past the end, so a line that is too short fails the
  // checks instead of being read out of range.
  const QStringList words = platform::SplitCommandLine(commandLine);
  EXPECT_GE(words.size(), 2);
  EXPECT_EQ(words.value(0).toStdString(), program);
  EXPECT_EQ(words.value(1).toStdString(), tools::GuardToken);
  std::vector<std::string> args;
  // Everything after the guard token is handed to the parser; the program name and the token are
  // left out.
  for (qsizetype i = 2; i < words.size(); ++i) args.push_back(words[i].toStdString());
  return args;
}

// The options named in an accepted encoder command line.
std::set<std::string_view> OptionsIn(const std::vector<std::string>& args) {
  // Each word found in the encoder option table is recorded under its table name. For options that
  // take a value the next word is skipped, so a value is never looked up as an option. Paths and
  // other words outside the table are passed over.
  std::set<std::string_view> names;
  for (size_t i = 0; i < args.size(); ++i) {
    if (const auto* row = tools::FindEncoderOption(args[i])) {
      names.insert(row->name);
      if (row->form != tools::ValueForm::None) ++i;
    }
  }
  return names;
}

// The sample job with a blank in its paths, a late start and its own rates,
// so that every kind of value reaches the command line.
jobs::TStartRecord ReferenceJob() {
  // Blanks in both paths make the writer's quoting and SplitCommandLine's unquoting matter.
  jobs::TStartRecord job = fakes::SampleJob("/in/a b.avi", "/out/a b.mp4");
  job.StartTime = "00:00:05";
  job.SourceDuration = "00:02:00.50";
  job.VideoBitRate = "1200 kbps";
  job.AudioCodec = "aac";
  job.AudioBitRate = "128 kbps";
  job.ZoomMode = jobs::ZoomFullScreen;
  job.SourceWidth = 720;
  job.SourceHeight = 480;
  return job;
}

// change edits a fresh copy of the reference job, and check inspects the request the encoder
// parses from the line that job produces.
struct JobCase {
  const char* name;
  std::function<void(jobs::TStartRecord&)> change;
  std::function<void(const zentrix::Request&)> check;
};

const JobCase JobCases[] = {
    {"reference", [](auto&) {},
     [](const zentrix::Request& r) {
       EXPECT_EQ(r.input, "/in/a b.avi");
       EXPECT_EQ(r.output, "/out/a b.mp4");
       EXPECT_TRUE(r.overwrite);
       EXPECT_DOUBLE_EQ(r.start, 5);
       // value_or(-1) turns a missing length into a failed comparison instead of a dereference.
       EXPECT_DOUBLE_EQ(r.length.value_or(-1), 90);
       EXPECT_EQ(r.videoCodec, "mpeg4");
       EXPECT_EQ(r.videoKbps, 1200);
       EXPECT_FALSE(r.frameRate);
       EXPECT_EQ(r.audioCodec, "aac");
       EXPECT_EQ(r.channels, 2);
       EXPECT_EQ(r.sampleRate, 44100);
       EXPECT_EQ(r.audioKbps, 128);
       EXPECT_EQ(r.qscale, 6);
       EXPECT_EQ(r.threads, 3);
       ASSERT_TRUE(r.size);
       EXPECT_EQ(r.size->width, 320);
       EXPECT_EQ(r.size->height, 240);
       EXPECT_FALSE(r.pad.any());
       EXPECT_FALSE(r.crop.any());
       EXPECT_EQ(r.volume, 100);
     }},
    {"h264 with a frame rate",
     [](auto& j) {
       j.VideoCodec = "h264";
       // The job's 29.97 must arrive as the exact rational 30000/1001.
       j.FrameRate = "29.97";
     },
     [](const zentrix::Request& r) {
       EXPECT_EQ(r.videoCodec, "libx264");
       EXPECT_EQ(r.frameRate, (std::pair{30000, 1001}));
     }},
    {"wmv2 and wma",
     [](auto& j) {
       j.VideoCodec = "wmv2";
       j.AudioCodec = "wma";
     },
     [](const zentrix::Request& r) {
       EXPECT_EQ(r.audioCodec, "wmav2");
       // With wmv2 the check expects a thread count of 0, where the reference has 3.
       EXPECT_EQ(r.threads, 0);
     }},
    {"rates without digits",
     [](auto& j) {
       // A rate field holding only its unit reads as 0, and the channel text is read for its
       // leading number.
       j.VideoBitRate = "kbps";
       j.AudioBitRate = "kbps";
       j.Channels = "1 Channel Mono";
     },
     [](const zentrix::Request& r) {
       EXPECT_EQ(r.videoKbps, 0);
       EXPECT_EQ(r.audioKbps, 0);
       EXPECT_EQ(r.channels, 1);
     }},
    // A hand-edited profile's empty rate or channel count: the source's own
    // rate or sound layout, and the options after it still in place.
    {"empty frame rate", [](auto& j) { j.FrameRate = ""; },
     [](const zentrix::Request& r) {
       EXPECT_FALSE(r.frameRate);
       EXPECT_EQ(r.audioCodec, "aac");
       EXPECT_EQ(r.channels, 2);
     }},
    {"empty channel count", [](auto& j) { j.Channels = ""; },
     [](const zentrix::Request& r) {
       EXPECT_EQ(r.channels, 0);
       EXPECT_EQ(r.sampleRate, 44100);
     }},
    {"xvid keeping a wide source's shape",
     [](auto& j) {
       // A 1920 by 1080 source in the 320 by 240 frame: 320 × 1080 / 1920 = 180 lines of picture,
       // and (240 − 180) / 2 = 30 lines of bar above and below.
       j.VideoCodec = "xvid";
       j.ZoomMode = 1;
       j.SourceWidth = 1920;
       j.SourceHeight = 1080;
     },
     [](const zentrix::Request& r) {
       EXPECT_EQ(r.pad.top, 30);
       EXPECT_EQ(r.pad.bottom, 30);
       EXPECT_EQ(r.size->height, 180);
     }},
    {"pillar box",
     [](auto& j) {
       // The checks expect 480 columns of picture plus 80 of bar on each side, filling the
       // 640-wide frame.
       j.ZoomMode = 3;
       j.VideoSize = "640*360";
     },
     [](const zentrix::Request& r) {
       EXPECT_EQ(r.pad.left, 80);
       EXPECT_EQ(r.pad.right, 80);
       EXPECT_EQ(r.size->width, 480);
     }},
    {"crops and loud",
     [](auto& j) {
       j.CropTop = "8";
       j.CropLeft = "4";
       j.CropRight = "2";
       j.CropBottom = "6";
       // 400 is the top of the volume range the parser accepts.
       j.Volume = 400;
     },
     [](const zentrix::Request& r) {
       EXPECT_EQ(r.crop.top, 8);
       EXPECT_EQ(r.crop.left, 4);
       EXPECT_EQ(r.crop.right, 2);
       EXPECT_EQ(r.crop.bottom, 6);
       EXPECT_EQ(r.volume, 400);
     }},
    {"whole source of unknown length",
     [](auto& j) {
       // Placeholder times and the Auto size must leave the request with no length and no size.
       j.StartTime = "00:00:00";
       j.ClipLength = "--:--:--";
       j.SourceDuration = "--:--:--";
       j.VideoSize = "Auto";
     },
     [](const zentrix::Request& r) {
       EXPECT_DOUBLE_EQ(r.start, 0);
       EXPECT_FALSE(r.length);
       EXPECT_FALSE(r.size);  // the source's own frame
     }},
};

TEST(ToolCommandLines, EveryConversionLineIsReadAsTheJobMeantIt) {
  std::set<std::string_view> written;
  for (const JobCase& c : JobCases) {
    SCOPED_TRACE(c.name);
    jobs::TStartRecord job = ReferenceJob();
    c.change(job);
    // Only the command text is used, and the predicate given to EncoderCommandFor answers false
    // for every path.
    const QString line = convert::EncoderCommandFor(job, [](const QString&) { return false; }).text;
    const auto args = ToolArguments(line, tools::EncoderName);
    try {
      c.check(zentrix::parseRequest(args));
    } catch (const zentrix::BadRequest& bad) {
      ADD_FAILURE() << bad.message << " in " << line.toStdString();
    }
    const auto names = OptionsIn(args);
    written.insert(names.begin(), names.end());
  }

  // Paths with a quote mark, double quotes and blanks test the quoting of the probe and snapshot
  // lines; both lines must carry a length.
  const QString probe = jobs::ProbeCommandLine("/home/bob/.cache/kiru", "/v/it's \"odd\".avi");
  const QString snapshot = preview::SnapshotCommandLine("/v/a b.avi", 37, "/shots/");
  for (const QString& line : {probe, snapshot}) {
    SCOPED_TRACE(line.toStdString());
    const auto args = ToolArguments(line, tools::EncoderName);
    try {
      const zentrix::Request r = zentrix::parseRequest(args);
      EXPECT_TRUE(r.length);
    } catch (const zentrix::BadRequest& bad) {
      ADD_FAILURE() << bad.message;
    }
    const auto names = OptionsIn(args);
    written.insert(names.begin(), names.end());
  }

  // Every option the encoder knows is one the main program writes; a row no
  // command line uses any more is a sign the two have drifted apart.
  for (const auto& row : tools::EncoderOptions) EXPECT_TRUE(written.contains(row.name)) << row.name;
}

TEST(ToolCommandLines, ThePlayersLineIsReadBack) {
  // Both settings of trailingBlank must give a line that parses to the same values.
  for (const bool trailingBlank : {false, true}) {
    const QString line = preview::PlayerCommandLine(4000, 0x3a00007, "/v/a \"b\".avi", trailingBlank);
    const QStringList words = platform::SplitCommandLine(line);
    std::vector<std::string> args;
    // Only the program word is skipped, because the player's line carries no guard token.
    for (qsizetype i = 1; i < words.size(); ++i) args.push_back(words[i].toStdString());
    std::string error;
    const auto parsed = preview::parsePlayerArgs(args, error);
    ASSERT_TRUE(parsed) << error;
    EXPECT_EQ(words[0].toStdString(), tools::PlayerName);
    EXPECT_EQ(parsed->startSecond, 4000);
    // This size is not passed to PlayerCommandLine; the line and its parser must still agree on
    // 320 by 240.
    EXPECT_EQ(parsed->width, 320);
    EXPECT_EQ(parsed->height, 240);
    // The parent handle is read back as an unsigned long with its value unchanged.
    EXPECT_EQ(parsed->parent, 0x3a00007UL);
    EXPECT_EQ(parsed->source, "/v/a \"b\".avi");
  }
}

}  // namespace
}  // namespace kiru
