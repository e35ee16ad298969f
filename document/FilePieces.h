#pragma once
// Reading a project file's records a piece at a time, for the open and for the settling of a
// crash backup: neither needs the whole file in memory at once.
#include "document/RecordRun.h"
#include "document/VorMem.h"
#include "document/VorMemWalker.h"
#include "platform/core/AnsiString.h"
#include "platform/core/ByteOrder.h"
#include "platform/core/Exception.h"
#include "platform/core/File.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string_view>

// The file is read and replayed in pieces of about this size, so that a large project never
// needs its objects and its whole file in memory at once. A piece this small stays in the
// processor's cache between the read and the replay.
constexpr int64_t ChunkBytes = 1 << 20;

inline AnsiString ReadAt(File& file, int64_t position, int64_t size) {
    file.Seek(position);
    return file.ReadExactly(static_cast<size_t>(size));
}

// The file's bytes as a run of records, read a window at a time.
inline RecordRun FileRun(File& file, int64_t from, int64_t size, AnsiString& window) {
    return RecordRun(size, [&file, &window, from, size](int64_t at, int64_t count) {
        window = ReadAt(file, from + at, std::max(count, std::min(ChunkBytes, size - at)));
        return std::string_view(window);
    });
}

// The records of [from, to) of a file, read once, a piece at a time: each piece is handed out
// as a walker over the whole records it holds, and the start of a record cut by the piece's end
// goes on into the next piece.
class PieceReader {
public:
    PieceReader(File& file, int64_t from, int64_t to) : Source(file), At(from), To(to) {}

    // A walker over the next whole records; null when no whole record starts at End() inside
    // the range.
    VorMemWalker* Next() {
        if (Whole > 0) {
            // The bytes after the records just walked move to the front of the piece.
            std::memmove(Piece.Payload(), Piece.Payload() + Whole,
                         static_cast<size_t>(Held - Whole));
            At += Whole;
            Held -= Whole;
            Whole = 0;
        }
        for (int64_t wanted = ChunkBytes;;) {
            Fill(std::min(wanted, To - At));
            Whole = WholeRecordsEnd(Piece.Payload(), Held);
            if (Whole > 0)
                break;
            if (At + Held == To || Held < VorHeaderSize)
                return nullptr;
            // A record longer than a piece, unless its length word is broken.
            const int64_t length = ByteReader(Piece.Payload(), VorHeaderSize).ReadUInt32();
            if (length < VorHeaderSize || length > To - At)
                return nullptr;
            wanted = length;
        }
        Walker.emplace(VorMemWalker::EndingBefore(Piece, static_cast<int32_t>(Whole)));
        return &*Walker;
    }
    // The store of the piece last handed out.
    const VorMem& Store() const { return Piece; }
    // Where the piece last handed out starts in the file.
    int64_t Start() const { return At; }
    // The end of the whole records handed out so far.
    int64_t End() const { return At + Whole; }

private:
    // Holds `bytes` bytes of the file from At.
    void Fill(int64_t bytes) {
        if (bytes <= Held)
            return;
        // The piece only grows: it keeps its memory, and no byte of it is cleared twice.
        if (bytes > Piece.PayloadSize())
            Piece.ResizePayload(static_cast<uint32_t>(bytes));
        Source.Seek(At + Held);
        const auto want = static_cast<size_t>(bytes - Held);
        if (Source.Read(Piece.Payload() + Held, want) != want)
            throw EReadError("The file \"" + Source.Path().string() + "\" ends too early.");
        Held = bytes;
    }

    File& Source;
    VorMem Piece{VORROOT};
    std::optional<VorMemWalker> Walker;
    int64_t At;
    int64_t To;
    int64_t Held = 0;
    int64_t Whole = 0;
};
