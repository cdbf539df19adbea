// A pseudo-terminal for driving the curses backend: what the program writes
// is collected from the master side by a reader thread.
#pragma once
#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>

namespace t6::test {

struct Pty {
    int master = -1;
    int slave = -1;
    std::string out;
    std::mutex lock;
    std::atomic<bool> stop{false};
    std::atomic<long> bytes_seen{0};
    std::thread reader;

    Pty(int cols, int rows, bool with_reader = true) {
        master = posix_openpt(O_RDWR | O_NOCTTY);
        grantpt(master);
        unlockpt(master);
        slave = ::open(ptsname(master), O_RDWR | O_NOCTTY);
        resize(cols, rows);
        if (with_reader) reader = std::thread([this] { read_loop(); });
    }
    ~Pty() {
        stop = true;
        if (reader.joinable()) reader.join();
        if (slave >= 0) ::close(slave);
        if (master >= 0) ::close(master);
    }
    void resize(int cols, int rows) {
        winsize ws{};
        ws.ws_col = static_cast<unsigned short>(cols);
        ws.ws_row = static_cast<unsigned short>(rows);
        ioctl(master, TIOCSWINSZ, &ws);
    }
    void send(std::string_view bytes) {
        [[maybe_unused]] ssize_t n = ::write(master, bytes.data(), bytes.size());
    }
    // Everything written since the last call, once the output has gone quiet.
    std::string take() {
        settle();
        std::lock_guard<std::mutex> g(lock);
        std::string s;
        s.swap(out);
        return s;
    }
    void settle() {
        long before = -1;
        while (bytes_seen.load() != before) {
            before = bytes_seen.load();
            std::this_thread::sleep_for(std::chrono::milliseconds(30));
        }
    }
    void read_loop() {
        char buf[4096];
        while (!stop) {
            pollfd p{master, POLLIN, 0};
            if (::poll(&p, 1, 10) <= 0) continue;
            const ssize_t n = ::read(master, buf, sizeof buf);
            if (n <= 0) {
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
                continue;
            }
            std::lock_guard<std::mutex> g(lock);
            out.append(buf, static_cast<std::size_t>(n));
            bytes_seen += n;
        }
    }
};

}  // namespace t6::test
