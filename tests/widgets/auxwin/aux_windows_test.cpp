// The log window, help and the about box, driven through the main window's
// handlers with the recording platform.
#include <QLabel>
#include <QPlainTextEdit>
#include <QtTest>

#include "app/main_window.h"
#include "auxwin/about_box.h"
#include "auxwin/log_window.h"
#include "fakes/fake_platform.h"
#include "fakes/form_fixture.h"

using namespace kiru;

namespace {

// The program folder as the fake file system sees it; nothing on disk is touched.
const QString AppDir = QStringLiteral("/opt/kiru");

}  // namespace

class AuxWindowsTest : public QObject {
  Q_OBJECT

  QTemporaryDir dir_;
  fakes::FakePlatform fake_;
  std::unique_ptr<TForm1> form_;

 private slots:
  // Runs before each slot: recorded calls are cleared and a fresh form is built, so no slot sees
  // another's dialogs, openings or log text.
  void init() {
    fake_.dialogs.calls.clear();
    fake_.shell.opened.clear();
    fake_.shell.succeed = true;
    fake_.fileSystem.addFolderTree(AppDir);
    WorkingFolders folders = testing::FakeUserFolders(dir_);
    folders.appDir = AppDir;  // the help guide's place in the fake file system
    form_ = std::make_unique<TForm1>(fake_.bundle, folders);
  }
  void cleanup() {
    form_.reset();
    // fake_ lives as long as the test object, so the files one slot adds would otherwise stay
    // visible to the next help check.
    fake_.fileSystem.files.clear();
  }

  void logWindowAsCreated() {
    TlogFrm* log = form_->logFrm();
    QCOMPARE(log->windowTitle(), QStringLiteral("LOG"));
    QCOMPARE(log->size(), QSize(397, 366));
    QCOMPARE(log->minimumSize(), QSize(130, 23));
    QCOMPARE(log->maximumSize(), QSize(403, 371));
    // Compared on a 0-255 scale: 235/255 is about 0.92, and qRound brings it back to 235 whatever
    // the float rounding.
    QCOMPARE(qRound(log->windowOpacity() * 255), 235);
    QCOMPARE(log->Memo1->geometry(), QRect(1, 23, 395, 341));
    QVERIFY(log->Memo1->isReadOnly());
    QCOMPARE(log->text(), QStringLiteral("You are welcome!\n"));
  }

  void appendKeepsTextInOrderWithoutSeparators() {
    // Appending works while the window is hidden; chunks join as they come,
    // and a line end split between chunks stays one line end.
    form_->AppendLog(QStringLiteral("Duration: 00:0"));
    // The first two chunks give Duration: 00:01:05 followed by \r; the \n opening the next chunk
    // completes that pair into a single line end, not two.
    form_->AppendLog(QStringLiteral("1:05\r"));
    // A lone \r inside a chunk, as between progress updates, is expected to come out as a line
    // end.
    form_->AppendLog(QStringLiteral("\nframe=  10 time=0.40 bitrate\rframe=  20"));
    // An empty chunk adds nothing.
    form_->AppendLog(QString());
    form_->AppendLog(QStringLiteral(" time=0.80 bitrate\n"));
    form_->ScrollLogToEnd();
    QCOMPARE(form_->logFrm()->text(),
             QStringLiteral("You are welcome!\nDuration: 00:01:05\nframe=  10 time=0.40 bitrate\n"
                            "frame=  20 time=0.80 bitrate\n"));
    // After scrolling, the caret sits at the very end with no selection.
    const QTextCursor caret = form_->logFrm()->Memo1->textCursor();
    QVERIFY(!caret.hasSelection());
    QVERIFY(caret.atEnd());
  }

  void viewLogToggles() {
    form_->show();
    form_->AppendLog(QStringLiteral("\nkept"));
    form_->logBtnClick();
    QVERIFY(form_->logFrm()->isVisible());
    QCOMPARE(form_->logFrm()->pos(), QPoint(700, 182));
    form_->logBtnClick();
    QVERIFY(form_->logFrm()->isHidden());
    form_->logBtnClick();
    QVERIFY(form_->logFrm()->isVisible());
    // Hiding keeps the text; the reopened log still ends with the appended line.
    QVERIFY(form_->logFrm()->text().endsWith(QStringLiteral("\nkept")));
    // The title bar's close button hides it too, text kept.
    form_->logFrm()->titleCloseButton()->click();
    QVERIFY(form_->logFrm()->isHidden());
    QVERIFY(form_->logFrm()->text().startsWith(QStringLiteral("You are welcome!")));
  }

