// From files to converted outputs with the real main window, the real
// process service and the real encoder: add real samples through the Add
// button, Start, and check the outputs with mediainfo, a reader we did not
// write. Only the dialogs are answered by the test and the power service is
// a recording stand-in.
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include "app/main_window.h"
#include "auxwin/log_window.h"
#include "e2e/tools/zentrix/media_check.h"
#include "fakes/real_tools_platform.h"
#include "jobs/job_list.h"
#include "media/generate.h"
#include "media/shared_media.h"
#include "platform/linux_file_system.h"
#include "platform/linux_processes.h"
#include "platform/platform.h"

namespace {

const QString LongName = QStringLiteral("Ünïcødé café – 日本語 клип (copy #1).mp4");
const QString ShortName = QStringLiteral("ed_hevc.mp4");
const QString Truncated = QStringLiteral("TRUNCATED_bbb_prog_10s_no-moov.mp4");

using kiru::testmedia::Generate;

// The tracks of a file as mediainfo reports them, by type.
QMap<QString, QJsonObject> Tracks(const QString& file) {
  QProcess mediainfo;
  mediainfo.start(QStringLiteral("mediainfo"), {QStringLiteral("--Output=JSON"), file});
  mediainfo.waitForFinished(60000);
  const QJsonArray tracks =
      QJsonDocument::fromJson(mediainfo.readAllStandardOutput()).object()["media"].toObject()["track"].toArray();
  QMap<QString, QJsonObject> byType;
  for (const auto& t : tracks) {
    byType.insert(t.toObject()["@type"].toString(), t.toObject());
  }
  return byType;
}

}  // namespace

class ConvertE2E : public QObject {
  Q_OBJECT

 private slots:
  void addStartAndPlayableOutputs_data() {
    QTest::addColumn<bool>("shared");
    QTest::addColumn<double>("longSeconds");
    QTest::addColumn<double>("shortSeconds");
    // Clips of our own generator under the samples' names, and the real
    // samples (8 s and 1.1 s, both 640x360).
    QTest::newRow("generated") << false << 3.0 << 1.0;
    QTest::newRow("shared samples") << true << 8.0 << 1.12;
  }

  void addStartAndPlayableOutputs() {
    QFETCH(bool, shared);
    QFETCH(double, longSeconds);
    QFETCH(double, shortSeconds);
    if (shared && !kiru::test::HaveSharedMedia()) QSKIP(kiru::test::NoSharedMediaReason);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString in = dir.filePath("in"), out = dir.filePath("out");
    for (const QString& folder : {in, out}) {
      QVERIFY(QDir().mkpath(folder));
    }
    if (shared) {
      const QString media = QString::fromStdString(kiru::test::SharedMedia);
      for (const QString& name : {LongName, ShortName, Truncated}) {
        QVERIFY2(QFile::copy(media + "/" + name, in + "/" + name), qPrintable(name));
      }
    } else {
      QVERIFY(Generate(in + "/" + LongName, {"--duration", "3", "--size", "640x360"}));
      QVERIFY(Generate(in + "/" + ShortName, {"--duration", "1", "--size", "640x360"}));
      // Half of a clip whose index is written at its end.
      QVERIFY(QFile::copy(in + "/" + LongName, in + "/" + Truncated));
      QVERIFY(QFile::resize(in + "/" + Truncated, QFileInfo(in + "/" + Truncated).size() / 2));
    }

    kiru::platform::LinuxProcesses processes(KIRU_APPDIR);
    kiru::platform::LinuxFileSystem fileSystem;
    kiru::fakes::FakePlatform fake;
    kiru::fakes::FakeDialogs& dialogs = fake.dialogs;
    kiru::platform::Platform bundle = kiru::fakes::RealToolsPlatform(fake, fileSystem, processes);
    kiru::TForm1 form(bundle, kiru::fakes::RealToolsFolders(dir.filePath("home")));
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    form.pathdir->setText(out);

    // The truncated file has lost its index: the probe turns it away.
    dialogs.fileAnswers.push_back(
        {in + "/" + LongName, in + "/" + Truncated, in + "/" + ShortName, in + "/" + ShortName});
    form.addButtonClick();
    QCOMPARE(form.listview->count(), 3);
    QVERIFY(dialogs.texts().join('\n').contains(Truncated + "\"  is not valid and fails to load."));
    // The third job's folder disappears before the batch: its conversion fails.
    form.listview->row(2)->record.OutputPath = dir.filePath("gone/clip.mp4");

    form.startButtonClick();
    QCOMPARE(form.listview->row(0)->status(), QStringLiteral("100%"));
    QCOMPARE(form.listview->row(1)->status(), QStringLiteral("100%"));
    QCOMPARE(form.listview->row(2)->status(), QStringLiteral(" -  -  -  "));
    QVERIFY(!QFile::exists(dir.filePath("gone")));

    const QString log = form.logFrm()->text();
    QVERIFY(log.contains("time="));
    QVERIFY(log.contains("global"));

    // The long clip is colour bars up to its edges; the short shared one
    // is a dark film scene, whose bars alone can be told from it.
    const struct {
      int row;
      double seconds;
      bool brightEdges;
    } outputs[] = {{0, longSeconds, true}, {1, shortSeconds, !shared}};
    for (const auto& o : outputs) {
      const QString file = form.listview->row(o.row)->record.OutputPath;
      QVERIFY2(file.startsWith(out + "/") && QFile::exists(file), qPrintable(file));
      const auto tracks = Tracks(file);
      QCOMPARE(tracks["General"]["Format"].toString(), QStringLiteral("MPEG-4"));
      QCOMPARE(tracks["Video"]["Format"].toString(), QStringLiteral("MPEG-4 Visual"));
      QVERIFY(tracks["Video"]["Format_Profile"].toString().startsWith("Simple"));
      // The first profile's 320*240 frame; the wide sources keep their
      // shape inside it with bars.
      QCOMPARE(tracks["Video"]["Width"].toString(), QStringLiteral("320"));
      QCOMPARE(tracks["Video"]["Height"].toString(), QStringLiteral("240"));
      // A 16:9 picture is 320x180 there: 30 black rows above and below it,
      // and the picture itself up to its first and last row.
      const std::vector<kiru::test::Picture> pictures = kiru::test::decodePictures(file.toStdString(), 12);
      QVERIFY(!pictures.empty());
      const kiru::test::Picture& picture = pictures.back();
      QCOMPARE(picture.height, 240);
      const auto rowsMean = [&](int from, int to) { return picture.mean(0, from, picture.width, to); };
      for (const double bar : {rowsMean(0, 30), rowsMean(210, 240)})
        QVERIFY2(bar < 30, qPrintable(QString::number(bar)));
      if (o.brightEdges) {
        for (const double edge : {rowsMean(30, 32), rowsMean(208, 210)})
          QVERIFY2(edge > 40, qPrintable(QString::number(edge)));
      }
      QCOMPARE(tracks["Audio"]["Format"].toString(), QStringLiteral("AAC"));
      const double duration = tracks["General"]["Duration"].toString().toDouble();
      QVERIFY2(qAbs(duration - o.seconds) < 0.5, qPrintable(QString::number(duration)));
    }
  }

