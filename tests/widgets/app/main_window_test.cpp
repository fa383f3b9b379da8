// The main window as built: frame, every control at its place with its
// caption and hint, and the state of each at start-up.
#include "app/main_window.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QSlider>
#include <QTimer>
#include <QtTest>

#include "auxwin/log_window.h"
#include "fakes/fake_platform.h"
#include "jobs/job_list.h"

using namespace kiru;

namespace {

// Text of a label or any button; other widgets give an empty caption, so a table row with no
// caption passes for them.
QString CaptionOf(QWidget* w) {
  if (auto* label = qobject_cast<QLabel*>(w)) return label->text();
  if (auto* button = qobject_cast<QAbstractButton*>(w)) return button->text();
  return {};
}

}  // namespace

class MainWindowTest : public QObject {
  Q_OBJECT

  fakes::FakePlatform fake_;
  // fake_ lives as long as the test object, so its recorded calls carry over from slot to slot;
  // only the form is built anew, with default working folders.
  std::unique_ptr<TForm1> form_;

 private slots:
  void init() { form_ = std::make_unique<TForm1>(fake_.bundle, WorkingFolders{}); }
  void cleanup() { form_.reset(); }

  // The window is 795 by 562; the mask cuts each corner pixel and the diagonal one at 1,1, while
  // points 8 pixels along each edge from a corner, and the centre, stay inside.
  void windowHasNoSystemFrameAndCutCorners() {
    QVERIFY(form_->windowFlags() & Qt::FramelessWindowHint);
    QCOMPARE(form_->size(), QSize(795, 562));
    QCOMPARE(form_->windowTitle(), QStringLiteral("KIRU dEdo Video Converter"));
    const QRegion mask = form_->mask();
    for (QPoint corner : {QPoint(0, 0), QPoint(794, 0), QPoint(0, 561), QPoint(794, 561), QPoint(1, 1)})
      QVERIFY2(!mask.contains(corner), qPrintable(QStringLiteral("%1,%2").arg(corner.x()).arg(corner.y())));
    for (QPoint inside : {QPoint(8, 0), QPoint(0, 8), QPoint(397, 280), QPoint(786, 561), QPoint(794, 553)})
      QVERIFY2(mask.contains(inside), qPrintable(QStringLiteral("%1,%2").arg(inside.x()).arg(inside.y())));
  }

