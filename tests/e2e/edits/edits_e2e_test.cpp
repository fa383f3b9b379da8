// Crop, zoom and volume from the dialogs to the converted file: sources made
// by mediagen are added with the Add button, each job is edited through the
// real crop and volume dialogs with keys and clicks, the batch runs the real
// encoder, and the outputs are decoded to find their frame, their bars, the
// source rows they show and their sound level.
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QSlider>
#include <QTemporaryDir>
#include <QtTest>
#include <cmath>

#include "app/main_window.h"
#include "e2e/tools/zentrix/media_check.h"
#include "e2e/tools/zentrix/zentrix_fixture.h"
#include "edits/crop_dialog.h"
#include "edits/effect_dialog.h"
#include "fakes/real_tools_platform.h"
#include "jobs/job_list.h"
#include "media/frame_counter.h"
#include "platform/linux_file_system.h"
#include "platform/linux_processes.h"
#include "platform/platform.h"
#include "skin/picture_button.h"
#include "skin/spin_edit.h"

using namespace kiru;

namespace {

const QString WideProfile = QStringLiteral("dEdo touch MPEG-4 Wide Screen (*.mp4)");  // 480*320

// What one job asks of the dialogs and what its output must show.
struct Job {
  const char* name;
  const char* source;  // fixture
  bool wide;           // the 480*320 profile instead of the first (320*240)
  int zoom;            // zoom list position to choose
  int cropTop, cropBottom;
  int volume;
  QSize frame;                          // the output frame
  QRect picture;                        // where the source's picture lies in it
  int firstRow, lastRow, sourceHeight;  // the source rows it shows
};

// Decoded pictures are read as full-range grey: the ramp's studio-range
// luma as it reads there (black bars read 0).
double Shown(double luma) { return (luma - 16) * 255 / 219; }

// The source rows that output row y shows, by the scaler's pixel-centre rule.
double SourceRowAt(const Job& j, double y) {
  const double scale = double(j.lastRow - j.firstRow + 1) / j.picture.height();
  return j.firstRow + (y - j.picture.top() + 0.5) * scale - 0.5;
}

// Mean luma of each output row across the picture, fitted by a line over the
// rows away from the bars, and read at the picture's first and last rows:
// the fit keeps the encoder's ringing at the bar edges out of the reading.
std::pair<double, double> EdgeRowLevels(const test::Picture& p, const QRect& picture) {
  double n = 0, sy = 0, sl = 0, syy = 0, syl = 0;
  for (int y = picture.top() + 6; y <= picture.bottom() - 6; ++y) {
    const double level = p.mean(picture.left() + 4, y, picture.right() - 3, y + 1);
    n += 1, sy += y, sl += level, syy += double(y) * y, syl += y * level;
  }
  const double slope = (n * syl - sy * sl) / (n * syy - sy * sy);
  const double at0 = (sl - slope * sy) / n;
  return {at0 + slope * picture.top(), at0 + slope * picture.bottom()};
}

void CheckPicture(const Job& j, const test::Picture& p) {
  QVERIFY2(QSize(p.width, p.height) == j.frame, j.name);
  const QRect& r = j.picture;
  // Bars are black; the picture starts right where the arithmetic says.
  const double threshold = Shown(testmedia::RampLuma(j.firstRow, j.sourceHeight)) / 2;
  const auto rowLevel = [&](int y) { return p.mean(r.left() + 4, y, r.right() - 3, y + 1); };
  const auto columnLevel = [&](int x) { return p.mean(x, r.top() + 4, x + 1, r.bottom() - 3); };
  int top = 0, bottom = p.height - 1, left = 0, right = p.width - 1;
  while (top < p.height - 1 && rowLevel(top) < threshold) ++top;
  while (bottom > 0 && rowLevel(bottom) < threshold) --bottom;
  while (left < p.width - 1 && columnLevel(left) < threshold) ++left;
  while (right > 0 && columnLevel(right) < threshold) --right;
  QVERIFY2(QRect(QPoint(left, top), QPoint(right, bottom)) == r,
           qPrintable(QString("%1: picture at %2,%3 to %4,%5").arg(j.name).arg(left).arg(top).arg(right).arg(bottom)));
  if (r.top() > 2) QVERIFY2(p.mean(0, 0, p.width, r.top() - 2) < 22, "top bar black");
  if (r.bottom() < p.height - 3) QVERIFY2(p.mean(0, r.bottom() + 3, p.width, p.height) < 22, "bottom bar black");
  if (r.left() > 2) QVERIFY2(p.mean(0, 0, r.left() - 2, p.height) < 22, "left bar black");
  if (r.right() < p.width - 3) QVERIFY2(p.mean(r.right() + 3, 0, p.width, p.height) < 22, "right bar black");

  // The first and last picture rows are the source's rows the crop leaves.
  const auto [first, last] = EdgeRowLevels(p, r);
  const double wantFirst = Shown(testmedia::RampLuma(SourceRowAt(j, r.top()), j.sourceHeight));
  const double wantLast = Shown(testmedia::RampLuma(SourceRowAt(j, r.bottom()), j.sourceHeight));
  QVERIFY2(std::abs(first - wantFirst) < 2.5,
           qPrintable(QString("%1: first row %2, want %3").arg(j.name).arg(first).arg(wantFirst)));
  QVERIFY2(std::abs(last - wantLast) < 2.5,
           qPrintable(QString("%1: last row %2, want %3").arg(j.name).arg(last).arg(wantLast)));
}

double Peak(const test::Sound& s, double from, double to) {
  float peak = 0;
  for (size_t i = size_t(from * s.rate); i < size_t(to * s.rate) && i < s.samples.size(); ++i)
    peak = std::max(peak, std::abs(s.samples[i]));
  return peak;
}

double Decibels(double ratio) { return 20 * std::log10(ratio); }

// Runs `inside` while the dialog that `open` shows is up.
void WhileOpen(const std::function<void()>& open, const std::function<QDialog*()>& dialog,
               const std::function<void(QDialog&)>& inside) {
  bool ran = false;
  QTimer timer;
  timer.setSingleShot(true);
  QObject::connect(&timer, &QTimer::timeout, [&] {
    QDialog* d = dialog();
    QVERIFY(d && d->isVisible());
    ran = true;
    inside(*d);
    if (d->isVisible()) d->reject();
  });
  timer.start(0);
  open();
  QVERIFY(ran);
}

void Press(QWidget* widget, Qt::Key key, int times = 1) {
  for (int i = 0; i < times; ++i) QTest::keyClick(widget, key);
}

}  // namespace

