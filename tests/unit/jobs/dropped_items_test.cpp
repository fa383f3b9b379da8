#include "jobs/dropped_items.h"

#include <gtest/gtest.h>
#include <set>

using kiru::jobs::MountedPathsOf;
using kiru::jobs::ResolveDroppedItems;

namespace {

const QString Root = QStringLiteral("/run/user/1000/gvfs");

struct MountCase {
  const char* url;
  QStringList paths;
};

class MountedPaths : public ::testing::TestWithParam<MountCase> {};

TEST_P(MountedPaths, WhereTheDesktopShowsARemoteItem) {
  EXPECT_EQ(MountedPathsOf(QUrl(QString::fromUtf8(GetParam().url)), Root), GetParam().paths) << GetParam().url;
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, MountedPaths,
    ::testing::Values(
        MountCase{"smb://Nas/Films/Summer/a.avi", {Root + "/smb-share:server=nas,share=films/Summer/a.avi"}},
        MountCase{"smb://bob@nas/films/my%20clip.avi",
                  {Root + "/smb-share:server=nas,share=films,user=bob/my clip.avi",
                   Root + "/smb-share:server=nas,share=films/my clip.avi"}},
        MountCase{"smb://nas/", {}},  // a server alone is no file
        MountCase{"sftp://host.lan:2222/home/bob/a.mp4", {Root + "/sftp:host=host.lan,port=2222/home/bob/a.mp4"}},
        MountCase{"sftp://bob@host/a.mp4", {Root + "/sftp:host=host,user=bob/a.mp4", Root + "/sftp:host=host/a.mp4"}},
        MountCase{"davs://cloud.example/dav/a.mp4", {Root + "/dav:host=cloud.example,ssl=true/dav/a.mp4"}},
        MountCase{"https://x.org/c.avi", {}}, MountCase{"trash:///a.avi", {}}));

TEST(ResolveDroppedItems, LocalAsIsMountedFoundRestRefusedInDropOrder) {
  const std::set<QString> existing = {Root + "/smb-share:server=nas,share=films/a.avi"};
  const auto items = ResolveDroppedItems(
      {QUrl::fromLocalFile("/v/x.avi"), QUrl("smb://nas/films/a.avi"), QUrl("sftp://bob:secret@far/b.avi")}, Root,
      [&](const QString& p) { return existing.count(p) > 0; });
  ASSERT_EQ(items.size(), 3);
  EXPECT_EQ(items[0].path, "/v/x.avi");
  EXPECT_EQ(items[1].path, Root + "/smb-share:server=nas,share=films/a.avi");
  EXPECT_TRUE(items[2].path.isEmpty());
  EXPECT_EQ(items[2].refused, "sftp://bob@far/b.avi");  // never the password
}

}  // namespace
