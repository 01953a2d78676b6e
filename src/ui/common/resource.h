// The compiled resource bundle (":/tarvix/", ":/theme/qss/", ":/icon/icons/").
#pragma once

namespace tarvix {

// Registers the bundle with Qt, so every ":/..." path resolves. Safe to call
// before the application object exists; later calls do nothing. The bundle
// stays registered until the process ends.
void init_resources();

}  // namespace tarvix
