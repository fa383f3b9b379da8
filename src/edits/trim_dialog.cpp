/*
 * Builds and runs the trim dialog: a left panel with start, end and length fields, a right panel
 * holding an embedded player above a position track bar, and OK and Cancel below. load() copies
 * the job's texts into the dialog's strings before it is shown. FormActivate runs on each
 * programmatic show and turns those strings into seconds for the track bar's range and selection
 * and into the two time fields. Every change of either field goes through timeFieldChange, which
 * repairs, accepts or undoes it, then recomputes the length and moves one selection edge. Player
 * ticks advance the bar one second at a time. Hiding, OK, Cancel and focus moving to another of
 * the application's windows end the player, and store() writes the start and length back.
 */
#include "edits/trim_dialog.h"

#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QShowEvent>
#include <QTimer>
#include <QWindow>
#include <utility>

#include "app/app_identity.h"
#include "app/time_text.h"
#include "edits/time_mask_edit.h"
#include "edits/trim_rules.h"
#include "jobs/start_record.h"
#include "platform/platform.h"
#include "preview/embedded_player.h"
#include "preview/player_start.h"
#include "skin/image_panel.h"
#include "skin/picture_button.h"
#include "skin/skin_art.h"
#include "skin/skin_controls.h"
#include "skin/skin_look.h"
#include "skin/track_bar.h"

