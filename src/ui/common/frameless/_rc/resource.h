// The frame's own resource collection: one file, ":/qframelesswindow/close.svg"
// (the close button's cross), apart from the application's bundle.
#pragma once

namespace tarvix::ui {

// Registers the collection (once per process; later calls do nothing). The
// start-up function calls it before the main window is built, whichever title
// bar is in use; it stays registered until the process ends.
void register_frame_resources();

}  // namespace tarvix::ui
