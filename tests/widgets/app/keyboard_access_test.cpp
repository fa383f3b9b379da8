// The main window without a mouse, and as a screen reader hears it: Tab
// reaches every button, Space and Enter press the focused one, the
// shortcuts press theirs, and every control of the window and its dialogs
// has a name.
#include <QAccessible>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QtTest>

#include "app/main_window.h"
#include "auxwin/about_box.h"
#include "auxwin/log_window.h"
#include "edits/crop_dialog.h"
#include "edits/effect_dialog.h"
#include "edits/trim_dialog.h"
#include "fakes/form_fixture.h"
#include "jobs/job_list.h"
#include "profiles/saveas_form.h"
#include "profiles/setting_form.h"

using namespace kiru;

namespace {

// Controls a user works with, whatever they look like.
bool IsControl(QWidget* w) {
  // Widgets with no accessible interface, and roles such as labels and panels, are left out; only
  // the roles listed count as controls.
  const QAccessibleInterface* a = QAccessible::queryAccessibleInterface(w);
  if (!a) return false;
  switch (a->role()) {
    case QAccessible::Button:
    case QAccessible::CheckBox:
    case QAccessible::RadioButton:
    case QAccessible::ComboBox:
    case QAccessible::EditableText:
    case QAccessible::SpinBox:
    case QAccessible::Slider:
    case QAccessible::ProgressBar:
    case QAccessible::Table:
    case QAccessible::Tree:
    case QAccessible::List:
      return true;
    default:
      return false;
  }
}

// Every control shown in `top` whose name a screen reader would read as
// nothing, or with the blanks that pad a caption: "objectName 'name'".
QStringList Unnamed(QWidget* top) {
  // Scans top itself and all its descendants that would be visible were top shown; a name counts
  // when it is empty or when trimming changes it, as with a caption padded with leading blanks.
  QStringList faults;
  QList<QWidget*> widgets = top->findChildren<QWidget*>();
  widgets.prepend(top);
  for (QWidget* w : widgets) {
    if (!w->isVisibleTo(top) || !IsControl(w)) continue;
    const QString name = QAccessible::queryAccessibleInterface(w)->text(QAccessible::Name);
    if (name.isEmpty() || name != name.trimmed())
      faults << QStringLiteral("%1 '%2'").arg(
          w->objectName().isEmpty() ? w->metaObject()->className() : w->objectName(), name);
  }
  return faults;
}

}  // namespace

// Each slot gets a fresh fixture from init and loses it in cleanup.
class KeyboardAccessTest : public QObject {
  Q_OBJECT

  std::unique_ptr<testing::FormFixture> f_;
  TForm1& form() { return *f_->form; }

  // The window shown and active, as shortcuts need it.
  void showActive() {
    form().show();
    form().activateWindow();
    // Fails the slot if the window never becomes active, since the key checks after it would mean
    // nothing.
    QVERIFY(QTest::qWaitForWindowActive(&form()));
  }

 private slots:
  void init() {
    f_ = std::make_unique<testing::FormFixture>();
    f_->make();
  }
  void cleanup() { f_.reset(); }

