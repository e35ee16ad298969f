// open_project <mode> [file]: one opening of a project in a process of its own, for the
// benchmarks that measure whole processes (OpenBench).
//   floor <file>  read the file and walk every record and field, building nothing
//   open <file>   open the project with its totals, then end the way the program ends
//   none          start and end (the memory a process takes without a project)
//   touch <KiB>   first touch of that much fresh memory, taken as the document's large blocks are
//                 (the share of an open that goes to the system clearing memory for it)
// Prints the milliseconds of the work itself and, for floor and open, a number read from the
// result so that nothing is left out by the optimiser.
#include "document/HalvaneFile.h"
#include "document/SlotPool.h"

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

uint32_t Word(const unsigned char* at) {
    return uint32_t(at[0]) | uint32_t(at[1]) << 8 | uint32_t(at[2]) << 16 | uint32_t(at[3]) << 24;
}

// The least any open has to do: read every byte of the file once and step over every action and
// every field inside it. The file goes through one buffer of a fixed size, as the open reads it:
// a buffer the size of the file would add the first touch of as much fresh memory, which on a
// virtual machine costs more than the read itself and would make the floor look higher than it
// is.
constexpr size_t FloorPiece = size_t(1) << 20;

int64_t Floor(const char* path) {
    const int fd = ::open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return -1;
    std::vector<unsigned char> piece(FloorPiece);
    size_t held = 0;
    bool ended = false;
    int64_t fields = 0;
    uint64_t types = 0;
    while (!ended || held >= 8) {
        // Refill behind what is left of the piece; a record longer than the piece grows it.
        if (!ended) {
            const ssize_t n = ::read(fd, piece.data() + held, piece.size() - held);
            if (n < 0) {
                ::close(fd);
                return -1;
            }
            ended = n == 0;
            held += static_cast<size_t>(n);
        }
        size_t at = 0;
        while (at + 8 <= held) {
            const uint32_t length = Word(&piece[at]);
            if (length < 8)
                break;
            if (length > held - at) {
                if (at == 0 && length > piece.size())
                    piece.resize(length);
                break;
            }
            for (size_t field = at + 8; field + 8 <= at + length;) {
                const uint32_t fieldLength = Word(&piece[field]);
                if (fieldLength < 8 || fieldLength > at + length - field)
                    break;
                types += Word(&piece[field + 4]);
                ++fields;
                field += fieldLength;
            }
            at += length;
        }
        if (at == 0 && (ended || Word(&piece[0]) < 8))
            break; // a broken length word or a record cut short by the end of the file
        std::memmove(piece.data(), piece.data() + at, held - at);
        held -= at;
    }
    ::close(fd);
    return fields + static_cast<int64_t>(types & 1);
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: open_project floor|open|none [file]\n");
        return 2;
    }
    const std::string mode = argv[1];
    if (mode == "none") {
        std::printf("0 0\n");
        return 0;
    }
    if (argc < 3) {
        std::fprintf(stderr, "open_project: a file is needed\n");
        return 2;
    }
    const auto start = std::chrono::steady_clock::now();
    auto elapsed = [&] {
        return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
            .count();
    };
    if (mode == "touch") {
        const size_t bytes = static_cast<size_t>(std::strtoull(argv[2], nullptr, 10)) << 10;
        auto* memory = static_cast<volatile char*>(AllocateBulk(bytes));
        if (!memory)
            return 1;
        for (size_t at = 0; at < bytes; at += 4096)
            memory[at] = 1;
        std::printf("%.3f %zu\n", elapsed(), bytes);
        return 0;
    }
    if (mode == "floor") {
        const int64_t fields = Floor(argv[2]);
        std::printf("%.3f %lld\n", elapsed(), static_cast<long long>(fields));
        return fields < 0 ? 1 : 0;
    }
    if (mode == "open") {
        auto* document = new HalvaneFile;
        try {
            document->Open(argv[2]);
        } catch (const std::exception& failure) {
            std::fprintf(stderr, "open_project: %s\n", failure.what());
            return 1;
        }
        std::printf("%.3f %zu\n", elapsed(), document->FilteredSessions.size());
        std::fflush(stdout);
        document->AbandonContentAtExit();
        delete document;
        return 0;
    }
    std::fprintf(stderr, "open_project: unknown mode %s\n", mode.c_str());
    return 2;
}
