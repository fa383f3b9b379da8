#include "convert/frame_fit.h"

#include <gtest/gtest.h>
#include <QRegularExpression>
#include <QStringList>
#include <cmath>

#include "qstring_printer.h"

namespace kiru::convert {
namespace {

struct FitCase {
  const char* videoSize;
  int32_t sourceWidth, sourceHeight, zoomMode;
  const char* options;
  const char *width, *height;  // texts left for the aspect option
};

void PrintTo(const FitCase& c, std::ostream* os) {
  *os << '"' << c.videoSize << "\" from " << c.sourceWidth << 'x' << c.sourceHeight << " in mode " << c.zoomMode;
}

class FitFrameTable : public testing::TestWithParam<FitCase> {};

TEST_P(FitFrameTable, OptionsAndSides) {
  const FitCase& c = GetParam();
  QString videoSize = QString::fromUtf8(c.videoSize);
  const FrameFit fit = FitFrame(videoSize, c.sourceWidth, c.sourceHeight, c.zoomMode, &videoSize);
  EXPECT_EQ(fit.options.toStdString(), c.options);
  EXPECT_EQ(fit.widthText.toStdString(), c.width);
  EXPECT_EQ(fit.heightText.toStdString(), c.height);
}

INSTANTIATE_TEST_SUITE_P(
    Modes, FitFrameTable,
    testing::Values(
        // Full Screen passes a "*" size unchanged and nothing for "x" sizes.
        FitCase{"320*240", 720, 480, 0, "  -s 320*240", "320", "240"},
        FitCase{"320x240", 720, 480, 0, "", "320", "240"},
        // Keep Original: the nearest picture whose pads are even and fill the frame.
        FitCase{"320*240", 720, 480, 1, "  -padtop 14  -padbottom 14  -s 320*212", "320", "212"},
        FitCase{"320*240", 1920, 1080, 1, "  -padtop 30  -padbottom 30  -s 320*180", "320", "180"},
        FitCase{"320*240", 640, 480, 1, "  -s 320*240", "320", "240"},
        FitCase{"320x240", 480, 640, 1, "  -padleft 70  -padright 70  -s 180*240", "180", "240"},
        FitCase{"320*240", 499, 479, 1, "  -padleft 34  -padright 34  -s 252*240", "252", "240"},
        // Where rounding decides: 178.8 rows and 250.02 columns round up.
        FitCase{"320*240", 716, 400, 1, "  -padtop 30  -padbottom 30  -s 320*180", "320", "180"},
        FitCase{"220*176", 499, 479, 1, "  -padleft 18  -padright 18  -s 184*176", "184", "176"},
        // Odd and tiny sources; a picture keeps at least a few pixels.
        FitCase{"320*240", 721, 481, 1, "  -padtop 14  -padbottom 14  -s 320*212", "320", "212"},
        FitCase{"320*240", 241, 239, 1, "  -padleft 38  -padright 38  -s 244*240", "244", "240"},
        FitCase{"320*240", 2, 2, 1, "  -padleft 40  -padright 40  -s 240*240", "240", "240"},
        FitCase{"320*240", 1, 1000, 1, "  -padleft 158  -padright 158  -s 4*240", "4", "240"},
        FitCase{"320*240", 1000, 1, 1, "  -padtop 118  -padbottom 118  -s 320*4", "320", "4"},
        FitCase{"854*480", 1, 1000, 1, "  -padleft 426  -padright 426  -s 2*480", "2", "480"},
        // 16:9 and 4:3: a pad never odd, the picture as near its shape as that allows.
        FitCase{"480*320", 0, 0, 2, "  -padtop 24  -padbottom 24  -s 480*272", "480", "272"},
        FitCase{"320*240", 0, 0, 2, "  -padtop 30  -padbottom 30  -s 320*180", "320", "180"},
        FitCase{"320*100", 0, 0, 2, "  -padleft 72  -padright 72  -s 176*100", "176", "100"},
        FitCase{"480*240", 0, 0, 2, "  -padleft 26  -padright 26  -s 428*240", "428", "240"},
        FitCase{"220*176", 0, 0, 2, "  -padtop 26  -padbottom 26  -s 220*124", "220", "124"},
        FitCase{"640*360", 0, 0, 3, "  -padleft 80  -padright 80  -s 480*360", "480", "360"},
        FitCase{"320*240", 0, 0, 3, "  -s 320*240", "320", "240"},
        FitCase{"854*480", 0, 0, 3, "  -padleft 106  -padright 106  -s 642*480", "642", "480"},
        FitCase{"320*240", 0, 0, 7, "", "320", "240"},
        // An odd frame side is fitted as the even side the encoder makes of it.
        FitCase{"321*241", 720, 480, 1, "  -padtop 14  -padbottom 14  -s 322*214", "322", "214"},
        FitCase{"321*241", 0, 0, 3, "  -padtop 0  -padbottom 0  -s 322*242", "322", "242"},
        FitCase{"3*3", 0, 0, 2, "  -padtop 0  -padbottom 0  -s 4*4", "4", "4"},
        FitCase{"1*1", 0, 0, 2, "  -padtop 0  -padbottom 0  -s 2*2", "2", "2"},
        // No usable size: nothing is passed and the tool keeps its own frame.
        FitCase{"abc*240", 720, 480, 0, "", "abc", "240"}, FitCase{"320*", 720, 480, 2, "", "320", ""},
        FitCase{"0*240", 720, 480, 3, "", "0", "240"}, FitCase{"-320*240", 720, 480, 0, "", "-320", "240"},
        FitCase{"320*240", 0, 480, 1, "", "320", "240"}, FitCase{"Auto", 0, 0, 1, "", "0", "0"},
        // Blanks or signs would split or add options: no size either.
        FitCase{"320 * 240", 720, 480, 0, "", "320 ", " 240"}, FitCase{"320 * 240", 720, 480, 2, "", "320 ", " 240"},
        FitCase{" 320*240", 720, 480, 1, "", " 320", "240"}, FitCase{"320*240 -", 720, 480, 0, "", "320", "240 -"},
        FitCase{"320*-24", 720, 480, 0, "", "320", "-24"}));

// In every shape-keeping mode, whatever the source: the picture and its pads
// add up exactly to the frame, every number even, and the picture's shape is
// the nearest those allow.
TEST(FitFrame, PictureAndPadsFillTheFrame) {
  const char* const frames[] = {"320*240", "320x240", "480*320", "220*176", "176*144",
                                "854*480", "400*240", "128*160", "2*2",     "8192*8192"};
  const std::pair<int32_t, int32_t> sources[] = {{720, 480}, {499, 479}, {1920, 1080},    {640, 480},     {716, 400},
                                                 {1, 1},     {3, 1},     {1, 3},          {1, 1000},      {1000, 1},
                                                 {721, 481}, {480, 640}, {2147483647, 1}, {1, 2147483647}};
  for (const char* frame : frames) {
    for (const auto& [sw, sh] : sources) {
      for (const int mode : {1, 2, 3}) {
        SCOPED_TRACE(testing::Message() << frame << " from " << sw << 'x' << sh << " in mode " << mode);
        QString videoSize = QString::fromLatin1(frame);
        const FrameFit fit = FitFrame(videoSize, sw, sh, mode, &videoSize);
        const int64_t a = mode == 1 ? sw : mode == 2 ? 16 : 4, b = mode == 1 ? sh : mode == 2 ? 9 : 3;
        const QStringList words = fit.options.split(u' ', Qt::SkipEmptyParts);
        ASSERT_EQ(words.size() % 2, 0);
        int64_t w = 0, h = 0, top = 0, bottom = 0, left = 0, right = 0;
        for (qsizetype i = 0; i < words.size(); i += 2) {
          const QString& value = words[i + 1];
          if (words[i] == u"-s") {
            w = value.section(u'*', 0, 0).toLongLong();
            h = value.section(u'*', 1, 1).toLongLong();
          } else {
            int64_t& pad = words[i] == u"-padtop"      ? top
                           : words[i] == u"-padbottom" ? bottom
                           : words[i] == u"-padleft"   ? left
                                                       : right;
            pad = value.toLongLong();
          }
        }
        const QString typed = QString::fromLatin1(frame);
        const int64_t frameW = typed.section(QRegularExpression("[*x]"), 0, 0).toLongLong();
        const int64_t frameH = typed.section(QRegularExpression("[*x]"), 1, 1).toLongLong();
        EXPECT_EQ(w + left + right, frameW);
        EXPECT_EQ(h + top + bottom, frameH);
        EXPECT_EQ(top, bottom);
        EXPECT_EQ(left, right);
        for (const int64_t n : {w, h, top, left}) EXPECT_EQ(n % 2, 0) << n;
        EXPECT_GT(w, 0);
        EXPECT_GT(h, 0);
        // Within the 4 pixels that even pads on both sides allow of the
        // exact shape, unless the picture is at its smallest.
        if (top > 0 && h > 4) {
          EXPECT_LE(std::abs(double(h) - double(w) * double(b) / double(a)), 2.0);
        }
        if (left > 0 && w > 4) {
          EXPECT_LE(std::abs(double(w) - double(h) * double(a) / double(b)), 2.0);
        }
      }
    }
  }
}

TEST(FitFrame, SizeWithoutSeparatorBecomesTheSourceSize) {
  QString videoSize = QStringLiteral("Auto");
  FrameFit fit = FitFrame(videoSize, 720, 480, 0, &videoSize);
  EXPECT_EQ(videoSize, QStringLiteral("720x480"));
  EXPECT_TRUE(fit.options.isEmpty());
  EXPECT_TRUE(fit.usable);

  videoSize = QString();
  fit = FitFrame(videoSize, 720, 480, 3, &videoSize);
  EXPECT_EQ(videoSize, QStringLiteral("720x480"));
  EXPECT_EQ(fit.options, QStringLiteral("  -padleft 40  -padright 40  -s 640*480"));

  // A size that names itself is left alone, whatever the mode does.
  videoSize = QStringLiteral("640x360");
  FitFrame(videoSize, 720, 480, 1, &videoSize);
  EXPECT_EQ(videoSize, QStringLiteral("640x360"));
}

// The largest frame the encoder makes, from the widest source there can
// be: the picture keeps a few rows. A frame beyond the encoder's reach is
// passed as typed, for the encoder to refuse with its own message.
TEST(FitFrame, ExtremeSizes) {
  QString videoSize = QStringLiteral("8192*8192");
  FrameFit fit = FitFrame(videoSize, 2147483647, 1, 1, &videoSize);
  EXPECT_TRUE(fit.usable);
  EXPECT_EQ(fit.options, QStringLiteral("  -padtop 4094  -padbottom 4094  -s 8192*4"));

  videoSize = QStringLiteral("99999*99999");
  fit = FitFrame(videoSize, 2147483647, 1, 1, &videoSize);
  EXPECT_TRUE(fit.usable);
  EXPECT_EQ(fit.options, QStringLiteral("  -s 99999*99999"));
  videoSize = QStringLiteral("999999999999999999x1");
  fit = FitFrame(videoSize, 1, 2147483647, 2, &videoSize);
  EXPECT_EQ(fit.options, QStringLiteral("  -s 999999999999999999*1"));
}

}  // namespace
}  // namespace kiru::convert