  // A job made from each built-in H.264 profile, at its top quality, comes
  // out as the players of its size decode it: Constrained Baseline at their
  // level, without CABAC, with AAC-LC sound.
  void builtInH264Profiles_data() {
    QTest::addColumn<QString>("profile");
    QTest::addColumn<QString>("width");
    QTest::addColumn<QString>("height");
    QTest::addColumn<QString>("level");
    QTest::newRow("320x240") << QStringLiteral("dEdo H.264 320x240 (*.mp4)") << "320"
                             << "240"
                             << "1.3";
    QTest::newRow("640x480") << QStringLiteral("dEdo H.264 640x480 (*.mp4)") << "640"
                             << "480"
                             << "3";
  }

  void builtInH264Profiles() {
    QFETCH(QString, profile);
    QFETCH(QString, width);
    QFETCH(QString, height);
    QFETCH(QString, level);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString source = dir.filePath("clip.mp4"), out = dir.filePath("out");
    QVERIFY(QDir().mkpath(out));
    QVERIFY(Generate(source, {"--duration", "3", "--size", "640x480", "--busy"}));

    kiru::platform::LinuxProcesses processes(KIRU_APPDIR);
    kiru::platform::LinuxFileSystem fileSystem;
    kiru::fakes::FakePlatform fake;
    kiru::platform::Platform bundle = kiru::fakes::RealToolsPlatform(fake, fileSystem, processes);
    kiru::TForm1 form(bundle, kiru::fakes::RealToolsFolders(dir.filePath("home")));
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    form.pathdir->setText(out);
    const int position = form.profileBox->findText(profile);
    QVERIFY(position >= 0);
    form.profileBox->setCurrentIndex(position);
    form.VQualityBtn->setCurrentIndex(0);  // High: the profile's top rate

    fake.dialogs.fileAnswers.push_back({source});
    form.addButtonClick();
    QCOMPARE(form.listview->count(), 1);
    QCOMPARE(form.listview->row(0)->record.VideoCodec.text(), QStringLiteral("h264"));
    form.startButtonClick();
    QCOMPARE(form.listview->row(0)->status(), QStringLiteral("100%"));

    const QString file = form.listview->row(0)->record.OutputPath;
    QVERIFY2(file.startsWith(out + "/") && file.endsWith(".mp4") && QFile::exists(file), qPrintable(file));
    const auto tracks = Tracks(file);
    const QJsonObject video = tracks["Video"];
    QCOMPARE(tracks["General"]["Format"].toString(), QStringLiteral("MPEG-4"));
    QCOMPARE(video["Format"].toString(), QStringLiteral("AVC"));
    QCOMPARE(video["Format_Profile"].toString(), QStringLiteral("Constrained Baseline"));
    QCOMPARE(video["Format_Level"].toString(), level);
    QCOMPARE(video["Format_Settings_CABAC"].toString(), QStringLiteral("No"));
    QCOMPARE(video["Width"].toString(), width);
    QCOMPARE(video["Height"].toString(), height);
    QCOMPARE(tracks["Audio"]["Format"].toString(), QStringLiteral("AAC"));
    QCOMPARE(tracks["Audio"]["Format_AdditionalFeatures"].toString(), QStringLiteral("LC"));
  }
};

QTEST_MAIN(ConvertE2E)
#include "convert_e2e_test.moc"
