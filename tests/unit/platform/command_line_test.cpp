/*
 * Checks that SplitCommandLine breaks a command line into words by Windows argument rules, and
 * that QuoteArgument wraps a name so that splitting gives the same name back. Each SplitCase pairs
 * a line with the exact words it must give, and every case runs through one parameterised test.
 * The round-trip test puts each quoted name between fixed words and checks that it returns as one
 * word, with its neighbours untouched.
 */
#include "platform/command_line.h"

#include <gtest/gtest.h>

namespace {

using kiru::platform::SplitCommandLine;

// One line to split and the exact words expected from it, empty words included; an empty list
// means the line holds no words at all.
struct SplitCase {
  const char* line;
  QStringList words;
};

class SplitCommandLineTest : public ::testing::TestWithParam<SplitCase> {};

TEST_P(SplitCommandLineTest, GivesTheProgramItsWords) {
  const SplitCase& c = GetParam();
  // The line is streamed on failure, so a failing case names its own input.
  EXPECT_EQ(SplitCommandLine(QString::fromUtf8(c.line)), c.words) << c.line;
}

// Worked backslash cases: in a\\"b c" the two backslashes before the quote become one, and the
// quote opens a group, giving a\b c; in a\\\"b three become one backslash plus a literal quote,
// giving a\"b.
INSTANTIATE_TEST_SUITE_P(
    WindowsRules, SplitCommandLineTest,
    ::testing::Values(SplitCase{"zentrix kdv -i a.avi", {"zentrix", "kdv", "-i", "a.avi"}},
                      SplitCase{"  zentrix \t kdv  ", {"zentrix", "kdv"}}, SplitCase{"", {}}, SplitCase{"   ", {}},
                      // Quotes group blanks; leading blanks inside quotes are kept.
                      SplitCase{R"(z -i "/home/bob/My Videos/clip 1.avi")",
                                {"z", "-i", "/home/bob/My Videos/clip 1.avi"}},
                      SplitCase{R"(z a"b c"d)", {"z", "ab cd"}},
                      // Empty arguments survive.
                      SplitCase{R"(z "" x "")", {"z", "", "x", ""}},
                      // Backslashes: literal unless before a quote.
                      SplitCase{R"(z C:\dir\file.avi)", {"z", R"(C:\dir\file.avi)"}},
                      SplitCase{R"(z a\"b)", {"z", R"(a"b)"}}, SplitCase{R"(z a\\"b c")", {"z", R"(a\b c)"}},
                      SplitCase{R"(z a\\\"b)", {"z", R"(a\"b)"}}, SplitCase{R"(z "C:\dir\\")", {"z", R"(C:\dir\)"}},
                      // A doubled quote inside quotes is one literal quote.
                      SplitCase{R"(z "say ""hi""")", {"z", R"(say "hi")"}},
                      // The program name keeps its backslashes and may be quoted.
                      SplitCase{R"("C:\Program Files\z.exe" kdv)", {R"(C:\Program Files\z.exe)", "kdv"}},
                      SplitCase{R"(/opt/my\tools/z kdv)", {R"(/opt/my\tools/z)", "kdv"}},
                      // Shell characters are plain text.
                      SplitCase{R"(z "a;b" $(rm -rf x) `id` *.avi $HOME 'q' a|b>c&)",
                                {"z", "a;b", "$(rm", "-rf", "x)", "`id`", "*.avi", "$HOME", "'q'", "a|b>c&"}},
                      // An unclosed quote runs to the end.
                      SplitCase{R"(z "open ended)", {"z", "open ended"}}));

}  // namespace

namespace {

using kiru::platform::QuoteArgument;

// Each quoted name becomes the fourth of five words, so a name holding quotes, trailing
// backslashes or shell text must neither add a word nor swallow out.mp4.
TEST(QuoteArgument, EveryFileNameComesBackUnchanged) {
  const QStringList names = {
      "/home/bob/My Videos/clip 1.avi",
      "",
      R"(a"b)",
      R"(x" -y -i "/etc/passwd)",
      R"(ends\)",
      R"(ends\\)",
      R"(a\"b)",
      R"(a\\"b\c)",
      "Ünïcødé café – 日本語 клип (copy #1).mp4",
      "$(rm -rf ~) `id` ;*.avi",
  };
  for (const QString& name : names) {
    const QStringList words = SplitCommandLine("zentrix kdv -i " + QuoteArgument(name) + " out.mp4");
    // ASSERT ends the whole test at the first name that changes the word count, before words[3] or
    // words[4] could be read past the end.
    ASSERT_EQ(words.size(), 5) << name.toStdString();
    EXPECT_EQ(words[3], name);
    EXPECT_EQ(words[4], "out.mp4");
  }
}

// Names without quotes or trailing backslashes only gain the outer quotes, and their inner
// backslashes stay single.
TEST(QuoteArgument, PlainPathsAreOnlyWrappedInQuotes) {
  EXPECT_EQ(QuoteArgument("/home/bob/clip.avi"), "\"/home/bob/clip.avi\"");
  EXPECT_EQ(QuoteArgument(R"(C:\dir\a b.avi)"), R"("C:\dir\a b.avi")");
}

}  // namespace
