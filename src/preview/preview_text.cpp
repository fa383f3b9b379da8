/*
 * Builds the preview's display texts and the encoder command line that writes one still picture of
 * the source.
 */
#include "preview/preview_text.h"

#include "app/time_text.h"
#include "app/tool_command.h"
#include "output/output_paths.h"
#include "platform/command_line.h"
#include "platform/file_system.h"
#include "tools/tool_contract.h"

namespace kiru::preview {

QString ShortenName(const QString& name) {
  // A 30-character name becomes 4 + 3 + 8 = 15 characters.
  if (name.size() <= 22) return name;
  return name.left(4) + QStringLiteral("...") + name.right(8);
}

QString SnapshotCommandLine(const QString& source, int second, const QString& snapshotDir) {
  // snapshotDir is joined without a separator, so it must already end in "/", as
  // FolderWithSeparator gives it.
  const QString picture =
      snapshotDir + output::FileNamePart(source) + u'-' + QString::number(second) + QStringLiteral(".bmp");
  using tools::EncoderOption;
  return EncoderHead(source, false) +
         QStringLiteral("   %1  image2  %2  0.0001 %3  ")
             .arg(OptionWord(EncoderOption::Format), OptionWord(EncoderOption::Length),
                  OptionWord(EncoderOption::Start)) +
         QString::number(second) + QStringLiteral("   ") + platform::QuoteArgument(picture);
}

QString FolderWithSeparator(const QString& path) {
  const QString folder = platform::folderOf(path);
  // An empty folder stays empty rather than becoming "/".
  if (folder.isEmpty() || folder.endsWith(u'/')) return folder;
  return folder + u'/';
}

QString PositionText(int seconds, const QString& durationText) {
  return SecondsToTimeText(seconds) + QStringLiteral(" / ") + durationText;
}

}  // namespace kiru::preview
