#include "document/SavingVorMem.h"

#include "document/ActiveVMem.h"
#include "document/HalvaneFile.h"
#include "document/RecordRun.h"
#include "document/TornTail.h"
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
    TrySetTornEndAside();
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
        // Until it can be set aside, a cut-short end stays at the end of the backup, where the
        // next open finds it again.
        if (TornEnd >= 0)
            backup->Write(TornBytes);
        backup->Commit();
        if (TornEnd >= 0)
            TornEnd = static_cast<int64_t>(BackupHeader().size()) + PayloadSize();
        Saved = true;
    } catch (const Exception&) {
        // Written short: the old backup stays and the saved flag stays clear, so the program
        // does not treat the pending records as safe.
    }
}

BackupLoad SavingVorMem::Load(const AnsiString& fileName, int64_t projectFileSize) {
    ProjectFile = fileName;
    BasePosition = 0;
    TornEnd = -1;
    TornBytes.clear();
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
    // A crash while a backup is written in place, or a power loss, can leave a torn last record
    // or zeros: the whole records before them are pending ones.
    RecordRun run(records, static_cast<int64_t>(recordBytes));
    const RunTail tail = run.Tail();
    if (tail == RunTail::Damaged)
        return BackupLoad::Damaged;
    recordBytes = static_cast<uint64_t>(run.WholeEnd());
    if (base < 0 || (projectFileSize >= 0 && base > projectFileSize))
        return BackupLoad::BeyondFile;
    if (tail == RunTail::Torn) {
        TornEnd = static_cast<int64_t>(4 + headerLength + recordBytes);
        TornBytes = content.substr(static_cast<size_t>(TornEnd));
    }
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

std::filesystem::path SavingVorMem::SetTornEndAside() {
    const AnsiString path = Document->Active->BackupFileOf(ProjectFile);
    if (path.empty()) {
        // The backup was kept aside or removed: its end went with it.
        TornEnd = -1;
        TornBytes.clear();
    }
    if (TornEnd < 0)
        return {};
    File backup(path, FileAccess::ReadWrite, FileShare::None, FileCreation::OpenExisting);
    const std::filesystem::path side = MoveTornTailAside(backup, path, TornEnd);
    TornEnd = -1;
    TornBytes.clear();
    return side;
}

void SavingVorMem::TrySetTornEndAside() {
    try {
        SetTornEndAside();
    } catch (const Exception&) {
        // The end stays in the backup, as the user was told when the project opened.
    }
}

void SavingVorMem::CutBackupToStore(int32_t fixedBytes) {
    const AnsiString path = Document->Active->BackupFileOf(ProjectFile);
    if (path.empty())
        return;
    TrySetTornEndAside();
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
    if (content.compare(0, headerBytes.size(), headerBytes) != 0)
        return; // written before the base moved; see below
    // The whole records at the start of the backup that the store holds as they are.
    int64_t shared = 0;
    const char* records = content.data() + headerBytes.size();
    RecordRun run(records, static_cast<int64_t>(content.size() - headerBytes.size()));
    while (run.Next() && run.WholeEnd() <= PayloadSize() &&
           std::memcmp(records + run.Position(), Payload() + run.Position(),
                       static_cast<size_t>(run.Length())) == 0)
        shared = run.WholeEnd();
    // A backup written since the store's fixed part came to be (by the merge of a save or of an
    // open) holds that part as it is now. One that does not, or that follows another base, was
    // written before: it holds none of the records made since, so none that an undo can take,
    // and every record it does hold may be saved nowhere else. It stays exactly as it is.
    if (shared < fixedBytes)
        return;
    const int64_t keep = static_cast<int64_t>(headerBytes.size()) + shared;
    try {
        if (keep == static_cast<int64_t>(content.size()) && shared == PayloadSize()) {
            Saved = true;
            return;
        }
        // First the cut, which takes only what the store no longer holds: from here on the
        // backup holds pending records only, a crash or no. A cut-short end that could not be
        // set aside goes with it: an undo on a full disk has no room to keep it elsewhere.
        backup.Truncate(keep);
        backup.Flush();
        TornEnd = -1;
        TornBytes.clear();
        HalvaneFile::ReachedSavePoint("backup-cut");
        backup.Seek(keep);
        // One write, so that what stands behind the cut is whole records or a torn end.
        const auto restSize = static_cast<size_t>(PayloadSize() - shared);
        if (backup.Write(Payload() + shared, restSize) == restSize) {
            backup.Flush();
            Saved = true;
            return;
        }
        HalvaneFile::ReachedSavePoint("backup-cut-short");
        backup.Truncate(keep);
        backup.Flush();
    } catch (const Exception&) {
        // What is not in the backup stays pending in memory; the saved flag stays clear.
    }
}

void SavingVorMem::RebaseBackupInPlace() {
    const AnsiString path = Document->Active->BackupFileOf(ProjectFile);
    if (path.empty() || IsEmpty())
        return;
    File backup;
    int64_t size = 0;
    const AnsiString header = BackupHeader();
    try {
        backup = File(path, FileAccess::ReadWrite, FileShare::None, FileCreation::OpenExisting);
        size = backup.Size();
        if (size < static_cast<int64_t>(header.size()) ||
            backup.ReadExactly(header.size()) == header)
            return; // damaged, or following the current base already
    } catch (const Exception&) {
        return; // out of reach: the open still finds records that follow the old base
    }
    const int64_t room = size - static_cast<int64_t>(header.size());
    int64_t fits = 0;
    RecordRun run(Payload(), PayloadSize());
    while (run.Next() && run.WholeEnd() <= room)
        fits = run.WholeEnd();
    // One write over the bytes the file has, so it needs no room; zeros fill what the records
    // leave, which a crash before the cut leaves as a cut-short end behind whole records.
    AnsiString bytes = header;
    bytes.append(Payload(), static_cast<size_t>(fits));
    bytes.append(static_cast<size_t>(room - fits), '\0');
    try {
        backup.Seek(0);
        backup.WriteAll(bytes);
        backup.Flush();
        backup.Truncate(static_cast<int64_t>(header.size()) + fits);
        backup.Flush();
        TornEnd = -1;
        TornBytes.clear();
        Saved = fits == PayloadSize();
    } catch (const Exception&) {
        // Left as far as it got; the saved flag stays clear.
    }
}

void SavingVorMem::SaveOrRemove() {
    if (IsEmpty()) {
        if (ProjectFile.empty())
            return;
        TrySetTornEndAside();
        if (TornEnd < 0)
            Document->Active->RemoveBackup(ProjectFile);
    } else {
        Save();
    }
}
