#include "platform/qt_dialogs.h"

#include <QApplication>
#include <QComboBox>
#include <QFileDialog>
#include <QLabel>
#include <QMessageBox>
#include <QPointer>
#include <QShowEvent>
#include <QWindow>
#include <utility>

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

// Qt's own file chooser in the system's look. As a child of the skinned
// window it would take the skin's style sheet, whose light labels vanish on
// the chooser's light background; so it has no parent, but stays in front of
// the window it was opened from, centred on it, and blocks the program.
class SystemFileDialog : public QFileDialog {
 public:
  SystemFileDialog(const QString& title, const QString& folder, const QString& filter = QString())
      : QFileDialog(nullptr, title, folder, filter), owner_(QApplication::activeWindow()) {
    setWindowModality(Qt::ApplicationModal);
    if (owner_) {
      winId();  // the native window, to name its owner
      if (QWindow* own = windowHandle(); own && owner_->windowHandle()) own->setTransientParent(owner_->windowHandle());
    }
  }

  QStringList chosen() { return exec() == QDialog::Accepted ? selectedFiles() : QStringList(); }

 protected:
  void showEvent(QShowEvent* event) override {
    // Qt's chooser leaves its "Look in:" and "Files of type:" labels
    // unlinked from the selectors beside them, so a screen reader announced
    // each selector by its value alone; the labels say what they are.
    for (const auto& [label, selector] : {std::pair{"lookInLabel", "lookInCombo"}, {"fileTypeLabel", "fileTypeCombo"}})
      if (auto* text = findChild<QLabel*>(QLatin1String(label)))
        text->setBuddy(findChild<QComboBox*>(QLatin1String(selector)));
    QFileDialog::showEvent(event);
    if (owner_) move(owner_->frameGeometry().center() - QPoint(width() / 2, height() / 2));
  }

 private:
  QPointer<QWidget> owner_;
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
  SystemFileDialog dialog(title, startFolder);
  dialog.setFileMode(QFileDialog::Directory);
  dialog.setOption(QFileDialog::ShowDirsOnly);
  const QStringList chosen = dialog.chosen();
  return chosen.isEmpty() ? QString() : chosen.first();
}

QStringList QtDialogs::openFiles(const QString& title, const QString& startFolder, const QString& filter,
                                 bool multiple) {
  SystemFileDialog dialog(title, startFolder, filter);
  dialog.setFileMode(multiple ? QFileDialog::ExistingFiles : QFileDialog::ExistingFile);
  return dialog.chosen();
}

}  // namespace kiru::platform
