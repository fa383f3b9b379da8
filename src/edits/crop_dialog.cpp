/*
 * Builds the crop dialog's controls and moves one job's zoom mode and four crop margins between
 * them and its record. load fills the controls before the dialog runs, store writes them back
 * afterwards, and Reset sets every margin to zero and the zoom to ZoomKeepOriginal.
 */
#include "edits/crop_dialog.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <algorithm>
#include <string>

#include "skin/picture_button.h"
#include "skin/skin_controls.h"
#include "skin/spin_edit.h"

namespace kiru {
namespace {

constexpr int MaxCrop = 100;
// The spin arrows move a margin two pixels at a time.
constexpr int CropStep = 2;
constexpr QSize SpinSize{64, 22};

// A spin edit with its caption centred above it.
skin::SpinEdit* MakeSide(QWidget* group, const char* name, const QString& caption, QPoint place) {
  skin::SpinEdit* edit = skin::MakeSpinEdit(group, name, QRect(place, SpinSize), 0, MaxCrop, CropStep);
  QLabel* label = skin::MakeLabel(group, (std::string(name) + "Label").c_str(), caption, place);
  // The caption is centred over the edit and sits two pixels above it; a 40-pixel label over the
  // 64-pixel edit starts 12 pixels right of the edit's left edge.
  label->move(place.x() + (SpinSize.width() - label->width()) / 2, place.y() - label->height() - 2);
  return edit;
}

// A crop text as the spin edits hold it: empty is no crop, anything else its
// number (kept inside the edits' range).
int CropValue(const QString& text) { return std::clamp(text.trimmed().toInt(), 0, MaxCrop); }

// The reverse of CropValue: a zero margin is stored as empty text, which CropValue reads back as
// no crop.
QString CropText(int value) { return value > 0 ? QString::number(value) : QString(); }

}  // namespace

TCropFrm::TCropFrm(QWidget* parent) : skin::SkinForm(CropCaption, false, QSize(351, 274), parent) {
  setObjectName(QStringLiteral("CropFrm"));
  setModal(true);
  QWidget* body = client();

  QLabel* zoomLabel = skin::MakeLabel(body, "zoomLabel", QStringLiteral("Zoom:"), QPoint(16, 19));
  zoomCombox = skin::MakeComboBox(body, "zoomCombox", QRect(58, 15, 160, 22), ZoomModeNames);
  // A screen reader says what the selector is by its label.
  zoomLabel->setBuddy(zoomCombox);
  suiButton1 = skin::MakeCaptionButton(body, "suiButton1", QStringLiteral("Reset"), QRect(248, 13, 87, 26));

  cropGroup = new QGroupBox(QStringLiteral("Crop"), body);
  cropGroup->setObjectName(QStringLiteral("cropGroup"));
  cropGroup->setGeometry(12, 50, 327, 168);
  // The left edge that centres a 64-pixel edit in the 327-pixel group: (327 - 64) / 2 = 131. The
  // left and right edits sit 104 pixels to either side of it.
  const int middle = (cropGroup->width() - SpinSize.width()) / 2;
  Upedit = MakeSide(cropGroup, "Upedit", QStringLiteral("Top"), QPoint(middle, 36));
  leftedit = MakeSide(cropGroup, "leftedit", QStringLiteral("Left"), QPoint(middle - 104, 84));
  rightedit = MakeSide(cropGroup, "rightedit", QStringLiteral("Right"), QPoint(middle + 104, 84));
  downedit = MakeSide(cropGroup, "downedit", QStringLiteral("Bottom"), QPoint(middle, 132));

  suiButton2 = skin::MakeCaptionButton(body, "suiButton2", QStringLiteral("OK"), QRect(168, 234, 80, 28));
  suiButton3 = skin::MakeCaptionButton(body, "suiButton3", QStringLiteral("Cancel"), QRect(259, 234, 80, 28));
  setDefaultButton(suiButton2);

  connect(suiButton1, &QAbstractButton::clicked, this, &TCropFrm::suiButton1Click);
  connect(suiButton2, &QAbstractButton::clicked, this, &QDialog::accept);
  connect(suiButton3, &QAbstractButton::clicked, this, &QDialog::reject);
}

void TCropFrm::load(const jobs::TStartRecord& job) {
  // The zoom mode is used directly as the combo box index, so the record's values follow the order
  // of ZoomModeNames.
  zoomCombox->setCurrentIndex(job.ZoomMode);
  Upedit->setValue(CropValue(job.CropTop));
  leftedit->setValue(CropValue(job.CropLeft));
  rightedit->setValue(CropValue(job.CropRight));
  downedit->setValue(CropValue(job.CropBottom));
}

void TCropFrm::store(jobs::TStartRecord& job) const {
  job.ZoomMode = zoomCombox->currentIndex();
  job.CropTop = CropText(Upedit->value());
  job.CropLeft = CropText(leftedit->value());
  job.CropRight = CropText(rightedit->value());
  job.CropBottom = CropText(downedit->value());
}

void TCropFrm::suiButton1Click() {
  for (skin::SpinEdit* edit : {Upedit, leftedit, rightedit, downedit}) edit->setValue(0);
  zoomCombox->setCurrentIndex(jobs::ZoomKeepOriginal);
}

}  // namespace kiru
