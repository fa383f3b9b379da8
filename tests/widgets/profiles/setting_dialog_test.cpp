// The Advanced Profile Settings dialog and its Save as prompt, driven through
// their handlers on the fake platform with the built-in library files.
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QtTest>
#include <deque>
#include <functional>

#include "convert/encoder_command.h"
#include "fakes/form_fixture.h"
#include "profiles/private_profile.h"
#include "profiles/profile_jobs.h"
#include "profiles/profile_library.h"
#include "profiles/saveas_form.h"
#include "profiles/selector_choices.h"
#include "profiles/setting_form.h"

using namespace kiru;

// Where the user's profiles begin in the profile lists.
constexpr int BuiltIns = profiles::BuiltInProfileCount;

namespace {

// Names of the first built-in profile and of the user profile the save tests create.
const QString Dedo320 = QStringLiteral("dEdo MPEG-4 320x240 (*.mp4)");
const QString MyDedo = QStringLiteral("My dEdo (*.mp4)");

// Returns an empty string when the file cannot be opened, so a missing file compares unequal to
// any expected text.
QString FileText(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

}  // namespace

// Each test sets the fixture's folders in init, then calls make itself, so a test can write user
// profiles before the form loads its lists.
class SettingDialogTest : public QObject {
  Q_OBJECT

  std::unique_ptr<testing::FormFixture> f_;
  QString profileDir_;
  // Answers for the name prompt, in order: the name typed and OK or Cancel.
  std::deque<std::pair<QString, bool>> promptAnswers_;
  QStringList promptShownWith_;  // the field's text each time the prompt opened
  // What the test does inside the open dialog before OK (true) or Cancel.
  std::function<void(TSettingFrm&)> inDialog_;
  bool acceptDialog_ = false;
  // Counts the dialog's shown signals; tests compare it to tell whether a click opened the dialog.
  int dialogShown_ = 0;

  TForm1& form() { return *f_->form; }
  TSettingFrm& dialog() { return *form().settingFrm(); }
  const jobs::TStartRecord& job(int row) { return form().listview->row(row)->record; }
  QStringList messages() { return f_->fake.dialogs.texts(); }

  // Both handlers queue their work instead of acting inside the shown signal, so the answers run
  // from the event loop once the window is up.
  void make() {
    f_->make();
    TsaveasFrm* prompt = form().saveasFrm();
    connect(prompt, &TsaveasFrm::shown, this, [this, prompt] {
      promptShownWith_ << prompt->profileEdit1->text();
      QMetaObject::invokeMethod(
          this,
          [this, prompt] {
            // If the prompt opens with no answer left, the test fails and the prompt is cancelled,
            // so the run does not hang.
            if (promptAnswers_.empty()) {
              QTest::qFail("the prompt opened once more than expected", __FILE__, __LINE__);
              prompt->cancelBtn->click();
              return;
            }
            // Answers are used in order, one for each time the prompt opens.
            const auto [name, ok] = promptAnswers_.front();
            promptAnswers_.pop_front();
            prompt->profileEdit1->setText(name);
            (ok ? prompt->okBtn : prompt->cancelBtn)->click();
          },
          Qt::QueuedConnection);
    });
    // With no job the dialog is made but not shown.
    form().settingBtnClick();
    QCOMPARE(messages(), QStringList{QStringLiteral("First select a file(s)!")});
    QVERIFY(form().settingFrm());
    // The expected message is cleared so that each test sees only its own messages.
    f_->fake.dialogs.calls.clear();
    // This connection can be made only now, because settingFrm exists only after the first click.
    connect(&dialog(), &TSettingFrm::shown, this, [this] {
      ++dialogShown_;
      QMetaObject::invokeMethod(
          this,
          [this] {
            inDialog_(dialog());
            (acceptDialog_ ? dialog().okBtn : dialog().BitBtn3)->click();
          },
          Qt::QueuedConnection);
    });
  }

  // Opens the dialog on the selected jobs and runs `inside` in it.
  void open(std::function<void(TSettingFrm&)> inside, bool accept) {
    // The action and the button are stored before the click, because the queued shown handler
    // reads them once the dialog is up.
    inDialog_ = std::move(inside);
    acceptDialog_ = accept;
    form().settingBtnClick();
  }

