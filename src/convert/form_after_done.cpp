// What happens when the batch is done: the choice of `afterDoneBox`.
#include <iterator>

#include "app/app_identity.h"
#include "app/main_window.h"
#include "platform/platform.h"
#include "skin/picture_button.h"

namespace kiru {

namespace {

// Hibernate or stand by; refusal is shown when the system says no.
void RequestSleep(TForm1& form, bool (platform::Power::*request)(), const QString& refusal) {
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
