/*
 * Builds the Save as name prompt as a modal skinned dialog of fixed size 262 by 92: a label, a
 * one-line edit the label is buddy to, and OK and Cancel buttons wired to accept and reject. Each
 * time it is shown, focus moves to the edit and then shown is emitted.
 */
#include "profiles/saveas_form.h"

#include <QLabel>
#include <QLineEdit>

#include "skin/skin_controls.h"
#include "skin/skin_look.h"

namespace kiru {

TsaveasFrm::TsaveasFrm(QWidget* parent) : skin::SkinForm(SaveasCaption, false, QSize(262, 92), parent) {
  setObjectName(QStringLiteral("saveasFrm"));
  setModal(true);
  Label1 = skin::MakeLabel(client(), "Label1", QStringLiteral("Please name this new profile:"), QPoint(12, 10));
  // The field starts out holding one space, not empty.
  profileEdit1 = new QLineEdit(QStringLiteral(" "), client());
  profileEdit1->setObjectName(QStringLiteral("profileEdit1"));
  profileEdit1->setGeometry(12, 30, 238, 21);
  profileEdit1->setFont(skin::LabelFont());
  Label1->setBuddy(profileEdit1);
  profileEdit1->setAccessibleName(QStringLiteral("Profile name"));
  okBtn = skin::MakeCaptionButton(client(), "okBtn", QStringLiteral("OK"), QRect(96, 58, 75, 26));
  cancelBtn = skin::MakeCaptionButton(client(), "cancelBtn", QStringLiteral("Cancel"), QRect(175, 58, 75, 26));
  setDefaultButton(okBtn);
  connect(okBtn, &QAbstractButton::clicked, this, &QDialog::accept);
  connect(cancelBtn, &QAbstractButton::clicked, this, &QDialog::reject);
}

void TsaveasFrm::FormShow() { profileEdit1->setFocus(); }

void TsaveasFrm::showEvent(QShowEvent* event) {
  skin::SkinForm::showEvent(event);
  // The base show handling runs first, then the focus, then the signal, so a listener of shown
  // finds the edit already focused.
  FormShow();
  emit shown();
}

}  // namespace kiru