  // Writes a library file, then the filename, ResolutionMuti and VBRN keys in the user profile
  // file; the library write is checked for a false return, the key writes for true.
  void writeUserProfile(const QString& name, const QString& lib, const QList<profiles::SelectorRecord>& records,
                        const QString& muti) {
    QVERIFY(!profiles::WriteLibraryFile(lib, records));
    QVERIFY(profiles::WriteProfileString(f_->folders.userProfileIni, name, "filename", lib));
    QVERIFY(profiles::WriteProfileString(f_->folders.userProfileIni, name, "ResolutionMuti", muti));
    QVERIFY(profiles::WriteProfileString(f_->folders.userProfileIni, name, "VBRN", "1500 kbps"));
  }

  // The selector records for fixed values; only the resolution's enabled flag and the video rate
  // change between callers.
  static QList<profiles::SelectorRecord> Library(bool resolutionEnabled, const QString& videoRate = "1500 kbps") {
    return profiles::LibraryFor({"640*480", "25", videoRate, "mpeg4", "libfaac", "1 Channel Mono", "22050 Hz",
                                 "64 kbps", resolutionEnabled})
        .records;
  }

 private slots:
  void init() {
    promptAnswers_.clear();
    promptShownWith_.clear();
    dialogShown_ = 0;
    f_ = std::make_unique<testing::FormFixture>();
    // appDir points at the program folder fixed at build time, so the built-in profiles and their
    // library files are found.
    f_->folders.appDir = QStringLiteral(KIRU_APPDIR);
    profileDir_ = f_->dir.filePath("profile");
    QVERIFY(QDir().mkpath(profileDir_));
    f_->folders.profileDir = profileDir_;
    f_->fake.fileSystem.addFolderTree(QStringLiteral("/home/bob/KIRU"));
  }
  void cleanup() {
    // Every queued prompt answer must have been used by the end of each test.
    QVERIFY(promptAnswers_.empty());
    f_.reset();
  }

  void opensOnTheFirstJobAndCancelChangesNothing() {
    make();
    f_->addJob("a.avi", "a.mp4");
    form().listview->row(0)->setSelected(true);
    jobs::TStartRecord& j = form().listview->row(0)->record;
    j.VideoBitRate = "512 kbps";
    j.AudioBitRate = "96 KBPS";
    j.FrameRate = "15";
    j.SampleRate = "48000 Hz";
    j.Channels = "1 Channel Mono";
    const jobs::TStartRecord before = j;
    open(
        [&](TSettingFrm& d) {
          QCOMPARE(d.caption(), QStringLiteral("Advanced Profile Settings"));
          // The dialog is centred across the form horizontally and placed 94 pixels below the
          // form's top.
          QCOMPARE(d.pos(), QPoint(form().x() + (form().width() - d.width()) / 2, form().y() + 94));
          QCOMPARE(d.profileComBox->count(), BuiltIns);
          QCOMPARE(d.profileComBox->currentText(), Dedo320);
          QCOMPARE(d.VBitRateCombox->currentText(), QStringLiteral("512 kbps"));
          QCOMPARE(d.ABitRateCombox->currentText(), QStringLiteral("96 kbps"));  // without regard to case
          QCOMPARE(d.VframeRateCombox->currentText(), QStringLiteral("15"));
          QCOMPARE(d.AsampleRateCombox->currentText(), QStringLiteral("48000 Hz"));
          QCOMPARE(d.AChannelCombox->currentText(), QStringLiteral("1 Channel Mono"));
          QCOMPARE(d.VresolutionCombox->currentText(), QStringLiteral("320*240"));  // the library file's
          QVERIFY(!d.VresolutionCombox->isEnabled());
          // A change made just before Cancel; the job must keep its earlier values.
          d.VBitRateCombox->setCurrentIndex(0);
        },
        false);
    QCOMPARE(dialogShown_, 1);
    QVERIFY(j.VideoBitRate == before.VideoBitRate && j.ProfileName == before.ProfileName);
    QCOMPARE(messages(), QStringList());
  }