namespace kiru {

using edits::TimeMaskEdit;
using skin::Glyph;

namespace {

// The zero time is written into fields that have no value yet, and it is also the length that OK
// refuses when the source itself is longer.
const QString NoTime = QStringLiteral("00:00:00");
const QString ZeroLengthMessage =
    QStringLiteral("The selected length is 00:00:00: set the end time after the start time.");

// The stylesheet is scoped to #name, so the gradient and border reach only the panel and not the
// controls placed inside it; WA_StyledBackground lets this plain widget paint that background.
QWidget* MakePanel(QWidget* parent, const char* name, QRect place) {
  auto* panel = new QWidget(parent);
  panel->setObjectName(QLatin1String(name));
  panel->setGeometry(place);
  panel->setAttribute(Qt::WA_StyledBackground);
  panel->setStyleSheet(QStringLiteral("#%1 { background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 %2, stop:1 "
                                      "%3); border: 1px solid %4; border-radius: 4px; }")
                           .arg(QLatin1String(name), skin::colour::Panel.name(), skin::colour::Deep.name(),
                                skin::colour::PanelEdge.name()));
  return panel;
}

// The time fields and the position readout: bold purple on white.
const QString PurpleText = QStringLiteral("color: #800080;");
// Eight characters fill a 60-pixel field: no room for the usual padding.
const QString TightField = QStringLiteral("padding: 0px;");

}  // namespace

// The panels must exist before the create helpers, which parent their controls to them.
// createPlayer must run before createButtons, which builds the player inside playpanel. Handlers
// are connected last, once every control and the player they refer to exists.
TtrimFrm::TtrimFrm(platform::Platform& platform, const platform::LaunchRecord& playerLaunch, QWidget* parent)
    : SkinForm(QStringLiteral("Trim"), true, TrimClientSize, parent), platform_(platform), playerLaunch_(playerLaunch) {
  setObjectName(QStringLiteral("trimFrm"));
  leftPanel = MakePanel(client(), "leftPanel", {0, 15, 147, 317});
  rightPanel = MakePanel(client(), "rightPanel", {146, 15, 300, 317});
  bottomPanel = MakePanel(client(), "bottomPanel", {-3, 326, 451, 46});
  createTimeFields();
  createPlayer();
  createButtons();
  connectHandlers();
}

// Only the first eight characters of the duration are kept, the hh:mm:ss part: "00:01:30.25" would
// become "00:01:30". Nothing on screen changes until FormActivate runs.
void TtrimFrm::load(const jobs::TStartRecord& job) {
  DurationText = job.SourceDuration.left(8);
  LengthText = job.ClipLength;
  StartText = job.StartTime;
  SourceFile = job.SourcePath;
}

// The end time itself is not written: the job keeps the start and the length, and the length is
// read from the read-only field that timeFieldChange keeps equal to end minus start.
void TtrimFrm::store(jobs::TStartRecord& job) const {
  job.StartTime = edit1->text();
  job.ClipLength = Edit3->text();
}

void TtrimFrm::createTimeFields() {
  const struct {
    QLabel*& label;
    const char* labelName;
    const char* caption;
    int top;
  } captions[] = {{startLabel, "startLabel", "Set Start Time:", 73},
                  {endLabel, "endLabel", "Set End Time:", 142},
                  {lengthLabel, "lengthLabel", "Selected Length:", 207}};
  // Each caption sits 20 pixels above its field, e.g. 73 - 20 = 53 for the start caption; the
  // reference in the table writes the new label straight into the member pointer.
  for (const auto& c : captions) {
    c.label = skin::MakeLabel(leftPanel, c.labelName, QString::fromLatin1(c.caption), {30, c.top - 20},
                              skin::LabelFont(11, true));
  }
  edit1 = new TimeMaskEdit(leftPanel);
  edit1->setObjectName(QStringLiteral("edit1"));
  edit1->setGeometry(42, 73, 60, 21);
  edit2 = new TimeMaskEdit(leftPanel);
  edit2->setObjectName(QStringLiteral("edit2"));
  edit2->setGeometry(42, 142, 60, 21);
  // These texts are set before connectHandlers runs, so the change rules do not run for them.
  for (TimeMaskEdit* field : {edit1, edit2}) {
    field->setStyleSheet(PurpleText + TightField);
    field->setFont(skin::LabelFont(11, true));
    field->setAlignment(Qt::AlignCenter);
    field->setText(NoTime);
  }
  Edit3 = new QLineEdit(leftPanel);
  Edit3->setObjectName(QStringLiteral("Edit3"));
  Edit3->setGeometry(42, 207, 60, 21);
  Edit3->setReadOnly(true);
  Edit3->setStyleSheet(TightField);
  Edit3->setFont(skin::LabelFont());
  Edit3->setAlignment(Qt::AlignCenter);
  // This placeholder stays until the first accepted field change writes a computed length.
  Edit3->setText(QStringLiteral("========"));
  resetBtn = skin::MakeCaptionButton(leftPanel, "resetBtn", QStringLiteral("Reset"), {43, 269, 57, 27});
  // Each field is named by the label above it, which points at it.
  const std::pair<QLabel*, QLineEdit*> fields[] = {{startLabel, edit1}, {endLabel, edit2}, {lengthLabel, Edit3}};
  for (const auto& [label, field] : fields) {
    label->setBuddy(field);
    // The accessible name is the caption without its colon, e.g. "Set Start Time".
    field->setAccessibleName(label->text().remove(u':'));
  }
}

void TtrimFrm::createPlayer() {
  playpanel = new skin::ImagePanel(rightPanel);
  playpanel->setObjectName(QStringLiteral("playpanel"));
  playpanel->setGeometry(19, 25, 259, 194);
  playpanel->setPicture(skin::PlayPanelPicture(playpanel->size()));

  TrackBar1 = new skin::TrackBar(client());
  TrackBar1->setObjectName(QStringLiteral("TrackBar1"));
  TrackBar1->setGeometry(156, 256, 278, 20);
  // The 0 to 100 range and the full selection are only initial values: FormActivate sets the
  // maximum to the source's whole seconds and the selection to the job's start and end, so one bar
  // step is one second.
  TrackBar1->setRange(0, 100);
  TrackBar1->setPageStep(5);
  TrackBar1->setSingleStep(1);
  TrackBar1->setSelection(0, 100);
  TrackBar1->setAccessibleName(QStringLiteral("Position"));
  // A thumb 17 pixels long on the bar's 20.
  TrackBar1->setStyleSheet(TrackBar1->styleSheet() +
                           QStringLiteral(" QSlider::handle:horizontal { width: 9px; margin: -6px 0px; }"));

  // Shows the bar's position as hh:mm:ss; TrackBar1Change and TrimTick keep it current.
  StaticText1 = new QLabel(NoTime, client());
  StaticText1->setObjectName(QStringLiteral("StaticText1"));
  StaticText1->setGeometry(264, 238, 64, 22);
  StaticText1->setAlignment(Qt::AlignCenter);
  StaticText1->setFont(skin::LabelFont(11, true));
  StaticText1->setFrameStyle(QFrame::Panel | QFrame::Sunken);
  StaticText1->setStyleSheet(PurpleText + QStringLiteral(" background: #ffffff; border: 1px inset #808080;"));
}

void TtrimFrm::createButtons() {
  // Play and Pause share one place; Pause starts hidden.
  pauseBtn = skin::MakeIconButton(rightPanel, "pauseBtn", Glyph::Pause, {48, 263, 42, 42});
  pauseBtn->setToolTip(QStringLiteral("Pause"));
  pauseBtn->hide();
  playBtn = skin::MakeIconButton(rightPanel, "playBtn", Glyph::Play, {48, 263, 42, 42});
  playBtn->setToolTip(QStringLiteral("Play"));
  startBtn = skin::MakeIconButton(rightPanel, "startBtn", Glyph::MarkStart, {184, 265, 34, 37});
  startBtn->setToolTip(QStringLiteral("Set Start Point"));
  endBtn = skin::MakeIconButton(rightPanel, "endBtn", Glyph::MarkEnd, {233, 265, 34, 37});
  endBtn->setToolTip(QStringLiteral("Set End Poiont"));
  // Screen readers say what the symbols show.
  pauseBtn->setAccessibleName(QStringLiteral("Pause"));
  playBtn->setAccessibleName(QStringLiteral("Play"));
  startBtn->setAccessibleName(QStringLiteral("Set Start Point"));
  endBtn->setAccessibleName(QStringLiteral("Set End Point"));

  BitBtn3 = skin::MakeCaptionButton(bottomPanel, "BitBtn3", QStringLiteral("OK"), {219, 10, 74, 30});
  BitBtn5 = skin::MakeCaptionButton(bottomPanel, "BitBtn5", QStringLiteral("Cancel"), {339, 10, 74, 30});
  setDefaultButton(BitBtn3);

  // The player draws into playpanel, and its clock's ticked signal is handled by TrimTick.
  player_ = new preview::EmbeddedPlayer(platform_, playerLaunch_, *playpanel, preview::TrimPlayerLooks, true, this);
  player_->clock()->setObjectName(QStringLiteral("TrimTimer"));
}

void TtrimFrm::connectHandlers() {
  connect(edit1, &QLineEdit::textChanged, this, &TtrimFrm::edit1Change);
  connect(edit2, &QLineEdit::textChanged, this, &TtrimFrm::edit2Change);
  connect(TrackBar1, &QSlider::valueChanged, this, &TtrimFrm::TrackBar1Change);
  connect(playBtn, &QAbstractButton::clicked, this, &TtrimFrm::playBtnClick);
  connect(pauseBtn, &QAbstractButton::clicked, this, &TtrimFrm::pauseBtnClick);
  connect(startBtn, &QAbstractButton::clicked, this, &TtrimFrm::startBtnClick);
  connect(endBtn, &QAbstractButton::clicked, this, &TtrimFrm::endBtnClick);
  connect(resetBtn, &QAbstractButton::clicked, this, &TtrimFrm::resetBtnClick);
  connect(BitBtn3, &QAbstractButton::clicked, this, &TtrimFrm::BitBtn3Click);
  connect(BitBtn5, &QAbstractButton::clicked, this, &TtrimFrm::BitBtn5Click);
  connect(player_, &preview::EmbeddedPlayer::ticked, this, &TtrimFrm::TrimTick);
  // Another window of ours taking over leaves the dialog. A window of
  // another program does not: the player's picture is one, and a click on
  // it must not stop it. Popups (a field's menu) belong to us.
  connect(qGuiApp, &QGuiApplication::focusWindowChanged, this, [this](QWindow* now) {
    // The isVisible check stops focus changes that happen while the dialog is hidden from ending
    // the player.
    if (isVisible() && now && now != windowHandle() && now->type() != Qt::Popup) FormDeactivate();
  });
}

// Only programmatic shows reload the fields from the job texts. A spontaneous show from the window
// system, such as restoring a minimised dialog, keeps the user's edits.
void TtrimFrm::showEvent(QShowEvent* event) {
  SkinForm::showEvent(event);
  if (!event->spontaneous()) FormActivate();
}

// FormDeactivate runs before the base class hides the dialog, and only for programmatic hides;
// minimising leaves the player running.
void TtrimFrm::hideEvent(QHideEvent* event) {
  if (!event->spontaneous()) FormDeactivate();
  SkinForm::hideEvent(event);
}

// Worked example: StartText "00:00:10" and LengthText "00:00:20" give start 10 and end 30. The
// maximum is set first, so both selection edges fall inside the new range, and the bar then goes
// back to second 0.
void TtrimFrm::FormActivate() {
  const std::int32_t start = TimeTextToSeconds(StartText);
  const std::int32_t end = start + TimeTextToSeconds(LengthText);
  TrackBar1->setMaximum(TimeTextToSeconds(DurationText));
  TrackBar1->setSelectionStart(start);
  setFieldText(edit1, StartText);
  TrackBar1->setSelectionEnd(end);
  setFieldText(edit2, SecondsToTimeText(end));
  TrackBar1->setValue(0);
}

void TtrimFrm::FormDeactivate() { endPlayer(); }

void TtrimFrm::setFieldText(TimeMaskEdit* field, const QString& text) {
  const bool same = field->text() == text;
  field->setProgramText(text);
  if (same) timeFieldChange(field);
}

void TtrimFrm::edit1Change() { timeFieldChange(edit1); }

void TtrimFrm::edit2Change() { timeFieldChange(edit2); }

// Worked example: the text "00:70:00" makes TensDigitToRepair return 3, so the 7 becomes 0 and the
// repaired text comes back through this handler. A refused text is undone and the field keeps
// focus. An accepted start of "00:01:00" and end of "00:02:30" give a length of "00:01:30".
void TtrimFrm::timeFieldChange(TimeMaskEdit* field) {
  if (const auto at = edits::TensDigitToRepair(field->text())) {
    // The repaired text comes back through this handler.
    field->repairCharacter(*at, u'0');
    return;
  }
  // Only the changed field's selection edge moves, but the length is always computed from both
  // fields.
  const edits::TrimField which = field == edit1 ? edits::TrimField::Start : edits::TrimField::End;
  if (!edits::TrimTimesAccepted(which, edit1->text(), edit2->text(), DurationText)) {
    field->undoTypedChange();
    field->setFocus();
    return;
  }
  const std::int32_t start = TimeTextToSeconds(edit1->text());
  const std::int32_t end = TimeTextToSeconds(edit2->text());
  Edit3->setText(SecondsToTimeText(end - start));
  if (which == edits::TrimField::Start) {
    TrackBar1->setSelectionStart(start);
  } else {
    TrackBar1->setSelectionEnd(end);
  }
}

// The readout follows the bar, whether the user drags it or TrimTick advances it.
void TtrimFrm::TrackBar1Change() { StaticText1->setText(SecondsToTimeText(TrackBar1->value())); }

// A start mark is taken only strictly before the selection end: at position 30 with the end at 30
// nothing happens, so the buttons never make the selection empty or reversed.
void TtrimFrm::startBtnClick() {
  const int position = TrackBar1->value();
  if (position >= TrackBar1->selectionEnd()) return;
  setFieldText(edit1, SecondsToTimeText(position));
  TrackBar1->setSelectionStart(position);
}

// The same rule applies from the other side: an end mark must lie strictly after the selection
// start.
void TtrimFrm::endBtnClick() {
  const int position = TrackBar1->value();
  if (TrackBar1->selectionStart() >= position) return;
  setFieldText(edit2, SecondsToTimeText(position));
  TrackBar1->setSelectionEnd(position);
}

// Restores the whole source: start 0 and end at the full duration. The length field is also set to
// the duration, which is end minus start here.
void TtrimFrm::resetBtnClick() {
  setFieldText(edit1, NoTime);
  setFieldText(edit2, DurationText);
  Edit3->setText(DurationText);
}

// A paused player resumes only if it has a window and the bar still stands where the player left
// off; otherwise a new player starts at the bar's second.
void TtrimFrm::playBtnClick() {
  if (player_->window() != 0 && TrackBar1->value() == player_->position()) {
    player_->resume();
    preview::ShowPlayOrPause(*playBtn, *pauseBtn, true);
    return;
  }
  startPlayer();
}

void TtrimFrm::startPlayer() {
  // For any result other than Playing, the buttons and the bar are left as they were.
  if (player_->start(TrackBar1->value(), SourceFile) != preview::EmbeddedPlayer::Start::Playing) return;
  TrackBar1->setEnabled(true);
  preview::ShowPlayOrPause(*playBtn, *pauseBtn, true);
}

void TtrimFrm::pauseBtnClick() {
  player_->pause();
  preview::ShowPlayOrPause(*playBtn, *pauseBtn, false);
}

// Each tick moves the player's position and the bar one second forward, e.g. from 41 to 42.
// Passing the bar's maximum, the source's whole seconds, quits the player, shows Play and puts the
// bar and the readout back at the selection start.
void TtrimFrm::TrimTick() {
  if (TrackBar1->value() != player_->position()) {
    // The user moved the bar: a new player at the bar's second.
    player_->forget();
    playBtnClick();
    return;
  }
  const int second = player_->position() + 1;
  player_->setPosition(second);
  if (second > TrackBar1->maximum()) {
    player_->quit();
    preview::ShowPlayOrPause(*playBtn, *pauseBtn, false);
    TrackBar1->setValue(TrackBar1->selectionStart());
    StaticText1->setText(SecondsToTimeText(TrackBar1->selectionStart()));
    return;
  }
  TrackBar1->setValue(second);
}

void TtrimFrm::BitBtn3Click() {
  // An empty selection would make an empty output that still reads "100%".
  // A source shorter than a second is the one whose whole length reads so.
  if (Edit3->text() == NoTime && DurationText != NoTime) {
    platform_.dialogs.message(ApplicationTitle, ZeroLengthMessage);
    edit2->setFocus();
    return;
  }
  // The player is ended before the dialog is accepted, just as Cancel does before rejecting.
  endPlayer();
  accept();
}

void TtrimFrm::BitBtn5Click() {
  endPlayer();
  reject();
}

// Shared by OK, Cancel, hiding and focus loss. Play is shown again, so the next click on it starts
// a new player.
void TtrimFrm::endPlayer() {
  player_->end();
  preview::ShowPlayOrPause(*playBtn, *pauseBtn, false);
}

}  // namespace kiru
