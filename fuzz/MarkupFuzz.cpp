// Arbitrary bytes through the tag tokenizer and, where the Qt part of the services is linked in,
// through the page layout as well (on the offscreen platform, with the fixed-width measurer).
#include "platform/core/Text.h"
#include "services/core/xml_parser.h"

#if ZORVIK_FUZZ_MARKUP_LAYOUT
#include "platform/gui/TextMeasure.h"
#include "services/gui/disphtml.h"

#include <QGuiApplication>
#endif

#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace {

// Touches every string it is handed, so a missing terminator or a dangling pointer shows.
class CheckingClient : public xml_user {
public:
    void StartTag(const char* name) override { Touch(name); }
    void EndTag(const char* name) override { Touch(name); }
    void Text(const char* text) override { Touch(text); }
    void Attribute(const char* tag, const char* name, const char* value) override {
        Touch(tag);
        Touch(name);
        Touch(value);
    }
    size_t Bytes = 0;

private:
    void Touch(const char* s) {
        if (s == nullptr)
            std::abort();
        Bytes += std::strlen(s);
    }
};

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
#if ZORVIK_FUZZ_MARKUP_LAYOUT
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QGuiApplication app(*argc, *argv);
    static FixedTextMeasure fixed(8, 16);
    SetTextMeasure(&fixed);
#else
    (void)argc;
    (void)argv;
#endif
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const AnsiString bytes(reinterpret_cast<const char*>(data), size);
    xml_parser parser;
    parser.LoadBytes(bytes);
    CheckingClient client;
    parser.Parse(client);

#if ZORVIK_FUZZ_MARKUP_LAYOUT
    disphtml layout;
    layout.Width = 40 + (size > 0 ? data[0] : 0) * 4;
    layout.BaseFolder = "/nonexistent-zorvik-fuzz/";
    // Twice: the second run starts from what the first one left (font size, columns, lists).
    for (int run = 0; run < 2; ++run) {
        layout.ResetLayout();
        parser.Parse(layout);
    }
    // A page of whole UTF-8 characters is never cut inside one.
    if (IsValidUtf8(bytes)) {
        for (const pt& piece : layout.Pieces)
            if (!IsValidUtf8(piece.Text))
                std::abort();
    }
#endif
    return 0;
}
