#include "document/SavingVorMem.h"

#include "document/ActiveVMem.h"
#include "document/HalvaneFile.h"
#include "document/RecordRun.h"
#include "document/TornTail.h"
#include "platform/core/AtomicFile.h"
#include "platform/core/ByteOrder.h"
#include "platform/core/Exception.h"
#include "platform/core/File.h"
#include "platform/core/Text.h"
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
        if (const std::filesystem::path side = SetTornEndAside(); !side.empty())
            Document->Tell(Format(AppLanguages.Text("file.backup.tornaside.msg"),
                                  {ProjectFile, side.string()}),
                           AppLanguages.Text("file.open.backupdamaged.caption"));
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
        // backup holds pending records only, a crash or no.
        backup.Truncate(keep);
        backup.Flush();
        HalvaneFile::ReachedSavePoint("backup-cut");
        backup.Seek(keep);
        // One write, so that what stands behind the cut is whole records or a torn end. A
        // cut-short end that could not be set aside goes behind them again, where it was.
        const auto restSize = static_cast<size_t>(PayloadSize() - shared);
        AnsiString rest(Payload() + shared, restSize);
        rest += TornBytes;
        if (backup.Write(rest.data(), rest.size()) == rest.size()) {
            backup.Flush();
            if (TornEnd >= 0)
                TornEnd = keep + static_cast<int64_t>(restSize);
            Saved = true;
            return;
        }
        HalvaneFile::ReachedSavePoint("backup-cut-short");
        backup.Truncate(keep);
        backup.Flush();
        DropTornEnd();
    } catch (const Exception&) {
        // What is not in the backup stays pending in memory; the saved flag stays clear.
    }
}

void SavingVorMem::DropTornEnd() {
    if (TornEnd < 0)
        return;
    // Only bytes of a record that was never finished: no whole record goes with them.
    TornEnd = -1;
    TornBytes.clear();
    Document->Tell(Format(AppLanguages.Text("file.backup.torndropped.msg"), {ProjectFile}),
                   AppLanguages.Text("file.open.backupdamaged.caption"));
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
