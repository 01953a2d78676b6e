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
// On Windows a GUI program gets no such signals (the window system's end of
// a session reaches the windows); nothing is installed and requested() never
// comes.
//
// One object per process, made and used on the GUI thread. Its destruction
// gives both signals their default handling back.
#pragma once

#include <QObject>

#include <memory>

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

Q_SIGNALS:
    void requested(int signal_number);

private:
    void take();

    int read_fd_ = -1;
    int write_fd_ = -1;
    bool emitted_ = false;
    std::unique_ptr<QSocketNotifier> notifier_;
};

}  // namespace tarvix::platform
