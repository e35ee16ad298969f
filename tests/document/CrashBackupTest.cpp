// Crash backups of the pending records: what is written, what is read back, and what a damaged or
// stale backup leads to.
#include "document/ActiveVMem.h"
#include "document/HalvaneFile.h"
#include "document/SavingVorMem.h"
#include "document/VorMem.h"
#include "platform/core/ByteOrder.h"
#include "platform/core/Exception.h"
#include "platform/core/File.h"
#include "services/core/Languages.h"
#include "tests/support/FailingFile.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace {

// Runs a document's pending store against a temporary settings folder and compares the bytes on
// disk, the backup index and the BackupLoad answer with what is expected. Records go in through
// AddSampleActions, Save puts them into activer0.dat, and Load brings them back. The order of
// calls matters: the folder is opened first, then Load ties the store to a project path, and only
// then does Save have somewhere to write. Damaged or unusual backups are built by hand with
// BackupBytes, so the layout is checked apart from the code that writes it.
const AnsiString Project = "/projects/Plastic.ppe";

// Two actions as they stand in a store: a session start and a rename.
void AddSampleActions(VorMem& store) {
    // The rename goes in first, so the first record boundary in a backup of these actions is the
    // end of the rename; the test that cuts the file relies on there being exactly two records.
    VorMem rename(RENAME);
    rename.AddInt(12, REFGID);
    rename.AddString("Design", NAME);
    store.AddRecord(rename);
    VorMem edit(EDIT_PERIOD);
    edit.AddInt(34, REFGID);
    edit.AddDateTime(45000.5, PERIOD_START);
    store.AddRecord(edit);
}

// Pointer and size are both passed because the records are binary: a string built from the pointer
// alone would end at the first zero byte.
AnsiString PayloadOf(const VorMem& store) {
    return AnsiString(store.Payload(), store.PayloadSize());
}

// The length is written as given and never checked against the header, so a test can announce more
// bytes than follow. With length 4 and a four-byte base the records start at byte 8.
AnsiString BackupBytes(uint32_t headerLength, const AnsiString& header, const AnsiString& records) {
    ByteWriter bytes;
    bytes.WriteUInt32(headerLength);
    bytes.WriteBytes(header);
    bytes.WriteBytes(records);
    return bytes.Take();
}

AnsiString Int32Bytes(int32_t value) {
    ByteWriter bytes;
    bytes.WriteInt32(value);
    return bytes.Take();
}

class CrashBackup : public testing::Test {
protected:
    // A document that owns the settings folder and has a backup recorded for Project.
    std::unique_ptr<HalvaneFile> OwnerWithRecordedBackup() {
        auto document = std::make_unique<HalvaneFile>();
        // A failed check here only marks the test as failed and goes on, since an ASSERT cannot be
        // used in a function that returns a value.
        document->OpenActiveFolder(Settings.Path().string() + "/");
        EXPECT_TRUE(document->Active->IsOwner());
        // This enters the project in the index under the name activer0.dat but creates no such
        // file; the tests put their own bytes there.
        document->Active->BackupFileFor(Project);
        return document;
    }

    TempFolder Settings;
};

} // namespace

TEST_F(CrashBackup, WrittenRecordsAndTheirBaseReadBackWhole) {
    AnsiString expectedRecords;
    {
        // The inner block ends this document before the second one opens the same folder, so the
        // folder lock is free again and the reading side starts with nothing in memory.
        HalvaneFile document;
        document.OpenActiveFolder(Settings.Path().string() + "/");
        // There is no backup to read yet. The call is needed for the path it gives the store,
        // without which Save would write nothing.
        document.Pending.Load(Project);
        AddSampleActions(document.Pending);
        document.Pending.SetBase(120);
        EXPECT_FALSE(document.Pending.IsSaved());
        document.Pending.Save();
        EXPECT_TRUE(document.Pending.IsSaved());
        expectedRecords = PayloadOf(document.Pending);
        // Header length 4, the base, then the records without the store's own header.
        EXPECT_EQ(TempFolder::Read(Settings / "activer0.dat"),
                  BackupBytes(4, Int32Bytes(120), expectedRecords));
        EXPECT_EQ(TempFolder::Read(Settings / "activeir.dat"),
                  "Zorvik active index file - backups\r\n" + Project + "\r\nactiver0.dat\r\n");
    }
    HalvaneFile reopened;
    reopened.OpenActiveFolder(Settings.Path().string() + "/");
    // The second argument is the length of the project file. A base equal to it still fits, so 120
    // against 120 loads.
    EXPECT_EQ(reopened.Pending.Load(Project, 120), BackupLoad::Loaded);
    EXPECT_EQ(reopened.Pending.Base(), 120);
    EXPECT_EQ(PayloadOf(reopened.Pending), expectedRecords);
    EXPECT_EQ(reopened.Pending.FileName(), Project);
}

