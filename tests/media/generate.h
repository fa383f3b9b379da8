// Makes a test clip with mediagen for the Qt tests.
#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>

namespace kiru::testmedia {

// Runs mediagen with these options to write `file`; true when it did.
inline bool Generate(const QString& file, const QStringList& options = {}) {
  QProcess gen;
  gen.start(QStringLiteral(KIRU_TEST_BIN "/mediagen"), options + QStringList{file});
  return gen.waitForFinished(120000) && gen.exitStatus() == QProcess::NormalExit && gen.exitCode() == 0;
}

}  // namespace kiru::testmedia
