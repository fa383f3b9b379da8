/*
 * Drives QtDialogs on an offscreen QApplication and answers each dialog from a queued timer.
 * Before every blocking call, answerNextBox or answerNextChooser queues a poll that waits until
 * the modal box or file chooser is visible, records what it shows, and then presses a button or
 * picks a file so the call can return. The helper must be called first, because confirm, message,
 * openFiles and browseFolder block in their own event loop, and only timers queued beforehand
 * still run there. The tests check the title, text, position, buttons and icon, and that the
 * chooser's labels keep their own colours under a skinned window.
 */
#include <gtest/gtest.h>
#include <QApplication>
#include <QFileDialog>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <functional>

#include "platform/qt_dialogs.h"

namespace {

using namespace kiru::platform;

// Creates the one QApplication that every test shares, on its first call. QApplication keeps argc
// and argv for its whole life, so they are static. The platform variable is set before
// construction, because Qt reads it then.
QApplication& app() {
  static int argc = 1;
  static char name[] = "dialogs_test";
  static char* argv[] = {name, nullptr};
  qputenv("QT_QPA_PLATFORM", "offscreen");
  // Never destroyed: at exit it would delete the input devices that the file
  // chooser's views made, after Qt's own statics they rely on are gone.
  static QApplication* instance = new QApplication(argc, argv);
  return *instance;
}

// What the polling answer saw in the open message box, kept for the test to compare after the
// blocking call returns.
struct SeenBox {
  QString title, text;
  QPoint pos;
  QMessageBox::StandardButtons buttons;
  QMessageBox::Icon icon = QMessageBox::NoIcon;
};

// Reads the box once it is open, then presses `press`.
void answerNextBox(SeenBox& seen, QMessageBox::StandardButton press) {
  // The poll holds its own shared_ptr, so it can queue itself again every 10 ms until the box
  // shows, and it stays alive after this function returns.
  auto poll = std::make_shared<std::function<void()>>();
  *poll = [&seen, press, poll] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (!box || !box->isVisible()) {
      QTimer::singleShot(10, *poll);
      return;
    }
    seen = {box->windowTitle(), box->text(), box->pos(), box->standardButtons(), box->icon()};
    // Clicking closes the box, which ends the dialog's event loop and lets the blocking call
    // return that button.
    box->button(press)->click();
  };
  QTimer::singleShot(0, *poll);
}

TEST(QtDialogs, ConfirmationBoxAtItsPlaceGivesThePressedButton) {
  app();
  QtDialogs dialogs;
  SeenBox seen;
  answerNextBox(seen, QMessageBox::No);
  // The box must appear exactly at the given point, ask with the Question icon, and offer only the
  // buttons asked for.
  const DialogButton answer =
      dialogs.confirm(QStringLiteral("KIRU dEdo Video Converter"), QStringLiteral("Stop converting?"),
                      DialogButton::Yes | DialogButton::No, QPoint(410, 250));
  EXPECT_EQ(answer, DialogButton::No);
  EXPECT_EQ(seen.title, "KIRU dEdo Video Converter");
  EXPECT_EQ(seen.text, "Stop converting?");
  EXPECT_EQ(seen.pos, QPoint(410, 250));
  EXPECT_EQ(seen.buttons, QMessageBox::Yes | QMessageBox::No);
  EXPECT_EQ(seen.icon, QMessageBox::Question);
}

TEST(QtDialogs, PlainMessageHasOneOkAndShowsWindowsLineEndsAsLines) {
  app();
  QtDialogs dialogs;
  SeenBox seen;
  answerNextBox(seen, QMessageBox::Ok);
  dialogs.message(QStringLiteral("KIRU dEdo Video Converter"),
                  QStringLiteral("User path is not valid!\r\n\r\nProgram terminate!"), DialogIcon::Warning);
  // The box shows Windows line ends as plain newlines, so each \r\n becomes \n.
  EXPECT_EQ(seen.text, "User path is not valid!\n\nProgram terminate!");
  EXPECT_EQ(seen.buttons, QMessageBox::Ok);
  EXPECT_EQ(seen.icon, QMessageBox::Warning);
}

// An empty caption must not be replaced by the program name set below; what reaches the box is a
// title made only of blanks.
TEST(QtDialogs, EmptyCaptionShowsEmptyNotTheProgramName) {
  app();
  QApplication::setApplicationName(QStringLiteral("KIRU dEdo Video Converter"));
  QtDialogs dialogs;
  SeenBox seen;
  answerNextBox(seen, QMessageBox::Ok);
  dialogs.message(QString(), QStringLiteral(" Help file is constructing !"), DialogIcon::None);
  EXPECT_FALSE(seen.title.isEmpty());  // an empty one gets the program's name
  EXPECT_TRUE(seen.title.trimmed().isEmpty());
}

// Reads the file chooser once it is open: the colours of its labels. Then
// chooses `file` (or cancels when it is empty).
void answerNextChooser(QList<QColor>& labelColours, const QString& file) {
  auto poll = std::make_shared<std::function<void()>>();
  *poll = [&labelColours, file, poll] {
    auto* chooser = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
    if (!chooser || !chooser->isVisible()) {
      QTimer::singleShot(10, *poll);
      return;
    }
    // Records only visible labels that carry text, so hidden or empty labels can't hide a colour
    // taken from the skin.
    for (const QLabel* label : chooser->findChildren<QLabel*>())
      if (label->isVisible() && !label->text().isEmpty())
        labelColours << label->palette().color(label->foregroundRole());
    if (file.isEmpty()) {
      chooser->reject();
      return;
    }
    chooser->selectFile(file);
    QMetaObject::invokeMethod(chooser, "accept");
  };
  QTimer::singleShot(0, *poll);
}

TEST(QtDialogs, FileChooserKeepsTheSystemLookUnderTheSkinnedWindow) {
  app();
  // The window's style sheet colours every QLabel. It is made active so that the chooser opens
  // under it and would inherit that colour.
  const QColor skinLabel(0xf2, 0xf8, 0xfc);
  QWidget window;
  window.setStyleSheet(QStringLiteral("QLabel { color: %1; }").arg(skinLabel.name()));
  window.show();
  window.activateWindow();
  QApplication::setActiveWindow(&window);
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  const QString clip = folder.filePath(QStringLiteral("clip one.mp4"));
  // The file must exist so that the open-files chooser accepts it as a choice.
  QFile(clip).open(QIODevice::WriteOnly);
  QtDialogs dialogs;

  QList<QColor> colours;
  answerNextChooser(colours, clip);
  EXPECT_EQ(dialogs.openFiles(QString(), folder.path(), QStringLiteral("All Files (*)"), true), QStringList{clip});
  ASSERT_FALSE(colours.isEmpty());
  for (const QColor& colour : colours) EXPECT_NE(colour, skinLabel) << "a label of the chooser took the skin's colour";

  colours.clear();
  answerNextChooser(colours, folder.path());
  EXPECT_EQ(dialogs.browseFolder(QStringLiteral("Please select a folder:"), folder.path()), folder.path());
  ASSERT_FALSE(colours.isEmpty());
  for (const QColor& colour : colours) EXPECT_NE(colour, skinLabel);

  // An empty name makes the poll reject the chooser, so openFiles returns an empty list; the
  // colours gathered here are not checked.
  answerNextChooser(colours, QString());
  EXPECT_TRUE(dialogs.openFiles(QString(), folder.path(), QStringLiteral("All Files (*)"), false).isEmpty());
}

}  // namespace
