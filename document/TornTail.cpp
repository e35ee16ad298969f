#include "document/TornTail.h"

#include "platform/core/AtomicFile.h"
#include "platform/core/Exception.h"
#include "platform/core/File.h"

std::filesystem::path TornTailPath(const std::filesystem::path& project) {
    std::filesystem::path candidate = project.string() + ".torn";
    for (int n = 1; std::filesystem::exists(candidate); ++n)
        candidate = project.string() + ".torn" + std::to_string(n);
    return candidate;
}

std::filesystem::path MoveTornTailAside(File& file, const std::filesystem::path& project,
                                        int64_t goodEnd) {
    const int64_t size = file.Size();
    file.Seek(goodEnd);
    const AnsiString tail = file.ReadExactly(static_cast<size_t>(size - goodEnd));
    const std::filesystem::path side = TornTailPath(project);
    AtomicFile copy(side);
    copy.Write(tail);
    copy.Commit();
    file.Truncate(goodEnd);
    file.Flush();
    return side;
}
