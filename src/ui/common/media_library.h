// Where the media module (media/media_module.h, the program's Qt Multimedia
// parts) is loaded from, and the module once loaded.
#pragma once

#include <QString>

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

    // The module's table, the module loaded on the first call and never
    // unloaded; null when it cannot be loaded, which the first call logs
    // with the loader's reason. Any thread.
    const media::MediaModule* module();

private:
    QString path_;
    std::once_flag loaded_;
    const media::MediaModule* module_ = nullptr;
};

// The program's: the module beside the executable (the application's folder).
MediaLibrary& media_library();

}  // namespace tarvix::ui
