#pragma once
// The content of an XML exchange file, read and checked completely before any document is
// touched: category trees with the ids the file gives, sessions and tasks with the category ids
// they refer to. Whatever ReadXmlProject returns can be built into a document without failing.
#include "document/Plan.h"
#include "platform/core/AnsiString.h"
#include "platform/core/DateTime.h"

#include <cstdint>
#include <vector>

struct XmlCategory {
    // -1 when the file gives no usable id: the category gets a fresh one.
    int32_t Id = -1;
    AnsiString Name;
    AnsiString RelatedFile;
    // The element carries a length: the exporting document had this category in the current
    // branch of its tree (the current category and everything below it).
    bool HasLength = false;
    std::vector<XmlCategory> Children;
};

struct XmlCategoryTree {
    int32_t Users = -1;
    XmlCategory Root;
};

struct XmlSession {
    TDateTime Start = 0;
    bool Stopped = false;
    TDateTime Stop = 0;
    // One per category tree, in tree order; each names a category of that tree.
    std::vector<int32_t> CategoryIds;
};

struct XmlTask {
    int32_t State = PlanToDo;
    int32_t Priority = 4;
    AnsiString ExtraText;
    bool HasAddTime = false;
    TDateTime AddTime = 0;
    TDateTime Due = 0;
    TDateTime Finish = 0;
    std::vector<int32_t> CategoryIds;
};

struct XmlProject {
    std::vector<XmlCategoryTree> Trees;
    std::vector<XmlSession> Sessions;
    std::vector<XmlTask> Tasks;
};

// Categories nested deeper than this are refused, so a hostile file cannot exhaust the stack of
// the code that walks trees recursively.
constexpr int MaximumXmlCategoryDepth = 1000;

// Reads the bytes of an exchange file: UTF-8 (declared or not), or Windows-1252 / ISO-8859-1
// when the declaration says so; a BOM-marked UTF-16 or UTF-32 file is decoded as well. Throws
// Exception with a fixed English message that says what is wrong and, where known, on which line
// and in which element: a file that is not well-formed, a root other than <zorvik>, an empty
// root, no category tree, a category tree without a category, nesting deeper than
// MaximumXmlCategoryDepth, a category id used twice, a timestamp that is not of the form
// "2013-04-05 06:07:08", a reference to a category id the file does not hold or to a category of
// another tree than its place, and a session or task whose number of references is not the
// number of category trees.
XmlProject ReadXmlProject(const AnsiString& bytes);

// A stored text as the exchange file's character data: UTF-8 (a text an older build stored in
// Windows-1252 is converted as the display converts it), "&", "<" and ">" escaped, a carriage
// return kept as a character reference, and the control characters XML cannot hold shown as
// U+FFFD, so every XML reader accepts the file.
AnsiString XmlCharacterData(const AnsiString& text);
