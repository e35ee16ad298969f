#pragma once
// What every view test needs: the shipped English texts, the program's icons, the kinds of the
// calls a view made on the main window, and the types of the document's pending actions.
#include "document/HalvaneFile.h"
#include "document/VorMem.h"
#include "platform/gui/ImageList.h"
#include "services/core/Languages.h"
#include "tests/support/GuiMainWindowServices.h"

#include <QString>

#include <cstdint>
#include <filesystem>
#include <vector>

inline std::filesystem::path SourceRoot() {
    return std::filesystem::path(__FILE__).parent_path().parent_path().parent_path();
}

// Loads the shipped English file into the program's languages once.
inline void UseEnglishTexts() {
    static const bool Loaded = [] {
        AppLanguages.LoadLanguageFile((SourceRoot() / "assets/languages/EN.lng").string());
        AppLanguages.SelectLanguage("EN");
        return true;
    }();
    (void)Loaded;
}

inline TImageList* TestImages() {
    static TImageList Images;
    static const bool Loaded = Images.LoadStandardImages(
        QString::fromStdString((SourceRoot() / "assets/images").string()));
    (void)Loaded;
    return &Images;
}

inline std::vector<RecordingMainWindow::Kind> CallKinds(const RecordingMainWindow& main) {
    std::vector<RecordingMainWindow::Kind> kinds;
    for (const auto& call : main.Calls)
        kinds.push_back(call.What);
    return kinds;
}

// The type words of the pending actions, in order.
inline std::vector<uint32_t> PendingTypes(HalvaneFile& document) {
    std::vector<uint32_t> types;
    for (VorMemWalker action = VorMemWalker(document.Pending).Children(); action.Valid();
         action.Next())
        types.push_back(action.Type());
    return types;
}
