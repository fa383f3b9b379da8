// What happens when the batch is done: the choice of `afterDoneBox`.
#include "app/app_identity.h"
#include "app/main_window.h"
#include "app/process_helpers.h"
#include "platform/platform.h"
#include "skin/picture_button.h"

#include <iterator>

namespace kiru {

namespace {

const QString ShutdownPrivilege = QStringLiteral("SeShutdownPrivilege");

// Hibernate or stand by; refusal is shown when the system says no.
void RequestSleep(TForm1& form, bool (platform::Power::*request)(), const QString& refusal) {
  EnablePrivilege(ShutdownPrivilege, true);
  form.close();
  if (!(form.platform().power.*request)()) {
    form.platform().dialogs.message(ApplicationTitle, refusal);
  }
}

struct AfterDoneChoice {
  const char* caption;
  void (*action)(TForm1& form);
};

// In the order the box lists them.
const AfterDoneChoice AfterDoneChoices[] = {
    {"No Action", [](TForm1&) {}},
    {"Browse Output", [](TForm1& form) { form.OpenBtn->click(); }},
    {"Turn Off",
     [](TForm1& form) {
       // Closing only asks the program to end; the request goes out first.
       form.close();
       EnablePrivilege(ShutdownPrivilege, true);
       form.platform().power.PowerOff();
     }},
    {"Hibernate",
     [](TForm1& form) { RequestSleep(form, &platform::Power::Hibernate, QStringLiteral("Can't  Hiberate !")); }},
    {"Stand By",
     [](TForm1& form) { RequestSleep(form, &platform::Power::Suspend, QStringLiteral("Can't  StandBy !")); }},
};

}  // namespace

QStringList TForm1::AfterDoneCaptions() {
  QStringList captions;
  for (const AfterDoneChoice& choice : AfterDoneChoices) captions << QString::fromLatin1(choice.caption);
  return captions;
}

void TForm1::RunAfterDoneAction(int action) {
  if (action >= 0 && action < int(std::size(AfterDoneChoices))) AfterDoneChoices[action].action(*this);
}

}  // namespace kiru
