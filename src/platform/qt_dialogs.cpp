#include "platform/qt_dialogs.h"

#include <QApplication>
#include <QFileDialog>
#include <QMessageBox>
#include <QShowEvent>

namespace kiru::platform {

namespace {

QMessageBox::Icon qtIcon(DialogIcon icon) {
  switch (icon) {
    case DialogIcon::Information:
      return QMessageBox::Information;
    case DialogIcon::Warning:
      return QMessageBox::Warning;
    case DialogIcon::Question:
      return QMessageBox::Question;
    case DialogIcon::Error:
      return QMessageBox::Critical;
    case DialogIcon::None:
      break;
  }
  return QMessageBox::NoIcon;
}

struct ButtonPair {
  DialogButton ours;
  QMessageBox::StandardButton qt;
};

constexpr ButtonPair ButtonPairs[] = {
    {DialogButton::Ok, QMessageBox::Ok},         {DialogButton::Cancel, QMessageBox::Cancel},
    {DialogButton::Yes, QMessageBox::Yes},       {DialogButton::No, QMessageBox::No},
    {DialogButton::Abort, QMessageBox::Abort},   {DialogButton::Retry, QMessageBox::Retry},
    {DialogButton::Ignore, QMessageBox::Ignore},
};

// Our texts keep the Windows line ends of their wording; a label shows "\n".
QString displayText(QString text) { return text.replace(QLatin1String("\r\n"), QLatin1String("\n")); }

// A message box that puts its top left corner where it was asked to, once its
// size is known.
class PlacedMessageBox : public QMessageBox {
 public:
  PlacedMessageBox(QWidget* parent, std::optional<QPoint> topLeft) : QMessageBox(parent), topLeft_(topLeft) {}

 protected:
  void showEvent(QShowEvent* event) override {
    QMessageBox::showEvent(event);
    if (topLeft_) move(*topLeft_);
  }

 private:
  std::optional<QPoint> topLeft_;
};

}  // namespace

void QtDialogs::message(const QString& caption, const QString& text, DialogIcon icon) {
  ask(caption, text, icon, DialogButton::Ok, std::nullopt);
}

DialogButton QtDialogs::ask(const QString& caption, const QString& text, DialogIcon icon, DialogButtons buttons,
                            std::optional<QPoint> topLeft) {
  PlacedMessageBox box(QApplication::activeWindow(), topLeft);
  // An empty title would show the program's name instead: a blank shows empty.
  box.setWindowTitle(caption.isEmpty() ? QStringLiteral(" ") : caption);
  box.setText(displayText(text));
  box.setTextFormat(Qt::PlainText);
  // The main window's skin draws its labels light on its dark picture; a box
  // has the system's light background, so its text takes the system's colour.
  box.setStyleSheet(QStringLiteral("QLabel { color: palette(window-text); }"));
  box.setIcon(qtIcon(icon));
  QMessageBox::StandardButtons standard;
  for (const ButtonPair& pair : ButtonPairs)
    if (buttons.testFlag(pair.ours)) standard |= pair.qt;
  if (!standard) standard = QMessageBox::Ok;
  box.setStandardButtons(standard);
  const auto pressed = static_cast<QMessageBox::StandardButton>(box.exec());
  for (const ButtonPair& pair : ButtonPairs)
    if (pair.qt == pressed) return pair.ours;
  return DialogButton::None;
}

QString QtDialogs::browseFolder(const QString& title, const QString& startFolder) {
  return QFileDialog::getExistingDirectory(QApplication::activeWindow(), title, startFolder);
}

QStringList QtDialogs::openFiles(const QString& title, const QString& startFolder, const QString& filter,
                                 bool multiple) {
  QWidget* parent = QApplication::activeWindow();
  if (multiple) return QFileDialog::getOpenFileNames(parent, title, startFolder, filter);
  const QString file = QFileDialog::getOpenFileName(parent, title, startFolder, filter);
  return file.isEmpty() ? QStringList() : QStringList{file};
}

}  // namespace kiru::platform
