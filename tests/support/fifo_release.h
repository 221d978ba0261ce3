#pragma once

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>

// For tests of code that must never wait on a FIFO: should it wait after all, the FIFO is opened
// for writing after a few seconds, which releases it, so that the test fails instead of hanging.
class FifoRelease {
  public:
    explicit FifoRelease(std::string fifo)
        : m_fifo(std::move(fifo)), m_thread([this] { watch(); }) {}
    ~FifoRelease() { stop(); }
    FifoRelease(const FifoRelease&) = delete;
    FifoRelease& operator=(const FifoRelease&) = delete;

    // Ends the watch; true when the code under test had to be released.
    bool stop() {
        m_done = true;
        if (m_thread.joinable())
            m_thread.join();
        return m_released;
    }

  private:
    void watch() {
        using namespace std::chrono_literals;
        for (auto waited = 0ms; waited < 5s && !m_done; waited += 10ms)
            std::this_thread::sleep_for(10ms);
        if (m_done)
            return;
        m_released = true;
        ::close(::open(m_fifo.c_str(), O_WRONLY | O_NONBLOCK));
    }

    std::string m_fifo;
    std::atomic<bool> m_done = false;
    std::atomic<bool> m_released = false;
    std::thread m_thread;
};
