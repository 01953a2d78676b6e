// Polite requests from outside to end the program: SIGTERM (a log-out, a
// system shut-down, `kill`) and SIGINT (Ctrl+C in a terminal). The program
// treats them as a close of its main window, so it ends the way a close
// does, its last save included, instead of dying where it stands.
//
// From construction on, the two signals no longer end the process. The
// handler only writes the signal's number to a pipe of its own (all that is
// safe inside a signal handler); listen() turns what arrives there into
// requested() on the thread's event loop, also for a signal that came before
// listen(); it comes once, whatever follows. Each signal is caught once: a second SIGTERM or SIGINT ends the
// process the default way, for someone who insists while the shut-down runs.
//
// Before the event loop runs (start-up), pending() tells whether a request
// has come, without the event loop, so that start-up can end between two of
// its steps. A step that does not return holds no one for long: from the
// signal on, hold_at_most(grace) gives start-up `grace`; if it has not ended
// by then (let_go()), the process ends as the signal's default would.
//
// On Windows a GUI program gets no such signals (the window system's end of
// a session reaches the windows); nothing is installed and requested() never
// comes.
//
// One object per process, made and used on the GUI thread. Its destruction
// gives both signals their default handling back. The descriptors the
// handler writes to are never closed (a late signal on another thread could
// otherwise write into a file that took over the number): when they are no
// longer needed /dev/null is put in their place.
#pragma once

#include <QObject>

#include <chrono>
#include <memory>
#include <thread>
#include <vector>

class QSocketNotifier;

namespace tarvix::platform {

class StopRequests : public QObject {
    Q_OBJECT

public:
    explicit StopRequests(QObject* parent = nullptr);
    ~StopRequests() override;
    StopRequests(const StopRequests&) = delete;
    StopRequests& operator=(const StopRequests&) = delete;

    // Needs the thread's event loop (a QCoreApplication for the GUI thread).
    void listen();

    // Whether a request has come (it is then taken: requested() never follows).
    bool pending();

    // From the first signal on, the process ends the signal's default way
    // once `grace` has passed, unless let_go() came first. Called once.
    void hold_at_most(std::chrono::milliseconds grace);
    // The caller no longer needs a deadline (its event loop takes requests now,
    // or it is about to return). Waits for the watch to end.
    void let_go();

    // The descriptors the handler writes to now (tests: they stay open, on
    // /dev/null, once let go or destroyed).
    std::vector<int> handler_descriptors() const;

Q_SIGNALS:
    void requested(int signal_number);

private:
    void take();

    // Reads what the handler wrote; the first signal number, or 0.
    int drain();

    int read_fd_ = -1;
    int write_fd_ = -1;
    bool emitted_ = false;
    // The watch of hold_at_most: the handler writes to watch_fds_[1] as well;
    // let_go() closes release_fds_[1].
    int watch_fds_[2] = {-1, -1};
    int release_fds_[2] = {-1, -1};
    std::thread watch_;
    std::unique_ptr<QSocketNotifier> notifier_;
};

}  // namespace tarvix::platform
