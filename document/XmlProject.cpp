#include "document/XmlProject.h"

#include "platform/core/Exception.h"
#include "platform/core/Text.h"
#include "services/core/DateHelpers.h"

#include <pugixml.hpp>

#include <algorithm>
#include <array>
#include <cstring>
#include <map>
#include <string_view>

namespace {

constexpr std::string_view Utf8Bom = "\xEF\xBB\xBF";
// U+FFFD, written for a character an XML file cannot hold.
constexpr std::string_view Replacement = "\xEF\xBF\xBD";

// --- Encoding ---

enum class XmlBytes { Utf8, Windows1252, OtherWithBom };

// The value of the encoding pseudo-attribute of an ASCII declaration at the start of `bytes`;
// empty when there is no declaration or it names no encoding.
AnsiString DeclaredEncoding(std::string_view bytes) {
    if (bytes.substr(0, 5) != "<?xml")
        return {};
    const size_t end = bytes.find("?>");
    if (end == std::string_view::npos)
        return {};
    const std::string_view declaration = bytes.substr(0, end);
    const size_t name = declaration.find("encoding");
    if (name == std::string_view::npos)
        return {};
    size_t position = name + 8;
    auto skipBlanks = [&] {
        while (position < declaration.size() &&
               (declaration[position] == ' ' || declaration[position] == '\t' ||
                declaration[position] == '\r' || declaration[position] == '\n'))
            ++position;
    };
    skipBlanks();
    if (position >= declaration.size() || declaration[position] != '=')
        return {};
    ++position;
    skipBlanks();
    if (position >= declaration.size())
        return {};
    const char quote = declaration[position];
    if (quote != '"' && quote != '\'')
        return {};
    const size_t close = declaration.find(quote, position + 1);
    if (close == std::string_view::npos)
        return {};
    return LowerCase(AnsiString(declaration.substr(position + 1, close - position - 1)));
}

// Which way the bytes are read. Files this program writes are UTF-8; older builds wrote
// Windows-1252 and said so in the declaration. A file marked by a UTF-16 or UTF-32 byte order
// mark is left to the parser, which recognises the mark.
XmlBytes ClassifyBytes(std::string_view bytes) {
    if (bytes.substr(0, 3) == Utf8Bom)
        return XmlBytes::Utf8;
    if (bytes.substr(0, 2) == "\xFF\xFE" || bytes.substr(0, 2) == "\xFE\xFF" ||
        bytes.substr(0, 4) == std::string_view("\0\0\xFE\xFF", 4))
        return XmlBytes::OtherWithBom;
    const AnsiString encoding = DeclaredEncoding(bytes);
    if (encoding.empty() || encoding == "utf-8" || encoding == "utf8" || encoding == "us-ascii" ||
        encoding == "ascii")
        return XmlBytes::Utf8;
    if (encoding == "windows-1252" || encoding == "cp1252" || encoding == "iso-8859-1" ||
        encoding == "latin1" || encoding == "iso_8859-1" || encoding == "latin-1")
        return XmlBytes::Windows1252;
    throw Exception("The file is written in the encoding \"" + ToDisplayUtf8(encoding) +
                    "\", which cannot be read; save it as UTF-8 or Windows-1252");
}

// Every byte of 0x80 and above becomes its Windows-1252 character, by the same rule that shows
// stored texts of older builds.
AnsiString Windows1252ToUtf8(std::string_view bytes) {
    static const std::array<AnsiString, 128> High = [] {
        std::array<AnsiString, 128> table;
        for (int i = 0; i < 128; ++i)
            table[i] = ToDisplayUtf8(AnsiString(1, static_cast<char>(0x80 + i)));
        return table;
    }();
    AnsiString out;
    out.reserve(bytes.size() + bytes.size() / 4);
    for (char c : bytes) {
        const auto b = static_cast<unsigned char>(c);
        if (b < 0x80)
            out += c;
        else
            out += High[b - 0x80];
    }
    return out;
}

// --- Reading the DOM ---

// Where in the file a node lies, for messages: line numbers are known for the UTF-8 text the
// parser was given.
class Locator {
public:
    explicit Locator(const AnsiString* parsedText) : Text(parsedText) {}

