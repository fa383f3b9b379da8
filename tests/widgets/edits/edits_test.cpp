// The crop and zoom dialog and the volume dialog, opened through the main
// window's buttons on the fake platform: what they load, what OK, Reset,
// Cancel and the title-bar close do to the job, and their controls' rules.
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QSlider>
#include <QStyleOptionSpinBox>
#include <QtTest>

#include "app/app_identity.h"
#include "edits/crop_dialog.h"
#include "edits/effect_dialog.h"
#include "fakes/form_fixture.h"
#include "skin/picture_button.h"
#include "skin/spin_edit.h"

using namespace kiru;

namespace {

// Runs `inside` while the dialog that `open` shows is up; a dialog that
// `inside` leaves open is cancelled. False when no dialog came up.
bool WhileOpen(const std::function<void()>& open, const std::function<QDialog*()>& dialog,
               const std::function<void(QDialog&)>& inside) {
  // Set only when the timer finds the dialog visible. If `open` returns without processing events,
  // the timer never fires and the caller's QVERIFY fails.
  bool ran = false;
  QTimer timer;  // gone with this call, so it never fires into a later test
  // Single shot, so `inside` runs at most once per call, even if events are processed again after
  // the dialog closes.
  timer.setSingleShot(true);
  QObject::connect(&timer, &QTimer::timeout, [&] {
    QDialog* d = dialog();
    // With no dialog, or one that is not shown yet, `ran` stays false and nothing is clicked.
    if (!d || !d->isVisible()) return;
    ran = true;
    inside(*d);
    // Rejecting ends a dialog that `inside` left up, so `open` can return and the next step starts
    // with the dialog closed.
    if (d->isVisible()) d->reject();
  });
  // Started before `open` so the zero timeout is already pending when `open` starts processing
  // events.
  timer.start(0);
  open();
  return ran;
}

// Each keyClick is a full press and release, so holding a key is not simulated.
void Press(QWidget* widget, Qt::Key key, int times) {
  for (int i = 0; i < times; ++i) QTest::keyClick(widget, key);
}

}  // namespace

class EditsTest : public QObject {
  Q_OBJECT

  std::unique_ptr<testing::FormFixture> fx_;

  // The fixture owns the form, so this reference is only valid between init and cleanup.
  TForm1& form() { return *fx_->form; }
  // Returns the record held by the list row, so checks after a dialog closes see exactly what the
  // dialog stored there. The row must exist.
  jobs::TStartRecord& job(int row) { return form().listview->row(row)->record; }

  // The static cast relies on cropFrm() returning the crop dialog that CropBtnClick shows.
  bool withCrop(const std::function<void(TCropFrm&)>& inside) {
    return WhileOpen([&] { form().CropBtnClick(); }, [&] { return form().cropFrm(); },
                     [&](QDialog& d) { inside(static_cast<TCropFrm&>(d)); });
  }
  bool withEffect(const std::function<void(TEffectFrm&)>& inside) {
    return WhileOpen([&] { form().effectBtnClick(); }, [&] { return form().effectFrm(); },
                     [&](QDialog& d) { inside(static_cast<TEffectFrm&>(d)); });
  }

 private slots:
  // Each test gets a fresh fixture and one shown form holding the single job a.avi, so row 0
  // always exists and starts unedited.
  void init() {
    fx_ = std::make_unique<testing::FormFixture>();
    fx_->make();
    form().show();
    fx_->addJob(QStringLiteral("a.avi"), QStringLiteral("a.mp4"));
  }
  // Destroying the fixture also destroys the form and its dialogs, so no dialog carries over
  // between tests.
  void cleanup() { fx_.reset(); }

