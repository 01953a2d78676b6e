// Message levels shared by toasts and log lines. Only the number crosses the
// hub's toast signal; every number other than 1 to 3 reads as Info.
#pragma once

namespace tarvix {

enum class MsgType : int {
    Info = 0,
    Suc = 1,
    Warn = 2,
    Error = 3,
};

}  // namespace tarvix
