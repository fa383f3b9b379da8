#include "convert/output_name.h"

namespace kiru::convert {

namespace {

// Characters as the user counts them (and as the job record's capacity
// does): a pair of UTF-16 units outside the basic plane is one.
qsizetype CharCount(const QString &text) {
    qsizetype count = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (!(text.at(i).isLowSurrogate() && i > 0 && text.at(i - 1).isHighSurrogate())) {
            ++count;
        }
    }
    return count;
}

QString LeftChars(const QString &text, qsizetype chars) {
    qsizetype units = 0;
    for (qsizetype kept = 0; kept < chars && units < text.size(); ++kept) {
        units += (text.at(units).isHighSurrogate() && units + 1 < text.size()) ? 2 : 1;
    }
    return text.left(units);
}

}  // namespace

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
        const qsizetype room = capacity - CharCount(folder) - suffix.size() - CharCount(ext);
        if (room < 0) {
            return std::nullopt;
        }
        QString candidate = folder + LeftChars(stem, room) + suffix + ext;
        if (!exists(candidate)) {
            return OutputNameResult{std::move(candidate), renames};
        }
    }
}

}  // namespace kiru::convert
