// Fuzz target: the parser of the bytes on a Firmata serial line, as an
// Arduino sends them and as a student's program sends them to our device
// (the first byte chooses which).
#include "port/firmata_protocol.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerInitialize(int*, char***) { return 0; }

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0) return 0;
    firmata::Parser parser(data[0] & 1 ? firmata::Sender::Host : firmata::Sender::Board);
    for (std::size_t i = 1; i < size; ++i) {
        const std::optional<firmata::Message> message = parser.Push(data[i]);
        if (message && (message->port > 15 || message->pin > 127 ||
                        message->firmwareName.size() > firmata::Parser::kMaxFirmwareName))
            std::abort();
    }
    // Whatever came before, a whole report after it is read.
    parser.Push(0x91);
    parser.Push(0x05);
    const std::optional<firmata::Message> report = parser.Push(0x00);
    if (!report || report->kind != firmata::Message::Kind::DigitalPort || report->port != 1 ||
        report->levels != 0x05)
        std::abort();
    return 0;
}

#ifdef VELANTO_CORPUS_RUNNER
#include "corpus_runner.h"
#endif
