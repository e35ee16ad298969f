/*
 * Keeps a list's host width and column layout in a settings block, the width first and the columns
 * after it. The stored width is separate from the host's current one: Load sets both, and Save
 * writes the stored one.
 */
#include "views/VorListPanel.h"

#include "platform/gui/AlignLayout.h"
#include "platform/gui/ControlLayout.h"
#include "services/core/Block.h"
#include "views/ColListCtrl.h"
#include "views/ListLayout.h"

VorListPanel::VorListPanel(ColListCtrl* list, QWidget* host) : List(list), Host(host) {}

VorListPanel::~VorListPanel() {
    delete Host.data();
}

void VorListPanel::FocusList() {
    if (List)
        List->setFocus();
}

std::int32_t VorListPanel::GetStoredWidth() {
    return Host ? ControlTag(Host) : 0;
}

void VorListPanel::SetStoredWidth(std::int32_t width) {
    if (Host)
        SetControlTag(Host, width);
}

std::int32_t VorListPanel::GetCurrentWidth() {
    return Host ? Host->width() : 0;
}

void VorListPanel::ApplyWidth(std::int32_t width) {
    // A host that fills its parent takes its width from there.
    if (!Host || ControlAlign(Host) == alClient)
        return;
    Host->resize(width, Host->height());
    // A host placed by alignment keeps the new width only once its parent is laid out again.
    if (AlignLayout* layout = AlignLayout::Of(Host->parentWidget()))
        layout->Realign();
}

void VorListPanel::Load(Block* block) {
    if (Loaded)
        return;
    // Set even when the block is null, so a later call with a real block changes nothing.
    Loaded = true;
    std::uint32_t position = 0;
    std::int32_t stored = GetCurrentWidth();
    if (block) {
        std::int32_t width = 0;
        if (block->Length() >= 4)
            ReadInt32(*block, position, width);
        else
            position += 4;
        if (width != 0)
            stored = width;
    }
    // Stored separately because ApplyWidth may leave the host as it is.
    SetStoredWidth(stored);
    ApplyWidth(stored);
    LoadColumnLayout(List, block, position);
}

void VorListPanel::Save(Block* block) {
    if (!block)
        return;
    // Load expects this order: four bytes of width, then the columns.
    AppendInt32(*block, GetStoredWidth());
    SaveColumnLayout(List, *block);
}
