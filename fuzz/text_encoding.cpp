// Text encodings: a file's bytes decoded by the encoding detected for them
// and encoded back are the same bytes (an unedited text is written back byte
// for byte), what a window is given is always valid UTF-8, and a text written
// in Windows-1252 reads back as the same text.
#include "Check.h"

#include "catalog/TextEncoding.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace {

using catalog::TextEncoding;

// An unedited file, read and written again: every byte must come back, in the
// encoding it was read in. Both what detection claims and what the writer
// does for each encoding are checked here, in one place.
void CheckUneditedRoundTrip(std::string_view bytes)
{
    const TextEncoding encoding = catalog::DetectEncoding(bytes);
    FUZZ_CHECK((encoding == TextEncoding::Utf8) == catalog::IsValidUtf8(bytes));

    const std::string text = catalog::DecodeText(bytes, encoding);
    FUZZ_CHECK(catalog::IsValidUtf8(text));

    std::string written;
    FUZZ_CHECK(catalog::EncodeText(text, encoding, written));
    FUZZ_CHECK(written == bytes);

    TextEncoding kept = encoding;
    FUZZ_CHECK(catalog::EncodeTextKeeping(text, kept) == bytes);
    FUZZ_CHECK(kept == encoding);

    // A whole file: read whole (UTF-16 after its mark included), it is written
    // back byte for byte; cut, it is never written, and what shows of it is
    // still valid text.
    const catalog::FileText file = catalog::DecodeFile(std::string(bytes));
    FUZZ_CHECK(catalog::IsValidUtf8(file.text));
    if (file.cut.empty()) {
        std::string fileWritten;
        FUZZ_CHECK(catalog::EncodeText(file.text, file.encoding, fileWritten));
        FUZZ_CHECK(fileWritten == bytes);
    } else {
        FUZZ_CHECK(file.cut == "Cut at a NUL byte" || file.cut == "Holds bytes that are not UTF-16");
    }
}

// An edited text (any valid UTF-8) stays what it is whichever encoding takes it.
void CheckEditedText(std::string_view text)
{
    if (!catalog::IsValidUtf8(text))
        return;
    std::string cp1252;
    if (catalog::EncodeText(text, TextEncoding::Windows1252, cp1252)) {
        FUZZ_CHECK(cp1252.size() <= text.size());
        FUZZ_CHECK(catalog::DecodeText(cp1252, TextEncoding::Windows1252) == text);
    }
    TextEncoding encoding = TextEncoding::Windows1252;
    const std::string written = catalog::EncodeTextKeeping(text, encoding);
    FUZZ_CHECK(catalog::DecodeText(written, encoding) == text);
    FUZZ_CHECK(encoding == TextEncoding::Utf8 || written == cp1252);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    CheckUneditedRoundTrip(bytes);
    CheckEditedText(bytes);
    // Any bytes read as Windows-1252 are an edited text too.
    CheckEditedText(catalog::DecodeText(bytes, TextEncoding::Windows1252));
    return 0;
}
