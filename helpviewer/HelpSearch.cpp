/*
 * Finds the pages of a manual that match a search by reading the page files afresh on every call;
 * no index is kept. Folder listing supplies full paths, HtmlInfo runs one file through the
 * tokenizer into a body text and a title text, and RankPages counts the sought words in both and
 * sorts what remains.
 */
#include "helpviewer/HelpSearch.h"

#include "platform/core/Text.h"
#include "services/core/TextSearch.h"
#include "services/core/xml_parser.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

namespace {

// Collects the texts of the title and the body of a page.
class ihtml : public xml_user {
public:
    // Plain flags, not depth counters: the first closing tag ends the region, however often it was
    // opened.
    void StartTag(const char* name) override {
        if (SameText(name, "title"))
            InTitle = true;
        else if (SameText(name, "body"))
            InBody = true;
    }
    void EndTag(const char* name) override {
        if (SameText(name, "title"))
            InTitle = false;
        else if (SameText(name, "body"))
            InBody = false;
    }
    // The tests are independent, so text inside both elements goes to both. Runs are joined with
    // nothing between them: "Hel" and "p" from separate runs become "Help".
    void Text(const char* text) override {
        if (InBody)
            Body += text;
        if (InTitle)
            Title += text;
    }

    bool InBody = false;
    bool InTitle = false;
    AnsiString Body;
    AnsiString Title;
};

void CollectFiles(const fs::path& folder, bool recursive, std::vector<AnsiString>& files) {
    std::error_code error;
    // The error_code forms do not throw: an unreadable folder adds nothing, and its own error
    // variable keeps a bad sub-folder from ending the parent's listing.
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        const fs::path& path = it->path();
        if (path.filename().string().starts_with('.'))
            continue;
        std::error_code kindError;
        // An entry whose kind cannot be read answers false here and is listed as a file.
        if (it->is_directory(kindError)) {
            if (recursive)
                CollectFiles(path, true, files);
        } else {
            files.push_back(path.string());
        }
    }
}

// Characters, not bytes: a UTF-8 character counts once.
size_t CharacterCount(const AnsiString& text) {
    return size_t(std::count_if(text.begin(), text.end(), [](char c) {
        // Bytes of the form 10xxxxxx continue a character: C3 A9 counts once, for the C3.
        return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    }));
}

} // namespace

HtmlInfo::HtmlInfo(const AnsiString& path) {
    xml_parser parser;
    parser.Load(path);
    ihtml client;
    parser.Parse(client);
    body = client.Body;
    title = client.Title;
}

std::vector<AnsiString> ListFiles(const AnsiString& folder, bool recursive) {
    std::vector<AnsiString> files;
    CollectFiles(fs::path(folder), recursive, files);
    return files;
}

std::vector<AnsiString> ListPages(const AnsiString& folder) {
    std::vector<AnsiString> pages;
    for (const AnsiString& file : ListFiles(folder, false))
        if (fs::path(file).extension().string() == ".htm")
            pages.push_back(file);
    return pages;
}

std::vector<titlefile> RankPages(const std::vector<AnsiString>& pages, const Sentence& words) {
    // Blank words are dropped before counting; left in, they would enlarge the divisor below.
    std::vector<AnsiString> sought;
    for (int i = 0; i < words.Count(); ++i)
        if (!words.Word(i).empty())
            sought.push_back(words.Word(i));
    std::vector<titlefile> hits;
    if (sought.empty())
        return hits;
    for (const AnsiString& page : pages) {
        const HtmlInfo info(page);
        double bodySum = 0;
        double titleSum = 0;
        bool rejected = false;
        for (const AnsiString& word : sought) {
            const int inBody = CountOccurrences(info.body, word);
            const int inTitle = CountOccurrences(info.title, word);
            bodySum += inBody;
            titleSum += inTitle;
            if (inBody + inTitle == 0) {
                rejected = true;
                break;
            }
        }
        if (rejected)
            continue;
        const double count = double(sought.size());
        const double length = double(std::max<size_t>(CharacterCount(info.body), 1));
        // Two words found 3 and 1 times in the body and 1 and 0 times in the title, with 400
        // characters: (4/2*20 + 1/2*100) / 400 = 0.225.
        hits.push_back(
            {(bodySum / count * 20.0 + titleSum / count * 100.0) / length, info.title, page});
    }
    // The length is at least 1, so no score is NaN and the order stays consistent.
    std::stable_sort(hits.begin(), hits.end(), [](const titlefile& a, const titlefile& b) {
        if (a.score != b.score)
            return a.score > b.score;
        return a.file > b.file;
    });
    return hits;
}
