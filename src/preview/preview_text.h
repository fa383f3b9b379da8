// The texts of the embedded preview: how the loaded source's name is shown
// and the command line of a snapshot run (the player's is in player_start.h).
#pragma once

#include <QString>

namespace kiru::preview {

// A name longer than 22 characters as its first 4, "..." and its last 8;
// shorter names whole.
QString ShortenName(const QString& name);

// The encoder's still picture of `source` at `second`, written into
// snapshotDir (ending in "/") as <source file name>-<second>.bmp.
QString SnapshotCommandLine(const QString& source, int second, const QString& snapshotDir);

// The folder of a path with its trailing "/", as the snapshot folder and the
// destination field take it ("/out/clip.mp4" -> "/out/").
QString FolderWithSeparator(const QString& path);

// "00:01:02 / 00:10:00": a position and the loaded source's duration text.
QString PositionText(int seconds, const QString& durationText);

}  // namespace kiru::preview
