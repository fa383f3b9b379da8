#include "output/output_name.h"

#include "app/characters.h"

namespace kiru::output {
namespace {

// A path taken apart for marking: the folder with its "/", the name's stem
// and its extension.
struct NameParts {
  QString folder;
  QString stem;
  QString ext;
};

NameParts SplitName(const QString& path, const QString& ext) {
  const qsizetype nameStart = path.lastIndexOf(u'/') + 1;
  const QString name = path.mid(nameStart);
  qsizetype cut = name.size();
  if (!ext.isEmpty() && name.endsWith(ext, Qt::CaseInsensitive))
    cut = name.size() - ext.size();
  else if (const qsizetype dot = name.lastIndexOf(u'.'); dot > 0)
    cut = dot;
  return {path.left(nameStart), name.left(cut), name.mid(cut)};
}

// The parts joined with the marks, the stem's end cut so the whole fits the
// capacity; nothing when even an empty stem would not fit.
std::optional<QString> Compose(const NameParts& p, const QString& marks, qsizetype capacity) {
  const qsizetype room = capacity - CharacterCount(p.folder) - CharacterCount(marks) - CharacterCount(p.ext);
  if (room < 0) return std::nullopt;
  return p.folder + LeftCharacters(p.stem, room) + marks + p.ext;
}

}  // namespace

std::optional<FreeName> FirstFreeName(const QString& path, const QString& ext, const QString& mark, qsizetype capacity,
                                      const TakenFn& taken) {
  const NameParts parts = SplitName(path, ext);
  QString marks;
  for (int tries = 0;; ++tries, marks += mark) {
    std::optional<QString> candidate = Compose(parts, marks, capacity);
    if (!candidate) return std::nullopt;
    if (!taken(*candidate)) return FreeName{std::move(*candidate), tries};
  }
}

QString FitPath(const QString& path, qsizetype capacity) {
  if (CharacterCount(path) <= capacity) return path;
  const NameParts parts = SplitName(path, QString());
  // A stem cut to nothing would leave a hidden file named like the extension.
  if (CharacterCount(parts.folder) + CharacterCount(parts.ext) >= capacity) return path;
  return *Compose(parts, QString(), capacity);
}

}  // namespace kiru::output
