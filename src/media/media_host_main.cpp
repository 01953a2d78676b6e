// tarvix_media_host: plays the guide's video and the voice prompts for the
// program, in a process of its own. The program starts it as its event loop
// starts (ui/common/media_library.h): Qt Multimedia and GStreamer can crash,
// abort, hang or deadlock inside their own calls (GStreamer without its base
// plugins, no backend at all, a plugin scanner that never answers, Qt's
// GStreamer player racing its own streaming thread), and here that costs the
// media only, never the program or its exit.
//
//   tarvix_media_host MODULE
//
// It first does what the guide and the prompts do first, without playing:
// loads the module, makes the backend (GStreamer's plugin registry is built
// here where the home has none), a guide player, a voice player with its
// audio output, and asks for the audio devices. Then it says "ready" on its
// standard output and plays as the program tells it on its standard input
// (media_host_protocol.h), until that input ends: then it ends at once,
// without the backend's teardown. Exit code 2 when the module could not be
// loaded (the loader's reason on the standard error).
#include <QGuiApplication>
#include <QImage>
#include <QLibrary>
#include <QSocketNotifier>

#include <cerrno>
#include <charconv>
#include <csignal>
#include <cstdio>
#include <map>
#include <memory>
#include <optional>
#include <string_view>

#include <unistd.h>

#include "media/media_host_protocol.h"
#include "media/media_module.h"

namespace {

using namespace tarvix::media;

using host_protocol::number;

// All of `bytes` to the program; a program gone ends the host.
void send(const QByteArray& bytes) {
    const char* p = bytes.constData();
    qsizetype left = bytes.size();
    while (left > 0) {
        const ssize_t n = ::write(STDOUT_FILENO, p, static_cast<size_t>(left));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) ::_exit(0);
        p += n;
        left -= n;
    }
}

class Host {
public:
    explicit Host(const HostModule& module) : module_(module), input_(STDIN_FILENO, QSocketNotifier::Read) {
        QObject::connect(&input_, &QSocketNotifier::activated, &input_, [this] { read_input(); });
    }

private:
    struct Voice {
        std::unique_ptr<VoiceOutput> output;
        qint64 play = 0;  // the program's count of the play under way
    };
    struct Guide {
        std::unique_ptr<GuideVideoPlayer> player;
        QSize room;
        bool in_flight = false;  // a frame sent, not yet shown
        QImage waiting;          // the newest frame since then
    };

    void read_input() {
        char chunk[4096];
        const ssize_t n = ::read(STDIN_FILENO, chunk, sizeof chunk);
        if (n < 0 && errno == EINTR) return;
        // The program has ended, or ended this run's media: nothing of the
        // backend's teardown is waited for.
        if (n <= 0) ::_exit(0);
        pending_.append(chunk, n);
        for (qsizetype end; (end = pending_.indexOf('\n')) >= 0;) {
            const QByteArray line = pending_.left(end);
            pending_.remove(0, end + 1);
            command(line);
        }
        if (pending_.size() > host_protocol::max_line) pending_.clear();
    }

    void command(const QByteArray& line) {
        const QList<QByteArray> w = line.split(' ');
        if (w.size() == 2 && w[0] == "ping") {
            send("pong " + w[1] + '\n');
            return;
        }
        if (w.size() < 3) return;
        const std::optional<int> id = number<int>(w[1]);
        if (!id) return;
        const QByteArray& verb = w[2];
        const QByteArray arg = w.size() > 3 ? w[3] : QByteArray();
        if (w[0] == "voice") voice_command(*id, verb, arg);
        else if (w[0] == "guide") guide_command(*id, verb, arg, w.size() > 4 ? w[4] : QByteArray());
    }

    void voice_command(int id, const QByteArray& verb, const QByteArray& arg) {
        if (verb == "drop") {
            // Out of the table before it goes: its last stop finds no play.
            (void)voices_.extract(id);
            return;
        }
        Voice& v = voice(id);
        if (verb == "volume") {
            if (const auto volume = number<float>(arg)) v.output->set_volume(*volume);
        } else if (verb == "source") {
            v.output->set_source(QString::fromUtf8(QByteArray::fromPercentEncoding(arg)));
        } else if (verb == "play") {
            const std::optional<qint64> n = number<qint64>(arg);
            if (!n) return;
            v.play = *n;
            v.output->play();
            if (v.output->stopped()) stopped(id, *n);
        }
    }

