#pragma once
// The list that the category-systems dialog edits: the systems in their new order, which of them
// is the users system, and the list it started from. No user interface here: the dialog calls
// these operations from its buttons, and tests call them directly.
#include "document/CatSysDescr.h"

#include <vector>

class CatSysList {
public:
    // The list being edited, in the order of the systems.
    std::vector<CatSysDescr> Descriptors;
    // Index into Descriptors of the users system, -1 for none.
    int UsersIndex = -1;
    // The list to start from, and its users system.
    std::vector<CatSysDescr> StartDescriptors;
    int StartUsersIndex = -1;
    // After Confirm: whether the list differs from the start list.
    bool Changed = false;

    // A new project: the proposal is the start list and also the list being edited.
    void ProposeNew(std::vector<CatSysDescr> proposal, int usersIndex);
    // The systems of an open project: the list being edited starts as a copy of them, and
    // the start list remembers them, so that confirming an untouched list reports no change.
    void StartEditing(std::vector<CatSysDescr> existing, int usersIndex);
    bool Editing() const { return EditMode; }

    // Descriptors := the start list, UsersIndex := its users system.
    void ResetToStart();
    // Sets each entry's users flag from UsersIndex.
    void MarkUsers();

    // Appends a new system.
    void Add(const AnsiString& name);
    // Gives entry `i` a new name; nothing for an index outside the list.
    void Rename(int i, const AnsiString& name);
    // Erases entry `i` and returns the row to select afterwards (the row above, or the first,
    // -1 when the list is empty). The users mark stays on its system; erasing the users system
    // itself leaves none marked. Nothing happens for an index outside the list (returns `i`).
    int Delete(int i);
    // Swap entry `i` with its neighbour above or below; the users mark follows its entry. They
    // return the row to select: the moved entry's new row, or `i` when it cannot move.
    int MoveUp(int i);
    int MoveDown(int i);
    // The users system chosen from the drop-down list, whose item 0 is "none".
    void ChooseUsers(int choiceItem);

    // Sets Changed: the list differs from the start list in length or in any entry (the users
    // flag aside). When editing an open project a new users system counts as a change too, as
    // the project must then be rebuilt for it.
    void Confirm();

private:
    bool EditMode = false;
};
