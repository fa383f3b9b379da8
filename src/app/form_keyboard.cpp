// The main window without a mouse: the order in which Tab visits the
// controls, the shortcuts, and the names a screen reader gives each control.
#include <QComboBox>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QShortcut>

#include "app/main_window.h"
#include "jobs/job_list.h"

namespace kiru {

namespace {

// The button a shortcut presses, and the words its tool tip gains. A
// shortcut presses the button only while the button is enabled, so it does
// no more than a click could.
void PressOn(QWidget* window, QAbstractButton* button, const QKeySequence& keys,
             Qt::ShortcutContext context = Qt::WindowShortcut) {
  auto* shortcut = new QShortcut(keys, window, button, &QAbstractButton::click, context);
  shortcut->setObjectName(button->objectName() + QStringLiteral("Shortcut"));
}

// The tool tip, or the button's name where it has none, followed by its keys.
void ShowKeys(QAbstractButton* button, const QKeySequence& keys) {
  const QString tip = button->toolTip().isEmpty() ? button->accessibleName() : button->toolTip();
  button->setToolTip(tip + QStringLiteral(" (") + keys.toString(QKeySequence::NativeText) + u')');
}

}  // namespace

void TForm1::setUpKeyboard() {
  // Tab goes through the window as it reads: the tools at the top, the list
  // and its buttons, the preview beside them, the settings below, Start,
  // and the frame's own buttons last.
  const QList<QWidget*> order = {addButton,    trimBtn,     CropBtn,     effectBtn,   aboutBtn,      helpBtn,
                                 listview,     mUpBtn,      mDownBtn,    delBtn,      clearBtn,      previewBtn,
                                 pauseBtn,     stopBtn,     TrackBar1,   snapshotBtn, shotDirButton, profileBox,
                                 VQualityBtn,  AQualityBtn, settingBtn,  pathdir,     browseBtn,     OpenBtn,
                                 afterDoneBox, logBtn,      startButton, minBtn,      closeBtn};
  for (qsizetype i = 1; i < order.size(); ++i) setTabOrder(order.at(i - 1), order.at(i));

  // Names for screen readers where a control shows no caption of its own,
  // or one padded with blanks; descriptions where the name says too little.
  struct Name {
    QWidget* control;
    const char* name;
    const char* description;
  };
  const Name names[] = {
      {minBtn, "Minimise", ""},
      {closeBtn, "Close", "Ends the program"},
      {effectBtn, "Effect", "Change the volume of the selected file"},
      {aboutBtn, "About", "About KIRU dEdo Video Converter"},
      {listview, "Job list", "The files to convert, with their size, duration, destination and status"},
      {mDownBtn, "Move Down", ""},
      {settingBtn, "Advanced Profile Settings", ""},
      {logBtn, "View Log", ""},
      {startButton, "Start", "Convert every file of the list that is not done yet"},
      {previewBtn, "Play", "Play the selected file"},
      {pauseBtn, "Pause", ""},
      {stopBtn, "Stop", ""},
      {TrackBar1, "Preview position", ""},
      {snapshotBtn, "Snapshot", "Save the picture shown as a file"},
      {shotDirButton, "Open Snapshot Folder", ""},
      {listEdit, "Destination name", ""},
      {ProgressBar1, "Conversion progress", ""},
  };
  for (const Name& n : names) {
    n.control->setAccessibleName(QString::fromLatin1(n.name));
    if (*n.description) n.control->setAccessibleDescription(QString::fromLatin1(n.description));
  }
  for (QLabel* caption : {addLabel, trimLabel, cropLabel, effectLabel, aboutLabel, helpLabel})
    caption->parentWidget()->setAccessibleName(caption->text().trimmed());

  struct Key {
    QAbstractButton* button;
    QKeySequence keys;
  };
  const Key keys[] = {
      {addButton, QKeySequence(Qt::CTRL | Qt::Key_O)},
      {mUpBtn, QKeySequence(Qt::CTRL | Qt::Key_Up)},
      {mDownBtn, QKeySequence(Qt::CTRL | Qt::Key_Down)},
      {startButton, QKeySequence(Qt::CTRL | Qt::Key_Return)},
      {helpBtn, QKeySequence(Qt::Key_F1)},
      {logBtn, QKeySequence(Qt::CTRL | Qt::Key_L)},
      {closeBtn, QKeySequence(Qt::CTRL | Qt::Key_Q)},
  };
  for (const Key& k : keys) {
    PressOn(this, k.button, k.keys);
    ShowKeys(k.button, k.keys);
  }
  // The keypad's Enter starts as well as Return does.
  PressOn(this, startButton, QKeySequence(QKeyCombination(Qt::ControlModifier | Qt::KeypadModifier, Qt::Key_Enter)));
  // Delete belongs to the list: in the fields it deletes characters.
  PressOn(listview, delBtn, QKeySequence(Qt::Key_Delete), Qt::WidgetShortcut);
  ShowKeys(delBtn, QKeySequence(Qt::Key_Delete));

  // Each field is named by its label, which points at it.
  struct Buddy {
    QLabel* label;
    QWidget* field;
  };
  for (const Buddy& b : {Buddy{Label10, profileBox}, Buddy{Label1, VQualityBtn}, Buddy{Label2, AQualityBtn},
                         Buddy{Label13, pathdir}, Buddy{Label14, afterDoneBox}}) {
    b.label->setBuddy(b.field);
    b.field->setAccessibleName(b.label->text().simplified().remove(u':').trimmed());
  }
}

}  // namespace kiru
