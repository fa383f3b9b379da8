// The real program as a screen reader meets it on a desktop: started first
// (no other copy on its session bus) with two files, under an X server, a
// session bus and an accessibility bus of the test's own (at-spi2-core's
// launcher and registry), with Qt's bridge on. The test talks AT-SPI over
// D-Bus as a screen reader does: it finds the program among the registry's
// applications, reads the job list through the table interface, and walks
// the main window and each dialog (opened with the "Press" action of the
// button that opens it) for controls a screen reader would announce
// without a name.
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>
#include <functional>
#include <optional>

#include "app/app_identity.h"
#include "fakes/private_bus.h"
#include "media/generate.h"

using namespace kiru;

namespace {

const QString Program = QStringLiteral(KIRU_APPDIR "/KIRU dEdo Video Converter");
const QString BusLauncher = QStringLiteral("/usr/libexec/at-spi-bus-launcher");

// An object of AT-SPI's tree: the bus name of its application and its path.
struct Node {
  QString service;
  QDBusObjectPath path;
  bool operator==(const Node& other) const { return service == other.service && path == other.path; }
};

QDBusArgument& operator<<(QDBusArgument& out, const Node& node) {
  out.beginStructure();
  out << node.service << node.path;
  out.endStructure();
  return out;
}

const QDBusArgument& operator>>(const QDBusArgument& in, Node& node) {
  in.beginStructure();
  in >> node.service >> node.path;
  in.endStructure();
  return in;
}

// One entry of an object's relation set: its kind and the objects it points at.
struct Relation {
  uint kind = 0;
  QList<Node> targets;
};

QDBusArgument& operator<<(QDBusArgument& out, const Relation& relation) {
  out.beginStructure();
  out << relation.kind << relation.targets;
  out.endStructure();
  return out;
}

const QDBusArgument& operator>>(const QDBusArgument& in, Relation& relation) {
  in.beginStructure();
  in >> relation.kind >> relation.targets;
  in.endStructure();
  return in;
}

// An action an object offers: its name, description and key binding.
struct Action {
  QString name;
  QString description;
  QString keys;
};

QDBusArgument& operator<<(QDBusArgument& out, const Action& action) {
  out.beginStructure();
  out << action.name << action.description << action.keys;
  out.endStructure();
  return out;
}

const QDBusArgument& operator>>(const QDBusArgument& in, Action& action) {
  in.beginStructure();
  in >> action.name >> action.description >> action.keys;
  in.endStructure();
  return in;
}

}  // namespace

Q_DECLARE_METATYPE(Node)
Q_DECLARE_METATYPE(Relation)
Q_DECLARE_METATYPE(Action)

namespace {

const QString AccessibleInterface = QStringLiteral("org.a11y.atspi.Accessible");
const QString ActionInterface = QStringLiteral("org.a11y.atspi.Action");
const QString TableInterface = QStringLiteral("org.a11y.atspi.Table");
// AT-SPI's numbers: the state bit of a window on the screen, the relation
// from a control to its label, and places given within the window.
constexpr uint StateShowing = 25;
constexpr uint RelationLabelledBy = 2;
constexpr uint CoordinatesOfTheWindow = 1;

// The controls a user works with and a screen reader announces by name.
const QStringList NamedRoles = {"push button", "toggle button", "check box", "radio button", "combo box",
                                "slider",      "spin button",   "text",      "entry",        "password text"};
// Controls whose accessible name is their value on Linux (Qt reads a combo
// box's name as its current text): what they are comes from their label.
const QStringList LabelledRoles = {"combo box"};

// A screen reader's side of the accessibility bus: calls that block until
// the program answers (the program is another process, so it always can).
class ScreenReader {
 public:
  explicit ScreenReader(QDBusConnection bus) : bus_(std::move(bus)) {}

