// Where the media module (media/media_module.h, the program's Qt Multimedia
// parts) is loaded from, and the module once loaded.
#pragma once

#include <QString>

#include <chrono>
#include <memory>
#include <mutex>

namespace tarvix::media {
class MediaModule;
}

namespace tarvix::ui {

class MediaLibrary {
public:
    explicit MediaLibrary(QString path);
    // A module already at hand (a test's own table), never loaded from a file.
    explicit MediaLibrary(const media::MediaModule* module);
    MediaLibrary(const MediaLibrary&) = delete;
    MediaLibrary& operator=(const MediaLibrary&) = delete;
    // Leaves a preparation still under way to end with the process.
    ~MediaLibrary();

    // The module's table, the module loaded on the first call and never
    // unloaded; null when it cannot be loaded, which the first call logs
    // with the loader's reason. Any thread; waits for a preparation under way.
    const media::MediaModule* module();

    // Loads the module and makes its backend (MediaModule::prepare_backend)
    // on a thread of its own, so that the first player or video widget finds
    // them made and the GUI thread does not wait for them. Once: later calls
    // do nothing. Any thread.
    void prepare_in_background();
    // False from prepare_in_background() until the module is loaded and its
    // backend made (or the module failed to load): until then module() would
    // wait. True when no preparation began. Any thread.
    bool ready() const;
    // Waits for ready(), `limit` at most; whether it is. Any thread.
    bool wait_until_ready(std::chrono::milliseconds limit);

private:
    struct Preparation;  // shared with its thread

    QString path_;
    std::once_flag loaded_;
    const media::MediaModule* module_ = nullptr;
    std::shared_ptr<Preparation> preparation_;
};

// The program's: the module beside the executable (the application's folder).
MediaLibrary& media_library();

}  // namespace tarvix::ui