TEST_F(CrashBackup, BackupOfALongerProjectFileIsNotLoaded) {
    auto document = OwnerWithRecordedBackup();
    VorMem records(VORROOT);
    AddSampleActions(records);
    Settings.Write("activer0.dat", BackupBytes(4, Int32Bytes(500), PayloadOf(records)));

    // The records were made on top of 500 bytes, so a file of 499 cannot be the one they belong
    // to. The refusal leaves the store empty and the backup in place, which is why the same file
    // loads two steps later with 500.
    EXPECT_EQ(document->Pending.Load(Project, 499), BackupLoad::BeyondFile);
    EXPECT_TRUE(document->Pending.IsEmpty());
    EXPECT_EQ(document->Pending.Base(), 0);
    EXPECT_EQ(document->Pending.Load(Project, 500), BackupLoad::Loaded);
    EXPECT_EQ(document->Pending.Base(), 500);
}

TEST_F(CrashBackup, HeaderLengthOtherThanFourStillGivesBaseAndRecords) {
    VorMem records(VORROOT);
    AddSampleActions(records);
    struct Case {
        const char* Label;
        uint32_t HeaderLength;
        AnsiString Header;
        int32_t Base;
    };
    // The base is stored low byte first: 2C 01 is 0x2C + 0x01 * 256 = 44 + 256 = 300. The records
    // begin at 4 plus the header length, so at byte 12, 6 and 4 in these three cases.
    const Case cases[] = {
        {"eight header bytes: the first four are the base", 8, Int32Bytes(300) + "XXXX", 300},
        {"two header bytes: the upper bytes are 0", 2, AnsiString("\x2C\x01", 2), 300},
        {"no header at all", 0, "", 0},
    };
    auto document = OwnerWithRecordedBackup();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Label);
        Settings.Write("activer0.dat", BackupBytes(c.HeaderLength, c.Header, PayloadOf(records)));
        document->Pending.Clear();
        EXPECT_EQ(document->Pending.Load(Project), BackupLoad::Loaded);
        EXPECT_EQ(document->Pending.Base(), c.Base);
        EXPECT_EQ(PayloadOf(document->Pending), PayloadOf(records));
    }
}

TEST_F(CrashBackup, ABackupCutAtAnyByteKeepsItsWholeRecordsOrIsReported) {
    // A backup cut in place gets the rest of the pending records appended behind the cut, so a
    // crash can leave a torn last record: the whole records before it load, and the load says
    // where they end. A cut inside the header leaves nothing readable.
    VorMem records(VORROOT);
    AddSampleActions(records);
    const AnsiString full = BackupBytes(4, Int32Bytes(64), PayloadOf(records));
    // A record starts with its own length, which counts the length word too. The 8 bytes before it
    // are the header length and the base, so a first record of 40 bytes would end at 48.
    const size_t firstRecordEnd = 8 + ByteReader(PayloadOf(records)).ReadUInt32();
    auto document = OwnerWithRecordedBackup();
    for (size_t cut = 0; cut <= full.size(); ++cut) {
        SCOPED_TRACE("cut after " + std::to_string(cut) + " bytes");
        Settings.Write("activer0.dat", full.substr(0, cut));
        document->Pending.Clear();
        // 1000 lies well above the base of 64, so the length check cannot refuse the backup and
        // only the cut decides the result.
        const BackupLoad result = document->Pending.Load(Project, 1000);
        if (cut < 8) {
            EXPECT_EQ(result, BackupLoad::Damaged);
            EXPECT_TRUE(document->Pending.IsEmpty());
            continue;
        }
        // With records of 40 and 30 bytes the full file has 78: a cut at 60 keeps everything up to
        // 48, a cut at 20 keeps only the 8 header bytes, and 78 keeps all. Cuts at exactly 8 or 48
        // leave no torn rest, so the end is then reported as -1.
        const size_t wholeEnd = cut == full.size()      ? cut
                                : cut >= firstRecordEnd ? firstRecordEnd
                                                        : 8;
        ASSERT_EQ(result, BackupLoad::Loaded);
        EXPECT_EQ(PayloadOf(document->Pending), full.substr(8, wholeEnd - 8));
        EXPECT_EQ(document->Pending.Base(), 64);
        // The open sets the rest aside; it needs to know where the whole records end.
        EXPECT_EQ(document->Pending.TornBackupEnd(),
                  cut == wholeEnd ? -1 : static_cast<int64_t>(wholeEnd));
    }
}