  void okGivesEveryValueToEverySelectedJob() {
    make();
    f_->addJob("a.avi", "holiday.mp4");
    f_->addJob("b.avi", "b.mp4");
    f_->addJob("c.avi", "c.mp4");
    form().listview->row(0)->setSelected(true);
    form().listview->row(2)->setSelected(true);
    form().listview->row(0)->record.VideoBitRate = "900 kbps";  // none of the choices
    open(
        [](TSettingFrm& d) {
          // A rate that none of the choices holds leaves the box at index -1.
          QCOMPARE(d.VBitRateCombox->currentIndex(), -1);
          d.profileComBox->setCurrentIndex(2);
          // The index is set and the handler called separately, since setting the index does not
          // call it here.
          d.profileComBoxSelect(2);  // dEdo MPEG-4 640x480: same extension
          d.VresolutionCombox->setEnabled(true);
          // Eleven characters are typed, and the job keeps the first ten.
          d.VresolutionCombox->setEditText("1920*1080xx");
          // Leaving the video rate empty gives an empty job rate and leaves the main video quality
          // box as it was.
          d.VBitRateCombox->setCurrentIndex(-1);
          d.ABitRateCombox->setCurrentText("192 kbps");
        },
        true);
    for (int row : {0, 2}) {
      QCOMPARE(job(row).ProfileName.text(), QStringLiteral("dEdo MPEG-4 640x480 (*.mp4)"));
      QCOMPARE(job(row).VideoSize.text(), QStringLiteral("1920*1080x"));  // cut to 10
      QCOMPARE(job(row).VideoBitRate.text(), QString());
      QCOMPARE(job(row).AudioBitRate.text(), QStringLiteral("192 kbps"));
      QCOMPARE(job(row).VideoCodec.text(), QStringLiteral("mpeg4"));
      QCOMPARE(job(row).AudioCodec.text(), QStringLiteral("libfaac"));
      QCOMPARE(job(row).OutputExt.text(), QStringLiteral(".mp4"));
    }
    // Same extension: the edited destination name and its path stay.
    QCOMPARE(form().listview->row(0)->text(jobs::ColDestination), QStringLiteral("holiday.mp4"));
    QCOMPARE(job(0).OutputPath.text(), QStringLiteral("/home/bob/KIRU/holiday.mp4"));
    QCOMPARE(job(1).ProfileName.text(), Dedo320);
    QCOMPARE(form().profileBox->currentIndex(), 2);
    QCOMPARE(form().VQualityBtn->currentText(), QStringLiteral("Normal"));  // no rate: left as it was
    // The audio quality box shows the level found for 192 kbps against the new profile's ABRN
    // value.
    const QString normal =
        profiles::ReadProfileString(f_->folders.configIni, "dEdo MPEG-4 640x480 (*.mp4)", "ABRN", "");
    QCOMPARE(form().AQualityBtn->currentText(), profiles::QualityLevelOf("192 kbps", normal));
  }

  void anotherExtensionRenamesFromTheSource() {
    // The user profile has an .avi extension; a.avi exists in the fake, so the new name is rebuilt
    // from the source with "(new)".
    writeUserProfile("Tv (*.avi)", profileDir_ + "/Tv", Library(true), "F");
    make();
    f_->addJob("a.avi", "holiday.mp4");
    f_->fake.fileSystem.addFile("/home/bob/KIRU/a.avi");
    open(
        [](TSettingFrm& d) {
          d.profileComBox->setCurrentIndex(BuiltIns);
          d.profileComBoxSelect(BuiltIns);
          QCOMPARE(d.AChannelCombox->currentText(), QStringLiteral("1 Channel Mono"));
        },
        true);
    QCOMPARE(job(0).OutputExt.text(), QStringLiteral(".avi"));
    QCOMPARE(form().listview->row(0)->text(jobs::ColDestination), QStringLiteral("a(new).avi"));
    QCOMPARE(job(0).OutputPath.text(), QStringLiteral("/home/bob/KIRU/a(new).avi"));
    QCOMPARE(job(0).SampleRate.text(), QStringLiteral("22050 Hz"));
    QCOMPARE(form().VQualityBtn->currentText(), QStringLiteral("Normal"));  // 1500 against its own 1500
  }

