/*
 * Exercises the pipe to the preview at three levels: reading the name suffix from a file, the
 * NamedPipe primitive, and the Tarv3DPipe link that queues, frames and resends messages. Client
 * plays the preview over a local socket, while Notes collects the link's diagnostics. The link
 * works on its own thread, so tests synchronise by waiting for a frame, a note or a disconnect
 * before they take the next step. Socket addresses depend on XDG_RUNTIME_DIR, so a PipeFolder has
 * to exist before a pipe is created or addressed.
 */
#include "core/drive/tarv3d_driver_pipe.h"

#include "core/common/console_spy_test_util.h"
#include "support/not_regular_files.h"
#include "support/scoped_variable.h"
#include "support/wait_limit.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QLocalServer>
#include <QLocalSocket>
#include <QTemporaryDir>
#include <QThread>
#include <QtEndian>
#include <gtest/gtest.h>

#include <mutex>
#include <thread>

namespace tarvix {
namespace {

QByteArray hex(const char* text) { return QByteArray::fromHex(text); }

// A private runtime folder for the sockets and a pipe-port file beside it.
class PipeFolder {
public:
    explicit PipeFolder(const QByteArray& suffix = "7") {
        EXPECT_TRUE(dir_.isValid());
        write_suffix(suffix);
    }
    // ASSERT returns from the enclosing function, which a constructor does not allow, so the
    // constructor delegates the write to this method. A failure here leaves this method alone; the
    // calling test goes on.
    void write_suffix(const QByteArray& suffix) const {
        QFile f(port_file());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(suffix);
    }
    QString port_file() const { return dir_.filePath("pipe_port"); }
    QString address(const QString& suffix = "7") const {
        return platform::pipe_address(QLatin1String(PIPE_NAME_PREFIX) + suffix);
    }

private:
    QTemporaryDir dir_;
    // Must stay below dir_: members are initialised in declaration order and this one reads
    // dir_.path(). It is also destroyed first, before the folder is removed.
    testing::ScopedVariable runtime_{"XDG_RUNTIME_DIR", dir_.path().toUtf8()};
};

// The preview's side: a plain QLocalSocket with blocking helpers.
class Client {
public:
    // Connects as soon as the pipe exists (the link creates it on its thread).
    bool connect_to(const QString& address, int within_ms = 5000) {
        QDeadlineTimer deadline(testing::wait_limit_ms(within_ms));
        while (!deadline.hasExpired()) {
            socket.connectToServer(address);
            if (socket.waitForConnected(testing::poll_step(100))) return true;
            // Returns the socket to the unconnected state, so the next connectToServer() starts
            // afresh instead of meeting a half-finished attempt.
            socket.abort();
            QThread::msleep(tarvix::testing::poll_step(10));
        }
        return false;
    }
    // One whole frame, length field included; empty when none came in time.
    QByteArray read_frame(int within_ms = 5000) {
        QDeadlineTimer deadline(testing::wait_limit_ms(within_ms));
        while (!deadline.hasExpired()) {
            if (socket.bytesAvailable() >= 4) {
                // Peeking leaves the length field in the buffer, so a frame that has arrived in
                // part stays intact for the next round. The length counts its own four bytes:
                // 0B000000 is 11, four for the field and seven of payload.
                QByteArray head = socket.peek(4);
                const auto length = qFromLittleEndian<std::uint32_t>(head.constData());
                if (socket.bytesAvailable() >= length) return socket.read(length);
            }
            // A timed-out wait is no reason to stop while the socket is connected. Once it is
            // disconnected, fewer than four buffered bytes can no longer grow into a frame.
            if (!socket.waitForReadyRead(testing::poll_step(50)) && socket.state() != QLocalSocket::ConnectedState &&
                socket.bytesAvailable() < 4)
                return {};
        }
        return {};
    }
    // Reads frames until one starting with `payload_head` arrives.
    QByteArray read_until(char type, int within_ms = 5000) {
        QDeadlineTimer deadline(testing::wait_limit_ms(within_ms));
        while (!deadline.hasExpired()) {
            QByteArray frame = read_frame(static_cast<int>(deadline.remainingTime()));
            if (frame.isEmpty()) return {};
            // Byte 4 is the first after the length field, where typed messages carry their type.
            // Frames that do not match are consumed and dropped.
            if (frame.size() > 4 && frame[4] == type) return frame;
        }
        return {};
    }
    bool wait_disconnected(int within_ms = 5000) {
        QDeadlineTimer deadline(testing::wait_limit_ms(within_ms));
        while (!deadline.hasExpired()) {
            if (socket.state() == QLocalSocket::UnconnectedState) return true;
            // No event loop runs here, so this wait is what lets the socket notice that the other
            // end has closed. The data read along the way is thrown away.
            socket.waitForReadyRead(testing::poll_step(50));
            socket.readAll();
        }
        return false;
    }
    void send(const QByteArray& bytes) {
        socket.write(bytes);
        // write() may just buffer the bytes; without an event loop the wait is needed to push them
        // out.
        socket.waitForBytesWritten(testing::wait_limit_ms(1000));
    }
    QLocalSocket socket;
};

// Collects the link's diagnostic lines.
struct Notes {
    // The returned function keeps a pointer to this object, so a Notes must outlive the link that
    // was given it. The link calls it from its own thread, hence the lock.
    std::function<void(const QString&)> sink() {
        return [this](const QString& line) {
            std::lock_guard lock(mutex);
            lines.push_back(line);
        };
    }
    // Matches whole lines and removes none, so a line noted earlier in the test satisfies a later
    // wait at once. Waiting for a second occurrence of the same text needs another method.
    bool wait_for(const QString& line, int within_ms = 5000) {
        QDeadlineTimer deadline(testing::wait_limit_ms(within_ms));
        while (!deadline.hasExpired()) {
            {
                std::lock_guard lock(mutex);
                if (lines.contains(line)) return true;
            }
            QThread::msleep(tarvix::testing::poll_step(5));
        }
        return false;
    }
    std::mutex mutex;
    QStringList lines;
};

// One type byte and 72 little-endian floats make 1 + 72 * 4 = 289 bytes. The values count up from
// first, so a shifted or swapped float shows in a comparison.
QByteArray skeleton_payload(float first) {
    QByteArray payload(289, '\0');
    payload[0] = static_cast<char>(PIPE_RECV_DATATYPE::TARVIX_CONTROL_SKELETON_DATA);
    for (int i = 0; i < 72; ++i) {
        const float v = first + static_cast<float>(i);
        qToLittleEndian(v, payload.data() + 1 + 4 * i);
    }
    return payload;
}

// The length field and the real body size are set separately, so a test can announce a length that
// does not match what follows.
QByteArray incoming(std::uint32_t length, qsizetype body) {
    QByteArray frame(4, '\0');
    qToLittleEndian(length, frame.data());
    return frame + QByteArray(body, 'x');
}

// Tests create the link as a local variable, so it is destroyed before the folder, notes and flag
// it was given.
struct LinkFixture : ::testing::Test {
    Tarv3DPipe::Options options() {
        Tarv3DPipe::Options o;
        o.pipe_port_file = folder.port_file();
        o.note = notes.sink();
        return o;
    }
    PipeFolder folder;
    Notes notes;
    std::atomic<bool> app_running{true};
};

// Refused content yields "0", the same result as a missing file or a literal 0, while an empty
// file yields an empty suffix. The limit is 32 characters: 32 times a is accepted and 33 is not.
TEST(PipeSuffix, TakesTheFirstLineAndRefusesUnsafeNames) {
    QTemporaryDir dir;
    const struct {
        const char* name;
        QByteArray content;
        QString suffix;
    } cases[] = {
        {"crlf_ends_the_line", "12345\r\nmore", "12345"},
        {"lone_cr_ends_the_line", "ab\rcd", "ab"},
        {"lf", "x_y-Z\nrest", "x_y-Z"},
        {"empty_file", "", ""},
        {"zero", "0", "0"},
        {"not_trimmed_so_refused", " 12", "0"},
        {"path_separator", "../x", "0"},
        {"backslash", "a\\b", "0"},
        {"longest_allowed", QByteArray(32, 'a'), QString(32, 'a')},
        {"too_long", QByteArray(33, 'a'), "0"},
        {"not_utf8", "\xFF\xFE", "0"},
        {"non_ascii_letter", "\xC3\xA9", "0"},
    };
    for (const auto& c : cases) {
        const QString path = dir.filePath(c.name);
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(c.content);
        f.close();
        EXPECT_EQ(read_pipe_suffix(path), c.suffix) << c.name;
    }
    EXPECT_EQ(read_pipe_suffix(dir.filePath("missing")), "0");
    // No regular file in its place is read as a missing one, without waiting on a FIFO.
    int n = 0;
    for (const testing::NotRegularFile& c : testing::not_regular_files()) {
        const QString path = dir.filePath(QStringLiteral("not_regular_%1").arg(n++));
        ASSERT_TRUE(c.make(path)) << c.name;
        EXPECT_EQ(read_pipe_suffix(path), "0") << c.name;
    }
}

TEST(NamedPipeTest, SetsTimeoutsInWholeMilliseconds) {
    PipeFolder folder;
    auto pipe = NamedPipe::create(QLatin1String(PIPE_NAME_PREFIX) + "t");
    ASSERT_TRUE(pipe) << pipe.error().describe();
    EXPECT_EQ((*pipe)->timeout(), INFINITE);
    // Fractions of a millisecond are cut off, so 0.0015 s gives 1. Negative times become 0, and
    // 1e12 s, too large for 32 bits of milliseconds, becomes INFINITE just like no value.
    const struct {
        std::optional<double> seconds;
        std::uint32_t ms;
    } cases[] = {{10.0, 10000}, {0.5, 500}, {0.0015, 1}, {std::nullopt, INFINITE}, {-1.0, 0}, {1e12, INFINITE}};
    for (const auto& c : cases) {
        (*pipe)->settimeout(c.seconds);
        // The -2 in the message marks the case without a value, which -1 would confuse with the
        // negative one.
        EXPECT_EQ((*pipe)->timeout(), c.ms) << (c.seconds ? *c.seconds : -2);
    }
}

// recv() has three outcomes to keep apart: an error in the outer result, success without a value,
// and success with a string that may be empty.
TEST(NamedPipeTest, ReadsWithThePartsResultDistinctions) {
    PipeFolder folder;
    auto created = NamedPipe::create(QLatin1String(PIPE_NAME_PREFIX) + "r");
    ASSERT_TRUE(created);
    NamedPipe& pipe = **created;
    // A new pipe waits without limit, so this keeps a read that gets no data from hanging the
    // test.
    pipe.settimeout(2);

    // A client that connected before connect() is reported at once.
    Client client;
    ASSERT_TRUE(client.connect_to(folder.address("r")));
    auto connected = pipe.connect();
    ASSERT_TRUE(connected);
    EXPECT_EQ(*connected, S_OK);

    auto nothing = pipe.recv(0);
    ASSERT_TRUE(nothing);
    EXPECT_FALSE(nothing->has_value()) << "a read of nothing is no value";

    client.send("abc");
    // The second argument is the start index. Three bytes arrive and four are to be skipped, so
    // nothing is left to return.
    auto short_read = pipe.recv(10, 4);
    ASSERT_TRUE(short_read) << short_read.error().describe();
    ASSERT_TRUE(short_read->has_value());
    EXPECT_TRUE((*short_read)->isEmpty()) << "fewer bytes than start_idx give an empty string, not no value";

    client.send(QByteArray(100000, 'z'));
    qint64 got = 0;
    // One read returns at most PIPE_BUFFER_SIZE bytes however many are requested, so the chunks
    // are added up until the whole message is in.
    while (got < 100000) {
        auto chunk = pipe.recv(100000);
        ASSERT_TRUE(chunk && chunk->has_value());
        EXPECT_LE((*chunk)->size(), PIPE_BUFFER_SIZE);
        got += (*chunk)->size();
    }

    client.socket.disconnectFromServer();
    // Waiting on a socket that is already unconnected would just produce a warning and return
    // false.
    if (client.socket.state() != QLocalSocket::UnconnectedState) client.socket.waitForDisconnected(testing::wait_limit_ms(1000));
    auto after_close = pipe.recv(10);
    ASSERT_TRUE(after_close) << after_close.error().describe();
    EXPECT_FALSE(after_close->has_value()) << "a client that closed its end gives no value";
    EXPECT_FALSE(pipe.peek(4)) << "peeking at an ended pipe fails";

    EXPECT_TRUE(pipe.close());
    EXPECT_FALSE(pipe.is_open());
    EXPECT_TRUE(pipe.close()) << "a second close does nothing";
}

TEST(NamedPipeTest, ReportsNoClientAndReadTimeout) {
    PipeFolder folder;
    auto created = NamedPipe::create(QLatin1String(PIPE_NAME_PREFIX) + "w");
    ASSERT_TRUE(created);
    NamedPipe& pipe = **created;
    auto waited = pipe.connect();
    ASSERT_TRUE(waited);
    // connect() returns although the timeout is still infinite: having no client yet is a status,
    // not an error, and the same pipe can be asked again.
    EXPECT_EQ(*waited, ERROR_IO_PENDING);

    Client client;
    ASSERT_TRUE(client.connect_to(folder.address("w")));
    ASSERT_EQ(*pipe.connect(), S_OK);
    pipe.settimeout(0.05);
    auto timed_out = pipe.recv(4);
    ASSERT_FALSE(timed_out);
    EXPECT_EQ(timed_out.error().kind, ErrorKind::timeout);
}

TEST(NamedPipeTest, ReplacesAStaleSocketButNotALiveOne) {
    PipeFolder folder;
    const QString name = QLatin1String(PIPE_NAME_PREFIX) + "s";
    {
        auto first = NamedPipe::create(name);
        ASSERT_TRUE(first);
        auto second = NamedPipe::create(name);
        ASSERT_FALSE(second) << "a live server keeps its name";
        EXPECT_NE(second.error().message.find("CreateNamedPipe failed ("), std::string::npos);
    }
    // A socket file nobody answers on, as a crash leaves it.
    QFile stale(folder.address("s"));
    // An ordinary empty file is enough here: it occupies the address but no server answers behind
    // it.
    ASSERT_TRUE(stale.open(QIODevice::WriteOnly));
    stale.close();
    auto replaced = NamedPipe::create(name);
    ASSERT_TRUE(replaced) << replaced.error().describe();
    Client client;
    EXPECT_TRUE(client.connect_to(folder.address("s")));
}

TEST_F(LinkFixture, SendsQueuedMessagesInTheirFramingOldestFirst) {
    Tarv3DPipe link(app_running, options());
    ASSERT_TRUE(link.send_setting(1, 7690));
    link.send_change_them(true);
    link.send_msg(skeleton_payload(1.0f));
    for (char n = 0; n < 3; ++n) link.send_engine_frame(QByteArray(412, n));

    // The first value travels in one byte and the second in four, so 256 and 0x100000000 do not
    // fit; the third must not be negative.
    EXPECT_FALSE(link.send_setting(256, 7690));
    EXPECT_FALSE(link.send_setting(1, 0x100000000LL));
    EXPECT_FALSE(link.send_setting(1, 7690, -1));
    // One setting, one theme, one skeleton and three engine frames. No client has connected yet,
    // so none of them has left the queue.
    EXPECT_EQ(link.queued(), 6u) << "refused settings queue nothing";

    Client client;
    ASSERT_TRUE(client.connect_to(folder.address()));
    // After the length come type 01, a zero byte, the flag 01 and the port: 0A1E0000 is 0x1E0A, or
    // 7690, in little-endian order.
    EXPECT_EQ(client.read_frame(), hex("0B000000" "0100010A1E0000"));
    // Type 05 with a four-byte value, which is 10 for true and 0 for false.
    EXPECT_EQ(client.read_frame(), hex("09000000" "050A000000"));
    const QByteArray skeleton = client.read_frame();
    // 0x0125 is 293, the 289 payload bytes plus four for the length; the 03 is already the
    // payload's own type byte.
    EXPECT_EQ(skeleton.left(5), hex("2501000003"));
    EXPECT_EQ(skeleton.mid(4), skeleton_payload(1.0f));
    // Engine frames get a length but no type byte: 0x01A0 is 416, or 412 + 4.
    for (char n = 0; n < 3; ++n) EXPECT_EQ(client.read_frame(), hex("A0010000") + QByteArray(412, n));

    link.send_change_them(false);
    EXPECT_EQ(client.read_frame(), hex("09000000" "0500000000"));
    EXPECT_TRUE(link.get_status());
    EXPECT_TRUE(link.update_new_connect());
}

TEST_F(LinkFixture, ReadsIncomingFramesUpTo1024Bytes) {
    Tarv3DPipe link(app_running, options());
    Client client;
    ASSERT_TRUE(client.connect_to(folder.address()));
    ASSERT_TRUE(notes.wait_for("detect tarvix_driver connected"));

    // Accepted frames leave the link open: what is queued afterwards arrives.
    client.send(incoming(1024, 1020));
    client.send(incoming(4, 0));
    // A frame in two pieces is read once all of it is there.
    client.socket.write(incoming(10, 6).left(7));
    // These seven bytes are the length field and three of the six body bytes; the other three
    // follow after the pause.
    client.socket.waitForBytesWritten(testing::wait_limit_ms(1000));
    QThread::msleep(tarvix::testing::quiet_window(100));  // the first piece alone is not read as a frame
    client.send(QByteArray(3, 'x'));
    link.send_change_them(true);
    EXPECT_EQ(client.read_frame(), hex("09000000" "050A000000"));
    EXPECT_EQ(link.state(), PIPE_STATE::PIPE_OPEN);

    // The limit includes the length field: 4 + 1020 = 1024 was accepted above, and 4 + 1021 = 1025
    // is one too many.
    client.send(incoming(1025, 1021));
    EXPECT_TRUE(notes.wait_for("[PIPE ERROR] pipe ovf"));
    EXPECT_TRUE(client.wait_disconnected()) << "an oversized frame makes the link recreate the pipe";
    EXPECT_TRUE(notes.wait_for("reset pipe done:7!!!"));
}

// A length counts its own four bytes, so 0 and 2 cannot be valid. The link recreates its pipe
// after each refusal, and connect_to() keeps trying until the next client gets through.
TEST_F(LinkFixture, RefusesFramesShorterThanTheirHeader) {
    const struct {
        std::uint32_t length;
        const char* note;
    } cases[] = {
        {0, "[PIPE ERROR] data is None"},
        {2, "[PIPE ERROR] pipe recv data len is:0, supposed is:2"},
    };
    Tarv3DPipe link(app_running, options());
    for (const auto& c : cases) {
        Client client;
        ASSERT_TRUE(client.connect_to(folder.address()));
        client.send(incoming(c.length, 0));
        EXPECT_TRUE(notes.wait_for(c.note)) << c.length;
        EXPECT_TRUE(client.wait_disconnected()) << c.length;
    }
}

TEST_F(LinkFixture, ReconnectedPreviewGetsTheLatestStateAgain) {
    Tarv3DPipe link(app_running, options());
    ASSERT_TRUE(link.send_setting(0, 7690));
    link.send_change_them(false);
    link.send_msg(skeleton_payload(2.0f));
    {
        Client first;
        ASSERT_TRUE(first.connect_to(folder.address()));
        EXPECT_EQ(first.read_until(3).mid(4), skeleton_payload(2.0f));
        first.socket.disconnectFromServer();
    }
    // Makes sure the first preview is gone before the newer themes are queued, so that none of
    // them can be delivered to it.
    ASSERT_TRUE(notes.wait_for("reset pipe done:7!!!"));
    // While nobody is connected, a newer theme supersedes the waiting one.
    link.send_change_them(true);
    link.send_change_them(false);
    link.send_change_them(true);

    Client second;
    ASSERT_TRUE(second.connect_to(folder.address()));
    // The setting and skeleton were already delivered once and are sent again. The theme now comes
    // last, since the newer one was queued behind them, and three changes give a single frame.
    EXPECT_EQ(second.read_frame(), hex("0B000000" "0100000A1E0000"));
    EXPECT_EQ(second.read_frame(), hex("2501000003") + skeleton_payload(2.0f).mid(1));
    EXPECT_EQ(second.read_frame(), hex("09000000" "050A000000"));
    link.send_engine_frame("after");
    EXPECT_EQ(second.read_frame(), hex("09000000") + "after") << "nothing else was waiting";
}

TEST_F(LinkFixture, AMessageQueuedAsThePreviewLeavesWaitsForTheNextOne) {
    ConsoleSpy console;
    Tarv3DPipe link(app_running, options());
    {
        Client first;
        ASSERT_TRUE(first.connect_to(folder.address()));
        ASSERT_TRUE(notes.wait_for("detect tarvix_driver connected"));
        first.socket.disconnectFromServer();
        if (first.socket.state() != QLocalSocket::UnconnectedState) {
            ASSERT_TRUE(first.socket.waitForDisconnected(testing::wait_limit_ms(1000)));
        }
        // Queued before the link has seen the preview go: the failed peek must not send it into the dead pipe.
        link.send_engine_frame("kept");
    }
    ASSERT_TRUE(notes.wait_for("reset pipe done:7!!!"));
    Client second;
    ASSERT_TRUE(second.connect_to(folder.address()));
    // Length 8 is the four-byte field plus "kept". Arriving as the new client's first frame shows
    // that the message survived the reset.
    EXPECT_EQ(second.read_frame(), hex("08000000") + "kept");
    EXPECT_TRUE(console.lines().isEmpty()) << "a preview that goes away is no error on the console";
}

TEST_F(LinkFixture, QueueStaysBoundedWithoutAPreview) {
    folder.write_suffix("0");  // no pipe port: the link never opens
    Tarv3DPipe link(app_running, options());
    const QByteArray frame(412, 'f');
    for (int i = 0; i < 216000; ++i) {
        link.send_engine_frame(frame);
        if (i % 30 == 0) {
            ASSERT_TRUE(link.send_setting(1, 7690));
            link.send_change_them(i % 60 == 0);
        }
    }
    link.send_msg(skeleton_payload(0.0f));
    // Engine frames are capped at the backlog. The 7200 settings and 7200 themes shrink to one
    // each, and with the skeleton that makes the extra three.
    EXPECT_EQ(link.queued(), Tarv3DPipe::Options{}.frame_backlog + 3);
}

TEST_F(LinkFixture, SlowPreviewDoesNotBlockProducers) {
    Tarv3DPipe link(app_running, options());
    // Declared after the link and so destroyed first: its socket is already closed when the link's
    // destructor runs.
    Client client;  // connects and never reads
    ASSERT_TRUE(client.connect_to(folder.address()));
    ASSERT_TRUE(notes.wait_for("detect tarvix_driver connected"));
    // Three producers send 20000 such frames each, about 61 MB together, far more than a local
    // socket buffers. A send that waited for the client would keep the joins below from returning.
    const QByteArray frame(1024, 'k');
    std::vector<std::thread> producers;
    for (int t = 0; t < 3; ++t)
        producers.emplace_back([&] {
            for (int i = 0; i < 20000; ++i) link.send_engine_frame(frame);
        });
    for (auto& p : producers) p.join();
    EXPECT_LE(link.queued(), Tarv3DPipe::Options{}.frame_backlog);
    EXPECT_EQ(link.state(), PIPE_STATE::PIPE_OPEN) << "the link is still stuck in its write to the client";
}

TEST_F(LinkFixture, EndsWhenTheApplicationStopsBeforeAnyPipe) {
    app_running = false;
    {
        Tarv3DPipe link(app_running, options());
        QThread::msleep(tarvix::testing::quiet_window(50));  // a link made after the fall opens nothing
    }
    std::lock_guard lock(notes.mutex);
    // filter() matches substrings, which is needed because the pipe's name follows this text in
    // the note.
    EXPECT_TRUE(notes.lines.filter("finish create pipe:").isEmpty());
}

TEST_F(LinkFixture, RetriesWhileAnotherInstanceHoldsTheName) {
    QLocalServer other;
    ASSERT_TRUE(other.listen(folder.address()));
    Tarv3DPipe link(app_running, options());
    EXPECT_TRUE(notes.wait_for(
        "create pipe failed, please check is another instance is still running.\n"
        "CreateNamedPipe failed (the pipe \\\\.\\pipe\\Tarvix3D_7 is served by another running instance)"));
    EXPECT_EQ(link.state(), PIPE_STATE::NONE);
    other.close();
    // No call on the link is needed after the name becomes free; it retries on its own.
    EXPECT_TRUE(notes.wait_for("finish create pipe:\\\\.\\pipe\\Tarvix3D_7"));
}

}  // namespace
}  // namespace tarvix
