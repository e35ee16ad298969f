#pragma once
// The document's pending journal records: a VORROOT record whose children are the actions made
// since the last save. It knows the project file it belongs to and can write itself to that
// file's crash backup in the settings folder, and read itself back from it.
//
// Crash backup layout (little-endian): header length L (4 bytes; 4 is written), L header bytes
// (the project-file size the records follow, 4 bytes), then the action records back to back.
#include "document/VorMem.h"
#include "platform/core/AnsiString.h"

#include <cstdint>
#include <filesystem>

class HalvaneFile;

// What SavingVorMem::Load found.
enum class BackupLoad {
    None,       // no name, no recorded backup, or the file could not be opened: nothing loaded
    Loaded,     // the backup's records are in the store
    Damaged,    // the file is cut short or its records do not fit: nothing loaded
    BeyondFile, // the backup follows a longer project file than the one on disk: nothing loaded
};

class SavingVorMem : public VorMem {
public:
    SavingVorMem(uint32_t type, HalvaneFile* document);

    // Additions clear the saved flag: the backup on disk no longer holds every pending record.
    void AddField(const void* data, uint32_t size, uint32_t type) override;
    void AddRecord(const VorMem& record) override;
    void Clear() override;

    // The project-file size the pending records follow; clears the saved flag.
    void SetBase(int32_t position);
    int32_t Base() const { return BasePosition; }
    bool IsEmpty() const { return PayloadSize() == 0; }
    // The crash backup on disk holds exactly the pending records.
    bool IsSaved() const { return Saved; }
    const AnsiString& FileName() const { return ProjectFile; }
    // Where the whole records of the backup end in its file while bytes that are not a whole
    // record (a write cut short) still follow them there; -1 otherwise.
    int64_t TornBackupEnd() const { return TornEnd; }
    // Moves the cut-short end of the backup to a side file beside it and cuts the backup back to
    // its whole records. Returns the side file. Throws EFileError when the side file cannot be
    // made, the backup then left exactly as it is: the end stays in it until a later try.
    std::filesystem::path SetTornEndAside();

    // Writes the pending records to the project's crash backup (replacing it whole), or removes
    // the backup when nothing is pending. Throws Exception with the text of
    // "file.write.error.caption" when the backup cannot be created; a write that fails later
    // leaves the old backup and the saved flag clear. A cut-short end still in the backup is
    // set aside first, or else carried behind the records of the new backup.
    void Save();
    // Binds the store to `fileName` with base 0 and loads that project's crash backup when the
    // folder lock records one. `projectFileSize`, when not negative, is the size of the project
    // file now: a backup that follows a longer file is not loaded. Of a backup cut short the
    // whole records are loaded; the rest is left in the file for the caller (TornBackupEnd).
    BackupLoad Load(const AnsiString& fileName, int64_t projectFileSize = -1);
    // Removes the backup when the store is empty, otherwise saves it. A backup whose cut-short
    // end cannot be set aside is not removed: the end stays in it until a later try.
    void SaveOrRemove();
    // For a backup that Save could not replace after records were taken out of the store (an
    // undo on a full disk): cuts the backup in place back to the records it shares with the
    // store, then writes the rest of the store behind them where room allows. Needs no new
    // room for what it keeps. `fixedBytes` is the part of the store that no undo can take (what
    // a merge left pending): a backup that does not hold it as it stands predates it and is
    // left as it is. A record that is not written stays in the store with the saved flag clear.
    void CutBackupToStore(int32_t fixedBytes);

private:
    // The backup's header: its length, then the project-file size the records follow.
    AnsiString BackupHeader() const;
    // SetTornEndAside where it can, and the user hears where the end went; otherwise the end
    // stays in the backup.
    void TrySetTornEndAside();
    // Forgets a cut-short end that is no longer in the backup, and tells the user.
    void DropTornEnd();

    HalvaneFile* Document;
    int32_t BasePosition = 0;
    bool Saved = true;
    AnsiString ProjectFile;
    int64_t TornEnd = -1;
    // The bytes of the backup's cut-short end while they are still in it.
    AnsiString TornBytes;
};
