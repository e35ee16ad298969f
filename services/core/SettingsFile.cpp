#include "services/core/SettingsFile.h"

#include "platform/core/AtomicFile.h"
#include "platform/core/ByteOrder.h"
#include "platform/core/Exception.h"
#include "platform/core/File.h"
#include "services/core/Block.h"
#include "services/core/Languages.h"
#include "services/core/OptionsFile.h"
#include "services/core/SettingsFolder.h"

#include <limits>
#include <optional>

namespace {

constexpr uint32_t TipsRecordSize = 24;

void AppendTipsRecord(Block& block, const TipsState& tips) {
    // Laid out as the tips keep it: index, 4 zero bytes, day, flag, 7 zero bytes.
    AppendInt32(block, tips.CurrentTip);
    AppendInt32(block, 0);
    AppendDouble(block, tips.LastShownDay);
    AppendByte(block, tips.ShowAtStart);
    const uint8_t padding[7] = {};
    AppendBytes(block, padding, sizeof padding);
}

void ReadTipsRecord(const uint8_t* record, TipsState& tips) {
    ByteReader reader(reinterpret_cast<const char*>(record), TipsRecordSize);
    tips.CurrentTip = reader.ReadInt32();
    reader.Skip(4);
    tips.LastShownDay = reader.ReadDouble();
    tips.ShowAtStart = reader.ReadUInt8();
}

bool MoreData(const Block& data, uint32_t position) {
    return position < data.Length();
}

// A count that lies past the end reads as zero, and so does a negative one: an empty group.
int32_t ReadCount(const Block& data, uint32_t& position) {
    int32_t count = 0;
    ReadInt32(data, position, count);
    return count < 0 ? 0 : count;
}

// A group of category ids: its count, then each id.
template <typename Gids> void AppendGids(Block& block, const Gids& gids) {
    AppendInt32(block, static_cast<int32_t>(gids.size()));
    for (int32_t gid : gids)
        AppendInt32(block, gid);
}

template <typename AddGid> void ReadGids(const Block& data, uint32_t& position, AddGid add) {
    const int32_t count = ReadCount(data, position);
    for (int32_t i = 0; i < count && MoreData(data, position); ++i) {
        int32_t gid = 0;
        ReadInt32(data, position, gid);
        add(gid);
    }
}

// Throws at damaged data (see ReadSettingsDat). Every loop over a count also stops at the end of
// the data, so a count like 0x7FFFFFF0 costs no more than the bytes that are really there.
void ReadGroups(const Block& data, uint32_t& position, MainWindowSettings& settings) {
    if (MoreData(data, position))
        settings.StartFile = ReadString(data, position);

    settings.ExpandedGids.clear();
    ReadGids(data, position, [&](int32_t gid) { settings.ExpandedGids.insert(gid); });

    ReadInt32(data, position, settings.LayoutHeight);
    ReadInt32(data, position, settings.LayoutWidth);

    const int32_t blockCount = ReadCount(data, position);
    for (int32_t i = 0; i < blockCount && MoreData(data, position); ++i) {
        int32_t length = 0;
        ReadInt32(data, position, length);
        if (length < 0 || static_cast<uint32_t>(length) > data.Length() - position)
            throw EReadError("A list layout in the settings file runs past its end.");
        Block layout;
        layout.SetLength(static_cast<uint32_t>(length));
        ReadBytes(data, position, layout.Data(), layout.Length());
        settings.LayoutBlocks.push_back(std::move(layout));
    }

    ReadInt32(data, position, settings.PaneHeight);
    ReadInt32(data, position, settings.StartMaximized);

    settings.StoredSelections.clear();
    ReadGids(data, position, [&](int32_t gid) { settings.StoredSelections.push_back(gid); });

    // The mode is one byte stored in four; only the first counts.
    int32_t filterMode = settings.FilterMode;
    ReadInt32(data, position, filterMode);
    settings.FilterMode = static_cast<uint8_t>(filterMode & 0xFF);
    ReadDouble(data, position, settings.FilterFrom);
    ReadDouble(data, position, settings.FilterTo);
    ReadInt32(data, position, settings.SyncInterval);
    ReadByte(data, position, settings.HideCompletedTasks);
    uint8_t reserved = 0;
    ReadByte(data, position, reserved);
    ReadInt32(data, position, settings.LayoutCatSysCount);
    ReadInt32(data, position, settings.ManualEntryCategory);

    ReadInt32(data, position, settings.WindowWidth);
    ReadInt32(data, position, settings.WindowHeight);
    ReadInt32(data, position, settings.WindowLeft);
    ReadInt32(data, position, settings.WindowTop);

    ReadInt32(data, position, settings.ViewId);
    ReadInt32(data, position, settings.ExamplesGenerated);
    ReadByte(data, position, settings.ShowStartView);

    const int32_t recentCount = ReadCount(data, position);
    for (int32_t i = 0; i < recentCount && MoreData(data, position); ++i)
        settings.RecentFiles.push_back(ReadString(data, position));

    ReadByte(data, position, settings.StartWithWindows);
    if (MoreData(data, position)) {
        uint8_t record[TipsRecordSize];
        ReadBytes(data, position, record, TipsRecordSize);
        ReadTipsRecord(record, settings.Tips);
    }
    ReadInt32(data, position, settings.ManualPaneHeight);
    ReadInt32(data, position, settings.ManualLayoutHeight);
}

// The text shown when the file cannot be written; the key's text when a language is loaded.
AnsiString WriteErrorText() {
    AnsiString text;
    try {
        text = AppLanguages.Text("file.write.error.settings");
    } catch (const Exception&) {
        // No language selected yet: fall through to the fixed text, the message must not be lost.
    }
    if (text.empty())
        text = "The settings could not be saved.";
    return text;
}

} // namespace

