// The kinds of file the encoder tool reads, by extension and media type:
// what the Add dialog offers first and what the desktop entry says the
// program opens. packaging/CMakeLists.txt reads the media types from the
// table below, one row a line, so the two lists never part.
#pragma once

#include <QString>
#include <QStringList>

namespace kiru::jobs {

struct SourceType {
  const char* extension;  // lower case, without the dot
  const char* mediaType;  // the shared-mime-info name of the type
};

// clang-format off
inline constexpr SourceType SourceTypes[] = {
    {"avi", "video/x-msvideo"},
    {"mp4", "video/mp4"},
    {"m4v", "video/mp4"},
    {"mov", "video/quicktime"},
    {"qt", "video/quicktime"},
    {"mkv", "video/x-matroska"},
    {"webm", "video/webm"},
    {"wmv", "video/x-ms-wmv"},
    {"asf", "application/vnd.ms-asf"},
    {"flv", "video/x-flv"},
    {"mpg", "video/mpeg"},
    {"mpeg", "video/mpeg"},
    {"vob", "video/mpeg"},
    {"ts", "video/mp2t"},
    {"mts", "video/mp2t"},
    {"m2ts", "video/mp2t"},
    {"3gp", "video/3gpp"},
    {"3g2", "video/3gpp2"},
    {"ogv", "video/ogg"},
    {"dv", "video/dv"},
    {"rm", "application/vnd.rn-realmedia"},
    {"rmvb", "application/vnd.rn-realmedia"},
    {"mp3", "audio/mpeg"},
    {"wav", "audio/x-wav"},
    {"wma", "audio/x-ms-wma"},
    {"m4a", "audio/mp4"},
    {"aac", "audio/aac"},
    {"flac", "audio/flac"},
    {"ac3", "audio/ac3"},
    {"mka", "audio/x-matroska"},
    {"ogg", "audio/ogg"},
    {"oga", "audio/ogg"},
    {"opus", "audio/x-opus+ogg"},
};
// clang-format on

// The Add dialog's filters: the readable kinds first (each extension in
// lower and upper case, as file systems here tell them apart), then every file.
QString SourceFileFilter();

}  // namespace kiru::jobs
