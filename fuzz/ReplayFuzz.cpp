// Replays arbitrary bytes as a project file: opened on their own, and appended by "another copy"
// to a project that has unsaved records of its own, which a save must then merge. Either may be
// refused as damaged; neither may crash, hang, or leave a document whose recalculation fails.
#include "document/CatSys.h"
#include "document/Category.h"
#include "document/HalvaneFile.h"
#include "document/Period.h"
#include "document/VorMem.h"
#include "document/VorMemWalker.h"
#include "platform/core/Exception.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace {

std::string ScratchFile() {
    static const std::string path = [] {
        const char* shm = "/dev/shm";
        const std::filesystem::path folder = ::access(shm, W_OK) == 0
                                                 ? std::filesystem::path(shm)
                                                 : std::filesystem::temp_directory_path();
        return (folder / ("zorvik-replay-fuzz-" + std::to_string(::getpid()) + ".ppe")).string();
    }();
    return path;
}

void Write(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc)
        .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

void Quiet(HalvaneFile& document) {
    document.ShowMessageBox = [](const AnsiString&, const AnsiString&) {};
}

// The bytes as a whole file.
void OpenAlone(const std::string& bytes) {
    Write(ScratchFile(), bytes);
    HalvaneFile document;
    Quiet(document);
    try {
        document.Open(ScratchFile());
    } catch (const Exception&) {
        return;
    }
    document.fullCalc();
}

// The bytes as records another copy appended after a small project of ours, merged by a save
// that has records of its own to put on top.
void MergeAsForeign(const std::string& bytes) {
    std::string base;
    {
        HalvaneFile maker;
        maker.NewCatSys("Clients", false);
        maker.NewCatSys("Users", true);
        Category* acme = maker.CatSystems[0]->GetRoot()->AddSubcategory("Acme");
        auto* session = new Period(&maker);
        session->Categories = {acme, maker.CatSystems[1]->GetRoot()};
        session->Start = 45000;
        maker.AddSession(session);
        VorMem store(VORROOT);
        for (const CatSys* system : maker.CatSystems)
            system->WriteRecords(store, false);
        for (const Period* made : maker.Sessions)
            made->WriteRecord(store);
        base.assign(store.Payload(), store.PayloadSize());
    }
    Write(ScratchFile(), base);
    HalvaneFile document;
    Quiet(document);
    try {
        document.Open(ScratchFile());
    } catch (const Exception&) {
        std::abort(); // our own file must open
    }
    Category* root = document.CatSystems[0]->GetRoot();
    root->Children().front()->Rename("Acme Ltd");
    root->AddSubcategory("Globex");
    document.DeleteSession(document.Sessions.front());
    std::ofstream(ScratchFile(), std::ios::binary | std::ios::app)
        .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    try {
        document.Save(ScratchFile());
    } catch (const Exception&) {
        // A refused merge leaves the document as it was: the recalculation still works.
    }
    document.fullCalc();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 1 << 16)
        return 0;
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    OpenAlone(bytes);
    MergeAsForeign(bytes);
    // Cut-short ends are kept in side files; each input starts without them.
    for (const char* side : {".torn", ".torn1", ".torn2"})
        std::filesystem::remove(ScratchFile() + side);
    std::filesystem::remove(ScratchFile());
    return 0;
}
