/*
 * Finds the first free output name by the header's rule, asking the caller's exists function about
 * each candidate, so this code never touches the file system itself.
 */
#include "convert/output_name.h"

#include "app/characters.h"

namespace kiru::convert {

std::optional<OutputNameResult> FreeOutputPath(const QString& outputPath, const QString& outputExt, qsizetype capacity,
                                               const FileExistsFn& exists) {
  if (!exists(outputPath)) {
    return OutputNameResult{outputPath, 0};
  }
  const qsizetype nameStart = outputPath.lastIndexOf(u'/') + 1;
  const QString folder = outputPath.left(nameStart);
  const QString name = outputPath.mid(nameStart);

  QString ext;
  if (!outputExt.isEmpty() && name.endsWith(outputExt)) {
    ext = outputExt;
  } else if (const qsizetype dot = name.lastIndexOf(u'.'); dot > 0) {
    ext = name.mid(dot);
  }
  const QString stem = name.left(name.size() - ext.size());

  QString suffix;
  for (int renames = 1;; ++renames) {
    suffix += QStringLiteral("-1");
    // The room left for the stem: capacity 20, folder "/v/" (3), suffix "-1-1" (4) and ".mp4" (4)
    // leave 9 characters of the stem; a negative room means no name can fit.
    const qsizetype room = capacity - CharacterCount(folder) - suffix.size() - CharacterCount(ext);
    if (room < 0) {
      return std::nullopt;
    }
    QString candidate = folder + LeftCharacters(stem, room) + suffix + ext;
    if (!exists(candidate)) {
      return OutputNameResult{std::move(candidate), renames};
    }
  }
}

}  // namespace kiru::convert
