#include "document/TornTail.h"

#include "platform/core/AtomicFile.h"
#include "platform/core/ByteOrder.h"
#include "platform/core/Exception.h"
#include "platform/core/File.h"

namespace {

constexpr int64_t RecordHeader = 8;

} // namespace

int64_t WholeRecordsEnd(const char* bytes, int64_t size) {
    int64_t position = 0;
    while (size - position >= RecordHeader) {
        const int64_t length = ByteReader(bytes + position, 4).ReadUInt32();
        if (length < RecordHeader || length > size - position)
            break;
        position += length;
    }
    return position;
}

bool IsRecordBoundary(const char* bytes, int64_t size, int64_t position) {
    if (position < 0 || position > size)
        return false;
    int64_t at = 0;
    while (at < position && size - at >= RecordHeader) {
        const int64_t length = ByteReader(bytes + at, 4).ReadUInt32();
        if (length < RecordHeader || length > size - at)
            return false;
        at += length;
    }
    return at == position;
}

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
