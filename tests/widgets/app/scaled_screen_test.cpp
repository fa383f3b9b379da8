// On a desktop scaled to twice the pixels, the skin's pictures are drawn at
// the screen's density and keep the controls' logical sizes.
#include <QtTest>

#include "app/main_window.h"
#include "fakes/fake_platform.h"

using namespace kiru;

class ScaledScreenTest : public QObject {
  Q_OBJECT

 private slots:
  // Each of the four buttons is checked in all four states, sixteen pictures in all, against the
  // logical size of its own control.
  void picturesAreSharpAndKeepTheirSizes() {
    // Fails unless main set QT_SCALE_FACTOR to 2 before the QApplication was built, since Qt reads
    // that factor at start-up.
    QCOMPARE(qGuiApp->devicePixelRatio(), 2.0);
    fakes::FakePlatform fake;
    TForm1 form(fake.bundle, WorkingFolders{});
    form.show();
    QCOMPARE(form.size(), QSize(795, 562));

    const QPixmap background = form.suiImagePanel1->picture();
    QCOMPARE(background.devicePixelRatio(), 2.0);
    // At ratio 2 the picture holds 1590x1180 device pixels, which is 795x562 in logical units, the
    // window's own size.
    QCOMPARE(background.deviceIndependentSize().toSize(), QSize(795, 562));

    using skin::ButtonState;
    for (skin::PictureButton* button : {form.addButton, form.startButton, form.mUpBtn, form.closeBtn}) {
      for (ButtonState state : {ButtonState::Normal, ButtonState::Hover, ButtonState::Pressed, ButtonState::Disabled}) {
        const QPixmap picture = button->picture(state);
        QCOMPARE(picture.devicePixelRatio(), 2.0);
        QCOMPARE(picture.deviceIndependentSize().toSize(), button->size());
      }
    }
  }
};

int main(int argc, char** argv) {
  // Set before QApplication exists, so every screen is scaled by 2 for the whole run.
  qputenv("QT_SCALE_FACTOR", "2");
  QApplication app(argc, argv);
  ScaledScreenTest test;
  return QTest::qExec(&test, argc, argv);
}

#include "scaled_screen_test.moc"
