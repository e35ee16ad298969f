#pragma once
// The layout keeper of one list view: the main window keeps one per view and asks each to store
// and restore its part of the settings (the host's width and the list's column layout).
#include <cstdint>

class Block;

class VorPanel {
public:
    virtual ~VorPanel() = default;

    // The slot of the main window's layout blocks this keeper uses (-1: none). Set by the view
    // that creates the keeper.
    std::int32_t LayoutSlot = -1;

    virtual void FocusList() = 0;
    virtual std::int32_t GetStoredWidth() = 0;
    virtual void SetStoredWidth(std::int32_t width) = 0;
    virtual std::int32_t GetCurrentWidth() = 0;
    virtual void ApplyWidth(std::int32_t width) = 0;
    // Restores the layout from `block` (null: the defaults); only the first call does anything.
    virtual void Load(Block* block) = 0;
    virtual void Save(Block* block) = 0;
};
