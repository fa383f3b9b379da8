/*
 * Builds the frameless, fixed-size skinned main window. The constructor runs the create steps in
 * order. Each step places its controls at fixed pixel positions on suiImagePanel1, the background
 * panel that covers the whole window. The constructor then rounds the corners and connects every
 * control to its handler. The create steps only build controls and set their starting states, such
 * as most actions off, both qualities at Normal and the progress line asking for files; behaviour
 * comes from the setUp functions that connectHandlers calls. The log window is made last and held
 * through a unique_ptr, and the destructor hands tear-down to FormDestroy.
 */
#include "app/main_window.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPainterPath>
#include <QProgressBar>
#include <QRegion>
#include <QSlider>
#include <QTimer>

#include "app/app_identity.h"
#include "auxwin/log_window.h"
#include "jobs/job_list.h"
#include "platform/platform.h"
#include "skin/image_panel.h"
#include "skin/picture_button.h"
#include "skin/skin_art.h"
#include "skin/skin_controls.h"
#include "skin/skin_look.h"
#include "skin/track_bar.h"

namespace kiru {

using skin::Glyph;

namespace {

// Shared by the video and audio quality boxes, so index 1 is "Normal" in both, which
// createSettings selects as the default.
const QStringList QualityLevels = {QStringLiteral("High"), QStringLiteral("Normal"), QStringLiteral("Low")};

}  // namespace

// Every position below is absolute within the fixed window size set here, and shapeWindow reads
// the same width and height.
TForm1::TForm1(platform::Platform& platform, const WorkingFolders& folders, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint),
      platform_(platform),
      folders_(folders),
      toolChannels_(CreateToolChannels(platform.processes)) {
  setObjectName(QStringLiteral("Form1"));
  setWindowTitle(ApplicationTitle);
  setWindowIcon(skin::AppIcon(32));
  setFixedSize(skin::MainWindowSize);
  setFont(skin::LabelFont());
  setStyleSheet(skin::StyleSheet());
  QPalette teal = palette();
  teal.setColor(QPalette::Window, skin::colour::Window);
  setPalette(teal);
  setAutoFillBackground(true);

  // createFrame must come first because the other steps parent their controls on suiImagePanel1.
  // connectHandlers must come last because its setUp functions, and setUpKeyboard above all,
  // expect every control to exist.
  createFrame();
  createToolButtons();
  createJobList();
  createSettings();
  createBatchControls();
  createPreview();
  shapeWindow();
  connectHandlers();

  // The log window comes right after the main window and lives as long.
  logFrm_ = std::make_unique<TlogFrm>();
}

// Runs FormDestroy while members and child widgets still exist; QWidget's own destructor, which
// deletes the children, runs only after this body.
TForm1::~TForm1() { FormDestroy(); }

void TForm1::createFrame() {
  suiImagePanel1 = new skin::ImagePanel(this);
  suiImagePanel1->setObjectName(QStringLiteral("suiImagePanel1"));
  // Covers the whole window, since the fixed size has already been set by the constructor.
  suiImagePanel1->setGeometry(0, 0, width(), height());
  suiImagePanel1->setPicture(QPixmap::fromImage(skin::MainBackground()));

  appLabel = skin::MakeLabel(suiImagePanel1, "appLabel", ApplicationTitle, {12, 10}, skin::LabelFont(11, true));
  appLabel->resize(235, 13);
  appLabel->setVisible(true);

  minBtn = skin::MakeFrameButton(suiImagePanel1, "minBtn", Glyph::Minimise, {735, 6, 28, 20});
  closeBtn = skin::MakeFrameButton(suiImagePanel1, "closeBtn", Glyph::Close, {764, 7, 20, 18});
}

// Table-driven: each Tool holds references to the member pointers, so assigning t.button and
// t.label in the loop fills the members themselves.
void TForm1::createToolButtons() {
  struct Tool {
    skin::PictureButton*& button;
    QLabel*& label;
    const char* buttonName;
    const char* labelName;
    Glyph glyph;
    QRect place;
    const char* caption;
    const char* hint;
    bool enabled;
  };
  // Trim, Crop and Effect start disabled, as DisableEmptyListActions leaves them for an empty
  // list. An empty hint gives the button no tool tip.
  const Tool tools[] = {
      {addButton, addLabel, "addButton", "addLabel", Glyph::Add, {20, 31, 63, 61}, "Add", "add  movies", true},
      {trimBtn,
       trimLabel,
       "trimBtn",
       "trimLabel",
       Glyph::Trim,
       {93, 31, 63, 61},
       "Trim",
       "select  start time  and end  time",
       false},
      {CropBtn, cropLabel, "CropBtn", "cropLabel", Glyph::Crop, {155, 31, 63, 61}, "Crop", "set  the region", false},
      {effectBtn, effectLabel, "effectBtn", "effectLabel", Glyph::Effect, {211, 31, 63, 61}, "Effect", "", false},
      {aboutBtn, aboutLabel, "aboutBtn", "aboutLabel", Glyph::About, {340, 31, 63, 61}, "About", "", true},
      {helpBtn,
       helpLabel,
       "helpBtn",
       "helpLabel",
       Glyph::Help,
       {401, 31, 60, 61},
       "Help",
       "what can I help you?",
       true},
  };
  for (const Tool& t : tools) {
    t.button = skin::MakeToolButton(suiImagePanel1, t.buttonName, t.glyph, t.place);
    t.button->setToolTip(QString::fromLatin1(t.hint));
    t.button->setEnabled(t.enabled);
    // Each caption label sits on its button at 20,42, in front; clicks go
    // through it to the button.
    t.label = skin::MakeLabel(t.button, t.labelName, QString::fromLatin1(t.caption), {20, 42});
    t.label->setAttribute(Qt::WA_TransparentForMouseEvents);
    t.label->raise();
  }
}

// The four list buttons end up on one line at window y 415. mUpBtn and clearBtn sit on listPanel
// at y 316, and 99 + 316 = 415. mDownBtn and delBtn sit on suiImagePanel1 at 415. Their window x
// positions are 88, 176, 264 and 353.
void TForm1::createJobList() {
  listPanel = new skin::ImagePanel(suiImagePanel1);
  listPanel->setObjectName(QStringLiteral("listPanel"));
  listPanel->setGeometry(15, 99, 481, 338);
  listPanel->setPicture(skin::ListPanelPicture(listPanel->size()));

  // Made after listPanel as a sibling, so it stacks above the panel. It ends at y 415, leaving the
  // panel's lower 22 pixels for the buttons.
  listview = new jobs::JobListView(suiImagePanel1);
  listview->setObjectName(QStringLiteral("listview"));
  listview->setGeometry(14, 97, 481, 318);

  mUpBtn = skin::MakeCaptionButton(listPanel, "mUpBtn", QStringLiteral("  Move Up"), {73, 316, 76, 21}, Glyph::MoveUp);
  clearBtn = skin::MakeCaptionButton(listPanel, "clearBtn", QStringLiteral("Clear"), {338, 316, 76, 21}, Glyph::Clear);
  mDownBtn = skin::MakeCaptionButton(suiImagePanel1, "mDownBtn", QStringLiteral("    MoveDown"), {176, 415, 76, 21},
                                     Glyph::MoveDown);
  delBtn = skin::MakeCaptionButton(suiImagePanel1, "delBtn", QStringLiteral("     Remove"), {264, 415, 76, 21},
                                   Glyph::Remove);

  // A child of the viewport, so PlaceListEditor can position it in cell coordinates and it is
  // clipped with the list. It stays hidden until a press opens it over a row.
  listEdit = new QLineEdit(listview->viewport());
  listEdit->setObjectName(QStringLiteral("listEdit"));
  listEdit->setFont(skin::LabelFont());
  listEdit->hide();
}

void TForm1::createSettings() {
  Label10 = skin::MakeLabel(suiImagePanel1, "Label10", QStringLiteral("Profile:"), {16, 468});
  // Filled with the profiles when the handlers are set up.
  profileBox = skin::MakeComboBox(suiImagePanel1, "profileBox", {58, 464, 208, 21}, {});
  profileBox->setMaxVisibleItems(20);

  Label1 = skin::MakeLabel(suiImagePanel1, "Label1", QStringLiteral("Video Quality:"), {268, 468});
  VQualityBtn = skin::MakeComboBox(suiImagePanel1, "VQualityBtn", {349, 464, 73, 21}, QualityLevels);
  VQualityBtn->setCurrentIndex(1);
  Label2 = skin::MakeLabel(suiImagePanel1, "Label2", QStringLiteral("Audio Quality:"), {430, 466});
  AQualityBtn = skin::MakeComboBox(suiImagePanel1, "AQualityBtn", {513, 462, 72, 21}, QualityLevels);
  AQualityBtn->setCurrentIndex(1);

  settingBtn = skin::MakeIconButton(suiImagePanel1, "settingBtn", Glyph::Settings, {586, 460, 25, 25});
  settingBtn->setToolTip(QStringLiteral("Advanced Profile Settings"));

  Label13 = skin::MakeLabel(suiImagePanel1, "Label13", QStringLiteral("Destination:"), {16, 501});
  pathdir = new QLineEdit(suiImagePanel1);
  pathdir->setObjectName(QStringLiteral("pathdir"));
  pathdir->setGeometry(88, 498, 241, 22);
  pathdir->setFont(skin::LabelFont());
  browseBtn = skin::MakeCaptionButton(suiImagePanel1, "browseBtn", QStringLiteral("Browse"), {329, 497, 48, 23});
  OpenBtn = skin::MakeCaptionButton(suiImagePanel1, "OpenBtn", QStringLiteral("Open"), {383, 497, 39, 23});
}

void TForm1::createBatchControls() {
  Label14 = skin::MakeLabel(suiImagePanel1, "Label14", QStringLiteral("After  Done :"), {432, 502});
  // The captions come in the order of their actions, so the selected index is the action number; 0
  // is the first choice.
  afterDoneBox = skin::MakeComboBox(suiImagePanel1, "afterDoneBox", {513, 499, 96, 21}, AfterDoneCaptions());
  afterDoneBox->setCurrentIndex(0);

  ProgressBar1 = new QProgressBar(suiImagePanel1);
  ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
  ProgressBar1->setGeometry(11, 534, 578, 22);
  ProgressBar1->setFont(skin::LabelFont(11, true));
  // A percentage. The bar's own text is hidden because progressEdit is laid over it at 18,538,
  // inside the bar's 11..589 by 534..556 area.
  ProgressBar1->setRange(0, 100);
  ProgressBar1->setValue(0);
  ProgressBar1->setTextVisible(false);
  progressEdit = skin::MakeLabel(suiImagePanel1, "progressEdit", QStringLiteral("Please   add   file(s)"), {18, 538});
  progressEdit->resize(96, 17);
  progressEdit->setStyleSheet(QStringLiteral("color: #a9c4d4;"));

  logBtn = skin::MakeIconButton(suiImagePanel1, "logBtn", Glyph::Log, {589, 534, 22, 22});
  logBtn->setToolTip(QStringLiteral("View Log"));

  // The Start button lies on the window itself, above the background panel.
  startButton = new skin::PictureButton(this);
  startButton->setObjectName(QStringLiteral("startButton"));
  startButton->setGeometry(skin::StartButtonRect);
  using skin::ButtonState;
  using skin::StartLook;
  startButton->setPicture(ButtonState::Normal, QPixmap::fromImage(skin::StartButtonPicture(StartLook::Ready)));
  startButton->setPicture(ButtonState::Hover, QPixmap::fromImage(skin::StartButtonPicture(StartLook::Hover)));
  startButton->setPicture(ButtonState::Pressed, QPixmap::fromImage(skin::StartButtonPicture(StartLook::Pressed)));
  // The Disabled look serves both an empty list and a running job's tool, since IsConverting reads
  // a disabled Start as converting.
  startButton->setPicture(ButtonState::Disabled, QPixmap::fromImage(skin::StartButtonPicture(StartLook::Idle)));
  // Off until the list holds rows.
  startButton->setEnabled(false);
  startButton->raise();

  Timer1 = new QTimer(this);
  Timer1->setObjectName(QStringLiteral("Timer1"));
  // Only the interval is set here; the batch code starts the timer while a job's tool runs.
  Timer1->setInterval(100);
}

void TForm1::createPreview() {
  playpanel = new skin::ImagePanel(suiImagePanel1);
  playpanel->setObjectName(QStringLiteral("playpanel"));
  // The area the embedded preview player occupies.
  playpanel->setGeometry(516, 125, 263, 196);
  playpanel->setPicture(skin::PlayPanelPicture(playpanel->size()));

  videoNamelabel = skin::MakeLabel(suiImagePanel1, "videoNamelabel", QStringLiteral("Preview the source file"),
                                   {525, 106}, skin::LabelFont(11, true));
  pretimeLabel = skin::MakeLabel(suiImagePanel1, "pretimeLabel", QStringLiteral("00:00:00 / 00:00:00"), {600, 336});
  pretimeLabel->setStyleSheet(QStringLiteral("color: %1;").arg(skin::colour::Aqua.name()));

  // Disabled until a preview source is loaded. Clicks and arrow keys both move it by 10 of its
  // 0..100 range.
  TrackBar1 = new skin::TrackBar(suiImagePanel1);
  TrackBar1->setObjectName(QStringLiteral("TrackBar1"));
  TrackBar1->setGeometry(536, 360, 233, 20);
  TrackBar1->setRange(0, 100);
  TrackBar1->setValue(0);
  TrackBar1->setPageStep(10);
  TrackBar1->setSingleStep(10);
  TrackBar1->setTickPosition(QSlider::NoTicks);
  TrackBar1->setCursor(Qt::PointingHandCursor);
  TrackBar1->setEnabled(false);

  // Hidden until needed. It sits just above the slider (y 348 against the slider's 360) to show a
  // dragged position as "hh:mm:ss".
  moveEdit = skin::MakeLabel(suiImagePanel1, "moveEdit", QStringLiteral("00:00:00"), {684, 348});
  moveEdit->resize(42, 13);
  moveEdit->setAlignment(Qt::AlignCenter);
  moveEdit->setStyleSheet(QStringLiteral("color: #000000; background: #ffffff;"));
  moveEdit->hide();

  // Play and Pause share one place; Play starts on top.
  pauseBtn = skin::MakeIconButton(suiImagePanel1, "pauseBtn", Glyph::Pause, {559, 383, 29, 28});
  pauseBtn->setToolTip(QStringLiteral("Pause"));
  previewBtn = skin::MakeIconButton(suiImagePanel1, "previewBtn", Glyph::Play, {559, 383, 29, 28});
  previewBtn->setToolTip(QStringLiteral("Play"));
  stopBtn = skin::MakeIconButton(suiImagePanel1, "stopBtn", Glyph::Stop, {599, 383, 29, 28});
  stopBtn->setToolTip(QStringLiteral("Stop"));
  snapshotBtn = skin::MakeIconButton(suiImagePanel1, "snapshotBtn", Glyph::Snapshot, {676, 383, 29, 28});
  snapshotBtn->setToolTip(QStringLiteral("Snapshot"));
  shotDirButton = skin::MakeIconButton(suiImagePanel1, "shotDirButton", Glyph::Folder, {717, 383, 29, 28});
  shotDirButton->setToolTip(QStringLiteral(" Open Snapshot Folder"));
  // Snapshot and its folder button stay enabled; only the playback controls wait for a source.
  for (skin::PictureButton* b : {pauseBtn, previewBtn, stopBtn}) b->setEnabled(false);
}

void TForm1::shapeWindow() {
  // Corners cut by 15 x 15 ellipses, as a rectangle region with round corners.
  QPainterPath outline;
  // A radius of 7.5 is half of the 15 by 15 corner ellipse. toFillPolygon flattens the curves into
  // straight segments, and the mask region is built from those points.
  outline.addRoundedRect(QRectF(0, 0, width(), height()), 7.5, 7.5);
  setMask(QRegion(outline.toFillPolygon().toPolygon()));
}

// Each block is a setUp function or connect calls for one subsystem. The trim, crop, effect, log,
// help and about buttons are connected directly below.
void TForm1::connectHandlers() {
  // Frame
  setUpFrame();

  // Adding sources
  setUpAdding();

  // List editing
  setUpListEditing();

  // Profiles
  setUpProfiles();

  // Destination
  setUpDestination();

  // Batch
  setUpBatch();

  // Preview
  setUpPreview();

  // Per-file edits
  connect(trimBtn, &QAbstractButton::clicked, this, &TForm1::trimBtnClick);
  connect(CropBtn, &QAbstractButton::clicked, this, &TForm1::CropBtnClick);
  connect(effectBtn, &QAbstractButton::clicked, this, &TForm1::effectBtnClick);

  // Auxiliary windows
  connect(logBtn, &QAbstractButton::clicked, this, &TForm1::logBtnClick);
  connect(helpBtn, &QAbstractButton::clicked, this, &TForm1::helpBtnClick);
  connect(aboutBtn, &QAbstractButton::clicked, this, &TForm1::aboutBtnClick);

  // Keys and names for screen readers, once every control is there
  setUpKeyboard();
}

}  // namespace kiru
