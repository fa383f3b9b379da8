// Choosing a profile or a quality level rewrites the selected jobs from the
// profile library; a selector set by the program runs nothing.
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QtTest>

#include "fakes/form_fixture.h"
#include "profiles/profile_library.h"

using namespace kiru;

// Where the user's profiles begin in the profile lists.
constexpr int BuiltIns = profiles::BuiltInProfileCount;

// Each test runs on a new fixture whose form loads the profile lists from the fixture's folders.
class ProfileSelectorsTest : public QObject {
  Q_OBJECT

  std::unique_ptr<testing::FormFixture> f_;

  // The row must exist; the returned reference reads the row's live record.
  const jobs::TStartRecord& job(int row) const { return f_->form->listview->row(row)->record; }
  // setCurrentIndex alone runs no handler, as the quality box shows in
  // choosingAProfileRewritesSelectedJobs; emitting activated afterwards imitates a user's choice
  // so the form's handler runs.
  void choose(QComboBox* box, int index) {
    box->setCurrentIndex(index);
    emit box->activated(index);
  }

 private slots:
  void init() {
    f_ = std::make_unique<testing::FormFixture>();
    f_->fake.fileSystem.addFolderTree(QStringLiteral("/home/bob/KIRU"));
    f_->make();
  }
  void cleanup() { f_.reset(); }

  // Two user sections are written with CRLF line ends, and the form is made again so it reloads
  // them; they follow the built-ins in file order.
  void listHoldsBuiltInsThenUserProfiles() {
    QFile ini(f_->folders.userProfileIni);
    QVERIFY(ini.open(QIODevice::WriteOnly));
    ini.write("[My dEdo (*.mp4)]\r\nVBRN=900 kbps\r\n[Tv (*.avi)]\r\n");
    ini.close();
    f_->make();
    QComboBox* box = f_->form->profileBox;
    QCOMPARE(box->count(), BuiltIns + 2);
    QCOMPARE(box->itemText(0), QStringLiteral("dEdo MPEG-4 320x240 (*.mp4)"));
    // The H.264 profiles follow the first twelve, which keep their places.
    QCOMPARE(box->itemText(11), QStringLiteral("Custom dEdo Video (*.mp4)"));
    QCOMPARE(box->itemText(12), QStringLiteral("dEdo H.264 320x240 (*.mp4)"));
    QCOMPARE(box->itemText(13), QStringLiteral("dEdo H.264 640x480 (*.mp4)"));
    QCOMPARE(box->itemText(BuiltIns), QStringLiteral("My dEdo (*.mp4)"));
    QCOMPARE(box->itemText(BuiltIns + 1), QStringLiteral("Tv (*.avi)"));
    QCOMPARE(box->currentIndex(), 0);
    QCOMPARE(f_->form->VQualityBtn->currentText(), QStringLiteral("Normal"));
    // ProfileIniFor maps indexes below BuiltIns to the config file and those from BuiltIns on to
    // the user profile file.
    QCOMPARE(f_->form->ProfileIniFor(BuiltIns - 1), f_->folders.configIni);
    QCOMPARE(f_->form->ProfileIniFor(BuiltIns), f_->folders.userProfileIni);
  }

