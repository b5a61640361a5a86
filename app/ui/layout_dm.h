#pragma once

#include "silver/layout_dm.h"

namespace quillmar::ui {

// The Silverlight page generator's data module (the page being designed),
// the program's one long-lived instance created at start-up.
class TLayoutDM : public silver::TLayoutDM {};

}  // namespace quillmar::ui
