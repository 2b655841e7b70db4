// An open ppdev file descriptor, closed exactly once through the system it
// came from: moved, never copied.
#pragma once

class PpdevSystem;

class PpdevFd {
public:
    PpdevFd() = default;
    PpdevFd(PpdevSystem& system, int fd) : system_(&system), fd_(fd) {}
    ~PpdevFd() { Reset(); }

    PpdevFd(PpdevFd&& other) noexcept : system_(other.system_), fd_(other.Release()) {}
    PpdevFd& operator=(PpdevFd&& other) noexcept
    {
        if (this != &other) {
            Reset();
            system_ = other.system_;
            fd_ = other.Release();
        }
        return *this;
    }
    PpdevFd(const PpdevFd&) = delete;
    PpdevFd& operator=(const PpdevFd&) = delete;

    bool IsOpen() const { return fd_ >= 0; }
    int Get() const { return fd_; }
    int Release()
    {
        const int fd = fd_;
        fd_ = -1;
        return fd;
    }
    void Reset();  // closes, if open

private:
    PpdevSystem* system_ = nullptr;
    int fd_ = -1;
};
