// make_project <file> <sessions> [seed]: writes a realistic project file for trying the program
// and the benchmarks on large projects.
#include "bench/ProjectGenerator.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: make_project <file> <sessions> [seed]\n");
        return 2;
    }
    const int sessions = std::atoi(argv[2]);
    // Zero is allowed: the file then holds the three category systems and no sessions.
    if (sessions < 0) {
        std::fprintf(stderr, "make_project: the number of sessions must not be negative\n");
        return 2;
    }
    // Without a seed this uses 1, as ProjectFile does, so the same number of sessions gives the
    // same bytes as the benchmarks' own project.
    const unsigned seed = argc > 3 ? static_cast<unsigned>(std::strtoul(argv[3], nullptr, 10)) : 1;
    const std::string bytes = projectgen::Generator(seed).Project(sessions);
    std::ofstream out(argv[1], std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // Closing flushes what is still buffered, so the check that follows catches a failed open, a
    // failed write and a failed last flush alike.
    out.close();
    if (!out) {
        std::fprintf(stderr, "make_project: cannot write %s\n", argv[1]);
        return 1;
    }
    std::printf("%s: %d sessions, %zu bytes\n", argv[1], sessions, bytes.size());
    return 0;
}