  void savingMyDedoWritesFileKeysAndList() {
    make();
    f_->addJob("a.avi", "a.mp4");
    f_->addJob("b.avi", "b.mp4");
    form().listview->selectAll();
    // Both jobs first get the default profile at Normal, so the saved section copies its quality
    // rates.
    for (int row : {0, 1})
      profiles::FillJobFromProfile(form().listview->row(row)->record, Dedo320, f_->folders.configIni,
                                   profiles::QualityLevel::Normal, profiles::QualityLevel::Normal);
    // The typed name has blanks around it; the section and the library file use the trimmed name
    // plus the extension.
    promptAnswers_ = {{"  My dEdo ", true}};
    QList<profiles::SelectorRecord> saved;
    open(
        [&](TSettingFrm& d) {
          d.VresolutionCombox->setEnabled(true);
          d.VresolutionCombox->setEditText("400*300");
          QVERIFY(d.VencoderCombox->findText("h264") >= 0);
          d.VencoderCombox->setCurrentText("h264");
          d.saveasBtnClick();
          QCOMPARE(d.profileComBox->count(), BuiltIns + 1);
          QCOMPARE(d.profileComBox->currentIndex(), BuiltIns);
          QCOMPARE(d.profileComBox->currentText(), MyDedo);
          QVERIFY(d.ProfilesChanged);
          saved = d.SelectorState();
        },
        true);
    // The prompt opened once, holding a single space.
    QCOMPARE(promptShownWith_, QStringList{" "});
    const QString lib = profileDir_ + "/My dEdo";
    QCOMPARE(profiles::ReadLibraryFile(lib).records, saved);
    QCOMPARE(saved[profiles::ResolutionSlot].text, QStringLiteral("400*300"));

    const QString config = f_->folders.configIni;
    const auto from = [&](const char* key) { return profiles::ReadProfileString(config, Dedo320, key, ""); };
    // Lines end with CRLF, including a final one; VBR and ABR take the Normal rates, while
    // VideoSize and VideoCodec take the edited values.
    const QStringList lines = {"[My dEdo (*.mp4)]",    "VBRH=" + from("VBRH"), "VBRN=" + from("VBRN"),
                               "VBRL=" + from("VBRL"), "ABRH=" + from("ABRH"), "ABRN=" + from("ABRN"),
                               "ABRL=" + from("ABRL"), "VideoSize=400*300",    "VFR=" + from("VFR"),
                               "VideoCodec=h264",      "VBR=" + from("VBRN"),  "AudioCodec=libfaac",
                               "ABR=" + from("ABRN"),  "AC=2 Channels Stereo", "ASR=44100 Hz",
                               "ResolutionMuti=F",     "filename=" + lib,      ""};
    QCOMPARE(FileText(f_->folders.userProfileIni), lines.join("\r\n"));

    QCOMPARE(form().profileBox->count(), BuiltIns + 1);
    QCOMPARE(form().profileBox->currentText(), MyDedo);
    for (int row : {0, 1}) {
      QCOMPARE(job(row).ProfileName.text(), MyDedo);
      QCOMPARE(job(row).VideoSize.text(), QStringLiteral("400*300"));
      QCOMPARE(job(row).VideoCodec.text(), QStringLiteral("h264"));
    }
    QCOMPARE(form().listview->row(0)->text(jobs::ColDestination), QStringLiteral("a.mp4"));
    // A job given the saved profile later asks the encoder for H.264.
    jobs::TStartRecord later;
    later.SourcePath = QStringLiteral("/home/bob/KIRU/c.avi");
    later.OutputPath = QStringLiteral("/home/bob/KIRU/c.mp4");
    profiles::FillJobFromProfile(later, MyDedo, f_->folders.userProfileIni, profiles::QualityLevel::High,
                                 profiles::QualityLevel::High);
    // The path check returns false for every path; the codec h264 saved in the profile must become
    // libx264 in the encoder command.
    const QString command = convert::EncoderCommandFor(later, [](const QString&) { return false; }).text;
    QVERIFY2(command.contains(" -vcodec libx264 "), qPrintable(command));
  }

