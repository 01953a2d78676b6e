#include "ui/common/media_library.h"

#include <QCoreApplication>
#include <QLibrary>

#include <condition_variable>
#include <thread>

#include "core/common/my_logger.h"
#include "media/media_module.h"

namespace tarvix::ui {

struct MediaLibrary::Preparation {
    mutable std::mutex lock;
    std::condition_variable changed;
    bool started = false;
    bool done = false;
    std::thread thread;

    bool ready() const { return !started || done; }
};

MediaLibrary::MediaLibrary(QString path) : path_(std::move(path)), preparation_(std::make_shared<Preparation>()) {}

MediaLibrary::MediaLibrary(const media::MediaModule* module)
    : module_(module), preparation_(std::make_shared<Preparation>()) {
    std::call_once(loaded_, [] {});
}

MediaLibrary::~MediaLibrary() {
    std::lock_guard g(preparation_->lock);
    if (!preparation_->thread.joinable()) return;
    // Shut-down waits for it a while (startup's stop); one that still runs
    // then ends with the process, holding the state it shares.
    if (preparation_->done) preparation_->thread.join();
    else preparation_->thread.detach();
}

const media::MediaModule* MediaLibrary::module() {
    std::call_once(loaded_, [this] {
        // Never unloaded: QLibrary's destructor leaves the library mapped, and
        // the players and widgets it made live on.
        QLibrary library(path_);
        const auto entry = library.load() ? reinterpret_cast<media::Entry>(library.resolve(media::entry_point)) : nullptr;
        if (!entry) {
            logger().error(QStringLiteral("media module %1 could not be loaded (no guide video, no voice prompts): %2")
                               .arg(printable_name(path_), printable_name(library.errorString())));
            return;
        }
        module_ = entry();
    });
    return module_;
}

void MediaLibrary::prepare_in_background() {
    std::lock_guard g(preparation_->lock);
    if (preparation_->started) return;
    preparation_->started = true;
    preparation_->thread = std::thread([this, p = preparation_] {
        if (const media::MediaModule* m = module()) m->prepare_backend();
        {
            std::lock_guard done(p->lock);
            p->done = true;
        }
        p->changed.notify_all();
    });
}

bool MediaLibrary::ready() const {
    std::lock_guard g(preparation_->lock);
    return preparation_->ready();
}

bool MediaLibrary::wait_until_ready(std::chrono::milliseconds limit) {
    std::unique_lock g(preparation_->lock);
    return preparation_->changed.wait_for(g, limit, [this] { return preparation_->ready(); });
}

MediaLibrary& media_library() {
    // Never destroyed: a preparation still running when the process exits
    // (after the shut-down's bounded wait) goes on using it.
    static MediaLibrary& library =
        *new MediaLibrary(QCoreApplication::applicationDirPath() + QStringLiteral("/" TARVIX_MEDIA_MODULE_FILE));
    return library;
}

}  // namespace tarvix::ui