  void logWindowMovesByItsTitleBar() {
    TlogFrm* log = form_->logFrm();
    log->showLog();
    const QPoint start = log->pos();
    // Without a window manager's move the frame follows the mouse itself.
    QTest::mousePress(log, Qt::LeftButton, {}, QPoint(60, 10));
    // The event carries LeftButton as held, as a drag would.
    QMouseEvent move(QEvent::MouseMove, QPointF(90, 30), log->mapToGlobal(QPointF(90, 30)), Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(log, &move);
    QTest::mouseRelease(log, Qt::LeftButton, {}, QPoint(90, 30));
    QCOMPARE(log->pos(), start + QPoint(30, 20));
    // A press below the title bar moves nothing.
    QTest::mousePress(log->Memo1->viewport(), Qt::LeftButton, {}, QPoint(60, 60));
    QTest::mouseRelease(log->Memo1->viewport(), Qt::LeftButton, {}, QPoint(60, 60));
    QCOMPARE(log->pos(), start + QPoint(30, 20));
  }

  void helpWithoutAFileSaysSo() {
    // Only a plain text file is present, which help does not open.
    fake_.fileSystem.addFile(AppDir + QStringLiteral("/readme.txt"));
    form_->helpBtnClick();
    QCOMPARE(fake_.dialogs.calls.size(), size_t(1));
    // This notice is shown with an empty caption.
    QCOMPARE(fake_.dialogs.last().caption, QString());
    QCOMPARE(fake_.dialogs.last().text, QStringLiteral(" Help file is constructing !"));
    QVERIFY(fake_.shell.opened.isEmpty());
  }

  void helpOpensOneHelpFile() {
    // Two help files that differ in case; either may be chosen, but only one is opened.
    for (const char* name : {"/guide.chm", "/MANUAL.CHM"}) fake_.fileSystem.addFile(AppDir + QString::fromLatin1(name));
    form_->helpBtnClick();
    QCOMPARE(fake_.shell.opened.size(), 1);
    const QFileInfo opened(fake_.shell.opened.first());
    QCOMPARE(opened.path(), AppDir);
    QVERIFY(opened.fileName() == QStringLiteral("guide.chm") || opened.fileName() == QStringLiteral("MANUAL.CHM"));
    QVERIFY(fake_.dialogs.calls.empty());

    // When the opener fails, the file's name alone is shown.
    fake_.shell.succeed = false;
    form_->helpBtnClick();
    QCOMPARE(fake_.dialogs.last().text, QFileInfo(fake_.shell.opened.last()).fileName());
    QCOMPARE(fake_.dialogs.last().caption, QStringLiteral("KIRU dEdo Video Converter"));
  }

  // Without a compiled help file the guide that ships beside the program
  // opens; a compiled help file, when there is one, still comes first.
  void helpOpensTheUserGuideWhenThereIsNoHelpFile() {
    // A folder named index.html under help, which must not count as the guide.
    fake_.fileSystem.addFolderTree(AppDir + QStringLiteral("/help/index.html"));  // a folder is no guide
    form_->helpBtnClick();
    QCOMPARE(fake_.dialogs.last().text, QStringLiteral(" Help file is constructing !"));
    fake_.dialogs.calls.clear();
    // Removed so the same path can come back as a file.
    fake_.fileSystem.folders.remove(AppDir + QStringLiteral("/help/index.html"));

    fake_.fileSystem.addFile(AppDir + QStringLiteral("/help/index.html"));
    form_->helpBtnClick();
    QCOMPARE(fake_.shell.opened, QStringList{AppDir + QStringLiteral("/help/index.html")});
    QVERIFY(fake_.dialogs.calls.empty());

    fake_.shell.succeed = false;
    form_->helpBtnClick();
    // As with help files, a failed opening shows the guide's name alone.
    QCOMPARE(fake_.dialogs.last().text, QStringLiteral("index.html"));

    fake_.fileSystem.addFile(AppDir + QStringLiteral("/guide.chm"));
    fake_.shell.succeed = true;
    form_->helpBtnClick();
    // Once guide.chm exists it is opened ahead of the HTML guide.
    QCOMPARE(QFileInfo(fake_.shell.opened.last()).fileName(), QStringLiteral("guide.chm"));
  }

  void aboutBoxIsCentredAndItsLinksWork() {
    form_->move(100, 50);
    form_->show();
    bool checked = false;
    // aboutBtnClick does not return until the modal box closes, so the checks run from a zero
    // timer inside its event loop.
    QTimer::singleShot(0, this, [&] {
      TaboutFrm* about = form_->aboutFrm();
      QVERIFY(about && about->isVisible() && about->isModal());
      QCOMPARE(about->windowTitle(), QStringLiteral("About - KIRU  dEdo Video Converter"));
      QCOMPARE(about->size(), QSize(444, 345));
      // Centred over the 795-wide form at 100,50: x = 100 + (795 - 444) / 2 = 100 + 175 = 275, and
      // 94 pixels below the form's top.
      QCOMPARE(about->pos(), QPoint(100 + (795 - 444) / 2, 50 + 94));
      for (QLabel* link : {about->supportLabel, about->HomepageLabel}) {
        QCOMPARE(link->font().pixelSize(), 13);
        QVERIFY(link->font().underline());
        QEvent enter(QEvent::Enter);
        QApplication::sendEvent(link, &enter);
        // Entering turns the link red and leaving turns it back to blue.
        QCOMPARE(link->palette().color(QPalette::WindowText), QColor(Qt::red));
        QEvent leave(QEvent::Leave);
        QApplication::sendEvent(link, &leave);
        QCOMPARE(link->palette().color(QPalette::WindowText), QColor(Qt::blue));
        QTest::mouseClick(link, Qt::LeftButton);
      }
      // Each click opened the label's own text, in click order.
      QCOMPARE(fake_.shell.opened, QStringList({about->supportLabel->text(), about->HomepageLabel->text()}));
      QVERIFY(about->supportLabel->text().startsWith(QStringLiteral("https://")));
      checked = true;
      // Closing ends the modal loop, so aboutBtnClick returns.
      about->titleCloseButton()->click();
    });
    form_->aboutBtnClick();
    QVERIFY(checked);
    QVERIFY(form_->aboutFrm()->isHidden());
    // The box is kept and reused.
    TaboutFrm* first = form_->aboutFrm();
    // The second opening is closed from a timer; the same box object comes back.
    QTimer::singleShot(0, this, [&] { form_->aboutFrm()->close(); });
    form_->aboutBtnClick();
    QCOMPARE(form_->aboutFrm(), first);
  }
};

QTEST_MAIN(AuxWindowsTest)
#include "aux_windows_test.moc"