    AnsiString LineOf(ptrdiff_t offset) const {
        if (!Text || offset < 0 || static_cast<size_t>(offset) > Text->size())
            return {};
        const auto end = Text->begin() + offset;
        return IntToStr(1 + std::count(Text->begin(), end, '\n'));
    }

    // " (line 7, element <session>)".
    AnsiString Where(const pugi::xml_node& node) const {
        const AnsiString line = LineOf(node.offset_debug());
        const AnsiString element = AnsiString("element <") + node.name() + ">";
        return " (" + (line.empty() ? element : "line " + line + ", " + element) + ")";
    }

private:
    const AnsiString* Text;
};

[[noreturn]] void Fail(const AnsiString& message, const Locator& at, const pugi::xml_node& node) {
    throw Exception(message + at.Where(node));
}

// Texts of the file as the program stores them: UTF-8, where bytes that are not valid UTF-8
// (an older build's file that declared none) are taken as Windows-1252 rather than kept broken.
AnsiString StoredText(const char* text) {
    return ToDisplayUtf8(text);
}

// The text of an element: all its character data, also when a comment splits it.
AnsiString NodeText(const pugi::xml_node& node) {
    AnsiString text;
    for (pugi::xml_node child : node.children())
        if (child.type() == pugi::node_pcdata || child.type() == pugi::node_cdata)
            text += child.value();
    return StoredText(text.c_str());
}

// The attribute's text, empty when absent.
AnsiString AttributeText(const pugi::xml_node& node, const char* name) {
    return node.attribute(name).value();
}

// The text of the first child element of that name, empty when there is none.
AnsiString ChildText(const pugi::xml_node& node, const char* name) {
    const pugi::xml_node child = node.child(name);
    return child ? NodeText(child) : AnsiString();
}

bool IsElement(const pugi::xml_node& node) {
    return node.type() == pugi::node_element;
}

pugi::xml_node FirstChildElement(const pugi::xml_node& node) {
    for (pugi::xml_node child : node.children())
        if (IsElement(child))
            return child;
    return {};
}

// The integer an attribute holds; false when it holds none (absent, empty, not a number).
bool AttributeInt(const pugi::xml_node& node, const char* name, int32_t& value) {
    int read = 0;
    if (!TryStrToInt(AttributeText(node, name), read))
        return false;
    value = read;
    return true;
}

// The export writes the year without leading zeros, so years before 1000 come with fewer than
// four digits: they get their zeros back before the fixed-position parse.
AnsiString WithFourDigitYear(const AnsiString& text) {
    const size_t dash = text.find('-');
    if (dash == 0 || dash >= 4 || dash == AnsiString::npos)
        return text;
    for (size_t i = 0; i < dash; ++i)
        if (text[i] < '0' || text[i] > '9')
            return text;
    return AnsiString(4 - dash, '0') + text;
}

class ProjectReader {
public:
    ProjectReader(const Locator& at) : At(at) {}

    XmlProject Read(const pugi::xml_node& root) {
        if (AnsiString(root.name()) != "zorvik")
            throw Exception("The root element is not <zorvik>");
        if (!FirstChildElement(root))
            throw Exception("The root <zorvik> node is empty");

        const pugi::xml_node trees = root.child("category_trees");
        if (trees)
            for (pugi::xml_node tree : trees.children())
                if (IsElement(tree))
                    ReadTree(tree);
        if (Project.Trees.empty())
            throw Exception("The file holds no category tree");

        if (const pugi::xml_node sessions = root.child("sessions"))
            for (pugi::xml_node session : sessions.children("session"))
                ReadSession(session);
        if (const pugi::xml_node tasks = root.child("tasks"))
            for (pugi::xml_node task : tasks.children("task"))
                ReadTask(task);
        return std::move(Project);
    }

private:
    void ReadTree(const pugi::xml_node& element) {
        XmlCategoryTree tree;
        AttributeInt(element, "users", tree.Users);
        const pugi::xml_node root = FirstChildElement(element);
        if (!root)
            Fail("The category tree holds no category", At, element);
        ReadCategoryXml(root, tree.Root, 1);
        Project.Trees.push_back(std::move(tree));
    }

