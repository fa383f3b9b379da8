#include "output/destination_history.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

using kiru::output::DestinationHistory;

namespace {

TEST(DestinationHistory, SortedWithoutCaseAndNoCaseDuplicates) {
  DestinationHistory h;
  for (const char* f : {"/srv/b", "/home/ann/KIRU", "/SRV/A", "/srv/B", "/home/ann/kiru"}) h.Add(f);
  EXPECT_EQ(h.Entries(), QStringList({"/home/ann/KIRU", "/SRV/A", "/srv/b"}));
}

TEST(DestinationHistory, LoadsAnyLineEndAndSavesCrLf) {
  QTemporaryDir dir;
  const QString file = dir.filePath("destination.ini");
  {
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("/C/A\r\n/c/a\n/Videos\r/Ünï\r\n\r\n");
  }
  DestinationHistory h;
  EXPECT_TRUE(h.LoadFrom(file));
  EXPECT_TRUE(h.LoadFrom(dir.filePath("missing.ini")));  // nothing to keep
  EXPECT_FALSE(h.LoadFrom(dir.path()));                  // there but unreadable: the caller keeps it
  EXPECT_EQ(h.Entries(), QStringList({"/C/A", "/Videos", "/Ünï"}));
  ASSERT_TRUE(h.SaveTo(file));
  QFile f(file);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  EXPECT_EQ(f.readAll(), QString("/C/A\r\n/Videos\r\n/Ünï\r\n").toUtf8());
  EXPECT_FALSE(h.SaveTo(dir.filePath("no/folder/destination.ini")));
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
