// SIGTERM and SIGHUP carried to the event loop through a pipe.
#include "platform/qt/termination_signals.h"

#include <QSocketNotifier>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <stdexcept>
#include <unistd.h>

namespace platform {

namespace {

// A signal handler can reach only what is global: the pipe's write end, and the handlers it replaced.
int g_write_end = -1;
// The read end is global too, because the static pending() reads it as well as the notifier.
int g_read_end = -1;
struct sigaction g_previous_term { };
struct sigaction g_previous_hup { };

extern "C" void onterminationsignal(int number)
{
    // write() may change errno, and the code that the signal interrupted may be about to read it.
    const int saved = errno;
    const char byte = static_cast<char>(number);
    if (g_write_end >= 0) {
        // A full pipe already holds a signal that is waiting to be handled.
        ssize_t written = ::write(g_write_end, &byte, 1);
        (void)written;
    }
    errno = saved;
}

sigset_t terminationset()
{
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGTERM);
    sigaddset(&set, SIGHUP);
    return set;
}

} // namespace

void TerminationSignals::hold()
{
    sigset_t set = terminationset();
    pthread_sigmask(SIG_BLOCK, &set, nullptr);
}

TerminationSignals::TerminationSignals(std::function<void()> on_signal, QObject* parent)
    : QObject(parent)
    , on_signal_(std::move(on_signal))
{
    if (g_write_end >= 0)
        throw std::logic_error("termination signals already watched");
    int ends[2];
    if (::pipe2(ends, O_CLOEXEC | O_NONBLOCK) != 0)
        throw std::runtime_error("シグナルを受け取る準備ができません。");
    g_read_end = ends[0];
    g_write_end = ends[1];
    // The notifier fires on the event loop's thread when bytes are waiting, so on_signal_ runs
    // there, not in the handler.
    notifier_ = new QSocketNotifier(g_read_end, QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, [this] {
        char bytes[16];
        // At most 16 bytes are read at a time, and any left over trigger the notifier again; a
        // failed read returns -1, and the loop then runs no times.
        ssize_t n = ::read(g_read_end, bytes, sizeof bytes);
        for (ssize_t i = 0; i < n; ++i)
            if (on_signal_)
                on_signal_();
    });
    struct sigaction action { };
    action.sa_handler = onterminationsignal;
    sigemptyset(&action.sa_mask);
    // SA_RESTART resumes system calls that the signal interrupted instead of failing them with
    // EINTR.
    action.sa_flags = SA_RESTART;
    sigaction(SIGTERM, &action, &g_previous_term);
    sigaction(SIGHUP, &action, &g_previous_hup);
    sigset_t set = terminationset();
    // The handlers are installed before the signals are let through, so a signal held back by
    // hold() is delivered now and reaches the pipe.
    pthread_sigmask(SIG_UNBLOCK, &set, nullptr);
}

bool TerminationSignals::pending()
{
    if (g_read_end < 0)
        return false;
    pollfd waiting { g_read_end, POLLIN, 0 };
    // A zero timeout makes this a check that does not wait; it reads nothing, so the notifier
    // still sees the byte.
    return ::poll(&waiting, 1, 0) > 0 && (waiting.revents & POLLIN) != 0;
}

TerminationSignals::~TerminationSignals()
{
    // The old handlers come back before the pipe closes, so that a late signal does not reach
    // onterminationsignal while g_write_end still holds a closed descriptor.
    sigaction(SIGTERM, &g_previous_term, nullptr);
    sigaction(SIGHUP, &g_previous_hup, nullptr);
    delete notifier_;
    ::close(g_read_end);
    ::close(g_write_end);
    g_read_end = g_write_end = -1;
}

} // namespace platform