    void ReadCategoryXml(const pugi::xml_node& element, XmlCategory& category, int depth) {
        if (depth > MaximumXmlCategoryDepth)
            Fail("The categories are nested more than " + IntToStr(MaximumXmlCategoryDepth) +
                     " levels deep",
                 At, element);
        category.Name = ChildText(element, "name");
        category.RelatedFile = ChildText(element, "related_file");
        category.HasLength = static_cast<bool>(element.child("length-minutes"));
        int32_t id = -1;
        if (AttributeInt(element, "id", id) && id != -1) {
            if (!TreeOfId.emplace(id, Project.Trees.size()).second)
                Fail("The category id " + IntToStr(id) + " is used twice", At, element);
            category.Id = id;
        }
        for (pugi::xml_node child : element.children("category")) {
            category.Children.emplace_back();
            ReadCategoryXml(child, category.Children.back(), depth + 1);
        }
    }

    // A timestamp child; `present` tells whether the element has a non-empty one.
    TDateTime ReadTime(const pugi::xml_node& item, const char* name, const char* what,
                       bool& present) {
        const pugi::xml_node child = item.child(name);
        const AnsiString text = child ? NodeText(child) : AnsiString();
        present = !text.empty();
        if (!present)
            return 0;
        try {
            return ParseTimestamp(WithFourDigitYear(text));
        } catch (const EConvertError&) {
            Fail(AnsiString("The ") + what + " \"" + text +
                     "\" is not a date and time of the form 2013-04-05 06:07:08",
                 At, child);
        }
    }

    void ReadSession(const pugi::xml_node& element) {
        XmlSession session;
        bool present = false;
        session.Start = ReadTime(element, "start_time", "start time", present);
        if (!present)
            Fail("The session has no start time", At, element);
        session.Stop = ReadTime(element, "stop_time", "stop time", session.Stopped);
        session.CategoryIds = ReadCategoryRefs(element, "session");
        Project.Sessions.push_back(std::move(session));
    }

    void ReadTask(const pugi::xml_node& element) {
        XmlTask task;
        int priority = 0;
        if (TryStrToInt(ChildText(element, "priority"), priority))
            task.Priority = priority;
        bool present = false;
        task.Due = ReadTime(element, "due_date", "due date", present);
        task.AddTime = ReadTime(element, "add_time", "add time", task.HasAddTime);
        task.Finish = ReadTime(element, "finish_date", "finish date", present);
        task.ExtraText = ChildText(element, "extra_text");
        // Exactly "done"; any other text leaves the task to do.
        if (ChildText(element, "state") == "done")
            task.State = PlanDone;
        task.CategoryIds = ReadCategoryRefs(element, "task");
        Project.Tasks.push_back(std::move(task));
    }