  void cropDialogStoresOnlyOnOk() {
    QVERIFY(withCrop([&](TCropFrm& d) {
      QCOMPARE(d.windowTitle(), QStringLiteral("Crop"));
      QCOMPARE(d.client()->size(), QSize(351, 274));
      QCOMPARE(d.pos(), QPoint(100 + (795 - d.width()) / 2, 60 + 94));
      QVERIFY(d.isModal());
      QVERIFY(!d.zoomCombox->isEditable());
      QStringList items;
      for (int i = 0; i < d.zoomCombox->count(); ++i) items << d.zoomCombox->itemText(i);
      QCOMPARE(items, QStringList({"Full Screen", "Keep Original", "16:9", "4:3"}));
      QCOMPARE(d.cropGroup->title(), QStringLiteral("Crop"));
      // A new job: "Keep Original" and four zeros.
      QCOMPARE(d.zoomCombox->currentText(), QStringLiteral("Keep Original"));
      for (auto* edit : {d.Upedit, d.leftedit, d.rightedit, d.downedit}) QCOMPARE(edit->text(), QStringLiteral("0"));
      // The spin edits step by 2, so five Up presses take top and bottom from 0 to 10.
      Press(d.Upedit, Qt::Key_Up, 5);
      Press(d.downedit, Qt::Key_Up, 5);
      // Index 2 is "16:9", and the job stores the index itself as ZoomMode.
      d.zoomCombox->setCurrentIndex(2);
      d.suiButton2->click();
    }));
    QCOMPARE(job(0).CropTop.text(), QStringLiteral("10"));
    QCOMPARE(job(0).CropBottom.text(), QStringLiteral("10"));
    // Sides left at 0 are stored as empty text, not "0".
    QVERIFY(job(0).CropLeft.isEmpty());
    QVERIFY(job(0).CropRight.isEmpty());
    QCOMPARE(job(0).ZoomMode, 2);

    // Reopened, the same dialog shows the job; Cancel, Escape and the title
    // bar's close leave it as it was.
    TCropFrm* first = form().cropFrm();
    const auto expectJobShown = [&](TCropFrm& d) {
      QCOMPARE(d.zoomCombox->currentText(), QStringLiteral("16:9"));
      QCOMPARE(QList<int>({d.Upedit->value(), d.leftedit->value(), d.rightedit->value(), d.downedit->value()}),
               QList<int>({10, 0, 0, 10}));
    };
    const std::function<void(TCropFrm&)> closes[] = {[](TCropFrm& d) { d.suiButton3->click(); },
                                                     [](TCropFrm& d) { QTest::keyClick(&d, Qt::Key_Escape); },
                                                     [](TCropFrm& d) { d.titleCloseButton()->click(); }};
    for (const auto& close : closes) {
      QVERIFY(withCrop([&](TCropFrm& d) {
        expectJobShown(d);
        // Resetting, then editing a side and the zoom, gives each close path unsaved changes that
        // must not reach the job.
        d.suiButton1Click();
        Press(d.leftedit, Qt::Key_Up, 3);
        d.zoomCombox->setCurrentIndex(0);
        close(d);
        QVERIFY(d.isHidden());
      }));
      // None of the three closes destroys the dialog.
      QCOMPARE(form().cropFrm(), first);
      QCOMPARE(job(0).CropTop.text(), QStringLiteral("10"));
      QVERIFY(job(0).CropLeft.isEmpty());
      QCOMPARE(job(0).ZoomMode, 2);
    }

    // Reset (Enter on the focused button), then Enter elsewhere presses OK:
    // no crop and "Keep Original".
    QVERIFY(withCrop([&](TCropFrm& d) {
      expectJobShown(d);
      // The policy accepts only tab focus, so the focus is given with a tab reason for it to take
      // effect.
      QCOMPARE(d.suiButton1->focusPolicy(), Qt::TabFocus);
      d.suiButton1->setFocus(Qt::TabFocusReason);
      // Return on the focused Reset button clicks that button instead of the default, so the
      // dialog stays up.
      QTest::keyClick(d.suiButton1, Qt::Key_Return);
      QVERIFY(d.isVisible());
      QCOMPARE(d.zoomCombox->currentIndex(), 1);
      for (auto* edit : {d.Upedit, d.leftedit, d.rightedit, d.downedit}) QCOMPARE(edit->text(), QStringLiteral("0"));
      d.Upedit->setFocus(Qt::TabFocusReason);
      // Return in a spin edit goes to the default OK button, which stores the all-zero reset
      // values and closes the dialog.
      QTest::keyClick(d.Upedit, Qt::Key_Return);
    }));
    for (const auto* side : {&job(0).CropTop, &job(0).CropLeft, &job(0).CropRight, &job(0).CropBottom})
      QVERIFY(side->isEmpty());
    // Index 1 is "Keep Original", the value Reset chose.
    QCOMPARE(job(0).ZoomMode, 1);
  }

