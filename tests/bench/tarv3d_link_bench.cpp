// The preview link under load: 1 KB engine frames at 120 and at 1000 a second
// to a client that reads everything. Reports the delay from enqueue to
// receipt (median, p99), the CPU the process used (link, producer and client
// together, as a share of one core) and the longest the queue grew.
#include <QDeadlineTimer>
#include <QFile>
#include <QLocalSocket>
#include <QTemporaryDir>
#include <QThread>
#include <QtEndian>
#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>
#include <vector>

#include "core/drive/tarv3d_driver_pipe.h"
#include "support/wait_limit.h"
#include "support/scoped_variable.h"

namespace {

using Clock = std::chrono::steady_clock;

// RUSAGE_SELF sums user and system time over all threads of the process, so only the difference
// between two readings means anything.
double cpu_seconds() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    const auto sec = [](const timeval& t) { return static_cast<double>(t.tv_sec) + t.tv_usec / 1e6; };
    return sec(u.ru_utime) + sec(u.ru_stime);
}

// Both ends of a delay come from this one steady clock, so a stamp taken on the producer's thread
// can be subtracted from one taken on the client's.
std::int64_t now_ns() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now().time_since_epoch()).count();
}

void BM_PreviewLink(benchmark::State& state) {
    const int rate = static_cast<int>(state.range(0));
    const double seconds = 4.0;
    QTemporaryDir dir;
    const tarvix::testing::ScopedVariable runtime("XDG_RUNTIME_DIR", dir.path().toUtf8());
    {
        // The block closes the file, so its text is written out before the link is given the path.
        // The address below ends in the same text; change both together.
        QFile port(dir.filePath("pipe_port"));
        port.open(QIODevice::WriteOnly);
        port.write("bench");
    }
    const QString address = tarvix::platform::pipe_address(QLatin1String(tarvix::PIPE_NAME_PREFIX) + "bench");

    for (auto _ : state) {
        std::atomic<bool> app_running{true};
        tarvix::Tarv3DPipe::Options options;
        options.pipe_port_file = dir.filePath("pipe_port");
        options.note = [](const QString&) {};
        tarvix::Tarv3DPipe link(app_running, options);

        std::mutex delays_mutex;
        std::vector<double> delays_ms;
        std::atomic<bool> client_ready{false};
        std::atomic<bool> client_stop{false};
        // Declared after everything its lambda captures by reference, so it is destroyed before
        // them.
        std::unique_ptr<QThread> client(QThread::create([&] {
            QLocalSocket socket;
            QDeadlineTimer connect_deadline(tarvix::testing::wait_limit_ms(5000));
            while (!connect_deadline.hasExpired()) {
                socket.connectToServer(address);
                if (socket.waitForConnected(tarvix::testing::poll_step(100))) break;
                // Puts the socket back to unconnected, so that the next attempt starts afresh.
                socket.abort();
                QThread::msleep(tarvix::testing::poll_step(10));
            }
            client_ready = true;
            QByteArray buffer;
            while (!client_stop.load()) {
                // The short timeout lets the loop notice client_stop when no data comes.
                if (!socket.waitForReadyRead(tarvix::testing::poll_step(20))) continue;
                // Taken before the parsing, so frames that arrive in one read share one receipt
                // time.
                const std::int64_t received = now_ns();
                buffer += socket.readAll();
                // A read can end inside a frame or hold several. The length counts its own 4
                // bytes: with a length of 1028, a buffer of 1500 bytes gives one frame and keeps
                // 472 for the next read.
                while (buffer.size() >= 4) {
                    const auto length = qFromLittleEndian<std::uint32_t>(buffer.constData());
                    if (buffer.size() < static_cast<qsizetype>(length)) break;
                    const auto sent = qFromLittleEndian<std::int64_t>(buffer.constData() + 4);
                    std::lock_guard lock(delays_mutex);
                    delays_ms.push_back(static_cast<double>(received - sent) / 1e6);
                    buffer.remove(0, length);
                }
            }
        }));
        client->start();
        while (!client_ready.load()) QThread::msleep(tarvix::testing::poll_step(5));
        while (link.state() != tarvix::PIPE_STATE::PIPE_OPEN) QThread::msleep(tarvix::testing::poll_step(5));

        const double cpu_start = cpu_seconds();
        const auto wall_start = Clock::now();
        const auto period = std::chrono::nanoseconds(1'000'000'000 / rate);
        const int frames = static_cast<int>(seconds * rate);
        std::size_t max_queue = 0;
        QByteArray frame(1024, 'p');
        for (int i = 0; i < frames; ++i) {
            // Each due time is counted from the start, so one late frame does not shift the rest.
            // At 120 a second the period is 8,333,333 ns and 480 frames are sent.
            std::this_thread::sleep_until(wall_start + i * period);
            // The stamp takes the first 8 bytes of the payload, which the client reads right after
            // the length. data() detaches a shared array, so a copy still queued keeps its own
            // stamp.
            qToLittleEndian(now_ns(), frame.data());
            link.send_engine_frame(frame);
            max_queue = std::max(max_queue, link.queued());
        }
        QThread::msleep(tarvix::testing::quiet_window(100));  // the last pass
        const double wall = std::chrono::duration<double>(Clock::now() - wall_start).count();
        const double cpu = cpu_seconds() - cpu_start;
        client_stop = true;
        client->wait();

        std::vector<double> d;
        {
            std::lock_guard lock(delays_mutex);
            d = delays_ms;
        }
        std::sort(d.begin(), d.end());
        // The index is rounded down: of 480 delays, p99 is element 474 (0.99 * 479 = 474.21).
        const auto pick = [&](double q) { return d.empty() ? 0.0 : d[static_cast<std::size_t>(q * (d.size() - 1))]; };
        state.counters["received"] = static_cast<double>(d.size());
        state.counters["sent"] = frames;
        state.counters["delay_median_ms"] = pick(0.5);
        state.counters["delay_p99_ms"] = pick(0.99);
        state.counters["cpu_pct_of_core"] = 100.0 * cpu / wall;
        state.counters["max_queue"] = static_cast<double>(max_queue);
    }
}

// The counters are assigned, not summed, so further iterations would overwrite the earlier
// figures.
BENCHMARK(BM_PreviewLink)->Arg(120)->Arg(1000)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

}  // namespace
