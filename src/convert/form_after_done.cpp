// What happens when the batch is done: the choice of `afterDoneBox`.
#include "app/app_identity.h"
#include "app/main_window.h"
#include "app/process_helpers.h"
#include "platform/platform.h"
#include "skin/picture_button.h"

namespace kiru {

namespace {

enum AfterDone : int { NoAction = 0, BrowseOutput = 1, TurnOff = 2, Hibernate = 3, StandBy = 4 };

const QString ShutdownPrivilege = QStringLiteral("SeShutdownPrivilege");

}  // namespace

void TForm1::RequestSleep(bool (platform::Power::*request)(), const QString& refusal) {
  EnablePrivilege(ShutdownPrivilege, true);
  close();
  if (!(platform().power.*request)()) {
    platform().dialogs.message(ApplicationTitle, refusal);
  }
}

void TForm1::RunAfterDoneAction(int action) {
  platform::Power& power = platform().power;
  switch (action) {
    case BrowseOutput:
      OpenBtn->click();
      break;
    case TurnOff:
      // Closing only asks the program to end; the request goes out first.
      close();
      EnablePrivilege(ShutdownPrivilege, true);
      power.PowerOff();
      break;
    case Hibernate:
      RequestSleep(&platform::Power::Hibernate, QStringLiteral("Can't  Hiberate !"));
      break;
    case StandBy:
      RequestSleep(&platform::Power::Suspend, QStringLiteral("Can't  StandBy !"));
      break;
    default:
      break;
  }
}

}  // namespace kiru
