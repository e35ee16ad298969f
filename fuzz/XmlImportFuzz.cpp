// Imports arbitrary bytes as an XML exchange file. A file may only be refused with Exception,
// and a refused file must leave the document as it was. Whatever is imported must export, and
// that export must import again: the export writes every category its sessions and tasks need.
#include "document/HalvaneFile.h"
#include "platform/core/Exception.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

// One document for the whole run, as the main window keeps one: each import replaces the last.
HalvaneFile& Document() {
    static HalvaneFile* document = new HalvaneFile;
    return *document;
}

[[noreturn]] void Fault(const char* what, const AnsiString& detail) {
    std::fprintf(stderr, "%s: %s\n", what, detail.c_str());
    std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    HalvaneFile& document = Document();
    const AnsiString bytes(reinterpret_cast<const char*>(data), size);
    const AnsiString before = document.ExportXmlText(false);
    try {
        document.ImportXmlText(bytes);
    } catch (const Exception&) {
        if (document.ExportXmlText(false) != before)
            Fault("a refused file changed the document", "");
        return 0;
    }

    const AnsiString exported = document.ExportXmlText(false);
    try {
        document.ImportXmlText(exported);
    } catch (const Exception& error) {
        Fault("the export of an imported file does not import", error.Message);
    }
    return 0;
}
