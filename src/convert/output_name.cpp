#include "convert/output_name.h"

#include <algorithm>

namespace kiru::convert {

QString FileNamePart(const QString &path) {
    return path.mid(path.lastIndexOf(u'/') + 1);
}

std::optional<OutputNameResult> FreeOutputPath(const QString &outputPath, const QString &outputExt,
                                               qsizetype capacity, const FileExistsFn &exists) {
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
        const qsizetype room = capacity - folder.size() - suffix.size() - ext.size();
        if (room < 0) {
            return std::nullopt;
        }
        QString kept = stem.left(std::min(room, stem.size()));
        if (!kept.isEmpty() && kept.back().isHighSurrogate()) {
            kept.chop(1);  // never leave half a character in a file name
        }
        QString candidate = folder + kept + suffix + ext;
        if (!exists(candidate)) {
            return OutputNameResult{std::move(candidate), renames};
        }
    }
}

}  // namespace kiru::convert
