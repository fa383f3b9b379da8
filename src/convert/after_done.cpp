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

void TForm1::RunAfterDoneAction(int action) {
    platform::Power &power = platform().power;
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
        EnablePrivilege(ShutdownPrivilege, true);
        close();
        if (!power.Hibernate()) {
            platform().dialogs.message(ApplicationTitle, QStringLiteral("Can't  Hiberate !"));
        }
        break;
    case StandBy:
        EnablePrivilege(ShutdownPrivilege, true);
        close();
        if (!power.Suspend()) {
            platform().dialogs.message(ApplicationTitle, QStringLiteral("Can't  StandBy !"));
        }
        break;
    default:
        break;
    }
}

}  // namespace kiru