  QVariantList call(const Node& at, const QString& interface, const QString& method,
                    const QVariantList& arguments = {}) const {
    QDBusMessage message = QDBusMessage::createMethodCall(at.service, at.path.path(), interface, method);
    message.setArguments(arguments);
    const QDBusMessage reply = bus_.call(message, QDBus::Block, 30000);
    if (reply.type() != QDBusMessage::ReplyMessage) {
      qWarning("%s.%s on %s: %s", qPrintable(interface), qPrintable(method), qPrintable(at.path.path()),
               qPrintable(reply.errorMessage()));
      return {};
    }
    return reply.arguments();
  }
  template <typename T>
  T value(const Node& at, const QString& interface, const QString& method, const QVariantList& arguments = {}) const {
    const QVariantList reply = call(at, interface, method, arguments);
    return reply.isEmpty() ? T() : qdbus_cast<T>(reply.first());
  }
  template <typename T>
  T property(const Node& at, const QString& interface, const QString& name) const {
    const QVariantList reply =
        call(at, QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"), {interface, name});
    return reply.isEmpty() ? T() : qdbus_cast<T>(qdbus_cast<QDBusVariant>(reply.first()).variant());
  }

  QList<Node> children(const Node& at) const {
    return value<QList<Node>>(at, AccessibleInterface, QStringLiteral("GetChildren"));
  }
  QString role(const Node& at) const { return value<QString>(at, AccessibleInterface, QStringLiteral("GetRoleName")); }
  QString name(const Node& at) const { return property<QString>(at, AccessibleInterface, QStringLiteral("Name")); }
  bool showing(const Node& at) const {
    const auto words = value<QList<uint>>(at, AccessibleInterface, QStringLiteral("GetState"));
    return !words.isEmpty() && (words.first() & (1u << StateShowing));
  }
  bool offers(const Node& at, const QString& interface) const {
    return value<QStringList>(at, AccessibleInterface, QStringLiteral("GetInterfaces")).contains(interface);
  }
  // The texts of the labels the control says it is labelled by.
  QStringList labels(const Node& at) const {
    QStringList texts;
    for (const Relation& relation : value<QList<Relation>>(at, AccessibleInterface, QStringLiteral("GetRelationSet")))
      if (relation.kind == RelationLabelledBy)
        for (const Node& label : relation.targets) texts << name(label).trimmed();
    texts.removeAll(QString());
    return texts;
  }

  // The application whose connection belongs to process `pid`.
  std::optional<Node> applicationOf(qint64 pid) const {
    const Node desktop{QStringLiteral("org.a11y.atspi.Registry"),
                       QDBusObjectPath(QStringLiteral("/org/a11y/atspi/accessible/root"))};
    for (const Node& application : children(desktop))
      if (bus_.interface()->servicePid(application.service).value() == pid) return application;
    return std::nullopt;
  }

  // The first object below `from` (itself included) that `wanted` picks.
  std::optional<Node> find(const Node& from, const std::function<bool(const Node&)>& wanted) const {
    if (wanted(from)) return from;
    for (const Node& child : children(from))
      if (auto found = find(child, wanted)) return found;
    return std::nullopt;
  }
  std::optional<Node> findNamed(const Node& from, const QString& role, const QString& text) const {
    return find(from, [&](const Node& n) { return this->role(n) == role && name(n) == text; });
  }

  // Runs the object's "Press" action; false if it has none.
  bool press(const Node& at) const {
    const auto actions = value<QList<Action>>(at, ActionInterface, QStringLiteral("GetActions"));
    for (int i = 0; i < actions.size(); ++i)
      if (actions.at(i).name == QStringLiteral("Press"))
        return value<bool>(at, ActionInterface, QStringLiteral("DoAction"), {i});
    return false;
  }

  // Every control below `at` that a screen reader would announce without
  // saying what it is, with the path to it ("dialog 'Trim' > filler '' >
  // push button ''"): a named role with an empty name or one padded with
  // blanks, or a combo box without a label.
  QStringList unnamed(const Node& at, const QString& place = {}) const {
    const QString role = this->role(at);
    const QString name = this->name(at);
    const QString here = place + QStringLiteral("%1 '%2'").arg(role, name);
    QStringList faults;
    if (NamedRoles.contains(role) && (name.trimmed().isEmpty() || name != name.trimmed()))
      faults << here + QStringLiteral(": no name") + whereIs(at);
    if (LabelledRoles.contains(role) && labels(at).isEmpty())
      faults << here + QStringLiteral(": no label") + whereIs(at);
    // A combo box's popup list and a table's cells hold items, not controls.
    if (role == QStringLiteral("combo box") || offers(at, TableInterface)) return faults;
    const QString inside = here + QStringLiteral(" > ");
    for (const Node& child : children(at)) faults << unnamed(child, inside);
    return faults;
  }

  // Where a control is drawn in its window, and its description, to tell
  // one without a name from its neighbours.
  QString whereIs(const Node& at) const {
    const auto place = value<QRect>(at, QStringLiteral("org.a11y.atspi.Component"), QStringLiteral("GetExtents"),
                                    {uint(CoordinatesOfTheWindow)});
    const QString description = property<QString>(at, AccessibleInterface, QStringLiteral("Description"));
    return QStringLiteral(" (at %1,%2, %3x%4 in its window%5)")
        .arg(place.x())
        .arg(place.y())
        .arg(place.width())
        .arg(place.height())
        .arg(description.isEmpty() ? QString() : QStringLiteral(", described as '%1'").arg(description));
  }

  // The table's cells of one column, row by row.
  QStringList column(const Node& table, int col) const {
    QStringList texts;
    const int rows = property<int>(table, TableInterface, QStringLiteral("NRows"));
    for (int row = 0; row < rows; ++row)
      texts << name(value<Node>(table, TableInterface, QStringLiteral("GetAccessibleAt"), {row, col}));
    return texts;
  }

 private:
  QDBusConnection bus_;
};

using kiru::testmedia::Generate;

void End(QProcess& process) {
  if (process.state() == QProcess::NotRunning) return;
  process.terminate();
  if (!process.waitForFinished(30000)) {
    process.kill();
    process.waitForFinished();
  }
}

}  // namespace

class ScreenReaderX11Test : public QObject {
  Q_OBJECT