  // Rows 0 and 2 are selected; c.mp4 exists in the fake, so row 2's new name gets "(new)", and row
  // 0's destination is rebuilt from its source name.
  void choosingAProfileRewritesSelectedJobs() {
    f_->addJob(QStringLiteral("a.avi"), QStringLiteral("holiday.mp4"));
    f_->addJob(QStringLiteral("b.avi"), QStringLiteral("b.mp4"));
    f_->addJob(QStringLiteral("c.avi"), QStringLiteral("c.mp4"));
    f_->form->listview->row(0)->setSelected(true);
    f_->form->listview->row(2)->setSelected(true);
    f_->fake.fileSystem.addFile(QStringLiteral("/home/bob/KIRU/c.mp4"));
    f_->form->VQualityBtn->setCurrentIndex(0);  // set by the program: no handler runs
    QCOMPARE(job(0).VideoBitRate.text(), QString());

    // The rates come from the quality levels shown at that moment: video at the level set silently
    // above, audio at the default Normal.
    choose(f_->form->profileBox, 2);  // dEdo MPEG-4 640x480

    for (int row : {0, 2}) {
      QCOMPARE(job(row).ProfileName.text(), QStringLiteral("dEdo MPEG-4 640x480 (*.mp4)"));
      QCOMPARE(job(row).VideoSize.text(), QStringLiteral("640*480"));
      QCOMPARE(job(row).VideoBitRate.text(), QStringLiteral("2500 kbps"));  // High
      QCOMPARE(job(row).AudioBitRate.text(), QStringLiteral("128 kbps"));   // Normal
      QCOMPARE(job(row).FrameRate.text(), QStringLiteral("Auto"));
    }
    QCOMPARE(f_->form->listview->row(0)->text(jobs::ColDestination), QStringLiteral("a.mp4"));
    QCOMPARE(job(0).OutputPath.text(), QStringLiteral("/home/bob/KIRU/a.mp4"));
    QCOMPARE(f_->form->listview->row(2)->text(jobs::ColDestination), QStringLiteral("c(new).mp4"));
    QCOMPARE(job(1).ProfileName.text(), QStringLiteral("dEdo MPEG-4 320x240 (*.mp4)"));
  }

  // A single row with no selection is selected and rewritten; with two rows and none selected, no
  // job changes, though the box keeps the chosen index.
  void oneUnselectedRowIsTakenSeveralAreNot() {
    f_->addJob(QStringLiteral("a.avi"), QStringLiteral("a.mp4"));
    choose(f_->form->profileBox, 3);
    QVERIFY(f_->form->listview->row(0)->isSelected());
    QCOMPARE(job(0).ProfileName.text(), QStringLiteral("dEdo nano MPEG-4 320x240 (*.mp4)"));

    f_->form->listview->clearSelection();
    f_->addJob(QStringLiteral("b.avi"), QStringLiteral("b.mp4"));
    choose(f_->form->profileBox, 5);
    QCOMPARE(job(0).ProfileName.text(), QStringLiteral("dEdo nano MPEG-4 320x240 (*.mp4)"));
    QCOMPARE(job(1).ProfileName.text(), QStringLiteral("dEdo MPEG-4 320x240 (*.mp4)"));
    QCOMPARE(f_->form->profileBox->currentIndex(), 5);
  }

  // Video level 2 and audio level 0 give 256 kbps and 160 kbps for every job's record.
  void qualityLevelsStoreTheirKey() {
    for (const char* n : {"a", "b", "c"}) f_->addJob(n + QStringLiteral(".avi"), n + QStringLiteral(".mp4"));
    f_->form->listview->selectAll();
    choose(f_->form->VQualityBtn, 2);
    choose(f_->form->AQualityBtn, 0);
    for (int row : {0, 1, 2}) {
      QCOMPARE(job(row).VideoBitRate.text(), QStringLiteral("256 kbps"));
      QCOMPARE(job(row).AudioBitRate.text(), QStringLiteral("160 kbps"));
    }
  }

  // A value longer than its field is cut: the channels to 18 characters and the video rate to 10;
  // keys missing from the section give 44100 Hz and an empty codec.
  void longValuesAreCutToTheirFields() {
    QFile ini(f_->folders.userProfileIni);
    QVERIFY(ini.open(QIODevice::WriteOnly));
    ini.write("[Long (*.mp4)]\r\nAC=2 Channels Stereo and more\r\nVBRN=123456789 kbps\r\n");
    ini.close();
    f_->make();
    f_->addJob(QStringLiteral("a.avi"), QStringLiteral("a.mp4"));
    choose(f_->form->profileBox, BuiltIns);
    QCOMPARE(job(0).Channels.text(), QStringLiteral("2 Channels Stereo "));
    QCOMPARE(job(0).VideoBitRate.text(), QStringLiteral("123456789 "));
    QCOMPARE(job(0).SampleRate.text(), QStringLiteral("44100 Hz"));
    QCOMPARE(job(0).VideoCodec.text(), QString());
  }
};

QTEST_MAIN(ProfileSelectorsTest)
#include "profile_selectors_test.moc"
