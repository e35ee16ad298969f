#include "document/SavingVorMem.h"

#include "document/ActiveVMem.h"
#include "document/HalvaneFile.h"
#include "document/RecordRun.h"
#include "platform/core/AtomicFile.h"
#include "platform/core/ByteOrder.h"
#include "platform/core/Exception.h"
#include "platform/core/File.h"
#include "services/core/Languages.h"

#include <cstring>
#include <memory>

namespace {

uint32_t ReadUint32(const char* bytes) {
    return ByteReader(bytes, 4).ReadUInt32();
}

} // namespace

SavingVorMem::SavingVorMem(uint32_t type, HalvaneFile* document)
    : VorMem(type), Document(document) {}

void SavingVorMem::AddField(const void* data, uint32_t size, uint32_t type) {
    VorMem::AddField(data, size, type);
    Saved = false;
}

void SavingVorMem::AddRecord(const VorMem& record) {
    VorMem::AddRecord(record);
    Saved = false;
}

void SavingVorMem::Clear() {
    VorMem::Clear();
}

void SavingVorMem::SetBase(int32_t position) {
    BasePosition = position;
    Saved = false;
}

void SavingVorMem::Save() {
    Saved = false;
    if (ProjectFile.empty())
        return;
    if (IsEmpty()) {
        SaveOrRemove();
        return;
    }
    const AnsiString path = Document->Active->BackupFileForSaving(ProjectFile);
    if (path.empty())
        return;
    // The backup is replaced whole: a crash while writing leaves the previous backup.
    std::unique_ptr<AtomicFile> backup;
    try {
        backup = std::make_unique<AtomicFile>(path);
    } catch (const Exception&) {
        throw Exception(AppLanguages.Text("file.write.error.caption"));
    }
    try {
        backup->Write(BackupHeader());
        backup->Write(std::string_view(Payload(), PayloadSize()));
        backup->Commit();
        Saved = true;
    } catch (const Exception&) {
        // Written short: the old backup stays and the saved flag stays clear, so the program
        // does not treat the pending records as safe.
    }
}

BackupLoad SavingVorMem::Load(const AnsiString& fileName, int64_t projectFileSize) {
    ProjectFile = fileName;
    BasePosition = 0;
    if (fileName.empty())
        return BackupLoad::None;
    const AnsiString path = Document->Active->BackupFileOf(fileName);
    if (path.empty())
        return BackupLoad::None;
    AnsiString content;
    try {
        File backup(path, FileAccess::Read, FileShare::None, FileCreation::OpenExisting);
        content = backup.ReadToEnd();
    } catch (const Exception&) {
        // A backup that cannot be opened or read counts as none, so the project still opens
        // from its own file instead of failing.
        return BackupLoad::None;
    }
    if (content.size() < 4)
        return BackupLoad::Damaged;
    const uint64_t headerLength = ReadUint32(content.data());
    if (headerLength > content.size() - 4)
        return BackupLoad::Damaged;
    // The base is the first four header bytes; a shorter header gives its bytes, upper bytes 0.
    char baseBytes[4] = {0, 0, 0, 0};
    std::memcpy(baseBytes, content.data() + 4, headerLength < 4 ? headerLength : 4);
    const int32_t base = static_cast<int32_t>(ReadUint32(baseBytes));
    const char* records = content.data() + 4 + headerLength;
    uint64_t recordBytes = content.size() - 4 - headerLength;
    if (recordBytes > 0x7FFFFFF0u - VorHeaderSize)
        return BackupLoad::Damaged;
    // A backup cut in place gets the rest of the pending records appended behind the cut; a crash
    // during that write leaves a torn last record. The whole records before it are pending ones,
    // and what was torn was never reported saved.
    RecordRun run(records, static_cast<int64_t>(recordBytes));
    if (run.Tail() == RunTail::Damaged)
        return BackupLoad::Damaged;
    recordBytes = static_cast<uint64_t>(run.WholeEnd());
    if (base < 0 || (projectFileSize >= 0 && base > projectFileSize))
        return BackupLoad::BeyondFile;
    ResizePayload(static_cast<uint32_t>(recordBytes));
    if (recordBytes > 0)
        std::memcpy(Payload(), records, recordBytes);
    BasePosition = base;
    return BackupLoad::Loaded;
}

AnsiString SavingVorMem::BackupHeader() const {
    ByteWriter header;
    header.WriteUInt32(4);
    header.WriteInt32(BasePosition);
    return header.Bytes();
}

void SavingVorMem::CutBackupToStore() {
    const AnsiString path = Document->Active->BackupFileOf(ProjectFile);
    if (path.empty())
        return;
    File backup;
    AnsiString content;
    try {
        backup = File(path, FileAccess::ReadWrite, FileShare::None, FileCreation::OpenExisting);
        content = backup.ReadToEnd();
    } catch (const Exception&) {
        // Missing, or out of reach: nothing here can be cut, and nothing is deleted blindly.
        return;
    }
    const AnsiString headerBytes = BackupHeader();
    // The whole records at the start of the backup that the store holds as they are.
    int64_t shared = 0;
    const bool sameHeader = content.compare(0, headerBytes.size(), headerBytes) == 0;
    if (sameHeader) {
        const char* records = content.data() + headerBytes.size();
        RecordRun run(records, static_cast<int64_t>(content.size() - headerBytes.size()));
        while (run.Next() && run.WholeEnd() <= PayloadSize() &&
               std::memcmp(records + run.Position(), Payload() + run.Position(),
                           static_cast<size_t>(run.Length())) == 0)
            shared = run.WholeEnd();
    }
    const int64_t keep = sameHeader ? static_cast<int64_t>(headerBytes.size()) + shared : 0;
    bool cut = false;
    try {
        if (keep == static_cast<int64_t>(content.size()) && shared == PayloadSize()) {
            Saved = true;
            return;
        }
        // First the cut: from here on the backup holds pending records only, a crash or no.
        backup.Truncate(keep);
        cut = true;
        backup.Flush();
        AnsiString rest = keep == 0 ? headerBytes : AnsiString();
        rest.append(Payload() + shared, static_cast<size_t>(PayloadSize() - shared));
        backup.Seek(keep);
        // One write, so that what stands behind the cut is whole records or nothing.
        if (backup.Write(rest.data(), rest.size()) == rest.size()) {
            backup.Flush();
            Saved = true;
            return;
        }
        backup.Truncate(keep);
        backup.Flush();
    } catch (const Exception&) {
        // The cut records stay pending in memory; the saved flag stays clear.
    }
    if (cut && keep == 0) {
        // Not even the header could be written: the backup holds nothing left to keep.
        backup.Close();
        Document->Active->RemoveBackup(ProjectFile);
    }
}

void SavingVorMem::SaveOrRemove() {
    if (IsEmpty()) {
        if (!ProjectFile.empty())
            Document->Active->RemoveBackup(ProjectFile);
    } else {
        Save();
    }
}
