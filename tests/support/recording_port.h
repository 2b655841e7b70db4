// A port back-end that records every access, for comparing access sequences.
#pragma once

#include "port/port.h"

#include <cstdint>
#include <utility>
#include <vector>

struct PortAccess {
    bool write;
    std::uint16_t address;
    std::uint8_t value;
    bool operator==(const PortAccess&) const = default;
};

class RecordingPort : public PortIo {
public:
    std::uint8_t data = 0;
    std::uint8_t status = 0;
    std::uint8_t control = 0x0C;
    std::vector<PortAccess> log;
    int failingDataWrites = 0;  // the next data writes are logged but do not land
    bool writeFailed = false;

    std::uint8_t In(std::uint16_t address) override
    {
        const std::uint8_t v = address == kDataRegister     ? data
                               : address == kStatusRegister ? status
                                                            : control;
        log.push_back({false, address, v});
        return v;
    }
    void Out(std::uint16_t address, std::uint8_t value) override
    {
        log.push_back({true, address, value});
        if (address == kDataRegister && failingDataWrites > 0) {
            --failingDataWrites;
            writeFailed = true;
            return;
        }
        if (address == kDataRegister) data = value;
        if (address == kControlRegister) control = value;
    }
    bool TakeWriteFailure() override { return std::exchange(writeFailed, false); }
    std::vector<std::uint8_t> DataWrites() const
    {
        std::vector<std::uint8_t> out;
        for (const auto& a : log)
            if (a.write && a.address == kDataRegister) out.push_back(a.value);
        return out;
    }
};

// Installs a port for the length of a test and puts the previous one back.
class ScopedPort {
public:
    explicit ScopedPort(PortIo& io) : previous_(&CurrentPortIo()) { SetPortIo(&io); }
    ~ScopedPort() { SetPortIo(previous_); }

private:
    PortIo* previous_;
};
