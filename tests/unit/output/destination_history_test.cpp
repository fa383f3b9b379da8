#include "output/destination_history.h"

#include <gtest/gtest.h>

using kiru::output::DestinationHistory;

namespace {

TEST(DestinationHistory, SortedWithoutCaseAndNoCaseDuplicates) {
  DestinationHistory h;
  for (const char* f : {"/srv/b", "/home/ann/KIRU", "/SRV/A", "/srv/B", "/home/ann/kiru"}) h.Add(f);
  EXPECT_EQ(h.Entries(), QStringList({"/home/ann/KIRU", "/SRV/A", "/srv/b"}));
}

TEST(DestinationHistory, ReadsAnyLineEndAndWritesCrLf) {
  DestinationHistory h;
  h.AddLines("/C/A\r\n/c/a\n/Videos\r/Ünï\r\n\r\n");
  EXPECT_EQ(h.Entries(), QStringList({"/C/A", "/Videos", "/Ünï"}));
  EXPECT_EQ(h.FileContent(), QString("/C/A\r\n/Videos\r\n/Ünï\r\n").toUtf8());
  h.Clear();
  EXPECT_EQ(h.FileContent(), QByteArray());
}

TEST(DestinationHistory, Completion) {
  DestinationHistory h;
  h.Add("/home/ann/KIRU");
  h.Add("/media/Videos");
  h.Add("/media/videos/old");
  EXPECT_EQ(h.CompletionFor("/m"), "/media/Videos");
  EXPECT_EQ(h.CompletionFor("/MEDIA/V"), "/media/Videos");
  EXPECT_EQ(h.CompletionFor("/media/videos"), "/media/videos/old");  // equal is not longer
  EXPECT_EQ(h.CompletionFor(""), "");
  EXPECT_EQ(h.CompletionFor("/x"), "");
}

}  // namespace
