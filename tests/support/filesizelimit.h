// A disk that is all but full, for the process's own files.
#pragma once

#include <sys/resource.h>

#include <csignal>

/// While it lives, no file of the process grows beyond a few bytes: a write past them fails with EFBIG.
class FileSizeLimit {
public:
    FileSizeLimit() {
        getrlimit(RLIMIT_FSIZE, &previous_);
        const rlimit tiny = {.rlim_cur = kTinyFileSize, .rlim_max = previous_.rlim_max};
        setrlimit(RLIMIT_FSIZE, &tiny);
        previousHandler_ = std::signal(SIGXFSZ, SIG_IGN);  // else the signal ends the process
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;
    ~FileSizeLimit() {
        setrlimit(RLIMIT_FSIZE, &previous_);
        std::signal(SIGXFSZ, previousHandler_);
    }

private:
    static constexpr rlim_t kTinyFileSize = 64;
    rlimit previous_{};
    void (*previousHandler_)(int) = nullptr;
};