  QTemporaryDir dir_;
  fakes::PrivateBus bus_;
  QProcess launcher_;
  QProcess program_;
  std::optional<ScreenReader> reader_;
  Node application_;
  Node mainWindow_;
  std::optional<Node> table_;

  // The program's windows on the screen other than the main window.
  QList<Node> shownDialogs() const {
    QList<Node> shown;
    for (const Node& window : reader_->children(application_))
      if (!(window == mainWindow_) && reader_->showing(window)) shown << window;
    return shown;
  }

 private slots:
  void initTestCase() {
    qDBusRegisterMetaType<Node>();
    qDBusRegisterMetaType<QList<Node>>();
    qDBusRegisterMetaType<Relation>();
    qDBusRegisterMetaType<QList<Relation>>();
    qDBusRegisterMetaType<Action>();
    qDBusRegisterMetaType<QList<Action>>();

    // A home, a lock place and a session bus of the test's own, and two
    // clips: one in the folder the program starts in, one elsewhere.
    for (const char* folder : {"home", "run", "start", "elsewhere"})
      QVERIFY(QDir().mkpath(dir_.filePath(QString::fromLatin1(folder))));
    QFile::setPermissions(dir_.filePath(QStringLiteral("run")), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QVERIFY(Generate(dir_.filePath(QStringLiteral("start/first clip.mp4")), {"--duration", "2"}));
    QVERIFY(Generate(dir_.filePath(QStringLiteral("elsewhere/second.avi")), {"--duration", "2"}));
    QString why;
    QVERIFY2(bus_.start(&why), qPrintable(why));

    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("HOME"), dir_.filePath(QStringLiteral("home")));
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), dir_.filePath(QStringLiteral("run")));
    env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), bus_.address());
    for (const char* name : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "AT_SPI_BUS_ADDRESS"})
      env.remove(QString::fromLatin1(name));

    // The accessibility bus as a desktop session starts it: the launcher
    // owns org.a11y.Bus on the session bus and runs the bus, whose daemon
    // starts the registry when it is first asked for.
    QVERIFY2(QFile::exists(BusLauncher), "at-spi2-core is missing (scripts/setup installs it)");
    launcher_.setProcessEnvironment(env);
    launcher_.setStandardOutputFile(dir_.filePath(QStringLiteral("launcher.log")));
    launcher_.setStandardErrorFile(dir_.filePath(QStringLiteral("launcher.log")), QIODevice::Append);
    launcher_.start(BusLauncher, {QStringLiteral("--launch-immediately"), QStringLiteral("--a11y=1")});
    QVERIFY(launcher_.waitForStarted(10000));
    QDBusConnection session = QDBusConnection::connectToBus(bus_.address(), QStringLiteral("session"));
    QVERIFY(session.isConnected());
    QVERIFY(QTest::qWaitFor(
        [&] { return session.interface()->isServiceRegistered(QStringLiteral("org.a11y.Bus")).value(); }, 30000));
    const QDBusMessage address =
        session.call(QDBusMessage::createMethodCall(QStringLiteral("org.a11y.Bus"), QStringLiteral("/org/a11y/bus"),
                                                    QStringLiteral("org.a11y.Bus"), QStringLiteral("GetAddress")));
    QCOMPARE(address.type(), QDBusMessage::ReplyMessage);
    QDBusConnection a11y =
        QDBusConnection::connectToBus(address.arguments().value(0).toString(), QStringLiteral("accessibility"));
    QVERIFY2(a11y.isConnected(), qPrintable(a11y.lastError().message()));
    reader_.emplace(a11y);

    // The first copy: nothing else owns the program's name on this bus.
    QVERIFY(!session.interface()->isServiceRegistered(DesktopId).value());
    env.insert(QStringLiteral("QT_LINUX_ACCESSIBILITY_ALWAYS_ON"), QStringLiteral("1"));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    program_.setProcessEnvironment(env);
    program_.setWorkingDirectory(dir_.filePath(QStringLiteral("start")));
    program_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    program_.start(Program, {QStringLiteral("first clip.mp4"), dir_.filePath(QStringLiteral("elsewhere/second.avi"))});
    QVERIFY(program_.waitForStarted(10000));
    // It took the name: it is the copy that later starts hand their files to.
    QVERIFY(QTest::qWaitFor([&] { return session.interface()->servicePid(DesktopId).value() == program_.processId(); },
                            60000));

    std::optional<Node> application;
    QVERIFY2(QTest::qWaitFor([&] { return (application = reader_->applicationOf(program_.processId())).has_value(); },
                             60000),
             "the program never joined the accessibility bus");
    application_ = *application;
    QCOMPARE(reader_->name(application_), ApplicationTitle);
    std::optional<Node> main;
    QVERIFY(QTest::qWaitFor(
        [&] {
          for (const Node& window : reader_->children(application_))
            if (reader_->name(window) == ApplicationTitle && reader_->showing(window)) main = window;
          return main.has_value();
        },
        60000));
    mainWindow_ = *main;
  }

  void cleanupTestCase() {
    End(program_);
    End(launcher_);
  }

  // The files given at the first start are the list's rows, in their order,
  // as a screen reader reads the list's table.
  void givenFilesAreTheRowsOfTheJobList() {
    // The list, reached from the window as a screen reader reaches it (a
    // combo box's popup list is a table too).
    const auto table = reader_->find(mainWindow_, [&](const Node& n) {
      return reader_->offers(n, TableInterface) && reader_->role(n) != QStringLiteral("list");
    });
    QVERIFY2(table, "no table in the main window");
    QCOMPARE(reader_->name(*table), QStringLiteral("Job list"));
    // The rows come once each file is probed.
    QVERIFY2(QTest::qWaitFor([&] { return reader_->column(*table, 0).size() == 2; }, 60000),
             qPrintable(reader_->column(*table, 0).join(u',')));
    QCOMPARE(reader_->column(*table, 0), QStringList({"first clip.mp4", "second.avi"}));
    QCOMPARE(reader_->column(*table, 3), QStringList({"first clip.mp4", "second.mp4"}));
    table_ = table;
  }

  void everyControlOfTheMainWindowHasAName() {
    const QStringList faults = reader_->unnamed(mainWindow_);
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QStringLiteral("\n"))));
  }

  // Each dialog, opened by its button's "Press" action, closed by its
  // Cancel (or its title's Close) button.
  void everyControlOfTheDialogsHasAName_data() {
    QTest::addColumn<QStringList>("openers");
    QTest::newRow("trim") << QStringList{"Trim"};
    QTest::newRow("crop") << QStringList{"Crop"};
    QTest::newRow("effect") << QStringList{"Effect"};
    QTest::newRow("about") << QStringList{"About"};
    QTest::newRow("settings") << QStringList{"Advanced Profile Settings"};
    QTest::newRow("save as") << QStringList{"Advanced Profile Settings", "Save as"};
    QTest::newRow("log") << QStringList{"View Log"};
    QTest::newRow("add") << QStringList{"Add"};
    QTest::newRow("destination") << QStringList{"Browse"};
  }
  void everyControlOfTheDialogsHasAName() {
    QFETCH(QStringList, openers);
    if (!table_) QSKIP("needs the rows of the test before");
    QVERIFY2(shownDialogs().isEmpty(), "a dialog of the step before is still open");
    // The single-file dialogs work on the selected row.
    QVERIFY(reader_->value<bool>(*table_, TableInterface, QStringLiteral("AddRowSelection"), {0}));
    Node from = mainWindow_;
    QList<Node> opened;
    for (const QString& opener : openers) {
      const auto button = reader_->findNamed(from, QStringLiteral("push button"), opener);
      QVERIFY2(button, qPrintable(opener));
      QVERIFY2(reader_->press(*button), qPrintable(opener));
      QVERIFY2(QTest::qWaitFor([&] { return shownDialogs().size() == opened.size() + 1; }, 30000), qPrintable(opener));
      for (const Node& dialog : shownDialogs())
        if (!opened.contains(dialog)) from = dialog;
      opened << from;
    }
    const QStringList faults = reader_->unnamed(opened.last());
    // Closed the last opened first, each the way a user would.
    while (!opened.isEmpty()) {
      const Node dialog = opened.takeLast();
      auto close = reader_->findNamed(dialog, QStringLiteral("push button"), QStringLiteral("Cancel"));
      if (!close) close = reader_->findNamed(dialog, QStringLiteral("push button"), QStringLiteral("Close"));
      QVERIFY(close);
      QVERIFY(reader_->press(*close));
      QVERIFY(QTest::qWaitFor([&] { return shownDialogs().size() == opened.size(); }, 30000));
    }
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QStringLiteral("\n"))));
  }
};

QTEST_GUILESS_MAIN(ScreenReaderX11Test)
#include "screen_reader_x11_test.moc"
