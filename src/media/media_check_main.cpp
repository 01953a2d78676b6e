// tarvix_media_check: whether Qt Multimedia and its backend start on this
// machine, found out in a process of its own. The program starts it as its
// event loop starts and uses the media module only once it has ended well
// (ui/common/media_library.h): a backend that crashes, aborts or hangs inside
// its own calls (GStreamer without its base plugins, no backend at all, a
// plugin scanner that never answers) then costs this process, not the program.
//
// It does what the guide and the voice prompts do first, without playing and
// without a display: loads the module, makes the backend (GStreamer's plugin
// registry is built here where the home has none, so the program later finds
// it made), a guide player, a voice player with its audio output, and asks
// for the audio devices; then it ends, its teardown included.
//
//   tarvix_media_check MODULE
//
// Exit code 0 when all of it went; 2 when the module could not be loaded (the
// loader's reason on the standard error). A crash or an abort is the backend's.
#include <QCoreApplication>
#include <QLibrary>

#include <cstdio>

#include "media/media_module.h"

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: tarvix_media_check MODULE\n");
        return 2;
    }
    QLibrary library(QString::fromLocal8Bit(argv[1]));
    const auto entry = library.load() ? reinterpret_cast<tarvix::media::Entry>(library.resolve(tarvix::media::entry_point)) : nullptr;
    if (entry == nullptr) {
        std::fprintf(stderr, "%s\n", library.errorString().toLocal8Bit().constData());
        return 2;
    }
    const tarvix::media::MediaModule* module = entry();
    module->prepare_backend();
    {
        const auto guide = module->make_guide_player();
        const auto voice = module->make_voice_output([] {});
        (void)module->has_audio_output();
    }
    return 0;
}
