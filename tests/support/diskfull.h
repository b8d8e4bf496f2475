#pragma once

#include <sys/resource.h>

#include <csignal>

// While it lives, writes past 64 bytes fail as on a full disk. Unlike permissions, the file size
// limit holds for root too.
class DiskFull
{
public:
    DiskFull()
    {
        getrlimit(RLIMIT_FSIZE, &m_limit);
        m_signal = std::signal(SIGXFSZ, SIG_IGN); // a failing write, not a killed process
        rlimit full = m_limit;
        full.rlim_cur = 64;
        setrlimit(RLIMIT_FSIZE, &full);
    }
    ~DiskFull()
    {
        setrlimit(RLIMIT_FSIZE, &m_limit);
        std::signal(SIGXFSZ, m_signal);
    }
    DiskFull(const DiskFull &) = delete;
    DiskFull &operator=(const DiskFull &) = delete;

private:
    rlimit m_limit{};
    void (*m_signal)(int) = nullptr;
};
