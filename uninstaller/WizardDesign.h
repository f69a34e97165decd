// The wizard's page as data: its controls, where they stand at 96 pixels per
// inch, their colours, texts and handlers, as the form file gives them.
#pragma once

#include "platform/ui/Design.h"

namespace uninstaller {

const ui::TFormDesign& WizardDesign();

}  // namespace uninstaller
