#pragma once
// Test helpers for journal bytes: expected records spelled out field by field (little-endian, by
// hand, independent of the record builder), the pending store's actions as byte strings, hex
// output for readable failures, and a small category-tree fixture.
#include "document/CatSys.h"
#include "document/Category.h"
#include "document/HalvaneFile.h"
#include "document/VorMem.h"
#include "document/VorMemWalker.h"

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace journal {

inline std::string Word(uint32_t value) {
    std::string bytes(4, '\0');
    for (int i = 0; i < 4; ++i)
        bytes[i] = static_cast<char>((value >> (8 * i)) & 0xFF);
    return bytes;
}

inline std::string Field(uint32_t type, const std::string& payload) {
    return Word(static_cast<uint32_t>(payload.size() + 8)) + Word(type) + payload;
}

inline std::string Int(uint32_t type, int32_t value) {
    return Field(type, Word(static_cast<uint32_t>(value)));
}

inline std::string Text(uint32_t type, const std::string& text) {
    return Field(type, text + std::string(1, '\0'));
}

inline std::string Time(uint32_t type, double value) {
    uint64_t bits;
    std::memcpy(&bits, &value, 8);
    return Field(type, Word(static_cast<uint32_t>(bits)) + Word(static_cast<uint32_t>(bits >> 32)));
}

inline std::string Action(uint32_t type, const std::vector<std::string>& fields) {
    std::string payload;
    for (const std::string& field : fields)
        payload += field;
    return Field(type, payload);
}

inline std::string Hex(const std::string& bytes) {
    static const char Digits[] = "0123456789ABCDEF";
    std::string text;
    for (unsigned char c : bytes) {
        if (!text.empty())
            text += ' ';
        text += Digits[c >> 4];
        text += Digits[c & 15];
    }
    return text;
}

// Every action of a store (its own record's children) as its bytes.
inline std::vector<std::string> Actions(VorMem& store) {
    std::vector<std::string> actions;
    const char* bytes = store.Data().Data();
    for (VorMemWalker action = VorMemWalker(store).Children(); action.Valid(); action.Next())
        actions.emplace_back(bytes + action.Position(), action.Length());
    return actions;
}

inline std::vector<std::string> PendingActions(HalvaneFile& document) {
    return Actions(document.Pending);
}

// The category at `path` ("A/B/C") below the system's root, made on the way when missing.
inline Category* At(CatSys* system, const std::string& path) {
    Category* category = system->GetRoot();
    size_t begin = 0;
    while (begin <= path.size() && !path.empty()) {
        const size_t end = path.find('/', begin);
        const std::string name =
            path.substr(begin, end == std::string::npos ? std::string::npos : end - begin);
        Category* found = nullptr;
        for (Category* child : category->Children())
            if (child->GetName() == name)
                found = child;
        category = found ? found : category->CreateChild(name);
        if (end == std::string::npos)
            break;
        begin = end + 1;
    }
    return category;
}

// A document with one system per name, each holding the given paths, and nothing pending.
struct Project {
    explicit Project(const std::vector<std::string>& systems = {"Clients"},
                     const std::vector<std::string>& paths = {}) {
        for (const std::string& name : systems) {
            CatSys* system = Document.NewCatSys(name, false);
            for (const std::string& path : paths)
                At(system, path);
        }
        Document.ResetJournal();
    }
    CatSys* System(size_t i = 0) { return Document.CatSystems.at(i); }
    Category* operator[](const std::string& path) { return At(System(), path); }

    HalvaneFile Document;
};

} // namespace journal
