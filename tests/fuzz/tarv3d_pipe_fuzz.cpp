// What the 3D preview sends this program: the frames it writes into the pipe
// and the pipe-port file that names the pipe. The input is the byte stream
// the preview writes, arriving in pieces whose size the first byte sets; the
// frame reader runs over it until it stops making progress. The same bytes,
// as the pipe-port file, give a suffix that is "0" or safe in a pipe name.
#include <QByteArray>
#include <QString>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>

#include "core/drive/tarv3d_driver_pipe.h"
#include "fuzz_files.h"

namespace {

// A client that has written `stream` and closed its end; the bytes become
// readable `step` at a time, one step at every look.
class StreamServer : public tarvix::platform::PipeServer {
public:
    StreamServer(QByteArray stream, qsizetype step) : pending_(std::move(stream)), step_(step) {}

    tarvix::Result<bool> wait_for_client(int) override { return true; }
    tarvix::Result<tarvix::platform::PipePeek> peek(qint64 max) override {
        arrive();
        if (arrived_.isEmpty() && pending_.isEmpty()) return tarvix::fail(tarvix::ErrorKind::io, "the client has gone");
        return tarvix::platform::PipePeek{arrived_.left(max), arrived_.size()};
    }
    tarvix::Result<std::optional<QByteArray>> read(qint64 max, int) override {
        if (arrived_.isEmpty()) arrive();
        if (arrived_.isEmpty()) return std::optional<QByteArray>();
        QByteArray taken = arrived_.left(max);
        arrived_.remove(0, taken.size());
        taken_ += taken.size();
        return std::optional<QByteArray>(std::move(taken));
    }
    tarvix::Result<qint64> write(QByteArrayView data, int) override { return data.size(); }
    tarvix::Result<void> close(int) override { return tarvix::ok(); }

    qsizetype taken() const { return taken_; }
    qsizetype left() const { return arrived_.size() + pending_.size(); }

private:
    void arrive() {
        const qsizetype n = std::min(step_, pending_.size());
        arrived_ += pending_.left(n);
        pending_.remove(0, n);
    }
    QByteArray pending_;
    QByteArray arrived_;
    qsizetype step_;
    qsizetype taken_ = 0;
};

const QString& port_file() {
    static const QString path = QString::fromStdString(tarvix::fuzzing::scratch_path("tarv3d_pipe_fuzz", "pipe_port"));
    return path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    tarvix::fuzzing::write_file(port_file().toStdString(), data, size);
    const QString suffix = tarvix::read_pipe_suffix(port_file());
    if (suffix != QLatin1String("0")) {
        if (suffix.size() > tarvix::kMaxPipeSuffix) std::abort();
        for (QChar c : suffix)
            if (!c.isLetterOrNumber() || c.unicode() > 0x7F) {
                if (c != QLatin1Char('_') && c != QLatin1Char('-')) std::abort();
            }
    }

    if (size == 0) return 0;
    const qsizetype step = data[0] == 0 ? bytes.size() : data[0];
    auto owned = std::make_unique<StreamServer>(bytes.mid(1), step);
    StreamServer* server = owned.get();
    auto pipe = tarvix::NamedPipe::over(QStringLiteral("fuzz"), std::move(owned));
    using Outcome = tarvix::IncomingFrame::Outcome;
    for (;;) {
        const qsizetype before = server->taken();
        const qsizetype left = server->left();
        auto frame = tarvix::read_incoming_frame(*pipe);
        if (!frame) break;  // the client has gone
        if (frame->outcome == Outcome::read) {
            // A whole frame: exactly its length taken, its payload within the limit.
            if (server->taken() - before != static_cast<qsizetype>(frame->length)) std::abort();
            if (frame->length < 4 || frame->length > tarvix::kMaxIncomingFrame) std::abort();
            continue;
        }
        if (frame->outcome == Outcome::incomplete && server->left() == left && server->taken() == before) break;
        if (frame->outcome != Outcome::incomplete) break;  // the link resets the pipe here
    }
    return 0;
}
