// Message boxes and file choosers made with Qt's dialogs.
#pragma once

#include "platform/dialogs.h"

namespace kiru::platform {

// The Dialogs implementation built on Qt's standard dialogs; it is final, so calls made through a
// Dialogs reference land in these overrides and no further subclass can change them.
class QtDialogs final : public Dialogs {
 public:
  void message(const QString& caption, const QString& text, DialogIcon icon) override;
  DialogButton ask(const QString& caption, const QString& text, DialogIcon icon, DialogButtons buttons,
                   std::optional<QPoint> topLeft) override;
  QString browseFolder(const QString& title, const QString& startFolder) override;
  QStringList openFiles(const QString& title, const QString& startFolder, const QString& filter,
                        bool multiple) override;
};

}  // namespace kiru::platform
