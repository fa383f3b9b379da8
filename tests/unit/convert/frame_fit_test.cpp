#include "convert/frame_fit.h"

#include <gtest/gtest.h>

#include "qstring_printer.h"

namespace kiru::convert {
namespace {

struct FitCase {
  const char* videoSize;
  int32_t sourceWidth, sourceHeight, zoomMode;
  const char* options;
  const char *width, *height;  // texts left for the aspect option
};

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
        // Keep Original: the new side and the top pad each made even.
        FitCase{"320*240", 720, 480, 1, "  -padtop 14  -padbottom 14  -s 320*214", "320", "214"},
        FitCase{"320*240", 1920, 1080, 1, "  -padtop 30  -padbottom 30  -s 320*180", "320", "180"},
        FitCase{"320*240", 640, 480, 1, "  -s 320*240", "320", "240"},
        FitCase{"320x240", 480, 640, 1, "  -padleft 70  -padright 70  -s 180*240", "180", "240"},
        // 16:9 keeps an odd top pad; a left pad is always made even.
        FitCase{"480*320", 0, 0, 2, "  -padtop 25  -padbottom 25  -s 480*270", "480", "270"},
        FitCase{"320*240", 0, 0, 2, "  -padtop 30  -padbottom 30  -s 320*180", "320", "180"},
        FitCase{"320*100", 0, 0, 2, "  -padleft 72  -padright 72  -s 178*100", "178", "100"},
        FitCase{"640*360", 0, 0, 3, "  -padleft 80  -padright 80  -s 480*360", "480", "360"},
        FitCase{"320*240", 0, 0, 3, "  -s 320*240", "320", "240"}, FitCase{"320*240", 0, 0, 7, "", "320", "240"},
        // No usable size: nothing is passed and the tool keeps its own frame.
        FitCase{"abc*240", 720, 480, 0, "", "abc", "240"}, FitCase{"320*", 720, 480, 2, "", "320", ""},
        FitCase{"0*240", 720, 480, 3, "", "0", "240"}, FitCase{"-320*240", 720, 480, 0, "", "-320", "240"},
        FitCase{"320*240", 0, 480, 1, "", "320", "240"}, FitCase{"Auto", 0, 0, 1, "", "0", "0"},
        // Blanks or signs would split or add options: no size either.
        FitCase{"320 * 240", 720, 480, 0, "", "320 ", " 240"}, FitCase{"320 * 240", 720, 480, 2, "", "320 ", " 240"},
        FitCase{" 320*240", 720, 480, 1, "", " 320", "240"}, FitCase{"320*240 -", 720, 480, 0, "", "320", "240 -"},
        FitCase{"320*-24", 720, 480, 0, "", "320", "-24"}));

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

TEST(FitFrame, LargeSidesDoNotOverflow) {
  QString videoSize = QStringLiteral("99999*99999");
  const FrameFit fit = FitFrame(videoSize, 2147483647, 1, 1, &videoSize);
  EXPECT_TRUE(fit.usable);
  EXPECT_EQ(fit.options, QStringLiteral("  -padtop 50000  -padbottom 50000  -s 99999*0"));
}

}  // namespace
}  // namespace kiru::convert
