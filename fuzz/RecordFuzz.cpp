// Walks arbitrary bytes as a project file's records: every action and field is read by its kind,
// ids are rewritten and records erased as merging and undo do. Nothing may crash, hang or read
// outside the store; a damaged record may only throw Exception.
#include "document/VorMem.h"
#include "document/VorMemWalker.h"
#include "platform/core/Exception.h"
#include "services/core/Block.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace {

// Reads every field of an action by its kind; rewrites ids and erases fields as `mode` says.
// Returns the bytes erased inside the action.
uint32_t WalkFields(VorMemWalker& action, uint8_t mode) {
    uint32_t erased = 0;
    VorMemWalker field = action.Children();
    int index = 0;
    while (field.Valid()) {
        uint32_t type = field.Type();
        if (type & VORKIND_REFGID) {
            int32_t id = field.GetRefGid();
            if (mode & 1)
                field.SetRefGid(static_cast<int32_t>(static_cast<uint32_t>(id) + 1u)); // wraps
        } else if (type & VORKIND_NEWGID) {
            int32_t id = field.GetNewGid();
            if (mode & 1)
                field.SetNewGid(id ^ 0x55);
        } else if (type & VORKIND_INT) {
            field.GetInt();
        } else if (type & VORKIND_DATETIME) {
            field.GetDateTime();
        } else if (type & VORKIND_STRING) {
            field.GetString();
        } else if (type & VORKIND_BRANCH) {
            field.Children(); // deeper nesting is only looked at
        }
        if ((mode & 2) && index % 3 == 1) {
            uint32_t n = field.Erase();
            action.AdjustLength(-int32_t(n));
            erased += n;
            field.Revalidate();
        } else {
            field.Next();
        }
        ++index;
    }
    return erased;
}

// Walks the actions below `top`; returns false when a damaged record stopped the walk.
bool WalkStore(VorMemWalker top, uint8_t mode) {
    try {
        VorMemWalker action = top.Children();
        int index = 0;
        while (action.Valid()) {
            if (action.Type() & VORKIND_BRANCH) {
                uint32_t erased = WalkFields(action, mode);
                if (erased)
                    top.AdjustLength(-int32_t(erased));
            }
            if ((mode & 4) && index % 2 == 0) {
                uint32_t n = action.Erase();
                top.AdjustLength(-int32_t(n));
                action.Revalidate();
            } else {
                action.Next();
            }
            ++index;
        }
        return true;
    } catch (const Exception&) {
        return false;
    }
}

void ReadAsStream(const uint8_t* data, size_t size) {
    Block block;
    block.Append(data, static_cast<uint32_t>(size));
    uint32_t position = 0;
    try {
        while (position < block.Length()) {
            int32_t value = 0;
            ReadInt32(block, position, value);
            ReadString(block, position);
        }
    } catch (const Exception&) {
        // Damaged stream data is reported by an exception; that is the expected outcome.
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1 || size > (1u << 20))
        return 0;
    uint8_t mode = data[0];
    const uint8_t* file = data + 1;
    uint32_t fileSize = static_cast<uint32_t>(size - 1);

    VorMem store(VORROOT);
    store.ResizePayload(fileSize);
    if (fileSize)
        std::memcpy(store.Payload(), file, fileSize);

    int32_t offset = fileSize ? static_cast<int32_t>((uint32_t(mode) * 7) % (fileSize + 1)) : 0;
    bool whole = false;
    switch (mode >> 6) {
    case 0:
        whole = WalkStore(VorMemWalker(store), mode);
        break;
    case 1:
        WalkStore(VorMemWalker::StartingAt(store, offset), mode);
        break;
    case 2:
        WalkStore(VorMemWalker::EndingBefore(store, offset), mode);
        break;
    default:
        WalkStore(VorMemWalker::StartingAt(store, offset), mode & ~6);
        break;
    }

    // A store that walked cleanly must still be sound after its rewrites and erasures.
    if (whole) {
        if (store.LengthWord() != store.Data().Length())
            __builtin_trap();
        if (!WalkStore(VorMemWalker(store), 0))
            __builtin_trap();
    }

    ReadAsStream(file, fileSize);
    return 0;
}
