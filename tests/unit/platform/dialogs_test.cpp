#include "platform/qt_dialogs.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <functional>

namespace {

using namespace kiru::platform;

QApplication& app() {
  static int argc = 1;
  static char name[] = "dialogs_test";
  static char* argv[] = {name, nullptr};
  qputenv("QT_QPA_PLATFORM", "offscreen");
  static QApplication instance(argc, argv);
  return instance;
}

struct SeenBox {
  QString title, text;
  QPoint pos;
  QMessageBox::StandardButtons buttons;
  QMessageBox::Icon icon = QMessageBox::NoIcon;
};

// Reads the box once it is open, then presses `press`.
void answerNextBox(SeenBox& seen, QMessageBox::StandardButton press) {
  auto poll = std::make_shared<std::function<void()>>();
  *poll = [&seen, press, poll] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (!box || !box->isVisible()) {
      QTimer::singleShot(10, *poll);
      return;
    }
    seen = {box->windowTitle(), box->text(), box->pos(), box->standardButtons(), box->icon()};
    box->button(press)->click();
  };
  QTimer::singleShot(0, *poll);
}

TEST(QtDialogs, ConfirmationBoxAtItsPlaceGivesThePressedButton) {
  app();
  QtDialogs dialogs;
  SeenBox seen;
  answerNextBox(seen, QMessageBox::No);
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
  EXPECT_EQ(seen.text, "User path is not valid!\n\nProgram terminate!");
  EXPECT_EQ(seen.buttons, QMessageBox::Ok);
  EXPECT_EQ(seen.icon, QMessageBox::Warning);
}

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

}  // namespace