  void spinEditsMoveOnlyByTwosInsideTheirRange() {
    QVERIFY(withCrop([&](TCropFrm& d) {
      skin::SpinEdit* edit = d.rightedit;
      // Already at the minimum of 0, so Down leaves it there.
      QTest::keyClick(edit, Qt::Key_Down);
      QCOMPARE(edit->value(), 0);
      QTest::keyClick(edit, Qt::Key_Up);
      QCOMPARE(edit->value(), 2);
      QTest::keyClick(edit, Qt::Key_Up);
      QCOMPARE(edit->value(), 4);
      // Typing, paging and the wheel change nothing.
      QTest::keyClicks(edit, QStringLiteral("57"));
      QTest::keyClick(edit, Qt::Key_Backspace);
      QTest::keyClick(edit, Qt::Key_PageUp);
      QWheelEvent wheel(QPointF(5, 5), edit->mapToGlobal(QPointF(5, 5)), QPoint(), QPoint(0, 120), Qt::NoButton,
                        Qt::NoModifier, Qt::NoScrollPhase, false);
      QApplication::sendEvent(edit, &wheel);
      QCOMPARE(edit->value(), 4);
      QCOMPARE(edit->text(), QStringLiteral("4"));
      // The arrow buttons step too, and stop at 100.
      edit->setValue(98);
      QStyleOptionSpinBox option;
      option.initFrom(edit);
      option.subControls = QStyle::SC_SpinBoxUp | QStyle::SC_SpinBoxDown | QStyle::SC_SpinBoxFrame;
      option.stepEnabled = QAbstractSpinBox::StepUpEnabled | QAbstractSpinBox::StepDownEnabled;
      // The Up arrow's area is asked from the current style, so the click lands on the arrow
      // whatever the platform style draws.
      const QRect up = edit->style()->subControlRect(QStyle::CC_SpinBox, &option, QStyle::SC_SpinBoxUp, edit);
      QTest::mouseClick(edit, Qt::LeftButton, Qt::NoModifier, up.center());
      QCOMPARE(edit->value(), 100);
      // At 100 neither another arrow click nor Up goes higher, so 98 + 2 is clamped at the
      // maximum.
      QTest::mouseClick(edit, Qt::LeftButton, Qt::NoModifier, up.center());
      QTest::keyClick(edit, Qt::Key_Up);
      QCOMPARE(edit->value(), 100);
      d.suiButton2->click();
    }));
    // OK stores the nonzero side as its number text.
    QCOMPARE(job(0).CropRight.text(), QStringLiteral("100"));
  }

  void volumeDialogStoresOnlyOnOk() {
    QVERIFY(withEffect([&](TEffectFrm& d) {
      QCOMPARE(d.windowTitle(), QStringLiteral("Effect"));
      QCOMPARE(d.client()->size(), QSize(413, 176));
      QCOMPARE(d.pos(), QPoint(100 + (795 - d.width()) / 2, 60 + 94));
      QCOMPARE(d.volumeGroup->title(), QStringLiteral("Volume"));
      QCOMPARE(d.TrackBar1->width(), 400);
      QCOMPARE(d.TrackBar1->minimum(), 0);
      QCOMPARE(d.TrackBar1->maximum(), 400);
      QCOMPARE(d.TrackBar1->value(), 100);
      // The number label stays hidden until the slider moves.
      QVERIFY(d.vsize->isHidden());
      // OK with the untouched default still writes 100 into the job.
      d.okBtn->click();
    }));
    QCOMPARE(job(0).Volume, 100);

    QVERIFY(withEffect([&](TEffectFrm& d) {
      d.TrackBar1->setValue(250);
      QVERIFY(d.vsize->isVisible());
      QCOMPARE(d.vsize->text(), QStringLiteral("250"));
      // Return on the slider presses the default okBtn, which stores 250.
      QTest::keyClick(d.TrackBar1, Qt::Key_Return);
    }));
    QCOMPARE(job(0).Volume, 250);

    TEffectFrm* first = form().effectFrm();
    const std::function<void(TEffectFrm&)> closes[] = {[](TEffectFrm& d) { d.suiButton3->click(); },
                                                       [](TEffectFrm& d) { d.titleCloseButton()->click(); }};
    for (const auto& close : closes) {
      QVERIFY(withEffect([&](TEffectFrm& d) {
        QCOMPARE(d.TrackBar1->value(), 250);
        // suiButton4 puts the slider back to 100 and keeps the dialog open. Because the value
        // changed, the label is shown.
        d.suiButton4->click();
        QVERIFY(d.isVisible());
        QCOMPARE(d.TrackBar1->value(), 100);
        QCOMPARE(d.vsize->text(), QStringLiteral("100"));
        QVERIFY(d.vsize->isVisible());
        close(d);
      }));
      QCOMPARE(form().effectFrm(), first);
      // Neither close stores the reset value, so the job keeps 250.
      QCOMPARE(job(0).Volume, 250);
    }
  }

