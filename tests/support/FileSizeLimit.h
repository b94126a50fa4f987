// Makes the process's writes to disk files fail past a size, as a full disk would, until the
// scope ends: the file-size limit is lowered (the signal it raises is ignored meanwhile), so
// that a stream's write past it answers short. Pipes, such as the test output, are not files.
#pragma once

#include <sys/resource.h>

#include <csignal>

namespace test
{

class FileSizeLimit
{
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        mOldSignal = std::signal(SIGXFSZ, SIG_IGN);
        getrlimit(RLIMIT_FSIZE, &mOld);
        rlimit lowered = mOld;
        lowered.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &lowered);
    }
    ~FileSizeLimit()
    {
        setrlimit(RLIMIT_FSIZE, &mOld);
        std::signal(SIGXFSZ, mOldSignal);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    rlimit mOld{};
    void (*mOldSignal)(int) = SIG_DFL;
};

} // namespace test
