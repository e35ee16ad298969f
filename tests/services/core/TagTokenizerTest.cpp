/*
 * Feeds bytes to the parser and compares the callbacks it makes, written as one line of tokens,
 * with the expected trace. A load fills the parser's buffer, and Parse() then walks it and calls
 * the client in document order. The client can end the run through its Stop flag. The buffer
 * outlives a run, so the same page can be parsed again until another load replaces it.
 */
#include "services/core/xml_parser.h"

#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Writes every callback as one token: T(text) S(name) E(name) A(tag,name,value).
class TraceClient : public xml_user {
public:
    void StartTag(const char* name) override { Add("S(" + std::string(name) + ")"); }
    void EndTag(const char* name) override { Add("E(" + std::string(name) + ")"); }
    void Text(const char* text) override { Add("T(" + std::string(text) + ")"); }
    void Attribute(const char* tag, const char* name, const char* value) override {
        Add("A(" + std::string(tag) + "," + name + "," + value + ")");
    }

    std::string Trace;

private:
    void Add(const std::string& token) {
        if (!Trace.empty())
            Trace += ' ';
        Trace += token;
        // Counts down only when a limit was set, so 0 means run to the end. The token is added
        // first: with StopAfter = 2 the second token is still in the trace.
        if (StopAfter > 0 && --StopAfter == 0)
            Stop = true;
    }

public:
    int StopAfter = 0; // set Stop from inside the n-th callback
};

// A new parser and client for each call, so no state from one input reaches the next.
std::string TraceOf(const std::string& bytes) {
    xml_parser parser;
    parser.LoadBytes(bytes);
    TraceClient client;
    parser.Parse(client);
    return client.Trace;
}

} // namespace

TEST(TagTokenizer, ReportsTokensInDocumentOrder) {
    struct Case {
        const char* label;
        std::string input;
        std::string trace;
    };
    // Text is reported when the next "<" arrives, even if it is empty, which is why many inputs
    // end in "x<b>": without the last tag, the "x" would not show. A tag is reported once its name
    // ends, before its attributes, and an attribute once its value ends. So "<a href="x" yields
    // S(a) and no A, while "x<b" yields only T(x). Start and end tags are not matched against each
    // other.
    const Case cases[] = {
        {"text without tags is never reported", "just text", ""},
        {"empty input", "", ""},
        {"text before each tag, final text dropped", "a<b>c</b>d", "T(a) S(b) T(c) E(b)"},
        {"adjacent tags give empty texts", "<p><i>", "T() S(p) T() S(i)"},
        {"'>' in text is kept", "1 > 0<p>", "T(1 > 0) S(p)"},
        {"quoted and bare attribute values", "<img src=\"x.png\" alt=y>",
         "T() S(img) A(img,src,x.png) A(img,alt,y)"},
        {"a single quote closes a double-quoted value", "<a href=\"x'y\">", "T() S(a) A(a,href,x)"},
        {"a double quote closes a single-quoted value", "<a t='x\" z=1>",
         "T() S(a) A(a,t,x) A(a,z,1)"},
        {"quoted values keep spaces, '>' and line breaks", "<a t=\"1 > \n2\">x<b>",
         "T() S(a) A(a,t,1 > \n2) T(x) S(b)"},
        {"several spaces before '>' give one start tag", "<p   >x<b>", "T() S(p) T(x) S(b)"},
        {"a line break reports the tag at once", "<p\n>x<b>", "T() S(p) T(x) S(b)"},
        {"names and texts keep their case and entities", "<TD Width=30%>&lt;<b>",
         "T() S(TD) A(TD,Width,30%) T(&lt;) S(b)"},
        {"br/ keeps its slash", "<br/>x<b>", "T() S(br/) T(x) S(b)"},
        {"br / reports nothing for the slash", "<br />x<b>", "T() S(br) T(x) S(b)"},
        {"end tag with an attribute", "</name attr=1>", "T() E(name) A(name,attr,1)"},
        {"a processing instruction is silent", "<?xml version=\"1.0\"?>x<b>", "T() T(x) S(b)"},
        {"a comment is a start tag named !--", "<!-- a b -->x<b>", "T() S(!--) T(x) S(b)"},
        {"'>' inside a comment ends it early", "<!-- a>b -->c<p>", "T() S(!--) T(b -->c) S(p)"},
        {"spaces inside an attribute name are skipped", "<t a b=1>", "T() S(t) A(t,ab,1)"},
        {"a name without '=' is dropped", "<t flag>x<b>", "T() S(t) T(x) S(b)"},
        {"empty value before a space or '>'", "<t a= b=>", "T() S(t) A(t,a,) A(t,b,)"},
        {"a tab ends a bare value", "<t a=1\tb=2>", "T() S(t) A(t,a,1) A(t,b,2)"},
        {"a tab inside a tag joins the next name", "<t a='1'\tb=2>",
         "T() S(t) A(t,a,1) A(t,\tb,2)"},
        {"an empty tag", "<>x<b>", "T() S() T(x) S(b)"},
        {"an unfinished tag is dropped", "x<b", "T(x)"},
        {"an unfinished attribute is dropped", "<a href=\"x", "T() S(a)"},
        {"bytes above 0x7F are never white space", "<a\xA0x>y<b>", "T() S(a\xA0x) T(y) S(b)"},
        // Callbacks get C strings, so a text with a NUL ends there; the run itself goes on.
        {"a NUL byte does not derail the run", std::string("<a>\0<b>x<i>", 11),
         "T() S(a) T() S(b) T(x) S(i)"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TraceOf(c.input), c.trace) << c.label;
}

TEST(TagTokenizer, StopFlagEndsTheRunBeforeTheNextByte) {
    xml_parser parser;
    // T(a) is the first callback and S(b) the second, where Stop is set. The text "c" and both
    // later tags must not be reported.
    parser.LoadBytes("a<b>c<d>e<f>");
    TraceClient client;
    client.StopAfter = 2; // stop inside StartTag(b)
    parser.Parse(client);
    EXPECT_EQ(client.Trace, "T(a) S(b)");
}

TEST(TagTokenizer, ParsesTheSameBufferAgain) {
    xml_parser parser;
    parser.LoadBytes("<p>x<b>");
    TraceClient first;
    TraceClient second;
    // The first run must leave the buffer unchanged and the second must start at its first byte in
    // a fresh state, or the traces would differ.
    parser.Parse(first);
    parser.Parse(second);
    EXPECT_EQ(first.Trace, "T() S(p) T(x) S(b)");
    EXPECT_EQ(second.Trace, first.Trace);
}

TEST(TagTokenizer, LoadsAFileAndLeavesNoBufferForAMissingOne) {
    TempFolder folder;
    const auto path = folder.Write("page.htm", "<body>Hi<br>");
    xml_parser parser;
    parser.Load(path.string());
    EXPECT_EQ(parser.FileName(), path.string());
    // Six bytes for "<body>", two for "Hi" and four for "<br>"; no terminator is counted.
    EXPECT_EQ(parser.Size(), 12u);
    TraceClient client;
    parser.Parse(client);
    EXPECT_EQ(client.Trace, "T() S(body) T(Hi) S(br)");

    // A failed load drops the earlier page: nothing is reported, nothing is left over.
    parser.Load((folder / "missing.htm").string());
    EXPECT_FALSE(parser.HasBuffer());
    TraceClient none;
    // Parsing without a buffer is allowed and makes no callbacks.
    parser.Parse(none);
    EXPECT_EQ(none.Trace, "");
}