  void refusedNamesAskAgainAndWriteNothing() {
    make();
    f_->addJob("a.avi", "a.mp4");
    // The first four names are refused, and each refusal opens the prompt again holding that name;
    // the blank name ends the prompt with no message.
    promptAnswers_ = {
        {"dEdo MPEG-4 320x240", true}, {"../evil", true}, {".hidden", true}, {"a\tb", true}, {"   ", true}};
    open([](TSettingFrm& d) { d.saveasBtnClick(); }, false);
    QCOMPARE(promptShownWith_, (QStringList{" ", "dEdo MPEG-4 320x240", "../evil", ".hidden", "a\tb"}));
    const QStringList shown = messages();
    QCOMPARE(shown.size(), 4);
    QCOMPARE(shown[0], QStringLiteral("Default profile can't be overwritten, please use another name."));
    // The three names that are not valid file names give a library-file error, and no file is made
    // inside or outside the profile folder.
    for (int i = 1; i < 4; ++i) QVERIFY2(shown[i].startsWith("Cannot create the library file"), qPrintable(shown[i]));
    QVERIFY(!QFile::exists(f_->folders.userProfileIni));
    QCOMPARE(QDir(profileDir_).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList());
    QVERIFY(!QFile::exists(f_->dir.filePath("evil")));
    QCOMPARE(form().profileBox->count(), BuiltIns);
  }

  void replacingKeepsOneEntryAndNoAsksAgain() {
    make();
    f_->addJob("a.avi", "a.mp4");
    // The first save finds no such profile and does not ask; the second asks and Yes replaces it;
    // the third asks, No opens the prompt again, and "x" is cancelled.
    promptAnswers_ = {{"My dEdo", true}, {"My dEdo", true}, {"My dEdo ", true}, {"x", false}};
    f_->fake.dialogs.answers = {platform::DialogButton::Yes, platform::DialogButton::No};
    open(
        [](TSettingFrm& d) {
          d.saveasBtnClick();
          d.VframeRateCombox->setCurrentText("25");
          d.profileComBox->setCurrentIndex(0);
          d.saveasBtnClick();  // replace: Yes
          d.saveasBtnClick();  // replace: No, then Cancel
        },
        false);
    QCOMPARE(f_->fake.dialogs.calls.size(), 2u);
    for (const auto& call : f_->fake.dialogs.calls) {
      // Each question is shown at NoticePosition with only Yes and No.
      QCOMPARE(call.topLeft, std::optional(form().NoticePosition()));
      QCOMPARE(call.buttons, platform::DialogButton::Yes | platform::DialogButton::No);
    }
    // The name as typed, blanks included.
    QCOMPARE(f_->fake.dialogs.texts(), (QStringList{"Would you like to replace the existing profile  My dEdo ?",
                                                    "Would you like to replace the existing profile  My dEdo  ?"}));
    // Replacing leaves a single section, holding the frame rate set before the replacing save.
    QCOMPARE(profiles::ReadSectionNames(f_->folders.userProfileIni), QStringList{MyDedo});
    QCOMPARE(profiles::ReadProfileString(f_->folders.userProfileIni, MyDedo, "VFR", ""), QStringLiteral("25"));
    // Cancel still keeps the saved profile in the main list; the selection stays.
    QCOMPARE(form().profileBox->count(), BuiltIns + 1);
    QCOMPARE(form().profileBox->itemText(BuiltIns), MyDedo);
    QCOMPARE(form().profileBox->currentIndex(), 0);
    QCOMPARE(job(0).ProfileName.text(), Dedo320);
  }

