#pragma once
// The tag tokenizer behind the mark-up pages: it cuts a file into start tags, end tags, text runs
// and attributes and hands them to a client in document order. It is deliberately not an XML
// parser: it checks nothing, decodes nothing and never reports an error, so any bytes at all give
// some run.
#include "platform/core/AnsiString.h"

#include <cstdint>
#include <memory>

// The client of a tokenizer run. Every string is valid only during the call and is never null; an
// empty token is passed as an empty string.
class xml_user {
public:
    virtual void StartTag(const char* name);
    virtual void EndTag(const char* name);
    virtual void Text(const char* text);
    virtual void Attribute(const char* tag, const char* name, const char* value);

    // Checked before every byte: a callback sets it to end the run at once.
    bool Stop = false;

protected:
    ~xml_user() = default;
};

class xml_parser {
public:
    xml_parser() = default;
    xml_parser(const xml_parser&) = delete;
    xml_parser& operator=(const xml_parser&) = delete;

    // Reads the whole file. A file that cannot be read leaves no buffer, so the next Parse makes no
    // callback at all; nothing is reported.
    void Load(const AnsiString& fileName);
    // Takes the bytes directly instead of from a file (the file name becomes empty).
    void LoadBytes(const AnsiString& bytes);
    // Runs the tokenizer over the loaded bytes; may be run any number of times.
    void Parse(xml_user& client) const;

    bool HasBuffer() const { return Buffer != nullptr; }
    uint32_t Size() const { return BufferSize; }
    const AnsiString& FileName() const { return LoadedFileName; }

private:
    std::unique_ptr<char[]> Buffer;
    uint32_t BufferSize = 0;
    AnsiString LoadedFileName;
};
