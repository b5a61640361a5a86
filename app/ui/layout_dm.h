#pragma once

namespace quillmar::ui {

// The Silverlight page generator's data module (the page being designed).
// One long-lived instance, created at start-up; its members and operations
// come with its own component.
class TLayoutDM {};

}  // namespace quillmar::ui