  // The profile file knows "my dedo (*.mp4)" as "My dEdo (*.mp4)": saving it
  // asks, and Yes replaces that profile, its one section and its one file.
  void namesDifferingInCaseAreOneProfile() {
    make();
    f_->addJob("a.avi", "a.mp4");
    // The first save creates the profile; "my dedo" asks and No opens the prompt again; "MY DEDO"
    // asks and Yes replaces.
    promptAnswers_ = {{"My dEdo", true}, {"my dedo", true}, {"MY DEDO", true}};
    f_->fake.dialogs.answers = {platform::DialogButton::No, platform::DialogButton::Yes};
    QList<profiles::SelectorRecord> saved;
    open(
        [&](TSettingFrm& d) {
          d.saveasBtnClick();
          d.profileComBox->setCurrentIndex(0);
          d.VframeRateCombox->setCurrentText("25");
          d.saveasBtnClick();  // "my dedo": No, then "MY DEDO": Yes
          QCOMPARE(d.profileComBox->count(), BuiltIns + 1);
          QCOMPARE(d.profileComBox->currentText(), MyDedo);
          saved = d.SelectorState();
        },
        false);
    QCOMPARE(f_->fake.dialogs.texts(), (QStringList{"Would you like to replace the existing profile  my dedo ?",
                                                    "Would you like to replace the existing profile  MY DEDO ?"}));
    const QString lib = profileDir_ + "/My dEdo";
    // The one library file keeps the case of the first save.
    QCOMPARE(QDir(profileDir_).entryList(QDir::Files), QStringList{"My dEdo"});
    QCOMPARE(profiles::ReadLibraryFile(lib).records, saved);
    QCOMPARE(profiles::ReadSectionNames(f_->folders.userProfileIni), QStringList{MyDedo});
    QCOMPARE(profiles::ReadProfileString(f_->folders.userProfileIni, MyDedo, "VFR", ""), QStringLiteral("25"));
    QCOMPARE(profiles::ReadLibraryFileName(f_->folders.userProfileIni, MyDedo), lib);
    QCOMPARE(form().profileBox->count(), BuiltIns + 1);
  }

  // A user profile's library path is read whole, however long its name.
  void longNamesFindTheirLibraryFile() {
    make();
    f_->addJob("a.avi", "a.mp4");
    const QString name = QStringLiteral("Evening walks along the river with the children, late summer");
    const QString profile = name + QStringLiteral(" (*.mp4)");
    // The library path is longer than 99 characters.
    QVERIFY(profileDir_.size() + 1 + name.size() > 99);
    promptAnswers_ = {{name, true}};
    open(
        [](TSettingFrm& d) {
          d.VframeRateCombox->setCurrentText("25");
          d.saveasBtnClick();
        },
        true);
    QCOMPARE(job(0).ProfileName.text(), profile);
    // The job's frame rate is changed so that the reopened dialog's values are seen to come from
    // the profiles.
    form().listview->row(0)->record.FrameRate = "15";
    open(
        [&](TSettingFrm& d) {
          QCOMPARE(d.profileComBox->currentText(), profile);
          d.profileComBoxSelect(0);
          QCOMPARE(d.VframeRateCombox->currentText(), QStringLiteral("Auto"));
          d.profileComBox->setCurrentIndex(BuiltIns);
          // Default on the saved profile gives back its stored frame rate of 25.
          d.defaultBtnClick();
          QCOMPARE(d.VframeRateCombox->currentText(), QStringLiteral("25"));
        },
        false);
    QCOMPARE(dialogShown_, 2);
    QCOMPARE(messages(), QStringList());
  }

  void resolutionMutiEnablesOnlyWhenT() {
    writeUserProfile("Open (*.mp4)", profileDir_ + "/Open", Library(false), "T");
    writeUserProfile("Shut (*.mp4)", profileDir_ + "/Shut", Library(true), "F");
    make();
    f_->addJob("a.avi", "a.mp4");
    open(
        [](TSettingFrm& d) {
          QVERIFY(!d.VresolutionCombox->isEnabled());  // the 320x240 library file disables it
          d.profileComBoxSelect(BuiltIns + 1);         // "F", a file without Enabled: stays
          QVERIFY(!d.VresolutionCombox->isEnabled());
          // The frame rate of 25 comes from the Shut library file.
          QCOMPARE(d.VframeRateCombox->currentText(), QStringLiteral("25"));
          d.profileComBoxSelect(BuiltIns);  // "T" over a file that disables it
          QVERIFY(d.VresolutionCombox->isEnabled());
          d.profileComBoxSelect(0);  // "F" with a file that disables it
          QVERIFY(!d.VresolutionCombox->isEnabled());
          d.profileComBox->setCurrentIndex(BuiltIns);
          d.defaultBtnClick();  // Default does not consult ResolutionMuti
          QVERIFY(!d.VresolutionCombox->isEnabled());
        },
        false);
    QCOMPARE(messages(), QStringList());
  }

