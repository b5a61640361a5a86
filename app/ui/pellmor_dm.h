#pragma once

#include "tollery/pellmor_dm.h"

namespace quillmar::ui {

// The program's data module of the snippet tool and the SQL builder (one
// long-lived instance, created at start-up over the program folder).
class TPellmorDM : public tollery::TPellmorDM {
 public:
  using tollery::TPellmorDM::TPellmorDM;
};

}  // namespace quillmar::ui