TEST_F(CrashBackup, HugeHeaderLengthIsReportedNotRead) {
    auto document = OwnerWithRecordedBackup();
    // The header claims almost 4 GiB while four bytes follow. Taken as a signed number the length
    // would be -16, so a signed comparison with the file size would let it through.
    Settings.Write("activer0.dat", BackupBytes(0xFFFFFFF0u, Int32Bytes(1), ""));
    EXPECT_EQ(document->Pending.Load(Project), BackupLoad::Damaged);
    EXPECT_TRUE(document->Pending.IsEmpty());
}

TEST_F(CrashBackup, MissingOrUnrecordedBackupLoadsNothing) {
    auto document = OwnerWithRecordedBackup(); // recorded, but no file on disk
    EXPECT_EQ(document->Pending.Load(Project), BackupLoad::None);
    // A backup file lies in the folder but the index does not name it, so it must not be picked up
    // for the other project.
    Settings.Write("activer5.dat", BackupBytes(4, Int32Bytes(1), ""));
    EXPECT_EQ(document->Pending.Load("/projects/Other.ppe"), BackupLoad::None);
    EXPECT_EQ(document->Pending.Load(""), BackupLoad::None);
    EXPECT_EQ(document->Pending.FileName(), "");
}

TEST_F(CrashBackup, SavingAnEmptyStoreRemovesTheBackupAndItsIndexEntry) {
    auto document = OwnerWithRecordedBackup();
    document->Pending.Load(Project);
    AddSampleActions(document->Pending);
    document->Pending.Save();
    // Without a file at this point, its absence after SaveOrRemove would prove nothing.
    ASSERT_TRUE(std::filesystem::exists(Settings / "activer0.dat"));

    document->Pending.Clear();
    document->Pending.SaveOrRemove();
    EXPECT_FALSE(std::filesystem::exists(Settings / "activer0.dat"));
    EXPECT_EQ(TempFolder::Read(Settings / "activeir.dat"),
              "Zorvik active index file - backups\r\n");
    EXPECT_TRUE(document->Active->BackupFileOf(Project).empty());
}

TEST_F(CrashBackup, AStoreWithoutProjectFileWritesNothing) {
    HalvaneFile document;
    document.OpenActiveFolder(Settings.Path().string() + "/");
    AddSampleActions(document.Pending);
    document.Pending.Save();
    EXPECT_FALSE(document.Pending.IsSaved());
    EXPECT_FALSE(std::filesystem::exists(Settings / "activer0.dat"));
}

TEST_F(CrashBackup, AWriteThatFailsLeavesThePreviousBackupWhole) {
    auto document = OwnerWithRecordedBackup();
    document->Pending.Load(Project);
    AddSampleActions(document->Pending);
    document->Pending.SetBase(10);
    document->Pending.Save();
    const AnsiString before = TempFolder::Read(Settings / "activer0.dat");
    ASSERT_FALSE(before.empty());

    // The second save has four records to write where the first had two, so a partly written or
    // replaced file would differ from the bytes kept in before.
    AddSampleActions(document->Pending);
    {
        FailingFile fullDisk("", 5);
        // Save returns normally when the write breaks off, and IsSaved tells of the failure; an
        // exception here would end the test.
        document->Pending.Save();
    }
    EXPECT_FALSE(document->Pending.IsSaved());
    EXPECT_EQ(TempFolder::Read(Settings / "activer0.dat"), before);
}

TEST_F(CrashBackup, ABackupThatCannotBeCreatedRaisesTheWriteErrorText) {
    const auto language = Settings.Write(
        "TT.lng", "[meta]\nLanguageAbbreviation=TT\n[file]\nwrite.error.caption=Cannot write\n");
    AppLanguages.LoadLanguageFile(language.string());
    // A folder of its own can be removed later while the language file beside it stays.
    const std::filesystem::path folder = Settings / "settings";
    std::filesystem::create_directories(folder);
    HalvaneFile document;
    document.OpenActiveFolder(folder.string() + "/");
    ASSERT_TRUE(document.Active->IsOwner());
    document.Pending.Load(Project);
    AddSampleActions(document.Pending);
    // Removed only after the folder was opened and the path set, so the first thing to fail is
    // creating the backup inside Save.
    std::filesystem::remove_all(folder);

    try {
        document.Pending.Save();
        ADD_FAILURE() << "the failed backup was not reported";
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message, "Cannot write");
    }
    EXPECT_FALSE(document.Pending.IsSaved());
    EXPECT_FALSE(document.Pending.IsEmpty()) << "the pending records must stay";
    EXPECT_FALSE(document.Active->IndexWritten());
}
