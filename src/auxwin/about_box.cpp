/*
 * Builds the fixed-size modal about dialog from absolutely placed labels and turns two of them
 * into links. The constructor creates the banner and text labels and installs the dialog as event
 * filter on the support and home page labels. eventFilter then maps pointer enter, leave and
 * left-button release on those labels to the colour and click handlers. A click hands the label's
 * own text, which is the address, to the shell.
 */
#include "auxwin/about_box.h"

#include <QEvent>
#include <QLabel>
#include <QMouseEvent>

#include "app/app_identity.h"
#include "auxwin/product_links.h"
#include "platform/shell.h"
#include "skin/skin_art.h"
#include "skin/skin_controls.h"
#include "skin/skin_look.h"

namespace kiru {
namespace {

// Wraps skin::MakeLabel, which places a label by its top-left corner only, by also giving the
// label the rectangle's size and a text colour through its style sheet.
QLabel* MakeLabel(QWidget* parent, const char* name, const QString& text, QRect place, const QFont& font,
                  const QColor& colour) {
  QLabel* label = skin::MakeLabel(parent, name, text, place.topLeft(), font);
  label->resize(place.size());
  label->setStyleSheet(QStringLiteral("color: %1;").arg(colour.name()));
  return label;
}

QFont LinkFont() {
  QFont font = skin::LabelFont(13);
  font.setUnderline(true);
  return font;
}

// Replaces the label's whole style sheet, which MakeLabel left holding only the colour, so nothing
// else is lost.
void Colour(QLabel* label, Qt::GlobalColor colour) {
  label->setStyleSheet(QStringLiteral("color: %1;").arg(QColor(colour).name()));
}

}  // namespace

TaboutFrm::TaboutFrm(platform::Shell& shell, QWidget* parent)
    : skin::SkinForm(AboutCaption, false, parent), shell_(shell) {
  setObjectName(QStringLiteral("aboutFrm"));
  setModal(true);
  setFixedSize(444, 345);
  setAutoFillBackground(true);
  QPalette light = palette();
  light.setColor(QPalette::Window, QColor(0xf4, 0xf8, 0xfb));
  setPalette(light);

  bannerImage = new QLabel(this);
  bannerImage->setObjectName(QStringLiteral("bannerImage"));
  // Starts below the skinned title bar and spans the 444-pixel width less one pixel on each side;
  // the banner is drawn for exactly this size.
  bannerImage->setGeometry(1, skin::DialogTitleHeight, 442, 112);
  bannerImage->setPixmap(skin::AboutBanner(bannerImage->size()));

  const QColor ink(0x0b, 0x22, 0x33);
  productLabel = MakeLabel(this, "productLabel", ProductLine, QRect(30, 150, 384, 20), skin::LabelFont(15, true), ink);
  MakeLabel(this, "descriptionLabel",
            QStringLiteral("Converts your videos for dEdo portable players: pick a device profile,\n"
                           "trim, crop and set the volume per file, and convert them all in one go."),
            QRect(30, 176, 390, 34), skin::LabelFont(11), QColor(0x3a, 0x55, 0x66));
  MakeLabel(this, "supportCaption", QStringLiteral("Support:"), QRect(30, 232, 80, 18), skin::LabelFont(12, true), ink);
  MakeLabel(this, "homepageCaption", QStringLiteral("Home page:"), QRect(30, 262, 80, 18), skin::LabelFont(12, true),
            ink);
  supportLabel = MakeLabel(this, "supportLabel", SupportAddress, QRect(112, 231, 310, 18), LinkFont(), Qt::blue);
  HomepageLabel = MakeLabel(this, "HomepageLabel", HomepageAddress, QRect(112, 261, 310, 18), LinkFont(), Qt::blue);
  MakeLabel(this, "copyrightLabel",
            QStringLiteral("Copyright \u00a9 2026 KIRU. Free software under the GNU GPL, version 3 or later:\n"
                           "see the home page for the source code. No warranty."),
            QRect(30, 298, 400, 30), skin::LabelFont(10), QColor(0x6d, 0x85, 0x94));
  // Both links get a hand cursor and route their events through this dialog's eventFilter.
  for (QLabel* link : {supportLabel, HomepageLabel}) {
    link->setCursor(Qt::PointingHandCursor);
    link->installEventFilter(this);
  }
}

bool TaboutFrm::eventFilter(QObject* watched, QEvent* event) {
  const bool support = watched == supportLabel;
  if (!support && watched != HomepageLabel) return skin::SkinForm::eventFilter(watched, event);
  switch (event->type()) {
    case QEvent::Enter:
      support ? supportLabelMouseEnter() : HomepageLabelMouseEnter();
      break;
    case QEvent::Leave:
      support ? supportLabelMouseLeave() : HomepageLabelMouseLeave();
      break;
    // Only a left-button release opens a page; other buttons do nothing.
    case QEvent::MouseButtonRelease:
      if (static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton)
        support ? supportLabelClick() : HomepageLabelClick();
      break;
    default:
      break;
  }
  // Returning false lets the labels still handle every event as usual after the filter has
  // reacted.
  return false;
}

void TaboutFrm::supportLabelMouseEnter() { Colour(supportLabel, Qt::red); }
void TaboutFrm::supportLabelMouseLeave() { Colour(supportLabel, Qt::blue); }
void TaboutFrm::HomepageLabelMouseEnter() { Colour(HomepageLabel, Qt::red); }
void TaboutFrm::HomepageLabelMouseLeave() { Colour(HomepageLabel, Qt::blue); }

// The result of opening a page is not reported.
void TaboutFrm::supportLabelClick() { shell_.open(supportLabel->text()); }
void TaboutFrm::HomepageLabelClick() { shell_.open(HomepageLabel->text()); }

}  // namespace kiru