  void missingAndDamagedLibraryFiles() {
    writeUserProfile("Gone (*.mp4)", profileDir_ + "/Gone", Library(true), "F");
    // Gone keeps its section but loses its library file; Torn gets a file cut inside its fourth
    // record.
    QVERIFY(QFile::remove(profileDir_ + "/Gone"));
    const QByteArray good = profiles::WriteSelectorRecords(Library(true, "2500 kbps"));
    writeUserProfile("Torn (*.mp4)", profileDir_ + "/Torn", {}, "F");
    QFile torn(profileDir_ + "/Torn");
    QVERIFY(torn.open(QIODevice::WriteOnly));
    qsizetype fourth = -1;
    // Four searches for the record marker give the start of the fourth record, so left(fourth)
    // keeps three whole records.
    for (int i = 0; i < 4; ++i) fourth = good.indexOf("TPF0", fourth + 1);
    torn.write(good.left(fourth) + "TPF0\x0cTsuiComboBox\x02");  // three whole records, then cut
    torn.close();
    make();
    f_->addJob("a.avi", "a.mp4");
    open(
        [](TSettingFrm& d) {
          d.profileComBoxSelect(BuiltIns);
          // A profile with no library file leaves the dialog's values unchanged.
          QCOMPARE(d.VresolutionCombox->currentText(), QStringLiteral("320*240"));  // unchanged
          d.AsampleRateCombox->setCurrentIndex(2);
          const QString sampleRate = d.AsampleRateCombox->currentText();
          d.profileComBoxSelect(BuiltIns + 1);
          QCOMPARE(d.VresolutionCombox->currentText(), QStringLiteral("640*480"));
          QCOMPARE(d.VframeRateCombox->currentText(), QStringLiteral("25"));
          QCOMPARE(d.VBitRateCombox->currentText(), QStringLiteral("2500 kbps"));
          QCOMPARE(d.VencoderCombox->currentText(), QStringLiteral("mpeg4"));
          // The records before the cut are applied, and the ones after it leave their boxes as
          // they were.
          QCOMPARE(d.AsampleRateCombox->currentText(), sampleRate);  // after the damage: as it was
        },
        false);
    const QStringList shown = messages();
    QCOMPARE(shown.size(), 2);
    QCOMPARE(shown[0], QStringLiteral("Cannot found  library file for selected profile!"));
    // The error names the record where reading stopped.
    QVERIFY2(shown[1].startsWith("Cannot read the library file") && shown[1].contains("selector 4 of 8"),
             qPrintable(shown[1]));

    // The job's own profile without its file: the dialog does not open.
    f_->fake.dialogs.calls.clear();
    // When the job's own profile has no library file, a differently worded message appears and the
    // dialog does not open, so dialogShown_ stays 1.
    form().listview->row(0)->record.ProfileName = "Gone (*.mp4)";
    open([](TSettingFrm&) {}, false);
    QCOMPARE(messages(), QStringList{QStringLiteral("Can't found  library file for selected profile!")});
    QCOMPARE(dialogShown_, 1);
  }

  void unreadableHistoryIsLeftAlone() {
    fakes::FakeFileSystem& fs = f_->fake.fileSystem;
    fs.addFileHolding(f_->folders.destinationIni, "/data/films\r\n");
    // The fake's history file cannot be read; when the form is destroyed, its bytes must stay as
    // written.
    fs.unreadable.insert(f_->folders.destinationIni);
    make();
    f_->form.reset();  // saves the history at the end
    QCOMPARE(fs.contents.at(f_->folders.destinationIni), QByteArray("/data/films\r\n"));
  }
};

QTEST_MAIN(SettingDialogTest)
#include "setting_dialog_test.moc"
