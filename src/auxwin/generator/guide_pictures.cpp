// Build step: pictures of the real main window and its dialogs for the user
// guide that ships in help/, drawn on the offscreen platform so that the
// guide always shows the window as this build draws it.
// Usage: kiru_guide_pictures <program folder> <output folder>
#include <QApplication>
#include <QDir>
#include <QTemporaryDir>
#include <cstdio>

#include "app/app_identity.h"
#include "app/main_window.h"
#include "edits/crop_dialog.h"
#include "edits/effect_dialog.h"
#include "edits/trim_dialog.h"
#include "platform/linux_platform.h"
#include "profiles/saveas_form.h"
#include "profiles/setting_form.h"

namespace {

bool Save(QWidget& widget, const QDir& out, const char* name) {
  const QString path = out.filePath(QString::fromLatin1(name));
  if (widget.grab().save(path, "PNG")) return true;
  std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QApplication::setApplicationName(kiru::ApplicationTitle);
  if (argc != 3) {
    std::fprintf(stderr, "usage: %s <program folder> <output folder>\n", argv[0]);
    return 2;
  }
  const QDir out(QString::fromLocal8Bit(argv[2]));
  QTemporaryDir user;
  if (!out.mkpath(QStringLiteral(".")) || !user.isValid()) {
    std::fprintf(stderr, "cannot make the folders for the pictures\n");
    return 1;
  }

  // The folders a user named "you" would have; only the history is written,
  // and that into the scratch folder.
  kiru::WorkingFolders folders;
  folders.appDir = QString::fromLocal8Bit(argv[1]);
  folders.homeDir = QStringLiteral("/home/you");
  folders.userDir = user.path();
  folders.profileDir = user.path();
  folders.cacheDir = user.path();
  folders.configIni = folders.appDir + QStringLiteral("/Config/config.ini");
  folders.userProfileIni = user.filePath(QStringLiteral("userprofile.ini"));
  folders.destinationIni = user.filePath(QStringLiteral("destination.ini"));

  kiru::platform::LinuxPlatform system;
  kiru::TForm1 form(system.bundle(), folders);
  kiru::TCropFrm crop(&form);
  kiru::TEffectFrm effect(&form);
  kiru::TsaveasFrm saveas(&form);
  kiru::TSettingFrm settings(system.bundle().dialogs, saveas, &form);
  kiru::TtrimFrm trim(system.bundle(), form.toolChannels().PlayerLaunch, &form);
  bool ok = Save(form, out, "main-window.png");
  ok = Save(crop, out, "crop.png") && ok;
  ok = Save(effect, out, "effect.png") && ok;
  ok = Save(trim, out, "trim.png") && ok;
  ok = Save(settings, out, "settings.png") && ok;
  return ok ? 0 : 1;
}