  // Starts at Add and presses Tab until focus comes back to Add, at most 60 times, so a focus loop
  // that never returns fails instead of hanging.
  void tabVisitsEveryButtonOnceFromTopToStart() {
    f_->addJob(QStringLiteral("a.avi"), QStringLiteral("a.mp4"));
    form().listview->show();
    form().startButton->setEnabled(true);
    showActive();
    form().addButton->setFocus(Qt::TabFocusReason);
    QStringList visited;
    for (int i = 0; i < 60; ++i) {
      visited << QApplication::focusWidget()->objectName();
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
      if (QApplication::focusWidget() == form().addButton) break;
    }
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(form().addButton));
    // Every enabled picture button that would show must appear exactly once in the round.
    for (auto* button : form().findChildren<skin::PictureButton*>()) {
      if (button->isVisibleTo(&form()) && button->isEnabled())
        QVERIFY2(visited.count(button->objectName()) == 1,
                 qPrintable(button->objectName() + u' ' + visited.join(u',')));
    }
    // In reading order: the tools, the list, the settings, Start, the frame.
    const QStringList landmarks = {"addButton", "helpBtn", "listview",    "delBtn", "profileBox",
                                   "pathdir",   "logBtn",  "startButton", "minBtn", "closeBtn"};
    // Each landmark must come after the one before it; a missing name gives index -1, which is
    // never above last, so it fails too.
    qsizetype last = -1;
    for (const QString& name : landmarks) {
      const qsizetype at = visited.indexOf(name);
      QVERIFY2(at > last, qPrintable(name + QStringLiteral(" out of order: ") + visited.join(u',')));
      last = at;
    }
  }

  // Space shows the log window; the main window is then activated again before Return hides the
  // log and keypad Enter shows it again.
  void spaceAndEnterPressTheFocusedButton() {
    showActive();
    QVERIFY(form().logFrm()->isHidden());
    form().logBtn->setFocus(Qt::TabFocusReason);
    QTest::keyClick(form().logBtn, Qt::Key_Space);
    QTRY_VERIFY(form().logFrm()->isVisible());
    form().activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&form()));
    form().logBtn->setFocus(Qt::TabFocusReason);
    QTest::keyClick(form().logBtn, Qt::Key_Return);
    QVERIFY(form().logFrm()->isHidden());
    QTest::keyClick(form().logBtn, Qt::Key_Enter, Qt::KeypadModifier);
    QVERIFY(form().logFrm()->isVisible());
    form().logFrm()->hide();
  }

  // Rows 0 and 2 selected: Delete typed in the destination field removes no row, while Delete in
  // the list removes both and leaves b.
  void deleteRemovesTheSelectedRowsOnlyFromTheList() {
    for (const char* name : {"a", "b", "c"})
      f_->addJob(QString::fromLatin1(name) + QStringLiteral(".avi"),
                 QString::fromLatin1(name) + QStringLiteral(".mp4"));
    form().listview->show();
    showActive();
    form().listview->row(0)->setSelected(true);
    form().listview->row(2)->setSelected(true);
    // In the destination field Delete is a key of the text.
    form().pathdir->setFocus();
    QTest::keyClick(form().pathdir, Qt::Key_Delete);
    QCOMPARE(form().listview->count(), 3);

    form().listview->setFocus();
    QTest::keyClick(form().listview, Qt::Key_Delete);
    QCOMPARE(form().listview->count(), 1);
    QCOMPARE(form().listview->row(0)->caption(), QStringLiteral("b.avi"));
  }

  // Ctrl+Up moves the selected b to the top and Ctrl+Down moves it back to second; Ctrl+O opens
  // the file dialog.
  void shortcutsPressTheirButtonsWhileTheyAreEnabled() {
    f_->addJob(QStringLiteral("a.avi"), QStringLiteral("a.mp4"));
    f_->addJob(QStringLiteral("b.avi"), QStringLiteral("b.mp4"));
    form().listview->show();
    showActive();
    form().listview->row(1)->setSelected(true);
    QTest::keyClick(&form(), Qt::Key_Up, Qt::ControlModifier);
    QCOMPARE(form().listview->row(0)->caption(), QStringLiteral("b.avi"));
    QTest::keyClick(&form(), Qt::Key_Down, Qt::ControlModifier);
    QCOMPARE(form().listview->row(1)->caption(), QStringLiteral("b.avi"));

    QTest::keyClick(&form(), Qt::Key_O, Qt::ControlModifier);
    QCOMPARE(f_->fake.dialogs.last().kind, fakes::DialogCall::Kind::OpenFiles);

    // Start is off: its keys do nothing, as a click would.
    QVERIFY(!form().startButton->isEnabled());
    QTest::keyClick(&form(), Qt::Key_Return, Qt::ControlModifier);
    QCOMPARE(form().batchState(), TForm1::BatchState::Idle);
    QVERIFY(f_->fake.processes.starts.empty());

    // The dialog count before F1, so the single new call can be seen.
    const auto calls = f_->fake.dialogs.calls.size();
    QTest::keyClick(&form(), Qt::Key_F1);
    QCOMPARE(f_->fake.dialogs.calls.size(), calls + 1);  // no guide in the test's folder: it says so
  }

  void everyControlHasANameWithoutPadding() {
    form().show();
    f_->addJob(QStringLiteral("a.avi"), QStringLiteral("a.mp4"));
    form().listview->show();
    // Unnamed is called again only to build the failure message.
    QVERIFY2(Unnamed(&form()).isEmpty(), qPrintable(Unnamed(&form()).join(u',')));
    // Controls shown only at times.
    for (QWidget* w : {static_cast<QWidget*>(form().pauseBtn), static_cast<QWidget*>(form().listEdit)}) {
      const QString name = QAccessible::queryAccessibleInterface(w)->text(QAccessible::Name);
      QVERIFY2(!name.isEmpty(), qPrintable(w->objectName()));
    }
    // Each field is named by its label and the label points at it.
    QCOMPARE(form().Label13->buddy(), static_cast<QWidget*>(form().pathdir));
    QCOMPARE(QAccessible::queryAccessibleInterface(form().pathdir)->text(QAccessible::Name),
             QStringLiteral("Destination"));
    QCOMPARE(QAccessible::queryAccessibleInterface(form().mDownBtn)->text(QAccessible::Name),
             QStringLiteral("Move Down"));
    QCOMPARE(QAccessible::queryAccessibleInterface(form().startButton)->text(QAccessible::Name),
             QStringLiteral("Start"));
  }

  // Each dialog is built with the form as parent, shown so Unnamed counts its visible controls,
  // then hidden; faults from all of them are gathered before one check.
  void everyDialogControlHasAName() {
    TtrimFrm trim(f_->fake.bundle, form().toolChannels().PlayerLaunch, &form());
    TCropFrm crop(&form());
    TEffectFrm effect(&form());
    TsaveasFrm saveas(&form());
    TSettingFrm setting(f_->fake.dialogs, saveas, &form());
    TaboutFrm about(f_->fake.shell, &form());
    const std::pair<const char*, QWidget*> dialogs[] = {
        {"trim", &trim},        {"crop", &crop},   {"effect", &effect},     {"save as", &saveas},
        {"settings", &setting}, {"about", &about}, {"log", form().logFrm()}};
    QStringList faults;
    for (const auto& [title, dialog] : dialogs) {
      dialog->show();
      for (const QString& fault : Unnamed(dialog)) faults << QString::fromLatin1(title) + u' ' + fault;
      dialog->hide();
    }
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(u',')));
  }
};

QTEST_MAIN(KeyboardAccessTest)
#include "keyboard_access_test.moc"