AnsiString SettingsDatPath() {
    return SettingsFolder() + "settings.dat";
}

AnsiString BuildSettingsDat(const MainWindowSettings& settings) {
    Block block;
    AppendString(block, settings.ProjectFile);

    AppendGids(block, settings.ExpandedGids);

    AppendInt32(block, settings.LayoutHeight);
    AppendInt32(block, settings.LayoutWidth);

    AppendInt32(block, static_cast<int32_t>(settings.LayoutBlocks.size()));
    for (const Block& layout : settings.LayoutBlocks) {
        AppendInt32(block, static_cast<int32_t>(layout.Length()));
        AppendBytes(block, layout.Data(), layout.Length());
    }

    AppendInt32(block, settings.PaneHeight);
    AppendInt32(block, settings.StartMaximized != 0 ? 1 : 0);

    AppendGids(block, settings.CurrentCategories);

    // The one-byte mode takes four bytes in the file; the other three are zero.
    AppendInt32(block, settings.FilterMode);
    AppendDouble(block, settings.FilterFrom);
    AppendDouble(block, settings.FilterTo);
    AppendInt32(block, settings.SyncInterval);
    AppendByte(block, settings.HideCompletedTasks);
    AppendByte(block, 1); // reserved, always 1
    AppendInt32(block, settings.LayoutCatSysCount);
    AppendInt32(block, settings.ManualEntryCategory);

    AppendInt32(block, settings.WindowWidth);
    AppendInt32(block, settings.WindowHeight);
    AppendInt32(block, settings.WindowLeft);
    AppendInt32(block, settings.WindowTop);

    AppendInt32(block, settings.ViewId);
    AppendInt32(block, settings.ExamplesGenerated);
    AppendByte(block, settings.ShowStartView);

    AppendInt32(block, static_cast<int32_t>(settings.RecentFiles.size()));
    for (const AnsiString& file : settings.RecentFiles)
        AppendString(block, file);

    AppendByte(block, settings.StartWithWindows);
    AppendTipsRecord(block, settings.Tips);
    AppendInt32(block, settings.ManualPaneHeight);
    AppendInt32(block, settings.ManualLayoutHeight);
    return block.ToString();
}

