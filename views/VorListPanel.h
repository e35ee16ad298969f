#pragma once
// The layout keeper of a column list in its host control (usually its ListPanel). The stored
// width lives in the host's Tag. The keeper owns the host: deleting the keeper deletes the host
// and with it the list.
#include "views/VorPanel.h"

#include <QPointer>
#include <QWidget>

class ColListCtrl;

class VorListPanel : public VorPanel {
public:
    VorListPanel(ColListCtrl* list, QWidget* host);
    ~VorListPanel() override;
    VorListPanel(const VorListPanel&) = delete;
    VorListPanel& operator=(const VorListPanel&) = delete;

    void FocusList() override;
    std::int32_t GetStoredWidth() override;
    void SetStoredWidth(std::int32_t width) override;
    std::int32_t GetCurrentWidth() override;
    // Sets the host's width, unless the host fills its parent.
    void ApplyWidth(std::int32_t width) override;
    // Takes the stored width from the block (the current width when there is no block, the
    // block is too short or it holds 0), applies it and restores the list's columns.
    void Load(Block* block) override;
    // Appends the stored width and the list's layout record.
    void Save(Block* block) override;

    bool Loaded = false;
    ColListCtrl* List;
    // Guarded: a host that Qt already deleted with its parent is not deleted twice.
    QPointer<QWidget> Host;
};

// The name the reports and the main window know the keeper by.
using ListLayoutKeeper = VorListPanel;
