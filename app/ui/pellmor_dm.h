#pragma once

namespace quillmar::ui {

// The snippet tool's data module (metadata documents and type categories).
// One long-lived instance, created at start-up; its members and operations
// come with its own component.
class TPellmorDM {};

}  // namespace quillmar::ui
