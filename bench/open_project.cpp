// open_project <mode> [file]: one opening of a project in a process of its own, for the
// benchmarks that measure whole processes (OpenBench).
//   floor <file>  read the file and walk every record and field, building nothing
//   open <file>   open the project with its totals, then end the way the program ends
//   none          start and end (the memory a process takes without a project)
// Prints the milliseconds of the work itself and, for floor and open, a number read from the
// result so that nothing is left out by the optimiser.
#include "document/HalvaneFile.h"

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

uint32_t Word(const unsigned char* at) {
    return uint32_t(at[0]) | uint32_t(at[1]) << 8 | uint32_t(at[2]) << 16 | uint32_t(at[3]) << 24;
}

// The least any open has to do: one read of the file, and a step over every action and every
// field inside it.
int64_t Floor(const char* path) {
    const int fd = ::open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return -1;
    struct stat status {};
    ::fstat(fd, &status);
    std::vector<unsigned char> bytes(static_cast<size_t>(status.st_size));
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::read(fd, bytes.data() + done, bytes.size() - done);
        if (n <= 0)
            break;
        done += static_cast<size_t>(n);
    }
    ::close(fd);
    int64_t fields = 0;
    uint64_t types = 0;
    size_t at = 0;
    while (at + 8 <= done) {
        const uint32_t length = Word(&bytes[at]);
        if (length < 8 || length > done - at)
            break;
        for (size_t field = at + 8; field + 8 <= at + length;) {
            const uint32_t fieldLength = Word(&bytes[field]);
            if (fieldLength < 8 || fieldLength > at + length - field)
                break;
            types += Word(&bytes[field + 4]);
            ++fields;
            field += fieldLength;
        }
        at += length;
    }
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
