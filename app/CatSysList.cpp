/*
 * Edits an ordered list of category systems and keeps the users mark on its entry. ProposeNew or
 * StartEditing comes first and sets the start list and the mode; the edits then change Descriptors
 * and UsersIndex, and Confirm compares the result with the start list. UsersIndex is what counts
 * and the IsUsers flags are derived from it, so an edit that shifts positions corrects the index
 * before it calls MarkUsers.
 */
#include "app/CatSysList.h"

#include <utility>

void CatSysList::ProposeNew(std::vector<CatSysDescr> proposal, int usersIndex) {
    EditMode = false;
    StartDescriptors = std::move(proposal);
    StartUsersIndex = usersIndex;
    ResetToStart();
}

void CatSysList::StartEditing(std::vector<CatSysDescr> existing, int usersIndex) {
    EditMode = true;
    Descriptors = std::move(existing);
    // With 3 systems an index of 3 becomes -1 and 2 stays. The start copies are taken afterwards,
    // so Confirm compares with the corrected index.
    UsersIndex = usersIndex < static_cast<int>(Descriptors.size()) ? usersIndex : -1;
    StartDescriptors = Descriptors;
    StartUsersIndex = UsersIndex;
    MarkUsers();
}

void CatSysList::ResetToStart() {
    Descriptors = StartDescriptors;
    UsersIndex = StartUsersIndex;
    MarkUsers();
}

void CatSysList::MarkUsers() {
    for (size_t i = 0; i < Descriptors.size(); ++i)
        Descriptors[i].IsUsers = static_cast<int>(i) == UsersIndex;
}

void CatSysList::Add(const AnsiString& name) {
    CatSysDescr added;
    added.Name = name;
    Descriptors.push_back(added);
    MarkUsers();
}

void CatSysList::Rename(int i, const AnsiString& name) {
    if (i < 0 || i >= static_cast<int>(Descriptors.size()))
        return;
    Descriptors[static_cast<size_t>(i)].Name = name;
}

int CatSysList::Delete(int i) {
    if (i < 0 || i >= static_cast<int>(Descriptors.size()))
        return i;
    Descriptors.erase(Descriptors.begin() + i);
    // Entries behind the erased one move up a row: with UsersIndex 3, deleting entry 1 must leave
    // 2, or the mark would land on the following system.
    if (i < UsersIndex)
        --UsersIndex;
    else if (i == UsersIndex)
        // Never hand the users role to a neighbour unasked: the user picks a new one, or none.
        UsersIndex = -1;
    MarkUsers();
    if (i > 0)
        return i - 1;
    return Descriptors.empty() ? -1 : 0;
}

int CatSysList::MoveUp(int i) {
    if (i <= 0 || i >= static_cast<int>(Descriptors.size()))
        return i;
    std::swap(Descriptors[static_cast<size_t>(i - 1)], Descriptors[static_cast<size_t>(i)]);
    if (UsersIndex == i)
        UsersIndex = i - 1;
    else if (UsersIndex == i - 1)
        UsersIndex = i;
    MarkUsers();
    return i - 1;
}

int CatSysList::MoveDown(int i) {
    if (i < 0 || i + 1 >= static_cast<int>(Descriptors.size()))
        return i;
    std::swap(Descriptors[static_cast<size_t>(i)], Descriptors[static_cast<size_t>(i + 1)]);
    if (UsersIndex == i)
        UsersIndex = i + 1;
    else if (UsersIndex == i + 1)
        UsersIndex = i;
    MarkUsers();
    return i + 1;
}

void CatSysList::ChooseUsers(int choiceItem) {
    // Item 3 gives index 2 and item 0 gives -1; an item outside the list also ends as -1.
    UsersIndex = choiceItem - 1;
    if (UsersIndex < -1 || UsersIndex >= static_cast<int>(Descriptors.size()))
        UsersIndex = -1;
    MarkUsers();
}

void CatSysList::Confirm() {
    Changed = Descriptors != StartDescriptors || (EditMode && UsersIndex != StartUsersIndex);
}