void ReadSettingsDat(const AnsiString& bytes, MainWindowSettings& settings) {
    if (bytes.size() > std::numeric_limits<uint32_t>::max())
        return; // no settings file is that large; treat it as unreadable
    Block data;
    data.Append(bytes.data(), static_cast<uint32_t>(bytes.size()));
    uint32_t position = 0;
    try {
        ReadGroups(data, position, settings);
    } catch (const Exception&) {
        // Damaged data ends reading silently: what was read stays, the rest keeps its value.
        return;
    }
    // A file from before the manual view had heights of its own.
    if (settings.ManualPaneHeight == 0)
        settings.ManualPaneHeight = settings.PaneHeight;
    if (settings.ManualLayoutHeight == 0)
        settings.ManualLayoutHeight = settings.LayoutHeight;
}

void LoadSettingsDat(MainWindowSettings& settings) {
    AnsiString bytes;
    try {
        bytes = ReadWholeFile(settings.SettingsFile, FileShare::Read);
    } catch (const Exception&) {
        return; // missing or unreadable: the first start, every field keeps its value
    }
    ReadSettingsDat(bytes, settings);
}

void SaveSettingsDat(const MainWindowSettings& settings) {
    const AnsiString bytes = BuildSettingsDat(settings);
    try {
        ReplaceFileContent(settings.SettingsFile, bytes);
    } catch (const Exception& failure) {
        throw EFileError(WriteErrorText() + "\n" + failure.Message);
    }
}

ProgramOptions OptionsOf(const MainWindowSettings& settings) {
    ProgramOptions options;
    options.Language = settings.Language;
    options.OneInstancePerSettingsLoc = settings.OneInstancePerSettingsLoc;
    options.TrayStart = settings.TrayStart;
    options.MinToTray = settings.MinToTray;
    options.ShowReminder = settings.ShowReminder;
    options.ShowDue = settings.ShowDue;
    options.ShowSessions = settings.ShowSessions;
    options.AppDir = settings.StoredAppDir;
    options.TimerWindowVisible = settings.TimerWindowVisible;
    options.TimerWindowX = settings.TimerWindowX;
    options.TimerWindowY = settings.TimerWindowY;
    options.DialogFolders = settings.DialogFolders;
    return options;
}

void LoadSettings(MainWindowSettings& settings) {
    ProgramOptions options = OptionsOf(settings);
    options.AppDir = ""; // a missing key means no earlier run left its folder
    ReadOptions(OptionsFilePath(), options);
    // The language was chosen before, from the same file; it is not read again here.
    settings.OneInstancePerSettingsLoc = options.OneInstancePerSettingsLoc;
    settings.TrayStart = options.TrayStart;
    settings.MinToTray = options.MinToTray;
    settings.ShowReminder = options.ShowReminder;
    settings.ShowDue = options.ShowDue;
    settings.ShowSessions = options.ShowSessions;
    settings.StoredAppDir = options.AppDir;
    settings.TimerWindowVisible = options.TimerWindowVisible;
    settings.TimerWindowX = options.TimerWindowX;
    settings.TimerWindowY = options.TimerWindowY;
    settings.DialogFolders = options.DialogFolders;

    LoadSettingsDat(settings);
    // The settings dialog edits whole minutes from 1 to MaxIntervalMinutes. Less would save many
    // times a second (and show as 0 minutes), more would not fit the timer.
    if (settings.SyncInterval < 60000 || settings.SyncInterval > MaxIntervalMinutes * 60000)
        settings.SyncInterval = MainWindowSettings().SyncInterval;
}

void SaveSettings(const MainWindowSettings& settings) {
    ProgramOptions options = OptionsOf(settings);
    options.AppDir = ProgramFolder();
    std::optional<EFileError> optionsFailure;
    try {
        WriteWindowOptions(OptionsFilePath(), options);
    } catch (const EFileError& failure) {
        optionsFailure = failure; // reported below, once "settings.dat" has had its chance
    }
    SaveSettingsDat(settings);
    if (optionsFailure)
        throw *optionsFailure;
}