  // place is in the form's client coordinates; an empty size checks only the top-left corner, as
  // for labels sized by their text.
  void controlsStandAtTheirPlaces_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QRect>("place");  // client coordinates; empty size: not checked
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("hint");
    QTest::addColumn<bool>("enabled");
    // Defaults: no caption, no hint, enabled.
    auto row = [](const char* name, QRect place, const char* caption = "", const char* hint = "", bool enabled = true) {
      QTest::newRow(name) << QString::fromLatin1(name) << place << QString::fromLatin1(caption)
                          << QString::fromLatin1(hint) << enabled;
    };
    row("suiImagePanel1", {0, 0, 795, 562});
    row("appLabel", {12, 10, 235, 13}, "KIRU dEdo Video Converter");
    row("minBtn", {735, 6, 28, 20});
    row("closeBtn", {764, 7, 20, 18}, "", "Close (Ctrl+Q)");
    row("addButton", {20, 31, 63, 61}, "", "add  movies (Ctrl+O)");
    row("trimBtn", {93, 31, 63, 61}, "", "select  start time  and end  time", false);
    row("CropBtn", {155, 31, 63, 61}, "", "set  the region", false);
    row("effectBtn", {211, 31, 63, 61}, "", "", false);
    row("aboutBtn", {340, 31, 63, 61});
    row("helpBtn", {401, 31, 60, 61}, "", "what can I help you? (F1)");
    row("listPanel", {15, 99, 481, 338});
    row("listview", {14, 97, 481, 318});
    // The leading blanks in these captions belong to the compared text.
    row("mUpBtn", {88, 415, 76, 21}, "  Move Up", "Move Up (Ctrl+Up)");
    row("clearBtn", {353, 415, 76, 21}, "Clear");
    row("mDownBtn", {176, 415, 76, 21}, "    MoveDown", "Move Down (Ctrl+Down)");
    row("delBtn", {264, 415, 76, 21}, "     Remove", "Remove (Del)");
    row("Label10", {16, 468, 0, 0}, "Profile:");
    row("profileBox", {58, 464, 208, 21});
    row("Label1", {268, 468, 0, 0}, "Video Quality:");
    row("VQualityBtn", {349, 464, 73, 21});
    row("Label2", {430, 466, 0, 0}, "Audio Quality:");
    row("AQualityBtn", {513, 462, 72, 21});
    row("settingBtn", {586, 460, 25, 25}, "", "Advanced Profile Settings");
    row("Label13", {16, 501, 0, 0}, "Destination:");
    row("pathdir", {88, 498, 241, 22});
    row("browseBtn", {329, 497, 48, 23}, "Browse");
    row("OpenBtn", {383, 497, 39, 23}, "Open");
    row("Label14", {432, 502, 0, 0}, "After  Done :");
    row("afterDoneBox", {513, 499, 96, 21});
    row("ProgressBar1", {11, 534, 578, 22});
    row("progressEdit", {18, 538, 96, 17}, "Please   add   file(s)");
    row("logBtn", {589, 534, 22, 22}, "", "View Log (Ctrl+L)");
    row("startButton", {612, 456, 172, 98}, "", "Start (Ctrl+Return)", false);
    row("playpanel", {516, 125, 263, 196});
    row("videoNamelabel", {525, 106, 0, 0}, "Preview the source file");
    // Play and Pause share one rectangle; startUpState checks which of them lies on top.
    row("previewBtn", {559, 383, 29, 28}, "", "Play", false);
    row("pauseBtn", {559, 383, 29, 28}, "", "Pause", false);
    row("stopBtn", {599, 383, 29, 28}, "", "Stop", false);
    row("snapshotBtn", {676, 383, 29, 28}, "", "Snapshot");
    row("shotDirButton", {717, 383, 29, 28}, "", " Open Snapshot Folder");
    row("TrackBar1", {536, 360, 233, 20}, "", "", false);
    row("pretimeLabel", {600, 336, 0, 0}, "00:00:00 / 00:00:00");
    row("moveEdit", {684, 348, 42, 13}, "00:00:00");
  }

  void controlsStandAtTheirPlaces() {
    QFETCH(QString, name);
    QFETCH(QRect, place);
    QFETCH(QString, caption);
    QFETCH(QString, hint);
    QFETCH(bool, enabled);
    auto* w = form_->findChild<QWidget*>(name);
    QVERIFY(w);
    // mapTo gives the position relative to the form whatever the parent chain, so nested controls
    // compare against client coordinates.
    QCOMPARE(w->mapTo(form_.get(), QPoint(0, 0)), place.topLeft());
    if (!place.size().isEmpty()) QCOMPARE(w->size(), place.size());
    QCOMPARE(CaptionOf(w), caption);
    QCOMPARE(w->toolTip(), hint);
    QCOMPARE(w->isEnabled(), enabled);
  }

  // Each caption label is a child of its tool button, 20,42 inside it, and lets mouse events
  // through to the button beneath.
  void toolCaptionsLieOnTheirButtons() {
    const std::pair<const char*, const char*> pairs[] = {{"addLabel", "Add"},     {"trimLabel", "Trim"},
                                                         {"cropLabel", "Crop"},   {"effectLabel", "Effect"},
                                                         {"aboutLabel", "About"}, {"helpLabel", "Help"}};
    const QWidget* buttons[] = {form_->addButton, form_->trimBtn,  form_->CropBtn,
                                form_->effectBtn, form_->aboutBtn, form_->helpBtn};
    // pairs and buttons match by index, so their orders must agree.
    for (size_t i = 0; i < std::size(pairs); ++i) {
      auto* label = form_->findChild<QLabel*>(QString::fromLatin1(pairs[i].first));
      QVERIFY(label);
      QCOMPARE(label->text(), QString::fromLatin1(pairs[i].second));
      QCOMPARE(label->parentWidget(), buttons[i]);
      QCOMPARE(label->pos(), QPoint(20, 42));
      QVERIFY(label->testAttribute(Qt::WA_TransparentForMouseEvents));
    }
  }

  void startUpState() {
    form_->show();
    // The Start button lies on the window itself, above the background.
    QCOMPARE(form_->startButton->parentWidget(), form_.get());
    QVERIFY(form_->listview->isHidden());
    QVERIFY(form_->listEdit->isHidden());
    QVERIFY(form_->moveEdit->isHidden());
    QVERIFY(form_->progressEdit->isVisible());
    QVERIFY(!form_->ProgressBar1->isTextVisible());
    QVERIFY(!form_->Timer1->isActive());
    QCOMPARE(form_->Timer1->interval(), 100);
    // The profile box holds 14 entries and opens on the one named.
    QCOMPARE(form_->profileBox->count(), 14);
    QCOMPARE(form_->profileBox->currentText(), QStringLiteral("dEdo MPEG-4 320x240 (*.mp4)"));
    QCOMPARE(form_->profileBox->maxVisibleItems(), 20);
    // Both quality boxes: three entries running from High to Low, with Normal selected.
    for (QComboBox* quality : {form_->VQualityBtn, form_->AQualityBtn}) {
      QCOMPARE(quality->count(), 3);
      QCOMPARE(quality->itemText(0), QStringLiteral("High"));
      QCOMPARE(quality->itemText(2), QStringLiteral("Low"));
      QCOMPARE(quality->currentText(), QStringLiteral("Normal"));
    }
    const QStringList actions = {"No Action", "Browse Output", "Turn Off", "Hibernate", "Stand By"};
    QCOMPARE(form_->afterDoneBox->count(), actions.size());
    for (int i = 0; i < actions.size(); ++i) QCOMPARE(form_->afterDoneBox->itemText(i), actions[i]);
    QCOMPARE(form_->afterDoneBox->currentIndex(), 0);
    QCOMPARE(form_->TrackBar1->maximum(), 100);
    QCOMPARE(form_->TrackBar1->pageStep(), 10);
    // Play covers Pause in their shared place.
    const QPoint place = form_->previewBtn->geometry().center();
    // childAt gives the topmost child at that point, so Play must be stacked above Pause.
    QCOMPARE(form_->suiImagePanel1->childAt(place), static_cast<QWidget*>(form_->previewBtn));
    // The log window exists from the start, hidden.
    QVERIFY(form_->logFrm());
    QVERIFY(form_->logFrm()->isHidden());
  }

  void pictureButtonsShowTheirStates() {
    using skin::ButtonState;
    form_->show();
    QCOMPARE(form_->startButton->shownState(), ButtonState::Disabled);
    form_->startButton->setEnabled(true);
    QCOMPARE(form_->startButton->shownState(), ButtonState::Normal);
    form_->startButton->setDown(true);
    QCOMPARE(form_->startButton->shownState(), ButtonState::Pressed);
    // The batch swaps the disabled picture for the shipped files.
    const QString skinDir = QStringLiteral(KIRU_APPDIR "/skin/");
    for (const char* file : {"start-e.bmp", "start-a.bmp"}) {
      QVERIFY(form_->startButton->loadPicture(ButtonState::Disabled, skinDir + QString::fromLatin1(file)));
      QCOMPARE(form_->startButton->picture(ButtonState::Disabled).size(), QSize(172, 98));
    }
    // A failed load leaves the picture held before in place, so the disabled state still has one.
    QVERIFY(!form_->startButton->loadPicture(ButtonState::Disabled, skinDir + QStringLiteral("missing.bmp")));
    QVERIFY(!form_->startButton->picture(ButtonState::Disabled).isNull());
  }

  // Unlike the frame test, this waits for the window to be exposed and polls until it is
  // minimised.
  void minimiseButtonMinimises() {
    form_->show();
    QVERIFY(QTest::qWaitForWindowExposed(form_.get()));
    form_->minBtn->click();
    QTRY_VERIFY(form_->isMinimized());
  }
};

QTEST_MAIN(MainWindowTest)
#include "main_window_test.moc"
