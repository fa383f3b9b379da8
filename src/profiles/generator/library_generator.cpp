// Writes the library files of the built-in profiles into the program folder:
// the settings dialog's choice lists with each profile's own values from
// config.ini chosen, at the place its `filename` key names.
//   kiru_library_generator <config.ini> <program folder>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <cstdio>

#include "profiles/private_profile.h"
#include "profiles/profile_library.h"
#include "profiles/selector_choices.h"

using namespace kiru::profiles;

namespace {

int Fail(const QString& why) {
  std::fprintf(stderr, "kiru_library_generator: %s\n", qPrintable(why));
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  const QStringList args = app.arguments();
  if (args.size() != 3) return Fail(QStringLiteral("usage: kiru_library_generator <config.ini> <program folder>"));
  const QString configIni = args[1];
  const QString appDir = args[2];
  if (!QFileInfo::exists(configIni)) return Fail(configIni + QStringLiteral(" is missing"));
  for (const QString& profile : BuiltInProfileNames()) {
    const QString filename = ReadProfileString(configIni, profile, QStringLiteral("filename"), QString());
    if (!filename.startsWith(u'/') || filename.contains(QStringLiteral("..")))
      return Fail(QStringLiteral("[%1] needs a filename inside the program folder").arg(profile));
    const BuiltLibrary built = LibraryFor(ReadProfileChoices(configIni, profile));
    if (!built.error.isEmpty()) return Fail(QStringLiteral("[%1]: %2").arg(profile, built.error));
    const QString path = LibraryFileOf(0, filename, appDir);
    QDir().mkpath(QFileInfo(path).absolutePath());
    if (const auto error = WriteLibraryFile(path, built.records)) return Fail(path + QStringLiteral(": ") + *error);
  }
  return 0;
}
