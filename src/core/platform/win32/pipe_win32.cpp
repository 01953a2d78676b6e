// Windows form of the preview pipe: the PipeServer interface over the Qt-free
// PipeEnd (the pipe helper library's named pipe, overlapped I/O).
#include "core/platform/pipe.h"

#include <algorithm>
#include <string>
#include <string_view>

#include "core/common/my_logger.h"
#include "core/platform/win32/pipe_server_win32.h"

namespace tarvix::platform {

namespace {

// Adapts the Qt-typed PipeServer interface to the Qt-free PipeEnd. Each call converts its
// arguments, runs the same operation on the one PipeEnd held here and converts the result back,
// handing errors on unchanged. Servers come from create_pipe_server, so the end is already made
// when one exists.
class Win32PipeServer final : public PipeServer {
public:
    explicit Win32PipeServer(std::unique_ptr<win32::PipeEnd> end) : end_(std::move(end)) {}
    // A flush time of 0 gives the client no time to read what is left; call close with a longer
    // one first if that matters. After that, this second close does nothing.
    ~Win32PipeServer() override { (void)close(0); }

    Result<bool> wait_for_client(int wait_ms) override { return end_->wait_for_client(wait_ms); }

    Result<PipePeek> peek(qint64 max) override {
        // A negative max becomes 0; cast directly, -1 would turn into the largest size_t.
        TARVIX_TRY(win32::PipeEndPeek seen, end_->peek(static_cast<std::size_t>(std::max<qint64>(max, 0))));
        return PipePeek{QByteArray(seen.head.data(), static_cast<qsizetype>(seen.head.size())),
                        static_cast<qint64>(seen.available)};
    }

    Result<std::optional<QByteArray>> read(qint64 max, int timeout_ms) override {
        TARVIX_TRY(std::optional<std::string> bytes,
                   end_->read(static_cast<std::size_t>(std::max<qint64>(max, 0)), timeout_ms));
        // No value means the client closed its end; a timeout arrives as an error instead.
        if (!bytes) return std::optional<QByteArray>();
        return std::optional<QByteArray>(QByteArray(bytes->data(), static_cast<qsizetype>(bytes->size())));
    }

    Result<qint64> write(QByteArrayView data, int timeout_ms) override {
        TARVIX_TRY(const std::size_t written,
                   end_->write(std::string_view(data.data(), static_cast<std::size_t>(data.size())), timeout_ms));
        return static_cast<qint64>(written);
    }

    Result<void> close(int flush_ms) override { return end_->close(flush_ms); }

private:
    std::unique_ptr<win32::PipeEnd> end_;
};

}  // namespace

QString pipe_address(const QString& name) { return name; }

Result<std::unique_ptr<PipeServer>> create_pipe_server(const QString& name, const std::atomic<bool>* cancel) {
    win32::PipeEndOptions options;
    // Only the pointer is stored, so a non-null flag must outlive the server.
    options.cancel_flag = cancel;
    options.warn = [](const std::string& line) { logger().warning(QString::fromStdString(line)); };
    TARVIX_TRY(std::unique_ptr<win32::PipeEnd> end, win32::PipeEnd::create(name.toStdWString(), std::move(options)));
    return std::unique_ptr<PipeServer>(std::make_unique<Win32PipeServer>(std::move(end)));
}

}  // namespace tarvix::platform
