/*
 * Builds the volume dialog: a slider from 0 to VolumeMaximum, a percentage label every hundred,
 * and a floating figure that follows the thumb. load and store move the job's Volume through the
 * slider. Any change of value shows the figure, and it is hidden when focus moves from the slider
 * to another control.
 */
#include "edits/effect_dialog.h"

#include <QFocusEvent>
#include <QGroupBox>
#include <QLabel>
#include <QSlider>
#include <QStyle>
#include <QStyleOptionSlider>
#include <algorithm>

#include "skin/picture_button.h"
#include "skin/skin_controls.h"
#include "skin/skin_look.h"

namespace kiru {
namespace {

// The slider's place in the group box; the percentage labels are positioned from its left edge.
constexpr QRect SliderPlace{5, 38, 400, 22};

// The centre of the slider's thumb at a value, in the slider's coordinates.
int ThumbCentre(const QSlider& slider, int value) {
  QStyleOptionSlider option;
  option.initFrom(&slider);
  option.orientation = slider.orientation();
  // The thumb's length in pixels under the current style; the thumb's centre can only travel over
  // the slider's width minus this length.
  const int thumb = slider.style()->pixelMetric(QStyle::PM_SliderLength, &option, &slider);
  // Maps the value linearly onto that travel and adds half the thumb. For a 400-pixel slider with
  // a 20-pixel thumb, value 200 of 400 gives 10 + 190 = 200.
  return thumb / 2 + QStyle::sliderPositionFromValue(slider.minimum(), slider.maximum(), value, slider.width() - thumb);
}

}  // namespace

TEffectFrm::TEffectFrm(QWidget* parent) : skin::SkinForm(EffectCaption, false, QSize(413, 176), parent) {
  setObjectName(QStringLiteral("EffectFrm"));
  setModal(true);
  QWidget* body = client();

  volumeGroup = new QGroupBox(QStringLiteral("Volume"), body);
  volumeGroup->setObjectName(QStringLiteral("volumeGroup"));
  volumeGroup->setGeometry(1, 4, 411, 124);

  TrackBar1 = new QSlider(Qt::Horizontal, volumeGroup);
  TrackBar1->setObjectName(QStringLiteral("TrackBar1"));
  TrackBar1->setGeometry(SliderPlace);
  TrackBar1->setRange(0, VolumeMaximum);
  TrackBar1->setValue(VolumeDefault);
  TrackBar1->setTickPosition(QSlider::NoTicks);
  TrackBar1->setCursor(Qt::PointingHandCursor);
  TrackBar1->installEventFilter(this);
  // Polishing applies the style now, so the pixel metric read in the label loop matches the thumb
  // that is drawn.
  TrackBar1->ensurePolished();

  // Each label centred over the thumb at its value, kept inside the box.
  for (int percent = 0; percent <= VolumeMaximum; percent += 100) {
    const QString name = QStringLiteral("percentLabel%1").arg(percent);
    QLabel* label =
        skin::MakeLabel(volumeGroup, name.toLatin1().constData(), QStringLiteral("%1%").arg(percent), QPoint(0, 20));
    const int centre = SliderPlace.left() + ThumbCentre(*TrackBar1, percent);
    // The clamp keeps each label at least four pixels inside both sides of the group box, which
    // can pull the end labels in from their thumb centres.
    label->move(std::clamp(centre - label->width() / 2, 4, volumeGroup->width() - 4 - label->width()), 20);
    percentLabels.append(label);
  }

  vsize = new QLabel(QStringLiteral("100"), volumeGroup);
  vsize->setObjectName(QStringLiteral("vsize"));
  vsize->setFont(skin::LabelFont(10, true));
  vsize->setAlignment(Qt::AlignCenter);
  vsize->setStyleSheet(
      QStringLiteral("QLabel { color: #800080; background: #fff8dc; border: 1px solid #a08c5a; padding: 0px; }"));
  // Placed for the default value but kept hidden until the slider's value first changes.
  vsize->setGeometry(NumberLabelLeft(VolumeDefault), 62, 20, 15);
  vsize->hide();

  suiButton4 = skin::MakeCaptionButton(volumeGroup, "suiButton4", QStringLiteral("Reset"), QRect(8, 88, 80, 26));
  okBtn = skin::MakeCaptionButton(body, "okBtn", QStringLiteral("OK"), QRect(236, 140, 80, 28));
  suiButton3 = skin::MakeCaptionButton(body, "suiButton3", QStringLiteral("Cancel"), QRect(324, 140, 80, 28));
  setDefaultButton(okBtn);

  connect(TrackBar1, &QSlider::valueChanged, this, &TEffectFrm::TrackBar1Change);
  connect(suiButton4, &QAbstractButton::clicked, this, &TEffectFrm::suiButton4Click);
  connect(okBtn, &QAbstractButton::clicked, this, &QDialog::accept);
  connect(suiButton3, &QAbstractButton::clicked, this, &QDialog::reject);
}

int TEffectFrm::NumberLabelLeft(int value) {
  // Fixed offsets in group-box pixels: value 100 puts the label at 112, value 300 at 295 and value
  // 400 at 389.
  if (value <= 207) return value + 12;
  if (value <= 347) return value - 5;
  return value - 11;
}

void TEffectFrm::load(const jobs::TStartRecord& job) { TrackBar1->setValue(job.Volume); }

void TEffectFrm::store(jobs::TStartRecord& job) const { job.Volume = TrackBar1->value(); }

void TEffectFrm::TrackBar1Change(int value) {
  vsize->setText(QString::number(value));
  vsize->move(NumberLabelLeft(value), vsize->y());
  vsize->show();
  // Brought in front of its sibling widgets so the figure is not covered.
  vsize->raise();
}

void TEffectFrm::TrackBar1Exit() { vsize->hide(); }

void TEffectFrm::suiButton4Click() { TrackBar1->setValue(VolumeDefault); }

bool TEffectFrm::eventFilter(QObject* watched, QEvent* event) {
  // Leaving the slider for another control hides the number; the whole
  // dialog losing the desktop's focus does not.
  if (watched == TrackBar1 && event->type() == QEvent::FocusOut &&
      static_cast<QFocusEvent*>(event)->reason() != Qt::ActiveWindowFocusReason)
    TrackBar1Exit();
  return skin::SkinForm::eventFilter(watched, event);
}

}  // namespace kiru