    Voice& voice(int id) {
        Voice& v = voices_[id];
        if (!v.output) v.output = module_.make_voice_output([this, id] {
            if (const auto it = voices_.find(id); it != voices_.end()) stopped(id, it->second.play);
        });
        return v;
    }

    static void stopped(int id, qint64 play) { send("voice " + QByteArray::number(id) + " stopped " + QByteArray::number(play) + '\n'); }

    void guide_command(int id, const QByteArray& verb, const QByteArray& arg, const QByteArray& arg2) {
        if (verb == "drop") {
            (void)guides_.extract(id);
            return;
        }
        Guide& g = guide(id);
        if (verb == "source") {
            g.player->set_source(QUrl::fromLocalFile(QString::fromUtf8(QByteArray::fromPercentEncoding(arg))));
        } else if (verb == "play") {
            g.player->play();
        } else if (verb == "pause") {
            g.player->pause();
        } else if (verb == "stop") {
            g.player->stop();
        } else if (verb == "position") {
            if (const auto ms = number<qint64>(arg)) g.player->set_position(*ms);
        } else if (verb == "size") {
            const auto width = number<int>(arg), height = number<int>(arg2);
            if (width && height && *width > 0 && *height > 0) g.room = QSize(*width, *height);
        } else if (verb == "shown") {
            g.in_flight = false;
            if (!g.waiting.isNull()) send_frame(id, g, std::exchange(g.waiting, QImage()));
        }
    }

    Guide& guide(int id) {
        Guide& g = guides_[id];
        if (!g.player) g.player = module_.make_frame_player([this, id](const QImage& frame) {
            const auto it = guides_.find(id);
            if (it == guides_.end()) return;
            if (it->second.in_flight) it->second.waiting = frame;
            else send_frame(id, it->second, frame);
        });
        return g;
    }

    // One frame, no larger than its room on screen.
    static void send_frame(int id, Guide& g, const QImage& frame) {
        QImage image = frame;
        if (g.room.isValid() && (image.width() > g.room.width() || image.height() > g.room.height()))
            image = image.scaled(g.room, Qt::KeepAspectRatio, Qt::SmoothTransformation);
        image = image.convertToFormat(QImage::Format_RGB32);
        if (image.isNull() || image.width() > host_protocol::max_frame_side || image.height() > host_protocol::max_frame_side) return;
        QByteArray bytes = "guide " + QByteArray::number(id) + " frame " + QByteArray::number(image.width()) + ' ' +
                           QByteArray::number(image.height()) + '\n';
        const qsizetype row = qsizetype(image.width()) * 4;
        bytes.reserve(bytes.size() + row * image.height());
        for (int y = 0; y < image.height(); ++y) bytes.append(reinterpret_cast<const char*>(image.constScanLine(y)), row);
        g.in_flight = true;
        send(bytes);
    }

    const HostModule& module_;
    QSocketNotifier input_;
    QByteArray pending_;
    std::map<int, Voice> voices_;
    std::map<int, Guide> guides_;
};

}  // namespace

int main(int argc, char** argv) {
    // A program gone is a write that fails, not a signal.
    std::signal(SIGPIPE, SIG_IGN);
    // Qt Multimedia turns frames into images with Qt GUI's help, which needs
    // an application of it; the host draws nothing, so it has no display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("QT_QPA_OFFSCREEN_NO_GLX", "1");
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: tarvix_media_host MODULE\n");
        return 2;
    }
    QLibrary library(QString::fromLocal8Bit(argv[1]));
    const auto entry = library.load() ? reinterpret_cast<Entry>(library.resolve(entry_point)) : nullptr;
    if (entry == nullptr) {
        std::fprintf(stderr, "%s\n", library.errorString().toLocal8Bit().constData());
        return 2;
    }
    const HostModule* module = entry();
    module->prepare_backend();
    {
        const auto guide = module->make_frame_player([](const QImage&) {});
        const auto voice = module->make_voice_output([] {});
    }
    const bool audio = module->has_audio_output();
    Host host(*module);
    send(audio ? "ready 1\n" : "ready 0\n");
    return app.exec();
}