  void numberLabelFollowsTheThumbAndHidesOnLeave() {
    QVERIFY(withEffect([&](TEffectFrm& d) {
      // Each pair is a slider value and the expected left edge of its label. The edge is not
      // monotonic: 207 gives 219 but 208 gives 203, and 347 gives 342 but 348 gives 337. These
      // pairs pin the places where the placement changes.
      const QList<std::pair<int, int>> places = {{0, 12}, {207, 219}, {208, 203}, {347, 342}, {348, 337}, {400, 389}};
      for (const auto& [value, left] : places) {
        d.TrackBar1->setValue(value);
        QCOMPARE(d.vsize->text(), QString::number(value));
        QCOMPARE(d.vsize->x(), left);
        QVERIFY(d.volumeGroup->rect().contains(d.vsize->geometry()));
      }
      // Another window taking the focus leaves it; another control hides it.
      QFocusEvent away(QEvent::FocusOut, Qt::ActiveWindowFocusReason);
      QApplication::sendEvent(d.TrackBar1, &away);
      QVERIFY(d.vsize->isVisible());
      // A focus loss caused by tabbing to another control hides it.
      QFocusEvent leave(QEvent::FocusOut, Qt::TabFocusReason);
      QApplication::sendEvent(d.TrackBar1, &leave);
      QVERIFY(d.vsize->isHidden());

      // Five labels above the slider, evenly spread, inside the box.
      QCOMPARE(d.percentLabels.size(), 5);
      for (int i = 0; i < 5; ++i) {
        QLabel* label = d.percentLabels[i];
        QCOMPARE(label->text(), QStringLiteral("%1%").arg(i * 100));
        QVERIFY(label->geometry().bottom() < d.TrackBar1->y());
        QVERIFY(d.volumeGroup->rect().contains(label->geometry()));
        // Each label starts right of the previous one's right edge, so none overlap.
        if (i > 0) QVERIFY(label->x() > d.percentLabels[i - 1]->geometry().right());
      }
      const auto centre = [&](int i) { return d.percentLabels[i]->geometry().center().x(); };
      // The gaps between the middle three centres differ by at most one pixel, which allows for
      // integer rounding.
      QVERIFY(qAbs((centre(2) - centre(1)) - (centre(3) - centre(2))) <= 1);
    }));
  }

  void bothDialogsFollowTheOneRowRule() {
    // Each entry opens one dialog and cancels it at once. It returns whether the dialog came up.
    const std::function<bool()> opens[] = {[&] { return withCrop([](TCropFrm& d) { d.suiButton3->click(); }); },
                                           [&] { return withEffect([](TEffectFrm& d) { d.suiButton3->click(); }); }};
    for (const auto& open : opens) {
      // One row and no selection: it becomes selected and the dialog opens.
      form().listview->clearSelection();
      QVERIFY(open());
      QVERIFY(form().listview->row(0)->isSelected());
    }
    // Three rows now, so an empty selection can no longer be resolved.
    fx_->addJob(QStringLiteral("b.avi"), QStringLiteral("b.mp4"));
    fx_->addJob(QStringLiteral("c.avi"), QStringLiteral("c.mp4"));
    for (const auto& open : opens) {
      form().listview->clearSelection();
      // Clearing the recorded calls makes texts() show only the message this open produces.
      fx_->fake.dialogs.calls.clear();
      // No dialog opens. Instead one message box appears, captioned with the application title.
      QVERIFY(!open());
      QCOMPARE(fx_->fake.dialogs.texts(), QStringList({"First select a file in the filelist!"}));
      QCOMPARE(fx_->fake.dialogs.last().caption, ApplicationTitle);
    }
    // With several selected, the first selected row is the one edited.
    form().listview->row(2)->setSelected(true);
    form().listview->row(1)->setSelected(true);
    QVERIFY(withEffect([](TEffectFrm& d) {
      d.TrackBar1->setValue(40);
      d.okBtn->click();
    }));
    QCOMPARE(job(1).Volume, 40);
    // Row 2 keeps the default volume of 100.
    QCOMPARE(job(2).Volume, 100);
  }
};

QTEST_MAIN(EditsTest)
#include "edits_test.moc"