class EditsE2E : public QObject {
  Q_OBJECT

 private slots:
  void dialogsReachTheOutputs() {
    const std::string ramp43 =
        test::fixture("ramp43.mp4", {"--duration", "1", "--ramp", "--size", "320x240", "--level", "0.2"});
    const std::string ramp169 =
        test::fixture("ramp169.mp4", {"--duration", "1", "--ramp", "--size", "640x360", "--level", "0.2"});
    const std::string loud = test::fixture("loud.mp4", {"--duration", "1", "--ramp", "--level", "0.5"});

    const QRect full43(26, 0, 428, 320), whole(0, 0, 480, 320);
    const Job jobs[] = {
        {"crop169", ramp43.c_str(), false, 2, 10, 10, 250, {320, 240}, {0, 30, 320, 180}, 10, 229, 240},
        {"keep43", ramp43.c_str(), true, 1, 0, 0, 100, {480, 320}, full43, 0, 239, 240},
        {"full43", ramp43.c_str(), true, 0, 0, 0, 0, {480, 320}, whole, 0, 239, 240},
        {"four43", ramp43.c_str(), true, 3, 0, 0, 100, {480, 320}, full43, 0, 239, 240},
        {"keep169", ramp169.c_str(), true, 1, 0, 0, 100, {480, 320}, {0, 24, 480, 272}, 0, 359, 360},
        {"full169", ramp169.c_str(), true, 0, 0, 0, 100, {480, 320}, whole, 0, 359, 360},
        {"four169", ramp169.c_str(), true, 3, 0, 0, 100, {480, 320}, full43, 0, 359, 360},
        {"loud400", loud.c_str(), false, 1, 0, 0, 400, {320, 240}, {0, 0, 320, 240}, 0, 239, 240},
        {"loud100", loud.c_str(), false, 1, 0, 0, 100, {320, 240}, {0, 0, 320, 240}, 0, 239, 240},
    };

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString in = dir.filePath("in"), out = dir.filePath("out");
    for (const QString& folder : {in, out}) QVERIFY(QDir().mkpath(folder));
    QStringList files;
    for (const Job& j : jobs) {
      files << in + "/" + j.name + ".mp4";
      QVERIFY(QFile::copy(QString::fromStdString(j.source), files.back()));
    }

    platform::LinuxProcesses processes(KIRU_APPDIR);
    platform::LinuxFileSystem fileSystem;
    fakes::FakePlatform fake;
    platform::Platform bundle = fakes::RealToolsPlatform(fake, fileSystem, processes);
    TForm1 form(bundle, fakes::RealToolsFolders(dir.filePath("home")));
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    form.pathdir->setText(out);
    fake.dialogs.fileAnswers.push_back(files);
    form.addButtonClick();
    QCOMPARE(form.listview->count(), int(std::size(jobs)));

    const auto selectOnly = [&](int row) {
      form.listview->clearSelection();
      form.listview->row(row)->setSelected(true);
    };
    const int wide = form.profileBox->findText(WideProfile);
    QVERIFY(wide > 0);
    for (int i = 0; i < int(std::size(jobs)); ++i) {
      const Job& j = jobs[i];
      selectOnly(i);
      if (j.wide) {
        form.profileBox->setCurrentIndex(wide);
        form.profileBoxSelect(wide);
      }
      WhileOpen([&] { form.CropBtnClick(); }, [&] { return form.cropFrm(); },
                [&](QDialog& dialog) {
                  auto& d = static_cast<TCropFrm&>(dialog);
                  // From "Keep Original" (1) to the job's zoom by arrow keys.
                  const int steps = j.zoom - d.zoomCombox->currentIndex();
                  Press(d.zoomCombox, steps < 0 ? Qt::Key_Up : Qt::Key_Down, std::abs(steps));
                  Press(d.Upedit, Qt::Key_Up, j.cropTop / 2);
                  Press(d.downedit, Qt::Key_Up, j.cropBottom / 2);
                  QTest::mouseClick(d.suiButton2, Qt::LeftButton);
                });
      WhileOpen([&] { form.effectBtnClick(); }, [&] { return form.effectFrm(); },
                [&](QDialog& dialog) {
                  auto& d = static_cast<TEffectFrm&>(dialog);
                  d.TrackBar1->setFocus();
                  if (j.volume == 0) {
                    Press(d.TrackBar1, Qt::Key_Home);
                  } else if (j.volume == 400) {
                    Press(d.TrackBar1, Qt::Key_End);
                  } else {
                    Press(d.TrackBar1, Qt::Key_PageUp, (j.volume - 100) / d.TrackBar1->pageStep());
                  }
                  QTest::mouseClick(d.okBtn, Qt::LeftButton);
                });
      const jobs::TStartRecord& record = form.listview->row(i)->record;
      QCOMPARE(record.ZoomMode, j.zoom);
      QCOMPARE(record.CropTop.text(), j.cropTop ? QString::number(j.cropTop) : QString());
      QCOMPARE(record.Volume, j.volume);
    }

    form.startButtonClick();
    std::vector<test::Sound> sounds;
    for (int i = 0; i < int(std::size(jobs)); ++i) {
      const Job& j = jobs[i];
      QCOMPARE(form.listview->row(i)->status(), QStringLiteral("100%"));
      const std::string file = form.listview->row(i)->record.OutputPath.text().toStdString();
      const std::vector<test::Picture> pictures = test::decodePictures(file, 3);
      QVERIFY2(pictures.size() == 3, j.name);
      CheckPicture(j, pictures[2]);
      if (QTest::currentTestFailed()) return;
      sounds.push_back(test::decodeSound(file));
    }

    // 250 % is 2.5 times the 100 % level, within half a decibel, peaks too:
    // the tone's 0.2 peak leaves room for 0.5.
    const test::Sound &at250 = sounds[0], &at100 = sounds[1], &at0 = sounds[2];
    const double level100 = at100.rms(0.2, 0.8);
    QVERIFY(level100 > 0.05);
    QVERIFY2(std::abs(Decibels(at250.rms(0.2, 0.8) / level100 / 2.5)) < 0.5,
             qPrintable(QString::number(at250.rms(0.2, 0.8) / level100)));
    QVERIFY(std::abs(Decibels(Peak(at250, 0.2, 0.8) / Peak(at100, 0.2, 0.8) / 2.5)) < 0.5);
    // 0 % is silence.
    QVERIFY2(at0.rms(0.0, 1.0) < 1e-4, qPrintable(QString::number(at0.rms(0.0, 1.0))));

    // 400 % of a 0.5 tone would be twice full scale: the output stays within
    // full scale and louder than 100 %, keeping the tone's sign everywhere
    // instead of wrapping around.
    // (The mono mix of two equal channels is a fixed multiple of either,
    // read off the 100 % output of the 0.5 tone.)
    const test::Sound &at400 = sounds[7], &loud100 = sounds[8];
    const double mix = Peak(loud100, 0.2, 0.8) / 0.5;
    QVERIFY2(Peak(at400, 0.2, 0.8) / mix < 1.02, qPrintable(QString::number(Peak(at400, 0.2, 0.8) / mix)));
    QVERIFY(at400.rms(0.2, 0.8) > 1.2 * loud100.rms(0.2, 0.8));
    size_t compared = 0, sameSign = 0;
    for (size_t i = size_t(0.2 * at400.rate); i < size_t(0.8 * at400.rate); ++i) {
      if (std::abs(loud100.samples[i]) < 0.1 * mix) continue;
      ++compared;
      sameSign += (at400.samples[i] > 0) == (loud100.samples[i] > 0);
    }
    QVERIFY(compared > 1000);
    QCOMPARE(sameSign, compared);
  }
};

QTEST_MAIN(EditsE2E)
#include "edits_e2e_test.moc"