    // The ids of the item's category references, one per category tree in tree order, each
    // naming a category of its tree. References without a usable id are skipped, as they name
    // nothing; the count check then reports the item.
    std::vector<int32_t> ReadCategoryRefs(const pugi::xml_node& element, const char* item) {
        std::vector<int32_t> ids;
        std::vector<pugi::xml_node> nodes;
        for (pugi::xml_node reference : element.children("category_ref")) {
            int32_t id = -1;
            if (!AttributeInt(reference, "id", id) || id == -1)
                continue;
            if (!TreeOfId.count(id))
                Fail(AnsiString("The ") + item + " refers to category " + IntToStr(id) +
                         ", which the file does not hold",
                     At, reference);
            ids.push_back(id);
            nodes.push_back(reference);
        }
        // The count first: one reference too few shifts every later one into another tree.
        if (ids.size() != Project.Trees.size())
            Fail(AnsiString("The ") + item + " refers to " + IntToStr(ids.size()) +
                     " categories, but the file has " + IntToStr(Project.Trees.size()) +
                     " category trees",
                 At, element);
        for (size_t place = 0; place < ids.size(); ++place) {
            const size_t tree = TreeOfId.at(ids[place]);
            if (tree != place)
                Fail(AnsiString("The ") + item + "'s reference " + IntToStr(place + 1) +
                         " names category " + IntToStr(ids[place]) + " of category tree " +
                         IntToStr(tree + 1) + " instead of one of tree " + IntToStr(place + 1),
                     At, nodes[place]);
        }
        return ids;
    }

    const Locator& At;
    XmlProject Project;
    // The tree (index) of every category id the file gives.
    std::map<int32_t, size_t> TreeOfId;
};

const unsigned ParseOptions = pugi::parse_default | pugi::parse_ws_pcdata_single;

AnsiString ParseFailure(const pugi::xml_parse_result& result, const AnsiString* parsedText) {
    AnsiString message = AnsiString("The file is not well-formed XML: ") + result.description();
    if (parsedText && result.offset >= 0 &&
        static_cast<size_t>(result.offset) <= parsedText->size()) {
        const auto end = parsedText->begin() + result.offset;
        const auto line = 1 + std::count(parsedText->begin(), end, '\n');
        auto lineStart =
            std::find(std::make_reverse_iterator(end), parsedText->rend(), '\n').base();
        message += " (line " + IntToStr(line) + ", column " + IntToStr(end - lineStart + 1) + ")";
    }
    return message;
}

} // namespace

XmlProject ReadXmlProject(const AnsiString& bytes) {
    pugi::xml_document document;
    AnsiString text;
    const AnsiString* parsedText = nullptr;
    pugi::xml_parse_result result;
    switch (ClassifyBytes(bytes)) {
    case XmlBytes::Utf8:
        text = bytes;
        if (std::string_view(text).substr(0, 3) == Utf8Bom)
            text.erase(0, 3);
        parsedText = &text;
        result = document.load_buffer(text.data(), text.size(), ParseOptions, pugi::encoding_utf8);
        break;
    case XmlBytes::Windows1252:
        text = Windows1252ToUtf8(bytes);
        parsedText = &text;
        result = document.load_buffer(text.data(), text.size(), ParseOptions, pugi::encoding_utf8);
        break;
    case XmlBytes::OtherWithBom:
        // The parser converts the text itself; its offsets then count in the converted text,
        // so messages carry no line numbers.
        result =
            document.load_buffer(bytes.data(), bytes.size(), ParseOptions, pugi::encoding_auto);
        break;
    }
    if (!result)
        throw Exception(ParseFailure(result, parsedText));
    const Locator at(parsedText);
    return ProjectReader(at).Read(document.document_element());
}

AnsiString XmlCharacterData(const AnsiString& text) {
    const AnsiString utf8 = ToDisplayUtf8(text);
    AnsiString out;
    out.reserve(utf8.size() + utf8.size() / 8);
    for (size_t i = 0; i < utf8.size(); ++i) {
        const auto c = static_cast<unsigned char>(utf8[i]);
        switch (c) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '\r':
            // A raw one would come back as a line feed.
            out += "&#13;";
            break;
        case '\t':
        case '\n':
            out += static_cast<char>(c);
            break;
        default:
            if (c < 0x20) {
                out += Replacement;
            } else if (c == 0xEF && i + 2 < utf8.size() && utf8[i + 1] == '\xBF' &&
                       (utf8[i + 2] == '\xBE' || utf8[i + 2] == '\xBF')) {
                out += Replacement; // U+FFFE and U+FFFF are no characters of XML either
                i += 2;
            } else {
                out += static_cast<char>(c);
            }
        }
    }
    return out;
}
