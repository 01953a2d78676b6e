#include "ui/common/media_library.h"

#include <QCoreApplication>
#include <QLibrary>

#include "core/common/my_logger.h"
#include "media/media_module.h"

namespace tarvix::ui {

MediaLibrary::MediaLibrary(QString path) : path_(std::move(path)) {}

MediaLibrary::MediaLibrary(const media::MediaModule* module) : module_(module) {
    std::call_once(loaded_, [] {});
}

const media::MediaModule* MediaLibrary::module() {
    std::call_once(loaded_, [this] {
        // Never unloaded: QLibrary's destructor leaves the library mapped, and
        // the players and widgets it made live on.
        QLibrary library(path_);
        const auto entry = library.load() ? reinterpret_cast<media::Entry>(library.resolve(media::entry_point)) : nullptr;
        if (!entry) {
            logger().error(QStringLiteral("media module %1 could not be loaded (no guide video, no voice prompts): %2")
                               .arg(path_, library.errorString()));
            return;
        }
        module_ = entry();
    });
    return module_;
}

MediaLibrary& media_library() {
    static MediaLibrary library(QCoreApplication::applicationDirPath() + QStringLiteral("/" TARVIX_MEDIA_MODULE_FILE));
    return library;
}

}  // namespace tarvix::ui
